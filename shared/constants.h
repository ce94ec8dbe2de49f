// Constants: the enumerations that scripts hand to the engine or compare with
// what the engine returns.
//
// The values are the engine's own ids, gaps and large numbers included, so
// they are written out here rather than counted. Each enumeration is a
// namespace of plain ints: an entry goes to the engine interface as it stands,
// and button ids can be built by adding to a base.
//
//   setMissionStatus(KILL_TANKS, MissionStatus::ACCOMPLISHED);
//   enableOrderFlag(orderId, AiOrderFlag::FLAG_DONT_MOVE);
//   enableInteractionButton(InteractionButton::REINFORCEMENT + Units::L_INFANTRY_MG);
//
// InteractionButton, GlobalAbility, ControllerButton and FactionId are also
// named by tools outside the scripts (scenario files); their entries are
// written as lists that constant_names.cpp expands into its name tables.
#pragma once

// Expands one entry of the lists below into a constant.
#define MISSION_DEFINE_CONSTANT(name, value) inline constexpr int name = value;

// Kinds of unit components switched with disableComponent/enableComponent,
// together with the component's index within its kind (0 for the first).
namespace ComponentType {
inline constexpr int ROTATION = 0;
inline constexpr int MOVEMENT = 1;
inline constexpr int ATTACK_HANDLER = 2;
inline constexpr int ATTACK = 3;
inline constexpr int DEALER = 4;
inline constexpr int CAPTURE = 5;
inline constexpr int SUPPLY = 6;
inline constexpr int SUPPLIER = 7;
inline constexpr int SUPPLYABLE = 8;
inline constexpr int FORTIFY = 9;
inline constexpr int CAMOUFLAGE = 10;
inline constexpr int MINE_LAYER = 11;
inline constexpr int DISARM_MINE = 12;
inline constexpr int DETECT_MINE = 13;
inline constexpr int BUILDER = 14;
inline constexpr int HUD = 15;
inline constexpr int BRIDGE_HANDLER = 16;
inline constexpr int TRANSFORM = 17;
inline constexpr int SELFDESTROY = 18;
inline constexpr int SMOKE_MORTAR = 19;
inline constexpr int SPRITE_TILE = 20;
inline constexpr int CHARGE = 21;
inline constexpr int LEADER = 22;
inline constexpr int SWITCH = 23;
inline constexpr int SUPPRESS = 24;
inline constexpr int STARS = 25;
inline constexpr int TRENCHIFY = 26;
}  // namespace ComponentType

// States of a computer squad. No script uses them.
namespace AiState {
inline constexpr int WAIT = 0;
inline constexpr int ATTACK = 1;
inline constexpr int DEFEND = 2;
inline constexpr int RETREAT = 3;
inline constexpr int SCOUTING = 4;
inline constexpr int AIRPLANE = 5;
inline constexpr int ATTACK_AGGRESSIVE = 6;
inline constexpr int PASSIVE = 7;
inline constexpr int MOVE = 8;
inline constexpr int MOVE_AGGRESSIVE = 9;
}  // namespace AiState

// The kind of a computer order, last argument of addOrder.
namespace AiOrder {
inline constexpr int ATTACK = 0;
inline constexpr int DEFEND = 1;
inline constexpr int MOVE = 2;
}  // namespace AiOrder

// Refinements of an order, set with enableOrderFlag, cleared with disableOrderFlag.
namespace AiOrderFlag {
inline constexpr int FLAG_ATTACK_IN_MOVE_ORDER = 0;      // attack while carrying out a move
inline constexpr int FLAG_AVOID_ENEMY = 1;               // keep away from enemies on the way
inline constexpr int FLAG_STACK_TOGETHER = 2;            // the squad stays together while moving
inline constexpr int FLAG_KILL_ALL_AT_WAY = 3;           // attack every enemy met on the way
inline constexpr int FLAG_ATTACK_ALL_IN_RANGE = 4;       // attack everything in range
inline constexpr int FLAG_SEARCH_AREA_AFTER_ATTACK = 5;  // search the radius once the visible enemies are gone
inline constexpr int FLAG_CAPTURE_TARGET = 6;            // capture the target
inline constexpr int FLAG_ONLY_ATTACK_IN_AREA = 7;       // hold position; do not follow a retreating enemy
inline constexpr int FLAG_CONTINUE_TO_ATTACK = 8;        // the attack does not end when its area is clear
inline constexpr int FLAG_UNLOAD_UNIT_AFTER_MOVEMENT = 9;
inline constexpr int FLAG_MOVE_END_ALL_IN_AREA = 10;     // the move ends when every unit is inside the radius
inline constexpr int FLAG_MOVE_END_ALL_NEAR_AREA = 11;   // ... or within a tile or two of it
inline constexpr int FLAG_DONT_MOVE = 12;                // the squad holds its position
inline constexpr int FLAG_USE_CHARGE = 13;
inline constexpr int FLAG_USE_SUPPRESSION = 14;
inline constexpr int FLAG_STAY_IN_RADIUS = 15;
}  // namespace AiOrderFlag

