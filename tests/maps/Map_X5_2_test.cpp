// Map_X5_2 on the simulated engine: its scenarios (two roads to victory, two
// defeats, a resume, each also resumed at every turn), and the cases where the
// factory count, the watched lines, the northern timers and the lure cycle
// must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "maps/axis/Map_X5_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X5_2;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

// GoogleTest finds this through argument-dependent lookup, so a failing case prints its name
// instead of its raw bytes. The constraint keeps the template to types that have a name member.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Unit ids, not squad numbers. They must stay clear of each other and of the building ids 0 to 5,
// because the tests address units by id alone.
constexpr int kTruck = 10, kLeader = 11, kMg = 12;
// placeWorld leaves 15 free, so a line case can add this unit itself before the start.
constexpr int kMover = 15;  // the unit each line case moves, of the case's template
constexpr int kNorthEast = 20, kNorthVanguard = 23, kLure = 24, kSouth = 27;

// The arguments of unit are id, template, player, squad, x and y. Player 1's squads 1 to 4 are the
// northern ones, 5 to 7 the lure squads and 8 the southern one. Tests rely on these squad numbers
// and tiles, so a unit moved here can change what they expect.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(20, 26);
  const sim::UnitSpec units[] = {
      unit(0, Units::N_BUILDING_TANKFACOTRY, 1, 0, 3, 19),
      unit(1, Units::N_BUILDING_TANKFACOTRY, 1, 0, 5, 20),
      unit(2, Units::N_BUILDING_TANKFACOTRY, 1, 0, 8, 23),
      unit(3, Units::N_BUILDING_OCCUPIED, 1, 0, 3, 8),
      unit(4, Units::N_BUILDING_CRATES, 1, 0, 6, 5),
      unit(5, Units::N_BUILDING_CRATES, 1, 0, 4, 2),
      unit(kTruck, Units::X_TRUCK_SABOTAGE, 0, 0, 15, 7),
      unit(kLeader, Units::X_LEADER_CAR, 0, 0, 15, 6),
      unit(kMg, Units::X_INFANTRY_MG, 0, 0, 14, 7),
      unit(kNorthEast, Units::L_INFANTRY_MG, 1, 1, 3, 18),
      unit(21, Units::L_INFANTRY_MG, 1, 2, 5, 19),
      unit(22, Units::L_INFANTRY_MG, 1, 3, 8, 22),
      unit(kNorthVanguard, Units::L_TANK_MEDIUM_GRANT, 1, 4, 10, 18),
      unit(kLure, Units::L_TANK_INFANTRY_MATILDA, 1, 5, 8, 21),
      unit(25, Units::L_TANK_INFANTRY_MATILDA, 1, 6, 6, 20),
      unit(26, Units::L_TANK_INFANTRY_MATILDA, 1, 7, 4, 20),
      unit(kSouth, Units::L_INFANTRY_MG, 1, 8, 3, 9),
  };
  // ASSERT_TRUE leaves only this function, and compiles only because it returns void. The streamed
  // id tells which entry of the table was refused.
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X5_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X5_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X5_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// Each file is listed twice, plain and with a resume at each turn, so state that does not survive
// a save shows up as a difference between the two. A new scenario needs both entries.
INSTANTIATE_TEST_SUITE_P(
    Files, Map_X5_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X5_2.scn", false},
                      ScenarioCase{"scenarios/Map_X5_2.scn", true},
                      ScenarioCase{"scenarios/Map_X5_2_seen.scn", false},
                      ScenarioCase{"scenarios/Map_X5_2_seen.scn", true},
                      ScenarioCase{"scenarios/Map_X5_2_defeat_truck.scn", false},
                      ScenarioCase{"scenarios/Map_X5_2_defeat_truck.scn", true},
                      ScenarioCase{"scenarios/Map_X5_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X5_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X5_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X5_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X5_2_Test : public test_support::MapSimTest {
 protected:
  Map_X5_2_Test() : MapSimTest("Map_X5_2", placeWorld, Ids::beSneaky) {}

  // The id must belong to a mission the map has, since the returned pointer is followed without a
  // check.
  int progress(int missionId) { return sim.mission(missionId)->progress; }
};

// A factory counts once, at the supply that leaves it holding 30 or more.
TEST_F(Map_X5_2_Test, AFactoryCountsOnceWhenItHoldsThirty) {
  startAndPlayIntro();
  // Amount supplied, then the count expected after it. The amounts add up in factory 2: 20 and 29
  // stay below the limit, 30 counts, and 60 must not count a second time.
  const std::vector<std::pair<double, int>> supplies = {{20, 0}, {9, 0}, {1, 1}, {30, 1}};
  for (const auto& [amount, count] : supplies) {
    ASSERT_TRUE(sim.supply(kTruck, 2, amount));
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(progress(Ids::sabotage), count) << "after " << amount;
  }
  // Another factory, filled in one step from below thirty to past it, so the count must not depend
  // on landing on exactly 30.
  ASSERT_TRUE(sim.supply(kMg, 1, 40));  // any unit of the player counts
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::sabotage), 2);
}

