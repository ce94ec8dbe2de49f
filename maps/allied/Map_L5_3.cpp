/*
 * Runs a mission script driven by named callbacks: the constructor exposes its handlers as
 * strings, and setTriggers ties those strings to game events. Handlers update counters through
 * write-through setters, so that a loaded game can go on from the saved values, and adjust mission
 * progress or queue a cutscene. Much of the state change sits in the cutscenes themselves: they
 * open missions, send the enemy leader's car on its next flight, or mark a counted mission
 * accomplished. onGameStart must create the missions first, since the later steps read and set
 * their status. Victory follows once the leader is destroyed and the enemy headquarters has
 * fallen, in either order.
 */
#include "maps/allied/Map_L5_3.h"

#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

// The strings exposed here are the ones that setTriggers and sleep pass as callbacks. Renaming a
// handler means changing its string in both places, or the event no longer finds it.
Map_L5_3::Map_L5_3(const engine::EngineInterfaces& engine) : MissionScript("Map_L5_3", engine) {
  expose("onGameStart", &Map_L5_3::onGameStart);
  expose("loadValues", &Map_L5_3::loadValues);
  expose("startIntroCutscene", &Map_L5_3::startIntroCutscene);
  expose("onEnemyLeaderSighted", &Map_L5_3::onEnemyLeaderSighted);
  expose("onEnemyLeaderDestroyed", &Map_L5_3::onEnemyLeaderDestroyed);
  expose("onEnemyUnitSighted", &Map_L5_3::onEnemyUnitSighted);
  expose("onEnemyUnitAttacked", &Map_L5_3::onEnemyUnitAttacked);
  expose("onEnemyBaseDestroyed", &Map_L5_3::onEnemyBaseDestroyed);
  expose("onEnemyBaseCaptured", &Map_L5_3::onEnemyBaseCaptured);
  expose("onAirstrikeAbility", &Map_L5_3::onAirstrikeAbility);
  expose("onAirstrikeAbilitySelected", &Map_L5_3::onAirstrikeAbilitySelected);
  expose("onAirstrikeAbilityDeselected", &Map_L5_3::onAirstrikeAbilityDeselected);
  expose("onTileSelected", &Map_L5_3::onTileSelected);
  expose("onEnemyUnitDestroyed", &Map_L5_3::onEnemyUnitDestroyed);
  expose("onEnemyBunkerCleared", &Map_L5_3::onEnemyBunkerCleared);
  expose("onEnterAirfieldArea", &Map_L5_3::onEnterAirfieldArea);
  expose("onTurnStart", &Map_L5_3::onTurnStart);
  expose("removeSquads", &Map_L5_3::removeSquads);
  expose("testing", &Map_L5_3::testing);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarningForLeader", Units::L_LEADER_TANK);
  exposeAttackedWarning("showAttackedWarningForBase", Units::L_BUILDING_HQ);
  exposeStopAttackingHint("stopAttackingHint", Units::N_BUILDING_CRATES);
  // The cutscenes this class queues, or passes on as a mission's ending, are all registered here.
  // A new one needs its entry in this list as well as its factory method.
  addQueueableCutscenes({defenseMissionCutscene(), leaderSightedCutscene(),
                         leaderFinalSightCutscene(), airstrikeFinishedCutscene(),
                         bunkerFinishedCutscene(), artilleryFinishedCutscene(),
                         victoryCutscene()});
}

