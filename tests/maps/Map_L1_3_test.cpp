// Map_L1_3 on the simulated engine: its scenario files as mission-sim plays
// them both ways, and the edge cases of the airfields (captures told apart by
// id, finished missions kept by the cutscene, the records' late fields), the
// plane waves and their roll, the city count with and without the convoy's
// guns, the convoy's two endings, the counter-wave rounds, the saved values
// and the defeats.
#include "maps/allied/Map_L1_3.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L1_3;
using M = Map::missionIds;
using Squad = Map::enemySquadIds;
using F = Map::airfieldRecord;
using test_support::ScenarioCase;

// Units of the world of scenarios/Map_L1_3.scn (see its header).
constexpr int kPlayerHq = 70;
constexpr int kLeader = Map::PLAYER_LEADER_UNIT_ID;
constexpr int kWalker = 71;  // sets off the airfield cutscene, enters the city
constexpr int kCruiser = 72;
constexpr int kBase = Map::ENEMY_HQ_UNIT_ID;
constexpr int kSouth = Map::ENEMY_AIRFIELD_SOUTH_UNIT_ID;
constexpr int kNorth = Map::ENEMY_AIRFIELD_NORTH_UNIT_ID;
constexpr int kSouthGuard = 30;  // squad 1, not of the city
constexpr int kCityUnits = 15;   // placed in the city squads 12, 13, 14, 34 and 40

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L1_3.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
}

engine::DictValue list(std::vector<int> values) { return engine::DictValue(values); }

// A failing case prints by its name.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class MapL1_3Test : public test_support::MapSimTest {
 protected:
  MapL1_3Test() : MapSimTest("Map_L1_3", placeWorld, M::LIBERATE_CITY) {}

  Map& script() { return scriptAs<Map>(); }
  const sim::Mission& mission(int id) {
    const sim::Mission* m = sim.mission(id);
    EXPECT_NE(m, nullptr) << id;
    static const sim::Mission none;
    return m ? *m : none;
  }
  // Ends turns until that player's turn of that round has started.
  void toTurn(int round, int player) {
    const int turn = 2 * round + player;
    ASSERT_LE(sim.currentTurn(), turn);
    while (sim.currentTurn() < turn) {
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
  }
  void airfieldCutscene() {
    ASSERT_TRUE(sim.moveUnit(kWalker, 3, 8));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::DESTROY_CONVOY), MissionStatus::IN_PROGRESS);
  }
  // The airfield cutscene in the player's first turn; the convoy three rounds on.
  void bringConvoy() {
    airfieldCutscene();
    toTurn(sim.currentRound() + Map::ROUND_OF_ENEMY_CONVOY_SPAWN, 0);
    ASSERT_EQ(script().enemyConvoyUnits().size(), 3u);
  }
  // A convoy gun at its goal in the computer's turn; the failure cutscene at the
  // player's next turn start.
  void convoyThrough() {
    toTurn(sim.currentRound(), 1);
    for (int gun : script().enemyConvoyUnits()) {
      if (sim.unit(gun) == nullptr) continue;
      ASSERT_TRUE(sim.moveUnit(gun, 14, 25));
      break;
    }
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::DESTROY_CONVOY), MissionStatus::FAILED);
    toTurn(sim.currentRound() + 1, 0);
    ASSERT_EQ(script().enemyCityArtilleryAddUnits().size(), 3u);
  }
  void enterCity() {
    ASSERT_TRUE(sim.moveUnit(kWalker, 7, 25));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::DESTROY_CITY_ENEMIES), MissionStatus::IN_PROGRESS);
  }
  // Destroys that many placed city units, in id order.
  void destroyCityUnits(int count) {
    int done = 0;
    for (int squad : {12, 13, 14, 34, 40}) {
      for (int id : sim.squadUnits(squad)) {
        if (done++ == count) return;
        ASSERT_TRUE(sim.destroyUnit(id)) << id;
      }
    }
    ASSERT_EQ(done, count) << "the world holds fewer city units";
  }
  void destroyAll(const std::vector<int>& ids) {
    for (int id : ids) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  std::optional<engine::DictValue> dict(std::string_view key) { return sim.dictValue(key); }
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class MapL1_3Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(MapL1_3Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L1_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapL1_3Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L1_3.scn", false},
                      ScenarioCase{"scenarios/Map_L1_3.scn", true},
                      ScenarioCase{"scenarios/Map_L1_3_convoy_through.scn", false},
                      ScenarioCase{"scenarios/Map_L1_3_convoy_through.scn", true},
                      ScenarioCase{"scenarios/Map_L1_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L1_3_resume.scn", true},
                      ScenarioCase{"scenarios/Map_L1_3_defeat_hq.scn", false},
                      ScenarioCase{"scenarios/Map_L1_3_defeat_hq.scn", true},
                      ScenarioCase{"scenarios/Map_L1_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L1_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L1_3_defeat_base.scn", false},
                      ScenarioCase{"scenarios/Map_L1_3_defeat_base.scn", true}),
    test_support::scenarioCaseName);

