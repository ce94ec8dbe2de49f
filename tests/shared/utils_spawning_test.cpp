// Utils: spawning from tables, free neighbouring tiles and unit aids.
#include <optional>
#include <utility>

#include "shared/units.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

using SpawningTest = UtilsTest;
using TileXY = std::pair<int, int>;

// One search around the tile (x, y). The taken tiles are filled with units first, and an empty
// expected value means that no tile may be found.
struct NeighbourCase {
  const char* name;
  int x, y;
  std::vector<TileXY> taken;
  std::optional<TileXY> expected;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const NeighbourCase& c, std::ostream* os) { *os << c.name; }

class FreeNeighbour : public SpawningTest, public ::testing::WithParamInterface<NeighbourCase> {};

// On a 10 x 10 map.
TEST_P(FreeNeighbour, IsTheFirstFreeTileOnTheMapInScanOrder) {
  const NeighbourCase& c = GetParam();
  // The map size is set and the units are placed before start(), so the script finds the finished
  // map.
  sim.setMapSize(10, 10);
  int id = 1;
  // Ids simply count up from 1. Only the tiles matter here, so every unit is the same infantry of
  // player 0.
  for (auto [x, y] : c.taken) placeUnit(id++, Units::L_INFANTRY_MG, 0, x, y);
  start();
  engine::TilePtr tile;
  run([&] { tile = utils().getNextFreeNeighbouringHexTile(c.x, c.y); });
  if (!c.expected) {
    EXPECT_EQ(tile, nullptr);
  } else {
    // An ASSERT, because the next line reads the tile's position.
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(TileXY(tile->getMapPositionX(), tile->getMapPositionY()), *c.expected);
  }
}

// The scan goes above left, above right, left, right, below left, below right. Odd rows sit half a
// tile further right, so the upper and lower pairs depend on the row: (5, 5) starts at (5, 4), but
// (5, 4) starts at (4, 3). Tiles off the map are skipped, which leaves (0, 0) only (1, 0) and (0,
// 1). A centre off the map gives nothing even where a neighbour is on it, as (0, 2) is for (-1,
// 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, FreeNeighbour,
    ::testing::Values(
        NeighbourCase{"OddRowFirst", 5, 5, {}, TileXY{5, 4}},
        NeighbourCase{"OddRowOnlyLastFree", 5, 5, {{5, 4}, {6, 4}, {4, 5}, {6, 5}, {5, 6}},
                      TileXY{6, 6}},
        NeighbourCase{"EvenRowFirst", 5, 4, {}, TileXY{4, 3}},
        NeighbourCase{"EvenRowSameRow", 5, 4, {{4, 3}, {5, 3}, {4, 4}}, TileXY{6, 4}},
        NeighbourCase{"EvenRowOnlyLastFree", 5, 4, {{4, 3}, {5, 3}, {4, 4}, {6, 4}, {4, 5}},
                      TileXY{5, 5}},
        NeighbourCase{"CornerSkipsOffMap", 0, 0, {}, TileXY{1, 0}},
        NeighbourCase{"CornerBelow", 0, 0, {{1, 0}}, TileXY{0, 1}},
        NeighbourCase{"FarCornerOnlyOffMapLeft", 9, 9, {{8, 9}, {9, 8}}, std::nullopt},
        NeighbourCase{"AllTaken", 5, 5, {{5, 4}, {6, 4}, {4, 5}, {6, 5}, {5, 6}, {6, 6}},
                      std::nullopt},
        NeighbourCase{"OffTheMap", -1, 3, {}, std::nullopt},
        NeighbourCase{"OffTheMapFar", 10, 4, {}, std::nullopt}),
    test_support::ByName());

TEST_F(SpawningTest, ShortRowSpawnsForThePlayerAndSquadGiven) {
  start();
  int id = -1;
  // A short row holds template, x and y; the player and squad come as separate arguments. The long
  // row used below is player, template, x, y, squad.
  run([&] { id = utils().spawnUnitFromShortTable(1, 5, {Units::X_INFANTRY_MG, 4, 0}); });
  const sim::UnitRecord* unit = sim.unit(id);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->templateId, Units::X_INFANTRY_MG);
  EXPECT_EQ(unit->player, 1);
  EXPECT_EQ(unit->squad, 5);
  EXPECT_EQ(std::pair(unit->x, unit->y), std::pair(4, 0));
}

