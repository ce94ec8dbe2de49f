// Map_L4_1: the Comet crossing of the Allied fourth chapter.
//
// Four Comet cruiser tanks (units 0 to 3) must cross the desert into the safe
// zone around (21, 18); every unit of the player that enters it is driven to
// the exit tile (21, 19) and taken off the map, and a Comet leaving this way
// counts for the crossing. The Comets keep 70 % of their action points each
// turn; the five enemy anti-tank guns are held where they stand. The map is
// won when every Comet still alive is out, at least one; it is lost when all
// four are destroyed before one is out. Secondary missions: lose at most one
// Comet, ten kills in fights with a Comet, three anti-tank guns, and the six
// units of the road block (a mission created only by its cutscene).
//
// Nine values are kept in the save dictionary behind write-through setters,
// with the road-block units already counted under a key of our own.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class Map_L4_1 : public MissionScript {
 public:
  explicit Map_L4_1(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int PLAYER_COMET_TANK_ONE_UNIT_ID = 0;
  static constexpr int PLAYER_COMET_TANK_TWO_UNIT_ID = 1;
  static constexpr int PLAYER_COMET_TANK_THREE_UNIT_ID = 2;
  static constexpr int PLAYER_COMET_TANK_FOUR_UNIT_ID = 3;
  static constexpr int ENEMY_AT_GUN_ONE_UNIT_ID = 10;
  static constexpr int ENEMY_AT_GUN_TWO_UNIT_ID = 20;
  static constexpr int ENEMY_AT_GUN_THREE_UNIT_ID = 26;
  static constexpr int ENEMY_AT_GUN_FOUR_UNIT_ID = 31;
  static constexpr int ENEMY_AT_GUN_FIVE_UNIT_ID = 32;
  static constexpr int NUMBER_OF_COMET_TANKS = 4;
  static constexpr int MINIMUM_COMET_TANKS_TO_GET_IN_SAFE_ZONE = 1;
  static constexpr int MAX_NUMBER_OF_COMET_TANKS_TO_LOSE = 1;
  static constexpr int ENEMY_ROAD_BLOCK_UNITS_TO_DESTROY = 6;
  static constexpr int ENEMY_UNITS_TO_DESTROY_WITH_COMET = 10;
  static constexpr int ENEMY_ANTI_TANK_UNITS_TO_DESTROY = 3;

  struct missionIds {
    static constexpr int CROSS_DESERT_WITH_COMETS = 1;
    static constexpr int PROTECT_COMET_TANKS = 2;
    static constexpr int DESTROY_ENEMIES_WITH_COMET = 3;
    static constexpr int DESTROY_ENEMY_ANTI_TANK = 4;
    static constexpr int CLEAR_ROAD_BLOCK = 5;
  };

  struct enemySquadIds {
    static constexpr int DEFENDER_ROAD_NORTH = 1;
    static constexpr int DEFENDER_CAMP = 2;
    static constexpr int DEFENDER_ROAD_BLOCK = 3;
    static constexpr int DEFENDER_PLATEAU = 4;
    static constexpr int DEFENDER_PIT = 5;
    static constexpr int DEFENDER_PIT_EDGE = 6;
    static constexpr int DEFENDER_CITY_NORTH = 7;
    static constexpr int DEFENDER_VILLAGE_NORTH = 8;
    static constexpr int ARTILLERY_AT_ROAD_BLOCK = 21;
    static constexpr int ARTILLERY_AT_CAMP = 22;
    static constexpr int ARTILLERY_AT_CITY_NORTH = 23;
    static constexpr int ARTILLERY_AT_PIT = 24;
    static constexpr int ARTILLERY_AT_VILLAGE_NORTH = 25;
    static constexpr int BUNKER_ROAD_BLOCK_BACK = 31;
    static constexpr int BUNKER_ROAD_BLOCK_FRONT = 32;
    static constexpr int MINES = 50;
  };

  static constexpr std::array<int, 4> cometTankUnitIds{
      PLAYER_COMET_TANK_ONE_UNIT_ID, PLAYER_COMET_TANK_TWO_UNIT_ID,
      PLAYER_COMET_TANK_THREE_UNIT_ID, PLAYER_COMET_TANK_FOUR_UNIT_ID};
  static constexpr std::array<int, 5> enemyAtGunUnitIds{
      ENEMY_AT_GUN_ONE_UNIT_ID, ENEMY_AT_GUN_TWO_UNIT_ID, ENEMY_AT_GUN_THREE_UNIT_ID,
      ENEMY_AT_GUN_FOUR_UNIT_ID, ENEMY_AT_GUN_FIVE_UNIT_ID};
  static constexpr std::array<int, 4> roadBlockSquadIds{
      enemySquadIds::DEFENDER_ROAD_BLOCK, enemySquadIds::ARTILLERY_AT_ROAD_BLOCK,
      enemySquadIds::BUNKER_ROAD_BLOCK_BACK, enemySquadIds::BUNKER_ROAD_BLOCK_FRONT};

  // The safe zone and its exit tile.
  static constexpr int SAFE_ZONE_X = 21;
  static constexpr int SAFE_ZONE_Y = 18;
  static constexpr int SAFE_ZONE_RADIUS = 2;
  static constexpr int SAFE_ZONE_EXIT_X = 21;
  static constexpr int SAFE_ZONE_EXIT_Y = 19;

  // ---- Start ---------------------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders();
  void startMission(int missionId);
  void reduceMovementPointsOfUnit(int unitId, double speedFactor);
  void onTurnStart();
  void onEnemyTurnStart();

  // ---- Events --------------------------------------------------------------------------------

  void onCometSelected();
  void onEnterSafeZone(int tileX, int tileY, int playerId, int unitTemplateId, int unitId,
                       bool hasSmoke);
  void startUnitEnterSafeZoneCutscene(int unitId);
  void showCrossDesertAccomplishment();
  void onCometTankUnitDestroyed(const engine::UnitPtr& unit);
  void showCometLossMissionProgress();
  void onCometTankAttacked(const engine::UnitPtr& attackerUnit, int isAoe,
                           const engine::UnitPtr& defenderUnit,
                           const engine::ObjectListPtr& defenderUnits, int unitsHit);
  void onEnemyAttackedComet(const engine::UnitPtr& attackerUnit, int isAoe,
                            const engine::UnitPtr& defenderUnit,
                            const engine::ObjectListPtr& defenderUnits, int unitsHit);
  void showDestroyEnemyWithCometAccomplishment();
  void onEnemyATDestroyed(const engine::UnitPtr& unit);
  void showDestroyEnemyATAccomplishment();
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemyBunkerCleared(const engine::UnitPtr& flamethrower, const engine::UnitPtr& bunker);
  void showClearRoadBlockMissionAccomplishment();
  void onEnemySighted(const engine::UnitPtr& discoveringUnit,
                      const engine::UnitPtr& discoveredUnit);
  void onEnemyAttacked(const engine::UnitPtr& attackerUnit, int isAoe,
                       const engine::UnitPtr& defenderUnit,
                       const engine::ObjectListPtr& defenderUnits, int unitsHit);
  void onEnterRoadBlockZone();
  void onUnitDropped(int targetTileX, int targetTileY, int spawnedTileX, int spawnedTileY,
                     const engine::UnitPtr& dropedUnit);
  void onEnterPitZone();
  // The map has no protected building: nothing to say.
  void stopAttackingHint() {}

  // ---- Cutscenes -----------------------------------------------------------------------------

  void startIntroCutscene();
  void startDestroyWithCometMissionCutscene();
  void startMudPitWarningCutscene();
  void playATWarningCutscene();
  void playRoadBlockCutscene();
  void startVictoryCutscene();

  // ---- Victory -------------------------------------------------------------------------------

  void checkForVictory();

  // ---- Developer aids ------------------------------------------------------------------------

  void testing();
  void removeSquads(int squadId);

  // ---- Saved values --------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int getCometTanksLeft() { return cometTanksLeft.get(); }
  int getCometTanksInSaveZone() { return cometTanksInSaveZone.get(); }
  int getEnemyUnitsDestroyedByCometTank() { return enemyUnitsDestroyedByCometTank.get(); }
  int getEnemyAntiTankUnitsDestroyed() { return enemyAntiTankUnitsDestroyed.get(); }
  int getEnemyRoadBlockUnitsDestroyed() { return enemyRoadBlockUnitsDestroyed.get(); }
  bool getRoadBlockEngaged() { return roadBlockEngaged.get(); }
  bool getRoadBlockCutsceneShown() { return roadBlockCutsceneShown.get(); }
  bool getAtWarningCutsceneShown() { return atWarningCutsceneShown.get(); }
  int getCutsceneHighlightUnitId() { return cutsceneHighlightUnitId.get(); }

  void setCometTanksLeft(int value);
  void setCometTanksInSaveZone(int value);
  void setEnemyUnitsDestroyedByCometTank(int value);
  void setEnemyAntiTankUnitsDestroyed(int value);
  void setEnemyRoadBlockUnitsDestroyed(int value);
  void setRoadBlockEngaged(bool value);
  void setRoadBlockCutsceneShown(bool value);
  void setAtWarningCutsceneShown(bool value);
  void setCutsceneHighlightUnitId(int value);

  void decrementCometTanksLeft() { setCometTanksLeft(getCometTanksLeft() - 1); }
  void incrementCometTanksInSaveZone() { setCometTanksInSaveZone(getCometTanksInSaveZone() + 1); }
  void incrementEnemyUnitsDestroyedByCometTank() {
    setEnemyUnitsDestroyedByCometTank(getEnemyUnitsDestroyedByCometTank() + 1);
  }
  void incrementEnemyAntiTankUnitsDestroyed() {
    setEnemyAntiTankUnitsDestroyed(getEnemyAntiTankUnitsDestroyed() + 1);
  }
  void incrementEnemyRoadBlockUnitsDestroyed() {
    setEnemyRoadBlockUnitsDestroyed(getEnemyRoadBlockUnitsDestroyed() + 1);
  }
  void resetCutsceneHighlight() { setCutsceneHighlightUnitId(UNSET); }

 private:
  // The counts are read back within their bounds: a damaged save cannot leave
  // the crossing's target or a kill count beyond what the map can reach.
  Saved<int> cometTanksLeft{sm, "cometTanksLeft", NUMBER_OF_COMET_TANKS,
                            SavedRange{0, NUMBER_OF_COMET_TANKS}};
  Saved<int> cometTanksInSaveZone{sm, "cometTanksInSaveZone", 0,
                                  SavedRange{0, NUMBER_OF_COMET_TANKS}};
  Saved<int> enemyUnitsDestroyedByCometTank{sm, "enemyUnitsDestroyedByCometTank", 0,
                                            SavedRange{0, ENEMY_UNITS_TO_DESTROY_WITH_COMET}};
  Saved<int> enemyAntiTankUnitsDestroyed{sm, "enemyAntiTankUnitsDestroyed", 0,
                                         SavedRange{0, ENEMY_ANTI_TANK_UNITS_TO_DESTROY}};
  Saved<int> enemyRoadBlockUnitsDestroyed{sm, "enemyRoadBlockUnitsDestroyed", 0,
                                          SavedRange{0, ENEMY_ROAD_BLOCK_UNITS_TO_DESTROY}};
  Saved<bool> roadBlockEngaged{sm, "roadBlockEngaged", false};
  Saved<bool> roadBlockCutsceneShown{sm, "roadBlockCutsceneShown", false};
  Saved<bool> atWarningCutsceneShown{sm, "atWarningCutsceneShown", false};
  Saved<int> cutsceneHighlightUnitId{sm, "cutsceneHighlightUnitId", UNSET};
  // The road-block units and bunkers counted so far: a bunker cleared and then
  // destroyed is one unit of the road block.
  CountedOnce roadBlockUnitsCounted{sm, "roadBlockUnitsCounted"};

  // Given once at game start, all DEFEND on a tile; the mines squad gets none.
  static constexpr std::array<StandingOrder, 15> aiOrders{{
      {enemySquadIds::DEFENDER_ROAD_NORTH, 4, 11, -1, 2},
      {enemySquadIds::DEFENDER_CAMP, 11, 4, -1, 2},
      {enemySquadIds::DEFENDER_ROAD_BLOCK, 8, 16, -1, 1},
      {enemySquadIds::DEFENDER_PLATEAU, 12, 11, -1, 1},
      {enemySquadIds::DEFENDER_PIT, 15, 6, -1, 2},
      {enemySquadIds::DEFENDER_PIT_EDGE, 19, 7, -1, 2},
      {enemySquadIds::DEFENDER_CITY_NORTH, 16, 14, -1, 2},
      {enemySquadIds::DEFENDER_VILLAGE_NORTH, 20, 12, -1, 2},
      {enemySquadIds::ARTILLERY_AT_ROAD_BLOCK, 8, 15, -1, 4},
      {enemySquadIds::ARTILLERY_AT_CAMP, 12, 4, -1, 4},
      {enemySquadIds::ARTILLERY_AT_CITY_NORTH, 17, 16, -1, 4},
      {enemySquadIds::ARTILLERY_AT_PIT, 15, 7, -1, 4},
      {enemySquadIds::ARTILLERY_AT_VILLAGE_NORTH, 20, 13, -1, 4},
      {enemySquadIds::BUNKER_ROAD_BLOCK_BACK, 7, 16, -1, 3},
      {enemySquadIds::BUNKER_ROAD_BLOCK_FRONT, 9, 14, -1, 3},
  }};

  static bool isRoadBlockSquad(int squadId);
  // The first contact of an anti-tank gun or a road-block unit queues its cutscene once.
  void checkFirstContact(const engine::UnitPtr& unit);
  void queueRoadBlockCutscene();
  void addSafeZoneTrigger();
  // Each count with its mission and end step, the same from every event that counts.
  void countCometKill();
  void countRoadBlockUnit(int unitId);

  Cutscene crossDesertAccomplishment();
  Cutscene cometLossMissionProgress();
  Cutscene destroyEnemyWithCometAccomplishment();
  Cutscene destroyEnemyATAccomplishment();
  Cutscene clearRoadBlockMissionAccomplishment();
  Cutscene atWarningCutscene();
  Cutscene roadBlockCutscene();
  Cutscene victoryCutscene();

  const MissionTable missions;
  const MissionTable hiddenMissions;
};

void registerMap_L4_1(engine::MapRegistry& registry);

}  // namespace maps
