// Map_X1_1 on the simulated engine: its scenarios (victory, defeat, both also
// resumed at every turn), a save in the middle of the escort, and the cases
// where the escort count, the street cutscenes, the kill count and the
// pursuers must hold, losses in the intro and saves in the computer's turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "maps/axis/Map_X1_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Ids = maps::Map_X1_1::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

// ctest lists a table's cases by their names, not by their bytes.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of scenarios/Map_X1_1.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(30, 20);
  const sim::UnitSpec units[] = {
      unit(0, Units::X_BUILDING_HQ, 0, 0, 8, 7),
      unit(1, Units::N_BUILDING_CRATES, 1, 0, 12, 15),
      unit(2, Units::N_BUILDING_CRATES, 1, 0, 12, 3),
      unit(6, Units::X_ARTILLERY_HOWITZER, 0, 1, 3, 10),
      unit(7, Units::X_ARTILLERY_HOWITZER, 0, 1, 2, 11),
      unit(8, Units::X_ARTILLERY_HOWITZER, 0, 1, 5, 12),
      unit(9, Units::X_TANK_MEDIUM_PANZER_IV, 0, 1, 3, 13),
      unit(10, Units::X_TANK_MEDIUM_PANZER_IV, 0, 1, 5, 15),
      unit(11, Units::X_TANK_HEAVY, 0, 1, 6, 15),
      unit(12, Units::X_INFANTRY_MG, 0, 2, 7, 8),
      unit(20, Units::L_INFANTRY_MG, 1, 3, 11, 3),
      unit(21, Units::L_INFANTRY_AT, 1, 3, 13, 4),
      unit(22, Units::L_INFANTRY_MG, 1, 4, 11, 15),
      unit(23, Units::L_TANK_ARMORED_CAR, 1, 4, 13, 14),
      unit(24, Units::L_TANK_INFANTRY_MATILDA, 1, 5, 16, 10),
      unit(25, Units::L_INFANTRY_MG, 1, 5, 17, 10),
      unit(26, Units::L_INFANTRY_AT, 1, 6, 22, 9),
      unit(27, Units::L_INFANTRY_MG, 1, 6, 23, 10),
      unit(28, Units::L_TANK_MEDIUM_SHERMAN, 1, 7, 18, 4),
      unit(29, Units::L_INFANTRY_AT, 1, 7, 17, 3),
      unit(30, Units::L_TANK_HEAVY_CHURCHILL, 1, 8, 22, 13),
      unit(31, Units::L_INFANTRY_MG, 1, 8, 23, 13),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X1_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X1_1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X1_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Files, Map_X1_1_Scenario,
                         ::testing::Values(ScenarioCase{"scenarios/Map_X1_1.scn", false},
                                           ScenarioCase{"scenarios/Map_X1_1.scn", true},
                                           ScenarioCase{"scenarios/Map_X1_1_defeat.scn", false},
                                           ScenarioCase{"scenarios/Map_X1_1_defeat.scn", true}),
                         test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X1_1_Test : public test_support::MapSimTest {
 protected:
  // The intro leaves the player's first turn with the first two missions open.
  Map_X1_1_Test() : MapSimTest("Map_X1_1", placeWorld, Ids::keepReinforcements) {}

  // On to the player's second turn: the attackers are out and the second briefing
  // has opened the escort and the kill count.
  void playToSecondTurn() {
    startAndPlayIntro();
    sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(Ids::crossDesert), MissionStatus::IN_PROGRESS);
  }
  // A unit moved into the end zone, and everything it started played out.
  void evacuate(int id, int x = 24, int y = 16) {
    auto moved = sim.moveUnit(id, x, y);
    ASSERT_TRUE(moved) << id << ": " << moved.error;
    ASSERT_TRUE(sim.settle());
  }
  void expectMission(int id, int status, int progress, int maximum) {
    const sim::Mission* m = sim.mission(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->status, status) << "mission " << id;
    EXPECT_EQ(m->progress, progress) << "mission " << id;
    EXPECT_EQ(m->maximum, maximum) << "mission " << id;
  }
};

