// Map_L1_2 on the simulated engine: its scenario files as mission-sim plays
// them, the tank and mine counts (kinds, clamping, counts reached before the
// briefing), the tank-destroyer losses, the crossing on foot or by air,
// objectives reached before their missions open, the column of the briefing
// and its mine, the drop trigger of a resumed game, the warnings, the
// standing orders and the keep-alive reward at victory.
#include "maps/allied/Map_L1_2.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L1_2;
using M = Map::missionIds;
using test_support::ScenarioCase;

// Units of the world of scenarios/Map_L1_2.scn (see its header).
constexpr int kWolverines[] = {1, 2, 3};
constexpr int kInfantry = 4;  // walks into column 5
constexpr int kCruiser = 5;   // crosses to the far side
constexpr int kAxisInfantry = 13;
constexpr int kAirfield = Map::ENEMY_AIRFIELD_UNIT_ID;
constexpr int kLeader = Map::ENEMY_LEADER_ID;
constexpr int kLeaderTank = 1001;  // the player's, driven in by the intro
constexpr int kLeaderX = 24, kLeaderY = 14;
// The twelve Axis tanks, templates 40 to 46.
constexpr int kTanks[] = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 38, 39};

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L1_2.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    const sim::UnitSpec placed = test_support::unit(p);
    ASSERT_TRUE(p.mine ? sim.placeMine(placed) : sim.placeUnit(placed)) << p.id;
  }
}

class MapL1_2Test : public test_support::MapSimTest {
 protected:
  MapL1_2Test() : MapSimTest("Map_L1_2", placeWorld, M::DO_NOT_LOSE_WOLVERINES) {}

  // The infantry walks into column 5: the minefield briefing plays out.
  void brief() {
    ASSERT_TRUE(sim.moveUnit(kInfantry, 5, 20));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::CROSS_MINEFIELD), MissionStatus::IN_PROGRESS);
  }
  // The cruiser reaches the far side on foot.
  void cross() {
    ASSERT_TRUE(sim.moveUnit(kCruiser, 19, 12));
    ASSERT_TRUE(sim.settle());
  }
  void destroyTanks(int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_LT(tanksDestroyed_, static_cast<int>(std::size(kTanks)));
      ASSERT_TRUE(sim.destroyUnit(kTanks[tanksDestroyed_++]));
    }
  }
  void disarmMines(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sim.mineDisarmed(1));
  }
  void loseWolverines(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sim.destroyUnit(kWolverines[wolverinesLost_++]));
  }
  const sim::Mission& mission(int id) {
    const sim::Mission* m = sim.mission(id);
    EXPECT_NE(m, nullptr) << id;
    static const sim::Mission none;
    return m ? *m : none;
  }
  engine::DictValue dict(const char* key) { return sim.dictValue(key).value_or(engine::DictValue()); }
  Map& script() { return scriptAs<Map>(); }
  // Where the first journal entry containing the fragment stands, or -1.
  long indexOf(std::string_view fragment) {
    long i = 0;
    for (const auto& e : sim.journal().entries()) {
      if (e.text().find(fragment) != std::string_view::npos) return i;
      ++i;
    }
    return -1;
  }

  int tanksDestroyed_ = 0;
  int wolverinesLost_ = 0;
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class MapL1_2Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(MapL1_2Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L1_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapL1_2Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L1_2.scn", false},
                      ScenarioCase{"scenarios/Map_L1_2.scn", true},
                      ScenarioCase{"scenarios/Map_L1_2_paratroopers.scn", false},
                      ScenarioCase{"scenarios/Map_L1_2_paratroopers.scn", true},
                      ScenarioCase{"scenarios/Map_L1_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L1_2_resume.scn", true},
                      ScenarioCase{"scenarios/Map_L1_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L1_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L1_2_defeat_wolverines.scn", false},
                      ScenarioCase{"scenarios/Map_L1_2_defeat_wolverines.scn", true}),
    test_support::scenarioCaseName);

// ---- Tanks and mines ------------------------------------------------------------------------

struct KindCase {
  const char* name;
  int unitId;
  bool counts;
};

class MapL1_2TankKinds : public MapL1_2Test, public ::testing::WithParamInterface<KindCase> {};

