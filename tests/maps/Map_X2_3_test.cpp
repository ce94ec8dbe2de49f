// Map_X2_3 on the simulated engine: its scenarios (both roads to victory, the
// defeat, a resume, each also resumed at every turn), the schedule of the two
// airfields' plane waves, which contacts find a roadblock or the leader, the
// tiles the discovery cutscenes fall back on, buildings counted once however
// often they change hands, briefings that come after their mission ended,
// the second anti-air gun's orders, and what a save in the computer's turn
// must not lose.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/scenario.h"
#include "maps/axis/Map_X2_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X2_3;
using Ids = Map::missionIds;
using test_support::ScenarioCase;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Units of the world of scenarios/Map_X2_3.scn (see its header).
constexpr int kLeaderCar = 100;
constexpr int kArmoredCar = 101;  // at 11 8, the capturer
constexpr int kMg = 102;          // at 6 6
constexpr int kAt = 103;          // at 9 9
constexpr int kWestBase = 0;
constexpr int kNorthBase = 1;
constexpr int kEastBase = 2;
constexpr int kWestAirfield = 4;
constexpr int kNorthAirfield = 3;
constexpr int kLeader = Map::enemyLeaderId;
constexpr int kMatilda = 19;       // squad 7, beside the leader
constexpr int kSouthRoadblock = 20;  // squad 1, at 5 4
constexpr int kNorthRoadblock = 24;  // squad 5, at 8 19
constexpr int kRuinDefender = 40;    // squad 18

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_X2_3.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X2_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X2_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X2_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X2_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X2_3.scn", false},
                      ScenarioCase{"scenarios/Map_X2_3.scn", true},
                      ScenarioCase{"scenarios/Map_X2_3_leader_first.scn", false},
                      ScenarioCase{"scenarios/Map_X2_3_leader_first.scn", true},
                      ScenarioCase{"scenarios/Map_X2_3_defeat.scn", false},
                      ScenarioCase{"scenarios/Map_X2_3_defeat.scn", true},
                      ScenarioCase{"scenarios/Map_X2_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X2_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X2_3_Test : public test_support::MapSimTest {
 protected:
  Map_X2_3_Test() : MapSimTest("Map_X2_3", placeWorld, Ids::capBases) {}

  // On to the start of the given turn (the game started and the intro played
  // first if need be), with everything it started played out.
  void playToTurn(int turn) {
    if (!started_) {
      startAndPlayIntro();
      started_ = true;
    }
    ASSERT_LE(sim.currentTurn(), turn);
    while (sim.currentTurn() < turn) {
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
  }
  void expectMission(int id, int status, int progress, int maximum) {
    const sim::Mission* m = sim.mission(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->status, status) << "mission " << id;
    EXPECT_EQ(m->progress, progress) << "mission " << id;
    EXPECT_EQ(m->maximum, maximum) << "mission " << id;
  }
  void attack(int attacker, int defender, std::vector<int> area = {}) {
    auto done = sim.attack(attacker, defender, 0, std::move(area));
    ASSERT_TRUE(done) << done.error;
  }
  void capture(int capturer, int captured) {
    auto done = sim.capture(capturer, captured);
    ASSERT_TRUE(done) << done.error;
  }
  void sight(int discoverer, int discovered) {
    auto done = sim.sight(discoverer, discovered);
    ASSERT_TRUE(done) << done.error;
  }
  // A key never written reads -1, as the script would read it.
  int dictInt(const char* key) {
    auto v = sim.dictValue(key);
    return v ? v->asInt() : -1;
  }
  bool dictBool(const char* key) {
    auto v = sim.dictValue(key);
    return v && v->asBool();
  }

  // (round, squad, unit count) of each plane wave spawned from the journal's mark on.
  struct Wave {
    int round, squad, planes;
    friend bool operator==(const Wave&, const Wave&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Wave& w) {
      return os << "{round " << w.round << ", squad " << w.squad << ", " << w.planes << "}";
    }
  };
  std::vector<Wave> waves(std::size_t mark = 0) {
    std::vector<Wave> found;
    for (const sim::JournalEntry* e : sim.journal().find("spawnUnit 1 ", mark)) {
      std::istringstream in{std::string(e->text())};
      std::string op;
      int player, templateId, x, y, squad;
      in >> op >> player >> templateId >> x >> y >> squad;
      if (!found.empty() && found.back().round == e->round && found.back().squad == squad) {
        ++found.back().planes;
      } else {
        found.push_back({e->round, squad, 1});
      }
    }
    return found;
  }
  // The tiles of every blocking camera glide from the journal's mark on.
  std::vector<std::pair<int, int>> cameraGlides(std::size_t mark) {
    std::vector<std::pair<int, int>> tiles;
    for (const sim::JournalEntry* e : sim.journal().find("moveCameraEx ", mark)) {
      std::istringstream in{std::string(e->text())};
      std::string op;
      int x, y;
      in >> op >> x >> y;
      tiles.emplace_back(x, y);
    }
    return tiles;
  }

 private:
  bool started_ = false;
};

// ---- Plane waves ----------------------------------------------------------------------------

// Each airfield's waves over twelve rounds: the west one at the first computer
// turn, the north one at round 2; a wave wiped out brings the next one its
// interval later; a captured airfield sends none, a scheduled one included,
// and the loss of its wave still in the air schedules nothing.
struct WaveCase {
  const char* name;
  int squad;
  int lostInRound;    // the computer's turn its wave is wiped out in; -1: never
  int airfield;       // captured in the player's turn of captureRound; -1: none
  int captureRound;
  std::vector<int> waveRounds;
};

class Map_X2_3_Waves : public Map_X2_3_Test, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(Map_X2_3_Waves, WavesComeInTheRoundsDue) {
  const auto& c = GetParam();
  playToTurn(0);
  for (int turn = 1; turn <= 24; ++turn) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    const int round = sim.currentRound();
    if (turn % 2 == 0 && round == c.captureRound) capture(kArmoredCar, c.airfield);
    if (turn % 2 == 1 && round == c.lostInRound) {
      ASSERT_FALSE(sim.squadUnits(c.squad).empty()) << "no wave in the air in round " << round;
      for (int id : sim.squadUnits(c.squad)) destroy({id});
      ASSERT_TRUE(sim.settle());
    }
  }
  std::vector<int> rounds;
  for (const Wave& w : waves()) {
    if (w.squad == c.squad) rounds.push_back(w.round);
  }
  EXPECT_EQ(rounds, c.waveRounds);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Map_X2_3_Waves,
    ::testing::Values(
        WaveCase{"WestNeverLost", 24, -1, -1, -1, {0}},
        WaveCase{"NorthNeverLost", 23, -1, -1, -1, {2}},
        WaveCase{"WestLostInRound3", 24, 3, -1, -1, {0, 5}},
        WaveCase{"NorthLostInRound3", 23, 3, -1, -1, {2, 8}},
        WaveCase{"WestLostInRound0", 24, 0, -1, -1, {0, 2}},
        // Lost in round 3, captured in round 4: the wave due in round 5 never comes.
        WaveCase{"WestCapturedWithAWaveScheduled", 24, 3, kWestAirfield, 4, {0}},
        WaveCase{"NorthCapturedBeforeItsFirstWave", 23, -1, kNorthAirfield, 1, {}},
        // Captured while its wave flies, which is then lost: nothing more.
        WaveCase{"NorthCapturedWhileItsWaveFlies", 23, 4, kNorthAirfield, 3, {2}}),
    test_support::ByName());

