/*
 * Runs one campaign mission by events: the constructor publishes the methods by name, onGameStart
 * creates the missions and hooks those names to engine triggers, and from then on the engine's
 * callbacks drive everything. Callbacks move mission statuses and stored fields, and either play a
 * cutscene directly or put it in the queue. Couriers that are spotted or that arrive pass through
 * one shared slot, cutsceneHighlightUnitId, which must be written before the cutscene that reads
 * it. Two plane wave sources run from the computer's turn start until the airfield falls. Once the
 * base, airfield and factory missions are all accomplished, the victory cutscene is queued. Fields
 * are written to the saved game as they change, and loadValues reads them back under the same
 * keys.
 */
#include "maps/allied/Map_L5_2.h"

#include <algorithm>
#include <string>
#include <utility>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

using engine::UnitPtr;

namespace {

// Shared by every camera move in the cutscenes below, so the zoom stays the same from one stop to
// the next and on the way back.
constexpr double kZoom = 0.7;

// Holds plain coordinates rather than the engine's tile pointer, so a cutscene can keep them while
// the camera travels. The defaults matter: rememberCamera returns them when the engine gives no
// tile.
struct CameraTile {
  int x = 0;
  int y = 0;
};

// Has to be called before the first camera move of a cutscene, since it reads the position of that
// moment. With no camera tile the result is 0, 0, and the cutscene then ends its camera travel at
// that tile.
CameraTile rememberCamera(engine::ScriptManager& sm) {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  if (!camera) return {};
  return {camera->getMapPositionX(), camera->getMapPositionY()};
}

}  // namespace

// =============================================================================================
// Initialisation: constants, tables and globals (the rest is in the header)
// =============================================================================================

Map_L5_2::Map_L5_2(const engine::EngineInterfaces& engine)
    : MissionScript("Map_L5_2", engine),
      missions{
          {missionIds::CAPTURE_DESTROY_ENEMY_BASE, true, Text::T_CAMP_L5_2_PRIMARY1, 100},
          {missionIds::CAPTURE_DESTROY_ENEMY_AIRFIELD, true, Text::T_CAMP_L5_2_PRIMARY2, 100},
          {missionIds::CAPTURE_DESTROY_ENEMY_FACTORY, true, Text::T_CAMP_L5_2_PRIMARY3, 100},
          {missionIds::PREVENT_COURIERS_FROM_REPORTING, false, Text::T_CAMP_L5_2_SECONDARY1, 50},
          {missionIds::DESTROY_ENEMY_UNITS, false, Text::T_CAMP_L5_2_SECONDARY2, 50},
      },
      enemyWesternPlaneWave{
          {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 19, 19, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST},
      },
      enemyEasternPlaneWave{
          {Units::X_PLANE_FIGHTER_LIGHT_ME109, 20, 18, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST},
      },
      enemyWesternPlaneWaveEnhanced{
          {Units::X_PLANE_BOMBER_DIVE, 19, 19, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST},
      },
      enemyEasternPlaneWaveEnhanced{
          {Units::X_PLANE_FIGHTER_HEAVY, 20, 18, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST},
      },
      enemyBaseReinforcements{
          {Units::X_TANK_ARMORED_CAR, 21, 4, 17, 5, enemySquadIds::REINFORCEMENTS_BASE},
          {Units::X_TANK_HEAVY, 21, 3, 18, 5, enemySquadIds::REINFORCEMENTS_BASE},
          {Units::X_TANK_DESTROYER, 21, 5, 19, 4, enemySquadIds::REINFORCEMENTS_BASE},
      },
      enemyFactoryReinforcements{
          {Units::X_TANK_MEDIUM_FIAT_M14, 6, 1, 6, 1, enemySquadIds::REINFORCEMENTS_FACTORY},
          {Units::X_TANK_LIGHT_PANZER_II, 6, 1, 6, 1, enemySquadIds::REINFORCEMENTS_FACTORY},
          {Units::X_TANK_MEDIUM_PANZER_III, 6, 1, 6, 1, enemySquadIds::REINFORCEMENTS_FACTORY},
      } {
  // The strings are the link between engine and class: setTriggers, sleep and the Cutscene
  // factories refer to methods by these exact names. Renaming a method means changing its string
  // here and in those places together.
  expose("onGameStart", &Map_L5_2::onGameStart);
  expose("loadValues", &Map_L5_2::loadValues);
  expose("onUnitSelected", &Map_L5_2::onUnitSelected);
  expose("onTurnStart", &Map_L5_2::onTurnStart);
  expose("onEnterCourierEastArea", &Map_L5_2::onEnterCourierEastArea);
  expose("onEnterCourierNorthArea", &Map_L5_2::onEnterCourierNorthArea);
  expose("onEnterCourierSouthArea", &Map_L5_2::onEnterCourierSouthArea);
  expose("onEnterCourierWestArea", &Map_L5_2::onEnterCourierWestArea);
  expose("onEnemyTurnStart", &Map_L5_2::onEnemyTurnStart);
  expose("onEnemySquadDestroyed", &Map_L5_2::onEnemySquadDestroyed);
  expose("onEnemyUnitDestroyed", &Map_L5_2::onEnemyUnitDestroyed);
  expose("courierMissionDone", &Map_L5_2::courierMissionDone);
  expose("onEnemyBaseCaptured", &Map_L5_2::onEnemyBaseCaptured);
  expose("onEnemyAirfieldCaptured", &Map_L5_2::onEnemyAirfieldCaptured);
  expose("onEnemyFactoryCaptured", &Map_L5_2::onEnemyFactoryCaptured);
  expose("onEnemyBaseDestroyed", &Map_L5_2::onEnemyBaseDestroyed);
  expose("onEnemyAirfieldDestroyed", &Map_L5_2::onEnemyAirfieldDestroyed);
  expose("onEnemyFactoryDestroyed", &Map_L5_2::onEnemyFactoryDestroyed);
  expose("onEnemyCourierEnterBaseArea", &Map_L5_2::onEnemyCourierEnterBaseArea);
  expose("onEnemyCourierEnterAirfieldArea", &Map_L5_2::onEnemyCourierEnterAirfieldArea);
  expose("onEnemyCourierEnterFactoryArea", &Map_L5_2::onEnemyCourierEnterFactoryArea);
  expose("showEliminateEnemiesMissionProgress",
         &Map_L5_2::showEliminateEnemiesMissionProgress);
  expose("startMission", &Map_L5_2::startMission);
  expose("showAttackedWarningForLeader", &Map_L5_2::showAttackedWarningForLeader);
  expose("showAttackedWarningForDepot", &Map_L5_2::showAttackedWarningForDepot);
  expose("startIntroCutscene", &Map_L5_2::startIntroCutscene);
  expose("startDestroyEnemyUnitsMissionCutscene",
         &Map_L5_2::startDestroyEnemyUnitsMissionCutscene);
  expose("startEnemyCourierMissionCutscene", &Map_L5_2::startEnemyCourierMissionCutscene);
  expose("startEnemyCourierWarningCutscene", &Map_L5_2::startEnemyCourierWarningCutscene);
  expose("playEnemyCourierReachedDestinationCutscene",
         &Map_L5_2::playEnemyCourierReachedDestinationCutscene);
  expose("startVictoryCutscene", &Map_L5_2::startVictoryCutscene);
  expose("checkForVictory", &Map_L5_2::checkForVictory);
  expose("transitionToFail", &Map_L5_2::transitionToFail);
  expose("testing", &Map_L5_2::testing);
  expose("removeSquads", &Map_L5_2::removeSquads);
  exposeShowCutscenes();
  exposeVictoryEndGame();
  exposeMissionFailed();
  exposeShowParameters();
  // Built with the same factory methods that later fill the queue, so name and method agree in
  // both places. A new cutscene passed to addCutsceneToQueue belongs in this list too.
  addQueueableCutscenes({courierMissionDoneCutscene(), courierReachedDestinationCutscene(),
                         victoryCutscene()});
}