// The count rests on the numbering of the templates: 40 up to, not including, 47.
TEST_P(MapL1_2TankKinds, OnlyTanksCount) {
  const auto& c = GetParam();
  startAndPlayIntro();
  brief();
  ASSERT_TRUE(sim.destroyUnit(c.unitId));
  ASSERT_TRUE(sim.settle());
  const int expected = c.counts ? 1 : 0;
  EXPECT_EQ(mission(M::DESTROY_ALL_TANKS).progress, expected);
  EXPECT_EQ(dict("enemyTanksDestroyed"), engine::DictValue(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Units, MapL1_2TankKinds,
    ::testing::Values(KindCase{"ArmouredCar", 15, false}, KindCase{"LeaderCar", kLeader, false},
                      KindCase{"Infantry", 14, false}, KindCase{"MobileAa", 30, false},
                      KindCase{"FiatL6", 20, true}, KindCase{"PanzerII", 21, true},
                      KindCase{"FiatM14", 22, true}, KindCase{"PanzerIII", 23, true},
                      KindCase{"PanzerIV", 24, true}, KindCase{"Heavy", 25, true},
                      KindCase{"TankDestroyer", 26, true}),
    test_support::ByName());

enum class Counted { Tanks, Mines };

struct PastTargetCase {
  const char* name;
  Counted counted;
};

class MapL1_2PastTheTarget : public MapL1_2Test,
                             public ::testing::WithParamInterface<PastTargetCase> {
 protected:
  void count(int n) {
    if (GetParam().counted == Counted::Tanks) {
      destroyTanks(n);
    } else {
      disarmMines(n);
    }
  }
};

// Counted past ten while the end step waits for the player's turn: the count
// stays at ten; once the end step has run, nothing is counted any more.
TEST_P(MapL1_2PastTheTarget, StaysAtTenAndStopsOnceEnded) {
  const bool tanks = GetParam().counted == Counted::Tanks;
  const int id = tanks ? M::DESTROY_ALL_TANKS : M::DISARM_MINES;
  const char* key = tanks ? "enemyTanksDestroyed" : "minesDisarmed";
  const std::string trigger = tanks ? "removeTrigger onEnemyUnitDestroyed"
                                    : "removeTrigger onMineDisarmed";
  startAndPlayIntro();
  brief();
  count(8);
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  count(3);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(id).progress, 10);
  EXPECT_EQ(dict(key), engine::DictValue(10));
  EXPECT_EQ(sim.missionStatus(id), MissionStatus::IN_PROGRESS);
  EXPECT_FALSE(sim.journal().contains(trigger));

  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(id), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count(trigger), 1u);

  const auto mark = sim.journal().size();
  count(1);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(id).progress, 10);
  EXPECT_EQ(dict(key), engine::DictValue(10));
  EXPECT_FALSE(sim.journal().contains("setMissionProgress " + std::to_string(id), mark));
  EXPECT_FALSE(sim.journal().contains("MINE DISARMED", mark));
}

INSTANTIATE_TEST_SUITE_P(Counts, MapL1_2PastTheTarget,
                         ::testing::Values(PastTargetCase{"Tanks", Counted::Tanks},
                                           PastTargetCase{"Mines", Counted::Mines}),
                         test_support::ByName());

struct EarlyCountCase {
  const char* name;
  int tanks, mines;      // counted before the briefing
  bool resumedBetween;   // a save and resume before the briefing
  int tankStatus, tankProgress;
  int mineStatus, mineProgress;
};

class MapL1_2EarlyCounts : public MapL1_2Test,
                           public ::testing::WithParamInterface<EarlyCountCase> {};

