// Map_L4_3 on the simulated engine: its scenarios (two roads to victory, two
// defeats and a resume, each also resumed at every turn), and the cases where
// the zone tiles, the counts reached before a mission opens, the hidden
// mission, the bomber schedule and the first contact must hold, saves included.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "maps/allied/Map_L4_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L4_3;
using Ids = Map::missionIds;
using Squads = Map::enemySquadIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kLeader = Map::PLAYER_LEADER_UNIT_ID;
constexpr int kMover = 11;
constexpr int kCapturer = 12;
constexpr int kFirstHqDefender = 100;   // 100 to 114
constexpr int kFirstFrontTrench = 200;  // 200 to 214
constexpr int kUncounted = 300;

// The world of the scenario files: fifteen HQ defenders and fifteen front-trench
// units spread over their squads, and one unit of a squad that counts for nothing.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(26, 24);
  ASSERT_TRUE(sim.placeUnit(unit(kLeader, Units::L_LEADER_TANK, 0, 0, 4, 14)));
  ASSERT_TRUE(sim.placeUnit(unit(5, Units::L_BUILDING_HQ, 0, 0, 1, 22)));
  ASSERT_TRUE(sim.placeUnit(unit(kMover, Units::L_INFANTRY_MG, 0, 0, 3, 14)));
  ASSERT_TRUE(sim.placeUnit(unit(kCapturer, Units::L_TANK_MEDIUM_SHERMAN, 0, 0, 3, 15)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::ENEMY_AIRFIELD_UNIT_ID, Units::X_BUILDING_AIRFIELD, 1, 0, 22, 21)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::ENEMY_SUPPLY_DEPOT_UNIT_ID, Units::N_BUILDING_OCCUPIED, 1, 0, 24, 9)));
  ASSERT_TRUE(sim.placeUnit(unit(Map::ENEMY_HQ_UNIT_ID, Units::X_BUILDING_HQ, 1, 0, 2, 1)));
  const int hqSquads[] = {1, 1, 1, 2, 2, 2, 21, 21, 22, 22, 26, 31, 33, 33, 39};
  const int frontSquads[] = {3, 3, 3, 4, 4, 4, 23, 30, 34, 35, 37, 37, 38, 38, 40};
  for (int i = 0; i < 15; ++i) {
    ASSERT_TRUE(sim.placeUnit(unit(kFirstHqDefender + i, Units::X_INFANTRY_MG, 1, hqSquads[i],
                                   i % 8, 5 + i / 8)));
    ASSERT_TRUE(sim.placeUnit(unit(kFirstFrontTrench + i, Units::X_INFANTRY_AT, 1,
                                   frontSquads[i], 15 + i % 8, 12 + i / 8)));
  }
  ASSERT_TRUE(sim.placeUnit(unit(kUncounted, Units::X_INFANTRY_MG, 1, Squads::DEFENDER_CITY_NORTH, 11, 19)));
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_L4_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_L4_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L4_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_L4_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L4_3.scn", false},
                      ScenarioCase{"scenarios/Map_L4_3.scn", true},
                      ScenarioCase{"scenarios/Map_L4_3_hq_first.scn", false},
                      ScenarioCase{"scenarios/Map_L4_3_hq_first.scn", true},
                      ScenarioCase{"scenarios/Map_L4_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L4_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L4_3_defeat_hq.scn", false},
                      ScenarioCase{"scenarios/Map_L4_3_defeat_hq.scn", true},
                      ScenarioCase{"scenarios/Map_L4_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L4_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_L4_3_Test : public test_support::MapSimTest {
 protected:
  Map_L4_3_Test() : MapSimTest("Map_L4_3", placeWorld, Ids::CAPTURE_DESTROY_ENEMY_HQ) {}

  int progress(int missionId) { return sim.mission(missionId)->progress; }
  int dictInt(const char* key) { return sim.dictValue(key)->asInt(); }
  bool dictBool(const char* key) { return sim.dictValue(key)->asBool(); }
  void destroyHqDefenders(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sim.destroyUnit(nextHqDefender_++));
    ASSERT_TRUE(sim.settle());
  }
  void destroyFrontTrenchUnits(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sim.destroyUnit(nextFrontTrench_++));
    ASSERT_TRUE(sim.settle());
  }
  void enterHqZone() {
    ASSERT_TRUE(sim.moveUnit(kMover, 8, 8));
    ASSERT_TRUE(sim.settle());
  }
  // From the player's turn to the computer's turn of the next round.
  void toNextComputerTurn() {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    sim.endTurn();
  }

 private:
  int nextHqDefender_ = kFirstHqDefender;
  int nextFrontTrench_ = kFirstFrontTrench;
};

