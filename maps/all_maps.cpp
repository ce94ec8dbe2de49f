/*
 * Builds the one registry of map scripts and hands out a read-only reference to it. The first call
 * to allMaps passes an empty registry through the registration functions one after another, and
 * each adds its own entries. Later calls return the same finished object without registering
 * again.
 */
#include "maps/all_maps.h"

namespace maps {

// Each map script defines its registration function next to its class; list
// it here so the linker keeps it.
void registerMap_L1_1(engine::MapRegistry&);
// These declarations must stay inside namespace maps with this exact signature, since the
// definitions live in the map sources; a mismatch shows up only when linking.
void registerMap_L1_2(engine::MapRegistry&);
void registerMap_L1_3(engine::MapRegistry&);
void registerMap_L2_1(engine::MapRegistry&);
void registerMap_L2_2(engine::MapRegistry&);
void registerMap_L3_3(engine::MapRegistry&);
void registerMap_L3_2(engine::MapRegistry&);
void registerMap_L2_3(engine::MapRegistry&);
void registerMap_L5_1(engine::MapRegistry&);
void registerMap_L4_2(engine::MapRegistry&);
void registerMap_L3_1(engine::MapRegistry&);
void registerMap_L4_1(engine::MapRegistry&);
void registerMap_L4_3(engine::MapRegistry&);
void registerMap_L5_2(engine::MapRegistry&);
void registerMissionFramework(engine::MapRegistry&);
void registerMap_L5_3(engine::MapRegistry&);
void registerMap_X1_1(engine::MapRegistry&);
void registerMap_X1_2(engine::MapRegistry&);
void registerMap_X1_3(engine::MapRegistry&);
void registerMap_X3_1(engine::MapRegistry&);
void registerMap_X2_3(engine::MapRegistry&);
void registerMap_X3_2(engine::MapRegistry&);
void registerMap_X3_3(engine::MapRegistry&);
void registerMap_X2_1(engine::MapRegistry&);
void registerMap_X2_2(engine::MapRegistry&);
void registerMap_X4_1(engine::MapRegistry&);
void registerMap_X4_2(engine::MapRegistry&);
void registerMap_X4_3(engine::MapRegistry&);
void registerMap_X5_1(engine::MapRegistry&);
void registerMap_X5_2(engine::MapRegistry&);
void registerMap_X5_3(engine::MapRegistry&);
void registerMap_Ai_Test(engine::MapRegistry&);
void registerTest(engine::MapRegistry&);
void registerTri_land_script(engine::MapRegistry&);
void registerPvP_1vs1(engine::MapRegistry&);
void registerPvP_1vs1_MP3_3(engine::MapRegistry&);
void registerPvP_1vs1_MP4_1(engine::MapRegistry&);
void registerPvP_1vs1_DESERT_STORM(engine::MapRegistry&);
void registerMap_Tutorial1(engine::MapRegistry&);
void registerMap_Tutorial2(engine::MapRegistry&);
void registerMap_Tutorial3(engine::MapRegistry&);

const engine::MapRegistry& allMaps() {
  // A function-local static is initialised on the first call, and the language makes concurrent
  // first callers wait until the lambda has finished. Filling a local r first lets the registry
  // itself be const.
  static const engine::MapRegistry registry = [] {
    engine::MapRegistry r;
    registerMissionFramework(r);
    // Passed by reference, so the entries gather in the same r; this call, for example, adds the
    // class Map_L1_1 under the name "Map_L1_1".
    registerMap_L1_1(r);
    registerMap_L1_2(r);
    registerMap_L1_3(r);
    registerMap_L2_1(r);
    registerMap_L2_2(r);
    registerMap_L3_3(r);
    registerMap_L3_2(r);
    registerMap_L2_3(r);
    registerMap_L5_1(r);
    registerMap_L4_2(r);
    registerMap_L3_1(r);
    registerMap_L4_1(r);
    registerMap_L5_2(r);
    registerMap_L5_3(r);
    registerMap_L4_3(r);
    registerMap_X1_1(r);
    registerMap_X1_2(r);
    registerMap_X1_3(r);
    registerMap_X3_1(r);
    registerMap_X2_3(r);
    registerMap_X3_2(r);
    registerMap_X3_3(r);
    registerMap_X2_1(r);
    registerMap_X2_2(r);
    registerMap_X4_1(r);
    registerMap_X4_2(r);
    registerMap_X4_3(r);
    registerMap_X5_1(r);
    registerMap_X5_2(r);
    registerMap_X5_3(r);
    registerMap_Ai_Test(r);
    registerTest(r);
    registerTri_land_script(r);
    registerPvP_1vs1(r);
    registerPvP_1vs1_MP3_3(r);
    registerPvP_1vs1_MP4_1(r);
    registerPvP_1vs1_DESERT_STORM(r);
    registerMap_Tutorial1(r);
    registerMap_Tutorial2(r);
    // A new map needs a call in this list as well as a declaration above. With the declaration
    // alone the program still builds, but the map is absent from the registry.
    registerMap_Tutorial3(r);
    return r;
  }();
  // The reference stays valid until static objects are destroyed at program exit, so callers may
  // hold on to it without a copy.
  return registry;
}

}  // namespace maps
