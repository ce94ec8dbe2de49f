/*
 * Runs one campaign map as a set of named callbacks: the constructor exposes them, setTriggers
 * ties them to engine events, and each callback counts progress, queues a cutscene or schedules a
 * plane wave. Counting and briefing are kept apart, so a goal can advance before the player has
 * been told of it; openMission then settles what was already counted. Progress lives in the
 * engine's missions, while the wave indicators, roadblock counters, shown flags and captured ids
 * are members mirrored in the save. The two primary missions report to checkForVictory after
 * setting their status, and the second to do so ends the map.
 */
#include "maps/axis/Map_X2_3.h"

#include <algorithm>
#include <string>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

namespace {

// Builds names at run time from a fixed part and a side word, for example "planeWave" + "West" +
// "Destroyed". The results must equal the exposed callback names, trigger names and save keys
// letter for letter, and the compiler checks none of that.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string s(a);
  s += b;
  s += c;
  return s;
}

// The squad classes of the discovery handlers: only computer units count.
bool isRoadblockUnit(const engine::UnitPtr& unit) {
  // A null unit counts as no roadblock unit, so handlers may pass on whatever the engine gave
  // them. The test spans squads 1 to 6, both roadblocks at once.
  if (!unit || unit->getPlayerId() != 1) return false;
  const int squad = unit->getSquadId();
  return squad >= Map_X2_3::enemySquadIds::roadblockSouth &&
         squad <= Map_X2_3::enemySquadIds::roadblockNorthBarrier;
}

