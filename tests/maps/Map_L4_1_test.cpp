// Map_L4_1 on the simulated engine: its scenarios (straight and resumed at
// every turn), then the cases where the crossing's moving target, the kill
// counts of fights with a Comet, counts reached before their missions open,
// drops and the first contacts lost with the queue by a save must hold.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "maps/allied/Map_L4_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L4_1;
using Ids = Map::missionIds;
using test_support::ScenarioCase;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of the scenario files, read from the victory scenario's set-up.
void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L4_1.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
}

// Units of the scenario world.
constexpr int kInfantry = 4;             // the player's, not a Comet
constexpr int kRoadBlockGun = 10;        // squad 21
constexpr int kCampGun = 20;             // squad 22
constexpr int kRoadBlockInfantry = 13;   // squad 3
constexpr int kRoadBlockInfantry2 = 14;  // squad 3
constexpr int kRoadBlockInfantry3 = 35;  // squad 3
constexpr int kBunkerBack = 33;          // squad 31
constexpr int kBunkerFront = 34;         // squad 32
constexpr int kWire = 41;
constexpr int kCrates = 42;
constexpr int kPlateauInfantry = 15;     // squad 4, no road block
const std::vector<int> kEnemyInfantry{11, 12, 15, 17, 18, 19, 21, 22, 23, 24, 25, 16};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_L4_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_L4_1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L4_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_L4_1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L4_1.scn", false},
                      ScenarioCase{"scenarios/Map_L4_1.scn", true},
                      ScenarioCase{"scenarios/Map_L4_1_last_comet.scn", false},
                      ScenarioCase{"scenarios/Map_L4_1_last_comet.scn", true},
                      ScenarioCase{"scenarios/Map_L4_1_defeat.scn", false},
                      ScenarioCase{"scenarios/Map_L4_1_defeat.scn", true},
                      ScenarioCase{"scenarios/Map_L4_1_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L4_1_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_L4_1_Test : public test_support::MapSimTest {
 protected:
  Map_L4_1_Test() : MapSimTest("Map_L4_1", placeWorld, Ids::CROSS_DESERT_WITH_COMETS) {}

  // Into the safe zone and out through its exit.
  void arrive(int unitId) {
    ASSERT_TRUE(sim.moveUnit(unitId, 20, 18)) << unitId;
    ASSERT_TRUE(sim.settle());
  }
  int dictInt(const char* key) { return sim.dictValue(key)->asInt(); }
  bool dictBool(const char* key) { return sim.dictValue(key)->asBool(); }
  const sim::Mission& mission(int id) { return *sim.mission(id); }
};

// Comets brought out first, then Comets lost (in the player's turn), then the
// rest brought out.
struct CrossingCase {
  const char* name;
  std::vector<int> outFirst;
  std::vector<int> lost;
  int maximumAfterLosses;
  int protectAfterLosses;
  bool won;
  int protectAtEnd;
};

class Map_L4_1_Crossing : public Map_L4_1_Test,
                          public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(Map_L4_1_Crossing, TheTargetFollowsTheCometsLeftAndOneLossIsAllowed) {
  const CrossingCase& c = GetParam();
  startAndPlayIntro();
  for (int id : c.outFirst) arrive(id);
  for (int id : c.lost) {
    ASSERT_TRUE(sim.destroyUnit(id)) << id;
    ASSERT_TRUE(sim.settle());
  }
  if (!sim.gameOver()) {
    EXPECT_EQ(mission(Ids::CROSS_DESERT_WITH_COMETS).maximum, c.maximumAfterLosses);
    EXPECT_EQ(sim.missionStatus(Ids::PROTECT_COMET_TANKS), c.protectAfterLosses);
  }
  for (int id : Map::cometTankUnitIds) {
    if (!sim.gameOver() && sim.unit(id)) arrive(id);
  }
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.victory(), c.won);
  EXPECT_EQ(sim.missionStatus(Ids::CROSS_DESERT_WITH_COMETS),
            c.won ? MissionStatus::ACCOMPLISHED : MissionStatus::FAILED);
  EXPECT_EQ(sim.missionStatus(Ids::PROTECT_COMET_TANKS), c.protectAtEnd);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L4_1_VICTORY_FLAVOR1"), c.won ? 1u : 0u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), c.won ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_1_Crossing,
    ::testing::Values(
        CrossingCase{"NoneLost", {}, {}, 4, MissionStatus::IN_PROGRESS, true,
                     MissionStatus::ACCOMPLISHED},
        CrossingCase{"OneLostBeforeAnyArrival", {}, {0}, 3, MissionStatus::IN_PROGRESS, true,
                     MissionStatus::ACCOMPLISHED},
        CrossingCase{"TwoLost", {}, {0, 1}, 2, MissionStatus::FAILED, true,
                     MissionStatus::FAILED},
        CrossingCase{"OneOutThenThreeLost", {0}, {1, 2, 3}, 1, MissionStatus::FAILED, true,
                     MissionStatus::FAILED},
        CrossingCase{"AllLostNoneOut", {}, {0, 1, 2, 3}, 0, MissionStatus::FAILED, false,
                     MissionStatus::FAILED}),
    test_support::ByName());

