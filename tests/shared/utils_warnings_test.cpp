// Utils: attack warnings.
#include "shared/text.h"
#include "shared/units.h"
#include "sim/world.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

// Checks who gets an attack warning, when it plays and what it shows. An attack report goes
// through attackedWarning(), which picks the units to warn of and hands each to a callback. The
// tests pass either a recorder or protectBuildingOrUnit(), which queues a cutscene. Warnings
// raised in the computer's turn wait for cutsceneQueue() in the player's turn, whereas
// stopAttackingBuilding() plays at once without the queue.
class WarningsTest : public UtilsTest {
 protected:
  // Builds the list of hit units in the order of the ids given, which is the order the results are
  // compared in. The units must have been placed before.
  std::shared_ptr<sim::ListObject> hitList(const std::vector<int>& ids) const {
    std::vector<engine::ListElement> elements;
    for (int id : ids) elements.emplace_back(unitObject(id));
    return std::make_shared<sim::ListObject>(std::move(elements));
  }
};

// Units: 1 an attacker tank of the computer, 2 a mine, 3 and 5 headquarters of
// the player, 4 a player tank.
struct DispatchCase {
  const char* name;
  int attacker;
  // Zero is a single attack and any other value an area attack, which the case with 7 checks.
  int isAoe;
  std::vector<int> hits;
  // Handed over beside the list; in each case it equals the number of hits.
  int hitCount;
  std::vector<int> warned;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class Dispatch : public WarningsTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, WarnsOfTheDefenderOrTheHitUnitsOfTheTemplate) {
  const DispatchCase& c = GetParam();
  placeUnit(1, Units::X_TANK_HEAVY, 1, 1, 1);
  // Mines are placed through a call of their own. This one belongs to the computer and is the
  // attacker in the mine cases.
  ASSERT_TRUE(sim.placeMine(test_support::unit(2, Units::N_MINE_LAND, 1, 0, 2, 1)));
  placeUnit(3, Units::L_BUILDING_HQ, 0, 3, 1);
  placeUnit(4, Units::L_TANK_MEDIUM_SHERMAN, 0, 4, 1);
  placeUnit(5, Units::L_BUILDING_HQ, 0, 5, 1);
  start();
  std::vector<int> warned;
  run([&] {
    // The defender is tank 4 in every case, while the template asked for is the headquarters. A
    // warning of 4 therefore shows that the template is not applied to a single attack.
    utils().attackedWarning(unitObject(c.attacker), c.isAoe, unitObject(4), hitList(c.hits),
                            c.hitCount,
                            [&](const engine::UnitPtr& unit) { warned.push_back(unit->getId()); },
                            Units::L_BUILDING_HQ);
  });
  // Read without settling first, so the callback has to be called during the report itself.
  EXPECT_EQ(warned, c.warned);
}

// Of the hits 3, 4 and 5 only the headquarters 3 and 5 are reported, as 4 is a tank. In an area
// attack the defender does not count: with 4 as the only hit nobody is warned. A mine as attacker
// gives no warning in either kind of attack.
INSTANTIATE_TEST_SUITE_P(
    Cases, Dispatch,
    ::testing::Values(
        DispatchCase{"SingleWarnsOfTheDefenderWhateverItsTemplate", 1, 0, {}, 0, {4}},
        DispatchCase{"MineSingle", 2, 0, {}, 0, {}},
        DispatchCase{"MineArea", 2, 1, {3, 4, 5}, 3, {}},
        DispatchCase{"AreaWarnsOfEachHitOfTheTemplate", 1, 1, {3, 4, 5}, 3, {3, 5}},
        DispatchCase{"AreaAnyNonZeroFlag", 1, 7, {5}, 1, {5}},
        DispatchCase{"AreaOnlyOtherTemplates", 1, 1, {4}, 1, {}},
        DispatchCase{"AreaHitNothing", 1, 1, {}, 0, {}}),
    test_support::ByName());

TEST_F(WarningsTest, CheckForAoeClassifiesAndListsTheHitUnits) {
  placeUnit(1, Units::X_TANK_HEAVY, 1, 1, 1);
  placeUnit(3, Units::L_BUILDING_HQ, 0, 3, 1);
  placeUnit(4, Units::L_TANK_MEDIUM_SHERMAN, 0, 4, 1);
  start();
  AoeResult single, area, none;
  run([&] {
    // A single attack gives kind -1 and no units, even though a hit list is passed along.
    single = utils().checkForAoe(unitObject(1), 0, unitObject(4), hitList({3}), 1);
    area = utils().checkForAoe(unitObject(1), 1, unitObject(4), hitList({4, 3}), 2);
    // Kind 0 is an area attack that hit nothing, to be told apart from the -1 of a single attack.
    none = utils().checkForAoe(unitObject(1), 1, unitObject(4), hitList({}), 0);
  });
  EXPECT_EQ(single.kind, -1);
  EXPECT_TRUE(single.units.empty());
  EXPECT_EQ(none.kind, 0);
  EXPECT_TRUE(none.units.empty());
  ASSERT_EQ(area.kind, 1);
  ASSERT_EQ(area.units.size(), 2u);
  // The units keep the order of the hit list, 4 before 3, and are not sorted by id.
  EXPECT_EQ(area.units[0]->getId(), 4);
  EXPECT_EQ(area.units[1]->getId(), 3);
}

