// Map_Tutorial3: the third tutorial. In the first turn the player takes seven
// units across the map one after the other: the armoured car moves and then
// charges, the leader's car too, the anti-tank infantry mounts its motorcycle,
// both towed anti-tank guns and the tank destroyer drive into position and
// the engineer lays a mine. In the second turn an enemy column arrives by
// script; the engineer builds and mans a machine-gun nest, the infantry
// dismounts and hides, and both guns are unlimbered and hidden in any order.
// In the third turn the column advances (its tank onto the mine), every unit
// attacks its own assigned enemy in any order, and the tutorial airstrike on
// the first supply truck wins.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/map_registry.h"
#include "engine/unit.h"
#include "maps/tutorial/tutorial_script.h"

namespace maps {

class Map_Tutorial3 : public TutorialScript {
 public:
  explicit Map_Tutorial3(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct player {
    static constexpr int car = 1;
    static constexpr int leader = 2;
    static constexpr int at = 3;
    static constexpr int atGun1 = 4;
    static constexpr int atGun2 = 5;
    static constexpr int td = 6;
    static constexpr int engi = 7;
  };
  // The engineer's entry becomes the machine-gun nest's id once it is built.
  std::array<int, 7> playerStartIds{0, 4, 1, 6, 5, 3, 2};
  static constexpr std::array<Tile, 7> playerUnitStartPos{
      {{3, 7}, {4, 6}, {4, 5}, {2, 7}, {2, 8}, {1, 9}, {3, 5}}};
  // The car's and the leader's first moves, which uncover the fog ahead.
  static constexpr std::array<Tile, 2> playerUnitsFirstMove{{{6, 7}, {7, 5}}};
  // Every slot's second move (a charge for the car and the leader).
  static constexpr std::array<Tile, 7> playerUnitsChargeMove{
      {{8, 9}, {7, 3}, {8, 3}, {5, 4}, {5, 8}, {5, 3}, {7, 6}}};
  static constexpr Tile mineTile{7, 7};
  static constexpr Tile mgNestTile{6, 5};
  static constexpr Tile airstrikeTile{9, 6};

  struct enemy {
    static constexpr int matilda = 1;
    static constexpr int sherman = 2;
    static constexpr int mg1 = 3;
    static constexpr int truck1 = 4;
    static constexpr int truck2 = 5;
    static constexpr int mg2 = 6;
    static constexpr int flame = 7;
  };
  const std::array<ShortSpawnRow, 7> enemyUnitsSpawn;
  static constexpr std::array<Tile, 7> enemyUnitsFirstMove{
      {{11, 8}, {11, 9}, {10, 9}, {11, 10}, {11, 11}, {12, 10}, {12, 8}}};
  // Also the tiles the player's units attack them on; the Matilda ends on the mine.
  static constexpr std::array<Tile, 7> enemyUnitsSecondMove{
      {{7, 7}, {8, 6}, {8, 7}, {9, 6}, {9, 7}, {10, 6}, {9, 5}}};
  // The enemy each player slot attacks in the third turn; the second truck is spared.
  static constexpr std::array<int, 7> playerTargets{enemy::mg2,     enemy::flame,
                                                    enemy::truck1,  enemy::matilda,
                                                    enemy::sherman, enemy::matilda,
                                                    enemy::mg1};
  // The spawned column's ids, in row order.
  std::vector<int> enemyStartIds;

  // ---- Initialisation ----
  void onGameStart();

  // ---- Intro cutscene ----
  void startIntroCutscene();
  void startTheMission() override;

  // ---- First turn ----
  void firstExplanations() override;
  void moveArmoredCar();
  void chargeCar();
  void camouflageCar();
  void selectLeader();
  void moveLeader();
  void chargeLeader();
  void camouflageLeader();
  void selectInfantry();
  void switchToBike();
  void moveBike();
  void selectAtGun1();
  void moveAtGun1();
  void selectAtGun2();
  void moveAtGun2();
  void selectTd();
  void moveTd();
  void camouflageTd();
  void selectEngi();
  void moveEngi();
  void enterMineMode();
  void setMine();
  void doneWithFirstTurn();
  void endOfTurn();

  // ---- Second turn ----
  void startSecondPlayerTurn();
  void buildMgNest();
  void selectMgNestSpot();
  void enterMgNest(const engine::UnitPtr& nest);
  void selectBike();
  void dismountBike();
  void camouflageInfantry();
  void prepMoverSwitch();
  void selectMover();
  void switchToGun();
  void camouflageAtGun();

  // ---- Third turn ----
  void startThirdPlayerTurn();
  void preparePlayerAttack();
  void attackEnemy(const engine::UnitPtr& unit);
  // The enemy slot the unit of that id attacks; 0 for an id of no player slot.
  int getTargetEnemy(int playerUnitId) const;
  void gaIntroduction();
  void selectAirstrikeTarget();

  // ---- Victory ----
  void startVictoryCutscene();

  // ---- Loop steps ----
  void enableSelectionForAttacking(int unitId, std::string_view callbackName);
  void enableSelectionForSwitching(int unitId, std::string_view callbackName);

 private:
  // The registrations of a move step: the marker goes when the tile is picked, and
  // the next step starts when a unit of the template of player 0 enters it.
  void leadOnEntering(const Tile& to, int templateId, std::string_view next);
};

void registerMap_Tutorial3(engine::MapRegistry& registry);

}  // namespace maps