// Which entries onto the map's tiles set off the line and the HQ zone.
struct TileCase {
  const char* name;
  int x;
  int y;
  bool armsLine;
  bool opensHqZone;
};

class Map_L4_3_Tiles : public Map_L4_3_Test, public ::testing::WithParamInterface<TileCase> {};

TEST_P(Map_L4_3_Tiles, OnlyTheLineAndTheZoneBorderReact) {
  const TileCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kMover, c.x, c.y));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictBool("enemyReinforcementWaveSpawnIsActive"), c.armsLine);
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_HQ_DEFENDERS),
            c.opensHqZone ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_3_Tiles,
    ::testing::Values(TileCase{"LineWestEnd", 7, 11, true, false},
                      TileCase{"LineEastEnd", 14, 11, true, false},
                      TileCase{"PastTheLineEast", 15, 11, false, false},
                      TileCase{"PastTheLineWest", 6, 11, false, false},
                      TileCase{"HqTile", 3, 1, false, true},
                      TileCase{"BorderRow8", 6, 8, false, true},
                      TileCase{"BorderRow7", 12, 7, false, true},
                      TileCase{"BorderColumn13", 13, 1, false, true},
                      TileCase{"BehindTheBorder", 5, 7, false, false}),
    test_support::ByName());

// Paratroopers: only a landing inside the rectangle up to (13, 7) counts as the zone.
struct DropCase {
  const char* name;
  int landX;
  int landY;
  bool opens;
};

class Map_L4_3_Drops : public Map_L4_3_Test, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Map_L4_3_Drops, ALandingBehindTheBorderOpensTheZone) {
  const DropCase& c = GetParam();
  startAndPlayIntro();
  // Aimed elsewhere: the landing tile decides.
  ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 20, 20, c.landX, c.landY));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_HQ_DEFENDERS),
            c.opens ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.journal().contains("removeTrigger onUnitDropped"), c.opens);
  EXPECT_EQ(sim.journal().contains("removeTrigger onEnterHqZone"), c.opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_L4_3_Drops,
                         ::testing::Values(DropCase{"Corner", 13, 7, true},
                                           DropCase{"FarCorner", 0, 0, true},
                                           DropCase{"OneColumnEast", 14, 7, false},
                                           DropCase{"OneRowSouth", 13, 8, false}),
                         test_support::ByName());

// The defenders counted before the zone opens: the count is carried over, and a target
// reached beforehand ends the mission when it opens.
struct EarlyCountCase {
  const char* name;
  int before;        // lost before the zone is entered
  bool hqTakenFirst;
  int statusAtOpening;
  bool victory;
};

class Map_L4_3_EarlyCount : public Map_L4_3_Test,
                            public ::testing::WithParamInterface<EarlyCountCase> {};

TEST_P(Map_L4_3_EarlyCount, TheCountCarriesIntoTheMission) {
  const EarlyCountCase& c = GetParam();
  startAndPlayIntro();
  if (c.hqTakenFirst) {
    ASSERT_TRUE(sim.capture(kCapturer, Map::ENEMY_HQ_UNIT_ID));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(Ids::CAPTURE_DESTROY_ENEMY_HQ), MissionStatus::ACCOMPLISHED);
  }
  destroyHqDefenders(c.before);
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::NOT_STARTED);
  EXPECT_EQ(dictInt("enemyHqDefendersDestroyed"), c.before);
  enterHqZone();
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_HQ_DEFENDERS), c.statusAtOpening);
  EXPECT_EQ(progress(Ids::DESTROY_ENEMY_HQ_DEFENDERS), c.before);
  EXPECT_EQ(sim.mission(Ids::DESTROY_ENEMY_HQ_DEFENDERS)->maximum, 15);
  EXPECT_EQ(sim.victory(), c.victory);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_3_EarlyCount,
    ::testing::Values(
        EarlyCountCase{"SomeBefore", 6, false, MissionStatus::IN_PROGRESS, false},
        EarlyCountCase{"AllBefore", 15, false, MissionStatus::ACCOMPLISHED, false},
        EarlyCountCase{"AllBeforeWithTheHqTaken", 15, true, MissionStatus::ACCOMPLISHED, true}),
    test_support::ByName());

