/*
 * Checks which triggers an event fires, in what order and how often: each simulator test registers
 * them in a start body, causes events and compares the log lines since the mark. Areas widen a
 * trigger from one tile to a radius, a line or an extra tile, and the hex distances behind them
 * are tested on their own. Filters vary owner, template and instance. The rest covers shared ids,
 * changes made while an event is being handled, and squads losing their last unit.
 */
#include <gmock/gmock.h>

#include "shared/units.h"
#include "sim/hex.h"
#include "sim_fixture.h"
#include "tests/support/case_names.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- Areas ---------------------------------------------------------------------------------

struct AreaCase {
  int x, y;
  bool fires;
};
// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const AreaCase& c, std::ostream* os) {
  *os << "tile " << c.x << "," << c.y << (c.fires ? ", fires" : ", quiet");
}

class RadiusArea : public SimTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(RadiusArea, FiresOnlyWithinTheRadius) {
  unit(1, Units::L_INFANTRY_MG, 0, 5, 5);
  start([](engine::ScriptManager& sm) {
    sm.addOnEnterTileTrigger(24, 16, 0, -1, -1, true, "onTile", "zone");
    sm.addTriggerRadius("zone", 24, 16, 2);
  });
  ASSERT_TRUE(sim.moveUnit(1, GetParam().x, GetParam().y));
  EXPECT_EQ(logs().size(), GetParam().fires ? 1u : 0u);
}

// Rows count as well as columns: 23,14 is two rows up, where a diagonal path also shifts one
// column left, so its distance is 2 and it fires. 27,16, 24,19 and 21,16 are each 3 steps away.
INSTANTIATE_TEST_SUITE_P(Tiles, RadiusArea,
                         ::testing::Values(AreaCase{24, 16, true}, AreaCase{24, 18, true},
                                           AreaCase{26, 16, true}, AreaCase{23, 14, true},
                                           AreaCase{27, 16, false}, AreaCase{24, 19, false},
                                           AreaCase{21, 16, false}),
                         [](const auto& info) {
                           return "At" + std::to_string(info.param.x) + "_" + std::to_string(info.param.y) +
                                  (info.param.fires ? "_Fires" : "_Quiet");
                         });

TEST(Hex, NeighboursAreOneStepAndLinesAreUnbrokenWithBothEnds) {
  // One tile in an even row and one in an odd row, because the offsets of the neighbours depend on
  // the row's parity. A radius of 1 holds 1 + 6 = 7 tiles, and a radius of 2 adds a ring of 12,
  // giving 19.
  for (sim::Tile t : {sim::Tile{4, 4}, sim::Tile{4, 5}}) {
    for (sim::Tile n : sim::hex::neighbours(t)) EXPECT_EQ(sim::hex::distance(t, n), 1);
    EXPECT_EQ(sim::hex::withinRadius(t, 1).size(), 7u);
    EXPECT_EQ(sim::hex::withinRadius(t, 2).size(), 19u);
  }
  // The engine's rule: odd rows sit to the right.
  EXPECT_EQ(sim::hex::distance({3, 5}, {4, 4}), 1);
  EXPECT_EQ(sim::hex::distance({3, 4}, {2, 5}), 1);
  for (auto [a, b] : {std::pair{sim::Tile{2, 2}, sim::Tile{9, 7}},
                      std::pair{sim::Tile{10, 3}, sim::Tile{1, 12}}}) {
    auto line = sim::hex::line(a, b);
    // A line of n steps has n + 1 tiles: 2,2 to 9,7 is 10 steps, so 11 tiles. This is an ASSERT
    // because front() and back() need a line that is not empty.
    ASSERT_EQ(static_cast<int>(line.size()), sim::hex::distance(a, b) + 1);
    EXPECT_EQ(line.front(), a);
    EXPECT_EQ(line.back(), b);
    for (std::size_t i = 1; i < line.size(); ++i) EXPECT_EQ(sim::hex::distance(line[i - 1], line[i]), 1);
  }
}

TEST_F(SimTest, LineAreaCoversTheLineOnly) {
  unit(1, Units::L_INFANTRY_MG, 0, 0, 0);
  start([](engine::ScriptManager& sm) {
    sm.addOnEnterTileTrigger(2, 6, 0, -1, -1, false, "onTile", "border");
    sm.addTriggerLine("border", 2, 6, 6, 6);
    sm.addOnEnterTileTrigger(10, -1, -1, -1, -1, true, "onTile", "city");  // off the map
    sm.addTriggerTile("city", 12, 1);
  });
  // The moves to 7,6, one past the end, and 4,7, one row below, log nothing. Only the destination
  // counts: going from 2,6 to 6,6 gives one line, and the callback gets the tile entered rather
  // than the one registered.
  for (auto [x, y] : {std::pair{2, 6}, {6, 6}, {4, 6}, {7, 6}, {4, 7}, {12, 1}}) ASSERT_TRUE(sim.moveUnit(1, x, y));
  EXPECT_THAT(logs(), ElementsAre("onTile 2 6", "onTile 6 6", "onTile 4 6", "onTile 12 1"));
}

