// PvP_1vs1 on the simulated engine: its scenarios, straight and resumed at
// every turn. The goals, players and end checks it is made of are tested
// with MatchScript (tests/shared/match_script_test.cpp).
#include <gtest/gtest.h>

#include "tests/support/scenario_run.h"

namespace {

using test_support::ScenarioCase;

class PvP_1vs1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(PvP_1vs1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "PvP_1vs1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PvP_1vs1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/PvP_1vs1.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_leader.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_leader.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_defeat_capture.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_defeat_capture.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_resume.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_resume.scn", true}),
    test_support::scenarioCaseName);

}  // namespace
