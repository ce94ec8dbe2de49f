// Map_Ai_Test: a developer map for the computer's order handling.
//
// Squad 1, placed by the map, gets one move order that attacks on its way;
// two missions show fixed progress from the start. Nothing else: no intro,
// no triggers, no gold, no victory or defeat, nothing kept for a resume.
#pragma once

#include "engine/map_registry.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class Map_Ai_Test : public MissionScript {
 public:
  explicit Map_Ai_Test(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int holdLine = 1;
    static constexpr int destroyLCTs = 2;
  };
  // The only squad given an order.
  static constexpr int orderedSquad = 1;

  const MissionTable missions;

  // ---- Initialisation ----
  void onGameStart();

  // ---- Developer hooks ----
  // Nothing calls it.
  void test();
};

void registerMap_Ai_Test(engine::MapRegistry& registry);

}  // namespace maps
