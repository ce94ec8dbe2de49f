/*
 * Runs a map whose progress is driven by callbacks registered by name: the constructor exposes
 * them, setTriggers ties them to game events, and the handlers count progress or hand out squad
 * orders. Each counting handler raises its mission's progress and passes along the cutscene that
 * closes the mission; the ending function plays from the cutscene queue. Targets are set once the
 * intro has played, so the handlers must work before and after that moment. The scouting flags and
 * the ambush order keys go through the save dictionary, because a resumed game has to find them
 * there.
 */
#include "maps/axis/Map_X1_2.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

// =============================================================================================
// Initialisation
// =============================================================================================

Map_X1_2::Map_X1_2(const engine::EngineInterfaces& engine)
    : MissionScript("Map_X1_2", engine),
      missions{
          {missionIds::destroyHeavySquads, true, Text::T_CAMP_X1_2_PRIMARY1, 150},
          {missionIds::scoutAll, false, Text::T_CAMP_X1_2_SECONDARY1, 100},
          {missionIds::disarmMines, false, Text::T_CAMP_X1_2_SECONDARY3, 50},
      },
      heavySquadsDiscovered(heavySquadsToDestroy, 0) {
  // The triggers, the sleep in onGameStart and the cutscene queue refer to functions by string, so
  // each name exposed here has to match the string used there exactly. Renaming a callback means
  // changing both places.
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  expose("onGameStart", &Map_X1_2::onGameStart);
  expose("loadValues", &Map_X1_2::loadValues);
  expose("addAiOrders", &Map_X1_2::addAiOrders);
  expose("startIntroCutscene", &Map_X1_2::startIntroCutscene);
  expose("initMineCutscene", &Map_X1_2::initMineCutscene);
  expose("onMineDisarmed", &Map_X1_2::onMineDisarmed);
  expose("onEnemySighted", &Map_X1_2::onEnemySighted);
  expose("onEnemyAttacked", &Map_X1_2::onEnemyAttacked);
  expose("enemySquadDestroyed", &Map_X1_2::enemySquadDestroyed);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startMineCutscene", &Map_X1_2::startMineCutscene);
  // The same four entries that the handlers, startTheMission and startMineCutscene pass on. Each
  // is built under the name its function is exposed by, so a new queued cutscene needs an entry
  // here and an exposed name.
  addQueueableCutscenes({mineCutscene(), mineFinishedCutscene(), scoutFinishedCutscene(),
                         victoryCutscene()});
  expose("mineMissionFinished", &Map_X1_2::mineMissionFinished);
  expose("scoutMissionFinished", &Map_X1_2::scoutMissionFinished);
  expose("startVictoryCutscene", &Map_X1_2::startVictoryCutscene);
}

bool Map_X1_2::checkForPlane(int templateId) {
  return std::find(planeTemplates.begin(), planeTemplates.end(), templateId) !=
         planeTemplates.end();
}

// Also guards the flag list, which is indexed by squadId - 1: ids 1 to 4 give elements 0 to 3,
// while 0, negative ids and the ambush squads from 8 up are turned away.
bool Map_X1_2::isHeavySquad(int squadId) {
  return squadId > 0 && squadId <= enemySquadIds::heavySquad4;
}

// The missions are created before the triggers are set, since the handlers change mission progress
// by id. The intro is started last and by name, once the scouting flags are in the dictionary.
void Map_X1_2::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 1500);
  sm.gainGold(0, 500, "steam");
  utils.camouflageSquad(std::vector<int>(enemyCamouflageIds.begin(), enemyCamouflageIds.end()));
  sm.sleep(0, "startIntroCutscene");
}

void Map_X1_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnTurnStartTrigger(1, -1, -1, "initMineCutscene", "initMineCutscene");
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, "transitionToFail",
                               "transitionToFail");
  // Filtered here by the template of the sighted unit only; onEnemySighted narrows it further to
  // the four heavy squads and looks at what kind of unit did the sighting.
  sm.addOnUnitSightedTrigger(1, Units::L_TANK_HEAVY_CHURCHILL, -1, true, "onEnemySighted",
                             "onEnemySighted");
  // Left open with -1 because fights in both directions matter: onEnemyAttacked tells the sides
  // apart by the attacker's player id.
  sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnSquadDestroyedTrigger(-1, "enemySquadDestroyed", "enemySquadDestroyed");
  sm.addOnMineDisamedTrigger(1, "onMineDisarmed", "onMineDisarmed");
  addAiOrdersTrigger();
}