// ---- Airfields: captures and destructions ---------------------------------------------------

// Each event names an airfield and what befalls it: captured by the player,
// taken back by the computer, or destroyed while the computer's. A capture is
// told apart by the airfield's id: the south airfield taken twice must not end
// the north one's mission. The airfield cutscene, played afterwards, keeps the
// missions that ended before it.
struct AirfieldEvent {
  enum Kind { Captured, Retaken, Destroyed } kind;
  int airfield;
};

struct AirfieldCase {
  const char* name;
  std::vector<AirfieldEvent> events;
  int northStatus, southStatus;  // before the cutscene, and kept by it when ended
  long long goldGained;
  bool triggersRemoved;
};

class MapL1_3Airfields : public MapL1_3Test, public ::testing::WithParamInterface<AirfieldCase> {};

TEST_P(MapL1_3Airfields, EachAirfieldEndsItsOwnMissionOnce) {
  const auto& c = GetParam();
  startAndPlayIntro();
  const long long gold = sim.gold(0);
  for (const AirfieldEvent& e : c.events) {
    switch (e.kind) {
      case AirfieldEvent::Captured:
        ASSERT_TRUE(sim.capture(kCruiser, e.airfield));
        break;
      case AirfieldEvent::Retaken:
        ASSERT_TRUE(sim.capture(kSouthGuard, e.airfield));
        break;
      case AirfieldEvent::Destroyed:
        ASSERT_TRUE(sim.destroyUnit(e.airfield));
        break;
    }
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_NORTHERN_AIRFIELD), c.northStatus);
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_SOUTHERN_AIRFIELD), c.southStatus);
  EXPECT_EQ(sim.gold(0) - gold, c.goldGained);
  EXPECT_EQ(sim.journal().count("removeTrigger onEnemyAirfieldCaptured"),
            c.triggersRemoved ? 1u : 0u);
  EXPECT_EQ(sim.journal().count("removeTrigger onEnemyAirfieldDestroyed"),
            c.triggersRemoved ? 1u : 0u);

  airfieldCutscene();
  const auto afterCutscene = [](int before) {
    return before == MissionStatus::NOT_STARTED ? MissionStatus::IN_PROGRESS : before;
  };
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_NORTHERN_AIRFIELD), afterCutscene(c.northStatus));
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_SOUTHERN_AIRFIELD), afterCutscene(c.southStatus));
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Events, MapL1_3Airfields,
    ::testing::Values(
        AirfieldCase{"SouthCaptured", {{AirfieldEvent::Captured, kSouth}},
                     MissionStatus::NOT_STARTED, MissionStatus::ACCOMPLISHED, 500, false},
        AirfieldCase{"NorthCaptured", {{AirfieldEvent::Captured, kNorth}},
                     MissionStatus::ACCOMPLISHED, MissionStatus::NOT_STARTED, 0, false},
        AirfieldCase{"SouthDestroyed", {{AirfieldEvent::Destroyed, kSouth}},
                     MissionStatus::NOT_STARTED, MissionStatus::FAILED, 0, false},
        AirfieldCase{"NorthDestroyed", {{AirfieldEvent::Destroyed, kNorth}},
                     MissionStatus::FAILED, MissionStatus::NOT_STARTED, 0, false},
        AirfieldCase{"SouthCapturedAgainAfterTheComputerRetookIt",
                     {{AirfieldEvent::Captured, kSouth},
                      {AirfieldEvent::Retaken, kSouth},
                      {AirfieldEvent::Captured, kSouth}},
                     MissionStatus::NOT_STARTED, MissionStatus::ACCOMPLISHED, 500, false},
        AirfieldCase{"SouthRetakenThenDestroyed",
                     {{AirfieldEvent::Captured, kSouth},
                      {AirfieldEvent::Retaken, kSouth},
                      {AirfieldEvent::Destroyed, kSouth}},
                     MissionStatus::NOT_STARTED, MissionStatus::ACCOMPLISHED, 500, false},
        AirfieldCase{"SouthCapturedNorthDestroyed",
                     {{AirfieldEvent::Captured, kSouth}, {AirfieldEvent::Destroyed, kNorth}},
                     MissionStatus::FAILED, MissionStatus::ACCOMPLISHED, 500, true},
        AirfieldCase{"BothCaptured",
                     {{AirfieldEvent::Captured, kNorth}, {AirfieldEvent::Captured, kSouth}},
                     MissionStatus::ACCOMPLISHED, MissionStatus::ACCOMPLISHED, 500, true}),
    test_support::ByName());

