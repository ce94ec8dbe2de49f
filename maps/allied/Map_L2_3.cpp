#include "maps/allied/Map_L2_3.h"

#include <algorithm>

#include "shared/constants.h"
#include "shared/units.h"

namespace maps {

using engine::IntList;
using engine::TilePtr;
using engine::UnitPtr;

namespace {

bool contains(const IntList& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The player's ground units, by the numbering of the templates.
bool isGroundUnit(int templateId) {
  return templateId >= Units::L_INFANTRY_MG && templateId <= Units::L_ARTILLERY_HOWITZER;
}

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_L2_3::Map_L2_3(const engine::EngineInterfaces& engine) : MissionScript("Map_L2_3", engine) {
  expose("onGameStart", &Map_L2_3::onGameStart);
  expose("loadValues", &Map_L2_3::loadValues);
  expose("startIntroCutscene", &Map_L2_3::startIntroCutscene);
  expose("onEnemyPrisonWallDestroyed", &Map_L2_3::onEnemyPrisonWallDestroyed);
  expose("onEnemyPrisonBuildingDestroyed", &Map_L2_3::onEnemyPrisonBuildingDestroyed);
  expose("onUnitSighted", &Map_L2_3::onUnitSighted);
  expose("onEnemyAttacked", &Map_L2_3::onEnemyAttacked);
  expose("onEnemyUnitDestroyed", &Map_L2_3::onEnemyUnitDestroyed);
  expose("onEnemySquadDestroyed", &Map_L2_3::onEnemySquadDestroyed);
  expose("onEnemyTurnStart", &Map_L2_3::onEnemyTurnStart);
  expose("onEnemyBaseCaptured", &Map_L2_3::onEnemyBaseCaptured);
  expose("onPrisonerUnitDestroyed", &Map_L2_3::onPrisonerUnitDestroyed);
  expose("onInfantryTruckUnitDestroyed", &Map_L2_3::onInfantryTruckUnitDestroyed);
  expose("onEnterBackEntrance", &Map_L2_3::onEnterBackEntrance);
  expose("onEnterFrontEntrance", &Map_L2_3::onEnterFrontEntrance);
  expose("onPlayerEnterRadius", &Map_L2_3::onPlayerEnterRadius);
  expose("onPlayerEnterHexTile", &Map_L2_3::onPlayerEnterHexTile);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  addQueueableCutscenes({
      Cutscene::of("playerDetectedCutscene", this, &Map_L2_3::playerDetectedCutscene),
      Cutscene::of("prisonPatrolDistractedCutscene", this,
                   &Map_L2_3::prisonPatrolDistractedCutscene),
      Cutscene::of("cliffArtilleryWarningCutscene", this,
                   &Map_L2_3::cliffArtilleryWarningCutscene),
      Cutscene::of("cavalryRetreatCutscene", this, &Map_L2_3::cavalryRetreatCutscene),
      evacuationEnd(),
      lossEnd(),
      maximumLossEnd(),
      Cutscene::of("startVictoryCutscene", this, &Map_L2_3::startVictoryCutscene),
      Cutscene::of("startAlternativVictoryCutscene", this,
                   &Map_L2_3::startAlternativVictoryCutscene),
  });
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L2_3::onGameStart() {
  utils.createMissions(missions);
  setCurrentLevelPhase(levelPhase::CONQUER_OUTPOST);
  setTriggers();
  storeValues();
  addAiOrders();
  // Visible all map long, never usable.
  sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
  sm.gainGold(PLAYER_ID, 1500);
  sm.sleep(0, "startIntroCutscene");
}

// Run once per phase change, never again on a resume: the buildings' flags are saved
// with the game.
void Map_L2_3::setUpLevelPhase(int phase) {
  switch (phase) {
    case levelPhase::CONQUER_OUTPOST:
      if (const UnitPtr wall = units.getUnitById(ENEMY_PRISON_WALL_ID)) {
        wall->setAllowCounterAttack(false);
        wall->setIsAttackable(false);
      }
      if (const UnitPtr outpost = units.getUnitById(ENEMY_OUTPOST_ID)) {
        outpost->setIsAttackable(false);
      }
      if (const UnitPtr prison = units.getUnitById(ENEMY_PRISON_ID)) {
        prison->setIsAttackable(false);
      }
      break;
    case levelPhase::FREE_PRISONERS:
      // On the break-through road the wall may be gone already.
      if (const UnitPtr wall = units.getUnitById(ENEMY_PRISON_WALL_ID)) {
        wall->setIsAttackable(true);
      }
      break;
    case levelPhase::ESCAPE:
      utils.addOnEnterAreaTrigger(18, 0, 2, PLAYER_ID, -1, -1, true, "onPlayerEnterRadius",
                                  "onPlayerEnterRadius");
      sm.addOnEnterTileTrigger(27, 8, PLAYER_ID, -1, -1, true, "onPlayerEnterHexTile",
                               "onPlayerEnterHexTile");
      alertPrisonGuardSquad();
      break;
    default:
      break;
  }
}

// prisonPatrolIsDistracted is written by its setter only.
void Map_L2_3::storeValues() {
  unitsWithdrew = storeValue("unitsWithdrew", unitsWithdrew);
  currentLevelPhase = storeValue("currentLevelPhase", currentLevelPhase);
  prisonersEvacuated = storeValue("prisonersEvacuated", prisonersEvacuated);
  prisonersLost = storeValue("prisonersLost", prisonersLost);
  enemyBaseIsConquered = storeValue("enemyBaseIsConquered", enemyBaseIsConquered);
  enemyWaveIsActive = storeValue("enemyWaveIsActive", enemyWaveIsActive);
  enemyWaveIsCleared = storeValue("enemyWaveIsCleared", enemyWaveIsCleared);
  hiddenMissionIsAccomplished =
      storeValue("hiddenMissionIsAccomplished", hiddenMissionIsAccomplished);
  optionalMissionIsActive = storeValue("optionalMissionIsActive", optionalMissionIsActive);
  cliffArtilleryFirstShotId = storeValue("cliffArtilleryFirstShotId", cliffArtilleryFirstShotId);
  roundOfEnemyAttackerWaveSpawn =
      storeValue("roundOfEnemyAttackerWaveSpawn", roundOfEnemyAttackerWaveSpawn);
  _prisonerUnits = storeValue("_prisonerUnits", _prisonerUnits);
  _enemyPrisonAmbushUnits = storeValue("_enemyPrisonAmbushUnits", _enemyPrisonAmbushUnits);
  _cavalryUnits = storeValue("_cavalryUnits", _cavalryUnits);
  _playerUnitInSafeZone = storeValue("_playerUnitInSafeZone", _playerUnitInSafeZone);
  _rescueSquadUnits = storeValue("_rescueSquadUnits", _rescueSquadUnits);
}

// The phase and the prisoner counts pick tables and targets: a damaged save is brought
// back into range (and logged) before they are used.
void Map_L2_3::loadValues() {
  unitsWithdrew = Saved<int>(sm, "unitsWithdrew", 0, SavedRange{0, 1000}).get();
  currentLevelPhase =
      Saved<int>(sm, "currentLevelPhase", levelPhase::CONQUER_OUTPOST,
                 SavedRange{levelPhase::CONQUER_OUTPOST, levelPhase::ESCAPE})
          .get();
  prisonersEvacuated =
      Saved<int>(sm, "prisonersEvacuated", 0, SavedRange{0, NUMBER_OF_PRISONERS}).get();
  prisonersLost = Saved<int>(sm, "prisonersLost", 0, SavedRange{0, NUMBER_OF_PRISONERS}).get();
  enemyBaseIsConquered = readValue<bool>("enemyBaseIsConquered");
  enemyWaveIsActive = readValue<bool>("enemyWaveIsActive");
  enemyWaveIsCleared = readValue<bool>("enemyWaveIsCleared");
  hiddenMissionIsAccomplished = readValue<bool>("hiddenMissionIsAccomplished");
  optionalMissionIsActive = readValue<bool>("optionalMissionIsActive");
  cliffArtilleryFirstShotId = readValue<int>("cliffArtilleryFirstShotId");
  roundOfEnemyAttackerWaveSpawn = readValue<int>("roundOfEnemyAttackerWaveSpawn");
  _prisonerUnits = readValue<IntList>("_prisonerUnits");
  _enemyPrisonAmbushUnits = readValue<IntList>("_enemyPrisonAmbushUnits");
  _cavalryUnits = readValue<IntList>("_cavalryUnits");
  _playerUnitInSafeZone = readValue<IntList>("_playerUnitInSafeZone");
  _rescueSquadUnits = readValue<IntList>("_rescueSquadUnits");
  flankSquadsLostEarly = Saved<int>(sm, "flankSquadsLostEarly", 0, SavedRange{0, 2}).get();
  // The patrol's flag is not among the sixteen keys; a distraction before the save
  // has removed the trigger that reads it, so false is what a resumed game needs.
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L2_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // player 0's turn start; transitionToFail removes it
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_PRISON_WALL_ID, "onEnemyPrisonWallDestroyed",
                               "onEnemyPrisonWallDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_PRISON_ID, "onEnemyPrisonBuildingDestroyed",
                               "onEnemyPrisonBuildingDestroyed");
  sm.addOnUnitSightedTrigger(-1, -1, -1, true, "onUnitSighted", "onUnitSighted");
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_OUTPOST_ID, "onEnemyBaseCaptured",
                              "onEnemyBaseCaptured");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_INFANTRY_PRISONER, -1,
                               "onPrisonerUnitDestroyed", "onPrisonerUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_TRUCK_INFANTRY_MOUNT, -1,
                               "onInfantryTruckUnitDestroyed", "onInfantryTruckUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnEnterTileTrigger(26, 20, PLAYER_ID, -1, -1, true, "onEnterBackEntrance",
                           "onEnterBackEntrance");
  sm.addOnEnterTileTrigger(27, 20, PLAYER_ID, -1, -1, true, "onEnterBackEntrance",
                           "onEnterBackEntrance");
  sm.addOnEnterTileTrigger(18, 21, PLAYER_ID, -1, -1, true, "onEnterFrontEntrance",
                           "onEnterFrontEntrance");
  sm.addOnEnterTileTrigger(19, 20, PLAYER_ID, -1, -1, true, "onEnterFrontEntrance",
                           "onEnterFrontEntrance");
}

void Map_L2_3::onEnemyBaseCaptured() {
  switch (currentLevelPhase) {
    case levelPhase::CONQUER_OUTPOST:
      sm.removeTrigger("onEnemyBaseCaptured");
      utils.setMissionStatus(missionIds::CONQUER_OUTPOST, MissionStatus::ACCOMPLISHED);
      setCurrentLevelPhase(levelPhase::FREE_PRISONERS);
      startDistractionMissionCutscene();
      break;
    case levelPhase::ESCAPE:
      sm.removeTrigger("onEnemyBaseCaptured");
      utils.setMissionStatus(missionIds::CONQUER_OUTPOST, MissionStatus::ACCOMPLISHED);
      checkForVictory();
      break;
    default:
      break;
  }
}

// The hidden road: the prison building itself becomes the target. Once the prisoners
// are out (the wall has fallen) the gate leads nowhere: the entrances are only closed.
void Map_L2_3::onEnterFrontEntrance() {
  if (currentLevelPhase == levelPhase::ESCAPE) {
    sm.removeTrigger("onEnterFrontEntrance");
    sm.removeTrigger("onEnterBackEntrance");
    return;
  }
  sm.removeTrigger("onEnterFrontEntrance");
  sm.removeTrigger("onEnterBackEntrance");
  sm.removeTrigger("onUnitSighted");
  sm.removeTrigger("onEnemyPrisonWallDestroyed");
  utils.setIsAttackable(ENEMY_PRISON_ID, true);
  utils.setIsAttackable(ENEMY_PRISON_WALL_ID, true);
  setHiddenMissionIsAccomplished(true);
  utils.createMissions(hiddenMissions);
  sm.setMissionStatus(missionIds::BREAK_THROUGH, MissionStatus::ACCOMPLISHED);
  if (sm.getMissionStatus(missionIds::CONQUER_OUTPOST) != MissionStatus::ACCOMPLISHED) {
    sm.removeMission(missionIds::CONQUER_OUTPOST);
  }
  startPrepareDestroyPrisonCutscene();
}

// Closes the hidden road for good.
void Map_L2_3::onEnterBackEntrance() {
  sm.removeTrigger("onEnterBackEntrance");
  sm.removeTrigger("onEnterFrontEntrance");
  startPrepareEscapeCutscene();
}

void Map_L2_3::onEnemyPrisonWallDestroyed() { prisonFallen(true); }

void Map_L2_3::onEnemyPrisonBuildingDestroyed() { prisonFallen(false); }

void Map_L2_3::prisonFallen(bool throughWall) {
  sm.removeTrigger("onEnemyPrisonWallDestroyed");
  sm.removeTrigger("onEnemyPrisonBuildingDestroyed");
  utils.setMissionStatus(missionIds::FREE_PRISONERS, MissionStatus::ACCOMPLISHED);
  setCurrentLevelPhase(levelPhase::ESCAPE);
  if (throughWall) {
    startEscapeCutscene();
  } else {
    startAlternativEscapeCutscene();
  }
}

// The stealth objective: either side of a sighting may be the patrol. Squads are
// numbered per player, so only the computer's squad 13 is the patrol.
void Map_L2_3::onUnitSighted(const UnitPtr& discoveringUnit, const UnitPtr& discoveredUnit) {
  const auto isPatrol = [](const UnitPtr& unit) {
    return unit && unit->getPlayerId() == AI_ID &&
           unit->getSquadId() == enemySquads::PRISON_PATROL;
  };
  if (!isPatrol(discoveringUnit) && !isPatrol(discoveredUnit)) return;
  sm.removeTrigger("onUnitSighted");
  utils.addCutsceneToQueue(
      Cutscene::of("playerDetectedCutscene", this, &Map_L2_3::playerDetectedCutscene));
}

// The first kill among the prison's west flank (or a wave) after the outpost has
// fallen draws the patrol away.
void Map_L2_3::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (currentLevelPhase <= levelPhase::CONQUER_OUTPOST || !unit || prisonPatrolIsDistracted) {
    return;
  }
  const int squadId = unit->getSquadId();
  if (squadId != enemySquads::PRISON_OUTER_TRENCH_NORTH_WEST &&
      squadId != enemySquads::PRISON_OUTER_TRENCH_WEST && squadId != enemySquads::ATTACKER) {
    return;
  }
  distractPrisonPatrol();
}

