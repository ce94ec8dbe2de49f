// Map_X5_1 on the simulated engine: its scenarios (victory, two defeats, a
// resume, each also resumed at every turn), and the cases where the outpost's
// fall, the wave schedule, the loss count and the end tests must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "maps/axis/Map_X5_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X5_1;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kLeader = 3;
constexpr int kFirstUnit = 4;  // eleven more counted units, 4 to 14

// The world of scenarios/Map_X5_1.scn, reduced to what the script reads.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(30, 24);
  ASSERT_TRUE(sim.placeUnit(unit(Map::enemyBuildingIds::airfield, Units::L_BUILDING_AIRFIELD, 1, 0, 3, 12)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::enemyBuildingIds::outpost, Units::N_BUILDING_OCCUPIED, 1, 0, 3, 15)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::playerDepotId, Units::X_BUILDING_HQ, 0, 0, 25, 21)));
  ASSERT_TRUE(sim.placeUnit(unit(kLeader, Units::X_LEADER_CAR, 0, 0, 6, 20)));
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(sim.placeUnit(unit(kFirstUnit + i, Units::X_INFANTRY_MG, 0, 0, 2 + i, 22)));
  }
  ASSERT_TRUE(sim.placeUnit(unit(27, Units::L_INFANTRY_MG, 1, 8, 3, 16)));
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X5_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X5_1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X5_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X5_1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X5_1.scn", false},
                      ScenarioCase{"scenarios/Map_X5_1.scn", true},
                      ScenarioCase{"scenarios/Map_X5_1_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X5_1_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X5_1_defeat_units.scn", false},
                      ScenarioCase{"scenarios/Map_X5_1_defeat_units.scn", true},
                      ScenarioCase{"scenarios/Map_X5_1_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X5_1_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X5_1_Test : public test_support::MapSimTest {
 protected:
  Map_X5_1_Test() : MapSimTest("Map_X5_1", placeWorld, Ids::getOutpost) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  void retreat(int id) {
    ASSERT_TRUE(sim.moveUnit(id, 18, 9));
    ASSERT_TRUE(sim.settle());
  }
};

// Taken or destroyed, the outpost starts the same retreat, once.
class Map_X5_1_Outpost : public Map_X5_1_Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Map_X5_1_Outpost, CapturedOrDestroyedTheRetreatBegins) {
  const bool captured = GetParam();
  startAndPlayIntro();
  if (captured) {
    ASSERT_TRUE(sim.capture(kFirstUnit, Map::enemyBuildingIds::outpost));
  } else {
    ASSERT_TRUE(sim.destroyUnit(Map::enemyBuildingIds::outpost));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::getOutpost), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(Ids::retreat), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.squadUnits(Map::enemySquadIds::enemyReinforcements1).size(), 5u);
  EXPECT_EQ(sim.journal().count("spawnUnit 1 "), 5u);
  // The outpost's offer is taken away only while it stands.
  EXPECT_EQ(sim.journal().contains("removeReinforcementsFromBase 1 "), captured);
  EXPECT_TRUE(sim.journal().contains("disableComponent 1 4 0"));
  EXPECT_TRUE(sim.journal().contains("disableInteractionButton 1063"));
  const auto orders = sim.orders(Map::enemySquadIds::enemyReinforcements1);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].targetUnit, kLeader);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::ATTACK);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X5_1_Outpost, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Captured" : "Destroyed"; });

// Wave 2 three rounds after the fall, wave 3 from six to ten rounds after, then no more.
TEST_F(Map_X5_1_Test, TheWavesFollowTheRoundTheOutpostFellIn) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kFirstUnit, Map::enemyBuildingIds::outpost));
  ASSERT_TRUE(sim.settle());
  const int fell = sim.currentRound();
  struct Expected {
    int wave2Orders;
    int wave3Orders;
  };
  const Expected afterRound[] = {{0, 0}, {0, 0}, {0, 0}, {3, 0}, {3, 0}, {3, 0},
                                 {3, 3}, {3, 6}, {3, 9}, {3, 12},    {3, 15}, {3, 15}};
  for (int k = 0; k < static_cast<int>(std::size(afterRound)); ++k) {
    sim.endTurn();  // the computer's turn of round fell + k
    EXPECT_EQ(sim.orderCount(Map::enemySquadIds::enemyReinforcements2), afterRound[k].wave2Orders)
        << "round " << fell + k;
    EXPECT_EQ(sim.orderCount(Map::enemySquadIds::enemyReinforcements3), afterRound[k].wave3Orders)
        << "round " << fell + k;
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_TRUE(sim.journal().contains("removeTrigger spawnEnemyReinforcements"));
}