// These small factories pair a cutscene's name with its member function. Registration in the
// constructor and later queueing both go through the same factory, so the two cannot drift apart.
Cutscene Map_L5_3::defenseMissionCutscene() {
  return Cutscene::of("playEnemyDefenseMissionCutscene", this,
                      &Map_L5_3::playEnemyDefenseMissionCutscene);
}
Cutscene Map_L5_3::leaderSightedCutscene() {
  return Cutscene::of("playEnemyLeaderSightedCutscene", this,
                      &Map_L5_3::playEnemyLeaderSightedCutscene);
}
Cutscene Map_L5_3::leaderFinalSightCutscene() {
  return Cutscene::of("playEnemyLeaderFinalSightCutscene", this,
                      &Map_L5_3::playEnemyLeaderFinalSightCutscene);
}
Cutscene Map_L5_3::airstrikeFinishedCutscene() {
  return Cutscene::of("showEnemyHitByAirstrikeAccomplishment", this,
                      &Map_L5_3::showEnemyHitByAirstrikeAccomplishment);
}
Cutscene Map_L5_3::bunkerFinishedCutscene() {
  return Cutscene::of("showEnemyBunkerMissionAccomplishment", this,
                      &Map_L5_3::showEnemyBunkerMissionAccomplishment);
}
Cutscene Map_L5_3::artilleryFinishedCutscene() {
  return Cutscene::of("showEnemyArtilleryMissionAccomplishment", this,
                      &Map_L5_3::showEnemyArtilleryMissionAccomplishment);
}
Cutscene Map_L5_3::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_L5_3::startVictoryCutscene);
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L5_3::onGameStart() {
  // Creating the missions does not open them. The intro opens three, and the artillery and bunker
  // missions wait for the first contact with a fortification.
  utils.createMissions(missions);
  setTriggers();
  // Puts the starting values under their keys, which loadValues reads back.
  storeValues();
  addAiOrders();
  sm.gainGold(PLAYER_ID, 1750);
  sm.gainGold(PLAYER_ID, 250, "steam");
  // Neither car can be attacked before its fourth sighting.
  for (int carId : {ENEMY_LEADER_SOUTH_UNIT_ID, ENEMY_LEADER_NORTH_UNIT_ID}) {
    // Only playEnemyLeaderFinalSightCutscene lifts this again, and only for the car that became
    // the active one.
    if (const UnitPtr car = units.getUnitById(carId)) car->setIsAttackable(false);
  }
  sm.sleep(0, "startIntroCutscene");
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L5_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  // onEnemyLeaderSighted removes this trigger at each sighting and playEnemyLeaderSightedCutscene
  // registers it again. The id and arguments there must match these.
  sm.addOnUnitSightedTrigger(AI_ID, Units::X_LEADER_CAR, -1, true, "onEnemyLeaderSighted",
                             "onEnemyLeaderSighted");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_LEADER_CAR, -1, "onEnemyLeaderDestroyed",
                               "onEnemyLeaderDestroyed");
  // Sighted and attacked are two ways to the same first contact. Whichever first involves an
  // artillery piece or an emplacement removes both triggers.
  sm.addOnUnitSightedTrigger(AI_ID, -1, -1, true, "onEnemyUnitSighted", "onEnemyUnitSighted");
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyUnitAttacked", "onEnemyUnitAttacked");
  // Destruction is registered for the AI's headquarters and capture for the player. Both end in
  // onEnemyBaseDestroyed, which removes the pair.
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_BUILDING_HQ, -1, "onEnemyBaseDestroyed",
                               "onEnemyBaseDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_HQ, -1, "onEnemyBaseCaptured",
                              "onEnemyBaseCaptured");
  sm.addOnAirstrikeTrigger(GlobalAbility::AIRSTRIKE, PLAYER_ID, -1, -1, "onAirstrikeAbility",
                           "onAirstrikeAbility");
  // Selecting and deselecting the airstrike button bracket the aiming phase: the tile trigger that
  // records the target is added by the first and removed by the second.
  sm.addOnInteractionButtonSelectedTrigger(PLAYER_ID, -1, -1, GlobalAbility::AIRSTRIKE,
                                           "onAirstrikeAbilitySelected",
                                           "onAirstrikeAbilitySelected");
  sm.addOnInteractionButtonDeselectedTrigger(PLAYER_ID, -1, -1, GlobalAbility::AIRSTRIKE,
                                             "onAirstrikeAbilityDeselected",
                                             "onAirstrikeAbilityDeselected");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnBunkerClearedTrigger(AI_ID, -1, -1, "onEnemyBunkerCleared", "onEnemyBunkerCleared");
  utils.addOnEnterAreaTrigger(1, 33, 3, PLAYER_ID, -1, -1, true, "onEnterAirfieldArea",
                              "onEnterAirfieldArea");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarningForLeader",
                                 "showAttackedWarningForLeader");
  // Losing the leader tank, or the headquarters registered further down, goes straight to the
  // failure transition without a check in this class.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarningForBase",
                                 "showAttackedWarningForBase");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, Units::N_BUILDING_CRATES, -1, "stopAttackingHint",
                                 "stopAttackingHint");
}

// =============================================================================================
// Orders: one DEFEND each at start; the mines and the leader base get none here
// =============================================================================================