// True for any unit of squad 7, not just the leader tank, so meeting an escort is enough to
// trigger the leader briefing.
bool isLeaderSquadUnit(const engine::UnitPtr& unit) {
  return unit && unit->getPlayerId() == 1 &&
         unit->getSquadId() == Map_X2_3::enemySquadIds::leader;
}

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_X2_3::Map_X2_3(const engine::EngineInterfaces& engine)
    : MissionScript("Map_X2_3", engine),
      missions{
          {missionIds::capBases, true, Text::T_CAMP_X2_3_PRIMARY1, 150},
          {missionIds::defeatLeader, true, Text::T_CAMP_X2_3_PRIMARY2, 125},
          {missionIds::destroyRoadblock, false, Text::T_CAMP_X2_3_SECONDARY1, 75},
          {missionIds::capAirfields, false, Text::T_CAMP_X2_3_SECONDARY2, 50},
      },
      leaderWaypoints{{13, 18}, {8, 17}, {13, 18}, {20, 18}, {23, 12}, {18, 15}},
      airplaneWaypoints{{11, 19}, {18, 18}, {22, 13}, {11, 17}, {4, 17}, {3, 8}},
      airfieldTilesNorth{{14, 21}, {15, 20}},
      airfieldTilesWest{{6, 16}, {7, 16}, {7, 15}},
      planeWaveUnitsNorth{
          {Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE},
          {Units::L_PLANE_FIGHTER_HEAVY, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
          {Units::L_PLANE_BOMBER_DIVE, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
          {Units::L_PLANE_BOMBER_MEDIUM},
      },
      planeWaveUnitsWest{
          {Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE},
          {Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
      } {
  // Every Cutscene builder of the class is listed here, both the briefings and the finishing
  // scenes that openMission and missionProgressFunction receive.
  addQueueableCutscenes({roadblockCutscene(), leaderCutscene(), airfieldCutscene(),
                         roadblockFinishedCutscene(), leaderFinishedCutscene(),
                         basesFinishedCutscene(), airfieldFinishedCutscene()});
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  // The strings are the contract with setTriggers and with sm.sleep, which refer to callbacks by
  // name alone. Rename a method and its string in all of these places together.
  expose("onGameStart", &Map_X2_3::onGameStart);
  expose("startIntroCutscene", &Map_X2_3::startIntroCutscene);
  expose("loadValues", &Map_X2_3::loadValues);
  expose("addAiOrders", &Map_X2_3::addAiOrders);
  expose("checkWaypoints", &Map_X2_3::checkWaypoints);
  // The two spawn names are also put together by planeWaveDestroyed from "spawnPlaneWave" and the
  // side, so a text search for the full name misses that use.
  expose("spawnPlaneWaveWest", &Map_X2_3::spawnPlaneWaveWest);
  expose("spawnPlaneWaveNorth", &Map_X2_3::spawnPlaneWaveNorth);
  expose("planeWaveNorthDestroyed", &Map_X2_3::planeWaveNorthDestroyed);
  expose("planeWaveWestDestroyed", &Map_X2_3::planeWaveWestDestroyed);
  expose("onEnemySighted", &Map_X2_3::onEnemySighted);
  expose("onEnemyAttacked", &Map_X2_3::onEnemyAttacked);
  expose("onRoadblockSquadDestroyed", &Map_X2_3::onRoadblockSquadDestroyed);
  expose("onLeaderDestroyed", &Map_X2_3::onLeaderDestroyed);
  expose("onBaseCaptured", &Map_X2_3::onBaseCaptured);
  expose("onAirfieldCaptured", &Map_X2_3::onAirfieldCaptured);
  expose("onEnemyPlaneAttacked", &Map_X2_3::onEnemyPlaneAttacked);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startRoadblockCutscene", &Map_X2_3::startRoadblockCutscene);
  expose("startLeaderCutscene", &Map_X2_3::startLeaderCutscene);
  expose("leaderMissionFinished", &Map_X2_3::leaderMissionFinished);
  expose("startAirfieldMissionCutscene", &Map_X2_3::startAirfieldMissionCutscene);
  expose("roadblockMissionFinished", &Map_X2_3::roadblockMissionFinished);
  expose("basesMissionDone", &Map_X2_3::basesMissionDone);
  expose("airfieldMissionFinished", &Map_X2_3::airfieldMissionFinished);
  expose("startVictoryCutscene", &Map_X2_3::startVictoryCutscene);
}

// Sets up the missions first, since the triggers registered next lead to handlers that advance
// them. Runs for a new game; the values that storeValues writes here are what loadValues reads
// back later.
void Map_X2_3::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 1500);
  sm.gainGold(0, 500, "steam");
  // Bases and airfields are to be taken, not destroyed.
  for (int id : baseIds) utils.setIsAttackable(id, false);
  for (int id : airfieldIds) utils.setIsAttackable(id, false);
  // The west and the east base.
  sm.revealBlackFog(3, 13, 2);
  // Both revealed spots are places the intro camera visits, (3, 13) and (22, 14), so moving one
  // means moving the other.
  sm.revealBlackFog(22, 14, 2);
  sm.sleep(0, "startIntroCutscene");
}

// Each trigger registered directly here uses its callback's name as its own name too, and the
// later removeTrigger calls depend on that. Several registrations share one name where a handler
// serves several unit types or squads.
void Map_X2_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, "transitionToFail",
                               "transitionToFail");
  // Two building types feed the same handler. onBaseCaptured does not compare the captured id with
  // baseIds, so the types chosen here decide which captures count towards the bases mission.
  sm.addOnUnitCapturedTrigger(0, Units::L_BUILDING_HQ, -1, "onBaseCaptured", "onBaseCaptured");
  sm.addOnUnitCapturedTrigger(0, Units::N_BUILDING_OCCUPIED, -1, "onBaseCaptured",
                              "onBaseCaptured");
  sm.addOnUnitCapturedTrigger(0, Units::X_BUILDING_AIRFIELD, -1, "onAirfieldCaptured",
                              "onAirfieldCaptured");
  // The five Allied planes stand together in the template ids.
  for (int planeTemplate = Units::L_PLANE_FIGHTER_LIGHT_MUSTANG;
       planeTemplate <= Units::L_PLANE_BOMBER_MEDIUM; ++planeTemplate) {
    sm.addOnUnitHasAttackedTrigger(-1, planeTemplate, -1, "onEnemyPlaneAttacked",
                                   "onEnemyPlaneAttacked");
  }
  // Sightings and attacks are registered broadly, and the handlers sort out the roadblock and
  // leader squads themselves. triggerCheck drops both triggers once neither has anything left to
  // find.
  sm.addOnUnitSightedTrigger(1, -1, -1, true, "onEnemySighted", "onEnemySighted");
  sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnUnitDestroyedTrigger(1, Units::L_LEADER_TANK, -1, "onLeaderDestroyed",
                               "onLeaderDestroyed");
  for (int squad = enemySquadIds::roadblockSouth; squad <= enemySquadIds::roadblockNorthBarrier;
       ++squad) {
    // One registration for each of squads 1 to 6. The handler learns from the squad id it receives
    // which roadblock lost a squad.
    sm.addOnSquadDestroyedTrigger(squad, "onRoadblockSquadDestroyed", "onRoadblockSquadDestroyed");
  }
  sm.addOnSquadDestroyedTrigger(enemySquadIds::planeWaveNorth, "planeWaveNorthDestroyed",
                                "planeWaveNorthDestroyed");
  sm.addOnSquadDestroyedTrigger(enemySquadIds::planeWaveWest, "planeWaveWestDestroyed",
                                "planeWaveWestDestroyed");
  // The third argument is the round, as planeWaveDestroyed uses it: the north waits for round 2,
  // while the west names no particular round. spawnPlaneWave removes its trigger on running, which
  // keeps the west from sending a wave every turn.
  sm.addOnTurnStartTrigger(1, -1, -1, "spawnPlaneWaveWest", "spawnPlaneWaveWest");
  sm.addOnTurnStartTrigger(1, -1, 2, "spawnPlaneWaveNorth", "spawnPlaneWaveNorth");
  // Side by side: the engine calls both for each computer squad while it plans.
  sm.addOnAiCalculationTrigger(true, "checkWaypoints", "checkWaypoints");
  addAiOrdersTrigger();
}