// An area attack of the computer in its own turn hits two watched units; the
// warning plays once, in the player's next turn, for the second.
TEST_F(WarningsTest, SeveralReportsGiveOneWarningForTheLastUnit) {
  placeUnit(1, Units::X_ARTILLERY_HOWITZER, 1, 1, 1);
  placeUnit(3, Units::L_BUILDING_HQ, 0, 3, 1);
  placeUnit(4, Units::L_TANK_MEDIUM_SHERMAN, 0, 4, 1);
  // Stands far from unit 3, so the camera position at the end tells which of the two was warned
  // of.
  placeUnit(5, Units::L_BUILDING_HQ, 0, 8, 9);
  start();
  // Into the computer's turn, so that the warnings wait and can replace one another.
  sim.endTurn();
  run([&] {
    // Units 3 and 5 match the template, so protectBuildingOrUnit() is called twice, yet one queue
    // entry remains.
    utils().attackedWarning(unitObject(1), 1, unitObject(3), hitList({3, 4, 5}), 3,
                            &Utils::protectBuildingOrUnit, Units::L_BUILDING_HQ);
  });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(utils().queuedCutscenes().size(), 1u);
  EXPECT_TRUE(sim.world().subtitlesShown.empty());

  sim.endTurn();
  run([&] { utils().cutsceneQueue(); });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.world().subtitlesShown,
            std::vector<std::string>{"T_MISSION_BUILDING_ATTACKED_WARNING"});
  EXPECT_EQ(sim.world().camera.x, 8) << "the camera stays on the warned unit";
  EXPECT_EQ(sim.world().camera.y, 9);
  // Marker, cutscene mode and subtitle must all be gone once the warning has ended.
  EXPECT_TRUE(sim.world().markers.empty());
  EXPECT_FALSE(sim.world().cutscene);
  EXPECT_FALSE(sim.world().subtitle.has_value());
}

struct TextCase {
  const char* name;
  int templateId;
  const char* text;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class WarningText : public WarningsTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(WarningText, BuildingsAndCratesGetTheBuildingText) {
  // Owned by the player in each case, even the airfield and the crates, so that the text depends
  // on the template alone.
  placeUnit(3, GetParam().templateId, 0, 3, 1);
  start();
  // By name, as a map that hands the plain function on reaches it.
  run([&] {
    const engine::Value args[] = {unitObject(3)};
    ASSERT_TRUE(script->call("protectBuildingOrUnit", args));
  });
  // This is turn 0, a human turn, so the warning plays without ending the turn.
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.world().subtitlesShown, std::vector<std::string>{GetParam().text});
}

INSTANTIATE_TEST_SUITE_P(
    Templates, WarningText,
    ::testing::Values(
        TextCase{"Crates", Units::N_BUILDING_CRATES, "T_MISSION_BUILDING_ATTACKED_WARNING"},
        TextCase{"Airfield", Units::X_BUILDING_AIRFIELD, "T_MISSION_BUILDING_ATTACKED_WARNING"},
        TextCase{"LeaderTank", Units::L_LEADER_TANK, "T_MISSION_UNIT_ATTACKED_WARNING"},
        TextCase{"Sherman", Units::L_TANK_MEDIUM_SHERMAN, "T_MISSION_UNIT_ATTACKED_WARNING"}),
    test_support::ByName());

struct GoneCase {
  const char* name;
  bool destroy;  // destroyed before the warning plays, else owned by the computer
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

class WarnedUnitGone : public WarningsTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(WarnedUnitGone, ShowsNothing) {
  // The destroyed unit starts as the player's, so its loss is the only reason for silence; the
  // other one is the computer's from the start.
  placeUnit(3, Units::L_BUILDING_HQ, GetParam().destroy ? 0 : 1, 3, 1);
  start();
  sim.endTurn();
  run([&] { utils().protectBuildingOrUnit(unitObject(3)); });
  if (GetParam().destroy) {
    // Destroyed after the warning was raised and before the queue runs, so the unit has to be
    // looked up again when the warning plays.
    ASSERT_TRUE(sim.destroyUnit(3));
  }
  sim.endTurn();
  // Taken after the turn change, so that only cutscenes started by the queue run are counted.
  mark = sim.journal().size();
  run([&] { utils().cutsceneQueue(); });
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.world().subtitlesShown.empty());
  EXPECT_EQ(opsSinceMark("startCutscene"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WarnedUnitGone,
                         ::testing::Values(GoneCase{"Destroyed", true}, GoneCase{"Enemy", false}),
                         test_support::ByName());

TEST_F(WarningsTest, StopAttackingPlaysAtOnceUnlessTheBuildingIsHidden) {
  placeUnit(3, Units::N_BUILDING_CRATES, 0, 3, 1);
  sim::UnitSpec hidden = test_support::unit(6, Units::X_BUILDING_HQ, 1, 0, 6, 6);
  hidden.hidden = true;
  ASSERT_TRUE(sim.placeUnit(hidden));
  start();
  // Hidden buildings come first: with nothing shown so far, the subtitle list checked below holds
  // only the second call's text.
  run([&] { utils().stopAttackingBuilding(unitObject(6)); });
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.world().subtitlesShown.empty());
  EXPECT_EQ(opsSinceMark("startCutscene"), 0u);

  const double t0 = sim.clock();
  run([&] {
    const engine::Value args[] = {unitObject(3)};
    ASSERT_TRUE(script->call("stopAttackingBuilding", args));
  });
  // Checked before settle(), while the cutscene is still under way.
  EXPECT_TRUE(sim.world().cutscene) << "no queue: it plays inside the call";
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.world().subtitlesShown,
            std::vector<std::string>{"T_MISSION_BUILDING_ATTACKED_BY_PLAYER"});
  EXPECT_EQ(sim.world().camera.x, 3);
  EXPECT_EQ(sim.world().camera.y, 1);
  // 1 (start) + 2 (camera) + 2 + 1 (hide) + 1 (end)
  EXPECT_DOUBLE_EQ(sim.clock() - t0, 7);
  EXPECT_FALSE(sim.world().cutscene);
}

}  // namespace
}  // namespace utils_test