// Linear search over the courier table. The pointer refers to the table's own row, so it must not
// outlive the table, and callers have to handle null for an id that has no row.
const Map_L5_2::Courier* Map_L5_2::findCourier(int unitId) {
  for (const Courier& c : couriers) {
    if (c.unitId == unitId) return &c;
  }
  return nullptr;
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L5_2::onGameStart() {
  // The missions come first because the steps below already refer to them: the triggers lead to
  // callbacks that change them, and the courier progress is set at the end of this method.
  utils.createMissions(missions);
  setTriggers();
  // Gives every key a first value, so that a load before any setter has run still finds something
  // to read.
  storeValues();
  addAiOrders();
  // Both wave sources count from the round in which the game starts.
  initWesternEnemyPlaneWaveSpawn();
  initEasternEnemyPlaneWaveSpawn();
  sm.gainGold(PLAYER_ID, 500);
  sm.gainGold(0, 500, "steam");
  // Shows the courier mission's progress as 0 out of the number of couriers before the mission
  // itself is opened; startMission opens it later.
  utils.setMissionProgress(missionIds::PREVENT_COURIERS_FROM_REPORTING, 0,
                           NUMBER_OF_ENEMY_COURIERS);
  // The intro is handed over by name with a delay of 0 instead of being called here, so the setup
  // above is complete before the cutscene starts.
  sm.sleep(0, "startIntroCutscene");
}

void Map_L5_2::storeValues() {
  // The keys must match those in loadValues and in the setters below. A field added to the class
  // needs an entry in all three, or it falls back to its default after a load.
  enemyAirfieldIsCapturedDestroyed =
      storeValue("enemyAirfieldIsCapturedDestroyed", enemyAirfieldIsCapturedDestroyed);
  westernPlaneWaves.store();
  easternPlaneWaves.store();
  enemyBaseIsCapturedDestroyed =
      storeValue("enemyBaseIsCapturedDestroyed", enemyBaseIsCapturedDestroyed);
  enemyFactoryIsCapturedDestroyed =
      storeValue("enemyFactoryIsCapturedDestroyed", enemyFactoryIsCapturedDestroyed);
  enemyAirfieldIsEnhanced = storeValue("enemyAirfieldIsEnhanced", enemyAirfieldIsEnhanced);
  enemyUnitsDestroyed = storeValue("enemyUnitsDestroyed", enemyUnitsDestroyed);
  enemyCouriersDestroyed = storeValue("enemyCouriersDestroyed", enemyCouriersDestroyed);
  cutsceneHighlightUnitId = storeValue("cutsceneHighlightUnitId", cutsceneHighlightUnitId);
}

// The cutscene queue is in the saved game: nothing is queued again here.
void Map_L5_2::loadValues() {
  enemyAirfieldIsCapturedDestroyed = readValue<bool>("enemyAirfieldIsCapturedDestroyed");
  // Each wave source reads its own state back, so its timing goes on from the saved game instead
  // of starting afresh as in onGameStart.
  westernPlaneWaves.load();
  easternPlaneWaves.load();
  enemyBaseIsCapturedDestroyed = readValue<bool>("enemyBaseIsCapturedDestroyed");
  enemyFactoryIsCapturedDestroyed = readValue<bool>("enemyFactoryIsCapturedDestroyed");
  enemyAirfieldIsEnhanced = readValue<bool>("enemyAirfieldIsEnhanced");
  enemyUnitsDestroyed = readValue<int>("enemyUnitsDestroyed");
  // A count below 0 (a damaged save) would become the kill count's progress.
  if (enemyUnitsDestroyed < 0) {
    // Logged before the reset, so the message carries the value that was read: a saved -3 appears
    // as -3 in the log and counts as 0 afterwards.
    sm.log("saved value enemyUnitsDestroyed out of range: " +
           std::to_string(enemyUnitsDestroyed) + ", read as 0");
    enemyUnitsDestroyed = 0;
  }
  enemyCouriersDestroyed = readValue<int>("enemyCouriersDestroyed");
  // The slot and the list of waiting arrivals are restored together, because a courier cutscene
  // still in the saved queue needs both to find its building.
  cutsceneHighlightUnitId = readValue<int>("cutsceneHighlightUnitId");
  pendingCourierArrivals.load();
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L5_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  // The last two arguments are the callback and the trigger's id. Both are the same string
  // throughout, which is why the callbacks can remove their own trigger by using their method
  // name.
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  // Each of the three buildings gets a pair of triggers, one for capture by the player and one for
  // loss by the computer. onBuildingFallen takes both names of a pair to clear them together.
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::N_BUILDING_OCCUPIED, -1, "onEnemyBaseCaptured",
                              "onEnemyBaseCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::N_BUILDING_OCCUPIED, -1, "onEnemyBaseDestroyed",
                               "onEnemyBaseDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_AIRFIELD, -1,
                              "onEnemyAirfieldCaptured", "onEnemyAirfieldCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_BUILDING_AIRFIELD, -1, "onEnemyAirfieldDestroyed",
                               "onEnemyAirfieldDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::N_BUILDING_TANKFACOTRY, -1,
                              "onEnemyFactoryCaptured", "onEnemyFactoryCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::N_BUILDING_TANKFACOTRY, -1,
                               "onEnemyFactoryDestroyed", "onEnemyFactoryDestroyed");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitSelectedTrigger(PLAYER_ID, -1, -1, "onUnitSelected", "onUnitSelected");
  // Limited to round 2, unlike the computer's turn trigger above, which passes -1 there and serves
  // every round. A courier spotted earlier removes this trigger before it fires.
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, 2, "onTurnStart", "onTurnStart");

  // A spotting area around each courier still on the map, where it stands now.
  const std::array<std::pair<int, const char*>, 4> spottingAreas{{
      {ENEMY_COURIER_EAST_UNIT_ID, "onEnterCourierEastArea"},
      {ENEMY_COURIER_NORTH_UNIT_ID, "onEnterCourierNorthArea"},
      {ENEMY_COURIER_SOUTH_UNIT_ID, "onEnterCourierSouthArea"},
      {ENEMY_COURIER_WEST_UNIT_ID, "onEnterCourierWestArea"},
  }};
  for (const auto& [courierId, name] : spottingAreas) {
    // The position is read from the unit, so moving a courier in the map data moves its area as
    // well. The area itself stays put when the courier drives off later.
    const UnitPtr courier = units.getUnitById(courierId);
    // Without this check a courier that is not on the map would be dereferenced as null just
    // below.
    if (!courier) continue;
    utils.addOnEnterAreaTrigger(courier->getX(), courier->getY(), 3, PLAYER_ID, -1, -1, true,
                                name, name);
  }

  // The three arrival areas filter by owner and unit type, not by courier id. Another truck of
  // this type owned by the computer would therefore count as an arrival if it came within 1 tile.
  utils.addOnEnterAreaTrigger(ENEMY_BASE_TILE.x, ENEMY_BASE_TILE.y, 1, AI_ID,
                              Units::X_TRUCK_INFANTRY_MOUNT, -1, true,
                              "onEnemyCourierEnterBaseArea", "onEnemyCourierEnterBaseArea");
  utils.addOnEnterAreaTrigger(ENEMY_AIRFIELD_TILE.x, ENEMY_AIRFIELD_TILE.y, 1, AI_ID,
                              Units::X_TRUCK_INFANTRY_MOUNT, -1, true,
                              "onEnemyCourierEnterAirfieldArea",
                              "onEnemyCourierEnterAirfieldArea");
  utils.addOnEnterAreaTrigger(ENEMY_FACTORY_TILE.x, ENEMY_FACTORY_TILE.y, 1, AI_ID,
                              Units::X_TRUCK_INFANTRY_MOUNT, -1, true,
                              "onEnemyCourierEnterFactoryArea", "onEnemyCourierEnterFactoryArea");

  // Losing the leader tank or the headquarters ends in the same callback, so both triggers carry
  // the same name.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, "transitionToFail",
                               "transitionToFail");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarningForLeader",
                                 "showAttackedWarningForLeader");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, "transitionToFail",
                               "transitionToFail");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarningForDepot",
                                 "showAttackedWarningForDepot");
}

