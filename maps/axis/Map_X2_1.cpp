/*
 * Runs a campaign mission in which three outposts are discovered, fought over or repaired, with
 * broken tanks as a side task. The engine reaches the script by function name: onGameStart
 * registers the triggers, and these call the handlers as units move, attack, die, capture or
 * supply. Discovery scenes count the scouting and open missions, while kills and repairs are
 * counted even before their mission opens. Each handler that completes a needed mission sets its
 * status first and then runs checkForVictory. Scene flags, tank ids and full healths are stored
 * under names so that loadValues can restore them.
 */
#include "maps/axis/Map_X2_1.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

// =============================================================================================
// Initialisation
// =============================================================================================

Map_X2_1::Map_X2_1(const engine::EngineInterfaces& engine)
    : MissionScript("Map_X2_1", engine),
      missions{
          {missionIds::scoutOutposts, true, Text::T_CAMP_X2_1_PRIMARY1, 125},
          {missionIds::destroyDefenders, true, Text::T_CAMP_X2_1_PRIMARY2, 75},
          {missionIds::rebuild1, true, Text::T_CAMP_X2_1_PRIMARY3, 75},
          {missionIds::capture2, true, Text::T_CAMP_X2_1_PRIMARY4, 75},
          {missionIds::clear3, true, Text::T_CAMP_X2_1_PRIMARY5, 75},
          {missionIds::findTanks, false, Text::T_CAMP_X2_1_SECONDARY1, 50},
      },
      brokenTankIds(startingBrokenTankIds.begin(), startingBrokenTankIds.end()),
      brokenTankMaxHp(startingBrokenTankIds.size(), UNSET),
      scenesPlayed(sm, "discoveryScenesPlayed") {
  // These are the scenes that this script hands on as Cutscene objects. The scenes of the first
  // and second outposts are missing here because they start from their triggers alone and are not
  // put in the queue.
  addQueueableCutscenes({enemyAtFirstOutpostCutscene(), nearThirdOutpostCutscene(),
                         defenderFinishedCutscene(), clearThirdFinishedCutscene(),
                         findtankFinishedCutscene()});
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  // Triggers and sleeps give their target as text, so each name here must match the string used in
  // setTriggers, onGameStart or the repair code. A renamed method needs its string changed in both
  // places.
  expose("onGameStart", &Map_X2_1::onGameStart);
  expose("loadValues", &Map_X2_1::loadValues);
  expose("addAiOrders", &Map_X2_1::addAiOrders);
  expose("startIntroCutscene", &Map_X2_1::startIntroCutscene);
  expose("firstOutpostHelpOrder", &Map_X2_1::firstOutpostHelpOrder);
  expose("enemyAtFirstOutpost", &Map_X2_1::enemyAtFirstOutpost);
  expose("nearFirstOutpost", &Map_X2_1::nearFirstOutpost);
  expose("nearSecondOutpost", &Map_X2_1::nearSecondOutpost);
  expose("nearThirdOutpost", &Map_X2_1::nearThirdOutpost);
  expose("enemyAtFirstOutpostGA", &Map_X2_1::enemyAtFirstOutpostGA);
  expose("nearFirstOutpostGA", &Map_X2_1::nearFirstOutpostGA);
  expose("nearSecondOutpostGA", &Map_X2_1::nearSecondOutpostGA);
  expose("nearThirdOutpostGA", &Map_X2_1::nearThirdOutpostGA);
  expose("onEnemyAttacked", &Map_X2_1::onEnemyAttacked);
  expose("onEnemyDestroyed", &Map_X2_1::onEnemyDestroyed);
  expose("onMgNestCleared", &Map_X2_1::onMgNestCleared);
  expose("onDepotCaptured", &Map_X2_1::onDepotCaptured);
  expose("onDepotRepaired", &Map_X2_1::onDepotRepaired);
  expose("onTankFound", &Map_X2_1::onTankFound);
  expose("onTankRepaired", &Map_X2_1::onTankRepaired);
  expose("disableInteraction", &Map_X2_1::disableInteraction);
  expose("enableInteraction", &Map_X2_1::enableInteraction);
  // Queued by reference, and reachable by name like every function of the script.
  expose("defenderMissionFinished", &Map_X2_1::defenderMissionFinished);
  expose("clearThirdMissionFinished", &Map_X2_1::clearThirdMissionFinished);
  expose("findtankMissionFinished", &Map_X2_1::findtankMissionFinished);
  expose("startVictoryCutscene", &Map_X2_1::startVictoryCutscene);
}

