// Map_L2_2 on the simulated engine: its scenarios (straight and resumed at
// every turn), then the cases where the hunt must hold: the countdown's length
// however late it starts, the time mission by the round of the kill, the radar
// rectangles' edges, which trail a sequence of requests shows, and an escape
// interrupted by a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "maps/allied/Map_L2_2.h"
#include "shared/constants.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L2_2;
using M = Map::missionIds;
using test_support::ScenarioCase;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kLeader = 1;
constexpr int kInfantry = 2;
constexpr int kTank = 3;
constexpr int kCar = 4;
constexpr int kSpy = Map::ENEMY_SPY_UNIT_ID;
constexpr const char* kTrailShown = "displaySubtitle T_CAMP_L2_2_LOCATED_FLAVOR1";

// The world of the scenario files, read from the victory scenario's set-up.
void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L2_2.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_L2_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_L2_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L2_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_L2_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L2_2.scn", false},
                      ScenarioCase{"scenarios/Map_L2_2.scn", true},
                      ScenarioCase{"scenarios/Map_L2_2_late.scn", false},
                      ScenarioCase{"scenarios/Map_L2_2_late.scn", true},
                      ScenarioCase{"scenarios/Map_L2_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L2_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L2_2_defeat_escape.scn", false},
                      ScenarioCase{"scenarios/Map_L2_2_defeat_escape.scn", true},
                      ScenarioCase{"scenarios/Map_L2_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L2_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_L2_2_Test : public test_support::MapSimTest {
 protected:
  Map_L2_2_Test() : MapSimTest("Map_L2_2", placeWorld, M::DESTROY_ENEMY_SPY) {}

  // On to the player's turn of the round, everything it started played out.
  void toPlayerTurnOfRound(int round) {
    while (sim.currentRound() < round && !sim.gameOver()) {
      sim.endTurn(2);
      ASSERT_TRUE(sim.settle());
    }
    ASSERT_EQ(sim.currentPlayer(), 0);
  }
  void move(int id, int x, int y) {
    auto moved = sim.moveUnit(id, x, y);
    ASSERT_TRUE(moved) << id << ": " << moved.error;
    ASSERT_TRUE(sim.settle());
  }
  // The radar mission open: a unit on the line at x 5.
  void openRadarMission() {
    move(kInfantry, 5, 12);
    ASSERT_EQ(sim.missionStatus(M::DETECT_ENEMIES), MissionStatus::IN_PROGRESS);
  }
  int dictInt(const char* key) {
    const auto v = sim.dictValue(key);
    return v ? v->asInt() : -1;
  }
  void expectSpyAt(int x, int y) {
    const sim::UnitRecord* spy = sim.unit(kSpy);
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->x, x);
    EXPECT_EQ(spy->y, y);
  }
};

// ---- Countdown ------------------------------------------------------------------------------

// Six computer turn ends from the start, however late it comes: turn ends
// before the start do not count towards it.
struct CountdownCase {
  const char* name;
  int startRound;
  bool byEntering;  // else the player's turn of round 19 starts it
  int escapeRound;
};

class Map_L2_2_Countdown : public Map_L2_2_Test,
                           public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Map_L2_2_Countdown, TheSpyEscapesAtTheSixthComputerTurnEnd) {
  const auto& c = GetParam();
  startAndPlayIntro();
  toPlayerTurnOfRound(c.startRound);
  EXPECT_EQ(dictInt("countdownCounter"), 1);
  if (c.byEntering) move(kTank, 26, 14);
  ASSERT_TRUE(sim.dictValue("countdownStarted")->asBool());

  toPlayerTurnOfRound(c.escapeRound - 1);
  EXPECT_FALSE(sim.gameOver());
  expectSpyAt(35, 20);  // route tile 8
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L2_2_HURRY_FLAVOR1"), 1u);

  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.currentRound(), c.escapeRound);
  expectSpyAt(36, 23);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L2_2_ESCAPE_FLAVOR1"), 1u);
  EXPECT_EQ(sim.missionStatus(M::IN_TIME), MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(Starts, Map_L2_2_Countdown,
                         ::testing::Values(CountdownCase{"EnteredInRound3", 3, true, 9},
                                           CountdownCase{"EnteredInRound12", 12, true, 18},
                                           CountdownCase{"ByTimeInRound19", 19, false, 25}),
                         test_support::ByName());

// Saved while the escape plays (its waits dropped), the resumed game plays it
// again at once rather than a round later.
TEST_F(Map_L2_2_Test, AnEscapeCutShortByASaveStillEndsTheMapInItsRound) {
  startAndPlayIntro();
  move(kTank, 26, 14);
  toPlayerTurnOfRound(5);
  sim.endTurn(2);
  sim.runFor(1.5);
  ASSERT_FALSE(sim.gameOver());
  ASSERT_FALSE(sim.idle());
  saveAndResume();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.currentRound(), 6);
  expectSpyAt(36, 23);
}

