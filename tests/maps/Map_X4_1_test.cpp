// Map_X4_1 on the simulated engine: its scenarios (victory, defeat, a save
// between the airfields, each also resumed at every turn), and the cases where
// the defeat test, the one-off outpost reward and the renewed orders must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "maps/axis/Map_X4_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Ids = maps::Map_X4_1::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of scenarios/Map_X4_1.scn, with a crate and a mine of the player's.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(20, 24);
  const sim::UnitSpec units[] = {
      unit(0, Units::N_BUILDING_OCCUPIED, 1, 0, 4, 7),
      unit(1, Units::X_BUILDING_AIRFIELD, 1, 0, 12, 20),
      unit(2, Units::X_BUILDING_AIRFIELD, 1, 0, 14, 15),
      unit(3, Units::N_BUILDING_CRATES, 0, 0, 18, 2),
      unit(5, Units::N_BUILDING_OCCUPIED, 1, 0, 8, 2),  // another occupied building
      unit(10, Units::L_INFANTRY_MG, 1, 1, 5, 8),
      unit(16, Units::L_TANK_CRUISER_CRUSADER, 1, 7, 12, 19),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
  ASSERT_TRUE(sim.placeMine(unit(4, Units::N_MINE_LAND, 0, 0, 17, 8)));
}

// The six paratroopers of the intro.
constexpr int kFirstParatrooper = 1000;
constexpr int kParatroopers = 6;

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X4_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X4_1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X4_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X4_1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X4_1.scn", false},
                      ScenarioCase{"scenarios/Map_X4_1.scn", true},
                      ScenarioCase{"scenarios/Map_X4_1_defeat.scn", false},
                      ScenarioCase{"scenarios/Map_X4_1_defeat.scn", true},
                      ScenarioCase{"scenarios/Map_X4_1_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X4_1_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X4_1_Test : public test_support::MapSimTest {
 protected:
  Map_X4_1_Test() : MapSimTest("Map_X4_1", placeWorld, Ids::destroyAirfields) {}

  void loseEveryParatrooper() {
    for (int id = kFirstParatrooper; id < kFirstParatrooper + kParatroopers; ++id) {
      ASSERT_TRUE(sim.destroyUnit(id)) << id;
    }
    ASSERT_TRUE(sim.settle());
  }
};

TEST_F(Map_X4_1_Test, TheIntroLandsSixParatroopersAndWithdrawsTheSecondAbility) {
  startAndPlayIntro();
  for (int id = kFirstParatrooper; id < kFirstParatrooper + kParatroopers; ++id) {
    ASSERT_NE(sim.unit(id), nullptr) << id;
    EXPECT_EQ(sim.unit(id)->player, 0) << id;
  }
  EXPECT_TRUE(sim.journal().contains("disableGlobalAbilityButton 597123728"));
  EXPECT_EQ(sim.mission(Ids::destroyAirfields)->maximum, 2);
  EXPECT_EQ(sim.missionStatus(Ids::capOutpost), MissionStatus::IN_PROGRESS);
}

// Only units other than mines, barriers and crates count; a held outpost counts.
struct EndCase {
  const char* name;
  bool outpostHeld;
  bool lost;
};

