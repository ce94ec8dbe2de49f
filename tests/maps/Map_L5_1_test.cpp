// Map_L5_1 on the simulated engine, on the world of scenarios/Map_L5_1.scn: the
// convoy's route when crates change hands before or after a delivery, the
// truck destroyed at each stage, the third delivery's defeat however the south
// crate and the truck fare, the victory with the executioner or a masked
// defender gone, objectives reached while the intro plays, a defeat reached
// twice, the outposts' ending across a save, and the crate counter's ceiling.
#include "maps/allied/Map_L5_1.h"

#include <gtest/gtest.h>

#include <ostream>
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

using Map = maps::Map_L5_1;
using M = Map::missionIds;

// Units of the world of the scenario file (see its header).
constexpr int kTank = 20;
constexpr int kInfantry = 21;
constexpr int kEngineer = 22;
constexpr int kInfantryTwo = 23;
constexpr int kBase = Map::ENEMY_BASE_UNIT_ID;
constexpr int kEastCrate = Map::ENEMY_SUPPLY_CRATE_EAST_UNIT_ID;
constexpr int kNorthCrate = Map::ENEMY_SUPPLY_CRATE_NORTH_UNIT_ID;
constexpr int kSouthCrate = Map::ENEMY_SUPPLY_CRATE_SOUTH_UNIT_ID;
constexpr int kMaskedMg = 30;
constexpr int kMaskedAt = 31;
constexpr int kOutpostNorth = 12;
constexpr int kOutpostSouth = 13;
constexpr int kOutpostEast = 14;
constexpr int kDunes = 15;
constexpr int kExecutioner = 1000;  // the first of the six guns spawned at the start
constexpr int kTruck = 1006;

constexpr const char* kDeliveryCutscene = "_____CUTSCENE IS SHOWING!";

void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L5_1.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    if (p.templateId == Units::N_MINE_LAND) {
      ASSERT_TRUE(sim.placeMine(test_support::unit(p))) << p.id;
    } else {
      ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
    }
  }
}

// The crate-area tiles the truck is driven onto, by delivery.
struct Tile {
  int x;
  int y;
};
constexpr Tile kEastArea{24, 8};
constexpr Tile kNorthArea{15, 14};
constexpr Tile kSouthArea{13, 3};

class MapL5_1Test : public test_support::MapSimTest {
 protected:
  MapL5_1Test() : MapSimTest("Map_L5_1", placeWorld, M::CAPTURE_ENEMY_BASE) {}

  // Round 1 opened: the second briefing has played, missions 2 and 4 are open.
  void playSecondaryIntro() {
    startAndPlayIntro();
    sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::IN_PROGRESS);
  }
  // Round 2 opened: the truck is on the map with its first order.
  void bringConvoy() {
    sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    ASSERT_NE(sim.unit(kTruck), nullptr);
  }
  // In the computer's turn the truck drives into an area; the player's turn follows.
  void driveTruck(Tile tile) {
    sim.endTurn();
    if (sim.orderCount(Map::enemySquadIds::CONVOY) > 0) {
      ASSERT_TRUE(sim.completeOrder(Map::enemySquadIds::CONVOY));
    }
    ASSERT_TRUE(sim.moveUnit(kTruck, tile.x, tile.y));
    ASSERT_TRUE(sim.settle());
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  int status(int missionId) { return sim.missionStatus(missionId); }
  int deliveries() { return sim.dictValue("numberOfEnemyDeliveries")->asInt(); }
  std::size_t cutscenesShown() { return sim.journal().count(kDeliveryCutscene); }
  double supply(int unitId) { return sim.unit(unitId)->supply; }
};

// ---- Crates changing hands on the convoy's road ---------------------------------------------

// A crate that is no longer the computer's when the truck gets there: the arrival still
// counts (unless its area was disarmed), nothing is refilled, the truck halts.
struct CrateCase {
  std::string name;
  int crate;              // captured by the engineer
  int capturedAfter;      // deliveries made when it is captured
  std::vector<Tile> road; // the areas the truck is driven into after the capture
  int deliveries;         // counted at the end
  std::size_t cutscenes;  // delivery cutscenes that showed their crate
  int mission4;
  bool truckSentOn;       // an order and an armed area at the end
};
[[maybe_unused]] void PrintTo(const CrateCase& c, std::ostream* os) { *os << c.name; }

class MapL5_1Crates : public MapL5_1Test, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(MapL5_1Crates, DecideWhereTheTruckStops) {
  const CrateCase& c = GetParam();
  playSecondaryIntro();
  bringConvoy();
  const std::vector<Tile> before{kEastArea, kNorthArea};
  for (int i = 0; i < c.capturedAfter; ++i) driveTruck(before[static_cast<std::size_t>(i)]);
  ASSERT_TRUE(sim.capture(kEngineer, c.crate));
  ASSERT_TRUE(sim.settle());
  const double crateSupply = supply(c.crate);
  for (const Tile& t : c.road) driveTruck(t);