void Map_L5_3::addAiOrders() {
  // The leader base's order follows in playEnemyLeaderFinalSightCutscene, when the car has stopped
  // fleeing.
  for (const StandingOrder& o : squadOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// =============================================================================================
// Missions and events
// =============================================================================================

// A counted mission starts from what was counted before it opened, and one
// whose count is met already ends at once. An ended mission stays ended.
void Map_L5_3::startMission(int missionId) {
  // A mission already in progress is left alone too, so a second call cannot rewrite its progress.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  switch (missionId) {
    case missionIds::DESTROY_ENEMY_ARTILLERY:
      // The artillery counter moves only while this mission is in progress, so a first opening
      // normally starts from 0. The bunker counter below can already be higher, because cleared
      // emplacements count before the mission opens.
      utils.setMissionProgress(missionId, enemyArtilleriesDestroyed, ENEMY_ARTILLERIES_TO_DESTROY);
      openMission(missionId, artilleryFinishedCutscene());
      break;
    case missionIds::DESTROY_ENEMY_BUNKERS:
      utils.setMissionProgress(missionId, enemyBunkersDestroyedCleared, ENEMY_BUNKERS_TO_DESTROY);
      openMission(missionId, bunkerFinishedCutscene());
      break;
    case missionIds::HIT_ENEMY_WITH_AIRSTRIKE:
      utils.setMissionProgress(missionId, enemyHitByAirstrike, ENEMIES_TO_HIT_WITH_AIRSTRIKE);
      openMission(missionId, airstrikeFinishedCutscene());
      break;
    // The two primaries have no count and no ending cutscene. Their event handlers set them
    // accomplished directly.
    default:
      openMission(missionId);
      break;
  }
}

// ---- Airstrikes: the enemies on the target and around it when it is chosen count ----------

std::array<Map_L5_3::Tile, 7> Map_L5_3::targetArea(int x, int y) {
  // Rows are staggered as on a hex grid, so the neighbours above and below depend on whether the
  // row is odd. Target (5, 3) takes x 5 and 6 from rows 2 and 4, while target (5, 4) takes x 4 and
  // 5 from rows 3 and 5. Both also take the tile itself and those to its left and right. No map
  // bounds are applied: target (0, 0) yields coordinates of -1, and the callers skip tiles without
  // a unit.
  if (y % 2 != 0) {
    return {{{x, y}, {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y - 1}, {x + 1, y + 1}}};
  }
  return {{{x, y}, {x - 1, y}, {x + 1, y}, {x - 1, y - 1}, {x - 1, y + 1}, {x, y - 1}, {x, y + 1}}};
}

// Tile choices are watched only during aiming, so ordinary clicks on the map do not change the
// recorded count.
void Map_L5_3::onAirstrikeAbilitySelected() {
  sm.addOnTileSelectedTrigger(-1, -1, PLAYER_ID, "onTileSelected", "onTileSelected");
}

// The recorded count is not cleared here, so onAirstrikeAbility still finds it if the button is
// deselected before the strike is reported.
void Map_L5_3::onAirstrikeAbilityDeselected() { sm.removeTrigger("onTileSelected"); }

void Map_L5_3::onTileSelected(int targetTileX, int targetTileY, int /*playerId*/) {
  int enemies = 0;
  for (const Tile& t : targetArea(targetTileX, targetTileY)) {
    const UnitPtr u = units.getUnitAt(t.x, t.y);
    // Only the AI's fighters and emplacements count as targets. Its other units in the area add
    // nothing.
    if (u && u->getPlayerId() == AI_ID &&
        (isAxisFighter(u->getTemplateId()) || isEmplacement(u->getTemplateId()))) {
      ++enemies;
    }
  }
  // The count replaces the previous one instead of adding to it. Choosing a tile with three
  // enemies around it and then one with a single enemy leaves 1.
  setEnemiesOnSelectedTile(enemies);
}

// The hits are what was recorded at the choice, whatever the strike destroyed.
void Map_L5_3::onAirstrikeAbility(int targetTileX, int targetTileY, int /*enemyHit*/) {
  // A target without a tile changes nothing: the recorded count and the tile trigger both stay as
  // they are.
  if (!tiles.getTileAt(targetTileX, targetTileY)) return;
  // This second count feeds only the log line. Mission progress rests on the count recorded at the
  // choice, since destroyed units can no longer be found on their tiles.
  int recount = 0;
  for (const Tile& t : targetArea(targetTileX, targetTileY)) {
    const UnitPtr u = units.getUnitAt(t.x, t.y);
    if (u && u->getPlayerId() == AI_ID) ++recount;
  }
  if (recount != enemiesOnSelectedTile) {
    logPieces(std::string(70, '#') + "_____ENEMIES_DESTROYED_BY_AS: ", enemiesOnSelectedTile - recount);
  }
  const int hits = enemiesOnSelectedTile;
  if (hits > 0) {
    setEnemyHitByAirstrike(enemyHitByAirstrike + hits);
    // Reads the field back instead of using the sum, because the setter caps it at the mission's
    // target.
    sm.setMissionProgress(missionIds::HIT_ENEMY_WITH_AIRSTRIKE, enemyHitByAirstrike);
    utils.missionProgressFunction(missionIds::HIT_ENEMY_WITH_AIRSTRIKE,
                                  airstrikeFinishedCutscene());
  }
  // Aiming is over, so a later click must not overwrite the recorded count.
  sm.removeTrigger("onTileSelected");
}

void Map_L5_3::showEnemyHitByAirstrikeAccomplishment() {
  // Below the target this does nothing, so the mission cannot be ended by playing the cutscene too
  // early.
  if (enemyHitByAirstrike < ENEMIES_TO_HIT_WITH_AIRSTRIKE) return;
  // Strikes after the mission has ended are no longer counted.
  sm.removeTrigger("onAirstrikeAbility");
  utils.setMissionStatus(missionIds::HIT_ENEMY_WITH_AIRSTRIKE, MissionStatus::ACCOMPLISHED);
}

// ---- First contact with the fortifications opens missions 3 and 4 ----------------------

void Map_L5_3::onEnemyUnitSighted(const UnitPtr& /*discoveringUnit*/,
                                  const UnitPtr& discoveredUnit) {
  if (!discoveredUnit) return;
  const int t = discoveredUnit->getTemplateId();
  // Other enemy units leave both triggers in place, so the watch goes on until a fortification is
  // met.
  if (!isArtillery(t) && !isEmplacement(t)) return;
  // Removing both triggers before queueing keeps a second sighting or attack from queueing the
  // cutscene again. The missions open inside that cutscene, not here.
  sm.removeTrigger("onEnemyUnitSighted");
  sm.removeTrigger("onEnemyUnitAttacked");
  utils.addCutsceneToQueue(defenseMissionCutscene());
}

void Map_L5_3::onEnemyUnitAttacked(const UnitPtr& attackerUnit, int /*isAoe*/,
                                   const UnitPtr& /*defenderUnit*/,
                                   const ObjectListPtr& /*defenderUnits*/, int /*unitsHit*/) {
  // Covers a fortification that fires before it has been sighted. The attacker is tested here, not
  // the unit that was hit.
  if (!attackerUnit) return;
  const int t = attackerUnit->getTemplateId();
  if (!isArtillery(t) && !isEmplacement(t)) return;
  sm.removeTrigger("onEnemyUnitSighted");
  sm.removeTrigger("onEnemyUnitAttacked");
  utils.addCutsceneToQueue(defenseMissionCutscene());
}

// ---- Artillery and emplacements --------------------------------------------------------

// Destroyed pieces count only while their mission is open; cleared emplacements always.
void Map_L5_3::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int t = unit->getTemplateId();
  if (isEmplacement(t) &&
      sm.getMissionStatus(missionIds::DESTROY_ENEMY_BUNKERS) == MissionStatus::IN_PROGRESS) {
    // The unit is passed on so that its id can be checked against those already counted.
    onEnemyBunkerDestroyed(unit);
  } else if (isArtillery(t) && sm.getMissionStatus(missionIds::DESTROY_ENEMY_ARTILLERY) ==
                                   MissionStatus::IN_PROGRESS) {
    onEnemyArtilleryDestroyed();
  }
  // Checked at each enemy loss, so the trigger goes with the first one that finds both missions
  // accomplished. One accomplished mission is not enough, because the other still counts through
  // this handler.
  if (sm.getMissionStatus(missionIds::DESTROY_ENEMY_ARTILLERY) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(missionIds::DESTROY_ENEMY_BUNKERS) == MissionStatus::ACCOMPLISHED) {
    sm.removeTrigger("onEnemyUnitDestroyed");
  }
}

