// Map_X3_2 on the simulated engine: its scenarios (victory, both defeats, a
// resume, each also resumed at every turn), and the cases where the finds, the
// rescue counts, the engineers' secondary and the cutscene attacks must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "maps/axis/Map_X3_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X3_2;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The arrivals, each with a tile of its area and a scout of its own to walk there.
enum Arrival { Outpost, EastCamp, SouthCity, Engineers, NwCrates, StormCamp, Lake };
struct ArrivalTile {
  int scout;
  int x;
  int y;
};
constexpr ArrivalTile arrivalTiles[] = {{10, 18, 26}, {11, 24, 11}, {12, 21, 2}, {13, 12, 2},
                                        {14, 4, 21},  {15, 8, 20},  {16, 9, 11}};

constexpr int nestId = 40;

void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(28, 28);
  ASSERT_TRUE(sim.placeUnit(unit(0, Units::L_BUILDING_HQ, 1, 0, 18, 20)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::leaderId, Units::X_LEADER_CAR, 0, 0, 26, 26)));
  ASSERT_TRUE(sim.placeUnit(unit(2, Units::N_BUILDING_CRATES, 1, 0, 18, 6)));
  ASSERT_TRUE(sim.placeUnit(unit(3, Units::N_BUILDING_CRATES, 1, 0, 3, 19)));
  ASSERT_TRUE(sim.placeUnit(unit(4, Units::N_BUILDING_CRATES, 1, 0, 6, 3)));
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(sim.placeUnit(unit(10 + i, Units::X_TANK_ARMORED_CAR, 0, 0, 18 + i, 27)));
  }
  ASSERT_TRUE(sim.placeUnit(unit(20, Units::L_INFANTRY_MG, 1, 2, 24, 20)));
  ASSERT_TRUE(sim.placeUnit(unit(nestId, Units::N_EMPLACEMENT_MG_NEST, 0, 0, 8, 5)));
}

class Map_X3_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X3_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X3_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X3_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X3_2.scn", false},
                      ScenarioCase{"scenarios/Map_X3_2.scn", true},
                      ScenarioCase{"scenarios/Map_X3_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X3_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X3_2_defeat_group.scn", false},
                      ScenarioCase{"scenarios/Map_X3_2_defeat_group.scn", true},
                      ScenarioCase{"scenarios/Map_X3_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X3_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X3_2_Test : public test_support::MapSimTest {
 protected:
  Map_X3_2_Test() : MapSimTest("Map_X3_2", placeWorld, Ids::findUnits) {}

  Map& map() { return scriptAs<Map>(); }
  int status(int missionId) { return sim.missionStatus(missionId); }
  int finds() { return sim.mission(Ids::findUnits)->progress; }

  void find(Arrival a) {
    const ArrivalTile& t = arrivalTiles[a];
    ASSERT_TRUE(sim.moveUnit(t.scout, t.x, t.y)) << a;
    ASSERT_TRUE(sim.settle());
  }
  void destroySquad(int squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  // The player's rows of a skirmish list.
  void destroyGroup(const std::vector<int>& ids, int rows) {
    for (int row = 0; row < rows; ++row) ASSERT_TRUE(sim.destroyUnit(ids[row])) << ids[row];
  }
  // To the computer's turn (an odd turn) or back to the player's.
  void toComputerTurn() {
    if (sim.currentPlayer() == 0) sim.endTurn();
  }
  void toPlayerTurn() {
    if (sim.currentPlayer() == 1) sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  bool defeated() { return sim.gameOver() && !sim.victory(); }
};

// Any order of finds: a popup after each of the first six, the mission done at the
// seventh; the east camp, found last with every rescue won, brings the victory.
TEST_F(Map_X3_2_Test, TheLastFindWinsWhenEveryRescueIsWon) {
  startAndPlayIntro();
  const struct {
    Arrival arrival;
    int squads[2];
  } skirmishes[] = {{Lake, {14, -1}},       {StormCamp, {7, -1}}, {Engineers, {5, -1}},
                    {NwCrates, {6, -1}},    {SouthCity, {3, -1}}, {Outpost, {1, 2}}};
  int found = 0;
  for (const auto& s : skirmishes) {
    find(s.arrival);
    ++found;
    EXPECT_EQ(finds(), found);
    EXPECT_EQ(status(Ids::findUnits), MissionStatus::IN_PROGRESS);
    for (int squad : s.squads) {
      if (squad > 0) destroySquad(squad);
    }
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.journal().count("showMissionStatus 1"), 6u);
  // The south city's second squad, one round later.
  toComputerTurn();
  sim.endTurn(2);
  destroySquad(4);
  toPlayerTurn();
  for (int id : {Ids::rescueOutpost, Ids::rescueSouthCity, Ids::rescueEngi, Ids::rescueNwCrate,
                 Ids::rescueBikers, Ids::rescueLake}) {
    EXPECT_EQ(status(id), MissionStatus::ACCOMPLISHED) << id;
  }
  EXPECT_FALSE(sim.gameOver());
  find(EastCamp);
  EXPECT_EQ(status(Ids::findUnits), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.victory());
}

// A two-squad skirmish completes at its second squad, whichever came first and whenever.
TEST_F(Map_X3_2_Test, TwoSquadRescuesWaitForBothSquads) {
  startAndPlayIntro();
  destroySquad(2);  // the outpost's placed squad, before the outpost is found
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("outpostEventCompletion")->asInt(), 1);
  find(Outpost);
  find(SouthCity);
  destroySquad(1);
  destroySquad(3);  // before the south city's reinforcements come
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(Ids::rescueOutpost), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(status(Ids::rescueSouthCity), MissionStatus::IN_PROGRESS);
  sim.endTurn(3);  // the computer's turn of the next round: they come anyway
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(4).size(), 4u);
  destroySquad(4);
  toPlayerTurn();
  EXPECT_EQ(status(Ids::rescueSouthCity), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.dictValue("southCityEventCompletion")->asInt(), 2);
}