  EXPECT_EQ(deliveries(), c.deliveries);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_1_ENEMY_DELIVERY_FLAVOR1"), c.cutscenes);
  EXPECT_EQ(supply(c.crate), crateSupply) << "the player's crate is not refilled";
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_SECOND), c.mission4);
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.triggerRegistered("onEnemyConvoyEnterArea"), c.truckSentOn);
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::CONVOY) > 0, c.truckSentOn);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapL5_1Crates,
    ::testing::Values(
        // Its arrival is the first delivery; the truck halts there, unshown.
        CrateCase{"EastCrateBeforeTheFirstDelivery", kEastCrate, 0, {kEastArea}, 1, 0,
                  MissionStatus::IN_PROGRESS, false},
        // Mission 4 is won; the east delivery sends it on, the north arrival counts 2
        // but fails nothing and shows nothing.
        CrateCase{"NorthCrateBeforeTheFirstDelivery", kNorthCrate, 0, {kEastArea, kNorthArea}, 2,
                  1, MissionStatus::ACCOMPLISHED, false},
        // Taken while the truck drives there: its area is disarmed, nothing counts.
        CrateCase{"NorthCrateWhileTheTruckDrivesThere", kNorthCrate, 1, {kNorthArea}, 1, 1,
                  MissionStatus::ACCOMPLISHED, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(MapL5_1Test, DeliveriesCountOnlyOnceAndCutscenesFollowTheCount) {
  playSecondaryIntro();
  bringConvoy();
  driveTruck(kEastArea);
  EXPECT_EQ(cutscenesShown(), 1u);
  EXPECT_EQ(supply(kEastCrate), 10);
  // Driven about inside the reached area: its trigger is gone, nothing counts again.
  sim.endTurn();
  ASSERT_TRUE(sim.moveUnit(kTruck, 25, 8));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(deliveries(), 1);
}

// ---- The truck destroyed at each stage ------------------------------------------------------

struct TruckCase {
  std::string name;
  std::vector<Tile> road;  // deliveries before the truck is destroyed
  int mission4;
};
[[maybe_unused]] void PrintTo(const TruckCase& c, std::ostream* os) { *os << c.name; }

class MapL5_1Truck : public MapL5_1Test, public ::testing::WithParamInterface<TruckCase> {};

TEST_P(MapL5_1Truck, DestroyedStopsTheConvoy) {
  const TruckCase& c = GetParam();
  playSecondaryIntro();
  bringConvoy();
  for (const Tile& t : c.road) driveTruck(t);
  ASSERT_TRUE(sim.destroyUnit(kTruck));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_SECOND), c.mission4);
  // The base still stands: no victory yet. Its capture wins at once.
  EXPECT_FALSE(sim.gameOver());
  // Its action points are no longer cut: a gone truck is skipped.
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.errorCount(), 0u);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.capture(kEngineer, kBase));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapL5_1Truck,
    ::testing::Values(TruckCase{"OnItsWayIn", {}, MissionStatus::ACCOMPLISHED},
                      TruckCase{"AfterOneDelivery", {kEastArea}, MissionStatus::ACCOMPLISHED},
                      TruckCase{"AfterTwoDeliveries", {kEastArea, kNorthArea},
                                MissionStatus::FAILED}),
    [](const auto& info) { return info.param.name; });

// ---- The third delivery ---------------------------------------------------------------------

// Between the third arrival and its cutscene the south crate may be lost to the player
// or the truck destroyed: the map is lost all the same when the cutscene plays.
struct ThirdDeliveryCase {
  std::string name;
  bool southCrateTakenBeforeTheIntro;
  bool southCrateTakenAfterTheArrival;
  bool truckDestroyedAfterTheArrival;
  bool southCrateShown;
};
[[maybe_unused]] void PrintTo(const ThirdDeliveryCase& c, std::ostream* os) { *os << c.name; }

class MapL5_1ThirdDelivery : public MapL5_1Test,
                             public ::testing::WithParamInterface<ThirdDeliveryCase> {};