void Map_L2_3::distractPrisonPatrol() {
  sm.removeTrigger("onUnitSighted");
  sm.removeTrigger("onEnemyUnitDestroyed");
  orderSquadToChargeIn(enemySquads::PRISON_PATROL);
  setPrisonPatrolIsDistracted(true);
  setEnemyWaveIsActive(true);
  setRoundOfEnemyAttackerWaveSpawn(sm.getCurrentRound());
  // Also on the break-through road, where mission 3 was never created.
  utils.setMissionStatus(missionIds::DISTRACT_PATROL, MissionStatus::ACCOMPLISHED);
  utils.addCutsceneToQueue(Cutscene::of("prisonPatrolDistractedCutscene", this,
                                        &Map_L2_3::prisonPatrolDistractedCutscene));
}

void Map_L2_3::onEnemySquadDestroyed(int squadId) {
  switch (squadId) {
    case enemySquads::PRISON_OUTER_TRENCH_NORTH_WEST:
      orderSquadToChargeIn(enemySquads::PRISON_OUTER_TRENCH_WEST);
      countFlankSquadLostEarly();
      break;
    case enemySquads::PRISON_OUTER_TRENCH_WEST:
      orderSquadToChargeIn(enemySquads::PRISON_OUTER_TRENCH_NORTH_WEST);
      countFlankSquadLostEarly();
      break;
    case enemySquads::AMBUSH:
      utils.addCutsceneToQueue(
          Cutscene::of("cavalryRetreatCutscene", this, &Map_L2_3::cavalryRetreatCutscene));
      break;
    case enemySquads::ATTACKER:
      setEnemyWaveIsCleared(true);
      setRoundOfEnemyAttackerWaveSpawn(sm.getCurrentRound());
      break;
    default:
      break;
  }
}

