// Map_L2_3 on the simulated engine: its scenario files as mission-sim plays
// them, the prisoners' accounts (arrivals, losses, in either turn, riding a
// truck), the kinds of unit the safe zone counts, the two entrances and the
// roads they open or close, the distraction and the flank squads, the attacker
// waves, the ambush and its planes, the cliff warning, the buildings of phase 1
// and the values a resume must keep.
#include "maps/allied/Map_L2_3.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "cli/scenario.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L2_3;
using M = Map::missionIds;
using test_support::ScenarioCase;

// Units of the world of scenarios/Map_L2_3.scn (see its header).
constexpr int kLeaderTank = Map::PLAYER_LEADER_UNIT_ID;
constexpr int kInfantry = 2;  // takes the outpost
constexpr int kCruiser = 3;
constexpr int kTruck = 4;
constexpr int kTankDestroyer = 5;
constexpr int kOutpost = Map::ENEMY_OUTPOST_ID;
constexpr int kOutpostDefender = 31;
constexpr int kPrison = Map::ENEMY_PRISON_ID;
constexpr int kWall = Map::ENEMY_PRISON_WALL_ID;
constexpr int kPatrol = Map::ENEMY_PATROL_UNIT_ONE_ID;
constexpr int kFlankFive[] = {20, 21};  // squad 5
constexpr int kFlankSix = 22;           // squad 6
constexpr int kCliffGun = Map::ENEMY_CLIFF_ARTILLERY_MID;
// After capture, distraction and wall: the rescue squad is 1000 to 1004.
constexpr int kFirstPrisoner = 1005;

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L2_3.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  // A prisoner boarding a truck keeps its id and shows the truck's template.
  sim.setOtherForm(Units::L_INFANTRY_PRISONER, Units::L_TRUCK_INFANTRY_MOUNT);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
}

class MapL2_3Test : public test_support::MapSimTest {
 protected:
  MapL2_3Test() : MapSimTest("Map_L2_3", placeWorld, M::CONQUER_OUTPOST) {}

  void step(sim::Outcome outcome) {
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(sim.settle());
  }
  void captureOutpost() { step(sim.capture(kInfantry, kOutpost)); }
  void distract() { step(sim.destroyUnit(kFlankFive[0])); }
  // The standard road up to the escape: prisoners 1005 to 1009.
  void standardRoadToEscape() {
    startAndPlayIntro();
    captureOutpost();
    distract();
    step(sim.destroyUnit(kWall));
    ASSERT_EQ(sim.missionStatus(M::EVACUATE_PRISONERS), MissionStatus::IN_PROGRESS);
  }
  int prisoner(int i) const { return kFirstPrisoner + i; }
  void evacuate(int unitId) { step(sim.moveUnit(unitId, 18, 1)); }
  // A prisoner boards a truck: the same id, the truck's template.
  void boardTruck(int unitId) { sim.interfaces().scriptManager.switchUnit(unitId, 0, true); }
  const sim::Mission& mission(int id) {
    const sim::Mission* m = sim.mission(id);
    EXPECT_NE(m, nullptr) << id;
    static const sim::Mission none;
    return m ? *m : none;
  }
  engine::DictValue dict(const char* key) {
    return sim.dictValue(key).value_or(engine::DictValue());
  }
  bool journalHas(std::string_view fragment) {
    for (const auto& e : sim.journal().entries()) {
      if (e.text().find(fragment) != std::string_view::npos) return true;
    }
    return false;
  }
  Map& script() { return scriptAs<Map>(); }
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class MapL2_3Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(MapL2_3Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L2_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapL2_3Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L2_3.scn", false},
                      ScenarioCase{"scenarios/Map_L2_3.scn", true},
                      ScenarioCase{"scenarios/Map_L2_3_breakthrough.scn", false},
                      ScenarioCase{"scenarios/Map_L2_3_breakthrough.scn", true},
                      ScenarioCase{"scenarios/Map_L2_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_L2_3_resume.scn", true},
                      ScenarioCase{"scenarios/Map_L2_3_defeat_detected.scn", false},
                      ScenarioCase{"scenarios/Map_L2_3_defeat_detected.scn", true},
                      ScenarioCase{"scenarios/Map_L2_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_L2_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_L2_3_defeat_prisoners.scn", false},
                      ScenarioCase{"scenarios/Map_L2_3_defeat_prisoners.scn", true}),
    test_support::scenarioCaseName);

