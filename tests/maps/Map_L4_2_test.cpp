// Map_L4_2 on the simulated engine: its scenarios (straight and resumed at
// every turn), then the cases where the convoy and the waves must hold: the
// escort ended by whichever Comet is last, the engineer's loss in each form
// and at each stage, the refit target falling with losses, the mounted
// engineer's repair, the wave cap counting only units placed, the kill count,
// and the keys a new game writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "maps/allied/Map_L4_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L4_2;
using M = Map::missionIds;
using test_support::ScenarioCase;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kLeader = 3;
constexpr int kFactoryOne = Map::PLAYER_TANK_FACTORY_ONE_UNIT_ID;
constexpr int kFactoryTwo = Map::PLAYER_TANK_FACTORY_TWO_UNIT_ID;
// The convoy's ids once the waves of rounds 1 and 2 (seven units) have spawned.
constexpr int kComets[4] = {1007, 1008, 1009, 1010};
constexpr int kEngineer = 1011;
// Ring tiles, one per Comet.
constexpr Waypoint kRing[4] = {{11, 9}, {11, 8}, {11, 7}, {12, 10}};

void placeFrom(sim::Simulator& sim, int height) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L4_2.scn"));
  sim.setMapSize(scenario.setup.width, height);
  sim.setSeed(scenario.setup.seed);
  for (const auto& [a, b] : scenario.setup.forms) sim.setOtherForm(a, b);
  for (const cli::Placement& p : scenario.setup.placements) {
    if (p.mine) {
      ASSERT_TRUE(sim.placeMine(test_support::unit(p))) << p.id;
    } else {
      ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
    }
  }
}

// The world of the scenario files, read from the victory scenario's set-up.
void placeWorld(sim::Simulator& sim) { placeFrom(sim, 24); }
// The same world two rows shorter: the north wave's back row lies off the map.
void placeShortWorld(sim::Simulator& sim) { placeFrom(sim, 22); }

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_L4_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_L4_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L4_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_L4_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L4_2.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_airfield_lost.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_airfield_lost.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_factory.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_factory.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_engineer.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_engineer.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_escort.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_escort.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_refit.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_refit.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_refit_early.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_defeat_refit_early.scn", true},
                      ScenarioCase{"scenarios/Map_L4_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L4_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_L4_2_Test : public test_support::MapSimTest {
 protected:
  explicit Map_L4_2_Test(PlaceWorld world = placeWorld)
      : MapSimTest("Map_L4_2", world, M::DESTROY_ENEMY_ATTACKERS) {}

  // On to the player's turn of the round, everything it started played out.
  void toPlayerTurnOfRound(int round) {
    while (sim.currentRound() < round && !sim.gameOver()) {
      sim.endTurn(2);
      ASSERT_TRUE(sim.settle());
    }
    ASSERT_EQ(sim.currentPlayer(), 0);
  }
  // The player's turn of round 3, the convoy in.
  void toConvoy() {
    startAndPlayIntro();
    toPlayerTurnOfRound(3);
    ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::IN_PROGRESS);
    ASSERT_NE(sim.unit(kEngineer), nullptr);
  }
  void move(int id, int x, int y) {
    auto moved = sim.moveUnit(id, x, y);
    ASSERT_TRUE(moved) << id << ": " << moved.error;
    ASSERT_TRUE(sim.settle());
  }
  void arrive(int comet) { move(kComets[comet], kRing[comet].x, kRing[comet].y); }
  void arriveAll() {
    for (int i = 0; i < 4; ++i) arrive(i);
    ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::ACCOMPLISHED);
  }
  // The engineer into the city: the repair and refit missions open.
  void engineerIn() {
    move(kEngineer, 13, 9);
    ASSERT_EQ(sim.missionStatus(M::REPAIR_FACTORIES), MissionStatus::IN_PROGRESS);
  }
  int dictInt(const char* key) {
    const auto v = sim.dictValue(key);
    return v ? v->asInt() : -100;
  }
  std::size_t failures() { return sim.journal().count("runForPlayer 0 missionFailed"); }
};

// ---- Escort ---------------------------------------------------------------------------------