// Tests a range, so the squad ids from the south trench to the city must stay consecutive, with no
// foreign squad numbered between them. Both ends belong to the outpost.
bool Map_X2_1::isFirstOutpostDefender(int squadId) {
  return squadId >= enemySquadIds::outpost1SouthTrench && squadId <= enemySquadIds::outpost1City;
}

// Works like isFirstOutpostDefender: the ids from eastOutpost to eastOutPostArty must form one
// unbroken block. The two blocks must not overlap, as callers test the first outpost first and
// would credit a shared id to it.
bool Map_X2_1::isThirdOutpostGarrison(int squadId) {
  return squadId >= enemySquadIds::eastOutpost && squadId <= enemySquadIds::eastOutPostArty;
}

// The order matters. setTriggers measures the tanks and fills brokenTankMaxHp, and storeValues
// then saves that list. Swapped, the saved list would still hold UNSET for every tank, and a
// loaded game would judge repairs by it.
void Map_X2_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 1500);
  sm.gainGold(0, -750, "steam");
  // Both outposts are to be taken, not destroyed.
  utils.setIsAttackable(captureOutpost, false);
  utils.setIsAttackable(rebuildOutpost, false);
  // The intro is started by name through the exposed function instead of being called directly
  // from here.
  sm.sleep(0, "startIntroCutscene");
}

void Map_X2_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, "transitionToFail",
                               "transitionToFail");

  // Each outpost area with its paratrooper twin: whichever fires first plays the scene.
  utils.addOnEnterAreaTrigger(9, 13, 7, 0, -1, -1, true, "enemyAtFirstOutpost",
                              "enemyAtFirstOutpost");
  // The trigger's name is used again by the scene, which removes both this trigger and its GA twin
  // once it has started.
  utils.addOnEnterAreaTrigger(10, 13, 2, 0, -1, -1, true, "nearFirstOutpost", "nearFirstOutpost");
  utils.addOnEnterAreaTrigger(19, 7, 4, 0, -1, -1, true, "nearSecondOutpost",
                              "nearSecondOutpost");
  utils.addOnEnterAreaTrigger(29, 5, 4, 0, -1, -1, true, "nearThirdOutpost", "nearThirdOutpost");
  // The paratrooper triggers repeat the three area numbers of the triggers above, here 9, 13, 7.
  // Changing an area means changing both, or the scene would start at different places for drops
  // and for ground units.
  utils.addOnParatrooperAreaTrigger(GlobalAbility::PARATROOPER, 0, -1, 9, 13, 7,
                                    "enemyAtFirstOutpostGA", "enemyAtFirstOutpostGA");
  utils.addOnParatrooperAreaTrigger(GlobalAbility::PARATROOPER, 0, -1, 10, 13, 2,
                                    "nearFirstOutpostGA", "nearFirstOutpostGA");
  utils.addOnParatrooperAreaTrigger(GlobalAbility::PARATROOPER, 0, -1, 19, 7, 4,
                                    "nearSecondOutpostGA", "nearSecondOutpostGA");
  utils.addOnParatrooperAreaTrigger(GlobalAbility::PARATROOPER, 0, -1, 29, 5, 4,
                                    "nearThirdOutpostGA", "nearThirdOutpostGA");

  sm.addOnOrderDefendHelpTrigger("firstOutpostHelpOrder", "firstOutpostHelpOrder");
  sm.addOnBunkerClearedTrigger(1, -1, -1, "onMgNestCleared", "onMgNestCleared");
  // Listens without a filter on player or unit. onEnemyAttacked sorts out which side the enemy is
  // on and which outpost it belongs to.
  sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  // Limited to units of player 1, so onEnemyDestroyed only has to look at the squad and need not
  // check the owner.
  sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyDestroyed", "onEnemyDestroyed");
  sm.addOnUnitCapturedTrigger(0, Units::X_BUILDING_HQ, captureOutpost, "onDepotCaptured",
                              "onDepotCaptured");
  sm.addOnUnitSuppliedTrigger(0, Units::X_BUILDING_HQ, rebuildOutpost, "onDepotRepaired",
                              "onDepotRepaired");

  // The broken tanks: their full health recorded, then lowered, once per game.
  for (std::size_t i = 0; i < brokenTankIds.size(); ++i) {
    // The index i ties each tank id to its entry in brokenTankMaxHp, and onTankRepaired relies on
    // that pairing. A tank that is not found leaves its entry at UNSET.
    const int tankId = brokenTankIds[i];
    const engine::UnitPtr tank = units.getUnitById(tankId);
    // The added 5 keeps a tank from starting at zero health: a draw of 0 gives 5, a draw of 10
    // gives 15.
    const int startingHp = sm.randomInt(0, 15) + 5;
    if (tank) {
      // Must come before setHealth, or the lowered value would count as full health. The cast
      // drops the fraction, so a full health of 62.5 is kept as 62 and the repair is complete at
      // 62.
      brokenTankMaxHp[i] = static_cast<int>(tank->getHealth());
      tank->setHealth(startingHp);
    }
    // All the tanks share this one trigger name, the same one that findtankMissionFinished removes
    // when the tank mission ends.
    sm.addOnUnitSightedTrigger(-1, -1, tankId, true, "onTankFound", "onTankFound");
  }
  addAiOrdersTrigger();
}

