// Map_L3_2 on the simulated engine: its scenarios (straight and resumed at
// every turn), then the cases where the siege must hold: when the
// reinforcements come and what target they leave, counts reached before their
// mission opens, which losses count, the mine briefing's three starts, and
// endings due in the computer's turn that a save must not lose.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "maps/allied/Map_L3_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L3_2;
using M = Map::missionIds;
using test_support::ScenarioCase;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kCamp = 1;
constexpr int kLeader = 2;
constexpr int kFlamer = 3;
constexpr int kSherman = 4;
constexpr int kTrenchInfantry = 30;  // squad 6, an HQ defender
constexpr int kCityInfantry = 70;    // squad 1, not one
constexpr int kFirstMine = 60;
constexpr int kCrates[] = {51, 52};
// Squads of the fifteen placed HQ defenders.
constexpr int kDefenderSquads[] = {6, 7, 8, 24, 25, 31, 32, 33};
constexpr const char* kReinforcementsShown = "displaySubtitle T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR2";

// The world of the scenario files, read from the victory scenario's set-up.
void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L3_2.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    if (p.mine) {
      ASSERT_TRUE(sim.placeMine(test_support::unit(p))) << p.id;
    } else {
      ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
    }
  }
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_L3_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_L3_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L3_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_L3_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L3_2.scn", false},
                      ScenarioCase{"scenarios/Map_L3_2.scn", true},
                      ScenarioCase{"scenarios/Map_L3_2_camp_lost.scn", false},
                      ScenarioCase{"scenarios/Map_L3_2_camp_lost.scn", true},
                      ScenarioCase{"scenarios/Map_L3_2_late_rescue.scn", false},
                      ScenarioCase{"scenarios/Map_L3_2_late_rescue.scn", true},
                      ScenarioCase{"scenarios/Map_L3_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L3_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L3_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L3_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_L3_2_Test : public test_support::MapSimTest {
 protected:
  Map_L3_2_Test() : MapSimTest("Map_L3_2", placeWorld, M::CAPTURE_DESTROY_ENEMY_HQ) {}

 public:
  // Steps of the play, public for the case tables.
  void destroyIds(std::initializer_list<int> ids) { destroy(ids); }
  void attackSherman(int attacker) { ASSERT_TRUE(sim.attack(attacker, kSherman, 0.0)); }
  int status(int mission) { return sim.missionStatus(mission); }
  bool won() { return sim.victory(); }

  void settle() { ASSERT_TRUE(sim.settle()); }
  void move(int id, int x, int y) {
    auto moved = sim.moveUnit(id, x, y);
    ASSERT_TRUE(moved) << id << ": " << moved.error;
    settle();
  }
  void destroySquad(int squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  void destroyPlacedDefenders() {
    for (int squad : kDefenderSquads) destroySquad(squad);
  }
  void rescueCamp() {
    destroySquad(Map::enemySquadIds::DEFENDER_RUINS);
    settle();
    ASSERT_EQ(sim.missionStatus(M::RESCUE_CAMP), MissionStatus::ACCOMPLISHED);
  }
  void enterHeadquarters() { move(kLeader, 15, 15); }
  int progress(int mission) { return sim.mission(mission)->progress; }
  int maximum(int mission) { return sim.mission(mission)->maximum; }
  std::size_t reinforcements() { return sim.squadUnits(Map::enemySquadIds::REINFORCEMENTS).size(); }
};

// ---- The reinforcements and the defender target ---------------------------------------------

// Rescued before the trenches are entered: they come in the base-reached
// cutscene and the mission opens at twenty, with no alarm to sound later.
TEST_F(Map_L3_2_Test, ARescueBeforeTheTrenchesBringsTheReinforcementsThere) {
  startAndPlayIntro();
  rescueCamp();
  EXPECT_FALSE(sim.triggerRegistered("onEnemyAttacked"));
  enterHeadquarters();
  EXPECT_EQ(reinforcements(), 5u);
  EXPECT_EQ(sim.journal().count(kReinforcementsShown), 1u);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 20);
  // Each arrives before the next is spawned; the squad is ordered after the last.
  std::vector<std::string> steps;
  for (const sim::JournalEntry& e : sim.journal().entries()) {
    const std::string_view t = e.text();
    if (t.starts_with("spawnUnit")) steps.push_back("spawn");
    if (t.starts_with("moveUnitEx 100")) steps.push_back("move");
    if (t.starts_with("addOrder 41")) steps.push_back("order");
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"spawn", "move", "spawn", "move", "spawn", "move",
                                             "spawn", "move", "spawn", "move", "order"}));
  EXPECT_EQ(sim.orders(Map::enemySquadIds::REINFORCEMENTS).size(), 1u);
}