// ---- Victory --------------------------------------------------------------------------------

// The spy's loss wins at once, in either side's turn; the time mission only
// while the round plus 1 is below 20. The radar mission keeps its status.
struct VictoryCase {
  const char* name;
  int round;
  bool computersTurn;
  int inTime;
};

class Map_L2_2_Victory : public Map_L2_2_Test,
                         public ::testing::WithParamInterface<VictoryCase> {};

TEST_P(Map_L2_2_Victory, TheTimeMissionGoesByTheRound) {
  const auto& c = GetParam();
  startAndPlayIntro();
  toPlayerTurnOfRound(c.round);
  if (c.computersTurn) sim.endTurn();
  destroy({kSpy});
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.currentPlayer(), c.computersTurn ? 1 : 0);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_SPY), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(M::IN_TIME), c.inTime);
  EXPECT_EQ(sim.missionStatus(M::DETECT_ENEMIES), MissionStatus::NOT_STARTED);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, Map_L2_2_Victory,
    ::testing::Values(VictoryCase{"Round0", 0, false, MissionStatus::ACCOMPLISHED},
                      VictoryCase{"Round18", 18, false, MissionStatus::ACCOMPLISHED},
                      VictoryCase{"Round18ComputersTurn", 18, true, MissionStatus::ACCOMPLISHED},
                      VictoryCase{"Round19", 19, false, MissionStatus::IN_PROGRESS},
                      VictoryCase{"Round21ComputersTurn", 21, true, MissionStatus::IN_PROGRESS}),
    test_support::ByName());

// ---- Radar ----------------------------------------------------------------------------------

// A scan that finds enemies counts wherever it looks; it shows the trail of the
// zone whose rectangle (corner x to x + 5, corner y - 4 to y) holds the target.
struct RadarCase {
  const char* name;
  int x, y;
  int zone;  // 0: none
};

class Map_L2_2_Radar : public Map_L2_2_Test, public ::testing::WithParamInterface<RadarCase> {};

TEST_P(Map_L2_2_Radar, TheRectangleOfTheTargetGivesTheTrail) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openRadarMission();
  const auto mark = sim.journal().size();
  ASSERT_TRUE(sim.radar(0, c.x, c.y, 1));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(M::DETECT_ENEMIES)->progress, 1);
  EXPECT_EQ(dictInt("enemySpyShadowSpawnMarker"), c.zone);
  EXPECT_EQ(sim.journal().count(kTrailShown, mark), c.zone == 0 ? 0u : 1u);
  if (c.zone == 0) return;
  const Map::SquadRow& row = Map::trailZones[static_cast<std::size_t>(c.zone - 1)];
  EXPECT_TRUE(sim.journal().contains("spawnUnit 1 47 " + std::to_string(row.startX) + " " +
                                         std::to_string(row.startY) + " 0",
                                     mark));
  EXPECT_TRUE(sim.journal().contains(
      "moveUnitEx 1001 " + std::to_string(row.endX) + " " + std::to_string(row.endY), mark));
  EXPECT_EQ(sim.unit(1001), nullptr);
  EXPECT_EQ(dictInt("enemySpyShadowWaveCounter"), row.wave);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Map_L2_2_Radar,
    ::testing::Values(RadarCase{"NorthWestCorner", 10, 21, 1}, RadarCase{"NorthWestFar", 15, 17, 1},
                      RadarCase{"EastOfNorthWest", 16, 19, 0},
                      RadarCase{"BetweenNorthWestAndWest", 12, 16, 0}, RadarCase{"WestCorner", 8, 15, 2},
                      RadarCase{"WestFar", 13, 11, 2}, RadarCase{"AboveWest", 10, 10, 0},
                      RadarCase{"SouthWestFar", 13, 2, 3}, RadarCase{"WestOfSouthWest", 7, 4, 0},
                      RadarCase{"NorthEastCorner", 20, 21, 4},
                      RadarCase{"NorthEastFar", 25, 17, 4}, RadarCase{"SouthEastCorner", 18, 9, 5},
                      RadarCase{"SouthEastFar", 23, 5, 5}, RadarCase{"EastOfSouthEast", 24, 7, 0},
                      RadarCase{"FarEast", 30, 10, 0}),
    test_support::ByName());