// Clearing counts without a look at the mission status, so startMission can open the bunker
// mission with progress already made.
void Map_L5_3::onEnemyBunkerCleared(const UnitPtr& /*clearingUnit*/, const UnitPtr& bunker) {
  onEnemyBunkerDestroyed(bunker);
}

void Map_L5_3::onEnemyBunkerDestroyed(const UnitPtr& bunker) {
  // An emplacement can be cleared and later destroyed, but its id counts once: clearing adds the
  // id and a step, and the later destruction finds the id known and returns. A null unit has no id
  // to compare and is counted.
  if (bunker && !bunkersCounted.add(bunker->getId())) return;
  countStep(missionIds::DESTROY_ENEMY_BUNKERS, &Map_L5_3::setEnemyBunkersDestroyedCleared,
            bunkerFinishedCutscene());
}

void Map_L5_3::onEnemyArtilleryDestroyed() {
  countStep(missionIds::DESTROY_ENEMY_ARTILLERY, &Map_L5_3::setEnemyArtilleriesDestroyed,
            artilleryFinishedCutscene());
}

// The mission's progress is raised first and the saved counter copied from it, so the two agree:
// progress going from 2 to 3 sets the counter to 3. This relies on startMission having put the
// counter into the progress when the mission opened.
void Map_L5_3::countStep(int missionId, void (Map_L5_3::*setCounter)(int), const Cutscene& ending) {
  utils.incrementMissionProgress(missionId);
  (this->*setCounter)(sm.getMissionProgress(missionId));
  utils.missionProgressFunction(missionId, ending);
}

