// Map_X5_3: the last map of the Axis campaign.
//
// The player holds a depot (unit 1) and an airfield (unit 0) and has a leader
// car. Over the computer's first ten turns twelve random waves come from the
// west edge, six northern ones at the depot and six southern ones at the
// airfield, each with at least one Comet. After the last wave the Comets still
// alive are immobilised and cut down to 25 health, and the player must destroy
// them all (a count running down to 0). Losing the depot, the airfield or the
// leader car loses the map. Secondaries: 50 kills, and no enemy ground unit in
// the city.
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

class Map_X5_3 : public MissionScript {
 public:
  explicit Map_X5_3(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct missionIds {
    static constexpr int keepDepot = 1;
    static constexpr int keepAirfield = 2;
    static constexpr int destroyComets = 3;
    static constexpr int destroyUnits = 4;
    static constexpr int stopEnemy = 5;
  };

  // Northern waves take the odd ids, southern ones the even ids, in spawn order.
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
  };

  struct buildingIds {
    static constexpr int depot = 1;
    static constexpr int airfield = 0;
  };

  static constexpr int unitsToDestroy = 50;
  static constexpr int cometHealthCap = 25;

  struct Tile {
    int x;
    int y;
  };
  using WaveTable = std::vector<int>;

  // Reached by "enemyWave", a number from 1 to 5 and the side letter.
  const std::map<std::string, WaveTable> waveTables{
      {"enemyWave1N",
       {Units::L_INFANTRY_FLAME, Units::L_TANK_CRUISER_COMET, Units::L_TANK_CRUISER_COMET,
        Units::L_TRUCK_MOBILE_AA, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG}},
      {"enemyWave2N",
       {Units::L_INFANTRY_AT, Units::L_TANK_CRUISER_COMET, Units::L_TANK_DESTROYER,
        Units::L_PLANE_FIGHTER_HEAVY}},
      {"enemyWave3N",
       {Units::L_INFANTRY_MG, Units::L_TANK_CRUISER_COMET, Units::L_TANK_ARMORED_CAR,
        Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE}},
      {"enemyWave4N",
       {Units::L_INFANTRY_AT, Units::L_TANK_CRUISER_COMET, Units::L_INFANTRY_MG,
        Units::L_TRUCK_MOBILE_AA}},
      {"enemyWave5N",
       {Units::L_INFANTRY_AT, Units::L_TANK_MEDIUM_SHERMAN, Units::L_TANK_CRUISER_COMET,
        Units::L_INFANTRY_FLAME, Units::L_PLANE_BOMBER_DIVE}},
      {"enemyWave1S",
       {Units::L_INFANTRY_MG, Units::L_INFANTRY_AT, Units::L_TANK_CRUISER_COMET,
        Units::L_INFANTRY_MG, Units::L_TRUCK_MOBILE_AA}},
      {"enemyWave2S",
       {Units::L_INFANTRY_AT, Units::L_TANK_CRUISER_COMET, Units::L_TANK_ARMORED_CAR,
        Units::L_PLANE_FIGHTER_LIGHT_MUSTANG}},
      {"enemyWave3S",
       {Units::L_INFANTRY_FLAME, Units::L_TANK_CRUISER_COMET, Units::L_TANK_CRUISER_COMET,
        Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE}},
      {"enemyWave4S",
       {Units::L_INFANTRY_MG, Units::L_TANK_CRUISER_COMET, Units::L_TRUCK_MOBILE_AA,
        Units::L_PLANE_BOMBER_MEDIUM}},
      {"enemyWave5S",
       {Units::L_INFANTRY_MG, Units::L_TANK_CRUISER_COMET, Units::L_TANK_CRUISER_COMET,
        Units::L_TANK_CRUISER_COMET, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE}},
  };

  // Reached by "spawnTiles" and the side letter; the i-th unit spawns on the i-th tile.
  const std::map<std::string, std::array<Tile, 5>> spawnTileTables{
      {"spawnTilesN", {{{1, 22}, {0, 22}, {0, 21}, {1, 20}, {0, 19}}}},
      {"spawnTilesS", {{{0, 9}, {1, 8}, {0, 8}, {0, 7}, {0, 6}}}},
  };

  const MissionTable missions{
      {missionIds::keepDepot, true, Text::T_CAMP_X5_3_PRIMARY1, 150},
      {missionIds::keepAirfield, true, Text::T_CAMP_X5_3_PRIMARY2, 150},
      {missionIds::destroyComets, true, Text::T_CAMP_X5_3_PRIMARY3, 125},
      {missionIds::destroyUnits, false, Text::T_CAMP_X5_3_SECONDARY1, 75},
      {missionIds::stopEnemy, false, Text::T_CAMP_X5_3_SECONDARY2, 100},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- Waves --------------------------------------------------------------------------------

  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void spawnWaveSouth();
  void spawnWaveNorth();
  void spawnWave(int squadId, const std::string& side);

  // ---- The city, the kills and the Comets ---------------------------------------------------

  void onEnemyEnteredCity(int tileX, int tileY, int playerId, int templateId, int unitId);
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void destroyUnitsMissionDone();
  void stopEnemyAdvancesCutscene();
  void startEnemyInCityCutscene();
  void startAlmostDoneCutscene();

  // ---- Victory ------------------------------------------------------------------------------

  void startVictoryCutscene();
  // An unfailed city mission counts as accomplished.
  void victoryEndGameSteps() override;

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning1 to 3 (the depot, the leader car, the airfield attacked),
  // transitionToFail and missionFailed are MissionScript's.

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int nextSquadN = enemySquadIds::wave1N;
  int nextSquadS = enemySquadIds::wave1S;
  // Every wave Comet not yet destroyed, in spawn order.
  std::vector<int> activeCometIds;

 private:
  void logRow(const std::string& pieces);  // the 87 "+" and the pieces
  void logFrame(int rows);                 // rows of 87 "+"
  void storeActiveComets();
  Cutscene victoryCutscene();
  Cutscene stopEnemyAdvances();
  Cutscene almostDone();
  Cutscene enemyInCity();
  Cutscene destroyUnitsDone();
};

void registerMap_X5_3(engine::MapRegistry& registry);

}  // namespace maps