// With nowhere to stand near the spawn tiles no reinforcement comes: nothing
// is driven, the squad is still ordered, and the target counts only the
// units that came, so the mission can still be won.
TEST_F(Map_L3_2_Test, ReinforcementsWithNowhereToStandAreLeftOut) {
  startAndPlayIntro();
  int id = 100;
  for (int y = 20; y < 26; ++y) {
    for (int x = 19; x < 26; ++x) {
      if (!sim.unitAt(x, y)) {
        ASSERT_TRUE(sim.placeUnit(test_support::unit(id++, Units::X_TRUCK_SUPPLY, 1, 0, x, y)));
      }
    }
  }
  rescueCamp();
  const std::size_t from = sim.journal().size();
  enterHeadquarters();
  EXPECT_EQ(reinforcements(), 0u);
  EXPECT_EQ(sim.journal().count("retainUnit", from), 0u);
  EXPECT_EQ(sim.journal().count("moveUnitEx", from), 0u);
  EXPECT_EQ(sim.orders(Map::enemySquadIds::REINFORCEMENTS).size(), 1u);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 15);
  destroyPlacedDefenders();
  settle();
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
}

// Rescued while the mission runs: the target stays fifteen until an HQ
// defender attacks; other squads' attacks, and attacks with no attacker's
// squad among the defenders, sound nothing.
struct AlarmCase {
  const char* name;
  int attacker;
  bool sounds;
};

class Map_L3_2_Alarm : public Map_L3_2_Test, public ::testing::WithParamInterface<AlarmCase> {};

TEST_P(Map_L3_2_Alarm, OnlyAnHqDefenderAttackBringsTheReinforcements) {
  const auto& c = GetParam();
  startAndPlayIntro();
  enterHeadquarters();
  rescueCamp();
  ASSERT_TRUE(sim.triggerRegistered("onEnemyAttacked"));
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 15);
  sim.endTurn();
  ASSERT_TRUE(sim.attack(c.attacker, kSherman, 0.0));
  sim.endTurn();
  settle();
  EXPECT_EQ(reinforcements(), c.sounds ? 5u : 0u);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), c.sounds ? 20 : 15);
  EXPECT_EQ(sim.triggerRegistered("onEnemyAttacked"), !c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Attackers, Map_L3_2_Alarm,
                         ::testing::Values(AlarmCase{"TrenchDefender", kTrenchInfantry, true},
                                           AlarmCase{"HqHowitzer", 38, true},
                                           AlarmCase{"CitySquad", kCityInfantry, false}),
                         test_support::ByName());

// The alarm sounded and its cutscene and the fifteenth defender's end step
// both wait for the player's turn: the cutscene, queued first, raises the
// target, and the end step then leaves the mission open until twenty.
TEST_F(Map_L3_2_Test, ReinforcementsThatCameFirstMustBeFoughtToo) {
  startAndPlayIntro();
  enterHeadquarters();
  rescueCamp();
  sim.endTurn();
  ASSERT_TRUE(sim.attack(kTrenchInfantry, kSherman, 0.0));
  destroyPlacedDefenders();
  EXPECT_EQ(progress(M::DESTROY_ENEMY_HQ_DEFENDERS), 15);
  sim.endTurn();
  settle();
  EXPECT_EQ(reinforcements(), 5u);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 20);
  destroySquad(Map::enemySquadIds::REINFORCEMENTS);
  settle();
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
}

// Won at fifteen before any HQ defender attacked: the alarm still queues its
// cutscene, which then does nothing at all.
TEST_F(Map_L3_2_Test, TheReinforcementCutsceneAfterTheMissionWasWonDoesNothing) {
  startAndPlayIntro();
  enterHeadquarters();
  rescueCamp();
  destroyPlacedDefenders();
  settle();
  ASSERT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
  const std::size_t cameraMoves = sim.journal().count("moveCameraEx");
  // A late arrival of a trench squad attacks in the computer's turn.
  sim.endTurn();
  ASSERT_TRUE(sim.placeUnit(test_support::unit(80, Units::X_INFANTRY_MG, 1, 6, 18, 12)));
  ASSERT_TRUE(sim.attack(80, kSherman, 0.0));
  EXPECT_FALSE(sim.triggerRegistered("onEnemyAttacked"));
  sim.endTurn();
  settle();
  EXPECT_EQ(reinforcements(), 0u);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 15);
  EXPECT_EQ(sim.journal().count("moveCameraEx"), cameraMoves);
  EXPECT_EQ(sim.journal().count(kReinforcementsShown), 0u);
}