// Which units set off which line.
struct LineCase {
  const char* name;
  int templateId;
  int x, y;
  // Whether beSneaky is expected to end as FAILED; otherwise it must still be in progress.
  bool fails;
  // Whether the warning subtitle is expected in the journal.
  bool warns;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one the fixture already has.
class Map_X5_2_Lines : public Map_X5_2_Test, public ::testing::WithParamInterface<LineCase> {};

TEST_P(Map_X5_2_Lines, OnlyTheWatchedUnitsOnTheWatchedTilesCount) {
  const LineCase& c = GetParam();
  ASSERT_TRUE(sim.placeUnit(unit(kMover, c.templateId, 0, 0, 16, 2)));
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kMover, c.x, c.y));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::beSneaky),
            c.fails ? MissionStatus::FAILED : MissionStatus::IN_PROGRESS);
  // The whole journal is searched, intro included, so a case without a warning also proves that
  // nothing earlier showed this subtitle.
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_CAMP_X5_2_SECONDARY1_FLAVOR4"), c.warns);
}

// The cases on tile 12, 13 differ only in template, which shows that the north line depends on the
// kind of unit. The infantry cases then vary the tile: 2, 14 and 8, 14 fail the mission, 4, 15 and
// 6, 15 only warn, and 7, 16 does nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X5_2_Lines,
    ::testing::Values(
        LineCase{"TankOnTheNorthLine", Units::X_TANK_MEDIUM_PANZER_IV, 12, 13, true, false},
        LineCase{"GunOnTheNorthLineTile", Units::X_ARTILLERY_AT, 7, 14, true, false},
        LineCase{"LeaderCarOnTheNorthLine", Units::X_LEADER_CAR, 17, 13, true, false},
        LineCase{"InfantryCrossesTheNorthLine", Units::X_INFANTRY_AT, 12, 13, false, false},
        LineCase{"SupplyTruckCrossesTheNorthLine", Units::X_TRUCK_SUPPLY, 12, 13, false, false},
        LineCase{"MountTruckCrossesTheNorthLine", Units::X_TRUCK_INFANTRY_MOUNT, 12, 13, false,
                 false},
        LineCase{"PlaneCrossesTheNorthLine", Units::X_PLANE_FIGHTER_HEAVY, 12, 13, false, false},
        LineCase{"SabotageTruckCrossesTheNorthLine", Units::X_TRUCK_SABOTAGE, 12, 13, false, false},
        LineCase{"InfantryOnTheEastLine", Units::X_INFANTRY_AT, 2, 14, true, false},
        LineCase{"InfantryOnTheEastTile", Units::X_INFANTRY_AT, 8, 14, true, false},
        LineCase{"InfantryOnTheWarningLine", Units::X_INFANTRY_AT, 4, 15, false, true},
        LineCase{"InfantryOnTheWarningTile", Units::X_INFANTRY_AT, 6, 15, false, true},
        LineCase{"InfantryBesideTheLines", Units::X_INFANTRY_AT, 7, 16, false, false}),
    test_support::ByName());

// A northern squad destroyed before its timer is due takes the timer with it.
struct TimerCase {
  const char* name;
  bool destroyFirst;
  int status;
};

class Map_X5_2_Timer : public Map_X5_2_Test, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(Map_X5_2_Timer, ASightingFailsTheMissionAtTheNextRoundsComputerTurn) {
  const TimerCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.sight(kNorthVanguard, kMg));
  ASSERT_TRUE(sim.settle());
  // Squad 4 made the sighting, so the flag is at index 3. The extra parentheses keep the macro
  // from splitting the braced list at its commas.
  EXPECT_EQ(sim.dictValue("squadsFound")->asList(), (engine::IntList{0, 0, 0, 1}));
  sim.endTurn();  // this round's computer turn: not yet
  EXPECT_EQ(sim.missionStatus(Ids::beSneaky), MissionStatus::IN_PROGRESS);
  // Ends the computer's turn, so the player is to move in the next round and the timer is not yet
  // due.
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  // The last moment to destroy the squad: the computer's turn that follows is the one in which the
  // timer fails the mission.
  if (c.destroyFirst) {
    ASSERT_TRUE(sim.destroyUnit(kNorthVanguard));
  }
  sim.endTurn(2);  // the next round's computer turn, then the player's
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::beSneaky), c.status);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X5_2_Timer,
                         ::testing::Values(TimerCase{"SquadLeft", false, MissionStatus::FAILED},
                                           TimerCase{"SquadDestroyedFirst", true,
                                                     MissionStatus::IN_PROGRESS}),
                         test_support::ByName());