// A taken tile sends the unit to the nearest free one; only off the map gives -1.
TEST_F(SpawningTest, SpawnOnATakenTileStandsBesideItAndOffTheMapGivesMinusOne) {
  placeUnit(1, Units::L_INFANTRY_MG, 0, 3, 3);
  start();
  // Both start with a value the test would reject, so a callback that did not run cannot pass.
  int beside = -1, off = 0;
  run([&] {
    beside = utils().spawnUnitFromTable({1, Units::X_INFANTRY_MG, 3, 3, 2});
    off = utils().spawnUnitFromTable({1, Units::X_INFANTRY_MG, -1, 3, 2});
  });
  const sim::UnitRecord* unit = sim.unit(beside);
  ASSERT_NE(unit, nullptr);
  // This search has an order of its own: the neighbour scan tested above would try (3, 2) first
  // from (3, 3).
  EXPECT_EQ(std::pair(unit->x, unit->y), std::pair(2, 3));  // the left neighbour
  EXPECT_EQ(off, -1);
}

class FogSpawn : public SpawningTest {
 protected:
  // The fog area the engine offers around (15, 15), read through the script.
  std::vector<TileXY> fogArea() {
    std::vector<TileXY> tiles;
    run([&] {
      engine::ObjectListPtr area = sm().getNearestFogArea(15, 15, 3, false);
      // A failed ASSERT leaves only this lambda. fogArea() then returns an empty list, and the
      // size checks of its callers stop the test.
      ASSERT_NE(area, nullptr);
      for (int i = 0; i < area->getElementCount(); ++i) {
        auto tile = engine::castListElement<engine::HexTile>(area->getElement(i));
        tiles.emplace_back(tile->getMapPositionX(), tile->getMapPositionY());
      }
    });
    return tiles;
  }
};

TEST_F(FogSpawn, TemplatesTakeTheFogTilesInOrderForTheComputer) {
  start();
  // Read before anything is spawned, so that the new units cannot change the list they are
  // compared with.
  const std::vector<TileXY> area = fogArea();
  ASSERT_GE(area.size(), 3u);
  mark = sim.journal().size();
  std::optional<std::vector<int>> ids;
  const std::vector<int> templates = {Units::X_INFANTRY_MG, Units::X_INFANTRY_AT,
                                      Units::X_TANK_HEAVY};
  run([&] { ids = utils().spawnUnitsInFow(15, 15, 3, false, 8, templates); });
  // The ids come as an optional: an empty one means that no fog was found, so this must hold
  // before ids is read.
  ASSERT_TRUE(ids.has_value());
  ASSERT_EQ(ids->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // Ids, templates and fog tiles run in step: the unit with the i-th id has template i and
    // stands on tile i.
    const sim::UnitRecord* unit = sim.unit((*ids)[i]);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(TileXY(unit->x, unit->y), area[i]);
    EXPECT_EQ(unit->templateId, templates[i]);
    EXPECT_EQ(unit->player, 1);
    EXPECT_EQ(unit->squad, 8);
  }
  EXPECT_EQ(area[0], TileXY(15, 15)) << "the centre comes first";
  EXPECT_EQ(area[1], TileXY(14, 15)) << "then its left neighbour";
}

TEST_F(FogSpawn, MoreThanSevenTemplatesSpawnSevenAndSaySoOnce) {
  start();
  // Makes sure the limit comes from the area itself: seven tiles for nine templates leave two
  // without a place.
  ASSERT_EQ(fogArea().size(), 7u);
  mark = sim.journal().size();
  std::optional<std::vector<int>> ids;
  run([&] {
    ids = utils().spawnUnitsInFow(15, 15, 3, false, 8, std::vector<int>(9, Units::X_INFANTRY_MG));
  });
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(ids->size(), 7u);
  // Counted in the world as well, so the two templates left over produced no unit whose id was
  // merely not returned.
  EXPECT_EQ(sim.squadUnits(8).size(), 7u);
  EXPECT_EQ(sim.journal().count("to many units. only seven fow tiles available. rest of the "
                                "table will not be spawned",
                                mark),
            1u);
}

TEST_F(FogSpawn, NoFogAroundGivesNothingAndSaysSo) {
  start();
  run([&] {
    // Two layers cover the map, the black fog and the fog of war, and both are lifted around the
    // centre before the search.
    sm().revealBlackFog(15, 15, 1);
    sm().revealFogOfWar(15, 15, 1, true);
  });
  mark = sim.journal().size();
  // Starts as a present but empty list, so the missing value checked below can only come from the
  // call.
  std::optional<std::vector<int>> ids = std::vector<int>{};
  run([&] { ids = utils().spawnUnitsInFow(15, 15, 3, false, 8, {Units::X_INFANTRY_MG}); });
  EXPECT_FALSE(ids.has_value());
  EXPECT_TRUE(sim.journal().contains("error: no aoe fow found in this radius", mark));
  EXPECT_TRUE(sim.squadUnits(8).empty());
}