// ---- Filters -------------------------------------------------------------------------------

struct FilterCase {
  const char* name;
  // -1 matches anything; other values must equal the destroyed unit's.
  int player, templateId, instance;
  bool fires;
};
// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class DestroyedFilter : public SimTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(DestroyedFilter, AllFiltersMustMatch) {
  const auto& c = GetParam();
  unit(7, Units::L_LEADER_TANK, 1, 3, 3, 2);
  start([&](engine::ScriptManager& sm) {
    sm.addOnUnitDestroyedTrigger(c.player, c.templateId, c.instance, "onUnit", "t");
  });
  ASSERT_TRUE(sim.destroyUnit(7));
  EXPECT_EQ(logs().size(), c.fires ? 1u : 0u);
}

// The unit is number 7, a leader tank of player 1. The last case shows that naming the right
// instance does not override the owner: 7 matches but player 0 does not, so it stays quiet.
INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyedFilter,
    ::testing::Values(FilterCase{"AnyUnit", -1, -1, -1, true},
                      FilterCase{"AllNamed", 1, Units::L_LEADER_TANK, 7, true},
                      FilterCase{"OtherOwner", 0, -1, -1, false},
                      FilterCase{"OtherTemplate", -1, Units::L_INFANTRY_MG, -1, false},
                      FilterCase{"OtherInstance", -1, -1, 8, false},
                      FilterCase{"InstanceRightOwnerWrong", 0, -1, 7, false}),
    test_support::ByName());

TEST_F(SimTest, HasAttackedNamesTheAttackingSideAndEitherUnit) {
  unit(1, Units::L_TANK_MEDIUM_SHERMAN, 0, 2, 2);
  unit(2, Units::X_BUILDING_HQ, 1, 3, 2);
  start([](engine::ScriptManager& sm) {
    // The first argument is the side that attacks, while template and instance may match either
    // unit. So this trigger is quiet when the tank fires for player 0 and runs on the counter,
    // where the tank is the target.
    sm.addOnUnitHasAttackedTrigger(1, Units::L_TANK_MEDIUM_SHERMAN, -1, "plain", "byComputer");
    sm.addOnUnitHasAttackedTrigger(0, Units::X_BUILDING_HQ, -1, "onAttack", "onBuilding");
    sm.addOnUnitHasAttackedTrigger(0, -1, 1, "other", "byTheTank");
  });
  ASSERT_TRUE(sim.attack(1, 2, 30));  // the player's tank fires at the headquarters
  EXPECT_THAT(logs(), ElementsAre("onAttack 1 0 2 1 1 hp 70", "other"));
  mark = sim.journal().size();
  ASSERT_TRUE(sim.attack(2, 1, 100));  // the counter: the computer attacks; the tank dies after
  EXPECT_THAT(logs(), ElementsAre("plain"));
  EXPECT_EQ(sim.unit(1), nullptr);
}

// ---- Ids, removal, dispatch ----------------------------------------------------------------

TEST_F(SimTest, OneIdGroupsKindsAndCallsOncePerEvent) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  unit(2, Units::L_INFANTRY_MG, 0, 4, 4);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnUnitSelectedTrigger(0, -1, -1, "onUnit", "group");
    sm.addOnUnitSelectedTrigger(-1, Units::L_INFANTRY_MG, -1, "onUnit", "group");
    sm.addOnUnitDestroyedTrigger(-1, -1, 1, "onUnit", "group");
    sm.addOnUnitSelectedTrigger(-1, -1, 1, "plain", "separate");
  });
  ASSERT_TRUE(sim.selectUnit(1));
  EXPECT_THAT(logs(), ElementsAre("onUnit 1", "plain"));  // two matches under "group": one call

  inCall([](engine::ScriptManager& sm) {
    // One removal takes all three triggers of the id, the destroyed one included. Unknown and
    // empty ids raise no error, as the final errors() check over the whole journal confirms.
    sm.removeTrigger("group");
    sm.removeTrigger("never registered");
    sm.removeTrigger("");
  });
  mark = sim.journal().size();
  ASSERT_TRUE(sim.selectUnit(1));
  ASSERT_TRUE(sim.destroyUnit(1));
  EXPECT_THAT(logs(), ElementsAre("plain"));  // both kinds of the id are gone

  inCall([](engine::ScriptManager& sm) { sm.addOnUnitSelectedTrigger(-1, -1, -1, "onUnit", "group"); });
  mark = sim.journal().size();
  ASSERT_TRUE(sim.selectUnit(2));
  EXPECT_THAT(logs(), ElementsAre("onUnit 2"));
  EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(SimTest, MatchesFromEveryKindOfBucketRunInOrderOfRegistration) {
  // Filed by instance, by player only, by nothing, by template: one event
  // finds them in four buckets.
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  // "byInstance" and "byTemplate" share a callback but not an id, so onUnit runs twice for one
  // event; only matches under one id are merged.
  start([](engine::ScriptManager& sm) {
    sm.addOnUnitSelectedTrigger(-1, -1, 1, "onUnit", "byInstance");
    sm.addOnUnitSelectedTrigger(0, -1, -1, "plain", "byPlayer");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "other", "any");
    sm.addOnUnitSelectedTrigger(-1, Units::L_INFANTRY_MG, -1, "onUnit", "byTemplate");
    sm.addOnUnitSelectedTrigger(-1, -1, 2, "other", "anotherUnit");
  });
  ASSERT_TRUE(sim.selectUnit(1));
  EXPECT_THAT(logs(), ElementsAre("onUnit 1", "plain", "other", "onUnit 1"));
}

