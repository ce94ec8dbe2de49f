#include "maps/allied/Map_L1_3.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/hex_tile.h"
#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

namespace {

// The airfields' log lines: a run of 55 "#", then 7 "_", then the word.
std::string airfieldLogLine(std::string_view word) {
  return std::string(55, '#') + std::string(7, '_') + std::string(word);
}

}  // namespace

Map_L1_3::Map_L1_3(const engine::EngineInterfaces& engine) : MissionScript("Map_L1_3", engine) {
  expose("onGameStart", &Map_L1_3::onGameStart);
  expose("loadValues", &Map_L1_3::loadValues);
  expose("addAiOrders", &Map_L1_3::addAiOrders);
  expose("startIntroCutscene", &Map_L1_3::startIntroCutscene);
  expose("onEnemyBasecaptured", &Map_L1_3::onEnemyBasecaptured);
  expose("onEnemyAirfieldCaptured", &Map_L1_3::onEnemyAirfieldCaptured);
  expose("onEnemyTurnStart", &Map_L1_3::onEnemyTurnStart);
  expose("onEnemyUnitDestroyed", &Map_L1_3::onEnemyUnitDestroyed);
  expose("onEnemySquadDestroyed", &Map_L1_3::onEnemySquadDestroyed);
  expose("onEnemyAirfieldDestroyed", &Map_L1_3::onEnemyAirfieldDestroyed);
  expose("onPlayerEnterTile", &Map_L1_3::onPlayerEnterTile);
  expose("onPlayerEnterRadius", &Map_L1_3::onPlayerEnterRadius);
  expose("onEnemyEnterRadius", &Map_L1_3::onEnemyEnterRadius);
  expose("onPlayerTurnStart", &Map_L1_3::onPlayerTurnStart);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::L_BUILDING_HQ);
  exposeAttackedWarning("showAttackedWarningLeader", Units::L_LEADER_TANK);
  exposeStopAttackingHint("stopAttackingHint", Units::N_BUILDING_OCCUPIED);
  addQueueableCutscenes({destroyCityEnemiesEnd(), destroyConvoyEnd(), convoyArrivalCutscene(),
                         convoyAccomplishedCutscene(), convoyFailedCutscene()});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L1_3::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(PLAYER_ID, 1750);
  sm.gainGold(PLAYER_ID, 250, "steam");
  for (int unitId : {22, 23, 60, 13}) sm.camouflageUnit(unitId);
  // The base is to be captured (stopAttackingHint says so); the airfields too.
  utils.setIsAttackable(ENEMY_HQ_UNIT_ID, false);
  utils.setIsAttackable(ENEMY_AIRFIELD_SOUTH_UNIT_ID, false);
  utils.setIsAttackable(ENEMY_AIRFIELD_NORTH_UNIT_ID, false);
  sm.sleep(0, "startIntroCutscene");
}

void Map_L1_3::storeValues() {
  enemyBaseIsCaptured = storeValue("enemyBaseIsCaptured", false);
  enemyConvoyHasReachedDestination = storeValue("enemyConvoyHasReachedDestination", false);
  cityEnemiesDestroyed = storeValue("cityEnemiesDestroyed", 0);
  playerHasEnteredCity = storeValue("playerHasEnteredCity", false);
  roundOfCityEntrance = storeValue("roundOfCityEntrance", 0);
  enemyCityWaveIsDestroyed = storeValue("enemyCityWaveIsDestroyed", false);
  artilleryConvoyUnitsDestroyed = storeValue("artilleryConvoyUnitsDestroyed", 0);
  enemyAirfieldNorth = storeValue("enemyAirfieldNorth", enemyAirfieldNorth);
  enemyAirfieldSouth = storeValue("enemyAirfieldSouth", enemyAirfieldSouth);
  _enemyConvoyUnits = storeValue("_enemyConvoyUnits", engine::IntList{});
  _enemyCityArtilleryAddUnits = storeValue("_enemyCityArtilleryAddUnits", engine::IntList{});
  _enemyCityWaveUnits = storeValue("_enemyCityWaveUnits", engine::IntList{});
}