// ---- The prisoners' accounts ----------------------------------------------------------------

// E: the next prisoner reaches the zone; L: the next prisoner is lost in the player's
// turn; C: lost in the computer's turn, played at the player's next turn start;
// T: the next prisoner boards a truck and reaches the zone in it; K: it is lost in it.
struct AccountCase {
  const char* name;
  const char* steps;
  int evacuationStatus;
  int progress;
  int maximum;
  int lossAllowanceStatus;  // at the end, victory included
  enum { RUNNING, VICTORY, DEFEAT } outcome;
  std::string_view victoryText;  // empty when no victory
};

class MapL2_3Accounts : public MapL2_3Test, public ::testing::WithParamInterface<AccountCase> {};

TEST_P(MapL2_3Accounts, EndAsTheirCountsSay) {
  const auto& c = GetParam();
  standardRoadToEscape();
  int next = 0;
  for (const char* s = c.steps; *s; ++s) {
    const int id = prisoner(next++);
    switch (*s) {
      case 'E':
        evacuate(id);
        break;
      case 'L':
        step(sim.destroyUnit(id));
        break;
      case 'C':
        sim.endTurn();
        step(sim.destroyUnit(id));
        sim.endTurn();
        ASSERT_TRUE(sim.settle());
        break;
      case 'T':
        boardTruck(id);
        evacuate(id);
        break;
      case 'K':
        boardTruck(id);
        step(sim.destroyUnit(id));
        break;
    }
  }
  EXPECT_EQ(mission(M::EVACUATE_PRISONERS).status, c.evacuationStatus);
  EXPECT_EQ(mission(M::EVACUATE_PRISONERS).progress, c.progress);
  EXPECT_EQ(mission(M::EVACUATE_PRISONERS).maximum, c.maximum);
  EXPECT_EQ(mission(M::SAVE_MINIMUM_PRISONERS).status, c.lossAllowanceStatus);
  switch (c.outcome) {
    case AccountCase::RUNNING:
      EXPECT_FALSE(sim.gameOver());
      break;
    case AccountCase::VICTORY:
      EXPECT_TRUE(sim.gameOver());
      EXPECT_TRUE(sim.victory());
      EXPECT_TRUE(journalHas("displaySubtitle " + std::string(c.victoryText)));
      break;
    case AccountCase::DEFEAT:
      EXPECT_TRUE(sim.gameOver());
      EXPECT_FALSE(sim.victory());
      break;
  }
}

constexpr int ACC = MissionStatus::ACCOMPLISHED;
constexpr int RUN = MissionStatus::IN_PROGRESS;
constexpr int FAIL = MissionStatus::FAILED;

