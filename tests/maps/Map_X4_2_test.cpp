// Map_X4_2 on the simulated engine: its scenarios (victory, defeat, saves
// around the ambush, each also resumed at every turn), and the cases where the
// kill counts, the cleared bunkers and the one-off ambush line must hold.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "maps/axis/Map_X4_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X4_2;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Player units of the world.
constexpr int kLeader = 1, kPanzer = 2, kMg = 3, kFlame = 4, kArmouredCar = 5, kSniper = 6;
// Computer units: a placed soldier, and the outpost.
constexpr int kPlacedMg = 20, kPlacedAt = 21, kPlacedTank = 22;

// The world of scenarios/Map_X4_2.scn, with a sniper and a tank of the computer's.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(32, 24);
  const sim::UnitSpec units[] = {
      unit(kLeader, Units::X_LEADER_CAR, 0, 0, 2, 4),
      unit(kPanzer, Units::X_TANK_MEDIUM_PANZER_III, 0, 0, 3, 4),
      unit(kMg, Units::X_INFANTRY_MG, 0, 0, 2, 5),
      unit(kFlame, Units::X_INFANTRY_FLAME, 0, 0, 3, 5),
      unit(kArmouredCar, Units::X_TANK_ARMORED_CAR, 0, 0, 4, 5),
      unit(kSniper, Units::X_INFANTRY_SNIPER, 0, 0, 4, 4),
      unit(Map::outpostId, Units::N_BUILDING_OCCUPIED, 1, 0, 28, 10),
      unit(kPlacedMg, Units::L_INFANTRY_MG, 1, 8, 8, 14),
      unit(kPlacedAt, Units::L_INFANTRY_AT, 1, 9, 13, 20),
      unit(kPlacedTank, Units::L_TANK_MEDIUM_GRANT, 1, 11, 18, 16),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X4_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X4_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X4_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X4_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X4_2.scn", false},
                      ScenarioCase{"scenarios/Map_X4_2.scn", true},
                      ScenarioCase{"scenarios/Map_X4_2_defeat.scn", false},
                      ScenarioCase{"scenarios/Map_X4_2_defeat.scn", true},
                      ScenarioCase{"scenarios/Map_X4_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X4_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X4_2_Test : public test_support::MapSimTest {
 protected:
  Map_X4_2_Test() : MapSimTest("Map_X4_2", placeWorld, Ids::capOutpost) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }

  // The ambush sprung and spawned, and its cutscene played: the player's turn.
  void springAmbush() {
    ASSERT_TRUE(sim.moveUnit(kPanzer, 16, 10));
    sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(Ids::defeatAmbush), MissionStatus::IN_PROGRESS);
  }
};

// Which attacks count as kills, and for which mission: the player-1 unit of the two
// must be left at 0 or below, and the player's unit must be of a counted template.
struct KillCase {
  const char* name;
  int attacker;
  int defender;
  double damage;
  int tankKills;
  int infantryKills;
};

class Map_X4_2_Kills : public Map_X4_2_Test, public ::testing::WithParamInterface<KillCase> {};

TEST_P(Map_X4_2_Kills, OnlyKillsOfComputerUnitsByCountedTemplatesCount) {
  const KillCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.attack(c.attacker, c.defender, c.damage));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::destroyWithTanks), c.tankKills);
  EXPECT_EQ(progress(Ids::destroyWithInfantry), c.infantryKills);
  EXPECT_EQ(progress(Ids::defeatAmbush), 0);  // placed squads are no part of the ambush
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X4_2_Kills,
    ::testing::Values(KillCase{"TankKills", kPanzer, kPlacedMg, 100, 1, 0},
                      KillCase{"TankOnlyWounds", kPanzer, kPlacedMg, 10, 0, 0},
                      KillCase{"ArmouredCarIsNoTank", kArmouredCar, kPlacedMg, 100, 0, 0},
                      KillCase{"MachineGunnerKills", kMg, kPlacedAt, 100, 0, 1},
                      KillCase{"SniperKills", kSniper, kPlacedTank, 100, 0, 1},
                      KillCase{"ThePlayersOwnLossIsNoKill", kPlacedMg, kMg, 100, 0, 0},
                      KillCase{"AnAttackOnTheTankIsNoKill", kPlacedTank, kPanzer, 100, 0, 0}),
    test_support::ByName());

