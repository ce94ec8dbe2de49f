#include "maps/allied/Map_L3_1.h"

#include <algorithm>
#include <string>

#include "engine/hex_tile.h"
#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

// =============================================================================================
// Constants and tables
// =============================================================================================

const Map_L3_1::PlaneWaveTable Map_L3_1::enemyWesternPlaneWave{{
    {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 2, 33, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST},
}};

const Map_L3_1::PlaneWaveTable Map_L3_1::enemyEasternPlaneWave{{
    {Units::X_PLANE_FIGHTER_LIGHT_ME109, 3, 34, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST},
}};

// Two spawn tiles in turn: each unit drives off before the next but one arrives.
const Map_L3_1::ReinforcementTable Map_L3_1::enemyReinforcements{{
    {Units::X_INFANTRY_MG, 17, 25, 14, 25, enemySquadIds::REINFORCEMENTS},
    {Units::X_INFANTRY_AT, 17, 24, 15, 24, enemySquadIds::REINFORCEMENTS},
    {Units::X_TANK_DESTROYER, 17, 25, 15, 25, enemySquadIds::REINFORCEMENTS},
    {Units::X_TANK_LIGHT_FIAT_L6, 17, 24, 16, 24, enemySquadIds::REINFORCEMENTS},
    {Units::X_INFANTRY_FLAME, 17, 25, 16, 25, enemySquadIds::REINFORCEMENTS},
}};

// One DEFEND each, no flags, given once at the start; the mines get none.
const std::array<MissionScript::StandingOrder, 14> Map_L3_1::standingOrders{{
    {enemySquadIds::DEFENDER_CROSSROAD, 9, 6, -1, RADIUS_NORMAL},
    {enemySquadIds::DEFENDER_VILLAGE_SOUTH, 14, 5, -1, RADIUS_NORMAL},
    {enemySquadIds::DEFENDER_RUINS, 4, 13, -1, RADIUS_NORMAL},
    {enemySquadIds::DEFENDER_CANYON, 13, 13, -1, RADIUS_SHORT},
    {enemySquadIds::DEFENDER_DRY_LAKE, 2, 25, -1, RADIUS_NORMAL},
    {enemySquadIds::DEFENDER_HQ_ENTRANCE, 10, 26, -1, RADIUS_NORMAL},
    {enemySquadIds::DEFENDER_AIRFIELD, 2, 31, -1, RADIUS_NORMAL},
    {enemySquadIds::DEFENDER_HQ, 14, 33, -1, RADIUS_NORMAL},
    {enemySquadIds::MG_NEST_AIRFIELD, 1, 33, -1, RADIUS_WIDE},
    {enemySquadIds::SNIPER_RUINS, 4, 15, -1, RADIUS_WIDE},
    {enemySquadIds::ARTILLERY_CANYON_HOWITZER_ONE, 15, 16, -1, RADIUS_HOWITZER},
    {enemySquadIds::ARTILLERY_TRUCK_AA, 9, 28, -1, RADIUS_ARTILLERY},
    {enemySquadIds::ARTILLERY_HQ_AA, 14, 34, -1, RADIUS_ARTILLERY},
    {enemySquadIds::ARTILLERY_HQ_AT, 16, 32, -1, RADIUS_ARTILLERY},
}};