INSTANTIATE_TEST_SUITE_P(
    Cases, MapL2_3Accounts,
    ::testing::Values(
        AccountCase{"AllFiveSaved", "EEEEE", ACC, 5, 5, ACC, AccountCase::VICTORY,
                    Text::T_CAMP_L2_3_VICTORY_FLAVOR1},
        AccountCase{"OneLostFourSaved", "LEEEE", ACC, 4, 5, ACC, AccountCase::VICTORY,
                    Text::T_CAMP_L2_3_VICTORY_FLAVOR1},
        AccountCase{"OneLostThreeSavedSoFar", "LEEE", RUN, 3, 4, RUN, AccountCase::RUNNING,
                    {}},
        AccountCase{"SecondLossFailsTheAllowance", "LL", RUN, 0, 3, FAIL, AccountCase::RUNNING,
                    {}},
        AccountCase{"TwoLostThreeSaved", "LLEEE", ACC, 3, 5, FAIL, AccountCase::VICTORY,
                    Text::T_CAMP_L2_3_VICTORY_FLAVOR2},
        AccountCase{"ThreeSavedThenTwoLost", "EEELL", ACC, 3, 3, FAIL, AccountCase::VICTORY,
                    Text::T_CAMP_L2_3_VICTORY_FLAVOR2},
        AccountCase{"ThreeSavedThenTwoLostInTheComputersTurn", "EEECC", ACC, 3, 3, FAIL,
                    AccountCase::VICTORY, Text::T_CAMP_L2_3_VICTORY_FLAVOR2},
        AccountCase{"AllFiveLost", "LLLLL", FAIL, 0, 0, FAIL, AccountCase::DEFEAT, {}},
        AccountCase{"LastLossInTheComputersTurn", "LLLLC", FAIL, 0, 0, FAIL,
                    AccountCase::DEFEAT, {}},
        AccountCase{"PrisonersRidingTrucksArrive", "TETEE", ACC, 5, 5, ACC,
                    AccountCase::VICTORY, Text::T_CAMP_L2_3_VICTORY_FLAVOR1},
        AccountCase{"PrisonersLostInTrucks", "KKEEE", ACC, 3, 5, FAIL, AccountCase::VICTORY,
                    Text::T_CAMP_L2_3_VICTORY_FLAVOR2}),
    test_support::ByName());

// ---- The safe zone --------------------------------------------------------------------------

struct ZoneCase {
  const char* name;
  int unitId;
  bool withdrawn;  // counted for mission 5 and taken off the map
};

class MapL2_3SafeZone : public MapL2_3Test, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(MapL2_3SafeZone, CountsGroundUnitsOnly) {
  const auto& c = GetParam();
  standardRoadToEscape();
  int unitId = c.unitId;
  if (unitId == 0) {  // a plane: spring the ambush to bring them
    step(sim.moveUnit(kCruiser, 27, 8));
    unitId = script().cavalryUnits().front();
  }
  step(sim.moveUnit(unitId, 19, 1));
  EXPECT_EQ(sim.unit(unitId) == nullptr, c.withdrawn);
  EXPECT_EQ(mission(M::WITHDRAW_UNITS).progress, c.withdrawn ? 1 : 0);
  EXPECT_EQ(mission(M::WITHDRAW_UNITS).experience, c.withdrawn ? 15 : 0);
  EXPECT_FALSE(sim.gameOver());
  // The zone is armed again (or still): a prisoner is counted next.
  evacuate(prisoner(0));
  EXPECT_EQ(mission(M::EVACUATE_PRISONERS).progress, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapL2_3SafeZone,
                         ::testing::Values(ZoneCase{"TheLeaderTankLeavesWithoutLosing",
                                                    kLeaderTank, true},
                                           ZoneCase{"AnEmptyTruckIsAWithdrawnUnit", kTruck, true},
                                           ZoneCase{"ATankDestroyer", kTankDestroyer, true},
                                           ZoneCase{"APlaneChangesNothing", 0, false}),
                         test_support::ByName());

TEST_F(MapL2_3Test, TheZoneCountsNothingBeforeTheEscapeAndEachUnitOnce) {
  startAndPlayIntro();
  step(sim.moveUnit(kTruck, 18, 1));
  EXPECT_NE(sim.unit(kTruck), nullptr);  // no zone yet
  step(sim.moveUnit(kTruck, 5, 5));
  captureOutpost();
  distract();
  step(sim.destroyUnit(kWall));
  step(sim.moveUnit(kTruck, 18, 1));
  step(sim.moveUnit(kTankDestroyer, 18, 1));
  EXPECT_EQ(mission(M::WITHDRAW_UNITS).progress, 2);
  EXPECT_EQ(mission(M::WITHDRAW_UNITS).experience, 30);
  EXPECT_EQ(dict("_playerUnitInSafeZone"), engine::DictValue(engine::IntList{kTruck, kTankDestroyer}));
}

TEST_F(MapL2_3Test, NoWithdrawalFailsMissionFiveAtVictory) {
  standardRoadToEscape();
  for (int i = 0; i < Map::NUMBER_OF_PRISONERS; ++i) evacuate(prisoner(i));
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(mission(M::WITHDRAW_UNITS).status, MissionStatus::FAILED);
}

// The five requests on one tile give five prisoners, each on its own tile.
TEST_F(MapL2_3Test, FivePrisonersStandApartNearTheirTile) {
  standardRoadToEscape();
  const auto& ids = script().prisonerUnits();
  ASSERT_EQ(ids.size(), 5u);
  std::vector<std::pair<int, int>> tiles;
  for (int id : ids) {
    const auto* u = sim.unit(id);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->templateId, Units::L_INFANTRY_PRISONER);
    EXPECT_LE(std::abs(u->x - 21) + std::abs(u->y - 22), 3) << id;
    for (const auto& t : tiles) EXPECT_NE(t, std::make_pair(u->x, u->y)) << id;
    tiles.emplace_back(u->x, u->y);
  }
}

