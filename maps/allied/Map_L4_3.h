// Map_L4_3: the third Allied map of the fourth chapter, the trench-line headquarters.
//
// The player (the Allies) must take the Axis headquarters (unit 2), behind two
// belts of trenches, by capture or destruction, and destroy 15 units of the
// squads that defend it. Secondaries: the Axis airfield (unit 0), whose two
// plane sources each send a bomber at the leader tank two rounds after their
// last one is gone, and the Axis supply depot (unit 1); the depot taken before
// the front-trench line is reached keeps a five-tank reinforcement away. 15
// front-trench units destroyed before either secondary is accomplished earn a
// hidden mission. Losing the leader tank or the headquarters building loses.
//
// The file reads in the order of the banner layout: constants and tables,
// start, triggers, AI orders and enemy forces, missions, cutscenes, end of
// game, developer aids, getters and setters.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/wave_source.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_L4_3 : public MissionScript {
 public:
  explicit Map_L4_3(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int PLAYER_DEPOT_UNIT_ID = 5;
  static constexpr int PLAYER_LEADER_UNIT_ID = 10;  // what the bombers fly at
  static constexpr int ENEMY_HQ_UNIT_ID = 2;
  static constexpr int ENEMY_AIRFIELD_UNIT_ID = 0;
  static constexpr int ENEMY_SUPPLY_DEPOT_UNIT_ID = 1;
  static constexpr int AIRCRAFT_WAVE_SPAWN_INTERVAL = 2;
  static constexpr int SUPPLY_CRATES_TO_CAPTURE = 3;
  static constexpr int ENEMY_HQ_DEFENDERS_TO_DESTROY = 15;
  static constexpr int ENEMY_FRONT_TRENCH_UNITS_TO_DESTROY = 15;

  struct missionIds {
    static constexpr int CAPTURE_DESTROY_ENEMY_HQ = 1;
    static constexpr int DESTROY_ENEMY_HQ_DEFENDERS = 2;
    static constexpr int CAPTURE_DESTROY_AIRFIELD = 3;
    static constexpr int CAPTURE_DESTROY_DEPOT = 4;
    static constexpr int CLEAR_ENEMY_FRONT_TRENCHES = 6;
  };

  // The computer's squads, placed on the map or spawned by it.
  struct enemySquadIds {
    static constexpr int DEFENDER_HQ_BACK_TRENCHES = 1;
    static constexpr int DEFENDER_HQ_FRONT_TRENCHES = 2;
    static constexpr int DEFENDER_FRONT_TRENCHES_ONE = 3;
    static constexpr int DEFENDER_FRONT_TRENCHES_TWO = 4;
    static constexpr int DEFENDER_CITY_NORTH = 5;
    static constexpr int DEFENDER_SUPPLY_CRATES_NORTH = 6;
    static constexpr int DEFENDER_CITY_EAST = 7;
    static constexpr int DEFENDER_SUPPLY_CRATES_EAST = 8;
    static constexpr int DEFENDER_SUPPLY_CRATES_LAKE = 9;
    static constexpr int DEFENDER_CITY_SOUTH = 10;
    static constexpr int DEFENDER_DUNES_SOUTH = 11;
    static constexpr int ARTILLERY_HYBRID_HQ_TRENCHES_ONE = 21;
    static constexpr int ARTILLERY_HYBRID_HQ_TRENCHES_TWO = 22;
    static constexpr int ARTILLERY_HYBRID_FRONT_TRENCHES = 23;
    static constexpr int ARTILLERY_HYBRID_CITY_EAST = 24;
    static constexpr int ARTILLERY_HYBRID_CITY_SOUTH = 25;
    static constexpr int ARTILLERY_MORTAR_HQ = 26;
    static constexpr int ARTILLERY_MORTAR_SUPPLY_CRATES_NORTH = 27;
    static constexpr int ARTILLERY_MORTAR_SUPPLY_CRATES_EAST = 28;
    static constexpr int ARTILLERY_MORTAR_SUPPLY_CRATES_LAKE = 29;
    static constexpr int ARTILLERY_AT_FRONT_TRENCHES = 30;
    static constexpr int TRUCK_AA_HQ = 31;
    static constexpr int TRUCK_AA_CITY_EAST = 32;
    static constexpr int SNIPER_HQ = 33;
    static constexpr int SNIPER_FRONT_TRENCHES_ONE = 34;
    static constexpr int SNIPER_FRONT_TRENCHES_TWO = 35;
    static constexpr int SNIPER_CITY_NORTH = 36;
    static constexpr int BUNKER_FRONT_TRENCHES_ONE = 37;
    static constexpr int BUNKER_FRONT_TRENCHES_TWO = 38;
    static constexpr int MG_NEST_HQ_TRENCHES = 39;
    static constexpr int MG_NEST_FRONT_TRENCHES = 40;
    static constexpr int AIRCRAFT_WAVE_AIRFIELD_WEST = 41;
    static constexpr int AIRCRAFT_WAVE_AIRFIELD_EAST = 42;
    static constexpr int REINFORCEMENTS = 43;
    static constexpr int ARTILLERY_HYBRID_AIRFIELD = 44;
    static constexpr int MG_NEST_AIRFIELD = 45;
    static constexpr int MINES = 50;
  };

  // {template id, tile x, tile y, squad id}.
  struct EnemyUnitRow {
    int templateId;
    int tileX;
    int tileY;
    int squadId;
  };

  static constexpr std::array<EnemyUnitRow, 1> enemyWesternPlaneWave{{
      {Units::X_PLANE_BOMBER_MEDIUM, 23, 20, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST},
  }};
  static constexpr std::array<EnemyUnitRow, 1> enemyEasternPlaneWave{{
      {Units::X_PLANE_BOMBER_DIVE, 23, 21, enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST},
  }};
  static constexpr std::array<EnemyUnitRow, 5> enemyReinforcements{{
      {Units::X_TANK_ARMORED_CAR, 21, 2, enemySquadIds::REINFORCEMENTS},
      {Units::X_TANK_MEDIUM_PANZER_IV, 21, 2, enemySquadIds::REINFORCEMENTS},
      {Units::X_TANK_DESTROYER, 21, 2, enemySquadIds::REINFORCEMENTS},
      {Units::X_TANK_DESTROYER, 21, 2, enemySquadIds::REINFORCEMENTS},
      {Units::X_TANK_HEAVY, 21, 2, enemySquadIds::REINFORCEMENTS},
  }};

  // ---- Start -------------------------------------------------------------------------------

  void onGameStart();
  void storeValues();
  void loadValues();

  // ---- Triggers ----------------------------------------------------------------------------

  void setTriggers();
  void onTurnStart();
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemyHqCaptured();
  void onEnemyHqDestroyed();
  void onEnemyAirfieldCaptured();
  void onEnemyAirfieldDestroyed();
  void onEnemySupplyDepotCaptured();
  void onEnemySupplyDepotDestroyed();
  void onEnterHqZone();
  void onEnterCrossingZone();
  void onUnitDropped(int targetTileX, int targetTileY, int spawnedTileX, int spawnedTileY);

  // ---- AI orders and enemy forces ----------------------------------------------------------

  void addAiOrders();
  void initWesternEnemyPlaneWaveSpawn();
  void initEasternEnemyPlaneWaveSpawn();
  void onEnemyTurnStart();
  void onEnemySquadDestroyed(int squadId);
  void onEnterLine();
  void onEnemySighted(const engine::UnitPtr& discoveringUnit, const engine::UnitPtr& discoveredUnit);
  void onEnemyAttacked(const engine::UnitPtr& attackerUnit);
  // An empty table stands for none: nothing happens.
  int spawnEnemyPlaneWave(std::span<const EnemyUnitRow> unitTable);
  void spawnEnemyReinforcements(std::span<const EnemyUnitRow> enemyUnitTable);

  // ---- Missions ----------------------------------------------------------------------------

  void startMission(int missionId);
  void showDestroyHqDefendersMissionProgress();

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startEnterCrossingZoneCutscene();
  void startEnterHqZoneCutscene();
  void playEnemyReinforcementCutscene();
  void playBuildingsCapturedCutscene();
  void startVictoryCutscene();
  void resetCutsceneHighlight();

  // ---- End of game -------------------------------------------------------------------------
  //
  // victoryEndGame, transitionToFail, missionFailed, showAttackedWarning and
  // showAttackedWarningForDepot are MissionScript's, exposed in the constructor.

  void checkForVictory();

  // ---- Developer aids (nothing registers or calls them) ------------------------------------

  void removeSquads(const std::vector<int>& squadId);
  void testing();
  void stopAttackingHint();

  // ---- Getters and setters -----------------------------------------------------------------

  int getEnemyHqDefendersDestroyed() const { return enemyHqDefendersDestroyed; }
  void setEnemyHqDefendersDestroyed(int value);
  void incrementEnemyHqDefendersDestroyed();
  int getEnemyFrontTrenchUnitsDestroyed() const { return enemyFrontTrenchUnitsDestroyed; }
  void setEnemyFrontTrenchUnitsDestroyed(int value);
  void incrementEnemyFrontTrenchUnitsDestroyed();
  int getSupplyCratesCaptured() const { return supplyCratesCaptured; }
  void setSupplyCratesCaptured(int value);
  void incrementSupplyCratesCaptured();
  bool getEnemyHqIsCapturedDestroyed() const { return enemyHqIsCapturedDestroyed; }
  void setEnemyHqIsCapturedDestroyed(bool value);
  bool getEnemySupplyDepotIsCapturedDestroyed() const {
    return enemySupplyDepotIsCapturedDestroyed;
  }
  void setEnemySupplyDepotIsCapturedDestroyed(bool value);
  bool getEnemyReinforcementWaveSpawnIsActive() const {
    return enemyReinforcementWaveSpawnIsActive;
  }
  void setEnemyReinforcementWaveSpawnIsActive(bool value);
  bool getEnemyAirfieldIsCapturedDestroyed() const { return enemyAirfieldIsCapturedDestroyed; }
  void setEnemyAirfieldIsCapturedDestroyed(bool value);
  int getCutsceneHighlightUnitId() const { return cutsceneHighlightUnitId; }
  void setCutsceneHighlightUnitId(int value);
  bool getEnemyReinforcementCutsceneShown() const { return enemyReinforcementCutsceneShown; }
  void setEnemyReinforcementCutsceneShown(bool value);
  bool getCrossingCutsceneShown() const { return crossingCutsceneShown; }
  void setCrossingCutsceneShown(bool value);

  const engine::IntList& enemyReinforcementUnits() const { return _enemyReinforcementUnits; }

 private:
  // Radii of the standing orders.
  static constexpr int SHORT = 1;
  static constexpr int NORMAL = 2;
  static constexpr int WIDE = 3;
  static constexpr int ARTILLERY = 4;
  static constexpr int HOWITZER = 6;  // given to no squad

  // One DEFEND order per placed squad, given once at the start. The bombers and the
  // reinforcement get theirs when spawned, the mines none.
  static constexpr std::array<StandingOrder, 33> standingOrders{{
      {enemySquadIds::DEFENDER_HQ_BACK_TRENCHES, 1, 3, -1, NORMAL},
      {enemySquadIds::DEFENDER_HQ_FRONT_TRENCHES, 7, 3, -1, NORMAL},
      {enemySquadIds::DEFENDER_FRONT_TRENCHES_ONE, 10, 11, -1, SHORT},
      {enemySquadIds::DEFENDER_FRONT_TRENCHES_TWO, 10, 10, -1, SHORT},
      {enemySquadIds::DEFENDER_CITY_NORTH, 11, 19, -1, NORMAL},
      {enemySquadIds::DEFENDER_SUPPLY_CRATES_NORTH, 16, 19, -1, NORMAL},
      {enemySquadIds::DEFENDER_CITY_EAST, 22, 15, -1, NORMAL},
      {enemySquadIds::DEFENDER_SUPPLY_CRATES_EAST, 23, 9, -1, NORMAL},
      {enemySquadIds::DEFENDER_SUPPLY_CRATES_LAKE, 17, 8, -1, NORMAL},
      {enemySquadIds::DEFENDER_CITY_SOUTH, 21, 2, -1, NORMAL},
      {enemySquadIds::DEFENDER_DUNES_SOUTH, 14, 2, -1, NORMAL},
      {enemySquadIds::ARTILLERY_HYBRID_HQ_TRENCHES_ONE, 4, 5, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_HYBRID_HQ_TRENCHES_TWO, 6, 2, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_HYBRID_FRONT_TRENCHES, 13, 9, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_HYBRID_CITY_EAST, 22, 14, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_HYBRID_CITY_SOUTH, 20, 2, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_MORTAR_HQ, 2, 2, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_MORTAR_SUPPLY_CRATES_NORTH, 17, 19, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_MORTAR_SUPPLY_CRATES_EAST, 24, 8, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_MORTAR_SUPPLY_CRATES_LAKE, 16, 8, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_AT_FRONT_TRENCHES, 9, 10, -1, ARTILLERY},
      {enemySquadIds::TRUCK_AA_HQ, 2, 4, -1, ARTILLERY},
      {enemySquadIds::TRUCK_AA_CITY_EAST, 23, 15, -1, ARTILLERY},
      {enemySquadIds::SNIPER_HQ, 5, 3, -1, ARTILLERY},
      {enemySquadIds::SNIPER_FRONT_TRENCHES_ONE, 7, 11, -1, ARTILLERY},
      {enemySquadIds::SNIPER_FRONT_TRENCHES_TWO, 11, 9, -1, ARTILLERY},
      {enemySquadIds::SNIPER_CITY_NORTH, 9, 22, -1, ARTILLERY},
      {enemySquadIds::BUNKER_FRONT_TRENCHES_ONE, 8, 10, -1, WIDE},
      {enemySquadIds::BUNKER_FRONT_TRENCHES_TWO, 13, 12, -1, WIDE},
      {enemySquadIds::MG_NEST_HQ_TRENCHES, 9, 2, -1, WIDE},
      {enemySquadIds::MG_NEST_FRONT_TRENCHES, 13, 10, -1, WIDE},
      {enemySquadIds::ARTILLERY_HYBRID_AIRFIELD, 21, 21, -1, WIDE},
      {enemySquadIds::MG_NEST_AIRFIELD, 22, 20, -1, WIDE},
  }};

  const MissionTable missions{
      {missionIds::CAPTURE_DESTROY_ENEMY_HQ, true, Text::T_CAMP_L4_3_PRIMARY1, 100},
      {missionIds::DESTROY_ENEMY_HQ_DEFENDERS, true, Text::T_CAMP_L4_3_PRIMARY2, 100},
      {missionIds::CAPTURE_DESTROY_AIRFIELD, false, Text::T_CAMP_L4_3_SECONDARY1, 50},
      {missionIds::CAPTURE_DESTROY_DEPOT, false, Text::T_CAMP_L4_3_SECONDARY2, 50},
  };
  // Created only when earned.
  const MissionTable hiddenMissions{
      {missionIds::CLEAR_ENEMY_FRONT_TRENCHES, false, Text::T_CAMP_L4_3_SECONDARY4, 50},
  };

  static bool isHqDefender(int squadId);
  static bool isFrontTrenchUnit(int squadId);
  bool accomplished(int missionId);
  void enemyHqFallen();
  void enemyAirfieldFallen();
  void enemySupplyDepotFallen();
  void queueBuildingsCapturedCutsceneWhenBothFell();
  void onFirstContact(const engine::UnitPtr& unit);
  void moveCamera(int x, int y, double seconds);

  Cutscene hqDefendersEnd();
  Cutscene reinforcementCutscene();
  Cutscene victoryCutscene();

  // Saved values, each under its own name.
  int enemyHqDefendersDestroyed = 0;
  int enemyFrontTrenchUnitsDestroyed = 0;
  int supplyCratesCaptured = 0;
  bool enemyHqIsCapturedDestroyed = false;
  bool enemySupplyDepotIsCapturedDestroyed = false;
  bool enemyReinforcementWaveSpawnIsActive = false;
  bool enemyAirfieldIsCapturedDestroyed = false;
  // Each airfield's bomber source: active, its bomber out, the round it counts from.
  WaveSource westernAirfield{sm, "westernAirfieldPlaneWaveSpawnIsActive",
                             "westernAirfieldPlaneWaveIsAlive",
                             "westernAirfieldRoundOfPlaneWaveInitiation"};
  WaveSource easternAirfield{sm, "easternAirfieldPlaneWaveSpawnIsActive",
                             "easternAirfieldPlaneWaveIsAlive",
                             "easternAirfieldRoundOfPlaneWaveInitiation"};
  int cutsceneHighlightUnitId = -1;
  bool enemyReinforcementCutsceneShown = false;
  bool crossingCutsceneShown = false;
  engine::IntList _enemyReinforcementUnits;
};

void registerMap_L4_3(engine::MapRegistry& registry);

}  // namespace maps
