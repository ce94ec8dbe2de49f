// Map_L2_1 on the simulated engine: its scenarios (both roads to victory, the
// defeat, a resume in the middle, each also resumed at every turn), the
// plateau counted once for its two squads, the smoke count with its excluded
// templates, duplicates, clamp and pruning, the one detection however many
// watch triggers see it (also before the stealth mission opens), the supplies
// hint, counts reached before their mission opens and a single victory.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "maps/allied/Map_L2_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L2_1;
using M = Map::missionIds;
using S = Map::enemySquadIds;
using test_support::ScenarioCase;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Units of the world of scenarios/Map_L2_1.scn (see its header).
constexpr int kLeader = 40;
constexpr int kMortar = 41;
constexpr int kInfantry = 42;  // stands at (4, 20)
constexpr int kTank = 43;      // stands at (2, 19)
constexpr int kHq = Map::ENEMY_HQ_ID;
constexpr int kPatrolMg = 60;
constexpr int kPatrolCar = 61;
constexpr int kBaseDefender = 31;  // squad 1, no patrol

// Placed by the tests only: a player's unit whose squad shares the plateau's
// number, 24 Axis infantry to smoke (ids 71 to 94, on row 22) and buildings
// whose templates never count in smoke.
constexpr int kPlayerSquadTwo = 70;
constexpr int kFirstFodder = 71;
constexpr int kFodderCount = 24;
constexpr int kAxisAirfield = 96;
constexpr int kAlliedHq = 97;
constexpr int kAlliedAirfield = 98;
constexpr int kCrate = Map::NEUTRAL_SUPPLY_CRATE_ONE_ID;

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L2_1.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
  using test_support::unit;
  ASSERT_TRUE(sim.placeUnit(unit(kPlayerSquadTwo, Units::L_INFANTRY_AT, 0, 2, 1, 21)));
  for (int i = 0; i < kFodderCount; ++i) {
    ASSERT_TRUE(sim.placeUnit(unit(kFirstFodder + i, Units::X_INFANTRY_MG, 1, 30, i, 22)));
  }
  ASSERT_TRUE(sim.placeUnit(unit(kAxisAirfield, Units::X_BUILDING_AIRFIELD, 1, 0, 0, 0)));
  ASSERT_TRUE(sim.placeUnit(unit(kAlliedHq, Units::L_BUILDING_HQ, 0, 0, 1, 0)));
  ASSERT_TRUE(sim.placeUnit(unit(kAlliedAirfield, Units::L_BUILDING_AIRFIELD, 0, 0, 2, 0)));
}

std::vector<int> fodder(int from, int count) {
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(kFirstFodder + from + i);
  return ids;
}

class MapL2_1Test : public test_support::MapSimTest {
 protected:
  MapL2_1Test() : MapSimTest("Map_L2_1", placeWorld, M::DESTROY_ENEMY_BASE) {}