// A lure squad fighting in the north fails the mission; in the south it is lure activity.
struct LureFightCase {
  const char* name;
  int row;
  int status;
  int activity;
};

class Map_X5_2_LureFight : public Map_X5_2_Test,
                           public ::testing::WithParamInterface<LureFightCase> {};

// The lure squad attacks from the same tile in each case, and only the row of the player's unit
// changes.
TEST_P(Map_X5_2_LureFight, TheRowOfThePlayersUnitDecides) {
  const LureFightCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kMg, 9, c.row));
  ASSERT_TRUE(sim.attack(kLure, kMg, 1.0));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::beSneaky), c.status);
  EXPECT_EQ(sim.dictValue("northTankActivity")->asInt(), c.activity);
}

// Row 13 is the gap between the two zones: a fight there neither fails the mission nor counts as
// activity. Rows 12 and 14 pin the edge on each side.
INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X5_2_LureFight,
    ::testing::Values(LureFightCase{"Row12", 12, MissionStatus::IN_PROGRESS, 1},
                      LureFightCase{"Row13", 13, MissionStatus::IN_PROGRESS, 0},
                      LureFightCase{"Row14", 14, MissionStatus::FAILED, 0}),
    test_support::ByName());

// After the failure the south buildings still lure the squads south, with nothing to
// bring them back.
TEST_F(Map_X5_2_Test, AfterTheFailureTheLureSquadsGoSouthForGood) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kMg, 2, 14));  // the east line
  ASSERT_TRUE(sim.settle());
  // The rest says something only if the mission has already failed, so the test stops here
  // otherwise.
  ASSERT_EQ(sim.missionStatus(Ids::beSneaky), MissionStatus::FAILED);
  ASSERT_TRUE(sim.attack(kMg, 4, 1.0));  // the upper crate
  ASSERT_TRUE(sim.settle());
  const auto orders = sim.orders(Map::enemySquadIds::lureSquad1);
  // Must stop the test, because front() on an empty list is undefined.
  ASSERT_FALSE(orders.empty());
  EXPECT_EQ(orders.front().aiOrder, AiOrder::MOVE);
  // Eight turns are four full rounds, time for a return order to show itself by clearing the
  // activity.
  sim.endTurn(8);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("northTankActivity")->asInt(), 1);
}

// A sighting by any northern squad sends all four to their posts, with one "received".
struct NorthSightingCase {
  const char* name;
  int seer;
};

class Map_X5_2_NorthSighting : public Map_X5_2_Test,
                               public ::testing::WithParamInterface<NorthSightingCase> {};

TEST_P(Map_X5_2_NorthSighting, EveryNorthernSquadGetsTheSightingOrders) {
  const NorthSightingCase& c = GetParam();
  startAndPlayIntro();
  // The journal's length before the sighting, so that a "received" written during the start or the
  // intro is not counted.
  const std::size_t mark = sim.journal().size();
  ASSERT_TRUE(sim.sight(c.seer, kMg));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("received", mark), 1u);
  const int expected[] = {2, 2, 2, 1};  // east, central, west, vanguard
  // Squad numbers start at 1 and the array at 0, hence the shift by one.
  for (int squad = 1; squad <= 4; ++squad) {
    EXPECT_EQ(sim.orderCount(squad), expected[squad - 1]) << "squad " << squad;
  }
  // The western squad stands for the rest in detail: its first order targets factory 2, its second
  // leads to 8, 22, the tile where placeWorld put it.
  const auto west = sim.orders(3);
  ASSERT_EQ(west.size(), 2u);
  EXPECT_EQ(west[0].targetUnit, 2);
  EXPECT_EQ(west[1].x, 8);
  EXPECT_EQ(west[1].y, 22);
}

// One seer from squad 1, which gets two orders, and one from squad 4, which gets one; the expected
// orders are the same whoever sees.
INSTANTIATE_TEST_SUITE_P(Cases, Map_X5_2_NorthSighting,
                         ::testing::Values(NorthSightingCase{"ByTheEastFactory", kNorthEast},
                                           NorthSightingCase{"ByTheVanguard", kNorthVanguard}),
                         test_support::ByName());

}  // namespace