// Kills in phase 1 distract nobody: with both flank squads wiped out then, no kill
// could ever draw the patrol away, and an offered mission 3 would bar the victory.
void Map_L2_3::countFlankSquadLostEarly() {
  if (currentLevelPhase != levelPhase::CONQUER_OUTPOST) return;
  writeThrough("flankSquadsLostEarly", flankSquadsLostEarly, flankSquadsLostEarly + 1);
}

// The wave source, switched on by the distraction and never off. The offset is read
// at each check, so the escape shortens a running wait.
void Map_L2_3::onEnemyTurnStart() {
  if (!enemyWaveIsActive) return;
  const int round = sm.getCurrentRound();
  if (enemyWaveIsCleared) {
    const int offset =
        currentLevelPhase == levelPhase::ESCAPE ? 0 : NUMBER_OF_ROUNDS_BETWEEN_WAVE_SPAWN;
    if (round >= roundOfEnemyAttackerWaveSpawn + offset) {
      // A wave with every tile taken is no wave: the wait starts again from here.
      if (spawnEnemyAttackerWave() > 0) {
        setEnemyWaveIsCleared(false);
      } else {
        setRoundOfEnemyAttackerWaveSpawn(round);
      }
    }
  } else {
    setRoundOfEnemyAttackerWaveSpawn(round);
  }
}