// Writes the starting values so that every key loadValues reads exists from the first save on. A
// new saved member needs a line here and one there, under the same key.
void Map_X2_3::storeValues() {
  spawnPlaneIndicatorWest = storeValue("spawnPlaneIndicatorWest", 1);
  spawnPlaneIndicatorNorth = storeValue("spawnPlaneIndicatorNorth", 1);
  roadblockSouthCounter.store();
  roadblockNorthCounter.store();
  leaderCutsceneShown = storeValue("leaderCutsceneShown", false);
  roadblockCutsceneShown = storeValue("roadblockCutsceneShown", false);
  // Cleared before storing, so that the member and the saved list both start out empty.
  capturedBaseIds.clear();
  storeIntList("capturedBaseIds", capturedBaseIds);
}

void Map_X2_3::loadValues() {
  spawnPlaneIndicatorWest = readValue<int>("spawnPlaneIndicatorWest");
  spawnPlaneIndicatorNorth = readValue<int>("spawnPlaneIndicatorNorth");
  // The counters carry their own key and range, 0 to 3, from their declaration, so no key is
  // repeated here.
  roadblockSouthCounter.load();
  roadblockNorthCounter.load();
  leaderCutsceneShown = readValue<bool>("leaderCutsceneShown");
  roadblockCutsceneShown = readValue<bool>("roadblockCutsceneShown");
  capturedBaseIds = readIntList("capturedBaseIds");
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_X2_3::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_INTRO_FLAVOR1, 7);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X2_3_INTRO_FLAVOR2, 3, 13, 0.7, 6);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X2_3_INTRO_FLAVOR3, 22, 14, 0.7, 5);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X2_3_INTRO_FLAVOR4, 13, 4, 0.7, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_INTRO_FLAVOR5, 8);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_INTRO_FLAVOR6, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_INTRO_FLAVOR7, 6);
  utils.endCutscene();
  // Input is held back between the end of the cutscene and the opening of the missions.
  // startTheMission hands it back as its last step, so these two calls belong together.
  utils.disablePlayerInteraction();
  startTheMission();
}