// Counts reached before the briefing open missions 4 and 6 with them; a full
// count ends its mission at the briefing, with no tank or mine left to do it.
TEST_P(MapL1_2EarlyCounts, TheBriefingOpensWithTheCountsReached) {
  const auto& c = GetParam();
  startAndPlayIntro();
  destroyTanks(c.tanks);
  disarmMines(c.mines);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ALL_TANKS), MissionStatus::NOT_STARTED);
  if (c.resumedBetween) saveAndResume();
  brief();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ALL_TANKS), c.tankStatus);
  EXPECT_EQ(mission(M::DESTROY_ALL_TANKS).progress, c.tankProgress);
  EXPECT_EQ(mission(M::DESTROY_ALL_TANKS).maximum, Map::TANKS_TO_DESTROY);
  EXPECT_EQ(dict("enemyTanksDestroyed"), engine::DictValue(c.tankProgress));
  EXPECT_EQ(sim.missionStatus(M::DISARM_MINES), c.mineStatus);
  EXPECT_EQ(mission(M::DISARM_MINES).progress, c.mineProgress);
  EXPECT_EQ(mission(M::DISARM_MINES).maximum, Map::MINES_TO_DISARM);
  EXPECT_EQ(dict("minesDisarmed"), engine::DictValue(c.mineProgress));
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MapL1_2EarlyCounts,
    ::testing::Values(
        EarlyCountCase{"SomeOfEach", 3, 2, false, MissionStatus::IN_PROGRESS, 3,
                       MissionStatus::IN_PROGRESS, 2},
        EarlyCountCase{"SomeOfEachResumedBetween", 3, 2, true, MissionStatus::IN_PROGRESS, 3,
                       MissionStatus::IN_PROGRESS, 2},
        EarlyCountCase{"AllTenOfEach", 10, 10, false, MissionStatus::ACCOMPLISHED, 10,
                       MissionStatus::ACCOMPLISHED, 10},
        EarlyCountCase{"PastTheTarget", 11, 12, false, MissionStatus::ACCOMPLISHED, 10,
                       MissionStatus::ACCOMPLISHED, 10},
        EarlyCountCase{"AllTanksResumedBetween", 10, 4, true, MissionStatus::ACCOMPLISHED, 10,
                       MissionStatus::IN_PROGRESS, 4}),
    test_support::ByName());

// ---- Tank destroyers ------------------------------------------------------------------------

struct LossCase {
  const char* name;
  bool firstDuringTheIntro;
  int inThePlayersTurn, inTheComputersTurn;  // losses after the intro
  int status, progress;                      // of mission 2 at the player's next turn
  bool defeat;
  bool savedAtComputerTurnEnd = false;  // before the player's turn starts
};

class MapL1_2Losses : public MapL1_2Test, public ::testing::WithParamInterface<LossCase> {};

// One loss is allowed, the second fails mission 2 and the map in the player's turn.
TEST_P(MapL1_2Losses, TheSecondLossFailsTheMap) {
  const auto& c = GetParam();
  sim.startGame();
  if (c.firstDuringTheIntro) {
    sim.runFor(5);
    ASSERT_EQ(sim.missionStatus(M::DO_NOT_LOSE_WOLVERINES), MissionStatus::NOT_STARTED);
    loseWolverines(1);
  }
  ASSERT_TRUE(sim.settle());
  loseWolverines(c.inThePlayersTurn);
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  loseWolverines(c.inTheComputersTurn);
  ASSERT_TRUE(sim.settle());
  if (c.inTheComputersTurn > 0) {
    EXPECT_FALSE(sim.gameOver());
  }
  if (!sim.gameOver()) {
    if (c.savedAtComputerTurnEnd) {
      sim.endTurn(1, [&] { saveAndResume(); });
    } else {
      sim.endTurn();
    }
    ASSERT_TRUE(sim.settle());
  }

  EXPECT_EQ(sim.missionStatus(M::DO_NOT_LOSE_WOLVERINES), c.status);
  EXPECT_EQ(mission(M::DO_NOT_LOSE_WOLVERINES).progress, c.progress);
  EXPECT_EQ(mission(M::DO_NOT_LOSE_WOLVERINES).maximum, Map::NUMBER_OF_WOLVERINES);
  EXPECT_EQ(dict("wolverinesLeft"), engine::DictValue(Map::NUMBER_OF_WOLVERINES - wolverinesLost_));
  EXPECT_EQ(sim.gameOver(), c.defeat);
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_MISSION_FAILED"), c.defeat);
  if (c.defeat) {
    EXPECT_EQ(sim.journal().find("displaySubtitle T_MISSION_FAILED").front()->turn % 2, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Losses, MapL1_2Losses,
    ::testing::Values(
        LossCase{"One", false, 1, 0, MissionStatus::IN_PROGRESS, 2, false},
        LossCase{"TwoInThePlayersTurn", false, 2, 0, MissionStatus::FAILED, 1, true},
        LossCase{"SecondInTheComputersTurn", false, 1, 1, MissionStatus::FAILED, 1, true},
        LossCase{"BothInTheComputersTurn", false, 0, 2, MissionStatus::FAILED, 1, true},
        // Lost before mission 2 opens: the intro opens it with the count left.
        LossCase{"OneDuringTheIntro", true, 0, 0, MissionStatus::IN_PROGRESS, 2, false},
        LossCase{"SecondAfterOneDuringTheIntro", true, 1, 0, MissionStatus::FAILED, 1, true},
        // The end step queued in the computer's turn is kept by the save.
        LossCase{"SecondInTheComputersTurnSavedBeforeThePlayersTurn", false, 1, 1,
                 MissionStatus::FAILED, 1, true, true}),
    test_support::ByName());

// A loss after the failure is counted, and queues nothing: no second defeat.
TEST_F(MapL1_2Test, ALossAfterTheFailureQueuesNothing) {
  startAndPlayIntro();
  loseWolverines(2);
  sim.runFor(1);  // the end step has run; the defeat screen shows
  ASSERT_EQ(sim.missionStatus(M::DO_NOT_LOSE_WOLVERINES), MissionStatus::FAILED);
  ASSERT_FALSE(sim.gameOver());
  const auto mark = sim.journal().size();
  loseWolverines(1);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dict("wolverinesLeft"), engine::DictValue(0));
  EXPECT_EQ(mission(M::DO_NOT_LOSE_WOLVERINES).progress, 0);
  EXPECT_FALSE(sim.journal().contains("log: mission ID: 2", mark));
  EXPECT_EQ(sim.journal().count("runForPlayer 0 missionFailed"), 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), 1u);
  EXPECT_TRUE(sim.gameOver());
}