void Map_L1_3::loadValues() {
  enemyBaseIsCaptured = readValue<bool>("enemyBaseIsCaptured");
  enemyConvoyHasReachedDestination = readValue<bool>("enemyConvoyHasReachedDestination");
  // Counts and the entry round are checked against their range: a damaged save is
  // logged and read as the nearest bound.
  constexpr int kNoBound = std::numeric_limits<int>::max();
  cityEnemiesDestroyed =
      Saved<int>(sm, "cityEnemiesDestroyed", 0, SavedRange{0, kNoBound}).get();
  playerHasEnteredCity = readValue<bool>("playerHasEnteredCity");
  roundOfCityEntrance = Saved<int>(sm, "roundOfCityEntrance", 0, SavedRange{0, kNoBound}).get();
  enemyCityWaveIsDestroyed = readValue<bool>("enemyCityWaveIsDestroyed");
  artilleryConvoyUnitsDestroyed =
      Saved<int>(sm, "artilleryConvoyUnitsDestroyed", 0,
                 SavedRange{0, ARTILLERY_CONVOY_UNITS_TO_DESTROY})
          .get();
  enemyAirfieldNorth = readValue<engine::IntList>("enemyAirfieldNorth");
  enemyAirfieldSouth = readValue<engine::IntList>("enemyAirfieldSouth");
  _enemyConvoyUnits = readValue<engine::IntList>("_enemyConvoyUnits");
  _enemyCityArtilleryAddUnits = readValue<engine::IntList>("_enemyCityArtilleryAddUnits");
  _enemyCityWaveUnits = readValue<engine::IntList>("_enemyCityWaveUnits");
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L1_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  addAiOrdersTrigger();
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::N_BUILDING_OCCUPIED, -1, "onEnemyBasecaptured",
                              "onEnemyBasecaptured");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_AIRFIELD, -1,
                              "onEnemyAirfieldCaptured", "onEnemyAirfieldCaptured");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_BUILDING_AIRFIELD, -1, "onEnemyAirfieldDestroyed",
                               "onEnemyAirfieldDestroyed");
  for (const auto& [x, y] : airfieldCutsceneTiles) {
    sm.addOnEnterTileTrigger(x, y, PLAYER_ID, -1, -1, true, "onPlayerEnterTile",
                             "onPlayerEnterTile");
  }
  utils.addOnEnterAreaTrigger(CITY_CENTER_X, CITY_CENTER_Y, 3, PLAYER_ID, -1, -1, true,
                              "onPlayerEnterRadius", "onPlayerEnterRadius");
  utils.addOnEnterAreaTrigger(CONVOY_GOAL_X, CONVOY_GOAL_Y, 1, AI_ID, -1, -1, true,
                              "onEnemyEnterRadius", "onEnemyEnterRadius");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarningLeader",
                                 "showAttackedWarningLeader");
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, Units::N_BUILDING_OCCUPIED, -1, "stopAttackingHint",
                                 "stopAttackingHint");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  // The base destroyed instead of captured: the city cannot be liberated any more.
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::N_BUILDING_OCCUPIED, -1, kTransitionToFail,
                               kTransitionToFail);
}

// The airfields send their waves, then the counter-waves come.
void Map_L1_3::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int /*roundId*/) {
  airfieldStep(Airfield::South);
  airfieldStep(Airfield::North);

  if (!getPlayerHasEnteredCity()) return;
  const int round = sm.getCurrentRound();
  const int firstWaveRound = getRoundOfCityEntrance() + NUMBER_OF_ROUNDS_UNTIL_FIRST_WAVE_SPAWN;
  if (round == firstWaveRound) {
    spawnEnemyCityWave(enemyCityWaveOne);
  } else if (round == firstWaveRound + NUMBER_OF_ROUNDS_BETWEEN_CITY_WAVE_SPAWN) {
    spawnEnemyCityWave(enemyCityWaveTwo);
  }
}

// A plane of a wave or a unit of the city; then, whatever its squad, a convoy gun.
void Map_L1_3::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int unitId = unit->getId();
  const int squadId = unit->getSquadId();
  if (squadId == enemySquadIds::PLANE_WAVE_ONE || squadId == enemySquadIds::PLANE_WAVE_TWO) {
    onPlaneWaveUnitDestroyed(unitId);
  } else if (isCitySquad(squadId)) {
    countCityEnemy(squadId);
  }
  if (checkForEnemyConvoyUnit(unitId)) countConvoyLoss();
}

void Map_L1_3::onEnemyBasecaptured() {
  sm.removeTrigger("onEnemyBasecaptured");
  setEnemyBaseIsCaptured(true);
  checkForVictory();
}

// The first player unit within 3 tiles of the city centre.
void Map_L1_3::onPlayerEnterRadius() {
  sm.removeTrigger("onPlayerEnterRadius");
  setRoundOfCityEntrance(sm.getCurrentRound());
  setPlayerHasEnteredCity(true);
  startLiberationCityCutscene();
}

// =============================================================================================
// AI orders
// =============================================================================================

// Standing orders: a squad whose list has run empty gets its one DEFEND order again;
// the convoy, the plane waves, the city guns and the counter-waves get nothing here.
void Map_L1_3::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  addStandingOrders(squadId, standingOrders);
}