// ---- Plane waves ----------------------------------------------------------------------------

// At the computer's first turn, before any airfield mission has started, each
// airfield sends two planes: south as squad 51, north as squad 52, each
// ordered to fly at the leader tank and attack it.
TEST_F(MapL1_3Test, BothAirfieldsSendAWaveAtTheComputersFirstTurn) {
  startAndPlayIntro();
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_SOUTHERN_AIRFIELD), MissionStatus::NOT_STARTED);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(Squad::PLANE_WAVE_ONE), (std::vector<int>{1000, 1001}));
  EXPECT_EQ(sim.squadUnits(Squad::PLANE_WAVE_TWO), (std::vector<int>{1002, 1003}));
  for (int squad : {Squad::PLANE_WAVE_ONE, Squad::PLANE_WAVE_TWO}) {
    const auto orders = sim.orders(squad);
    ASSERT_EQ(orders.size(), 2u) << squad;
    EXPECT_EQ(orders[0].aiOrder, AiOrder::MOVE);
    EXPECT_EQ(orders[0].targetUnit, kLeader);
    EXPECT_EQ(orders[0].x, -1);
    EXPECT_EQ(orders[0].radius, 1);
    EXPECT_EQ(orders[0].flags, (std::set<int>{AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER,
                                              AiOrderFlag::FLAG_STACK_TOGETHER}));
    EXPECT_EQ(orders[1].aiOrder, AiOrder::ATTACK);
    EXPECT_EQ(orders[1].targetUnit, kLeader);
    EXPECT_EQ(orders[1].radius, 3);
    EXPECT_EQ(orders[1].flags, std::set<int>{AiOrderFlag::FLAG_KILL_ALL_AT_WAY});
  }
  // By place in the journal: entries' addresses say nothing of their order.
  const std::string journal = sim.journal().text();
  ASSERT_EQ(sim.journal().count("SOUTH SPAWNED!"), 1u);
  ASSERT_EQ(sim.journal().count("NORTH SPAWNED!"), 1u);
  EXPECT_LT(journal.find("SOUTH SPAWNED!"), journal.find("NORTH SPAWNED!"));
}

// A new wave leaves only once both planes of the last are down, and only at a
// computer turn start; planes shot down in the computer's turn are replaced at
// the next one, not at once.
struct ReplacementCase {
  const char* name;
  std::vector<int> planesDown;  // of the first south wave, 1000 and 1001
  bool inTheComputersTurn;
  bool replaced;
};

class MapL1_3Replacement : public MapL1_3Test,
                           public ::testing::WithParamInterface<ReplacementCase> {};

TEST_P(MapL1_3Replacement, ANewWaveLeavesAtTheNextComputerTurnStart) {
  const auto& c = GetParam();
  startAndPlayIntro();
  toTurn(0, 1);
  if (!c.inTheComputersTurn) toTurn(1, 0);
  destroyAll(c.planesDown);
  ASSERT_TRUE(sim.settle());
  const auto spawnedSoFar = sim.journal().count("SOUTH SPAWNED!");
  EXPECT_EQ(spawnedSoFar, 1u);  // not at once
  toTurn(1, 1);
  EXPECT_EQ(sim.journal().count("SOUTH SPAWNED!"), c.replaced ? 2u : 1u);
  EXPECT_EQ(sim.squadUnits(Squad::PLANE_WAVE_ONE).size(),
            c.replaced ? 2u : 2u - c.planesDown.size());
  // The north wave, still out, is never doubled.
  EXPECT_EQ(sim.journal().count("NORTH SPAWNED!"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, MapL1_3Replacement,
    ::testing::Values(ReplacementCase{"BothDownInThePlayersTurn", {1000, 1001}, false, true},
                      ReplacementCase{"BothDownInTheComputersTurn", {1000, 1001}, true, true},
                      ReplacementCase{"OneStillFlying", {1001}, false, false}),
    test_support::ByName());

// With the south airfield captured and its last wave down, the north airfield's
// next wave flies as squad 51; the wave that was out when an airfield went
// out of play flies on and is still booked.
TEST_F(MapL1_3Test, TheNorthWaveTakesSquad51OnceTheSouthHasNoWaveOut) {
  startAndPlayIntro();
  toTurn(0, 1);
  ASSERT_TRUE(sim.capture(kCruiser, kSouth));
  destroyAll({1000, 1001, 1002, 1003});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dict("enemyAirfieldSouth"), list({3, 3, 13, 4, 13, 0, 0, 0, 1000, 1001, 0, 0}));
  toTurn(1, 1);
  EXPECT_EQ(sim.squadUnits(Squad::PLANE_WAVE_ONE), (std::vector<int>{1004, 1005}));
  EXPECT_TRUE(sim.squadUnits(Squad::PLANE_WAVE_TWO).empty());
  EXPECT_EQ(dict("enemyAirfieldNorth"), list({2, 16, 27, 17, 27, 1, 1, 51, 1004, 1005, 1, 1}));
  EXPECT_EQ(sim.journal().count("SOUTH SPAWNED!"), 1u);
}

// An airfield put out of play before its first wave keeps a record of ten
// fields: the missing alive flags never read as "both planes down", so the
// other airfield's plane losses do not touch it.
TEST_F(MapL1_3Test, ARecordWithoutItsAliveFlagsIsLeftAloneByPlaneLosses) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kCruiser, kNorth));
  ASSERT_TRUE(sim.settle());
  toTurn(0, 1);
  EXPECT_EQ(sim.journal().count("NORTH SPAWNED!"), 0u);
  const auto mark = sim.journal().size();
  destroyAll({1000, 1001});
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("storeToDict enemyAirfieldNorth", mark));
  EXPECT_EQ(dict("enemyAirfieldNorth"), list({2, 16, 27, 17, 27, 0, 0, 0, 0, 0}));
  EXPECT_EQ(script().getEnemyAirfieldNorth(F::spawnedUnit1IsAlive), std::nullopt);
  EXPECT_EQ(dict("enemyAirfieldSouth"), list({3, 3, 13, 4, 13, 1, 0, 0, 1000, 1001, 0, 0}));
}

