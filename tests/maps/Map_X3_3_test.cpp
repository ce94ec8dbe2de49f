// Map_X3_3 on the simulated engine: its scenarios (victory, defeat, a resume,
// each also resumed at every turn), and the cases where the storm loops, the
// bunker pairs and the barricade count must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "maps/axis/Map_X3_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X3_3;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// One unit for each of the ten squads, 30 + squad - 1.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(26, 22);
  ASSERT_TRUE(sim.placeUnit(unit(1, Units::X_LEADER_CAR, 0, 0, 2, 10)));
  ASSERT_TRUE(sim.placeUnit(unit(3, Units::X_INFANTRY_MG, 0, 0, 2, 11)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::outpostId, Units::L_BUILDING_HQ, 1, 0, 20, 12)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::airfieldId, Units::X_BUILDING_AIRFIELD, 1, 0, 21, 7)));
  for (int squad = 1; squad <= 10; ++squad) {
    ASSERT_TRUE(sim.placeUnit(unit(29 + squad, Units::L_INFANTRY_MG, 1, squad, squad, 1)));
  }
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X3_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X3_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X3_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Files, Map_X3_3_Scenario,
                         ::testing::Values(ScenarioCase{"scenarios/Map_X3_3.scn", false},
                                           ScenarioCase{"scenarios/Map_X3_3.scn", true},
                                           ScenarioCase{"scenarios/Map_X3_3_defeat.scn", false},
                                           ScenarioCase{"scenarios/Map_X3_3_defeat.scn", true},
                                           ScenarioCase{"scenarios/Map_X3_3_resume.scn", false},
                                           ScenarioCase{"scenarios/Map_X3_3_resume.scn", true}),
                         test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X3_3_Test : public test_support::MapSimTest {
 protected:
  Map_X3_3_Test() : MapSimTest("Map_X3_3", placeWorld, Ids::defeatEnemies) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  void destroySquad(int squad) {
    ASSERT_TRUE(sim.destroyUnit(29 + squad)) << squad;
    ASSERT_TRUE(sim.settle());
  }
};

// The storms' tiles follow from the round alone, from round 2 on.
TEST_F(Map_X3_3_Test, TheStormsWalkTheirLoopsByTheRound) {
  struct Round {
    int round;
    int n1x, n1y, n2x, n2y, sx, sy;
  };
  const Round rounds[] = {{2, 16, 17, 11, 18, 12, 3},
                          {3, 17, 15, 9, 19, 13, 5},
                          {9, 16, 9, 10, 15, 5, 6},
                          {11, 14, 13, 11, 18, 7, 2},
                          {13, 16, 17, 7, 19, 8, 5}};
  startAndPlayIntro();
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());  // round 1: the storms rise
  const int north1 = sim.dictValue("sandstormNorth1Id")->asInt();
  const int north2 = sim.dictValue("sandstormNorth2Id")->asInt();
  const int south = sim.dictValue("sandstormSouthId")->asInt();
  for (const Round& r : rounds) {
    while (sim.currentRound() < r.round) sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    const auto moved = [&](int id, int x, int y) {
      return sim.journal().contains("moveSandstorm " + std::to_string(id) + " " +
                                    std::to_string(x) + " " + std::to_string(y));
    };
    EXPECT_TRUE(moved(north1, r.n1x, r.n1y)) << "round " << r.round;
    EXPECT_TRUE(moved(north2, r.n2x, r.n2y)) << "round " << r.round;
    EXPECT_TRUE(moved(south, r.sx, r.sy)) << "round " << r.round;
  }
}

// A bunker pair counts once, when its second squad goes; the others one step each.
struct PairCase {
  const char* name;
  int first;
  int second;
  const char* key;
};

class Map_X3_3_Pairs : public Map_X3_3_Test, public ::testing::WithParamInterface<PairCase> {};

TEST_P(Map_X3_3_Pairs, APairCountsWhenBothSquadsAreGone) {
  const PairCase& c = GetParam();
  startAndPlayIntro();
  destroySquad(c.first);
  EXPECT_EQ(progress(Ids::defeatEnemies), 0);
  EXPECT_EQ(sim.dictValue(c.key)->asInt(), 1);
  destroySquad(c.second);
  EXPECT_EQ(progress(Ids::defeatEnemies), 1);
  EXPECT_EQ(sim.dictValue(c.key)->asInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X3_3_Pairs,
    ::testing::Values(PairCase{"East", 1, 2, "eastBunkerSquadsDestroyed"},
                      PairCase{"EastBackwards", 2, 1, "eastBunkerSquadsDestroyed"},
                      PairCase{"South", 4, 5, "southBunkerSquadsDestroyed"},
                      PairCase{"North", 7, 6, "northBunkerSquadsDestroyed"}),
    test_support::ByName());

TEST_F(Map_X3_3_Test, TheSingleSquadsCountOneStepEach) {
  startAndPlayIntro();
  for (int squad : {3, 8, 9, 10}) destroySquad(squad);
  EXPECT_EQ(progress(Ids::defeatEnemies), 4);
}

// Only a metal barricade on one of the six tiles counts, and only a counted one's loss.
TEST_F(Map_X3_3_Test, BarricadesCountOnTheirTilesOnly) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.build(0, Units::N_BARRIER_METAL, 18, 15));  // 1000, counted
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.build(0, Units::N_BARRIER_METAL, 12, 12));  // 1001, elsewhere
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.build(0, Units::N_BARRIER_WIRE, 19, 15));  // a wire barrier counts nothing
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildBarricades), 1);
  ASSERT_TRUE(sim.destroyUnit(1001));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildBarricades), 1);
  ASSERT_TRUE(sim.destroyUnit(1000));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildBarricades), 0);
  EXPECT_TRUE(sim.dictValue("barricadeIds")->asList().empty());
}