// Sets the maxima of the three counted missions before opening any, because a mission can only be
// judged complete against its maximum. The two secondary ones get their maxima here but stay
// unopened until their briefings.
void Map_X2_3::startTheMission() {
  // Counted from the start of the game: what was counted while the intro played keeps,
  // and the bases all taken by then end their mission as it opens.
  utils.setMissionProgress(missionIds::capBases, sm.getMissionProgress(missionIds::capBases),
                           basesToCap);
  // Passing the current progress back in keeps it: with one airfield taken during the intro, this
  // sets 1 of 2 rather than 0 of 2.
  utils.setMissionProgress(missionIds::capAirfields,
                           sm.getMissionProgress(missionIds::capAirfields), airfieldsToCap);
  utils.setMissionProgress(missionIds::destroyRoadblock,
                           sm.getMissionProgress(missionIds::destroyRoadblock),
                           roadblocksToDestroy);
  openMission(missionIds::capBases, basesFinishedCutscene());
  // Takes no finishing cutscene, since this mission has no count to complete; onLeaderDestroyed
  // queues its end instead.
  openMission(missionIds::defeatLeader);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// AI orders and patrols
// =============================================================================================

void Map_X2_3::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const engine::ObjectListPtr& allMainOrderData) {
  // Leaves a squad alone unless needsNewOrders asks for more, so the standing orders are not piled
  // up at each planning call.
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  // The patrols (the leader, the plane waves) get theirs from checkWaypoints.
  if (giveStandingOrder(squadId, standingOrders) && squadId == enemySquadIds::depotNorthAa1) {
    // depotNorthAa2 has no row in standingOrders, so this is where it gets its order to (16, 21),
    // and only when depotNorthAa1 has just been given its own.
    addStandingOrders(enemySquadIds::depotNorthAa2, secondAaOrders);
  }
}

void Map_X2_3::checkWaypoints(int squadId, const engine::Value& mainOrderData,
                              const engine::ObjectListPtr& allMainOrderData) {
  // Both plane waves fly the same loop, and the leader's squad drives its own. Other squads fall
  // through untouched and depend on addAiOrders, which runs for the same squads.
  if (squadId == enemySquadIds::planeWaveNorth || squadId == enemySquadIds::planeWaveWest) {
    utils.checkWaypoints(squadId, mainOrderData, allMainOrderData, airplaneWaypoints, false);
  } else if (squadId == enemySquadIds::leader) {
    utils.checkWaypoints(squadId, mainOrderData, allMainOrderData, leaderWaypoints, false);
  }
}

// =============================================================================================
// Plane waves: each airfield sends a wave again after each lost one, until it falls
// =============================================================================================

Map_X2_3::PlaneSide Map_X2_3::planeSide(std::string_view side) {
  // Any word other than "West" yields the north values, so callers must pass exactly "West" or
  // "North". The indicator is a reference to the member: writing through the result changes the
  // script's state, not a copy.
  if (side == "West") {
    return {planeWaveUnitsWest, airfieldTilesWest, spawnPlaneIndicatorWest,
            planeWaveRespawnIntervalWest};
  }
  return {planeWaveUnitsNorth, airfieldTilesNorth, spawnPlaneIndicatorNorth,
          planeWaveRespawnIntervalNorth};
}

void Map_X2_3::spawnPlaneWaveNorth() {
  // The last argument must not exceed the number of rows in the side's unit table, 4 here and 2
  // for the west, because spawnPlaneWave draws its row index from it.
  spawnPlaneWave("North", enemySquadIds::planeWaveNorth, 4);
}

void Map_X2_3::spawnPlaneWaveWest() { spawnPlaneWave("West", enemySquadIds::planeWaveWest, 2); }

void Map_X2_3::planeWaveNorthDestroyed() { planeWaveDestroyed("North"); }

void Map_X2_3::planeWaveWestDestroyed() { planeWaveDestroyed("West"); }

// Places one randomly chosen wave on the side's airfield tiles and puts it in the given squad. The
// destruction of that squad then leads through planeWaveDestroyed to the next wave.
void Map_X2_3::spawnPlaneWave(std::string_view side, int squadId, int rows) {
  // Each registration sends one wave; its loss schedules the next.
  sm.removeTrigger(joined("spawnPlaneWave", side));
  const PlaneSide values = planeSide(side);
  // The draw is 1-based and the table 0-based: for the north, draws 1 to 4 become rows 0 to 3.
  const auto& row = values.units[sm.randomInt(1, rows) - 1];
  int placed = 0;
  // Plane i goes to tile i, and the loop stops at the shorter list. The north's lone medium bomber
  // uses only (14, 21), and the west's single planes use only (6, 16) although three tiles are
  // listed.
  for (std::size_t i = 0; i < row.size() && i < values.tiles.size(); ++i) {
    // Only planes that really appeared are counted. With one of two placed, the wave stands and
    // its loss schedules the next as usual.
    if (sm.spawnUnit(1, row[i], values.tiles[i].x, values.tiles[i].y, squadId)) ++placed;
  }
  // A wave that placed no plane has no loss to schedule the next: it tries
  // again an interval later.
  if (placed == 0) planeWaveDestroyed(side);
}

