// Map_L5_3: the last map of the Allied campaign.
//
// The player attacks an Axis position of trench lines, two plateaus and a
// base. To win: destroy the enemy leader, a car that flees at each sighting and
// can be attacked only from its fourth, and capture or destroy the enemy
// headquarters. Secondaries count destroyed artillery, destroyed or cleared
// emplacements and enemies caught in the player's airstrikes; a hidden one is
// found at an abandoned airfield near (1, 33). Losing the leader tank or the
// headquarters loses the map.
//
// The file reads in the order of the banner layout: constants and tables, start,
// triggers, orders, missions and events, cutscenes, victory, defeat, unit aids,
// saved values.
#pragma once

#include <array>
#include <string>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_L5_3 : public MissionScript {
 public:
  explicit Map_L5_3(const engine::EngineInterfaces& engine);

  // ---- Constants ---------------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int ENEMY_LEADER_SOUTH_UNIT_ID = 28;
  static constexpr int ENEMY_LEADER_NORTH_UNIT_ID = 29;
  static constexpr int PLAYER_LEADER_UNIT_ID = 32;
  static constexpr int PLAYER_BASE_UNIT_ID = 0;
  static constexpr int ENEMY_BASE_UNIT_ID = 3;
  static constexpr int ENEMY_ARTILLERIES_TO_DESTROY = 10;
  static constexpr int ENEMY_BUNKERS_TO_DESTROY = 10;
  static constexpr int ENEMIES_TO_HIT_WITH_AIRSTRIKE = 15;

  static constexpr bool isArtillery(int t) {
    return t >= Units::X_ARTILLERY_AT && t <= Units::X_ARTILLERY_HOWITZER;
  }
  static constexpr bool isEmplacement(int t) {
    return t >= Units::N_EMPLACEMENT_MG_NEST && t <= Units::N_EMPLACEMENT_BUNKER_ROCK_RIGHT;
  }
  // The Axis fighting units, the leader car among them, but no medium bomber or building.
  static constexpr bool isAxisFighter(int t) {
    return t >= Units::X_INFANTRY_MG && t <= Units::X_PLANE_BOMBER_DIVE;
  }

  struct missionIds {
    static constexpr int DESTROY_ENEMY_LEADER = 1;
    static constexpr int CAPTURE_DESTROY_ENEMY_BASE = 2;
    static constexpr int DESTROY_ENEMY_ARTILLERY = 3;
    static constexpr int DESTROY_ENEMY_BUNKERS = 4;
    static constexpr int HIT_ENEMY_WITH_AIRSTRIKE = 5;
    static constexpr int FIND_ABANDONED_AIRFIELD = 6;
  };

  struct enemySquadIds {
    static constexpr int MINES = 70;
    static constexpr int LEADER_BASE = 81;
  };

  // The placed squads' one DEFEND order each, at their own tiles; given once at start.
  static constexpr std::array<StandingOrder, 39> squadOrders{{
      {1, 6, 8, -1, 2},   {2, 5, 11, -1, 2},  {3, 5, 16, -1, 2},  {4, 9, 9, -1, 2},
      {5, 11, 5, -1, 2},  {6, 9, 19, -1, 2},  {7, 15, 28, -1, 2}, {8, 14, 26, -1, 2},
      {9, 11, 25, -1, 2}, {10, 15, 23, -1, 2}, {11, 15, 16, -1, 2}, {12, 19, 12, -1, 2},
      {21, 3, 17, -1, 3}, {22, 7, 14, -1, 3}, {23, 7, 10, -1, 3}, {24, 10, 12, -1, 3},
      {25, 10, 5, -1, 3}, {26, 10, 14, -1, 3}, {27, 14, 28, -1, 3}, {28, 9, 26, -1, 3},
      {29, 10, 23, -1, 3}, {30, 14, 13, -1, 3}, {31, 18, 15, -1, 3}, {41, 3, 16, -1, 4},
      {42, 6, 15, -1, 4}, {43, 8, 13, -1, 4}, {44, 8, 6, -1, 4},  {45, 10, 7, -1, 6},
      {46, 9, 25, -1, 4}, {47, 12, 25, -1, 6}, {48, 15, 28, -1, 4}, {49, 15, 24, -1, 4},
      {50, 13, 19, -1, 4}, {51, 17, 16, -1, 4}, {52, 19, 8, -1, 4}, {61, 4, 14, -1, 4},
      {62, 12, 7, -1, 4}, {63, 11, 27, -1, 4}, {64, 17, 21, -1, 4},
  }};

  struct Tile {
    int x;
    int y;
  };
  // One flight per sighting; the northern car's first goes to (11, 19) instead.
  static constexpr std::array<Tile, 3> enemyLeaderMovementTiles{{{11, 18}, {16, 14}, {19, 9}}};

  const MissionTable missions{
      {missionIds::DESTROY_ENEMY_LEADER, true, Text::T_CAMP_L5_3_PRIMARY1, 100},
      {missionIds::CAPTURE_DESTROY_ENEMY_BASE, true, Text::T_CAMP_L5_3_PRIMARY2, 100},
      {missionIds::DESTROY_ENEMY_ARTILLERY, false, Text::T_CAMP_L5_3_SECONDARY1, 50},
      {missionIds::DESTROY_ENEMY_BUNKERS, false, Text::T_CAMP_L5_3_SECONDARY2, 50},
      {missionIds::HIT_ENEMY_WITH_AIRSTRIKE, false, Text::T_CAMP_L5_3_SECONDARY3, 50},
  };
  const MissionTable hiddenMissions{
      {missionIds::FIND_ABANDONED_AIRFIELD, false, Text::T_CAMP_L5_3_SECONDARY4, 200},
  };

  // ---- Start and triggers ------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders();

  // ---- Missions and events -----------------------------------------------------------------

  void startMission(int missionId);
  void onAirstrikeAbilitySelected();
  void onAirstrikeAbilityDeselected();
  void onTileSelected(int targetTileX, int targetTileY, int playerId);
  void onAirstrikeAbility(int targetTileX, int targetTileY, int enemyHit);
  void showEnemyHitByAirstrikeAccomplishment();
  void onEnemyUnitSighted(const engine::UnitPtr& discoveringUnit,
                          const engine::UnitPtr& discoveredUnit);
  void onEnemyUnitAttacked(const engine::UnitPtr& attackerUnit, int isAoe,
                           const engine::UnitPtr& defenderUnit,
                           const engine::ObjectListPtr& defenderUnits, int unitsHit);
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemyBunkerCleared(const engine::UnitPtr& clearingUnit, const engine::UnitPtr& bunker);
  // A bunker counts once, cleared and then destroyed alike.
  void onEnemyBunkerDestroyed(const engine::UnitPtr& bunker);
  void onEnemyArtilleryDestroyed();
  void showEnemyArtilleryMissionAccomplishment();
  void showEnemyBunkerMissionAccomplishment();
  void onEnemyLeaderSighted(const engine::UnitPtr& discoveringUnit,
                            const engine::UnitPtr& discoveredUnit);
  void onEnemyLeaderDestroyed();
  void onEnemyBaseDestroyed();
  void onEnemyBaseCaptured();
  void onEnterAirfieldArea();
  void updateEnemyUnitsLeft();

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void playEnemyDefenseMissionCutscene();
  void playEnemyLeaderSightedCutscene();
  void playEnemyLeaderFinalSightCutscene();
  void startAbandonedAirfieldCutscene();
  void startVictoryCutscene();

  // ---- Victory -----------------------------------------------------------------------------

  void checkForVictory();
  // victoryEndGame is MissionScript's: the subtitle hidden, the victory notice, the end.

  // ---- Defeat ------------------------------------------------------------------------------
  //
  // showAttackedWarningForLeader and showAttackedWarningForBase (the leader tank and the
  // headquarters attacked), stopAttackingHint (the player firing at crates),
  // transitionToFail and missionFailed are MissionScript's.

  // ---- Unit aids and developer hooks -------------------------------------------------------

  void reduceMovementPointsOfUnit(int unitId, double speedFactor);
  void onTurnStart();
  void removeSquads(const engine::Value& squad);
  void testing();

  // ---- Saved values ------------------------------------------------------------------------

  void storeValues();
  void loadValues();
  void resetCutsceneHighlight();

  int getNumberOfEnemyLeaderSights() const { return numberOfEnemyLeaderSights; }
  int getActiveEnemyLeaderUnitId() const { return activeEnemyLeaderUnitId; }
  bool getEnemyLeaderDestroyed() const { return enemyLeaderDestroyed; }
  bool getEnemyBaseCapturedDestroyed() const { return enemyBaseCapturedDestroyed; }
  int getEnemyArtilleriesDestroyed() const { return enemyArtilleriesDestroyed; }
  int getEnemyBunkersDestroyedCleared() const { return enemyBunkersDestroyedCleared; }
  int getEnemyHitByAirstrike() const { return enemyHitByAirstrike; }
  int getEnemyUnitsLeft() const { return enemyUnitsLeft; }
  int getEnemiesOnSelectedTile() const { return enemiesOnSelectedTile; }
  int getCutsceneHighlightUnitId() const { return cutsceneHighlightUnitId; }

  void setNumberOfEnemyLeaderSights(int v);
  void incrementNumberOfEnemyLeaderSights();
  void setActiveEnemyLeaderUnitId(int v);
  void setEnemyLeaderDestroyed(bool v);
  void setEnemyBaseCapturedDestroyed(bool v);
  void setEnemyArtilleriesDestroyed(int v);
  void setEnemyBunkersDestroyedCleared(int v);
  void setEnemyHitByAirstrike(int v);  // clamped at 15
  void setEnemyUnitsLeft(int v);
  void setEnemiesOnSelectedTile(int v);
  void setCutsceneHighlightUnitId(int v);

 private:
  // The tile and its six neighbours, by the map's hex rule (odd and even rows differ).
  static std::array<Tile, 7> targetArea(int x, int y);
  // A counting step of mission 3 or 4: progress, its saved copy, the progress check.
  void countStep(int missionId, void (Map_L5_3::*setCounter)(int), const Cutscene& ending);
  void logPieces(const std::string& first, int value);

  Cutscene defenseMissionCutscene();
  Cutscene leaderSightedCutscene();
  Cutscene leaderFinalSightCutscene();
  Cutscene airstrikeFinishedCutscene();
  Cutscene bunkerFinishedCutscene();
  Cutscene artilleryFinishedCutscene();
  Cutscene victoryCutscene();

  int numberOfEnemyLeaderSights = 0;
  int activeEnemyLeaderUnitId = UNSET;
  bool enemyLeaderDestroyed = false;
  bool enemyBaseCapturedDestroyed = false;
  int enemyArtilleriesDestroyed = 0;
  int enemyBunkersDestroyedCleared = 0;
  int enemyHitByAirstrike = 0;
  int enemyUnitsLeft = 0;
  int enemiesOnSelectedTile = 0;
  int cutsceneHighlightUnitId = UNSET;
  // The bunkers and emplacements counted toward mission 4, by instance id.
  CountedOnce bunkersCounted{sm, "enemyBunkersCounted"};
};

void registerMap_L5_3(engine::MapRegistry& registry);

}  // namespace maps