// A group lost once its skirmish is won, its accomplishment still queued, is no defeat;
// the east camp's units are watched by nothing.
TEST_F(Map_X3_2_Test, GroupsLostAfterTheirRescueOrUnwatchedLoseNothing) {
  startAndPlayIntro();
  find(EastCamp);
  find(Lake);
  const std::vector<int> lake = map().lakeEventIds;
  toComputerTurn();
  destroySquad(14);
  destroyGroup(lake, 3);
  ASSERT_TRUE(sim.destroyUnit(1000));
  ASSERT_TRUE(sim.destroyUnit(1001));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(Ids::rescueLake), MissionStatus::IN_PROGRESS);
  toPlayerTurn();
  EXPECT_EQ(status(Ids::rescueLake), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
  EXPECT_TRUE(sim.triggerRegistered("showCutscenes"));
}

// The engineers' secondary, by how an engineer is lost and when.
struct EngineerCase {
  const char* name;
  void (*lose)(sim::Simulator&, const std::vector<int>& engineers);
  int secondary;  // rescueAllEngi after the loss has played out
};

void onFoot(sim::Simulator& sim, const std::vector<int>& e) { ASSERT_TRUE(sim.destroyUnit(e[0])); }
void mounted(sim::Simulator& sim, const std::vector<int>& e) {
  ASSERT_TRUE(sim.switchUnit(e[1], Units::X_TRUCK_INFANTRY_MOUNT));
  ASSERT_TRUE(sim.destroyUnit(e[1]));
}
void inNest(sim::Simulator& sim, const std::vector<int>& e) {
  ASSERT_TRUE(sim.occupy(nestId, e[2]));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.triggerRegistered("onEngineerDestroyed" + std::to_string(nestId)));
  ASSERT_TRUE(sim.destroyUnit(nestId));
}
void nestAfterLeaving(sim::Simulator& sim, const std::vector<int>& e) {
  ASSERT_TRUE(sim.occupy(nestId, e[2]));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.unload(nestId, e[2]));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.triggerRegistered("onEngineerDestroyed" + std::to_string(nestId)));
  ASSERT_TRUE(sim.destroyUnit(nestId));
}
void otherUnit(sim::Simulator& sim, const std::vector<int>&) { ASSERT_TRUE(sim.destroyUnit(10)); }

class Map_X3_2_Engineers : public Map_X3_2_Test,
                           public ::testing::WithParamInterface<EngineerCase> {};