// The west wave holds one plane, the north wave one or two, every plane on
// its own spawn tile, and no wave gets any order but the patrol loop.
TEST_F(Map_X2_3_Test, WavesHoldTheirRowAndOnlyPatrol) {
  playToTurn(6);
  const std::vector<Wave> expected{{0, 24, 1}, {2, 23, 1}};
  EXPECT_EQ(waves(), expected);  // seed 1 draws the north row of the medium bomber
  const std::vector<sim::Order> orders = sim.orders(23);
  ASSERT_EQ(orders.size(), 6u);
  const std::vector<std::pair<int, int>> loop{{11, 19}, {18, 18}, {22, 13},
                                              {11, 17}, {4, 17},  {3, 8}};
  for (std::size_t i = 0; i < orders.size(); ++i) {
    EXPECT_EQ(std::make_pair(orders[i].x, orders[i].y), loop[i]) << i;
    EXPECT_EQ(orders[i].aiOrder, AiOrder::MOVE) << i;
  }
}

// ---- Standing orders and patrols ------------------------------------------------------------

// Squad 12 is refilled only with squad 11: asked on its own it gets nothing.
// The leader's squad gets its six waypoints again whenever its list runs empty.
TEST_F(Map_X2_3_Test, RefillsFollowTheSquadsListsRunningEmpty) {
  playToTurn(2);
  ASSERT_EQ(sim.orderCount(11), 1);
  ASSERT_EQ(sim.orderCount(12), 1);
  ASSERT_EQ(sim.orderCount(7), 6);

  ASSERT_TRUE(sim.completeOrder(12));
  playToTurn(4);
  EXPECT_EQ(sim.orderCount(12), 0);

  ASSERT_TRUE(sim.completeOrder(11));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(sim.completeOrder(7));
  playToTurn(6);
  EXPECT_EQ(sim.orderCount(11), 1);
  EXPECT_EQ(sim.orderCount(12), 1);
  ASSERT_EQ(sim.orderCount(7), 6);
  EXPECT_EQ(sim.orders(7)[0].x, 13);
  EXPECT_EQ(sim.orders(7)[2].x, 13);  // (13, 18) twice per loop
}

