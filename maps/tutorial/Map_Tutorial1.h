// Map_Tutorial1: the first tutorial. In the first turn the player selects the
// tank, reads the move preview and moves it, picks an enemy for the damage
// preview and attacks it, fortifies, then moves and fortifies three infantry
// units in any order. In the second turn the enemy tank and machine gun
// advance and attack by script; the player resupplies the machine gun, attacks
// with it and with both anti-tank units, captures the enemy depot, supplies a
// unit from it, buys a supply truck, supplies the tank with it and captures
// the crates, which wins.
//
// Only this tutorial tells the three input paths apart in its first steps: the
// "_PC" texts with a mouse, the pointing finger on touch, the controller's
// tile registrations with a game pad.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/unit.h"
#include "maps/tutorial/tutorial_script.h"

namespace maps {

class Map_Tutorial1 : public TutorialScript {
 public:
  explicit Map_Tutorial1(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct player {
    static constexpr int mg = 1;
    static constexpr int at1 = 2;
    static constexpr int at2 = 3;
    static constexpr int tank = 4;
  };
  struct enemy {
    static constexpr int tank = 1;
    static constexpr int mg = 2;
    static constexpr int mgKill = 3;
    // The depot is named by its instance id itself.
    static constexpr int depot = 0;
  };

  static constexpr std::array<int, 4> playerUnitIds{2, 3, 4, 1};
  // The map's placement; the steps read the tank's.
  static constexpr std::array<Tile, 4> playerUnitsStart{{{3, 8}, {3, 7}, {4, 5}, {3, 4}}};
  static constexpr std::array<Tile, 4> playerUnitsFirstMove{{{6, 8}, {6, 7}, {6, 5}, {6, 6}}};
  // The tank is ordered one column further; it sights the enemy and stops on its
  // first-move tile, where the chain waits for it.
  static constexpr Tile tankMoveOrder{7, 6};
  static constexpr std::array<int, 3> enemyUnitIds{6, 7, 5};
  // The map's placement; the steps read the mgKill row.
  static constexpr std::array<Tile, 3> enemyDefenderPos{{{10, 4}, {10, 9}, {8, 7}}};
  static constexpr std::array<Tile, 2> enemyDefenderMovePos{{{8, 5}, {8, 8}}};
  static constexpr Tile depotPos{9, 6};
  static constexpr Tile cratePos{10, 7};
  static constexpr Tile playerAtAfterCapture{8, 6};
  static constexpr Tile buyTile{8, 7};

  bool weaknessSubShown = false;
  // The anti-tank unit picked first (it takes the depot and is supplied there) and
  // the other one (it takes the crates); 0 while not set, no anti-tank unit has id 0.
  int firstSelectedAt = 0;
  int otherAt = 0;

  // ---- Initialisation ----
  void onGameStart();

  // ---- Intro cutscene ----
  void startIntroCutscene();

  // ---- First turn ----
  void firstExplanations() override;
  void firstSelection();
  void movePreviewExplanation();
  void firstMoveDone();
  void dmgPreview();
  void tankHasAttacked();
  void tankFortified();
  void firstMoveInfantry();
  void infantryFirstMoveSelected(const engine::UnitPtr& unit);
  void fortifyInfantry();
  void endFirstTurn();
  void skipFirstEnemyTurn();

  // ---- Second turn ----
  void startSecondPlayerTurn();
  void doubleAttack(int unitId);
  void subtitleShowMoveAndAttack(std::string_view textKey, int enemySlot, int playerSlot);
  void prepareInstantResupply();
  void infantryResupplied();
  void prepareAtSquadsAttack();
  void firstAttackInfantry(const engine::UnitPtr& unit);
  void selectInfantryToCapture();
  void captureDepot();
  void depotCaptured();
  void depotSelected();
  void depotInSupplyMode();
  void unitSupplied();
  void selectBuyTile();
  void supplyWithTruck();
  void showSupplyCrates();
  void captureCrates();

  // ---- Victory ----
  void startVictoryCutscene();

  // ---- Loop steps and clean-up ----
  void enableSelectionForAttacking(int unitId, std::string_view callbackName);
  void removeMarkerAndFinger();
  void removeMarkerFingerSubs();
};

void registerMap_Tutorial1(engine::MapRegistry& registry);

}  // namespace maps