// A one-time warning at the first shot of a cliff gun.
void Map_L2_3::onEnemyAttacked(const UnitPtr& attackerUnit) {
  if (!attackerUnit) return;
  const int attackerId = attackerUnit->getId();
  if (!units.getUnitById(attackerId)) return;
  if (attackerId != ENEMY_CLIFF_ARTILLERY_MID && attackerId != ENEMY_CLIFF_ARTILLERY_SOUTH) return;
  sm.removeTrigger("onEnemyAttacked");
  setCliffArtilleryFirstShotId(attackerId);
  utils.addCutsceneToQueue(Cutscene::of("cliffArtilleryWarningCutscene", this,
                                        &Map_L2_3::cliffArtilleryWarningCutscene));
}

// The safe zone: a counted unit is driven off the map. The zone is disarmed while it
// moves, so the scripted move onto (18, 0) does not count it again.
void Map_L2_3::onPlayerEnterRadius(int /*tileX*/, int /*tileY*/, int /*playerId*/,
                                   int unitTemplateId, int unitId) {
  if (currentLevelPhase != levelPhase::ESCAPE) return;
  if (playerUnitIsInSafeZone(unitId)) return;
  const UnitPtr unit = unitOnMap(unitId);
  if (!unit) return;
  if (isGroundUnit(unitTemplateId)) {
    sm.removeTrigger("onPlayerEnterRadius");
    // A prisoner riding a truck keeps its id.
    if (unitTemplateId == Units::L_TRUCK_INFANTRY_MOUNT && checkForPrisoner(unitId)) {
      onPrisonerUnitEnterHexTile(unitId);
      startUnitEnterSafeZoneCutscene(unitId);
      return;
    }
    utils.incrementMissionProgress(missionIds::WITHDRAW_UNITS);
    setUnitsWithdrew(sm.getMissionProgress(missionIds::WITHDRAW_UNITS));
    sm.setMissionXp(missionIds::WITHDRAW_UNITS, unitsWithdrew * 15);
    utils.infiniteMissionProgressFunction(
        missionIds::WITHDRAW_UNITS,
        Cutscene::of("showSaveUnitsMissionProgress", this,
                     &Map_L2_3::showSaveUnitsMissionProgress));
    _playerUnitInSafeZone.push_back(unitId);
    sm.storeToDict("_playerUnitInSafeZone", _playerUnitInSafeZone);
    startUnitEnterSafeZoneCutscene(unitId);
    return;
  }
  if (unit->getTemplateId() == Units::L_INFANTRY_PRISONER) {
    sm.removeTrigger("onPlayerEnterRadius");
    onPrisonerUnitEnterHexTile(unitId);
    startUnitEnterSafeZoneCutscene(unitId);
  }
  // Planes and every other kind: the zone stays armed.
}

void Map_L2_3::onPlayerEnterHexTile(int /*tileX*/, int /*tileY*/, int /*playerId*/,
                                    int /*unitTemplateId*/, int unitId) {
  if (currentLevelPhase != levelPhase::ESCAPE) return;
  sm.removeTrigger("onPlayerEnterHexTile");
  startCavalryCutscene(unitId);
}

void Map_L2_3::onPrisonerUnitDestroyed() { losePrisoner(); }

// Only a truck carrying a prisoner's id is a prisoner lost.
void Map_L2_3::onInfantryTruckUnitDestroyed(const UnitPtr& unit) {
  if (unit && checkForPrisoner(unit->getId())) losePrisoner();
}

// Mission 4's target falls with each loss; mission 6 holds the prisoners still kept.
// Mission 6 is judged first: in the player's turn mission 4's ending plays at once and
// may end the map, which would leave a second loss unfailed.
void Map_L2_3::losePrisoner() {
  incrementPrisonersLost();
  sm.setMaxMissionProgress(missionIds::EVACUATE_PRISONERS, NUMBER_OF_PRISONERS - prisonersLost);
  utils.decrementMissionProgress(missionIds::SAVE_MINIMUM_PRISONERS);
  if (sm.getMissionStatus(missionIds::SAVE_MINIMUM_PRISONERS) != MissionStatus::FAILED) {
    utils.thresholdMissionProgressFunction(missionIds::SAVE_MINIMUM_PRISONERS,
                                           NUMBER_OF_PRISONERS - MAXIMUM_PRISONERS_TO_LOSE,
                                           false, maximumLossEnd());
  }
  utils.missionProgressFunction(missionIds::EVACUATE_PRISONERS, lossEnd());
}

// =============================================================================================
// AI orders
// =============================================================================================

// Given once from the start; the patrol waits for the distraction.
void Map_L2_3::addAiOrders() {
  for (const StandingOrder& order : standingOrders) {
    addStandingOrders(order.squadId, std::span<const StandingOrder>(&order, 1));
  }
}

void Map_L2_3::orderSquadToChargeIn(int squadId) {
  sm.removeAllOrders(squadId);
  const int orderId = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
}

