// The developer map `test` on the simulated engine: its scenario, its start,
// the queue filled at the computer's turn start and played at the player's in
// round 1, and the kill count that runs from 8 to 50.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"
#include "tools/test.h"

namespace {

using Ids = maps::test::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The map keeps nothing through a resume (its count starts again at 8), so
// its scenario plays straight.
TEST(test_Scenario, EveryExpectationHolds) {
  const auto run = test_support::playScenarioFile("scenarios/test.scn", "test", false);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// Units 8 to 10 and 42 more computer units, enough to count to 50.
constexpr int kFirstExtraId = 20;
constexpr int kExtraUnits = 42;

void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(30, 30);
  ASSERT_TRUE(sim.placeUnit(unit(1, Units::L_INFANTRY_MG, 0, 1, 1, 1)));
  ASSERT_TRUE(sim.placeUnit(unit(8, Units::X_INFANTRY_MG, 1, 1, 8, 8)));
  ASSERT_TRUE(sim.placeUnit(unit(9, Units::X_INFANTRY_AT, 1, 1, 9, 8)));
  ASSERT_TRUE(sim.placeUnit(unit(10, Units::X_ARTILLERY_MORTAR, 1, 2, 9, 11)));
  for (int i = 0; i < kExtraUnits; ++i) {
    ASSERT_TRUE(sim.placeUnit(unit(kFirstExtraId + i, Units::X_INFANTRY_MG, 1, 3, i % 28, 20 + i / 28)));
  }
}

class test_Test : public test_support::MapSimTest {
 protected:
  test_Test() : MapSimTest("test", placeWorld, Ids::testP) {}

  // onGameStart and the intro, which starts nothing: the player's first turn.
  void start() {
    sim.startGame();
    ASSERT_TRUE(sim.settle());
  }
  void destroyAndSettle(int id) {
    ASSERT_TRUE(sim.destroyUnit(id)) << id;
    ASSERT_TRUE(sim.settle());
  }
  void endTurnAndSettle(int count = 1) {
    sim.endTurn(count);
    ASSERT_TRUE(sim.settle());
  }
  // Journal lines as printed ("log: cutscene1" is the log line, not the subtitle).
  std::size_t count(const std::string& fragment) const {
    std::size_t n = 0;
    for (const auto& e : sim.journal().entries()) n += e.line().find(fragment) != std::string::npos;
    return n;
  }
  // Where the first entry with the fragment stands in the journal; npos for none.
  std::size_t firstAt(const std::string& fragment) const {
    const auto& entries = sim.journal().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].line().find(fragment) != std::string::npos) return i;
    }
    return std::string::npos;
  }
};

TEST_F(test_Test, StartsWithUnstartedMissionsWeakenedUnitsAndTheMortarsOrder) {
  start();
  EXPECT_EQ(sim.missionStatus(Ids::testP), MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.missionStatus(Ids::testS), MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.mission(Ids::testP)->textKey, "tmp: p");
  EXPECT_EQ(sim.mission(Ids::testS)->experience, 50);
  EXPECT_EQ(sim.gold(0), 1500);
  for (int id : {8, 9, 10}) EXPECT_EQ(sim.unit(id)->health, 1) << id;
  EXPECT_EQ(sim.unit(kFirstExtraId)->health, 100);

  const auto orders = sim.orders(maps::test::enemySquadIds::mortar);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::ATTACK);
  EXPECT_EQ(orders[0].x, 5);
  EXPECT_EQ(orders[0].y, 11);
  EXPECT_EQ(orders[0].targetUnit, -1);
  EXPECT_EQ(orders[0].radius, 2);
  EXPECT_TRUE(orders[0].flags.empty());
  EXPECT_EQ(sim.orderCount(maps::test::enemySquadIds::testSquad), 0);
}