  // The first selection: the smoke briefing opens missions 3 and 4.
  void openBriefing() {
    ASSERT_TRUE(sim.selectUnit(kInfantry));
    ASSERT_TRUE(sim.settle());
  }
  void play() { ASSERT_TRUE(sim.settle()); }
  void endTurns(int count = 1) {
    sim.endTurn(count);
    play();
  }
  void destroySquad(int squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  void smoke(int x, int y, std::vector<int> ids) {
    ASSERT_TRUE(sim.smokeRound(kMortar, x, y, std::move(ids)));
    play();
  }
  int progress(int mission) {
    const sim::Mission* m = sim.mission(mission);
    return m ? m->progress : -100;
  }
  engine::IntList dictList(const char* key) {
    auto v = sim.dictValue(key);
    return v ? v->asList() : engine::IntList{-100};
  }
  int dictInt(const char* key) {
    auto v = sim.dictValue(key);
    return v ? v->asInt() : -100;
  }
  bool dictBool(const char* key) {
    auto v = sim.dictValue(key);
    return v && v->asBool();
  }
  std::size_t shown(const std::string& key, std::size_t from = 0) {
    return sim.journal().count("displaySubtitle " + key, from);
  }
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class MapL2_1Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(MapL2_1Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L2_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapL2_1Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L2_1.scn", false},
                      ScenarioCase{"scenarios/Map_L2_1.scn", true},
                      ScenarioCase{"scenarios/Map_L2_1_detected.scn", false},
                      ScenarioCase{"scenarios/Map_L2_1_detected.scn", true},
                      ScenarioCase{"scenarios/Map_L2_1_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L2_1_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L2_1_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L2_1_resume.scn", true},
                      ScenarioCase{"scenarios/Map_L2_1_outposts_last.scn", false},
                      ScenarioCase{"scenarios/Map_L2_1_outposts_last.scn", true}),
    test_support::scenarioCaseName);

// ---- The plateau: two squads, one outpost ---------------------------------------------------

struct PlateauCase {
  const char* name;
  std::vector<int> squads;        // destroyed in this order
  std::vector<int> countsAfter;   // the outposts' progress after each
};

class MapL2_1Plateau : public MapL2_1Test, public ::testing::WithParamInterface<PlateauCase> {};

TEST_P(MapL2_1Plateau, CountsOnceWhenItsSecondSquadFalls) {
  const auto& c = GetParam();
  startAndPlayIntro();
  for (std::size_t i = 0; i < c.squads.size(); ++i) {
    destroySquad(c.squads[i]);
    play();
    EXPECT_EQ(progress(M::DESTROY_ENEMY_SQUADS), c.countsAfter[i]) << "after squad " << c.squads[i];
  }
  EXPECT_EQ(dictInt("enemySquadsDestroyed"), c.countsAfter.back());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MapL2_1Plateau,
    ::testing::Values(
        PlateauCase{"ArtilleryFirst", {S::ENEMY_ARTILLERY_PLATEAU, S::DEFENDER_PLATEAU}, {0, 1}},
        PlateauCase{"InfantryFirst", {S::DEFENDER_PLATEAU, S::ENEMY_ARTILLERY_PLATEAU}, {0, 1}},
        // The player's own squad 2 (unit 70) stays on the map throughout.
        PlateauCase{"MountainAndPassAlwaysCount",
                    {S::DEFENDER_MOUNTAIN, S::DEFENDER_MOUNTAIN_PASS, S::DEFENDER_PLATEAU},
                    {1, 2, 2}},
        PlateauCase{"OtherSquadsNeverCount",
                    {S::AMBUSH, S::DEFENDER_TRENCH_LEFT, S::DEFENDER_ENEMY_BASE,
                     S::ENEMY_ARTILLERY_HEADQUARTER, S::PATROL},
                    {0, 0, 0, 0, 0}}),
    test_support::ByName());

// ---- Smoke ----------------------------------------------------------------------------------

struct SmokeRound {
  int x, y;
  std::vector<int> units;
  bool selectMortarBefore = false;  // prunes the list first
  bool aTurnLater = false;          // the smoke fired so far has cleared
};

struct SmokeCase {
  const char* name;
  std::vector<SmokeRound> rounds;
  int progress;
  engine::IntList listAfter;
  bool accomplished;
};

class MapL2_1Smoke : public MapL2_1Test, public ::testing::WithParamInterface<SmokeCase> {};

TEST_P(MapL2_1Smoke, CountsEachUnitOnceWhileItStaysInSmoke) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  for (const SmokeRound& r : c.rounds) {
    if (r.aTurnLater) endTurns(2);
    if (r.selectMortarBefore) {
      ASSERT_TRUE(sim.selectUnit(kMortar));
      play();
    }
    smoke(r.x, r.y, r.units);
  }
  EXPECT_EQ(progress(M::SMOKE_UNITS), c.progress);
  EXPECT_EQ(dictInt("unitsSmoked"), c.progress);
  EXPECT_EQ(dictList("_unitsInSmoke"), c.listAfter);
  EXPECT_EQ(sim.missionStatus(M::SMOKE_UNITS),
            c.accomplished ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, MapL2_1Smoke,
    ::testing::Values(
        SmokeCase{"BuildingsCratesAndHighTemplatesNeverCount",
                  {{0, 0, {kHq, kAxisAirfield, kAlliedHq, kAlliedAirfield, kCrate}}},
                  0,
                  {},
                  false},
        SmokeCase{"BothSidesCount", {{4, 20, {kInfantry, kFirstFodder}}}, 2,
                  {kInfantry, kFirstFodder}, false},
        SmokeCase{"ASecondRoundOnTheSameUnitsCountsNothing",
                  {{4, 20, {kInfantry, kTank}}, {4, 20, {kTank, kInfantry}}},
                  2,
                  {kInfantry, kTank},
                  false},
        // A turn later the first smoke has cleared; a round on the infantry alone
        // puts it back in smoke, and the mortar's selection finds only the tank
        // out of it: the tank counts again, the infantry does not.
        SmokeCase{"AUnitFoundOutOfSmokeCountsAgain",
                  {{4, 20, {kInfantry, kTank}},
                   {4, 20, {kInfantry}, false, true},
                   {2, 19, {kTank, kInfantry}, true}},
                  3,
                  {kInfantry, kTank},
                  false},
        SmokeCase{"WithoutAMortarSelectedTheListIsNotPruned",
                  {{4, 20, {kTank}}, {4, 20, {kTank}, false, true}},
                  1,
                  {kTank},
                  false},
        SmokeCase{"EighteenAndFiveNewStopAtTwenty",
                  {{4, 20, fodder(0, 18)}, {4, 20, fodder(18, 5)}},
                  20,
                  fodder(0, 23),
                  true},
        SmokeCase{"TwentyAtOnce", {{4, 20, fodder(0, 24)}}, 20, fodder(0, 24), true}),
    test_support::ByName());

// Once the mission is accomplished its two triggers are gone.
TEST_F(MapL2_1Test, AnAccomplishedSmokeMissionCountsNoMore) {
  startAndPlayIntro();
  openBriefing();
  smoke(4, 20, fodder(0, 20));
  ASSERT_EQ(sim.missionStatus(M::SMOKE_UNITS), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.selectUnit(kMortar));
  play();
  smoke(4, 20, {kInfantry, kTank});
  EXPECT_EQ(progress(M::SMOKE_UNITS), 20);
  EXPECT_EQ(dictList("_unitsInSmoke"), fodder(0, 20));
}

// ---- Counts made before their mission opens -------------------------------------------------

// Outposts may fall during the intro and units be smoked before the smoke
// briefing: the opening carries the count, and a complete count ends the
// mission then, since no later event would.
struct EarlyCountCase {
  const char* name;
  int outposts;      // outposts destroyed during the intro
  int smoked;        // units smoked before the briefing
  bool resumedBefore;
};

class MapL2_1EarlyCount : public MapL2_1Test,
                          public ::testing::WithParamInterface<EarlyCountCase> {};

TEST_P(MapL2_1EarlyCount, TheOpeningCarriesTheCount) {
  const auto& c = GetParam();
  sim.startGame();
  sim.runFor(1);  // the intro still plays
  const int outposts[] = {S::DEFENDER_MOUNTAIN, S::DEFENDER_MOUNTAIN_PASS, S::DEFENDER_PLATEAU,
                          S::ENEMY_ARTILLERY_PLATEAU};
  for (int i = 0; i < c.outposts + (c.outposts == 3 ? 1 : 0); ++i) destroySquad(outposts[i]);
  ASSERT_EQ(sim.missionStatus(M::DESTROY_ENEMY_SQUADS), MissionStatus::NOT_STARTED);
  play();
  EXPECT_EQ(progress(M::DESTROY_ENEMY_SQUADS), c.outposts);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_SQUADS),
            c.outposts == 3 ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
  if (c.outposts == 3) {
    EXPECT_EQ(shown("T_CAMP_L2_1_CAPTURE_ENEMY_BASE_FLAVOR1"), 1u);
  }

