// Units: the engine's unit templates by id.
//
// A map never holds a unit kind in any other form: it passes these ids to the
// engine (spawns, trigger filters, purchase buttons) and compares them with
// what getTemplateId returns. Maps also test kinds by ranges of ids, so the
// numbering is part of the interface: 1-3 test units, 4-33 Allied, 34-63 Axis
// (each Axis id is its Allied counterpart + 30), 64-71 neutral, 72-98
// tutorial, 99-107 special. The range tests below name their ends by entry,
// so a reader sees which kinds a test takes in.
//
//   if (Units::isAxisTank(unit->getTemplateId())) ...
//   spawnUnit(AI_ID, Units::X_LEADER_CAR, 12, 4, 7);
//
// The list itself lives in units.inc, which constant_names.cpp expands too.
#pragma once

namespace Units {

#define MISSION_UNIT_TEMPLATE(name, id) inline constexpr int name = id;
#include "shared/units.inc"
#undef MISSION_UNIT_TEMPLATE

// Every test and side template: what a building may offer for purchase.
constexpr bool isPurchasable(int id) { return id >= GOD_ALMIGHTY && id <= X_BUILDING_AIRFIELD; }

constexpr bool isAlliedUnit(int id) { return id >= L_INFANTRY_MG && id <= L_BUILDING_AIRFIELD; }
constexpr bool isAxisUnit(int id) { return id >= X_INFANTRY_MG && id <= X_BUILDING_AIRFIELD; }

// A side's units without its headquarters and airfield.
constexpr bool isAlliedNonBuilding(int id) { return id >= L_INFANTRY_MG && id < L_BUILDING_HQ; }
constexpr bool isAxisNonBuilding(int id) { return id >= X_INFANTRY_MG && id < X_BUILDING_HQ; }

// Allied infantry, tanks, trucks and guns: no planes, no buildings.
constexpr bool isAlliedGroundUnit(int id) { return id >= L_INFANTRY_MG && id <= L_ARTILLERY_HOWITZER; }

// Everything below the first Allied plane: Allied ground units and the test units.
constexpr bool isAlliedGroundOrTestUnit(int id) {
    return id >= GOD_ALMIGHTY && id < L_PLANE_FIGHTER_LIGHT_MUSTANG;
}

// Axis units that fight: everything up to the dive bomber, so neither the
// medium bomber nor the buildings.
constexpr bool isAxisFightingUnit(int id) { return id >= X_INFANTRY_MG && id <= X_PLANE_BOMBER_DIVE; }

// Axis vehicles and guns: armoured car to howitzer, trucks included.
constexpr bool isAxisVehicleOrGun(int id) { return id >= X_TANK_ARMORED_CAR && id <= X_ARTILLERY_HOWITZER; }

// Axis tanks: the light tanks up to the tank destroyer; the armoured car and
// the leader car are no tanks.
constexpr bool isAxisTank(int id) { return id >= X_TANK_LIGHT_FIAT_L6 && id < X_LEADER_CAR; }

constexpr bool isAxisArtillery(int id) { return id >= X_ARTILLERY_AT && id <= X_ARTILLERY_HOWITZER; }
constexpr bool isAxisHybridGun(int id) { return id >= X_ARTILLERY_HYBRID_LAND && id <= X_ARTILLERY_HYBRID_AIR; }

constexpr bool isAxisPlane(int id) { return id >= X_PLANE_FIGHTER_LIGHT_FOLGORE && id <= X_PLANE_BOMBER_MEDIUM; }
constexpr bool isAxisPlaneExceptMediumBomber(int id) {
    return id >= X_PLANE_FIGHTER_LIGHT_FOLGORE && id <= X_PLANE_BOMBER_DIVE;
}

// A test or side template other than the Axis airfield; the neutral, tutorial
// and special blocks all lie above.
constexpr bool isBelowAxisAirfield(int id) { return id >= GOD_ALMIGHTY && id < X_BUILDING_AIRFIELD; }

constexpr bool isEmplacement(int id) {
    return id >= N_EMPLACEMENT_MG_NEST && id <= N_EMPLACEMENT_BUNKER_ROCK_RIGHT;
}

}  // namespace Units