// Writes four zeros for a new game and keeps the member equal to what was stored. loadValues is
// the counterpart that reads them back.
void Map_X1_2::storeValues() {
  heavySquadsDiscovered =
      storeValue("heavySquadsDiscovered", engine::IntList(heavySquadsToDestroy, 0));
}

// The order keys stay in the dictionary and are read where used; the cutscene
// queue is kept in the saved game itself.
void Map_X1_2::loadValues() {
  heavySquadsDiscovered = readValue<engine::IntList>("heavySquadsDiscovered");
  // Guarantees four elements whatever length was read, so that squadId - 1 is a valid index for
  // each heavy squad. Missing entries count as not yet sighted.
  heavySquadsDiscovered.resize(heavySquadsToDestroy, 0);
}

// Ambush groups are looked up first, because a main ambush squad needs its order id recorded and
// has no row in standingOrders. Squad 8 is armed at its post 5,21; squad 9 falls through to its
// standing order at 7,27; the mines squad 7 is in neither table.
void Map_X1_2::addAiOrders(int squadId, const engine::Value& /*mainOrder*/,
                           const engine::ObjectListPtr& orderList) {
  if (!needsNewOrders(squadId, orderList)) return;
  for (const AmbushGroup& group : ambushGroups) {
    if (group.mainSquad == squadId) {
      armAmbushGroup(group);
      return;
    }
  }
  giveStandingOrder(squadId, standingOrders);
}

// Also the re-arming of a group that has worked off its send-out: held in
// place again, and so ready to be released or sent out once more.
void Map_X1_2::armAmbushGroup(const AmbushGroup& group) {
  sm.log("received");
  // The returned id is needed twice: to hold the squad in place now, and under the order key so
  // that a later fight can lift that hold. Storing it also replaces the -2 of a group that had
  // been sent out, which makes it ready again.
  const int order = sm.addOrder(group.mainSquad, group.postX, group.postY, -1, ambushPostRadius,
                                AiOrder::DEFEND);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_DONT_MOVE);
  sm.storeToDict(group.orderKey, order);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_X1_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_INTRO_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_INTRO_FLAVOR2, 6);
  sm.displaySubtitle(Text::T_CAMP_X1_2_INTRO_FLAVOR3);
  sm.moveCameraEx(3, 19, 0.7, 2, false);
  utils.antiRush();
  sm.showMarkerAt(2, 19);
  sm.showMarkerAt(3, 19);
  sm.wait(3);
  sm.removeAllMarkers();
  utils.antiRush();
  utils.hideDialogue();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_INTRO_FLAVOR4, 4);
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_INTRO_END_1, 3);
  utils.endCutscene();
  // Input is held off while the missions get their targets; startTheMission gives it back as its
  // last step.
  utils.disablePlayerInteraction();
  startTheMission();
}

