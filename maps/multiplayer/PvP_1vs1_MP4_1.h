// PvP_1vs1_MP4_1: a match between two people with the goals, players and end
// checks of every such match, on a map whose supply depot (the placed unit
// with instance id 1) starts weakened: a fifth of its health and a tenth of
// its supplies. The depot is weakened once; a resumed match finds it as saved.
#pragma once

#include "engine/map_registry.h"
#include "shared/match_script.h"

namespace maps {

class PvP_1vs1_MP4_1 : public MatchScript {
 public:
  explicit PvP_1vs1_MP4_1(const engine::EngineInterfaces& engine);

  // ---- Constants ----
  static constexpr int depotId = 1;
  static constexpr double depotHealthFactor = 0.2;
  static constexpr double depotSupplyFactor = 0.1;

  // ---- Start ----
  void onGameStart(int leaderInMission);
  void weakenDepot();
};

void registerPvP_1vs1_MP4_1(engine::MapRegistry& registry);

}  // namespace maps