Map_L3_1::Map_L3_1(const engine::EngineInterfaces& engine) : MissionScript("Map_L3_1", engine) {
  expose("onGameStart", &Map_L3_1::onGameStart);
  expose("loadValues", &Map_L3_1::loadValues);
  expose("startIntroCutscene", &Map_L3_1::startIntroCutscene);
  expose("onEnemyTurnStart", &Map_L3_1::onEnemyTurnStart);
  expose("onEnemyAttacked", &Map_L3_1::onEnemyAttacked);
  expose("onEnemyUnitDestroyed", &Map_L3_1::onEnemyUnitDestroyed);
  expose("onEnemySquadDestroyed", &Map_L3_1::onEnemySquadDestroyed);
  expose("onEnemyHqCaptured", &Map_L3_1::onEnemyHqCaptured);
  expose("onEnemyAirfieldCaptured", &Map_L3_1::onEnemyAirfieldCaptured);
  expose("onEnemyAirfieldDestroyed", &Map_L3_1::onEnemyAirfieldDestroyed);
  expose("onUnitDropped", &Map_L3_1::onUnitDropped);
  expose("onPlayerEnterCrossroadArea", &Map_L3_1::onPlayerEnterCrossroadArea);
  expose("onPlayerEnterSandstormArea", &Map_L3_1::onPlayerEnterSandstormArea);
  expose("onPlayerEnterEnemyBase", &Map_L3_1::onPlayerEnterEnemyBase);
  expose("stopAttackingHint", &Map_L3_1::stopAttackingHint);
  expose("testing", &Map_L3_1::testing);
  expose("removeSquads", &Map_L3_1::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  exposeAttackedWarning("showAttackedWarningForDepot", Units::L_BUILDING_HQ);
  addQueueableCutscenes({
      westernRouteEnd(),
      easternRouteEnd(),
      reinforcementEnd(),
      airfieldMissionCutscene(),
      Cutscene::of("playEnemyReinforcementSpawnCutscene", this,
                   &Map_L3_1::playEnemyReinforcementSpawnCutscene),
  });
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L3_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  initWesternEnemyPlaneWaveSpawn();
  initEasternEnemyPlaneWaveSpawn();
  // The headquarters is to be taken, not destroyed. Map data without it is
  // left as it is rather than crashing the script.
  utils.setIsAttackable(ENEMY_HQ_UNIT_ID, false);
  // The fixed sandstorm field in the west; never moved, never removed.
  sm.spawnSandstorm(6, 12, 2, false, true);
  sm.spawnSandstorm(4, 14, 2, false, true);
  sm.spawnSandstorm(2, 14, 2, false, true);
  sm.spawnSandstorm(1, 17, 1, false, true);
  sm.spawnSandstorm(3, 12, 1, false, true);
  sm.spawnSandstorm(4, 17, 1, false, true);
  sm.gainGold(PLAYER_ID, 750);
  sm.gainGold(PLAYER_ID, 750, "steam");
  sm.sleep(0, "startIntroCutscene");
}

void Map_L3_1::storeValues() {
  enemyAirfieldIsCapturedDestroyed = storeValue("enemyAirfieldIsCapturedDestroyed", false);
  westernSource.store();
  easternSource.store();
  cutsceneAirfieldMissionHasShown = storeValue("cutsceneAirfieldMissionHasShown", false);
  cutsceneReinforcementMissionHasShown =
      storeValue("cutsceneReinforcementMissionHasShown", false);
  _enemyReinforcementUnits = storeValue("_enemyReinforcementUnits", engine::IntList{});
  enemiesOfWesternRouteDestroyed = storeValue("enemiesOfWesternRouteDestroyed", 0);
  enemiesOfEasternRouteDestroyed = storeValue("enemiesOfEasternRouteDestroyed", 0);
  enemyReinforcementsDestroyed = storeValue("enemyReinforcementsDestroyed", 0);
}

// The counters and the reinforcement's list set targets: a damaged save is brought back
// into range (and logged) before they are used.
void Map_L3_1::loadValues() {
  enemyAirfieldIsCapturedDestroyed = readValue<bool>("enemyAirfieldIsCapturedDestroyed");
  westernSource.load();
  easternSource.load();
  cutsceneAirfieldMissionHasShown = readValue<bool>("cutsceneAirfieldMissionHasShown");
  cutsceneReinforcementMissionHasShown = readValue<bool>("cutsceneReinforcementMissionHasShown");
  _enemyReinforcementUnits = readValue<engine::IntList>("_enemyReinforcementUnits");
  if (_enemyReinforcementUnits.size() > enemyReinforcements.size()) {
    sm.log("saved value _enemyReinforcementUnits out of range: " +
           std::to_string(_enemyReinforcementUnits.size()) + " units, the first " +
           std::to_string(enemyReinforcements.size()) + " kept");
    _enemyReinforcementUnits.resize(enemyReinforcements.size());
  }
  enemiesOfWesternRouteDestroyed =
      Saved<int>(sm, "enemiesOfWesternRouteDestroyed", 0,
                 SavedRange{0, ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY})
          .get();
  enemiesOfEasternRouteDestroyed =
      Saved<int>(sm, "enemiesOfEasternRouteDestroyed", 0,
                 SavedRange{0, ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY})
          .get();
  enemyReinforcementsDestroyed =
      Saved<int>(sm, "enemyReinforcementsDestroyed", 0,
                 SavedRange{0, REINFORCEMENT_UNITS_TO_DESTROY})
          .get();
}

// Opens the mission only while it has not started: an airfield taken before its
// briefing stays accomplished. The counted missions take the kills made so far,
// and one whose count is already full ends at once, as nothing is left to count.
void Map_L3_1::startMission(int missionId) {
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  if (missionId == missionIds::CLEAR_EASTERN_ROUTE) {
    utils.setMissionProgress(missionId, getEnemiesOfEasternRouteDestroyed(),
                             ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY);
    openMission(missionId, easternRouteEnd());
  } else if (missionId == missionIds::CLEAR_WESTERN_ROUTE) {
    utils.setMissionProgress(missionId, getEnemiesOfWesternRouteDestroyed(),
                             ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY);
    openMission(missionId, westernRouteEnd());
  } else if (missionId == missionIds::DESTROY_ENEMY_REINFORCEMENTS) {
    utils.setMissionProgress(missionId, getEnemyReinforcementsDestroyed(), reinforcementTarget());
    openMission(missionId, reinforcementEnd());
    // A reinforcement that placed nobody leaves nothing to destroy.
    if (reinforcementTarget() == 0) {
      utils.missionProgressFunction(missionId, reinforcementEnd());
    }
  } else {
    openMission(missionId);
  }
}

int Map_L3_1::reinforcementTarget() const {
  return static_cast<int>(_enemyReinforcementUnits.size());
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L3_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_HQ_UNIT_ID, "onEnemyHqCaptured",
                              "onEnemyHqCaptured");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_AIRFIELD_UNIT_ID, "onEnemyAirfieldCaptured",
                              "onEnemyAirfieldCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_AIRFIELD_UNIT_ID, "onEnemyAirfieldDestroyed",
                               "onEnemyAirfieldDestroyed");
  // The base reached from the air: onUnitDropped tests the aimed tile.
  sm.addOnDropUnitTrigger(GlobalAbility::PARATROOPER, PLAYER_ID, -1, -1, -1, "onUnitDropped",
                          "onUnitDropped");
  utils.addOnEnterAreaTrigger(10, 5, 5, PLAYER_ID, -1, -1, true, "onPlayerEnterCrossroadArea",
                              "onPlayerEnterCrossroadArea");
  // Three alert areas under one id: the first entered removes all three.
  utils.addOnEnterAreaTrigger(3, 17, 4, PLAYER_ID, -1, -1, true, "onPlayerEnterSandstormArea",
                              "onPlayerEnterSandstormArea");
  utils.addOnEnterAreaTrigger(8, 10, 1, PLAYER_ID, -1, -1, true, "onPlayerEnterSandstormArea",
                              "onPlayerEnterSandstormArea");
  utils.addOnEnterAreaTrigger(6, 15, 1, PLAYER_ID, -1, -1, true, "onPlayerEnterSandstormArea",
                              "onPlayerEnterSandstormArea");
  utils.addOnEnterAreaTrigger(14, 32, 3, PLAYER_ID, -1, -1, true, "onPlayerEnterEnemyBase",
                              "onPlayerEnterEnemyBase");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarningForDepot",
                                 "showAttackedWarningForDepot");
}