// Whatever Comet is the last one left for the escort ends it, the first
// arrival included; Comets lost on the way lower the target.
struct EscortCase {
  const char* name;
  int lostBefore;  // Comets 3, 2, ... destroyed before any arrival
  int arrivals;    // Comets 0, 1, ... driven onto the ring
  int lostAfter;   // then the Comets not yet arrived, from the last
  int status;
  bool ringLeft;   // the ring's registrations still there
};

class Map_L4_2_Escort : public Map_L4_2_Test, public ::testing::WithParamInterface<EscortCase> {};

TEST_P(Map_L4_2_Escort, EndsWithTheLastCometLeft) {
  const auto& c = GetParam();
  toConvoy();
  for (int i = 0; i < c.lostBefore; ++i) destroy({kComets[3 - i]});
  ASSERT_TRUE(sim.settle());
  for (int i = 0; i < c.arrivals; ++i) arrive(i);
  for (int i = 0; i < c.lostAfter; ++i) destroy({kComets[3 - c.lostBefore - i]});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), c.status);
  EXPECT_EQ(sim.triggerRegistered("onCometUnitEnterCityArea"), c.ringLeft);
  EXPECT_EQ(sim.mission(M::ESCORT_COMET_TANKS)->maximum, 4 - c.lostBefore - c.lostAfter);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Losses, Map_L4_2_Escort,
    ::testing::Values(
        EscortCase{"AllFourArrive", 0, 4, 0, MissionStatus::ACCOMPLISHED, false},
        EscortCase{"ThreeArrive", 0, 3, 0, MissionStatus::IN_PROGRESS, true},
        EscortCase{"ThreeLostThenTheLastArrivesFirst", 3, 1, 0, MissionStatus::ACCOMPLISHED,
                   false},
        EscortCase{"TwoLostThenTwoArrive", 2, 2, 0, MissionStatus::ACCOMPLISHED, false},
        EscortCase{"OneArrivesThenThreeLost", 0, 1, 3, MissionStatus::ACCOMPLISHED, true},
        EscortCase{"TwoArriveThenOneLost", 0, 2, 1, MissionStatus::IN_PROGRESS, true}),
    test_support::ByName());

// A Comet destroyed after it spawned and before the escort opened: the escort
// opens for the three that remain, and they complete it.
TEST_F(Map_L4_2_Test, ACometLostDuringTheConvoysArrivalLowersTheEscortsTarget) {
  startAndPlayIntro();
  toPlayerTurnOfRound(2);
  sim.endTurn(2);
  for (int i = 0; i < 100 && !sim.unit(kComets[3]); ++i) sim.runFor(0.5);
  ASSERT_NE(sim.unit(kComets[3]), nullptr);
  ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::NOT_STARTED);
  destroy({kComets[3]});
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.mission(M::ESCORT_COMET_TANKS)->maximum, 3);
  for (int i = 0; i < 3; ++i) arrive(i);
  EXPECT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::ACCOMPLISHED);
}

TEST_F(Map_L4_2_Test, ACometEnteringTheRingAgainCountsOnce) {
  toConvoy();
  arrive(0);
  move(kComets[0], 12, 11);
  move(kComets[0], 11, 9);
  EXPECT_EQ(dictInt("cometTanksEscorted"), 1);
  EXPECT_EQ(sim.mission(M::ESCORT_COMET_TANKS)->progress, 1);
  EXPECT_EQ(sim.journal().count("showMissionStatus 2"), 1u);
}

// ---- Engineer -------------------------------------------------------------------------------

// Lost before both repairs (on foot or on its truck), the engineer loses the
// map, scheduled once; lost after them it changes nothing.
struct EngineerLossCase {
  const char* name;
  bool mounted;
  int repairsFirst;
  bool lost;
};

class Map_L4_2_EngineerLoss : public Map_L4_2_Test,
                              public ::testing::WithParamInterface<EngineerLossCase> {};

