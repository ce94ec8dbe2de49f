#include "maps/allied/Map_L2_1.h"

#include <algorithm>

#include "engine/hex_tile.h"
#include "shared/constants.h"
#include "shared/units.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

// =============================================================================================
// Initialisation
// =============================================================================================

const std::array<Map_L2_1::ReinforcementRow, 3> Map_L2_1::enemyReinforcement{{
    {Units::X_INFANTRY_MG, 20, 17, 19, 14},
    {Units::X_TANK_LIGHT_PANZER_II, 21, 17, 20, 14},
    {Units::X_TANK_MEDIUM_PANZER_III, 20, 17, 19, 15},
}};

// All DEFEND, no flags, in this order; the patrol is left to checkWaypoints.
const std::array<MissionScript::StandingOrder, 9> Map_L2_1::standingOrders{{
    {enemySquadIds::DEFENDER_ENEMY_BASE, -1, -1, ENEMY_HQ_ID, 2},
    {enemySquadIds::DEFENDER_TRENCH_LEFT, 14, 17, -1, 2},
    {enemySquadIds::DEFENDER_TRENCH_RIGHT, 17, 16, -1, 2},
    {enemySquadIds::DEFENDER_MOUNTAIN_PASS, 9, 17, -1, 2},
    {enemySquadIds::DEFENDER_MOUNTAIN, 10, 7, -1, 2},
    {enemySquadIds::DEFENDER_PLATEAU, 20, 2, -1, 3},
    {enemySquadIds::AMBUSH, 3, 4, -1, 3},
    {enemySquadIds::ENEMY_ARTILLERY_PLATEAU, 21, 2, -1, 6},
    {enemySquadIds::ENEMY_ARTILLERY_HEADQUARTER, 18, 20, -1, 6},
}};

Map_L2_1::Map_L2_1(const engine::EngineInterfaces& engine) : MissionScript("Map_L2_1", engine) {
  expose("onGameStart", &Map_L2_1::onGameStart);
  expose("loadValues", &Map_L2_1::loadValues);
  expose("startIntroCutscene", &Map_L2_1::startIntroCutscene);
  expose("checkWaypoints", &Map_L2_1::checkWaypoints);
  expose("onUnitSighted", &Map_L2_1::onUnitSighted);
  expose("onPlayerSighted", &Map_L2_1::onPlayerSighted);
  expose("onEnemySighted", &Map_L2_1::onEnemySighted);
  expose("onEnemyAttacked", &Map_L2_1::onEnemyAttacked);
  expose("onSelectedPlayerUnit", &Map_L2_1::onSelectedPlayerUnit);
  expose("onMortarUnitSelected", &Map_L2_1::onMortarUnitSelected);
  expose("onUnitSmoked", &Map_L2_1::onUnitSmoked);
  expose("onEnemyBaseCaptured", &Map_L2_1::onEnemyBaseCaptured);
  expose("incrementNeutralSuppliesCaptured", &Map_L2_1::incrementNeutralSuppliesCaptured);
  expose("onEnemySquadDestroyed", &Map_L2_1::onEnemySquadDestroyed);
  expose("onPlayerEnterRadius", &Map_L2_1::onPlayerEnterRadius);
  expose("stopAttackingHint", &Map_L2_1::stopAttackingHint);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  addQueueableCutscenes({playerDetectedScene(), hqNormalScene(), hqHardScene(),
                         captureSuppliesScene(), outpostMissionEnd(), smokeMissionEnd()});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L2_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  sm.gainGold(PLAYER_ID, 1000);
  sm.sleep(0, "startIntroCutscene");
}

void Map_L2_1::storeValues() {
  playerIsDetected = storeValue("playerIsDetected", false);
  firstSquadDestroyed = storeValue("firstSquadDestroyed", false);
  neutralSuppliesCaptured = storeValue("neutralSuppliesCaptured", 0);
  enemyBaseIsCaptured = storeValue("enemyBaseIsCaptured", false);
  enemySquadsDestroyed = storeValue("enemySquadsDestroyed", 0);
  unitsSmoked = storeValue("unitsSmoked", 0);
  detectingEnemyUnitId = storeValue("detectingEnemyUnitId", int{UNSET});
  _unitsInSmoke.clear();
  storeIntList("_unitsInSmoke", _unitsInSmoke);
  _enemyReinforcementUnits.clear();
  storeIntList("_enemyReinforcementUnits", _enemyReinforcementUnits);
}

