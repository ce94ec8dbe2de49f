/*
 * Checks the unit template ids and the range tests built on them, without any simulator. One
 * table, generated from the same list that the production header draws its names from, feeds the
 * first three tests. The first pins every id to its place in the list; the next two then treat
 * runs of ids as blocks and compare the two sides. The last test sweeps each range function over
 * all ids and a little beyond, and a compile-time check closes the file.
 */
#include "shared/units.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Template {
    std::string_view name;
    int id;
};

// The include expands each list row through the macro defined just before it. Only the name is
// used: it is stringized for the text and looked up in Units for the id, so the tests see the
// compiled constant and not the number written in the row.
const std::vector<Template>& allTemplates() {
    static const std::vector<Template> list = {
#define MISSION_UNIT_TEMPLATE(name, id) {#name, Units::name},
#include "shared/units.inc"
#undef MISSION_UNIT_TEMPLATE
    };
    return list;
}

// The word after the side prefix: INFANTRY, TANK, LEADER, TRUCK, ...
std::string_view kindWord(std::string_view name) {
    // X_TANK_MEDIUM_PANZER_IV loses "X_" and is cut at the next underscore, giving "TANK". Without
    // an underscore, npos + 1 wraps to 0 and the whole name comes back.
    name.remove_prefix(name.find('_') + 1);
    return name.substr(0, name.find('_'));
}

TEST(Units, OneHundredSevenIdsInListOrderWithoutGaps) {
    const auto& list = allTemplates();
    ASSERT_EQ(list.size(), 107u);
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Index 0 must hold id 1 and index 106 id 107, so this one equality rules out gaps,
        // repeats and reordering of ids. Repeated names need the set below.
        EXPECT_EQ(list[i].id, static_cast<int>(i) + 1) << list[i].name;
        EXPECT_TRUE(names.insert(list[i].name).second) << "duplicate " << list[i].name;
    }
}

TEST(Units, BlocksHoldTheirOwnPrefixAndEndWhereExpected) {
    struct Block {
        std::string_view prefix;
        int first;
        int last;
        int expectedFirst;
        int expectedLast;
    };
    const Block blocks[] = {
        {"GOD_", Units::GOD_ALMIGHTY, Units::GOD_NOTSOMIGHTY_POKEY, 1, 3},
        {"L_", Units::L_INFANTRY_MG, Units::L_BUILDING_AIRFIELD, 4, 33},
        {"X_", Units::X_INFANTRY_MG, Units::X_BUILDING_AIRFIELD, 34, 63},
        {"N_", Units::N_BUILDING_CRATES, Units::N_EMPLACEMENT_BUNKER_ROCK_RIGHT, 64, 71},
        {"TUT_", Units::TUT_X_INFANTRY_MG, Units::TUT_L_INFANTRY_FLAME, 72, 98},
    };
    for (const Block& b : blocks) {
        EXPECT_EQ(b.first, b.expectedFirst) << b.prefix;
        EXPECT_EQ(b.last, b.expectedLast) << b.prefix;
        // The scan uses the block's actual bounds, not the expected ones, so a block that has
        // moved still gets its prefixes checked.
        for (const Template& t : allTemplates())
            if (t.id >= b.first && t.id <= b.last) {
                EXPECT_TRUE(t.name.starts_with(b.prefix)) << t.name << " in block " << b.prefix;
            }
    }
    // Ids from 99 on belong to no block above, so a few of them are pinned singly.
    EXPECT_EQ(Units::L_INFANTRY_PRISONER, 99);
    EXPECT_EQ(Units::N_BUILDING_TANKFACOTRY, 105);
    EXPECT_EQ(Units::L_INFANTRY_ENGINEER_FACTORY, 107);
}