// A kill after the count reached five still counts until the ending has played.
TEST_F(Map_X4_2_Test, TheTankCountEndsTheRegistrationsAndMayPassFive) {
  startAndPlayIntro();
  sim.endTurn();  // the computer's turn: the ending waits for the player's
  for (int i = 0; i < 6; ++i) {
    const int id = 100 + i;
    ASSERT_TRUE(sim.placeUnit(unit(id, Units::L_INFANTRY_MG, 1, 8, 1 + i, 20)));
    ASSERT_TRUE(sim.attack(kPanzer, id, 100.0));
  }
  EXPECT_EQ(progress(Ids::destroyWithTanks), 6);
  EXPECT_EQ(sim.missionStatus(Ids::destroyWithTanks), MissionStatus::IN_PROGRESS);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::destroyWithTanks), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.attack(kPanzer, kPlacedMg, 100.0));
  EXPECT_EQ(progress(Ids::destroyWithTanks), 6);  // no registration left
}

// A cleared bunker is an infantry kill only while that mission is not accomplished.
struct BunkerCase {
  const char* name;
  bool infantryDone;
  int infantryAfter;
};

class Map_X4_2_Bunker : public Map_X4_2_Test,
                        public ::testing::WithParamInterface<BunkerCase> {};

TEST_P(Map_X4_2_Bunker, AClearedBunkerCountsForTheAmbushAndPerhapsTheInfantry) {
  const BunkerCase& c = GetParam();
  startAndPlayIntro();
  springAmbush();
  if (c.infantryDone) {
    for (int i = 0; i < Map::toDestroyWithInfantry; ++i) {
      const int id = 100 + i;
      ASSERT_TRUE(sim.placeUnit(unit(id, Units::L_INFANTRY_MG, 1, 8, 1 + i, 20)));
      ASSERT_TRUE(sim.attack(kMg, id, 100.0));
    }
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(Ids::destroyWithInfantry), MissionStatus::ACCOMPLISHED);
  }
  const int before = progress(Ids::destroyWithInfantry);
  const int ambushBefore = progress(Ids::defeatAmbush);
  const std::vector<int> bunkers = sim.squadUnits(Map::enemySquadIds::ambushBunker1);
  ASSERT_FALSE(bunkers.empty());
  ASSERT_TRUE(sim.bunkerCleared(kFlame, bunkers.front()));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defeatAmbush), ambushBefore + 1);
  EXPECT_EQ(progress(Ids::destroyWithInfantry) - before, c.infantryAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X4_2_Bunker,
                         ::testing::Values(BunkerCase{"InfantryOpen", false, 1},
                                           BunkerCase{"InfantryAccomplished", true, 0}),
                         test_support::ByName());

// The outpost first: the map goes on until the ambush count is reached.
TEST_F(Map_X4_2_Test, TheOutpostBeforeTheAmbushWinsNothingYet) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kMg, Map::outpostId));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::capOutpost), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
  springAmbush();
  for (int squad = Map::enemySquadIds::ambushNorth; squad <= Map::enemySquadIds::ambushEast;
       ++squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  for (int squad = Map::enemySquadIds::ambushBunker1; squad <= Map::enemySquadIds::ambushBunker4;
       ++squad) {
    const auto ids = sim.squadUnits(squad);
    ASSERT_FALSE(ids.empty()) << squad;
    ASSERT_TRUE(sim.bunkerCleared(kFlame, ids.front()));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::defeatAmbush), 14);
  EXPECT_TRUE(sim.victory());
}