void Map_L5_2::onUnitSelected() {
  // Removed before the cutscene runs, so further selections do not start the briefing again.
  sm.removeTrigger("onUnitSelected");
  startDestroyEnemyUnitsMissionCutscene();
}

void Map_L5_2::onTurnStart() {
  // The trigger goes first, which makes this briefing a single event.
  sm.removeTrigger("onTurnStart");
  startEnemyCourierMissionCutscene();
}

// A spotting replaces the round-2 briefing: the warning cutscene opens the mission.
void Map_L5_2::onCourierSpotted(int courierId, const char* triggerId) {
  // One spotting per courier: with its area trigger gone, more player units entering the area
  // cause nothing. The other couriers keep theirs.
  sm.removeTrigger(triggerId);
  sm.removeTrigger("onTurnStart");
  // Must precede the cutscene, which takes no argument and learns from this slot which courier to
  // show.
  setCutsceneHighlightUnitId(courierId);
  startEnemyCourierWarningCutscene();
}

// The area callbacks carry no courier id, so each area has its own small method that ties the id
// to the trigger name. The two have to belong to the same courier, or the wrong area would be
// removed.
void Map_L5_2::onEnterCourierEastArea() {
  onCourierSpotted(ENEMY_COURIER_EAST_UNIT_ID, "onEnterCourierEastArea");
}
void Map_L5_2::onEnterCourierNorthArea() {
  onCourierSpotted(ENEMY_COURIER_NORTH_UNIT_ID, "onEnterCourierNorthArea");
}
void Map_L5_2::onEnterCourierSouthArea() {
  onCourierSpotted(ENEMY_COURIER_SOUTH_UNIT_ID, "onEnterCourierSouthArea");
}
void Map_L5_2::onEnterCourierWestArea() {
  onCourierSpotted(ENEMY_COURIER_WEST_UNIT_ID, "onEnterCourierWestArea");
}

