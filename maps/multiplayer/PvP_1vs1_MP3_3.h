// PvP_1vs1_MP3_3: a match between two people with the goals, players and end
// checks of every such match, and six sandstorms that walk one closed loop of
// 23 tiles around the map, each one tile further at every turn start of
// either player (a circuit takes 23 turns).
//
// Each storm's engine id and its place on the loop are kept in the save
// dictionary, written through setters on every change and read back on
// resume, so the storms go on from where they stood. A storm's functions take
// its number (1 to 6) where a name would carry its digit.
#pragma once

#include <array>
#include <string_view>

#include "engine/map_registry.h"
#include "shared/match_script.h"

namespace maps {

class PvP_1vs1_MP3_3 : public MatchScript {
 public:
  explicit PvP_1vs1_MP3_3(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct Tile {
    int x;
    int y;
  };
  // The loop, indexed from 1 (element 0 is index 1); after index 23 it goes on at 1.
  static constexpr std::array<Tile, 23> sandStormMovementTiles{{
      {10, 22}, {12, 22}, {13, 21}, {14, 19}, {15, 17}, {16, 15}, {16, 13}, {15, 11},
      {14, 9},  {13, 7},  {12, 5},  {11, 4},  {9, 4},   {7, 5},   {6, 6},   {5, 8},
      {4, 10},  {3, 12},  {4, 14},  {5, 16},  {6, 18},  {7, 20},  {8, 22},
  }};
  static constexpr int loopLength = static_cast<int>(sandStormMovementTiles.size());

  // A storm: the keys of its two saved values, where it starts on the loop (its
  // spawn tile is the loop tile there) and its radius.
  struct SandStorm {
    std::string_view idKey;
    std::string_view positionKey;
    int startPosition;
    int radius;
  };
  static constexpr std::array<SandStorm, 6> sandStorms{{
      {"sandStorm1Id", "currentMovementListPositionOfSandStorm1", 22, 3},
      {"sandStorm2Id", "currentMovementListPositionOfSandStorm2", 19, 2},
      {"sandStorm3Id", "currentMovementListPositionOfSandStorm3", 18, 2},
      {"sandStorm4Id", "currentMovementListPositionOfSandStorm4", 11, 3},
      {"sandStorm5Id", "currentMovementListPositionOfSandStorm5", 8, 2},
      {"sandStorm6Id", "currentMovementListPositionOfSandStorm6", 7, 2},
  }};
  static constexpr int stormCount = static_cast<int>(sandStorms.size());

  // ---- Start ----
  void onGameStart(int leaderInMission);

  // ---- Sandstorm loop ----
  void onTurnStart();
  int getSandStormId(int storm) const;
  void setSandStormId(int storm, int value);
  int getCurrentMovementListPositionOfSandStorm(int storm) const;
  // Past the end of the loop the walk goes on at index 1.
  void setCurrentMovementListPositionOfSandStorm(int storm, int value);
  void incrementCurrentMovementListPositionOfSandStorm(int storm);
  void moveSandStormAccordingToMovementList(int storm);

  // ---- Saved values ----
  void storeValues();
  void loadValues();

 private:
  static const SandStorm& row(int storm) { return sandStorms[storm - 1]; }

  // Storm N's id and loop position at element N - 1; the positions start where
  // the storms do.
  std::array<int, stormCount> sandStormIds;
  std::array<int, stormCount> currentMovementListPositions;
};

void registerPvP_1vs1_MP3_3(engine::MapRegistry& registry);

}  // namespace maps