// ---- The entrances and the roads ------------------------------------------------------------

struct EntranceCase {
  const char* name;
  bool captureFirst;
  bool backFirst;
  bool hiddenEarned;
  bool outpostMissionKept;
  bool distractionOffered;  // mission 3 created at the capture
};

class MapL2_3Entrances : public MapL2_3Test, public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(MapL2_3Entrances, OpenOrCloseTheBreakThrough) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.captureFirst) captureOutpost();
  if (c.backFirst) step(sim.moveUnit(kCruiser, 27, 20));
  step(sim.moveUnit(kTruck, 18, 21));
  if (!c.captureFirst) captureOutpost();
  EXPECT_EQ(sim.missionStatus(M::BREAK_THROUGH),
            c.hiddenEarned ? MissionStatus::ACCOMPLISHED : MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.mission(M::CONQUER_OUTPOST) != nullptr, c.outpostMissionKept);
  EXPECT_EQ(sim.mission(M::DISTRACT_PATROL) != nullptr, c.distractionOffered);
  EXPECT_EQ(journalHas(Text::T_CAMP_L2_3_SECONDARY1_FLAVOR6), !c.distractionOffered);
  EXPECT_EQ(dict("currentLevelPhase"), engine::DictValue(2));
  // Only the prison building frees the prisoners on the break-through road.
  step(sim.destroyUnit(kWall));
  EXPECT_EQ(dict("currentLevelPhase"), engine::DictValue(c.hiddenEarned ? 2 : 3));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MapL2_3Entrances,
    ::testing::Values(
        EntranceCase{"FrontBeforeTheOutpostRemovesMissionTwo", false, false, true, false, false},
        EntranceCase{"FrontAfterTheOutpostKeepsMissionsTwoAndThree", true, false, true, true,
                     true},
        EntranceCase{"BackEntranceClosesTheFrontForGood", true, true, false, true, true}),
    test_support::ByName());

// Once the wall is down the front gate grants nothing more.
TEST_F(MapL2_3Test, TheFrontEntranceAfterTheWallGrantsNothing) {
  standardRoadToEscape();
  step(sim.moveUnit(kTruck, 19, 20));
  EXPECT_EQ(sim.mission(M::BREAK_THROUGH), nullptr);
  EXPECT_EQ(dict("hiddenMissionIsAccomplished"), engine::DictValue(false));
  EXPECT_EQ(sim.missionStatus(M::CONQUER_OUTPOST), MissionStatus::ACCOMPLISHED);
}