// Losses before the outpost falls are not the retreat's; the fifth after it fails it.
TEST_F(Map_X5_1_Test, OnlyLossesDuringTheRetreatCount) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(kFirstUnit));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::smallLosses), Map::playerUnitsAllowedToLose);
  ASSERT_TRUE(sim.capture(kFirstUnit + 1, Map::enemyBuildingIds::outpost));
  ASSERT_TRUE(sim.settle());
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(sim.destroyUnit(kFirstUnit + 2 + i));
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.missionStatus(Ids::smallLosses), MissionStatus::IN_PROGRESS);
  ASSERT_TRUE(sim.destroyUnit(kFirstUnit + 6));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::smallLosses), MissionStatus::FAILED);
  ASSERT_TRUE(sim.destroyUnit(kFirstUnit + 7));  // failed stays failed
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::smallLosses), MissionStatus::FAILED);
  EXPECT_EQ(sim.dictValue("totalPlayerUnits")->asInt(), 12 - 7);
}

// The last units destroyed after some retreated win the map, with 50 + 10 per unit out.
TEST_F(Map_X5_1_Test, LosingTheRestAfterARetreatWinsWithTheRetreatsReward) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kFirstUnit, Map::enemyBuildingIds::outpost));
  ASSERT_TRUE(sim.settle());
  retreat(kFirstUnit);
  retreat(kLeader);  // the leader car may leave like any unit
  EXPECT_FALSE(sim.gameOver());
  sim.endTurn();  // the rest fall in the computer's turn
  for (int id = kFirstUnit + 1; id < kFirstUnit + 11; ++id) ASSERT_TRUE(sim.destroyUnit(id));
  EXPECT_FALSE(sim.gameOver());
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.mission(Ids::retreat)->experience, 70);
  EXPECT_EQ(sim.missionStatus(Ids::smallLosses), MissionStatus::FAILED);
}

// totalPlayerUnits counts the lost outpost building too, so it reaches 0 with the leader
// car still on the map: the map goes on until no counted unit is left, and the car's
// own retreat then wins it.
struct UnitsLeftCase {
  const char* name;
  bool oneRetreats;
};

class Map_X5_1_UnitsLeft : public Map_X5_1_Test,
                           public ::testing::WithParamInterface<UnitsLeftCase> {};

TEST_P(Map_X5_1_UnitsLeft, TheMapEndsOnlyWhenNoCountedUnitIsLeft) {
  const UnitsLeftCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kFirstUnit, Map::enemyBuildingIds::outpost));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.destroyUnit(Map::enemyBuildingIds::outpost));  // the player's building now
  if (c.oneRetreats) retreat(kFirstUnit);
  for (int id = kFirstUnit + (c.oneRetreats ? 1 : 0); id < kFirstUnit + 11; ++id) {
    ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("totalPlayerUnits")->asInt(), 0);
  EXPECT_FALSE(sim.gameOver());
  retreat(kLeader);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X5_1_UnitsLeft,
                         ::testing::Values(UnitsLeftCase{"AllLostButTheCar", false},
                                           UnitsLeftCase{"OneRetreatedTheRestLost", true}),
                         test_support::ByName());

// The car and the rest fall in one computer turn after a retreat, and the game is saved
// before the player's: the defeat, started first, is the only ending.
TEST_F(Map_X5_1_Test, TheCarAndTheLastUnitsLostTogetherEndTheGameOnce) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kFirstUnit, Map::enemyBuildingIds::outpost));
  ASSERT_TRUE(sim.settle());
  retreat(kFirstUnit);
  sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(kLeader));
  for (int id = kFirstUnit + 1; id < kFirstUnit + 11; ++id) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 0u);
}

}  // namespace
