// Map_L5_2 on the simulated engine: the buildings falling in any order and
// counting once, every courier arrival with its consequence (two of them
// before the queue plays included), the plane-wave timer with a held spawn
// tile, and courier kills counted only while the courier mission runs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "maps/allied/Map_L5_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L5_2;
using Ids = Map::missionIds;

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter, so a failure
// shows the case's name instead of the struct's raw bytes. The constraint limits it to types that
// have a name member.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of the scenario files, read from the victory scenario's set-up.
void placeWorld(sim::Simulator& sim) {
  // Size, seed and placements all come from this file, so changing its placements moves the units
  // and tiles that the tests below address by plain numbers.
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L5_2.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    // ASSERT macros return from the enclosing void function alone: a refused placement ends this
    // loop and is reported with its unit id, but does not by itself stop the caller.
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
}

constexpr int kSherman = 18;  // the player's, used to capture
// An enemy that is no courier: its loss raises the general kill count and must leave the courier
// mission's progress alone.
constexpr int kDefender = 22;

class Map_L5_2_Test : public test_support::MapSimTest {
 protected:
  Map_L5_2_Test() : MapSimTest("Map_L5_2", placeWorld, Ids::CAPTURE_DESTROY_ENEMY_BASE) {}

  // The looked-up value is dereferenced without a check, so the key must already be in the map's
  // dictionary when this is called.
  int dictInt(const char* key) { return sim.dictValue(key)->asInt(); }
  bool dictBool(const char* key) { return sim.dictValue(key)->asBool(); }
  // Counts journal lines for spawns by player 1. The space after the template id ends the number,
  // so asking for template 5 does not also count template 51.
  std::size_t spawned(int templateId) {
    return sim.journal().count("spawnUnit 1 " + std::to_string(templateId) + " ");
  }
  // Ends turns until the computer's turn of the given round has started.
  void toComputerTurnOfRound(int round) {
    // The position is tested before a turn is ended, so a call made in the wanted turn changes
    // nothing. The bound of 40 turns makes a round that has already passed end in the FAIL below
    // instead of an endless loop.
    for (int i = 0; i < 40; ++i) {
      if (sim.currentRound() == round && sim.currentPlayer() == 1) return;
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
    FAIL() << "never reached round " << round;
  }
  // A courier spotted (its warning played), then driven into an arrival area.
  void spotAndArrive(int courierId, int spotX, int spotY, int arriveX, int arriveY) {
    // The first settle lets the warning play before the turn changes. The courier's move then
    // comes in the computer's turn, and the caller must end that turn itself to see the arrival's
    // cutscene.
    ASSERT_TRUE(sim.moveUnit(kSherman, spotX, spotY));
    ASSERT_TRUE(sim.settle());
    if (sim.currentPlayer() == 0) sim.endTurn();
    ASSERT_TRUE(sim.moveUnit(courierId, arriveX, arriveY));
    ASSERT_TRUE(sim.settle());
  }
};

// ---- The three buildings ----------------------------------------------------------------------

enum class Fall { Capture, Destroy };
struct BuildingStep {
  int building;
  Fall how;
};
// The steps run in the order given. The last two fields are what the kill mission must show at the
// end: without a kill it has failed with 50 experience, with one kill it is accomplished with 15.
struct FallCase {
  const char* name;
  std::vector<BuildingStep> steps;  // the last falls in the computer's turn when asked
  bool lastInComputerTurn;
  int killCountStatus;
  int killXp;
};

class Map_L5_2_Falls : public Map_L5_2_Test, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Map_L5_2_Falls, EachBuildingCountsOnceAndTheThirdWins) {
  const FallCase& c = GetParam();
  startAndPlayIntro();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const BuildingStep& s = c.steps[i];
    const bool last = i + 1 == c.steps.size();
    // The turn passes just before the final building falls, so the first two still fall in the
    // player's turn.
    if (last && c.lastInComputerTurn) sim.endTurn();
    if (s.how == Fall::Capture) {
      ASSERT_TRUE(sim.capture(kSherman, s.building));
    } else {
      ASSERT_TRUE(sim.destroyUnit(s.building));
    }
    ASSERT_TRUE(sim.settle());
    if (!last) {
      // One or two buildings must not be enough, whichever they are and however they fell.
      EXPECT_FALSE(sim.gameOver()) << "after step " << i;
    }
  }
  // A captured building destroyed later counts no second time.
  if (sim.unit(Map::ENEMY_BASE_UNIT_ID) && !sim.gameOver()) {
    // In LastFallsInTheComputersTurn the game is still open here, because the victory waits for
    // the player's turn. The unit is looked up first since a step may already have destroyed it.
    ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_BASE_UNIT_ID));
  }
  // A third building lost in the computer's turn must not end the game on the spot: no victory
  // subtitle is allowed before the turn passes, and exactly one after it.
  if (c.lastInComputerTurn) {
    EXPECT_FALSE(sim.gameOver());
    EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_2_VICTORY_FLAVOR1"), 0u);
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_2_VICTORY_FLAVOR1"), 1u);
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_UNITS), c.killCountStatus);
  EXPECT_EQ(sim.mission(Ids::DESTROY_ENEMY_UNITS)->experience, c.killXp);
  // These games end before the briefing that opens the courier mission, so it must be untouched
  // rather than failed.
  EXPECT_EQ(sim.missionStatus(Ids::PREVENT_COURIERS_FROM_REPORTING), MissionStatus::NOT_STARTED);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L5_2_Falls,
    ::testing::Values(
        FallCase{"AllCapturedNoKill",
                 {{3, Fall::Capture}, {1, Fall::Capture}, {2, Fall::Capture}},
                 false,
                 MissionStatus::FAILED,
                 50},
        FallCase{"OneDestroyedIsAKill",
                 {{2, Fall::Capture}, {1, Fall::Destroy}, {3, Fall::Capture}},
                 false,
                 MissionStatus::ACCOMPLISHED,
                 15},
        FallCase{"LastFallsInTheComputersTurn",
                 {{1, Fall::Capture}, {3, Fall::Capture}, {2, Fall::Destroy}},
                 true,
                 MissionStatus::ACCOMPLISHED,
                 15}),
    test_support::ByName());

