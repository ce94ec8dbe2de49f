// Where the units the engine creates stand, and where a scripted move onto a
// held tile ends.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/hex.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/case_names.h"

namespace sim_test {
namespace {

using sim::Tile;

// Far enough from the edges of the map that every tile within distance 2 lies on it.
constexpr Tile kCentre{10, 10};

struct SpawnCase {
  const char* name;
  // Passed to withinRadius: 0 holds the centre alone, 1 adds its six neighbours, and 2 makes 19
  // tiles in all.
  int heldRadius;              // every tile within it is held (-1: none)
  std::vector<Tile> alsoHeld;  // more held tiles
  // Read only when heldRadius is 0 or more; with -1 the loop that uses it does not run, so those
  // cases put 0 here.
  int centreTemplate;          // what holds the centre, when held
  int centrePlayer;
  int spawnTemplate;
  Tile target;
  std::optional<Tile> expected;  // nullopt: nothing spawned
  bool inside;                   // seated in the unit on the centre
};

class SpawnPlacement : public SimTest, public ::testing::WithParamInterface<SpawnCase> {};

// Fills the tiles the case asks for, spawns one unit from the start script, then checks where it
// stands through both the simulator's record and the script's own view.
TEST_P(SpawnPlacement, StandsOnTheNearestFreeTile) {
  const SpawnCase& c = GetParam();
  int id = 1;
  // Ids count up from 1 in the order of placing. The ASSERT returns from this lambda only, not
  // from the test.
  auto hold = [&](Tile t, int templateId, int player) {
    sim::UnitSpec u;
    u.id = id++;
    u.templateId = templateId;
    u.player = player;
    u.x = t.first;
    u.y = t.second;
    ASSERT_TRUE(sim.placeUnit(u)) << t.first << "," << t.second;
  };
  // Only the centre takes the case's template and player. The tiles round it get player 1's tank
  // destroyers, which are there to block.
  for (const Tile& t : sim::hex::withinRadius(kCentre, c.heldRadius))
    hold(t, t == kCentre ? c.centreTemplate : Units::L_TANK_DESTROYER, t == kCentre ? c.centrePlayer : 1);
  for (const Tile& t : c.alsoHeld) hold(t, Units::L_TANK_DESTROYER, 1);

  engine::UnitPtr spawned;
  // The tiles are filled before the start, so the script's spawn already finds them held.
  start([&](engine::ScriptManager& sm) {
    spawned = sm.spawnUnit(0, c.spawnTemplate, c.target.first, c.target.second, 4);
  });
  EXPECT_TRUE(errors().empty());
  // Having no place for the unit is not a script error: the call returns null, the journal says
  // "-> nothing" and the error list stays empty.
  if (!c.expected) {
    EXPECT_EQ(spawned, nullptr);
    EXPECT_TRUE(sim.journal().contains("-> nothing"));
    return;
  }
  ASSERT_NE(spawned, nullptr);
  const sim::UnitRecord* u = sim.unit(spawned->getId());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(Tile(u->x, u->y), *c.expected);
  // The script's tile must agree with the record, also for a unit seated in a bunker, which is
  // itself off the map.
  engine::TilePtr tile = spawned->getCurrentHexTile();
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(Tile(tile->getMapPositionX(), tile->getMapPositionY()), *c.expected);
  const sim::UnitRecord* centre = sim.unitAt(kCentre.first, kCentre.second);
  if (c.inside) {
    // The link is checked from both ends, the passenger's carrier and the carrier's cargo. A
    // lookup at the centre gives the bunker, not the unit inside.
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(u->carrier, centre->id);
    EXPECT_EQ(centre->cargo, std::vector<int>{u->id});
    EXPECT_FALSE(u->onMap);
  } else {
    EXPECT_TRUE(u->onMap);
    // The same pointer shows that the tile lookup knows the new unit.
    EXPECT_EQ(sim.unitAt(u->x, u->y), u);
  }
}

// Ring order: the left neighbour, then clockwise; distance 1 before 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnPlacement,
    ::testing::Values(
        SpawnCase{"Free", -1, {}, 0, 0, Units::L_INFANTRY_MG, kCentre, kCentre, false},
        SpawnCase{"OwnEmptyBunker", 0, {}, Units::N_EMPLACEMENT_BUNKER, 0, Units::L_INFANTRY_MG,
                  kCentre, kCentre, true},
        SpawnCase{"OwnEmptyMachineGunNest", 0, {}, Units::N_EMPLACEMENT_MG_NEST, 0,
                  Units::L_INFANTRY_ENGINEER, kCentre, kCentre, true},
        SpawnCase{"EnemyBunker", 0, {}, Units::N_EMPLACEMENT_BUNKER, 1, Units::L_INFANTRY_MG,
                  kCentre, Tile{9, 10}, false},
        SpawnCase{"TankOntoOwnBunker", 0, {}, Units::N_EMPLACEMENT_BUNKER, 0,
                  Units::L_TANK_INFANTRY_MATILDA, kCentre, Tile{9, 10}, false},
        SpawnCase{"Ring1Left", 0, {}, Units::L_TANK_DESTROYER, 1, Units::L_INFANTRY_MG, kCentre,
                  Tile{9, 10}, false},
        SpawnCase{"Ring1ClockwiseAfterTheLeft", 0, {{9, 10}, {9, 9}, {10, 9}},
                  Units::L_TANK_DESTROYER, 1, Units::L_INFANTRY_MG, kCentre, Tile{11, 10}, false},
        SpawnCase{"Ring1LastTile", 0, {{9, 10}, {9, 9}, {10, 9}, {11, 10}, {10, 11}},
                  Units::L_TANK_DESTROYER, 1, Units::L_INFANTRY_MG, kCentre, Tile{9, 11}, false},
        SpawnCase{"Ring2Left", 1, {}, Units::L_TANK_DESTROYER, 1, Units::L_INFANTRY_MG, kCentre,
                  Tile{8, 10}, false},
        SpawnCase{"Ring2ClockwiseAfterTheLeft", 1, {{8, 10}}, Units::L_TANK_DESTROYER, 1,
                  Units::L_INFANTRY_MG, kCentre, Tile{8, 9}, false},
        SpawnCase{"Full", 2, {}, Units::L_TANK_DESTROYER, 1, Units::L_INFANTRY_MG, kCentre,
                  std::nullopt, false},
        // Off-map neighbours are skipped: (-1, 10) and (-1, 9) lie off the map.
        SpawnCase{"AtTheEdge", -1, {{0, 10}}, 0, 0, Units::L_INFANTRY_MG, Tile{0, 10}, Tile{0, 9},
                  false},
        SpawnCase{"OffTheMap", -1, {}, 0, 0, Units::L_INFANTRY_MG, Tile{-1, 10}, std::nullopt,
                  false}),
    test_support::ByName());

// A transporter takes the nearest free tile and its cargo rides in it; a
// paratrooper lands beside a held tile, the drop reporting both tiles.
TEST_F(SimTest, TransporterAndParatrooperOntoAHeldTileStandBesideIt) {
  unit(1, Units::L_TANK_DESTROYER, 1, 5, 5);
  unit(2, Units::L_TANK_DESTROYER, 1, 20, 20);
  engine::UnitPtr truck;
  start([&](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnDropUnitTrigger(-1, -1, -1, 20, 20, "onDrop", "drop");
    // Tile 5,5 is held by unit 1, so the truck takes the left neighbour, 4,5, the first tile of
    // the ring order.
    truck = sm.spawnUnitWithTransporter(0, Units::L_TRUCK_INFANTRY_MOUNT, Units::L_INFANTRY_MG, 5, 5, 0);
  });
  ASSERT_NE(truck, nullptr);
  EXPECT_EQ(Tile(truck->getX(), truck->getY()), Tile(4, 5));
  // The cargo's id follows directly after the truck's.
  const sim::UnitRecord* cargo = sim.unit(truck->getId() + 1);
  ASSERT_NE(cargo, nullptr);
  EXPECT_EQ(cargo->carrier, truck->getId());
  engine::TilePtr cargoTile = cargo->getCurrentHexTile();
  ASSERT_NE(cargoTile, nullptr);
  EXPECT_EQ(Tile(cargoTile->getMapPositionX(), cargoTile->getMapPositionY()), Tile(4, 5));
  EXPECT_TRUE(sim.journal().contains("carrying " + std::to_string(cargo->id) + " at 4,5"));

  // Run after the start script, which registered the drop trigger. Tile 20,20 is held by unit 2,
  // so the landing is on its left neighbour, 19,20.
  inCall([](engine::ScriptManager& sm) {
    sm.runAbility(0, Units::L_INFANTRY_MG, 0, GlobalAbility::PARATROOPER, 20, 20, 0);
  });
  EXPECT_EQ(logs(), std::vector<std::string>{"onDrop 20,20 landed 19,20 unit 1002"});
  EXPECT_TRUE(errors().empty());
}

// A carried unit reads its carrier's tile wherever the carrier goes.
TEST_F(SimTest, ACarriedUnitIsOnItsCarriersTile) {
  unit(1, Units::L_TRUCK_INFANTRY_MOUNT, 0, 5, 5);
  unit(2, Units::L_INFANTRY_MG, 0, 6, 5);
  start();
  // The carrier comes first and the passenger second.
  ASSERT_TRUE(sim.occupy(1, 2));
  // Moved after the boarding, so a tile remembered from before, 6,5 or 5,5, would fail the check.
  ASSERT_TRUE(sim.moveUnit(1, 12, 7));
  const sim::UnitRecord* carried = sim.unit(2);
  ASSERT_NE(carried, nullptr);
  engine::TilePtr t = carried->getCurrentHexTile();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Tile(t->getMapPositionX(), t->getMapPositionY()), Tile(12, 7));
  // The tile lookup gives the truck, not its passenger.
  EXPECT_EQ(sim.unitAt(12, 7)->id, 1);
}