// ---- Discovery ------------------------------------------------------------------------------

// Which contact finds what, and which unit the cutscene comes back to.
struct ContactCase {
  const char* name;
  enum Kind { Sighting, Attack } kind;
  int first;                 // the discoverer, or the attacker
  int second;                // the discovered unit, or the defender
  std::vector<int> area;     // the units an area attack hits
  bool roadblockFound;
  bool leaderFound;
  int playerId;              // the finder handed over; -1 when nothing was found
  int enemyId;               // the roadblock unit handed over
};

class Map_X2_3_Contacts : public Map_X2_3_Test,
                          public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Map_X2_3_Contacts, FindWhatTheContactShows) {
  const auto& c = GetParam();
  playToTurn(2);
  if (c.kind == ContactCase::Sighting) {
    sight(c.first, c.second);
  } else {
    attack(c.first, c.second, c.area);
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictBool("roadblockCutsceneShown"), c.roadblockFound);
  EXPECT_EQ(dictBool("leaderCutsceneShown"), c.leaderFound);
  EXPECT_EQ(dictInt("playerId"), c.playerId);
  if (c.roadblockFound) {
    EXPECT_EQ(dictInt("enemyId"), c.enemyId);
    EXPECT_EQ(sim.missionStatus(Ids::destroyRoadblock), MissionStatus::IN_PROGRESS);
  } else {
    EXPECT_EQ(sim.missionStatus(Ids::destroyRoadblock), MissionStatus::NOT_STARTED);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, Map_X2_3_Contacts,
    ::testing::Values(
        ContactCase{"RoadblockSighted", ContactCase::Sighting, kMg, kSouthRoadblock, {},
                    true, false, kMg, kSouthRoadblock},
        ContactCase{"LeaderSquadSighted", ContactCase::Sighting, kAt, kMatilda, {}, false,
                    true, kAt, -1},
        ContactCase{"OtherSquadSighted", ContactCase::Sighting, kAt, kRuinDefender, {}, false,
                    false, -1, -1},
        ContactCase{"PlayerAttacksRoadblock", ContactCase::Attack, kAt, kSouthRoadblock, {},
                    false, false, -1, -1},
        ContactCase{"RoadblockAttacksPlayer", ContactCase::Attack, kNorthRoadblock, kAt, {},
                    true, false, kAt, kNorthRoadblock},
        ContactCase{"LeaderAttacksPlayer", ContactCase::Attack, kLeader, kArmoredCar, {}, false,
                    true, kArmoredCar, -1},
        ContactCase{"PlayerAreaAttackHitsRoadblockSecond", ContactCase::Attack, kMg,
                    kRuinDefender, {kRuinDefender, kNorthRoadblock}, true, false, kMg,
                    kNorthRoadblock},
        // The first unit of a class decides; the roadblock behind it is not looked at.
        ContactCase{"PlayerAreaAttackHitsLeaderSquadFirst", ContactCase::Attack, kMg, kMatilda,
                    {kMatilda, kNorthRoadblock}, false, true, kMg, -1},
        // The player's own unit in squad 2 is no roadblock unit.
        ContactCase{"PlayerAreaAttackHitsOwnSquad2", ContactCase::Attack, kMg, kAt,
                    {kArmoredCar}, false, false, -1, -1},
        ContactCase{"ComputerAreaAttackHitsNothingFound", ContactCase::Attack,
                    kSouthRoadblock, kMg, {kMg, kAt}, false, false, -1, -1}),
    test_support::ByName());

// The first roadblock found is the one shown; later finds of either roadblock
// queue nothing. Once both are found, the sighting and attack triggers go.
TEST_F(Map_X2_3_Test, EachDiscoveryOnceThenTheContactTriggersGo) {
  playToTurn(2);
  sight(kMg, kSouthRoadblock);
  ASSERT_TRUE(sim.settle());
  const std::size_t mark = sim.journal().size();
  sight(kAt, kNorthRoadblock);
  attack(kNorthRoadblock, kArmoredCar);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyId"), kSouthRoadblock);
  EXPECT_FALSE(sim.journal().contains("startRoadblockCutscene", mark));
  EXPECT_FALSE(sim.journal().contains("removeTrigger onEnemySighted", mark));

  sight(kAt, kMatilda);
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("removeTrigger onEnemySighted", mark));
  EXPECT_TRUE(sim.journal().contains("removeTrigger onEnemyAttacked", mark));
  EXPECT_EQ(sim.journal().count("readFromDict playerId", mark), 1u);  // the leader's cutscene
}

