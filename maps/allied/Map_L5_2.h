// Map_L5_2: the three installations of the Allied fifth chapter's second map.
//
// The player (leader tank 15 and a headquarters) takes the enemy's base (3),
// airfield (1) and tank factory (2), each by capture or by destruction, in any
// order. Four couriers wait until a player unit comes near, then drive to
// their buildings at half speed; one that gets through fails the courier
// mission and strengthens the enemy (tanks at the base or the factory, heavier
// planes from the airfield). An open kill count pays 15 experience per kill.
// Until the airfield falls two wave sources there each send one plane at a
// time, three rounds after the start and after the previous plane's loss,
// hunting the leader tank. Losing the leader tank or the headquarters ends it.
//
// Thirteen values are kept in the save dictionary behind write-through setters.
#pragma once

#include <array>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "shared/mission_script.h"
#include "shared/utils.h"
#include "shared/wave_source.h"

namespace maps {

class Map_L5_2 : public MissionScript {
 public:
  explicit Map_L5_2(const engine::EngineInterfaces& engine);

  // ---- Initialisation: constants and tables --------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int PLAYER_LEADER_UNIT_ID = 15;
  static constexpr int ENEMY_AIRFIELD_UNIT_ID = 1;
  static constexpr int ENEMY_FACTORY_UNIT_ID = 2;
  static constexpr int ENEMY_BASE_UNIT_ID = 3;
  static constexpr int ENEMY_COURIER_WEST_UNIT_ID = 11;
  static constexpr int ENEMY_COURIER_NORTH_UNIT_ID = 12;
  static constexpr int ENEMY_COURIER_SOUTH_UNIT_ID = 13;
  static constexpr int ENEMY_COURIER_EAST_UNIT_ID = 14;
  static constexpr int AIRCRAFT_WAVE_SPAWN_INTERVAL = 3;
  static constexpr int NUMBER_OF_ENEMY_COURIERS = 4;

  struct missionIds {
    static constexpr int CAPTURE_DESTROY_ENEMY_BASE = 1;
    static constexpr int CAPTURE_DESTROY_ENEMY_AIRFIELD = 2;
    static constexpr int CAPTURE_DESTROY_ENEMY_FACTORY = 3;
    static constexpr int PREVENT_COURIERS_FROM_REPORTING = 4;
    static constexpr int DESTROY_ENEMY_UNITS = 5;
  };

  struct enemySquadIds {
    static constexpr int DEFENDER_DUNES = 1;
    static constexpr int DEFENDER_CROSSING_FRONT = 2;
    static constexpr int DEFENDER_TANK_FACTORY = 3;
    static constexpr int DEFENDER_DRIED_LAKE_SOUTH = 4;
    static constexpr int DEFENDER_DRIED_LAKE_NORTH = 5;
    static constexpr int DEFENDER_AIRFIELD = 6;
    static constexpr int DEFENDER_CROSSING_BACK = 7;
    static constexpr int DEFENDER_ENEMY_BASE = 8;
    static constexpr int SNIPER_DUNES = 11;
    static constexpr int ARTILLERY_HYBRID_FACTORY = 21;
    static constexpr int ARTILLERY_HYBRID_AIRFIELD = 22;
    static constexpr int ARTILLERY_HYBRID_BASE_ONE = 23;
    static constexpr int ARTILLERY_HYBRID_BASE_TWO = 24;
    static constexpr int REAL_DEFENDER_TANK_FACTORY = 30;
    static constexpr int COURIER_EAST = 41;
    static constexpr int COURIER_NORTH = 42;
    static constexpr int COURIER_SOUTH = 43;
    static constexpr int COURIER_WEST = 44;
    static constexpr int REINFORCEMENTS_BASE = 45;
    static constexpr int REINFORCEMENTS_AIRFIELD = 46;
    static constexpr int REINFORCEMENTS_FACTORY = 47;
    static constexpr int AIRCRAFT_WAVE_AIRFIELD_WEST = 48;
    static constexpr int AIRCRAFT_WAVE_AIRFIELD_EAST = 49;
    static constexpr int MINES = 50;
  };

  struct Tile {
    int x;
    int y;
  };
  // A courier: its squad, its first drive tile and the building it reports to.
  struct Courier {
    int unitId;
    int squadId;
    Tile driveTile;
    int destinationUnitId;
  };
  // {template, tileX, tileY, squad}
  struct PlaneRow {
    int templateId;
    int tileX;
    int tileY;
    int squadId;
  };
  // {template, spawnX, spawnY, moveX, moveY, squad}
  struct ReinforcementRow {
    int templateId;
    int spawnX;
    int spawnY;
    int moveX;
    int moveY;
    int squadId;
  };

  // The buildings' tiles, which the arrival areas and the intro use.
  static constexpr Tile ENEMY_AIRFIELD_TILE{20, 19};
  static constexpr Tile ENEMY_FACTORY_TILE{6, 1};
  static constexpr Tile ENEMY_BASE_TILE{18, 3};