// ---- The crossing ---------------------------------------------------------------------------

struct CrossingStep {
  enum Kind { Walk, Drop } kind;
  int x, y;               // the tile walked to, or where the paratroopers land
  int aimX = -1, aimY = -1;  // a drop aimed elsewhere than it lands
  bool crosses = false;
};

struct CrossingCase {
  const char* name;
  std::vector<CrossingStep> steps;
};

class MapL1_2Crossing : public MapL1_2Test, public ::testing::WithParamInterface<CrossingCase> {
 protected:
  void take(const CrossingStep& s) {
    sim::Outcome happened =
        s.kind == CrossingStep::Walk
            ? sim.moveUnit(kCruiser, s.x, s.y)
            : sim.drop(0, Units::L_INFANTRY_MG, s.aimX < 0 ? s.x : s.aimX,
                       s.aimY < 0 ? s.y : s.aimY, s.x, s.y);
    ASSERT_TRUE(happened) << happened.error;
    ASSERT_TRUE(sim.settle());
  }
};

// The area within 5 of (23, 12) on foot, the rectangle x >= 18, y >= 7 by air
// (where they land, not where they were aimed); whichever comes first, once.
TEST_P(MapL1_2Crossing, OnFootOrByAirOnce) {
  startAndPlayIntro();
  brief();
  for (const CrossingStep& s : GetParam().steps) {
    take(s);
    EXPECT_EQ(sim.missionStatus(M::CROSS_MINEFIELD) == MissionStatus::ACCOMPLISHED, s.crosses)
        << "after the step to " << s.x << "," << s.y;
  }
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_LEADER), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.world().camera.x, kLeaderX);
  EXPECT_EQ(sim.world().camera.y, kLeaderY);
  EXPECT_FALSE(sim.world().cutscene);
  EXPECT_TRUE(sim.world().fogRevealed.empty());  // the sight on the leader taken back

  // Both ways in are gone.
  take({CrossingStep::Walk, 22, 12});
  take({CrossingStep::Drop, 20, 20});
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_2_PRIMARY3_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("setMissionStatus 1 3"), 1u);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MapL1_2Crossing,
    ::testing::Values(
        CrossingCase{"WalkedIntoTheArea", {{CrossingStep::Walk, 19, 12, -1, -1, true}}},
        CrossingCase{"WalkedToItsEdge",
                     {{CrossingStep::Walk, 17, 12}, {CrossingStep::Walk, 18, 12, -1, -1, true}}},
        CrossingCase{"DroppedOnTheRectanglesCorner",
                     {{CrossingStep::Drop, 18, 7, -1, -1, true}}},
        CrossingCase{"DroppedWestOfIt",
                     {{CrossingStep::Drop, 17, 20}, {CrossingStep::Drop, 18, 20, -1, -1, true}}},
        CrossingCase{"DroppedNorthOfIt",
                     {{CrossingStep::Drop, 25, 6}, {CrossingStep::Drop, 25, 7, -1, -1, true}}},
        CrossingCase{"AimedInsideLandedOutside",
                     {{CrossingStep::Drop, 17, 10, 20, 10}, {CrossingStep::Walk, 19, 12, -1, -1, true}}},
        CrossingCase{"AimedOutsideLandedInside", {{CrossingStep::Drop, 18, 9, 16, 9, true}}}),
    test_support::ByName());

