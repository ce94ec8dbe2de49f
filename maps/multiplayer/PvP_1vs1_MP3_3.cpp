/*
 * Walks six sandstorms round a fixed loop of tiles, one step per turn start, on top of the common
 * match setup. A storm's number picks its row of the static table and element N - 1 of two arrays,
 * engine ids and loop positions. onGameStart spawns the storms and records both values through the
 * setters, which keep array and save entry in step. Each later turn start advances a position
 * first and then moves the storm there, while loadValues refills the arrays on resume.
 */
#include "maps/multiplayer/PvP_1vs1_MP3_3.h"

namespace maps {

PvP_1vs1_MP3_3::PvP_1vs1_MP3_3(const engine::EngineInterfaces& engine)
    : MatchScript("PvP_1vs1_MP3_3", engine) {
  // The arrays have no initialiser of their own, so both are filled here: UNSET until a storm is
  // spawned, and the position from its table row.
  for (int storm = 1; storm <= stormCount; ++storm) {
    sandStormIds[storm - 1] = UNSET;
    currentMovementListPositions[storm - 1] = row(storm).startPosition;
  }
  expose("onGameStart", &PvP_1vs1_MP3_3::onGameStart);
  expose("onTurnStart", &PvP_1vs1_MP3_3::onTurnStart);
  expose("loadValues", &PvP_1vs1_MP3_3::loadValues);
}

// =============================================================================================
// Start
// =============================================================================================

void PvP_1vs1_MP3_3::onGameStart(int leaderInMission) {
  utils.createMissions(missions);
  storeValues();
  getPlayers();
  startGoals(leaderInMission);
  for (int storm = 1; storm <= stormCount; ++storm) {
    const SandStorm& s = row(storm);
    // Positions count from 1 and the array from 0: storm 1 starts at 22, so it spawns on element
    // 21, the tile (7, 20).
    const Tile& spawn = sandStormMovementTiles[s.startPosition - 1];
    setSandStormId(storm, sm.spawnSandstorm(spawn.x, spawn.y, s.radius, false, true));
    setCurrentMovementListPositionOfSandStorm(storm, s.startPosition);
  }
  sm.addOnTurnStartTrigger(-1, -1, -1, "onTurnStart", "onTurnStart");
  addLoadValuesTrigger();
  addMatchTriggers();
}

// =============================================================================================
// Sandstorm loop
// =============================================================================================

// Every turn start, of either player: two loop tiles per round.
void PvP_1vs1_MP3_3::onTurnStart() {
  for (int storm = 1; storm <= stormCount; ++storm) moveSandStormAccordingToMovementList(storm);
}

int PvP_1vs1_MP3_3::getSandStormId(int storm) const { return sandStormIds[storm - 1]; }

void PvP_1vs1_MP3_3::setSandStormId(int storm, int value) {
  writeThrough(row(storm).idKey, sandStormIds[storm - 1], value);
}

int PvP_1vs1_MP3_3::getCurrentMovementListPositionOfSandStorm(int storm) const {
  return currentMovementListPositions[storm - 1];
}

// A position below 1 comes only from a save that lacks the key (read as -1);
// it starts the walk again at 1 rather than point off the loop.
void PvP_1vs1_MP3_3::setCurrentMovementListPositionOfSandStorm(int storm, int value) {
  int position = value;
  // Storm 1 goes from 22 to 23; the next step asks for 24, which is past the loop length of 23 and
  // becomes 1.
  if (position > loopLength || position < 1) position = 1;
  writeThrough(row(storm).positionKey, currentMovementListPositions[storm - 1], position);
}

void PvP_1vs1_MP3_3::incrementCurrentMovementListPositionOfSandStorm(int storm) {
  setCurrentMovementListPositionOfSandStorm(storm,
                                            getCurrentMovementListPositionOfSandStorm(storm) + 1);
}

void PvP_1vs1_MP3_3::moveSandStormAccordingToMovementList(int storm) {
  // The step comes before the lookup; the other way round, the first turn start would send each
  // storm to the tile it already stands on.
  incrementCurrentMovementListPositionOfSandStorm(storm);
  const Tile& to = sandStormMovementTiles[getCurrentMovementListPositionOfSandStorm(storm) - 1];
  sm.moveSandstorm(getSandStormId(storm), to.x, to.y);
}

// =============================================================================================
// Saved values
// =============================================================================================

// Each storm's id, then its position, storm 1 to storm 6.
void PvP_1vs1_MP3_3::storeValues() {
  for (int storm = 1; storm <= stormCount; ++storm) {
    sandStormIds[storm - 1] = storeValue(row(storm).idKey, sandStormIds[storm - 1]);
    currentMovementListPositions[storm - 1] =
        storeValue(row(storm).positionKey, currentMovementListPositions[storm - 1]);
  }
}

// The triggers need nothing: the engine keeps them in the saved match.
void PvP_1vs1_MP3_3::loadValues() {
  // These reads bypass the setters and their range check. A position read as -1 stays so until the
  // next step, when -1 + 1 = 0 is turned into 1.
  for (int storm = 1; storm <= stormCount; ++storm) {
    sandStormIds[storm - 1] = readValue<int>(row(storm).idKey);
    currentMovementListPositions[storm - 1] = readValue<int>(row(storm).positionKey);
  }
}

void registerPvP_1vs1_MP3_3(engine::MapRegistry& registry) {
  registry.add<PvP_1vs1_MP3_3>("PvP_1vs1_MP3_3");
}

}  // namespace maps