void Map_X2_1::storeValues() {
  // The depot's full health before it is lowered, once per game.
  const engine::UnitPtr depot = units.getUnitById(rebuildOutpost);
  // Read before the health is lowered below, because onDepotRepaired compares against it. Taken
  // afterwards, it would equal depotStartHp and the first supply would finish the repair.
  depotMaxHp = storeValue("depotMaxHp", depot ? depot->getHealth() : double{UNSET});
  if (depot) {
    depot->setHealth(depotStartHp);
    depot->setSupplyLoad(0);
  }
  nearFirstOutpostSeen = storeValue("nearFirstOutpostSeen", false);
  // The list was filled by setTriggers; storing it here puts it under the key that loadValues
  // reads.
  brokenTankMaxHp = storeValue("brokenTankMaxHp", brokenTankMaxHp);
  brokenTankIds = storeValue("brokenTankIds", brokenTankIds);
  firstTankFound = storeValue("firstTankFound", false);
  scenesPlayed.store();
}

// Reads the values only: the healths were lowered at the start of the game
// and are in the saved world.
void Map_X2_1::loadValues() {
  // Keys and types must match those in storeValues: depotMaxHp is a double, the two tank lists are
  // integer lists. A new stored value needs a line in both methods.
  nearFirstOutpostSeen = readValue<bool>("nearFirstOutpostSeen");
  depotMaxHp = readValue<double>("depotMaxHp");
  brokenTankIds = readValue<engine::IntList>("brokenTankIds");
  brokenTankMaxHp = readValue<engine::IntList>("brokenTankMaxHp");
  firstTankFound = readValue<bool>("firstTankFound");
  scenesPlayed.load();
}

void Map_X2_1::addAiOrders(int squadId, const engine::Value& /*mainOrder*/,
                           const engine::ObjectListPtr& orderList) {
  // Squads that need no new orders are left alone, so what they are doing is not interrupted. The
  // others get their entry from the standingOrders table.
  if (!needsNewOrders(squadId, orderList)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_X2_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_INTRO_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_INTRO_FLAVOR3, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_INTRO_FLAVOR4, 6);
  utils.endCutscene();
  // Interaction stays off only while startTheMission sets up the counters; that method turns it on
  // again as its last step. An early return in between would leave the player locked out.
  utils.disablePlayerInteraction();
  startTheMission();
}