// Three out and one lost when the game is saved: the resumed script (which
// keeps nothing of its own) finds the lowered target and the end zone in the
// engine and ends as the uninterrupted game does.
TEST_F(Map_X1_1_Test, SavedMidEscortItEndsInTheSameVictory) {
  playToSecondTurn();
  evacuate(6);
  evacuate(7, 24, 17);
  evacuate(9, 24, 18);
  sim.endTurn();
  destroy({10});
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::crossDesert, MissionStatus::IN_PROGRESS, 3, 5);

  saveAndResume();
  expectMission(Ids::keepReinforcements, MissionStatus::IN_PROGRESS, 5, 6);
  expectMission(Ids::crossDesert, MissionStatus::IN_PROGRESS, 3, 5);

  evacuate(8);
  EXPECT_FALSE(sim.gameOver());
  evacuate(11, 24, 17);
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  expectMission(Ids::keepReinforcements, MissionStatus::ACCOMPLISHED, 5, 6);
  expectMission(Ids::crossDesert, MissionStatus::ACCOMPLISHED, 5, 5);
  EXPECT_EQ(sim.missionStatus(Ids::keepArty), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.mission(Ids::keepReinforcements)->experience, 100);
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_MISSION_VICTORY"));
}

// A game saved in the computer's turn loses the cutscene queue. Resumed, the
// script queues again what the engine's missions show as due and not played,
// and the player's next turn plays it; with nothing due it plays nothing.
class Map_X1_1_SavedInTheComputersTurn;
struct PendingCase {
  const char* name;
  void (Map_X1_1_SavedInTheComputersTurn::*play)();  // on to the computer's turn
  const char* played;                                 // nullptr: no cutscene
  int mission;
  int status;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class Map_X1_1_SavedInTheComputersTurn : public Map_X1_1_Test,
                                         public ::testing::WithParamInterface<PendingCase> {
 public:
  void briefingQueued() {
    startAndPlayIntro();
    sim.endTurn();
  }
  void killCountReached() {
    playToSecondTurn();
    sim.endTurn();
    for (int id = 1000; id < 1007; ++id) destroy({id});
    destroy({20, 21, 22, 23, 24, 25, 26, 27});
  }
  void victoryQueued() {
    playToSecondTurn();
    for (int id : {6, 7, 8, 9, 10}) evacuate(id);
    sim.endTurn();
    destroy({11});
  }
  void defeatQueued() {
    playToSecondTurn();
    sim.endTurn();
    destroy({6, 7, 8, 9, 10, 11});
  }
  void nothingQueued() {
    playToSecondTurn();
    evacuate(6);
    sim.endTurn();
  }
};

TEST_P(Map_X1_1_SavedInTheComputersTurn, TheResumedGamePlaysWhatWasDue) {
  const auto& c = GetParam();
  (this->*c.play)();
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.currentPlayer(), 1);
  saveAndResume();
  const auto mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  if (c.played == nullptr) {
    EXPECT_FALSE(sim.journal().contains("startCutscene", mark));
  } else {
    EXPECT_EQ(sim.journal().count(std::string("displaySubtitle ") + c.played, mark), 1u);
  }
  EXPECT_EQ(sim.missionStatus(c.mission), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Queued, Map_X1_1_SavedInTheComputersTurn,
    ::testing::Values(
        PendingCase{"SecondBriefing", &Map_X1_1_SavedInTheComputersTurn::briefingQueued,
                    "T_CAMP_X1_1_PRIMARY2_FLAVOR5", Ids::crossDesert, MissionStatus::IN_PROGRESS},
        PendingCase{"KillCount", &Map_X1_1_SavedInTheComputersTurn::killCountReached,
                    "T_CAMP_X1_1_SECONDARY2_FLAVOR1", Ids::destroyEnemy,
                    MissionStatus::ACCOMPLISHED},
        PendingCase{"Victory", &Map_X1_1_SavedInTheComputersTurn::victoryQueued,
                    "T_MISSION_VICTORY", Ids::keepReinforcements, MissionStatus::ACCOMPLISHED},
        PendingCase{"Defeat", &Map_X1_1_SavedInTheComputersTurn::defeatQueued,
                    "T_MISSION_FAILED", Ids::keepReinforcements, MissionStatus::FAILED},
        PendingCase{"Nothing", &Map_X1_1_SavedInTheComputersTurn::nothingQueued, nullptr,
                    Ids::crossDesert, MissionStatus::IN_PROGRESS}),
    test_support::ByName());

// The keep-alive mission is worth nothing until the map is won; the kill count
// keeps the status it reached.
TEST_F(Map_X1_1_Test, VictoryPaysTheKeepAliveMissionAndLeavesTheKillCountOpen) {
  playToSecondTurn();
  EXPECT_EQ(sim.mission(Ids::keepReinforcements)->experience, 0);
  for (int id : {6, 7, 8, 9, 10, 11}) evacuate(id);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.mission(Ids::keepReinforcements)->experience, 100);
  EXPECT_EQ(sim.missionStatus(Ids::destroyEnemy), MissionStatus::IN_PROGRESS);
  // The map writes nothing of its own: the only keys are the mission library's.
  for (const auto& [key, value] : sim.world().dictionary) {
    EXPECT_THAT(key, ::testing::AnyOf("queuedCutscenes", "queuedPopups", "endingStarted"));
  }
}