// =============================================================================================
// Events: route and reinforcement kills (counted objectives)
// =============================================================================================

// Counted from the game's start whatever the mission's status; the engine's
// progress is the count and the saved counters are its clamped copies.
void Map_L3_1::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int squadId = unit->getSquadId();
  if (squadId == enemySquadIds::DEFENDER_RUINS || squadId == enemySquadIds::SNIPER_RUINS) {
    utils.incrementMissionProgress(missionIds::CLEAR_WESTERN_ROUTE);
    setEnemiesOfWesternRouteDestroyed(sm.getMissionProgress(missionIds::CLEAR_WESTERN_ROUTE));
    utils.missionProgressFunction(missionIds::CLEAR_WESTERN_ROUTE, westernRouteEnd());
  } else if (squadId == enemySquadIds::DEFENDER_CANYON ||
             squadId == enemySquadIds::ARTILLERY_CANYON_HOWITZER_ONE) {
    utils.incrementMissionProgress(missionIds::CLEAR_EASTERN_ROUTE);
    setEnemiesOfEasternRouteDestroyed(sm.getMissionProgress(missionIds::CLEAR_EASTERN_ROUTE));
    utils.missionProgressFunction(missionIds::CLEAR_EASTERN_ROUTE, easternRouteEnd());
  } else if (squadId == enemySquadIds::REINFORCEMENTS) {
    utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_REINFORCEMENTS);
    setEnemyReinforcementsDestroyed(
        sm.getMissionProgress(missionIds::DESTROY_ENEMY_REINFORCEMENTS));
    utils.missionProgressFunction(missionIds::DESTROY_ENEMY_REINFORCEMENTS, reinforcementEnd());
  }
}