TEST_P(MapL5_1ThirdDelivery, LosesWhenItsCutscenePlays) {
  const ThirdDeliveryCase& c = GetParam();
  startAndPlayIntro();
  if (c.southCrateTakenBeforeTheIntro) {
    // Before missions 2 and 4 open: it changes no mission.
    ASSERT_TRUE(sim.capture(kEngineer, kSouthCrate));
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::NOT_STARTED);
  }
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  bringConvoy();
  driveTruck(kEastArea);
  driveTruck(kNorthArea);
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_SECOND), MissionStatus::FAILED);
  sim.endTurn();
  ASSERT_TRUE(sim.completeOrder(Map::enemySquadIds::CONVOY));
  ASSERT_TRUE(sim.moveUnit(kTruck, kSouthArea.x, kSouthArea.y));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::FAILED);
  if (c.southCrateTakenAfterTheArrival) {
    ASSERT_TRUE(sim.capture(kInfantryTwo, kSouthCrate));
  }
  if (c.truckDestroyedAfterTheArrival) {
    ASSERT_TRUE(sim.destroyUnit(kTruck));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), 1u);
  EXPECT_EQ(sim.journal().count("T_CAMP_L5_1_ENEMY_DELIVERY_FLAVOR3") > 0, c.southCrateShown);
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::FAILED);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapL5_1ThirdDelivery,
    ::testing::Values(ThirdDeliveryCase{"CrateStillTheComputers", false, false, false, true},
                      ThirdDeliveryCase{"CrateTakenBeforeTheBriefing", true, false, false, false},
                      ThirdDeliveryCase{"CrateTakenInBetween", false, true, false, false},
                      ThirdDeliveryCase{"TruckDestroyedInBetween", false, false, true, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(MapL5_1Test, SouthCrateTakenBeforeTheThirdDeliveryNeverLoses) {
  playSecondaryIntro();
  bringConvoy();
  driveTruck(kEastArea);
  driveTruck(kNorthArea);
  ASSERT_TRUE(sim.capture(kEngineer, kSouthCrate));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(M::PREVENT_CONVOY_FROM_REACHING_ALL), MissionStatus::ACCOMPLISHED);
  EXPECT_FALSE(sim.triggerRegistered("onEnemyConvoyEnterArea"));
  driveTruck(kSouthArea);
  EXPECT_EQ(deliveries(), 2);
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
}

// ---- The victory cutscene -------------------------------------------------------------------

TEST_F(MapL5_1Test, VictoryWithoutItsExecutionerOrADefenderShootsNobody) {
  playSecondaryIntro();
  ASSERT_TRUE(sim.destroyUnit(kExecutioner));
  ASSERT_TRUE(sim.destroyUnit(kMaskedAt));
  ASSERT_TRUE(sim.capture(kEngineer, kBase));
  ASSERT_TRUE(sim.capture(kInfantry, kSouthCrate));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("attackUnitEx"), 0u);
  // No truck yet: the prisoner is the unit spawned after the six guns.
  const auto* prisoner = sim.unit(kTruck);
  ASSERT_NE(prisoner, nullptr);
  EXPECT_EQ(prisoner->x, 30);
  EXPECT_EQ(prisoner->y, 17);
  EXPECT_DOUBLE_EQ(prisoner->health, 10);
  // The surviving defender alone is replaced, on its own tile.
  EXPECT_EQ(sim.unit(kMaskedMg), nullptr);
  const auto* replaced = sim.unitAt(29, 14);
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(replaced->templateId, Units::L_INFANTRY_PRISONER);
  EXPECT_EQ(replaced->player, 0);
  EXPECT_EQ(sim.unitAt(30, 13), nullptr);
  EXPECT_EQ(sim.journal().count("spawnUnit 0 " + std::to_string(Units::L_INFANTRY_PRISONER)),
            2u);
}

// ---- Objectives reached while the intro still plays -----------------------------------------

// The intro blocks no input: the base may fall, or the outposts, before it has opened
// missions 1 and 3. Neither may be reopened or left without its ending.
struct EarlyCase {
  std::string name;
  std::vector<int> destroyed;
  bool captureBase;
  int mission;
  int progress;
};
[[maybe_unused]] void PrintTo(const EarlyCase& c, std::ostream* os) { *os << c.name; }

class MapL5_1Early : public MapL5_1Test, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(MapL5_1Early, ObjectiveReachedDuringTheIntroStaysReached) {
  const EarlyCase& c = GetParam();
  sim.startGame();
  sim.runFor(3);
  ASSERT_EQ(status(c.mission), MissionStatus::NOT_STARTED);
  for (int id : c.destroyed) ASSERT_TRUE(sim.destroyUnit(id));
  if (c.captureBase) {
    ASSERT_TRUE(sim.capture(kEngineer, kBase));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(c.mission), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.mission(c.mission)->progress, c.progress);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapL5_1Early,
    ::testing::Values(EarlyCase{"BaseCaptured", {}, true, M::CAPTURE_ENEMY_BASE, 0},
                      EarlyCase{"OutpostsWipedOut", {kOutpostNorth, kOutpostSouth, kOutpostEast},
                                false, M::DESTROY_ENEMY_OUTPOSTS, 3}),
    [](const auto& info) { return info.param.name; });