// The round factor at its edges, and the plane each roll total gives.
struct FactorCase {
  int round;
  int factor;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const FactorCase& c, std::ostream* os) {
  *os << "round " << c.round << ", factor " << c.factor;
}

class MapL1_3RoundFactor : public MapL1_3Test, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(MapL1_3RoundFactor, GrowsWithTheRounds) {
  startAndPlayIntro();
  toTurn(GetParam().round, 1);
  EXPECT_EQ(script().calcRandomFactor(), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Rounds, MapL1_3RoundFactor,
                         ::testing::Values(FactorCase{0, 50}, FactorCase{4, 50},
                                           FactorCase{5, 65}, FactorCase{9, 65},
                                           FactorCase{10, 125}, FactorCase{14, 125},
                                           FactorCase{15, 200}, FactorCase{16, 200}),
                         [](const auto& info) { return "Round" + std::to_string(info.param.round); });

TEST(MapL1_3PlaneRoll, EachTotalGivesItsPlane) {
  const struct {
    int total;
    int plane;
  } cases[] = {
      {50, Units::X_PLANE_FIGHTER_LIGHT_FOLGORE},   {499, Units::X_PLANE_FIGHTER_LIGHT_FOLGORE},
      {500, Units::X_PLANE_FIGHTER_LIGHT_ME109},    {749, Units::X_PLANE_FIGHTER_LIGHT_ME109},
      {750, Units::X_PLANE_FIGHTER_HEAVY},          {899, Units::X_PLANE_FIGHTER_HEAVY},
      {900, Units::X_PLANE_BOMBER_DIVE},            {949, Units::X_PLANE_BOMBER_DIVE},
      {950, Units::X_PLANE_BOMBER_MEDIUM},          {1200, Units::X_PLANE_BOMBER_MEDIUM},
  };
  for (const auto& c : cases) EXPECT_EQ(Map::planeForRoll(c.total), c.plane) << c.total;
}

// ---- The city count -------------------------------------------------------------------------

// Kills of city units before the entry count and are carried into the mission.
// The city guns that take the convoy's place count only when the convoy got
// through before the entry (maximum 18), and only from the entry on. Units of
// other squads never count.
struct CityCountCase {
  const char* name;
  bool convoyThroughBeforeEntry;
  bool convoyThroughAfterEntry;
  int cityUnitsBefore;   // placed city units destroyed before the entry
  int gunsBefore;        // city guns destroyed before the entry
  int gunsAfter;         // city guns destroyed after it
  int progressAtEntry;
  int maximum;
  int progressAtEnd;
};

class MapL1_3CityCount : public MapL1_3Test,
                         public ::testing::WithParamInterface<CityCountCase> {};

TEST_P(MapL1_3CityCount, CountsTheCitysUnitsAndTheGunsOnlyWhereTheyBelong) {
  const auto& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(kSouthGuard));  // not a city unit
  bringConvoy();
  if (c.convoyThroughBeforeEntry) convoyThrough();
  destroyCityUnits(c.cityUnitsBefore);
  const auto guns = [&] { return script().enemyCityArtilleryAddUnits(); };
  for (int i = 0; i < c.gunsBefore; ++i) ASSERT_TRUE(sim.destroyUnit(guns()[i]));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CITY_ENEMIES), MissionStatus::NOT_STARTED);
  EXPECT_EQ(mission(M::DESTROY_CITY_ENEMIES).progress, c.progressAtEntry);
  EXPECT_EQ(dict("cityEnemiesDestroyed"), engine::DictValue(c.progressAtEntry));

  enterCity();
  EXPECT_EQ(mission(M::DESTROY_CITY_ENEMIES).progress, c.progressAtEntry);
  EXPECT_EQ(mission(M::DESTROY_CITY_ENEMIES).maximum, c.maximum);
  if (c.convoyThroughAfterEntry) convoyThrough();
  for (int i = c.gunsBefore; i < c.gunsBefore + c.gunsAfter; ++i) {
    ASSERT_TRUE(sim.destroyUnit(guns()[i]));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(M::DESTROY_CITY_ENEMIES).progress, c.progressAtEnd);
  EXPECT_EQ(script().getCityEnemiesDestroyed(), c.progressAtEnd);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CITY_ENEMIES), MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MapL1_3CityCount,
    ::testing::Values(
        CityCountCase{"KillsBeforeTheEntryAreCarried", false, false, 4, 0, 0, 4, 15, 4},
        CityCountCase{"GunsBeforeTheEntryDoNotCount", true, false, 2, 2, 0, 2, 18, 2},
        CityCountCase{"GunsAfterAnEarlyConvoyCount", true, false, 2, 1, 2, 2, 18, 4},
        CityCountCase{"GunsAfterALateConvoyNeverCount", false, true, 3, 0, 3, 3, 15, 3}),
    test_support::ByName());