// Both found in the computer's turn, before either cutscene plays: both come
// back to the unit of the later find, the one "playerId" names last.
TEST_F(Map_X2_3_Test, BothFoundBeforeEitherPlaysReturnToTheLaterFinder) {
  playToTurn(3);
  sight(kMg, kSouthRoadblock);
  sight(kAt, kMatilda);
  ASSERT_TRUE(sim.settle());
  const std::size_t mark = sim.journal().size();
  playToTurn(4);
  const std::vector<std::pair<int, int>> glides{{5, 4}, {9, 9}, {13, 18}, {9, 9}};
  EXPECT_EQ(cameraGlides(mark), glides);
}

// Where the discovery cutscenes look when a unit they show is gone or stands
// on the map's first row or column.
struct TileCase {
  const char* name;
  bool leader;                 // the leader's cutscene, else the roadblock's
  bool finderGone;
  bool foundGone;              // the roadblock unit, or the leader tank
  std::pair<int, int> finderAt;  // where the finder is moved first; (-1, -1): stays at 6 6
  std::vector<std::pair<int, int>> glides;
};

class Map_X2_3_CutsceneTiles : public Map_X2_3_Test,
                               public ::testing::WithParamInterface<TileCase> {};

TEST_P(Map_X2_3_CutsceneTiles, FallBackOnTheTilesLeft) {
  const auto& c = GetParam();
  playToTurn(3);
  if (c.finderAt.first >= 0) {
    ASSERT_TRUE(sim.moveUnit(kMg, c.finderAt.first, c.finderAt.second));
  }
  sight(kMg, c.leader ? kMatilda : kSouthRoadblock);
  ASSERT_TRUE(sim.settle());
  if (c.finderGone) destroy({kMg});
  if (c.foundGone) destroy({c.leader ? kLeader : kSouthRoadblock});
  const std::size_t mark = sim.journal().size();
  playToTurn(4);
  EXPECT_EQ(cameraGlides(mark), c.glides);
  EXPECT_EQ(sim.journal().count("retainUnit", mark), 2u);
  EXPECT_EQ(sim.journal().count("releaseUnit", mark), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cutscenes, Map_X2_3_CutsceneTiles,
    ::testing::Values(
        TileCase{"RoadblockBothThere", false, false, false, {-1, -1}, {{5, 4}, {6, 6}}},
        TileCase{"RoadblockFinderGone", false, true, false, {-1, -1}, {{5, 4}, {12, 3}}},
        TileCase{"RoadblockUnitGone", false, false, true, {-1, -1}, {{6, 6}, {6, 6}}},
        TileCase{"RoadblockBothGone", false, true, true, {-1, -1}, {{12, 3}, {12, 3}}},
        TileCase{"RoadblockFinderInColumn0", false, false, false, {0, 6}, {{5, 4}, {0, 6}}},
        TileCase{"RoadblockFinderInRow0", false, false, false, {6, 0}, {{5, 4}, {6, 0}}},
        TileCase{"LeaderBothThere", true, false, false, {-1, -1}, {{13, 18}, {6, 6}}},
        TileCase{"LeaderFinderGone", true, true, false, {-1, -1}, {{13, 18}, {12, 3}}},
        TileCase{"LeaderGone", true, false, true, {-1, -1}, {{6, 6}, {6, 6}}},
        TileCase{"LeaderFinderInColumn0", true, false, false, {0, 6}, {{13, 18}, {0, 6}}}),
    test_support::ByName());

// ---- Counted objectives ---------------------------------------------------------------------

// A building that changes hands counts once; the roadblocks count per side,
// before their briefing too; briefings that come after their mission ended
// leave it accomplished.
TEST_F(Map_X2_3_Test, BasesCountEachBuildingOnce) {
  playToTurn(2);
  capture(kArmoredCar, kWestBase);
  capture(kRuinDefender, kWestBase);  // the Allies take it back
  capture(kArmoredCar, kWestBase);
  capture(kArmoredCar, kNorthBase);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::capBases, MissionStatus::IN_PROGRESS, 2, 3);
  saveAndResume();
  capture(kRuinDefender, kNorthBase);
  capture(kArmoredCar, kNorthBase);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::capBases, MissionStatus::IN_PROGRESS, 2, 3);
  capture(kArmoredCar, kEastBase);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::capBases, MissionStatus::ACCOMPLISHED, 3, 3);
}