TEST_F(MapL2_3Test, OfferedMissionThreeHoldsTheVictoryUntilTheDistraction) {
  startAndPlayIntro();
  captureOutpost();
  step(sim.moveUnit(kTruck, 18, 21));  // front entrance: prison building open
  step(sim.destroyUnit(kPrison));
  for (int i = 0; i < Map::NUMBER_OF_PRISONERS; ++i) evacuate(1000 + i);
  EXPECT_EQ(sim.missionStatus(M::EVACUATE_PRISONERS), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.gameOver());
  distract();
  // Mission 1 stays accomplished through the distraction cutscene, which ends the map.
  EXPECT_EQ(sim.missionStatus(M::FREE_PRISONERS), MissionStatus::ACCOMPLISHED);
  EXPECT_TRUE(sim.victory());
  EXPECT_TRUE(journalHas(Text::T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR1));
}

// In phase 1 the outpost, the prison and the wall take no harm; the wall never fires back.
TEST_F(MapL2_3Test, BuildingsAreShieldedInTheFirstPhase) {
  startAndPlayIntro();
  for (int building : {kOutpost, kPrison, kWall}) {
    step(sim.attack(kCruiser, building, 1000));
    EXPECT_NE(sim.unit(building), nullptr) << building;
  }
  step(sim.attack(kTankDestroyer, kWall, 1000, {}, 1000));
  EXPECT_NE(sim.unit(kTankDestroyer), nullptr);
  captureOutpost();
  step(sim.attack(kCruiser, kWall, 1000));
  EXPECT_EQ(sim.unit(kWall), nullptr);
  EXPECT_EQ(dict("currentLevelPhase"), engine::DictValue(3));
}

// ---- The patrol, the distraction and the flank ----------------------------------------------

struct DistractionCase {
  const char* name;
  std::vector<int> killsBeforeCapture;
  std::vector<int> killsAfterCapture;
  bool distracted;
};

class MapL2_3Distraction : public MapL2_3Test,
                           public ::testing::WithParamInterface<DistractionCase> {};

TEST_P(MapL2_3Distraction, OnlyFlankKillsAfterTheOutpost) {
  const auto& c = GetParam();
  startAndPlayIntro();
  for (int id : c.killsBeforeCapture) step(sim.destroyUnit(id));
  EXPECT_EQ(sim.orderCount(13), 0);
  captureOutpost();
  for (int id : c.killsAfterCapture) step(sim.destroyUnit(id));
  EXPECT_EQ(script().getPrisonPatrolIsDistracted(), c.distracted);
  EXPECT_EQ(sim.missionStatus(M::DISTRACT_PATROL),
            c.distracted ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.orderCount(13), c.distracted ? 1 : 0);
  EXPECT_EQ(script().rescueSquadUnits().size(), c.distracted ? 5u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, MapL2_3Distraction,
    ::testing::Values(
        DistractionCase{"SquadFiveAfterTheCapture", {}, {kFlankFive[0]}, true},
        DistractionCase{"SquadSixAfterTheCapture", {}, {kFlankSix}, true},
        DistractionCase{"OtherSquadsDoNot", {}, {kOutpostDefender}, false},
        DistractionCase{"AKillInPhaseOneDoesNot", {kFlankFive[0]}, {}, false},
        DistractionCase{"TheNextFlankKillAfterTheCaptureDoes", {kFlankFive[0]}, {kFlankFive[1]},
                        true},
        // Nothing would be left to kill: the offer sends the patrol off itself.
        DistractionCase{"BothFlankSquadsGoneBeforeTheCapture",
                        {kFlankFive[0], kFlankFive[1], kFlankSix},
                        {},
                        true}),
    test_support::ByName());

TEST_F(MapL2_3Test, AFlankSquadWipedOutSendsTheOtherAtTheLeaderTank) {
  startAndPlayIntro();
  step(sim.destroyUnit(kFlankSix));
  const auto orders = sim.orders(5);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::ATTACK);
  EXPECT_EQ(orders[0].targetUnit, kLeaderTank);
}