Cutscene Map_L3_1::westernRouteEnd() {
  return Cutscene::of("showWesternRouteMissionProgress", this,
                      &Map_L3_1::showWesternRouteMissionProgress);
}

Cutscene Map_L3_1::easternRouteEnd() {
  return Cutscene::of("showEasternRouteMissionProgress", this,
                      &Map_L3_1::showEasternRouteMissionProgress);
}

Cutscene Map_L3_1::reinforcementEnd() {
  return Cutscene::of("showReinforcementMissionProgress", this,
                      &Map_L3_1::showReinforcementMissionProgress);
}

void Map_L3_1::showWesternRouteMissionProgress() {
  if (getEnemiesOfWesternRouteDestroyed() >= ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY) {
    sm.setMissionStatus(missionIds::CLEAR_WESTERN_ROUTE, MissionStatus::ACCOMPLISHED);
  }
}

void Map_L3_1::showEasternRouteMissionProgress() {
  if (getEnemiesOfEasternRouteDestroyed() >= ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY) {
    sm.setMissionStatus(missionIds::CLEAR_EASTERN_ROUTE, MissionStatus::ACCOMPLISHED);
  }
}

void Map_L3_1::showReinforcementMissionProgress() {
  if (getEnemyReinforcementsDestroyed() >= reinforcementTarget()) {
    sm.setMissionStatus(missionIds::DESTROY_ENEMY_REINFORCEMENTS, MissionStatus::ACCOMPLISHED);
  }
  checkForVictory();
}

// =============================================================================================
// Events: headquarters, airfield, first plane attack
// =============================================================================================