// Which attacks count as kills in fights with a Comet.
struct KillCase {
  const char* name;
  int attacker;
  int defender;
  double damage;
  double counter;
  int counted;
};

class Map_L4_1_Kills : public Map_L4_1_Test, public ::testing::WithParamInterface<KillCase> {};

TEST_P(Map_L4_1_Kills, OnlyEnemiesDestroyedInAFightWithACometCount) {
  const KillCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.selectUnit(0));  // the briefing opens the mission
  ASSERT_TRUE(sim.settle());
  if (sim.unit(c.attacker)->player == 1) sim.endTurn();
  ASSERT_TRUE(sim.attack(c.attacker, c.defender, c.damage, {}, c.counter));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyUnitsDestroyedByCometTank"), c.counted);
  EXPECT_EQ(mission(Ids::DESTROY_ENEMIES_WITH_COMET).progress, c.counted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_1_Kills,
    ::testing::Values(KillCase{"CometDestroysInfantry", 0, 11, 100, 0, 1},
                      KillCase{"CometDestroysWire", 0, kWire, 100, 0, 0},
                      KillCase{"CometDestroysCrates", 0, kCrates, 100, 0, 0},
                      KillCase{"CometHitsWithoutKilling", 0, 11, 50, 0, 0},
                      KillCase{"OtherUnitDestroysInfantry", kInfantry, 11, 100, 0, 0},
                      KillCase{"EnemyDiesToCometCounterFire", 11, 0, 10, 100, 1},
                      KillCase{"EnemySurvivesCometCounterFire", 11, 0, 10, 50, 0},
                      KillCase{"EnemyDiesToOtherCounterFire", 11, kInfantry, 10, 100, 0}),
    test_support::ByName());

// A count that reached its target before its mission opened ends the mission
// when it opens: no later event would.
TEST_F(Map_L4_1_Test, CometKillsMadeBeforeTheBriefingEndTheMissionWhenItOpens) {
  startAndPlayIntro();
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(sim.attack(i % 4, kEnemyInfantry[static_cast<std::size_t>(i)], 100.0));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMIES_WITH_COMET), MissionStatus::NOT_STARTED);
  ASSERT_TRUE(sim.selectUnit(0));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMIES_WITH_COMET), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(mission(Ids::DESTROY_ENEMIES_WITH_COMET).progress, 10);
  EXPECT_FALSE(sim.triggerRegistered("onCometTankAttacked"));
  EXPECT_FALSE(sim.triggerRegistered("onEnemyAttackedComet"));
}

// Road-block losses before the cutscene created the mission: carried in, and
// ended at once when all six are in. A bunker cleared and then destroyed (a
// save between or not) is one unit of the six.
struct RoadBlockCase {
  const char* name;
  std::vector<int> destroyed;
  std::vector<int> cleared;
  int status;
  int progress;
  bool resumeBetween = false;
};

class Map_L4_1_RoadBlock : public Map_L4_1_Test,
                           public ::testing::WithParamInterface<RoadBlockCase> {};