// ---- Counts reached before their mission opens ----------------------------------------------

// Everything counted already when the briefing opens the mission: nothing is
// left to count, so the opening itself ends it.
struct EarlyCountCase {
  const char* name;
  int mission;
  void (*countAll)(Map_L3_2_Test&, sim::Simulator&);
  void (*brief)(Map_L3_2_Test&, sim::Simulator&);
  int progress;
};

class Map_L3_2_EarlyCount : public Map_L3_2_Test,
                            public ::testing::WithParamInterface<EarlyCountCase> {};

TEST_P(Map_L3_2_EarlyCount, AMissionOpenedAtItsTargetEndsAtOnce) {
  const auto& c = GetParam();
  startAndPlayIntro();
  c.countAll(*this, sim);
  settle();
  ASSERT_EQ(sim.missionStatus(c.mission), MissionStatus::NOT_STARTED);
  c.brief(*this, sim);
  settle();
  EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(progress(c.mission), c.progress);
  EXPECT_EQ(maximum(c.mission), c.progress);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, Map_L3_2_EarlyCount,
    ::testing::Values(
        EarlyCountCase{"Defenders", M::DESTROY_ENEMY_HQ_DEFENDERS,
                       [](Map_L3_2_Test& t, sim::Simulator&) { t.destroyPlacedDefenders(); },
                       [](Map_L3_2_Test& t, sim::Simulator&) { t.enterHeadquarters(); }, 15},
        EarlyCountCase{"Mines", M::DISARM_MINES,
                       [](Map_L3_2_Test&, sim::Simulator& sim) {
                         for (int i = 0; i < 10; ++i) ASSERT_TRUE(sim.mineDisarmed(1));
                       },
                       [](Map_L3_2_Test&, sim::Simulator& sim) {
                         ASSERT_TRUE(sim.mineTriggered(kFirstMine));
                       },
                       10},
        EarlyCountCase{"Crates", M::CAPTURE_SUPPLY_CRATES,
                       [](Map_L3_2_Test&, sim::Simulator& sim) {
                         for (int crate : kCrates) ASSERT_TRUE(sim.capture(kSherman, crate));
                       },
                       [](Map_L3_2_Test&, sim::Simulator& sim) { ASSERT_TRUE(sim.selectUnit(kFlamer)); },
                       2}),
    test_support::ByName());

// Some defenders counted before the save, none since: the resumed game opens
// the mission at that count.
TEST_F(Map_L3_2_Test, DefendersCountedBeforeASaveOpenTheMissionAfterIt) {
  startAndPlayIntro();
  destroySquad(8);
  settle();
  saveAndResume();
  enterHeadquarters();
  EXPECT_EQ(progress(M::DESTROY_ENEMY_HQ_DEFENDERS), 4);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 15);
}

// A bunker counts once however it is told of: cleared twice, or cleared and
// destroyed, across a save too; any of the computer's bunkers may be cleared.
TEST_F(Map_L3_2_Test, ABunkerCountsOnceHoweverItIsTakenOut) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.bunkerCleared(kFlamer, 39));
  ASSERT_TRUE(sim.bunkerCleared(kFlamer, 39));
  settle();
  EXPECT_EQ(progress(M::DESTROY_ENEMY_HQ_DEFENDERS), 1);
  saveAndResume();
  destroy({39});
  ASSERT_TRUE(sim.bunkerCleared(kFlamer, 40));
  destroy({40});
  settle();
  EXPECT_EQ(progress(M::DESTROY_ENEMY_HQ_DEFENDERS), 2);
}

// ---- Losses ---------------------------------------------------------------------------------

struct LossCase {
  const char* name;
  int unitId;
  bool counted;
};

class Map_L3_2_Loss : public Map_L3_2_Test, public ::testing::WithParamInterface<LossCase> {};