void Map_X1_2::startTheMission() {
  // Input is free while the intro plays: what was counted meanwhile (the
  // counts read 0 until now) is kept, and a count met then ends its mission at
  // once. A scouting failed while the intro played stays failed.
  utils.setMissionProgress(missionIds::destroyHeavySquads,
                           sm.getMissionProgress(missionIds::destroyHeavySquads),
                           heavySquadsToDestroy);
  utils.setMissionProgress(missionIds::scoutAll, sm.getMissionProgress(missionIds::scoutAll),
                           heavySquadsToDestroy);
  // Opened only after the targets above are set, since a count already reached is to end its
  // mission here. The mine mission gets its target of 3 below but is opened by its own briefing.
  openMission(missionIds::destroyHeavySquads, victoryCutscene());
  openMission(missionIds::scoutAll, scoutFinishedCutscene());
  utils.setMissionProgress(missionIds::disarmMines,
                           sm.getMissionProgress(missionIds::disarmMines), minesToDisarm);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Mine briefing (at the player's second turn) and the mines
// =============================================================================================

void Map_X1_2::initMineCutscene() {
  // Removed first so that the briefing is queued once and not again on a later turn.
  sm.removeTrigger("initMineCutscene");
  utils.addCutsceneToQueue(mineCutscene());
}

void Map_X1_2::startMineCutscene() {
  utils.startCutscene();
  // Retained before the lookup and released at the very end, because the cutscene waits in between
  // while the engineer is still being used. An early return added in this function would have to
  // release the unit too.
  sm.retainUnit(engineerId);
  const engine::UnitPtr engineer = units.getUnitById(engineerId);
  // Row and column 0 are tiles like any other; only -1 is no position.
  const bool available =
      engineer != nullptr && engineer->getX() != UNSET && engineer->getY() != UNSET;
  // Without an engineer on the map the camera goes to the fixed tile 3,17 and no marker is set,
  // but the subtitles and the opening of the mission still follow.
  const int x = available ? engineer->getX() : engineerFallbackX;
  const int y = available ? engineer->getY() : engineerFallbackY;
  sm.moveCameraEx(x, y, 0.7, 4, false);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_SECONDARY3_FLAVOR1, 4);
  if (available) sm.showMarkerAt(x, y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_SECONDARY3_FLAVOR2, 3);
  sm.removeAllMarkers();
  utils.endCutscene();
  // Three mines before the briefing end the mission at once.
  openMission(missionIds::disarmMines, mineFinishedCutscene());
  sm.releaseUnit(engineerId);
}

Cutscene Map_X1_2::mineCutscene() {
  return Cutscene::of("startMineCutscene", this, &Map_X1_2::startMineCutscene);
}

// Counted also before the briefing has opened the mission.
void Map_X1_2::onMineDisarmed() {
  utils.incrementMissionProgress(missionIds::disarmMines);
  utils.missionProgressFunction(missionIds::disarmMines, mineFinishedCutscene());
}

// Dropping the trigger first means mines disarmed after the third are no longer counted.
void Map_X1_2::mineMissionFinished() {
  sm.removeTrigger("onMineDisarmed");
  utils.setMissionStatus(missionIds::disarmMines, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_SECONDARY3_FLAVOR3, 4);
  utils.endCutscene();
}

Cutscene Map_X1_2::mineFinishedCutscene() {
  return Cutscene::of("mineMissionFinished", this, &Map_X1_2::mineMissionFinished);
}

// =============================================================================================
// Air scouting: every heavy squad must be sighted first by a plane
// =============================================================================================

void Map_X1_2::onEnemySighted(const engine::UnitPtr& discovering,
                              const engine::UnitPtr& discovered) {
  // The first sighting of each heavy squad decides. If a plane sees squad 3 first, element 2
  // becomes 1, the stored list reads 0,0,1,0 and the count rises by one; a ground unit meeting
  // squad 3 later stops at the flag test and does no harm. A ground unit that is first to see
  // squad 1 fails the whole mission, however many squads were already scouted.
  if (!discovering || !discovered) return;
  const int squadId = discovered->getSquadId();
  const int templateId = discovering->getTemplateId();
  if (!isHeavySquad(squadId)) return;
  int& flag = heavySquadsDiscovered[static_cast<std::size_t>(squadId - 1)];
  if (flag != 0) return;

  if (checkForPlane(templateId)) {
    flag = 1;
    // The member alone is not saved: without this write a resumed game would read the old flags,
    // and a squad already scouted could be counted again or fail the mission.
    sm.storeToDict("heavySquadsDiscovered", engine::DictValue(heavySquadsDiscovered));
    utils.incrementMissionProgress(missionIds::scoutAll);
    utils.missionProgressFunction(missionIds::scoutAll, scoutFinishedCutscene());
  } else {
    // Found from the ground first: the scouting has failed for good.
    sm.removeTrigger("onEnemySighted");
    utils.setMissionStatus(missionIds::scoutAll, MissionStatus::FAILED);
  }
}

void Map_X1_2::scoutMissionFinished() {
  sm.removeTrigger("onEnemySighted");
  utils.setMissionStatus(missionIds::scoutAll, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_SECONDARY1_FLAVOR1, 5);
  utils.endCutscene();
}

Cutscene Map_X1_2::scoutFinishedCutscene() {
  return Cutscene::of("scoutMissionFinished", this, &Map_X1_2::scoutMissionFinished);
}

// =============================================================================================
// Ambushes: the tile handed on is always that of the player's unit in the exchange
// =============================================================================================

void Map_X1_2::onEnemyAttacked(const engine::UnitPtr& attacker, int isAoe,
                               const engine::UnitPtr& defender,
                               const engine::ObjectListPtr& allUnitsHit, int unitsHitCount) {
  if (!attacker || !defender) return;
  // Used only when the player's side attacks. Kind -1 concerns the defender alone, kind 1 goes
  // through the units hit, and for other kinds nothing is done.
  const AoeResult aoe = utils.checkForAoe(attacker, isAoe, defender, allUnitsHit, unitsHitCount);
  if (attacker->getPlayerId() == 1) {
    // Player 1's unit is the attacker here, so its squad is the one checked and the defender's
    // tile becomes the target. Planes are left out in both directions, so an air attack neither
    // sends out nor releases a group.
    if (!checkForPlane(defender->getTemplateId())) {
      checkForAttackedSquad(defender->getX(), defender->getY(), attacker->getSquadId());
    }
    return;
  }
  if (checkForPlane(attacker->getTemplateId())) return;
  if (aoe.kind == -1) {
    checkForAttackedSquad(attacker->getX(), attacker->getY(), defender->getSquadId());
  } else if (aoe.kind == 1) {
    // Several units of one squad may be hit by the same shot. The first one sends the group out
    // and sets its key to -2, so the further calls change nothing.
    for (const engine::UnitPtr& hit : aoe.units) {
      if (hit) checkForAttackedSquad(attacker->getX(), attacker->getY(), hit->getSquadId());
    }
  }
}

void Map_X1_2::checkForAttackedSquad(int tileX, int tileY, int squadId) {
  // A squad belongs to at most one group, so the search ends at the first match. Squad 3 sends out
  // squad 11 with the fallback 11,11, while squad 13 only releases squad 11. A squad found in no
  // group has no effect.
  for (const AmbushGroup& group : ambushGroups) {
    if (group.heavySquad == squadId) {
      heavySquadDefOrder(tileX, tileY, group.mainSquad, group.orderKey, group.fallbackX,
                         group.fallbackY);
      return;
    }
    // Only the filled part of the array is searched. Group 2 lists just squad 10 and the other
    // three elements are zero; without the cut a squad id of 0 would match them.
    const auto releasing = std::span(group.releasingSquads).first(group.releasingCount);
    if (std::find(releasing.begin(), releasing.end(), squadId) != releasing.end()) {
      allowMovement(group.mainSquad, group.orderKey);
      return;
    }
  }
}

// Reads, acts on and writes the key without waiting, so two attacks cannot
// both send out the same group.
void Map_X1_2::heavySquadDefOrder(int tileX, int tileY, int ambushSquad,
                                  std::string_view orderKey, int fallbackX, int fallbackY) {
  const int heldOrder = sm.readFromDict(orderKey).asInt();
  // The test is for a negative value, so an order id of 0 still counts as held.
  if (heldOrder < 0) return;  // not armed yet, or out already
  // The held DEFEND order has to go before the new ones are added, or the squad would keep it
  // along with its don't-move flag. For a fight of squad 1 with a unit at 10,22, squad 8 gets
  // ATTACK around 10,22 with radius 4, then DEFEND around 13,26 with radius 3. The stored id names
  // a removed order from here on, which is why the key must be overwritten below.
  sm.removeAllOrders(ambushSquad);
  const int strike = sm.addOrder(ambushSquad, tileX, tileY, -1, 4, AiOrder::ATTACK);
  sm.enableOrderFlag(strike, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.addOrder(ambushSquad, fallbackX, fallbackY, -1, 3, AiOrder::DEFEND);
  sm.storeToDict(orderKey, groupSentOut);
  sm.log(std::to_string(sm.readFromDict(orderKey).asInt()));
}

// The squad keeps its post's DEFEND order but is no longer held in place.
void Map_X1_2::allowMovement(int /*ambushSquad*/, std::string_view orderKey) {
  // The key is left as it is: a released group can still be sent out when its heavy squad gets
  // into a fight. Once it is out, the key is -2 and there is no held order to change.
  const int heldOrder = sm.readFromDict(orderKey).asInt();
  if (heldOrder < 0) return;
  sm.disableOrderFlag(heldOrder, AiOrderFlag::FLAG_DONT_MOVE);
}

// =============================================================================================
// Heavy squads
// =============================================================================================

void Map_X1_2::enemySquadDestroyed(int squadId) {
  // The trigger is set for squads in general, so ambush and support squads arrive here too and
  // must not count. Only the four heavy squads lead to victory, in whatever order they fall.
  if (!isHeavySquad(squadId)) return;
  utils.incrementMissionProgress(missionIds::destroyHeavySquads);
  utils.missionProgressFunction(missionIds::destroyHeavySquads, victoryCutscene());
}

// =============================================================================================
// Victory
// =============================================================================================

// The secondary missions keep whatever status they reached.
void Map_X1_2::startVictoryCutscene() {
  // Comes before anything else, so that a refused ending changes no mission status and shows no
  // subtitle.
  if (!beginEnding(Ending::Victory)) return;
  utils.setMissionStatus(missionIds::destroyHeavySquads, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_2_VICTORY_FLAVOR1, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

Cutscene Map_X1_2::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X1_2::startVictoryCutscene);
}

// =============================================================================================
// Defeat: the leader car lost runs the standard transitionToFail and missionFailed;
// the warning of attacks on it is the standard showAttackedWarning.
// =============================================================================================

void registerMap_X1_2(engine::MapRegistry& registry) { registry.add<Map_X1_2>("Map_X1_2"); }

}  // namespace maps
