// Map_L5_3 on the simulated engine: its scenarios (victory, two defeats, a
// resume, each also resumed at every turn), and the cases where the airstrike
// count, the fortification counts and the leader hunt must hold.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "maps/allied/Map_L5_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L5_3;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

// The constraint admits the case structs below, which have a name. GoogleTest then prints that
// name for a failing parameter instead of the struct's bytes.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The machine gunner does the sighting, capturing and airstrike targeting in these tests, and the
// flamethrower clears the bunkers.
constexpr int kMg = 33, kFlame = 34;

void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(24, 36);
  // The last two numbers of each entry are its tile. Several ids carry the tests: losing 0 is the
  // player's defeat, 3 is the enemy headquarters, 28 and 29 are the two leader cars, sighting 40
  // opens the fortification missions, and 50 is the bunker to clear. Units added by a test need
  // ids not used here.
  const sim::UnitSpec units[] = {
      unit(0, Units::L_BUILDING_HQ, 0, 0, 2, 28),
      unit(32, Units::L_LEADER_TANK, 0, 0, 3, 28),
      unit(kMg, Units::L_INFANTRY_MG, 0, 0, 2, 29),
      unit(kFlame, Units::L_INFANTRY_FLAME, 0, 0, 4, 29),
      unit(3, Units::X_BUILDING_HQ, 1, 0, 20, 6),
      unit(28, Units::X_LEADER_CAR, 1, 0, 9, 20),
      unit(29, Units::X_LEADER_CAR, 1, 0, 12, 22),
      unit(40, Units::X_ARTILLERY_AT, 1, 41, 3, 16),
      unit(50, Units::N_EMPLACEMENT_BUNKER, 1, 21, 3, 17),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_L5_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_L5_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  // The whole file is played in one call, and its output becomes the failure message, so a broken
  // expectation can be read without running the scenario by hand.
  const auto run = test_support::playScenarioFile(c.file, "Map_L5_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// Each file runs once straight through and once with a resume at every turn. If only the second
// run fails, some state did not survive the save.
INSTANTIATE_TEST_SUITE_P(
    Files, Map_L5_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L5_3.scn", false},
                      ScenarioCase{"scenarios/Map_L5_3.scn", true},
                      ScenarioCase{"scenarios/Map_L5_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L5_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L5_3_defeat_base.scn", false},
                      ScenarioCase{"scenarios/Map_L5_3_defeat_base.scn", true},
                      ScenarioCase{"scenarios/Map_L5_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L5_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_L5_3_Test : public test_support::MapSimTest {
 protected:
  Map_L5_3_Test() : MapSimTest("Map_L5_3", placeWorld, Ids::DESTROY_ENEMY_LEADER) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  int dictInt(const char* key) { return sim.dictValue(key)->asInt(); }
  void chooseTarget(int x, int y) {
    // The button has to come before the tile, since it is what turns the selection into an
    // airstrike target. Afterwards enemiesOnSelectedTile holds the number of enemies recorded
    // around that tile.
    ASSERT_TRUE(sim.selectButton(kMg, GlobalAbility::AIRSTRIKE));
    ASSERT_TRUE(sim.selectTile(0, x, y));
  }
};

// The target and its six neighbours, which differ between odd and even rows.
struct AreaCase {
  // One enemy stands on the enemy tile, so the recorded number is 1 if that tile belongs to the
  // target's area and 0 if it does not.
  const char* name;
  int targetX, targetY;
  int enemyX, enemyY;
  int recorded;
};

class Map_L5_3_Area : public Map_L5_3_Test, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(Map_L5_3_Area, TheTargetAndItsNeighboursAreCounted) {
  const AreaCase& c = GetParam();
  ASSERT_TRUE(sim.placeUnit(unit(60, Units::X_INFANTRY_MG, 1, 1, c.enemyX, c.enemyY)));
  startAndPlayIntro();
  chooseTarget(c.targetX, c.targetY);
  // No strike is flown: the number is recorded as soon as the target is chosen.
  EXPECT_EQ(dictInt("enemiesOnSelectedTile"), c.recorded);
}

// On even row 12 a target at x 10 touches x 9 and 10 in the rows above and below, so (9, 11)
// counts and (11, 11) does not. On odd row 13 it touches x 10 and 11, so (11, 12) counts and (9,
// 12) does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L5_3_Area,
    ::testing::Values(AreaCase{"EvenRowTarget", 10, 12, 10, 12, 1},
                      AreaCase{"EvenRowUpperLeft", 10, 12, 9, 11, 1},
                      AreaCase{"EvenRowLowerRight", 10, 12, 10, 13, 1},
                      AreaCase{"EvenRowNotUpperRight", 10, 12, 11, 11, 0},
                      AreaCase{"OddRowUpperRight", 10, 13, 11, 12, 1},
                      AreaCase{"OddRowLowerLeft", 10, 13, 10, 14, 1},
                      AreaCase{"OddRowNotUpperLeft", 10, 13, 9, 12, 0},
                      AreaCase{"TwoTilesAway", 10, 12, 12, 12, 0}),
    test_support::ByName());

// The hits are the recorded number; a recount that differs is logged (a medium bomber
// is recorded by no one but recounted).
struct StrikeCase {
  // Two soldiers stand on the target and on its left neighbour, and the third template goes on the
  // right one. The hits are therefore 3 if that unit is recorded and 2 if it is not.
  const char* name;
  int thirdTemplate;
  int hits;
  bool logged;
};

class Map_L5_3_Strike : public Map_L5_3_Test, public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(Map_L5_3_Strike, TheRecordedNumberCounts) {
  const StrikeCase& c = GetParam();
  ASSERT_TRUE(sim.placeUnit(unit(60, Units::X_INFANTRY_MG, 1, 1, 10, 12)));
  ASSERT_TRUE(sim.placeUnit(unit(61, Units::X_INFANTRY_AT, 1, 1, 9, 12)));
  ASSERT_TRUE(sim.placeUnit(unit(62, c.thirdTemplate, 1, 1, 11, 12)));
  startAndPlayIntro();
  chooseTarget(10, 12);
  ASSERT_TRUE(sim.airstrike(0, 10, 12, 3));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::HIT_ENEMY_WITH_AIRSTRIKE), c.hits);
  // In the two logged cases the record says 2 while the recount finds 3. Progress keeps the 2, and
  // the difference shows up only in the journal.
  EXPECT_EQ(sim.journal().contains("ENEMIES_DESTROYED_BY_AS"), c.logged);
  // The tile trigger must be gone once the strike is over, so that an ordinary tile selection is
  // not taken for a new target. The next strike starts with the button again.
  EXPECT_FALSE(sim.triggerRegistered("onTileSelected"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L5_3_Strike,
    ::testing::Values(StrikeCase{"ThreeSoldiers", Units::X_TANK_HEAVY, 3, false},
                      StrikeCase{"MediumBomberRecountedOnly", Units::X_PLANE_BOMBER_MEDIUM, 2, true},
                      StrikeCase{"BuildingRecountedOnly", Units::X_BUILDING_AIRFIELD, 2, true}),
    test_support::ByName());

// Hits past fifteen are stored as fifteen and end the mission; later strikes count nothing.
TEST_F(Map_L5_3_Test, AirstrikeHitsStopAtFifteen) {
  for (int i = 0; i < 7; ++i) {
    // Fills x 9 to 11 on rows 11 and 12, then (9, 13). Row 12 is even, so (11, 11) is no neighbour
    // of the target (10, 12), and six of the seven soldiers are in its area.
    const int x = 10 + (i % 3) - 1, y = 12 + (i / 3) - 1;
    ASSERT_TRUE(sim.placeUnit(unit(60 + i, Units::X_INFANTRY_MG, 1, 1, x, y))) << i;
  }
  startAndPlayIntro();
  for (int strike = 0; strike < 3; ++strike) {
    chooseTarget(10, 12);
    ASSERT_TRUE(sim.airstrike(0, 10, 12, 6));
    ASSERT_TRUE(sim.settle());
  }
  // Each strike brings six hits: 6, then 12, then 18, which is stored as 15.
  EXPECT_EQ(dictInt("enemyHitByAirstrike"), 15);
  EXPECT_EQ(sim.missionStatus(Ids::HIT_ENEMY_WITH_AIRSTRIKE), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.triggerRegistered("onAirstrikeAbility"));
}

// Before their missions open, a cleared emplacement counts and destroyed pieces do not.
TEST_F(Map_L5_3_Test, OnlyClearedEmplacementsCountBeforeTheCountsOpen) {
  ASSERT_TRUE(sim.placeUnit(unit(51, Units::N_EMPLACEMENT_BUNKER, 1, 22, 7, 14)));
  startAndPlayIntro();
  ASSERT_TRUE(sim.bunkerCleared(kFlame, 50));
  // Bunker 51 is destroyed without having been cleared, and the mission is not open yet, so the
  // count below stays at the one for bunker 50.
  ASSERT_TRUE(sim.destroyUnit(51));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyBunkersDestroyedCleared"), 1);
  ASSERT_TRUE(sim.sight(kMg, 40));
  ASSERT_TRUE(sim.settle());
  // Opening the mission carries over the bunker cleared earlier. The maximum is still 10, so the
  // early destruction of 51 does not lower the goal.
  EXPECT_EQ(progress(Ids::DESTROY_ENEMY_BUNKERS), 1);
  EXPECT_EQ(sim.mission(Ids::DESTROY_ENEMY_BUNKERS)->maximum, 10);
  ASSERT_TRUE(sim.destroyUnit(40));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::DESTROY_ENEMY_ARTILLERY), 1);
}