// ---- The escort count -----------------------------------------------------------------------

// The map knows a key unit by its template alone: one built later counts like
// the placed six, in the end zone and when lost; the howitzer's tractor fails
// the artillery mission like the howitzer; anything else is let through.
struct TemplateCase {
  const char* name;
  int templateId;
  bool keyUnit;
  bool failsArtillery;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class Map_X1_1_Template : public Map_X1_1_Test,
                          public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(Map_X1_1_Template, EndZoneAndLossesGoByTemplate) {
  const auto& c = GetParam();
  playToSecondTurn();
  auto built = sim.build(0, c.templateId, 20, 16);
  ASSERT_TRUE(built) << built.error;
  const int id = built.unitId;

  const auto mark = sim.journal().size();
  evacuate(id);
  EXPECT_TRUE(sim.journal().contains("retainUnit " + std::to_string(id), mark));
  EXPECT_TRUE(sim.journal().contains("releaseUnit " + std::to_string(id), mark));
  EXPECT_EQ(sim.unit(id) == nullptr, c.keyUnit);
  EXPECT_EQ(sim.mission(Ids::crossDesert)->progress, c.keyUnit ? 1 : 0);
  if (!c.keyUnit) {
    EXPECT_FALSE(sim.journal().contains("startCutscene", mark));
  }

  // A second one of the kind, lost.
  auto second = sim.build(0, c.templateId, 20, 17);
  ASSERT_TRUE(second) << second.error;
  destroy({second.unitId});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::keepReinforcements)->progress, c.keyUnit ? 5 : 6);
  EXPECT_EQ(sim.mission(Ids::crossDesert)->maximum, c.keyUnit ? 5 : 6);
  EXPECT_EQ(sim.missionStatus(Ids::keepArty),
            c.failsArtillery ? MissionStatus::FAILED : MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Map_X1_1_Template,
    ::testing::Values(TemplateCase{"Howitzer", Units::X_ARTILLERY_HOWITZER, true, true},
                      TemplateCase{"PrimeMover", Units::X_TRUCK_PRIME_MOVER, true, true},
                      TemplateCase{"PanzerIV", Units::X_TANK_MEDIUM_PANZER_IV, true, false},
                      TemplateCase{"HeavyTank", Units::X_TANK_HEAVY, true, false},
                      TemplateCase{"Infantry", Units::X_INFANTRY_MG, false, false}),
    test_support::ByName());

// Five out and the last one lost in the computer's turn: the target falls to
// the five, and the victory plays at the player's turn ahead of the popups.
TEST_F(Map_X1_1_Test, FiveOutAndTheSixthLostIsAVictory) {
  playToSecondTurn();
  for (int id : {6, 7, 8, 9, 10}) evacuate(id);
  sim.endTurn();
  destroy({11});
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::keepReinforcements, MissionStatus::IN_PROGRESS, 5, 6);
  expectMission(Ids::crossDesert, MissionStatus::IN_PROGRESS, 5, 5);
  EXPECT_FALSE(sim.gameOver());

  const auto mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_1_VICTORY_FLAVOR1", mark));
  EXPECT_FALSE(sim.journal().contains("showMissionStatus", mark));
  EXPECT_EQ(sim.mission(Ids::keepReinforcements)->experience, 100);
}