TEST_P(Map_L4_2_EngineerLoss, LosesTheMapUntilBothFactoriesStand) {
  const auto& c = GetParam();
  toConvoy();
  engineerIn();
  if (c.repairsFirst >= 1) move(kEngineer, 15, 8);
  if (c.repairsFirst >= 2) move(kEngineer, 17, 11);
  ASSERT_EQ(dictInt("factoriesRepaired"), c.repairsFirst);
  if (c.mounted) {
    ASSERT_TRUE(sim.switchUnit(kEngineer));
    ASSERT_EQ(sim.unit(kEngineer)->templateId, Units::L_TRUCK_INFANTRY_MOUNT);
  }
  destroy({kEngineer});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gameOver(), c.lost);
  EXPECT_EQ(failures(), c.lost ? 1u : 0u);
  EXPECT_EQ(sim.journal().count("endGame"), c.lost ? 1u : 0u);
  // It reached the city: its own mission stays accomplished either way.
  EXPECT_EQ(sim.missionStatus(M::PROTECT_ENGINEERS), MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(Stages, Map_L4_2_EngineerLoss,
                         ::testing::Values(EngineerLossCase{"OnFoot", false, 0, true},
                                           EngineerLossCase{"Mounted", true, 0, true},
                                           EngineerLossCase{"AfterOneRepair", false, 1, true},
                                           EngineerLossCase{"AfterBothRepairs", false, 2, false},
                                           EngineerLossCase{"MountedAfterBothRepairs", true, 2,
                                                            false}),
                         test_support::ByName());

TEST_F(Map_L4_2_Test, TheEngineerLostOnTheWayFailsItsMission) {
  toConvoy();
  destroy({kEngineer});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::PROTECT_ENGINEERS), MissionStatus::FAILED);
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(failures(), 1u);
}

// Driving its truck, the engineer repairs as well; the repair takes it off
// the truck and it stays on foot.
TEST_F(Map_L4_2_Test, TheMountedEngineerRepairsAndLeavesItsTruck) {
  toConvoy();
  engineerIn();
  ASSERT_TRUE(sim.switchUnit(kEngineer));
  move(kEngineer, 14, 7);  // beside factory two
  EXPECT_EQ(dictInt("factoriesRepaired"), 1);
  EXPECT_EQ(sim.unit(kEngineer)->templateId, Units::L_INFANTRY_ENGINEER_FACTORY);
  EXPECT_DOUBLE_EQ(sim.unit(kFactoryTwo)->supply, Map::FACTORY_MAX_SUPPLY_LOAD);
  EXPECT_EQ(sim.journal().count("supplyUnitEx 1011 2 true"), 1u);
  EXPECT_FALSE(sim.unit(kEngineer)->retained);
  // Its second supplier is on only during the supply.
  EXPECT_EQ(sim.unit(kEngineer)->disabledComponents.count({ComponentType::SUPPLIER, 1}), 1u);
  // A second move beside the same factory repairs nothing more.
  move(kEngineer, 16, 7);
  EXPECT_EQ(dictInt("factoriesRepaired"), 1);
}

// Each factory is repaired from its own six tiles, once; the first repair
// plays the repair lines, the second ends the mission without them.
TEST_F(Map_L4_2_Test, EachFactoryIsRepairedFromItsOwnZone) {
  toConvoy();
  engineerIn();
  move(kEngineer, 16, 9);  // two rows from factory one, beside neither
  EXPECT_EQ(dictInt("factoriesRepaired"), 0);
  move(kEngineer, 16, 10);
  EXPECT_EQ(sim.dictValue("_playerRepairedFactoryUnits")->asList(), engine::IntList{kFactoryOne});
  move(kEngineer, 16, 8);
  EXPECT_EQ(sim.dictValue("_playerRepairedFactoryUnits")->asList(),
            (engine::IntList{kFactoryOne, kFactoryTwo}));
  EXPECT_EQ(sim.missionStatus(M::REPAIR_FACTORIES), MissionStatus::ACCOMPLISHED);
  // The second repair plays no repair lines of its own.
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L4_2_REPAIR_FACTORY_FLAVOR1"), 1u);
}

// ---- Refit ----------------------------------------------------------------------------------

// A Comet lost before its refit lowers the target; one lost after it does not.
struct RefitCase {
  const char* name;
  int refitsBeforeLoss;
  int lost;
  bool lostRefitted;  // the refitted Comets lost, else those still waiting
  int refitsAfterLoss;
  int status;
  int maximum;
};