// The HQ taken with fewer than 15 defenders down wins only at the fifteenth; a
// sixteenth loss raises the engine's progress but not the saved counter.
TEST_F(Map_L4_3_Test, TheHqBeforeTheFifteenthDefenderWinsAtTheFifteenth) {
  startAndPlayIntro();
  enterHqZone();
  destroyHqDefenders(14);
  ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_HQ_UNIT_ID));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::CAPTURE_DESTROY_ENEMY_HQ), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
  // A sixteenth defender destroyed in the same wait as the fifteenth.
  ASSERT_TRUE(sim.placeUnit(unit(150, Units::X_INFANTRY_MG, 1, Squads::SNIPER_HQ, 10, 1)));
  ASSERT_TRUE(sim.destroyUnit(114));
  ASSERT_TRUE(sim.destroyUnit(150));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(Ids::DESTROY_ENEMY_HQ_DEFENDERS), 16);
  EXPECT_EQ(dictInt("enemyHqDefendersDestroyed"), 15);
  EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L4_3_VICTORY_FLAVOR1"), 1u);
}

// The hidden mission is earned only while neither secondary building has fallen.
struct HiddenCase {
  const char* name;
  int takenFirst;  // -1: nothing taken before the fifteenth loss
  bool created;
};

class Map_L4_3_Hidden : public Map_L4_3_Test, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(Map_L4_3_Hidden, TheFifteenthFrontTrenchLoss) {
  const HiddenCase& c = GetParam();
  startAndPlayIntro();
  destroyFrontTrenchUnits(14);
  ASSERT_TRUE(sim.destroyUnit(kUncounted));  // counts for nothing
  ASSERT_TRUE(sim.settle());
  if (c.takenFirst >= 0) {
    ASSERT_TRUE(sim.capture(kCapturer, c.takenFirst));
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_EQ(sim.mission(Ids::CLEAR_ENEMY_FRONT_TRENCHES), nullptr);
  destroyFrontTrenchUnits(1);
  EXPECT_EQ(dictInt("enemyFrontTrenchUnitsDestroyed"), 15);
  if (c.created) {
    ASSERT_NE(sim.mission(Ids::CLEAR_ENEMY_FRONT_TRENCHES), nullptr);
    EXPECT_EQ(sim.missionStatus(Ids::CLEAR_ENEMY_FRONT_TRENCHES), MissionStatus::ACCOMPLISHED);
  } else {
    EXPECT_EQ(sim.mission(Ids::CLEAR_ENEMY_FRONT_TRENCHES), nullptr);
  }
  // A further loss changes nothing either way.
  ASSERT_TRUE(sim.placeUnit(unit(250, Units::X_INFANTRY_AT, 1, Squads::BUNKER_FRONT_TRENCHES_TWO, 20, 3)));
  ASSERT_TRUE(sim.destroyUnit(250));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyFrontTrenchUnitsDestroyed"), 15);
  EXPECT_EQ(sim.mission(Ids::CLEAR_ENEMY_FRONT_TRENCHES) != nullptr, c.created);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_3_Hidden,
    ::testing::Values(HiddenCase{"NothingTaken", -1, true},
                      HiddenCase{"DepotTaken", Map::ENEMY_SUPPLY_DEPOT_UNIT_ID, false},
                      HiddenCase{"AirfieldTaken", Map::ENEMY_AIRFIELD_UNIT_ID, false}),
    test_support::ByName());

// The two secondary buildings in either order, each captured or destroyed: the
// buildings cutscene plays once, after the second.
struct BuildingsCase {
  const char* name;
  int first;
  bool destroyFirst;
  int second;
  bool destroySecond;
};

class Map_L4_3_Buildings : public Map_L4_3_Test,
                           public ::testing::WithParamInterface<BuildingsCase> {};

TEST_P(Map_L4_3_Buildings, TheSecondBuildingQueuesTheCutsceneOnce) {
  const BuildingsCase& c = GetParam();
  startAndPlayIntro();
  const auto take = [this](int id, bool destroy) {
    ASSERT_TRUE(destroy ? sim.destroyUnit(id) : sim.capture(kCapturer, id));
    ASSERT_TRUE(sim.settle());
  };
  take(c.first, c.destroyFirst);
  EXPECT_FALSE(sim.journal().contains("displaySubtitle T_CAMP_L4_3_SECONDARY123_FLAVOR8"));
  take(c.second, c.destroySecond);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L4_3_SECONDARY123_FLAVOR8"), 1u);
  EXPECT_EQ(sim.missionStatus(Ids::CAPTURE_DESTROY_AIRFIELD), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(Ids::CAPTURE_DESTROY_DEPOT), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_L4_3_Buildings,
    ::testing::Values(BuildingsCase{"AirfieldThenDepot", 0, false, 1, false},
                      BuildingsCase{"DepotThenAirfield", 1, false, 0, false},
                      BuildingsCase{"AirfieldDestroyedDepotCaptured", 0, true, 1, false},
                      BuildingsCase{"DepotDestroyedAirfieldDestroyed", 1, true, 0, true}),
    test_support::ByName());

// Bombers in round 2; the western one destroyed in the player's turn of round 5
// comes back in round 7, the eastern one runs on its own rounds.
TEST_F(Map_L4_3_Test, EachBomberComesTwoRoundsAfterTheLastOneIsGone) {
  startAndPlayIntro();
  std::vector<int> westRounds;
  std::vector<int> eastRounds;
  int westCount = 0;
  int eastCount = 0;
  for (int round = 0; round <= 8; ++round) {
    sim.endTurn();  // the computer's turn of this round
    const int west = static_cast<int>(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST).size());
    const int east = static_cast<int>(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_EAST).size());
    if (dictInt("westernAirfieldRoundOfPlaneWaveInitiation") == round && west > westCount) {
      westRounds.push_back(round);
    }
    if (dictInt("easternAirfieldRoundOfPlaneWaveInitiation") == round && east > eastCount) {
      eastRounds.push_back(round);
    }
    westCount = west;
    eastCount = east;
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    // The player's turn of the next round.
    if (round + 1 == 5) {
      for (int id : sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST)) ASSERT_TRUE(sim.destroyUnit(id));
      westCount = 0;
    }
  }
  EXPECT_EQ(westRounds, (std::vector<int>{2, 7}));
  EXPECT_EQ(eastRounds, (std::vector<int>{2}));
}

