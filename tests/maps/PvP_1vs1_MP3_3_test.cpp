// PvP_1vs1_MP3_3 on the simulated engine: its scenarios, the six storms on
// their loop (round the end of it, two tiles a round), a save at any turn
// that the storms walk on from, and a save that lacks a storm's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "maps/multiplayer/PvP_1vs1_MP3_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::PvP_1vs1_MP3_3;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class PvP_1vs1_MP3_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(PvP_1vs1_MP3_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "PvP_1vs1_MP3_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, PvP_1vs1_MP3_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/PvP_1vs1_MP3_3.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_MP3_3.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_MP3_3_defeat.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_MP3_3_defeat.scn", true},
                      ScenarioCase{"scenarios/PvP_1vs1_MP3_3_resume.scn", false},
                      ScenarioCase{"scenarios/PvP_1vs1_MP3_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The storms ------------------------------------------------------------------------------

void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(20, 24);
  sim.setFaction(0, FactionId::ALLIES);
  sim.setFaction(1, FactionId::AXIS);
  ASSERT_TRUE(sim.placeUnit(unit(1, Units::L_BUILDING_HQ, 0, 0, 9, 12)));
  ASSERT_TRUE(sim.placeUnit(unit(10, Units::X_BUILDING_HQ, 1, 0, 11, 16)));
}

// The loop tile at an index from 1, as the map's table is written out here.
std::pair<int, int> loopTile(int index) {
  static const std::pair<int, int> tiles[] = {
      {10, 22}, {12, 22}, {13, 21}, {14, 19}, {15, 17}, {16, 15}, {16, 13}, {15, 11},
      {14, 9},  {13, 7},  {12, 5},  {11, 4},  {9, 4},   {7, 5},   {6, 6},   {5, 8},
      {4, 10},  {3, 12},  {4, 14},  {5, 16},  {6, 18},  {7, 20},  {8, 22}};
  return tiles[index - 1];
}

constexpr int startPositions[] = {22, 19, 18, 11, 8, 7};
constexpr int radii[] = {3, 2, 2, 3, 2, 2};

// Where storm N (1 to 6) stands after that many turn starts, turn 0's included.
int positionAfter(int storm, int turnStarts) {
  return (startPositions[storm - 1] - 1 + turnStarts) % 23 + 1;
}

class PvP_1vs1_MP3_3_Test : public test_support::MapSimTest {
 protected:
  PvP_1vs1_MP3_3_Test() : MapSimTest("PvP_1vs1_MP3_3", placeWorld, 0) {}

  // Each storm stands on its loop tile with its radius, and its saved values agree.
  void expectStormsAfter(int turnStarts) {
    ASSERT_EQ(sim.world().sandstorms.size(), 6u);
    for (int storm = 1; storm <= 6; ++storm) {
      const std::string n = std::to_string(storm);
      const auto id = sim.dictValue("sandStorm" + n + "Id");
      ASSERT_TRUE(id) << storm;
      auto it = sim.world().sandstorms.find(id->asInt());
      ASSERT_NE(it, sim.world().sandstorms.end()) << "storm " << storm;
      const int position = positionAfter(storm, turnStarts);
      EXPECT_EQ(std::make_pair(it->second.x, it->second.y), loopTile(position))
          << "storm " << storm << " after " << turnStarts << " turn starts";
      EXPECT_EQ(it->second.radius, radii[storm - 1]) << storm;
      const auto saved = sim.dictValue("currentMovementListPositionOfSandStorm" + n);
      ASSERT_TRUE(saved) << storm;
      EXPECT_EQ(saved->asInt(), position) << "storm " << storm;
    }
  }
};

TEST_F(PvP_1vs1_MP3_3_Test, StormsAreSpawnedOnTheirStartingTiles) {
  std::size_t from = sim.journal().size();
  sim.startGame(-1);
  for (int storm = 1; storm <= 6; ++storm) {
    auto [x, y] = loopTile(startPositions[storm - 1]);
    std::ostringstream spawn;
    spawn << "spawnSandstorm " << x << " " << y << " " << radii[storm - 1] << " false true -> "
          << storm;
    EXPECT_TRUE(sim.journal().contains(spawn.str(), from)) << spawn.str();
  }
  expectStormsAfter(1);  // turn 0 has started: the first step is taken
}

struct WalkCase {
  const char* name;
  int turnsEnded;
};

class PvP_1vs1_MP3_3_Walk : public PvP_1vs1_MP3_3_Test,
                            public ::testing::WithParamInterface<WalkCase> {};

// One step at every turn start of either player: round the end of the loop
// to index 1 (never 24), and a full circuit in 23 turns.
TEST_P(PvP_1vs1_MP3_3_Walk, EachTurnStartMovesEveryStormOneLoopTile) {
  sim.startGame(-1);
  sim.endTurn(GetParam().turnsEnded);
  expectStormsAfter(GetParam().turnsEnded + 1);
}

INSTANTIATE_TEST_SUITE_P(Turns, PvP_1vs1_MP3_3_Walk,
                         ::testing::Values(WalkCase{"firstComputerTurnWrapsStorm1", 1},
                                           WalkCase{"oneRound", 2},
                                           WalkCase{"storm2RoundTheEnd", 5},
                                           WalkCase{"fullCircuit", 23},
                                           WalkCase{"pastACircuit", 30}),
                         test_support::ByName());

struct SaveCase {
  const char* name;
  int savedInTurn;
};

class PvP_1vs1_MP3_3_Saved : public PvP_1vs1_MP3_3_Test,
                             public ::testing::WithParamInterface<SaveCase> {};

// The resumed script knows each storm's id and place: the storms walk on
// exactly as in a match never saved.
TEST_P(PvP_1vs1_MP3_3_Saved, StormsWalkOnFromWhereTheyWereSaved) {
  const int savedIn = GetParam().savedInTurn;
  sim.startGame(-1);
  sim.endTurn(savedIn);
  saveAndResume();
  expectStormsAfter(savedIn + 1);
  sim.endTurn(3);
  expectStormsAfter(savedIn + 4);
}

INSTANTIATE_TEST_SUITE_P(Turns, PvP_1vs1_MP3_3_Saved,
                         ::testing::Values(SaveCase{"atTheStart", 0},
                                           SaveCase{"inTheComputersTurn", 1},
                                           SaveCase{"withStorm1AtIndex5", 5},
                                           SaveCase{"withStorm1AtTheEnd", 22}),
                         test_support::ByName());

// A save whose dictionary lacks storm 1's place reads it as -1: the storm
// starts the loop again at index 1 rather than point off it.
TEST_F(PvP_1vs1_MP3_3_Test, AMissingPlaceStartsTheLoopAgain) {
  sim.startGame(-1);
  sim.endTurn(2);
  ASSERT_TRUE(sim.save(savePath()));
  std::string text;
  {
    std::ifstream in(savePath());
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  const std::string key = "\"currentMovementListPositionOfSandStorm1\"";
  const auto at = text.find(key);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, key.size(), "\"someOtherKey\"");
  std::ofstream(savePath(), std::ios::trunc) << text;
  ASSERT_TRUE(sim.resume(savePath()));

  const std::size_t from = sim.journal().size();
  sim.endTurn();
  EXPECT_FALSE(sim.journal().contains("exception", from));
  EXPECT_EQ(sim.dictValue("currentMovementListPositionOfSandStorm1")->asInt(), 1);
  const auto& storm1 = sim.world().sandstorms.at(1);
  EXPECT_EQ(std::make_pair(storm1.x, storm1.y), loopTile(1));
}

}  // namespace