// The couriers drive at half speed from the computer's first turn on; then the
// two wave sources, western first.
void Map_L5_2::onEnemyTurnStart() {
  // Couriers that have been destroyed or taken off the map are skipped inside the helper, so no
  // check is needed here.
  reduceMovementPointsOfUnit(ENEMY_COURIER_EAST_UNIT_ID, 0.5);
  reduceMovementPointsOfUnit(ENEMY_COURIER_NORTH_UNIT_ID, 0.5);
  reduceMovementPointsOfUnit(ENEMY_COURIER_SOUTH_UNIT_ID, 0.5);
  reduceMovementPointsOfUnit(ENEMY_COURIER_WEST_UNIT_ID, 0.5);
  checkPlaneWave(westernPlaneWaves, enemyWesternPlaneWave, enemyWesternPlaneWaveEnhanced);
  checkPlaneWave(easternPlaneWaves, enemyEasternPlaneWave, enemyEasternPlaneWaveEnhanced);
}

// A wave that placed no plane (its tile held) is not alive: its squad could never
// be destroyed, and the source would stay silent for good. It tries again an
// interval later.
void Map_L5_2::checkPlaneWave(WaveSource& source, const std::vector<PlaneRow>& plain,
                              const std::vector<PlaneRow>& enhanced) {
  // The table is chosen inside the callback, at the moment a wave is really placed. If a courier
  // reaches the airfield between two waves, the next one already comes from the enhanced table: in
  // the west a dive bomber instead of the light fighter. The callback's count of placed planes
  // tells the source whether a wave exists.
  source.trySpawn(sm.getCurrentRound(), AIRCRAFT_WAVE_SPAWN_INTERVAL, [&] {
    return spawnEnemyPlaneWave(getEnemyAirfieldIsEnhanced() ? enhanced : plain);
  });
}

void Map_L5_2::onEnemySquadDestroyed(int squadId) {
  // The squad ids are the ones in the plane tables, and they are the sole link from a lost squad
  // back to its source. The source receives the round of the loss; other squads are ignored.
  if (squadId == enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST) {
    easternPlaneWaves.waveEnded(sm.getCurrentRound());
  } else if (squadId == enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST) {
    westernPlaneWaves.waveEnded(sm.getCurrentRound());
  }
}

// Every kill counts for mission 5, opened or not; a courier counts for mission 4
// only while that is in progress.
void Map_L5_2::onEnemyUnitDestroyed(const UnitPtr& unit) {
  // The engine's counter goes up first and is then copied into the stored field, so the two agree
  // after each kill. The XP line further down reads the field and would lag one kill behind if it
  // ran before the copy.
  utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_UNITS);
  setEnemyUnitsDestroyed(sm.getMissionProgress(missionIds::DESTROY_ENEMY_UNITS));
  // The unit pointer can be null and is tested before its id is read. A kill with no unit still
  // counts for mission 5.
  if (sm.getMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING) ==
          MissionStatus::IN_PROGRESS &&
      unit) {
    const int id = unit->getId();
    if (id == ENEMY_COURIER_EAST_UNIT_ID || id == ENEMY_COURIER_NORTH_UNIT_ID ||
        id == ENEMY_COURIER_SOUTH_UNIT_ID || id == ENEMY_COURIER_WEST_UNIT_ID) {
      utils.incrementMissionProgress(missionIds::PREVENT_COURIERS_FROM_REPORTING);
      // Runs after the increment, so the courier just destroyed is part of the progress that
      // decides whether the done step is due.
      utils.missionProgressFunction(missionIds::PREVENT_COURIERS_FROM_REPORTING,
                                    courierMissionDoneCutscene());
    }
  }
  // Total, not an addition: the XP is set anew from the whole count, 15 for each kill. After 4
  // kills it is 60, after the fifth 75.
  sm.setMissionXp(missionIds::DESTROY_ENEMY_UNITS, getEnemyUnitsDestroyed() * 15);
  utils.infiniteMissionProgressFunction(
      missionIds::DESTROY_ENEMY_UNITS,
      Cutscene::of("showEliminateEnemiesMissionProgress", this,
                   &Map_L5_2::showEliminateEnemiesMissionProgress));
}

// Shows nothing; it only sets the status. It is wrapped as a Cutscene so that it can be passed to
// the mission helpers and run from the queue.
void Map_L5_2::courierMissionDone() {
  utils.setMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING,
                         MissionStatus::ACCOMPLISHED);
}