class Map_L4_2_Refit : public Map_L4_2_Test, public ::testing::WithParamInterface<RefitCase> {};

TEST_P(Map_L4_2_Refit, TheTargetFallsWithUnrefittedLosses) {
  const auto& c = GetParam();
  toConvoy();
  arriveAll();
  engineerIn();
  move(kEngineer, 15, 8);  // factory two repaired
  // Comets 0, 1, ... refitted beside factory two, the lost ones taken from the back.
  const Waypoint beside[4] = {{14, 7}, {16, 7}, {15, 6}, {16, 6}};
  int next = 0;
  auto refit = [&](int n) {
    for (int i = 0; i < n; ++i, ++next) move(kComets[next], beside[next].x, beside[next].y);
  };
  refit(c.refitsBeforeLoss);
  for (int i = 0; i < c.lost; ++i) destroy({kComets[c.lostRefitted ? i : 3 - i]});
  ASSERT_TRUE(sim.settle());
  refit(c.refitsAfterLoss);
  EXPECT_EQ(sim.missionStatus(M::UPGRADE_COMET_TANKS), c.status);
  EXPECT_EQ(sim.mission(M::UPGRADE_COMET_TANKS)->maximum, c.maximum);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Losses, Map_L4_2_Refit,
    ::testing::Values(
        RefitCase{"NoLoss", 0, 0, false, 4, MissionStatus::ACCOMPLISHED, 4},
        RefitCase{"OneLostThenThreeRefits", 0, 1, false, 3, MissionStatus::ACCOMPLISHED, 3},
        RefitCase{"TwoRefitsThenTwoLost", 2, 2, false, 0, MissionStatus::ACCOMPLISHED, 2},
        RefitCase{"ARefittedCometLostKeepsTheTarget", 1, 1, true, 2, MissionStatus::IN_PROGRESS,
                  4}),
    test_support::ByName());

TEST_F(Map_L4_2_Test, NoRefitBesideAnUnrepairedFactoryUntilItIsRepaired) {
  toConvoy();
  arriveAll();
  engineerIn();
  move(kComets[0], 15, 11);  // beside factory one, not repaired
  move(kComets[1], 17, 11);
  EXPECT_EQ(dictInt("cometTankUnitsUpgraded"), 0);
  ASSERT_TRUE(sim.selectUnit(kFactoryOne));
  EXPECT_EQ(sim.journal().count("disableAllInteractionButtons"), 1u);
  ASSERT_TRUE(sim.deselectUnit(kFactoryOne));
  // The repair refits both waiting Comets, one after the other.
  move(kEngineer, 16, 12);
  EXPECT_EQ(sim.dictValue("_playerUpgradedCometTankUnits")->asList(),
            (engine::IntList{kComets[0], kComets[1]}));
  EXPECT_EQ(sim.mission(M::UPGRADE_COMET_TANKS)->progress, 2);
  EXPECT_TRUE(sim.triggerRegistered("onCometEnterFactoryOneArea"));
  EXPECT_DOUBLE_EQ(sim.unit(kComets[1])->health, Map::COMET_MAX_HEALTH);
  ASSERT_TRUE(sim.selectUnit(kFactoryOne));
  EXPECT_EQ(sim.journal().count("disableAllInteractionButtons"), 1u);
}

// ---- Attack waves ---------------------------------------------------------------------------

// A spawn the engine refuses counts for nothing: the 45 stay reachable.
class Map_L4_2_ShortMap : public Map_L4_2_Test {
 protected:
  Map_L4_2_ShortMap() : Map_L4_2_Test(placeShortWorld) {}
};

TEST_F(Map_L4_2_ShortMap, AGroundWaveCountsOnlyTheUnitsPlaced) {
  startAndPlayIntro();
  sim.endTurn(3);  // the computer's turn of round 1: the north wave
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(55).size(), 2u);
  EXPECT_EQ(dictInt("enemyUnitsSpawned"), 2);
  EXPECT_EQ(dictInt("enemyAttackWaveGeneratedSquadId"), 56);
}

