// Map_X3_2: the second map of the Axis third chapter.
//
// Seven groups of the player's forces are scattered over the map, the west of
// it under a fixed field of sandstorms. A player unit entering a group's area
// finds it: the group joins and, at six of the seven places, an Allied squad
// spawned beside it fires on it in a short cutscene. To win: find all seven
// and destroy the Allied squads of the six skirmishes (two squads at the
// outpost and at the south city). Losing the leader car, or a group before its
// skirmish is won, loses the map. Secondary: lose none of the four engineers
// before their rescue is won.
//
// The placed squads get their standing orders once, at game start; the squads
// of the skirmishes get theirs at the arrival that spawns or wakes them.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, the arrivals, victory, defeat, developer hooks, saved values.
#pragma once

#include <array>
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

class Map_X3_2 : public MissionScript {
 public:
  explicit Map_X3_2(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  static constexpr int alliesToFind = 7;
  static constexpr int leaderId = 1;
  // The first rows of the engineers' spawn table.
  static constexpr int totalEngineers = 4;
  // The first rows of the storm camp's spawn table, who mount motorcycles.
  static constexpr int stormEventAlliedUnitsCount = 4;

  struct buildingIds {
    static constexpr int outpost = 0;
    static constexpr int crateS = 2;
    static constexpr int crateNW = 3;
    static constexpr int crateSW = 4;
  };

  struct missionIds {
    static constexpr int findUnits = 1;
    static constexpr int rescueOutpost = 2;
    static constexpr int rescueSouthCity = 3;
    static constexpr int rescueEngi = 4;
    static constexpr int rescueNwCrate = 5;
    static constexpr int rescueBikers = 6;
    static constexpr int rescueLake = 7;
    static constexpr int rescueAllEngi = 8;
  };

  struct playerSquadIds {
    static constexpr int outpost = 101;
    static constexpr int southCity = 102;
    static constexpr int engineers = 103;
    static constexpr int nwCrate = 104;
    static constexpr int bikers = 105;
    static constexpr int lake = 106;
  };

  struct enemySquadIds {
    static constexpr int outpost = 1;
    static constexpr int outpostReinforcements = 2;
    static constexpr int southCity = 3;
    static constexpr int southReinforcements = 4;
    static constexpr int rockValley = 5;
    static constexpr int northWestCrates = 6;
    static constexpr int destroyedCamp = 7;
    static constexpr int nearValley = 8;
    static constexpr int westCrossroads = 9;
    static constexpr int westCrossroadsArty = 10;
    static constexpr int northDunes = 11;
    static constexpr int northDunesATRock = 12;
    static constexpr int northDunesATRuin = 13;
    static constexpr int lake = 14;
  };

  const MissionTable missions{
      {missionIds::findUnits, true, Text::T_CAMP_X3_2_PRIMARY1, 100},
      {missionIds::rescueOutpost, true, Text::T_CAMP_X3_2_PRIMARY2, 75},
      {missionIds::rescueSouthCity, true, Text::T_CAMP_X3_2_PRIMARY3, 75},
      {missionIds::rescueEngi, true, Text::T_CAMP_X3_2_PRIMARY4, 75},
      {missionIds::rescueNwCrate, true, Text::T_CAMP_X3_2_PRIMARY5, 75},
      {missionIds::rescueBikers, true, Text::T_CAMP_X3_2_PRIMARY6, 75},
      {missionIds::rescueLake, true, Text::T_CAMP_X3_2_PRIMARY7, 75},
      {missionIds::rescueAllEngi, false, Text::T_CAMP_X3_2_SECONDARY1, 100},
  };

  // One DEFEND order per placed squad, given once at game start, in this order.
  static constexpr std::array<StandingOrder, 6> standingOrders{{
      {enemySquadIds::westCrossroads, 6, 11, -1, 2},
      {enemySquadIds::westCrossroadsArty, 5, 12, -1, 6},
      {enemySquadIds::nearValley, 10, 8, -1, 2},
      {enemySquadIds::northDunes, 9, 19, -1, 2},
      {enemySquadIds::northDunesATRock, 9, 16, -1, 4},
      {enemySquadIds::northDunesATRuin, 9, 18, -1, 4},
  }};

  struct Tile {
    int x;
    int y;
  };

  // The skirmish tables: the player's rows first, the Allied rows last. Row 1's tile is
  // where the Allied squad (the last row's squad) is sent to attack.
  const std::vector<SpawnRow> outpostEventUnits{
      {0, Units::X_TANK_ARMORED_CAR, 17, 20, playerSquadIds::outpost},
      {0, Units::X_INFANTRY_SNIPER, 17, 22, playerSquadIds::outpost},
      {0, Units::X_INFANTRY_AT, 17, 18, playerSquadIds::outpost},
      {0, Units::X_INFANTRY_MG, 18, 19, playerSquadIds::outpost},
      {1, Units::L_INFANTRY_MG, 18, 17, enemySquadIds::outpost},
      {1, Units::L_INFANTRY_MG, 17, 16, enemySquadIds::outpost},
      {1, Units::L_TANK_INFANTRY_MATILDA, 19, 17, enemySquadIds::outpost},
      {1, Units::L_TANK_ARMORED_CAR, 19, 16, enemySquadIds::outpost},
  };
  const std::vector<ShortSpawnRow> eastCampEventUnits{
      {Units::X_INFANTRY_AT, 25, 10},
      {Units::X_INFANTRY_FLAME, 26, 12},
  };
  const std::vector<SpawnRow> southCityEventUnits{
      {0, Units::X_TANK_LIGHT_PANZER_II, 16, 7, playerSquadIds::southCity},
      {0, Units::X_TANK_MEDIUM_PANZER_IV, 17, 6, playerSquadIds::southCity},
      {0, Units::X_INFANTRY_AT, 17, 4, playerSquadIds::southCity},
      {1, Units::L_INFANTRY_MG, 19, 4, enemySquadIds::southCity},
      {1, Units::L_INFANTRY_MG, 18, 3, enemySquadIds::southCity},
      {1, Units::L_TANK_DESTROYER, 17, 3, enemySquadIds::southCity},
      {1, Units::L_TANK_MEDIUM_GRANT, 18, 2, enemySquadIds::southCity},
  };
  const std::vector<ShortSpawnRow> southCityReinforcements{
      {Units::L_INFANTRY_MG, 18, 0},
      {Units::L_INFANTRY_AT, 19, 0},
      {Units::L_TANK_INFANTRY_VALENTINE, 20, 0},
      {Units::L_TANK_MEDIUM_GRANT, 18, 1},
  };
  const std::vector<SpawnRow> engineerEventUnits{
      {0, Units::X_INFANTRY_ENGINEER, 6, 4, playerSquadIds::engineers},
      {0, Units::X_INFANTRY_ENGINEER, 5, 4, playerSquadIds::engineers},
      {0, Units::X_INFANTRY_ENGINEER, 5, 3, playerSquadIds::engineers},
      {0, Units::X_INFANTRY_ENGINEER, 6, 2, playerSquadIds::engineers},
      {1, Units::L_TANK_INFANTRY_MATILDA, 6, 6, enemySquadIds::rockValley},
      {1, Units::L_TANK_INFANTRY_VALENTINE, 2, 5, enemySquadIds::rockValley},
      {1, Units::L_TANK_INFANTRY_VALENTINE, 2, 3, enemySquadIds::rockValley},
      {1, Units::L_INFANTRY_AT, 3, 4, enemySquadIds::rockValley},
      {1, Units::L_INFANTRY_MG, 9, 3, enemySquadIds::rockValley},
  };
  const std::vector<SpawnRow> northwestCrateEventUnits{
      {0, Units::X_TANK_ARMORED_CAR, 2, 18, playerSquadIds::nwCrate},
      {0, Units::X_INFANTRY_AT, 3, 18, playerSquadIds::nwCrate},
      {0, Units::X_INFANTRY_MG, 1, 17, playerSquadIds::nwCrate},
      {0, Units::X_INFANTRY_MG, 1, 19, playerSquadIds::nwCrate},
      {1, Units::L_INFANTRY_MG, 2, 16, enemySquadIds::northWestCrates},
      {1, Units::L_INFANTRY_MG, 3, 17, enemySquadIds::northWestCrates},
      {1, Units::L_TANK_DESTROYER, 2, 15, enemySquadIds::northWestCrates},
      {1, Units::L_TANK_ARMORED_CAR, 4, 16, enemySquadIds::northWestCrates},
      {1, Units::L_TANK_CRUISER_CRUSADER, 3, 16, enemySquadIds::northWestCrates},
  };
  const std::vector<SpawnRow> destroyedCampEventUnits{
      {0, Units::X_INFANTRY_MG, 5, 23, playerSquadIds::bikers},
      {0, Units::X_INFANTRY_AT, 5, 24, playerSquadIds::bikers},
      {0, Units::X_INFANTRY_AT, 4, 23, playerSquadIds::bikers},
      {0, Units::X_INFANTRY_MG, 3, 23, playerSquadIds::bikers},
      {1, Units::L_TANK_ARMORED_CAR, 4, 24, enemySquadIds::destroyedCamp},
      {1, Units::L_TANK_CRUISER_CRUSADER, 3, 25, enemySquadIds::destroyedCamp},
      {1, Units::L_TANK_INFANTRY_VALENTINE, 3, 24, enemySquadIds::destroyedCamp},
      {1, Units::L_TANK_ARMORED_CAR, 2, 24, enemySquadIds::destroyedCamp},
      {1, Units::L_TANK_CRUISER_CRUSADER, 2, 23, enemySquadIds::destroyedCamp},
  };
  // Row i of the storm camp drives to entry i.
  static constexpr std::array<Tile, 9> destroyedCampMovePos{
      {{8, 23}, {8, 22}, {7, 22}, {6, 23}, {6, 24}, {4, 23}, {3, 25}, {5, 24}, {4, 24}}};
  const std::vector<SpawnRow> lakeEventUnits{
      {0, Units::X_TANK_DESTROYER, 12, 13, playerSquadIds::lake},
      {0, Units::X_TANK_MEDIUM_PANZER_IV, 13, 13, playerSquadIds::lake},
      {0, Units::X_TANK_ARMORED_CAR, 13, 12, playerSquadIds::lake},
      {1, Units::L_INFANTRY_FLAME, 11, 13, enemySquadIds::lake},
      {1, Units::L_INFANTRY_AT, 11, 14, enemySquadIds::lake},
      {1, Units::L_TANK_CRUISER_CRUSADER, 11, 15, enemySquadIds::lake},
      {1, Units::L_TANK_HEAVY_CHURCHILL, 12, 15, enemySquadIds::lake},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  // The placed squads' orders, given once at game start.
  void addAiOrders();

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- Finds and rescues --------------------------------------------------------------------

  void setEventMissionStates(int firstMissionId, int secondMissionId);
  void updateFindUnitMission();
  void onEnemySquadDestroyed(int squadId);
  void finishRescueMission();

  // ---- The engineers' secondary -------------------------------------------------------------

  void onEngineerDestroyed();
  void prepEngineerMissionFailed();
  void startEngineerMissionFailed();
  void onEngiInMgNest(const engine::UnitPtr& emplacement, const engine::UnitPtr& engineer);
  void onEngiLeftMgNest(const engine::UnitPtr& emplacement, const engine::UnitPtr& engineer);

  // ---- The storm alert ----------------------------------------------------------------------

  void startSandstormCutscene(int tileX, int tileY);

  // ---- Arrivals -----------------------------------------------------------------------------

  void nearOutpost();
  void nearEastCamp();
  void nearSouthCity(int tileX, int tileY);
  void spawnEnemyReinforcements();
  void nearEngineers(int tileX, int tileY);
  void nearNorthwestCrates(int tileX, int tileY);
  void nearStormCamp(int tileX, int tileY);
  void nearLake(int tileX, int tileY);

  engine::UnitPtr respawnBuildingForPlayer(int unitId, int templateId, int x, int y);
  std::vector<int> spawnEventUnits(const std::vector<SpawnRow>& table);
  void cutsceneAttack(int attackerId, int defenderId);
  void moveStormEventUnit(int row);

  // ---- Victory ------------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning (the computer attacks the leader car), transitionToFail and
  // missionFailed are MissionScript's.

  void onOutpostSquadDestroyed();
  void onSouthCitySquadDestroyed();
  void onEngineerSquadDestroyed();
  void onNwCrateSquadDestroyed();
  void onBikerSquadDestroyed();
  void onLakeSquadDestroyed();
  void prepSquadDesroyed(int missionId);
  void onSquadDestroyed();

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int outpostEventCompletion = 0;
  int southCityEventCompletion = 0;
  // Rescues completed and not yet accomplished, in the order of completion. Kept in the
  // save too: the queued finishRescueMission does not survive a resume.
  std::vector<int> pendingRescueCompletions;

  // The skirmish units by row, once their arrival has spawned them.
  std::vector<int> outpostEventIds;
  std::vector<int> southCityEventIds;
  std::vector<int> engineerEventIds;
  std::vector<int> northwestCrateEventIds;
  std::vector<int> destroyedCampEventIds;
  std::vector<int> lakeEventIds;

 private:
  Cutscene finishRescueCutscene();
  Cutscene findUnitsFinishedCutscene();
  Cutscene engineerFailedCutscene();
  int checkedSquadCount(engine::ScriptManager::Name key);
  void storePendingRescues();
  // The unit of a skirmish list at row (from 1), or -1 when there is none.
  static int rowId(const std::vector<int>& ids, int row);
};

void registerMap_X3_2(engine::MapRegistry& registry);

}  // namespace maps