// Both triggers of the building go at once, so it counts once however it falls.
void Map_L5_2::onBuildingFallen(const char* capturedId, const char* destroyedId, int missionId) {
  // Both go before any state changes, so a building that is captured and destroyed later does not
  // come through here again.
  sm.removeTrigger(capturedId);
  sm.removeTrigger(destroyedId);
  // Any id other than base and airfield lands in the factory branch, so a further building needs
  // its own case.
  switch (missionId) {
    case missionIds::CAPTURE_DESTROY_ENEMY_BASE:
      setEnemyBaseIsCapturedDestroyed(true);
      break;
    case missionIds::CAPTURE_DESTROY_ENEMY_AIRFIELD:
      setEnemyAirfieldIsCapturedDestroyed(true);
      // No further plane waves; a plane in the air flies on.
      setWesternAirfieldPlaneWaveSpawnIsActive(false);
      setEasternAirfieldPlaneWaveSpawnIsActive(false);
      break;
    default:
      setEnemyFactoryIsCapturedDestroyed(true);
      break;
  }
  // The status must be set before checkForVictory, which looks at the mission statuses and not at
  // the flags set above. In the other order the last building to fall would not bring victory.
  utils.setMissionStatus(missionId, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L5_2::onEnemyBaseCaptured() {
  onBuildingFallen("onEnemyBaseCaptured", "onEnemyBaseDestroyed",
                   missionIds::CAPTURE_DESTROY_ENEMY_BASE);
}
// Destruction takes the capture path unchanged, because both outcomes accomplish the same mission.
void Map_L5_2::onEnemyBaseDestroyed() { onEnemyBaseCaptured(); }
void Map_L5_2::onEnemyAirfieldCaptured() {
  onBuildingFallen("onEnemyAirfieldCaptured", "onEnemyAirfieldDestroyed",
                   missionIds::CAPTURE_DESTROY_ENEMY_AIRFIELD);
}
void Map_L5_2::onEnemyAirfieldDestroyed() { onEnemyAirfieldCaptured(); }
void Map_L5_2::onEnemyFactoryCaptured() {
  onBuildingFallen("onEnemyFactoryCaptured", "onEnemyFactoryDestroyed",
                   missionIds::CAPTURE_DESTROY_ENEMY_FACTORY);
}
void Map_L5_2::onEnemyFactoryDestroyed() { onEnemyFactoryCaptured(); }

// Each building takes one arrival. Every arrival is kept until its cutscene has
// played, so two arrivals before the queue plays both bring their consequence.
void Map_L5_2::onCourierArrived(const char* triggerId, int buildingId) {
  // Removed at once, since a second truck entering the same area must not add the building to the
  // list again.
  sm.removeTrigger(triggerId);
  // Only a running mission can fail. One that is not yet opened or already settled keeps its
  // status, but the arrival still has its consequence below.
  if (sm.getMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING) ==
      MissionStatus::IN_PROGRESS) {
    utils.setMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING, MissionStatus::FAILED);
  }
  // Takes effect on arrival, without waiting for the cutscene, so the next wave may already be
  // enhanced. The tanks for base and factory, by contrast, appear during the cutscene.
  if (buildingId == ENEMY_AIRFIELD_UNIT_ID) setEnemyAirfieldIsEnhanced(true);
  // The list is read, extended and set back as a whole; changing just the local list would not
  // reach the stored one.
  engine::IntList pending = pendingCourierArrivals.get();
  pending.push_back(buildingId);
  pendingCourierArrivals.set(pending);
  // The slot names the latest arrival, while the list keeps all that wait. If the base and then
  // the factory are reached before the queue plays, the list holds both and the slot the factory,
  // so the factory is shown first.
  setCutsceneHighlightUnitId(buildingId);
  utils.addCutsceneToQueue(courierReachedDestinationCutscene());
}

void Map_L5_2::onEnemyCourierEnterBaseArea() {
  onCourierArrived("onEnemyCourierEnterBaseArea", ENEMY_BASE_UNIT_ID);
}
void Map_L5_2::onEnemyCourierEnterAirfieldArea() {
  onCourierArrived("onEnemyCourierEnterAirfieldArea", ENEMY_AIRFIELD_UNIT_ID);
}
void Map_L5_2::onEnemyCourierEnterFactoryArea() {
  onCourierArrived("onEnemyCourierEnterFactoryArea", ENEMY_FACTORY_UNIT_ID);
}

// =============================================================================================
// AI orders
// =============================================================================================

void Map_L5_2::addAiOrders() {
  // The table holds the orders for the squads that stand on the map from the start. Waves,
  // couriers and reinforcements get theirs when they come into play.
  for (const StandingOrder& o : aiOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// =============================================================================================
// Missions
// =============================================================================================

// The kill count opens with the kills made before it, shown as a running count.
void Map_L5_2::startMission(int missionId) {
  // The courier mission alone is opened with a done step, since it is the one that can be
  // completed by progress during play.
  const bool opened = missionId == missionIds::PREVENT_COURIERS_FROM_REPORTING
                          ? openMission(missionId, courierMissionDoneCutscene())
                          : openMission(missionId);
  // Stops the counter below from being set when the mission was not opened by this call.
  if (!opened) return;
  if (missionId == missionIds::DESTROY_ENEMY_UNITS) {
    sm.setMissionInfinitCount(missionId, true);
    // With 3 enemy units destroyed before the first unit selection, the mission opens showing 3,
    // not 0.
    sm.setMissionProgress(missionId, getEnemyUnitsDestroyed());
  }
}

void Map_L5_2::showAttackedWarningForLeader(const UnitPtr& attacker, int isAoe,
                                            const UnitPtr& defender,
                                            const engine::ObjectListPtr& allUnitsHit,
                                            int unitsHitCount) {
  // The base class does the work for both warnings; the wrappers add only the unit type to watch
  // and pass the engine's arguments through in order.
  showAttackedWarningFor(Units::L_LEADER_TANK, attacker, isAoe, defender, allUnitsHit,
                         unitsHitCount);
}

void Map_L5_2::showAttackedWarningForDepot(const UnitPtr& attacker, int isAoe,
                                           const UnitPtr& defender,
                                           const engine::ObjectListPtr& allUnitsHit,
                                           int unitsHitCount) {
  showAttackedWarningFor(Units::L_BUILDING_HQ, attacker, isAoe, defender, allUnitsHit,
                         unitsHitCount);
}

// =============================================================================================
// Cutscenes
// =============================================================================================

// showCutscenes is MissionScript's: it plays the queue.

void Map_L5_2::startIntroCutscene() {
  // Taken before the tour of the three buildings, so the camera can return to where the player had
  // it.
  const CameraTile camera = rememberCamera(sm);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR4, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR5, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR6, 3);
  // At each stop the fog is lifted before the camera sets off, so the building is visible by the
  // time the view arrives.
  sm.revealBlackFog(ENEMY_FACTORY_TILE.x, ENEMY_FACTORY_TILE.y, 1);
  sm.moveCameraEx(ENEMY_FACTORY_TILE.x, ENEMY_FACTORY_TILE.y, kZoom, 2, true);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR7, 1);
  sm.revealBlackFog(ENEMY_AIRFIELD_TILE.x, ENEMY_AIRFIELD_TILE.y, 1);
  sm.moveCameraEx(ENEMY_AIRFIELD_TILE.x, ENEMY_AIRFIELD_TILE.y, kZoom, 2, true);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR8, 1);
  sm.revealBlackFog(ENEMY_BASE_TILE.x, ENEMY_BASE_TILE.y, 1);
  sm.moveCameraEx(ENEMY_BASE_TILE.x, ENEMY_BASE_TILE.y, kZoom, 2, true);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR9, 1);
  sm.moveCameraEx(camera.x, camera.y, kZoom, 2.5, true);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR10, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_INTRO_FLAVOR11, 3);
  utils.endCutscene();
  // The three main missions open after the cutscene has ended. onBuildingFallen settles them by
  // the same ids.
  startMission(missionIds::CAPTURE_DESTROY_ENEMY_BASE);
  startMission(missionIds::CAPTURE_DESTROY_ENEMY_AIRFIELD);
  startMission(missionIds::CAPTURE_DESTROY_ENEMY_FACTORY);
}

