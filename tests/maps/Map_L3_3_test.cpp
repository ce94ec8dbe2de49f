// Map_L3_3 on the simulated engine: the round-weighted plane roll, the wave
// timers re-armed by their squads and ended by their buildings, waves that
// find their tiles taken, the airfield rewards, kills counted before their
// mission opens, the shared highlight tile, the paratrooper warnings, and
// what a save in the computer's turn must not lose.
#include "maps/allied/Map_L3_3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L3_3;
using M = Map::missionIds;
using S = Map::enemySquadIds;

// Units of the world of scenarios/Map_L3_3.scn (see its header).
constexpr int kLeader = Map::PLAYER_LEADER_UNIT_ID;
constexpr int kInfantry = 20;
constexpr int kCruiser = 21;
constexpr int kAxisLeader = Map::ENEMY_LEADER_UNIT_ID;
constexpr int kAxisAa = 11;
// Thirteen planes of a squad no source uses, placed by the tests only: the
// count's twelve and one more to be sighted.
constexpr int kFirstExtraPlane = 100;
constexpr int kExtraPlanes = 13;
constexpr int kAxisAtGun = 17;

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L3_3.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
  for (int i = 0; i < kExtraPlanes; ++i) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(kFirstExtraPlane + i,
                                                 Units::X_PLANE_FIGHTER_LIGHT_FOLGORE + i % 5, 1,
                                                 70, 12 + i, 12)));
  }
}

class MapL3_3Test : public test_support::MapSimTest {
 protected:
  MapL3_3Test() : MapSimTest("Map_L3_3", placeWorld, M::DESTROY_CAPTURE_ENEMY_HQ) {}

  Map& script() { return scriptAs<Map>(); }
  // Turns end with time to play what the turn start queued.
  void nextTurn(int count = 1) {
    for (int i = 0; i < count; ++i) {
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
  }
  // From the player's turn to the computer's turn of that round.
  void toComputersTurnOfRound(int round) {
    while (!(sim.currentRound() == round && sim.currentPlayer() == 1)) {
      ASSERT_LT(sim.currentRound(), round + 1);
      nextTurn();
    }
  }
  bool dictBool(const char* key) {
    auto v = sim.dictValue(key);
    EXPECT_TRUE(v) << key;
    return v && v->asBool();
  }
  int dictInt(const char* key) {
    auto v = sim.dictValue(key);
    EXPECT_TRUE(v) << key;
    return v ? v->asInt() : -999;
  }
  const sim::Mission& mission(int id) {
    static const sim::Mission none;
    const sim::Mission* m = sim.mission(id);
    EXPECT_NE(m, nullptr) << id;
    return m ? *m : none;
  }
  void destroySquad(int squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
};

// ---- The round-weighted plane roll ----------------------------------------------------------

// Every draw 0 to 1000 in turn: the five templates take their share of the
// 1001 draws, the heavier ones more as the rounds go on.
struct RollCase {
  const char* name;
  int round;
  std::array<int, 5> counts;  // FOLGORE, ME109, HEAVY, DIVE, MEDIUM
};
[[maybe_unused]] void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }

class MapL3_3Roll : public MapL3_3Test, public ::testing::WithParamInterface<RollCase> {};

TEST_P(MapL3_3Roll, EachRoundBandSharesTheDrawsAsWeighted) {
  const auto& c = GetParam();
  startAndPlayIntro();
  while (sim.currentRound() < c.round) sim.endTurn();
  std::vector<int> draws;
  for (int d = 0; d <= 1000; ++d) draws.push_back(d);
  sim.setRandomValues(draws);
  std::array<int, 5> counts{};
  for (int d = 0; d <= 1000; ++d) {
    const int templateId = script().getPlaneWaveUnitTemplateId();
    ASSERT_TRUE(Map::isPlane(templateId)) << templateId;
    ++counts[templateId - Units::X_PLANE_FIGHTER_LIGHT_FOLGORE];
  }
  EXPECT_EQ(counts, c.counts);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, MapL3_3Roll,
    ::testing::Values(RollCase{"Round0", 0, {450, 250, 150, 50, 101}},
                      RollCase{"Round4", 4, {450, 250, 150, 50, 101}},
                      RollCase{"Round5", 5, {435, 250, 150, 50, 116}},
                      RollCase{"Round10", 10, {375, 250, 150, 50, 176}},
                      RollCase{"Round15", 15, {300, 250, 150, 50, 251}},
                      RollCase{"Round20", 20, {300, 250, 150, 50, 251}}),
    test_support::ByName());

// A sum on a boundary selects the next template up.
TEST_F(MapL3_3Test, ASumOnABoundarySelectsTheNextTemplateUp) {
  startAndPlayIntro();
  // Round 0: the factor is 50.
  sim.setRandomValues({449, 450, 699, 700, 849, 850, 899, 900});
  const std::array<int, 8> expected{
      Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, Units::X_PLANE_FIGHTER_LIGHT_ME109,
      Units::X_PLANE_FIGHTER_LIGHT_ME109,   Units::X_PLANE_FIGHTER_HEAVY,
      Units::X_PLANE_FIGHTER_HEAVY,         Units::X_PLANE_BOMBER_DIVE,
      Units::X_PLANE_BOMBER_DIVE,           Units::X_PLANE_BOMBER_MEDIUM};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script().getPlaneWaveUnitTemplateId(), expected[i]) << i;
  }
}