// The guard leaves (23, 12) for the escape road, fighting on the way, and holds there.
void Map_L2_3::alertPrisonGuardSquad() {
  sm.removeAllOrders(enemySquads::PRISON_GUARD);
  const int moveId = sm.addOrder(enemySquads::PRISON_GUARD, 26, 17, -1, 1, AiOrder::MOVE);
  sm.enableOrderFlag(moveId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.addOrder(enemySquads::PRISON_GUARD, 26, 17, -1, 2, AiOrder::DEFEND);
}

// =============================================================================================
// Missions
// =============================================================================================

// Input is neither blocked nor freed here. A mission already ended stays ended, and
// mission 4 met by its count (losses during the escape cutscene) ends at once.
void Map_L2_3::startMission(int missionId) {
  switch (missionId) {
    case missionIds::WITHDRAW_UNITS:
      if (!openMission(missionId)) return;
      sm.setMissionInfinitCount(missionId, true);
      sm.setMissionProgress(missionId, unitsWithdrew);
      break;
    case missionIds::EVACUATE_PRISONERS:
      if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
      utils.setMissionProgress(missionId, prisonersEvacuated, NUMBER_OF_PRISONERS - prisonersLost);
      openMission(missionId, evacuationEnd());
      break;
    case missionIds::SAVE_MINIMUM_PRISONERS:
      if (!openMission(missionId)) return;
      utils.setMissionProgress(missionId, NUMBER_OF_PRISONERS - prisonersLost,
                               NUMBER_OF_PRISONERS);
      break;
    default:
      openMission(missionId);
      break;
  }
}

void Map_L2_3::onPrisonerUnitEnterHexTile(int unitId) {
  utils.incrementMissionProgress(missionIds::EVACUATE_PRISONERS);
  setPrisonersEvacuated(sm.getMissionProgress(missionIds::EVACUATE_PRISONERS));
  utils.missionProgressFunction(missionIds::EVACUATE_PRISONERS, evacuationEnd());
  _playerUnitInSafeZone.push_back(unitId);
  sm.storeToDict("_playerUnitInSafeZone", _playerUnitInSafeZone);
}

Cutscene Map_L2_3::evacuationEnd() {
  return Cutscene::of("showPrisonerEvacuationMissionProgress", this,
                      &Map_L2_3::showPrisonerEvacuationMissionProgress);
}

Cutscene Map_L2_3::lossEnd() {
  return Cutscene::of("showPrisonerLossMissionProgress", this,
                      &Map_L2_3::showPrisonerLossMissionProgress);
}

Cutscene Map_L2_3::maximumLossEnd() {
  return Cutscene::of("showPrisonerMaximumLossMissionProgress", this,
                      &Map_L2_3::showPrisonerMaximumLossMissionProgress);
}

// Ends showing the evacuated count against the full five (4 of 5 with one lost). The
// victory test follows at the end of the evacuation cutscene.
void Map_L2_3::showPrisonerEvacuationMissionProgress() {
  if (prisonersEvacuated >= NUMBER_OF_PRISONERS - prisonersLost && prisonersEvacuated > 0) {
    utils.setMissionStatusAndProgress(missionIds::EVACUATE_PRISONERS, MissionStatus::ACCOMPLISHED,
                                      prisonersEvacuated, PRISONERS_TO_EVACUATE);
  }
}

// The losses brought the target down to the evacuated count, or to nothing.
void Map_L2_3::showPrisonerLossMissionProgress() {
  sm.removeTrigger("onPrisonerUnitDestroyed");
  if (prisonersLost >= NUMBER_OF_PRISONERS) {
    utils.setMissionStatus(missionIds::EVACUATE_PRISONERS, MissionStatus::FAILED);
    transitionToFail();
  } else {
    utils.setMissionStatus(missionIds::EVACUATE_PRISONERS, MissionStatus::ACCOMPLISHED);
    checkForVictory();
  }
}

void Map_L2_3::showPrisonerMaximumLossMissionProgress() {
  if (prisonersLost > MAXIMUM_PRISONERS_TO_LOSE) {
    sm.setMissionStatus(missionIds::SAVE_MINIMUM_PRISONERS, MissionStatus::FAILED);
  }
}

// Handed to the infinite count, which shows its popup and never calls it.
void Map_L2_3::showSaveUnitsMissionProgress() {}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L2_3::moveCamera(int x, int y) { sm.moveCameraEx(x, y, 0.7, 2, true); }

// Its home tile is (2, 5), not where the camera started. Input stays free at the end.
void Map_L2_3::startIntroCutscene() {
  utils.startCutscene();
  utils.antiRush();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_INTRO_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_INTRO_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_INTRO_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_INTRO_FLAVOR4, 3);
  sm.revealBlackFog(9, 3, 2);
  sm.revealBlackFog(13, 4, 1);
  sm.revealBlackFog(15, 3, 1);
  sm.revealBlackFog(18, 4, 2);
  moveCamera(9, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY1_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY1_FLAVOR2, 3);
  moveCamera(2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY2_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY2_FLAVOR2, 4);
  sm.revealBlackFog(3, 20, 1);
  moveCamera(3, 20);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY2_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY2_FLAVOR4, 5);
  moveCamera(2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY2_FLAVOR5, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY2_FLAVOR6, 5);
  utils.endCutscene();
  startMission(missionIds::CONQUER_OUTPOST);
}

// The prison's tile is read before the cutscene starts; the fog stays lifted.
void Map_L2_3::startPrepareDestroyPrisonCutscene() {
  const UnitPtr prison = units.getUnitById(ENEMY_PRISON_ID);
  utils.startCutscene();
  if (prison) {
    const int x = prison->getX();
    const int y = prison->getY();
    sm.revealFogOfWar(x, y, 2, true);
    moveCamera(x, y);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR1, 2);
    sm.showMarkerAt(x, y);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR1, 2);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR4, 4);
  sm.removeAllMarkers();
  utils.endCutscene();
  if (sm.getMissionStatus(missionIds::FREE_PRISONERS) == MissionStatus::NOT_STARTED) {
    startMission(missionIds::FREE_PRISONERS);
  }
}