void Map_L5_2::startDestroyEnemyUnitsMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY2_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY2_FLAVOR3, 2);
  utils.endCutscene();
  // Opening comes last, so the kills counted up to the end of the briefing are carried into the
  // mission.
  startMission(missionIds::DESTROY_ENEMY_UNITS);
}

void Map_L5_2::startEnemyCourierMissionCutscene() {
  utils.startCutscene();
  // This briefing is played only if no courier was spotted before round 2; the warning cutscene
  // otherwise introduces the mission.
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY1_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY1_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY1_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_SECONDARY1_FLAVOR4, 4);
  utils.endCutscene();
  startMission(missionIds::PREVENT_COURIERS_FROM_REPORTING);
}

// The courier is read from the slot once, at the start: a second spotting while
// this plays writes the slot for its own cutscene.
void Map_L5_2::startEnemyCourierWarningCutscene() {
  const CameraTile camera = rememberCamera(sm);
  const int courierId = getCutsceneHighlightUnitId();
  const UnitPtr courier = units.getUnitById(courierId);
  // Leaves before startCutscene, so that no cutscene is begun without its matching end.
  if (!courier) return;
  // Copied now because the courier drives away during the cutscene. The fog lifted at this tile
  // has to be restored at the same tile near the end, and the unit's position would by then be
  // another one.
  const int courierX = courier->getX();
  const int courierY = courier->getY();
  const Courier* row = findCourier(courierId);

  utils.startCutscene();
  // Paired with releaseUnit after the drive. A return placed between the two would leave the
  // courier retained.
  sm.retainUnit(courierId);
  sm.revealFogOfWar(courierX, courierY, 1, true);
  sm.moveCameraEx(courierX, courierY, kZoom, 1, true);
  if (sm.getMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING) ==
      MissionStatus::NOT_STARTED) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR1, 2);
  }
  sm.wait(0.5);
  sm.switchUnit(courierId, 0, true);
  // A courier without a table row is shown but does not drive.
  if (row) sm.moveUnitEx(courierId, row->driveTile.x, row->driveTile.y, true);
  sm.releaseUnit(courierId);
  // The lasting order follows the short scripted drive, so the two do not compete for the courier.
  setOrderForEnemyCourier(courierId);
  resetCutsceneHighlight();
  // The first sighting plays both lines, a later one only the second. The mission status serves as
  // the memory of whether there has been a sighting or briefing before.
  if (sm.getMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING) ==
      MissionStatus::NOT_STARTED) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR2, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR3, 3);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR3, 3);
  }
  sm.revealFogOfWar(courierX, courierY, 1, false);
  sm.moveCameraEx(camera.x, camera.y, kZoom, 1, true);
  utils.endCutscene();
  if (sm.getMissionStatus(missionIds::PREVENT_COURIERS_FROM_REPORTING) ==
      MissionStatus::NOT_STARTED) {
    // Opened at the very end, because the checks above rely on NOT_STARTED to recognise the first
    // sighting. Opening it sooner would cut the introductory lines.
    startMission(missionIds::PREVENT_COURIERS_FROM_REPORTING);
  }
}

// One building per play: the one in the slot if it is still waiting, else the
// first waiting. With more waiting, it queues itself again for the next.
void Map_L5_2::playEnemyCourierReachedDestinationCutscene() {
  int buildingId = getCutsceneHighlightUnitId();
  engine::IntList pending = pendingCourierArrivals.get();
  auto it = std::find(pending.begin(), pending.end(), buildingId);
  // Covers a slot that was overwritten or reset since the arrival: a spotted courier's id is not
  // in the list, so the first waiting building is taken instead.
  if (it == pending.end() && !pending.empty()) {
    buildingId = pending.front();
    it = pending.begin();
  }
  // Removed before anything is shown, so each arrival is used once. If its building no longer
  // exists, the arrival is dropped without cutscene or reinforcements.
  if (it != pending.end()) pending.erase(it);
  pendingCourierArrivals.set(pending);

  if (const UnitPtr building = units.getUnitById(buildingId)) {
    utils.startCutscene();
    sm.revealFogOfWar(building->getX(), building->getY(), 1, true);
    sm.moveCameraEx(building->getX(), building->getY(), kZoom, 1, true);
    if (buildingId == ENEMY_BASE_UNIT_ID) {
      // Two couriers leave in this branch even if just one has driven in; takeCourierOffMap passes
      // over one that is already gone.
      takeCourierOffMap(ENEMY_COURIER_EAST_UNIT_ID);
      takeCourierOffMap(ENEMY_COURIER_SOUTH_UNIT_ID);
      spawnEnemyReinforcements(ENEMY_BASE_UNIT_ID, enemyBaseReinforcements);
    } else if (buildingId == ENEMY_AIRFIELD_UNIT_ID) {
      // No tanks here: the airfield's consequence is the enhanced plane table, switched on in
      // onCourierArrived.
      takeCourierOffMap(ENEMY_COURIER_NORTH_UNIT_ID);
    } else if (buildingId == ENEMY_FACTORY_UNIT_ID) {
      takeCourierOffMap(ENEMY_COURIER_WEST_UNIT_ID);
      spawnEnemyReinforcements(ENEMY_FACTORY_UNIT_ID, enemyFactoryReinforcements);
    } else {
      sm.log(std::string(76, '#') + std::string(6, '_') + " NO REINFORCEMENTS SPAWNED!");
    }
    resetCutsceneHighlight();
    utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR4, 3);
    utils.endCutscene();
  }

  // Read again from the stored list, not from the local copy, so an arrival added while the
  // cutscene played is included. The slot is set before queueing, which makes the next play pick
  // this building.
  if (!pendingCourierArrivals.get().empty()) {
    setCutsceneHighlightUnitId(pendingCourierArrivals.get().front());
    utils.addCutsceneToQueue(courierReachedDestinationCutscene());
  }
}