void Map_L2_1::loadValues() {
  playerIsDetected = readValue<bool>("playerIsDetected");
  firstSquadDestroyed = readValue<bool>("firstSquadDestroyed");
  // The counts are checked against their range: a damaged save is logged and read as
  // the nearest bound.
  neutralSuppliesCaptured = Saved<int>(sm, "neutralSuppliesCaptured", 0, SavedRange{0, 2}).get();
  enemyBaseIsCaptured = readValue<bool>("enemyBaseIsCaptured");
  enemySquadsDestroyed =
      Saved<int>(sm, "enemySquadsDestroyed", 0, SavedRange{0, ENEMY_SQUADS_TO_DESTROY}).get();
  unitsSmoked = Saved<int>(sm, "unitsSmoked", 0, SavedRange{0, UNITS_TO_SMOKE}).get();
  detectingEnemyUnitId = readValue<int>("detectingEnemyUnitId");
  _unitsInSmoke = readIntList("_unitsInSmoke");
  _enemyReinforcementUnits = readIntList("_enemyReinforcementUnits");
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L2_1::setTriggers() {
  // The headquarters is to be captured; stopAttackingHint reminds the player.
  if (const UnitPtr hq = units.getUnitById(ENEMY_HQ_ID)) hq->setIsAttackable(false);

  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnUnitSightedTrigger(-1, -1, -1, false, "onUnitSighted", "onUnitSighted");
  sm.addOnAiCalculationTrigger(true, "checkWaypoints", "checkWaypoints");
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnUnitSightedTrigger(AI_ID, -1, -1, false, "onEnemySighted", "onEnemySighted");
  sm.addOnUnitSelectedTrigger(PLAYER_ID, -1, -1, "onSelectedPlayerUnit", "onSelectedPlayerUnit");
  sm.addOnUnitSelectedTrigger(PLAYER_ID, Units::L_ARTILLERY_MORTAR, -1, "onMortarUnitSelected",
                              "onMortarUnitSelected");
  sm.addOnUnitSightedTrigger(PLAYER_ID, -1, -1, false, "onPlayerSighted", "onPlayerSighted");
  sm.addOnSmokeTrigger(PLAYER_ID, -1, -1, -1, -1, "onUnitSmoked", "onUnitSmoked");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_HQ_ID, "onEnemyBaseCaptured",
                              "onEnemyBaseCaptured");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, NEUTRAL_SUPPLY_CRATE_ONE_ID,
                              "incrementNeutralSuppliesCaptured",
                              "incrementNeutralSuppliesCaptured");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, NEUTRAL_SUPPLY_CRATE_TWO_ID,
                              "incrementNeutralSuppliesCaptured",
                              "incrementNeutralSuppliesCaptured");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnEnterTileTrigger(HQ_AREA_X, HQ_AREA_Y, PLAYER_ID, -1, -1, true, "onPlayerEnterRadius",
                           "onPlayerEnterRadius");
  sm.addTriggerRadius("onPlayerEnterRadius", HQ_AREA_X, HQ_AREA_Y, HQ_AREA_RADIUS);
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, Units::N_BUILDING_CRATES, -1, "stopAttackingHint",
                                 "stopAttackingHint");
}

// The patrol has no standing orders: it gets its route at the computer's first
// planning and again each time it has walked it.
void Map_L2_1::checkWaypoints(int squadId, const engine::Value& mainOrderData,
                              const ObjectListPtr& allMainOrderData) {
  if (squadId != enemySquadIds::PATROL) return;
  utils.checkWaypoints(squadId, mainOrderData, allMainOrderData, patrolSquadWayPoints, true);
}

// ---- Stealth --------------------------------------------------------------------------------
//
// One sighting can reach both the catch-all and an owner-filtered registration;
// playerDetected acts only the first time.

void Map_L2_1::onUnitSighted(const UnitPtr& discoveringUnit, const UnitPtr& discoveredUnit) {
  if (discoveringUnit && discoveringUnit->getPlayerId() == AI_ID) {
    onPlayerSighted(discoveringUnit, discoveredUnit);
  } else {
    onEnemySighted(discoveringUnit, discoveredUnit);
  }
}

// Seen by the patrol: smoke on the sighted unit's tile does not hide it.
void Map_L2_1::onPlayerSighted(const UnitPtr& discoveringUnit, const UnitPtr& /*discoveredUnit*/) {
  if (!isPatrolUnit(discoveringUnit)) return;
  playerDetected(discoveringUnit->getId());
}