// The airfield taken while both bombers fly: no more bombers, and the two in the air
// keep their orders; their end still restamps the rounds.
TEST_F(Map_L4_3_Test, TheAirfieldFallenStopsBothSources) {
  startAndPlayIntro();
  sim.endTurn(4);
  sim.endTurn();  // the computer's turn of round 2
  ASSERT_EQ(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST).size(), 1u);
  ASSERT_EQ(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_EAST).size(), 1u);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.capture(kCapturer, Map::ENEMY_AIRFIELD_UNIT_ID));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.orderCount(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST), 2);
  for (int id : sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST)) ASSERT_TRUE(sim.destroyUnit(id));
  for (int id : sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_EAST)) ASSERT_TRUE(sim.destroyUnit(id));
  EXPECT_EQ(dictInt("westernAirfieldRoundOfPlaneWaveInitiation"), 3);
  EXPECT_EQ(dictInt("easternAirfieldRoundOfPlaneWaveInitiation"), 3);
  for (int i = 0; i < 6; ++i) sim.endTurn();
  EXPECT_TRUE(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST).empty());
  EXPECT_TRUE(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_EAST).empty());
}

// The depot and the line: taken before the line, no reinforcement ever; taken after
// the line was reached but before the computer's turn, it still comes; a second entry
// onto the line spawns nothing more.
struct ReinforcementCase {
  const char* name;
  bool depotBeforeLine;
  bool depotAfterLine;
  int tanks;
};