// ---- Wave timers ----------------------------------------------------------------------------

// A wave destroyed in the player's turn of round r: the source sends again in
// the computer's turn of round r + its interval, and not a round earlier.
struct RearmCase {
  const char* name;
  int squad;
  int firstRound;  // of the first wave
  int interval;
  const char* aliveKey;
  const char* roundKey;
};
[[maybe_unused]] void PrintTo(const RearmCase& c, std::ostream* os) { *os << c.name; }

class MapL3_3Rearm : public MapL3_3Test, public ::testing::WithParamInterface<RearmCase> {};

TEST_P(MapL3_3Rearm, TheNextWaveComesItsIntervalAfterTheSquadFell) {
  const auto& c = GetParam();
  startAndPlayIntro();
  toComputersTurnOfRound(c.firstRound);
  nextTurn();  // the player's turn; paratroopers land now
  ASSERT_FALSE(sim.squadUnits(c.squad).empty());
  ASSERT_TRUE(dictBool(c.aliveKey));
  const int r = sim.currentRound();
  destroySquad(c.squad);
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(dictBool(c.aliveKey));
  EXPECT_EQ(dictInt(c.roundKey), r);

  toComputersTurnOfRound(r + c.interval - 1);
  nextTurn();
  EXPECT_TRUE(sim.squadUnits(c.squad).empty()) << "a round early";
  EXPECT_FALSE(dictBool(c.aliveKey));
  nextTurn();  // the computer's turn of round r + interval
  ASSERT_EQ(sim.currentRound(), r + c.interval);
  ASSERT_EQ(sim.currentPlayer(), 1);
  if (c.squad == S::REINFORCEMENT_PARATROOPER_NORTH ||
      c.squad == S::REINFORCEMENT_PARATROOPER_SOUTH) {
    // Due now, dropped at the player's next turn start.
    EXPECT_TRUE(sim.squadUnits(c.squad).empty());
    EXPECT_TRUE(dictBool(c.aliveKey));
    nextTurn();
  }
  EXPECT_FALSE(sim.squadUnits(c.squad).empty());
  EXPECT_TRUE(dictBool(c.aliveKey));
  EXPECT_EQ(dictInt(c.roundKey), r + c.interval);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MapL3_3Rearm,
    ::testing::Values(
        RearmCase{"NorthPlanes", S::PLANE_WAVE_PLATEAU_NORTH, 1, 1,
                  "northernPlateauAirfieldPlaneWaveIsAlive",
                  "northernPlateauAirfieldRoundOfPlaneWaveInitialisation"},
        RearmCase{"SouthPlanes", S::PLANE_WAVE_PLATEAU_SOUTH, 1, 1,
                  "southernPlateauAirfieldPlaneWaveIsAlive",
                  "southernPlateauAirfieldRoundOfPlaneWaveInitialisation"},
        RearmCase{"BasePlanes", S::PLANE_WAVE_BASE, 1, 1, "enemyBaseAirfieldPlaneWaveIsAlive",
                  "enemyBaseAirfieldRoundOfPlaneWaveInitialisation"},
        RearmCase{"NorthParatroopers", S::REINFORCEMENT_PARATROOPER_NORTH, 3, 3,
                  "northernParatrooperWaveIsAlive", "northernParatrooperRoundOfWaveInitialisation"},
        RearmCase{"SouthParatroopers", S::REINFORCEMENT_PARATROOPER_SOUTH, 3, 3,
                  "southernParatrooperWaveIsAlive", "southernParatrooperRoundOfWaveInitialisation"},
        RearmCase{"BaseAttackers", S::REINFORCEMENT_BASE_ATTACKER, 4, 4,
                  "enemyBaseReinforcementWaveIsAlive",
                  "enemyBaseReinforcementRoundOfWaveInitialisation"}),
    test_support::ByName());