  if (c.smoked > 0) smoke(4, 20, fodder(0, c.smoked));
  ASSERT_EQ(sim.missionStatus(M::SMOKE_UNITS), MissionStatus::NOT_STARTED);
  if (c.resumedBefore) saveAndResume();
  openBriefing();
  EXPECT_EQ(progress(M::SMOKE_UNITS), std::min(c.smoked, 20));
  EXPECT_EQ(sim.mission(M::SMOKE_UNITS)->maximum, 20);
  EXPECT_EQ(sim.missionStatus(M::SMOKE_UNITS),
            c.smoked >= 20 ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MapL2_1EarlyCount,
    ::testing::Values(EarlyCountCase{"Nothing", 0, 0, false},
                      EarlyCountCase{"PartOfBoth", 2, 7, false},
                      EarlyCountCase{"PartOfBothResumed", 1, 7, true},
                      EarlyCountCase{"AllOfBoth", 3, 22, false},
                      EarlyCountCase{"AllOfBothResumed", 3, 20, true}),
    test_support::ByName());

// ---- Stealth --------------------------------------------------------------------------------

enum class Watch { PatrolSightsPlayer, PlayerSightsPatrol, PlayerInSmokeSightsPatrol,
                   PatrolAttacks, OtherSquadSightsPlayer, OtherSquadAttacks };

struct DetectionCase {
  const char* name;
  Watch watch;
  bool inTheComputersTurn;
  bool detected;
  int detectingUnit;
};

class MapL2_1Detection : public MapL2_1Test,
                         public ::testing::WithParamInterface<DetectionCase> {
 protected:
  void happen(Watch w) {
    switch (w) {
      case Watch::PatrolSightsPlayer:
        ASSERT_TRUE(sim.sight(kPatrolCar, kInfantry));
        break;
      case Watch::PlayerSightsPatrol:
        ASSERT_TRUE(sim.sight(kTank, kPatrolMg));
        break;
      case Watch::PlayerInSmokeSightsPatrol:
        ASSERT_TRUE(sim.placeSmoke(4, 20));
        ASSERT_TRUE(sim.sight(kInfantry, kPatrolMg));
        break;
      case Watch::PatrolAttacks:
        ASSERT_TRUE(sim.attack(kPatrolMg, kTank, 1));
        break;
      case Watch::OtherSquadSightsPlayer:
        ASSERT_TRUE(sim.sight(kBaseDefender, kInfantry));
        break;
      case Watch::OtherSquadAttacks:
        ASSERT_TRUE(sim.attack(kBaseDefender, kTank, 1));
        break;
    }
  }
};

// One sighting reaches two registrations; it fails the stealth mission once,
// and the failure holds when the briefing opens the mission later.
TEST_P(MapL2_1Detection, DetectsOnceAndTheFailureHolds) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.inTheComputersTurn) endTurns();
  happen(c.watch);
  play();
  EXPECT_EQ(dictBool("playerIsDetected"), c.detected);
  EXPECT_EQ(dictInt("detectingEnemyUnitId"), c.detected ? c.detectingUnit : -1);
  EXPECT_EQ(sim.missionStatus(M::AVOID_PATROL),
            c.detected ? MissionStatus::FAILED : MissionStatus::NOT_STARTED);
  // The cutscene waits for the player's turn.
  EXPECT_EQ(shown("T_CAMP_L2_1_PLAYER_DETECTED_FLAVOR1"),
            c.detected && !c.inTheComputersTurn ? 1u : 0u);
  if (c.inTheComputersTurn) endTurns();
  EXPECT_EQ(shown("T_CAMP_L2_1_PLAYER_DETECTED_FLAVOR1"), c.detected ? 1u : 0u);

  // Further sightings change nothing once detected.
  ASSERT_TRUE(sim.sight(kPatrolMg, kTank));
  ASSERT_TRUE(sim.attack(kPatrolCar, kInfantry, 1));
  play();
  EXPECT_EQ(shown("T_CAMP_L2_1_PLAYER_DETECTED_FLAVOR1"), 1u);
  EXPECT_EQ(dictInt("detectingEnemyUnitId"), c.detected ? c.detectingUnit : kPatrolMg);

  openBriefing();
  EXPECT_EQ(sim.missionStatus(M::AVOID_PATROL), MissionStatus::FAILED);
}

