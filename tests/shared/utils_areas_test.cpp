// Utils: area triggers and AI waypoints.
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/world.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

using AreasTest = UtilsTest;

struct ZoneCase {
  int x, y;
  bool fires;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const ZoneCase& c, std::ostream* os) { *os << "tile " << c.x << "," << c.y << (c.fires ? ", fires" : ", quiet"); }

// The cases step away from the centre along one axis at a time: 18 and 26 are exactly 2 off and
// still fire, while 19 and 27 are 3 off and stay quiet.
class Zone : public AreasTest, public ::testing::WithParamInterface<ZoneCase> {};

// A zone of radius 2 at (24, 16).
TEST_P(Zone, FiresForTilesWithinTheRadius) {
  const ZoneCase& c = GetParam();
  placeUnit(1, Units::L_INFANTRY_MG, 0, 10, 10);
  start();
  run([&] {
    // "entered" names the function that the fixture script exposes, which logs the tile it is
    // given. The last argument is the id under which the trigger can be removed.
    utils().addOnEnterAreaTrigger(24, 16, 2, 0, -1, -1, true, "entered", "zone");
  });
  ASSERT_TRUE(sim.moveUnit(1, c.x, c.y));
  const std::vector<std::string> expected = {"entered " + std::to_string(c.x) + " " +
                                             std::to_string(c.y)};
  EXPECT_EQ(logsSinceMark(), c.fires ? expected : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Tiles, Zone,
                         ::testing::Values(ZoneCase{24, 16, true}, ZoneCase{24, 18, true},
                                           ZoneCase{26, 16, true}, ZoneCase{27, 16, false},
                                           ZoneCase{24, 19, false}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // coordinates are joined by an underscore; a negative one would bring
                           // in a minus sign.
                           const ZoneCase& c = info.param;
                           return "At" + std::to_string(c.x) + "_" + std::to_string(c.y) +
                                  (c.fires ? "_Fires" : "_Quiet");
                         });

TEST_F(AreasTest, RemovingTheIdRemovesTheWholeZone) {
  placeUnit(1, Units::L_INFANTRY_MG, 0, 10, 10);
  start();
  run([&] {
    utils().addOnEnterAreaTrigger(24, 16, 2, 0, -1, -1, true, "entered", "zone");
    sm().removeTrigger("zone");
  });
  // This tile lies on the edge of the zone and fires in the cases above, so silence shows that the
  // id also covered tiles away from the centre.
  ASSERT_TRUE(sim.moveUnit(1, 24, 18));
  EXPECT_TRUE(logsSinceMark().empty());
}

TEST_F(AreasTest, ParatrooperZoneFiresForADropWithinTheRadius) {
  start();
  run([&] {
    utils().addOnParatrooperAreaTrigger(GlobalAbility::PARATROOPER, 0, -1, 10, 10, 1, "entered",
                                        "zoneGA");
  });
  ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 20, 20, 20, 20));
  EXPECT_TRUE(logsSinceMark().empty());
  ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 11, 10, 11, 10));
  // The mark has not moved since the start, so a single line here also confirms that the drop at
  // (20, 20) added nothing.
  EXPECT_EQ(logsSinceMark(), std::vector<std::string>{"entered 11 10"});
}

// Gives (1, 0), (2, 2), (3, 4) up to (12, 22), all inside the 30 by 30 map. No two tiles share a
// coordinate value on the same axis, so a swapped pair of orders would be noticed.
WaypointList twelveTiles() {
  WaypointList list;
  for (int i = 0; i < 12; ++i) list.push_back({i + 1, 2 * i});
  return list;
}

class Waypoints : public AreasTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Waypoints, OneFlaggedMoveOfRadiusTwoPerTileInListOrder) {
  const bool allInside = GetParam();
  start();
  const WaypointList list = twelveTiles();
  run([&] { utils().addWaypoints(4, list, allInside); });
  const std::vector<sim::Order> orders = sim.orders(4);
  ASSERT_EQ(orders.size(), list.size());
  const int endFlag =
      allInside ? AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA : AiOrderFlag::FLAG_MOVE_END_ALL_NEAR_AREA;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(orders[i].x, list[i].x);
    EXPECT_EQ(orders[i].y, list[i].y);
    EXPECT_EQ(orders[i].targetUnit, -1);
    EXPECT_EQ(orders[i].radius, 2);
    EXPECT_EQ(orders[i].aiOrder, AiOrder::MOVE);
    // Comparing whole sets also fails on an extra flag, such as both end flags being set at once.
    EXPECT_EQ(orders[i].flags, (std::set<int>{AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER, endFlag}));
  }
}

INSTANTIATE_TEST_SUITE_P(AllInside, Waypoints, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AllInArea" : "AllNearArea"; });

// Stands in for the list of orders still open; the elements are just 0 to count - 1, and the test
// below varies only how many there are.
std::shared_ptr<sim::ListObject> ordersLeft(int count) {
  std::vector<engine::ListElement> elements;
  for (int i = 0; i < count; ++i) elements.emplace_back(i);
  return std::make_shared<sim::ListObject>(std::move(elements));
}

TEST_F(AreasTest, CheckWaypointsRenewsOnlyAnEmptyChain) {
  start();
  const WaypointList list = twelveTiles();
  // One order left means the chain is still being worked on, so nothing may be added. The next
  // call passes an empty list and must add all twelve.
  run([&] { utils().checkWaypoints(4, 0, ordersLeft(1), list, true); });
  EXPECT_EQ(sim.orderCount(4), 0);
  run([&] { utils().checkWaypoints(4, 0, ordersLeft(0), list, true); });
  ASSERT_EQ(sim.orderCount(4), 12);
  EXPECT_EQ(sim.orders(4).front().x, list.front().x);
  EXPECT_EQ(sim.orders(4).front().y, list.front().y);
  // The numbers 5 and 6 have had no orders so far, so their counts owe nothing to the twelve given
  // to 4.
  run([&] { utils().checkWaypoints(5, 0, nullptr, list, true); });
  EXPECT_EQ(sim.orderCount(5), 12) << "a missing list counts as empty";
  run([&] { utils().checkWaypoints(6, 0, ordersLeft(0), {}, true); });
  EXPECT_EQ(sim.orderCount(6), 0) << "an empty chain gives nothing";
}

TEST_F(AreasTest, AttackOrderFightsThereThenHolds) {
  start();
  run([&] { utils().attackOrder(3, 8, 9, 4); });
  const std::vector<sim::Order> orders = sim.orders(3);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::ATTACK);
  EXPECT_EQ(orders[0].flags, (std::set<int>{AiOrderFlag::FLAG_KILL_ALL_AT_WAY,
                                            AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK}));
  EXPECT_EQ(orders[1].aiOrder, AiOrder::DEFEND);
  EXPECT_TRUE(orders[1].flags.empty());
  // Both orders share the tile and radius, so the holding order applies to the very place that was
  // attacked.
  for (const sim::Order& order : orders) {
    EXPECT_EQ(order.x, 8);
    EXPECT_EQ(order.y, 9);
    EXPECT_EQ(order.radius, 4);
  }
}

}  // namespace
}  // namespace utils_test