void Map_L5_2::startVictoryCutscene() {
  // Claims the ending first; if the claim is refused, neither the cutscene nor the end of the game
  // runs.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_VICTORY_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_2_VICTORY_FLAVOR3, 2);
  utils.endCutscene();
  // Comes after endCutscene and before the game ends, so the player cannot act in between.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// The factories keep a cutscene's name and method together in one place. The name must equal the
// exposed one, as the constructor and every later queueing rely on it.
Cutscene Map_L5_2::courierMissionDoneCutscene() {
  return Cutscene::of("courierMissionDone", this, &Map_L5_2::courierMissionDone);
}
Cutscene Map_L5_2::courierReachedDestinationCutscene() {
  return Cutscene::of("playEnemyCourierReachedDestinationCutscene", this,
                      &Map_L5_2::playEnemyCourierReachedDestinationCutscene);
}
Cutscene Map_L5_2::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_L5_2::startVictoryCutscene);
}

// =============================================================================================
// End of game
// =============================================================================================

bool Map_L5_2::allBuildingsFallen() {
  // Asks the mission statuses, so a building counts as fallen whether it was captured or
  // destroyed. With base and airfield done but the factory still standing, the result is false.
  return sm.getMissionStatus(missionIds::CAPTURE_DESTROY_ENEMY_BASE) ==
             MissionStatus::ACCOMPLISHED &&
         sm.getMissionStatus(missionIds::CAPTURE_DESTROY_ENEMY_AIRFIELD) ==
             MissionStatus::ACCOMPLISHED &&
         sm.getMissionStatus(missionIds::CAPTURE_DESTROY_ENEMY_FACTORY) ==
             MissionStatus::ACCOMPLISHED;
}

// The courier mission keeps its status; the kill count is settled here.
void Map_L5_2::checkForVictory() {
  if (!allBuildingsFallen()) return;
  // This mission has no target number, so it is judged at the end: a single kill is enough, and
  // with 0 it fails.
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_UNITS, getEnemyUnitsDestroyed() > 0
                                                              ? MissionStatus::ACCOMPLISHED
                                                              : MissionStatus::FAILED);
  // Queued, not played directly, so cutscenes already waiting are not interrupted.
  utils.addCutsceneToQueue(victoryCutscene());
}

// victoryEndGame and missionFailed are MissionScript's.

// =============================================================================================
// Unit aids
// =============================================================================================

// The engine has refilled the points before the turn-start callback.
void Map_L5_2::reduceMovementPointsOfUnit(int unitId, double speedFactor) {
  const UnitPtr unit = units.getUnitById(unitId);
  if (!unit) return;
  // Because the points are full again each turn, the factor does not build up: 8 points become 4
  // in one turn and 4 again in the next, not 2. Called twice in the same turn, it would quarter
  // them.
  unit->setActionPoints(unit->getActionPoints() * speedFactor);
}

// A row whose tile is held places nothing; the squad gets its orders all the same.
int Map_L5_2::spawnEnemyPlaneWave(const std::vector<PlaneRow>& unitTable) {
  int placed = 0;
  for (const PlaneRow& row : unitTable) {
    // Spawning is left out for an occupied tile, and only planes the engine really created are
    // counted. A result of 0 is what lets the wave source try again.
    if (units.getUnitAt(row.tileX, row.tileY)) continue;
    if (sm.spawnUnit(AI_ID, row.templateId, row.tileX, row.tileY, row.squadId)) ++placed;
  }
  // Guards front() below, which is undefined on an empty vector.
  if (unitTable.empty()) return placed;
  // The orders go to the first row's squad alone. All rows of one table must therefore share a
  // squad id, or the planes of another squad would get none.
  const int squadId = unitTable.front().squadId;
  // Both orders target the player's leader by unit id, with -1 in place of coordinates. The squad
  // is given the move first and then the attack, each within radius 3 and each with the same flag.
  const int moveOrder = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 3, AiOrder::MOVE);
  sm.enableOrderFlag(moveOrder, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  const int attackOrder =
      sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(attackOrder, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  return placed;
}

// Sent to where its building stands now; without the building, no order.
void Map_L5_2::setOrderForEnemyCourier(int courierId) {
  if (!units.getUnitById(courierId)) return;
  // The row supplies what the order needs: the courier's squad and the id of its destination
  // building. An unknown courier gets no order.
  const Courier* row = findCourier(courierId);
  if (!row) return;
  const UnitPtr building = units.getUnitById(row->destinationUnitId);
  if (!building) return;
  // The order ends within radius 1 of the building, the same reach as the arrival areas in
  // setTriggers. Those use fixed tiles, so the tiles and the buildings' positions must agree for
  // an arrival to be noticed.
  const int order =
      sm.addOrder(row->squadId, building->getX(), building->getY(), -1, 1, AiOrder::MOVE);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA);
}