// A bunker counts once toward the ambush, whatever reports it: cleared twice, or cleared
// and then destroyed.
struct BunkerOnceCase {
  const char* name;
  bool destroyedAfter;
};

class Map_X4_2_BunkerOnce : public Map_X4_2_Test,
                            public ::testing::WithParamInterface<BunkerOnceCase> {};

TEST_P(Map_X4_2_BunkerOnce, ABunkerCountsOnceForTheAmbushAndTheInfantry) {
  const BunkerOnceCase& c = GetParam();
  startAndPlayIntro();
  springAmbush();
  const int ambushBefore = progress(Ids::defeatAmbush);
  const int infantryBefore = progress(Ids::destroyWithInfantry);
  const std::vector<int> bunkers = sim.squadUnits(Map::enemySquadIds::ambushBunker1);
  ASSERT_FALSE(bunkers.empty());
  ASSERT_TRUE(sim.bunkerCleared(kFlame, bunkers.front()));
  ASSERT_TRUE(sim.settle());
  if (c.destroyedAfter) {
    ASSERT_TRUE(sim.destroyUnit(bunkers.front()));
  } else {
    ASSERT_TRUE(sim.bunkerCleared(kFlame, bunkers.front()));
  }
  ASSERT_TRUE(sim.settle());
  // The bunker once; a crew destroyed with its bunker is a unit of its own.
  int crewsLost = 0;
  for (std::size_t i = 1; i < bunkers.size(); ++i) crewsLost += sim.unit(bunkers[i]) ? 0 : 1;
  EXPECT_EQ(progress(Ids::defeatAmbush), ambushBefore + 1 + crewsLost);
  EXPECT_EQ(progress(Ids::destroyWithInfantry), infantryBefore + 1);
  // The ids counted are kept through a save: a report after it counts nothing either.
  saveAndResume();
  if (sim.unit(bunkers.front())) {
    ASSERT_TRUE(sim.bunkerCleared(kFlame, bunkers.front()));
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(progress(Ids::defeatAmbush), ambushBefore + 1 + crewsLost);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_X4_2_BunkerOnce,
                         ::testing::Values(BunkerOnceCase{"ClearedTwice", false},
                                           BunkerOnceCase{"ClearedThenDestroyed", true}),
                         test_support::ByName());

// Kills made while the intro plays stay counted when the kill missions open.
TEST_F(Map_X4_2_Test, AKillDuringTheIntroStaysCounted) {
  sim.startGame();
  sim.runFor(1);
  ASSERT_TRUE(sim.attack(kPanzer, kPlacedMg, 100.0));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::destroyWithTanks), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(progress(Ids::destroyWithTanks), 1);
  EXPECT_EQ(sim.mission(Ids::destroyWithTanks)->maximum, Map::toDestroyWithTanks);
}

// The ambush done, the capture starts the victory; an ambush kill while it plays queues
// the ambush ending again, and the victory still plays once.
TEST_F(Map_X4_2_Test, TheVictoryPlaysOnceWhenAKillFollowsTheCapture) {
  startAndPlayIntro();
  springAmbush();
  std::vector<int> left;
  for (int squad = Map::enemySquadIds::ambushNorth; squad <= Map::enemySquadIds::ambushEast;
       ++squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  for (int squad = Map::enemySquadIds::ambushBunker1; squad <= Map::enemySquadIds::ambushBunker4;
       ++squad) {
    const auto ids = sim.squadUnits(squad);
    ASSERT_FALSE(ids.empty()) << squad;
    ASSERT_TRUE(sim.bunkerCleared(kFlame, ids.front()));
    left.insert(left.end(), ids.begin(), ids.end());
  }
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(Ids::defeatAmbush), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.capture(kMg, Map::outpostId));
  sim.runFor(1);  // the victory cutscene plays
  ASSERT_FALSE(left.empty());
  ASSERT_TRUE(sim.destroyUnit(left.back()));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_SUBTITLE_PRAISE_2"), 1u);
}

}  // namespace
