// Map_Tutorial2: the second tutorial, a defence. In the first turn the player
// moves two machine guns into trenches in any order, camouflages two
// anti-aircraft guns, has the engineer build a metal barrier, moves it, builds
// a machine-gun nest and mans it. At the start of the second and third turns
// an enemy wave drives in by script and attacks; the player switches both
// guns to their ground form against the enemy tank and suppresses a machine
// gun with the nest, then downs an enemy plane with the fighter and bombs the
// enemy tank, which wins.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map_registry.h"
#include "engine/unit.h"
#include "maps/tutorial/tutorial_script.h"

namespace maps {

class Map_Tutorial2 : public TutorialScript {
 public:
  explicit Map_Tutorial2(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct player {
    static constexpr int mg1 = 1;
    static constexpr int mg2 = 2;
    static constexpr int aa1 = 3;
    static constexpr int aa2 = 4;
    static constexpr int engi = 5;
    static constexpr int fighter = 6;
    static constexpr int bomber = 7;
  };
  // The anti-aircraft guns' ids follow each other: the second is the first plus one.
  static constexpr std::array<int, 7> playerUnitIds{1, 2, 3, 4, 5, 6, 7};
  // The map's placement; the steps read the guns', the engineer's and the planes'.
  static constexpr std::array<Tile, 7> playerUnitsPos{
      {{3, 7}, {8, 7}, {5, 6}, {7, 6}, {6, 4}, {2, 7}, {1, 7}}};
  static constexpr std::array<Tile, 2> mgTrenchMove{{{4, 5}, {7, 5}}};
  static constexpr std::array<Tile, 2> planeMove{{{4, 4}, {5, 4}}};
  struct buildables {
    static constexpr int barrier = 1;
    static constexpr int mgNest = 2;
  };
  static constexpr std::array<Tile, 2> buildPos{{{5, 5}, {9, 4}}};
  static constexpr Tile engiMovePos{8, 4};

  // One unit of an enemy wave for player 1; the squad field is not read.
  struct WaveRow {
    ShortSpawnRow unit;
    int squad;
  };
  struct enemy1 {
    static constexpr int mg1 = 1;
    static constexpr int fighter = 2;
    static constexpr int tank = 3;
    static constexpr int mg2 = 4;
  };
  struct enemy2 {
    static constexpr int fighter = 1;
    static constexpr int at1 = 2;
    static constexpr int tank = 3;
    static constexpr int at2 = 4;
  };
  // Reached by name: "first" or "second" joined with "EnemyWave" or "EnemyMove".
  std::vector<WaveRow> firstEnemyWave;
  std::vector<WaveRow> secondEnemyWave;
  std::vector<Tile> firstEnemyMove;
  std::vector<Tile> secondEnemyMove;

  // The machine-gun nest once built; 0 until then.
  int mgNestId = 0;

  // ---- Initialisation ----
  void onGameStart();

  // ---- Intro cutscene ----
  void startIntroCutscene();

  // ---- First turn ----
  void firstExplanations() override;
  void enterTheTrenches();
  void infantryTrenchMoveSelected(const engine::UnitPtr& unit);
  void camouflageAa();
  void firstAaSelected();
  void selectSecondAa(int buttonTag, const engine::UnitPtr& unit);
  void secondAaSelected();
  void bothAaCamouflaged();
  void engineerSelected();
  void selectBarrierTile();
  void barrierBuilt();
  void engiInPosition();
  void selectMgNestSpot();
  void enterMgNest(const engine::UnitPtr& nest);
  void readyForAssault();
  void endOfTurn(std::string_view textKey);

  // ---- Enemy waves ----
  // Spawns the wave's row, drives it to its tile and has it attack the target
  // (none: -1); gives the new unit's id.
  int enemySpawnMoveAttack(const std::string& waveWord, int row, int targetId);
  void resetAttack(int unitId);

  // ---- Second turn ----
  void startSecondPlayerTurn();
  void transformAa(const engine::UnitPtr& unit);
  void attackEnemyTank();
  void selectSecondHybridArty(const engine::UnitPtr& attacker);
  void selectMgNest();
  void activateSuppression();
  void suppressInfantry();
  void endSecondTurn();

  // ---- Third turn ----
  void startThirdPlayerTurn();
  void moveFighter();
  void destroyEnemyPlane();
  void selectBomber();
  void moveBomber();
  void activateBomberAttackMode();
  void destroyGroundTargets();

  // ---- Victory ----
  void startVictoryCutscene();

 private:
  // The id of the unit on the tile, or -1 when it is empty.
  int unitIdAt(int x, int y);
};

void registerMap_Tutorial2(engine::MapRegistry& registry);

}  // namespace maps