void Map_L2_3::startPrepareEscapeCutscene() {
  utils.startCutscene();
  sm.revealFogOfWar(25, 22, 2, true);
  moveCamera(25, 22);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR1, 2);
  sm.showMarkerAt(24, 22);
  if (currentLevelPhase == levelPhase::CONQUER_OUTPOST) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR2, 4);
  } else if (currentLevelPhase == levelPhase::FREE_PRISONERS) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR3, 2);
  }
  sm.removeAllMarkers();
  utils.endCutscene();
}

// No mission fails: the map is lost.
void Map_L2_3::playerDetectedCutscene() {
  utils.startCutscene();
  moveCamera(18, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PLAYER_DETECTED_FLAVOR1, 3);
  utils.endCutscene();
  transitionToFail();
}

// Played at once by the capture; after the front entrance only one line is shown.
void Map_L2_3::startDistractionMissionCutscene() {
  utils.startCutscene();
  if (!hiddenMissionIsAccomplished) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR1, 5);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR2, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR3, 5);
    utils.endCutscene();
    utils.createMissions(optionalMissions);
    setOptionalMissionIsActive(true);
    startMission(missionIds::DISTRACT_PATROL);
    // Nothing is left on the flank to fight for: the patrol leaves at once.
    if (flankSquadsLostEarly >= 2 && !prisonPatrolIsDistracted) distractPrisonPatrol();
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR6, 7);
    utils.endCutscene();
  }
}

// The patrol leaves for (15, 10), the rescue squad drives in. The camera stays at (9, 3).
void Map_L2_3::prisonPatrolDistractedCutscene() {
  utils.startCutscene();
  sm.revealFogOfWar(18, 5, 1, true);
  moveCamera(18, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR4, 3);
  // A patrol unit shot after the front entrance is skipped.
  constexpr int patrol[] = {ENEMY_PATROL_UNIT_THREE_ID, ENEMY_PATROL_UNIT_ONE_ID,
                            ENEMY_PATROL_UNIT_TWO_ID};
  for (int id : patrol) {
    if (unitOnMap(id)) sm.retainUnit(id);
  }
  for (int id : patrol) {
    if (unitOnMap(id)) sm.moveUnitEx(id, 15, 10, true);
  }
  for (int id : patrol) {
    if (unitOnMap(id)) sm.releaseUnit(id);
  }
  moveCamera(9, 3);
  spawnRescueSquad();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR5, 4);
  sm.revealFogOfWar(18, 5, 1, false);
  sm.revealBlackFog(18, 5, 1);
  utils.endCutscene();
  // Prisoners freed before the distraction keep mission 1 accomplished.
  if (sm.getMissionStatus(missionIds::FREE_PRISONERS) == MissionStatus::NOT_STARTED) {
    startMission(missionIds::FREE_PRISONERS);
  }
  checkForVictory();
}

void Map_L2_3::cliffArtilleryWarningCutscene() {
  const bool gunOnMap = unitOnMap(cliffArtilleryFirstShotId) != nullptr;
  utils.startCutscene();
  if (gunOnMap) {
    // The gun's tile, read again at each step.
    const auto gunX = [this] {
      const UnitPtr g = unitOnMap(cliffArtilleryFirstShotId);
      return g ? g->getX() : -1;
    };
    const auto gunY = [this] {
      const UnitPtr g = unitOnMap(cliffArtilleryFirstShotId);
      return g ? g->getY() : -1;
    };
    sm.revealFogOfWar(gunX(), gunY(), 1, true);
    moveCamera(gunX(), gunY());
    sm.showMarkerAt(gunX(), gunY());
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ARTILLERY_HINT_FLAVOR1, 3);
    sm.removeAllMarkers();
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ARTILLERY_HINT_FLAVOR2, 4);
    sm.revealFogOfWar(gunX(), gunY(), 1, false);
    sm.revealBlackFog(gunX(), gunY(), 1);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ARTILLERY_HINT_FLAVOR1, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ARTILLERY_HINT_FLAVOR2, 4);
  }
  utils.endCutscene();
}

void Map_L2_3::startEscapeCutscene() { playEscapeCutscene(false); }

void Map_L2_3::startAlternativEscapeCutscene() { playEscapeCutscene(true); }

// Both escapes; the alternative one speaks of the prison building and, with the
// outpost still Axis, ends on it.
void Map_L2_3::playEscapeCutscene(bool alternative) {
  const TilePtr home = sm.getCurrentCameraPosition();
  const int homeX = home ? home->getMapPositionX() : 0;
  const int homeY = home ? home->getMapPositionY() : 0;
  utils.startCutscene();
  spawnPrisonerUnits(21, 22);
  moveCamera(21, 21);
  if (alternative) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY3_FLAVOR1, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY3_FLAVOR4, 4);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY3_FLAVOR1, 2);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY3_FLAVOR2, 2);
  }
  sm.revealFogOfWar(17, 1, 2, true);
  moveCamera(18, 1);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY3_FLAVOR3, 5);
  moveCamera(homeX, homeY);
  sm.revealFogOfWar(17, 1, 2, false);
  sm.revealBlackFog(17, 1, 2);
  if (alternative &&
      sm.getMissionStatus(missionIds::CONQUER_OUTPOST) != MissionStatus::ACCOMPLISHED) {
    if (const UnitPtr outpost = units.getUnitById(ENEMY_OUTPOST_ID)) {
      moveCamera(outpost->getX(), outpost->getY());
    }
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_PRIMARY3_FLAVOR5, 5);
  }
  utils.endCutscene();
  startMission(missionIds::EVACUATE_PRISONERS);
  startMission(missionIds::WITHDRAW_UNITS);
  startMission(missionIds::SAVE_MINIMUM_PRISONERS);
}