struct ScriptedMoveCase {
  const char* name;
  int heldRadius;               // tiles held round the target, by units other than the mover
  std::optional<Tile> expected;  // nullopt: the unit stays
};

// Four cases share one move from 2,2 towards kCentre and differ in how many tiles round it are
// held.
class ScriptedMove : public SimTest, public ::testing::WithParamInterface<ScriptedMoveCase> {};

// The enter-tile and moved triggers fire for the tile it ends on; with nowhere
// to go it stays, journaled as a refusal, not as an error.
TEST_P(ScriptedMove, OntoAHeldTileEndsOnTheNearestFreeOne) {
  const ScriptedMoveCase& c = GetParam();
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  // The widest case holds 19 tiles, so these ids run from 10 to 28 and stay clear of the mover's
  // id 1.
  int id = 10;
  for (const Tile& t : sim::hex::withinRadius(kCentre, c.heldRadius)) unit(id++, Units::L_TANK_DESTROYER, 1, t.first, t.second);
  // Both triggers are registered before the move, so that the move can fire them.
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnEnterTileTrigger(-1, -1, 0, -1, -1, false, "onTile", "enter");
    sm.addOnUnitMovedTrigger(0, -1, -1, "onUnit", "moved");
  });
  inCall([](engine::ScriptManager& sm) { sm.moveUnitEx(1, kCentre.first, kCentre.second, true); });
  const sim::UnitRecord* u = sim.unit(1);
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(errors().empty());
  EXPECT_EQ(sim.errorCount(), 0u);
  if (!c.expected) {
    // A move that is refused must fire neither trigger, so the script's log stays empty.
    EXPECT_EQ(Tile(u->x, u->y), Tile(2, 2));
    EXPECT_TRUE(logs().empty());
    EXPECT_TRUE(sim.journal().contains("the unit stays"));
    return;
  }
  EXPECT_EQ(Tile(u->x, u->y), *c.expected);
  // The whole log is compared, so each trigger fires exactly once, enter-tile before moved. For
  // Ring1 that is "onTile 9 10" and then "onUnit 1"; the held target is not reported.
  EXPECT_EQ(logs(), (std::vector<std::string>{
                        "onTile " + std::to_string(c.expected->first) + " " + std::to_string(c.expected->second),
                        "onUnit 1"}));
}

// With the centre held the unit ends on 9,10, and with the first ring held too on 8,10. With
// distance 2 full it stays, although tiles further out are free: the search goes no further than
// two rings.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptedMove,
                         ::testing::Values(ScriptedMoveCase{"Free", -1, kCentre},
                                           ScriptedMoveCase{"Ring1", 0, Tile{9, 10}},
                                           ScriptedMoveCase{"Ring2", 1, Tile{8, 10}},
                                           ScriptedMoveCase{"Full", 2, std::nullopt}),
                         test_support::ByName());

}  // namespace
}  // namespace sim_test