// The count already at its target when the mission opens ends it at once, as
// the last kill would have: with the base captured before, the city entry wins
// the map.
TEST_F(MapL1_3Test, ACountAlreadyReachedEndsWhenTheMissionOpens) {
  startAndPlayIntro();
  destroyCityUnits(kCityUnits);
  ASSERT_TRUE(sim.capture(kCruiser, kBase));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dict("enemyBaseIsCaptured"), engine::DictValue(true));
  EXPECT_FALSE(sim.gameOver());
  ASSERT_TRUE(sim.moveUnit(kWalker, 7, 25));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(M::DESTROY_CITY_ENEMIES).progress, kCityUnits);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CITY_ENEMIES), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_3_VICTORY_FLAVOR1"), 1u);
}

// ---- The convoy -----------------------------------------------------------------------------

// All three guns down before one reaches the goal: the mission, 500 gold and the
// goal trigger gone. A gun at the goal first: the mission fails, the surviving
// guns leave the map without counting as destroyed, and the three city guns
// spawn however many convoy guns were down; guns down after the failure still
// raise the progress.
struct ConvoyCase {
  const char* name;
  int gunsDownFirst;
  bool throughAfter;
  int gunsDownAfterFailure;
  int status;
  int progress;
  long long gold;
};

class MapL1_3Convoy : public MapL1_3Test, public ::testing::WithParamInterface<ConvoyCase> {};

