// Map_X1_3: the third Axis map of the first chapter. The player hunts the
// Allied leader's tank and takes the Allied headquarters, by capture or by
// destruction, while holding the own base against plane raids from two
// Allied airfields, ground waves from the headquarters and the leader's area,
// and a squad sent in from the side in round 2.
//
// Secondary goals: take both airfields (which ends their raids), shoot down
// three planes, kill five enemies with infantry fighting from trenches, and
// keep the own airfield. Losing the own headquarters or leader car is defeat.
// The map keeps its wave schedule (raid indicators, wave counters and the
// rounds of the last waves) in the save dictionary; everything else lives in
// the engine's missions and triggers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X1_3 : public MissionScript {
 public:
  explicit Map_X1_3(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int destroyLeader = 1;
    static constexpr int getHq = 2;
    static constexpr int getAirfields = 3;
    static constexpr int defBase = 4;
    static constexpr int defAirfield = 5;
    static constexpr int destroyPlanes = 6;
    static constexpr int destroyInDefenses = 7;
  };

  static constexpr int planesToDestroy = 3;
  static constexpr int inTrenchToDestroy = 5;
  static constexpr int airfieldsToGet = 2;

  // Placed Allied buildings.
  static constexpr int hqId = 2;
  static constexpr int airfieldIdWest = 1;
  static constexpr int airfieldIdEast = 0;

  struct enemySquadIds {
    static constexpr int hq = 1;
    static constexpr int airfieldWest = 2;
    static constexpr int airfieldEast = 3;
    static constexpr int leader = 4;
    static constexpr int leaderGuard = 5;
    static constexpr int westTrench = 6;
    static constexpr int centerTrench = 7;
    static constexpr int eastTrench = 8;
    static constexpr int bunkerWestTrench = 9;
    static constexpr int bunkerHq = 10;
    static constexpr int bunkerEastTrench = 11;
    static constexpr int mgNestSandRoad = 12;
    static constexpr int mgNestCenterTrench = 13;
    static constexpr int mgNestEastTrench = 14;
    static constexpr int mines = 15;
    static constexpr int aaAirfieldWest = 16;
    static constexpr int aaHq = 17;
    static constexpr int aaAirfieldEast = 18;
    static constexpr int artyHq = 19;
    static constexpr int atGunWest = 20;
    static constexpr int atGunEast = 21;
    static constexpr int planeWaveWest = 22;  // spawned
    static constexpr int planeWaveEast = 23;  // spawned
    static constexpr int mortar = 26;
    static constexpr int attackWaveHq = 27;  // spawned, first wave of its source
    static constexpr int attackWaveL = 28;   // spawned, first wave of its source
    static constexpr int initialAttacker = 29;
    static constexpr int sideAttacker = 30;
  };

  // Every raid and wave heads for the player's base; the leader's waves one tile off.
  static constexpr int baseX = 5;
  static constexpr int baseY = 4;
  static constexpr int leaderTargetX = 6;
  static constexpr int leaderTargetY = 3;
  static constexpr int waveOrderRadius = 3;

  static constexpr int planeWaveRespawnIntervalWest = 5;
  static constexpr int planeWaveRespawnIntervalEast = 6;
  static constexpr int attackWaveRespawnIntervalHq = 5;
  static constexpr int attackWaveRespawnIntervalL = 6;

  struct Tile {
    int x;
    int y;
  };
  using TileTable = std::vector<Tile>;
  using UnitRows = std::vector<std::vector<int>>;

  const MissionTable missions;
  const UnitRows planeWaveUnitsWest;
  const UnitRows planeWaveUnitsEast;
  const TileTable airfieldTilesWest;
  const TileTable airfieldTilesEast;
  const UnitRows attackWave;
  const TileTable hqTiles;
  const TileTable leaderSpawnTiles;

  // The warning of an attack on a key template: its callback, also its trigger id.
  struct AttackWarning {
    std::string_view callback;
    int templateId;
  };
  static constexpr std::array<AttackWarning, 3> attackWarnings{{
      {"showAttackedWarning1", Units::X_LEADER_CAR},
      {"showAttackedWarning2", Units::X_BUILDING_HQ},
      {"showAttackedWarning3", Units::X_BUILDING_AIRFIELD},
  }};

  static constexpr std::array<int, 5> planeTemplates{
      Units::L_PLANE_BOMBER_DIVE, Units::L_PLANE_BOMBER_MEDIUM, Units::L_PLANE_FIGHTER_HEAVY,
      Units::L_PLANE_FIGHTER_LIGHT_MUSTANG, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE};
  static constexpr std::array<int, 4> infantryTemplates{
      Units::X_INFANTRY_MG, Units::X_INFANTRY_AT, Units::X_INFANTRY_FLAME,
      Units::X_INFANTRY_SNIPER};

  static constexpr std::uint32_t attackInMove = flagBit(AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  static constexpr std::uint32_t continueToAttack = flagBit(AiOrderFlag::FLAG_CONTINUE_TO_ATTACK);

  // The placed squads' standing orders, several rows for a squad given in order.
  static constexpr std::array<StandingOrder, 26> standingOrders{{
      {enemySquadIds::hq, -1, -1, hqId, 3},
      {enemySquadIds::hq, 7, 20, -1, 3},
      {enemySquadIds::airfieldWest, -1, -1, airfieldIdWest, 2},
      {enemySquadIds::airfieldWest, 2, 20, -1, 2},
      {enemySquadIds::airfieldEast, -1, -1, airfieldIdEast, 2},
      {enemySquadIds::airfieldEast, 15, 17, -1, 2},
      {enemySquadIds::leader, 12, 19, -1, 2},
      {enemySquadIds::leaderGuard, 12, 19, -1, 2},
      {enemySquadIds::westTrench, 4, 16, -1, 2},
      {enemySquadIds::centerTrench, 9, 14, -1, 2},
      {enemySquadIds::eastTrench, 13, 11, -1, 2},
      {enemySquadIds::bunkerWestTrench, 4, 15, -1, 3},
      {enemySquadIds::bunkerHq, 7, 18, -1, 3},
      {enemySquadIds::bunkerEastTrench, 13, 11, -1, 3},
      {enemySquadIds::mgNestSandRoad, 7, 14, -1, 3},
      {enemySquadIds::mgNestCenterTrench, 9, 13, -1, 3},
      {enemySquadIds::mgNestEastTrench, 16, 10, -1, 3},
      {enemySquadIds::aaAirfieldWest, 3, 20, -1, 4},
      {enemySquadIds::aaHq, 6, 20, -1, 4},
      {enemySquadIds::aaAirfieldEast, 16, 16, -1, 4},
      {enemySquadIds::artyHq, 8, 20, -1, 6},
      {enemySquadIds::atGunWest, 6, 16, -1, 3},
      {enemySquadIds::atGunEast, 10, 13, -1, 3},
      {enemySquadIds::mortar, 11, 16, -1, 4},
      {enemySquadIds::initialAttacker, baseX, baseY, -1, 3, AiOrder::MOVE, attackInMove},
      {enemySquadIds::initialAttacker, baseX, baseY, -1, 3, AiOrder::ATTACK, continueToAttack},
  }};

  // The squad a ground wave forms: the source's first id plus its counter, moved
  // past the two placed attacker squads (29, 30) that the numbering would reach.
  static int groundWaveSquadId(int firstSquadId, int wavesSpawned);

  // ---- Saved values ----
  int spawnPlaneIndicatorWest = 1;
  int spawnPlaneIndicatorEast = 1;
  int numberOfWavesSpawnedHq = 0;
  int numberOfWavesSpawnedL = 0;
  int lastAttackersHqSpawnedInRound = -6;
  int lastAttackersLSpawnedInRound = -3;

  // ---- Initialisation ----
  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void addAiOrders(int squadId, const engine::Value& mainOrder,
                   const engine::ObjectListPtr& orderList);

  // ---- Intro cutscene ----
  void startIntroCutscene();
  void startTheMission();

  // ---- Second briefing: the own base ----
  void prepareDefPlayerBuildingCutscene();
  void startDefPlayerBuildingCutscene();

  // ---- Leader hunt ----
  void onLeaderSighted(const engine::UnitPtr& discoveringUnit, const engine::UnitPtr& leader);
  void startLeaderCutscene();
  void onLeaderDestroyed();
  void leaderMissionFinished();

  // ---- Headquarters ----
  void onHqGotten();
  void checkForVictory();

  // ---- Planes ----
  void onEnemyPlaneAttack();
  void startPlaneCutscene();
  void onEnemyPlaneDestroyed();
  void planeMissionFinished();

  // ---- Airfields ----
  void onAirfieldCaptured(const engine::UnitPtr& capturer, const engine::UnitPtr& airfield);
  void onAirfieldDestroyed(const engine::UnitPtr& airfield);
  void airfieldMissionFinished();

  // ---- Kills from trenches ----
  void onInfantryAttack(const engine::UnitPtr& attacker, int isAoe,
                        const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                        int unitsHitCount);
  void inTrenchMissionFinished();

  // ---- Own airfield ----
  void onPlayerAirfieldDestroyed();

  // ---- Plane waves ----
  void spawnPlaneWaveWest();
  void spawnPlaneWaveEast();
  void planeWaveWestDestroyed();
  void planeWaveEastDestroyed();
  void spawnPlaneWave(std::string_view side, int squadId);
  void planeWaveDestroyed(std::string_view side);
  void removeAirfieldStuff(std::string_view side);

  // ---- Ground waves ----
  void onEnemyTurnStart();
  void spawnWave(std::string_view spawner, int squadId, const TileTable& tileTable, int targetX,
                 int targetY);
  void startSideAttack();

  // ---- Victory ----
  void startVictoryCutscene();
  void victoryEndGameSteps() override;

 private:
  // A plane side's values, picked by its side word.
  struct PlaneSide {
    const UnitRows& units;
    const TileTable& tiles;
    int& indicator;
    int respawnInterval;
  };
  PlaneSide planeSide(std::string_view side);
  // The last-wave round of a ground source, picked by its spawner word.
  int& lastAttackersSpawnedInRound(std::string_view spawner);

  // MOVE to the tile attacking on the way, then ATTACK there.
  void giveAttackOrders(int squadId, int targetX, int targetY);

  Cutscene defPlayerBuildingCutscene();
  Cutscene leaderCutscene();
  Cutscene planeCutscene();
  Cutscene planeFinishedCutscene();
  Cutscene airfieldFinishedCutscene();
  Cutscene inTrenchFinishedCutscene();
};

void registerMap_X1_3(engine::MapRegistry& registry);

}  // namespace maps