// =============================================================================================
// Missions
// =============================================================================================

// Opens a mission once. A mission that already ended (an airfield captured or
// destroyed before its briefing) keeps its outcome; the counted ones keep the kills
// made before they opened, and end at once when those already meet the target.
void Map_L1_3::startMission(int missionId) {
  if (missionId == missionIds::DESTROY_CITY_ENEMIES) {
    // The guns that took the convoy's place in the city count too, when it got
    // through before the player came.
    int maximum = CITY_ENEMIES_TO_DESTROY;
    if (sm.getMissionStatus(missionIds::DESTROY_CONVOY) == MissionStatus::FAILED) {
      maximum += static_cast<int>(enemyCityArtilleryAdds.size());
    }
    openMission(missionId, maximum, destroyCityEnemiesEnd());
  } else if (missionId == missionIds::DESTROY_CONVOY) {
    openMission(missionId, ARTILLERY_CONVOY_UNITS_TO_DESTROY, destroyConvoyEnd());
  } else {
    openMission(missionId);
  }
}

bool Map_L1_3::isCitySquad(int squadId) const {
  const auto within = [squadId](int low, int high) { return squadId >= low && squadId <= high; };
  return within(enemySquadIds::CITY_OCCUPIER_DEPOT, enemySquadIds::CITY_OCCUPIER_TWO) ||
         within(enemySquadIds::ARTILLERY_CITY_DEPOT, enemySquadIds::MOBILE_AA_CITY) ||
         within(enemySquadIds::CITY_WAVE_ONE, enemySquadIds::CITY_WAVE_TWO);
}

// The map keeps its own count and pushes it into the mission, so that kills made
// before the mission opened are carried into it.
void Map_L1_3::countCityEnemy(int squadId) {
  const bool isAdd = squadId >= enemySquadIds::ARTILLERY_CITY_ADD_ONE &&
                     squadId <= enemySquadIds::ARTILLERY_CITY_ADD_THREE;
  // The city guns count only where the mission was opened with them in its target;
  // a maximum not set yet reads 0.
  const int maximumWithAdds =
      CITY_ENEMIES_TO_DESTROY + static_cast<int>(enemyCityArtilleryAdds.size());
  const bool counts =
      !isAdd || sm.getMaxMissionProgress(missionIds::DESTROY_CITY_ENEMIES) >= maximumWithAdds;
  if (counts) incrementCityEnemiesDestroyed();
  sm.setMissionProgress(missionIds::DESTROY_CITY_ENEMIES, getCityEnemiesDestroyed());
  if (counts &&
      sm.getMissionStatus(missionIds::DESTROY_CITY_ENEMIES) == MissionStatus::IN_PROGRESS) {
    utils.missionProgressFunction(missionIds::DESTROY_CITY_ENEMIES, destroyCityEnemiesEnd());
  }
}

Cutscene Map_L1_3::destroyCityEnemiesEnd() {
  return Cutscene::of("showDestroyCityEnemiesMissionProgress", this,
                      &Map_L1_3::showDestroyCityEnemiesMissionProgress);
}