// The Axis block repeats the Allied block kind for kind, 30 higher: the same
// kind word at +30, and the same full name at +30 wherever both sides share it.
TEST(Units, AxisIdIsAlliedCounterpartPlusThirty) {
    std::map<std::string_view, int> byName;
    std::map<int, std::string_view> byId;
    for (const Template& t : allTemplates()) {
        byName[t.name] = t.id;
        byId[t.id] = t.name;
    }
    for (int allied = Units::L_INFANTRY_MG; allied <= Units::L_BUILDING_AIRFIELD; ++allied) {
        const std::string_view alliedName = byId.at(allied);
        const std::string_view axisName = byId.at(allied + 30);
        EXPECT_EQ(kindWord(alliedName), kindWord(axisName)) << alliedName << " vs " << axisName;
        // L_INFANTRY_MG, id 4, becomes X_INFANTRY_MG, which must then be 34. Where no such Axis
        // name exists, the kind word comparison above is the only check.
        const std::string sameKind = "X_" + std::string(alliedName.substr(2));
        if (auto it = byName.find(sameKind); it != byName.end()) {
            EXPECT_EQ(it->second, allied + 30) << sameKind;
        }
    }
    EXPECT_EQ(Units::X_LEADER_CAR, Units::L_LEADER_TANK + 30);
}

// Every range test against the inclusive numeric range it stands for, over
// every id and the values just outside the template ids.
TEST(Units, RangeTestsAcceptExactlyTheirRange) {
    struct Range {
        std::string_view name;
        bool (*test)(int);
        int low;
        int high;
    };
    const Range ranges[] = {
        {"isPurchasable", Units::isPurchasable, 1, 63},
        {"isAlliedUnit", Units::isAlliedUnit, 4, 33},
        {"isAxisUnit", Units::isAxisUnit, 34, 63},
        {"isAlliedNonBuilding", Units::isAlliedNonBuilding, 4, 31},
        {"isAxisNonBuilding", Units::isAxisNonBuilding, 34, 61},
        {"isAlliedGroundUnit", Units::isAlliedGroundUnit, 4, 26},
        {"isAlliedGroundOrTestUnit", Units::isAlliedGroundOrTestUnit, 1, 26},
        {"isAxisFightingUnit", Units::isAxisFightingUnit, 34, 60},
        {"isAxisVehicleOrGun", Units::isAxisVehicleOrGun, 39, 56},
        {"isAxisTank", Units::isAxisTank, 40, 46},
        {"isAxisArtillery", Units::isAxisArtillery, 52, 56},
        {"isAxisHybridGun", Units::isAxisHybridGun, 53, 54},
        {"isAxisPlane", Units::isAxisPlane, 57, 61},
        {"isAxisPlaneExceptMediumBomber", Units::isAxisPlaneExceptMediumBomber, 57, 60},
        {"isBelowAxisAirfield", Units::isBelowAxisAirfield, 1, 62},
        {"isEmplacement", Units::isEmplacement, 68, 71},
    };
    // Starting at -1 and ending at 108 catches a range left open at either end. For isAxisTank the
    // answer must flip between 39 and 40 and again between 46 and 47.
    for (const Range& r : ranges)
        for (int id = -1; id <= 108; ++id)
            EXPECT_EQ(r.test(id), id >= r.low && id <= r.high) << r.name << "(" << id << ")";

    // The cases the maps depend on, by name.
    EXPECT_TRUE(Units::isAxisFightingUnit(Units::X_PLANE_BOMBER_DIVE));
    EXPECT_FALSE(Units::isAxisFightingUnit(Units::X_PLANE_BOMBER_MEDIUM));
    EXPECT_FALSE(Units::isAxisFightingUnit(Units::X_BUILDING_HQ));
    EXPECT_FALSE(Units::isAxisTank(Units::X_TANK_ARMORED_CAR));
    EXPECT_FALSE(Units::isAxisTank(Units::X_LEADER_CAR));
    EXPECT_TRUE(Units::isAlliedGroundUnit(Units::L_LEADER_TANK));
    EXPECT_TRUE(Units::isAlliedGroundUnit(Units::L_TRUCK_INFANTRY_MOUNT));
    EXPECT_FALSE(Units::isAlliedGroundOrTestUnit(Units::L_PLANE_FIGHTER_LIGHT_MUSTANG));
    EXPECT_FALSE(Units::isAlliedGroundOrTestUnit(Units::L_TANK_CRUISER_COMET));
}

static_assert(Units::isAxisTank(Units::X_TANK_DESTROYER), "range tests are usable in constant expressions");

}  // namespace