// The car seen first stays, the other leaves without counting as destroyed.
struct FirstSightCase {
  // The tile is where the seen car must stand after its first flight: car 28 goes from (9, 20) to
  // (11, 18), car 29 from (12, 22) to (11, 19).
  const char* name;
  int seen;
  int gone;
  int x, y;
};

class Map_L5_3_FirstSight : public Map_L5_3_Test,
                            public ::testing::WithParamInterface<FirstSightCase> {};

TEST_P(Map_L5_3_FirstSight, TheOtherCarLeavesAndTheSeenOneFlees) {
  const FirstSightCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.sight(kMg, c.seen));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.unit(c.gone), nullptr);
  // The other car is removed, not killed. If its removal counted as a destroyed leader, the
  // mission would end at the first sighting.
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_LEADER), MissionStatus::IN_PROGRESS);
  ASSERT_NE(sim.unit(c.seen), nullptr);
  EXPECT_EQ(sim.unit(c.seen)->x, c.x);
  EXPECT_EQ(sim.unit(c.seen)->y, c.y);
  EXPECT_EQ(dictInt("activeEnemyLeaderUnitId"), c.seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_L5_3_FirstSight,
                         ::testing::Values(FirstSightCase{"SouthernCar", 28, 29, 11, 18},
                                           FirstSightCase{"NorthernCar", 29, 28, 11, 19}),
                         test_support::ByName());