  // Rows in the order east, north, south, west.
  static constexpr std::array<Tile, 4> enemyCourierMovementTiles{{
      {17, 10},
      {12, 15},
      {11, 1},
      {2, 9},
  }};

  // ---- Start ---------------------------------------------------------------------------------

  void onGameStart();
  void storeValues();
  void loadValues();

  // ---- Triggers ------------------------------------------------------------------------------

  void setTriggers();
  void onUnitSelected();
  void onTurnStart();
  void onEnterCourierEastArea();
  void onEnterCourierNorthArea();
  void onEnterCourierSouthArea();
  void onEnterCourierWestArea();
  void onEnemyTurnStart();
  void onEnemySquadDestroyed(int squadId);
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void courierMissionDone();
  void onEnemyBaseCaptured();
  void onEnemyAirfieldCaptured();
  void onEnemyFactoryCaptured();
  void onEnemyBaseDestroyed();
  void onEnemyAirfieldDestroyed();
  void onEnemyFactoryDestroyed();
  void onEnemyCourierEnterBaseArea();
  void onEnemyCourierEnterAirfieldArea();
  void onEnemyCourierEnterFactoryArea();
  void showEliminateEnemiesMissionProgress() {}

  // ---- AI orders -----------------------------------------------------------------------------

  void addAiOrders();

  // ---- Missions ------------------------------------------------------------------------------

