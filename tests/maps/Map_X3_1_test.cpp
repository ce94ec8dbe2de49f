// Map_X3_1 on the simulated engine: its scenarios (victory, a defeat of each
// line, each also resumed at every turn), and the cases where the line counts,
// the bunkers, the bunker cutscene's tile and the mines must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "maps/axis/Map_X3_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X3_1;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kPlayerMg = 20, kEnemyMg = 30;

// The barricades and bunkers of scenarios/Map_X3_1.scn, a machine gunner on each side.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(26, 22);
  const sim::UnitSpec units[] = {
      unit(0, Units::N_BARRIER_METAL, 0, 0, 6, 5),       unit(1, Units::N_BARRIER_METAL, 0, 0, 6, 6),
      unit(2, Units::N_BARRIER_METAL, 0, 0, 6, 16),      unit(3, Units::N_BARRIER_METAL, 0, 0, 6, 17),
      unit(4, Units::N_BARRIER_METAL, 0, 0, 20, 13),     unit(5, Units::N_BARRIER_METAL, 0, 0, 20, 14),
      unit(6, Units::N_BARRIER_METAL, 0, 0, 20, 15),     unit(7, Units::N_EMPLACEMENT_BUNKER, 0, 0, 21, 12),
      unit(8, Units::N_EMPLACEMENT_BUNKER, 0, 0, 21, 16), unit(9, Units::N_EMPLACEMENT_BUNKER, 0, 0, 7, 15),
      unit(10, Units::N_EMPLACEMENT_BUNKER, 0, 0, 7, 18), unit(11, Units::N_EMPLACEMENT_BUNKER, 0, 0, 7, 4),
      unit(12, Units::N_EMPLACEMENT_BUNKER, 0, 0, 7, 7),  unit(kPlayerMg, Units::X_INFANTRY_MG, 0, 0, 15, 10),
      unit(kEnemyMg, Units::L_INFANTRY_MG, 1, 0, 3, 10),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X3_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X3_1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X3_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X3_1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X3_1.scn", false},
                      ScenarioCase{"scenarios/Map_X3_1.scn", true},
                      ScenarioCase{"scenarios/Map_X3_1_defeat_north.scn", false},
                      ScenarioCase{"scenarios/Map_X3_1_defeat_north.scn", true},
                      ScenarioCase{"scenarios/Map_X3_1_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X3_1_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X3_1_Test : public test_support::MapSimTest {
 protected:
  Map_X3_1_Test() : MapSimTest("Map_X3_1", placeWorld, Ids::protectNBarricade) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  // On to the player's turn of round 7: the warning has played.
  void playToTheFallBack() {
    while (sim.currentRound() < 7) sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(Ids::protectLastLine), MissionStatus::IN_PROGRESS);
  }
};

// Both lines broken in one computer turn: one defeat, the line broken last marked failed.
struct BothLinesCase {
  const char* name;
  int firstLine[2];
  int lastLine[2];
  int failed;
};

class Map_X3_1_BothLines : public Map_X3_1_Test,
                           public ::testing::WithParamInterface<BothLinesCase> {};

TEST_P(Map_X3_1_BothLines, TheDefeatPlaysOnceForTheLineBrokenLast) {
  const BothLinesCase& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  for (int id : c.firstLine) ASSERT_TRUE(sim.destroyUnit(id));
  for (int id : c.lastLine) ASSERT_TRUE(sim.destroyUnit(id));
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.missionStatus(c.failed), MissionStatus::FAILED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), 1u);
  // The counts show what is left of their full lines.
  EXPECT_EQ(sim.mission(Ids::protectNBarricade)->maximum, 2);
  EXPECT_EQ(sim.mission(Ids::protectLastLine)->maximum, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X3_1_BothLines,
    ::testing::Values(BothLinesCase{"NorthThenSouth", {2, 3}, {0, 1}, Ids::protectSBarricade},
                      BothLinesCase{"SouthThenNorth", {0, 1}, {2, 3}, Ids::protectNBarricade}),
    test_support::ByName());

// A line broken in the computer's turn and a save before the player's turn
// (where the computer's turn ends, or earlier in it): the defeat still comes,
// with the broken line marked failed.
struct SavedBreakCase {
  const char* name;
  bool atTurnEnd;
};

class Map_X3_1_SavedBreak : public Map_X3_1_Test,
                            public ::testing::WithParamInterface<SavedBreakCase> {};