// Played by the queue.
void Map_L1_3::showDestroyCityEnemiesMissionProgress() {
  if (getCityEnemiesDestroyed() < sm.getMaxMissionProgress(missionIds::DESTROY_CITY_ENEMIES)) {
    return;
  }
  utils.setMissionStatus(missionIds::DESTROY_CITY_ENEMIES, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// The base and the count, in either order; the secondary missions play no part.
void Map_L1_3::checkForVictory() {
  if (!getEnemyBaseIsCaptured() ||
      sm.getMissionStatus(missionIds::DESTROY_CITY_ENEMIES) != MissionStatus::ACCOMPLISHED) {
    return;
  }
  utils.setMissionStatus(missionIds::LIBERATE_CITY, MissionStatus::ACCOMPLISHED);
  startVictoryCutscene();
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L1_3::moveCameraBack(const engine::TilePtr& tile, double seconds) {
  if (!tile) return;
  sm.moveCameraEx(tile->getMapPositionX(), tile->getMapPositionY(), 0.7, seconds, true);
}

// No input block of its own: the briefing plays over the map.
void Map_L1_3::startIntroCutscene() {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_INTRO_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_INTRO_FLAVOR2, 5);
  sm.revealBlackFog(CITY_CENTER_X, CITY_CENTER_Y, 2);
  sm.moveCameraEx(CITY_CENTER_X, CITY_CENTER_Y, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_INTRO_FLAVOR3, 5);
  moveCameraBack(camera, 3);
  utils.antiRush();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_INTRO_FLAVOR4, 3);
  utils.endCutscene();
  startMission(missionIds::LIBERATE_CITY);
}

// Plays inside the city-entry callback. Without the base (destroyed: the map is lost
// anyway) the texts still show and the count still opens.
void Map_L1_3::startLiberationCityCutscene() {
  utils.startCutscene();
  if (const UnitPtr base = units.getUnitById(ENEMY_HQ_UNIT_ID)) {
    sm.revealFogOfWar(base->getX(), base->getY(), 1, true);
    sm.moveCameraEx(base->getX(), base->getY(), 0.7, 2, true);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_PRIMARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_PRIMARY2_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_PRIMARY2_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_PRIMARY2_FLAVOR4, 4);
  if (const UnitPtr base = units.getUnitById(ENEMY_HQ_UNIT_ID)) {
    sm.revealFogOfWar(base->getX(), base->getY(), 1, false);
    sm.revealBlackFog(base->getX(), base->getY(), 1);
  }
  utils.endCutscene();
  startMission(missionIds::DESTROY_CITY_ENEMIES);
}

void Map_L1_3::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // a defeat, or this victory, came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_VICTORY_FLAVOR3, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// End of game
// =============================================================================================

// The player's headquarters, the leader tank or the base still held by the computer
// destroyed: transitionToFail and missionFailed of MissionScript, under the trigger
// id "transitionToFail", which stays registered.

// =============================================================================================
// Unit aids: the airfields and their plane waves
// =============================================================================================

void Map_L1_3::airfieldStep(Airfield airfield) {
  const bool south = airfield == Airfield::South;
  const int missionId =
      south ? missionIds::CAPTURE_SOUTHERN_AIRFIELD : missionIds::CAPTURE_NORTHERN_AIRFIELD;
  // Missions not yet started do not hold the waves back.
  if (sm.getMissionStatus(missionId) == MissionStatus::ACCOMPLISHED) return;
  if (airfieldField(airfield, airfieldRecord::isActive) != 1) return;
  if (airfieldField(airfield, airfieldRecord::waveSpawned) != 0) return;
  // A wave of which no plane could be placed is not out: the airfield tries again
  // at the next computer turn start.
  if (spawnPlaneWave(airfieldField(airfield, airfieldRecord::unitId).value_or(-1)) == 0) return;
  setAirfieldField(airfield, airfieldRecord::waveSpawned, 1);
  sm.log(airfieldLogLine(south ? "SOUTH SPAWNED!" : "NORTH SPAWNED!"));
}

int Map_L1_3::spawnPlaneWave(int airfieldId) {
  setUpPlaneUnitPattern();
  // The squad is chosen from the south record for either airfield.
  const int squadId =
      getEnemyAirfieldSouth(airfieldRecord::waveSquadId) == enemySquadIds::PLANE_WAVE_ONE
          ? enemySquadIds::PLANE_WAVE_TWO
          : enemySquadIds::PLANE_WAVE_ONE;
  const Airfield airfield = airfieldId == getEnemyAirfieldSouth(airfieldRecord::unitId)
                                ? Airfield::South
                                : Airfield::North;

  // A plane the engine could not place is booked as down at once.
  int placed = 0;
  const auto spawnPlane = [&](int slot, int tileXField, int tileYField, int idField,
                              int aliveField) {
    const UnitPtr plane =
        sm.spawnUnit(AI_ID, planeWavePattern[slot],
                     airfieldField(airfield, tileXField).value_or(-1),
                     airfieldField(airfield, tileYField).value_or(-1), squadId);
    setAirfieldField(airfield, idField, plane ? plane->getId() : UNSET);
    setAirfieldField(airfield, aliveField, plane ? 1 : 0);
    if (plane) ++placed;
  };
  spawnPlane(0, airfieldRecord::spawnTileX1, airfieldRecord::spawnTileY1,
             airfieldRecord::spawnedUnitId1, airfieldRecord::spawnedUnit1IsAlive);
  spawnPlane(1, airfieldRecord::spawnTileX2, airfieldRecord::spawnTileY2,
             airfieldRecord::spawnedUnitId2, airfieldRecord::spawnedUnit2IsAlive);
  if (placed == 0) return 0;
  setAirfieldField(airfield, airfieldRecord::waveSquadId, squadId);

  sm.removeAllOrders(squadId);
  const int moveOrder = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 1, AiOrder::MOVE);
  sm.enableOrderFlag(moveOrder, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.enableOrderFlag(moveOrder, AiOrderFlag::FLAG_STACK_TOGETHER);
  const int attackOrder =
      sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(attackOrder, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  return placed;
}

// Heavier planes come more often as the rounds go by; each slot is drawn on its own.
void Map_L1_3::setUpPlaneUnitPattern() {
  for (int& slot : planeWavePattern) {
    slot = planeForRoll(sm.randomInt(0, 1000) + calcRandomFactor());
  }
}

int Map_L1_3::planeForRoll(int r) {
  if (r < 500) return Units::X_PLANE_FIGHTER_LIGHT_FOLGORE;
  if (r < 750) return Units::X_PLANE_FIGHTER_LIGHT_ME109;
  if (r < 900) return Units::X_PLANE_FIGHTER_HEAVY;
  if (r < 950) return Units::X_PLANE_BOMBER_DIVE;
  return Units::X_PLANE_BOMBER_MEDIUM;
}

int Map_L1_3::calcRandomFactor() {
  const int round = sm.getCurrentRound();
  if (round < 5) return 50;
  if (round < 10) return 65;
  if (round < 15) return 125;
  return 200;
}

// The first record field naming the plane books it down; an airfield whose two
// planes are down may send its next wave at the next computer turn start.
void Map_L1_3::onPlaneWaveUnitDestroyed(int currentUnitId) {
  struct Slot {
    Airfield airfield;
    int idField;
    int aliveField;
  };
  static constexpr std::array<Slot, 4> slots{{
      {Airfield::South, airfieldRecord::spawnedUnitId1, airfieldRecord::spawnedUnit1IsAlive},
      {Airfield::South, airfieldRecord::spawnedUnitId2, airfieldRecord::spawnedUnit2IsAlive},
      {Airfield::North, airfieldRecord::spawnedUnitId1, airfieldRecord::spawnedUnit1IsAlive},
      {Airfield::North, airfieldRecord::spawnedUnitId2, airfieldRecord::spawnedUnit2IsAlive},
  }};
  for (const Slot& s : slots) {
    if (airfieldField(s.airfield, s.idField) == currentUnitId) {
      setAirfieldField(s.airfield, s.aliveField, 0);
      break;
    }
  }
  // A record whose flags were never written (no wave yet) has no wave to end.
  for (Airfield airfield : {Airfield::South, Airfield::North}) {
    if (airfieldField(airfield, airfieldRecord::spawnedUnit1IsAlive) == 0 &&
        airfieldField(airfield, airfieldRecord::spawnedUnit2IsAlive) == 0) {
      setAirfieldField(airfield, airfieldRecord::waveSpawned, 0);
      setAirfieldField(airfield, airfieldRecord::waveSquadId, 0);
    }
  }
}

void Map_L1_3::onEnemyAirfieldCaptured(const UnitPtr& /*capturingUnit*/,
                                       const UnitPtr& capturedUnit) {
  deactivateAirfield(capturedUnit ? capturedUnit->getId() : UNSET, true);
}

void Map_L1_3::onEnemyAirfieldDestroyed(const UnitPtr& unit) {
  deactivateAirfield(unit ? unit->getId() : UNSET, false);
}

// Each airfield is told by its own id: a second capture of the south airfield
// (retaken by the computer in between) must not end the north one's mission.
// A wave already out flies on; no new one leaves that airfield.
void Map_L1_3::deactivateAirfield(int airfieldUnitId, bool captured) {
  const int status = captured ? MissionStatus::ACCOMPLISHED : MissionStatus::FAILED;
  if (airfieldUnitId == getEnemyAirfieldSouth(airfieldRecord::unitId)) {
    if (getEnemyAirfieldSouth(airfieldRecord::isActive) == 1) {
      setEnemyAirfieldSouth(airfieldRecord::isActive, 0);
      if (captured) utils.gainGold(0, -1, -1, "steam", 500);
      utils.setMissionStatus(missionIds::CAPTURE_SOUTHERN_AIRFIELD, status);
      if (captured) sm.log(airfieldLogLine("SOUTH DEACTIVATED!"));
    }
  } else if (airfieldUnitId == getEnemyAirfieldNorth(airfieldRecord::unitId)) {
    if (getEnemyAirfieldNorth(airfieldRecord::isActive) == 1) {
      setEnemyAirfieldNorth(airfieldRecord::isActive, 0);
      utils.setMissionStatus(missionIds::CAPTURE_NORTHERN_AIRFIELD, status);
      if (captured) sm.log(airfieldLogLine("NORTH DEACTIVATED!"));
    }
  }
  // Each handler removes its own trigger first.
  if (getEnemyAirfieldSouth(airfieldRecord::isActive) == 0 &&
      getEnemyAirfieldNorth(airfieldRecord::isActive) == 0) {
    if (captured) {
      sm.removeTrigger("onEnemyAirfieldCaptured");
      sm.removeTrigger("onEnemyAirfieldDestroyed");
    } else {
      sm.removeTrigger("onEnemyAirfieldDestroyed");
      sm.removeTrigger("onEnemyAirfieldCaptured");
    }
  }
}

// The first player unit on one of the six tiles.
void Map_L1_3::onPlayerEnterTile() {
  sm.removeTrigger("onPlayerEnterTile");
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, sm.getCurrentRound() + ROUND_OF_ENEMY_CONVOY_SPAWN,
                           "onPlayerTurnStart", "onPlayerTurnStart");
  startAirfieldCutscene();
}

// Plays inside the tile callback.
void Map_L1_3::startAirfieldCutscene() {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  utils.startCutscene();
  sm.revealBlackFog(2, 13, 1);
  sm.moveCameraEx(2, 13, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_SECONDARY1_FLAVOR1, 4);
  sm.revealBlackFog(18, 28, 1);
  sm.moveCameraEx(18, 28, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_SECONDARY1_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_SECONDARY1_FLAVOR3, 5);
  moveCameraBack(camera, 3);
  utils.antiRush();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_SECONDARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_3_SECONDARY2_FLAVOR2, 5);
  utils.endCutscene();
  startMission(missionIds::CAPTURE_SOUTHERN_AIRFIELD);
  startMission(missionIds::CAPTURE_NORTHERN_AIRFIELD);
  startMission(missionIds::DESTROY_CONVOY);
}