void Map_L5_3::showEnemyArtilleryMissionAccomplishment() {
  // The shared onEnemyUnitDestroyed trigger is not removed here, since the bunker mission may
  // still need it.
  if (enemyArtilleriesDestroyed < ENEMY_ARTILLERIES_TO_DESTROY) return;
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_ARTILLERY, MissionStatus::ACCOMPLISHED);
}

void Map_L5_3::showEnemyBunkerMissionAccomplishment() {
  if (enemyBunkersDestroyedCleared < ENEMY_BUNKERS_TO_DESTROY) return;
  // This trigger serves the bunker mission alone and can go with it, unlike onEnemyUnitDestroyed,
  // which the artillery mission shares.
  sm.removeTrigger("onEnemyBunkerCleared");
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_BUNKERS, MissionStatus::ACCOMPLISHED);
}

// ---- The leader hunt: one flight per sighting, attackable from the fourth -------------

void Map_L5_3::onEnemyLeaderSighted(const UnitPtr& /*discoveringUnit*/,
                                    const UnitPtr& discoveredUnit) {
  if (!discoveredUnit) return;
  // Removed before anything else, so no further sighting is counted while the cutscene waits in
  // the queue or plays.
  sm.removeTrigger("onEnemyLeaderSighted");
  const int carId = discoveredUnit->getId();
  incrementNumberOfEnemyLeaderSights();
  if (numberOfEnemyLeaderSights == 1) {
    // Whichever car is seen first becomes the one to hunt for the rest of the map.
    setActiveEnemyLeaderUnitId(carId);
    // The other car leaves the map without counting as destroyed.
    const int otherId =
        carId == ENEMY_LEADER_SOUTH_UNIT_ID ? ENEMY_LEADER_NORTH_UNIT_ID : ENEMY_LEADER_SOUTH_UNIT_ID;
    // Retain and release bracket the removal and must stay paired, as they do around the car's
    // move in the sighting cutscene.
    sm.retainUnit(otherId);
    sm.removeUnitEx(otherId, true);
    sm.releaseUnit(otherId);
    // Has to follow the removal, so that the scan no longer finds the car.
    updateEnemyUnitsLeft();
  }
  // The queued cutscene takes no arguments. It learns from this saved id which car to show.
  setCutsceneHighlightUnitId(carId);
  // The count was raised above, so the first sighting is 1. Each flight tile serves one sighting:
  // sightings 1 to 3 make the car flee, and the fourth goes to the final cutscene.
  if (numberOfEnemyLeaderSights <= static_cast<int>(enemyLeaderMovementTiles.size())) {
    utils.addCutsceneToQueue(leaderSightedCutscene());
  } else {
    utils.addCutsceneToQueue(leaderFinalSightCutscene());
  }
}

