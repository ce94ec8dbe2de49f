#include "maps/all_maps.h"

namespace maps {

// Each map script defines its registration function next to its class; list
// it here so the linker keeps it.
void registerMap_L1_1(engine::MapRegistry&);
void registerMissionFramework(engine::MapRegistry&);
void registerMap_X1_1(engine::MapRegistry&);
void registerMap_X4_1(engine::MapRegistry&);
void registerMap_X4_2(engine::MapRegistry&);
void registerMap_X4_3(engine::MapRegistry&);
void registerMap_X5_1(engine::MapRegistry&);
void registerMap_X5_2(engine::MapRegistry&);
void registerMap_X5_3(engine::MapRegistry&);

const engine::MapRegistry& allMaps() {
  static const engine::MapRegistry registry = [] {
    engine::MapRegistry r;
    registerMissionFramework(r);
    registerMap_L1_1(r);
    registerMap_X1_1(r);
    registerMap_X4_1(r);
    registerMap_X4_2(r);
    registerMap_X4_3(r);
    registerMap_X5_1(r);
    registerMap_X5_2(r);
    registerMap_X5_3(r);
    return r;
  }();
  return registry;
}

}  // namespace maps
