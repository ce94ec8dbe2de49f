// MissionScript's standing orders on the simulated engine: the rows of a squad
// given in table order with their flags, with or without the "received" line.
#include "shared/mission_script.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"

namespace {

// Gives each planned squad with an empty list the orders of the table, by one
// of the two calls.
class OrdersScript : public MissionScript {
 public:
  explicit OrdersScript(const engine::EngineInterfaces& e) : MissionScript("OrdersTest", e) {
    expose("onGameStart", &OrdersScript::onGameStart);
    expose("addAiOrders", &OrdersScript::addAiOrders);
  }
  void onGameStart() { addAiOrdersTrigger(); }
  // Runs for each squad being planned. The needsNewOrders guard returns before given is written,
  // so given holds the result of the last real attempt and not of a skipped call.
  void addAiOrders(int squadId, const engine::Value&, const engine::ObjectListPtr& orders) {
    if (!needsNewOrders(squadId, orders)) return;
    given = quiet ? addStandingOrders(squadId, table) : giveStandingOrder(squadId, table);
  }

  // Columns are squad, x, y, target unit, radius, then order and flags. A row uses either a
  // position or a target unit and puts -1 in the other. The first row leaves out order and flags,
  // which the test expects to read as DEFEND and no flags. The squad 3 row would show up in squad
  // 1's list if rows were not filtered by squad.
  static constexpr std::array<StandingOrder, 3> table{{
      {1, 4, 5, -1, 2},
      {1, -1, -1, 7, 3, AiOrder::ATTACK, flagBit(AiOrderFlag::FLAG_DONT_MOVE)},
      {3, 9, 9, -1, 1},
  }};
  bool quiet = false;
  bool given = false;
};

struct OrdersCase {
  const char* name;
  bool quiet;
  int squad;
  bool given;
  bool receivedLine;
};

class StandingOrders : public ::testing::TestWithParam<OrdersCase> {};

TEST_P(StandingOrders, GivesTheSquadsRowsInOrder) {
  const auto& c = GetParam();
  sim::Simulator sim;
  sim.setMapSize(12, 12);
  sim::UnitSpec u;
  u.id = 1;
  u.templateId = Units::X_INFANTRY_MG;
  u.player = 1;
  u.squad = c.squad;
  u.x = 2;
  u.y = 2;
  ASSERT_TRUE(sim.placeUnit(u));
  auto& script = sim.load<OrdersScript>();
  // Set between load and startGame, because addAiOrders reads it as soon as the computer plans.
  script.quiet = c.quiet;
  sim.startGame();
  sim.endTurn();

  EXPECT_EQ(script.given, c.given);
  EXPECT_EQ(sim.journal().contains("received"), c.receivedLine);
  const auto orders = sim.orders(c.squad);
  if (c.squad == 1) {
    // Has to be an ASSERT: the indexing below would run past the end of a shorter list.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].x, 4);
    EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
    EXPECT_TRUE(orders[0].flags.empty());
    EXPECT_EQ(orders[1].targetUnit, 7);
    EXPECT_EQ(orders[1].radius, 3);
    EXPECT_EQ(orders[1].aiOrder, AiOrder::ATTACK);
    EXPECT_EQ(orders[1].flags, std::set<int>{AiOrderFlag::FLAG_DONT_MOVE});
  } else {
    EXPECT_TRUE(orders.empty());
  }
}

// Squad 2 has no row, so both calls return false and nothing is logged as received, quiet or not.
INSTANTIATE_TEST_SUITE_P(
    Calls, StandingOrders,
    ::testing::Values(OrdersCase{"WithTheLine", false, 1, true, true},
                      OrdersCase{"Quietly", true, 1, true, false},
                      OrdersCase{"NotInTheTable", false, 2, false, false},
                      OrdersCase{"NotInTheTableQuietly", true, 2, false, false}),
    test_support::ByName());

}  // namespace