TEST_P(Map_L3_2_Loss, OnlyGroundUnitsAndEmplacementsCount) {
  const auto& c = GetParam();
  startAndPlayIntro();
  destroy({c.unitId});
  settle();
  EXPECT_EQ(progress(M::DO_NOT_LOSE_UNITS), c.counted ? 5 : 6);
  EXPECT_EQ(sim.dictValue("unitsLeftToLose")->asInt(), c.counted ? 5 : 6);
}

INSTANTIATE_TEST_SUITE_P(Units, Map_L3_2_Loss,
                         ::testing::Values(LossCase{"Plane", 9, false},
                                           LossCase{"Camp", kCamp, false},
                                           LossCase{"MgNest", 10, true},
                                           LossCase{"Infantry", 5, true},
                                           LossCase{"Truck", 7, true},
                                           LossCase{"AtGun", 6, true}),
                         test_support::ByName());

// A loss while the intro still plays is carried into the allowance it opens.
TEST_F(Map_L3_2_Test, ALossDuringTheIntroIsOneOfTheSix) {
  sim.startGame();
  sim.runFor(5);
  ASSERT_EQ(sim.missionStatus(M::DO_NOT_LOSE_UNITS), MissionStatus::NOT_STARTED);
  destroy({5});
  settle();
  EXPECT_EQ(sim.missionStatus(M::DO_NOT_LOSE_UNITS), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(progress(M::DO_NOT_LOSE_UNITS), 5);
  EXPECT_EQ(maximum(M::DO_NOT_LOSE_UNITS), 6);
  EXPECT_TRUE(sim.triggerRegistered("onUnitDestroyed"));
}

// Seven counted losses while the intro plays: the allowance is gone when it opens, so
// it fails at once instead of opening at 0 of 6.
TEST_F(Map_L3_2_Test, SevenLossesDuringTheIntroFailTheAllowanceAsItOpens) {
  sim.startGame();
  sim.runFor(5);
  ASSERT_EQ(sim.missionStatus(M::DO_NOT_LOSE_UNITS), MissionStatus::NOT_STARTED);
  destroy({10, 3, 4, 5, 6, 7, 8});
  settle();
  EXPECT_EQ(sim.missionStatus(M::DO_NOT_LOSE_UNITS), MissionStatus::FAILED);
  EXPECT_EQ(progress(M::DO_NOT_LOSE_UNITS), 0);
  EXPECT_FALSE(sim.triggerRegistered("onUnitDestroyed"));
  EXPECT_FALSE(sim.gameOver());
}

// The camp rescued while the base-reached cutscene plays, after it read the rescue
// flag: no reinforcements came, so the target stays fifteen and the map can be won.
TEST_F(Map_L3_2_Test, ARescueDuringTheBaseReachedCutsceneLeavesTheTargetAtFifteen) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kLeader, 15, 15));
  sim.runFor(10);  // past the marker: the flag has been read
  ASSERT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::NOT_STARTED);
  destroySquad(Map::enemySquadIds::DEFENDER_RUINS);
  settle();
  ASSERT_EQ(sim.missionStatus(M::RESCUE_CAMP), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(reinforcements(), 0u);
  EXPECT_EQ(maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 15);
  destroyPlacedDefenders();
  settle();
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
  destroy({50});
  settle();
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR1"), 1u);
}

// ---- Endings due in the computer's turn, across a save --------------------------------------

// What the computer's turn queued for the player's turn (the seventh loss,
// the last defender, the alarm's reinforcements, the victory) must not be lost
// by a save made before that turn.
struct DueCase {
  const char* name;
  void (*before)(Map_L3_2_Test&);      // in the player's turn
  void (*inComputerTurn)(Map_L3_2_Test&);
  void (*check)(Map_L3_2_Test&);
};

class Map_L3_2_Due : public Map_L3_2_Test, public ::testing::WithParamInterface<DueCase> {};