// The player sees the patrol: only a watcher standing in smoke stays unnoticed.
void Map_L2_1::onEnemySighted(const UnitPtr& discoveringUnit, const UnitPtr& discoveredUnit) {
  if (!isPatrolUnit(discoveredUnit) || !discoveringUnit) return;
  const engine::TilePtr tile = discoveringUnit->getCurrentHexTile();
  if (tile && tile->hasSmoke()) return;
  playerDetected(discoveringUnit->getPlayerId() == AI_ID ? discoveringUnit->getId()
                                                         : discoveredUnit->getId());
}

void Map_L2_1::onEnemyAttacked(const UnitPtr& attacker, int /*isAoe*/, const UnitPtr& /*defender*/,
                               const ObjectListPtr& /*allUnitsHit*/, int /*unitsHitCount*/) {
  if (!isPatrolUnit(attacker)) return;
  playerDetected(attacker->getId());
}

// Final: nothing sets the flag back. The stealth mission fails even before it
// is opened; its later opening keeps the failure.
void Map_L2_1::playerDetected(int detectingUnitId) {
  if (getPlayerIsDetected()) return;
  removeWatchTriggers();
  setDetectingEnemyUnitId(detectingUnitId);
  setPlayerIsDetected(true);
  sm.setMissionStatus(missionIds::AVOID_PATROL, MissionStatus::FAILED);
  utils.addCutsceneToQueue(playerDetectedScene());
}

Cutscene Map_L2_1::playerDetectedScene() {
  return Cutscene::of("playerDetectedCutscene", this, &Map_L2_1::playerDetectedCutscene);
}

void Map_L2_1::removeWatchTriggers() {
  sm.removeTrigger("onUnitSighted");
  sm.removeTrigger("onPlayerSighted");
  sm.removeTrigger("onEnemyAttacked");
  sm.removeTrigger("onEnemySighted");
}

// The stealth phase is over once the headquarters area is reached.
void Map_L2_1::onPlayerEnterRadius() {
  sm.removeTrigger("onPlayerEnterRadius");
  removeWatchTriggers();
  prepareHqCutscene();
}

void Map_L2_1::prepareHqCutscene() {
  utils.addCutsceneToQueue(getPlayerIsDetected() ? hqHardScene() : hqNormalScene());
}

Cutscene Map_L2_1::hqNormalScene() {
  return Cutscene::of("hqCutsceneNormal", this, &Map_L2_1::hqCutsceneNormal);
}

Cutscene Map_L2_1::hqHardScene() {
  return Cutscene::of("hqCutsceneHard", this, &Map_L2_1::hqCutsceneHard);
}

// ---- Outposts (mission 2, a counted objective) ----------------------------------------------

// The plateau is held by two squads and counts once, when the second of them falls.
void Map_L2_1::onEnemySquadDestroyed(int squadId) {
  bool counts = false;
  switch (squadId) {
    case enemySquadIds::DEFENDER_MOUNTAIN:
    case enemySquadIds::DEFENDER_MOUNTAIN_PASS:
      counts = true;
      break;
    case enemySquadIds::DEFENDER_PLATEAU:
      counts = !checkForActiveSquad(enemySquadIds::ENEMY_ARTILLERY_PLATEAU);
      break;
    case enemySquadIds::ENEMY_ARTILLERY_PLATEAU:
      counts = !checkForActiveSquad(enemySquadIds::DEFENDER_PLATEAU);
      break;
    default:
      break;
  }
  if (counts) {
    utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_SQUADS);
    setEnemySquadsDestroyed(sm.getMissionProgress(missionIds::DESTROY_ENEMY_SQUADS));
    utils.missionProgressFunction(missionIds::DESTROY_ENEMY_SQUADS, outpostMissionEnd());
  }
  if (squadId != enemySquadIds::AMBUSH && !getFirstSquadDestroyed() &&
      getNeutralSuppliesCaptured() == 0) {
    setFirstSquadDestroyed(true);
    utils.addCutsceneToQueue(captureSuppliesScene());
  }
}

Cutscene Map_L2_1::captureSuppliesScene() {
  return Cutscene::of("captureSuppliesCutscene", this, &Map_L2_1::captureSuppliesCutscene);
}