// Every key unit lost and none out: the defeat, and the escort shows nothing
// at any of the losses (the first one here in the player's turn, where the
// queue plays at once).
TEST_F(Map_X1_1_Test, AllSixLostWithNoneOutIsTheDefeat) {
  playToSecondTurn();
  destroy({6});
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("showMissionStatus 1"));
  EXPECT_FALSE(sim.journal().contains("showMissionStatus 2"));
  expectMission(Ids::crossDesert, MissionStatus::IN_PROGRESS, 0, 5);

  sim.endTurn();
  destroy({7, 8, 9, 10, 11});
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  expectMission(Ids::keepReinforcements, MissionStatus::FAILED, 0, 6);
  EXPECT_FALSE(sim.journal().contains("showMissionStatus 2"));
  EXPECT_FALSE(sim.journal().contains("T_CAMP_X1_1_VICTORY_FLAVOR1"));
  // The defeat came through the queue, which stays registered.
  EXPECT_FALSE(sim.journal().contains("removeTrigger showCutscenes"));
}

// A key unit destroyed while it drives out (a mine on the way) is a loss, not
// also an arrival: counting both would let the escort end with units still on
// the map.
TEST_F(Map_X1_1_Test, AKeyUnitDestroyedOnItsWayOutIsNotCountedAsOut) {
  playToSecondTurn();
  ASSERT_TRUE(sim.moveUnit(9, 24, 16));
  sim.runFor(3);  // in the middle of its drive
  destroy({9});
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::keepReinforcements, MissionStatus::IN_PROGRESS, 5, 6);
  expectMission(Ids::crossDesert, MissionStatus::IN_PROGRESS, 0, 5);

  // The end zone is back for the others, and the five still decide the game.
  for (int id : {6, 7, 8, 10}) evacuate(id);
  EXPECT_FALSE(sim.gameOver());
  evacuate(11);
  EXPECT_TRUE(sim.victory());
}

// The zone is closed while a unit drives out: one that comes in meanwhile is
// left alone and goes out the next time it enters.
TEST_F(Map_X1_1_Test, AUnitEnteringDuringAnEvacuationGoesNextTime) {
  playToSecondTurn();
  ASSERT_TRUE(sim.moveUnit(9, 24, 16));
  sim.runFor(2);
  const auto mark = sim.journal().size();
  ASSERT_TRUE(sim.moveUnit(6, 23, 16));
  EXPECT_FALSE(sim.journal().contains("retainUnit 6", mark));
  ASSERT_TRUE(sim.settle());
  EXPECT_NE(sim.unit(6), nullptr);
  EXPECT_EQ(sim.mission(Ids::crossDesert)->progress, 1);

  evacuate(6, 24, 17);
  EXPECT_EQ(sim.unit(6), nullptr);
  EXPECT_EQ(sim.mission(Ids::crossDesert)->progress, 2);
}

// Input is free while the intro plays: a howitzer lost then is one loss of six
// (not the defeat, although the count was not set yet), and the artillery
// mission stays failed when the intro opens it.
TEST_F(Map_X1_1_Test, AKeyUnitLostDuringTheIntroIsOneLoss) {
  sim.startGame();
  sim.runFor(5);
  ASSERT_EQ(sim.missionStatus(Ids::keepReinforcements), MissionStatus::NOT_STARTED);
  destroy({6});
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  expectMission(Ids::keepReinforcements, MissionStatus::IN_PROGRESS, 5, 6);
  expectMission(Ids::crossDesert, MissionStatus::NOT_STARTED, 0, 5);
  EXPECT_EQ(sim.missionStatus(Ids::keepArty), MissionStatus::FAILED);
  EXPECT_FALSE(sim.journal().contains("T_MISSION_FAILED"));

  // The other five still decide the game.
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  for (int id : {7, 8, 9, 10}) evacuate(id);
  EXPECT_FALSE(sim.gameOver());
  evacuate(11);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(Ids::keepArty), MissionStatus::FAILED);
}

// ---- Kills ----------------------------------------------------------------------------------