TEST_P(Map_L4_1_RoadBlock, LossesBeforeTheCutsceneAreCarriedIntoTheMission) {
  const RoadBlockCase& c = GetParam();
  startAndPlayIntro();
  for (int id : c.cleared) ASSERT_TRUE(sim.bunkerCleared(kInfantry, id)) << id;
  ASSERT_TRUE(sim.settle());
  if (c.resumeBetween) saveAndResume();
  for (int id : c.destroyed) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::CLEAR_ROAD_BLOCK), nullptr);
  EXPECT_EQ(dictInt("enemyRoadBlockUnitsDestroyed"), c.progress);
  ASSERT_TRUE(sim.moveUnit(kInfantry, 5, 13));  // into the road block zone
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::CLEAR_ROAD_BLOCK), c.status);
  EXPECT_EQ(mission(Ids::CLEAR_ROAD_BLOCK).progress, c.progress);
  EXPECT_EQ(mission(Ids::CLEAR_ROAD_BLOCK).maximum, 6);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_1_RoadBlock,
    ::testing::Values(
        RoadBlockCase{"TwoOfSix", {kRoadBlockInfantry, kPlateauInfantry}, {kBunkerBack},
                      MissionStatus::IN_PROGRESS, 2},
        RoadBlockCase{"AllSix",
                      {kRoadBlockInfantry, kRoadBlockInfantry2, kRoadBlockInfantry3,
                       kRoadBlockGun},
                      {kBunkerBack, kBunkerFront},
                      MissionStatus::ACCOMPLISHED,
                      6},
        RoadBlockCase{"FiveUnitsWithABunkerClearedThenDestroyed",
                      {kRoadBlockInfantry, kRoadBlockInfantry2, kRoadBlockGun, kBunkerBack},
                      {kBunkerBack, kBunkerFront},
                      MissionStatus::IN_PROGRESS,
                      5},
        RoadBlockCase{"BunkersClearedThenDestroyedAfterAResume",
                      {kBunkerBack, kBunkerFront},
                      {kBunkerBack, kBunkerFront},
                      MissionStatus::IN_PROGRESS,
                      2,
                      true}),
    test_support::ByName());

// In the computer's turn the end steps wait in the queue, so the triggers stay
// and the engine's progress runs past the target; the saved counts stop at it.
struct ClampCase {
  const char* name;
  std::vector<int> cleared;
  std::vector<int> destroyed;
  const char* key;
  int saved;
};

class Map_L4_1_Clamp : public Map_L4_1_Test, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(Map_L4_1_Clamp, TheSavedCountStopsAtItsTarget) {
  const ClampCase& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  for (int id : c.cleared) ASSERT_TRUE(sim.bunkerCleared(kInfantry, id)) << id;
  for (int id : c.destroyed) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt(c.key), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_1_Clamp,
    ::testing::Values(ClampCase{"FourGuns", {}, {10, 20, 26, 31}, "enemyAntiTankUnitsDestroyed", 3},
                      ClampCase{"RoadBlockClearedThenDestroyed",
                                {kBunkerBack, kBunkerFront},
                                {kRoadBlockInfantry, kRoadBlockInfantry2, kRoadBlockInfantry3,
                                 kRoadBlockGun, kBunkerBack, kBunkerFront},
                                "enemyRoadBlockUnitsDestroyed",
                                6}),
    test_support::ByName());

TEST_F(Map_L4_1_Test, CometKillsInTheComputersTurnStopAtTen) {
  startAndPlayIntro();
  sim.endTurn();
  for (int id : kEnemyInfantry) ASSERT_TRUE(sim.attack(id, 0, 1.0, {}, 100.0)) << id;
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyUnitsDestroyedByCometTank"), 10);
}

// Drops are judged by the tile aimed at.
struct DropCase {
  const char* name;
  int templateId;
  int targetX;
  int targetY;
  bool evacuated;
  bool roadBlockQueued;
};

class Map_L4_1_Drop : public Map_L4_1_Test, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Map_L4_1_Drop, ADropIntoAZoneRunsItsEventOnly) {
  const DropCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.drop(0, c.templateId, c.targetX, c.targetY, 12, 18));
  ASSERT_TRUE(sim.settle());
  const int dropped = 1000;
  EXPECT_EQ(sim.unit(dropped) == nullptr, c.evacuated);
  EXPECT_EQ(sim.journal().contains("moveUnitEx 1000 21 19 true"), c.evacuated);
  EXPECT_EQ(dictInt("cometTanksInSaveZone"), 0);
  EXPECT_TRUE(sim.triggerRegistered("onEnterSafeZone"));
  EXPECT_EQ(dictBool("roadBlockCutsceneShown"), c.roadBlockQueued);
  EXPECT_EQ(sim.triggerRegistered("onEnterRoadBlockZone"), !c.roadBlockQueued);
  EXPECT_EQ(sim.missionStatus(Ids::CLEAR_ROAD_BLOCK),
            c.roadBlockQueued ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.missionStatus(Ids::CROSS_DESERT_WITH_COMETS), MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_1_Drop,
    ::testing::Values(
        DropCase{"ParatrooperIntoTheSafeZone", Units::L_INFANTRY_MG, 19, 17, true, false},
        DropCase{"ParatrooperAtTheSafeZoneCorner", Units::L_INFANTRY_MG, 21, 19, true, false},
        DropCase{"CratesIntoTheSafeZone", Units::N_BUILDING_CRATES, 20, 18, false, false},
        DropCase{"ParatrooperIntoTheRoadBlock", Units::L_INFANTRY_MG, 4, 18, false, true},
        DropCase{"ParatrooperOutsideBoth", Units::L_INFANTRY_MG, 22, 18, false, false}),
    test_support::ByName());

