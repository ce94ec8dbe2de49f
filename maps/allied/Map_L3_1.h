// Map_L3_1: the first map of the Allies' third chapter.
//
// The player captures the Axis headquarters (it can be taken, not shot down)
// and destroys the five-unit reinforcement the Axis sends once the player
// reaches its base. On the way: the Axis airfield, whose fall stops the two
// plane sources, and the western (ruins) and eastern (canyon) routes, cleared
// by destroying a number of their defenders. Six sandstorms lie fixed in the
// west. The map is lost with the leader tank or the headquarters.
//
// The file reads top to bottom: constants and tables, start, triggers, the
// map's events, the enemy side (orders, plane sources, reinforcement),
// cutscenes, victory, defeat, saved values.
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
#include "shared/wave_source.h"

namespace maps {

class Map_L3_1 : public MissionScript {
 public:
  explicit Map_L3_1(const engine::EngineInterfaces& engine);

  // ---- Constants ---------------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int ENEMY_HQ_UNIT_ID = 1;        // capture-only
  static constexpr int ENEMY_AIRFIELD_UNIT_ID = 2;
  static constexpr int PLAYER_LEADER_UNIT_ID = 50;  // target of every spawned squad
  static constexpr int AIRCRAFT_WAVE_SPAWN_INTERVAL = 3;
  static constexpr int ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY = 5;
  static constexpr int ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY = 7;
  // The rows of enemyReinforcements; the target is the units placed of them.
  static constexpr int REINFORCEMENT_UNITS_TO_DESTROY = 5;

  struct missionIds {
    static constexpr int CAPTURE_HQ = 1;
    static constexpr int DESTROY_ENEMY_REINFORCEMENTS = 2;
    static constexpr int CAPTURE_DESTROY_AIRFIELD = 3;
    static constexpr int CLEAR_WESTERN_ROUTE = 4;
    static constexpr int CLEAR_EASTERN_ROUTE = 5;
  };

  struct enemySquadIds {
    static constexpr int DEFENDER_CROSSROAD = 1;
    static constexpr int DEFENDER_VILLAGE_SOUTH = 2;
    static constexpr int DEFENDER_RUINS = 3;  // western route
    static constexpr int DEFENDER_CANYON = 4;  // eastern route
    static constexpr int DEFENDER_DRY_LAKE = 5;
    static constexpr int DEFENDER_HQ_ENTRANCE = 6;
    static constexpr int DEFENDER_AIRFIELD = 7;
    static constexpr int DEFENDER_HQ = 8;
    static constexpr int REINFORCEMENTS = 9;  // spawned
    static constexpr int MG_NEST_AIRFIELD = 22;
    static constexpr int SNIPER_RUINS = 23;                   // western route
    static constexpr int ARTILLERY_CANYON_HOWITZER_ONE = 31;  // eastern route
    static constexpr int ARTILLERY_TRUCK_AA = 33;
    static constexpr int ARTILLERY_HQ_AA = 34;
    static constexpr int ARTILLERY_HQ_AT = 35;
    static constexpr int AIRCRAFT_WAVE_AIRFIELD_WEST = 41;  // spawned
    static constexpr int AIRCRAFT_WAVE_AIRFIELD_EAST = 42;  // spawned
    static constexpr int MINES = 50;                        // no order
  };

  // The named radii of the standing orders.
  static constexpr int RADIUS_SHORT = 1;
  static constexpr int RADIUS_NORMAL = 2;
  static constexpr int RADIUS_WIDE = 3;
  static constexpr int RADIUS_ARTILLERY = 4;
  static constexpr int RADIUS_HOWITZER = 6;

  // (template, tile x, tile y, squad)
  struct PlaneWaveRow {
    int templateId;
    int tileX;
    int tileY;
    int squadId;
  };
  // (template, spawn tile, target tile, squad)
  struct ReinforcementRow {
    int templateId;
    int spawnX;
    int spawnY;
    int targetX;
    int targetY;
    int squadId;
  };
  using PlaneWaveTable = std::array<PlaneWaveRow, 1>;
  using ReinforcementTable = std::array<ReinforcementRow, 5>;

  static const PlaneWaveTable enemyWesternPlaneWave;
  static const PlaneWaveTable enemyEasternPlaneWave;
  static const ReinforcementTable enemyReinforcements;
  static const std::array<StandingOrder, 14> standingOrders;

  // ---- Start -------------------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void startMission(int missionId);

  // ---- Events ------------------------------------------------------------------------------

  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemyHqCaptured();
  void onEnemyAirfieldCaptured(const engine::UnitPtr& capturingUnit,
                               const engine::UnitPtr& capturedUnit);
  void onEnemyAirfieldDestroyed(const engine::UnitPtr& unit);
  void onEnemyAttacked(const engine::UnitPtr& attackerUnit, int isAoe,
                       const engine::UnitPtr& defenderUnit,
                       const engine::ObjectListPtr& defenderUnits, int unitsHit);
  void onPlayerEnterCrossroadArea();
  void onPlayerEnterSandstormArea();
  void onPlayerEnterEnemyBase();
  void onUnitDropped(int targetTileX, int targetTileY, int spawnedTileX, int spawnedTileY,
                     const engine::UnitPtr& dropedUnit);