INSTANTIATE_TEST_SUITE_P(
    Watches, MapL2_1Detection,
    ::testing::Values(
        DetectionCase{"PatrolSightsPlayer", Watch::PatrolSightsPlayer, false, true, kPatrolCar},
        DetectionCase{"PatrolSightsPlayerInItsTurn", Watch::PatrolSightsPlayer, true, true,
                      kPatrolCar},
        DetectionCase{"PlayerSightsPatrol", Watch::PlayerSightsPatrol, false, true, kPatrolMg},
        DetectionCase{"PlayerInSmokeSightsPatrol", Watch::PlayerInSmokeSightsPatrol, false,
                      false, -1},
        DetectionCase{"PatrolAttacksInItsTurn", Watch::PatrolAttacks, true, true, kPatrolMg},
        DetectionCase{"OtherSquadSightsPlayer", Watch::OtherSquadSightsPlayer, false, false, -1},
        DetectionCase{"OtherSquadAttacks", Watch::OtherSquadAttacks, true, false, -1}),
    test_support::ByName());

// Smoke on the sighted unit's tile does not hide it from the patrol.
TEST_F(MapL2_1Test, SmokeDoesNotHideAUnitTheSightsPatrol) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.placeSmoke(4, 20));
  ASSERT_TRUE(sim.sight(kPatrolMg, kInfantry));
  play();
  EXPECT_TRUE(dictBool("playerIsDetected"));
}

