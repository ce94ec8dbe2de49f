// Map_X2_1: the first Axis map of the second chapter. The player advances
// along a road past three Allied outposts; each one, once discovered, sets a
// mission: the first must be freed of its defenders (squads 1 to 5) and its
// depot repaired by supply trucks, the second captured, the third cleared of
// its garrison (squads 10 to 12, and every Allied bunker cleared). Finding
// the three outposts is a mission of its own, and each discovery scene also
// plays for a paratrooper drop into its area.
//
// Six broken tanks stand on the map. The first sighting by the player swaps
// each for a disabled copy of the player's, which engineers repair by
// supplying it. While the depot or a copy waits for its repair, a lock greys
// out the fortify, camouflage and instant-supply buttons while it is
// selected. Victory needs the three outpost missions; losing the leader car
// is defeat.
//
// Saved: the depot's full health, the broken tanks' ids (a copy's id takes
// its original's place) and full healths, two flags, and the discovery scenes
// that have started.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X2_1 : public MissionScript {
 public:
  explicit Map_X2_1(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  // The digit is the outpost's place along the road.
  struct missionIds {
    static constexpr int scoutOutposts = 1;
    static constexpr int destroyDefenders = 2;
    static constexpr int rebuild1 = 3;
    static constexpr int capture2 = 4;
    static constexpr int findTanks = 5;
    static constexpr int clear3 = 6;
  };

  static constexpr int outpostsToFind = 3;
  static constexpr int defendersToDestroy = 11;  // the units of squads 1 to 5
  static constexpr int enemiesToDestroy = 8;     // the third outpost's garrison
  static constexpr int tanksToFind = 6;

  static constexpr int rebuildOutpost = 0;  // the first outpost's depot
  static constexpr int captureOutpost = 1;  // the second outpost's building
  static constexpr int leaderId = 71;
  static constexpr std::array<int, 6> startingBrokenTankIds{3, 4, 5, 6, 7, 8};

  // The counting and the help orders test the first outpost's defenders and
  // the third outpost's garrison by these ranges.
  struct enemySquadIds {
    static constexpr int outpost1SouthTrench = 1;
    static constexpr int outpost1WestTrench = 2;
    static constexpr int outpost1NorthTrench = 3;
    static constexpr int outpost1TrenchArty = 4;
    static constexpr int outpost1City = 5;
    static constexpr int southCampRuins = 6;
    static constexpr int outpostCamp = 7;
    static constexpr int northCampRuins = 8;
    static constexpr int eastCity = 9;
    static constexpr int eastOutpost = 10;
    static constexpr int eastOutpostMg = 11;
    static constexpr int eastOutPostArty = 12;
    static constexpr int eastCityMortar = 13;
    static constexpr int outpostCampArty = 14;
    static constexpr int southDesert = 15;
    static constexpr int mines = 16;  // no orders
  };
  static bool isFirstOutpostDefender(int squadId);
  static bool isThirdOutpostGarrison(int squadId);

  // Where the camera goes back to when a scene has no entered tile and the
  // leader car cannot be found.
  static constexpr int fallbackX = 3;
  static constexpr int fallbackY = 4;

  // Repairs: the bonus a supply of the right kind adds.
  static constexpr int depotRepairHp = 20;   // per supply truck's supply
  static constexpr int depotStartHp = 25;
  static constexpr int depotRepairedSupplyLoad = 30;
  static constexpr int tankRepairHp = 25;    // per engineer's supply
  static constexpr double repairedFuelAndAmmo = 100;

  const MissionTable missions;

  // All DEFEND; a row with a target unit guards that unit (tile -1, -1).
  static constexpr std::array<StandingOrder, 17> standingOrders{{
      {enemySquadIds::outpost1SouthTrench, 7, 9, -1, 2},
      {enemySquadIds::outpost1WestTrench, 6, 14, -1, 2},
      {enemySquadIds::outpost1NorthTrench, 12, 17, -1, 2},
      {enemySquadIds::outpost1TrenchArty, 10, 10, -1, 6},
      {enemySquadIds::outpost1City, -1, -1, rebuildOutpost, 3},
      {enemySquadIds::outpost1City, 10, 13, -1, 3},
      {enemySquadIds::southCampRuins, 15, 5, -1, 2},
      {enemySquadIds::outpostCamp, -1, -1, captureOutpost, 2},
      {enemySquadIds::outpostCamp, 19, 7, -1, 2},
      {enemySquadIds::northCampRuins, 19, 18, -1, 2},
      {enemySquadIds::eastCity, 25, 12, -1, 2},
      {enemySquadIds::eastOutpost, 30, 5, -1, 3},
      {enemySquadIds::eastOutpostMg, 29, 4, -1, 3},
      {enemySquadIds::eastOutPostArty, 31, 4, -1, 6},
      {enemySquadIds::eastCityMortar, 25, 12, -1, 4},
      {enemySquadIds::outpostCampArty, 18, 7, -1, 4},
      {enemySquadIds::southDesert, 24, 4, -1, 2},
  }};

  // The component switched off while a unit waits for its repair.
  static constexpr std::array<int, 3> depotComponents{
      ComponentType::DEALER, ComponentType::SUPPLIER, ComponentType::SUPPLY};
  static constexpr std::array<int, 3> tankComponents{
      ComponentType::ATTACK, ComponentType::ATTACK_HANDLER, ComponentType::MOVEMENT};
  // The buttons greyed out while a unit waiting for its repair is selected.
  static constexpr std::array<int, 4> lockedButtons{
      InteractionButton::FORTIFY, InteractionButton::CAMOUFLAGE,
      InteractionButton::INSTANT_SUPPLY_FULL, InteractionButton::INSTANT_SUPPLY_SINGLE};

  // ---- Saved values ----
  bool nearFirstOutpostSeen = false;
  double depotMaxHp = UNSET;
  engine::IntList brokenTankIds;
  engine::IntList brokenTankMaxHp;
  bool firstTankFound = false;
  // The discovery scenes that have started, by the mission each opens: a scene
  // queued by a fight while its area's run still plays does not run again.
  CountedOnce scenesPlayed;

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

  // ---- Orders: help for the first outpost ----
  void firstOutpostHelpOrder(int squadId);

  // ---- Discovery scenes ----
  // The tile the camera returns to: the given one, else the leader car's, else the fallback.
  std::pair<int, int> posSafetyCheck(int tileX, int tileY, int outpostNumber);
  void enemyAtFirstOutpost(int tileX, int tileY);
  void nearFirstOutpost(int tileX, int tileY);
  void nearSecondOutpost(int tileX, int tileY);
  void nearThirdOutpost(int tileX, int tileY);
  void enemyAtFirstOutpostGA(int targetX, int targetY);
  void nearFirstOutpostGA(int targetX, int targetY);
  void nearSecondOutpostGA(int targetX, int targetY);
  void nearThirdOutpostGA(int targetX, int targetY);
  void nearOutpostFunction(int tileX, int tileY, int targetX, int targetY,
                           std::string_view firstSubtitle, std::string_view secondSubtitle,
                           int missionId);
  bool scoutMissionUpdate();
  bool firstRunOfScene(int missionId);

  // ---- Outpost missions ----
  void onEnemyAttacked(const engine::UnitPtr& attacker, int isAoe,
                       const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                       int unitsHitCount);
  void onEnemyDestroyed(const engine::UnitPtr& unit);
  void onMgNestCleared();
  void defenderMissionFinished();
  void onDepotCaptured();
  void clearThirdMissionFinished();
  void checkForVictory();

  // ---- Depot and tank repairs ----
  void initRebuildMission();
  void onDepotRepaired(const engine::UnitPtr& supplier, const engine::UnitPtr& depot);
  void onTankFound(const engine::UnitPtr& discoverer, const engine::UnitPtr& tank);
  void onTankRepaired(const engine::UnitPtr& supplier, const engine::UnitPtr& tank);
  void findtankMissionFinished();
  void disableInteraction();
  void enableInteraction();

  // ---- Victory ----
  void startVictoryCutscene();

 private:
  // The queue's entries, each under the name of the function it plays.
  Cutscene enemyAtFirstOutpostCutscene();
  Cutscene nearThirdOutpostCutscene();
  Cutscene defenderFinishedCutscene();
  Cutscene clearThirdFinishedCutscene();
  Cutscene findtankFinishedCutscene();
};

void registerMap_X2_1(engine::MapRegistry& registry);

}  // namespace maps
