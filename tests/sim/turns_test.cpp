/*
 * Plays whole turns and checks the order of what happens in them: action points are refilled, turn
 * start triggers run, then calls queued by runForPlayer, then planning for the computer's squads
 * in rising order of squad number. Turns alternate between players 0 and 1, and two turns make a
 * round.
 */
#include <gmock/gmock.h>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim_fixture.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

TEST_F(SimTest, TurnLoopWithAiCalculationAndRunForPlayer) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  unit(5, Units::X_INFANTRY_MG, 1, 9, 9, 3);
  unit(6, Units::X_INFANTRY_MG, 1, 9, 10, 2);
  unit(7, Units::X_INFANTRY_MG, 1, 9, 11);  // in no squad: not planned
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnTurnStartTrigger(-1, -1, -1, "onTurn", "turns");
    sm.addOnTurnEndTrigger(1, -1, -1, "plain", "ends");
    sm.addOnAiCalculationTrigger(true, "onAi", "ai");
    sm.addOrder(3, 4, 4, -1, 2, AiOrder::MOVE);
  });
  EXPECT_EQ(sim.currentTurn(), 0);
  inCall([](engine::ScriptManager& sm) {
    sm.runForPlayer(1, "other");  // the computer's next turn
    sm.runForPlayer(0, "waitA");  // this turn, once this call is over
    sm.log("hook done");
  });
  EXPECT_THAT(logs(), ElementsAre("hook done", "A begins"));
  mark = sim.journal().size();
  // Emptied so that the refill to 4 at the start of player 1's turn shows.
  sim.interfaces().unit.getUnitById(5)->setActionPoints(0);
  sim.endTurn();
  EXPECT_EQ(sim.unit(5)->actionPoints, 4);  // refilled before the turn start
  EXPECT_THAT(logs(), ElementsAre("onTurn 1 1 0", "other", "onAi 2 0", "onAi 3 1"));
  mark = sim.journal().size();
  // Ends turns 1 and 2, so turn 3 falls in round 3 / 2 = 1. "other" is missing because a
  // runForPlayer call runs once.
  sim.endTurn(2);
  EXPECT_EQ(sim.currentTurn(), 3);
  EXPECT_EQ(sim.currentRound(), 1);
  EXPECT_THAT(logs(), ElementsAre("plain", "onTurn 0 2 1", "onTurn 1 3 1", "onAi 2 0", "onAi 3 1"));
  // Orders stay until a scenario completes the first.
  EXPECT_EQ(sim.orderCount(3), 1);
  EXPECT_EQ(sim.orderCount(99), 0);
  ASSERT_TRUE(sim.completeOrder(3));
  EXPECT_EQ(sim.orderCount(3), 0);
  EXPECT_FALSE(sim.completeOrder(3));
}

TEST_F(SimTest, EndTurnInTheComputersTurnEndsItAtOnce) {
  unit(5, Units::X_INFANTRY_MG, 1, 9, 9, 3);
  start([](engine::ScriptManager& sm) {
    sm.addOnAiCalculationTrigger(true, "onAi", "ai");
    // Queued at the game start, it waits for turn 1 and ends it before planning, so one endTurn()
    // leads to turn 2.
    sm.runForPlayer(1, "endTheTurn");
    sm.addOnTurnStartTrigger(0, -1, -1, "onTurn", "turns");
  });
  mark = sim.journal().size();
  sim.endTurn();
  EXPECT_THAT(logs(), ElementsAre("endTheTurn", "onTurn 0 2 1"));  // no planning either
  EXPECT_EQ(sim.currentTurn(), 2);
}

}  // namespace
}  // namespace sim_test
