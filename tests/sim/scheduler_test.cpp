#include <gmock/gmock.h>

#include "shared/units.h"
#include "sim_fixture.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

TEST_F(SimTest, CallsInterleaveThroughWaitsOnTheVirtualClock) {
  start([](engine::ScriptManager& sm) {
    sm.sleep(0, "waitA");
    sm.sleep(0, "waitB");  // same time: runs after A, as scheduled
  });
  mark = 0;  // both began right after onGameStart
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins"));
  ASSERT_EQ(sim.suspendedCalls().size(), 2u);
  EXPECT_EQ(sim.suspendedCalls()[0].callback, "waitA");
  EXPECT_DOUBLE_EQ(sim.suspendedCalls()[0].until, 1.5);
  EXPECT_EQ(sim.suspendedCalls()[0].lastOperation, "wait 1.5");
  sim.runFor(1.0);
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins", "B middle"));
  // A and B's second wait both end at 1.5: A waited first.
  EXPECT_TRUE(sim.settle());
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins", "B middle", "A ends", "B ends"));
  EXPECT_DOUBLE_EQ(sim.clock(), 1.5);
  EXPECT_TRUE(sim.idle());
}

TEST_F(SimTest, ExceptionsAndMisplacedWaitsAreReportedAndTheGameGoesOn) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "thrower", "t");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "plain", "p");
  });
  ASSERT_TRUE(sim.selectUnit(1));
  EXPECT_THAT(logs(), ElementsAre("thrower runs", "plain"));
  EXPECT_THAT(errors(), ElementsAre("exception in 'thrower': boom"));
  sim.interfaces().scriptManager.wait(2);  // not inside any call
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_TRUE(sim.journal().contains("wait 2 outside a script call"));
  EXPECT_DOUBLE_EQ(sim.clock(), 0);
}

TEST_F(SimTest, AfterTheEndOfTheGameNoCallbackRuns) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.sleep(0, "waitA");
    sm.sleep(5, "plain");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "plain", "p");
  });
  inCall([](engine::ScriptManager& sm) { sm.endGame(); });
  sim.runFor(10);
  ASSERT_TRUE(sim.selectUnit(1));
  EXPECT_THAT(logs(), ElementsAre());  // A's end, the sleep, the trigger: none ran
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.idle());
}

TEST_F(SimTest, ManyCallsWaitAtOnce) {
  ProbeScript::onCall = [](engine::ScriptManager& sm) { sm.wait(3); };
  start([](engine::ScriptManager& sm) {
    for (int i = 0; i < 1000; ++i) sm.sleep(0.001 * i, "callHook");
  });
  sim.runFor(1.5);
  EXPECT_EQ(sim.suspendedCalls().size(), 1000u);
  EXPECT_TRUE(sim.settle());
  EXPECT_DOUBLE_EQ(sim.clock(), 3.999);
}

TEST_F(SimTest, SameInputsGiveTheSameJournal) {
  auto play = [](sim::Simulator& s) {
    ProbeScript::setup = [](engine::ScriptManager& sm) {
      sm.sleep(0, "waitA");
      sm.log(std::to_string(sm.randomInt(1, 1000)));
    };
    s.setSeed(42);
    s.load<ProbeScript>();
    s.startGame();
    s.settle();
    return s.journal().text();
  };
  sim::Simulator a, b;
  EXPECT_EQ(play(a), play(b));
}

}  // namespace
}  // namespace sim_test
