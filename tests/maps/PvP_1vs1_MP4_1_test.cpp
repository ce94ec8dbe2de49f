// PvP_1vs1_MP4_1 on the simulated engine: its scenarios, the depot weakened
// once (fractions kept, nothing done again on resume) and a map without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "maps/multiplayer/PvP_1vs1_MP4_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Goals = MatchScript::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

// The constraint limits this to types with a name member, and GoogleTest finds it by
// argument-dependent lookup for case types declared in this namespace. A failing parameter then
// prints as "fractionsKept" rather than as raw bytes.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class PvP_1vs1_MP4_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(PvP_1vs1_MP4_1_Scenario, EveryExpectationHolds) {
  // Each scenario file is listed twice, once with resumeEachTurn false and once true, so both ways
  // of playing must meet the same expectations.
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "PvP_1vs1_MP4_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PvP_1vs1_MP4_1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/PvP_1vs1_MP4_1.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_MP4_1.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_MP4_1_defeat.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_MP4_1_defeat.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_MP4_1_resume.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_MP4_1_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The depot -------------------------------------------------------------------------------

constexpr int depot = 1;
constexpr int alliedTank = 2;
constexpr int axisHq = 10;

class PvP_1vs1_MP4_1_Test : public ::testing::Test {
 protected:
  // The depot (when asked) with its health and supply load, beside one unit a side.
  void load(std::optional<sim::UnitSpec> depotSpec) {
    sim.setMapSize(20, 16);
    if (depotSpec) {
      // A failed ASSERT leaves only load(), not the test that called it; the same holds for the
      // asserts below.
      ASSERT_TRUE(sim.placeUnit(*depotSpec));
    }
    ASSERT_TRUE(sim.placeUnit(unit(alliedTank, Units::L_TANK_MEDIUM_SHERMAN, 0, 0, 4, 3)));
    ASSERT_TRUE(sim.placeUnit(unit(axisHq, Units::X_BUILDING_HQ, 1, 0, 17, 13)));
    ASSERT_TRUE(sim.loadMap(maps::allMaps(), "PvP_1vs1_MP4_1"));
  }
  // Starts from the plain spec of a crates building with id 1, owned by player 0, and replaces
  // only health and supply, so each case picks its own starting values.
  static sim::UnitSpec depotWith(double health, double supply) {
    sim::UnitSpec d = unit(depot, Units::N_BUILDING_CRATES, 0, 0, 8, 8);
    d.health = health;
    d.supply = supply;
    return d;
  }

  sim::Simulator sim;
};

// Health and supply before the start, then the values expected after it: health times 0.2 and
// supply times 0.1.
struct DepotCase {
  const char* name;
  double health, supply;
  double weakenedHealth, weakenedSupply;
};

class PvP_1vs1_MP4_1_Depot : public PvP_1vs1_MP4_1_Test,
                             public ::testing::WithParamInterface<DepotCase> {};

TEST_P(PvP_1vs1_MP4_1_Depot, StartsWithAFifthOfItsHealthAndATenthOfItsSupplies) {
  const auto& c = GetParam();
  load(depotWith(c.health, c.supply));
  sim.startGame(-1);
  // Stops the test here if the depot is gone, since the next lines dereference the pointer.
  ASSERT_NE(sim.unit(depot), nullptr);
  // The comparison allows a few units of rounding, which results such as 6.6 and 0.7 need because
  // they have no exact binary form.
  EXPECT_DOUBLE_EQ(sim.unit(depot)->health, c.weakenedHealth);
  EXPECT_DOUBLE_EQ(sim.unit(depot)->supply, c.weakenedSupply);
  // The tank belongs to the same player as the depot, so its full health shows that the weakening
  // is not applied to that player's other units.
  EXPECT_DOUBLE_EQ(sim.unit(alliedTank)->health, 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, PvP_1vs1_MP4_1_Depot,
                         ::testing::Values(DepotCase{"fullDepot", 100, 30, 20, 3},
                                           DepotCase{"fractionsKept", 33, 7, 6.6, 0.7},
                                           DepotCase{"emptyDepot", 50, 0, 10, 0}),
                         test_support::ByName());

// Weakened once, at the start: saves and resumes leave it as it was saved.
TEST_F(PvP_1vs1_MP4_1_Test, AResumedMatchDoesNotWeakenTheDepotAgain) {
  load(depotWith(100, 30));
  sim.startGame(0);
  sim.endTurn();
  const std::string path = test_support::testSavePath("PvP_1vs1_MP4_1_");
  // Two rounds save in successive turns, so one save falls in each player's turn. A single
  // repeated weakening would already show below as 20 becoming 4 and 3 becoming 0.3.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(sim.save(path));
    ASSERT_TRUE(sim.resume(path));
    sim.endTurn();
  }
  std::filesystem::remove(path);
  EXPECT_DOUBLE_EQ(sim.unit(depot)->health, 20);
  EXPECT_DOUBLE_EQ(sim.unit(depot)->supply, 3);
}

// Without a unit of instance id 1 the match starts as any other and still ends.
TEST_F(PvP_1vs1_MP4_1_Test, AMapWithoutTheDepotStartsAndEndsAsAnyMatch) {
  load(std::nullopt);
  sim.startGame(-1);
  EXPECT_FALSE(sim.journal().contains("exception"));
  EXPECT_DOUBLE_EQ(sim.unit(alliedTank)->health, 100);
  EXPECT_DOUBLE_EQ(sim.unit(axisHq)->health, 100);
  EXPECT_EQ(sim.missionStatus(Goals::destroyUnits), MissionStatus::IN_PROGRESS);
  // The headquarters is the only unit player 1 was given, so losing it leaves that side with
  // nothing and player 0 wins.
  ASSERT_TRUE(sim.destroyUnit(axisHq));
  ASSERT_TRUE(sim.winner().has_value());
  EXPECT_EQ(*sim.winner(), 0);
}

}  // namespace
