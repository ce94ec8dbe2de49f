// Map_X1_2: the second Axis map. The player hunts four heavy Allied squads,
// each guarded by an ambush group: a main ambush squad held at its post and
// up to three support squads. A fight of a heavy squad with a ground unit of
// the player sends its main ambush squad out once, at the player's tile and
// back beside the heavy squad; a fight of the group itself only lets the main
// squad move. Beside the hunt the player scouts the heavy squads from the air
// (each must be sighted first by a plane) and disarms three mines with the
// engineer. Losing the leader car loses the map.
//
// Each group's state lives in the save dictionary under its order key: the id
// of the held DEFEND order, -2 once the group is out, -1 before it was armed.
// The scouting flags are kept under "heavySquadsDiscovered".
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X1_2 : public MissionScript {
 public:
  explicit Map_X1_2(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  // Ids 1, 3 and 5, as the titles' numbering.
  struct missionIds {
    static constexpr int destroyHeavySquads = 1;
    static constexpr int scoutAll = 3;
    static constexpr int disarmMines = 5;
  };

  static constexpr int heavySquadsToDestroy = 4;  // also the scouting target
  static constexpr int minesToDisarm = 3;
  static constexpr int engineerId = 11;
  static constexpr std::array<int, 3> enemyCamouflageIds{69, 70, 71};
  // Where the mine briefing looks when the engineer cannot be shown.
  static constexpr int engineerFallbackX = 3;
  static constexpr int engineerFallbackY = 17;

  static constexpr std::array<int, 5> planeTemplates{
      Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, Units::X_PLANE_FIGHTER_LIGHT_ME109,
      Units::X_PLANE_FIGHTER_HEAVY, Units::X_PLANE_BOMBER_DIVE, Units::X_PLANE_BOMBER_MEDIUM};

  // The heavy squads must be 1 to 4: they are known by a range test and index
  // the scouting flags.
  struct enemySquadIds {
    static constexpr int heavySquad1 = 1;
    static constexpr int heavySquad2 = 2;
    static constexpr int heavySquad3 = 3;
    static constexpr int heavySquad4 = 4;
    static constexpr int mines = 7;
    static constexpr int ambush1 = 8;
    static constexpr int ambush1AT = 9;
    static constexpr int ambush2 = 10;
    static constexpr int ambush3 = 11;
    static constexpr int ambush3AT = 12;
    static constexpr int ambush3Howy = 13;
    static constexpr int ambush3AA = 14;
    static constexpr int ambush4 = 15;
    static constexpr int ambush4Nest1 = 16;
    static constexpr int ambush4Nest2 = 17;
  };

  const MissionTable missions;

  // The heavy and support squads' standing orders; the main ambush squads
  // hold the post of their group (below) and the mines get none.
  static constexpr std::array<StandingOrder, 10> standingOrders{{
      {enemySquadIds::heavySquad1, 13, 26, -1, 2},
      {enemySquadIds::heavySquad2, 20, 24, -1, 3},
      {enemySquadIds::heavySquad3, 11, 11, -1, 3},
      {enemySquadIds::heavySquad4, 16, 4, -1, 2},
      {enemySquadIds::ambush1AT, 7, 27, -1, 4},
      {enemySquadIds::ambush3AT, 7, 7, -1, 4},
      {enemySquadIds::ambush3Howy, 8, 6, -1, 6},
      {enemySquadIds::ambush3AA, 8, 5, -1, 4},
      {enemySquadIds::ambush4Nest1, 12, 5, -1, 3},
      {enemySquadIds::ambush4Nest2, 14, 8, -1, 3},
  }};

  // One ambush group: the heavy squad it guards, its main squad with the post
  // it holds (DEFEND, radius 3, FLAG_DONT_MOVE), the squads whose fights
  // release it, where its order id is kept and where it falls back to.
  struct AmbushGroup {
    int heavySquad;
    int mainSquad;
    int postX, postY;
    std::array<int, 4> releasingSquads;  // the first releasingCount of them
    std::size_t releasingCount;
    std::string_view orderKey;
    int fallbackX, fallbackY;
  };
  static constexpr int ambushPostRadius = 3;
  static constexpr std::array<AmbushGroup, 4> ambushGroups{{
      {1, 8, 5, 21, {8, 9}, 2, "ambush1Order", 13, 26},
      {2, 10, 20, 16, {10}, 1, "ambush2Order", 21, 24},
      {3, 11, 8, 6, {11, 12, 13, 14}, 4, "ambush3Order", 11, 11},
      {4, 15, 19, 11, {15, 16, 17}, 3, "ambush4Order", 15, 3},
  }};
  // What an order key holds once its group has been sent out.
  static constexpr int groupSentOut = -2;

  static bool checkForPlane(int templateId);
  static bool isHeavySquad(int squadId);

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

  // ---- Mine briefing and mines ----
  void initMineCutscene();
  void startMineCutscene();
  void onMineDisarmed();
  void mineMissionFinished();

  // ---- Air scouting ----
  void onEnemySighted(const engine::UnitPtr& discovering, const engine::UnitPtr& discovered);
  void scoutMissionFinished();

  // ---- Ambushes ----
  void onEnemyAttacked(const engine::UnitPtr& attacker, int isAoe,
                       const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                       int unitsHitCount);
  void checkForAttackedSquad(int tileX, int tileY, int squadId);
  void heavySquadDefOrder(int tileX, int tileY, int ambushSquad, std::string_view orderKey,
                          int fallbackX, int fallbackY);
  void allowMovement(int ambushSquad, std::string_view orderKey);

  // ---- Heavy squads ----
  void enemySquadDestroyed(int squadId);

  // ---- Victory ----
  void startVictoryCutscene();

  // The scouting flags, by heavy squad id from 1 (element 0 is squad 1).
  engine::IntList heavySquadsDiscovered;

 private:
  // The held post of a main ambush squad, its order id kept under the group's key.
  void armAmbushGroup(const AmbushGroup& group);

  // The queue's entries, each under the name of the function it plays.
  Cutscene mineCutscene();
  Cutscene mineFinishedCutscene();
  Cutscene scoutFinishedCutscene();
  Cutscene victoryCutscene();
};

void registerMap_X1_2(engine::MapRegistry& registry);

}  // namespace maps