// The fifteenth kill of any kind ends the count; a sixteenth before that end has
// played queues it no second time, and once played the trigger is gone.
TEST_F(Map_X1_1_Test, TheFifteenthKillEndsTheCountOnce) {
  playToSecondTurn();
  sim.endTurn();
  for (int id = 1000; id < 1007; ++id) destroy({id});  // the attack squad
  destroy({20, 21, 22, 23, 24, 25, 26, 27});
  destroy({28});
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::destroyEnemy, MissionStatus::IN_PROGRESS, 16, 15);
  EXPECT_FALSE(sim.journal().contains("T_CAMP_X1_1_SECONDARY2_FLAVOR1"));

  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::destroyEnemy), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_X1_1_SECONDARY2_FLAVOR1"), 1u);
  destroy({29});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::destroyEnemy)->progress, 16);
}

// Fifteen kills in the player's first turn end the count before the second
// briefing plays; the briefing opens the escort and leaves the count ended.
TEST_F(Map_X1_1_Test, AKillCountEndedBeforeTheSecondBriefingStaysEnded) {
  startAndPlayIntro();
  auto extra = sim.build(1, Units::L_INFANTRY_MG, 10, 10);
  ASSERT_TRUE(extra) << extra.error;
  destroy({1, 2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, extra.unitId});
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(Ids::destroyEnemy), MissionStatus::ACCOMPLISHED);

  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_1_PRIMARY2_FLAVOR5"));
  EXPECT_EQ(sim.missionStatus(Ids::crossDesert), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.missionStatus(Ids::destroyEnemy), MissionStatus::ACCOMPLISHED);
}

// Kills made while the intro plays are kept when the missions open, and fifteen
// of them end the kill count when the second briefing opens it.
struct IntroKillCase {
  const char* name;
  std::vector<int> killed;  // destroyed during the intro
  bool oneMore;             // and a unit built for it, destroyed too
  int status;               // the kill count's, after the second briefing
};

[[maybe_unused]] void PrintTo(const IntroKillCase& c, std::ostream* os) { *os << c.name; }

class Map_X1_1_IntroKills : public Map_X1_1_Test,
                            public ::testing::WithParamInterface<IntroKillCase> {};

TEST_P(Map_X1_1_IntroKills, AreKeptWhenTheMissionsOpen) {
  const auto& c = GetParam();
  sim.startGame();
  sim.runFor(5);
  ASSERT_EQ(sim.missionStatus(Ids::keepReinforcements), MissionStatus::NOT_STARTED);
  for (int id : c.killed) destroy({id});
  if (c.oneMore) {
    auto extra = sim.build(1, Units::L_INFANTRY_MG, 10, 10);
    ASSERT_TRUE(extra) << extra.error;
    destroy({extra.unitId});
  }
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(Ids::keepReinforcements), MissionStatus::IN_PROGRESS);
  const int killed = static_cast<int>(c.killed.size()) + (c.oneMore ? 1 : 0);
  EXPECT_EQ(sim.mission(Ids::destroyEnemy)->progress, killed);
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(Ids::crossDesert), MissionStatus::IN_PROGRESS);
  expectMission(Ids::destroyEnemy, c.status, killed, 15);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_X1_1_SECONDARY2_FLAVOR1"),
            c.status == MissionStatus::ACCOMPLISHED ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X1_1_IntroKills,
    ::testing::Values(IntroKillCase{"Some", {20, 21, 22, 23}, false, MissionStatus::IN_PROGRESS},
                      IntroKillCase{"Fifteen",
                                    {1, 2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}, true,
                                    MissionStatus::ACCOMPLISHED}),
    test_support::ByName());

// ---- Street cutscenes -----------------------------------------------------------------------

// The first arrival on a street, on foot or by parachute east of the streets'
// entrance, plays that street's cutscene and disarms all four triggers.
struct StreetCase {
  const char* name;
  bool byParachute;
  int x, y;
  const char* cutsceneText;  // nullptr: nothing plays
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const StreetCase& c, std::ostream* os) { *os << c.name; }

class Map_X1_1_Street : public Map_X1_1_Test,
                        public ::testing::WithParamInterface<StreetCase> {};