  void startMission(int missionId);
  void showAttackedWarningForLeader(const engine::UnitPtr& attacker, int isAoe,
                                    const engine::UnitPtr& defender,
                                    const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void showAttackedWarningForDepot(const engine::UnitPtr& attacker, int isAoe,
                                   const engine::UnitPtr& defender,
                                   const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);

  // ---- Cutscenes -----------------------------------------------------------------------------

  void startIntroCutscene();
  void startDestroyEnemyUnitsMissionCutscene();
  void startEnemyCourierMissionCutscene();
  void startEnemyCourierWarningCutscene();
  void playEnemyCourierReachedDestinationCutscene();
  void startVictoryCutscene();

  // ---- End of game ---------------------------------------------------------------------------

  void checkForVictory();

  // ---- Unit aids -----------------------------------------------------------------------------

  void resetCutsceneHighlight() { setCutsceneHighlightUnitId(UNSET); }
  void reduceMovementPointsOfUnit(int unitId, double speedFactor);
  // The number of planes it placed.
  int spawnEnemyPlaneWave(const std::vector<PlaneRow>& unitTable);
  void setOrderForEnemyCourier(int courierId);
  void spawnEnemyReinforcements(int reinforcedUnitId,
                                const std::vector<ReinforcementRow>& unitTable);
  void initWesternEnemyPlaneWaveSpawn();
  void initEasternEnemyPlaneWaveSpawn();

  // ---- Getters and setters -------------------------------------------------------------------

  bool getEnemyAirfieldIsCapturedDestroyed() const { return enemyAirfieldIsCapturedDestroyed; }
  bool getWesternAirfieldPlaneWaveSpawnIsActive() { return westernPlaneWaves.active(); }
  bool getWesternAirfieldPlaneWaveIsAlive() { return westernPlaneWaves.alive(); }
  int getWesternAirfieldRoundOfPlaneWaveInitiation() {
    return westernPlaneWaves.roundOfLastWave();
  }
  bool getEasternAirfieldPlaneWaveSpawnIsActive() { return easternPlaneWaves.active(); }
  bool getEasternAirfieldPlaneWaveIsAlive() { return easternPlaneWaves.alive(); }
  int getEasternAirfieldRoundOfPlaneWaveInitiation() {
    return easternPlaneWaves.roundOfLastWave();
  }
  bool getEnemyBaseIsCapturedDestroyed() const { return enemyBaseIsCapturedDestroyed; }
  bool getEnemyFactoryIsCapturedDestroyed() const { return enemyFactoryIsCapturedDestroyed; }
  bool getEnemyAirfieldIsEnhanced() const { return enemyAirfieldIsEnhanced; }
  int getEnemyUnitsDestroyed() const { return enemyUnitsDestroyed; }
  int getEnemyCouriersDestroyed() const { return enemyCouriersDestroyed; }
  int getCutsceneHighlightUnitId() const { return cutsceneHighlightUnitId; }

  void setEnemyAirfieldIsCapturedDestroyed(bool value);
  // Only switching a source off: start stamps the round too (init...PlaneWaveSpawn).
  void setWesternAirfieldPlaneWaveSpawnIsActive(bool value);
  void setEasternAirfieldPlaneWaveSpawnIsActive(bool value);
  void setEnemyBaseIsCapturedDestroyed(bool value);
  void setEnemyFactoryIsCapturedDestroyed(bool value);
  void setEnemyAirfieldIsEnhanced(bool value);
  void setEnemyUnitsDestroyed(int value);
  void setEnemyCouriersDestroyed(int value);
  void setCutsceneHighlightUnitId(int value);

  // ---- Testing (nothing calls these) ---------------------------------------------------------

  void testing();
  void removeSquads(int squadId);

 private:
  bool enemyAirfieldIsCapturedDestroyed = false;
  // The two wave sources, each under its three keys.
  WaveSource westernPlaneWaves{sm, "westernAirfieldPlaneWaveSpawnIsActive",
                               "westernAirfieldPlaneWaveIsAlive",
                               "westernAirfieldRoundOfPlaneWaveInitiation"};
  WaveSource easternPlaneWaves{sm, "easternAirfieldPlaneWaveSpawnIsActive",
                               "easternAirfieldPlaneWaveIsAlive",
                               "easternAirfieldRoundOfPlaneWaveInitiation"};
  bool enemyBaseIsCapturedDestroyed = false;
  bool enemyFactoryIsCapturedDestroyed = false;
  bool enemyAirfieldIsEnhanced = false;
  int enemyUnitsDestroyed = 0;
  int enemyCouriersDestroyed = 0;
  int cutsceneHighlightUnitId = UNSET;

  // Buildings reached by a courier whose arrival cutscene has not played yet, in
  // the order reached: the queue holds the cutscene once, the slot one building.
  Saved<engine::IntList> pendingCourierArrivals{sm, "pendingCourierArrivals", {}};

  static constexpr std::array<Courier, 4> couriers{{
      {ENEMY_COURIER_EAST_UNIT_ID, enemySquadIds::COURIER_EAST, {17, 10},
       ENEMY_BASE_UNIT_ID},
      {ENEMY_COURIER_NORTH_UNIT_ID, enemySquadIds::COURIER_NORTH, {12, 15},
       ENEMY_AIRFIELD_UNIT_ID},
      {ENEMY_COURIER_SOUTH_UNIT_ID, enemySquadIds::COURIER_SOUTH, {11, 1},
       ENEMY_BASE_UNIT_ID},
      {ENEMY_COURIER_WEST_UNIT_ID, enemySquadIds::COURIER_WEST, {2, 9},
       ENEMY_FACTORY_UNIT_ID},
  }};
  static const Courier* findCourier(int unitId);

  // Given once at game start, all DEFEND without flags; couriers and mines get none.
  static constexpr std::array<StandingOrder, 16> aiOrders{{
      {enemySquadIds::DEFENDER_DUNES, 2, 9, -1, 2},
      {enemySquadIds::DEFENDER_CROSSING_FRONT, 10, 18, -1, 2},
      {enemySquadIds::DEFENDER_TANK_FACTORY, 5, 3, -1, 2},
      {enemySquadIds::REAL_DEFENDER_TANK_FACTORY, -1, -1, ENEMY_FACTORY_UNIT_ID, 2},
      {enemySquadIds::REAL_DEFENDER_TANK_FACTORY, 6, 1, -1, 2},
      {enemySquadIds::DEFENDER_DRIED_LAKE_SOUTH, 8, 7, -1, 2},
      {enemySquadIds::DEFENDER_DRIED_LAKE_NORTH, 9, 9, -1, 2},
      {enemySquadIds::DEFENDER_AIRFIELD, -1, -1, ENEMY_AIRFIELD_UNIT_ID, 2},
      {enemySquadIds::DEFENDER_AIRFIELD, 17, 17, -1, 2},
      {enemySquadIds::DEFENDER_CROSSING_BACK, 16, 13, -1, 2},
      {enemySquadIds::DEFENDER_ENEMY_BASE, 17, 3, -1, 2},
      {enemySquadIds::SNIPER_DUNES, 1, 8, -1, 4},
      {enemySquadIds::ARTILLERY_HYBRID_FACTORY, 5, 1, -1, 4},
      {enemySquadIds::ARTILLERY_HYBRID_AIRFIELD, 20, 20, -1, 4},
      {enemySquadIds::ARTILLERY_HYBRID_BASE_ONE, 17, 4, -1, 4},
      {enemySquadIds::ARTILLERY_HYBRID_BASE_TWO, 19, 4, -1, 4},
  }};

  const MissionTable missions;
  const std::vector<PlaneRow> enemyWesternPlaneWave;
  const std::vector<PlaneRow> enemyEasternPlaneWave;
  const std::vector<PlaneRow> enemyWesternPlaneWaveEnhanced;
  const std::vector<PlaneRow> enemyEasternPlaneWaveEnhanced;
  const std::vector<ReinforcementRow> enemyBaseReinforcements;
  const std::vector<ReinforcementRow> enemyFactoryReinforcements;

  void onCourierSpotted(int courierId, const char* triggerId);
  void onCourierArrived(const char* triggerId, int buildingId);
  void onBuildingFallen(const char* capturedId, const char* destroyedId, int missionId);
  // The wave respawn timer of one source at player 1's turn start.
  void checkPlaneWave(WaveSource& source, const std::vector<PlaneRow>& plain,
                      const std::vector<PlaneRow>& enhanced);
  void takeCourierOffMap(int courierId);
  bool allBuildingsFallen();

  Cutscene courierMissionDoneCutscene();
  Cutscene courierReachedDestinationCutscene();
  Cutscene victoryCutscene();
};

void registerMap_L5_2(engine::MapRegistry& registry);

}  // namespace maps