void Map_L5_3::onEnemyLeaderDestroyed() {
  sm.removeTrigger("onEnemyLeaderDestroyed");
  setEnemyLeaderDestroyed(true);
  // Must come before checkForVictory, which reads the mission status and not the flag set above.
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_LEADER, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// ---- The enemy headquarters: captured or destroyed -------------------------------------

void Map_L5_3::onEnemyBaseDestroyed() {
  // A headquarters that was captured can still be destroyed later. Dropping both triggers makes
  // its fall count once.
  sm.removeTrigger("onEnemyBaseDestroyed");
  sm.removeTrigger("onEnemyBaseCaptured");
  setEnemyBaseCapturedDestroyed(true);
  utils.setMissionStatus(missionIds::CAPTURE_DESTROY_ENEMY_BASE, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L5_3::onEnemyBaseCaptured() { onEnemyBaseDestroyed(); }

// ---- The abandoned airfield: found, it shows already accomplished ----------------------

void Map_L5_3::onEnterAirfieldArea() {
  // Makes the discovery happen once, however often the area is entered again.
  sm.removeTrigger("onEnterAirfieldArea");
  // The hidden mission is created only now, so it is absent from those made at the start. It must
  // exist before its status can be set.
  utils.createMissions(hiddenMissions);
  utils.setMissionStatus(missionIds::FIND_ABANDONED_AIRFIELD, MissionStatus::ACCOMPLISHED);
  // Played directly, not through the queue, so it needs no entry in the constructor's list.
  startAbandonedAirfieldCutscene();
}

// A scan of the ids the map data uses; only the log reads it.
void Map_L5_3::updateEnemyUnitsLeft() {
  int count = 0;
  // Ids without a unit come back null and are skipped. Both ends of the range are included.
  for (int id = 0; id <= 150; ++id) {
    const UnitPtr u = units.getUnitById(id);
    if (u && u->getPlayerId() == AI_ID && isAxisFighter(u->getTemplateId())) ++count;
  }
  setEnemyUnitsLeft(count);
  logPieces(std::string(82, '#') + "____ENEMY_UNITS_LEFT: ", count);
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L5_3::startIntroCutscene() {
  // The view is remembered before the cutscene moves it, so that the camera can return to where
  // the player had it. Without a position it returns to (0, 0).
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  const int backX = camera ? camera->getMapPositionX() : 0;
  const int backY = camera ? camera->getMapPositionY() : 0;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_INTRO_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_INTRO_FLAVOR2, 3);
  sm.moveCameraEx(19, 33, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_INTRO_FLAVOR3, 5);
  sm.wait(0.5);
  sm.moveCameraEx(backX, backY, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_INTRO_FLAVOR4, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_INTRO_FLAVOR5, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_INTRO_FLAVOR6, 3);
  utils.endCutscene();
  // Interaction is kept off while the missions open and the airstrike button is highlighted. The
  // wait below is as long as the highlight.
  utils.disablePlayerInteraction();
  startMission(missionIds::DESTROY_ENEMY_LEADER);
  startMission(missionIds::CAPTURE_DESTROY_ENEMY_BASE);
  startMission(missionIds::HIT_ENEMY_WITH_AIRSTRIKE);
  // The menu is opened first, so that the button highlighted next is on view.
  sm.openGlobalAbilityMenu();
  utils.highlightGlobalAbilityButtonWithDuration(GlobalAbility::AIRSTRIKE, 2);
  sm.wait(2);
  utils.enablePlayerInteraction();
}

void Map_L5_3::playEnemyDefenseMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_SECONDARY1_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_SECONDARY1_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_SECONDARY1_FLAVOR3, 4);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  // The missions open after the subtitles that introduce them, and each takes over whatever its
  // counter already holds.
  startMission(missionIds::DESTROY_ENEMY_ARTILLERY);
  startMission(missionIds::DESTROY_ENEMY_BUNKERS);
  sm.wait(2);
  utils.enablePlayerInteraction();
}

// The sighted registration comes back only once the car has arrived and the camera is back,
// so one sighting makes one flight.
void Map_L5_3::playEnemyLeaderSightedCutscene() {
  const int n = numberOfEnemyLeaderSights;
  const int flights = static_cast<int>(enemyLeaderMovementTiles.size());
  // The count indexes the flight table, so 0 or a value past its end is logged and dropped. The
  // sighted trigger is not registered again in that case.
  if (n < 1 || n > flights) {
    logPieces("no leader flight for sighting count", n);
    return;
  }
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  // The active car may be gone by the time the queue reaches this cutscene. The flight is then
  // skipped.
  if (units.getUnitById(activeEnemyLeaderUnitId)) {
    const UnitPtr car = units.getUnitById(cutsceneHighlightUnitId);
    // The position is taken before the car moves. The fog is lifted and later lowered at this same
    // tile, which the car has left by then.
    const int lx = car ? car->getX() : 0;
    const int ly = car ? car->getY() : 0;
    // Sighting n uses entry n - 1, so the second sighting reads index 1.
    Tile target = enemyLeaderMovementTiles.at(static_cast<std::size_t>(n - 1));
    // The northern car has its own first destination. From the second sighting on, both cars would
    // use the same table.
    if (n == 1 && activeEnemyLeaderUnitId == ENEMY_LEADER_NORTH_UNIT_ID) target = {11, 19};
    utils.startCutscene();
    sm.revealFogOfWar(lx, ly, 1, true);
    sm.moveCameraEx(lx, ly, 0.7, 1, true);
    if (n == 1) utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_PRIMARY1_FLAVOR1, 2);
    sm.retainUnit(activeEnemyLeaderUnitId);
    sm.moveUnitEx(activeEnemyLeaderUnitId, target.x, target.y, true);
    sm.releaseUnit(activeEnemyLeaderUnitId);
    utils.displaySubtitleWithDuration(
        n == 1 ? Text::T_CAMP_L5_3_PRIMARY1_FLAVOR2 : Text::T_CAMP_L5_3_PRIMARY1_FLAVOR3, 3);
    sm.revealFogOfWar(lx, ly, 1, false);
    // Without a remembered position the camera stays where it is.
    if (camera) sm.moveCameraEx(camera->getMapPositionX(), camera->getMapPositionY(), 0.7, 1, true);
    utils.endCutscene();
    resetCutsceneHighlight();
  }
  // After the last flight, this registration catches the sighting that leads to the final
  // cutscene.
  if (n <= flights) {
    sm.addOnUnitSightedTrigger(AI_ID, Units::X_LEADER_CAR, -1, true, "onEnemyLeaderSighted",
                               "onEnemyLeaderSighted");
  }
}