// The leader destroyed before the crossing: no leader cutscene, mission 3 was
// never opened, and the crossing queues the victory at once.
TEST_F(MapL1_2Test, LeaderDestroyedBeforeTheCrossingWinsAtTheCrossing) {
  startAndPlayIntro();
  brief();
  ASSERT_TRUE(sim.destroyUnit(kLeader));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_LEADER), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
  cross();
  EXPECT_TRUE(sim.victory());
  EXPECT_FALSE(sim.journal().contains("T_CAMP_L1_2_PRIMARY3_FLAVOR1"));
  EXPECT_FALSE(sim.journal().contains("revealFogOfWar"));
  EXPECT_FALSE(sim.journal().contains("setMissionStatus 3 1"));
}

// ---- Objectives reached before their missions open ------------------------------------------

enum class Early { AirfieldDuringTheIntro, CrossedByAirBeforeTheBriefing, LeaderDuringItsCutscene };

struct EarlyCase {
  const char* name;
  Early early;
  int missionId;
};

class MapL1_2ReachedEarly : public MapL1_2Test, public ::testing::WithParamInterface<EarlyCase> {};

// The cutscene that opens the mission later leaves it accomplished.
TEST_P(MapL1_2ReachedEarly, StaysAccomplishedWhenItsMissionOpens) {
  const auto& c = GetParam();
  sim.startGame();
  switch (c.early) {
    case Early::AirfieldDuringTheIntro:
      sim.runFor(5);
      ASSERT_TRUE(sim.capture(kCruiser, kAirfield));
      ASSERT_TRUE(sim.settle());
      EXPECT_EQ(dict("airfieldCaptured"), engine::DictValue(true));
      break;
    case Early::CrossedByAirBeforeTheBriefing:
      ASSERT_TRUE(sim.settle());
      ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 18, 7, 18, 7));
      ASSERT_TRUE(sim.settle());
      ASSERT_TRUE(sim.moveUnit(kInfantry, 5, 20));  // the briefing after it
      ASSERT_TRUE(sim.settle());
      EXPECT_EQ(sim.missionStatus(M::DISARM_MINES), MissionStatus::IN_PROGRESS);
      break;
    case Early::LeaderDuringItsCutscene:
      ASSERT_TRUE(sim.settle());
      brief();
      ASSERT_TRUE(sim.moveUnit(kCruiser, 19, 12));
      sim.runFor(5);
      ASSERT_TRUE(sim.world().cutscene);
      ASSERT_TRUE(sim.destroyUnit(kLeader));
      ASSERT_TRUE(sim.settle());
      EXPECT_TRUE(sim.victory());
      EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_2_VICTORY_FLAVOR1"), 1u);
      break;
  }
  EXPECT_EQ(sim.missionStatus(c.missionId), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("setMissionStatus " + std::to_string(c.missionId) + " 1"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Objectives, MapL1_2ReachedEarly,
    ::testing::Values(
        EarlyCase{"AirfieldCapturedDuringTheIntro", Early::AirfieldDuringTheIntro,
                  M::CAPTURE_AIRFIELD},
        EarlyCase{"CrossedByAirBeforeTheBriefing", Early::CrossedByAirBeforeTheBriefing,
                  M::CROSS_MINEFIELD},
        EarlyCase{"LeaderDestroyedDuringItsCutscene", Early::LeaderDuringItsCutscene,
                  M::DESTROY_ENEMY_LEADER}),
    test_support::ByName());

// ---- The minefield briefing -----------------------------------------------------------------

struct LineCase {
  const char* name;
  int x, y;
  bool briefs;
};

class MapL1_2Line : public MapL1_2Test, public ::testing::WithParamInterface<LineCase> {};

// Column 5 from row 1 to row 24, once.
TEST_P(MapL1_2Line, ColumnFiveFromOneToTwentyFour) {
  const auto& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kInfantry, c.x, c.y));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::CROSS_MINEFIELD),
            c.briefs ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  ASSERT_TRUE(sim.moveUnit(kCruiser, 5, 12));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_2_SECONDARY2_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("removeTrigger onPlayerEnterLine"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, MapL1_2Line,
    ::testing::Values(LineCase{"FirstRow", 5, 1, true}, LineCase{"LastRow", 5, 24, true},
                      LineCase{"RowZero", 5, 0, false}, LineCase{"RowTwentyFive", 5, 25, false},
                      LineCase{"ColumnFour", 4, 20, false}, LineCase{"ColumnSix", 6, 20, false}),
    test_support::ByName());

