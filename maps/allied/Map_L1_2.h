// Map_L1_2: the second Allied map.
//
// The player (the Allies) crosses a minefield to its far side around (23, 12),
// on foot or by paratroopers landing in the rectangle that stands for it,
// keeps at least two of the three tank destroyers and destroys the Axis
// leader's car, shown once the minefield is crossed. The Axis airfield (to be
// captured, not shot), ten mines and ten tanks are side objectives. The
// player's own leader tank drives in during the intro and must survive.
//
// The file reads in the order of the banner layout: initialisation, start,
// triggers, AI orders, missions, cutscenes, end of game, getters and setters.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/utils.h"

namespace maps {

class Map_L1_2 : public MissionScript {
 public:
  explicit Map_L1_2(const engine::EngineInterfaces& engine);

  // ---- Initialisation ----------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int ENEMY_LEADER_ID = 80;        // X_LEADER_CAR
  static constexpr int ENEMY_AIRFIELD_UNIT_ID = 0;  // X_BUILDING_AIRFIELD
  static constexpr int NUMBER_OF_WOLVERINES = 3;    // the player's L_TANK_DESTROYERs
  static constexpr int MAX_NUMBER_OF_WOLVERINES_TO_LOSE = 1;
  static constexpr int TANKS_TO_DESTROY = 10;
  static constexpr int MINES_TO_DISARM = 10;

  struct missionIds {
    static constexpr int CROSS_MINEFIELD = 1;
    static constexpr int DO_NOT_LOSE_WOLVERINES = 2;
    static constexpr int DESTROY_ENEMY_LEADER = 3;
    static constexpr int DESTROY_ALL_TANKS = 4;
    static constexpr int CAPTURE_AIRFIELD = 5;
    static constexpr int DISARM_MINES = 6;
  };

  // The computer's squads as placed on the map.
  struct enemySquadIds {
    static constexpr int PLATEAU_ONE = 1;
    static constexpr int PLATEAU_TWO = 2;
    static constexpr int PLATEAU_AIRFIELD = 3;
    static constexpr int TRENCH_ONE = 4;
    static constexpr int TRENCH_TWO = 5;
    static constexpr int TRENCH_THREE = 6;
    static constexpr int TRENCH_FOUR = 7;
    static constexpr int TRENCH_FIVE = 8;
    static constexpr int TANK_DUET = 10;
    static constexpr int TANK_SQUAD_ONE = 15;
    static constexpr int TANK_SQUAD_TWO = 16;
    static constexpr int AA_TRUCK = 20;
    static constexpr int ARTILLERY_FIRST_TRENCH_ONE = 21;
    static constexpr int ARTILLERY_FIRST_TRENCH_TWO = 22;
    static constexpr int ARTILLERY_SECOND_TRENCH = 23;
    static constexpr int ARTILLERY_LAST_TRENCH = 24;
    static constexpr int ARTILLERY_LEADER_TANK = 25;
    static constexpr int ARTILLERY_AIRFIELD_MORTAR = 26;
    static constexpr int MINES = 40;  // never ordered; the briefing's mine joins it
    static constexpr int SUPPLY_CRATE_DEFENDER = 41;
  };

  // ---- Start -------------------------------------------------------------------------------

  void onGameStart();
  void storeValues();
  void loadValues();
  void resetOnParaTrooperDroppedTrigger();

  // ---- Triggers ----------------------------------------------------------------------------

  void setTriggers();
  void onPlayerEnterLine();
  void onPlayerEnterRadius();
  void onParaTrooperDropped(int targetTileX, int targetTileY, int spawnedTileX,
                            int spawnedTileY);
  void onEnemyLeaderDestroyed();
  void onWolverineDestroyed();
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onMineDisarmed();
  void onAirfieldCaptured();

  // ---- AI orders ---------------------------------------------------------------------------

  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Missions ----------------------------------------------------------------------------

  void startMission(int missionId);
  void showWolverineLossMissionProgress();
  void showDestroyEnemyTanksMissionAccomplishment();
  void showDisarmMineMissionAccomplishment();

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startMinefieldCutscene();
  void startLeaderFoundCutscene();