// No subtitle, and the camera stays where the unit was.
void Map_L2_3::startUnitEnterSafeZoneCutscene(int unitId) {
  const UnitPtr unit = unitOnMap(unitId);
  utils.startCutscene();
  if (unit) moveCamera(unit->getX(), unit->getY());
  sm.retainUnit(unitId);
  sm.moveUnitEx(unitId, 18, 0, true);
  sm.removeUnitEx(unitId, true);
  sm.releaseUnit(unitId);
  utils.addOnEnterAreaTrigger(18, 0, 2, PLAYER_ID, -1, -1, true, "onPlayerEnterRadius",
                              "onPlayerEnterRadius");
  utils.endCutscene();
  checkForVictory();
}

// The ambush springs and the planes join; a prisoner, or a unit already gone, is
// not attacked.
void Map_L2_3::startCavalryCutscene(int unitId) {
  utils.startCutscene();
  sm.revealFogOfWar(27, 4, 1, true);
  moveCamera(27, 4);
  spawnPrisonAmbushSquad();
  moveCamera(26, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_CAVALRY_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_CAVALRY_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_CAVALRY_FLAVOR3, 2);
  const UnitPtr target = unitOnMap(unitId);
  if (target && target->getTemplateId() != Units::L_INFANTRY_PRISONER &&
      !checkForPrisoner(unitId)) {
    const int leaderId = getEnemyAmbushSquadLeaderUnitId();
    if (leaderId != 0) {
      sm.retainUnit(leaderId);
      sm.retainUnit(unitId);
      sm.attackUnitEx(leaderId, unitId, true);
      sm.releaseUnit(leaderId);
      sm.releaseUnit(unitId);
    }
  }
  sm.wait(2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_CAVALRY_FLAVOR4, 2);
  sm.revealFogOfWar(22, 3, 2, true);
  moveCamera(22, 3);
  spawnCavalryUnits();
  utils.antiRush();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_CAVALRY_FLAVOR5, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_CAVALRY_FLAVOR6, 3);
  utils.endCutscene();
}

// The planes fly off the edge row: through (21, 0) until the first one east of
// column 21, through (22, 0) from then on.
void Map_L2_3::cavalryRetreatCutscene() {
  int exitX = 21;
  utils.startCutscene();
  for (int id : _cavalryUnits) {
    const UnitPtr plane = unitOnMap(id);
    if (!plane) continue;
    const int x = plane->getX();
    sm.retainUnit(id);
    if (x > 21) exitX = 22;
    sm.moveUnitEx(id, exitX, 0, true);
    sm.removeUnitEx(id, true);
    sm.releaseUnit(id);
  }
  utils.endCutscene();
}

// =============================================================================================
// End of game
// =============================================================================================

// Mission 3 counts once it has been offered; every call that finds the map won
// prepares and queues again (the queue keeps one entry per cutscene).
void Map_L2_3::checkForVictory() {
  const auto accomplished = [this](int missionId) {
    return sm.getMissionStatus(missionId) == MissionStatus::ACCOMPLISHED;
  };
  bool won = accomplished(missionIds::EVACUATE_PRISONERS) &&
             accomplished(missionIds::FREE_PRISONERS);
  if (optionalMissionIsActive) {
    won = won && accomplished(missionIds::CONQUER_OUTPOST) &&
          accomplished(missionIds::DISTRACT_PATROL);
  }
  if (!won) return;
  prepareVictoryCutscene();
  if (hiddenMissionIsAccomplished) {
    utils.addCutsceneToQueue(Cutscene::of("startAlternativVictoryCutscene", this,
                                          &Map_L2_3::startAlternativVictoryCutscene));
  } else {
    utils.addCutsceneToQueue(
        Cutscene::of("startVictoryCutscene", this, &Map_L2_3::startVictoryCutscene));
  }
}

void Map_L2_3::prepareVictoryCutscene() {
  sm.setMissionStatus(missionIds::WITHDRAW_UNITS,
                      unitsWithdrew > 0 ? MissionStatus::ACCOMPLISHED : MissionStatus::FAILED);
  if (prisonersLost <= MAXIMUM_PRISONERS_TO_LOSE) {
    sm.setMissionStatus(missionIds::SAVE_MINIMUM_PRISONERS, MissionStatus::ACCOMPLISHED);
  }
  sm.wait(2);
}

void Map_L2_3::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  if (sm.getMissionStatus(missionIds::SAVE_MINIMUM_PRISONERS) == MissionStatus::ACCOMPLISHED) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_VICTORY_FLAVOR1, 4);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_VICTORY_FLAVOR2, 4);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_VICTORY_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_VICTORY_FLAVOR4, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

void Map_L2_3::startAlternativVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR2, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR4, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Unit aids
// =============================================================================================

UnitPtr Map_L2_3::unitOnMap(int unitId) {
  return unitId < 0 ? nullptr : units.getUnitById(unitId);
}

// Spawned on the edge, held for the script while it drives to its tile. The new id,
// or -1 when the engine found nowhere to put it.
int Map_L2_3::spawnAndDriveIn(int playerId, int squadId, const DriveInRow& row,
                              bool towMortar) {
  const UnitPtr unit = sm.spawnUnit(playerId, row.templateId, row.spawnX, row.spawnY, squadId);
  if (!unit) return -1;
  const int id = unit->getId();
  sm.retainUnit(id);
  if (towMortar && row.templateId == Units::L_ARTILLERY_MORTAR) sm.switchUnit(id, 0, true);
  sm.moveUnitEx(id, row.targetX, row.targetY, true);
  sm.releaseUnit(id);
  return id;
}