// The detecting unit destroyed before the player's turn: the subtitle plays,
// no fog changes and the camera stays where it was.
TEST_F(MapL2_1Test, TheDetectionCutsceneWithoutItsUnit) {
  startAndPlayIntro();
  openBriefing();
  endTurns();
  ASSERT_TRUE(sim.sight(kPatrolCar, kInfantry));
  play();
  destroy({kPatrolCar});
  const std::size_t mark = sim.journal().size();
  endTurns();
  EXPECT_EQ(shown("T_CAMP_L2_1_PLAYER_DETECTED_FLAVOR1", mark), 1u);
  EXPECT_FALSE(sim.journal().contains("revealFogOfWar", mark));
  EXPECT_FALSE(sim.journal().contains("revealBlackFog", mark));
  EXPECT_EQ(sim.journal().count("moveCameraEx", mark), 1u);  // back to the noted position
  EXPECT_TRUE(sim.journal().contains("moveCameraEx 2 20", mark));
}

// The headquarters area ends the watch, seen or unseen.
struct AreaCase {
  const char* name;
  bool detectedBefore;
  int stealthAfter;
  std::size_t reinforcements;
};

class MapL2_1Area : public MapL2_1Test, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(MapL2_1Area, EndsTheWatch) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  if (c.detectedBefore) {
    ASSERT_TRUE(sim.sight(kPatrolMg, kInfantry));
    play();
  }
  ASSERT_TRUE(sim.moveUnit(kInfantry, 14, 14));
  play();
  ASSERT_TRUE(sim.moveUnit(kTank, 15, 14));  // a second entry plays nothing
  play();
  ASSERT_TRUE(sim.sight(kPatrolMg, kTank));
  play();
  EXPECT_EQ(dictBool("playerIsDetected"), c.detectedBefore);
  EXPECT_EQ(sim.missionStatus(M::AVOID_PATROL), c.stealthAfter);
  EXPECT_EQ(sim.squadUnits(S::REINFORCEMENT).size(), c.reinforcements);
  EXPECT_EQ(shown("T_CAMP_L2_1_ENEMY_BASE_NORMAL_FLAVOR1") +
                shown("T_CAMP_L2_1_ENEMY_BASE_HARD_FLAVOR1"),
            1u);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, MapL2_1Area,
    ::testing::Values(AreaCase{"Unseen", false, MissionStatus::ACCOMPLISHED, 0},
                      AreaCase{"Seen", true, MissionStatus::FAILED, 3}),
    test_support::ByName());

// ---- Supplies hint --------------------------------------------------------------------------

struct HintCase {
  const char* name;
  bool crateFirst;
  std::vector<int> squads;
  std::size_t hints;
};

class MapL2_1Hint : public MapL2_1Test, public ::testing::WithParamInterface<HintCase> {};

