// Map_X2_2: the second Axis map of the second chapter. The player holds a
// city with its depot and airfield against Allied waves that come from the
// north and south edges on a fixed schedule of ten rounds, and against an
// artillery battery sent in from the west in round 3. Two reinforcement
// groups arrive at the east edge, each with a gold reward.
//
// Every attacker spawned is added to a reverse count; after the last wave
// the player must destroy the attackers still alive, and the count reaching 0
// is victory. Losing the leader car is defeat; losing the depot or the
// airfield only fails its secondary mission. The map keeps the squad ids of
// the next waves and whether the count is reported in the save dictionary.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "shared/mission_script.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X2_2 : public MissionScript {
 public:
  explicit Map_X2_2(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  struct missionIds {
    static constexpr int survive = 1;
    static constexpr int defeatAttackers = 2;
    static constexpr int defAirfield = 3;
    static constexpr int defDepot = 4;
  };

  struct enemySquadIds {
    static constexpr int wave1N = 1;
    static constexpr int wave1S = 2;
    static constexpr int wave2N = 3;
    static constexpr int wave2S = 4;
    static constexpr int wave3N = 5;
    static constexpr int wave3S = 6;
    static constexpr int wave4N = 7;
    static constexpr int wave4S = 8;
    static constexpr int wave5N = 9;
    static constexpr int wave5S = 10;
    static constexpr int wave6N = 11;
    static constexpr int wave6S = 12;
    static constexpr int planes = 13;
    // Also the highest squad whose losses count against the attackers.
    static constexpr int arty = 14;
  };

  struct Tile {
    int x;
    int y;
  };
  using TileTable = std::vector<Tile>;
  using UnitTable = std::vector<int>;

  // The two targets of every wave, also the markers of the second briefing.
  static constexpr Tile depotTile{8, 13};
  static constexpr Tile airfieldTile{12, 12};
  static constexpr Tile artyPosition{3, 11};
  static constexpr Tile cityCentre{9, 12};
  static constexpr int cityFogRadius = 3;
  static constexpr Tile briefingCamera{10, 12};

  // The schedule, by the computer's round: the south wave comes before the north one.
  static constexpr std::array<int, 6> southWaveRounds{0, 2, 4, 5, 6, 8};
  static constexpr std::array<int, 6> northWaveRounds{0, 1, 3, 5, 7, 9};
  static constexpr int artyRound = 3;
  static constexpr int lastRound = 9;

  static constexpr int artyGuns = 3;
  static constexpr int reinforcementUnits = 4;

  const MissionTable missions;

  const TileTable spawnTilesN;
  const TileTable spawnTilesS;
  const TileTable spawnTilesW;
  const TileTable spawnTilesE;

  const UnitTable enemyWave1N;
  const UnitTable enemyWave2N;
  const UnitTable enemyWave3N;
  const UnitTable enemyWave4N;
  const UnitTable enemyWave1S;
  const UnitTable enemyWave2S;
  const UnitTable enemyWave3S;
  const UnitTable enemyWave4S;

  const UnitTable artyWave;
  const UnitTable playerReinforcements1;
  const UnitTable playerReinforcements2;

  // The warning of an attack on a key template: its callback, also its trigger id.
  struct AttackWarning {
    std::string_view callback;
    int templateId;
  };
  static constexpr std::array<AttackWarning, 3> attackWarnings{{
      {"showAttackedWarning1", Units::X_LEADER_CAR},
      {"showAttackedWarning2", Units::N_BUILDING_OCCUPIED},
      {"showAttackedWarning3", Units::X_BUILDING_AIRFIELD},
  }};

  // ---- Saved values ----
  // The next wave's squad on each side; a damaged save reads back within the waves' squads.
  Saved<int> nextSquadN{sm, "nextSquadN", 1,
                        SavedRange{1, 1 + 2 * static_cast<int>(northWaveRounds.size())}};
  Saved<int> nextSquadS{sm, "nextSquadS", 2,
                        SavedRange{2, 2 + 2 * static_cast<int>(southWaveRounds.size())}};
  bool showProgress = false;

  // ---- Initialisation ----
  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();

  // ---- Intro cutscene ----
  void startIntroCutscene();
  void startTheMission();

  // ---- Second briefing: the depot and the airfield ----
  void prepareSecondaryIntroCutscene();
  void startSecondaryIntroCutscene();

  // ---- Wave schedule ----
  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void spawnWaveSouth();
  void spawnWaveNorth();
  void spawnWave(int squadId, std::string_view side);
  void attackOrders(int squadId);

  // ---- Attacker count ----
  void updateAttackerProgress(int count);
  void onEnemyDestroyed(const engine::UnitPtr& unit);

  // ---- Artillery battery ----
  void spawnArty();
  void switchArty();
  void revealCity();
  void hideCity();
  void fowRevealCity(bool reveal);

  // ---- Player reinforcements ----
  void firstPlayerReinforcements();
  void secondPlayerReinforcements();
  void spawnPlayerReinforcements(const UnitTable& units);

  // ---- Mop-up ----
  void startAlmostDoneCutscene();

  // ---- Depot and airfield ----
  void onDepotDestroyed();
  void onAirfieldDestroyed();
  void failDepotMission();
  void failAirfieldMission();

  // ---- Victory ----
  void startVictoryCutscene();
  void victoryEndGameSteps() override;

 private:
  // The queued entries, named as the functions they play.
  Cutscene secondaryIntroCutscene();
  Cutscene victoryCutscene();
  Cutscene failDepotCutscene();
  Cutscene failAirfieldCutscene();
  // The entry the schedule queues for the player in that round; empty for none.
  Cutscene scheduledEntry(int roundId);

  // The victory, queued when the count is reported and no counted attacker is left.
  void queueVictoryIfNoAttackerLeft();

  static std::string artyKey(int gun);
};

void registerMap_X2_2(engine::MapRegistry& registry);

}  // namespace maps