// Schedules the next wave, both after a loss and after a wave that could not be placed. The
// trigger is set for a fixed round: in round 6 the north returns at 6 + 5 = 11, the west at 6 + 2
// = 8.
void Map_X2_3::planeWaveDestroyed(std::string_view side) {
  const PlaneSide values = planeSide(side);
  // An indicator of 0 means the airfield has been captured, so nothing more is scheduled for that
  // side.
  if (values.indicator != 1) return;
  const std::string name = joined("spawnPlaneWave", side);
  sm.addOnTurnStartTrigger(1, -1, sm.getCurrentRound() + values.respawnInterval, name, name);
}

// Ends a side's waves for good: the loss trigger and any scheduled spawn go, and the indicator
// blocks new ones. Planes already in the air are left as they are.
void Map_X2_3::removeAirfieldStuff(std::string_view side) {
  sm.removeTrigger(joined("planeWave", side, "Destroyed"));
  sm.removeTrigger(joined("spawnPlaneWave", side));
  planeSide(side).indicator = 0;
  // The line above changes only the member; without this store, a loaded game would read 1 again
  // and treat the airfield as uncaptured.
  storeValue(joined("spawnPlaneIndicator", side), 0);
}

// =============================================================================================
// Discovery: the first contact with the roadblocks and with the leader's squad
// =============================================================================================

void Map_X2_3::onEnemySighted(const engine::UnitPtr& playerUnit,
                              const engine::UnitPtr& enemyUnit) {
  // Squads 1 to 6 and squad 7 do not overlap, so one sighting leads to at most one discovery.
  // Other computer units are ignored.
  if (isRoadblockUnit(enemyUnit)) {
    onRoadblockFound(playerUnit, enemyUnit);
  } else if (isLeaderSquadUnit(enemyUnit)) {
    onLeaderFound(playerUnit, enemyUnit);
  }
  triggerCheck();
}

void Map_X2_3::onEnemyAttacked(const engine::UnitPtr& attacker, int isAoe,
                               const engine::UnitPtr& defender,
                               const engine::ObjectListPtr& allUnitsHit, int unitsHitCount) {
  // Sorts the attack first. Kind -1 is handled by looking at the attacker, kind 1 by looking
  // through the units hit; other results only reach triggerCheck.
  const AoeResult aoe = utils.checkForAoe(attacker, isAoe, defender, allUnitsHit, unitsHitCount);
  if (aoe.kind == -1) {
    // The player's own attack on a roadblock is no find: it was seen first.
    if (attacker && attacker->getPlayerId() == 1) {
      if (isRoadblockUnit(attacker)) {
        // The roles turn round here: the computer unit attacks, so the defender is passed on as
        // the finder whose tile the camera returns to.
        onRoadblockFound(defender, attacker);
      } else if (isLeaderSquadUnit(attacker)) {
        onLeaderFound(defender, attacker);
      }
    }
  } else if (aoe.kind == 1 && attacker && attacker->getPlayerId() == 0) {
    for (const engine::UnitPtr& hit : aoe.units) {
      if (isRoadblockUnit(hit)) {
        onRoadblockFound(attacker, hit);
        // One discovery per attack is enough. If the units hit include both a roadblock unit and a
        // leader squad unit, the first in the list decides, and the other can still be found
        // later.
        break;
      }
      if (isLeaderSquadUnit(hit)) {
        onLeaderFound(attacker, hit);
        break;
      }
    }
  }
  triggerCheck();
}

// Both discoveries share the two triggers, so they may go only when both flags are set. Removing
// them after the first would leave the other briefing without its cause.
void Map_X2_3::triggerCheck() {
  if (leaderCutsceneShown && roadblockCutsceneShown) {
    sm.removeTrigger("onEnemySighted");
    sm.removeTrigger("onEnemyAttacked");
  }
}

Waypoint Map_X2_3::finderTile(const engine::UnitPtr& unit) {
  // The finder is looked up again by id when the cutscene starts and may be gone by then, so a
  // null unit is an expected case here.
  if (!unit) return {fallbackX, fallbackY};
  const int x = unit->getX();
  const int y = unit->getY();
  // Row and column 0 are tiles of the map: only a negative coordinate is no position.
  if (x < 0 || y < 0) return {fallbackX, fallbackY};
  return {x, y};
}