void Map_L5_2::takeCourierOffMap(int courierId) {
  // Callers pass every courier that may be concerned, including those destroyed on the way, so a
  // missing unit is normal here.
  if (!units.getUnitById(courierId)) return;
  // The unit is held across the removal and let go afterwards; the three calls have to stay in
  // this order.
  sm.retainUnit(courierId);
  sm.removeUnitEx(courierId, true);
  sm.releaseUnit(courierId);
}

// One tank after another; the factory's stay where they appear.
void Map_L5_2::spawnEnemyReinforcements(int reinforcedUnitId,
                                        const std::vector<ReinforcementRow>& unitTable) {
  for (const ReinforcementRow& row : unitTable) {
    const int unitId =
        utils.spawnUnitFromTable({AI_ID, row.templateId, row.spawnX, row.spawnY, row.squadId});
    // A negative id means that nothing was placed, so there is no unit to move. Factory rows skip
    // the drive because their spawn and target tiles are the same: 6, 1 for both.
    if (row.squadId == enemySquadIds::REINFORCEMENTS_FACTORY || unitId < 0) continue;
    sm.retainUnit(unitId);
    // Clears the spawn point for the rows that follow: the armored car appears at 21, 4 and drives
    // to 17, 5 before the loop goes on.
    sm.moveUnitEx(unitId, row.moveX, row.moveY, true);
    sm.releaseUnit(unitId);
  }
  if (unitTable.empty()) return;
  const int squadId = unitTable.front().squadId;
  // The defend order is added once for the squad, after all its tanks have been handled, and keeps
  // it within radius 2 of the building. As with the planes, the table's rows must share one squad
  // id.
  if (reinforcedUnitId == ENEMY_BASE_UNIT_ID) {
    sm.addOrder(squadId, ENEMY_BASE_TILE.x, ENEMY_BASE_TILE.y, -1, 2, AiOrder::DEFEND);
  } else if (reinforcedUnitId == ENEMY_AIRFIELD_UNIT_ID) {
    sm.addOrder(squadId, ENEMY_AIRFIELD_TILE.x, ENEMY_AIRFIELD_TILE.y, -1, 2, AiOrder::DEFEND);
  } else if (reinforcedUnitId == ENEMY_FACTORY_UNIT_ID) {
    sm.addOrder(squadId, ENEMY_FACTORY_TILE.x, ENEMY_FACTORY_TILE.y, -1, 2, AiOrder::DEFEND);
  } else {
    sm.log(std::string(76, '#') + std::string(5, '_') + " NO ORDER WAS GIVEN!");
  }
}

void Map_L5_2::initWesternEnemyPlaneWaveSpawn() { westernPlaneWaves.start(sm.getCurrentRound()); }

void Map_L5_2::initEasternEnemyPlaneWaveSpawn() { easternPlaneWaves.start(sm.getCurrentRound()); }

// =============================================================================================
// Getters and setters (write-through: each change is stored at once)
// =============================================================================================

void Map_L5_2::setEnemyAirfieldIsCapturedDestroyed(bool value) {
  // writeThrough takes the key, the field and the new value, and updates field and saved value
  // together. Assigning the field directly would leave the saved game behind, so changes go
  // through these setters.
  writeThrough("enemyAirfieldIsCapturedDestroyed", enemyAirfieldIsCapturedDestroyed, value);
}
void Map_L5_2::setWesternAirfieldPlaneWaveSpawnIsActive(bool value) {
  // Activating starts the source afresh from the current round, so the time that passed while it
  // was stopped does not count.
  if (value) {
    westernPlaneWaves.start(sm.getCurrentRound());
  } else {
    westernPlaneWaves.stop();
  }
}
void Map_L5_2::setEasternAirfieldPlaneWaveSpawnIsActive(bool value) {
  if (value) {
    easternPlaneWaves.start(sm.getCurrentRound());
  } else {
    easternPlaneWaves.stop();
  }
}
void Map_L5_2::setEnemyBaseIsCapturedDestroyed(bool value) {
  writeThrough("enemyBaseIsCapturedDestroyed", enemyBaseIsCapturedDestroyed, value);
}
void Map_L5_2::setEnemyFactoryIsCapturedDestroyed(bool value) {
  writeThrough("enemyFactoryIsCapturedDestroyed", enemyFactoryIsCapturedDestroyed, value);
}
void Map_L5_2::setEnemyAirfieldIsEnhanced(bool value) {
  writeThrough("enemyAirfieldIsEnhanced", enemyAirfieldIsEnhanced, value);
}
void Map_L5_2::setEnemyUnitsDestroyed(int value) {
  writeThrough("enemyUnitsDestroyed", enemyUnitsDestroyed, value);
}
// Kept for the saved game; nothing changes it.
void Map_L5_2::setEnemyCouriersDestroyed(int value) {
  writeThrough("enemyCouriersDestroyed", enemyCouriersDestroyed, value);
}
void Map_L5_2::setCutsceneHighlightUnitId(int value) {
  // The slot is stored as well because a queued cutscene may be played only after a load and still
  // needs its unit.
  writeThrough("cutsceneHighlightUnitId", cutsceneHighlightUnitId, value);
}

// =============================================================================================
// Testing (nothing calls or registers these)
// =============================================================================================

void Map_L5_2::testing() {
  sm.spawnUnit(PLAYER_ID, Units::GOD_SHORTSIGHTED, 1, 1, 0);
  sm.spawnUnit(PLAYER_ID, Units::GOD_ALMIGHTY, 1, 1, 0);
}

// The helper takes a list, so the single id is wrapped in one.
void Map_L5_2::removeSquads(int squadId) { utils.removeSquad({squadId}); }

// The name is the same string the constructor passes to MissionScript; keep the two alike.
void registerMap_L5_2(engine::MapRegistry& registry) { registry.add<Map_L5_2>("Map_L5_2"); }

}  // namespace maps