TEST_F(Map_L4_2_Test, APlaneRowOnATakenTileIsSkippedAndNotCounted) {
  startAndPlayIntro();
  toPlayerTurnOfRound(4);
  move(kLeader, 12, 0);  // the south planes' first tile
  const int before = dictInt("enemyUnitsSpawned");
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(61).size(), 1u);
  EXPECT_EQ(dictInt("enemyUnitsSpawned"), before + 4 + 1);  // the north wave and one plane
  EXPECT_EQ(sim.orderCount(61), 1);
}

// Only wave squads count; every fifth kill brings a popup, the 45th none.
TEST_F(Map_L4_2_Test, OnlyWaveKillsCountAndEveryFifthShowsTheCount) {
  startAndPlayIntro();
  toPlayerTurnOfRound(2);
  destroy({13, 14});  // squads 21 and 31
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyUnitsDestroyed"), 0);
  destroy({1000, 1001, 1002, 1003});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("showMissionStatus 1"), 0u);
  toPlayerTurnOfRound(3);
  destroy({1004});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyUnitsDestroyed"), 5);
  EXPECT_EQ(sim.mission(M::DESTROY_ENEMY_ATTACKERS)->progress, 5);
  EXPECT_EQ(sim.journal().count("showMissionStatus 1"), 1u);
}

// The counts, the wave numbering and the lists carry over a save.
TEST_F(Map_L4_2_Test, TheScheduleAndTheConvoyGoOnAfterAResume) {
  toConvoy();
  arrive(0);
  saveAndResume();
  auto& script = scriptAs<Map>();
  EXPECT_EQ(script.enemyAttackWaveGeneratedSquadId, 57);
  EXPECT_EQ(script.enemyUnitsSpawned, 7);
  EXPECT_TRUE(script.cityArrivalCutsceneShown);
  EXPECT_EQ(script._playerConvoyCometTankUnits,
            (engine::IntList{kComets[0], kComets[1], kComets[2], kComets[3]}));
  EXPECT_EQ(script._playerCometTanksEscorted, engine::IntList{kComets[0]});
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  // Round 4's turn: the Comets still slowed, the waves of round 3 numbered on.
  EXPECT_DOUBLE_EQ(sim.unit(kComets[1])->actionPoints, 4 * 0.7);
  EXPECT_EQ(sim.squadUnits(57).size(), 4u);
  EXPECT_EQ(dictInt("enemyAttackWaveGeneratedSquadId"), 60);
}

// The queue is saved: what was due when the game was saved plays after the
// resume.
TEST_F(Map_L4_2_Test, CometsLostInTheComputersTurnStillLoseTheMapAfterAResume) {
  toConvoy();
  sim.endTurn();
  destroy({kComets[0], kComets[1], kComets[2], kComets[3]});
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::IN_PROGRESS);
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::FAILED);
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  EXPECT_FALSE(sim.journal().contains("error: cutscene"));
}

// A save while a supply cutscene plays drops its waits; its hand-over ids
// bring it back, so the factory still counts as repaired and the Comet as refitted.
struct CutBySaveCase {
  const char* name;
  bool refit;  // else the repair
};

class Map_L4_2_CutBySave : public Map_L4_2_Test,
                           public ::testing::WithParamInterface<CutBySaveCase> {};

TEST_P(Map_L4_2_CutBySave, TheSupplyCutscenePlaysAgain) {
  const auto& c = GetParam();
  toConvoy();
  arriveAll();
  engineerIn();
  if (c.refit) {
    move(kEngineer, 15, 8);
    ASSERT_TRUE(sim.moveUnit(kComets[0], 14, 7));
  } else {
    ASSERT_TRUE(sim.moveUnit(kEngineer, 15, 8));
  }
  sim.runFor(3);  // the cutscene has begun
  ASSERT_FALSE(sim.idle());
  ASSERT_NE(dictInt(c.refit ? "cometUnitIdForUpgradeCutscene" : "factoryUnitIdForCutscene"), -1);
  saveAndResume();
  ASSERT_TRUE(sim.settle());
  if (c.refit) {
    EXPECT_EQ(sim.dictValue("_playerUpgradedCometTankUnits")->asList(),
              engine::IntList{kComets[0]});
    EXPECT_DOUBLE_EQ(sim.unit(kComets[0])->health, Map::COMET_MAX_HEALTH);
    EXPECT_TRUE(sim.triggerRegistered("onCometEnterFactoryTwoArea"));
    EXPECT_EQ(dictInt("cometUnitIdForUpgradeCutscene"), -1);
  } else {
    EXPECT_EQ(sim.dictValue("_playerRepairedFactoryUnits")->asList(),
              engine::IntList{kFactoryTwo});
    EXPECT_DOUBLE_EQ(sim.unit(kFactoryTwo)->supply, Map::FACTORY_MAX_SUPPLY_LOAD);
    EXPECT_EQ(dictInt("factoryUnitIdForCutscene"), -1);
  }
  EXPECT_FALSE(sim.unit(kEngineer)->retained);
}

