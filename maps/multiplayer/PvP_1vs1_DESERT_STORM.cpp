#include "maps/multiplayer/PvP_1vs1_DESERT_STORM.h"

#include "shared/constants.h"
#include "shared/text.h"

namespace maps {

PvP_1vs1_DESERT_STORM::PvP_1vs1_DESERT_STORM(const engine::EngineInterfaces& engine)
    : MissionScript("PvP_1vs1_DESERT_STORM", engine),
      missions{
          {missionIds::destroyUnits, true, Text::T_MULTIPLAYER_GOAL_DESTROYALL, 0},
          {missionIds::destroyBuildings, true, Text::T_MULTIPLAYER_GOAL_DESTROYBASE, 0},
      } {
  expose("onGameStart", &PvP_1vs1_DESERT_STORM::onGameStart);
  expose("spawnTheStorm", &PvP_1vs1_DESERT_STORM::spawnTheStorm);
  expose("moveTheStorm", &PvP_1vs1_DESERT_STORM::moveTheStorm);
  expose("deleteTheStorm", &PvP_1vs1_DESERT_STORM::deleteTheStorm);
  expose("loadValues", &PvP_1vs1_DESERT_STORM::loadValues);
}

// =============================================================================================
// Start
// =============================================================================================

void PvP_1vs1_DESERT_STORM::onGameStart(int leaderInMission) {
  utils.createMissions(missions);
  // Any other value asks for the leader goal, which this map does not have.
  if (leaderInMission == -1) {
    openMission(missionIds::destroyUnits);
    openMission(missionIds::destroyBuildings);
  }
  // Each fires once, in its round; none is removed.
  sm.addOnTurnStartTrigger(stormPlayer, -1, spawnRound, "spawnTheStorm", "spawnTheStorm");
  sm.addOnTurnStartTrigger(stormPlayer, -1, moveRound, "moveTheStorm", "moveTheStorm");
  sm.addOnTurnStartTrigger(stormPlayer, -1, deleteRound, "deleteTheStorm", "deleteTheStorm");
  addLoadValuesTrigger();
}

// =============================================================================================
// The storm
// =============================================================================================

void PvP_1vs1_DESERT_STORM::spawnTheStorm() {
  id = sm.spawnSandstorm(spawnX, spawnY, stormRadius);
  // Kept for a resume before the move or the deletion, which need this id.
  storeValue("id", id);
}

void PvP_1vs1_DESERT_STORM::moveTheStorm() { sm.moveSandstorm(id, moveX, moveY); }

void PvP_1vs1_DESERT_STORM::deleteTheStorm() { sm.deleteSandstorm(id); }

// =============================================================================================
// Saved values
// =============================================================================================

// Before the storm has come nothing is stored (-1); spawnTheStorm sets it then.
void PvP_1vs1_DESERT_STORM::loadValues() { id = readValue<int>("id"); }

void registerPvP_1vs1_DESERT_STORM(engine::MapRegistry& registry) {
  registry.add<PvP_1vs1_DESERT_STORM>("PvP_1vs1_DESERT_STORM");
}

}  // namespace maps