struct MineCase {
  const char* name;
  std::vector<std::pair<int, int>> taken;  // tiles held by the player's units
  int mineX, mineY;                         // -1: no mine laid
};

class MapL1_2BriefingMine : public MapL1_2Test, public ::testing::WithParamInterface<MineCase> {};

// (3, 11), else its first free neighbour in scan order; with none, a log line,
// no mine, and the cutscene goes on.
TEST_P(MapL1_2BriefingMine, OnItsTileOrTheFirstFreeNeighbour) {
  const auto& c = GetParam();
  int id = 90;
  for (auto [x, y] : c.taken) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(id++, Units::L_INFANTRY_MG, 0, 0, x, y)));
  }
  startAndPlayIntro();
  brief();
  const int mineId = 1004;  // after the two engineers
  const sim::UnitRecord* mine = sim.unit(mineId);
  if (c.mineX < 0) {
    EXPECT_EQ(mine, nullptr);
    EXPECT_TRUE(sim.journal().contains(
        "##########################################______ NO FREE SOUROUNDING TILE!"));
  } else {
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->templateId, Units::N_MINE_LAND);
    EXPECT_EQ(mine->player, Map::AI_ID);
    EXPECT_EQ(mine->squad, Map::enemySquadIds::MINES);
    EXPECT_EQ(mine->x, c.mineX);
    EXPECT_EQ(mine->y, c.mineY);
    EXPECT_FALSE(sim.journal().contains("NO FREE SOUROUNDING TILE"));
  }
  EXPECT_TRUE(sim.journal().contains("detectMines 1002"));
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_L1_2_SECONDARY3_FLAVOR2"));
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ALL_TANKS), MissionStatus::IN_PROGRESS);
  for (int engineer : {1002, 1003}) {
    ASSERT_NE(sim.unit(engineer), nullptr) << engineer;
    EXPECT_FALSE(sim.unit(engineer)->retained) << engineer;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tiles, MapL1_2BriefingMine,
    ::testing::Values(
        MineCase{"Free", {}, 3, 11}, MineCase{"Taken", {{3, 11}}, 3, 10},
        MineCase{"TakenWithTheFirstNeighbour", {{3, 11}, {3, 10}}, 4, 10},
        MineCase{"AllSixNeighboursTaken",
                 {{3, 11}, {3, 10}, {4, 10}, {2, 11}, {4, 11}, {3, 12}, {4, 12}}, -1, -1}),
    test_support::ByName());

// ---- Resume ---------------------------------------------------------------------------------

enum class Stage { BeforeTheBriefing, CrossingOpen, AfterTheCrossing };

struct ResumeCase {
  const char* name;
  Stage stage;
  bool registersAgain;
};

class MapL1_2Resume : public MapL1_2Test, public ::testing::WithParamInterface<ResumeCase> {};

// The drop trigger is registered again only while the crossing is open; the
// saved values come back whatever the stage.
TEST_P(MapL1_2Resume, RegistersTheDropTriggerWhileTheCrossingIsOpen) {
  const auto& c = GetParam();
  startAndPlayIntro();
  destroyTanks(2);
  disarmMines(1);
  loseWolverines(1);
  ASSERT_TRUE(sim.settle());
  if (c.stage != Stage::BeforeTheBriefing) brief();
  if (c.stage == Stage::AfterTheCrossing) cross();
  const auto mark = sim.journal().size();
  saveAndResume();
  EXPECT_EQ(sim.journal().contains("addOnDropUnitTrigger", mark), c.registersAgain);
  EXPECT_EQ(script().getWolverinesLeft(), 2);
  EXPECT_EQ(script().getEnemyTanksDestroyed(), 2);
  EXPECT_EQ(script().getMinesDisarmed(), 1);
  EXPECT_EQ(dict("airfieldCaptured"), engine::DictValue(false));
}

INSTANTIATE_TEST_SUITE_P(Stages, MapL1_2Resume,
                         ::testing::Values(ResumeCase{"BeforeTheBriefing",
                                                      Stage::BeforeTheBriefing, false},
                                           ResumeCase{"CrossingOpen", Stage::CrossingOpen, true},
                                           ResumeCase{"AfterTheCrossing",
                                                      Stage::AfterTheCrossing, false}),
                         test_support::ByName());