TEST_P(MapL2_1Hint, ShowsOnceWhileNoCrateIsTaken) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.crateFirst) {
    ASSERT_TRUE(sim.capture(kTank, Map::NEUTRAL_SUPPLY_CRATE_TWO_ID));
    play();
    EXPECT_EQ(dictInt("neutralSuppliesCaptured"), 1);
  }
  for (int squad : c.squads) {
    destroySquad(squad);
    play();
  }
  EXPECT_EQ(shown("T_CAMP_L2_1_SUPPLIES_FLAVOR1"), c.hints);
  EXPECT_EQ(dictBool("firstSquadDestroyed"), c.hints > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MapL2_1Hint,
    ::testing::Values(HintCase{"AmbushNever", false, {S::AMBUSH}, 0},
                      HintCase{"AfterTheAmbushTheNextSquad", false, {S::AMBUSH, S::PATROL}, 1},
                      HintCase{"OnlyOnce", false, {S::DEFENDER_MOUNTAIN, S::DEFENDER_MOUNTAIN_PASS}, 1},
                      HintCase{"CrateTakenFirst", true, {S::DEFENDER_MOUNTAIN, S::PATROL}, 0}),
    test_support::ByName());

// ---- Victory --------------------------------------------------------------------------------

struct VictoryCase {
  const char* name;
  bool hqFirst;
  bool detected;
  int stealthAtVictory;
};

class MapL2_1Victory : public MapL2_1Test, public ::testing::WithParamInterface<VictoryCase> {
 protected:
  void outposts() {
    for (int s : {S::DEFENDER_MOUNTAIN, S::DEFENDER_MOUNTAIN_PASS, S::DEFENDER_PLATEAU,
                  S::ENEMY_ARTILLERY_PLATEAU}) {
      destroySquad(s);
    }
    play();
  }
  void captureHq() {
    ASSERT_TRUE(sim.capture(kTank, kHq));
    play();
  }
};