void Map_L3_1::onEnemyHqCaptured() {
  sm.removeTrigger("onEnemyHqCaptured");
  sm.setMissionStatus(missionIds::CAPTURE_HQ, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// Captured or destroyed, the airfield ends both plane sources; a wave in the
// air flies on.
void Map_L3_1::onEnemyAirfieldCaptured(const UnitPtr& /*capturingUnit*/,
                                       const UnitPtr& /*capturedUnit*/) {
  sm.removeTrigger("onEnemyAirfieldCaptured");
  sm.removeTrigger("onEnemyAirfieldDestroyed");
  sm.setMissionStatus(missionIds::CAPTURE_DESTROY_AIRFIELD, MissionStatus::ACCOMPLISHED);
  setEnemyAirfieldIsCapturedDestroyed(true);
  westernSource.stop();
  easternSource.stop();
}

void Map_L3_1::onEnemyAirfieldDestroyed(const UnitPtr& /*unit*/) {
  sm.removeTrigger("onEnemyAirfieldDestroyed");
  sm.removeTrigger("onEnemyAirfieldCaptured");
  sm.setMissionStatus(missionIds::CAPTURE_DESTROY_AIRFIELD, MissionStatus::ACCOMPLISHED);
  setEnemyAirfieldIsCapturedDestroyed(true);
  westernSource.stop();
  easternSource.stop();
}

// The first attack by a fighter or dive bomber briefs the airfield mission. The
// medium bomber (61) lies outside the range.
void Map_L3_1::onEnemyAttacked(const UnitPtr& attackerUnit, int /*isAoe*/,
                               const UnitPtr& /*defenderUnit*/,
                               const ObjectListPtr& /*defenderUnits*/, int /*unitsHit*/) {
  if (!attackerUnit) return;
  const int templateId = attackerUnit->getTemplateId();
  if (templateId >= Units::X_PLANE_FIGHTER_LIGHT_FOLGORE &&
      templateId <= Units::X_PLANE_BOMBER_DIVE && !getCutsceneAirfieldMissionHasShown()) {
    setCutsceneAirfieldMissionHasShown(true);
    utils.addCutsceneToQueue(airfieldMissionCutscene());
  }
}

Cutscene Map_L3_1::airfieldMissionCutscene() {
  return Cutscene::of("playAirfieldMissionCutscene", this,
                      &Map_L3_1::playAirfieldMissionCutscene);
}

void Map_L3_1::stopAttackingHint(const UnitPtr& /*attacker*/, int /*isAoe*/,
                                 const UnitPtr& /*defender*/,
                                 const ObjectListPtr& /*allUnitsHit*/, int /*unitsHitCount*/) {}

// =============================================================================================
// Events: areas and the paratroopers' twin of the base area
// =============================================================================================

void Map_L3_1::onPlayerEnterCrossroadArea() {
  sm.removeTrigger("onPlayerEnterCrossroadArea");
  startCrossroadCutscene();
}

void Map_L3_1::onPlayerEnterSandstormArea() {
  sm.removeTrigger("onPlayerEnterSandstormArea");
  startSandstormCutscene();
}

// Whichever of the two base triggers fires first removes both.
void Map_L3_1::onPlayerEnterEnemyBase() {
  sm.removeTrigger("onPlayerEnterEnemyBase");
  sm.removeTrigger("onUnitDropped");
  utils.addCutsceneToQueue(Cutscene::of("playEnemyReinforcementSpawnCutscene", this,
                                        &Map_L3_1::playEnemyReinforcementSpawnCutscene));
}

// Drops are watched everywhere; the rectangle x 13 to 15, y 32 to 34 around the
// headquarters stands for the base. The aimed tile counts, not the landing one.
void Map_L3_1::onUnitDropped(int targetTileX, int targetTileY, int /*spawnedTileX*/,
                             int /*spawnedTileY*/, const UnitPtr& /*dropedUnit*/) {
  if (targetTileX < 13 || targetTileX > 15 || targetTileY < 32 || targetTileY > 34) return;
  sm.removeTrigger("onPlayerEnterEnemyBase");
  sm.removeTrigger("onUnitDropped");
  utils.addCutsceneToQueue(Cutscene::of("playEnemyReinforcementSpawnCutscene", this,
                                        &Map_L3_1::playEnemyReinforcementSpawnCutscene));
}

// =============================================================================================
// Enemy side: standing orders
// =============================================================================================

void Map_L3_1::addAiOrders() {
  for (const StandingOrder& o : standingOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// =============================================================================================
// Enemy side: the two plane sources of the airfield (wave respawn timers)
// =============================================================================================

void Map_L3_1::initWesternEnemyPlaneWaveSpawn() { westernSource.start(sm.getCurrentRound()); }

void Map_L3_1::initEasternEnemyPlaneWaveSpawn() { easternSource.start(sm.getCurrentRound()); }

// A wave is due the interval after the stamp. One that placed no plane (its tile
// taken) is not out: the source waits another interval and tries again.
void Map_L3_1::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int /*roundId*/) {
  westernSource.trySpawn(sm.getCurrentRound(), AIRCRAFT_WAVE_SPAWN_INTERVAL,
                         [this] { return spawnEnemyPlaneWave(&enemyWesternPlaneWave); });
  easternSource.trySpawn(sm.getCurrentRound(), AIRCRAFT_WAVE_SPAWN_INTERVAL,
                         [this] { return spawnEnemyPlaneWave(&enemyEasternPlaneWave); });
}

// A wave's end restamps its source whether or not the source is still active.
void Map_L3_1::onEnemySquadDestroyed(int squadId) {
  if (squadId == enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST) {
    easternSource.waveEnded(sm.getCurrentRound());
  } else if (squadId == enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST) {
    westernSource.waveEnded(sm.getCurrentRound());
  }
}

// Rows whose tile is taken are skipped; the squad is ordered at the leader tank
// either way (every wave of a source reuses its squad id).
int Map_L3_1::spawnEnemyPlaneWave(const PlaneWaveTable* unitTable) {
  if (!unitTable || unitTable->empty()) return 0;
  int placed = 0;
  for (const PlaneWaveRow& row : *unitTable) {
    if (units.getUnitAt(row.tileX, row.tileY)) continue;
    if (sm.spawnUnit(AI_ID, row.templateId, row.tileX, row.tileY, row.squadId)) ++placed;
  }
  const int squadId = unitTable->front().squadId;
  const int move =
      sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 1, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attack = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  return placed;
}

// =============================================================================================
// Enemy side: the reinforcement spawner
// =============================================================================================

// Each unit is held for the script while it drives to its tile, so the spawn
// tile is free again for the row after next. A row the engine could not place
// is left out rather than driven.
void Map_L3_1::spawnEnemyReinforcements(const ReinforcementTable& enemyUnitTable) {
  for (const ReinforcementRow& row : enemyUnitTable) {
    const UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY, row.squadId);
    if (!unit) continue;
    const int id = unit->getId();
    sm.retainUnit(id);
    _enemyReinforcementUnits.push_back(id);
    sm.moveUnitEx(id, row.targetX, row.targetY, true);
    sm.releaseUnit(id);
  }
  const int squadId = enemyUnitTable.front().squadId;
  const int move = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 3, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attack = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  // The whole list at once, as the save dictionary keeps it.
  sm.storeToDict("_enemyReinforcementUnits", engine::DictValue(_enemyReinforcementUnits));
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L3_1::cameraTile(int& x, int& y) {
  x = 0;
  y = 0;
  if (const engine::TilePtr tile = sm.getCurrentCameraPosition()) {
    x = tile->getMapPositionX();
    y = tile->getMapPositionY();
  }
}

// No camera move and no input block: the briefing is read over the map.
void Map_L3_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_INTRO_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_INTRO_FLAVOR2, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_INTRO_FLAVOR3, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_INTRO_FLAVOR4, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY1_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY1_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY1_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY1_FLAVOR4, 4);
  utils.endCutscene();
  startMission(missionIds::CAPTURE_HQ);
}

// Plays inside the crossroad's callback and opens both routes. Its lines are
// the SECONDARY1 group although the routes carry the SECONDARY2 and 3 titles.
void Map_L3_1::startCrossroadCutscene() {
  utils.startCutscene();
  int cameraX = 0;
  int cameraY = 0;
  cameraTile(cameraX, cameraY);
  sm.revealBlackFog(9, 6, 1);
  sm.revealBlackFog(9, 8, 1);
  sm.revealBlackFog(8, 9, 1);
  sm.revealBlackFog(11, 6, 1);
  sm.revealBlackFog(12, 7, 1);
  sm.moveCameraEx(9, 6, 0.7, 1.5, true);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR1, 3);
  sm.wait(0.5);
  sm.moveCameraEx(8, 8, 0.7, 1.5, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR2, 2);
  sm.wait(0.5);
  sm.moveCameraEx(10, 6, 0.7, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR3, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR4, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR5, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR6, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY1_FLAVOR7, 5);
  sm.wait(0.5);
  sm.moveCameraEx(cameraX, cameraY, 0.7, 2, true);
  utils.endCutscene();
  startMission(missionIds::CLEAR_WESTERN_ROUTE);
  startMission(missionIds::CLEAR_EASTERN_ROUTE);
}