// A plane wave whose tiles are both taken places nobody: its source is not
// out and sends as soon as a tile is free again.
TEST_F(MapL3_3Test, APlaneWaveThatPlacedNobodyIsNotOut) {
  ASSERT_TRUE(sim.placeUnit(test_support::unit(900, Units::L_INFANTRY_MG, 0, 0, 9, 25)));
  ASSERT_TRUE(sim.placeUnit(test_support::unit(901, Units::L_INFANTRY_MG, 0, 0, 9, 24)));
  startAndPlayIntro();
  toComputersTurnOfRound(1);
  EXPECT_TRUE(sim.squadUnits(S::PLANE_WAVE_PLATEAU_NORTH).empty());
  EXPECT_EQ(sim.orderCount(S::PLANE_WAVE_PLATEAU_NORTH), 0);
  EXPECT_FALSE(dictBool("northernPlateauAirfieldPlaneWaveIsAlive"));
  EXPECT_EQ(dictInt("northernPlateauAirfieldRoundOfPlaneWaveInitialisation"), 1);
  // The other two airfields sent theirs.
  EXPECT_EQ(sim.squadUnits(S::PLANE_WAVE_PLATEAU_SOUTH).size(), 2u);

  nextTurn();
  ASSERT_TRUE(sim.moveUnit(900, 3, 20));
  nextTurn();  // round 2, the computer's: one tile free
  EXPECT_EQ(sim.squadUnits(S::PLANE_WAVE_PLATEAU_NORTH).size(), 1u);
  EXPECT_TRUE(dictBool("northernPlateauAirfieldPlaneWaveIsAlive"));
  EXPECT_EQ(sim.orderCount(S::PLANE_WAVE_PLATEAU_NORTH), 2);
}

// ---- Buildings that end sources, and the airfield rewards ------------------------------------

struct TakeCase {
  const char* name;
  int building;
  bool captured;
  std::vector<const char*> ended;  // active flags set false
  int mission;                     // accomplished, or -1
  long long gold;                  // paid
};
[[maybe_unused]] void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class MapL3_3Take : public MapL3_3Test, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(MapL3_3Take, EndsItsOwnSourcesOnly) {
  const auto& c = GetParam();
  const std::vector<const char*> all{
      "northernPlateauAirfieldPlaneWaveSpawnIsActive", "southernPlateauAirfieldPlaneWaveSpawnIsActive",
      "enemyBaseAirfieldPlaneWaveSpawnIsActive",       "northernParatrooperWaveSpawnIsActive",
      "southernParatrooperWaveSpawnIsActive",          "enemyBaseReinforcementWaveSpawnIsActive"};
  startAndPlayIntro();
  const long long gold = sim.gold(0);
  if (c.captured) {
    ASSERT_TRUE(sim.capture(kCruiser, c.building));
  } else {
    ASSERT_TRUE(sim.destroyUnit(c.building));
  }
  ASSERT_TRUE(sim.settle());
  for (const char* key : all) {
    const bool ended = std::find(c.ended.begin(), c.ended.end(), std::string_view(key)) !=
                       c.ended.end();
    EXPECT_EQ(dictBool(key), !ended) << key;
  }
  if (c.mission > 0) {
    EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
  }
  EXPECT_EQ(sim.gold(0) - gold, c.gold);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CAPTURE_NORTHERN_AF) == MissionStatus::ACCOMPLISHED,
            c.mission == M::DESTROY_CAPTURE_NORTHERN_AF);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CAPTURE_SOUTHERN_AF) == MissionStatus::ACCOMPLISHED,
            c.mission == M::DESTROY_CAPTURE_SOUTHERN_AF);
}