// ---- Mission state through saves, early objectives and repeated reports --------------------

// A sighting in the computer's turn queues the car's flight; a save where that turn
// ends keeps it, so the flight plays and the car can be sighted again (and at its
// fourth sighting attacked). The defence briefing likewise still opens its missions.
struct QueuedCase {
  // The first function acts after the opening turn has been ended, and the second inspects the
  // game after the save and resume. Both get the simulator as an argument because they are built
  // outside the fixture.
  const char* name;
  std::function<void(sim::Simulator&)> inComputersTurn;
  std::function<void(sim::Simulator&)> check;
};

class Map_L5_3_Queued : public Map_L5_3_Test, public ::testing::WithParamInterface<QueuedCase> {};

TEST_P(Map_L5_3_Queued, ASaveWhereTheComputersTurnEndsKeepsIt) {
  const QueuedCase& c = GetParam();
  startAndPlayIntro();
  sim.endTurn(1);
  c.inComputersTurn(sim);
  ASSERT_TRUE(sim.settle());
  // The callback saves and resumes during the change of turn, when the cutscene has been queued
  // but not yet played. Saving after endTurn had returned would miss that moment.
  sim.endTurn(1, [&] { saveAndResume(); });
  ASSERT_TRUE(sim.settle());
  c.check(sim);
  // A queued cutscene is restored only if the map lists it as queueable, so this message would
  // mean that an entry was dropped.
  EXPECT_FALSE(sim.journal().contains("is not among the map's queueable cutscenes"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L5_3_Queued,
    ::testing::Values(
        QueuedCase{"LeaderFlight",
                   [](sim::Simulator& s) { ASSERT_TRUE(s.sight(kMg, 28)); },
                   [](sim::Simulator& s) {
                     ASSERT_NE(s.unit(28), nullptr);
                     EXPECT_EQ(s.unit(28)->x, 11);
                     EXPECT_EQ(s.unit(28)->y, 18);
                     // The flight must register the trigger again, or the car could not be sighted
                     // a second time and would never become attackable.
                     EXPECT_TRUE(s.triggerRegistered("onEnemyLeaderSighted"));
                   }},
        QueuedCase{"DefenceBriefing",
                   [](sim::Simulator& s) { ASSERT_TRUE(s.sight(kMg, 40)); },
                   [](sim::Simulator& s) {
                     EXPECT_EQ(s.missionStatus(Ids::DESTROY_ENEMY_ARTILLERY),
                               MissionStatus::IN_PROGRESS);
                     EXPECT_EQ(s.missionStatus(Ids::DESTROY_ENEMY_BUNKERS),
                               MissionStatus::IN_PROGRESS);
                   }},
        QueuedCase{"Victory",
                   [](sim::Simulator& s) {
                     // The last flight done: the car is attackable and destroyed.
                     for (int i = 0; i < 4; ++i) {
                       // A sighting made in the computer's turn only queues the flight. Ending two
                       // turns lets it play in the player's turn and comes back to the computer's
                       // for the next sighting.
                       ASSERT_TRUE(s.sight(kMg, 28));
                       ASSERT_TRUE(s.settle());
                       s.endTurn(2);
                       ASSERT_TRUE(s.settle());
                     }
                     // The loop ends in the computer's turn, so this one step puts both
                     // destructions in the player's turn.
                     s.endTurn(1);
                     ASSERT_TRUE(s.destroyUnit(28));
                     // The leader alone is not enough: the enemy headquarters has to fall as well
                     // before the victory is expected.
                     ASSERT_TRUE(s.destroyUnit(3));
                   },
                   [](sim::Simulator& s) {
                     EXPECT_TRUE(s.gameOver());
                     EXPECT_TRUE(s.victory());
                   }}),
    test_support::ByName());

// A bunker cleared by a flamethrower and later destroyed counts once, also across a save.
struct TwiceCase {
  const char* name;
  bool resumeBetween;
};

class Map_L5_3_Twice : public Map_L5_3_Test, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(Map_L5_3_Twice, ABunkerClearedAndDestroyedCountsOnce) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.sight(kMg, 40));
  ASSERT_TRUE(sim.settle());
  // The mission must be open first; otherwise the destruction below would be ignored for that
  // reason, and the test would say nothing about double counting.
  ASSERT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_BUNKERS), MissionStatus::IN_PROGRESS);
  ASSERT_TRUE(sim.bunkerCleared(kFlame, 50));
  ASSERT_TRUE(sim.settle());
  // Which bunkers have already been counted must be part of the save, or the second clearing after
  // the resume would raise the count to 2.
  if (GetParam().resumeBetween) saveAndResume();
  ASSERT_TRUE(sim.bunkerCleared(kFlame, 50));
  ASSERT_TRUE(sim.destroyUnit(50));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::DESTROY_ENEMY_BUNKERS), 1);
  EXPECT_EQ(dictInt("enemyBunkersDestroyedCleared"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_L5_3_Twice,
                         ::testing::Values(TwiceCase{"InOneGame", false},
                                           TwiceCase{"ResumedBetween", true}),
                         test_support::ByName());

// Ten emplacements cleared before the defence briefing: the mission opens and ends at once.
TEST_F(Map_L5_3_Test, BunkersClearedBeforeTheBriefingEndItWhenItOpens) {
  for (int i = 0; i < 9; ++i) {
    // Ids 70 to 78 go four to a row from (12, 30), so the ninth, with i = 8, stands at (12, 32).
    // With bunker 50 they make the ten that the mission asks for.
    ASSERT_TRUE(sim.placeUnit(unit(70 + i, Units::N_EMPLACEMENT_BUNKER, 1, 22, 12 + i % 4,
                                   30 + i / 4)));
  }
  startAndPlayIntro();
  ASSERT_TRUE(sim.bunkerCleared(kFlame, 50));
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(sim.bunkerCleared(kFlame, 70 + i));
  ASSERT_TRUE(sim.settle());
  // Reaching ten must not open or finish the mission by itself; that is left to the sighting that
  // follows.
  ASSERT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_BUNKERS), MissionStatus::NOT_STARTED);
  ASSERT_TRUE(sim.sight(kMg, 40));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_BUNKERS), MissionStatus::ACCOMPLISHED);
  // The artillery mission opens with the same briefing but has no progress yet, so it must not be
  // ended along with the bunkers.
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_ARTILLERY), MissionStatus::IN_PROGRESS);
}

