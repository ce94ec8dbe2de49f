/*
 * Sets up a two-player match that adds nothing to MatchScript: the constructor exposes onGameStart
 * by name, and that one handler creates the missions, finds the players, opens the goals and
 * registers the match triggers.
 */
#include "maps/multiplayer/PvP_1vs1.h"

namespace maps {

PvP_1vs1::PvP_1vs1(const engine::EngineInterfaces& engine) : MatchScript("PvP_1vs1", engine) {
  expose("onGameStart", &PvP_1vs1::onGameStart);
}

// =============================================================================================
// Start
// =============================================================================================

void PvP_1vs1::onGameStart(int leaderInMission) {
  utils.createMissions(missions);
  getPlayers();  // the triggers' player filters are fixed from these ids
  startGoals(leaderInMission);
  addMatchTriggers();
}

void registerPvP_1vs1(engine::MapRegistry& registry) { registry.add<PvP_1vs1>("PvP_1vs1"); }

}  // namespace maps