TEST_P(Map_L3_2_Due, WhatWasDueAtTheSavePlaysAfterTheResume) {
  const auto& c = GetParam();
  startAndPlayIntro();
  c.before(*this);
  sim.endTurn();
  c.inComputerTurn(*this);
  saveAndResume();
  sim.endTurn();
  settle();
  c.check(*this);
  EXPECT_EQ(sim.journal().count("is not among the map's queueable cutscenes"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Map_L3_2_Due,
    ::testing::Values(
        DueCase{"SeventhLoss", [](Map_L3_2_Test&) {},
                [](Map_L3_2_Test& t) { t.destroyIds({10, 3, 4, 5, 6, 7, 8}); },
                [](Map_L3_2_Test& t) {
                  EXPECT_EQ(t.status(M::DO_NOT_LOSE_UNITS), MissionStatus::FAILED);
                }},
        DueCase{"LastDefender", [](Map_L3_2_Test& t) { t.enterHeadquarters(); },
                [](Map_L3_2_Test& t) { t.destroyPlacedDefenders(); },
                [](Map_L3_2_Test& t) {
                  EXPECT_EQ(t.status(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
                }},
        DueCase{"Reinforcements",
                [](Map_L3_2_Test& t) {
                  t.enterHeadquarters();
                  t.rescueCamp();
                },
                [](Map_L3_2_Test& t) { t.attackSherman(kTrenchInfantry); },
                [](Map_L3_2_Test& t) {
                  EXPECT_EQ(t.reinforcements(), 5u);
                  EXPECT_EQ(t.maximum(M::DESTROY_ENEMY_HQ_DEFENDERS), 20);
                }},
        DueCase{"Victory",
                [](Map_L3_2_Test& t) {
                  t.enterHeadquarters();
                  t.destroyPlacedDefenders();
                  t.settle();
                },
                [](Map_L3_2_Test& t) { t.destroyIds({50}); },
                [](Map_L3_2_Test& t) { EXPECT_TRUE(t.won()); }}),
    test_support::ByName());

// ---- The mine briefing ----------------------------------------------------------------------

// Whichever comes first of a mine found, a mine set off and the player's turn
// of round 5 briefs the mines, once.
struct MineBriefCase {
  const char* name;
  int round;      // the player's turn in which the event comes (-1: none)
  bool detected;  // else set off
  int briefedRound;
};

class Map_L3_2_MineBrief : public Map_L3_2_Test,
                           public ::testing::WithParamInterface<MineBriefCase> {};

TEST_P(Map_L3_2_MineBrief, TheMinesAreBriefedOnce) {
  const auto& c = GetParam();
  startAndPlayIntro();
  int briefedIn = -1;
  for (int round = 0; round <= 6; ++round) {
    if (round == c.round) {
      ASSERT_TRUE(c.detected ? sim.mineDetected(kFirstMine) : sim.mineTriggered(kFirstMine));
      settle();
    }
    if (briefedIn < 0 && sim.missionStatus(M::DISARM_MINES) == MissionStatus::IN_PROGRESS) {
      briefedIn = round;
    }
    sim.endTurn(2);
    settle();
  }
  EXPECT_EQ(briefedIn, c.briefedRound);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_2_SECONDARY2_FLAVOR1"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Starts, Map_L3_2_MineBrief,
                         ::testing::Values(MineBriefCase{"NoMineMet", -1, true, 5},
                                           MineBriefCase{"DetectedInRound2", 2, true, 2},
                                           MineBriefCase{"SetOffInRound1", 1, false, 1}),
                         test_support::ByName());

// ---- The camp -------------------------------------------------------------------------------

// Once the defenders are beaten, or the camp is gone, the ruins squad's end
// rescues nothing.
TEST_F(Map_L3_2_Test, TheRuinsSquadDestroyedTooLateRescuesNothing) {
  startAndPlayIntro();
  enterHeadquarters();
  destroyPlacedDefenders();
  settle();
  ASSERT_EQ(sim.missionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
  destroySquad(Map::enemySquadIds::DEFENDER_RUINS);
  settle();
  EXPECT_EQ(sim.mission(M::RESCUE_CAMP), nullptr);
  EXPECT_FALSE(sim.dictValue("baseIsRescued")->asBool());
  EXPECT_FALSE(sim.triggerRegistered("onEnemyAttacked"));
}

// Destroyed before the computer's turn of round 1: no order is given to it then.
TEST_F(Map_L3_2_Test, ARescueBeforeRoundOneLeavesTheRuinsSquadUnordered) {
  startAndPlayIntro();
  rescueCamp();
  sim.endTurn(4);
  settle();
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::DEFENDER_RUINS), 0);
  EXPECT_EQ(sim.journal().count("removeAllOrders"), 0u);
  EXPECT_FALSE(sim.triggerRegistered("onEnemyTurnStart"));
}

}  // namespace