// Only the player's own MG nests count; a lost one counts down, below 0 too.
TEST_F(Map_X3_3_Test, OnlyThePlayersOwnNestsCountAndMayGoBelowZero) {
  ASSERT_TRUE(sim.placeUnit(unit(60, Units::N_EMPLACEMENT_MG_NEST, 0, 0, 6, 6)));  // placed: never counted
  startAndPlayIntro();
  ASSERT_TRUE(sim.build(1, Units::N_EMPLACEMENT_MG_NEST, 5, 5));  // 1000, the computer's
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildMgNests), 0);
  ASSERT_TRUE(sim.build(0, Units::N_EMPLACEMENT_MG_NEST, 4, 5));  // 1001, the player's
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildMgNests), 1);
  ASSERT_TRUE(sim.destroyUnit(1000));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildMgNests), 1);
  ASSERT_TRUE(sim.destroyUnit(1001));
  ASSERT_TRUE(sim.destroyUnit(60));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::buildMgNests), -1);
  EXPECT_EQ(sim.missionStatus(Ids::buildMgNests), MissionStatus::IN_PROGRESS);
}

// Squads destroyed while the intro plays count when the mission opens; all of them gone
// ends it at once.
struct IntroCase {
  const char* name;
  std::vector<int> squads;
  int progress;
  int status;
};

class Map_X3_3_DuringIntro : public Map_X3_3_Test,
                             public ::testing::WithParamInterface<IntroCase> {};

TEST_P(Map_X3_3_DuringIntro, GroupsLostBeforeTheBriefingStayCounted) {
  const IntroCase& c = GetParam();
  sim.startGame();
  sim.runFor(1);
  for (int squad : c.squads) ASSERT_TRUE(sim.destroyUnit(29 + squad)) << squad;
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defeatEnemies), c.progress);
  EXPECT_EQ(sim.mission(Ids::defeatEnemies)->maximum, Map::squadsToDestroy);
  EXPECT_EQ(sim.missionStatus(Ids::defeatEnemies), c.status);
  EXPECT_EQ(sim.missionStatus(Ids::buildMgNests), MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X3_3_DuringIntro,
    ::testing::Values(IntroCase{"OneGroup", {3}, 1, MissionStatus::IN_PROGRESS},
                      IntroCase{"HalfAPair", {1}, 0, MissionStatus::IN_PROGRESS},
                      IntroCase{"EveryGroup",
                                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                7,
                                MissionStatus::ACCOMPLISHED}),
    test_support::ByName());

// A building captured before it was sighted stays taken when the sighting comes.
struct CaptureCase {
  const char* name;
  int building;
  int mission;
};

class Map_X3_3_CaptureFirst : public Map_X3_3_Test,
                              public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(Map_X3_3_CaptureFirst, TheSightingLeavesTheCaptureAccomplished) {
  const CaptureCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(3, c.building));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.sight(3, c.building));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X3_3_CaptureFirst,
                         ::testing::Values(CaptureCase{"Outpost", Map::outpostId, Ids::capOutpost},
                                           CaptureCase{"Airfield", Map::airfieldId,
                                                       Ids::capAirfield}),
                         test_support::ByName());

// The last group falls in the computer's turn, and the game is saved before the
// player's: the queued ending still comes, and the victory with it, once.
TEST_F(Map_X3_3_Test, TheLastGroupLostInTheComputersTurnSurvivesASave) {
  startAndPlayIntro();
  for (const auto& t : Map::barricadeTiles) {
    ASSERT_TRUE(sim.build(0, Units::N_BARRIER_METAL, t.x, t.y));
    ASSERT_TRUE(sim.settle());
  }
  ASSERT_TRUE(sim.capture(3, Map::outpostId));
  ASSERT_TRUE(sim.settle());
  for (int squad = 1; squad <= 9; ++squad) destroySquad(squad);
  ASSERT_EQ(progress(Ids::defeatEnemies), 6);
  sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(29 + 10));
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::defeatEnemies), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.journal().count("T_MISSION_VICTORY"), 1);
  EXPECT_EQ(sim.journal().count("error:"), 0);
}

// A damaged save's pair counter is read within the pair's two squads.
TEST_F(Map_X3_3_Test, ASavedPairCounterOutOfRangeIsClamped) {
  startAndPlayIntro();
  sim.interfaces().scriptManager.storeToDict("eastBunkerSquadsDestroyed", engine::DictValue(-5));
  saveAndResume();
  EXPECT_TRUE(sim.journal().contains("saved value eastBunkerSquadsDestroyed out of range: -5, read as 0"));
  destroySquad(1);
  destroySquad(2);
  EXPECT_EQ(progress(Ids::defeatEnemies), 1);
}

}  // namespace
