// Map_X5_3 on the simulated engine: its scenarios (victory, the three
// defeats, a resume, each also resumed at every turn), and the cases where the
// wave schedule, the Comet list and count, the city and the kill count must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "maps/axis/Map_X5_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X5_3;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Every wave the second table of its side: four units, the Comet second.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(28, 26);
  sim.setRandomValues(std::vector<int>(12, 2));
  ASSERT_TRUE(sim.placeUnit(unit(Map::buildingIds::airfield, Units::X_BUILDING_AIRFIELD, 0, 0, 16, 11)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::buildingIds::depot, Units::N_BUILDING_OCCUPIED, 0, 0, 16, 15)));
  ASSERT_TRUE(sim.placeUnit(unit(2, Units::X_LEADER_CAR, 0, 0, 18, 13)));
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X5_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X5_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X5_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X5_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X5_3.scn", false},
                      ScenarioCase{"scenarios/Map_X5_3.scn", true},
                      ScenarioCase{"scenarios/Map_X5_3_defeat_depot.scn", false},
                      ScenarioCase{"scenarios/Map_X5_3_defeat_depot.scn", true},
                      ScenarioCase{"scenarios/Map_X5_3_defeat_airfield.scn", false},
                      ScenarioCase{"scenarios/Map_X5_3_defeat_airfield.scn", true},
                      ScenarioCase{"scenarios/Map_X5_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X5_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X5_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X5_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X5_3_Test : public test_support::MapSimTest {
 protected:
  Map_X5_3_Test() : MapSimTest("Map_X5_3", placeWorld, Ids::keepDepot) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  std::vector<int> comets() { return sim.dictValue("activeCometIds")->asList(); }
  // Every unit of the squads given, but the ids kept.
  void destroySquads(std::initializer_list<int> squads, std::initializer_list<int> keep = {}) {
    for (int squad : squads) {
      for (int id : sim.squadUnits(squad)) {
        if (std::find(keep.begin(), keep.end(), id) != keep.end()) continue;
        ASSERT_TRUE(sim.destroyUnit(id));
      }
    }
  }
};

// Twelve waves over rounds 0 to 9: two in rounds 0 and 5, one in each other round.
TEST_F(Map_X5_3_Test, TwelveWavesOverTenRounds) {
  const int wavesAfterRound[] = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  startAndPlayIntro();
  for (int round = 0; round < 10; ++round) {
    sim.endTurn();  // this round's computer turn
    EXPECT_EQ(sim.dictValue("nextSquadN")->asInt() / 2 + sim.dictValue("nextSquadS")->asInt() / 2 - 1,
              wavesAfterRound[round])
        << "round " << round;
    destroySquads({2 * round + 1, 2 * round + 2});  // room on the edge tiles
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  sim.endTurn(2);
  EXPECT_EQ(sim.dictValue("nextSquadN")->asInt(), 13);
  EXPECT_EQ(sim.dictValue("nextSquadS")->asInt(), 14);
}

// Kills count only from the round-0 briefing on, and not once the fifty are reached.
TEST_F(Map_X5_3_Test, KillsBeforeTheBriefingDoNotCount) {
  startAndPlayIntro();
  sim.endTurn();
  destroySquads({1});
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::destroyUnits), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(progress(Ids::destroyUnits), 0);
  destroySquads({2});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::destroyUnits), 4);
}

// Planes pass over the city; the first ground unit or Comet fails the mission, once.
struct CityCase {
  const char* name;
  int templateId;
  int status;
};

class Map_X5_3_City : public Map_X5_3_Test, public ::testing::WithParamInterface<CityCase> {};

TEST_P(Map_X5_3_City, OnlyGroundUnitsFailTheCityMission) {
  const CityCase& c = GetParam();
  startAndPlayIntro();
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());  // the briefing
  ASSERT_TRUE(sim.placeUnit(unit(100, c.templateId, 1, 20, 9, 20)));
  ASSERT_TRUE(sim.moveUnit(100, 10, 3));  // column 10, any row
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::stopEnemy), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X5_3_City,
    ::testing::Values(CityCase{"Infantry", Units::L_INFANTRY_MG, MissionStatus::FAILED},
                      CityCase{"Comet", Units::L_TANK_CRUISER_COMET, MissionStatus::FAILED},
                      CityCase{"AntiAircraftTruck", Units::L_TRUCK_MOBILE_AA, MissionStatus::FAILED},
                      CityCase{"Fighter", Units::L_PLANE_FIGHTER_LIGHT_MUSTANG, MissionStatus::IN_PROGRESS},
                      CityCase{"Bomber", Units::L_PLANE_BOMBER_MEDIUM, MissionStatus::IN_PROGRESS}),
    test_support::ByName());

