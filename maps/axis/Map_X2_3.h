// Map_X2_3: the third Axis map of the second chapter. The player takes three
// Allied bases and destroys the Allied leader, whose squad drives an endless
// patrol loop. Two roadblocks of three squads each and two airfields that
// send plane waves are the secondary goals; both are briefed only when first
// met (a roadblock sighted or fighting, an Allied plane attacking). Losing the
// own leader car is defeat.
//
// Saved: the two airfields' wave indicators, the destroyed squads of each
// roadblock, whether each briefing cutscene was queued, and the buildings
// already counted for the bases mission. The rest lives in the engine's
// missions and triggers, a scheduled plane wave's turn-start trigger included.
#pragma once

#include <array>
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

class Map_X2_3 : public MissionScript {
 public:
  explicit Map_X2_3(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int capBases = 1;
    static constexpr int defeatLeader = 2;
    static constexpr int destroyRoadblock = 3;
    static constexpr int capAirfields = 4;
  };

  // Placed computer squads, but 23 and 24, which the plane waves fill. The
  // roadblocks must keep 1 to 6 and the leader 7: the discovery handlers tell
  // them apart by these ranges.
  struct enemySquadIds {
    static constexpr int roadblockSouth = 1;
    static constexpr int roadblockSouthBunker = 2;
    static constexpr int roadblockSouthBarrier = 3;
    static constexpr int roadblockNorth = 4;
    static constexpr int roadblockNorthBunker = 5;
    static constexpr int roadblockNorthBarrier = 6;
    static constexpr int leader = 7;
    static constexpr int depotWest = 8;
    static constexpr int depotWestAt = 9;
    static constexpr int depotNorth = 10;
    static constexpr int depotNorthAa1 = 11;
    static constexpr int depotNorthAa2 = 12;
    static constexpr int depotNorthMgNest = 13;
    static constexpr int depotEast = 14;
    static constexpr int depotEastArty = 15;
    static constexpr int airfieldWest = 16;
    static constexpr int airfieldNorth = 17;
    static constexpr int ruinDefender = 18;
    static constexpr int eastTown = 19;
    static constexpr int desertMgNest = 22;
    static constexpr int planeWaveNorth = 23;
    static constexpr int planeWaveWest = 24;
  };

  static constexpr int basesToCap = 3;
  static constexpr int airfieldsToCap = 2;
  static constexpr int roadblocksToDestroy = 2;
  static constexpr int roadblockSquadCount = 3;
  static constexpr int enemyLeaderId = 18;
  static constexpr std::array<int, 3> baseIds{0, 1, 2};     // west, north, east
  static constexpr std::array<int, 2> airfieldIds{4, 3};    // west, north

  // Where the discovery cutscenes look when the finder has no position.
  static constexpr int fallbackX = 12;
  static constexpr int fallbackY = 3;

  using UnitRows = std::vector<std::vector<int>>;

  const MissionTable missions;
  const WaypointList leaderWaypoints;
  const WaypointList airplaneWaypoints;
  const WaypointList airfieldTilesNorth;
  const WaypointList airfieldTilesWest;
  const UnitRows planeWaveUnitsNorth;
  const UnitRows planeWaveUnitsWest;
  static constexpr int planeWaveRespawnIntervalNorth = 5;
  static constexpr int planeWaveRespawnIntervalWest = 2;

  // The standing orders of the placed squads, several rows for a squad given in order.
  static constexpr std::array<StandingOrder, 21> standingOrders{{
      {enemySquadIds::roadblockSouth, 5, 4, -1, 2},
      {enemySquadIds::roadblockSouthBunker, 4, 5, -1, 3},
      {enemySquadIds::roadblockNorth, 8, 20, -1, 2},
      {enemySquadIds::roadblockNorthBunker, 8, 19, -1, 3},
      {enemySquadIds::depotWest, -1, -1, baseIds[0], 3},
      {enemySquadIds::depotWest, 2, 13, -1, 3},
      {enemySquadIds::depotWestAt, 5, 12, -1, 3},
      {enemySquadIds::depotNorth, -1, -1, baseIds[1], 4},
      {enemySquadIds::depotNorth, 12, 18, -1, 4},
      {enemySquadIds::depotNorthMgNest, 13, 16, -1, 3},
      {enemySquadIds::depotNorthAa1, 13, 20, -1, 4},
      {enemySquadIds::depotEast, -1, -1, baseIds[2], 3},
      {enemySquadIds::depotEast, 22, 14, -1, 3},
      {enemySquadIds::depotEastArty, 23, 16, -1, 6},
      {enemySquadIds::airfieldWest, -1, -1, airfieldIds[0], 2},
      {enemySquadIds::airfieldWest, 6, 15, -1, 2},
      {enemySquadIds::airfieldNorth, -1, -1, airfieldIds[1], 2},
      {enemySquadIds::airfieldNorth, 15, 21, -1, 2},
      {enemySquadIds::ruinDefender, 5, 8, -1, 2},
      {enemySquadIds::eastTown, 20, 18, -1, 3},
      {enemySquadIds::desertMgNest, 10, 11, -1, 3},
  }};
  // The second anti-air gun is refilled only together with the first.
  static constexpr std::array<StandingOrder, 1> secondAaOrders{{
      {enemySquadIds::depotNorthAa2, 16, 21, -1, 4},
  }};