TEST_P(Map_X1_1_Street, FirstArrivalPlaysItsStreetOnce) {
  const auto& c = GetParam();
  startAndPlayIntro();
  const auto mark = sim.journal().size();
  auto arrived = c.byParachute ? sim.drop(0, Units::X_INFANTRY_MG, 25, 10, c.x, c.y)
                               : sim.moveUnit(12, c.x, c.y);
  ASSERT_TRUE(arrived) << arrived.error;
  ASSERT_TRUE(sim.settle());
  if (c.cutsceneText == nullptr) {
    EXPECT_FALSE(sim.journal().contains("startCutscene", mark));
    // Still armed: the next arrival on a street plays.
    ASSERT_TRUE(sim.moveUnit(9, 21, 5));
    ASSERT_TRUE(sim.settle());
    EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_1_PRIMARY2_FLAVOR6", mark));
    return;
  }
  EXPECT_TRUE(sim.journal().contains(std::string("displaySubtitle ") + c.cutsceneText, mark));
  EXPECT_EQ(sim.world().camera.x, c.x);
  EXPECT_EQ(sim.world().camera.y, c.y);
  EXPECT_EQ(sim.world().blackFogRevealed.count({24, 16}), 1u);
  EXPECT_EQ(sim.world().subtitle, std::nullopt);
  EXPECT_FALSE(sim.world().cutscene);

  // Every other street is quiet now, on foot or by parachute.
  const auto after = sim.journal().size();
  const std::pair<int, int> streets[] = {{21, 5}, {22, 6}, {20, 9}, {21, 11}, {21, 16}};
  int walker = 6;
  for (auto [x, y] : streets) {
    if (x == c.x && y == c.y) continue;
    ASSERT_TRUE(sim.moveUnit(walker++, x, y)) << x << "," << y;
  }
  ASSERT_TRUE(sim.drop(0, Units::X_INFANTRY_MG, 25, 10, 22, 2));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("startCutscene", after));
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, Map_X1_1_Street,
    ::testing::Values(
        StreetCase{"SouthStreet", false, 21, 5, "T_CAMP_X1_1_PRIMARY2_FLAVOR6"},
        StreetCase{"SouthLineEnd", false, 19, 1, "T_CAMP_X1_1_PRIMARY2_FLAVOR6"},
        StreetCase{"MidStreet", false, 22, 6, "T_CAMP_X1_1_PRIMARY2_FLAVOR6"},
        StreetCase{"MidStreetTile", false, 21, 10, "T_CAMP_X1_1_PRIMARY2_FLAVOR6"},
        StreetCase{"UpperStreet", false, 21, 11, "T_CAMP_X1_1_PRIMARY2_FLAVOR8"},
        StreetCase{"UpperStreetLastTile", false, 21, 16, "T_CAMP_X1_1_PRIMARY2_FLAVOR8"},
        StreetCase{"UpperStreetWestTile", false, 20, 13, "T_CAMP_X1_1_PRIMARY2_FLAVOR8"},
        StreetCase{"ParachuteWestOfTheStreets", true, 20, 12, nullptr},
        StreetCase{"ParachuteUpper", true, 21, 12, "T_CAMP_X1_1_PRIMARY2_FLAVOR8"},
        StreetCase{"ParachuteMid", true, 23, 8, "T_CAMP_X1_1_PRIMARY2_FLAVOR6"},
        StreetCase{"ParachuteSouth", true, 22, 3, "T_CAMP_X1_1_PRIMARY2_FLAVOR6"}),
    test_support::ByName());

// The south and mid streets differ only in where the camera looks first.
TEST_F(Map_X1_1_Test, LowerStreetsShowTheirOwnStreetThenTheEndZone) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(12, 22, 6));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("moveCameraEx 24 8 0.7 4 true"));
  EXPECT_TRUE(sim.journal().contains("moveCameraEx 24 16 0.7 4 true"));
  EXPECT_TRUE(sim.journal().contains("moveCameraEx 22 6 0.7 3 true"));
}

// ---- The computer's squads ------------------------------------------------------------------

