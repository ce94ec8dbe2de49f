// Map_X4_3 on the simulated engine: its scenarios (two roads to victory is one
// file and a resume, two defeats, each also resumed at every turn), and the
// cases where the wave schedule, the east camp's count, the camp captures and
// the last count must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "maps/axis/Map_X4_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X4_3;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kLeader = 1;
constexpr int kFirstEast = 10;  // the east camp, 10 to 20
constexpr int kCapturer = 21;

// The world of scenarios/Map_X4_3.scn, squads 1-6 and 7-11 with one unit each
// more than needed left out: squads 7-11 hold the fourteen counted units.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(32, 24);
  sim.placeUnit(unit(kLeader, Units::X_LEADER_CAR, 0, 0, 2, 19));
  for (int i = 0; i < Map::eastCampUnitsTotal; ++i) {
    ASSERT_TRUE(sim.placeUnit(unit(kFirstEast + i, Units::X_INFANTRY_MG, 0, 1, 20 + i, 15)));
  }
  ASSERT_TRUE(sim.placeUnit(unit(kCapturer, Units::X_INFANTRY_MG, 0, 0, 3, 19)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::buildingIds::northCamp, Units::L_BUILDING_HQ, 1, 0, 15, 20)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::buildingIds::southCamp, Units::L_BUILDING_HQ, 1, 0, 19, 6)));
  for (int squad = 1; squad <= 6; ++squad) {
    ASSERT_TRUE(sim.placeUnit(unit(30 + squad, Units::L_INFANTRY_MG, 1, squad, 2 * squad, 2)));
  }
  // Fourteen in squads 7 to 11: 3, 3, 3, 2, 3.
  const int sizes[] = {3, 3, 3, 2, 3};
  int id = 40;
  for (int s = 0; s < 5; ++s) {
    for (int i = 0; i < sizes[s]; ++i, ++id) {
      ASSERT_TRUE(sim.placeUnit(unit(id, Units::L_INFANTRY_AT, 1, 7 + s, 2 + id - 40, 10)));
    }
  }
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X4_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X4_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X4_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X4_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X4_3.scn", false},
                      ScenarioCase{"scenarios/Map_X4_3.scn", true},
                      ScenarioCase{"scenarios/Map_X4_3_defeat_east.scn", false},
                      ScenarioCase{"scenarios/Map_X4_3_defeat_east.scn", true},
                      ScenarioCase{"scenarios/Map_X4_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X4_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X4_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X4_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X4_3_Test : public test_support::MapSimTest {
 protected:
  Map_X4_3_Test() : MapSimTest("Map_X4_3", placeWorld, Ids::defendEast) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  int dictInt(const char* key) { return sim.dictValue(key)->asInt(); }
};

// North waves in rounds 0, 4, 8, south waves in rounds 2, 6, 10; nothing in odd rounds.
TEST_F(Map_X4_3_Test, TheWavesComeEveryFourRoundsFromEachSide) {
  struct Round {
    int nextNorth;
    int nextSouth;
  };
  const Round afterRound[] = {{14, 13}, {14, 13}, {14, 15}, {14, 15}, {16, 15},
                              {16, 15}, {16, 17}, {16, 17}, {18, 17}};
  startAndPlayIntro();
  int round = 0;
  for (const Round& r : afterRound) {
    sim.endTurn();  // the computer's turn of this round
    EXPECT_EQ(dictInt("nextSquadN"), r.nextNorth) << "round " << round;
    EXPECT_EQ(dictInt("nextSquadS"), r.nextSouth) << "round " << round;
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    ++round;
  }
  EXPECT_EQ(sim.orderCount(12), 6);
  EXPECT_EQ(sim.orderCount(13), 6);
  EXPECT_EQ(sim.orderCount(19), 0);
}

// Losses read after their wait: several at once read the count left after all of them.
struct LossCase {
  const char* name;
  int lostFirst;   // lost one at a time
  int lostAtOnce;  // then lost within one wait
  int halfStatus;  // keepHalfEast afterwards
};

class Map_X4_3_Losses : public Map_X4_3_Test, public ::testing::WithParamInterface<LossCase> {};