class Map_L4_3_Reinforcement : public Map_L4_3_Test,
                               public ::testing::WithParamInterface<ReinforcementCase> {};

TEST_P(Map_L4_3_Reinforcement, TheLineArmsItOnce) {
  const ReinforcementCase& c = GetParam();
  startAndPlayIntro();
  const auto takeDepot = [this] {
    ASSERT_TRUE(sim.capture(kCapturer, Map::ENEMY_SUPPLY_DEPOT_UNIT_ID));
    ASSERT_TRUE(sim.settle());
  };
  if (c.depotBeforeLine) takeDepot();
  ASSERT_TRUE(sim.moveUnit(kMover, 9, 11));
  ASSERT_TRUE(sim.settle());
  if (c.depotAfterLine) takeDepot();
  sim.endTurn();
  EXPECT_EQ(static_cast<int>(sim.squadUnits(Squads::REINFORCEMENTS).size()), c.tanks);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.moveUnit(kMover, 10, 11));
  ASSERT_TRUE(sim.moveUnit(kCapturer, 8, 11));
  toNextComputerTurn();
  EXPECT_EQ(static_cast<int>(sim.squadUnits(Squads::REINFORCEMENTS).size()), c.tanks);
  EXPECT_EQ(static_cast<int>(scriptAs<Map>().enemyReinforcementUnits().size()), c.tanks);
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_L4_3_Reinforcement,
                         ::testing::Values(ReinforcementCase{"NoDepotTaken", false, false, 5},
                                           ReinforcementCase{"DepotBeforeTheLine", true, false, 0},
                                           ReinforcementCase{"DepotAfterTheLine", false, true, 5}),
                         test_support::ByName());

// With the spawn tile's surroundings nearly full, the engine places only some of the
// five tanks: the list holds the units placed, and the squad is ordered all the same.
TEST_F(Map_L4_3_Test, TheReinforcementKeepsOnlyTheTanksPlaced) {
  int id = 400;
  for (int x = 18; x <= 24; ++x) {
    for (int y = 0; y <= 5; ++y) {
      if ((x == 21 || x == 22) && y == 2) continue;
      ASSERT_TRUE(sim.placeUnit(unit(id++, Units::X_INFANTRY_MG, 1, 0, x, y)));
    }
  }
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kMover, 9, 11));
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  EXPECT_EQ(sim.squadUnits(Squads::REINFORCEMENTS).size(), 2u);
  EXPECT_EQ(scriptAs<Map>().enemyReinforcementUnits(), sim.squadUnits(Squads::REINFORCEMENTS));
  EXPECT_EQ(sim.dictValue("_enemyReinforcementUnits")->asList(),
            sim.squadUnits(Squads::REINFORCEMENTS));
  EXPECT_EQ(sim.orderCount(Squads::REINFORCEMENTS), 2);
  EXPECT_EQ(sim.errorCount(), 0u);
}

// The highlighted tank destroyed before the cutscene plays: no fog and no camera move,
// the two lines all the same, and the id set back.
TEST_F(Map_L4_3_Test, TheReinforcementCutsceneWithItsTankGone) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.moveUnit(kMover, 9, 11));
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  const int tank = sim.squadUnits(Squads::REINFORCEMENTS).at(1);
  ASSERT_TRUE(sim.sight(kMover, tank));
  ASSERT_TRUE(sim.sight(kMover, sim.squadUnits(Squads::REINFORCEMENTS).at(2)));  // too late
  EXPECT_EQ(dictInt("cutsceneHighlightUnitId"), tank);
  ASSERT_TRUE(sim.destroyUnit(tank));
  const std::size_t from = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_L4_3_ENEMY_REINFORCEMENT_FLAVOR2", from));
  EXPECT_FALSE(sim.journal().contains("revealFogOfWar", from));
  EXPECT_EQ(dictInt("cutsceneHighlightUnitId"), -1);
}

// What the computer's turn queued and a save lost is queued again on resume: the first
// contact and the defenders' ending (their last loss in the computer's turn).
struct ResumeCase {
  const char* name;
  bool contact;  // else the fifteenth defender
};