TEST_P(MapL1_3Convoy, EndsDestroyedOrGetsThrough) {
  const auto& c = GetParam();
  startAndPlayIntro();
  bringConvoy();
  const engine::IntList convoy = script().enemyConvoyUnits();
  EXPECT_EQ(sim.orders(Squad::CONVOY).size(), 1u);
  EXPECT_EQ(sim.orders(Squad::CONVOY)[0].flags,
            (std::set<int>{AiOrderFlag::FLAG_STACK_TOGETHER, AiOrderFlag::FLAG_AVOID_ENEMY}));
  const long long gold = sim.gold(0);
  for (int i = 0; i < c.gunsDownFirst; ++i) ASSERT_TRUE(sim.destroyUnit(convoy[i]));
  ASSERT_TRUE(sim.settle());
  if (c.throughAfter) {
    ASSERT_TRUE(sim.moveUnit(convoy[c.gunsDownFirst], 14, 25));
    for (int i = 0; i < c.gunsDownAfterFailure; ++i) {
      ASSERT_TRUE(sim.destroyUnit(convoy[c.gunsDownFirst + i]));
    }
    ASSERT_TRUE(sim.settle());
  }
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());

  EXPECT_EQ(sim.missionStatus(M::DESTROY_CONVOY), c.status);
  EXPECT_EQ(mission(M::DESTROY_CONVOY).progress, c.progress);
  EXPECT_EQ(dict("artilleryConvoyUnitsDestroyed"), engine::DictValue(c.progress));
  EXPECT_EQ(sim.gold(0) - gold, c.gold);
  EXPECT_EQ(sim.journal().count("removeTrigger onEnemyEnterRadius"), 1u);
  const bool failed = c.status == MissionStatus::FAILED;
  EXPECT_EQ(sim.journal().contains("T_CAMP_L1_1_CONVOY_FAILURE_FLAVOR3"), failed);
  EXPECT_EQ(sim.journal().contains("T_CAMP_L1_1_CONVOY_ACCOMPLISHMENT_FLAVOR2"), !failed);
  if (failed) {
    EXPECT_TRUE(sim.squadUnits(Squad::CONVOY).empty());
    EXPECT_EQ(sim.journal().count("removeUnitEx"),
              3u - c.gunsDownFirst - c.gunsDownAfterFailure);
    const engine::IntList guns = script().enemyCityArtilleryAddUnits();
    ASSERT_EQ(guns.size(), 3u);
    for (int squad : {Squad::ARTILLERY_CITY_ADD_ONE, Squad::ARTILLERY_CITY_ADD_TWO,
                      Squad::ARTILLERY_CITY_ADD_THREE}) {
      const auto orders = sim.orders(squad);
      ASSERT_EQ(orders.size(), 1u) << squad;
      EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
      EXPECT_EQ(orders[0].radius, squad == Squad::ARTILLERY_CITY_ADD_THREE ? 6 : 4);
    }
    for (int gun : guns) {
      ASSERT_NE(sim.unit(gun), nullptr) << gun;
      EXPECT_TRUE(sim.unit(gun)->camouflaged) << gun;
      EXPECT_FALSE(sim.unit(gun)->retained) << gun;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, MapL1_3Convoy,
    ::testing::Values(
        ConvoyCase{"AllThreeDestroyed", 3, false, 0, MissionStatus::ACCOMPLISHED, 3, 500},
        ConvoyCase{"FirstGunThrough", 0, true, 0, MissionStatus::FAILED, 0, 0},
        ConvoyCase{"LastGunThrough", 2, true, 0, MissionStatus::FAILED, 2, 0},
        ConvoyCase{"GunsDownAfterTheFailure", 1, true, 2, MissionStatus::FAILED, 3, 0}),
    test_support::ByName());

// Without the airfield cutscene the convoy never comes.
TEST_F(MapL1_3Test, NoConvoyWithoutTheAirfieldCutscene) {
  startAndPlayIntro();
  toTurn(8, 0);
  EXPECT_FALSE(sim.journal().contains("T_CAMP_L1_1_CONVOY_ARRIVAL_FLAVOR1"));
  EXPECT_TRUE(script().enemyConvoyUnits().empty());
}

// ---- Counter-waves --------------------------------------------------------------------------

// Entered in round r, the city gets its first counter-wave at the computer's
// turn start of round r + 2 and its second in round r + 3, once each; also when
// the game was saved and resumed between the entry and the waves.
struct WaveCase {
  const char* name;
  int entryRound;
  bool resumedAfterEntry;
};

class MapL1_3Waves : public MapL1_3Test, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(MapL1_3Waves, ComeTwoAndThreeRoundsAfterTheEntry) {
  const auto& c = GetParam();
  startAndPlayIntro();
  toTurn(c.entryRound, 0);
  enterCity();
  EXPECT_EQ(dict("roundOfCityEntrance"), engine::DictValue(c.entryRound));
  if (c.resumedAfterEntry) saveAndResume();

  for (int round = c.entryRound; round <= c.entryRound + 5; ++round) {
    toTurn(round, 1);
    const std::size_t one = sim.squadUnits(Squad::CITY_WAVE_ONE).size();
    const std::size_t two = sim.squadUnits(Squad::CITY_WAVE_TWO).size();
    EXPECT_EQ(one, round >= c.entryRound + 2 ? 3u : 0u) << "round " << round;
    EXPECT_EQ(two, round >= c.entryRound + 3 ? 3u : 0u) << "round " << round;
  }
  EXPECT_EQ(script().enemyCityWaveUnits().size(), 6u);
  const auto orders = sim.orders(Squad::CITY_WAVE_TWO);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::MOVE);
  EXPECT_EQ(orders[1].aiOrder, AiOrder::DEFEND);
  for (const auto& o : orders) {
    EXPECT_EQ(o.x, 7);
    EXPECT_EQ(o.y, 27);
    EXPECT_EQ(o.radius, 2);
  }
  EXPECT_EQ(dict("enemyCityWaveIsDestroyed"), engine::DictValue(false));
  for (int id : sim.squadUnits(Squad::CITY_WAVE_TWO)) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dict("enemyCityWaveIsDestroyed"), engine::DictValue(true));
}

INSTANTIATE_TEST_SUITE_P(Entries, MapL1_3Waves,
                         ::testing::Values(WaveCase{"EnteredInRoundZero", 0, false},
                                           WaveCase{"EnteredInRoundThree", 3, false},
                                           WaveCase{"ResumedAfterTheEntry", 1, true}),
                         test_support::ByName());

// ---- Saved values ---------------------------------------------------------------------------