// The attack squad's one order on the depot, and the pursuers' thirteen: the
// base to capture, then each key unit in list order. The attackers still hold
// the spawn tiles; all five pursuers stand beside them.
TEST_F(Map_X1_1_Test, AttackersAndPursuersGetTheirOrdersOnce) {
  startAndPlayIntro();
  sim.endTurn();
  ASSERT_EQ(sim.squadUnits(1).size(), 7u);
  const auto attack = sim.orders(1);
  ASSERT_EQ(attack.size(), 1u);
  EXPECT_EQ(attack[0].aiOrder, AiOrder::ATTACK);
  EXPECT_EQ(std::make_pair(attack[0].x, attack[0].y), std::make_pair(8, 7));
  EXPECT_EQ(attack[0].radius, 3);
  EXPECT_EQ(attack[0].flags, (std::set<int>{AiOrderFlag::FLAG_KILL_ALL_AT_WAY,
                                            AiOrderFlag::FLAG_CONTINUE_TO_ATTACK}));

  sim.endTurn(8);  // the computer's turn of round 4
  ASSERT_EQ(sim.currentRound(), 4);
  EXPECT_EQ(sim.squadUnits(2).size(), 5u);
  for (int id : sim.squadUnits(2)) {
    const auto* pursuer = sim.unit(id);
    ASSERT_NE(pursuer, nullptr);
    EXPECT_LE(pursuer->y, 3) << id;  // near the rows (4..7, 0..1) the table names
  }
  EXPECT_TRUE(sim.journal().ofKind(sim::JournalEntry::Kind::Error).empty());
  const auto hunt = sim.orders(2);
  ASSERT_EQ(hunt.size(), 13u);
  EXPECT_EQ(hunt[0].aiOrder, AiOrder::ATTACK);
  EXPECT_EQ(hunt[0].targetUnit, 0);
  EXPECT_EQ(hunt[0].radius, 2);
  EXPECT_EQ(hunt[0].flags, std::set<int>{AiOrderFlag::FLAG_CAPTURE_TARGET});
  for (int i = 0; i < 6; ++i) {
    const auto& move = hunt[1 + 2 * i];
    const auto& kill = hunt[2 + 2 * i];
    EXPECT_EQ(move.aiOrder, AiOrder::MOVE);
    EXPECT_EQ(move.targetUnit, 6 + i);
    EXPECT_EQ(move.radius, 3);
    EXPECT_EQ(move.flags, (std::set<int>{AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER,
                                         AiOrderFlag::FLAG_MOVE_END_ALL_NEAR_AREA}));
    EXPECT_EQ(kill.aiOrder, AiOrder::ATTACK);
    EXPECT_EQ(kill.targetUnit, 6 + i);
    EXPECT_EQ(kill.radius, 2);
    EXPECT_EQ(kill.flags, std::set<int>{AiOrderFlag::FLAG_KILL_ALL_AT_WAY});
  }

  sim.endTurn(2);  // a later computer turn spawns nothing more
  EXPECT_EQ(sim.orders(2).size(), 13u);
  EXPECT_EQ(sim.journal().count("removeTrigger spawnPursuers"), 1u);
}

// The placed squads are given their standing order only when their list is
// empty; the spawned squads never are.
TEST_F(Map_X1_1_Test, StandingOrdersOnlyForPlacedSquadsWithEmptyLists) {
  startAndPlayIntro();
  sim.endTurn();
  for (int squad = 3; squad <= 8; ++squad) EXPECT_EQ(sim.orderCount(squad), 1) << squad;
  EXPECT_EQ(sim.orders(3)[0].targetUnit, 2);
  EXPECT_EQ(sim.orders(4)[0].targetUnit, 1);
  EXPECT_EQ(sim.orders(8)[0].aiOrder, AiOrder::DEFEND);
  EXPECT_EQ(std::make_pair(sim.orders(8)[0].x, sim.orders(8)[0].y), std::make_pair(22, 13));

  ASSERT_TRUE(sim.completeOrder(1));  // the attack squad has worked off its order
  ASSERT_TRUE(sim.completeOrder(5));
  const auto mark = sim.journal().size();
  sim.endTurn(2);
  EXPECT_TRUE(sim.journal().contains("squad #1 needs new orders", mark));
  EXPECT_EQ(sim.orderCount(1), 0);
  EXPECT_EQ(sim.orderCount(5), 1);
  EXPECT_EQ(sim.journal().count("received", mark), 1u);
}

}  // namespace