TEST_P(Map_X3_1_SavedBreak, TheDefeatComesAfterTheResume) {
  const SavedBreakCase& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(2));
  ASSERT_TRUE(sim.destroyUnit(3));
  ASSERT_TRUE(sim.settle());
  ASSERT_FALSE(sim.gameOver());
  if (c.atTurnEnd) {
    sim.endTurn(1, [&] { saveAndResume(); });
  } else {
    saveAndResume();
    sim.endTurn();
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.missionStatus(Ids::protectNBarricade), MissionStatus::FAILED);
}

INSTANTIATE_TEST_SUITE_P(Saves, Map_X3_1_SavedBreak,
                         ::testing::Values(SavedBreakCase{"InTheComputersTurn", false},
                                           SavedBreakCase{"AtItsEnd", true}),
                         test_support::ByName());

// A bunker lost before its briefing has played, whether the briefing was
// queued already or not yet: the mission stays failed.
struct LostBeforeBriefingCase {
  const char* name;
  bool briefingQueued;
};

class Map_X3_1_LostBeforeBriefing
    : public Map_X3_1_Test,
      public ::testing::WithParamInterface<LostBeforeBriefingCase> {};

TEST_P(Map_X3_1_LostBeforeBriefing, TheBunkerMissionStaysFailed) {
  const LostBeforeBriefingCase& c = GetParam();
  startAndPlayIntro();
  if (c.briefingQueued) sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(9));
  ASSERT_TRUE(sim.settle());
  sim.endTurn(c.briefingQueued ? 1 : 2);
  ASSERT_TRUE(sim.settle());
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::keepAllBunkers), MissionStatus::FAILED);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X3_1_LostBeforeBriefing,
                         ::testing::Values(LostBeforeBriefingCase{"BriefingQueued", true},
                                           LostBeforeBriefingCase{"BriefingNotYetQueued", false}),
                         test_support::ByName());

// Before the warning every bunker counts; after it only the east ones.
struct BunkerCase {
  const char* name;
  bool afterWarning;
  int bunker;
  int status;
};

class Map_X3_1_Bunkers : public Map_X3_1_Test, public ::testing::WithParamInterface<BunkerCase> {};

TEST_P(Map_X3_1_Bunkers, OnlyTheBunkersOfThePhaseCount) {
  const BunkerCase& c = GetParam();
  startAndPlayIntro();
  if (c.afterWarning) playToTheFallBack();
  ASSERT_TRUE(sim.destroyUnit(c.bunker));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::keepAllBunkers), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X3_1_Bunkers,
    ::testing::Values(BunkerCase{"NorthBunkerEarly", false, 9, MissionStatus::FAILED},
                      BunkerCase{"EastBunkerEarly", false, 8, MissionStatus::FAILED},
                      BunkerCase{"NorthBunkerLate", true, 10, MissionStatus::IN_PROGRESS},
                      BunkerCase{"EastBunkerLate", true, 7, MissionStatus::FAILED}),
    test_support::ByName());

// An attack on a bunker opens its mission and shows the player's side of the fight.
struct BunkerTileCase {
  const char* name;
  int attacker;
  int defender;
  int x, y;
};

class Map_X3_1_BunkerTile : public Map_X3_1_Test,
                            public ::testing::WithParamInterface<BunkerTileCase> {};

TEST_P(Map_X3_1_BunkerTile, TheCutsceneShowsThePlayersUnitOrTheBunker) {
  const BunkerTileCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.attack(c.attacker, c.defender, 1.0));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("bunkerX")->asInt(), c.x);
  EXPECT_EQ(sim.dictValue("bunkerY")->asInt(), c.y);
  EXPECT_EQ(sim.missionStatus(Ids::keepAllBunkers), MissionStatus::IN_PROGRESS);
  sim.endTurn();  // the computer's turn no longer queues it
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_X3_1_SECONDARY1_FLAVOR1"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X3_1_BunkerTile,
    ::testing::Values(BunkerTileCase{"EnemyAttacksBunker", kEnemyMg, 9, 7, 15},
                      BunkerTileCase{"BunkerFiresAtEnemy", 11, kEnemyMg, 7, 4}),
    test_support::ByName());

// Mines count only after the warning, never below 0, and not once four were laid.
TEST_F(Map_X3_1_Test, MinesCountAfterTheWarningAndNeverBelowZero) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.build(0, Units::N_MINE_LAND, 15, 11));
  ASSERT_TRUE(sim.settle());
  playToTheFallBack();
  EXPECT_EQ(progress(Ids::setMines), 0);
  ASSERT_TRUE(sim.mineDisarmed(1));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::setMines), 0);
  for (int y = 12; y < 16; ++y) {
    ASSERT_TRUE(sim.build(0, Units::N_MINE_LAND, 15, y));
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.missionStatus(Ids::setMines), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.mineDisarmed(1));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::setMines), 4);
}

}  // namespace