  // ---- End of game -------------------------------------------------------------------------
  //
  // The three attack warnings, transitionToFail and missionFailed are MissionScript's,
  // exposed in the constructor with this map's templates.

  void checkForVictory();
  void startVictoryCutscene();
  void victoryEndGameSteps() override;

  // ---- Getters and setters -----------------------------------------------------------------

  int getWolverinesLeft() const;
  void setWolverinesLeft(int value);
  void decrementWolverinesLeft();
  void setAirfieldCaptured(bool value);
  int getEnemyTanksDestroyed() const;
  void setEnemyTanksDestroyed(int value);
  int getMinesDisarmed() const;
  void setMinesDisarmed(int value);

 private:
  // Radii of the standing orders.
  static constexpr int SHORT = 1;
  static constexpr int NORMAL = 2;
  static constexpr int WIDE = 3;
  static constexpr int ARTILLERY = 4;
  static constexpr int HOWITZER = 6;

  // One DEFEND order per squad, given again whenever the squad's list runs empty.
  static constexpr std::array<StandingOrder, 19> standingOrders{{
      {enemySquadIds::PLATEAU_ONE, 5, 2, -1, NORMAL},
      {enemySquadIds::PLATEAU_TWO, 12, 2, -1, SHORT},
      {enemySquadIds::PLATEAU_AIRFIELD, 16, 4, -1, SHORT},
      {enemySquadIds::TRENCH_ONE, 8, 12, -1, SHORT},
      {enemySquadIds::TRENCH_TWO, 11, 9, -1, SHORT},
      {enemySquadIds::TRENCH_THREE, 13, 14, -1, SHORT},
      {enemySquadIds::TRENCH_FOUR, 17, 11, -1, SHORT},
      {enemySquadIds::TRENCH_FIVE, 17, 15, -1, SHORT},
      {enemySquadIds::TANK_DUET, 14, 10, -1, NORMAL},
      {enemySquadIds::TANK_SQUAD_ONE, 20, 16, -1, WIDE},
      {enemySquadIds::TANK_SQUAD_TWO, 24, 12, -1, NORMAL},
      {enemySquadIds::AA_TRUCK, 19, 9, -1, WIDE},
      {enemySquadIds::ARTILLERY_FIRST_TRENCH_ONE, 9, 13, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_FIRST_TRENCH_TWO, 9, 11, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_SECOND_TRENCH, 14, 12, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_LAST_TRENCH, 17, 11, -1, HOWITZER},
      {enemySquadIds::ARTILLERY_LEADER_TANK, 23, 13, -1, ARTILLERY},
      {enemySquadIds::ARTILLERY_AIRFIELD_MORTAR, 13, 2, -1, ARTILLERY},
      {enemySquadIds::SUPPLY_CRATE_DEFENDER, 11, 13, -1, WIDE},
  }};

  // Mission 4 is created last.
  const MissionTable missions{
      {missionIds::CROSS_MINEFIELD, true, Text::T_CAMP_L1_2_PRIMARY1, 100},
      {missionIds::DO_NOT_LOSE_WOLVERINES, true, Text::T_CAMP_L1_2_PRIMARY2, 0},
      {missionIds::DESTROY_ENEMY_LEADER, true, Text::T_CAMP_L1_2_PRIMARY3, 100},
      {missionIds::CAPTURE_AIRFIELD, false, Text::T_CAMP_L1_2_SECONDARY1, 50},
      {missionIds::DISARM_MINES, false, Text::T_CAMP_L1_2_SECONDARY2, 50},
      {missionIds::DESTROY_ALL_TANKS, false, Text::T_CAMP_L1_2_SECONDARY3, 100},
  };

  // Both crossing triggers lead here.
  void completeCrossing();
  void addParaTrooperDroppedTrigger();

  // The end steps as the queue holds them.
  Cutscene wolverineLossEnd();
  Cutscene enemyTanksEnd();
  Cutscene disarmMinesEnd();
  Cutscene victoryCutscene();

  // Saved values, each under its own name.
  int wolverinesLeft = NUMBER_OF_WOLVERINES;
  bool airfieldCaptured = false;
  int enemyTanksDestroyed = 0;
  int minesDisarmed = 0;
};

void registerMap_L1_2(engine::MapRegistry& registry);

}  // namespace maps
