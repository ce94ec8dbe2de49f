// Map_L1_3: the third Allied map, the liberation of a city.
//
// The player (the Allies) captures the Axis base in the city, an occupied
// building that may only be taken, and destroys 15 enemy units of the city
// squads (18 when the Axis artillery convoy got through before the player
// entered the city). On the way two enemy airfields send two-plane raids at
// the player's leader tank until they are captured or destroyed, and an
// artillery convoy drives to the city; once the player is in the city two
// counter-waves attack it.
//
// The file reads in the order of the map layout: initialisation (constants,
// tables, saved globals), start, triggers, AI orders, missions, cutscenes and
// end of game of the city; then, as unit aids, the airfields with their plane
// waves, the convoy, and the city guns and counter-waves, each with its own
// handlers and cutscenes; last the getters and setters.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_L1_3 : public MissionScript {
 public:
  explicit Map_L1_3(const engine::EngineInterfaces& engine);

  // ---- Initialisation: constants -----------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int PLAYER_LEADER_UNIT_ID = 76;  // L_LEADER_TANK, the raids' target
  static constexpr int ENEMY_HQ_UNIT_ID = 90;       // N_BUILDING_OCCUPIED in the city
  static constexpr int ENEMY_AIRFIELD_SOUTH_UNIT_ID = 3;
  static constexpr int ENEMY_AIRFIELD_NORTH_UNIT_ID = 2;
  static constexpr int ROUND_OF_ENEMY_CONVOY_SPAWN = 3;
  static constexpr int CITY_ENEMIES_TO_DESTROY = 15;
  static constexpr int ARTILLERY_CONVOY_UNITS_TO_DESTROY = 3;
  static constexpr int NUMBER_OF_ROUNDS_UNTIL_FIRST_WAVE_SPAWN = 2;
  static constexpr int NUMBER_OF_ROUNDS_BETWEEN_CITY_WAVE_SPAWN = 1;

  struct missionIds {
    static constexpr int LIBERATE_CITY = 1;
    static constexpr int DESTROY_CITY_ENEMIES = 2;
    static constexpr int CAPTURE_NORTHERN_AIRFIELD = 3;
    static constexpr int CAPTURE_SOUTHERN_AIRFIELD = 4;
    static constexpr int DESTROY_CONVOY = 5;
  };

  // The computer's squads. The city squads (12-14, 34-40, 53-54) count for
  // DESTROY_CITY_ENEMIES and are tested as ranges, so the numbering is data.
  struct enemySquadIds {
    static constexpr int AIRFIELD_DEFENDER_SOUTH = 1;
    static constexpr int AIRFIELD_DEFENDER_NORTH = 2;
    static constexpr int SUPPLY_CRATES_OASIS_SOUTH = 3;
    static constexpr int SUPPLY_CRATES_TRENCH_NORTH = 4;
    static constexpr int SUPPLY_CRATES_AIRFIELD_NORTH = 5;
    static constexpr int TRENCH_SOUTH_GATE_ONE = 6;
    static constexpr int TRENCH_SOUTH_GATE_TWO = 7;
    static constexpr int TRENCH_EAST_GATE_ONE = 8;
    static constexpr int TRENCH_EAST_GATE_TWO = 9;
    static constexpr int SOUTH_GATE = 10;
    static constexpr int EAST_GATE = 11;
    static constexpr int CITY_OCCUPIER_DEPOT = 12;
    static constexpr int CITY_OCCUPIER_ONE = 13;
    static constexpr int CITY_OCCUPIER_TWO = 14;
    static constexpr int CONVOY_DEFENDER = 15;
    static constexpr int CONVOY = 16;
    static constexpr int ARTILLERY_TRENCH_SOUTH_LEFT = 30;
    static constexpr int ARTILLERY_TRENCH_SOUTH_MID = 31;
    static constexpr int ARTILLERY_SUPPLY_CRATE_NORTH = 32;
    static constexpr int ARTILLERY_CITY_DEPOT = 34;
    static constexpr int ARTILLERY_CITY_ADD_ONE = 35;
    static constexpr int ARTILLERY_CITY_ADD_TWO = 36;
    static constexpr int ARTILLERY_CITY_ADD_THREE = 37;
    static constexpr int MOBILE_AA_CITY = 40;
    static constexpr int MOBILE_AA_DESERT = 41;
    static constexpr int MOBILE_AA_CITY_WALL = 42;
    static constexpr int PLANE_WAVE_ONE = 51;
    static constexpr int PLANE_WAVE_TWO = 52;
    static constexpr int CITY_WAVE_ONE = 53;
    static constexpr int CITY_WAVE_TWO = 54;
    static constexpr int BUNKER_LEFT = 60;
    static constexpr int BUNKER_RIGHT = 61;
    static constexpr int BUNKER_CENTER = 62;
    static constexpr int BUNKER_EAST_GATE = 63;
    static constexpr int MG_NEST_AIRFIELD_SOUTH = 65;
    static constexpr int MG_NEST_EAST_GATE = 66;
    static constexpr int MG_NEST_SOUTH_TRENCH = 67;
    static constexpr int LAND_MINE = 80;
  };

  // Field positions (from 1) of an airfield record. The records start with
  // ten fields; the two alive flags are added by the airfield's first wave.
  struct airfieldRecord {
    static constexpr int unitId = 1;
    static constexpr int spawnTileX1 = 2;
    static constexpr int spawnTileY1 = 3;
    static constexpr int spawnTileX2 = 4;
    static constexpr int spawnTileY2 = 5;
    static constexpr int isActive = 6;
    static constexpr int waveSpawned = 7;
    static constexpr int waveSquadId = 8;
    static constexpr int spawnedUnitId1 = 9;
    static constexpr int spawnedUnitId2 = 10;
    static constexpr int spawnedUnit1IsAlive = 11;
    static constexpr int spawnedUnit2IsAlive = 12;
  };

  // ---- Start -------------------------------------------------------------------------------

  void onGameStart();
  void storeValues();
  void loadValues();

  // ---- Triggers ----------------------------------------------------------------------------

  void setTriggers();
  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemyBasecaptured();
  void onPlayerEnterRadius();

  // ---- AI orders ---------------------------------------------------------------------------

  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Missions ----------------------------------------------------------------------------

  void startMission(int missionId);
  void showDestroyCityEnemiesMissionProgress();
  void checkForVictory();

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startLiberationCityCutscene();
  void startVictoryCutscene();

  // ---- End of game -------------------------------------------------------------------------
  //
  // victoryEndGame, transitionToFail and missionFailed are MissionScript's; so are the
  // attack warnings showAttackedWarning (L_BUILDING_HQ), showAttackedWarningLeader
  // (L_LEADER_TANK) and stopAttackingHint (N_BUILDING_OCCUPIED).

  // ---- Unit aids: airfields and plane waves ------------------------------------------------

  // The number of planes placed.
  int spawnPlaneWave(int airfieldId);
  void setUpPlaneUnitPattern();
  // The plane of one slot for a roll total (a draw from 0 to 1000 plus the round factor).
  static int planeForRoll(int r);
  int calcRandomFactor();
  void onPlaneWaveUnitDestroyed(int currentUnitId);
  void onEnemyAirfieldCaptured(const engine::UnitPtr& capturingUnit,
                               const engine::UnitPtr& capturedUnit);
  void onEnemyAirfieldDestroyed(const engine::UnitPtr& unit);
  void onPlayerEnterTile();
  void startAirfieldCutscene();

  // The templates of the next wave's two planes; rolled anew before each wave, not saved.
  std::array<int, 2> planeWavePattern{Units::X_PLANE_FIGHTER_LIGHT_FOLGORE,
                                      Units::X_PLANE_FIGHTER_LIGHT_FOLGORE};

  // ---- Unit aids: convoy, city guns and counter-waves --------------------------------------

  struct ConvoyRow {
    int templateId;
    int spawnX, spawnY;
    int stopX, stopY;  // the first stop, driven to by script
  };
  struct CityArtilleryRow {
    int templateId;
    int x, y;
    int squadId;
  };
  struct CityWaveRow {
    int templateId;
    int spawnX, spawnY;
    int gatherX, gatherY;
    int squadId;
  };

  void onPlayerTurnStart();
  void startEnemyConvoyArrivalCutscene();
  void spawnEnemyConvoy();
  bool checkForEnemyConvoyUnit(int unitId) const;
  void onEnemyEnterRadius(int tileX, int tileY, int playerId, int unitTemplateId, int unitId,
                          bool hasSmoke);
  void showDestroyConvoyUnitsMissionProgress();
  void destroyEnemyConvoyAccomplishedCutscene();
  void destroyEnemyConvoyFailedCutscene();
  void despawnEnemyConvoy();
  void spawnCityArtillery();
  void spawnEnemyCityWave(std::span<const CityWaveRow> enemyUnitTable);
  void onEnemySquadDestroyed(int squadId);

  // ---- Getters and setters (write-through) -------------------------------------------------

  bool getEnemyBaseIsCaptured() const { return enemyBaseIsCaptured; }
  void setEnemyBaseIsCaptured(bool value);
  int getCityEnemiesDestroyed() const { return cityEnemiesDestroyed; }
  void setCityEnemiesDestroyed(int value);
  void incrementCityEnemiesDestroyed();
  bool getPlayerHasEnteredCity() const { return playerHasEnteredCity; }
  void setPlayerHasEnteredCity(bool value);
  int getRoundOfCityEntrance() const { return roundOfCityEntrance; }
  void setRoundOfCityEntrance(int value);
  bool getEnemyConvoyHasReachedDestination() const { return enemyConvoyHasReachedDestination; }
  void setEnemyConvoyHasReachedDestination(bool value);
  int getArtilleryConvoyUnitsDestroyed() const { return artilleryConvoyUnitsDestroyed; }
  void setArtilleryConvoyUnitsDestroyed(int value);
  void setEnemyCityWaveIsDestroyed(bool value);
  // One field of a record; nothing for a field the record does not hold yet.
  std::optional<int> getEnemyAirfieldNorth(int identifier) const;
  std::optional<int> getEnemyAirfieldSouth(int identifier) const;
  // Writes the field, then the whole record.
  void setEnemyAirfieldNorth(int identifier, int value);
  void setEnemyAirfieldSouth(int identifier, int value);

  const engine::IntList& enemyConvoyUnits() const { return _enemyConvoyUnits; }
  const engine::IntList& enemyCityArtilleryAddUnits() const { return _enemyCityArtilleryAddUnits; }
  const engine::IntList& enemyCityWaveUnits() const { return _enemyCityWaveUnits; }

 private:
  // ---- Tables ------------------------------------------------------------------------------

  // The map's order radii.
  struct orderRadius {
    static constexpr int normal = 2;
    static constexpr int wide = 3;
    static constexpr int artillery = 4;
    static constexpr int howitzer = 6;
    static constexpr int bunker = 3;
  };

  static constexpr std::array<StandingOrder, 29> standingOrders{{
      {enemySquadIds::AIRFIELD_DEFENDER_SOUTH, 2, 13, -1, orderRadius::normal},
      {enemySquadIds::AIRFIELD_DEFENDER_NORTH, 15, 25, -1, orderRadius::normal},
      {enemySquadIds::SUPPLY_CRATES_OASIS_SOUTH, 14, 5, -1, orderRadius::wide},
      {enemySquadIds::SUPPLY_CRATES_TRENCH_NORTH, 16, 20, -1, orderRadius::wide},
      {enemySquadIds::SUPPLY_CRATES_AIRFIELD_NORTH, 17, 30, -1, orderRadius::normal},
      {enemySquadIds::TRENCH_SOUTH_GATE_ONE, 5, 18, -1, orderRadius::normal},
      {enemySquadIds::TRENCH_SOUTH_GATE_TWO, 11, 18, -1, orderRadius::wide},
      {enemySquadIds::TRENCH_EAST_GATE_ONE, 13, 23, -1, orderRadius::normal},
      {enemySquadIds::TRENCH_EAST_GATE_TWO, 14, 28, -1, orderRadius::normal},
      {enemySquadIds::SOUTH_GATE, 8, 20, -1, orderRadius::wide},
      {enemySquadIds::EAST_GATE, 11, 25, -1, orderRadius::normal},
      {enemySquadIds::CITY_OCCUPIER_DEPOT, 7, 27, -1, orderRadius::wide},
      {enemySquadIds::CITY_OCCUPIER_ONE, 4, 27, -1, orderRadius::normal},
      {enemySquadIds::CITY_OCCUPIER_TWO, 4, 24, -1, orderRadius::wide},
      {enemySquadIds::CONVOY_DEFENDER, 11, 14, -1, orderRadius::normal},
      {enemySquadIds::ARTILLERY_TRENCH_SOUTH_LEFT, 6, 19, -1, orderRadius::artillery},
      {enemySquadIds::ARTILLERY_TRENCH_SOUTH_MID, 9, 19, -1, orderRadius::howitzer},
      {enemySquadIds::ARTILLERY_SUPPLY_CRATE_NORTH, 16, 21, -1, orderRadius::artillery},
      {enemySquadIds::ARTILLERY_CITY_DEPOT, 7, 28, -1, orderRadius::artillery},
      {enemySquadIds::MOBILE_AA_CITY, 2, 25, -1, orderRadius::wide},
      {enemySquadIds::MOBILE_AA_DESERT, 10, 15, -1, orderRadius::wide},
      {enemySquadIds::MOBILE_AA_CITY_WALL, 10, 22, -1, orderRadius::wide},
      {enemySquadIds::BUNKER_LEFT, 4, 20, -1, orderRadius::bunker},
      {enemySquadIds::BUNKER_RIGHT, 15, 20, -1, orderRadius::bunker},
      {enemySquadIds::BUNKER_CENTER, 10, 22, -1, orderRadius::bunker},
      {enemySquadIds::BUNKER_EAST_GATE, 11, 23, -1, orderRadius::bunker},
      {enemySquadIds::MG_NEST_AIRFIELD_SOUTH, 2, 12, -1, orderRadius::bunker},
      {enemySquadIds::MG_NEST_EAST_GATE, 13, 27, -1, orderRadius::bunker},
      {enemySquadIds::MG_NEST_SOUTH_TRENCH, 6, 18, -1, orderRadius::bunker},
  }};

  const MissionTable missions{
      {missionIds::LIBERATE_CITY, true, Text::T_CAMP_L1_3_PRIMARY1, 100},
      {missionIds::DESTROY_CITY_ENEMIES, true, Text::T_CAMP_L1_3_PRIMARY2, 100},
      {missionIds::CAPTURE_NORTHERN_AIRFIELD, false, Text::T_CAMP_L1_3_SECONDARY1, 50},
      {missionIds::CAPTURE_SOUTHERN_AIRFIELD, false, Text::T_CAMP_L1_3_SECONDARY2, 50},
      {missionIds::DESTROY_CONVOY, false, Text::T_CAMP_L1_3_SECONDARY3, 50},
  };

  // The convoy, all in squad CONVOY.
  static constexpr std::array<ConvoyRow, 3> enemyConvoy{{
      {Units::X_ARTILLERY_AT, 15, 0, 14, 6},
      {Units::X_ARTILLERY_HOWITZER, 15, 0, 13, 5},
      {Units::X_ARTILLERY_HYBRID_LAND, 15, 0, 14, 4},
  }};
  static constexpr int CONVOY_GOAL_X = 14;
  static constexpr int CONVOY_GOAL_Y = 26;
  static constexpr int CONVOY_EXIT_X = 15;
  static constexpr int CONVOY_EXIT_Y = 32;

  // The three guns that take the convoy's place in the city when it gets through.
  static constexpr std::array<CityArtilleryRow, 3> enemyCityArtilleryAdds{{
      {Units::X_ARTILLERY_AT, 3, 30, enemySquadIds::ARTILLERY_CITY_ADD_ONE},
      {Units::X_ARTILLERY_HYBRID_AIR, 7, 30, enemySquadIds::ARTILLERY_CITY_ADD_TWO},
      {Units::X_ARTILLERY_HOWITZER, 10, 30, enemySquadIds::ARTILLERY_CITY_ADD_THREE},
  }};

  static constexpr std::array<CityWaveRow, 3> enemyCityWaveOne{{
      {Units::X_INFANTRY_MG, 4, 32, 4, 31, enemySquadIds::CITY_WAVE_ONE},
      {Units::X_INFANTRY_AT, 3, 32, 4, 31, enemySquadIds::CITY_WAVE_ONE},
      {Units::X_TANK_DESTROYER, 5, 32, 4, 31, enemySquadIds::CITY_WAVE_ONE},
  }};
  static constexpr std::array<CityWaveRow, 3> enemyCityWaveTwo{{
      {Units::X_TANK_HEAVY, 0, 28, 1, 28, enemySquadIds::CITY_WAVE_TWO},
      {Units::X_TANK_MEDIUM_PANZER_IV, 0, 29, 1, 28, enemySquadIds::CITY_WAVE_TWO},
      {Units::X_TANK_MEDIUM_FIAT_M14, 0, 27, 1, 28, enemySquadIds::CITY_WAVE_TWO},
  }};
  // Where both counter-waves go.
  static constexpr int CITY_CENTER_X = 7;
  static constexpr int CITY_CENTER_Y = 27;

  // Where the first player unit sets off the airfield cutscene.
  static constexpr std::array<std::array<int, 2>, 6> airfieldCutsceneTiles{{
      {2, 8}, {3, 8}, {4, 8}, {6, 7}, {7, 6}, {7, 5}}};

  // ---- Saved globals -----------------------------------------------------------------------

  bool enemyBaseIsCaptured = false;
  bool enemyConvoyHasReachedDestination = false;
  int cityEnemiesDestroyed = 0;
  bool playerHasEnteredCity = false;
  int roundOfCityEntrance = 0;
  bool enemyCityWaveIsDestroyed = false;
  int artilleryConvoyUnitsDestroyed = 0;
  engine::IntList enemyAirfieldNorth{ENEMY_AIRFIELD_NORTH_UNIT_ID, 16, 27, 17, 27, 1, 0, 0, 0, 0};
  engine::IntList enemyAirfieldSouth{ENEMY_AIRFIELD_SOUTH_UNIT_ID, 3, 13, 4, 13, 1, 0, 0, 0, 0};
  engine::IntList _enemyConvoyUnits;
  engine::IntList _enemyCityArtilleryAddUnits;
  engine::IntList _enemyCityWaveUnits;

  // ---- Helpers -----------------------------------------------------------------------------

  enum class Airfield { South, North };
  std::optional<int> airfieldField(Airfield airfield, int identifier) const;
  void setAirfieldField(Airfield airfield, int identifier, int value);
  // One airfield's share of the computer's turn start: a new wave when none is out.
  void airfieldStep(Airfield airfield);
  // Capture (true) or destruction (false) of an airfield: the mission's outcome.
  void deactivateAirfield(int airfieldUnitId, bool captured);
  bool isCitySquad(int squadId) const;
  void countCityEnemy(int squadId);
  void countConvoyLoss();
  void moveCameraBack(const engine::TilePtr& tile, double seconds);

  Cutscene destroyCityEnemiesEnd();
  Cutscene destroyConvoyEnd();
  Cutscene convoyArrivalCutscene();
  Cutscene convoyAccomplishedCutscene();
  Cutscene convoyFailedCutscene();
};

void registerMap_L1_3(engine::MapRegistry& registry);

}  // namespace maps
