// PvP_1vs1_DESERT_STORM on the simulated engine: its scenarios, the goals by
// leaderInMission, and the storm through its three rounds, also when the
// match is saved and resumed at any turn of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "maps/multiplayer/PvP_1vs1_DESERT_STORM.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Goals = maps::PvP_1vs1_DESERT_STORM::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class PvP_1vs1_DESERT_STORM_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(PvP_1vs1_DESERT_STORM_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run =
      test_support::playScenarioFile(c.file, "PvP_1vs1_DESERT_STORM", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PvP_1vs1_DESERT_STORM_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/PvP_1vs1_DESERT_STORM.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_DESERT_STORM.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_DESERT_STORM_resume.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_DESERT_STORM_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(20, 16);
  ASSERT_TRUE(sim.placeUnit(unit(1, Units::L_BUILDING_HQ, 0, 0, 2, 2)));
  ASSERT_TRUE(sim.placeUnit(unit(10, Units::X_BUILDING_HQ, 1, 0, 17, 13)));
}

class PvP_1vs1_DESERT_STORM_Test : public test_support::MapSimTest {
 protected:
  PvP_1vs1_DESERT_STORM_Test() : MapSimTest("PvP_1vs1_DESERT_STORM", placeWorld, 0) {}
};

struct GoalCase {
  const char* name;
  int leaderInMission;
  int status;
};

class PvP_1vs1_DESERT_STORM_Goals : public PvP_1vs1_DESERT_STORM_Test,
                                    public ::testing::WithParamInterface<GoalCase> {};

// There is no leader goal: asking for it starts nothing.
TEST_P(PvP_1vs1_DESERT_STORM_Goals, OnlyTheDestroyMatchStartsItsGoals) {
  sim.startGame(GetParam().leaderInMission);
  EXPECT_EQ(sim.missionStatus(Goals::destroyUnits), GetParam().status);
  EXPECT_EQ(sim.missionStatus(Goals::destroyBuildings), GetParam().status);
  EXPECT_EQ(sim.mission(3), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    ByLeaderInMission, PvP_1vs1_DESERT_STORM_Goals,
    ::testing::Values(GoalCase{"destroyMatch", -1, MissionStatus::IN_PROGRESS},
                      GoalCase{"leaderMatchAtZero", 0, MissionStatus::NOT_STARTED},
                      GoalCase{"leaderMatchAtOne", 1, MissionStatus::NOT_STARTED}),
    test_support::ByName());

// The storm at the start of each turn, turn 0 to 6; -1: none. Player 0's
// turns (even) change nothing.
struct StormAt {
  int x, y;
};
constexpr StormAt stormByTurn[] = {{-1, -1}, {7, 10}, {7, 10}, {7, 5}, {7, 5}, {-1, -1}, {-1, -1}};

void expectStormOfTurn(const sim::Simulator& sim, int turn) {
  const StormAt want = stormByTurn[turn];
  const auto& storms = sim.world().sandstorms;
  if (want.x < 0) {
    EXPECT_TRUE(storms.empty()) << "turn " << turn;
    return;
  }
  ASSERT_EQ(storms.size(), 1u) << "turn " << turn;
  const auto& s = storms.begin()->second;
  EXPECT_EQ(s.x, want.x) << "turn " << turn;
  EXPECT_EQ(s.y, want.y) << "turn " << turn;
  EXPECT_EQ(s.radius, 3);
}

TEST_F(PvP_1vs1_DESERT_STORM_Test, TheStormComesMovesAndGoesInTheSecondPlayersTurns) {
  sim.startGame(-1);
  for (int turn = 0; turn <= 6; ++turn) {
    expectStormOfTurn(sim, turn);
    sim.endTurn();
  }
  EXPECT_FALSE(sim.gameOver());
}

struct SaveCase {
  const char* name;
  int savedInTurn;
};

class PvP_1vs1_DESERT_STORM_Saved : public PvP_1vs1_DESERT_STORM_Test,
                                    public ::testing::WithParamInterface<SaveCase> {};

// Whenever the match is saved, the move and the removal act on the storm
// that was spawned: none is left standing after round 2.
TEST_P(PvP_1vs1_DESERT_STORM_Saved, TheStormIsMovedAndRemovedAfterAResume) {
  const int savedIn = GetParam().savedInTurn;
  sim.startGame(-1);
  sim.endTurn(savedIn);
  saveAndResume();
  for (int turn = savedIn; turn <= 6; ++turn) {
    expectStormOfTurn(sim, turn);
    sim.endTurn();
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, PvP_1vs1_DESERT_STORM_Saved,
                         ::testing::Values(SaveCase{"beforeTheStorm", 0},
                                           SaveCase{"rightAfterItCame", 1},
                                           SaveCase{"inTheFirstPlayersTurn", 2},
                                           SaveCase{"afterTheMove", 3},
                                           SaveCase{"afterTheRemoval", 5}),
                         test_support::ByName());

}  // namespace
