// Map_X3_3: the third map of the Axis third chapter.
//
// The player attacks an area held by Allied squads: three bunker groups (each
// counts once, when both its squads are gone), an airfield and three posts. To
// win: defeat seven groups, capture the outpost and have engineers build metal
// barricades on six given tiles. Secondaries: four MG nests, the airfield.
// Losing the leader car loses the map. From round 1 three sandstorms rise and,
// from round 2, walk their own closed loops, one tile each player turn.
//
// The placed squads get their standing orders once, at game start.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks, saved values.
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

class Map_X3_3 : public MissionScript {
 public:
  explicit Map_X3_3(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  static constexpr int outpostId = 0;
  static constexpr int airfieldId = 18;

  struct missionIds {
    static constexpr int defeatEnemies = 1;
    static constexpr int capOutpost = 2;
    static constexpr int buildMgNests = 3;
    static constexpr int capAirfield = 4;
    static constexpr int buildBarricades = 5;
  };

  struct enemySquadIds {
    static constexpr int eastBunkers = 1;
    static constexpr int eastBunkersArty = 2;
    static constexpr int airfield = 3;
    static constexpr int southBunkers = 4;
    static constexpr int southBunkersMortar = 5;
    static constexpr int northBunkers = 6;
    static constexpr int northBunkersArty = 7;
    static constexpr int southLake = 8;
    static constexpr int westCity = 9;
    static constexpr int northLake = 10;
  };

  static constexpr int barricadesToBuild = 6;
  static constexpr int mgNestsToBuild = 4;
  static constexpr int squadsToDestroy = 7;

  struct Tile {
    int x;
    int y;
    friend bool operator==(const Tile&, const Tile&) = default;
  };
  static constexpr std::array<Tile, 6> barricadeTiles{
      {{18, 15}, {19, 15}, {9, 15}, {10, 15}, {7, 5}, {8, 4}}};

  struct SandstormSpawn {
    int x;
    int y;
    int radius;
  };
  static constexpr SandstormSpawn sandstormNorth1Spawn{17, 18, 3};
  static constexpr SandstormSpawn sandstormNorth2Spawn{14, 18, 2};
  static constexpr SandstormSpawn sandstormSouthSpawn{8, 4, 3};
  static constexpr std::array<Tile, 11> sandstormNorth1Move{{{14, 13}, {14, 15}, {16, 17},
                                                             {17, 15}, {16, 13}, {18, 11},
                                                             {20, 10}, {20, 8}, {18, 7},
                                                             {16, 9}, {15, 11}}};
  static constexpr std::array<Tile, 9> sandstormNorth2Move{
      {{10, 15}, {12, 16}, {11, 18}, {9, 19}, {7, 19}, {6, 17}, {6, 14}, {7, 13}, {10, 12}}};
  static constexpr std::array<Tile, 13> sandstormSouthMove{
      {{8, 5}, {11, 4}, {12, 3}, {13, 5}, {14, 4}, {12, 6}, {9, 7}, {8, 8}, {6, 7}, {5, 6},
       {4, 3}, {7, 2}, {7, 4}}};

  const MissionTable missions{
      {missionIds::defeatEnemies, true, Text::T_CAMP_X3_3_PRIMARY1, 175},
      {missionIds::capOutpost, true, Text::T_MISSION_CAP_OUTPOST, 100},
      {missionIds::buildMgNests, false, Text::T_CAMP_X3_3_PRIMARY3, 125},
      {missionIds::capAirfield, false, Text::T_MISSION_CAP_AIRFIELD, 75},
      {missionIds::buildBarricades, true, Text::T_CAMP_X3_3_SECONDARY2, 75},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  // The placed squads' orders, given once at game start.
  void addAiOrders();
  void stayInRadiusDefOrder(int squadId, int tileX, int tileY, int targetUnitId, int radius,
                            int orderKind);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- Enemy groups -------------------------------------------------------------------------

  void onEnemySquadDestroyed(int squadId);
  int partialSquadDestroyed(int counter, const std::string& side);
  void enemySquadMissionFinished();

  // ---- Outpost and airfield -----------------------------------------------------------------

  void onAirfieldSeen(const engine::UnitPtr& discoveringUnit, const engine::UnitPtr& discoveredUnit);
  void onOutpostSeen(const engine::UnitPtr& discoveringUnit, const engine::UnitPtr& discoveredUnit);
  void onAirfieldCaptured();
  void onOutpostCaptured();

  // ---- Barricades and MG nests --------------------------------------------------------------

  void onMetalButtonSelected();
  void onMetalButtonDeselected();
  void onWireButtonSelected();
  void onBarricadeBuilt(const engine::UnitPtr& barricade);
  void onBarricadeDestroyed(const engine::UnitPtr& barricade);
  void barricadeMissionFinished();
  void onMgNestBuilt(const engine::UnitPtr& nest);
  void onMgNestDestroyed(const engine::UnitPtr& nest);
  void mgNestMissionFinished();

  // ---- Sandstorms ---------------------------------------------------------------------------

  void prepareSandstormCutscene();
  void startSandstormCutscene();
  void moveSandstorms(int playerId, int turnId, int roundId);
  template <std::size_t N>
  void sandstormMover(int stormId, const std::array<Tile, N>& loop, int round);

  // ---- Victory ------------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning (the computer attacks the leader car), transitionToFail and
  // missionFailed are MissionScript's.

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  std::vector<int> barricadeIds;  // metal barricades standing on barricade tiles, as built
  int eastBunkerSquadsDestroyed = 0;
  int southBunkerSquadsDestroyed = 0;
  int northBunkerSquadsDestroyed = 0;
  int sandstormNorth1Id = UNSET;
  int sandstormNorth2Id = UNSET;
  int sandstormSouthId = UNSET;

 private:
  void countEnemyStep();
  void reportProgress(int missionId, const Cutscene& ending);
  Cutscene enemySquadsEnding();
  Cutscene barricadesEnding();
  Cutscene mgNestsEnding();
  Cutscene sandstormCutscene();
  int readPairCounter(const std::string& key);
  void storeBarricades();
  void logDashes(const std::string& text);
};

void registerMap_X3_3(engine::MapRegistry& registry);

}  // namespace maps
