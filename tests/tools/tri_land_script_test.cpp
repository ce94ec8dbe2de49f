// tri_land_script on the simulated engine: its scenario, the value it writes
// at start, and its end check for a player without units, which no
// registration names and a map calls itself.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/value.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class tri_land_script_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

// The same scenario file is played twice, once straight through and once with resumeEachTurn set,
// so its expectations have to hold in both ways of playing.
TEST_P(tri_land_script_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "tri_land_script", c.resumeEachTurn);
  // The run's output is attached to the failure, since the status alone doesn't tell which
  // expectation broke.
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Files, tri_land_script_Scenario,
                         ::testing::Values(ScenarioCase{"scenarios/tri_land_script.scn", false},
                                           ScenarioCase{"scenarios/tri_land_script.scn", true}),
                         test_support::scenarioCaseName);

// No unit is placed and no map size is set, so the start has to manage without either.
TEST(tri_land_script, StoresItsTextOnAnEmptyMap) {
  sim::Simulator sim;
  ASSERT_TRUE(sim.loadMap(maps::allMaps(), "tri_land_script"));
  sim.startGame();
  EXPECT_EQ(sim.dictValue("fu"), engine::DictValue("duuuu"));
  EXPECT_FALSE(sim.journal().contains("addOn"));
  EXPECT_TRUE(sim.world().missions.empty());
}

// One small world and the verdict expected after one of its units is destroyed. The owner of that
// unit, not always player 0, is the player whose remaining units decide.
struct EndCase {
  const char* name;
  std::vector<sim::UnitSpec> units;
  int destroyed;  // the unit handed to the end check
  bool over;
};

class EndCheck : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndCheck, EndsWhenTheUnitsPlayerHasOnlyIgnoredKindsLeft) {
  const EndCase& c = GetParam();
  sim::Simulator sim;
  sim.setMapSize(12, 12);
  for (const auto& u : c.units) {
    // Mines go onto the map through placeMine and the rest through placeUnit, so the template
    // decides the call.
    const bool mine = u.templateId == Units::N_MINE_LAND;
    ASSERT_TRUE(mine ? sim.placeMine(u) : sim.placeUnit(u)) << u.id;
  }
  ASSERT_TRUE(sim.loadMap(maps::allMaps(), "tri_land_script"));
  sim.startGame();
  // Fetched while the unit still stands, because the same pointer is handed to the end check after
  // the unit has been destroyed.
  engine::UnitPtr victim = sim.interfaces().unit.getUnitById(c.destroyed);
  ASSERT_NE(victim, nullptr);
  ASSERT_TRUE(sim.destroyUnit(c.destroyed));
  // Destroying the unit must not end the game by itself; otherwise a true result further down
  // would prove nothing about the call.
  EXPECT_FALSE(sim.gameOver()) << "nothing registers the end check";

  // As a map that registers it would have it called: with the destroyed unit.
  const std::vector<engine::Value> args{victim};
  ASSERT_TRUE(sim.script()->call("onUnitDestroyed", args).ok);
  EXPECT_EQ(sim.gameOver(), c.over);
  EXPECT_EQ(sim.dictValue("fu"), engine::DictValue("duuuu"));
}

// In MinesAndBarriersDoNotCount player 0 loses unit 0 and keeps only 3, 4 and 5, a mine and two
// barriers, so the game ends. A bunker in their place keeps it going. TheComputersLastUnit
// destroys unit 1, so player 1 is judged and the game ends although player 0 still has a unit.
INSTANTIATE_TEST_SUITE_P(
    Worlds, EndCheck,
    ::testing::Values(
        EndCase{"LastUnitOfThePlayer",
                {unit(0, Units::L_INFANTRY_MG, 0, 1, 1, 1), unit(1, Units::X_INFANTRY_MG, 1, 2, 8, 8)},
                0, true},
        EndCase{"AnotherUnitLeft",
                {unit(0, Units::L_INFANTRY_MG, 0, 1, 1, 1), unit(2, Units::L_TANK_ARMORED_CAR, 0, 1, 3, 1),
                 unit(1, Units::X_INFANTRY_MG, 1, 2, 8, 8)},
                0, false},
        EndCase{"MinesAndBarriersDoNotCount",
                {unit(0, Units::L_INFANTRY_MG, 0, 1, 1, 1), unit(3, Units::N_MINE_LAND, 0, 0, 4, 4),
                 unit(4, Units::N_BARRIER_WIRE, 0, 0, 5, 5), unit(5, Units::N_BARRIER_METAL, 0, 0, 6, 6),
                 unit(1, Units::X_INFANTRY_MG, 1, 2, 8, 8)},
                0, true},
        EndCase{"AnEmplacementCounts",
                {unit(0, Units::L_INFANTRY_MG, 0, 1, 1, 1), unit(6, Units::N_EMPLACEMENT_BUNKER, 0, 0, 6, 6),
                 unit(1, Units::X_INFANTRY_MG, 1, 2, 8, 8)},
                0, false},
        EndCase{"TheComputersLastUnit",
                {unit(0, Units::L_INFANTRY_MG, 0, 1, 1, 1), unit(1, Units::X_INFANTRY_MG, 1, 2, 8, 8)},
                1, true}),
    test_support::ByName());

}  // namespace