class Map_L4_3_Resume : public Map_L4_3_Test, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Map_L4_3_Resume, WhatWasDueInTheComputersTurnStillPlays) {
  const ResumeCase& c = GetParam();
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kCapturer, Map::ENEMY_HQ_UNIT_ID));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.moveUnit(kMover, 9, 11));
  ASSERT_TRUE(sim.settle());
  enterHqZone();
  destroyHqDefenders(14);
  sim.endTurn();
  if (c.contact) {
    ASSERT_TRUE(sim.sight(kMover, sim.squadUnits(Squads::REINFORCEMENTS).front()));
  } else {
    ASSERT_TRUE(sim.destroyUnit(kFirstHqDefender + 14));
  }
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  if (c.contact) {
    EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_L4_3_ENEMY_REINFORCEMENT_FLAVOR2"));
    EXPECT_EQ(dictInt("cutsceneHighlightUnitId"), -1);
    EXPECT_FALSE(sim.gameOver());
  } else {
    EXPECT_EQ(sim.missionStatus(Ids::DESTROY_ENEMY_HQ_DEFENDERS), MissionStatus::ACCOMPLISHED);
    EXPECT_TRUE(sim.victory());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Map_L4_3_Resume,
                         ::testing::Values(ResumeCase{"FirstContact", true},
                                           ResumeCase{"FifteenthDefender", false}),
                         test_support::ByName());

// A bomber's tile taken: nothing spawns, the source does not count a bomber
// out (the squad still gets its two orders), and the airfield tries again an
// interval later.
TEST_F(Map_L4_3_Test, ABomberTileTakenSpawnsNothingAndTriesAgain) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.placeUnit(unit(60, Units::L_INFANTRY_MG, 0, 0, 23, 20)));
  sim.endTurn(5);  // the computer's turn of round 2
  EXPECT_TRUE(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST).empty());
  EXPECT_EQ(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_EAST).size(), 1u);
  EXPECT_FALSE(dictBool("westernAirfieldPlaneWaveIsAlive"));
  EXPECT_EQ(dictInt("westernAirfieldRoundOfPlaneWaveInitiation"), 2);
  EXPECT_EQ(sim.orderCount(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST), 2);
  ASSERT_TRUE(sim.removeUnit(60));
  while (sim.currentRound() < 2 + Map::AIRCRAFT_WAVE_SPAWN_INTERVAL) sim.endTurn();
  sim.endTurn();  // into the computer's turn of that round
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(Squads::AIRCRAFT_WAVE_AIRFIELD_WEST).size(), 1u);
  EXPECT_TRUE(dictBool("westernAirfieldPlaneWaveIsAlive"));
}

// ---- Saved values ---------------------------------------------------------------------------

// A count a damaged save holds out of range is read back within it, as the
// setters would have kept it, and the log says so.
using SavedRangeCase = test_support::SavedRangeCase<Map, int (Map::*)() const>;

class Map_L4_3_Test_SavedRange : public Map_L4_3_Test,
                           public ::testing::WithParamInterface<SavedRangeCase> {};

TEST_P(Map_L4_3_Test_SavedRange, IsClampedWhenReadBack) {
  startAndPlayIntro();
  expectReadBackInRange(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Map_L4_3_Test_SavedRange,
    ::testing::Values(
        SavedRangeCase{"DefendersPastTheTarget", "enemyHqDefendersDestroyed", 40, 15,
                       &Map::getEnemyHqDefendersDestroyed},
        SavedRangeCase{"DefendersBelowNothing", "enemyHqDefendersDestroyed", -5, 0,
                       &Map::getEnemyHqDefendersDestroyed},
        SavedRangeCase{"TrenchLossesPastTheTarget", "enemyFrontTrenchUnitsDestroyed", 16, 15,
                       &Map::getEnemyFrontTrenchUnitsDestroyed},
        SavedRangeCase{"CratesPastTheTarget", "supplyCratesCaptured", 4, 3,
                       &Map::getSupplyCratesCaptured},
        SavedRangeCase{"CratesBelowNothing", "supplyCratesCaptured", -2, 0,
                       &Map::getSupplyCratesCaptured}),
    test_support::ByName());

}  // namespace