INSTANTIATE_TEST_SUITE_P(
    Buildings, MapL3_3Take,
    ::testing::Values(
        TakeCase{"NorthCaptured", Map::ENEMY_AIRFIELD_PLATEAU_NORTH_UNIT_ID, true,
                 {"northernPlateauAirfieldPlaneWaveSpawnIsActive",
                  "northernParatrooperWaveSpawnIsActive"},
                 M::DESTROY_CAPTURE_NORTHERN_AF, 750},
        TakeCase{"NorthDestroyed", Map::ENEMY_AIRFIELD_PLATEAU_NORTH_UNIT_ID, false,
                 {"northernPlateauAirfieldPlaneWaveSpawnIsActive",
                  "northernParatrooperWaveSpawnIsActive"},
                 M::DESTROY_CAPTURE_NORTHERN_AF, 0},
        TakeCase{"SouthCaptured", Map::ENEMY_AIRFIELD_PLATEAU_SOUTH_UNIT_ID, true,
                 {"southernPlateauAirfieldPlaneWaveSpawnIsActive",
                  "southernParatrooperWaveSpawnIsActive"},
                 M::DESTROY_CAPTURE_SOUTHERN_AF, 750},
        TakeCase{"BaseAirfieldCaptured", Map::ENEMY_AIRFIELD_BASE_UNIT_ID, true,
                 {"enemyBaseAirfieldPlaneWaveSpawnIsActive"}, -1, 0},
        TakeCase{"HqDestroyed", Map::ENEMY_HQ_UNIT_ID, false,
                 {"enemyBaseReinforcementWaveSpawnIsActive"}, M::DESTROY_CAPTURE_ENEMY_HQ, 0}),
    test_support::ByName());

// An airfield the Axis wins back and the player takes again pays once only.
TEST_F(MapL3_3Test, ARetakenAirfieldPaysOnce) {
  startAndPlayIntro();
  const long long gold = sim.gold(0);
  const int airfield = Map::ENEMY_AIRFIELD_PLATEAU_NORTH_UNIT_ID;
  ASSERT_TRUE(sim.capture(kInfantry, airfield));
  ASSERT_TRUE(sim.capture(kAxisAa, airfield));
  ASSERT_TRUE(sim.capture(kCruiser, airfield));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gold(0) - gold, 750);
  EXPECT_EQ(sim.journal().count("showGoldAnimation 8 25 750"), 1u);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CAPTURE_NORTHERN_AF), MissionStatus::ACCOMPLISHED);
}

// Airfields taken before the player reaches the plateau stay accomplished
// when the briefing opens their missions; the airfields-taken cutscene plays once.
TEST_F(MapL3_3Test, AirfieldsTakenBeforeTheirBriefingStayAccomplished) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_AIRFIELD_PLATEAU_NORTH_UNIT_ID));
  ASSERT_TRUE(sim.capture(kCruiser, Map::ENEMY_AIRFIELD_PLATEAU_SOUTH_UNIT_ID));
  ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_AIRFIELD_BASE_UNIT_ID));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.moveUnit(kInfantry, 5, 9));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_L3_3_SECONDARY1_FLAVOR8"));
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CAPTURE_NORTHERN_AF), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_CAPTURE_SOUTHERN_AF), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_3_AIRFIELD_CAPTURED_DESTROYED_FLAVOR1"),
            1u);
  EXPECT_TRUE(dictBool("captureDestroyAirfieldsMissionAccomplishedCutsceneShown"));
}

