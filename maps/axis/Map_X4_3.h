// Map_X4_3: the third map of the Axis fourth chapter.
//
// The player holds the east camp (squad 1, eleven units) and a leader car. The
// computer holds a north and a south camp, headquarters that can only be
// captured; each sends a random wave at the east camp every four rounds (north
// in rounds 0, 4, 8, ..., south in rounds 2, 6, 10, ...) until it is taken.
// To win: keep the east camp, take both camps, then destroy every enemy left of
// the camp squads and the waves (a count running down to 0). The secondary
// fails when the east camp is down to five units; losing the leader car or the
// whole east camp loses the map.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks, saved values.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X4_3 : public MissionScript {
 public:
  explicit Map_X4_3(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct missionIds {
    static constexpr int defendEast = 1;
    static constexpr int getBothCamps = 2;
    static constexpr int defeatAll = 3;
    static constexpr int keepHalfEast = 4;
  };

  // Squads from northCamp up are the camps' and their waves', counted for defeatAll.
  struct enemySquadIds {
    static constexpr int northRuins = 1;
    static constexpr int southRuins = 2;
    static constexpr int northMgNest = 3;
    static constexpr int southMgNest = 4;
    static constexpr int cliffArtyTop = 5;
    static constexpr int cliffArtyBot = 6;
    static constexpr int northCamp = 7;
    static constexpr int northCampAt = 8;
    static constexpr int southCamp = 9;
    static constexpr int southCampMortar = 10;
    static constexpr int SouthCampAt = 11;
    static constexpr int northAttackerStart = 12;
    static constexpr int southAttackerStart = 13;
  };

  struct playerSquadIds {
    static constexpr int eastCamp = 1;
  };

  struct buildingIds {
    static constexpr int northCamp = 4;
    static constexpr int southCamp = 3;
  };
  static constexpr int ENEMY_DEPOT_NORTH_UNIT_ID = buildingIds::northCamp;
  static constexpr int ENEMY_DEPOT_SOUTH_UNIT_ID = buildingIds::southCamp;

  static constexpr int attackWaveRespawnInterval = 4;  // rounds
  struct SpawnTile {
    int x;
    int y;
  };
  static constexpr SpawnTile spawnTilesN{16, 19};
  static constexpr SpawnTile spawnTilesS{18, 7};

  static constexpr int enemyCampsToCapture = 2;
  static constexpr int eastCampUnitsTotal = 11;
  static constexpr int halfwayDestruction = 5;
  static constexpr int campUnitsToDefeat = 14;  // placed in squads 7 to 11

  // The wave tables, reached by the name "enemyWave" and a number from 1 to 4.
  const std::map<std::string, std::vector<int>> waveTables{
      {"enemyWave1", {Units::L_TANK_MEDIUM_GRANT, Units::L_TANK_ARMORED_CAR, Units::L_INFANTRY_AT}},
      {"enemyWave2",
       {Units::L_INFANTRY_MG, Units::L_TANK_INFANTRY_VALENTINE, Units::L_INFANTRY_FLAME,
        Units::L_INFANTRY_MG}},
      {"enemyWave3",
       {Units::L_INFANTRY_MG, Units::L_TANK_INFANTRY_MATILDA, Units::L_INFANTRY_MG,
        Units::L_INFANTRY_AT}},
      {"enemyWave4", {Units::L_TANK_DESTROYER, Units::L_TANK_MEDIUM_SHERMAN, Units::L_INFANTRY_MG}},
  };

  static constexpr std::array<StandingOrder, 13> standingOrders{{
      {enemySquadIds::northRuins, 11, 18, -1, 3},
      {enemySquadIds::southRuins, 11, 9, -1, 3},
      {enemySquadIds::northMgNest, 14, 18, -1, 3},
      {enemySquadIds::southMgNest, 14, 6, -1, 3},
      {enemySquadIds::cliffArtyTop, 16, 16, -1, 4},
      {enemySquadIds::cliffArtyBot, 16, 12, -1, 4},
      {enemySquadIds::northCamp, -1, -1, buildingIds::northCamp, 3, AiOrder::DEFEND, 0, 1},
      {enemySquadIds::northCamp, 16, 19, -1, 3},
      {enemySquadIds::northCampAt, 17, 21, -1, 4},
      {enemySquadIds::southCamp, -1, -1, buildingIds::southCamp, 3, AiOrder::DEFEND, 0, 1},
      {enemySquadIds::southCamp, 18, 7, -1, 3},
      {enemySquadIds::southCampMortar, 17, 9, -1, 5},
      {enemySquadIds::SouthCampAt, 28, 7, -1, 3},
  }};

  const MissionTable missions{
      {missionIds::defendEast, true, Text::T_CAMP_X4_3_PRIMARY1, 200},
      {missionIds::getBothCamps, true, Text::T_CAMP_X4_3_PRIMARY2, 175},
      {missionIds::defeatAll, true, Text::T_CAMP_X4_3_PRIMARY3, 125},
      {missionIds::keepHalfEast, false, Text::T_CAMP_X4_3_SECONDARY1, 175},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();
  void prepareSecondaryIntroCutscene();
  void startSecondaryIntroCutscene();

  // ---- Waves --------------------------------------------------------------------------------

  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void spawnWaveNorth();
  void spawnWaveSouth();
  void spawnWave(int squadId, SpawnTile tile);

  // ---- The east camp ------------------------------------------------------------------------

  void onPlayerUnitDestroyed(const engine::UnitPtr& unit);
  void keepHalfMissionFailed();

  // ---- The enemy camps ----------------------------------------------------------------------

  void onEnemyCampCaptured(const engine::UnitPtr& capturingUnit,
                           const engine::UnitPtr& capturedUnit);
  void onEnemyDestroyed(const engine::UnitPtr& unit);

  // ---- Victory ------------------------------------------------------------------------------

  void startVictoryCutscene();
  // The other missions accomplished unless failed, and the east camp's full count
  // restored so that its reward is granted in full.
  void victoryEndGameSteps() override;

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning (the computer attacks the leader car), transitionToFail and
  // missionFailed are MissionScript's; the loss of the whole east camp queues missionFailed.

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int nextSquadN = enemySquadIds::northAttackerStart;
  int nextSquadS = enemySquadIds::southAttackerStart;
  int spawnWaveN = 1;  // 1 while the north camp sends waves
  int spawnWaveS = 1;
  // The enemy camps that have counted toward both camps, by instance id.
  CountedOnce campsCaptured{sm, "campsCaptured"};

 private:
  Cutscene victoryCutscene();
  Cutscene secondaryIntroCutscene();
  Cutscene keepHalfFailedCutscene();

  // The secondary's failure is queued (and the queue is saved), once.
  Saved<bool> halfwayQueued{sm, "halfwayQueued", false};
};

void registerMap_X4_3(engine::MapRegistry& registry);

}  // namespace maps
