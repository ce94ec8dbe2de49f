// MatchScript on the simulated engine: the goals by leaderInMission, the end
// checks (what counts, the three ways to lose the last of it, the leaders)
// with either player on either side, and the players found again on resume.
#include "shared/match_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"

namespace {

using Goals = MatchScript::missionIds;
using test_support::unit;

// A failing case is named, not dumped as bytes.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The smallest match: goals, players and the end-check triggers, nothing else.
class TestMatch : public MatchScript {
 public:
  explicit TestMatch(const engine::EngineInterfaces& e) : MatchScript("TestMatch", e) {
    expose("onGameStart", &TestMatch::onGameStart);
  }
  void onGameStart(int leaderInMission) {
    utils.createMissions(missions);
    getPlayers();
    startGoals(leaderInMission);
    addMatchTriggers();
  }
};

// Ids of the world below. The Allied side owns what the lists say, the Axis
// side always a headquarters, a leader car and an infantry unit.
constexpr int alliedLeader = 1;
constexpr int alliedInfantry = 2;
constexpr int alliedBunker = 3;
constexpr int alliedTruck = 4;
constexpr int axisHq = 10;
constexpr int axisLeader = 11;
constexpr int axisInfantry = 12;

class MatchScriptTest : public ::testing::Test {
 protected:
  // Player alliedId plays the Allies, the other the Axis; the Allied side owns
  // the leader tank and, as asked, an infantry unit, a bunker, a truck, and
  // supply crates, a metal and a wire barrier and a mine (none of which count).
  void setUp(int alliedId, bool infantry, bool bunker, bool truck, bool leftovers) {
    allied = alliedId;
    axis = 1 - alliedId;
    sim.setMapSize(20, 20);
    sim.setFaction(allied, FactionId::ALLIES);
    sim.setFaction(axis, FactionId::AXIS);
    place(unit(alliedLeader, Units::L_LEADER_TANK, allied, 0, 2, 2));
    if (infantry) place(unit(alliedInfantry, Units::L_INFANTRY_MG, allied, 0, 3, 2));
    if (bunker) place(unit(alliedBunker, Units::N_EMPLACEMENT_BUNKER, allied, 0, 4, 2));
    if (truck) place(unit(alliedTruck, Units::L_TRUCK_SUPPLY, allied, 0, 5, 2));
    if (leftovers) {
      place(unit(5, Units::N_BUILDING_CRATES, allied, 0, 6, 2));
      place(unit(6, Units::N_BARRIER_METAL, allied, 0, 7, 2));
      place(unit(7, Units::N_BARRIER_WIRE, allied, 0, 8, 2));
      ASSERT_TRUE(sim.placeMine(unit(8, Units::N_MINE_LAND, allied, 0, 9, 2)));
    }
    place(unit(axisHq, Units::X_BUILDING_HQ, axis, 0, 15, 15));
    place(unit(axisLeader, Units::X_LEADER_CAR, axis, 0, 14, 15));
    place(unit(axisInfantry, Units::X_INFANTRY_MG, axis, 0, 3, 3));
    sim.load<TestMatch>();
  }
  void place(const sim::UnitSpec& u) { ASSERT_TRUE(sim.placeUnit(u)) << u.id; }
  void saveAndResume() {
    const std::string path = test_support::testSavePath("MatchScript_");
    ASSERT_TRUE(sim.save(path));
    auto resumed = sim.resume(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(resumed) << resumed.error;
  }

  sim::Simulator sim;
  int allied = 0;
  int axis = 1;
};

// ---- Goals -----------------------------------------------------------------------------------

struct GoalCase {
  const char* name;
  int leaderInMission;
  int destroyGoals;  // status of goals 1 and 2
  int leaderGoal;
};

class MatchGoals : public MatchScriptTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(MatchGoals, OnlyTheGoalsOfTheMatchStart) {
  const auto& c = GetParam();
  setUp(0, true, false, false, false);
  sim.startGame(c.leaderInMission);
  EXPECT_EQ(sim.missionStatus(Goals::destroyUnits), c.destroyGoals);
  EXPECT_EQ(sim.missionStatus(Goals::destroyBuildings), c.destroyGoals);
  EXPECT_EQ(sim.missionStatus(Goals::destroyLeader), c.leaderGoal);
  for (int id : {Goals::destroyUnits, Goals::destroyBuildings, Goals::destroyLeader}) {
    ASSERT_NE(sim.mission(id), nullptr) << id;
    EXPECT_TRUE(sim.mission(id)->primary) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ByLeaderInMission, MatchGoals,
    ::testing::Values(
        GoalCase{"destroyGoals", -1, MissionStatus::IN_PROGRESS, MissionStatus::NOT_STARTED},
        GoalCase{"leaderGoalAtZero", 0, MissionStatus::NOT_STARTED, MissionStatus::IN_PROGRESS},
        GoalCase{"leaderGoalAtOne", 1, MissionStatus::NOT_STARTED, MissionStatus::IN_PROGRESS}),
    test_support::ByName());

// ---- End checks ------------------------------------------------------------------------------

enum class Blow { DestroyInfantry, CaptureInfantry, CaptureBunker, DestroyLeader, DestroyAxis };
enum class Winner { Allies, Axis, None };

struct EndCase {
  const char* name;
  Blow blow;
  Winner winner;
  int alliedId = 0;
  int leaderInMission = -1;
  // What the Allied side owns besides its leader tank.
  bool infantry = true;
  bool bunker = false;
  bool truck = false;
  bool leftovers = false;
};

class MatchEnd : public MatchScriptTest, public ::testing::WithParamInterface<EndCase> {
 protected:
  void strike(Blow blow) {
    sim::Outcome done;
    switch (blow) {
      case Blow::DestroyInfantry: done = sim.destroyUnit(alliedInfantry); break;
      case Blow::CaptureInfantry: done = sim.capture(axisInfantry, alliedInfantry); break;
      case Blow::CaptureBunker: done = sim.capture(axisInfantry, alliedBunker); break;
      case Blow::DestroyLeader: done = sim.destroyUnit(alliedLeader); break;
      case Blow::DestroyAxis:
        ASSERT_TRUE(sim.destroyUnit(axisInfantry));
        ASSERT_TRUE(sim.destroyUnit(axisHq));
        ASSERT_FALSE(sim.gameOver()) << "the Axis side still has its leader car";
        done = sim.destroyUnit(axisLeader);
        break;
    }
    ASSERT_TRUE(done) << done.error;
  }
};

// Every case but the leader's takes the Allied leader tank off first, without a
// destroyed trigger, so that what decides is the end check alone.
TEST_P(MatchEnd, TheSideLeftWithNothingThatCountsLoses) {
  const auto& c = GetParam();
  setUp(c.alliedId, c.infantry, c.bunker, c.truck, c.leftovers);
  sim.startGame(c.leaderInMission);
  if (c.blow != Blow::DestroyLeader) {
    ASSERT_TRUE(sim.removeUnit(alliedLeader));
  }
  strike(c.blow);
  if (c.winner == Winner::None) {
    EXPECT_FALSE(sim.gameOver());
    return;
  }
  ASSERT_TRUE(sim.winner().has_value());
  EXPECT_EQ(*sim.winner(), c.winner == Winner::Allies ? allied : axis);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchEnd,
    ::testing::Values(
        EndCase{"lastUnitDestroyed", Blow::DestroyInfantry, Winner::Axis},
        EndCase{"lastUnitDestroyedAlliesAsPlayer1", Blow::DestroyInfantry, Winner::Axis, 1},
        EndCase{"lastUnitCaptured", Blow::CaptureInfantry, Winner::Axis},
        EndCase{"lastUnitCapturedAlliesAsPlayer1", Blow::CaptureInfantry, Winner::Axis, 1},
        EndCase{"bunkerCaptured", Blow::CaptureBunker, Winner::Axis, 0, -1, false, true},
        EndCase{"minesBarriersAndCratesDoNotCount", Blow::DestroyInfantry, Winner::Axis, 0, -1,
                true, false, false, true},
        EndCase{"aTruckCounts", Blow::DestroyInfantry, Winner::None, 0, -1, true, false, true,
                true},
        EndCase{"aBunkerCounts", Blow::DestroyInfantry, Winner::None, 0, -1, true, true},
        EndCase{"leaderMatchStillEndsOnNothingLeft", Blow::DestroyInfantry, Winner::Axis, 1, 0},
        EndCase{"leaderTankInDestroyMatch", Blow::DestroyLeader, Winner::Axis, 0, -1, true,
                false, true},
        EndCase{"leaderTankInLeaderMatchAlliesAsPlayer1", Blow::DestroyLeader, Winner::Axis, 1,
                0, true, false, true},
        EndCase{"leaderTankWasTheLastUnit", Blow::DestroyLeader, Winner::Axis, 1, -1, false,
                false, false, true},
        EndCase{"axisLosesEverything", Blow::DestroyAxis, Winner::Allies},
        EndCase{"axisLosesEverythingAlliesAsPlayer1", Blow::DestroyAxis, Winner::Allies, 1, 0}),
    test_support::ByName());

// The engine clears a bunker without changing its owner here, so the owner
// keeps it; what matters is that its owner's side is the one checked.
TEST_F(MatchScriptTest, AClearedBunkerChecksItsOwnersSide) {
  setUp(1, false, true, false, false);
  sim.startGame(-1);
  const std::size_t from = sim.journal().size();
  ASSERT_TRUE(sim.bunkerCleared(axisInfantry, alliedBunker));
  EXPECT_TRUE(sim.journal().contains("noUnitsLeftExt {1,65,67,66,64} -> false", from));
  EXPECT_FALSE(sim.gameOver());
}

// ---- Players after a resume ------------------------------------------------------------------

struct ResumeCase {
  const char* name;
  int alliedId;
  int savedInTurn;
};

class MatchResumed : public MatchScriptTest, public ::testing::WithParamInterface<ResumeCase> {};

// Saved in the middle of a turn and decided before the next turn start: a
// loss that leaves something ends nothing, and the last one names the right winner.
TEST_P(MatchResumed, TheResumedMatchKnowsItsPlayers) {
  const auto& c = GetParam();
  setUp(c.alliedId, true, false, true, false);
  sim.startGame(-1);
  sim.endTurn(c.savedInTurn);
  saveAndResume();
  ASSERT_TRUE(sim.destroyUnit(alliedInfantry));
  EXPECT_FALSE(sim.gameOver());
  ASSERT_TRUE(sim.destroyUnit(alliedTruck));
  EXPECT_FALSE(sim.gameOver()) << "the leader tank still counts";
  ASSERT_TRUE(sim.destroyUnit(alliedLeader));
  ASSERT_TRUE(sim.winner().has_value());
  EXPECT_EQ(*sim.winner(), axis);
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchResumed,
                         ::testing::Values(ResumeCase{"alliesPlayer0InTurn0", 0, 0},
                                           ResumeCase{"alliesPlayer0InTurn1", 0, 1},
                                           ResumeCase{"alliesPlayer1InTurn0", 1, 0},
                                           ResumeCase{"alliesPlayer1InTurn3", 1, 3}),
                         test_support::ByName());

// ---- Developer aid ---------------------------------------------------------------------------

TEST_F(MatchScriptTest, EverySelectionWritesOneLineOfUnitData) {
  setUp(0, true, false, false, false);
  sim.startGame(-1);
  const std::size_t from = sim.journal().size();
  ASSERT_TRUE(sim.selectUnit(alliedInfantry));
  ASSERT_TRUE(sim.selectUnit(axisInfantry));
  ASSERT_TRUE(sim.selectUnit(alliedInfantry));
  EXPECT_EQ(sim.journal().count("unitId: 2;", from), 2u);
  EXPECT_EQ(sim.journal().count("unitId: 12;", from), 1u);
}

}  // namespace