// ---- Kills counted before their mission opens ------------------------------------------------

struct EarlyKillCase {
  const char* name;
  int kills;
  int status;
};
[[maybe_unused]] void PrintTo(const EarlyKillCase& c, std::ostream* os) { *os << c.name; }

class MapL3_3EarlyKills : public MapL3_3Test,
                          public ::testing::WithParamInterface<EarlyKillCase> {};

TEST_P(MapL3_3EarlyKills, ThePlaneMissionOpensWithTheCount) {
  const auto& c = GetParam();
  startAndPlayIntro();
  for (int i = 0; i < c.kills; ++i) ASSERT_TRUE(sim.destroyUnit(kFirstExtraPlane + i));
  ASSERT_TRUE(sim.destroyUnit(kAxisAtGun));  // no AA unit
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_PLANES), MissionStatus::NOT_STARTED);
  EXPECT_EQ(dictInt("enemyAircraftsDestroyed"), c.kills);
  EXPECT_EQ(dictInt("enemyAasDestroyed"), 0);
  saveAndResume();
  // The first plane sighted opens the mission.
  ASSERT_TRUE(sim.sight(kInfantry, kFirstExtraPlane + kExtraPlanes - 1));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_PLANES), c.status);
  EXPECT_EQ(mission(M::DESTROY_ENEMY_PLANES).progress, c.kills);
  EXPECT_EQ(mission(M::DESTROY_ENEMY_PLANES).maximum, Map::ENEMY_PLANES_TO_DESTROY);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MapL3_3EarlyKills,
    ::testing::Values(EarlyKillCase{"Three", 3, MissionStatus::IN_PROGRESS},
                      EarlyKillCase{"Eleven", 11, MissionStatus::IN_PROGRESS},
                      EarlyKillCase{"AllTwelve", 12, MissionStatus::ACCOMPLISHED}),
    test_support::ByName());

// Kills after the mission is accomplished change nothing.
TEST_F(MapL3_3Test, KillsAfterTheCountIsDoneChangeNothing) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.sight(kInfantry, kFirstExtraPlane));
  ASSERT_TRUE(sim.settle());
  const int last = Map::ENEMY_PLANES_TO_DESTROY - 1;
  for (int i = 0; i < last; ++i) ASSERT_TRUE(sim.destroyUnit(kFirstExtraPlane + i));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_PLANES), MissionStatus::IN_PROGRESS);
  ASSERT_TRUE(sim.destroyUnit(kFirstExtraPlane + last));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_PLANES), MissionStatus::ACCOMPLISHED);
  nextTurn(2);  // planes of round 1
  destroySquad(S::PLANE_WAVE_BASE);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(dictInt("enemyAircraftsDestroyed"), Map::ENEMY_PLANES_TO_DESTROY);
  EXPECT_EQ(mission(M::DESTROY_ENEMY_PLANES).progress, Map::ENEMY_PLANES_TO_DESTROY);
}

// ---- First contacts and the one highlight tile -----------------------------------------------