// The car stops, can be attacked, and the leader base gets its only order. The fog
// around it stays lifted.
void Map_L5_3::playEnemyLeaderFinalSightCutscene() {
  // The sighted trigger is not registered again here, so the hunt's counter stops at one above the
  // number of flights. loadValues uses that same upper limit.
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  const UnitPtr active = units.getUnitById(activeEnemyLeaderUnitId);
  if (!active) return;
  const UnitPtr car = units.getUnitById(cutsceneHighlightUnitId);
  // If the highlighted car cannot be found, the active car's own position is used, not (0, 0).
  const int lx = car ? car->getX() : active->getX();
  const int ly = car ? car->getY() : active->getY();
  utils.startCutscene();
  sm.revealFogOfWar(lx, ly, 1, true);
  sm.moveCameraEx(lx, ly, 0.7, 1, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_PRIMARY1_FLAVOR4, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_PRIMARY1_FLAVOR5, 2);
  if (camera) sm.moveCameraEx(camera->getMapPositionX(), camera->getMapPositionY(), 0.7, 1, true);
  utils.endCutscene();
  resetCutsceneHighlight();
  // Undoes the protection from onGameStart. From here on the car can be destroyed and its mission
  // completed.
  active->setIsAttackable(true);
  // The squad defends tile (20, 8) with a radius of 2. The -1 stands where a target unit's id
  // would go.
  sm.addOrder(enemySquadIds::LEADER_BASE, 20, 8, -1, 2, AiOrder::DEFEND);
}

void Map_L5_3::startAbandonedAirfieldCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_SECONDARY4_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_SECONDARY4_FLAVOR2, 3);
  utils.endCutscene();
}