// Sets the maximum of each counted mission by writing its current progress back together with the
// new limit. If two defenders fell during the intro, the count stays 2 instead of going back to 0.
// Only the scouting mission is opened here; the others wait for their scenes or events.
void Map_X2_1::startTheMission() {
  openMission(missionIds::scoutOutposts);
  // Everything counts from the start of the game: what was counted while the
  // intro played is kept.
  utils.setMissionProgress(missionIds::findTanks, sm.getMissionProgress(missionIds::findTanks),
                           tanksToFind);
  utils.setMissionProgress(missionIds::scoutOutposts,
                           sm.getMissionProgress(missionIds::scoutOutposts), outpostsToFind);
  utils.setMissionProgress(missionIds::destroyDefenders,
                           sm.getMissionProgress(missionIds::destroyDefenders),
                           defendersToDestroy);
  utils.setMissionProgress(missionIds::clear3, sm.getMissionProgress(missionIds::clear3),
                           enemiesToDestroy);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Orders: the trench squads come to help the first outpost's city squad
// =============================================================================================

void Map_X2_1::firstOutpostHelpOrder(int squadId) {
  sm.log("HELP!");
  // Calls for help from other squads are ignored, also those of the trench squads, which are the
  // ones sent below.
  if (squadId != enemySquadIds::outpost1City) return;
  sm.log("is coming");
  for (int squad = enemySquadIds::outpost1SouthTrench; squad <= enemySquadIds::outpost1NorthTrench;
       ++squad) {
    // Old orders are cleared first so that the squad does not finish them before coming. The
    // attack on the outpost's tile is added before the defence of the same tile. The loop needs
    // the trench squads' ids to be consecutive, with the city squad outside their range.
    sm.removeAllOrders(squad);
    sm.addOrder(squad, 10, 13, -1, 3, AiOrder::ATTACK);
    sm.addOrder(squad, 10, 13, -1, 3, AiOrder::DEFEND);
  }
}

// =============================================================================================
// Discovery scenes: each plays once, from its area, its paratrooper twin or the queue
// =============================================================================================

std::pair<int, int> Map_X2_1::posSafetyCheck(int tileX, int tileY, int /*outpostNumber*/) {
  // Only a scene from the queue comes without a tile; row and column 0 are tiles.
  if (tileX != UNSET && tileY != UNSET) return {tileX, tileY};
  // The camera has to return somewhere after a queued scene, so the leader car's tile stands in.
  // One UNSET coordinate is enough to get here, and the other is then dropped. The fixed fallback
  // tile is used when the leader cannot be found.
  if (const engine::UnitPtr leader = units.getUnitById(leaderId)) {
    return {leader->getX(), leader->getY()};
  }
  return {fallbackX, fallbackY};
}

// Scenes are keyed by the mission they open. The id is added before the scene's first wait, so a
// second trigger or a queued copy arriving while the scene still plays is turned away as well.
bool Map_X2_1::firstRunOfScene(int missionId) {
  if (scenesPlayed.add(missionId)) return true;
  sm.log("scene of mission " + std::to_string(missionId) + " has played");
  return false;
}

void Map_X2_1::enemyAtFirstOutpost(int tileX, int tileY) {
  if (!firstRunOfScene(missionIds::destroyDefenders)) return;
  sm.removeTrigger("enemyAtFirstOutpost");
  sm.removeTrigger("enemyAtFirstOutpostGA");
  // The return tile is fixed before the camera moves and the waits begin. The view therefore goes
  // back to where the scene was triggered, even if the units have moved on in the meantime.
  const auto [returnX, returnY] = posSafetyCheck(tileX, tileY, 1);
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X2_1_PRIMARY2_FLAVOR1);
  sm.moveCameraEx(10, 14, 0.7, 3, true);
  sm.revealBlackFog(10, 14, 2);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X2_1_PRIMARY2_FLAVOR2, 5);
  sm.wait(2);
  sm.moveCameraEx(returnX, returnY, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();
  // Eleven kills before the scene have ended the mission already, or end it now.
  openMission(missionIds::destroyDefenders, defenderFinishedCutscene());
}

// Queued scenes have no triggering unit, so both coordinates are UNSET and posSafetyCheck chooses
// the tile. The name must equal the exposed function's name.
Cutscene Map_X2_1::enemyAtFirstOutpostCutscene() {
  return Cutscene("enemyAtFirstOutpost", [this] { enemyAtFirstOutpost(UNSET, UNSET); });
}

// The tile is ignored because this scene leaves the camera at the outpost instead of returning it.
void Map_X2_1::nearFirstOutpost(int /*tileX*/, int /*tileY*/) {
  if (!firstRunOfScene(missionIds::rebuild1)) return;
  sm.removeTrigger("nearFirstOutpost");
  sm.removeTrigger("nearFirstOutpostGA");
  // Set and stored before the waits, since defenderMissionFinished may run later, or after a load,
  // and uses it to decide whether it should open the rebuild mission itself.
  nearFirstOutpostSeen = storeValue("nearFirstOutpostSeen", true);
  scoutMissionUpdate();
  sm.wait(2);
  utils.startCutscene();
  sm.moveCameraEx(10, 13, 0.7, 2, false);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_PRIMARY1_FLAVOR1, 5);
  // The second subtitle depends on whether the first outpost's defenders were beaten before it was
  // discovered or are still holding out.
  if (sm.getMissionStatus(missionIds::destroyDefenders) != MissionStatus::ACCOMPLISHED) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_PRIMARY1_FLAVOR2, 4);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_PRIMARY1_FLAVOR3, 4);
  }
  utils.endCutscene();
  initRebuildMission();
}