TEST_P(Map_X4_3_Losses, TheSecondaryFailsAtFiveOrOnTheFirstCountBelow) {
  const LossCase& c = GetParam();
  startAndPlayIntro();
  int next = kFirstEast;
  for (int i = 0; i < c.lostFirst; ++i) {
    ASSERT_TRUE(sim.destroyUnit(next++));
    ASSERT_TRUE(sim.settle());
  }
  for (int i = 0; i < c.lostAtOnce; ++i) ASSERT_TRUE(sim.destroyUnit(next++));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defendEast), Map::eastCampUnitsTotal - c.lostFirst - c.lostAtOnce);
  EXPECT_EQ(sim.missionStatus(Ids::keepHalfEast), c.halfStatus);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X4_3_Losses,
    ::testing::Values(LossCase{"FiveLeftOneByOne", 6, 0, MissionStatus::FAILED},
                      LossCase{"SixLeft", 5, 0, MissionStatus::IN_PROGRESS},
                      LossCase{"FiveLeftAllAtOnce", 0, 6, MissionStatus::FAILED},
                      LossCase{"SteppedOverFive", 4, 3, MissionStatus::FAILED},
                      LossCase{"TenLostAtOnce", 0, 10, MissionStatus::FAILED}),
    test_support::ByName());

// A camp taken, retaken by the computer and taken again counts once: both camps need both.
TEST_F(Map_X4_3_Test, ACampRetakenAndCapturedAgainCountsOnce) {
  startAndPlayIntro();
  for (int id = 40; id < 54; ++id) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defeatAll), 0);
  EXPECT_EQ(sim.missionStatus(Ids::defeatAll), MissionStatus::NOT_STARTED);
  ASSERT_TRUE(sim.capture(kCapturer, Map::buildingIds::northCamp));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::getBothCamps), 1);
  ASSERT_TRUE(sim.capture(31, Map::buildingIds::northCamp));  // the computer takes it back
  ASSERT_TRUE(sim.capture(kCapturer, Map::buildingIds::northCamp));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::getBothCamps), 1);
  EXPECT_NE(sim.missionStatus(Ids::getBothCamps), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
  EXPECT_EQ(dictInt("spawnWaveS"), 1);  // the south camp was never taken
  saveAndResume();  // the camps counted are kept
  ASSERT_TRUE(sim.capture(kCapturer, Map::buildingIds::northCamp));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::getBothCamps), 1);
  ASSERT_TRUE(sim.capture(kCapturer, Map::buildingIds::southCamp));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::getBothCamps), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
}

// A wave with nowhere to stand (every tile within two of its spawn tile taken) places
// nothing and adds nothing to the count.
TEST_F(Map_X4_3_Test, AWaveThatPlacesNothingAddsNothing) {
  int id = 300;
  for (int x = Map::spawnTilesN.x - 2; x <= Map::spawnTilesN.x + 2; ++x) {
    for (int y = Map::spawnTilesN.y - 2; y <= Map::spawnTilesN.y + 2; ++y) {
      if (sim.unitAt(x, y) == nullptr) {
        ASSERT_TRUE(sim.placeUnit(unit(id++, Units::N_BUILDING_CRATES, 0, 0, x, y)));
      }
    }
  }
  startAndPlayIntro();
  ASSERT_EQ(progress(Ids::defeatAll), Map::campUnitsToDefeat);
  sim.endTurn();  // round 0: the north wave finds no room
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defeatAll), Map::campUnitsToDefeat);
  EXPECT_TRUE(sim.squadUnits(Map::enemySquadIds::northAttackerStart).empty());
}

// Squads 1 to 6 hold posts, not camps: their losses never count.
TEST_F(Map_X4_3_Test, OnlyTheCampSquadsAndTheWavesCount) {
  startAndPlayIntro();
  for (int squad = 1; squad <= 6; ++squad) ASSERT_TRUE(sim.destroyUnit(30 + squad));
  ASSERT_TRUE(sim.destroyUnit(40));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defeatAll), 13);
  sim.endTurn();  // round 0: a north wave of three or four
  EXPECT_GE(progress(Ids::defeatAll), 16);
}

}  // namespace