// =============================================================================================
// Unit aids: the artillery convoy
// =============================================================================================

// The player's turn start in the round of the airfield cutscene plus 3.
void Map_L1_3::onPlayerTurnStart() {
  sm.removeTrigger("onPlayerTurnStart");
  utils.addCutsceneToQueue(convoyArrivalCutscene());
}

Cutscene Map_L1_3::convoyArrivalCutscene() {
  return Cutscene::of("startEnemyConvoyArrivalCutscene", this,
                      &Map_L1_3::startEnemyConvoyArrivalCutscene);
}

void Map_L1_3::startEnemyConvoyArrivalCutscene() {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  utils.startCutscene();
  sm.revealFogOfWar(14, 4, 2, true);
  sm.moveCameraEx(14, 4, 0.7, 3, true);
  utils.antiRush();
  spawnEnemyConvoy();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_ARRIVAL_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_ARRIVAL_FLAVOR2, 4);
  moveCameraBack(camera, 3);
  sm.revealFogOfWar(14, 4, 2, false);
  sm.revealBlackFog(14, 4, 2);
  utils.endCutscene();
}

// Each gun drives in towed, and its scripted move is over before the next one
// spawns on the tile it left.
void Map_L1_3::spawnEnemyConvoy() {
  for (const ConvoyRow& row : enemyConvoy) {
    const UnitPtr gun =
        sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY, enemySquadIds::CONVOY);
    if (!gun) continue;
    const int gunId = gun->getId();
    sm.retainUnit(gunId);
    _enemyConvoyUnits.push_back(gunId);
    sm.switchUnit(gunId, 0, true);
    sm.moveUnitEx(gunId, row.stopX, row.stopY, true);
    sm.releaseUnit(gunId);
  }
  const int order =
      sm.addOrder(enemySquadIds::CONVOY, CONVOY_GOAL_X, CONVOY_GOAL_Y, -1, 1, AiOrder::MOVE);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_STACK_TOGETHER);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_AVOID_ENEMY);
  sm.storeToDict("_enemyConvoyUnits", engine::DictValue(_enemyConvoyUnits));
  // Only the guns placed can be destroyed: the target is those that came.
  const int placed = static_cast<int>(_enemyConvoyUnits.size());
  if (placed == 0) {
    sm.log("no convoy gun placed");
  } else if (placed < ARTILLERY_CONVOY_UNITS_TO_DESTROY) {
    sm.setMaxMissionProgress(missionIds::DESTROY_CONVOY, placed);
  }
}