void Map_X2_3::onRoadblockFound(const engine::UnitPtr& playerUnit,
                                const engine::UnitPtr& roadblockUnit) {
  // Lets the briefing be queued once. The flag is set and saved before queueing, so further
  // contacts, even before the cutscene plays, stop here.
  if (roadblockCutsceneShown) return;
  roadblockCutsceneShown = storeValue("roadblockCutsceneShown", true);
  // Ids are saved instead of pointers because the cutscene runs later from the queue and looks the
  // units up afresh. UNSET stands in for a missing unit.
  storeValue("playerId", playerUnit ? playerUnit->getId() : UNSET);
  storeValue("enemyId", roadblockUnit ? roadblockUnit->getId() : UNSET);
  utils.addCutsceneToQueue(roadblockCutscene());
}

void Map_X2_3::startRoadblockCutscene() {
  const int playerId = readValue<int>("playerId");
  const engine::UnitPtr playerUnit = units.getUnitById(playerId);
  // Retained for the length of the cutscene and released by the same id at the end. A new early
  // return in between would have to release both units as well.
  sm.retainUnit(playerId);
  const Waypoint playerTile = finderTile(playerUnit);

  const int enemyId = readValue<int>("enemyId");
  const engine::UnitPtr enemyUnit = units.getUnitById(enemyId);
  sm.retainUnit(enemyId);
  // If the roadblock unit no longer exists, the camera looks at the finder's tile, which may
  // itself be the fallback; that is why playerTile is worked out first.
  const Waypoint enemyTile = enemyUnit ? Waypoint{enemyUnit->getX(), enemyUnit->getY()} : playerTile;

  utils.startCutscene();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X2_3_SECONDARY1_FLAVOR1, enemyTile.x, enemyTile.y,
                                   0.7, 3);
  sm.displaySubtitle(Text::T_CAMP_X2_3_SECONDARY1_FLAVOR2);
  sm.wait(2);
  sm.moveCameraEx(playerTile.x, playerTile.y, 0.7, 2, true);
  utils.hideDialogue();
  utils.endCutscene();
  // Both roadblocks may be down by now: an ended mission keeps its status, and
  // one counted before the intro set its maximum ends now.
  openMission(missionIds::destroyRoadblock, roadblockFinishedCutscene());
  sm.releaseUnit(playerId);
  sm.releaseUnit(enemyId);
}

// Pairs the method with the name it was exposed under in the constructor. The string and the
// method pointer must refer to the same function, here and in the other builders.
Cutscene Map_X2_3::roadblockCutscene() {
  return Cutscene::of("startRoadblockCutscene", this, &Map_X2_3::startRoadblockCutscene);
}

void Map_X2_3::onLeaderFound(const engine::UnitPtr& playerUnit,
                             const engine::UnitPtr& /*enemyUnit*/) {
  if (leaderCutsceneShown) return;
  leaderCutsceneShown = storeValue("leaderCutsceneShown", true);
  // No enemy id is stored, since the cutscene looks up the leader tank by its fixed id, whichever
  // squad member was met.
  storeValue("playerId", playerUnit ? playerUnit->getId() : UNSET);
  sm.wait(0.25);
  utils.addCutsceneToQueue(leaderCutscene());
}

// Shows the leader tank itself, wherever its patrol has taken it.
void Map_X2_3::startLeaderCutscene() {
  const int playerId = readValue<int>("playerId");
  const engine::UnitPtr playerUnit = units.getUnitById(playerId);
  sm.retainUnit(playerId);
  const Waypoint playerTile = finderTile(playerUnit);

  // The tank may be far from the unit that was met, or already destroyed. In the latter case the
  // camera stays with the finder's tile.
  const engine::UnitPtr leader = units.getUnitById(enemyLeaderId);
  sm.retainUnit(enemyLeaderId);
  const Waypoint leaderTile = leader ? Waypoint{leader->getX(), leader->getY()} : playerTile;

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X2_3_PRIMARY2_FLAVOR3);
  sm.moveCameraEx(leaderTile.x, leaderTile.y, 0.7, 3, true);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X2_3_PRIMARY2_FLAVOR4);
  utils.markUnit(leaderTile.x, leaderTile.y, 1, 3, 0);
  sm.moveCameraEx(playerTile.x, playerTile.y, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();
  // Takes away the marker that markUnit set on the leader's tile, which would otherwise outlast
  // the scene.
  sm.removeAllMarkers();
  sm.releaseUnit(playerId);
  sm.releaseUnit(enemyLeaderId);
}