INSTANTIATE_TEST_SUITE_P(Cutscenes, Map_L4_2_CutBySave,
                         ::testing::Values(CutBySaveCase{"Repair", false},
                                           CutBySaveCase{"Refit", true}),
                         test_support::ByName());

// ---- Counts met before their mission opens ---------------------------------------------------

// Comets driven onto the ring (or lost) while the convoy's arrival still plays:
// the escort opens with its count already at its target and ends at once.
struct EscortMetCase {
  const char* name;
  int arrivals;  // Comets 0, 1, ... onto the ring during the cutscene
  int lost;      // then the Comets from the back destroyed
  int maximum;
};

class Map_L4_2_EscortMet : public Map_L4_2_Test,
                           public ::testing::WithParamInterface<EscortMetCase> {};

TEST_P(Map_L4_2_EscortMet, EndsWhenItOpens) {
  const auto& c = GetParam();
  startAndPlayIntro();
  toPlayerTurnOfRound(2);
  sim.endTurn(2);
  for (int i = 0; i < 200 && !sim.journal().contains(
                                 "displaySubtitle T_CAMP_L4_2_CONVOY_ARRIVAL_FLAVOR1");
       ++i) {
    sim.runFor(0.5);
  }
  ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::NOT_STARTED);
  for (int i = 0; i < c.arrivals; ++i) {
    ASSERT_TRUE(sim.moveUnit(kComets[i], kRing[i].x, kRing[i].y)) << i;
  }
  for (int i = 0; i < c.lost; ++i) destroy({kComets[3 - i]});
  ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::NOT_STARTED);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.mission(M::ESCORT_COMET_TANKS)->maximum, c.maximum);
  EXPECT_EQ(sim.mission(M::ESCORT_COMET_TANKS)->progress, c.arrivals);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L4_2_TANK_ARRIVAL_FLAVOR2"), 1u);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_L4_2_EscortMet,
                         ::testing::Values(EscortMetCase{"AllFourArrive", 4, 0, 4},
                                           EscortMetCase{"ThreeArriveOneLost", 3, 1, 3}),
                         test_support::ByName());

// Comets refitted while the engineer's city cutscene still plays (the
// factory repaired in it too): the refit opens with its target met and ends.
TEST_F(Map_L4_2_Test, TheRefitDoneBeforeItOpensEndsWhenItOpens) {
  toConvoy();
  destroy({kComets[3], kComets[2], kComets[1]});
  ASSERT_TRUE(sim.settle());
  arrive(0);
  ASSERT_EQ(sim.missionStatus(M::ESCORT_COMET_TANKS), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.moveUnit(kEngineer, 13, 9));  // the city cutscene begins
  sim.runFor(0.5);
  ASSERT_TRUE(sim.moveUnit(kEngineer, 15, 8));  // beside factory two: repaired
  for (int i = 0; i < 40 && sim.dictValue("_playerRepairedFactoryUnits")->asList().empty(); ++i) {
    sim.runFor(0.25);
  }
  ASSERT_EQ(sim.dictValue("_playerRepairedFactoryUnits")->asList(), engine::IntList{kFactoryTwo});
  ASSERT_TRUE(sim.moveUnit(kComets[0], 14, 7));  // beside factory two: refitted
  ASSERT_EQ(dictInt("cometTankUnitsUpgraded"), 1);
  ASSERT_EQ(sim.missionStatus(M::UPGRADE_COMET_TANKS), MissionStatus::NOT_STARTED);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(M::UPGRADE_COMET_TANKS)->maximum, 1);
  EXPECT_EQ(sim.missionStatus(M::UPGRADE_COMET_TANKS), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
}