bool Map_L1_3::checkForEnemyConvoyUnit(int unitId) const {
  return std::find(_enemyConvoyUnits.begin(), _enemyConvoyUnits.end(), unitId) !=
         _enemyConvoyUnits.end();
}

// A convoy gun at its goal; other units of the computer there change nothing.
void Map_L1_3::onEnemyEnterRadius(int /*tileX*/, int /*tileY*/, int /*playerId*/,
                                  int /*unitTemplateId*/, int unitId, bool /*hasSmoke*/) {
  if (!checkForEnemyConvoyUnit(unitId)) return;
  sm.removeTrigger("onEnemyEnterRadius");
  setEnemyConvoyHasReachedDestination(true);
  sm.setMissionStatus(missionIds::DESTROY_CONVOY, MissionStatus::FAILED);
  utils.addCutsceneToQueue(convoyFailedCutscene());
}

Cutscene Map_L1_3::convoyFailedCutscene() {
  return Cutscene::of("destroyEnemyConvoyFailedCutscene", this,
                      &Map_L1_3::destroyEnemyConvoyFailedCutscene);
}

// Counted whatever the mission's state: after the failure the popups still show.
void Map_L1_3::countConvoyLoss() {
  utils.incrementMissionProgress(missionIds::DESTROY_CONVOY);
  setArtilleryConvoyUnitsDestroyed(sm.getMissionProgress(missionIds::DESTROY_CONVOY));
  utils.missionProgressFunction(missionIds::DESTROY_CONVOY, destroyConvoyEnd());
}