// The tile goes on without posSafetyCheck, because this scene comes from its two triggers, which
// supply one, and not from the queue.
void Map_X2_1::nearSecondOutpost(int tileX, int tileY) {
  if (!firstRunOfScene(missionIds::capture2)) return;
  sm.removeTrigger("nearSecondOutpost");
  sm.removeTrigger("nearSecondOutpostGA");
  nearOutpostFunction(tileX, tileY, 19, 7, Text::T_CAMP_X2_1_PRIMARY1_FLAVOR4,
                      Text::T_CAMP_X2_1_PRIMARY1_FLAVOR5, missionIds::capture2);
}

void Map_X2_1::nearThirdOutpost(int tileX, int tileY) {
  if (!firstRunOfScene(missionIds::clear3)) return;
  sm.removeTrigger("nearThirdOutpost");
  sm.removeTrigger("nearThirdOutpostGA");
  // Unlike the second outpost, this scene can be queued by onEnemyAttacked with UNSET coordinates,
  // so the return tile is settled before it is passed on.
  const auto [returnX, returnY] = posSafetyCheck(tileX, tileY, 3);
  nearOutpostFunction(returnX, returnY, 29, 5, Text::T_CAMP_X2_1_PRIMARY1_FLAVOR6,
                      Text::T_CAMP_X2_1_PRIMARY1_FLAVOR7, missionIds::clear3);
}

Cutscene Map_X2_1::nearThirdOutpostCutscene() {
  return Cutscene("nearThirdOutpost", [this] { nearThirdOutpost(UNSET, UNSET); });
}

// The paratrooper triggers report the drop's target tile, and the GA methods pass it on as if a
// unit had entered there. Both ways thus share one scene and its single run.
void Map_X2_1::enemyAtFirstOutpostGA(int targetX, int targetY) {
  enemyAtFirstOutpost(targetX, targetY);
}

void Map_X2_1::nearFirstOutpostGA(int targetX, int targetY) { nearFirstOutpost(targetX, targetY); }

void Map_X2_1::nearSecondOutpostGA(int targetX, int targetY) {
  nearSecondOutpost(targetX, targetY);
}

void Map_X2_1::nearThirdOutpostGA(int targetX, int targetY) { nearThirdOutpost(targetX, targetY); }

void Map_X2_1::nearOutpostFunction(int tileX, int tileY, int targetX, int targetY,
                                   std::string_view firstSubtitle,
                                   std::string_view secondSubtitle, int missionId) {
  // Counted before the scene's waits, so the scouting progress does not depend on the scene being
  // finished. The tile parameters are where the camera returns to; the target parameters are the
  // outpost it shows.
  scoutMissionUpdate();
  utils.startCutscene();
  sm.moveCameraEx(targetX, targetY, 0.7, 2, false);
  // Lifted only for the length of the first subtitle. The call with false below must name the same
  // tile and radius, or part of the area would stay revealed.
  sm.revealFogOfWar(targetX, targetY, 2, true);
  utils.displaySubtitleWithDuration(firstSubtitle, 4);
  utils.antiRush();
  sm.revealFogOfWar(targetX, targetY, 2, false);
  sm.moveCameraEx(tileX, tileY, 0.7, 2, false);
  utils.displaySubtitleWithDuration(secondSubtitle, 4);
  utils.endCutscene();
  // A capture or eight kills before the scene have ended the mission already;
  // eight counted before the intro's maximum was set end it now.
  if (missionId == missionIds::clear3) {
    openMission(missionId, clearThirdFinishedCutscene());
  } else {
    openMission(missionId);
  }
}

// Called once by each of the three outpost scenes, which firstRunOfScene keeps from repeating. The
// early contact scene enemyAtFirstOutpost does not count as scouting. Below the limit only the new
// progress is shown.
bool Map_X2_1::scoutMissionUpdate() {
  utils.incrementMissionProgress(missionIds::scoutOutposts);
  if (sm.getMissionProgress(missionIds::scoutOutposts) >= outpostsToFind) {
    utils.setMissionStatus(missionIds::scoutOutposts, MissionStatus::ACCOMPLISHED);
    return true;
  }
  sm.showMissionStatus(missionIds::scoutOutposts);
  return false;
}

// =============================================================================================
// Outpost missions: early contact, kills, capture and the victory test
// =============================================================================================