// Registered again at every resume, the drop trigger still crosses once per
// drop, and the crossing removes every registration of it.
TEST_F(MapL1_2Test, ADropAfterSeveralResumesCrossesOnce) {
  startAndPlayIntro();
  brief();
  saveAndResume();
  saveAndResume();
  ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 20, 8, 20, 8));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 21, 8, 21, 8));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::CROSS_MINEFIELD), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_2_PRIMARY3_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("setMissionStatus 1 3"), 1u);
  EXPECT_EQ(sim.journal().count("removeTrigger onParaTrooperDropped"), 1u);
}

// A game saved right after the start comes back with the starting values.
TEST_F(MapL1_2Test, SavedRightAfterTheStartResumesWithTheStartingValues) {
  sim.startGame();
  saveAndResume();
  EXPECT_EQ(script().getWolverinesLeft(), Map::NUMBER_OF_WOLVERINES);
  EXPECT_EQ(script().getEnemyTanksDestroyed(), 0);
  EXPECT_EQ(script().getMinesDisarmed(), 0);
  EXPECT_EQ(dict("airfieldCaptured"), engine::DictValue(false));
}

// ---- Warnings -------------------------------------------------------------------------------

struct WarningCase {
  const char* name;
  int attacker, defender;
  bool inTheComputersTurn;
  const char* subtitle;  // nullptr: no warning
};

class MapL1_2Warnings : public MapL1_2Test, public ::testing::WithParamInterface<WarningCase> {};

// The computer's attacks on the tank destroyers and the leader tank warn in the
// player's turn; the player's attack on the airfield is told off at once.
TEST_P(MapL1_2Warnings, WarnOfTheUnitsToKeepAndTheAirfieldToCapture) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.inTheComputersTurn) sim.endTurn();
  ASSERT_TRUE(sim.attack(c.attacker, c.defender, 10));
  ASSERT_TRUE(sim.settle());
  const bool atOnce = c.subtitle != nullptr && !c.inTheComputersTurn;
  const std::string shown = std::string("displaySubtitle ") + (c.subtitle ? c.subtitle : "T_MISSION");
  EXPECT_EQ(sim.journal().contains(shown), atOnce);
  if (c.inTheComputersTurn) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.journal().contains(shown), c.subtitle != nullptr);
  }
  EXPECT_NE(sim.unit(kAirfield), nullptr);  // it takes no damage
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, MapL1_2Warnings,
    ::testing::Values(
        WarningCase{"TankDestroyer", kAxisInfantry, 1, true, "T_MISSION_UNIT_ATTACKED_WARNING"},
        WarningCase{"LeaderTank", kAxisInfantry, kLeaderTank, true,
                    "T_MISSION_UNIT_ATTACKED_WARNING"},
        WarningCase{"OtherUnit", kAxisInfantry, kInfantry, true, nullptr},
        WarningCase{"AirfieldByThePlayer", kCruiser, kAirfield, false,
                    "T_MISSION_BUILDING_ATTACKED_BY_PLAYER"}),
    test_support::ByName());

// ---- Standing orders ------------------------------------------------------------------------

struct OrderCase {
  const char* name;
  int squad;
  int x, y, radius;
};

class MapL1_2Orders : public MapL1_2Test, public ::testing::WithParamInterface<OrderCase> {};

// One DEFEND order on a tile, given again only when the list has run empty.
TEST_P(MapL1_2Orders, OneDefendOrderWhenTheListIsEmpty) {
  const auto& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  auto orders = sim.orders(c.squad);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
  EXPECT_EQ(orders[0].targetUnit, -1);
  EXPECT_EQ(orders[0].x, c.x);
  EXPECT_EQ(orders[0].y, c.y);
  EXPECT_EQ(orders[0].radius, c.radius);
  EXPECT_TRUE(orders[0].flags.empty());

  sim.endTurn(2);  // still one left: nothing more
  EXPECT_EQ(sim.orderCount(c.squad), 1);
  ASSERT_TRUE(sim.completeOrder(c.squad));
  sim.endTurn(2);
  EXPECT_EQ(sim.orderCount(c.squad), 1);
  const std::string line = "squad #" + std::to_string(c.squad) + " needs new orders";
  EXPECT_EQ(sim.journal().count(line), 2u);
  EXPECT_FALSE(sim.journal().contains("log: received"));
}