// Round 1: both cutscenes, each once and in order, then the popup of testS; the
// popup of testP was dropped by its cutscene.
TEST_F(test_Test, TheQueueFilledByTheComputerPlaysAtThePlayersTurnInRoundOne) {
  start();
  endTurnAndSettle();
  EXPECT_EQ(count("log: cutscene1"), 0u) << "added in the computer's turn, not played";
  EXPECT_EQ(count("showMissionStatus"), 0u);

  endTurnAndSettle();
  EXPECT_EQ(count("log: cutscene1"), 1u);
  EXPECT_EQ(count("log: cutscene2"), 1u);
  EXPECT_EQ(count("showMissionStatus 2"), 1u);
  EXPECT_EQ(count("showMissionStatus 1"), 0u);
  EXPECT_LT(firstAt("log: cutscene1"), firstAt("log: cutscene2"));
  EXPECT_LT(firstAt("log: cutscene2"), firstAt("showMissionStatus 2"));
  EXPECT_FALSE(sim.world().inputBlocked);
  EXPECT_FALSE(sim.world().cutscene);
}

// A second fill before the queue has played leaves it as the first did.
TEST_F(test_Test, ASecondFillChangesNothing) {
  start();
  endTurnAndSettle();
  ASSERT_TRUE(sim.script()->call("enemyTurn").ok);
  endTurnAndSettle();
  EXPECT_EQ(count("log: cutscene1"), 1u);
  EXPECT_EQ(count("log: cutscene2"), 1u);
  EXPECT_EQ(count("showMissionStatus 2"), 1u);
  EXPECT_EQ(count("showMissionStatus 1"), 0u);
}

// A kill in the computer's turn queues testP's popup after the cutscene that
// dropped the earlier one; it plays, last, at the player's turn start.
TEST_F(test_Test, AKillInTheComputersTurnShowsAtThePlayersTurnStart) {
  start();
  endTurnAndSettle();
  destroyAndSettle(8);
  EXPECT_EQ(count("showMissionStatus"), 0u);
  EXPECT_EQ(sim.mission(Ids::testP)->progress, 9);

  endTurnAndSettle();
  EXPECT_EQ(count("showMissionStatus 1"), 1u);
  EXPECT_LT(firstAt("showMissionStatus 2"), firstAt("showMissionStatus 1"));
}

// After round 1 the queue plays only through a kill in the player's turn.
TEST_F(test_Test, LaterFillsWaitForAKillInThePlayersTurn) {
  start();
  for (int turn = 1; turn <= 4; ++turn) endTurnAndSettle();  // to the player's round 2
  EXPECT_EQ(count("log: cutscene1"), 1u);
  destroyAndSettle(8);
  EXPECT_EQ(count("log: cutscene1"), 2u);
  EXPECT_EQ(count("log: cutscene2"), 2u);
}

struct KillCase {
  const char* name;
  int kills;
  int status;
  int progress;
};

class test_Kills : public test_Test, public ::testing::WithParamInterface<KillCase> {};

// The count starts at 8 and ends testP at 50, not at the first kill.
TEST_P(test_Kills, CountFromEightToFifty) {
  const KillCase& c = GetParam();
  start();
  for (int i = 0; i < c.kills; ++i) destroyAndSettle(kFirstExtraId + i);
  EXPECT_EQ(scriptAs<maps::test>().counter, 8 + c.kills);
  EXPECT_EQ(sim.missionStatus(Ids::testP), c.status);
  EXPECT_EQ(sim.mission(Ids::testP)->progress, c.progress);
  EXPECT_EQ(sim.mission(Ids::testP)->maximum, 50);
  EXPECT_EQ(sim.missionStatus(Ids::testS), MissionStatus::NOT_STARTED);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, test_Kills,
    ::testing::Values(KillCase{"FirstKill", 1, MissionStatus::NOT_STARTED, 9},
                      KillCase{"OneShort", 41, MissionStatus::NOT_STARTED, 49},
                      KillCase{"Fifty", 42, MissionStatus::ACCOMPLISHED, 50}),
    test_support::ByName());

TEST(test_Map, StartsWhenAWeakenedUnitIsMissing) {
  sim::Simulator sim;
  sim.setMapSize(20, 20);
  ASSERT_TRUE(sim.placeUnit(unit(8, Units::X_INFANTRY_MG, 1, 1, 8, 8)));
  ASSERT_TRUE(sim.placeUnit(unit(10, Units::X_ARTILLERY_MORTAR, 1, 2, 9, 11)));
  ASSERT_TRUE(sim.loadMap(maps::allMaps(), "test"));
  sim.startGame();
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("exception"));
  EXPECT_EQ(sim.unit(8)->health, 1);
  EXPECT_EQ(sim.unit(10)->health, 1);
  EXPECT_EQ(sim.gold(0), 1500);
}

}  // namespace
