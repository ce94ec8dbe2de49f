// Map_Ai_Test on the simulated engine: its scenarios, and what it sets up at
// start (one order, two missions with fixed progress) and leaves alone after.
#include <gtest/gtest.h>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"
#include "tools/Map_Ai_Test.h"

namespace {

using Ids = maps::Map_Ai_Test::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

class Map_Ai_Test_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_Ai_Test_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_Ai_Test", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_Ai_Test_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_Ai_Test.scn", false},
                      ScenarioCase{"scenarios/Map_Ai_Test.scn", true},
                      ScenarioCase{"scenarios/Map_Ai_Test_balance.scn", false}),
    test_support::scenarioCaseName);

void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(24, 24);
  ASSERT_TRUE(sim.placeUnit(unit(1, Units::X_INFANTRY_MG, 0, 1, 3, 16)));
  ASSERT_TRUE(sim.placeUnit(unit(10, Units::L_INFANTRY_MG, 1, 1, 12, 18)));
  ASSERT_TRUE(sim.placeUnit(unit(12, Units::L_INFANTRY_AT, 1, 2, 14, 6)));
}

class Map_Ai_Test_Test : public test_support::MapSimTest {
 protected:
  Map_Ai_Test_Test() : MapSimTest("Map_Ai_Test", placeWorld, Ids::holdLine) {}

  void expectMission(int id, int progress, int maximum) {
    const sim::Mission* m = sim.mission(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->status, MissionStatus::IN_PROGRESS) << "mission " << id;
    EXPECT_EQ(m->progress, progress) << "mission " << id;
    EXPECT_EQ(m->maximum, maximum) << "mission " << id;
  }
};

// Set by onGameStart itself: no intro stands between the start and the missions.
TEST_F(Map_Ai_Test_Test, StartsWithOneMoveOrderAndFixedProgress) {
  sim.startGame();
  expectMission(Ids::holdLine, 7, 7);
  expectMission(Ids::destroyLCTs, 0, 44);
  EXPECT_EQ(sim.mission(Ids::holdLine)->experience, 200);
  EXPECT_EQ(sim.mission(Ids::destroyLCTs)->experience, 0);

  const auto orders = sim.orders(1);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].x, 2);
  EXPECT_EQ(orders[0].y, 18);
  EXPECT_EQ(orders[0].targetUnit, -1);
  EXPECT_EQ(orders[0].radius, 2);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::MOVE);
  EXPECT_EQ(orders[0].flags, std::set<int>{AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER});
  EXPECT_EQ(sim.orderCount(2), 0);
  EXPECT_FALSE(sim.journal().contains("addOn"));
  EXPECT_EQ(sim.gold(0), 0);
}

// Full progress on a primary mission is no victory, and the computer's
// planning gives no order again.
TEST_F(Map_Ai_Test_Test, PlaysOnWithoutEnding) {
  sim.startGame();
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.completeOrder(1));
  sim.endTurn(3);
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  EXPECT_EQ(sim.orderCount(1), 0);
  expectMission(Ids::holdLine, 7, 7);
  expectMission(Ids::destroyLCTs, 0, 44);
}

}  // namespace
