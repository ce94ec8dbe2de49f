// test: a developer map that exercises the mission list, the cutscene queue
// and the progress check of the mission library.
//
// Its intro starts nothing, so both missions stay unstarted. At every start of
// the computer's turn six entries go into the queue (two of them dropping or
// repeating others); the queue plays at the player's turn start in round 1 and
// otherwise only when a destroyed computer unit runs the progress check in the
// player's turn. No victory or defeat is reachable, and nothing is saved.
#pragma once

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class test : public MissionScript {
 public:
  explicit test(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int testP = 1;
    static constexpr int testS = 2;
  };
  struct enemySquadIds {
    static constexpr int testSquad = 1;  // given no order
    static constexpr int mortar = 2;
  };
  // The mission the second queued cutscene is added under: none of this map's.
  static constexpr int otherMissionId = 3;
  // The count at which testP is done.
  static constexpr int counterTarget = 50;
  // Placed by the map; each starts with health 1.
  static constexpr int weakenedUnitIds[] = {8, 9, 10};

  const MissionTable missions;

  // Destroyed computer units, from 8; not saved.
  int counter = 8;

  // ---- Initialisation ----
  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void addAiOrders();

  // ---- Intro cutscene ----
  void startIntroCutscene();
  void startTheMission();

  // ---- Counting and the queue ----
  void increase(const engine::UnitPtr& unit);
  void tankMissionDone();
  void enemyTurn();
  void queue();

  // ---- Cutscenes ----
  void cutscene1();
  void cutscene2();

  // ---- Victory ----
  void startVictoryCutscene();

  // ---- Defeat ----
  void transitionToFailSteps() override;

  // ---- Developer hooks ----
  void testing();
  void removeSquads();
  void showProgress();
};

void registerTest(engine::MapRegistry& registry);

}  // namespace maps