void Map_X2_1::onEnemyAttacked(const engine::UnitPtr& attacker, int /*isAoe*/,
                               const engine::UnitPtr& defender,
                               const engine::ObjectListPtr& /*allUnitsHit*/,
                               int /*unitsHitCount*/) {
  // Works for shots in both directions. When player 1 fires, the attacker is the enemy; when the
  // player's tank fires on a garrison unit, the attacker belongs to player 0 and the defender is
  // taken instead. A missing attacker also leads to the defender.
  const engine::UnitPtr& enemy = attacker && attacker->getPlayerId() == 1 ? attacker : defender;
  if (!enemy) return;
  const int squadId = enemy->getSquadId();
  // A scene that has started (it opens its mission only after its waits) is not queued again.
  if (isFirstOutpostDefender(squadId)) {
    if (sm.getMissionStatus(missionIds::destroyDefenders) == MissionStatus::NOT_STARTED &&
        !scenesPlayed.contains(missionIds::destroyDefenders)) {
      // Many shots can fall before the queued scene gets its turn. Even if it is queued several
      // times, firstRunOfScene lets only the first one play.
      utils.addCutsceneToQueue(enemyAtFirstOutpostCutscene());
    }
  } else if (isThirdOutpostGarrison(squadId)) {
    if (sm.getMissionStatus(missionIds::clear3) == MissionStatus::NOT_STARTED &&
        !scenesPlayed.contains(missionIds::clear3)) {
      utils.addCutsceneToQueue(nearThirdOutpostCutscene());
    }
  }
}

// Both counts run from the start of the game, also before their missions open.
void Map_X2_1::onEnemyDestroyed(const engine::UnitPtr& unit) {
  if (!unit) return;
  const int squadId = unit->getSquadId();
  if (isFirstOutpostDefender(squadId)) {
    utils.incrementMissionProgress(missionIds::destroyDefenders);
    utils.missionProgressFunction(missionIds::destroyDefenders, defenderFinishedCutscene());
  } else if (isThirdOutpostGarrison(squadId)) {
    // A garrison unit counts the same as a cleared nest, so both share one counter: five kills and
    // three nests make eight.
    onMgNestCleared();
  }
}

void Map_X2_1::onMgNestCleared() {
  // The progress is raised first, so that the check on the next line sees the new count and can
  // end the mission with it.
  utils.incrementMissionProgress(missionIds::clear3);
  utils.missionProgressFunction(missionIds::clear3, clearThirdFinishedCutscene());
}

void Map_X2_1::defenderMissionFinished() {
  utils.setMissionStatus(missionIds::destroyDefenders, MissionStatus::ACCOMPLISHED);
  // From here on the player may capture the depot; this happens whatever the state of the rebuild
  // mission is.
  utils.setCanBeCaptured(rebuildOutpost, true);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_PRIMARY2_FLAVOR3, 4);
  // Read after the subtitle, because the mission may have been opened or finished while it was
  // shown. If it is still closed and the outpost has been seen, this scene opens it. If the
  // outpost is unseen, nearFirstOutpost will open it later. If it is open or done, only the
  // cutscene is closed.
  const int rebuild = sm.getMissionStatus(missionIds::rebuild1);
  if (rebuild != MissionStatus::IN_PROGRESS && rebuild != MissionStatus::ACCOMPLISHED) {
    if (nearFirstOutpostSeen) {
      utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_PRIMARY2_FLAVOR4, 4);
      utils.endCutscene();
      initRebuildMission();
    } else {
      utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_PRIMARY2_FLAVOR5, 4);
      utils.endCutscene();
    }
  } else {
    utils.endCutscene();
  }
}

Cutscene Map_X2_1::defenderFinishedCutscene() {
  return Cutscene::of("defenderMissionFinished", this, &Map_X2_1::defenderMissionFinished);
}