void Map_L3_1::startSandstormCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SANDSTORM_ALERT_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SANDSTORM_ALERT_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SANDSTORM_ALERT_FLAVOR3, 3);
  utils.endCutscene();
}

// Queued at the first plane attack; its lines are the SECONDARY2 group, its
// mission the one titled SECONDARY1.
void Map_L3_1::playAirfieldMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY2_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY2_FLAVOR2, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_SECONDARY2_FLAVOR3, 5);
  utils.endCutscene();
  startMission(missionIds::CAPTURE_DESTROY_AIRFIELD);
}

// The reinforcement drives in while the camera watches its tiles.
void Map_L3_1::playEnemyReinforcementSpawnCutscene() {
  utils.startCutscene();
  int cameraX = 0;
  int cameraY = 0;
  cameraTile(cameraX, cameraY);
  sm.revealFogOfWar(16, 24, 1, true);
  sm.revealFogOfWar(16, 25, 1, true);
  sm.revealFogOfWar(14, 25, 1, true);
  sm.moveCameraEx(14, 24, 0.7, 2.5, true);
  spawnEnemyReinforcements(enemyReinforcements);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY2_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY2_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_PRIMARY2_FLAVOR3, 3);
  sm.wait(0.5);
  sm.revealFogOfWar(16, 24, 1, false);
  sm.revealFogOfWar(16, 25, 1, false);
  sm.revealFogOfWar(14, 25, 1, false);
  sm.moveCameraEx(cameraX, cameraY, 0.7, 2.5, true);
  utils.endCutscene();
  startMission(missionIds::DESTROY_ENEMY_REINFORCEMENTS);
}