TEST_F(MapL5_1Test, BaseTakenInTheIntroStillWinsWithTheConvoy) {
  sim.startGame();
  sim.runFor(3);
  ASSERT_TRUE(sim.capture(kEngineer, kBase));
  ASSERT_TRUE(sim.settle());
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.capture(kInfantry, kSouthCrate));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
}

// ---- Defeat --------------------------------------------------------------------------------

// The last unit lost, then the player's crate: checkForEnd holds twice, the defeat
// shows once.
TEST_F(MapL5_1Test, DefeatReachedTwiceShowsOnce) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.capture(kEngineer, kEastCrate));
  ASSERT_TRUE(sim.settle());
  for (int id : {kTank, kInfantry, kEngineer, kInfantryTwo}) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.destroyUnit(kEastCrate));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(sim.journal().count("runForPlayer 0 missionFailed"), 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_FAILED"), 1u);
}

TEST_F(MapL5_1Test, OnlyMinesBarriersAndCratesLeftIsADefeat) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.build(0, Units::N_BARRIER_WIRE, 5, 5));
  ASSERT_TRUE(sim.build(0, Units::N_MINE_LAND, 6, 6));
  for (int id : {kTank, kInfantry, kEngineer}) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  ASSERT_TRUE(sim.destroyUnit(kInfantryTwo));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
}

// ---- Saved values ---------------------------------------------------------------------------

// The third outpost falls in the computer's turn and the game is saved before the
// player's turn plays the queue: the resumed game still ends mission 3.
TEST_F(MapL5_1Test, OutpostsEndingDueAtASaveIsNotLost) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.destroyUnit(kOutpostNorth));
  ASSERT_TRUE(sim.destroyUnit(kOutpostSouth));
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  ASSERT_TRUE(sim.destroyUnit(kOutpostEast));
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(status(M::DESTROY_ENEMY_OUTPOSTS), MissionStatus::IN_PROGRESS);
  saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(status(M::DESTROY_ENEMY_OUTPOSTS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.mission(M::DESTROY_ENEMY_OUTPOSTS)->progress, 3);
  // Squad 6 is no outpost.
  ASSERT_TRUE(sim.destroyUnit(kDunes));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("enemyOutpostsDestroyed")->asInt(), 3);
}

TEST_F(MapL5_1Test, CrateCounterStopsAtThree) {
  startAndPlayIntro();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(sim.capture(kEngineer, kEastCrate));
    ASSERT_TRUE(sim.capture(kOutpostEast, kEastCrate));  // the computer takes it back
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("enemySupplyCratesCapturedDestroyed")->asInt(), 3);
  EXPECT_EQ(scriptAs<Map>().getEnemySupplyCratesCapturedDestroyed(), 3);
}

// Only the defender of an attack is looked at, not the units an area attack hits.
TEST_F(MapL5_1Test, MaskedDefenderCutsceneNeedsTheDefenderItself) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.attack(kTank, kOutpostEast, 0, {kOutpostEast, kMaskedMg}));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.triggerRegistered("onAttacked"));
  ASSERT_TRUE(sim.attack(kTank, kMaskedAt, 0));
  ASSERT_TRUE(sim.attack(kTank, kMaskedMg, 0));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L5_1_PRIMARY1_FLAVOR3"), 1u);
}

// ---- Saved values ---------------------------------------------------------------------------

// A count a damaged save holds out of range is read back within it, as the
// setters would have kept it, and the log says so.
using SavedRangeCase = test_support::SavedRangeCase<Map, int (Map::*)() const>;

class MapL5_1Test_SavedRange : public MapL5_1Test,
                           public ::testing::WithParamInterface<SavedRangeCase> {};

TEST_P(MapL5_1Test_SavedRange, IsClampedWhenReadBack) {
  startAndPlayIntro();
  expectReadBackInRange(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MapL5_1Test_SavedRange,
    ::testing::Values(
        SavedRangeCase{"OutpostsPastTheTarget", "enemyOutpostsDestroyed", 8, 3,
                       &Map::getEnemyOutpostsDestroyed},
        SavedRangeCase{"OutpostsBelowNothing", "enemyOutpostsDestroyed", -3, 0,
                       &Map::getEnemyOutpostsDestroyed},
        SavedRangeCase{"DeliveriesPastTheCrateAreas", "numberOfEnemyDeliveries", 7, 3,
                       &Map::getNumberOfEnemyDeliveries},
        SavedRangeCase{"DeliveriesBelowNothing", "numberOfEnemyDeliveries", -2, 0,
                       &Map::getNumberOfEnemyDeliveries},
        SavedRangeCase{"CratesPastTheTarget", "enemySupplyCratesCapturedDestroyed", 5, 3,
                       &Map::getEnemySupplyCratesCapturedDestroyed}),
    test_support::ByName());

}  // namespace
