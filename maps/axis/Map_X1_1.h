// Map_X1_1: the first Axis map. The player escorts six key units across the
// desert to an end zone in the east, where each one drives off the map, while
// the Allies defend the streets, send an attack squad at the depot on their
// first turn and a pursuer squad after the key units in round 4.
//
// Losing a key unit lowers the escort's target instead of failing it; losing
// all six fails the keep-alive mission, whose ending function is the defeat
// and so plays through the cutscene queue. The map keeps nothing of its own
// in the save dictionary: its state is the engine's missions, triggers and
// orders, from which a resumed game queues again what had not played yet.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X1_1 : public MissionScript {
 public:
  explicit Map_X1_1(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int keepReinforcements = 1;  // keep-alive: the key units still alive
    static constexpr int crossDesert = 2;         // key units evacuated
    static constexpr int keepArty = 3;            // lose no howitzer
    static constexpr int destroyEnemy = 4;        // kills
  };

  // 3 to 8 are placed on the map; 1 and 2 are spawned by the script.
  struct enemySquadIds {
    static constexpr int attacker = 1;
    static constexpr int pursuer = 2;
    static constexpr int topCrates = 3;
    static constexpr int botCrates = 4;
    static constexpr int centerDune = 5;
    static constexpr int ruin = 6;
    static constexpr int southTank = 7;
    static constexpr int endSquad = 8;
  };

  // The escorted units placed by the map; its length is the escort count.
  static constexpr std::array<int, 6> keyUnitIds{6, 7, 8, 9, 10, 11};
  // The player's base, the capture target of the pursuers.
  static constexpr int baseId = 0;
  static constexpr int unitsToDestroy = 15;
  static constexpr std::array<std::array<int, 2>, 4> upperStreetCutscenePos{
      {{21, 11}, {21, 12}, {20, 13}, {21, 16}}};
  static constexpr int endZoneX = 24;
  static constexpr int endZoneY = 16;
  static constexpr int endZoneRadius = 2;
  static constexpr int exitX = 26;
  static constexpr int exitY = 18;

  const MissionTable missions;
  const std::vector<ShortSpawnRow> enemyAttackers;
  const std::vector<ShortSpawnRow> enemyPursuer;

  // The warning of an attack on a key template: its callback, also its trigger id.
  struct AttackWarning {
    std::string_view callback;
    int templateId;
  };
  static constexpr std::array<AttackWarning, 4> attackWarnings{{
      {"showAttackedWarning1", Units::X_ARTILLERY_HOWITZER},
      {"showAttackedWarning2", Units::X_TANK_MEDIUM_PANZER_IV},
      {"showAttackedWarning3", Units::X_TANK_HEAVY},
      {"showAttackedWarning4", Units::X_TRUCK_PRIME_MOVER},
  }};

  // The templates the map escorts and what a loss of each one runs: a howitzer,
  // or the prime mover that counts as one, also fails the artillery mission.
  struct KeyTemplate {
    int templateId;
    std::string_view lossCallback;
  };
  static constexpr std::array<KeyTemplate, 4> keyTemplates{{
      {Units::X_ARTILLERY_HOWITZER, "keyArtyDestroyed"},
      {Units::X_TRUCK_PRIME_MOVER, "keyArtyDestroyed"},
      {Units::X_TANK_MEDIUM_PANZER_IV, "keyUnitDestroyed"},
      {Units::X_TANK_HEAVY, "keyUnitDestroyed"},
  }};

  // The placed squads' standing order, DEFEND around a unit or a tile.
  static constexpr std::array<StandingOrder, 6> standingOrders{{
      {enemySquadIds::topCrates, -1, -1, 2, 3},
      {enemySquadIds::botCrates, -1, -1, 1, 2},
      {enemySquadIds::centerDune, 16, 10, -1, 2},
      {enemySquadIds::ruin, 21, 10, -1, 2},
      {enemySquadIds::southTank, 20, 3, -1, 2},
      {enemySquadIds::endSquad, 22, 13, -1, 2},
  }};

  static bool isKeyUnit(int templateId);

  // ---- Initialisation ----
  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void addAiOrders(int squadId, const engine::Value& mainOrder,
                   const engine::ObjectListPtr& orderList);

  // ---- Intro cutscene ----
  void startIntroCutscene();
  void startTheMission();

  // ---- Secondary intro ----
  void prepareSecondaryIntroCutscene();
  void startSecondaryIntroCutscene();

  // ---- Street cutscenes ----
  void removeStreetTriggers();
  void startSouthStreetCutscene(int tileX, int tileY);
  void startMidStreetCutscene(int tileX, int tileY);
  void lowerStreetCutscene(int streetX, int streetY, int tileX, int tileY);
  void startUpperStreetCutscene(int tileX, int tileY);
  void onParatrooperDropped(int targetX, int targetY, int spawnedX, int spawnedY);

  // ---- Pursuers ----
  void spawnPursuers();

  // ---- End zone ----
  void addEndzoneTrigger();
  void onEndzoneEntered(int tileX, int tileY, int playerId, int templateId, int unitId);

  // ---- Key unit losses ----
  void keyArtyDestroyed(const engine::UnitPtr& unit);
  void keyUnitDestroyed(const engine::UnitPtr& unit);

  // ---- Kills ----
  void onEnemyDestroyed(const engine::UnitPtr& unit);
  void enemyDestroyAccomplished();

  // ---- Victory ----
  void startVictoryCutscene();
  void victoryEndGameSteps() override;

  // ---- Defeat ----
  // The ending function of the keep-alive mission, played by the cutscene queue.
  void missionFailedSteps() override;

 private:
  // The queue's entries, each under the name of the function it plays.
  Cutscene secondaryIntroCutscene();
  Cutscene enemyDestroyedCutscene();
  Cutscene victoryCutscene();

  // IN_PROGRESS for a mission not started yet.
};

void registerMap_X1_1(engine::MapRegistry& registry);

}  // namespace maps
