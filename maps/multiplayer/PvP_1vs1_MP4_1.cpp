/*
 * Sets up a common two-player match and cuts the placed depot's health and supplies by fixed
 * factors. onGameStart does this once, after the goals are opened and before the match triggers
 * are registered.
 */
#include "maps/multiplayer/PvP_1vs1_MP4_1.h"

namespace maps {

PvP_1vs1_MP4_1::PvP_1vs1_MP4_1(const engine::EngineInterfaces& engine)
    : MatchScript("PvP_1vs1_MP4_1", engine) {
  expose("onGameStart", &PvP_1vs1_MP4_1::onGameStart);
}

// =============================================================================================
// Start
// =============================================================================================

void PvP_1vs1_MP4_1::onGameStart(int leaderInMission) {
  utils.createMissions(missions);
  getPlayers();
  startGoals(leaderInMission);
  weakenDepot();
  addMatchTriggers();
}

// Fractions are handed over as they are; rounding is the engine's business.
void PvP_1vs1_MP4_1::weakenDepot() {
  engine::UnitPtr depot = units.getUnitById(depotId);
  // On a map without this unit the match simply starts with nothing weakened.
  if (!depot) return;
  depot->setHealth(depot->getHealth() * depotHealthFactor);
  depot->setSupplyLoad(depot->getSupplyLoad() * depotSupplyFactor);
}

void registerPvP_1vs1_MP4_1(engine::MapRegistry& registry) {
  registry.add<PvP_1vs1_MP4_1>("PvP_1vs1_MP4_1");
}

}  // namespace maps
