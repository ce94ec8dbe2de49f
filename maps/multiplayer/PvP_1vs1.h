// PvP_1vs1: a match between two people, one commanding the Allies and one the
// Axis, on a map with nothing of its own: the goals, the players found by
// faction and the end checks of every such match, no cutscenes, no computer
// squads and nothing kept in the save dictionary.
#pragma once

#include "engine/map_registry.h"
#include "shared/match_script.h"

namespace maps {

class PvP_1vs1 : public MatchScript {
 public:
  explicit PvP_1vs1(const engine::EngineInterfaces& engine);

  // ---- Start ----
  // leaderInMission: -1 for the two destroy goals, anything else for the leader goal.
  void onGameStart(int leaderInMission);
};

void registerPvP_1vs1(engine::MapRegistry& registry);

}  // namespace maps