struct SightingCase {
  const char* name;
  int discoverer;
  int discovered;
  bool lost;
};

class MapL2_3Sighting : public MapL2_3Test, public ::testing::WithParamInterface<SightingCase> {};

TEST_P(MapL2_3Sighting, ThePatrolSeenOrSeeingLosesTheMap) {
  const auto& c = GetParam();
  startAndPlayIntro();
  step(sim.sight(c.discoverer, c.discovered));
  EXPECT_EQ(sim.gameOver(), c.lost);
  EXPECT_FALSE(sim.victory());
}

INSTANTIATE_TEST_SUITE_P(Sightings, MapL2_3Sighting,
                         ::testing::Values(SightingCase{"PlayerSightsPatrol", kCruiser, kPatrol, true},
                                           SightingCase{"PatrolSightsPlayer", kPatrol, kCruiser, true},
                                           SightingCase{"OtherAxisUnit", kFlankSix, kCruiser, false}),
                         test_support::ByName());

TEST_F(MapL2_3Test, AfterTheDistractionThePatrolMaySeeThePlayer) {
  startAndPlayIntro();
  captureOutpost();
  distract();
  step(sim.sight(kPatrol, kCruiser));
  EXPECT_FALSE(sim.gameOver());
}

// ---- Attacker waves -------------------------------------------------------------------------

TEST_F(MapL2_3Test, WavesComeTwoRoundsApartThenAtOnceInTheEscape) {
  startAndPlayIntro();
  captureOutpost();
  distract();  // round 0
  sim.endTurn(3);  // computer turns of rounds 0 and 1: no wave
  EXPECT_TRUE(sim.squadUnits(15).empty());
  sim.endTurn(2);  // computer turn of round 2
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.squadUnits(15).size(), 3u);
  EXPECT_EQ(sim.orders(15).at(0).targetUnit, kLeaderTank);
  sim.endTurn();  // player, round 3
  for (int id : sim.squadUnits(15)) ASSERT_TRUE(sim.destroyUnit(id));
  EXPECT_EQ(dict("roundOfEnemyAttackerWaveSpawn"), engine::DictValue(3));
  step(sim.destroyUnit(kWall));  // the escape: no more waiting
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(15).size(), 3u);
}

// ---- Ambush, planes and the cliff guns -----------------------------------------------------

struct AmbushCase {
  const char* name;
  bool prisonerFirst;
  bool leaderAttacks;
};

class MapL2_3Ambush : public MapL2_3Test, public ::testing::WithParamInterface<AmbushCase> {};