// A plane sighted while the AA cutscene waits: the AA cutscene plays first,
// shows the plane's tile and clears it; the aircraft cutscene shows none.
TEST_F(MapL3_3Test, TheHighlightTileGoesToTheFirstCutsceneThatPlays) {
  startAndPlayIntro();
  nextTurn();  // the computer's turn: both cutscenes wait
  ASSERT_TRUE(sim.attack(kAxisAa, kCruiser));
  ASSERT_TRUE(sim.sight(kInfantry, kFirstExtraPlane));
  EXPECT_FALSE(sim.triggerRegistered("onEnemySighted"));
  const auto before = sim.journal().size();
  nextTurn();
  const auto reveals = sim.journal().find("revealFogOfWar", before);
  ASSERT_EQ(reveals.size(), 2u);
  EXPECT_EQ(reveals[0]->text(), "revealFogOfWar 12 12 1 true");
  EXPECT_EQ(reveals[1]->text(), "revealFogOfWar 12 12 1 false");
  const auto aa = sim.journal().find("displaySubtitle T_CAMP_L3_3_SECONDARY3_FLAVOR1", before);
  const auto planes = sim.journal().find("displaySubtitle T_CAMP_L3_3_SECONDARY2_FLAVOR1", before);
  ASSERT_EQ(aa.size(), 1u);
  ASSERT_EQ(planes.size(), 1u);
  EXPECT_LT(aa[0]->time, planes[0]->time);
  EXPECT_GT(reveals[1]->time, aa[0]->time);
  EXPECT_LT(reveals[1]->time, planes[0]->time);
  EXPECT_EQ(dictInt("cutsceneHighlightX"), -1);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_AA), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_PLANES), MissionStatus::IN_PROGRESS);
}

// The leader cutscene shows nothing once the leader is gone.
TEST_F(MapL3_3Test, TheLeaderCutsceneShowsNothingForADeadLeader) {
  startAndPlayIntro();
  nextTurn();
  ASSERT_TRUE(sim.sight(kInfantry, kAxisLeader));
  ASSERT_TRUE(sim.destroyUnit(kAxisLeader));
  nextTurn();
  EXPECT_FALSE(sim.journal().contains("T_CAMP_L3_3_PRIMARY3_FLAVOR1"));
  EXPECT_FALSE(sim.journal().contains("showMarkerAt"));
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_LEADER), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
}

// ---- Paratrooper warnings --------------------------------------------------------------------

// The first warning plays three lines, every later one two; the count rises
// by one per warning, however many sides it drops.
TEST_F(MapL3_3Test, TheFirstWarningIsTheLongOne) {
  startAndPlayIntro();
  toComputersTurnOfRound(3);
  EXPECT_EQ(dictInt("enemyParatrooperSpawned"), 2);
  nextTurn();
  EXPECT_EQ(dictInt("enemyParatrooperSpawns"), 1);
  EXPECT_EQ(sim.journal().count("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR4"), 0u);
  // North lands before south.
  const auto north = sim.journal().find("runAbility 1 34 -1 82221529 4 12 62");
  const auto south = sim.journal().find("runAbility 1 34 -1 82221529 10 4 63");
  ASSERT_EQ(north.size(), 1u);
  ASSERT_EQ(south.size(), 1u);
  EXPECT_LT(north[0]->time, south[0]->time);

  const int r = sim.currentRound();
  destroySquad(S::REINFORCEMENT_PARATROOPER_SOUTH);
  ASSERT_TRUE(sim.settle());
  toComputersTurnOfRound(r + Map::PARATROOPER_WAVE_SPAWN_INTERVAL);
  EXPECT_EQ(dictInt("enemyParatrooperSpawned"), 1);
  const auto before = sim.journal().size();
  nextTurn();
  EXPECT_EQ(dictInt("enemyParatrooperSpawns"), 2);
  EXPECT_FALSE(sim.journal().contains("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR1", before));
  EXPECT_EQ(sim.journal().count("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR4", before), 1u);
  EXPECT_EQ(sim.journal().count("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR3", before), 1u);
  EXPECT_FALSE(sim.journal().contains("revealFogOfWar 3 12", before));
  EXPECT_EQ(sim.squadUnits(S::REINFORCEMENT_PARATROOPER_SOUTH).size(), 3u);
}

// ---- Saved in the computer's turn -------------------------------------------------------------

// What the computer's turn queued and the save could not keep is queued again
// at the resume and plays at the player's next turn start.
enum class Pending { Paratroopers, PlaneContact, AaContact, Victory };

