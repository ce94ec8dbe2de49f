// mission_framework: the template from which map scripts are written.
//
// A complete, playable map in the framework layout: its sections come in the
// layout's order (initialisation, intro cutscene, the map's events, victory,
// defeat), it keeps its saved value where it changes, and it writes the player
// ids as 0 and 1. A new map starts as a copy of its shape, not of its code:
// the standard entry points live in MissionScript.
//
// The template's own map data (placed units, squads, tiles) is chosen here;
// scenarios/mission_framework.scn places a world that fits it.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

class MissionFramework : public MissionScript {
 public:
  explicit MissionFramework(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct MissionIds {
    static constexpr int destroyOutpost = 1;  // primary: the outpost's squads
    static constexpr int captureBase = 2;     // secondary: the enemy base, taken whole
  };
  struct EnemySquadIds {
    static constexpr int outpostGuards = 1;
    static constexpr int outpostPatrol = 2;
    static constexpr int baseDefenders = 3;  // not counted for the outpost
  };
  // The unit the player must keep: losing it loses the map.
  static constexpr int keyUnitTemplate = Units::L_BUILDING_HQ;
  // The building the player must capture rather than destroy.
  static constexpr int protectedBuildingTemplate = Units::X_BUILDING_HQ;
  static constexpr int enemyBaseId = 1;
  static constexpr int outpostSquadsToDestroy = 2;
  static constexpr int startingGold = 1500;

  const MissionTable missions{
      {MissionIds::destroyOutpost, true, Text::T_MISSION_DESTROY_OUTPOSt, 100},
      {MissionIds::captureBase, false, Text::T_MISSION_CAP_BASE, 50},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void addAiOrders(int squadId, engine::Value mainOrder, engine::ObjectListPtr orders);

  // ---- Intro cutscene -----------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- Outpost and base ---------------------------------------------------------------------

  void onEnemySquadDestroyed(int squadId);
  void outpostDestroyed();
  Cutscene outpostDestroyedCutscene();
  void onEnemyBaseCaptured();

  // ---- Victory ------------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();

  // Saved: outpost squads destroyed so far (key "outpostSquadsDestroyed").
  int outpostSquadsDestroyed = 0;

 private:
  // What each squad is told again whenever its list runs empty.
  static constexpr std::array<StandingOrder, 3> standingOrders{{
      {EnemySquadIds::outpostGuards, 10, 6, -1, 2, AiOrder::DEFEND,
       flagBit(AiOrderFlag::FLAG_DONT_MOVE)},
      {EnemySquadIds::outpostPatrol, 12, 8, -1, 3},
      {EnemySquadIds::baseDefenders, -1, -1, enemyBaseId, 2},
  }};
};

namespace maps {
// Registers the template under "mission_framework".
void registerMissionFramework(engine::MapRegistry& registry);
}  // namespace maps
