// Map_L5_1: the first Allied map of the fifth chapter, a base and a convoy.
//
// The player (the Allies) must capture an Axis base that cannot be attacked,
// only captured (unit 0), and stop a supply truck that enters the map in round
// 2 and drives from crate to crate (the east crate 38, the north crate 1, the
// south crate 2), refilling each it reaches while the computer still owns it.
// Side objectives: wipe out the three village outposts (squads 3 to 5) and
// stop the truck before its second delivery. The base's defenders (squad 7)
// cannot fire; at the victory each becomes a prisoner of the player's side,
// and the first gun of an artillery group placed at the start (squad 41) fires
// on one more prisoner.
//
// Won when the base is taken and the convoy stopped; lost when the player has
// nothing left but mines, barriers and crates, or at the truck's third
// delivery while the convoy mission is open. The file reads in the order of
// the banner layout: constants and tables, start, triggers, AI orders,
// missions, cutscenes, end of game, unit aids, getters and setters.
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

class Map_L5_1 : public MissionScript {
 public:
  explicit Map_L5_1(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int ENEMY_BASE_UNIT_ID = 0;
  static constexpr int ENEMY_SUPPLY_CRATE_EAST_UNIT_ID = 38;
  static constexpr int ENEMY_SUPPLY_CRATE_NORTH_UNIT_ID = 1;
  static constexpr int ENEMY_SUPPLY_CRATE_SOUTH_UNIT_ID = 2;
  static constexpr int ROUND_OF_ENEMY_CONVOY_SPAWN = 1;
  static constexpr int NUMBER_OF_ENEMY_OUTPOSTS = 3;
  static constexpr int NUMBER_OF_ENEMY_SUPPLY_CRATES = 3;
  static constexpr int MIN_NUMBER_OF_PREVENTED_DELIVERIES = 2;
  static constexpr int INIT_SUPPLIES_OF_ENEMY_CRATES = 1;

  // What a delivery cutscene fills the reached crate up to.
  static constexpr int DELIVERED_SUPPLIES = 10;
  // The truck's share of its refilled action points in each computer turn.
  static constexpr double CONVOY_SPEED_FACTOR = 0.75;
  // The unit ids the start scans for the base's defenders.
  static constexpr int LAST_SCANNED_UNIT_ID = 100;

  struct missionIds {
    static constexpr int CAPTURE_ENEMY_BASE = 1;
    static constexpr int PREVENT_CONVOY_FROM_REACHING_ALL = 2;
    static constexpr int DESTROY_ENEMY_OUTPOSTS = 3;
    static constexpr int PREVENT_CONVOY_FROM_REACHING_SECOND = 4;
  };

  struct enemySquadIds {
    static constexpr int DEFENDER_HILLS = 1;
    static constexpr int DEFENDER_RUINS = 2;
    static constexpr int DEFENDER_VILLAGE_NORTH = 3;
    static constexpr int DEFENDER_VILLAGE_SOUTH = 4;
    static constexpr int DEFENDER_VILLAGE_EAST = 5;
    static constexpr int DEFENDER_DUNES = 6;
    static constexpr int DEFENDER_ENEMY_BASE = 7;
    static constexpr int CONVOY = 40;
    static constexpr int EXECUTIONER = 41;
    static constexpr int MINES = 50;
  };

  // (template, spawn tile, drive-in tile, squad).
  struct ConvoyRow {
    int templateId;
    int spawnX;
    int spawnY;
    int driveX;
    int driveY;
    int squadId;
  };
  // (template, tile, squad).
  struct ExecutionerRow {
    int templateId;
    int x;
    int y;
    int squadId;
  };
  // A crate area: centre and radius, one per delivery.
  struct TriggerArea {
    int x;
    int y;
    int radius;
  };

  static constexpr std::array<ConvoyRow, 1> enemyConvoySquad{{
      {Units::X_TRUCK_SUPPLY, 33, 0, 32, 2, enemySquadIds::CONVOY},
  }};
  // The first row is the executioner of the victory cutscene.
  static constexpr std::array<ExecutionerRow, 6> enemyExecutionerSquad{{
      {Units::X_ARTILLERY_HOWITZER, 26, 17, enemySquadIds::EXECUTIONER},
      {Units::X_ARTILLERY_AT, 26, 16, enemySquadIds::EXECUTIONER},
      {Units::X_ARTILLERY_HOWITZER, 26, 15, enemySquadIds::EXECUTIONER},
      {Units::X_ARTILLERY_HYBRID_LAND, 31, 11, enemySquadIds::EXECUTIONER},
      {Units::X_ARTILLERY_HOWITZER, 32, 11, enemySquadIds::EXECUTIONER},
      {Units::X_ARTILLERY_AT, 33, 12, enemySquadIds::EXECUTIONER},
  }};
  // Row d is the area of delivery d (1 to 3).
  static constexpr std::array<TriggerArea, 3> enemyConvoyTriggerAreas{{
      {24, 8, 1},
      {15, 14, 1},
      {13, 3, 1},
  }};

  // ---- Start -------------------------------------------------------------------------------

  void onGameStart();
  void storeValues();
  void loadValues();

  // ---- Triggers ----------------------------------------------------------------------------

  void setTriggers();
  void prepareSecondaryIntroCutscene();
  void onEnemyTurnStart();
  void onEnemyConvoyEnterArea();
  void onEnemySupplyTruckDestroyed();
  void onEnemySquadDestroyed(int squadId);
  void onEnemySupplyCrateDestroyed(const engine::UnitPtr& unit);
  void onEnemySupplyCrateCaptured(const engine::UnitPtr& capturingUnit,
                                  const engine::UnitPtr& capturedUnit);
  void onEnemyConvoySighted();
  void onEnemyBaseCaptured();
  void onEnterArea();
  void onAttacked(const engine::UnitPtr& attackerUnit, int isAoe,
                  const engine::UnitPtr& defenderUnit);

  // ---- AI orders ---------------------------------------------------------------------------

  void addAiOrders();
  void spawnEnemyExecutioners();
  void spawnEnemyConvoy();
  void changeOrderForEnemySquad();
  const TriggerArea* nextCrateArea();
  void reduceMovementPointsOfEnemyConvoy();
  void reduceMovementPointsOfUnit(int unitId, double speedFactor);

  // ---- Missions ----------------------------------------------------------------------------

  void startMission(int missionId);
  void showEnemySquadsDestroyedAccomplishment();

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startSecondaryIntroCutscene();
  void playEnemyConvoyArrivalCutscene();
  void playEnemyConvoyDeliveryCutscene();
  void playEnemyConvoySightedCutscene();
  void startEnterEnemyBaseAreaCutscene();
  void startMaskedSquadAttackedCutscene();
  void startVictoryCutscene();
  void unmaskEnemySquad();

  // ---- End of game -------------------------------------------------------------------------
  //
  // victoryEndGame and missionFailed are MissionScript's, exposed in the constructor.

  void checkForVictory();
  void checkForEnd();

  // ---- Unit aids and developer hooks -------------------------------------------------------

  bool checkForEnemyConvoyUnit(int unitId) const;
  bool checkForActiveSquad(int squadId);
  void testing();
  void removeSquads(const engine::IntList& unitIds);
  void stopAttackingHint();

  // ---- Getters and setters -----------------------------------------------------------------

  int getEnemyOutpostsDestroyed() const { return enemyOutpostsDestroyed; }
  void setEnemyOutpostsDestroyed(int value);
  void incrementEnemyOutpostsDestroyed();
  int getNumberOfEnemyDeliveries() const { return numberOfEnemyDeliveries; }
  void setNumberOfEnemyDeliveries(int value);
  void incrementNumberOfEnemyDeliveries();
  int getEnemySupplyCratesCapturedDestroyed() const { return enemySupplyCratesCapturedDestroyed; }
  void setEnemySupplyCratesCapturedDestroyed(int value);
  void incrementEnemySupplyCratesCapturedDestroyed();

  const engine::IntList& enemyConvoyUnits() const { return _enemyConvoyUnits; }
  const engine::IntList& enemyExecutionerUnits() const { return _enemyExecutionerUnits; }
  const engine::IntList& enemyMaskedUnits() const { return _enemyMaskedUnits; }

 private:
  // One DEFEND order for each of the six placed squads, given once at the start.
  static constexpr std::array<StandingOrder, 6> standingOrders{{
      {enemySquadIds::DEFENDER_HILLS, 8, 9, -1, 2},
      {enemySquadIds::DEFENDER_RUINS, 9, 2, -1, 2},
      {enemySquadIds::DEFENDER_VILLAGE_NORTH, 15, 12, -1, 2},
      {enemySquadIds::DEFENDER_VILLAGE_SOUTH, 14, 2, -1, 2},
      {enemySquadIds::DEFENDER_VILLAGE_EAST, 23, 8, -1, 2},
      {enemySquadIds::DEFENDER_DUNES, 20, 4, -1, 2},
  }};

  const MissionTable missions{
      {missionIds::CAPTURE_ENEMY_BASE, true, Text::T_CAMP_L5_1_PRIMARY1, 100},
      {missionIds::PREVENT_CONVOY_FROM_REACHING_ALL, true, Text::T_CAMP_L5_1_PRIMARY2, 100},
      {missionIds::DESTROY_ENEMY_OUTPOSTS, false, Text::T_CAMP_L5_1_SECONDARY1, 100},
      {missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND, false, Text::T_CAMP_L5_1_SECONDARY3, 50},
  };

  Cutscene outpostsEnd();
  Cutscene deliveryCutscene();
  // The unit still on the map, by id (nothing for a unit gone).
  engine::UnitPtr unitOnMap(int unitId);
  void moveCamera(int x, int y, double seconds);
  void armCrateArea(const TriggerArea& area);

  // Saved values, each under its own name.
  int enemyOutpostsDestroyed = 0;
  int numberOfEnemyDeliveries = 0;
  int enemySupplyCratesCapturedDestroyed = 0;
  engine::IntList _enemyConvoyUnits;
  engine::IntList _enemyExecutionerUnits;
  engine::IntList _enemyMaskedUnits;
};

void registerMap_L5_1(engine::MapRegistry& registry);

}  // namespace maps