class Map_X4_1_End : public Map_X4_1_Test, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Map_X4_1_End, TheMapIsLostOnlyWithNoCountingUnitLeft) {
  const EndCase& c = GetParam();
  startAndPlayIntro();
  if (c.outpostHeld) {
    ASSERT_TRUE(sim.capture(kFirstParatrooper, maps::Map_X4_1::buildingIds::outpost));
    ASSERT_TRUE(sim.settle());
    // The reinforcements are lost too; the outpost stays the player's.
    for (int id = kFirstParatrooper + kParatroopers; sim.unit(id); ++id) {
      ASSERT_TRUE(sim.destroyUnit(id)) << id;
    }
  }
  loseEveryParatrooper();
  EXPECT_EQ(sim.gameOver(), c.lost);
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_MISSION_FAILED"), c.lost);
  if (c.lost) {
    EXPECT_EQ(sim.missionStatus(Ids::destroyAirfields), MissionStatus::IN_PROGRESS);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X4_1_End,
                         ::testing::Values(EndCase{"OnlyCratesAndMinesLeft", false, true},
                                           EndCase{"OutpostHeld", true, false}),
                         test_support::ByName());

TEST_F(Map_X4_1_Test, TheOutpostRewardsOnceAndAnotherCaptureGivesNothing) {
  startAndPlayIntro();
  const long long goldBefore = sim.gold(0);
  ASSERT_TRUE(sim.capture(kFirstParatrooper, maps::Map_X4_1::buildingIds::outpost));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::capOutpost), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.gold(0), goldBefore + 1750);
  const auto spawns = sim.journal().count("spawnUnit 0 ");
  EXPECT_EQ(spawns, 4u);

  ASSERT_TRUE(sim.capture(kFirstParatrooper + 1, 5));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gold(0), goldBefore + 1750);
  EXPECT_EQ(sim.journal().count("spawnUnit 0 "), spawns);
}

// A squad that has worked off its two orders gets both again at the next planning.
TEST_F(Map_X4_1_Test, ASquadWithNoOrdersLeftGetsItsDefendOrdersAgain) {
  startAndPlayIntro();
  sim.endTurn();
  ASSERT_EQ(sim.orderCount(maps::Map_X4_1::enemySquadIds::airfieldN), 2);
  ASSERT_TRUE(sim.completeOrder(maps::Map_X4_1::enemySquadIds::airfieldN));
  sim.endTurn(2);
  EXPECT_EQ(sim.orderCount(maps::Map_X4_1::enemySquadIds::airfieldN), 1);  // one still left
  ASSERT_TRUE(sim.completeOrder(maps::Map_X4_1::enemySquadIds::airfieldN));
  sim.endTurn(2);
  const auto orders = sim.orders(maps::Map_X4_1::enemySquadIds::airfieldN);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].targetUnit, maps::Map_X4_1::buildingIds::upperAirfield);
  EXPECT_EQ(orders[1].x, 12);
  EXPECT_EQ(orders[1].y, 20);
  EXPECT_EQ(sim.journal().count("squad #7 needs new orders"), 2u);
}

// Airfields destroyed while the intro plays count when the mission opens: both gone
// win at once.
struct IntroCase {
  const char* name;
  std::vector<int> airfields;
  int progress;
  bool won;
};

class Map_X4_1_DuringIntro : public Map_X4_1_Test,
                             public ::testing::WithParamInterface<IntroCase> {};

TEST_P(Map_X4_1_DuringIntro, AirfieldsLostBeforeTheBriefingStayCounted) {
  const IntroCase& c = GetParam();
  sim.startGame();
  sim.runFor(1);
  for (int id : c.airfields) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::destroyAirfields)->progress, c.progress);
  EXPECT_EQ(sim.mission(Ids::destroyAirfields)->maximum, 2);
  EXPECT_EQ(sim.gameOver(), c.won);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), c.won ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X4_1_DuringIntro,
                         ::testing::Values(IntroCase{"OneAirfield", {1}, 1, false},
                                           IntroCase{"BothAirfields", {1, 2}, 2, true}),
                         test_support::ByName());

// The second airfield falls in the computer's turn and the game is saved before the
// player's; with the units also lost in that turn the defeat, started first, holds.
struct LastAirfieldCase {
  const char* name;
  bool unitsLost;
};

class Map_X4_1_LastAirfield : public Map_X4_1_Test,
                              public ::testing::WithParamInterface<LastAirfieldCase> {};

TEST_P(Map_X4_1_LastAirfield, TheQueuedEndingSurvivesASaveAndEndsTheGameOnce) {
  const LastAirfieldCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(1));
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(2));
  if (c.unitsLost) loseEveryParatrooper();
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), c.unitsLost ? 0u : 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), c.unitsLost ? 1u : 0u);
  EXPECT_EQ(sim.journal().count("error:"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X4_1_LastAirfield,
                         ::testing::Values(LastAirfieldCase{"Won", false},
                                           LastAirfieldCase{"UnitsLostTooDefeatHolds", true}),
                         test_support::ByName());

}  // namespace