void Map_L2_3::spawnRescueSquad() {
  for (const DriveInRow& row : playerRescueSquad) {
    const int id = spawnAndDriveIn(PLAYER_ID, 0, row, true);
    if (id >= 0) _rescueSquadUnits.push_back(id);
  }
  sm.storeToDict("_rescueSquadUnits", _rescueSquadUnits);
}

int Map_L2_3::spawnEnemyAttackerWave() {
  const auto& pattern = sm.randomInt(0, 1) == 0 ? enemyAttackerPatternOne : enemyAttackerPatternTwo;
  int placed = 0;
  for (const DriveInRow& row : pattern) {
    if (spawnAndDriveIn(AI_ID, enemySquads::ATTACKER, row, false) >= 0) ++placed;
  }
  orderSquadToChargeIn(enemySquads::ATTACKER);
  return placed;
}

// Five requests on one tile: the engine puts each on the nearest free tile, and a
// request with nowhere to stand gives no prisoner to count.
void Map_L2_3::spawnPrisonerUnits(int posX, int posY) {
  for (int i = 0; i < NUMBER_OF_PRISONERS; ++i) {
    if (const UnitPtr prisoner =
            sm.spawnUnit(PLAYER_ID, Units::L_INFANTRY_PRISONER, posX, posY, 0)) {
      _prisonerUnits.push_back(prisoner->getId());
    }
  }
  sm.storeToDict("_prisonerUnits", _prisonerUnits);
}

void Map_L2_3::spawnPrisonAmbushSquad() {
  for (const DriveInRow& row : enemyPrisonAmbushSquad) {
    const UnitPtr unit =
        sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY, enemySquads::AMBUSH);
    if (!unit) continue;
    const int id = unit->getId();
    sm.retainUnit(id);
    _enemyPrisonAmbushUnits.push_back(id);
    sm.moveUnitEx(id, row.targetX, row.targetY, true);
    sm.releaseUnit(id);
  }
  const int orderId = sm.addOrder(enemySquads::AMBUSH, 27, 6, -1, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_CONTINUE_TO_ATTACK);
  sm.storeToDict("_enemyPrisonAmbushUnits", _enemyPrisonAmbushUnits);
}

int Map_L2_3::getEnemyAmbushSquadLeaderUnitId() {
  for (int id : _enemyPrisonAmbushUnits) {
    const UnitPtr unit = unitOnMap(id);
    if (unit && unit->getTemplateId() == Units::X_LEADER_CAR) return id;
  }
  return 0;
}

// The planes get no orders: they are the player's until they leave.
void Map_L2_3::spawnCavalryUnits() {
  for (const DriveInRow& row : cavalryUnitList) {
    const UnitPtr unit = sm.spawnUnit(PLAYER_ID, row.templateId, row.spawnX, row.spawnY, 0);
    if (!unit) continue;
    const int id = unit->getId();
    sm.retainUnit(id);
    _cavalryUnits.push_back(id);
    sm.moveUnitEx(id, row.targetX, row.targetY, true);
    sm.releaseUnit(id);
  }
  sm.storeToDict("_cavalryUnits", _cavalryUnits);
}

bool Map_L2_3::playerUnitIsInSafeZone(int unitId) const {
  return contains(_playerUnitInSafeZone, unitId);
}

bool Map_L2_3::checkForPrisoner(int unitId) const { return contains(_prisonerUnits, unitId); }

// =============================================================================================
// Getters and setters
// =============================================================================================

void Map_L2_3::setUnitsWithdrew(int value) { writeThrough("unitsWithdrew", unitsWithdrew, value); }

// The phase's set-up runs between the member and the key.
void Map_L2_3::setCurrentLevelPhase(int value) {
  currentLevelPhase = value;
  setUpLevelPhase(value);
  sm.storeToDict("currentLevelPhase", currentLevelPhase);
}

void Map_L2_3::setPrisonersEvacuated(int value) {
  writeThrough("prisonersEvacuated", prisonersEvacuated, value);
}

void Map_L2_3::setPrisonersLost(int value) { writeThrough("prisonersLost", prisonersLost, value); }

void Map_L2_3::incrementPrisonersLost() { setPrisonersLost(prisonersLost + 1); }

void Map_L2_3::setEnemyBaseIsConquered(bool value) {
  writeThrough("enemyBaseIsConquered", enemyBaseIsConquered, value);
}

void Map_L2_3::setEnemyWaveIsActive(bool value) {
  writeThrough("enemyWaveIsActive", enemyWaveIsActive, value);
}

void Map_L2_3::setEnemyWaveIsCleared(bool value) {
  writeThrough("enemyWaveIsCleared", enemyWaveIsCleared, value);
}

void Map_L2_3::setHiddenMissionIsAccomplished(bool value) {
  writeThrough("hiddenMissionIsAccomplished", hiddenMissionIsAccomplished, value);
}

void Map_L2_3::setOptionalMissionIsActive(bool value) {
  writeThrough("optionalMissionIsActive", optionalMissionIsActive, value);
}

void Map_L2_3::setCliffArtilleryFirstShotId(int value) {
  writeThrough("cliffArtilleryFirstShotId", cliffArtilleryFirstShotId, value);
}

void Map_L2_3::setRoundOfEnemyAttackerWaveSpawn(int value) {
  writeThrough("roundOfEnemyAttackerWaveSpawn", roundOfEnemyAttackerWaveSpawn, value);
}

void Map_L2_3::setPrisonPatrolIsDistracted(bool value) {
  writeThrough("prisonPatrolIsDistracted", prisonPatrolIsDistracted, value);
}

void registerMap_L2_3(engine::MapRegistry& registry) { registry.add<Map_L2_3>("Map_L2_3"); }

}  // namespace maps