TEST_P(Map_X3_2_Engineers, ALossFailsTheSecondaryInThePlayersTurn) {
  const EngineerCase& c = GetParam();
  startAndPlayIntro();
  find(Engineers);
  const std::vector<int> engineers = map().engineerEventIds;
  toComputerTurn();
  c.lose(sim, engineers);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(Ids::rescueAllEngi), MissionStatus::IN_PROGRESS);  // deferred
  toPlayerTurn();
  EXPECT_EQ(status(Ids::rescueAllEngi), c.secondary);
  // The engineers' rescue does not hang on its secondary.
  destroySquad(5);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(Ids::rescueEngi), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(status(Ids::rescueAllEngi), c.secondary == MissionStatus::FAILED
                                            ? MissionStatus::FAILED
                                            : MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X3_2_Engineers,
    ::testing::Values(EngineerCase{"OnFoot", onFoot, MissionStatus::FAILED},
                      EngineerCase{"Mounted", mounted, MissionStatus::FAILED},
                      EngineerCase{"InsideANest", inNest, MissionStatus::FAILED},
                      EngineerCase{"NestLostAfterLeavingIt", nestAfterLeaving,
                                   MissionStatus::IN_PROGRESS},
                      EngineerCase{"NoEngineer", otherUnit, MissionStatus::IN_PROGRESS}),
    test_support::ByName());

// Won in the computer's turn, then an engineer lost in the same turn: the rescue plays
// first, then the failure; an engineer lost after the secondary has ended changes nothing.
TEST_F(Map_X3_2_Test, AnEngineerLostAfterTheRescueWasWonStillFailsTheSecondary) {
  startAndPlayIntro();
  find(Engineers);
  const std::vector<int> engineers = map().engineerEventIds;
  toComputerTurn();
  destroySquad(5);
  ASSERT_TRUE(sim.destroyUnit(engineers[3]));
  toPlayerTurn();
  EXPECT_EQ(status(Ids::rescueEngi), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(status(Ids::rescueAllEngi), MissionStatus::FAILED);
  ASSERT_TRUE(sim.destroyUnit(engineers[0]));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(Ids::rescueAllEngi), MissionStatus::FAILED);
  EXPECT_FALSE(sim.gameOver());
}

// The cutscene's shot at an engineer comes before they are watched.
TEST_F(Map_X3_2_Test, TheCutsceneShotAtAnEngineerIsNoLoss) {
  sim.setScriptedAttackDamage(100);
  startAndPlayIntro();
  find(Engineers);
  EXPECT_EQ(sim.unit(map().engineerEventIds[1]), nullptr);
  toComputerTurn();
  toPlayerTurn();
  EXPECT_EQ(status(Ids::rescueAllEngi), MissionStatus::IN_PROGRESS);
}

// The outpost's MG is fired at twice: a first shot that kills it leaves the second
// nothing to aim at, and the cutscene goes on to its end.
TEST_F(Map_X3_2_Test, ASecondShotAtAUnitTheFirstKilledIsSkipped) {
  sim.setScriptedAttackDamage(100);
  startAndPlayIntro();
  const std::size_t from = sim.journal().size();
  find(Outpost);
  const std::vector<int>& ids = map().outpostEventIds;
  EXPECT_EQ(sim.unit(ids[3]), nullptr);
  EXPECT_EQ(sim.journal().count("attackUnitEx " + std::to_string(ids[4]) + " "), 0u);
  EXPECT_EQ(sim.errorCount(from), 0u);
  EXPECT_EQ(status(Ids::rescueOutpost), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::outpostReinforcements), 2);
}

// The alert aims the camera off the map's edges, and plays once.
struct StormCase {
  const char* name;
  int x, y;
  int cameraX, cameraY;
};

class Map_X3_2_Storm : public Map_X3_2_Test, public ::testing::WithParamInterface<StormCase> {};

TEST_P(Map_X3_2_Storm, TheAlertAimsOffTheEdges) {
  const StormCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(10, c.x, c.y));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("moveCameraEx " + std::to_string(c.cameraX) + " " +
                                     std::to_string(c.cameraY) + " 0.7 3 true"));
  ASSERT_TRUE(sim.moveUnit(11, 2, 10));  // the belt again
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_X3_2_PRIMARY1_FLAVOR2"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X3_2_Storm,
                         ::testing::Values(StormCase{"WestEdge", 3, 9, 4, 11},
                                           StormCase{"EastSide", 13, 18, 11, 18},
                                           StormCase{"SouthEastCorner", 12, 26, 10, 24},
                                           StormCase{"Middle", 7, 13, 7, 15}),
                         test_support::ByName());

}  // namespace