void Map_X2_1::onDepotCaptured() {
  // Removed so that taking the building again later does not end the mission a second time. The
  // capture counts even if the second outpost's scene has not played yet.
  sm.removeTrigger("onDepotCaptured");
  utils.setMissionStatus(missionIds::capture2, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_X2_1::clearThirdMissionFinished() {
  utils.setMissionStatus(missionIds::clear3, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_X2_1::clearThirdFinishedCutscene() {
  return Cutscene::of("clearThirdMissionFinished", this, &Map_X2_1::clearThirdMissionFinished);
}

// The scouting, the defenders and the tanks are not needed for victory.
void Map_X2_1::checkForVictory() {
  // Run after each of the three needed missions, in whatever order they end. With the rebuild and
  // the capture done but the third outpost still held, nothing happens, and the later call from
  // clearThirdMissionFinished starts the victory.
  const auto accomplished = [this](int id) {
    return sm.getMissionStatus(id) == MissionStatus::ACCOMPLISHED;
  };
  if (accomplished(missionIds::rebuild1) && accomplished(missionIds::capture2) &&
      accomplished(missionIds::clear3)) {
    startVictoryCutscene();
  }
}

// =============================================================================================
// Depot and tank repairs: disabled and locked until supplied back to full health
// =============================================================================================

void Map_X2_1::initRebuildMission() {
  // A depot repaired before its mission opened keeps its components and its
  // result: reopening it could never be ended, its supply trigger is gone.
  if (sm.getMissionStatus(missionIds::rebuild1) == MissionStatus::ACCOMPLISHED) return;
  // The components stay off until onDepotRepaired turns the same list on again. The two loops must
  // keep using the same list.
  for (int component : depotComponents) sm.disableComponent(rebuildOutpost, component, 0);
  // The trigger's own name differs from the function it calls, because the tanks use the same
  // function under other names and each lock must be removable separately.
  sm.addOnUnitSelectedTrigger(0, -1, rebuildOutpost, "disableInteraction",
                              "disableDepotInteraction");
  sm.addOnUnitDeselectedTrigger(0, -1, rebuildOutpost, "enableInteraction",
                                "enableDepotInteraction");
  openMission(missionIds::rebuild1);
}

void Map_X2_1::onDepotRepaired(const engine::UnitPtr& supplier, const engine::UnitPtr& depot) {
  if (!depot) return;
  double health = depot->getHealth();
  // Only a supply truck adds health here. Other suppliers add nothing, yet the health is still
  // checked below, so a depot filled up in another way also completes.
  if (supplier && supplier->getTemplateId() == Units::X_TRUCK_SUPPLY) {
    health += depotRepairHp;
    depot->setHealth(health);
  }
  // Until full health is reached the trigger stays and each supply adds another step. With a
  // recorded maximum of 300, a depot at 290 waits for the next supply.
  if (health < depotMaxHp) return;
  // Can also run before initRebuildMission, when the depot is supplied early. The accomplished
  // status set below then keeps that method from locking the depot again.
  for (int component : depotComponents) sm.enableComponent(rebuildOutpost, component, 0);
  depot->setSupplyLoad(depotRepairedSupplyLoad);
  sm.removeTrigger("disableDepotInteraction");
  sm.removeTrigger("enableDepotInteraction");
  sm.removeTrigger("onDepotRepaired");
  utils.setMissionStatus(missionIds::rebuild1, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_X2_1::onTankFound(const engine::UnitPtr& discoverer, const engine::UnitPtr& tank) {
  // Only the player finds a tank: the computer sighting one hands nothing over.
  if (!discoverer || discoverer->getPlayerId() != 0 || !tank) return;
  // Everything needed from the old tank is read before it is removed, since the copy for player 0
  // is built from these values on the same tile.
  const double health = tank->getHealth();
  const int templateId = tank->getTemplateId();
  const int x = tank->getX();
  const int y = tank->getY();
  const int oldId = tank->getId();
  sm.removeUnitEx(oldId, true);

  const engine::UnitPtr copy = sm.spawnUnit(0, templateId, x, y, 0);
  if (!copy) {
    sm.log("no copy of tank " + std::to_string(oldId));
    return;
  }
  // The damage carries over, so repairs start from the lowered health. Fuel, ammunition,
  // components and the attack lock are all given back together by onTankRepaired.
  copy->setHealth(health);
  copy->setFuel(0);
  copy->setAmmo(0);
  copy->setIsAttackable(false);
  const int copyId = copy->getId();
  for (int component : tankComponents) sm.disableComponent(copyId, component, 0);
  // The copy's id keeps the trigger names of several tanks apart: id 57 gives "onTankRepaired57".
  // onTankRepaired builds the same names from the tank's id to remove them.
  const std::string suffix = std::to_string(copyId);
  sm.addOnUnitSelectedTrigger(0, -1, copyId, "disableInteraction",
                              "disableTankInteraction" + suffix);
  sm.addOnUnitDeselectedTrigger(0, -1, copyId, "enableInteraction",
                                "enableTankInteraction" + suffix);
  sm.addOnUnitSuppliedTrigger(0, -1, copyId, "onTankRepaired", "onTankRepaired" + suffix);

  // The id is replaced in place and not appended, so the position still matches brokenTankMaxHp.
  // If the second tank is found, only entry 1 changes and its recorded maximum in entry 1 still
  // applies.
  if (auto it = std::find(brokenTankIds.begin(), brokenTankIds.end(), oldId);
      it != brokenTankIds.end()) {
    *it = copyId;
  }
  storeValue("brokenTankIds", brokenTankIds);

  // Decided before the first wait, so two tanks found together brief once.
  const bool firstFind = !firstTankFound;
  if (firstFind) firstTankFound = storeValue("firstTankFound", true);
  utils.startCutscene();
  if (firstFind) {
    sm.moveCameraEx(x, y, 0.7, 2, false);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_SECONDARY1_FLAVOR1, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_SECONDARY1_FLAVOR2, 5);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_SECONDARY1_FLAVOR3, 5);
    utils.endCutscene();
    // The ending is handed over too, so repairs completed while the briefing was still playing can
    // be taken into account when the mission opens.
    openMission(missionIds::findTanks, findtankFinishedCutscene());
  } else {
    sm.moveCameraEx(x, y, 0.7, 1, true);
    utils.endCutscene();
  }
}

void Map_X2_1::onTankRepaired(const engine::UnitPtr& supplier, const engine::UnitPtr& tank) {
  if (!tank) return;
  const int tankId = tank->getId();
  double health = tank->getHealth();
  // What the supply restored is taken back until the repair is complete.
  tank->setFuel(0);
  tank->setAmmo(0);
  // Only an engineer's work raises the health; supply from other units has its fuel and ammunition
  // removed above and brings the repair no further.
  if (supplier && supplier->getTemplateId() == Units::X_INFANTRY_ENGINEER) {
    health += tankRepairHp;
    tank->setHealth(health);
  }
  const auto it = std::find(brokenTankIds.begin(), brokenTankIds.end(), tankId);
  // A tank that is not in the list has no recorded maximum to compare with, so it stays locked.
  if (it == brokenTankIds.end()) return;
  const auto place = static_cast<std::size_t>(it - brokenTankIds.begin());
  // The position is checked before it is used as an index. Below the recorded maximum the method
  // ends here and the tank keeps its triggers for the next supply.
  if (place >= brokenTankMaxHp.size() || health < brokenTankMaxHp[place]) return;

  for (int component : tankComponents) sm.enableComponent(tankId, component, 0);
  utils.setIsAttackable(tankId, true);
  tank->setFuel(repairedFuelAndAmmo);
  tank->setAmmo(repairedFuelAndAmmo);
  const std::string suffix = std::to_string(tankId);
  sm.removeTrigger("disableTankInteraction" + suffix);
  sm.removeTrigger("onTankRepaired" + suffix);
  // Counted only after the tank's supply trigger is gone, so one tank cannot be counted twice.
  utils.incrementMissionProgress(missionIds::findTanks);
  utils.missionProgressFunction(missionIds::findTanks, findtankFinishedCutscene());
  sm.removeTrigger("enableTankInteraction" + suffix);
}

void Map_X2_1::findtankMissionFinished() {
  // Ends the search: once enough tanks are repaired, sighting another one no longer swaps it for a
  // player's copy.
  sm.removeTrigger("onTankFound");
  utils.setMissionStatus(missionIds::findTanks, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_X2_1::findtankFinishedCutscene() {
  return Cutscene::of("findtankMissionFinished", this, &Map_X2_1::findtankMissionFinished);
}

// Shared by the depot and every tank copy.
void Map_X2_1::disableInteraction() {
  sm.log("disable");
  // The lock is on the buttons and not on a unit, which is why it is set on selection and lifted
  // on deselection. Without the second step, the next selected unit would lack these buttons as
  // well.
  for (int button : lockedButtons) sm.disableInteractionButton(button);
}

void Map_X2_1::enableInteraction() {
  sm.log("enable");
  // Uses the same list as disableInteraction, so each button that was locked is released.
  for (int button : lockedButtons) sm.enableInteractionButton(button);
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X2_1::startVictoryCutscene() {
  // The last two objectives may both reach the victory test; the leader car's loss may come first.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_1_VICTORY_FLAVOR3, 4);
  utils.endCutscene();
  // Interaction is switched off after the cutscene has ended, so the player can give no orders
  // between the last subtitle and the end of the game.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat: the leader car lost runs the standard transitionToFail and missionFailed;
// the warning of attacks on it is the standard showAttackedWarning.
// =============================================================================================

void registerMap_X2_1(engine::MapRegistry& registry) { registry.add<Map_X2_1>("Map_X2_1"); }

}  // namespace maps