// A first contact in the computer's turn queues its cutscene until the player's
// turn; a save in between loses the queue but not the flag. The resumed game
// queues again what had not played, in the order it was queued, and nothing
// that had.
struct ContactCase {
  const char* name;
  int sighted;
  bool playedBeforeSave;
  bool warning;
  bool roadBlock;
};

class Map_L4_1_Contact : public Map_L4_1_Test,
                         public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Map_L4_1_Contact, AFirstContactCutsceneSurvivesASaveInTheComputersTurn) {
  const ContactCase& c = GetParam();
  startAndPlayIntro();
  if (!c.playedBeforeSave) sim.endTurn();
  ASSERT_TRUE(sim.sight(kInfantry, c.sighted));
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  sim.endTurn(c.playedBeforeSave ? 2 : 1);
  ASSERT_TRUE(sim.settle());
  const auto warningAt = sim.journal().count("displaySubtitle T_CAMP_L4_1_SECONDARY3_FLAVOR1");
  const auto roadBlockAt = sim.journal().count("displaySubtitle T_CAMP_L4_1_SECONDARY4_FLAVOR1");
  // The journal goes on across the resume: each cutscene shows once in all.
  EXPECT_EQ(warningAt, c.warning ? 1u : 0u);
  EXPECT_EQ(roadBlockAt, c.roadBlock ? 1u : 0u);
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_ANTI_TANK),
            c.warning ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.missionStatus(Ids::CLEAR_ROAD_BLOCK),
            c.roadBlock ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  if (c.warning && c.roadBlock) {
    const std::string journal = sim.journal().text();
    EXPECT_LT(journal.find("displaySubtitle T_CAMP_L4_1_SECONDARY3_FLAVOR1"),
              journal.find("displaySubtitle T_CAMP_L4_1_SECONDARY4_FLAVOR1"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_1_Contact,
    ::testing::Values(ContactCase{"RoadBlockGunInTheComputersTurn", kRoadBlockGun, false, true,
                                  true},
                      ContactCase{"CampGunInTheComputersTurn", kCampGun, false, true, false},
                      ContactCase{"RoadBlockInfantryInTheComputersTurn", kRoadBlockInfantry,
                                  false, false, true},
                      ContactCase{"RoadBlockGunPlayedBeforeTheSave", kRoadBlockGun, true, true,
                                  true}),
    test_support::ByName());

// Losses in the computer's turn leave the crossing's end step in the queue; a
// save there must not lose the victory it brings.
TEST_F(Map_L4_1_Test, TheLastCometsLossInTheComputersTurnStillWinsAfterAResume) {
  startAndPlayIntro();
  arrive(0);
  sim.endTurn();
  destroy({1, 2, 3});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::CROSS_DESERT_WITH_COMETS), MissionStatus::IN_PROGRESS);
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::CROSS_DESERT_WITH_COMETS), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.victory());
  EXPECT_FALSE(sim.journal().contains("error: cutscene"));
}

// The anti-tank gun that queued the warning is gone when it plays: subtitles
// only, and the mission opens with that gun counted.
TEST_F(Map_L4_1_Test, TheWarningForAGunDestroyedMeanwhilePlaysWithoutCameraOrFog) {
  startAndPlayIntro();
  sim.endTurn();
  ASSERT_TRUE(sim.sight(kInfantry, kCampGun));
  ASSERT_TRUE(sim.destroyUnit(kCampGun));
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_L4_1_SECONDARY3_FLAVOR3"));
  EXPECT_FALSE(sim.journal().contains("revealFogOfWar 12 4 1"));
  EXPECT_FALSE(sim.journal().contains("moveCameraEx 12 4"));
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_ANTI_TANK), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(mission(Ids::DESTROY_ENEMY_ANTI_TANK).progress, 1);
  EXPECT_EQ(mission(Ids::DESTROY_ENEMY_ANTI_TANK).maximum, 3);
}

}  // namespace