TEST_F(Map_X2_3_Test, AirfieldsCountEachOnceAndALateBriefingKeepsTheMissionDone) {
  playToTurn(2);
  capture(kArmoredCar, kWestAirfield);
  capture(kRuinDefender, kWestAirfield);
  capture(kArmoredCar, kWestAirfield);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::capAirfields, MissionStatus::NOT_STARTED, 1, 2);
  capture(kArmoredCar, kNorthAirfield);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::capAirfields, MissionStatus::ACCOMPLISHED, 2, 2);
  // The west plane, still in the air, attacks: its briefing changes nothing.
  playToTurn(3);
  attack(1000, kAt);
  playToTurn(4);
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X2_3_SECONDARY2_FLAVOR2"));
  expectMission(Ids::capAirfields, MissionStatus::ACCOMPLISHED, 2, 2);
}

TEST_F(Map_X2_3_Test, RoadblocksCountBeforeTheirBriefingWhichThenKeepsTheMissionDone) {
  playToTurn(2);
  for (int squad = 1; squad <= 6; ++squad) {
    for (int id : sim.squadUnits(squad)) destroy({id});
  }
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::destroyRoadblock, MissionStatus::ACCOMPLISHED, 2, 2);
  EXPECT_EQ(dictInt("roadblockSouthCounter"), 3);
  EXPECT_EQ(dictInt("roadblockNorthCounter"), 3);
  sight(kMg, kMatilda);  // no roadblock unit left to find: the leader only
  attack(kLeader, kMg);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::destroyRoadblock, MissionStatus::ACCOMPLISHED, 2, 2);
}

// The five Allied plane templates brief the airfields; an Axis plane does not.
struct PlaneCase {
  const char* name;
  int templateId;
  bool briefs;
};