// Buttons of a selected unit, for the button operations and the button
// triggers' filter. Four entries are bases to which a number is added:
// SUPPLY + the index of the unit's supply component (at most 10),
// REINFORCEMENT + the template id offered for purchase, BUILDER + the
// template id an engineer builds, SWITCH + the template id switched to.
#define MISSION_INTERACTION_BUTTONS(X) \
    X(NONE, -1)                        \
    X(SUPPLY, 0)                       \
    X(FORTIFY, 11)                     \
    X(CAMOUFLAGE, 12)                  \
    X(TRANSPORT, 13)                   \
    X(INSTANT_SUPPLY_SINGLE, 14)       \
    X(INSTANT_SUPPLY_FULL, 15)         \
    X(ATTACK, 16)                      \
    X(RUN_SILENT, 17)                  \
    X(LAY_MINES, 18)                   \
    X(DETECT_MINES, 19)                \
    X(DISARM_MINE, 20)                 \
    X(SELFDESTROY, 21)                 \
    X(SMOKEMORTAR, 22)                 \
    X(SUPPRESS, 23)                    \
    X(TRANSPORT_UNLOAD_1, 24)          \
    X(TRANSPORT_UNLOAD_2, 25)          \
    X(TRANSPORT_UNLOAD_3, 26)          \
    X(TRANSPORT_UNLOAD_4, 27)          \
    X(TRANSPORT_UNLOAD_5, 28)          \
    X(FOLDING_INFANTRY, 123)           \
    X(FOLDING_TANKS, 124)              \
    X(FOLDING_AIR, 125)                \
    X(FOLDING_SEA, 126)                \
    X(REINFORCEMENT, 1000)             \
    X(BUILDER, 2000)                   \
    X(SWITCH, 4000)
namespace InteractionButton {
MISSION_INTERACTION_BUTTONS(MISSION_DEFINE_CONSTANT)
}  // namespace InteractionButton

// The state of a mission.
namespace MissionStatus {
inline constexpr int NOT_STARTED = 0;
inline constexpr int IN_PROGRESS = 1;
inline constexpr int FAILED = 2;
inline constexpr int ACCOMPLISHED = 3;
}  // namespace MissionStatus

// The six facings of a hex tile. No script uses them.
namespace FaceDirection {
inline constexpr int SOUTHEAST = 0;
inline constexpr int EAST = 1;
inline constexpr int NORTHEAST = 2;
inline constexpr int NORTHWEST = 3;
inline constexpr int WEST = 4;
inline constexpr int SOUTHWEST = 5;
}  // namespace FaceDirection

// Game-pad buttons, for the controller button graphic and the release trigger.
#define MISSION_CONTROLLER_BUTTONS(X) \
    X(DPAD_UP, 1)                     \
    X(DPAD_DOWN, 2)                   \
    X(DPAD_LEFT, 3)                   \
    X(DPAD_RIGHT, 4)                  \
    X(FACE_UP, 5)                     \
    X(FACE_DOWN, 6)                   \
    X(FACE_LEFT, 7)                   \
    X(FACE_RIGHT, 8)                  \
    X(SHOULDER_L1, 9)                 \
    X(SHOULDER_R1, 10)                \
    X(THUMB_LEFT, 11)                 \
    X(THUMB_RIGHT, 12)                \
    X(SELECT, 13)                     \
    X(START, 14)                      \
    X(MODE, 15)
namespace ControllerButton {
MISSION_CONTROLLER_BUTTONS(MISSION_DEFINE_CONSTANT)
}  // namespace ControllerButton

// The engine's ids of the global abilities (ability triggers, runAbility,
// ability buttons). The large numbers are fixed by the engine's data.
#define MISSION_GLOBAL_ABILITIES(X)    \
    X(MENU, 101)                       \
    X(AIRSTRIKE, 400017114)            \
    X(AIRSTRIKE_TUT, 407835912)        \
    X(AIRSTRIKE_CUTSCENE1, 298156913)  \
    X(AIRSTRIKE_CUTSCENE2, 321126323)  \
    X(PARATROOPER, 82221529)           \
    X(PARATROOPER_NO_ENGI, 597123728)  \
    X(RADAR, 1390634067)
namespace GlobalAbility {
MISSION_GLOBAL_ABILITIES(MISSION_DEFINE_CONSTANT)
}  // namespace GlobalAbility

// The engine's ids of the two factions, for getPlayerByFactionID.
#define MISSION_FACTION_IDS(X) \
    X(AXIS, 761145918)         \
    X(ALLIES, 1695956604)
namespace FactionId {
MISSION_FACTION_IDS(MISSION_DEFINE_CONSTANT)
}  // namespace FactionId

// Errors of a computer order. No script uses them.
namespace OrderErrorCodes {
inline constexpr int CAN_NOT_MOVE = 0;
inline constexpr int PATH_EMPTY = 1;
inline constexpr int NO_PATH_FOUND = 2;
inline constexpr int NOT_IN_TARGET_AREA = 3;
inline constexpr int NO_TARGET_AVAILABLE = 4;
inline constexpr int NO_NEW_POS_CALCULATED = 5;
inline constexpr int CAN_NOT_UNLOAD = 6;
}  // namespace OrderErrorCodes

#undef MISSION_DEFINE_CONSTANT