TEST_F(SimTest, RegistrationDuringDispatchFiresFromTheNextEvent) {
  unit(1, Units::L_INFANTRY_MG, 1, 2, 2);
  unit(2, Units::L_INFANTRY_MG, 1, 4, 4);
  // The first event registers "late" too late to see unit 1. On the second, "late" runs once for
  // unit 2, even though callHook registers it again during that event.
  ProbeScript::onCall = [](engine::ScriptManager& sm) {
    sm.addOnUnitDestroyedTrigger(-1, -1, -1, "onUnit", "late");
  };
  start([](engine::ScriptManager& sm) {
    sm.addOnUnitDestroyedTrigger(-1, -1, -1, "callHook", "first");
  });
  ASSERT_TRUE(sim.destroyUnit(1));
  EXPECT_THAT(logs(), IsEmpty());
  ASSERT_TRUE(sim.destroyUnit(2));
  EXPECT_THAT(logs(), ElementsAre("onUnit 2"));
}

TEST_F(SimTest, RemovedDuringDispatchIsNotCalledAndUnknownCallbacksAreReported) {
  unit(1, Units::L_INFANTRY_MG, 1, 2, 2);
  // Both triggers match when the unit is destroyed, but "first" was registered earlier and removes
  // "second" before its turn comes.
  ProbeScript::onCall = [](engine::ScriptManager& sm) { sm.removeTrigger("second"); };
  start([](engine::ScriptManager& sm) {
    sm.addOnUnitDestroyedTrigger(-1, -1, -1, "callHook", "first");
    sm.addOnUnitDestroyedTrigger(-1, -1, -1, "onUnit", "second");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "noSuchFunction", "typo");
  });
  ASSERT_TRUE(sim.selectUnit(1));
  ASSERT_TRUE(sim.destroyUnit(1));
  EXPECT_THAT(logs(), IsEmpty());
  EXPECT_EQ(errors().size(), 2u);  // at registration and at the event
  EXPECT_TRUE(sim.journal().contains("noSuchFunction"));
}

TEST_F(SimTest, SquadDestroyedFiresForEachLastUnitAndStaysArmed) {
  unit(1, Units::L_INFANTRY_MG, 1, 2, 2, 4);
  unit(2, Units::L_INFANTRY_MG, 1, 3, 3, 4);
  unit(3, Units::L_INFANTRY_MG, 0, 5, 5, 4);  // the player's squad 4 is another squad
  start([](engine::ScriptManager& sm) {
    // -1 takes any squad of the computer's but not the player's: the death of unit 3 logs only
    // "plain", though its squad is also number 4.
    sm.addOnSquadDestroyedTrigger(-1, "onSquad", "squads");
    sm.addOnPlayerSquadDestroyedTrigger(4, "plain", "mine");
  });
  ASSERT_TRUE(sim.destroyUnit(1));
  EXPECT_THAT(logs(), IsEmpty());
  ASSERT_TRUE(sim.destroyUnit(2));
  EXPECT_THAT(logs(), ElementsAre("onSquad 4"));
  // A later wave under the same squad id fires again.
  engine::UnitPtr wave = sim.interfaces().scriptManager.spawnUnit(1, Units::L_INFANTRY_MG, 8, 8, 4);
  // The simulator picks the new unit's id, so it is read through the pointer, which must be
  // checked first.
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(sim.destroyUnit(wave->getId()));
  ASSERT_TRUE(sim.destroyUnit(3));
  EXPECT_THAT(logs(), ElementsAre("onSquad 4", "onSquad 4", "plain"));
}

}  // namespace
}  // namespace sim_test