// ---- Courier arrivals -------------------------------------------------------------------------

struct ArrivalCase {
  // The spot tile is where the player's tank goes to sight the courier, and the arrive tile is
  // where the courier is then put. The remaining fields describe the world after the cutscene has
  // played.
  const char* name;
  int courier;
  int spotX, spotY;
  int arriveX, arriveY;
  std::vector<int> goneCouriers;
  int reinforcementSquad;  // -1: none
  bool enhanced;
};

class Map_L5_2_Arrivals : public Map_L5_2_Test,
                          public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Map_L5_2_Arrivals, TheArrivalPlaysAtThePlayersTurnWithItsConsequence) {
  const ArrivalCase& c = GetParam();
  startAndPlayIntro();
  spotAndArrive(c.courier, c.spotX, c.spotY, c.arriveX, c.arriveY);
  // The mission fails at the arrival itself, while the subtitle and the consequence wait for the
  // player's turn. Checking both sides of endTurn separates the two moments.
  EXPECT_EQ(sim.missionStatus(Ids::PREVENT_COURIERS_FROM_REPORTING), MissionStatus::FAILED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR4"), 0u);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR4"), 1u);
  for (int id : c.goneCouriers) EXPECT_EQ(sim.unit(id), nullptr) << id;
  for (int squad : {Map::enemySquadIds::REINFORCEMENTS_BASE,
                    Map::enemySquadIds::REINFORCEMENTS_FACTORY}) {
    // The expected squad must have exactly three units and the other none. With -1 neither squad
    // id matches, so both must be empty.
    EXPECT_EQ(static_cast<int>(sim.squadUnits(squad).size()), squad == c.reinforcementSquad ? 3 : 0) << squad;
  }
  EXPECT_EQ(dictBool("enemyAirfieldIsEnhanced"), c.enhanced);
  // The highlight names a building only while an arrival waits to be shown, and playing the
  // cutscene must reset it.
  EXPECT_EQ(dictInt("cutsceneHighlightUnitId"), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L5_2_Arrivals,
    ::testing::Values(
        // The base takes both of its couriers, the other one unspotted.
        ArrivalCase{"SouthAtTheBase", 13, 12, 6, 18, 2, {13, 14},
                    Map::enemySquadIds::REINFORCEMENTS_BASE, false},
        ArrivalCase{"NorthAtTheAirfield", 12, 8, 17, 20, 18, {12}, -1, true},
        ArrivalCase{"WestAtTheFactory", 11, 3, 13, 6, 2, {11},
                    Map::enemySquadIds::REINFORCEMENTS_FACTORY, false}),
    test_support::ByName());

// Two arrivals in one computer turn: both consequences, not only the last.
TEST_F(Map_L5_2_Test, TwoArrivalsBeforeTheQueuePlaysBothBringTheirConsequence) {
  startAndPlayIntro();
  // Two different units do the spotting, so both couriers are sighted within the same player's
  // turn.
  ASSERT_TRUE(sim.moveUnit(kSherman, 12, 6));  // the south courier
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.moveUnit(17, 3, 13));  // the west courier
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  // Nothing settles between these two moves, so the second arrival comes in while the first is
  // still waiting.
  ASSERT_TRUE(sim.moveUnit(13, 18, 2));
  ASSERT_TRUE(sim.moveUnit(11, 6, 2));
  ASSERT_TRUE(sim.settle());
  // There is one highlight value for both arrivals, and the later one, at the factory, has
  // overwritten it. The base's consequence therefore cannot be recovered from this key alone.
  EXPECT_EQ(dictInt("cutsceneHighlightUnitId"), Map::ENEMY_FACTORY_UNIT_ID);
  saveAndResume();  // the queue is lost with the save; the arrivals are not
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_2_ENEMY_COURIER_SIGHTED_FLAVOR4"), 2u);
  EXPECT_EQ(static_cast<int>(sim.squadUnits(Map::enemySquadIds::REINFORCEMENTS_BASE).size()), 3);
  EXPECT_EQ(static_cast<int>(sim.squadUnits(Map::enemySquadIds::REINFORCEMENTS_FACTORY).size()), 3);
  // Courier 14 never moved in this test; it goes because an arrival at the base takes both of the
  // base's couriers.
  EXPECT_EQ(sim.unit(14), nullptr);
  EXPECT_EQ(dictInt("cutsceneHighlightUnitId"), -1);
}