// The victory holds once it has started: the headquarters lost while it plays is no defeat.
TEST_F(Map_L5_3_Test, TheHeadquartersLostDuringTheVictoryIsIgnored) {
  startAndPlayIntro();
  for (int i = 0; i < 4; ++i) {
    // Here the sightings fall in the player's turn, so settling plays each flight at once and no
    // turn has to be ended in between.
    ASSERT_TRUE(sim.sight(kMg, 28));
    ASSERT_TRUE(sim.settle());
  }
  ASSERT_TRUE(sim.destroyUnit(28));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.capture(kMg, 3));
  // Runs for a short time instead of settling, which would play the victory to its end. The check
  // that the game is not over confirms that the headquarters falls while the victory is still
  // playing.
  sim.runFor(1.0);
  ASSERT_FALSE(sim.gameOver());
  ASSERT_TRUE(sim.destroyUnit(0));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_TRUE(sim.journal().contains("defeat ignored"));
  // The ignored defeat must not end the game a second time after the victory has done so.
  EXPECT_EQ(sim.journal().count("endGame"), 1u);
}

// Saved counts out of their range (a damaged save) are logged and read within it: a
// sighting count past the flights no longer indexes past the tile list.
TEST_F(Map_L5_3_Test, SavedCountsOutOfRangeAreClamped) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.save(savePath()));
  {
    std::ifstream in(savePath());
    nlohmann::json j = nlohmann::json::parse(in);
    // Entries are pairs of key and value, the value being an object that names its type. Only
    // existing entries are changed, so both keys must be in the save already.
    for (auto& entry : j.at("world").at("dictionary")) {
      if (entry.at(0) == "numberOfEnemyLeaderSights") entry[1] = {{"int", 9}};
      if (entry.at(0) == "enemyBunkersDestroyedCleared") entry[1] = {{"int", -3}};
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // resume reads it.
    std::ofstream(savePath()) << j.dump();
  }
  auto resumed = sim.resume(savePath());
  ASSERT_TRUE(resumed) << resumed.error;
  ASSERT_TRUE(sim.settle());
  // Four is the number of sightings after which the car can be attacked, so 9 is read as 4. A
  // bunker count cannot be below zero, so -3 is read as 0.
  EXPECT_TRUE(sim.journal().contains("saved value numberOfEnemyLeaderSights out of range: 9, read as 4"));
  EXPECT_TRUE(sim.journal().contains("saved value enemyBunkersDestroyedCleared out of range: -3, read as 0"));
  ASSERT_TRUE(sim.sight(kMg, 40));
  ASSERT_TRUE(sim.settle());
  // The opening mission takes over the saved count, so this shows that the corrected 0 is in use
  // and not just logged.
  EXPECT_EQ(progress(Ids::DESTROY_ENEMY_BUNKERS), 0);
}

}  // namespace