// Saved right after the start, every value comes back at its starting value.
TEST_F(MapL1_3Test, AGameSavedAtTheStartResumesWithTheStartingValues) {
  startAndPlayIntro();
  saveAndResume();
  Map& map = script();
  EXPECT_FALSE(map.getEnemyBaseIsCaptured());
  EXPECT_FALSE(map.getEnemyConvoyHasReachedDestination());
  EXPECT_FALSE(map.getPlayerHasEnteredCity());
  EXPECT_EQ(map.getCityEnemiesDestroyed(), 0);
  EXPECT_EQ(map.getRoundOfCityEntrance(), 0);
  EXPECT_EQ(map.getArtilleryConvoyUnitsDestroyed(), 0);
  EXPECT_EQ(map.getEnemyAirfieldNorth(F::unitId), kNorth);
  EXPECT_EQ(map.getEnemyAirfieldSouth(F::isActive), 1);
  EXPECT_EQ(map.getEnemyAirfieldSouth(F::spawnedUnitId2), 0);
  EXPECT_EQ(map.getEnemyAirfieldSouth(F::spawnedUnit2IsAlive), std::nullopt);
  EXPECT_TRUE(map.enemyConvoyUnits().empty());
  EXPECT_TRUE(map.enemyCityWaveUnits().empty());
  // The first waves still leave at the computer's turn.
  toTurn(0, 1);
  EXPECT_EQ(sim.squadUnits(Squad::PLANE_WAVE_ONE).size(), 2u);
  EXPECT_EQ(sim.squadUnits(Squad::PLANE_WAVE_TWO).size(), 2u);
}

// ---- Standing orders ------------------------------------------------------------------------

// A placed squad whose list has run empty gets its one DEFEND order again; the
// convoy, once its move is done, gets nothing but the log line.
TEST_F(MapL1_3Test, OnlySquadsOfTheTableGetOrdersAgain) {
  startAndPlayIntro();
  bringConvoy();
  ASSERT_TRUE(sim.completeOrder(Squad::CONVOY));
  ASSERT_TRUE(sim.completeOrder(Squad::CITY_OCCUPIER_DEPOT));
  toTurn(sim.currentRound(), 1);
  const auto depot = sim.orders(Squad::CITY_OCCUPIER_DEPOT);
  ASSERT_EQ(depot.size(), 1u);
  EXPECT_EQ(depot[0].aiOrder, AiOrder::DEFEND);
  EXPECT_EQ(depot[0].x, 7);
  EXPECT_EQ(depot[0].y, 27);
  EXPECT_EQ(depot[0].radius, 3);
  EXPECT_EQ(depot[0].targetUnit, -1);
  EXPECT_EQ(sim.orderCount(Squad::CONVOY), 0);
  EXPECT_TRUE(sim.journal().contains("squad #16 needs new orders"));
  EXPECT_FALSE(sim.journal().contains("received"));  // this map writes no such line
}

// ---- Defeats --------------------------------------------------------------------------------

// The headquarters, the leader tank or the base while the computer holds it:
// lost in the computer's turn, the defeat shows at the player's next turn and
// the warning queued before it no longer plays. The base destroyed once it is
// the player's is no defeat.
struct DefeatCase {
  const char* name;
  int destroyed;
  bool capturedFirst;
  bool defeat;
};

class MapL1_3Defeat : public MapL1_3Test, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(MapL1_3Defeat, LosingAKeyUnitLosesTheMap) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.capturedFirst) {
    ASSERT_TRUE(sim.capture(kCruiser, c.destroyed));
    ASSERT_TRUE(sim.settle());
  }
  toTurn(0, 1);
  ASSERT_TRUE(sim.attack(1000, kLeader));
  ASSERT_TRUE(sim.destroyUnit(c.destroyed));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  const auto mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gameOver(), c.defeat);
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_MISSION_FAILED", mark), c.defeat);
  EXPECT_EQ(sim.journal().contains("T_MISSION_UNIT_ATTACKED_WARNING", mark),
            !c.defeat && c.destroyed != kLeader);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, MapL1_3Defeat,
    ::testing::Values(DefeatCase{"Headquarters", kPlayerHq, false, true},
                      DefeatCase{"LeaderTank", kLeader, false, true},
                      DefeatCase{"BaseWhileTheComputersOwn", kBase, false, true},
                      DefeatCase{"BaseAfterItsCapture", kBase, true, false}),
    test_support::ByName());

// ---- Orders of events a real game produces ---------------------------------------------------

// The convoy's ending reached in the computer's turn and the game saved before
// the player's next turn: the ending, its gold and its cutscene come all the same.
struct SavedConvoyCase {
  const char* name;
  bool through;  // else all three guns destroyed
  int status;
  long long gold;
  const char* text;
};

class MapL1_3SavedConvoy : public MapL1_3Test,
                           public ::testing::WithParamInterface<SavedConvoyCase> {};