TEST_P(MapL2_3Ambush, TheLeaderCarAttacksNoPrisoner) {
  const auto& c = GetParam();
  standardRoadToEscape();
  const int entrant = c.prisonerFirst ? prisoner(0) : kCruiser;
  step(sim.moveUnit(entrant, 27, 8));
  EXPECT_EQ(script().enemyPrisonAmbushUnits().size(), 6u);
  EXPECT_EQ(script().cavalryUnits().size(), 5u);
  EXPECT_EQ(journalHas("attackUnitEx"), c.leaderAttacks);
  // The tile springs once.
  step(sim.moveUnit(entrant, 28, 9));
  step(sim.moveUnit(kTruck, 27, 8));
  EXPECT_EQ(script().enemyPrisonAmbushUnits().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Entrants, MapL2_3Ambush,
                         ::testing::Values(AmbushCase{"AGroundUnit", false, true},
                                           AmbushCase{"APrisoner", true, false}),
                         test_support::ByName());

// From the first listed plane east of column 21 on, all leave through (22, 0).
TEST_F(MapL2_3Test, PlanesLeaveThroughTwentyOneThenTwentyTwo) {
  standardRoadToEscape();
  step(sim.moveUnit(kCruiser, 27, 8));
  const auto planes = script().cavalryUnits();
  ASSERT_EQ(planes.size(), 5u);
  step(sim.moveUnit(planes[0], 20, 4));  // west of 21: leaves through 21
  step(sim.destroyUnit(planes[2]));      // shot down: skipped
  for (int id : script().enemyPrisonAmbushUnits()) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  for (int id : planes) EXPECT_EQ(sim.unit(id), nullptr) << id;
  EXPECT_TRUE(journalHas("moveUnitEx " + std::to_string(planes[0]) + " 21 0"));
  EXPECT_TRUE(journalHas("moveUnitEx " + std::to_string(planes[1]) + " 22 0"));
  EXPECT_TRUE(journalHas("moveUnitEx " + std::to_string(planes[4]) + " 22 0"));
}

struct CliffCase {
  const char* name;
  bool gunGone;
};

class MapL2_3Cliff : public MapL2_3Test, public ::testing::WithParamInterface<CliffCase> {};

TEST_P(MapL2_3Cliff, WarnsOnceAtTheFirstShot) {
  const auto& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  ASSERT_TRUE(sim.attack(kCliffGun, kCruiser));
  if (c.gunGone) {
    ASSERT_TRUE(sim.destroyUnit(kCliffGun));
  }
  ASSERT_TRUE(sim.attack(Map::ENEMY_CLIFF_ARTILLERY_SOUTH, kCruiser));
  EXPECT_EQ(dict("cliffArtilleryFirstShotId"), engine::DictValue(kCliffGun));
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(journalHas(Text::T_CAMP_L2_3_ARTILLERY_HINT_FLAVOR2));
  EXPECT_EQ(journalHas("showMarkerAt 25 11"), !c.gunGone);
  EXPECT_FALSE(journalHas("showMarkerAt 25 6"));
}

INSTANTIATE_TEST_SUITE_P(Guns, MapL2_3Cliff,
                         ::testing::Values(CliffCase{"GunStillThere", false},
                                           CliffCase{"GunAlreadyGone", true}),
                         test_support::ByName());

// ---- Resume ---------------------------------------------------------------------------------

TEST_F(MapL2_3Test, AResumeKeepsThePhaseTheFlagsAndTheLists) {
  standardRoadToEscape();
  step(sim.moveUnit(kCruiser, 27, 8));
  evacuate(prisoner(0));
  step(sim.destroyUnit(prisoner(1)));
  saveAndResume();
  ASSERT_TRUE(sim.settle());
  Map& resumed = script();
  EXPECT_EQ(resumed.getCurrentLevelPhase(), Map::levelPhase::ESCAPE);
  EXPECT_TRUE(resumed.getOptionalMissionIsActive());
  EXPECT_TRUE(resumed.getEnemyWaveIsActive());
  EXPECT_EQ(resumed.getPrisonersLost(), 1);
  EXPECT_EQ(resumed.getPrisonersEvacuated(), 1);
  EXPECT_EQ(resumed.prisonerUnits().size(), 5u);
  EXPECT_EQ(resumed.enemyPrisonAmbushUnits().size(), 6u);
  EXPECT_EQ(resumed.cavalryUnits().size(), 5u);
  // Nothing registered or ordered twice: the patrol keeps its one charge order.
  EXPECT_EQ(sim.orderCount(13), 1);
  // The planes still leave once the ambush is beaten.
  for (int id : resumed.enemyPrisonAmbushUnits()) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  for (int id : resumed.cavalryUnits()) EXPECT_EQ(sim.unit(id), nullptr) << id;
  for (int i = 2; i < 5; ++i) evacuate(prisoner(i));
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(mission(M::EVACUATE_PRISONERS).progress, 4);
}

// An ending the computer's turn queued outlives a save made before the player's turn:
// the game resumed there ends as it would have.
struct QueuedEndingCase {
  const char* name;
  int evacuatedFirst;    // prisoners brought out in the player's turn
  int lostFirst;         // then lost in the player's turn
  bool patrolSighting;   // the computer's turn: the patrol sees a unit (else a prisoner lost)
  int evacuationStatus;  // at the end
  bool victory;
};

class MapL2_3QueuedEnding : public MapL2_3Test,
                            public ::testing::WithParamInterface<QueuedEndingCase> {};

TEST_P(MapL2_3QueuedEnding, PlaysAfterASaveInTheComputersTurn) {
  const auto& c = GetParam();
  if (c.patrolSighting) {
    startAndPlayIntro();
  } else {
    standardRoadToEscape();
  }
  int next = 0;
  for (int i = 0; i < c.evacuatedFirst; ++i) evacuate(prisoner(next++));
  for (int i = 0; i < c.lostFirst; ++i) step(sim.destroyUnit(prisoner(next++)));
  sim.endTurn();
  if (c.patrolSighting) {
    step(sim.sight(kPatrol, kCruiser));
  } else {
    step(sim.destroyUnit(prisoner(next)));
  }
  ASSERT_FALSE(sim.gameOver());
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::EVACUATE_PRISONERS), c.evacuationStatus);
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.victory(), c.victory);
  EXPECT_FALSE(journalHas("is not among the map's queueable cutscenes"));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, MapL2_3QueuedEnding,
    ::testing::Values(
        QueuedEndingCase{"TheLastLossEndsTheEvacuation", 3, 1, false, ACC, true},
        QueuedEndingCase{"TheFifthLossLosesTheMap", 0, 4, false, FAIL, false},
        QueuedEndingCase{"ThePatrolsSightingLosesTheMap", 0, 0, true,
                         MissionStatus::NOT_STARTED, false}),
    test_support::ByName());

