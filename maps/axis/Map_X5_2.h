// Map_X5_2: the second map of the Axis fifth chapter.
//
// The player's sabotage truck must fill three Allied tank factories in the
// north with supplies: a factory counts once a supply leaves it holding 30 or
// more, and the third wins. Losing the truck or the leader car loses the map.
//
// The north is guarded by four squads that get no orders while the player stays
// unseen, and by three lure squads that fighting in the south draws south; they
// go home after two player turns without fighting. The stealth secondary fails
// on watched lines, on a lure squad seeing the player in the north, or one
// round after a northern squad saw the player (unless that squad is destroyed
// first); its failure brings reinforcements and wakes the north. The crates and
// the outpost in the south are further secondaries.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks, saved values.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X5_2 : public MissionScript {
 public:
  explicit Map_X5_2(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct missionIds {
    static constexpr int sabotage = 1;
    static constexpr int keepTruck = 2;
    static constexpr int beSneaky = 3;
    static constexpr int destroyCrates = 4;
    static constexpr int destroyOutpost = 5;
  };

  // Tested by ranges: north 1 to 4, lure 5 to 7, south 8 to 11.
  struct enemySquadIds {
    static constexpr int eastFactory = 1;
    static constexpr int centralFactory = 2;
    static constexpr int westFactory = 3;
    static constexpr int northVanguard = 4;
    static constexpr int lureSquad1 = 5;
    static constexpr int lureSquad2 = 6;
    static constexpr int lureSquad3 = 7;
    static constexpr int outpost = 8;
    static constexpr int upperCrate = 9;
    static constexpr int lowerCrate = 10;
    static constexpr int southVanguard = 11;
    static constexpr int reinforcements = 20;
  };

  // Entry k (from 1) belongs to lure squad 4 + k.
  static constexpr std::array<int, 3> factoryIds{2, 1, 0};
  // The outpost and the two crates, guarded by squads 8, 9 and 10.
  static constexpr std::array<int, 3> southBuildings{3, 4, 5};

  static constexpr int factoriesToSabotage = 3;
  static constexpr int cratesToDestroy = 2;
  static constexpr int factoryMaxSupplies = 30;
  static constexpr int timeTillReturn = 2;

  struct Tile {
    int x;
    int y;
  };
  static constexpr std::array<Tile, 3> southLurePositions{{{3, 7}, {6, 4}, {6, 7}}};

  static constexpr std::array<ShortSpawnRow, 5> enemyReinforcements{{
      {Units::L_INFANTRY_MG, 2, 23},
      {Units::L_INFANTRY_MG, 2, 23},
      {Units::L_TANK_CRUISER_COMET, 2, 24},
      {Units::L_TANK_CRUISER_COMET, 3, 24},
      {Units::L_TANK_CRUISER_COMET, 4, 24},
  }};

  // The north line watches the player's vehicles and guns: the templates from the
  // armoured car to the howitzer but the infantry and supply trucks.
  static constexpr int northLineFirst = Units::X_TANK_ARMORED_CAR;
  static constexpr int northLineLast = Units::X_ARTILLERY_HOWITZER;
  static constexpr bool isNorthLineTemplate(int templateId) {
    return templateId >= northLineFirst && templateId <= northLineLast &&
           templateId != Units::X_TRUCK_INFANTRY_MOUNT && templateId != Units::X_TRUCK_SUPPLY;
  }

  // Given whenever the lists run empty; the northern rows only once stealth has failed.
  static constexpr std::array<StandingOrder, 6> southStandingOrders{{
      {enemySquadIds::outpost, -1, -1, 3, 2},
      {enemySquadIds::outpost, 3, 9, -1, 2},
      {enemySquadIds::upperCrate, -1, -1, 4, 2},
      {enemySquadIds::upperCrate, 6, 6, -1, 2},
      {enemySquadIds::lowerCrate, -1, -1, 5, 2},
      {enemySquadIds::lowerCrate, 4, 3, -1, 2},
  }};
  static constexpr std::array<StandingOrder, 7> northStandingOrders{{
      {enemySquadIds::eastFactory, -1, -1, 0, 3},
      {enemySquadIds::eastFactory, 3, 18, -1, 3},
      {enemySquadIds::centralFactory, -1, -1, 1, 3},
      {enemySquadIds::centralFactory, 5, 19, -1, 3},
      {enemySquadIds::westFactory, -1, -1, 2, 3},
      {enemySquadIds::westFactory, 8, 22, -1, 3},
      {enemySquadIds::northVanguard, 7, 5, -1, 2},
  }};
  // What a northern squad is told when it has seen the player (appended to its list).
  static constexpr std::array<StandingOrder, 7> sightingOrders{{
      {enemySquadIds::eastFactory, -1, -1, 0, 2},
      {enemySquadIds::eastFactory, 3, 18, -1, 2},
      {enemySquadIds::centralFactory, -1, -1, 1, 2},
      {enemySquadIds::centralFactory, 5, 19, -1, 2},
      {enemySquadIds::westFactory, -1, -1, 2, 2},
      {enemySquadIds::westFactory, 8, 22, -1, 2},
      {enemySquadIds::northVanguard, 10, 18, -1, 2},
  }};

  const MissionTable missions{
      {missionIds::sabotage, true, Text::T_CAMP_X5_2_PRIMARY2, 100},
      {missionIds::keepTruck, true, Text::T_CAMP_X5_2_PRIMARY3, 100},
      {missionIds::beSneaky, false, Text::T_CAMP_X5_2_SECONDARY1, 50},
      {missionIds::destroyCrates, false, Text::T_CAMP_X5_2_PRIMARY1, 100},
      {missionIds::destroyOutpost, false, Text::T_MISSION_DESTROY_OUTPOSt, 50},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- Factories and the south --------------------------------------------------------------

  void onFactoryUnitSelected(const engine::UnitPtr& factory);
  void onFactoryDeselected();
  void onFactorySabotaged(const engine::UnitPtr& supplier, const engine::UnitPtr& factory);
  void sabotageMissionFinished();
  void onCratesDestroyed();
  void crateMissionFinished();
  void onOutpostDestroyed();

  // ---- The lure cycle -----------------------------------------------------------------------

  // The AI-side unit of an attack first, the other unit second.
  static std::pair<engine::UnitPtr, engine::UnitPtr> findEnemy(const engine::UnitPtr& attacker,
                                                               const engine::UnitPtr& defender);
  void onSouthSquadAttacked(const engine::UnitPtr& attacker, int isAoe,
                            const engine::UnitPtr& defender,
                            const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void onSouthBuildingAttacked(const engine::UnitPtr& attacker, int isAoe,
                               const engine::UnitPtr& defender,
                               const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void onLureSquadAttacked(const engine::UnitPtr& attacker, int isAoe,
                           const engine::UnitPtr& defender,
                           const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void lureDownTanks();
  void saveEnemyState();
  void checkEnemyState();
  void returnLureSquadsToNorth();

  // ---- Stealth ------------------------------------------------------------------------------

  void onNorthSquadAttacked(const engine::UnitPtr& attacker, int isAoe,
                            const engine::UnitPtr& defender,
                            const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void onPlayerSighted(const engine::UnitPtr& discoveringUnit,
                       const engine::UnitPtr& discoveredUnit);
  void preparePlayerSeenCutscene(const engine::UnitPtr& discoveringUnit);
  void startPlayerSeenCutscene();
  void prepareSneakyMissionFailedN();
  void prepareSneakyMissionFailedE();
  void startPlayerWarningCutscene();
  void onNorthSquadDestroyed(int squadId);
  void prepareSneakyMissionFailed();
  void sneakyMissionFailed();
  void spawnEnemyReinforcements();

  // ---- Victory ------------------------------------------------------------------------------

  void startVictoryCutscene();
  // The surviving truck's mission and an unfailed stealth mission count as accomplished.
  void victoryEndGameSteps() override;

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // transitionToFail (the leader car) and missionFailed are MissionScript's; the truck's loss
  // also fails its mission. showAttackedWarning1 and 2 warn for the truck and the car.

  void transitionToFailTruck();

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int northTankActivity = 0;       // the lure squads go south when it reaches 1
  int northTanksPreviousTurn = 0;  // the counter at the player's turn start
  int idleTurns = 0;               // player turns in a row without lure activity
  engine::IntList squadsFound{0, 0, 0, 0};  // entry s - 1: north squad s has been seen

 private:
  Cutscene sabotageDone();
  Cutscene cratesDone();
  Cutscene playerSeenCutscene();
  Cutscene sneakyFailed();
  void setNorthTankActivity(int value);
  void storeSquadsFound();
  void logHashes(int run, const std::string& text);
  // A unit's squad within [first, last].
  static bool inSquads(const engine::UnitPtr& unit, int first, int last);
};

void registerMap_X5_2(engine::MapRegistry& registry);

}  // namespace maps