INSTANTIATE_TEST_SUITE_P(
    Squads, MapL1_2Orders,
    ::testing::Values(OrderCase{"PlateauOne", 1, 5, 2, 2}, OrderCase{"PlateauTwo", 2, 12, 2, 1},
                      OrderCase{"TankSquadOne", 15, 20, 16, 3},
                      OrderCase{"ArtilleryFirstTrenchOne", 21, 9, 13, 4},
                      OrderCase{"ArtilleryLastTrench", 24, 17, 11, 6},
                      OrderCase{"ArtilleryAirfieldMortar", 26, 13, 2, 4},
                      OrderCase{"SupplyCrateDefender", 41, 11, 13, 3}),
    test_support::ByName());

TEST_F(MapL1_2Test, TheMinesAndUnknownSquadsGetNoOrders) {
  ASSERT_TRUE(sim.placeUnit(test_support::unit(95, Units::X_INFANTRY_MG, 1, 9, 27, 24)));
  startAndPlayIntro();
  sim.endTurn();
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::MINES), 0);
  EXPECT_EQ(sim.orderCount(9), 0);
  EXPECT_TRUE(sim.journal().contains("squad #9 needs new orders"));
}

// ---- Victory --------------------------------------------------------------------------------

struct VictoryCase {
  const char* name;
  int losses;
  bool leaderInTheComputersTurn;
};

class MapL1_2Victory : public MapL1_2Test, public ::testing::WithParamInterface<VictoryCase> {};

// Missions 1 and 3 win; the keep-alive mission, still open, is accomplished with
// its reward of 100 just before the victory text. The secondaries do not count.
TEST_P(MapL1_2Victory, KeepAliveMissionEarnsItsReward) {
  const auto& c = GetParam();
  startAndPlayIntro();
  brief();
  loseWolverines(c.losses);
  cross();
  if (c.leaderInTheComputersTurn) sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(kLeader));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gameOver(), !c.leaderInTheComputersTurn);
  if (c.leaderInTheComputersTurn) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(M::DO_NOT_LOSE_WOLVERINES), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(mission(M::DO_NOT_LOSE_WOLVERINES).experience, 100);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ALL_TANKS), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.journal().count("setMissionXp 2 100"), 1u);
  EXPECT_LT(indexOf("setMissionXp 2 100"), indexOf("displaySubtitle T_MISSION_VICTORY"));
  const auto text = sim.journal().find("displaySubtitle T_MISSION_VICTORY");
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(text.front()->turn % 2, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, MapL1_2Victory,
                         ::testing::Values(VictoryCase{"NoLoss", 0, false},
                                           VictoryCase{"OneLoss", 1, false},
                                           VictoryCase{"LeaderInTheComputersTurn", 0, true}),
                         test_support::ByName());

// The second loss and the leader in one computer's turn: the defeat and the
// victory both wait in the queue, and whichever plays first ends the map alone.
struct BothEndingsCase {
  const char* name;
  bool leaderFirst;
  bool savedAtComputerTurnEnd;
};

class MapL1_2BothEndings : public MapL1_2Test,
                           public ::testing::WithParamInterface<BothEndingsCase> {};

TEST_P(MapL1_2BothEndings, TheFirstQueuedEndingHolds) {
  const auto& c = GetParam();
  startAndPlayIntro();
  brief();
  cross();
  loseWolverines(1);
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  if (c.leaderFirst) {
    ASSERT_TRUE(sim.destroyUnit(kLeader));
  }
  loseWolverines(1);
  if (!c.leaderFirst) {
    ASSERT_TRUE(sim.destroyUnit(kLeader));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  endComputerTurn(c.savedAtComputerTurnEnd);
  ASSERT_TRUE(sim.settle());

  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.victory(), c.leaderFirst);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), c.leaderFirst ? 1u : 0u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), c.leaderFirst ? 0u : 1u);
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_CAMP_L1_2_VICTORY_FLAVOR1"), c.leaderFirst);
  EXPECT_FALSE(sim.journal().contains("is not among the map's queueable cutscenes"));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MapL1_2BothEndings,
    ::testing::Values(BothEndingsCase{"LeaderFirst", true, false},
                      BothEndingsCase{"LossFirst", false, false},
                      BothEndingsCase{"LeaderFirstSaved", true, true},
                      BothEndingsCase{"LossFirstSaved", false, true}),
    test_support::ByName());

}  // namespace