// ---- Plane waves ------------------------------------------------------------------------------

TEST_F(Map_L5_2_Test, AWaveThatPlacedNothingIsRetriedAnIntervalLater) {
  startAndPlayIntro();
  // Rounds are counted from the stored start, so the test does not depend on the round in which
  // the timer began.
  const int start = dictInt("westernAirfieldRoundOfPlaneWaveInitiation");
  ASSERT_TRUE(sim.moveUnit(kSherman, 19, 19));  // the western tile held
  toComputerTurnOfRound(start + Map::AIRCRAFT_WAVE_SPAWN_INTERVAL);
  EXPECT_EQ(spawned(Units::X_PLANE_FIGHTER_LIGHT_FOLGORE), 0u);
  EXPECT_EQ(spawned(Units::X_PLANE_FIGHTER_LIGHT_ME109), 1u);
  // The flag must stay false when no plane could be placed. Set to true, it would hold back the
  // next wave for a plane that does not exist.
  EXPECT_FALSE(dictBool("westernAirfieldPlaneWaveIsAlive"));
  EXPECT_TRUE(dictBool("easternAirfieldPlaneWaveIsAlive"));
  // Leaving the tile lets the retry succeed, one full interval after the blocked attempt and not
  // in the next round.
  ASSERT_TRUE(sim.moveUnit(kSherman, 18, 17));
  toComputerTurnOfRound(start + 2 * Map::AIRCRAFT_WAVE_SPAWN_INTERVAL);
  EXPECT_EQ(spawned(Units::X_PLANE_FIGHTER_LIGHT_FOLGORE), 1u);
  EXPECT_TRUE(dictBool("westernAirfieldPlaneWaveIsAlive"));
  // The eastern plane never destroyed: its source sends no other.
  EXPECT_EQ(spawned(Units::X_PLANE_FIGHTER_LIGHT_ME109), 1u);
}

TEST_F(Map_L5_2_Test, AfterTheAirfieldFallsNoPlaneComes) {
  startAndPlayIntro();
  const int start = dictInt("westernAirfieldRoundOfPlaneWaveInitiation");
  ASSERT_TRUE(sim.capture(kSherman, Map::ENEMY_AIRFIELD_UNIT_ID));
  ASSERT_TRUE(sim.settle());
  // In this same round the test above sees the eastern plane spawn, so a count of zero here is due
  // to the captured airfield and not to stopping too early.
  toComputerTurnOfRound(start + Map::AIRCRAFT_WAVE_SPAWN_INTERVAL);
  EXPECT_EQ(spawned(Units::X_PLANE_FIGHTER_LIGHT_FOLGORE), 0u);
  EXPECT_EQ(spawned(Units::X_PLANE_FIGHTER_LIGHT_ME109), 0u);
}

// ---- Courier kills ----------------------------------------------------------------------------

TEST_F(Map_L5_2_Test, ACourierKilledBeforeTheMissionOpensIsNotCounted) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_COURIER_EAST_UNIT_ID));
  ASSERT_TRUE(sim.destroyUnit(kDefender));
  ASSERT_TRUE(sim.settle());
  // The courier's death still counts as one of the two general kills, but a mission that has not
  // opened must not take it as progress, then or later.
  EXPECT_EQ(sim.mission(Ids::PREVENT_COURIERS_FROM_REPORTING)->progress, 0);
  EXPECT_EQ(dictInt("enemyUnitsDestroyed"), 2);
  sim.endTurn(4);  // round 2: the briefing opens the mission
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::PREVENT_COURIERS_FROM_REPORTING), MissionStatus::IN_PROGRESS);
  ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_COURIER_NORTH_UNIT_ID));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::PREVENT_COURIERS_FROM_REPORTING)->progress, 1);
  // Three enemies are dead by now, the east courier, the defender and the north courier. At the 15
  // experience that OneDestroyedIsAKill shows for a single kill, that makes 3 x 15 = 45.
  EXPECT_EQ(sim.mission(Ids::DESTROY_ENEMY_UNITS)->experience, 45);
}

}  // namespace