Cutscene Map_X2_3::leaderCutscene() {
  return Cutscene::of("startLeaderCutscene", this, &Map_X2_3::startLeaderCutscene);
}

// =============================================================================================
// Roadblocks: counted whether or not they were found yet
// =============================================================================================

void Map_X2_3::onRoadblockSquadDestroyed(int squadId) {
  // Squads 1 to 3 advance the southern counter and 4 to 6 the northern one. The counters are kept
  // apart so that three losses spread over both roadblocks do not pass for one destroyed
  // roadblock.
  if (squadId >= enemySquadIds::roadblockSouth && squadId <= enemySquadIds::roadblockSouthBarrier) {
    roadblockSouthCounter.set(roadblockProgress(roadblockSouthCounter.get()));
  } else if (squadId >= enemySquadIds::roadblockNorth &&
             squadId <= enemySquadIds::roadblockNorthBarrier) {
    roadblockNorthCounter.set(roadblockProgress(roadblockNorthCounter.get()));
  }
}

// Returns the raised counter for the caller to save. The third squad of a roadblock adds one step
// to the mission: losing squads 1, 2 and 3 gives 1, 2, 3 and then progress 1 of 2.
int Map_X2_3::roadblockProgress(int counter) {
  ++counter;
  if (counter >= roadblockSquadCount) {
    // The progress is raised before missionProgressFunction runs, so that the finishing cutscene
    // is decided on the new count.
    utils.incrementMissionProgress(missionIds::destroyRoadblock);
    utils.missionProgressFunction(missionIds::destroyRoadblock, roadblockFinishedCutscene());
  }
  return counter;
}

// A secondary goal, so unlike the primary ones it does not call checkForVictory. The trigger goes
// because no further squad loss has to be counted.
void Map_X2_3::roadblockMissionFinished() {
  sm.removeTrigger("onRoadblockSquadDestroyed");
  sm.displaySubtitle(Text::T_SUBTITLE_PRAISE_1);
  utils.setMissionStatus(missionIds::destroyRoadblock, MissionStatus::ACCOMPLISHED);
  utils.hideDialogue();
}

Cutscene Map_X2_3::roadblockFinishedCutscene() {
  return Cutscene::of("roadblockMissionFinished", this, &Map_X2_3::roadblockMissionFinished);
}

// =============================================================================================
// Leader: in progress from the start, done at its destruction
// =============================================================================================

void Map_X2_3::onLeaderDestroyed() {
  // Removed before queueing, so the finishing cutscene is queued by the first destruction only.
  sm.removeTrigger("onLeaderDestroyed");
  utils.addCutsceneToQueue(leaderFinishedCutscene());
}