// A wave with every spawn tile taken is not out: it is tried again, and comes once the
// tiles are free, where a wave never placed used to stop the waves for good.
TEST_F(MapL2_3Test, AWaveThatPlacesNothingIsTriedAgain) {
  startAndPlayIntro();
  captureOutpost();
  distract();  // round 0
  // Every tile within two of the spawn tiles (10, 26) and (11, 26) taken.
  std::vector<int> blockers;
  int id = 900;
  for (int x = 8; x <= 13; ++x) {
    for (int y = 24; y <= 27; ++y) {
      if (sim.unitAt(x, y)) continue;
      ASSERT_TRUE(sim.placeUnit(test_support::unit(id, Units::X_INFANTRY_MG, 1, 60, x, y)));
      blockers.push_back(id++);
    }
  }
  sim.endTurn(5);  // computer turn of round 2: nothing placed
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.squadUnits(15).empty());
  EXPECT_EQ(dict("enemyWaveIsCleared"), engine::DictValue(true));
  EXPECT_EQ(dict("roundOfEnemyAttackerWaveSpawn"), engine::DictValue(2));
  for (int b : blockers) ASSERT_TRUE(sim.removeUnit(b));
  sim.endTurn(2);  // round 3: the wait runs from round 2
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.squadUnits(15).empty());
  sim.endTurn(2);  // round 4
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(15).size(), 3u);
}

// Counts read back from a damaged save are brought into range before they pick targets.
TEST_F(MapL2_3Test, ADamagedSaveIsReadBackInRange) {
  standardRoadToEscape();
  sim.interfaces().scriptManager.storeToDict("prisonersLost", engine::DictValue(9));
  sim.interfaces().scriptManager.storeToDict("currentLevelPhase", engine::DictValue(0));
  saveAndResume();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(script().getPrisonersLost(), Map::NUMBER_OF_PRISONERS);
  EXPECT_EQ(script().getCurrentLevelPhase(), Map::levelPhase::CONQUER_OUTPOST);
  EXPECT_TRUE(journalHas("saved value prisonersLost out of range: 9, read as 5"));
}

}  // namespace
