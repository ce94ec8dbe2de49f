// Map_L2_1: the first map of the Allies' second chapter.
//
// The player captures the Axis headquarters (a capture-only building) and
// wipes out three outposts. Beside them run two secondary missions: reach the
// headquarters area unseen by a patrol that walks a fixed route out and back
// (a stealth objective), and cover twenty units with mortar smoke. Being seen
// fails the stealth mission for good and brings a small reinforcement once
// the headquarters area is reached; the map is lost only with the leader tank.
//
// The file reads in the order of the banner layout: initialisation, start,
// triggers, AI orders, missions, cutscenes, end of game, unit aids, saved
// values.
#pragma once

#include <array>
#include <vector>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/utils.h"

namespace maps {

class Map_L2_1 : public MissionScript {
 public:
  explicit Map_L2_1(const engine::EngineInterfaces& engine);

  // ---- Initialisation ----------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int ENEMY_HQ_ID = 30;
  static constexpr int NEUTRAL_SUPPLY_CRATE_ONE_ID = 11;
  static constexpr int NEUTRAL_SUPPLY_CRATE_TWO_ID = 2;
  static constexpr int NEUTRAL_SUPPLY_CRATE_ABANDONED = 24;  // attacks on it show no hint
  static constexpr int ENEMY_SQUADS_TO_DESTROY = 3;
  static constexpr int UNITS_TO_SMOKE = 20;
  // The headquarters area: entering it ends the stealth phase.
  static constexpr int HQ_AREA_X = 17;
  static constexpr int HQ_AREA_Y = 17;
  static constexpr int HQ_AREA_RADIUS = 5;

  struct missionIds {
    static constexpr int DESTROY_ENEMY_BASE = 1;
    static constexpr int DESTROY_ENEMY_SQUADS = 2;
    static constexpr int AVOID_PATROL = 3;
    static constexpr int SMOKE_UNITS = 4;
  };

  // The computer's squads. The outposts are the plateau (2 and 20 together),
  // the mountain (3) and the mountain pass (4).
  struct enemySquadIds {
    static constexpr int DEFENDER_ENEMY_BASE = 1;
    static constexpr int DEFENDER_PLATEAU = 2;
    static constexpr int DEFENDER_MOUNTAIN = 3;
    static constexpr int DEFENDER_MOUNTAIN_PASS = 4;
    static constexpr int DEFENDER_TRENCH_LEFT = 5;
    static constexpr int DEFENDER_TRENCH_RIGHT = 6;
    static constexpr int AMBUSH = 7;
    static constexpr int REINFORCEMENT = 10;  // spawned by the map
    static constexpr int PATROL = 11;
    static constexpr int ENEMY_ARTILLERY_PLATEAU = 20;
    static constexpr int ENEMY_ARTILLERY_HEADQUARTER = 21;
  };

  // One unit of the reinforcement: where it appears and where it drives to.
  struct ReinforcementRow {
    int templateId;
    int spawnX;
    int spawnY;
    int goalX;
    int goalY;
  };

  void onGameStart();
  void storeValues();
  void loadValues();

  // ---- Triggers ----------------------------------------------------------------------------

  void setTriggers();
  // The patrol's route, given again whenever it has walked it.
  void checkWaypoints(int squadId, const engine::Value& mainOrderData,
                      const engine::ObjectListPtr& allMainOrderData);

  // Stealth: the four watch triggers.
  void onUnitSighted(const engine::UnitPtr& discoveringUnit,
                     const engine::UnitPtr& discoveredUnit);
  void onPlayerSighted(const engine::UnitPtr& discoveringUnit,
                       const engine::UnitPtr& discoveredUnit);
  void onEnemySighted(const engine::UnitPtr& discoveringUnit,
                      const engine::UnitPtr& discoveredUnit);
  void onEnemyAttacked(const engine::UnitPtr& attacker, int isAoe,
                       const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                       int unitsHitCount);
  void onPlayerEnterRadius();
  void prepareHqCutscene();

  // Outposts.
  void onEnemySquadDestroyed(int squadId);
  void showOutpostMissionProgress();

  // Smoke.
  void onSelectedPlayerUnit();
  void onUnitSmoked(const engine::UnitPtr& mortarUnit, int targetX, int targetY,
                    const engine::ObjectListPtr& unitsInSmoke, int count);
  void showSmokeMissionProgress();
  void onMortarUnitSelected();
  void checkForUnitInSmoke();