TEST_F(SpawningTest, TransporterKeepsItsCargoIdInTheDictionary) {
  start();
  int transporter = -1;
  run([&] {
    // The row describes the cargo and the last argument is the template of the truck. The id
    // returned is the truck's, so the cargo's id must be read from the dictionary.
    transporter =
        utils().spawnUnitInTransporter({1, Units::X_INFANTRY_MG, 6, 6, 3}, Units::X_TRUCK_INFANTRY_MOUNT);
  });
  const sim::UnitRecord* truck = sim.unit(transporter);
  ASSERT_NE(truck, nullptr);
  // Exactly one passenger, checked before cargo[0] is read below.
  ASSERT_EQ(truck->cargo.size(), 1u);
  auto kept = sim.dictValue("transportedUnit");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->asInt(), truck->cargo[0]);
}

struct CaptureCase {
  const char* name;
  // Owner 1 is the computer and 0 the player.
  std::vector<std::pair<TileXY, int>> around;  // tile, owner
  bool capturable;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class Capturable : public SpawningTest, public ::testing::WithParamInterface<CaptureCase> {};

// A building at (5, 5), an odd row.
TEST_P(Capturable, OnlyComputerUnitsBesideTheBuildingBlock) {
  const CaptureCase& c = GetParam();
  placeUnit(1, Units::X_BUILDING_HQ, 1, 5, 5);
  // Starts at 10 to stay clear of the building's id 1.
  int id = 10;
  for (auto [tile, owner] : c.around) {
    // The computer's units are planes, so the cases also show that a plane blocks a capture.
    placeUnit(id++, owner == 1 ? Units::X_PLANE_FIGHTER_HEAVY : Units::L_INFANTRY_MG, owner,
              tile.first, tile.second);
  }
  start();
  // Starts as the opposite of what is expected, so the call itself has to set it.
  bool result = !c.capturable;
  run([&] { result = utils().checkIfBuildingIsCapturable(1); });
  EXPECT_EQ(result, c.capturable);
}

// The six neighbours of a tile in an odd row, in the order of the neighbour scan. ringOf() picks
// tiles by index, so the order must stay: index 5 is (6, 6), below right.
const std::vector<TileXY> kAroundOdd = {{5, 4}, {6, 4}, {4, 5}, {6, 5}, {5, 6}, {6, 6}};

// Puts a unit of owner on all six tiles, except that the tile with index computerAt goes to the
// computer. The default -1 matches no index: ringOf(0) is all player units, while ringOf(0, 5) has
// a computer unit at (6, 6) only.
std::vector<std::pair<TileXY, int>> ringOf(int owner, int computerAt = -1) {
  std::vector<std::pair<TileXY, int>> out;
  for (std::size_t i = 0; i < kAroundOdd.size(); ++i) {
    out.push_back({kAroundOdd[i], static_cast<int>(i) == computerAt ? 1 : owner});
  }
  return out;
}

// The building belongs to the computer too, yet does not block itself, as the empty case shows. A
// computer unit at (7, 5) is two tiles away and does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capturable,
    ::testing::Values(CaptureCase{"Empty", {}, true},
                      CaptureCase{"PlayerUnitsAllAround", ringOf(0), true},
                      CaptureCase{"OneComputerPlaneBelowRight", ringOf(0, 5), false},
                      CaptureCase{"OneComputerUnitAlone", {{{4, 5}, 1}}, false},
                      CaptureCase{"ComputerUnitTwoAway", {{{7, 5}, 1}}, true}),
    test_support::ByName());

TEST_F(SpawningTest, CapturableCheckOfAMissingUnitIsFalse) {
  start();
  bool result = true;
  // No unit has id 99. The call must log the error and answer false rather than stop the script.
  run([&] { result = utils().checkIfBuildingIsCapturable(99); });
  EXPECT_FALSE(result);
  EXPECT_TRUE(sim.journal().contains("error: unit is nil", mark));
}

TEST_F(SpawningTest, UnitAidsSwitchTheUnitsAndRemoveThem) {
  placeUnit(1, Units::X_BUILDING_HQ, 1, 5, 5);
  placeUnit(2, Units::X_INFANTRY_MG, 1, 7, 7, 4);
  placeUnit(3, Units::X_INFANTRY_MG, 1, 8, 7, 4);
  start();
  run([&] {
    utils().setIsAttackable(1, false);
    utils().setCanBeCaptured(1, false);
    utils().setIsAttackable(99, false);  // no such unit: nothing
    // The squad aids take a list of unit ids, not a squad number.
    utils().camouflageSquad({2, 3});
  });
  EXPECT_FALSE(sim.unit(1)->attackable);
  EXPECT_FALSE(sim.unit(1)->capturable);
  EXPECT_TRUE(sim.unit(2)->camouflaged);
  EXPECT_TRUE(sim.unit(3)->camouflaged);
  // A run of its own, because the flags above can be read only while the units still exist.
  run([&] { utils().removeSquad({2, 3}); });
  EXPECT_EQ(sim.unit(2), nullptr);
  EXPECT_EQ(sim.unit(3), nullptr);
  EXPECT_EQ(opsSinceMark("removeUnitEx 2"), 1u);
}

}  // namespace
}  // namespace utils_test