TEST_P(MapL1_3SavedConvoy, TheEndingQueuedInTheComputersTurnSurvivesTheSave) {
  const auto& c = GetParam();
  startAndPlayIntro();
  bringConvoy();
  const engine::IntList convoy = script().enemyConvoyUnits();
  toTurn(sim.currentRound(), 1);
  if (c.through) {
    ASSERT_TRUE(sim.moveUnit(convoy[0], 14, 25));
  } else {
    destroyAll(convoy);
  }
  ASSERT_TRUE(sim.settle());
  const long long gold = sim.gold(0);
  EXPECT_FALSE(sim.journal().contains(c.text));
  sim.endTurn(1, [&] { saveAndResume(); });
  ASSERT_TRUE(sim.settle());

  EXPECT_EQ(sim.missionStatus(M::DESTROY_CONVOY), c.status);
  EXPECT_EQ(sim.gold(0) - gold, c.gold);
  EXPECT_EQ(sim.journal().count(c.text), 1u);
  EXPECT_FALSE(sim.journal().contains("is not among the map's queueable cutscenes"));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, MapL1_3SavedConvoy,
    ::testing::Values(SavedConvoyCase{"Destroyed", false, MissionStatus::ACCOMPLISHED, 500,
                                      "T_CAMP_L1_1_CONVOY_ACCOMPLISHMENT_FLAVOR2"},
                      SavedConvoyCase{"Through", true, MissionStatus::FAILED, 0,
                                      "T_CAMP_L1_1_CONVOY_FAILURE_FLAVOR3"}),
    test_support::ByName());

// The city count met and the base taken in the computer's turn, then a save
// before the player's turn: the map is won once, at the player's turn.
TEST_F(MapL1_3Test, TheLastCityKillInTheComputersTurnWinsAfterASave) {
  startAndPlayIntro();
  enterCity();
  ASSERT_TRUE(sim.capture(kCruiser, kBase));
  ASSERT_TRUE(sim.settle());
  toTurn(sim.currentRound(), 1);
  destroyCityUnits(kCityUnits);
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  sim.endTurn(1, [&] { saveAndResume(); });
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_3_VICTORY_FLAVOR1"), 1u);
}

// A wave of which no plane could be placed (every tile about the airfield taken)
// is not out: the airfield tries again at the next computer turn start.
TEST_F(MapL1_3Test, AWaveThatPlacesNoPlaneIsSentAgainAtTheNextComputerTurn) {
  startAndPlayIntro();
  std::vector<int> blockers;
  int id = 900;  // placed ids stay below the first spawn id
  for (int y = 10; y <= 16; ++y) {
    for (int x = 0; x <= 7; ++x) {
      if (sim.placeUnit(test_support::unit(id, Units::X_INFANTRY_MG, 1, 99, x, y))) {
        blockers.push_back(id);
      }
      ++id;
    }
  }
  toTurn(0, 1);
  EXPECT_EQ(sim.journal().count("SOUTH SPAWNED!"), 0u);
  EXPECT_EQ(sim.journal().count("NORTH SPAWNED!"), 1u);
  toTurn(1, 0);
  for (int blocker : blockers) ASSERT_TRUE(sim.removeUnit(blocker)) << blocker;
  toTurn(1, 1);
  EXPECT_EQ(sim.journal().count("SOUTH SPAWNED!"), 1u);
  EXPECT_EQ(sim.journal().count("NORTH SPAWNED!"), 1u);
  const auto south = dict("enemyAirfieldSouth");
  ASSERT_TRUE(south.has_value());
  EXPECT_EQ(south->asList().at(F::waveSpawned - 1), 1);
}

// Only one convoy gun placed (the road from the map's edge held all round): the
// target is that gun, and destroying it accomplishes the mission with its gold.
TEST_F(MapL1_3Test, TheConvoysTargetIsTheGunsPlaced) {
  startAndPlayIntro();
  airfieldCutscene();
  int id = 900;  // placed ids stay below the first spawn id
  for (int y = 0; y <= 9; ++y) {
    for (int x = 11; x <= 18; ++x, ++id) {
      if (x == 15 && y == 0) continue;  // the spawn tile itself stays free
      sim.placeUnit(test_support::unit(id, Units::X_INFANTRY_MG, 1, 99, x, y));
    }
  }
  toTurn(sim.currentRound() + Map::ROUND_OF_ENEMY_CONVOY_SPAWN, 0);
  const engine::IntList convoy = script().enemyConvoyUnits();
  ASSERT_EQ(convoy.size(), 1u);
  EXPECT_EQ(mission(M::DESTROY_CONVOY).maximum, 1);
  const long long gold = sim.gold(0);
  ASSERT_TRUE(sim.destroyUnit(convoy[0]));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CONVOY), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.gold(0) - gold, 500);
}

}  // namespace