Cutscene Map_L1_3::destroyConvoyEnd() {
  return Cutscene::of("showDestroyConvoyUnitsMissionProgress", this,
                      &Map_L1_3::showDestroyConvoyUnitsMissionProgress);
}

// Played by the queue; once the convoy got through it changes nothing.
void Map_L1_3::showDestroyConvoyUnitsMissionProgress() {
  if (getArtilleryConvoyUnitsDestroyed() < sm.getMaxMissionProgress(missionIds::DESTROY_CONVOY) ||
      getEnemyConvoyHasReachedDestination()) {
    return;
  }
  sm.removeTrigger("onEnemyEnterRadius");
  sm.setMissionStatus(missionIds::DESTROY_CONVOY, MissionStatus::ACCOMPLISHED);
  utils.gainGold(500, -1, -1, "", 0);
  utils.addCutsceneToQueue(convoyAccomplishedCutscene());
}

Cutscene Map_L1_3::convoyAccomplishedCutscene() {
  return Cutscene::of("destroyEnemyConvoyAccomplishedCutscene", this,
                      &Map_L1_3::destroyEnemyConvoyAccomplishedCutscene);
}

void Map_L1_3::destroyEnemyConvoyAccomplishedCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_ACCOMPLISHMENT_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_ACCOMPLISHMENT_FLAVOR2, 3);
  utils.endCutscene();
}

// The surviving guns leave the map and three others take position in the city.
void Map_L1_3::destroyEnemyConvoyFailedCutscene() {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  utils.startCutscene();
  sm.revealFogOfWar(14, 24, 2, true);
  sm.moveCameraEx(14, 24, 0.7, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_FAILURE_FLAVOR1, 3);
  despawnEnemyConvoy();
  spawnCityArtillery();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_FAILURE_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_CONVOY_FAILURE_FLAVOR3, 4);
  moveCameraBack(camera, 2);
  sm.revealFogOfWar(14, 24, 2, false);
  sm.revealBlackFog(14, 24, 2);
  utils.endCutscene();
}

// Guns destroyed on the way are skipped; the others are taken off, not destroyed.
void Map_L1_3::despawnEnemyConvoy() {
  for (int gunId : _enemyConvoyUnits) {
    if (!units.getUnitById(gunId)) continue;
    sm.retainUnit(gunId);
    sm.moveUnitEx(gunId, CONVOY_EXIT_X, CONVOY_EXIT_Y, true);
    sm.removeUnitEx(gunId, true);
    sm.releaseUnit(gunId);
  }
}

// =============================================================================================
// Unit aids: the city guns and the counter-waves
// =============================================================================================

void Map_L1_3::spawnCityArtillery() {
  for (const CityArtilleryRow& row : enemyCityArtilleryAdds) {
    const UnitPtr gun = sm.spawnUnit(AI_ID, row.templateId, row.x, row.y, row.squadId);
    if (!gun) continue;
    const int gunId = gun->getId();
    sm.retainUnit(gunId);
    _enemyCityArtilleryAddUnits.push_back(gunId);
    sm.camouflageUnit(gunId);
    const int radius = row.templateId == Units::X_ARTILLERY_HOWITZER ? orderRadius::howitzer
                                                                     : orderRadius::artillery;
    sm.addOrder(row.squadId, gun->getX(), gun->getY(), -1, radius, AiOrder::DEFEND);
    sm.releaseUnit(gunId);
  }
  sm.storeToDict("_enemyCityArtilleryAddUnits", engine::DictValue(_enemyCityArtilleryAddUnits));
}