Cutscene Map_L2_1::outpostMissionEnd() {
  return Cutscene::of("showOutpostMissionProgress", this, &Map_L2_1::showOutpostMissionProgress);
}

void Map_L2_1::showOutpostMissionProgress() {
  if (getEnemySquadsDestroyed() < ENEMY_SQUADS_TO_DESTROY) return;
  sm.removeTrigger("onEnemySquadDestroyed");
  sm.setMissionStatus(missionIds::DESTROY_ENEMY_SQUADS, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// ---- Smoke (mission 4, a counted objective) -------------------------------------------------

void Map_L2_1::onSelectedPlayerUnit() {
  sm.removeTrigger("onSelectedPlayerUnit");
  startSmokeMissionCutscene();
}

// Units of both sides count, once each while they stay in smoke; headquarters,
// airfields and everything from the Axis airfield's template on do not.
void Map_L2_1::onUnitSmoked(const UnitPtr& /*mortarUnit*/, int /*targetX*/, int /*targetY*/,
                            const ObjectListPtr& unitsInSmoke, int /*count*/) {
  int counted = 0;
  const int elements = unitsInSmoke ? unitsInSmoke->getElementCount() : 0;
  for (int i = 0; i < elements; ++i) {
    const UnitPtr unit = engine::castListElement<engine::Unit>(unitsInSmoke->getElement(i));
    if (!unit) continue;
    const int templateId = unit->getTemplateId();
    if (templateId >= Units::X_BUILDING_AIRFIELD || templateId == Units::L_BUILDING_HQ ||
        templateId == Units::L_BUILDING_AIRFIELD || templateId == Units::X_BUILDING_HQ) {
      continue;
    }
    const int id = unit->getId();
    if (std::find(_unitsInSmoke.begin(), _unitsInSmoke.end(), id) != _unitsInSmoke.end()) {
      continue;
    }
    _unitsInSmoke.push_back(id);
    ++counted;
  }
  if (counted > 0) {
    if (counted + getUnitsSmoked() >= UNITS_TO_SMOKE) counted = UNITS_TO_SMOKE - getUnitsSmoked();
    utils.updateMissionProgress(missionIds::SMOKE_UNITS, counted);
    setUnitsSmoked(sm.getMissionProgress(missionIds::SMOKE_UNITS));
    utils.missionProgressFunction(missionIds::SMOKE_UNITS, smokeMissionEnd());
  }
  storeUnitsInSmoke();
}

Cutscene Map_L2_1::smokeMissionEnd() {
  return Cutscene::of("showSmokeMissionProgress", this, &Map_L2_1::showSmokeMissionProgress);
}

void Map_L2_1::showSmokeMissionProgress() {
  if (getUnitsSmoked() < UNITS_TO_SMOKE) return;
  sm.removeTrigger("onUnitSmoked");
  sm.removeTrigger("onMortarUnitSelected");
  sm.setMissionStatus(missionIds::SMOKE_UNITS, MissionStatus::ACCOMPLISHED);
}

void Map_L2_1::onMortarUnitSelected() { checkForUnitInSmoke(); }

// Units gone or out of smoke leave the list, so that they count again when
// smoked again; the progress stays.
void Map_L2_1::checkForUnitInSmoke() {
  for (std::size_t i = 0; i < _unitsInSmoke.size();) {
    const UnitPtr unit = units.getUnitById(_unitsInSmoke[i]);
    const engine::TilePtr tile = unit ? tiles.getTileAt(unit->getX(), unit->getY()) : nullptr;
    if (!unit || !tile || !tile->hasSmoke()) {
      _unitsInSmoke.erase(_unitsInSmoke.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  storeUnitsInSmoke();
}

// ---- Crates and the headquarters ------------------------------------------------------------

// Only the supplies hint reads the count.
void Map_L2_1::incrementNeutralSuppliesCaptured() {
  setNeutralSuppliesCaptured(getNeutralSuppliesCaptured() + 1);
}

void Map_L2_1::onEnemyBaseCaptured() {
  sm.removeTrigger("onEnemyBaseCaptured");
  setEnemyBaseIsCaptured(true);
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_BASE, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// AI orders
// =============================================================================================

void Map_L2_1::addAiOrders() {
  for (const StandingOrder& o : standingOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// =============================================================================================
// Missions
// =============================================================================================

// Opens the mission only while it has not started: the stealth mission may have
// failed, and any mission may have been reached, before its briefing. The
// counted missions take the counts made meanwhile; one already complete is
// handed to its ending at once, since no further event would queue it.
void Map_L2_1::startMission(int missionId) {
  if (missionId == missionIds::DESTROY_ENEMY_SQUADS) {
    openMission(missionId, ENEMY_SQUADS_TO_DESTROY, outpostMissionEnd());
  } else if (missionId == missionIds::SMOKE_UNITS) {
    openMission(missionId, UNITS_TO_SMOKE, smokeMissionEnd());
  } else {
    openMission(missionId);
  }
}

// =============================================================================================
// Cutscenes
// =============================================================================================

// Neither blocks nor frees input.
void Map_L2_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_INTRO_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_INTRO_FLAVOR2, 5);
  utils.antiRush();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_PRIMARY1_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_PRIMARY1_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_PRIMARY1_FLAVOR3, 5);
  utils.endCutscene();
  startMission(missionIds::DESTROY_ENEMY_BASE);
  startMission(missionIds::DESTROY_ENEMY_SQUADS);
}

// Played at once, in the callback of the first selection.
void Map_L2_1::startSmokeMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_SECONDARY1_FLAVOR1, 5);
  sm.revealBlackFog(6, 5, 3);
  sm.moveCameraEx(6, 5, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_SECONDARY1_FLAVOR2, 5);
  sm.moveCameraEx(2, 20, 0.7, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_SECONDARY1_FLAVOR3, 5);
  sm.showMarkerAt(1, 19);
  sm.showMarkerAt(2, 21);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_SECONDARY1_FLAVOR4, 5);
  sm.removeAllMarkers();
  utils.endCutscene();
  startMission(missionIds::AVOID_PATROL);
  startMission(missionIds::SMOKE_UNITS);
}

void Map_L2_1::captureSuppliesCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_SUPPLIES_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_SUPPLIES_FLAVOR2, 3);
  utils.endCutscene();
}

