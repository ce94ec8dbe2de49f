// Map_X3_1: the first map of the Axis third chapter.
//
// The player holds a north and a south line of metal barricades against waves
// the script spawns for the computer. At round 7 both lines are declared held
// and the player falls back to an east line; at round 9 a bombing clears
// columns 7 to 12 (the player's units too) and the old waves turn on the east
// line, while one new wave a round comes from round 8. The victory plays at the
// player's turn of round 19. Losing both barricades of a line before the
// warning, or all three east ones after it, loses the map. Secondaries: keep
// the bunkers, lay four mines.
//
// The map orders only the squads it spawns.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks, saved values.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X3_1 : public MissionScript {
 public:
  explicit Map_X3_1(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  // The barricades must be instances 0 to 6: the selection triggers name them directly.
  static constexpr std::array<int, 2> southBarricadeIds{0, 1};
  static constexpr std::array<int, 2> northBarricadeIds{2, 3};
  static constexpr std::array<int, 3> eastBarricadeIds{4, 5, 6};
  // Positions 1 to 4 are the north and south bunkers, 5 and 6 the east ones.
  static constexpr std::array<int, 6> bunkerIds{9, 10, 11, 12, 7, 8};

  struct missionIds {
    static constexpr int protectNBarricade = 1;
    static constexpr int protectSBarricade = 2;
    static constexpr int protectLastLine = 3;
    static constexpr int keepAllBunkers = 4;
    static constexpr int setMines = 5;
  };

  static constexpr int wavesBeforeBombing = 6;

  struct Tile {
    int x;
    int y;
  };
  // Unit i of a wave spawns on tile i of its side; the sixth tile takes no unit.
  const std::map<std::string, std::array<Tile, 6>> spawnTileTables{
      {"spawnTilesN", {{{2, 20}, {3, 20}, {2, 21}, {1, 21}, {0, 21}, {1, 20}}}},
      {"spawnTilesS", {{{1, 2}, {1, 1}, {1, 3}, {0, 2}, {0, 3}, {2, 0}}}},
  };
  // Reached by "enemyWave", a number from 1 to 4 and the side letter.
  const std::map<std::string, std::vector<int>> waveTables{
      {"enemyWave1N",
       {Units::L_INFANTRY_FLAME, Units::L_TANK_ARMORED_CAR, Units::L_INFANTRY_AT,
        Units::L_TANK_INFANTRY_MATILDA, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG}},
      {"enemyWave2N",
       {Units::L_TRUCK_MOBILE_AA, Units::L_TANK_INFANTRY_VALENTINE, Units::L_TANK_DESTROYER,
        Units::L_INFANTRY_MG, Units::L_INFANTRY_AT}},
      {"enemyWave3N",
       {Units::L_INFANTRY_MG, Units::L_TANK_INFANTRY_MATILDA, Units::L_INFANTRY_MG,
        Units::L_INFANTRY_AT, Units::L_PLANE_FIGHTER_HEAVY}},
      {"enemyWave4N",
       {Units::L_INFANTRY_AT, Units::L_TANK_MEDIUM_SHERMAN, Units::L_INFANTRY_MG,
        Units::L_TANK_CRUISER_CRUSADER, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE}},
      {"enemyWave1S",
       {Units::L_INFANTRY_MG, Units::L_INFANTRY_MG, Units::L_INFANTRY_AT,
        Units::L_TANK_CRUISER_CRUSADER, Units::L_TANK_ARMORED_CAR}},
      {"enemyWave2S",
       {Units::L_TANK_ARMORED_CAR, Units::L_TANK_INFANTRY_MATILDA, Units::L_INFANTRY_AT,
        Units::L_INFANTRY_AT, Units::L_TANK_INFANTRY_VALENTINE}},
      {"enemyWave3S",
       {Units::L_INFANTRY_AT, Units::L_TANK_MEDIUM_GRANT, Units::L_INFANTRY_FLAME,
        Units::L_INFANTRY_MG, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE}},
      {"enemyWave4S",
       {Units::L_INFANTRY_MG, Units::L_TANK_MEDIUM_SHERMAN, Units::L_TRUCK_MOBILE_AA,
        Units::L_INFANTRY_AT, Units::L_PLANE_FIGHTER_HEAVY}},
  };

  const MissionTable missions{
      {missionIds::protectNBarricade, true, Text::T_CAMP_X3_1_PRIMARY1, 75},
      {missionIds::protectSBarricade, true, Text::T_CAMP_X3_1_PRIMARY2, 75},
      {missionIds::protectLastLine, true, Text::T_CAMP_X3_1_PRIMARY3, 150},
      {missionIds::keepAllBunkers, false, Text::T_CAMP_X3_1_SECONDARY1, 75},
      {missionIds::setMines, false, Text::T_CAMP_X3_1_SECONDARY2, 75},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  template <std::size_t N>
  void barricadeTriggers(const std::array<int, N>& ids, const std::string& side);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();
  void setProgressAndReverse(int missionId, int count);

  // ---- Waves --------------------------------------------------------------------------------

  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void spawnWaveNorth();
  void spawnWaveSouth();
  void spawnWave(int squadId, const std::string& side);

  // ---- Barricades ---------------------------------------------------------------------------

  void onBarricadeLost(const engine::UnitPtr& barricade);
  template <std::size_t N>
  bool checkForBarricade(const std::array<int, N>& ids, int barricadeId, int missionId);
  void onBarricadeSelected();
  void onBarricadeDeselected();

  // ---- Bunkers and mines --------------------------------------------------------------------

  void onBunkerAttacked(const engine::UnitPtr& attacker, int isAoe, const engine::UnitPtr& defender);
  void prepareBunkerCutscene();
  void startBunkerMission();
  void onBunkerLost();
  void failBunkerMission();
  void onMineSet();
  void onMineDisarmed();
  void mineMissionDone();

  // ---- The fall-back and the bombing --------------------------------------------------------

  void startBomberWarningCutscene();
  void startBombingCutscene();
  void cutsceneAirstrike(int globalAbilityId, int x, int y, double seconds);
  void hideBombingArea();

  // ---- Victory ------------------------------------------------------------------------------

  void startVictoryCutscene();
  // The bunkers accomplished unless failed, and the lines' maxima restored.
  void victoryEndGameSteps() override;
  void resetProgress();

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning warns of attacks on the barricades. The loss of a line queues
  // transitionToFail, which drops whatever else is queued.

  void transitionToFailSteps() override;
  void missionFailedSteps() override;

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  // The next wave's squad on each side (eight north waves, nine south ones); a
  // damaged save reads back within them.
  Saved<int> nextSquadN{sm, "nextSquadN", 1, SavedRange{1, 17}};  // odd ids
  Saved<int> nextSquadS{sm, "nextSquadS", 2, SavedRange{2, 20}};  // even ids
  // The line whose count reached 0, kept so that a defeat queued before a save still
  // marks it failed; UNSET while every line stands.
  Saved<int> failedMissionId{sm, "failedMissionId", UNSET,
                             SavedRange{UNSET, missionIds::protectLastLine}};
  // Not saved: the tiles the bombing revealed.
  std::vector<Tile> fowRevealPos;

 private:
  Cutscene bomberWarningCutscene();
  Cutscene bombingCutscene();
  Cutscene victoryCutscene();
  Cutscene bunkerMissionCutscene();
  Cutscene failBunkerCutscene();
  Cutscene mineMissionCutscene();
  void orderOldWaves(int x, int y, bool byParity, int radius, int flag);
};

void registerMap_X3_1(engine::MapRegistry& registry);

}  // namespace maps
