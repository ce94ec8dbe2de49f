// Map_L3_2: the besieged camp of the Allied third chapter.
//
// The player must take the enemy headquarters behind two lines of trenches
// (captured or destroyed) and destroy fifteen of the units that hold them. The
// player's camp (unit 1) starts besieged and sells nothing until the ruins
// squad sent against it is destroyed while the camp stands: that rescue
// creates and accomplishes a hidden mission, brings five enemy reinforcements
// to the headquarters (twenty defenders instead of fifteen) and chooses the
// other victory cutscene. Secondary missions: capture two supply crates,
// disarm ten mines, lose no more than six units. Losing the leader tank loses
// the map.
//
// Five counts and the rescue are kept in the save dictionary behind
// write-through setters, with the bunkers already counted as cleared and
// whether the reinforcement alarm waits for its cutscene.
#pragma once

#include <array>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class Map_L3_2 : public MissionScript {
 public:
  explicit Map_L3_2(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int BASE_UNIT_ID = 1;
  static constexpr int DEFENDERS_TO_DESTROY = 15;
  static constexpr int NUMBER_OF_ENEMY_REINFORCEMENT_UNITS = 5;
  static constexpr int MINES_TO_DISARM = 10;
  static constexpr int MAX_NUMBER_OF_UNITS_TO_LOSE = 6;
  static constexpr int SUPPLY_CRATES_TO_CAPTURE = 2;
  static constexpr int ROUND_OF_ENEMY_ATTACK = 1;

  struct missionIds {
    static constexpr int CAPTURE_DESTROY_ENEMY_HQ = 1;
    static constexpr int DESTROY_ENEMY_HQ_DEFENDERS = 2;
    static constexpr int CAPTURE_SUPPLY_CRATES = 3;
    static constexpr int DISARM_MINES = 4;
    static constexpr int DO_NOT_LOSE_UNITS = 5;
    static constexpr int RESCUE_CAMP = 6;
  };

  struct enemySquadIds {
    static constexpr int DEFENDER_CITY_NORTH = 1;
    static constexpr int DEFENDER_NORTHERN_ROAD = 2;
    static constexpr int DEFENDER_PLATEAU = 3;
    static constexpr int DEFENDER_DRY_LAKE = 4;
    static constexpr int DEFENDER_RUINS = 5;
    static constexpr int DEFENDER_TRENCHES_FRONT = 6;
    static constexpr int DEFENDER_TRENCHES_BACK = 7;
    static constexpr int DEFENDER_HQ = 8;
    static constexpr int ARTILLERY_AT_CITY_NORTH = 21;
    static constexpr int ARTILLERY_MORTAR_PLATEAU = 22;
    static constexpr int ARTILLERY_HOWITZER_PLATEAU = 23;
    static constexpr int ARTILLERY_AT_TRENCHES = 24;
    static constexpr int ARTILLERY_HOWITZER_TRENCHES = 25;
    static constexpr int SNIPER_NORTHERN_ROAD = 26;
    static constexpr int SNIPER_DRY_LAKE = 27;
    static constexpr int BUNKER_TRENCHES_NORTH_FRONT = 31;
    static constexpr int BUNKER_TRENCHES_NORTH_BACK = 32;
    static constexpr int BUNKER_TRENCHES_SOUTH = 33;
    static constexpr int REINFORCEMENTS = 41;
    static constexpr int MINES = 50;
  };

  // The squads whose losses count as HQ defenders and whose attacks sound the alarm.
  static constexpr std::array<int, 9> hqDefenderSquads{
      enemySquadIds::DEFENDER_TRENCHES_FRONT,     enemySquadIds::DEFENDER_TRENCHES_BACK,
      enemySquadIds::DEFENDER_HQ,                 enemySquadIds::ARTILLERY_AT_TRENCHES,
      enemySquadIds::ARTILLERY_HOWITZER_TRENCHES, enemySquadIds::BUNKER_TRENCHES_NORTH_FRONT,
      enemySquadIds::BUNKER_TRENCHES_NORTH_BACK,  enemySquadIds::BUNKER_TRENCHES_SOUTH,
      enemySquadIds::REINFORCEMENTS};
  static bool isHqDefenderSquad(int squadId);
  // Infantry, tanks, trucks and guns of the player, and its MG nests and bunkers.
  static bool isCountedLoss(int templateId);

  // {template id, spawn x, spawn y, target x, target y, squad id}.
  struct ReinforcementRow {
    int templateId;
    int spawnX;
    int spawnY;
    int targetX;
    int targetY;
    int squadId;
  };
  static const std::array<ReinforcementRow, NUMBER_OF_ENEMY_REINFORCEMENT_UNITS>
      enemyReinforcements;

  // ---- Start ---------------------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void startMission(int missionId);

  // ---- Enemy squads and orders ---------------------------------------------------------------

  void addAiOrders();
  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  // The units that stood; the squad is ordered once the last has arrived.
  int spawnEnemyReinforcements(
      const std::array<ReinforcementRow, NUMBER_OF_ENEMY_REINFORCEMENT_UNITS>& enemyUnitTable);

  // ---- Missions ------------------------------------------------------------------------------

  void onEnemyHqCaptured();
  void onEnemyHqDestroyed();
  void onEnterArea();
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemyBunkerCleared(const engine::UnitPtr& flamethrower, const engine::UnitPtr& bunker);
  void showEnemyDefenderMissionAccomplishment();
  void onUnitSelected();
  void onSupplyCratesCaptured();
  void onSupplyCratesDestroyed();
  void showSupplyCratesMissionAccomplishment();
  void onTurnStart();
  void onMineDetected();
  void onMineTriggered();
  void onMineDisarmed();
  void showDisarmMineMissionAccomplishment();
  void onUnitDestroyed(const engine::UnitPtr& unit);
  void showUnitLossMissionProgress();
  void onEnterBaseArea();
  void onEnemySquadDestroyed(int squadId);
  void onBaseDestroyed();
  void onEnemyAttacked(const engine::UnitPtr& attackerUnit);

  // ---- Cutscenes -----------------------------------------------------------------------------

  void startIntroCutscene();
  void startSupplyCratesMissionCutscene();
  void startMineMissionCutscene();
  void startEnemyBaseReachedCutscene();
  void startRescueCampWarningCutscene();
  void playCampRescuedCutscene();
  void playBaseLostCutscene();
  void playEnemyReinforcementSpawnCutscene();
  void startVictoryCutscene();
  void startAlternativeVictoryCutscene();

  // ---- Victory and defeat --------------------------------------------------------------------
  //
  // transitionToFail (the leader tank lost), missionFailed, victoryEndGame and
  // showAttackedWarning (attacks on the leader tank) are MissionScript's.

  void checkForVictory();

  // ---- Developer aids ------------------------------------------------------------------------
  //
  // Nothing calls them; showParameters is MissionScript's.

  void removeSquads(const std::vector<int>& unitIds);
  void testing();

  // ---- Saved values --------------------------------------------------------------------------

  void storeValues();
  void loadValues();
  int getMinesDisarmed() const { return minesDisarmed; }
  int getUnitsLeftToLose() const { return unitsLeftToLose; }
  int getSupplyCratesCaptured() const { return supplyCratesCaptured; }
  int getEnemyDefendersDestroyed() const { return enemyDefendersDestroyed; }
  bool getBaseIsRescued() const { return baseIsRescued; }
  void setMinesDisarmed(int value);
  void setUnitsLeftToLose(int value);
  void decrementUnitsLeftToLose();
  void setSupplyCratesCaptured(int value);
  void setEnemyDefendersDestroyed(int value);
  void setBaseIsRescued(bool value);

  int minesDisarmed = 0;
  int unitsLeftToLose = MAX_NUMBER_OF_UNITS_TO_LOSE;
  int supplyCratesCaptured = 0;
  int enemyDefendersDestroyed = 0;
  bool baseIsRescued = false;
  // Bunkers and emplacements already counted as cleared: a cleared bunker
  // destroyed later, or cleared again, is the same defender.
  CountedOnce clearedBunkerIds{sm, "clearedBunkerIds"};

 private:
  // Given once at game start, all DEFEND; the ruins squad is ordered against
  // the camp later, the reinforcements on arrival, the mines never.
  static constexpr std::array<StandingOrder, 17> aiOrders{{
      {enemySquadIds::DEFENDER_CITY_NORTH, 6, 19, -1, 2},
      {enemySquadIds::DEFENDER_NORTHERN_ROAD, 12, 17, -1, 2},
      {enemySquadIds::DEFENDER_PLATEAU, 9, 11, -1, 2},
      {enemySquadIds::DEFENDER_DRY_LAKE, 3, 2, -1, 2},
      {enemySquadIds::DEFENDER_TRENCHES_FRONT, 18, 12, -1, 2},
      {enemySquadIds::DEFENDER_TRENCHES_BACK, 20, 15, -1, 2},
      {enemySquadIds::DEFENDER_HQ, 23, 17, -1, 2},
      {enemySquadIds::ARTILLERY_AT_CITY_NORTH, 6, 21, -1, 4},
      {enemySquadIds::ARTILLERY_MORTAR_PLATEAU, 9, 10, -1, 4},
      {enemySquadIds::ARTILLERY_HOWITZER_PLATEAU, 11, 12, -1, 6},
      {enemySquadIds::ARTILLERY_AT_TRENCHES, 17, 15, -1, 4},
      {enemySquadIds::ARTILLERY_HOWITZER_TRENCHES, 19, 11, -1, 6},
      {enemySquadIds::SNIPER_NORTHERN_ROAD, 13, 20, -1, 4},
      {enemySquadIds::SNIPER_DRY_LAKE, 1, 2, -1, 4},
      {enemySquadIds::BUNKER_TRENCHES_NORTH_FRONT, 17, 14, -1, 3},
      {enemySquadIds::BUNKER_TRENCHES_NORTH_BACK, 18, 15, -1, 3},
      {enemySquadIds::BUNKER_TRENCHES_SOUTH, 22, 12, -1, 3},
  }};

  // ---- Unit aids -----------------------------------------------------------------------------

  // One more HQ defender destroyed, whichever event told of it.
  void countEnemyDefender();
  // The defender target once the reinforcements that stood have come.
  int reinforcedDefenderTarget();
  // The camera centre, read at the start of a cutscene; back to it at the end.
  struct CameraTile {
    bool known = false;
    int x = 0;
    int y = 0;
  };
  CameraTile saveCamera();
  void cameraBack(const CameraTile& tile);
  void cameraTo(int x, int y, double seconds = 2);

  Cutscene defenderMissionAccomplishment();
  Cutscene supplyCratesMissionAccomplishment();
  Cutscene disarmMineMissionAccomplishment();
  Cutscene unitLossMissionProgress();
  Cutscene reinforcementSpawnCutscene();

  // Units that stood of the reinforcements brought in (none before they come): the
  // defender target is fifteen and these, wherever the rescue fell.
  Saved<int> reinforcementsArrived{sm, "reinforcementsArrived", 0,
                                   SavedRange{0, NUMBER_OF_ENEMY_REINFORCEMENT_UNITS}};

  const MissionTable missions;
  const MissionTable hiddenMissions;
};

void registerMap_L3_2(engine::MapRegistry& registry);

}  // namespace maps