void Map_X2_3::leaderMissionFinished() {
  // The status must be set first, because checkForVictory reads it back from the engine to see
  // which primary missions are done.
  utils.setMissionStatus(missionIds::defeatLeader, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_X2_3::leaderFinishedCutscene() {
  return Cutscene::of("leaderMissionFinished", this, &Map_X2_3::leaderMissionFinished);
}

// =============================================================================================
// Bases: each building counted once, however often it changes hands
// =============================================================================================

void Map_X2_3::onBaseCaptured(const engine::UnitPtr& /*capturingUnit*/,
                              const engine::UnitPtr& capturedUnit) {
  if (!capturedUnit) return;
  const int id = capturedUnit->getId();
  // Compares building ids, not captures. If building 0 is taken, lost and retaken, the second
  // capture finds 0 in the list and progress stays at 1 of 3.
  if (std::find(capturedBaseIds.begin(), capturedBaseIds.end(), id) != capturedBaseIds.end()) {
    return;
  }
  capturedBaseIds.push_back(id);
  // Saved at once along with the member, so a loaded game still knows which buildings have
  // counted.
  storeIntList("capturedBaseIds", capturedBaseIds);
  utils.incrementMissionProgress(missionIds::capBases);
  utils.missionProgressFunction(missionIds::capBases, basesFinishedCutscene());
}

void Map_X2_3::basesMissionDone() {
  // With the mission ending, later captures need no counting. As with the leader, the status has
  // to be in place before the victory check.
  sm.removeTrigger("onBaseCaptured");
  utils.setMissionStatus(missionIds::capBases, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_X2_3::basesFinishedCutscene() {
  return Cutscene::of("basesMissionDone", this, &Map_X2_3::basesMissionDone);
}

// =============================================================================================
// Airfields: briefed at the first Allied plane attack, counted from the start
// =============================================================================================

void Map_X2_3::onEnemyPlaneAttacked() {
  // The first attack involving an Allied plane is enough for the briefing, so the trigger is
  // dropped before the cutscene is queued.
  sm.removeTrigger("onEnemyPlaneAttacked");
  utils.addCutsceneToQueue(airfieldCutscene());
}

void Map_X2_3::startAirfieldMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_SECONDARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_SECONDARY2_FLAVOR2, 5);
  utils.endCutscene();
  // Both airfields may be taken by now: an ended mission keeps its status, and
  // one counted before the intro set its maximum ends now.
  openMission(missionIds::capAirfields, airfieldFinishedCutscene());
}

Cutscene Map_X2_3::airfieldCutscene() {
  return Cutscene::of("startAirfieldMissionCutscene", this,
                      &Map_X2_3::startAirfieldMissionCutscene);
}

void Map_X2_3::onAirfieldCaptured(const engine::UnitPtr& /*capturingUnit*/,
                                  const engine::UnitPtr& capturedUnit) {
  if (!capturedUnit) return;
  // Id 4 is the west airfield; any other id is taken for the north one. The word chosen here
  // selects the triggers and values that are shut down below.
  const std::string_view side = capturedUnit->getId() == airfieldIds[0] ? "West" : "North";
  // An airfield taken back by the Allies and captured again has counted already.
  if (planeSide(side).indicator == 0) return;
  // Sets the indicator to 0, which stops the waves and also makes the check above turn away a
  // second capture of the same airfield.
  removeAirfieldStuff(side);
  utils.incrementMissionProgress(missionIds::capAirfields);
  utils.missionProgressFunction(missionIds::capAirfields, airfieldFinishedCutscene());
}

void Map_X2_3::airfieldMissionFinished() {
  // Both airfields have counted by now. The status alone closes this secondary goal, with no part
  // in the victory check.
  sm.removeTrigger("onAirfieldCaptured");
  utils.setMissionStatus(missionIds::capAirfields, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_X2_3::airfieldFinishedCutscene() {
  return Cutscene::of("airfieldMissionFinished", this, &Map_X2_3::airfieldMissionFinished);
}

// =============================================================================================
// Victory: both primary missions, in whichever order; a hint after the first
// =============================================================================================

void Map_X2_3::checkForVictory() {
  // Reads the engine's mission status instead of keeping flags of its own, so the result does not
  // depend on which mission ended first and holds after loading.
  const bool bases = sm.getMissionStatus(missionIds::capBases) == MissionStatus::ACCOMPLISHED;
  const bool leader =
      sm.getMissionStatus(missionIds::defeatLeader) == MissionStatus::ACCOMPLISHED;
  if (bases && leader) {
    startVictoryCutscene();
  } else if (bases) {
    utils.startCutscene();
    utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_2, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_PRIMARY1_FLAVOR1, 5);
    utils.endCutscene();
  } else {
    // Both callers set their own mission to accomplished beforehand, so this branch means that the
    // leader is beaten while bases are still to be taken.
    utils.startCutscene();
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_PRIMARY2_FLAVOR1, 4);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_PRIMARY2_FLAVOR2, 4);
    utils.endCutscene();
  }
}

void Map_X2_3::startVictoryCutscene() {
  // Stops here if beginEnding refuses the victory, so neither the closing scene nor victoryEndGame
  // runs.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_VICTORY_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_3_VICTORY_FLAVOR2, 6);
  utils.endCutscene();
  // Blocks input again after the cutscene, so the player cannot act before victoryEndGame closes
  // the map.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat: the standard transitionToFail and missionFailed, on the loss of the
// leader car; the standard warning when it is attacked
// =============================================================================================

void registerMap_X2_3(engine::MapRegistry& registry) { registry.add<Map_X2_3>("Map_X2_3"); }

}  // namespace maps
