// PvP_1vs1_DESERT_STORM: a match between two people for the two destroy goals,
// with one sandstorm that comes at the start of the second player's turn in
// round 0, moves once in round 1 and is gone in round 2. The script never ends
// the match itself: it has no leader goal and no end checks.
//
// The storm's id is kept in the save dictionary, so that a match resumed
// while the storm stands still moves and removes that storm.
#pragma once

#include "engine/map_registry.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class PvP_1vs1_DESERT_STORM : public MissionScript {
 public:
  explicit PvP_1vs1_DESERT_STORM(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int destroyUnits = 1;
    static constexpr int destroyBuildings = 2;
  };
  const MissionTable missions;

  // The player in whose turn starts the storm comes, moves and goes.
  static constexpr int stormPlayer = 1;
  static constexpr int spawnRound = 0;
  static constexpr int moveRound = 1;
  static constexpr int deleteRound = 2;
  static constexpr int spawnX = 7;
  static constexpr int spawnY = 10;
  static constexpr int stormRadius = 3;
  static constexpr int moveX = 7;
  static constexpr int moveY = 5;

  // ---- Start ----
  // leaderInMission: -1 for the two destroy goals; the map has no leader goal.
  void onGameStart(int leaderInMission);

  // ---- The storm ----
  void spawnTheStorm();
  void moveTheStorm();
  void deleteTheStorm();

  // ---- Saved values ----
  void loadValues();

 private:
  // What spawnSandstorm gave.
  int id = 0;
};

void registerPvP_1vs1_DESERT_STORM(engine::MapRegistry& registry);

}  // namespace maps