struct PendingCase {
  const char* name;
  Pending pending;
  const char* subtitle;  // a line of what must play
};
[[maybe_unused]] void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class MapL3_3Pending : public MapL3_3Test, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(MapL3_3Pending, PlaysAfterTheResume) {
  const auto& c = GetParam();
  startAndPlayIntro();
  switch (c.pending) {
    case Pending::Paratroopers:
      toComputersTurnOfRound(3);
      break;
    case Pending::PlaneContact:
      nextTurn();
      ASSERT_TRUE(sim.sight(kInfantry, kFirstExtraPlane));
      break;
    case Pending::AaContact:
      nextTurn();
      ASSERT_TRUE(sim.attack(kAxisAa, kCruiser));
      break;
    case Pending::Victory:
      ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_HQ_UNIT_ID));
      nextTurn();
      ASSERT_TRUE(sim.destroyUnit(kAxisLeader));
      break;
  }
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.currentPlayer(), 1);
  ASSERT_FALSE(sim.journal().contains(c.subtitle));
  saveAndResume();
  nextTurn();
  EXPECT_EQ(sim.journal().count(c.subtitle), 1u);
  EXPECT_EQ(sim.journal().count("is not among the map's queueable cutscenes"), 0u);
  switch (c.pending) {
    case Pending::Paratroopers:
      EXPECT_EQ(sim.squadUnits(S::REINFORCEMENT_PARATROOPER_NORTH).size(), 3u);
      EXPECT_EQ(sim.squadUnits(S::REINFORCEMENT_PARATROOPER_SOUTH).size(), 3u);
      EXPECT_FALSE(dictBool("enemyParatrooperNorthAddedToCutscene"));
      break;
    case Pending::PlaneContact:
      EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_PLANES), MissionStatus::IN_PROGRESS);
      break;
    case Pending::AaContact:
      EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_AA), MissionStatus::IN_PROGRESS);
      break;
    case Pending::Victory:
      EXPECT_TRUE(sim.gameOver());
      EXPECT_TRUE(sim.victory());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, MapL3_3Pending,
    ::testing::Values(
        PendingCase{"ParatroopersDue", Pending::Paratroopers,
                    "T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR1"},
        PendingCase{"PlaneSighted", Pending::PlaneContact, "T_CAMP_L3_3_SECONDARY2_FLAVOR1"},
        PendingCase{"AaAttacked", Pending::AaContact, "T_CAMP_L3_3_SECONDARY3_FLAVOR1"},
        PendingCase{"LeaderDownLast", Pending::Victory, "T_CAMP_L3_3_VICTORY_FLAVOR1"}),
    test_support::ByName());

// The player ends the turn while a queue pass waits: the paratroopers that come due
// at the computer's turn start wait for the player's turn, and drop once.
TEST_F(MapL3_3Test, ParatroopersDueInTheComputersTurnDropInThePlayersTurn) {
  startAndPlayIntro();
  toComputersTurnOfRound(2);
  nextTurn();  // the player's turn of round 3
  ASSERT_TRUE(sim.sight(kInfantry, kFirstExtraPlane));  // a pass starts and waits
  sim.endTurn();  // at once: the computer's turn of round 3, the paratroopers come due
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.currentPlayer(), 1);
  EXPECT_TRUE(sim.squadUnits(S::REINFORCEMENT_PARATROOPER_NORTH).empty());
  EXPECT_FALSE(sim.journal().contains("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR1"));
  nextTurn();
  EXPECT_EQ(sim.squadUnits(S::REINFORCEMENT_PARATROOPER_NORTH).size(), 3u);
  EXPECT_EQ(sim.journal().count("T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR1"), 1u);
}

// A defeat while the victory plays is ignored: one ending per game.
TEST_F(MapL3_3Test, TheLeaderTankLostDuringTheVictoryEndsNothing) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(Map::ENEMY_HQ_UNIT_ID));
  ASSERT_TRUE(sim.destroyUnit(kAxisLeader));
  sim.runFor(3);  // the victory cutscene plays
  ASSERT_TRUE(sim.journal().contains("T_CAMP_L3_3_VICTORY_FLAVOR1"));
  ASSERT_TRUE(sim.destroyUnit(kLeader));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("T_MISSION_FAILED"), 0u);
}

}  // namespace