  // End steps of the counted missions.
  void showWesternRouteMissionProgress();
  void showEasternRouteMissionProgress();
  void showReinforcementMissionProgress();

  // Does nothing here: the headquarters is made unattackable instead.
  void stopAttackingHint(const engine::UnitPtr& attacker, int isAoe,
                         const engine::UnitPtr& defender,
                         const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);

  // ---- Enemy side --------------------------------------------------------------------------

  void addAiOrders();
  void initWesternEnemyPlaneWaveSpawn();
  void initEasternEnemyPlaneWaveSpawn();
  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void onEnemySquadDestroyed(int squadId);
  // The number of planes placed.
  int spawnEnemyPlaneWave(const PlaneWaveTable* unitTable);
  void spawnEnemyReinforcements(const ReinforcementTable& enemyUnitTable);

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startCrossroadCutscene();
  void startSandstormCutscene();
  void playAirfieldMissionCutscene();
  void playEnemyReinforcementSpawnCutscene();

  // ---- Victory and defeat ------------------------------------------------------------------
  //
  // victoryEndGame, transitionToFail, missionFailed and the two attack warnings
  // are MissionScript's, exposed with this map's templates.

  void checkForVictory();
  void startVictoryCutscene();

  // ---- Developer aids ----------------------------------------------------------------------

  void testing();
  void removeSquads(int squadId);

  // ---- Saved values ------------------------------------------------------------------------

  bool getEnemyAirfieldIsCapturedDestroyed() const { return enemyAirfieldIsCapturedDestroyed; }
  void setEnemyAirfieldIsCapturedDestroyed(bool value);
  // The plane sources, each under its three keys.
  WaveSource& westernPlaneSource() { return westernSource; }
  WaveSource& easternPlaneSource() { return easternSource; }
  bool getCutsceneAirfieldMissionHasShown() const { return cutsceneAirfieldMissionHasShown; }
  void setCutsceneAirfieldMissionHasShown(bool value);
  bool getCutsceneReinforcementMissionHasShown() const {
    return cutsceneReinforcementMissionHasShown;
  }
  void setCutsceneReinforcementMissionHasShown(bool value);
  int getEnemiesOfWesternRouteDestroyed() const { return enemiesOfWesternRouteDestroyed; }
  void setEnemiesOfWesternRouteDestroyed(int value);
  int getEnemiesOfEasternRouteDestroyed() const { return enemiesOfEasternRouteDestroyed; }
  void setEnemiesOfEasternRouteDestroyed(int value);
  int getEnemyReinforcementsDestroyed() const { return enemyReinforcementsDestroyed; }
  void setEnemyReinforcementsDestroyed(int value);

 private:
  Cutscene westernRouteEnd();
  Cutscene easternRouteEnd();
  Cutscene reinforcementEnd();
  Cutscene airfieldMissionCutscene();
  // The camera's tile now, for the way back after a cutscene.
  void cameraTile(int& x, int& y);

  const MissionTable missions{
      {missionIds::CAPTURE_HQ, true, Text::T_CAMP_L3_1_PRIMARY1, 100},
      {missionIds::DESTROY_ENEMY_REINFORCEMENTS, true, Text::T_CAMP_L3_1_PRIMARY2, 100},
      {missionIds::CAPTURE_DESTROY_AIRFIELD, false, Text::T_CAMP_L3_1_SECONDARY1, 50},
      {missionIds::CLEAR_WESTERN_ROUTE, false, Text::T_CAMP_L3_1_SECONDARY2, 50},
      {missionIds::CLEAR_EASTERN_ROUTE, false, Text::T_CAMP_L3_1_SECONDARY3, 50},
  };

  // The reinforcement's target: the units it placed.
  int reinforcementTarget() const;

  bool enemyAirfieldIsCapturedDestroyed = false;
  WaveSource westernSource{sm, "westernAirfieldPlaneWaveSpawnIsActive",
                           "westernAirfieldPlaneWaveIsAlive",
                           "westernAirfieldRoundOfPlaneWaveInitiation"};
  WaveSource easternSource{sm, "easternAirfieldPlaneWaveSpawnIsActive",
                           "easternAirfieldPlaneWaveIsAlive",
                           "easternAirfieldRoundOfPlaneWaveInitiation"};
  bool cutsceneAirfieldMissionHasShown = false;
  bool cutsceneReinforcementMissionHasShown = false;
  engine::IntList _enemyReinforcementUnits;
  // Copies of the engine's progress of missions 4, 5 and 2, clamped at their targets
  // (the reinforcement's: at the units it placed).
  int enemiesOfWesternRouteDestroyed = 0;
  int enemiesOfEasternRouteDestroyed = 0;
  int enemyReinforcementsDestroyed = 0;
};

void registerMap_L3_1(engine::MapRegistry& registry);

}  // namespace maps