// The detecting unit may be gone by the player's turn: then the camera stays
// and no fog changes, but the subtitle still plays.
void Map_L2_1::playerDetectedCutscene() {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  utils.startCutscene();
  if (const UnitPtr unit = units.getUnitById(getDetectingEnemyUnitId())) {
    sm.revealFogOfWar(unit->getX(), unit->getY(), 2, true);
    sm.moveCameraEx(unit->getX(), unit->getY(), 0.7, 2, true);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_PLAYER_DETECTED_FLAVOR1, 2);
  utils.antiRush();
  if (const UnitPtr unit = units.getUnitById(getDetectingEnemyUnitId())) {
    sm.revealFogOfWar(unit->getX(), unit->getY(), 2, false);
    sm.revealBlackFog(unit->getX(), unit->getY(), 2);
  }
  if (camera) sm.moveCameraEx(camera->getMapPositionX(), camera->getMapPositionY(), 0.7, 2, true);
  utils.endCutscene();
}

void Map_L2_1::hqCutsceneNormal() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_ENEMY_BASE_NORMAL_FLAVOR1, 3);
  utils.endCutscene();
  sm.setMissionStatus(missionIds::AVOID_PATROL, MissionStatus::ACCOMPLISHED);
}

void Map_L2_1::hqCutsceneHard() {
  utils.startCutscene();
  sm.revealFogOfWar(19, 14, 2, true);
  sm.moveCameraEx(19, 14, 0.7, 2, true);
  spawnEnemyReinforcement();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_ENEMY_BASE_HARD_FLAVOR1, 3);
  sm.revealFogOfWar(19, 14, 2, false);
  sm.revealBlackFog(19, 14, 2);
  utils.endCutscene();
}

void Map_L2_1::startCaptureEnemyBaseCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_CAPTURE_ENEMY_BASE_FLAVOR1, 3);
  utils.endCutscene();
}

void Map_L2_1::startDestroyEnemySquadCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_DESTROY_SQUADS_FLAVOR1, 3);
  utils.endCutscene();
}

// =============================================================================================
// End of game
// =============================================================================================

// Played at once. The outposts' ending may still be queued when the capture wins,
// and tests again when it plays: the victory starts once.
void Map_L2_1::checkForVictory() {
  const bool outpostsDone = getEnemySquadsDestroyed() >= ENEMY_SQUADS_TO_DESTROY;
  const bool hqCaptured = getEnemyBaseIsCaptured();
  if (outpostsDone && hqCaptured) {
    startVictoryCutscene();
  } else if (hqCaptured) {
    startDestroyEnemySquadCutscene();
  } else if (outpostsDone) {
    startCaptureEnemyBaseCutscene();
  }
}