// The wave gathers, then attacks the city centre and holds it.
void Map_L1_3::spawnEnemyCityWave(std::span<const CityWaveRow> enemyUnitTable) {
  if (enemyUnitTable.empty()) return;
  for (const CityWaveRow& row : enemyUnitTable) {
    const UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY, row.squadId);
    if (!unit) continue;
    const int unitId = unit->getId();
    sm.retainUnit(unitId);
    _enemyCityWaveUnits.push_back(unitId);
    sm.moveUnitEx(unitId, row.gatherX, row.gatherY, true);
    sm.releaseUnit(unitId);
  }
  const int squadId = enemyUnitTable.front().squadId;
  const int moveOrder =
      sm.addOrder(squadId, CITY_CENTER_X, CITY_CENTER_Y, -1, 2, AiOrder::MOVE);
  sm.enableOrderFlag(moveOrder, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.enableOrderFlag(moveOrder, AiOrderFlag::FLAG_STACK_TOGETHER);
  sm.addOrder(squadId, CITY_CENTER_X, CITY_CENTER_Y, -1, 2, AiOrder::DEFEND);
  sm.storeToDict("_enemyCityWaveUnits", engine::DictValue(_enemyCityWaveUnits));
  setEnemyCityWaveIsDestroyed(false);
}

void Map_L1_3::onEnemySquadDestroyed(int squadId) {
  if (squadId == enemySquadIds::CITY_WAVE_ONE || squadId == enemySquadIds::CITY_WAVE_TWO) {
    setEnemyCityWaveIsDestroyed(true);
  }
}

// =============================================================================================
// Getters and setters
// =============================================================================================

void Map_L1_3::setEnemyBaseIsCaptured(bool value) {
  writeThrough("enemyBaseIsCaptured", enemyBaseIsCaptured, value);
}

// Unclamped: kills past the target are stored as they are.
void Map_L1_3::setCityEnemiesDestroyed(int value) {
  writeThrough("cityEnemiesDestroyed", cityEnemiesDestroyed, value);
}

void Map_L1_3::incrementCityEnemiesDestroyed() {
  setCityEnemiesDestroyed(getCityEnemiesDestroyed() + 1);
}

void Map_L1_3::setPlayerHasEnteredCity(bool value) {
  writeThrough("playerHasEnteredCity", playerHasEnteredCity, value);
}

void Map_L1_3::setRoundOfCityEntrance(int value) {
  writeThrough("roundOfCityEntrance", roundOfCityEntrance, value);
}

void Map_L1_3::setEnemyConvoyHasReachedDestination(bool value) {
  writeThrough("enemyConvoyHasReachedDestination", enemyConvoyHasReachedDestination, value);
}

void Map_L1_3::setArtilleryConvoyUnitsDestroyed(int value) {
  writeThrough("artilleryConvoyUnitsDestroyed", artilleryConvoyUnitsDestroyed, value);
}

void Map_L1_3::setEnemyCityWaveIsDestroyed(bool value) {
  writeThrough("enemyCityWaveIsDestroyed", enemyCityWaveIsDestroyed, value);
}

std::optional<int> Map_L1_3::getEnemyAirfieldNorth(int identifier) const {
  return airfieldField(Airfield::North, identifier);
}

std::optional<int> Map_L1_3::getEnemyAirfieldSouth(int identifier) const {
  return airfieldField(Airfield::South, identifier);
}

void Map_L1_3::setEnemyAirfieldNorth(int identifier, int value) {
  setAirfieldField(Airfield::North, identifier, value);
}

void Map_L1_3::setEnemyAirfieldSouth(int identifier, int value) {
  setAirfieldField(Airfield::South, identifier, value);
}

std::optional<int> Map_L1_3::airfieldField(Airfield airfield, int identifier) const {
  const engine::IntList& record =
      airfield == Airfield::South ? enemyAirfieldSouth : enemyAirfieldNorth;
  if (identifier < 1 || identifier > static_cast<int>(record.size())) return std::nullopt;
  return record[identifier - 1];
}

// The record grows by the fields its first wave adds; saved whole at every change.
void Map_L1_3::setAirfieldField(Airfield airfield, int identifier, int value) {
  if (identifier < 1) return;
  const bool south = airfield == Airfield::South;
  engine::IntList& record = south ? enemyAirfieldSouth : enemyAirfieldNorth;
  if (identifier > static_cast<int>(record.size())) record.resize(identifier, UNSET);
  record[identifier - 1] = value;
  sm.storeToDict(south ? "enemyAirfieldSouth" : "enemyAirfieldNorth", engine::DictValue(record));
}

void registerMap_L1_3(engine::MapRegistry& registry) { registry.add<Map_L1_3>("Map_L1_3"); }

}  // namespace maps