void Map_L5_3::startVictoryCutscene() {
  // If beginEnding refuses, nothing is played and the game is not ended from here.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_VICTORY_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_VICTORY_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_3_VICTORY_FLAVOR4, 3);
  utils.endCutscene();
  // Interaction is not given back here, since the game ends next.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Victory
// =============================================================================================

// The two primaries; the secondaries never count.
void Map_L5_3::checkForVictory() {
  // Both primaries call this when they end. The first call finds the other mission unfinished and
  // returns, and the second one queues the victory.
  if (sm.getMissionStatus(missionIds::CAPTURE_DESTROY_ENEMY_BASE) != MissionStatus::ACCOMPLISHED) {
    return;
  }
  if (sm.getMissionStatus(missionIds::DESTROY_ENEMY_LEADER) != MissionStatus::ACCOMPLISHED) return;
  utils.addCutsceneToQueue(victoryCutscene());
}

// =============================================================================================
// Unit aids and developer hooks
// =============================================================================================

void Map_L5_3::reduceMovementPointsOfUnit(int unitId, double speedFactor) {
  // Scales what the unit has at the moment, so repeated calls compound: with a factor of 0.5, 8
  // points become 4 and then 2. An unknown id is ignored.
  if (const UnitPtr u = units.getUnitById(unitId)) u->setActionPoints(u->getActionPoints() * speedFactor);
}

void Map_L5_3::onTurnStart() { updateEnemyUnitsLeft(); }

void Map_L5_3::removeSquads(const engine::Value& squad) {
  // Only a list of ids is accepted. A value of another type is ignored without a message.
  if (const auto* ids = std::get_if<engine::IntList>(&squad)) utils.removeSquad(*ids);
}

void Map_L5_3::testing() { sm.spawnUnit(PLAYER_ID, Units::GOD_SHORTSIGHTED, 1, 1, 0); }

// =============================================================================================
// Saved values
// =============================================================================================

void Map_L5_3::logPieces(const std::string& first, int value) {
  sm.log(first + "\t" + std::to_string(value) + "\n");
}

void Map_L5_3::storeValues() {
  // A new saved field needs a line here, one in loadValues and a setter, all with the same key.
  numberOfEnemyLeaderSights = storeValue("numberOfEnemyLeaderSights", numberOfEnemyLeaderSights);
  activeEnemyLeaderUnitId = storeValue("activeEnemyLeaderUnitId", activeEnemyLeaderUnitId);
  enemyLeaderDestroyed = storeValue("enemyLeaderDestroyed", enemyLeaderDestroyed);
  enemyBaseCapturedDestroyed = storeValue("enemyBaseCapturedDestroyed", enemyBaseCapturedDestroyed);
  enemyArtilleriesDestroyed = storeValue("enemyArtilleriesDestroyed", enemyArtilleriesDestroyed);
  enemyBunkersDestroyedCleared =
      storeValue("enemyBunkersDestroyedCleared", enemyBunkersDestroyedCleared);
  enemyHitByAirstrike = storeValue("enemyHitByAirstrike", enemyHitByAirstrike);
  enemyUnitsLeft = storeValue("enemyUnitsLeft", enemyUnitsLeft);
  enemiesOnSelectedTile = storeValue("enemiesOnSelectedTile", enemiesOnSelectedTile);
  cutsceneHighlightUnitId = storeValue("cutsceneHighlightUnitId", cutsceneHighlightUnitId);
  bunkersCounted.store();
}

void Map_L5_3::loadValues() {
  // The counts index the flight tiles and become mission progress: kept within their range.
  numberOfEnemyLeaderSights = readCount("numberOfEnemyLeaderSights", 0, 0,
                                        static_cast<int>(enemyLeaderMovementTiles.size()) + 1);
  // Ids and flags are taken as stored, without the range that the counts get.
  activeEnemyLeaderUnitId = readValue<int>("activeEnemyLeaderUnitId");
  enemyLeaderDestroyed = readValue<bool>("enemyLeaderDestroyed");
  enemyBaseCapturedDestroyed = readValue<bool>("enemyBaseCapturedDestroyed");
  enemyArtilleriesDestroyed =
      readCount("enemyArtilleriesDestroyed", 0, 0, ENEMY_ARTILLERIES_TO_DESTROY);
  enemyBunkersDestroyedCleared =
      readCount("enemyBunkersDestroyedCleared", 0, 0, ENEMY_BUNKERS_TO_DESTROY);
  // The upper limit is the same cap that setEnemyHitByAirstrike applies.
  enemyHitByAirstrike = readCount("enemyHitByAirstrike", 0, 0, ENEMIES_TO_HIT_WITH_AIRSTRIKE);
  enemyUnitsLeft = readValue<int>("enemyUnitsLeft");
  enemiesOnSelectedTile = readValue<int>("enemiesOnSelectedTile");
  cutsceneHighlightUnitId = readValue<int>("cutsceneHighlightUnitId");
}

void Map_L5_3::resetCutsceneHighlight() { setCutsceneHighlightUnitId(UNSET); }

// The setters change the field and its saved key together. Assigning a field directly would leave
// the old value in the save.
void Map_L5_3::setNumberOfEnemyLeaderSights(int v) {
  writeThrough("numberOfEnemyLeaderSights", numberOfEnemyLeaderSights, v);
}
void Map_L5_3::incrementNumberOfEnemyLeaderSights() {
  setNumberOfEnemyLeaderSights(numberOfEnemyLeaderSights + 1);
}
void Map_L5_3::setActiveEnemyLeaderUnitId(int v) {
  writeThrough("activeEnemyLeaderUnitId", activeEnemyLeaderUnitId, v);
}
void Map_L5_3::setEnemyLeaderDestroyed(bool v) {
  writeThrough("enemyLeaderDestroyed", enemyLeaderDestroyed, v);
}
void Map_L5_3::setEnemyBaseCapturedDestroyed(bool v) {
  writeThrough("enemyBaseCapturedDestroyed", enemyBaseCapturedDestroyed, v);
}
void Map_L5_3::setEnemyArtilleriesDestroyed(int v) {
  writeThrough("enemyArtilleriesDestroyed", enemyArtilleriesDestroyed, v);
}
void Map_L5_3::setEnemyBunkersDestroyedCleared(int v) {
  writeThrough("enemyBunkersDestroyedCleared", enemyBunkersDestroyedCleared, v);
}
// One strike can hit several enemies and pass the target. With one hit missing, a strike on three
// stores the target itself and not two more, so the progress shown never exceeds it.
void Map_L5_3::setEnemyHitByAirstrike(int v) {
  writeThrough("enemyHitByAirstrike", enemyHitByAirstrike,
               v >= ENEMIES_TO_HIT_WITH_AIRSTRIKE ? ENEMIES_TO_HIT_WITH_AIRSTRIKE : v);
}
void Map_L5_3::setEnemyUnitsLeft(int v) { writeThrough("enemyUnitsLeft", enemyUnitsLeft, v); }
void Map_L5_3::setEnemiesOnSelectedTile(int v) {
  writeThrough("enemiesOnSelectedTile", enemiesOnSelectedTile, v);
}
void Map_L5_3::setCutsceneHighlightUnitId(int v) {
  writeThrough("cutsceneHighlightUnitId", cutsceneHighlightUnitId, v);
}

// The name registered is the same string that the constructor hands to MissionScript.
void registerMap_L5_3(engine::MapRegistry& registry) { registry.add<Map_L5_3>("Map_L5_3"); }

}  // namespace maps