// ---- Saved values ---------------------------------------------------------------------------

// A count a damaged save holds out of range is read back within it, as the
// setters would have kept it, and the log says so.
using SavedRangeCase = test_support::SavedRangeCase<Map, int Map::*>;

class Map_L4_2_SavedRange : public Map_L4_2_Test,
                            public ::testing::WithParamInterface<SavedRangeCase> {};

TEST_P(Map_L4_2_SavedRange, IsClampedWhenReadBack) {
  startAndPlayIntro();
  expectReadBackInRange(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Map_L4_2_SavedRange,
    ::testing::Values(
        SavedRangeCase{"WaveSquadBelowTheFirst", "enemyAttackWaveGeneratedSquadId", 3, 55,
                       &Map::enemyAttackWaveGeneratedSquadId},
        SavedRangeCase{"KillsPastTheTarget", "enemyUnitsDestroyed", 99, 45,
                       &Map::enemyUnitsDestroyed},
        SavedRangeCase{"SpawnsBelowNothing", "enemyUnitsSpawned", -4, 0, &Map::enemyUnitsSpawned},
        SavedRangeCase{"EscortTargetPastTheConvoy", "cometTankUnitsLeftForEscort", 9, 4,
                       &Map::cometTankUnitsLeftForEscort},
        SavedRangeCase{"RefitTargetBelowNothing", "cometTankUnitsLeftForUpgrade", -3, 0,
                       &Map::cometTankUnitsLeftForUpgrade},
        SavedRangeCase{"RefitsPastTheConvoy", "cometTankUnitsUpgraded", 6, 4,
                       &Map::cometTankUnitsUpgraded},
        SavedRangeCase{"RepairsPastBothFactories", "factoriesRepaired", 3, 2,
                       &Map::factoriesRepaired},
        SavedRangeCase{"EscortedBelowNothing", "cometTanksEscorted", -2, 0,
                       &Map::cometTanksEscorted},
        SavedRangeCase{"EngineersPastTheConvoy", "engineerUnitsLeft", 5, 1,
                       &Map::engineerUnitsLeft}),
    test_support::ByName());

// An escort target read back past the convoy would leave the escort open for
// good once all four Comets are in.
TEST_F(Map_L4_2_Test, AnEscortTargetPastTheConvoyStillEndsWithTheFourComets) {
  toConvoy();
  sim.interfaces().scriptManager.storeToDict("cometTankUnitsLeftForEscort", engine::DictValue(9));
  saveAndResume();
  ASSERT_TRUE(sim.settle());
  arriveAll();
}

TEST_F(Map_L4_2_Test, ANewGameWritesEveryKeyAtOnce) {
  sim.startGame();
  const char* keys[] = {"enemyAttackWaveGeneratedSquadId", "enemyUnitsDestroyed",
                        "enemyUnitsSpawned", "cometTankUnitsLeftForEscort",
                        "cometTankUnitsLeftForUpgrade", "cometTankUnitsUpgraded",
                        "factoriesRepaired", "cometTanksEscorted", "cityArrivalCutsceneShown",
                        "engineerUnitIdForCutscene", "factoryUnitIdForCutscene",
                        "engineerUnitsLeft", "cometUnitIdForUpgradeCutscene",
                        "factoryUnitIdForUpgradeCutscene", "_playerConvoyUnits",
                        "_playerConvoyEngineerUnits", "_playerConvoyCometTankUnits",
                        "_playerCometTanksEscorted", "_playerUpgradedCometTankUnits",
                        "_playerRepairedFactoryUnits"};
  for (const char* key : keys) EXPECT_TRUE(sim.dictValue(key).has_value()) << key;
  EXPECT_EQ(sim.journal().count("storeIntArray"), 6u);
  EXPECT_EQ(dictInt("enemyAttackWaveGeneratedSquadId"), 55);
  EXPECT_EQ(dictInt("cometTankUnitsLeftForUpgrade"), 4);
  EXPECT_EQ(dictInt("engineerUnitIdForCutscene"), -1);
}

}  // namespace
