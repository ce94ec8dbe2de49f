#include "shared/constants.h"

#include <gtest/gtest.h>

#include <string_view>

#include "shared/constant_names.h"
#include "shared/units.h"

namespace {

// The values that are easy to get wrong: the gaps in the button ids, the
// engine's large ability and faction ids, and the entries beside them.
TEST(Constants, EngineIdsWithGapsAndLargeNumbers) {
    struct Case {
        std::string_view what;
        int actual;
        int expected;
    };
    const Case cases[] = {
        {"InteractionButton::NONE", InteractionButton::NONE, -1},
        {"InteractionButton::SUPPLY", InteractionButton::SUPPLY, 0},
        {"InteractionButton::FORTIFY", InteractionButton::FORTIFY, 11},
        {"InteractionButton::SUPPRESS", InteractionButton::SUPPRESS, 23},
        {"InteractionButton::TRANSPORT_UNLOAD_1", InteractionButton::TRANSPORT_UNLOAD_1, 24},
        {"InteractionButton::TRANSPORT_UNLOAD_5", InteractionButton::TRANSPORT_UNLOAD_5, 28},
        {"InteractionButton::FOLDING_INFANTRY", InteractionButton::FOLDING_INFANTRY, 123},
        {"InteractionButton::FOLDING_SEA", InteractionButton::FOLDING_SEA, 126},
        {"InteractionButton::REINFORCEMENT", InteractionButton::REINFORCEMENT, 1000},
        {"InteractionButton::BUILDER", InteractionButton::BUILDER, 2000},
        {"InteractionButton::SWITCH", InteractionButton::SWITCH, 4000},
        {"GlobalAbility::MENU", GlobalAbility::MENU, 101},
        {"GlobalAbility::AIRSTRIKE", GlobalAbility::AIRSTRIKE, 400017114},
        {"GlobalAbility::AIRSTRIKE_TUT", GlobalAbility::AIRSTRIKE_TUT, 407835912},
        {"GlobalAbility::AIRSTRIKE_CUTSCENE1", GlobalAbility::AIRSTRIKE_CUTSCENE1, 298156913},
        {"GlobalAbility::AIRSTRIKE_CUTSCENE2", GlobalAbility::AIRSTRIKE_CUTSCENE2, 321126323},
        {"GlobalAbility::PARATROOPER", GlobalAbility::PARATROOPER, 82221529},
        {"GlobalAbility::PARATROOPER_NO_ENGI", GlobalAbility::PARATROOPER_NO_ENGI, 597123728},
        {"GlobalAbility::RADAR", GlobalAbility::RADAR, 1390634067},
        {"FactionId::AXIS", FactionId::AXIS, 761145918},
        {"FactionId::ALLIES", FactionId::ALLIES, 1695956604},
        {"ControllerButton::DPAD_UP", ControllerButton::DPAD_UP, 1},
        {"ControllerButton::FACE_DOWN", ControllerButton::FACE_DOWN, 6},
        {"ControllerButton::MODE", ControllerButton::MODE, 15},
        {"ComponentType::DEALER", ComponentType::DEALER, 4},
        {"ComponentType::CHARGE", ComponentType::CHARGE, 21},
        {"ComponentType::TRENCHIFY", ComponentType::TRENCHIFY, 26},
        {"AiOrderFlag::FLAG_DONT_MOVE", AiOrderFlag::FLAG_DONT_MOVE, 12},
        {"AiOrderFlag::FLAG_STAY_IN_RADIUS", AiOrderFlag::FLAG_STAY_IN_RADIUS, 15},
        {"AiOrder::MOVE", AiOrder::MOVE, 2},
        {"MissionStatus::ACCOMPLISHED", MissionStatus::ACCOMPLISHED, 3},
        {"AiState::MOVE_AGGRESSIVE", AiState::MOVE_AGGRESSIVE, 9},
        {"FaceDirection::SOUTHWEST", FaceDirection::SOUTHWEST, 5},
        {"OrderErrorCodes::CAN_NOT_UNLOAD", OrderErrorCodes::CAN_NOT_UNLOAD, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Base + offset names a button of its own: the second supply component, the
// purchase button of a template, the engineer's metal barrier.
TEST(Constants, ButtonBasesPlusOffsets) {
    EXPECT_EQ(InteractionButton::SUPPLY + 1, 1);
    EXPECT_EQ(InteractionButton::REINFORCEMENT + Units::L_INFANTRY_MG, 1004);
    EXPECT_EQ(InteractionButton::REINFORCEMENT + Units::X_BUILDING_AIRFIELD, 1063);
    EXPECT_EQ(InteractionButton::BUILDER + Units::N_BARRIER_METAL, 2067);
    EXPECT_EQ(InteractionButton::SWITCH + Units::L_TANK_CRUISER_COMET, 4104);
}

// A built button id must never coincide with another button: supply indices
// 0-10 stay below FORTIFY, and template offsets 1-107 stay clear of the next
// base. The name table knows only the plain entries, so every built id other
// than the base itself must have no name.
TEST(Constants, BuiltButtonIdsDoNotCollideWithPlainButtons) {
    for (int index = 1; index <= 10; ++index)
        EXPECT_EQ(constant_names::interactionButtonName(InteractionButton::SUPPLY + index), "")
            << "supply index " << index;
    for (int base : {InteractionButton::REINFORCEMENT, InteractionButton::BUILDER, InteractionButton::SWITCH})
        for (int id = Units::GOD_ALMIGHTY; id <= Units::L_INFANTRY_ENGINEER_FACTORY; ++id)
            EXPECT_EQ(constant_names::interactionButtonName(base + id), "") << base << " + " << id;
}

}  // namespace