// Only scans that find enemies count: three of them end the mission, and the
// radar trigger with it; a scan finding nothing neither counts nor shows a trail.
TEST_F(Map_L2_2_Test, OnlyScansThatFindEnemiesCount) {
  startAndPlayIntro();
  openRadarMission();
  ASSERT_TRUE(sim.radar(0, 9, 13, 0));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(M::DETECT_ENEMIES)->progress, 0);
  EXPECT_EQ(sim.journal().count(kTrailShown), 0u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(sim.radar(0, 30, 10, 4));
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.missionStatus(M::DETECT_ENEMIES), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.journal().contains("removeTrigger onRadar"));
  const auto mark = sim.journal().size();
  ASSERT_TRUE(sim.radar(0, 30, 10, 4));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("ENEMIES_DETECTED", mark));
  EXPECT_EQ(dictInt("detectedEnemiesWithRadar"), 3);
}

// ---- Trails ---------------------------------------------------------------------------------

// A sequence of trail requests: a unit driven to a tile (e), an Axis unit
// destroyed (k), a radar scan finding one enemy (r) or a whole round played (t).
struct Step {
  char kind;
  int a = 0, b = 0;
};
struct TrailCase {
  const char* name;
  std::vector<Step> steps;
  std::size_t trails;
  int wave;
  int marker;
  bool lossTriggerRemoved;
};

class Map_L2_2_Trails : public Map_L2_2_Test, public ::testing::WithParamInterface<TrailCase> {};

TEST_P(Map_L2_2_Trails, AtMostOneTrailPerWave) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openRadarMission();
  for (const Step& s : c.steps) {
    switch (s.kind) {
      case 'e': move(kCar, s.a, s.b); break;
      case 'k': destroy({s.a}); break;
      case 'r': ASSERT_TRUE(sim.radar(0, s.a, s.b, 1)); break;
      case 't': sim.endTurn(2); break;
      default: FAIL() << s.kind;
    }
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.journal().count(kTrailShown), c.trails);
  EXPECT_EQ(dictInt("enemySpyShadowWaveCounter"), c.wave);
  EXPECT_EQ(dictInt("enemySpyShadowSpawnMarker"), c.marker);
  EXPECT_EQ(sim.journal().contains("removeTrigger onEnemyUnitDestroyed"), c.lossTriggerRemoved);
  EXPECT_FALSE(sim.journal().contains("UNEXPECTED OUTCOME"));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Map_L2_2_Trails,
    ::testing::Values(
        TrailCase{"WestThenEast", {{'r', 9, 13}, {'t'}, {'e', 20, 8}}, 2, 2, 5, false},
        TrailCase{"EastFirstBarsTheWest", {{'k', 16}, {'t'}, {'e', 13, 18}, {'r', 9, 13}}, 1,
                  2, 2, true},
        TrailCase{"EastByAZoneKeepsTheLossTrigger", {{'e', 20, 8}}, 1, 2, 5, false},
        TrailCase{"EastByAZoneThenALoss", {{'e', 20, 8}, {'t'}, {'k', 10}}, 1, 2, 1, true},
        TrailCase{"SecondRequestInTheSameTurn", {{'e', 13, 18}, {'k', 17}}, 1, 1, 1, false},
        TrailCase{"SecondRequestAfterTheComputersTurn",
                  {{'e', 13, 18}, {'t'}, {'k', 17}}, 2, 2, 4, true},
        TrailCase{"WestAfterWest", {{'e', 13, 18}, {'t'}, {'k', 12}, {'r', 12, 3}}, 1, 1, 3,
                  false},
        TrailCase{"SquadsWithoutATrail",
                  {{'k', 20}, {'k', 21}, {'k', 22}, {'k', 24}, {'k', 25}, {'k', 26}, {'k', 54}},
                  0, 0, 30, false}),
    test_support::ByName());

// Zone trails asked for in the computer's turn play at the player's next turn.
TEST_F(Map_L2_2_Test, ATrailAskedForInTheComputersTurnPlaysInThePlayersTurn) {
  startAndPlayIntro();
  sim.endTurn();
  destroy({18});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count(kTrailShown), 0u);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count(kTrailShown), 1u);
  EXPECT_EQ(dictInt("enemySpyShadowWaveCounter"), 2);
}