// =============================================================================================
// Victory
// =============================================================================================

// The secondary missions do not count. Plays at once, inside the capture or the
// queued end step that completed the second primary mission.
void Map_L3_1::checkForVictory() {
  if (sm.getMissionStatus(missionIds::CAPTURE_HQ) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(missionIds::DESTROY_ENEMY_REINFORCEMENTS) ==
          MissionStatus::ACCOMPLISHED) {
    startVictoryCutscene();
  }
}

void Map_L3_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_VICTORY_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_1_VICTORY_FLAVOR3, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat: the leader tank or the headquarters destroyed (transitionToFail)
// =============================================================================================

// transitionToFail, missionFailed and both attack warnings are MissionScript's.
// No mission of this map is ever failed.

// =============================================================================================
// Developer aids
// =============================================================================================

void Map_L3_1::testing() { sm.spawnUnit(PLAYER_ID, Units::GOD_ALMIGHTY, 1, 1, 0); }

void Map_L3_1::removeSquads(int squadId) { utils.removeSquad({squadId}); }

// =============================================================================================
// Saved values
// =============================================================================================

void Map_L3_1::setEnemyAirfieldIsCapturedDestroyed(bool value) {
  writeThrough("enemyAirfieldIsCapturedDestroyed", enemyAirfieldIsCapturedDestroyed, value);
}

void Map_L3_1::setCutsceneAirfieldMissionHasShown(bool value) {
  writeThrough("cutsceneAirfieldMissionHasShown", cutsceneAirfieldMissionHasShown, value);
}

void Map_L3_1::setCutsceneReinforcementMissionHasShown(bool value) {
  writeThrough("cutsceneReinforcementMissionHasShown", cutsceneReinforcementMissionHasShown,
               value);
}

// The kill counters stop at their targets: later kills raise only the engine's progress.
void Map_L3_1::setEnemiesOfWesternRouteDestroyed(int value) {
  writeThrough("enemiesOfWesternRouteDestroyed", enemiesOfWesternRouteDestroyed,
               value >= ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY ? ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY
                                                            : value);
}

void Map_L3_1::setEnemiesOfEasternRouteDestroyed(int value) {
  writeThrough("enemiesOfEasternRouteDestroyed", enemiesOfEasternRouteDestroyed,
               value >= ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY ? ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY
                                                            : value);
}

void Map_L3_1::setEnemyReinforcementsDestroyed(int value) {
  const int target = std::min(reinforcementTarget(), REINFORCEMENT_UNITS_TO_DESTROY);
  writeThrough("enemyReinforcementsDestroyed", enemyReinforcementsDestroyed,
               value >= target ? target : value);
}

void registerMap_L3_1(engine::MapRegistry& registry) { registry.add<Map_L3_1>("Map_L3_1"); }

}  // namespace maps