// The second completion wins; the first plays the hint to the other. An
// undetected player's stealth mission is accomplished at victory even when the
// headquarters area was never reached.
TEST_P(MapL2_1Victory, TheSecondCompletionWins) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  if (c.detected) {
    ASSERT_TRUE(sim.sight(kPatrolMg, kInfantry));
    play();
  }
  if (c.hqFirst) {
    captureHq();
    EXPECT_EQ(shown("T_CAMP_L2_1_DESTROY_SQUADS_FLAVOR1"), 1u);
  } else {
    outposts();
    EXPECT_EQ(shown("T_CAMP_L2_1_CAPTURE_ENEMY_BASE_FLAVOR1"), 1u);
  }
  EXPECT_FALSE(sim.gameOver());
  if (c.hqFirst) outposts(); else captureHq();
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(shown("T_CAMP_L2_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_EQ(sim.missionStatus(M::AVOID_PATROL), c.stealthAtVictory);
  EXPECT_EQ(sim.missionStatus(M::SMOKE_UNITS), MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MapL2_1Victory,
    ::testing::Values(VictoryCase{"HqFirstUnseen", true, false, MissionStatus::ACCOMPLISHED},
                      VictoryCase{"OutpostsFirstUnseen", false, false, MissionStatus::ACCOMPLISHED},
                      VictoryCase{"HqFirstSeen", true, true, MissionStatus::FAILED},
                      VictoryCase{"OutpostsFirstSeen", false, true, MissionStatus::FAILED}),
    test_support::ByName());

// The third outpost falls while the queue plays another cutscene, so its
// ending waits; the capture wins meanwhile. The ending, played afterwards,
// must not start a second victory.
TEST_F(MapL2_1Test, AQueuedOutpostEndingDoesNotWinTwice) {
  startAndPlayIntro();
  openBriefing();
  for (int s : {S::DEFENDER_MOUNTAIN, S::DEFENDER_MOUNTAIN_PASS, S::DEFENDER_PLATEAU}) {
    destroySquad(s);
  }
  play();
  ASSERT_TRUE(sim.sight(kPatrolMg, kInfantry));  // the detection cutscene starts
  sim.runFor(2);
  destroySquad(S::ENEMY_ARTILLERY_PLATEAU);       // its ending joins the queue
  ASSERT_TRUE(sim.capture(kTank, kHq));           // wins at once
  play();
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(shown("T_CAMP_L2_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
}

// The last outpost falls in the computer's turn, with the headquarters taken
// before: its ending waits for the player's turn, and a save made before that
// turn keeps it, so the map is still won, once.
struct SavedOutpostsCase {
  const char* name;
  bool savedAtComputerTurnEnd;
};

class MapL2_1SavedOutposts : public MapL2_1Test,
                             public ::testing::WithParamInterface<SavedOutpostsCase> {};

TEST_P(MapL2_1SavedOutposts, TheOutpostsEndingWinsAtThePlayersTurn) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  ASSERT_TRUE(sim.capture(kTank, kHq));
  play();
  for (int s : {S::DEFENDER_MOUNTAIN, S::DEFENDER_MOUNTAIN_PASS}) destroySquad(s);
  play();
  sim.endTurn();
  play();
  destroySquad(S::DEFENDER_PLATEAU);
  destroySquad(S::ENEMY_ARTILLERY_PLATEAU);
  play();
  EXPECT_FALSE(sim.gameOver());
  endComputerTurn(c.savedAtComputerTurnEnd);
  play();
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_SQUADS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(shown("T_CAMP_L2_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_FALSE(sim.journal().contains("is not among the map's queueable cutscenes"));
}

INSTANTIATE_TEST_SUITE_P(Saves, MapL2_1SavedOutposts,
                         ::testing::Values(SavedOutpostsCase{"SameGame", false},
                                           SavedOutpostsCase{"SavedAtTheComputersTurnEnd", true}),
                         test_support::ByName());

// ---- The patrol -----------------------------------------------------------------------------

// The route is given at the computer's first planning and again only once the
// patrol has walked all of it; the squads with standing orders get nothing more.
struct PatrolCase {
  const char* name;
  int walked;      // orders completed before the computer plans again
  int ordersThen;  // the patrol's orders after that planning
};

class MapL2_1Patrol : public MapL2_1Test, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(MapL2_1Patrol, WalksItsRouteAgainAndAgain) {
  const auto& c = GetParam();
  startAndPlayIntro();
  EXPECT_EQ(sim.orderCount(S::PATROL), 0);
  endTurns();
  ASSERT_EQ(sim.orderCount(S::PATROL), 12);
  const auto route = sim.orders(S::PATROL);
  EXPECT_EQ(route.front().x, 15);
  EXPECT_EQ(route.front().y, 7);
  EXPECT_EQ(route.back().x, 16);
  EXPECT_EQ(route.back().y, 13);
  for (int i = 0; i < c.walked; ++i) ASSERT_TRUE(sim.completeOrder(S::PATROL));
  endTurns(2);
  EXPECT_EQ(sim.orderCount(S::PATROL), c.ordersThen);
  EXPECT_EQ(sim.orderCount(S::DEFENDER_ENEMY_BASE), 1);
}

INSTANTIATE_TEST_SUITE_P(Walks, MapL2_1Patrol,
                         ::testing::Values(PatrolCase{"HalfWay", 5, 7},
                                           PatrolCase{"AllOfIt", 12, 12}),
                         test_support::ByName());

// ---- Resume ---------------------------------------------------------------------------------

// Every saved value comes back with the same meaning.
TEST_F(MapL2_1Test, SavedValuesSurviveAResume) {
  startAndPlayIntro();
  openBriefing();
  smoke(4, 20, {kInfantry, kFirstFodder});
  destroySquad(S::DEFENDER_MOUNTAIN);
  play();
  ASSERT_TRUE(sim.capture(kTank, kCrate));
  ASSERT_TRUE(sim.sight(kPatrolMg, kInfantry));
  play();
  saveAndResume();
  const auto& map = scriptAs<Map>();
  EXPECT_TRUE(map.getPlayerIsDetected());
  EXPECT_TRUE(map.getFirstSquadDestroyed());
  EXPECT_EQ(map.getNeutralSuppliesCaptured(), 1);
  EXPECT_FALSE(map.getEnemyBaseIsCaptured());
  EXPECT_EQ(map.getEnemySquadsDestroyed(), 1);
  EXPECT_EQ(map.getUnitsSmoked(), 2);
  EXPECT_EQ(map.getDetectingEnemyUnitId(), kPatrolMg);
  EXPECT_EQ(map.getUnitsInSmoke(), (engine::IntList{kInfantry, kFirstFodder}));
  // The list goes on where it was: the same units count nothing.
  smoke(4, 20, {kFirstFodder, kInfantry});
  EXPECT_EQ(progress(M::SMOKE_UNITS), 2);
}

}  // namespace
