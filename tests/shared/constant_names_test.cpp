/*
 * Checks the lookups between constant names and their numbers in both directions. Macro lists
 * expand into tables of names and values, and loops pass every row through the name lookup and
 * back. A few literal pairs pin entries independently of those lists, and the last test covers
 * input that must find nothing: an empty optional for a name, an empty string for a number.
 */
#include "shared/constant_names.h"

#include <gtest/gtest.h>

#include <string_view>

#include "shared/constants.h"
#include "shared/units.h"

namespace {

TEST(ConstantNames, EveryUnitTemplateRoundTrips) {
    struct Template {
        std::string_view name;
        int id;
    };
    // Each row takes its text from the stringized name and its number from the Units constant; the
    // macro's own id argument is not used.
    const Template all[] = {
#define MISSION_UNIT_TEMPLATE(name, id) {#name, Units::name},
#include "shared/units.inc"
#undef MISSION_UNIT_TEMPLATE
    };
    for (const Template& t : all) {
        EXPECT_EQ(constant_names::unitTemplateByName(t.name), t.id) << t.name;
        EXPECT_EQ(constant_names::unitTemplateName(t.id), t.name) << t.id;
    }
    EXPECT_EQ(constant_names::unitTemplateByName("X_LEADER_CAR"), 47);
    // The spelling is part of the expected name; the last test requires N_BUILDING_TANKFACTORY to
    // be unknown.
    EXPECT_EQ(constant_names::unitTemplateName(105), "N_BUILDING_TANKFACOTRY");
}

TEST(ConstantNames, EnumerationEntriesRoundTrip) {
    using Lookup = std::optional<int> (*)(std::string_view);
    using Name = std::string_view (*)(int);
    // Carrying both lookup functions in the row lets one loop serve four enumerations, each
    // checked against its own pair.
    struct Entry {
        std::string_view name;
        int value;
        Lookup byName;
        Name nameOf;
    };
    const Entry all[] = {
#define BUTTON(name, value) {#name, InteractionButton::name, constant_names::interactionButtonByName, constant_names::interactionButtonName},
        MISSION_INTERACTION_BUTTONS(BUTTON)
#undef BUTTON
#define ABILITY(name, value) {#name, GlobalAbility::name, constant_names::globalAbilityByName, constant_names::globalAbilityName},
        MISSION_GLOBAL_ABILITIES(ABILITY)
#undef ABILITY
#define PAD(name, value) {#name, ControllerButton::name, constant_names::controllerButtonByName, constant_names::controllerButtonName},
        MISSION_CONTROLLER_BUTTONS(PAD)
#undef PAD
#define FACTION(name, value) {#name, FactionId::name, constant_names::factionIdByName, constant_names::factionIdName},
        MISSION_FACTION_IDS(FACTION)
#undef FACTION
    };
    for (const Entry& e : all) {
        EXPECT_EQ(e.byName(e.name), e.value) << e.name;
        EXPECT_EQ(e.nameOf(e.value), e.name) << e.value;
    }
    EXPECT_EQ(constant_names::globalAbilityByName("RADAR"), 1390634067);
    EXPECT_EQ(constant_names::factionIdName(761145918), "AXIS");
    // Here -1 is a real value, so a missing name has to be reported by an empty optional and not
    // by -1.
    EXPECT_EQ(constant_names::interactionButtonByName("NONE"), -1);
}

TEST(ConstantNames, UnknownNamesAndValuesGiveNothing) {
    // Matching is exact: wrong case, a qualifier, a trailing space or a mere prefix all fail.
    for (std::string_view name : {"", "l_infantry_mg", "Units::L_INFANTRY_MG", "L_INFANTRY_MG ",
                                  "N_BUILDING_TANKFACTORY", "L_INFANTRY"})
        EXPECT_EQ(constant_names::unitTemplateByName(name), std::nullopt) << '"' << name << '"';
    // 0 and 108 lie just outside the template ids, 1 to 107.
    for (int id : {-1, 0, 108})
        EXPECT_EQ(constant_names::unitTemplateName(id), "") << id;

    EXPECT_EQ(constant_names::interactionButtonByName("REINFORCEMENT + L_INFANTRY_MG"), std::nullopt);
    EXPECT_EQ(constant_names::globalAbilityByName("AIRSTRIKE_CUTSCENE3"), std::nullopt);
    EXPECT_EQ(constant_names::controllerButtonByName("FACE_DOWN_"), std::nullopt);
    EXPECT_EQ(constant_names::factionIdByName("ALLIED"), std::nullopt);
    // Zero is tried for these three only, because among interaction buttons it is SUPPLY.
    EXPECT_EQ(constant_names::globalAbilityName(0), "");
    EXPECT_EQ(constant_names::controllerButtonName(0), "");
    EXPECT_EQ(constant_names::factionIdName(0), "");
}

}  // namespace