  // Crates and the headquarters.
  void incrementNeutralSuppliesCaptured();
  void onEnemyBaseCaptured();

  // ---- AI orders ---------------------------------------------------------------------------

  void addAiOrders();

  // ---- Missions ----------------------------------------------------------------------------

  void startMission(int missionId);

  // ---- Cutscenes ---------------------------------------------------------------------------

  void startIntroCutscene();
  void startSmokeMissionCutscene();
  void captureSuppliesCutscene();
  void playerDetectedCutscene();
  void hqCutsceneNormal();
  void hqCutsceneHard();
  void startCaptureEnemyBaseCutscene();
  void startDestroyEnemySquadCutscene();

  // ---- End of game -------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();
  // showAttackedWarning (the leader tank under fire), transitionToFail and
  // missionFailed are MissionScript's.
  void stopAttackingHint(const engine::UnitPtr& attacker, int isAoe,
                         const engine::UnitPtr& defender,
                         const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);

  // ---- Unit aids ---------------------------------------------------------------------------

  void spawnEnemyReinforcement();
  bool checkForActiveSquad(int squadId);

  // ---- Getters and setters -----------------------------------------------------------------

  bool getPlayerIsDetected() const { return playerIsDetected; }
  void setPlayerIsDetected(bool value);
  bool getFirstSquadDestroyed() const { return firstSquadDestroyed; }
  void setFirstSquadDestroyed(bool value);
  int getNeutralSuppliesCaptured() const { return neutralSuppliesCaptured; }
  void setNeutralSuppliesCaptured(int value);
  bool getEnemyBaseIsCaptured() const { return enemyBaseIsCaptured; }
  void setEnemyBaseIsCaptured(bool value);
  int getEnemySquadsDestroyed() const { return enemySquadsDestroyed; }
  void setEnemySquadsDestroyed(int value);
  int getUnitsSmoked() const { return unitsSmoked; }
  void setUnitsSmoked(int value);
  int getDetectingEnemyUnitId() const { return detectingEnemyUnitId; }
  void setDetectingEnemyUnitId(int value);
  const engine::IntList& getUnitsInSmoke() const { return _unitsInSmoke; }
  const engine::IntList& getEnemyReinforcementUnits() const { return _enemyReinforcementUnits; }

 private:
  // The one detection, whichever watch trigger saw it.
  void playerDetected(int detectingUnitId);
  bool isPatrolUnit(const engine::UnitPtr& unit) const;
  void removeWatchTriggers();
  void storeUnitsInSmoke();

  Cutscene outpostMissionEnd();
  Cutscene smokeMissionEnd();
  Cutscene playerDetectedScene();
  Cutscene hqNormalScene();
  Cutscene hqHardScene();
  Cutscene captureSuppliesScene();

  const MissionTable missions{
      {missionIds::DESTROY_ENEMY_BASE, true, Text::T_CAMP_L2_1_PRIMARY1, 100},
      {missionIds::DESTROY_ENEMY_SQUADS, true, Text::T_CAMP_L2_1_PRIMARY2, 100},
      {missionIds::AVOID_PATROL, false, Text::T_CAMP_L2_1_SECONDARY1, 75},
      {missionIds::SMOKE_UNITS, false, Text::T_CAMP_L2_1_SECONDARY2, 50},
  };

  static const std::array<ReinforcementRow, 3> enemyReinforcement;
  static const std::array<StandingOrder, 9> standingOrders;
  const WaypointList patrolSquadWayPoints{
      {15, 7}, {13, 2}, {9, 2}, {5, 3}, {3, 8},  {3, 12},
      {3, 8},  {5, 3},  {9, 2}, {13, 2}, {15, 7}, {16, 13},
  };

  // Saved values (the dictionary key is the member's name).
  bool playerIsDetected = false;
  bool firstSquadDestroyed = false;
  int neutralSuppliesCaptured = 0;
  bool enemyBaseIsCaptured = false;
  int enemySquadsDestroyed = 0;
  int unitsSmoked = 0;
  int detectingEnemyUnitId = UNSET;
  engine::IntList _unitsInSmoke;
  engine::IntList _enemyReinforcementUnits;
};

void registerMap_L2_1(engine::MapRegistry& registry);

}  // namespace maps