// A Comet gone before the last count leaves the list; the survivors are cut to 25 health
// and can no longer move; with none left the map is won at once.
struct CometCase {
  const char* name;
  double health;      // of the last wave's Comet
  bool destroyed;     // destroyed before the cutscene
  double healthAfter;
};

class Map_X5_3_Comets : public Map_X5_3_Test, public ::testing::WithParamInterface<CometCase> {};

TEST_P(Map_X5_3_Comets, TheLastCountTakesTheCometsThatAreLeft) {
  const CometCase& c = GetParam();
  startAndPlayIntro();
  for (int round = 0; round < 10; ++round) {
    sim.endTurn();
    destroySquads({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12});
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    if (round == 8) break;
  }
  sim.endTurn();  // round 9's computer turn: the last wave, squad 11
  const std::vector<int> last = sim.squadUnits(11);
  ASSERT_EQ(last.size(), 4u);
  const int comet = last[1];
  ASSERT_TRUE(sim.setUnitField(comet, sim::UnitField::Health, c.health));
  destroySquads({11}, {comet});
  if (c.destroyed) {
    ASSERT_TRUE(sim.destroyUnit(comet));
  }
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  if (c.destroyed) {
    EXPECT_TRUE(comets().empty());
    EXPECT_TRUE(sim.victory());
    return;
  }
  EXPECT_EQ(comets(), std::vector<int>{comet});
  EXPECT_EQ(progress(Ids::destroyComets), 1);
  EXPECT_DOUBLE_EQ(sim.unit(comet)->health, c.healthAfter);
  EXPECT_EQ(sim.unit(comet)->disabledComponents.count({ComponentType::MOVEMENT, 0}), 1u);
  ASSERT_TRUE(sim.destroyUnit(comet));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(Ids::stopEnemy), MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X5_3_Comets,
                         ::testing::Values(CometCase{"FullHealthIsCut", 100, false, 25},
                                           CometCase{"LowHealthIsKept", 20, false, 20},
                                           CometCase{"NoneLeftWinsAtOnce", 100, true, 0}),
                         test_support::ByName());

// An enemy in the city before the round-0 briefing fails the secondary for good: the
// briefing does not open it again.
TEST_F(Map_X5_3_Test, AnEnemyInTheCityBeforeTheBriefingStaysFailed) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.placeUnit(unit(100, Units::L_INFANTRY_MG, 1, 20, 9, 20)));
  ASSERT_TRUE(sim.moveUnit(100, 10, 3));
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(Ids::stopEnemy), MissionStatus::FAILED);
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());  // the briefing
  EXPECT_EQ(sim.missionStatus(Ids::destroyUnits), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.missionStatus(Ids::stopEnemy), MissionStatus::FAILED);
}

// The last Comet falls in the computer's turn and the game is saved before the player's:
// the queued victory still comes, once.
TEST_F(Map_X5_3_Test, TheLastCometLostInTheComputersTurnSurvivesASave) {
  startAndPlayIntro();
  for (int round = 0; round < 9; ++round) {
    sim.endTurn();
    destroySquads({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12});
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  sim.endTurn();  // round 9's computer turn: the last wave, squad 11
  const std::vector<int> last = sim.squadUnits(11);
  ASSERT_EQ(last.size(), 4u);
  const int comet = last[1];
  destroySquads({11}, {comet});
  sim.endTurn();
  ASSERT_TRUE(sim.settle());  // the last count: one Comet
  ASSERT_EQ(progress(Ids::destroyComets), 1);
  sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(comet));
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
  EXPECT_EQ(sim.journal().count("error:"), 0u);
}

}  // namespace
