// Map_L2_3: the third Allied map of the second chapter, a prison break.
//
// The player (the Allies) first takes the Axis outpost (unit 58), then draws the
// prison patrol (squad 13) away from the escape road without being seen by it,
// breaks the prison wall (unit 70) and leads the five freed prisoners to the safe
// zone around (18, 0) on the edge row. A unit driven through the prison's front
// entrance opens a second road instead: a hidden mission, the prison building
// (unit 51) as the target and a victory text of its own. On the way out an
// ambush springs at (27, 8) and Allied planes join the player until it is beaten.
//
// Three phases (take the outpost, free the prisoners, escape) are kept in the
// saved value currentLevelPhase. The file reads in the order of the banner
// layout: initialisation, start, triggers, AI orders, missions, cutscenes, end
// of game, unit aids, getters and setters.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_L2_3 : public MissionScript {
 public:
  explicit Map_L2_3(const engine::EngineInterfaces& engine);

  // ---- Initialisation ----------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int PLAYER_LEADER_UNIT_ID = 1;  // target of every charge and wave
  static constexpr int ENEMY_OUTPOST_ID = 58;      // captured, never shot
  static constexpr int ENEMY_PRISON_ID = 51;
  static constexpr int ENEMY_PRISON_WALL_ID = 70;
  static constexpr int NUMBER_OF_PRISONERS = 5;
  static constexpr int MAXIMUM_PRISONERS_TO_LOSE = 1;
  static constexpr int PRISONERS_TO_EVACUATE = 5;

  static constexpr int ENEMY_PATROL_UNIT_ONE_ID = 104;
  static constexpr int ENEMY_PATROL_UNIT_TWO_ID = 105;
  static constexpr int ENEMY_PATROL_UNIT_THREE_ID = 106;
  static constexpr int ENEMY_CLIFF_ARTILLERY_MID = 6;
  static constexpr int ENEMY_CLIFF_ARTILLERY_SOUTH = 43;
  static constexpr int NUMBER_OF_ROUNDS_BETWEEN_WAVE_SPAWN = 2;

  struct missionIds {
    static constexpr int FREE_PRISONERS = 1;
    static constexpr int CONQUER_OUTPOST = 2;
    static constexpr int DISTRACT_PATROL = 3;
    static constexpr int EVACUATE_PRISONERS = 4;
    static constexpr int WITHDRAW_UNITS = 5;
    static constexpr int SAVE_MINIMUM_PRISONERS = 6;
    static constexpr int BREAK_THROUGH = 7;
  };

  struct levelPhase {
    static constexpr int CONQUER_OUTPOST = 1;
    static constexpr int FREE_PRISONERS = 2;
    static constexpr int ESCAPE = 3;
  };

  // The computer's squads, placed on the map or spawned by it.
  struct enemySquads {
    static constexpr int OUTPOST_TRENCH_SOUTH = 1;
    static constexpr int OUTPOST_TRENCH_EAST = 2;
    static constexpr int OUTPOST_TRENCH_NORTH = 3;
    static constexpr int OUTPOST_DEFENDER = 4;
    static constexpr int PRISON_OUTER_TRENCH_NORTH_WEST = 5;
    static constexpr int PRISON_OUTER_TRENCH_WEST = 6;
    static constexpr int PRISON_OUTER_TRENCH_SOUTH = 7;
    static constexpr int PRISON_OUTER_TRENCH_SOUTH_EAST = 8;
    static constexpr int PRISON_INNER_TRENCH_NORTH_WEST = 9;
    static constexpr int PRISON_INNER_TRENCH_SOUTH = 10;
    static constexpr int PRISON_GATE_KEEPER = 11;
    static constexpr int PRISON_GUARD = 12;
    static constexpr int PRISON_PATROL = 13;
    static constexpr int AMBUSH = 14;
    static constexpr int ATTACKER = 15;
    static constexpr int ARTILLERY_OUTPOST_INSIDE = 21;
    static constexpr int ARTILLERY_OUTPOST_TRENCH = 22;
    static constexpr int ARTILLERY_PRISON_OUTER_TRENCH_HYBRID = 23;
    static constexpr int ARTILLERY_PRISON_OUTER_TRENCH_HOW_ONE = 24;
    static constexpr int ARTILLERY_PRISON_OUTER_TRENCH_HOW_TWO = 25;
    static constexpr int ARTILLERY_PRISON_INNER_TRENCH_HYBRID = 26;
    static constexpr int ARTILLERY_PRISON_INNER_TRENCH_HOW = 27;
    static constexpr int ARTILLERY_CLIFF_NORTH = 28;
    static constexpr int ARTILLERY_CLIFF_MID = 29;
    static constexpr int ARTILLERY_CLIFF_SOUTH = 30;
    static constexpr int BUNKER_OUTPOST_ONE = 40;
    static constexpr int BUNKER_OUTPOST_TWO = 41;
    static constexpr int BUNKER_PRISON_OUTER_TRENCH_ONE = 42;
    static constexpr int BUNKER_PRISON_OUTER_TRENCH_TWO = 43;
    static constexpr int BUNKER_PRISON_OUTER_TRENCH_THREE = 44;
    static constexpr int BUNKER_PRISON_OUTER_TRENCH_FOUR = 45;
    static constexpr int BUNKER_PRISON_OUTER_TRENCH_FIVE = 46;
    static constexpr int BUNKER_PRISON_OUTER_TRENCH_SIX = 47;
    static constexpr int BUNKER_CAMO_PRISON_ENTRANCE_ONE = 48;
    static constexpr int BUNKER_CAMO_PRISON_ENTRANCE_TWO = 49;
    static constexpr int LAND_MINES = 50;
    static constexpr int MG_NEST_OUTPOST_TRENCH = 61;
    static constexpr int MG_NEST_PRISON_TRENCH = 62;
  };

  // (template, spawn tile, target tile).
  struct DriveInRow {
    int templateId;
    int spawnX;
    int spawnY;
    int targetX;
    int targetY;
  };

  // ---- Start -------------------------------------------------------------------------------

  void onGameStart();
  void setUpLevelPhase(int phase);
  void storeValues();
  void loadValues();

  // ---- Triggers ----------------------------------------------------------------------------

  void setTriggers();
  void onEnemyBaseCaptured();
  void onEnterFrontEntrance();
  void onEnterBackEntrance();
  void onEnemyPrisonWallDestroyed();
  void onEnemyPrisonBuildingDestroyed();
  void onUnitSighted(const engine::UnitPtr& discoveringUnit, const engine::UnitPtr& discoveredUnit);
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemySquadDestroyed(int squadId);
  void onEnemyTurnStart();
  void onEnemyAttacked(const engine::UnitPtr& attackerUnit);
  void onPlayerEnterRadius(int tileX, int tileY, int playerId, int unitTemplateId, int unitId);
  void onPlayerEnterHexTile(int tileX, int tileY, int playerId, int unitTemplateId, int unitId);
  void onPrisonerUnitDestroyed();
  void onInfantryTruckUnitDestroyed(const engine::UnitPtr& unit);

  // ---- AI orders ---------------------------------------------------------------------------

  void addAiOrders();
  void orderSquadToChargeIn(int squadId);
  void alertPrisonGuardSquad();

  // ---- Missions ----------------------------------------------------------------------------

  void startMission(int missionId);
  void onPrisonerUnitEnterHexTile(int unitId);
  void showPrisonerEvacuationMissionProgress();
  void showPrisonerLossMissionProgress();
  void showPrisonerMaximumLossMissionProgress();
  void showSaveUnitsMissionProgress();

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startPrepareDestroyPrisonCutscene();
  void startPrepareEscapeCutscene();
  void playerDetectedCutscene();
  void startDistractionMissionCutscene();
  void prisonPatrolDistractedCutscene();
  void cliffArtilleryWarningCutscene();
  void startEscapeCutscene();
  void startAlternativEscapeCutscene();
  void startUnitEnterSafeZoneCutscene(int unitId);
  void startCavalryCutscene(int unitId);
  void cavalryRetreatCutscene();

  // ---- End of game -------------------------------------------------------------------------
  //
  // victoryEndGame, transitionToFail, missionFailed and showAttackedWarning are
  // MissionScript's, exposed in the constructor.

  void checkForVictory();
  void prepareVictoryCutscene();
  void startVictoryCutscene();
  void startAlternativVictoryCutscene();

  // ---- Unit aids ---------------------------------------------------------------------------

  void spawnRescueSquad();
  // The number of attackers placed.
  int spawnEnemyAttackerWave();
  void spawnPrisonerUnits(int posX, int posY);
  void spawnPrisonAmbushSquad();
  int getEnemyAmbushSquadLeaderUnitId();
  void spawnCavalryUnits();
  bool playerUnitIsInSafeZone(int unitId) const;
  bool checkForPrisoner(int unitId) const;

  // ---- Getters and setters -----------------------------------------------------------------

  int getUnitsWithdrew() const { return unitsWithdrew; }
  void setUnitsWithdrew(int value);
  int getCurrentLevelPhase() const { return currentLevelPhase; }
  void setCurrentLevelPhase(int value);
  int getPrisonersEvacuated() const { return prisonersEvacuated; }
  void setPrisonersEvacuated(int value);
  int getPrisonersLost() const { return prisonersLost; }
  void setPrisonersLost(int value);
  void incrementPrisonersLost();
  bool getEnemyBaseIsConquered() const { return enemyBaseIsConquered; }
  void setEnemyBaseIsConquered(bool value);
  bool getEnemyWaveIsActive() const { return enemyWaveIsActive; }
  void setEnemyWaveIsActive(bool value);
  bool getEnemyWaveIsCleared() const { return enemyWaveIsCleared; }
  void setEnemyWaveIsCleared(bool value);
  bool getHiddenMissionIsAccomplished() const { return hiddenMissionIsAccomplished; }
  void setHiddenMissionIsAccomplished(bool value);
  bool getOptionalMissionIsActive() const { return optionalMissionIsActive; }
  void setOptionalMissionIsActive(bool value);
  int getCliffArtilleryFirstShotId() const { return cliffArtilleryFirstShotId; }
  void setCliffArtilleryFirstShotId(int value);
  int getRoundOfEnemyAttackerWaveSpawn() const { return roundOfEnemyAttackerWaveSpawn; }
  void setRoundOfEnemyAttackerWaveSpawn(int value);
  bool getPrisonPatrolIsDistracted() const { return prisonPatrolIsDistracted; }
  void setPrisonPatrolIsDistracted(bool value);

  const engine::IntList& prisonerUnits() const { return _prisonerUnits; }
  const engine::IntList& enemyPrisonAmbushUnits() const { return _enemyPrisonAmbushUnits; }
  const engine::IntList& cavalryUnits() const { return _cavalryUnits; }
  const engine::IntList& playerUnitsInSafeZone() const { return _playerUnitInSafeZone; }
  const engine::IntList& rescueSquadUnits() const { return _rescueSquadUnits; }

 private:
  // Radii of the standing orders.
  static constexpr int SHORT = 1;
  static constexpr int NORMAL = 2;
  static constexpr int WIDE = 3;
  static constexpr int ARTILLERY = 4;
  static constexpr int HOWITZER = 6;

  // One DEFEND order per placed squad, given once at the start. The patrol, the
  // spawned squads, the north cliff gun, the sixth bunker and the mines get none.
  static constexpr std::array<StandingOrder, 32> standingOrders{{
      {enemySquads::OUTPOST_TRENCH_SOUTH, 2, 15, -1, NORMAL},
      {enemySquads::OUTPOST_TRENCH_EAST, 5, 17, -1, NORMAL},
      {enemySquads::OUTPOST_TRENCH_NORTH, 4, 21, -1, NORMAL},
      {enemySquads::OUTPOST_DEFENDER, -1, -1, ENEMY_OUTPOST_ID, WIDE},
      {enemySquads::PRISON_OUTER_TRENCH_NORTH_WEST, 12, 20, -1, WIDE},
      {enemySquads::PRISON_OUTER_TRENCH_WEST, 13, 13, -1, WIDE},
      {enemySquads::PRISON_OUTER_TRENCH_SOUTH, 16, 9, -1, SHORT},
      {enemySquads::PRISON_OUTER_TRENCH_SOUTH_EAST, 21, 9, -1, WIDE},
      {enemySquads::PRISON_INNER_TRENCH_NORTH_WEST, 15, 16, -1, NORMAL},
      {enemySquads::PRISON_INNER_TRENCH_SOUTH, 17, 12, -1, NORMAL},
      {enemySquads::PRISON_GATE_KEEPER, 17, 18, -1, NORMAL, AiOrder::DEFEND,
       flagBit(AiOrderFlag::FLAG_DONT_MOVE)},
      {enemySquads::PRISON_GUARD, 23, 12, -1, NORMAL},
      {enemySquads::ARTILLERY_OUTPOST_INSIDE, 3, 21, -1, ARTILLERY},
      {enemySquads::ARTILLERY_OUTPOST_TRENCH, 6, 18, -1, ARTILLERY},
      {enemySquads::ARTILLERY_PRISON_OUTER_TRENCH_HYBRID, 13, 14, -1, ARTILLERY},
      {enemySquads::ARTILLERY_PRISON_OUTER_TRENCH_HOW_ONE, 16, 12, -1, HOWITZER},
      {enemySquads::ARTILLERY_PRISON_OUTER_TRENCH_HOW_TWO, 20, 13, -1, HOWITZER},
      {enemySquads::ARTILLERY_PRISON_INNER_TRENCH_HYBRID, 15, 15, -1, ARTILLERY},
      {enemySquads::ARTILLERY_PRISON_INNER_TRENCH_HOW, 14, 17, -1, HOWITZER},
      {enemySquads::ARTILLERY_CLIFF_MID, 25, 11, -1, ARTILLERY},
      {enemySquads::ARTILLERY_CLIFF_SOUTH, 25, 6, -1, HOWITZER},
      {enemySquads::BUNKER_OUTPOST_ONE, 5, 18, -1, WIDE},
      {enemySquads::BUNKER_OUTPOST_TWO, 6, 20, -1, WIDE},
      {enemySquads::BUNKER_PRISON_OUTER_TRENCH_ONE, 12, 21, -1, WIDE},
      {enemySquads::BUNKER_PRISON_OUTER_TRENCH_TWO, 12, 20, -1, WIDE},
      {enemySquads::BUNKER_PRISON_OUTER_TRENCH_THREE, 12, 17, -1, WIDE},
      {enemySquads::BUNKER_PRISON_OUTER_TRENCH_FOUR, 14, 13, -1, WIDE},
      {enemySquads::BUNKER_PRISON_OUTER_TRENCH_FIVE, 17, 11, -1, WIDE},
      {enemySquads::BUNKER_CAMO_PRISON_ENTRANCE_ONE, 17, 20, -1, WIDE},
      {enemySquads::BUNKER_CAMO_PRISON_ENTRANCE_TWO, 18, 17, -1, WIDE},
      {enemySquads::MG_NEST_OUTPOST_TRENCH, 5, 15, -1, WIDE},
      {enemySquads::MG_NEST_PRISON_TRENCH, 11, 16, -1, WIDE},
  }};

  static constexpr std::array<DriveInRow, 3> enemyAttackerPatternOne{{
      {Units::X_INFANTRY_AT, 10, 26, 11, 24},
      {Units::X_TANK_MEDIUM_FIAT_M14, 11, 26, 11, 25},
      {Units::X_TANK_MEDIUM_PANZER_III, 10, 26, 10, 25},
  }};
  static constexpr std::array<DriveInRow, 3> enemyAttackerPatternTwo{{
      {Units::X_INFANTRY_MG, 10, 26, 11, 24},
      {Units::X_TANK_ARMORED_CAR, 11, 26, 11, 25},
      {Units::X_TANK_DESTROYER, 10, 26, 10, 25},
  }};
  static constexpr std::array<DriveInRow, 5> playerRescueSquad{{
      {Units::L_TANK_INFANTRY_VALENTINE, 8, 0, 11, 4},
      {Units::L_TANK_DESTROYER, 7, 0, 10, 4},
      {Units::L_INFANTRY_ENGINEER, 8, 0, 9, 3},
      {Units::L_ARTILLERY_MORTAR, 7, 0, 8, 3},
      {Units::L_ARTILLERY_MORTAR, 8, 0, 9, 2},
  }};
  static constexpr std::array<DriveInRow, 6> enemyPrisonAmbushSquad{{
      {Units::X_LEADER_CAR, 28, 0, 26, 5},
      {Units::X_INFANTRY_MG, 29, 0, 27, 5},
      {Units::X_TANK_MEDIUM_PANZER_III, 28, 0, 26, 4},
      {Units::X_TANK_MEDIUM_FIAT_M14, 29, 0, 27, 4},
      {Units::X_INFANTRY_AT, 28, 0, 27, 3},
      {Units::X_TANK_ARMORED_CAR, 29, 0, 26, 3},
  }};
  static constexpr std::array<DriveInRow, 5> cavalryUnitList{{
      {Units::L_PLANE_BOMBER_DIVE, 21, 0, 22, 3},
      {Units::L_PLANE_BOMBER_MEDIUM, 22, 0, 23, 2},
      {Units::L_PLANE_FIGHTER_HEAVY, 20, 0, 22, 2},
      {Units::L_PLANE_FIGHTER_HEAVY, 21, 0, 23, 1},
      {Units::L_PLANE_FIGHTER_LIGHT_MUSTANG, 22, 0, 22, 1},
  }};

  const MissionTable missions{
      {missionIds::FREE_PRISONERS, true, Text::T_CAMP_L2_3_PRIMARY1, 100},
      {missionIds::CONQUER_OUTPOST, true, Text::T_CAMP_L2_3_PRIMARY2, 100},
      {missionIds::EVACUATE_PRISONERS, true, Text::T_CAMP_L2_3_PRIMARY3, 100},
      {missionIds::WITHDRAW_UNITS, false, Text::T_CAMP_L2_3_SECONDARY2, 0},
      {missionIds::SAVE_MINIMUM_PRISONERS, false, Text::T_CAMP_L2_3_SECONDARY3, 50},
  };
  // Primary once offered, though its key is of the secondary kind.
  const MissionTable optionalMissions{
      {missionIds::DISTRACT_PATROL, true, Text::T_CAMP_L2_3_SECONDARY1, 50},
  };
  const MissionTable hiddenMissions{
      {missionIds::BREAK_THROUGH, false, Text::T_CAMP_L2_3_HIDDEN_SECONDARY1, 250},
  };

  // Both ways of freeing the prisoners share these steps.
  void prisonFallen(bool throughWall);
  void playEscapeCutscene(bool alternative);
  void losePrisoner();
  void distractPrisonPatrol();
  void countFlankSquadLostEarly();
  // The unit still on the map, by id (nothing for -1 or a unit gone).
  engine::UnitPtr unitOnMap(int unitId);
  int spawnAndDriveIn(int playerId, int squadId, const DriveInRow& row, bool towMortar);
  void moveCamera(int x, int y);

  Cutscene evacuationEnd();
  Cutscene lossEnd();
  Cutscene maximumLossEnd();

  // Saved values, each under its own name.
  int unitsWithdrew = 0;
  int currentLevelPhase = levelPhase::CONQUER_OUTPOST;
  int prisonersEvacuated = 0;
  int prisonersLost = 0;
  bool enemyBaseIsConquered = false;
  bool enemyWaveIsActive = false;
  bool enemyWaveIsCleared = true;
  bool hiddenMissionIsAccomplished = false;
  bool optionalMissionIsActive = false;
  int cliffArtilleryFirstShotId = -1;
  int roundOfEnemyAttackerWaveSpawn = 0;
  bool prisonPatrolIsDistracted = false;
  // Squads 5 and 6 wiped out before the outpost fell; written by its setter only.
  int flankSquadsLostEarly = 0;
  engine::IntList _prisonerUnits;
  engine::IntList _enemyPrisonAmbushUnits;
  engine::IntList _cavalryUnits;
  engine::IntList _playerUnitInSafeZone;
  engine::IntList _rescueSquadUnits;
};

void registerMap_L2_3(engine::MapRegistry& registry);

}  // namespace maps