class Map_X2_3_Planes : public Map_X2_3_Test, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(Map_X2_3_Planes, FirstPlaneAttackBriefsTheAirfields) {
  const auto& c = GetParam();
  playToTurn(2);
  auto built = sim.build(c.templateId == Units::X_PLANE_BOMBER_MEDIUM ? 0 : 1, c.templateId, 12,
                         6);
  ASSERT_TRUE(built) << built.error;
  attack(built.unitId, c.templateId == Units::X_PLANE_BOMBER_MEDIUM ? kRuinDefender : kAt);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::capAirfields),
            c.briefs ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, Map_X2_3_Planes,
    ::testing::Values(PlaneCase{"Mustang", Units::L_PLANE_FIGHTER_LIGHT_MUSTANG, true},
                      PlaneCase{"Spitfire", Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE, true},
                      PlaneCase{"HeavyFighter", Units::L_PLANE_FIGHTER_HEAVY, true},
                      PlaneCase{"DiveBomber", Units::L_PLANE_BOMBER_DIVE, true},
                      PlaneCase{"MediumBomber", Units::L_PLANE_BOMBER_MEDIUM, true},
                      PlaneCase{"AxisBomber", Units::X_PLANE_BOMBER_MEDIUM, false}),
    test_support::ByName());

// ---- Saves in the computer's turn -----------------------------------------------------------

// What was due at the player's turn when the game was saved in the computer's
// turn still plays after the resume.
struct PendingCase {
  const char* name;
  enum Cause {
    LeaderDestroyed,
    RoadblockFound,
    PlaneAttacked,
    ThirdBaseTaken,
    SecondAirfieldTaken
  } cause;
  int mission;
  int status;  // once the player's turn has started
};

class Map_X2_3_SavedInTheComputersTurn : public Map_X2_3_Test,
                                         public ::testing::WithParamInterface<PendingCase> {};

TEST_P(Map_X2_3_SavedInTheComputersTurn, WhatWasDueStillPlays) {
  const auto& c = GetParam();
  playToTurn(3);
  switch (c.cause) {
    case PendingCase::LeaderDestroyed: destroy({kLeader}); break;
    case PendingCase::RoadblockFound: attack(kSouthRoadblock, kMg); break;
    case PendingCase::PlaneAttacked: attack(1000, kMg); break;
    case PendingCase::ThirdBaseTaken:
      for (int base : {kWestBase, kNorthBase, kEastBase}) capture(kArmoredCar, base);
      break;
    case PendingCase::SecondAirfieldTaken:
      capture(kArmoredCar, kWestAirfield);
      capture(kArmoredCar, kNorthAirfield);
      break;
  }
  ASSERT_TRUE(sim.settle());
  ASSERT_NE(sim.missionStatus(c.mission), c.status);
  saveAndResume();
  playToTurn(4);
  EXPECT_EQ(sim.missionStatus(c.mission), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Pending, Map_X2_3_SavedInTheComputersTurn,
    ::testing::Values(PendingCase{"LeaderDestroyed", PendingCase::LeaderDestroyed,
                                  Ids::defeatLeader, MissionStatus::ACCOMPLISHED},
                      PendingCase{"RoadblockFound", PendingCase::RoadblockFound,
                                  Ids::destroyRoadblock, MissionStatus::IN_PROGRESS},
                      PendingCase{"PlaneAttacked", PendingCase::PlaneAttacked,
                                  Ids::capAirfields, MissionStatus::IN_PROGRESS},
                      PendingCase{"ThirdBaseTaken", PendingCase::ThirdBaseTaken, Ids::capBases,
                                  MissionStatus::ACCOMPLISHED},
                      PendingCase{"SecondAirfieldTaken", PendingCase::SecondAirfieldTaken,
                                  Ids::capAirfields, MissionStatus::ACCOMPLISHED}),
    test_support::ByName());

// A discovery made before a save is not made again after it: the flag is read back.
TEST_F(Map_X2_3_Test, ADiscoveryStaysMadeAcrossAResume) {
  playToTurn(2);
  sight(kMg, kSouthRoadblock);
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  const std::size_t mark = sim.journal().size();
  sight(kAt, kNorthRoadblock);
  ASSERT_TRUE(sim.settle());
  playToTurn(4);
  EXPECT_FALSE(sim.journal().contains("startCutscene", mark));
  EXPECT_EQ(dictInt("enemyId"), kSouthRoadblock);
}

}  // namespace