// The smoke mission keeps whatever status it has.
void Map_L2_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // the leader's loss, or this victory, came first
  if (sm.getMissionStatus(missionIds::DESTROY_ENEMY_SQUADS) != MissionStatus::ACCOMPLISHED) {
    utils.setMissionStatus(missionIds::DESTROY_ENEMY_SQUADS, MissionStatus::ACCOMPLISHED);
  }
  if (!getPlayerIsDetected() &&
      sm.getMissionStatus(missionIds::AVOID_PATROL) != MissionStatus::ACCOMPLISHED) {
    sm.setMissionStatus(missionIds::AVOID_PATROL, MissionStatus::ACCOMPLISHED);
  }
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_1_VICTORY_FLAVOR2, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// Crate 24 is abandoned: attacking it is no mistake worth a hint.
void Map_L2_1::stopAttackingHint(const UnitPtr& attacker, int isAoe, const UnitPtr& defender,
                                 const ObjectListPtr& allUnitsHit, int unitsHitCount) {
  if (defender && defender->getId() == NEUTRAL_SUPPLY_CRATE_ABANDONED) return;
  utils.attackedWarning(attacker, isAoe, defender, allUnitsHit, unitsHitCount,
                        &Utils::stopAttackingBuilding, Units::N_BUILDING_CRATES);
}

// =============================================================================================
// Unit aids
// =============================================================================================

// Each unit drives off its spawn tile before the next appears, so the third can
// use the tile the first has left. A spawn the engine refuses is left out.
void Map_L2_1::spawnEnemyReinforcement() {
  for (const ReinforcementRow& row : enemyReinforcement) {
    const UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY,
                                      enemySquadIds::REINFORCEMENT);
    if (!unit) continue;
    const int id = unit->getId();
    sm.retainUnit(id);
    _enemyReinforcementUnits.push_back(id);
    sm.moveUnitEx(id, row.goalX, row.goalY, true);
    sm.releaseUnit(id);
  }
  storeIntList("_enemyReinforcementUnits", _enemyReinforcementUnits);
  sm.addOrder(enemySquadIds::REINFORCEMENT, 18, 15, -1, 2, AiOrder::DEFEND);
}

// Squad numbers are per side, so only the computer's units answer for its squads.
bool Map_L2_1::checkForActiveSquad(int squadId) {
  for (int id = 0; id <= 100; ++id) {
    const UnitPtr unit = units.getUnitById(id);
    if (unit && unit->getPlayerId() == AI_ID && unit->getSquadId() == squadId) return true;
  }
  return false;
}

bool Map_L2_1::isPatrolUnit(const UnitPtr& unit) const {
  return unit && unit->getPlayerId() == AI_ID && unit->getSquadId() == enemySquadIds::PATROL;
}

// =============================================================================================
// Getters and setters
// =============================================================================================

void Map_L2_1::setPlayerIsDetected(bool value) {
  writeThrough("playerIsDetected", playerIsDetected, value);
}
void Map_L2_1::setFirstSquadDestroyed(bool value) {
  writeThrough("firstSquadDestroyed", firstSquadDestroyed, value);
}
void Map_L2_1::setNeutralSuppliesCaptured(int value) {
  writeThrough("neutralSuppliesCaptured", neutralSuppliesCaptured, value);
}
void Map_L2_1::setEnemyBaseIsCaptured(bool value) {
  writeThrough("enemyBaseIsCaptured", enemyBaseIsCaptured, value);
}
// Not clamped: the engine's progress as it is.
void Map_L2_1::setEnemySquadsDestroyed(int value) {
  writeThrough("enemySquadsDestroyed", enemySquadsDestroyed, value);
}
void Map_L2_1::setUnitsSmoked(int value) {
  writeThrough("unitsSmoked", unitsSmoked, std::min(value, int{UNITS_TO_SMOKE}));
}
void Map_L2_1::setDetectingEnemyUnitId(int value) {
  writeThrough("detectingEnemyUnitId", detectingEnemyUnitId, value);
}
void Map_L2_1::storeUnitsInSmoke() { storeIntList("_unitsInSmoke", _unitsInSmoke); }

void registerMap_L2_1(engine::MapRegistry& registry) { registry.add<Map_L2_1>("Map_L2_1"); }

}  // namespace maps