  // ---- Saved values ----
  int spawnPlaneIndicatorWest = 1;
  int spawnPlaneIndicatorNorth = 1;
  // The squads of each roadblock destroyed; a damaged save reads back within the squads.
  Saved<int> roadblockSouthCounter{sm, "roadblockSouthCounter", 0,
                                   SavedRange{0, roadblockSquadCount}};
  Saved<int> roadblockNorthCounter{sm, "roadblockNorthCounter", 0,
                                   SavedRange{0, roadblockSquadCount}};
  bool leaderCutsceneShown = false;
  bool roadblockCutsceneShown = false;
  engine::IntList capturedBaseIds;

  // ---- Initialisation ----
  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();

  // ---- Intro cutscene ----
  void startIntroCutscene();
  void startTheMission();

  // ---- AI orders and patrols ----
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);
  void checkWaypoints(int squadId, const engine::Value& mainOrderData,
                      const engine::ObjectListPtr& allMainOrderData);

  // ---- Plane waves ----
  void spawnPlaneWaveNorth();
  void spawnPlaneWaveWest();
  void planeWaveNorthDestroyed();
  void planeWaveWestDestroyed();
  void spawnPlaneWave(std::string_view side, int squadId, int rows);
  void planeWaveDestroyed(std::string_view side);
  void removeAirfieldStuff(std::string_view side);

  // ---- Discovery ----
  void onEnemySighted(const engine::UnitPtr& playerUnit, const engine::UnitPtr& enemyUnit);
  void onEnemyAttacked(const engine::UnitPtr& attacker, int isAoe, const engine::UnitPtr& defender,
                       const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void triggerCheck();
  void onRoadblockFound(const engine::UnitPtr& playerUnit, const engine::UnitPtr& roadblockUnit);
  void startRoadblockCutscene();
  void onLeaderFound(const engine::UnitPtr& playerUnit, const engine::UnitPtr& enemyUnit);
  void startLeaderCutscene();

  // ---- Roadblocks ----
  void onRoadblockSquadDestroyed(int squadId);
  int roadblockProgress(int counter);
  void roadblockMissionFinished();

  // ---- Leader ----
  void onLeaderDestroyed();
  void leaderMissionFinished();

  // ---- Bases ----
  void onBaseCaptured(const engine::UnitPtr& capturingUnit, const engine::UnitPtr& capturedUnit);
  void basesMissionDone();

  // ---- Airfields ----
  void onEnemyPlaneAttacked();
  void startAirfieldMissionCutscene();
  void onAirfieldCaptured(const engine::UnitPtr& capturingUnit,
                          const engine::UnitPtr& capturedUnit);
  void airfieldMissionFinished();

  // ---- Victory ----
  void checkForVictory();
  void startVictoryCutscene();

 private:
  // An airfield's plane-wave values, picked by its side word.
  struct PlaneSide {
    const UnitRows& units;
    const WaypointList& tiles;
    int& indicator;
    int respawnInterval;
  };
  PlaneSide planeSide(std::string_view side);

  // The tile of a unit, or the fallback tile (12, 3) when it has no position.
  static Waypoint finderTile(const engine::UnitPtr& unit);

  Cutscene roadblockCutscene();
  Cutscene leaderCutscene();
  Cutscene airfieldCutscene();
  Cutscene roadblockFinishedCutscene();
  Cutscene leaderFinishedCutscene();
  Cutscene basesFinishedCutscene();
  Cutscene airfieldFinishedCutscene();
};

void registerMap_X2_3(engine::MapRegistry& registry);

}  // namespace maps