// Saved in the computer's turn with a trail queued, the resumed game still
// shows it at the player's next turn; one that has played is not shown again.
struct PendingTrailCase {
  const char* name;
  bool playedBeforeTheSave;
  std::size_t trails;
};

class Map_L2_2_PendingTrail : public Map_L2_2_Test,
                              public ::testing::WithParamInterface<PendingTrailCase> {};

TEST_P(Map_L2_2_PendingTrail, TheResumedGameShowsWhatWasDue) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.playedBeforeTheSave) move(kCar, 20, 8);
  sim.endTurn();
  if (!c.playedBeforeTheSave) destroy({18});
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.currentPlayer(), 1);
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count(kTrailShown), c.trails);
  EXPECT_EQ(dictInt("enemySpyShadowWaveCounter"), 2);
}

INSTANTIATE_TEST_SUITE_P(Saves, Map_L2_2_PendingTrail,
                         ::testing::Values(PendingTrailCase{"Queued", false, 1},
                                           PendingTrailCase{"Played", true, 1}),
                         test_support::ByName());

// ---- Orders of events a real game produces ---------------------------------------------------

// The spy destroyed while the intro still plays: the intro's end opens no
// mission again, and the victory holds.
TEST_F(Map_L2_2_Test, TheSpyDestroyedDuringTheIntroStillWins) {
  sim.startGame();
  sim.runFor(2);
  ASSERT_EQ(sim.missionStatus(M::DESTROY_ENEMY_SPY), MissionStatus::NOT_STARTED);
  destroy({kSpy});
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_SPY), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
}

// A route position read back from a save outside the route (a damaged save) is
// logged and read as its nearest bound: the spy is never sent off the route.
struct RouteCase {
  const char* name;
  int saved;
  int readAs;
};

class Map_L2_2_Route : public Map_L2_2_Test, public ::testing::WithParamInterface<RouteCase> {
 protected:
  // Saves, writes the route position into the save file, and resumes from it.
  void resumeWithWaypointCounter(int value) {
    ASSERT_TRUE(sim.save(savePath()));
    nlohmann::json save;
    {
      std::ifstream in(savePath());
      save = nlohmann::json::parse(in);
    }
    bool found = false;
    for (auto& entry : save.at("world").at("dictionary")) {
      if (entry.at(0) == "waypointCounter") {
        entry[1] = nlohmann::json{{"int", value}};
        found = true;
      }
    }
    ASSERT_TRUE(found);
    std::ofstream(savePath(), std::ios::trunc) << save.dump();
    auto resumed = sim.resume(savePath());
    ASSERT_TRUE(resumed) << resumed.error;
  }
};

TEST_P(Map_L2_2_Route, ASavedPositionOffTheRouteIsReadAsItsBound) {
  const auto& c = GetParam();
  startAndPlayIntro();
  move(kTank, 26, 14);
  sim.endTurn(2);  // the hurry: the countdown's first turn end
  ASSERT_TRUE(sim.settle());
  const sim::UnitRecord* before = sim.unit(kSpy);
  ASSERT_NE(before, nullptr);
  const int beforeX = before->x, beforeY = before->y;
  resumeWithWaypointCounter(c.saved);
  EXPECT_TRUE(sim.journal().contains("saved value waypointCounter out of range: " +
                                     std::to_string(c.saved)));
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("exception"));
  const sim::UnitRecord* spy = sim.unit(kSpy);
  ASSERT_NE(spy, nullptr);
  const int moved = std::min(Map::ENEMY_SPY_MAX_SPEED_PER_TURN,
                             Map::NUMBER_OF_COUNTDOWN_TILES + 1 - c.readAs);
  if (moved > 0) {
    EXPECT_EQ(dictInt("waypointCounter"), c.readAs + moved);
    const Waypoint last = Map::_enemySpyWaypoints[c.readAs + moved - 2];
    EXPECT_EQ(spy->x, last.x);
    EXPECT_EQ(spy->y, last.y);
  } else {
    EXPECT_EQ(spy->x, beforeX);  // at the end of the route: it stays
    EXPECT_EQ(spy->y, beforeY);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, Map_L2_2_Route,
    ::testing::Values(RouteCase{"Zero", 0, 1}, RouteCase{"Negative", -5, 1},
                      RouteCase{"PastTheEnd", 40, Map::NUMBER_OF_COUNTDOWN_TILES + 1}),
    test_support::ByName());

}  // namespace
