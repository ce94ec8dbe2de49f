// Map_L1_1: the first Allied map.
//
// The player (the Allies) finds a scout party near the start, destroys seven
// Axis squads and captures the Axis depot, a headquarters building that can
// only be taken, not shot down; the supply crates of an outpost are a side
// objective. The script is the worked example of the mechanisms the later maps
// repeat: a counted objective (the squads), twin triggers for one zone (the
// scouts' area, entered on foot or reached by paratroopers), a crate capture,
// a capture-only building (the depot) and a scripted attack in a cutscene
// (the scouts' ambush).
//
// The file reads in the order of the map layout: initialisation, intro, the
// map's events, victory, defeat, unit aids, saved values.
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

class Map_L1_1 : public MissionScript {
 public:
  explicit Map_L1_1(const engine::EngineInterfaces& engine);

  // ---- Constants ---------------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int SQUADS_TO_DESTROY = 7;
  static constexpr int SUPPLY_CRATE_ID = 3;   // N_BUILDING_CRATES at the outpost
  static constexpr int ENEMY_HQ_UNIT_ID = 1;  // the Axis depot, X_BUILDING_HQ

  struct missionIds {
    static constexpr int SEARCH_SCOUTS = 1;
    static constexpr int DESTROY_SQUADS = 2;
    static constexpr int FIND_AND_CAPTURE_DEPOT = 3;
    static constexpr int CAPTURE_OUTPOST = 4;
  };

  // The computer's squads as placed on the map. Squads 1 to 7 count for
  // DESTROY_SQUADS and are tested as a range, so the numbering is data.
  struct enemySquadIds {
    static constexpr int CANYON_ENTRANCE = 1;
    static constexpr int OUTPOST_DEFENDER = 2;
    static constexpr int PLATEAU = 3;
    static constexpr int MUD_CAMP = 4;
    static constexpr int RUINS = 5;
    static constexpr int DEPOT_TRENCH_DEFENDER_WEST = 6;
    static constexpr int DEPOT_TRENCH_DEFENDER_EAST = 7;
    static constexpr int DEPOT_DEFENDER = 8;
    static constexpr int ENEMY_REINFORCEMENTS = 9;  // never ordered, never spawned
  };

  // Instance ids (not squads) of the Axis units that ambush the scouts.
  struct scoutCutsceneEnemySquadIds {
    static constexpr int INFANTRY_MG = 8;
    static constexpr int TANK_LIGHT = 10;
  };

  // ---- Initialisation ----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro cutscene ----------------------------------------------------------------------

  void startIntroCutscene();
  void startMission(int missionId);

  // ---- Destroy-squads briefing -------------------------------------------------------------

  void onPlayerSelected();
  void startDestroySquadsCutscene();

  // ---- Scouts ------------------------------------------------------------------------------

  void onPlayerEnterRadius(int tileX, int tileY);
  void onParaTrooperDropped(int targetTileX, int targetTileY, int spawnedTileX,
                            int spawnedTileY);
  void startScoutPartyCutscene(int tileX, int tileY);

  // ---- Squads, depot and crates ------------------------------------------------------------

  void onEnemySquadDestroyed(int squadId);
  void showDestroySquadMissionFinish();
  void onEnemyDepotCaptured();
  void onSuppliesCaptured();
  void onSuppliesDestroyed();

  // ---- Victory -----------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();

  // ---- Defeat ------------------------------------------------------------------------------
  //
  // showAttackedWarning (the computer attacks the player's headquarters: a queued
  // warning), stopAttackingHint (the player attacks the depot: an immediate hint),
  // transitionToFail and missionFailed are MissionScript's, registered with this
  // map's templates.

  // ---- Saved values ------------------------------------------------------------------------

  int getEnemySquadsDestroyed() const;
  void setEnemySquadsDestroyed(int value);

 private:
  static constexpr std::array<StandingOrder, 8> standingOrders{{
      {enemySquadIds::CANYON_ENTRANCE, 5, 13, -1, 3},
      {enemySquadIds::OUTPOST_DEFENDER, 4, 4, -1, 2, AiOrder::DEFEND,
       flagBit(AiOrderFlag::FLAG_DONT_MOVE)},
      {enemySquadIds::PLATEAU, 12, 11, -1, 3},
      {enemySquadIds::MUD_CAMP, 13, 2, -1, 2},
      {enemySquadIds::RUINS, 19, 6, -1, 2},
      {enemySquadIds::DEPOT_TRENCH_DEFENDER_WEST, 19, 14, -1, 2},
      {enemySquadIds::DEPOT_TRENCH_DEFENDER_EAST, 19, 13, -1, 2},
      {enemySquadIds::DEPOT_DEFENDER, 21, 19, -1, 3},
  }};

  // The end step of mission 2 as the queue holds it.
  Cutscene destroySquadsFinish();

  // ---- Unit aids ---------------------------------------------------------------------------

  void ambushScout(int attackerId, int scoutId);
  void resetScoutAttacks(int scoutId);

  const MissionTable missions{
      {missionIds::SEARCH_SCOUTS, true, Text::T_CAMP_L1_1_PRIMARY1, 100},
      {missionIds::DESTROY_SQUADS, true, Text::T_CAMP_L1_1_PRIMARY2, 50},
      {missionIds::FIND_AND_CAPTURE_DEPOT, true, Text::T_MISSION_CAP_BASE, 50},
      {missionIds::CAPTURE_OUTPOST, false, Text::T_CAMP_L1_1_SECONDARY1, 50},
  };

  // Saved under "enemySquadsDestroyed": a copy of mission 2's progress, so that
  // squads destroyed before the briefing opens the mission are carried over.
  int enemySquadsDestroyed = 0;
};

void registerMap_L1_1(engine::MapRegistry& registry);

}  // namespace maps
