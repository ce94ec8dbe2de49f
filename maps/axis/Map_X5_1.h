// Map_X5_1: the first map of the Axis fifth chapter.
//
// Two phases. First the player takes the Allied outpost, by capture or by
// destroying it. Its fall starts the retreat: Comet waves arrive on a round
// schedule, purchasing is switched off for good and a retreat zone takes the
// player's units off the map one at a time. The map is won when the player has
// no counted unit left after at least one has retreated; it is lost with the
// leader car, or with every unit gone before any retreated. Secondaries: the
// airfield, five Comets destroyed, fewer than five losses during the retreat.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks, saved values.
#pragma once

#include <array>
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

class Map_X5_1 : public MissionScript {
 public:
  explicit Map_X5_1(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct missionIds {
    static constexpr int getOutpost = 1;
    static constexpr int retreat = 2;
    static constexpr int getAirfield = 3;
    static constexpr int destroyComets = 4;
    static constexpr int smallLosses = 5;
  };

  struct enemySquadIds {
    static constexpr int crossroads = 1;
    static constexpr int trenchNorth = 2;
    static constexpr int trenchhArty = 3;
    static constexpr int trenchSouth = 4;
    static constexpr int cityNorthMgNest = 5;
    static constexpr int cityNorthAt = 6;
    static constexpr int citySouth = 7;
    static constexpr int outpost = 8;
    static constexpr int airfield = 9;
    static constexpr int enemyReinforcements1 = 10;
    static constexpr int enemyReinforcements2 = 11;
    static constexpr int enemyReinforcements3 = 12;
    static constexpr int cityPlanes1 = 13;
    static constexpr int cityPlanes2 = 14;
  };

  static constexpr int playerDepotId = 2;
  struct enemyBuildingIds {
    static constexpr int outpost = 1;
    static constexpr int airfield = 0;
  };

  static constexpr int cometsToDestroy = 5;
  static constexpr int playerUnitsAllowedToLose = 5;

  using WaveTable = std::vector<int>;
  const WaveTable enemyReinforcements1{Units::L_TANK_CRUISER_COMET, Units::L_TANK_CRUISER_COMET,
                                       Units::L_TANK_CRUISER_COMET, Units::L_INFANTRY_MG,
                                       Units::L_INFANTRY_MG};
  const WaveTable enemyReinforcements2{Units::L_TANK_CRUISER_COMET, Units::L_TANK_CRUISER_COMET,
                                       Units::L_TANK_CRUISER_COMET, Units::L_INFANTRY_AT,
                                       Units::L_TANK_ARMORED_CAR,   Units::L_INFANTRY_MG};
  const WaveTable enemyReinforcements3{Units::L_TANK_CRUISER_COMET, Units::L_TANK_CRUISER_COMET,
                                       Units::L_TANK_CRUISER_COMET, Units::L_INFANTRY_MG,
                                       Units::L_INFANTRY_MG,        Units::L_TANK_CRUISER_COMET,
                                       Units::L_TANK_CRUISER_COMET};

  // The i-th unit of a wave spawns on the i-th tile.
  struct Tile {
    int x;
    int y;
  };
  static constexpr std::array<Tile, 7> enemySpawnPos{
      {{10, 1}, {11, 1}, {12, 1}, {11, 2}, {12, 2}, {13, 2}, {13, 1}}};

  // What the player still owns when only these are left counts as no unit left.
  static constexpr std::array<int, 7> nonCountingTemplates{
      Units::X_BUILDING_HQ, Units::N_BUILDING_OCCUPIED, Units::L_BUILDING_AIRFIELD,
      Units::N_MINE_LAND,   Units::N_BARRIER_METAL,     Units::N_BARRIER_WIRE,
      Units::N_BUILDING_CRATES};

  static constexpr std::array<StandingOrder, 13> standingOrders{{
      {enemySquadIds::crossroads, 11, 11, -1, 2},
      {enemySquadIds::trenchNorth, 8, 11, -1, 2},
      {enemySquadIds::trenchhArty, 6, 8, -1, 6},
      {enemySquadIds::trenchSouth, 4, 5, -1, 2},
      {enemySquadIds::cityNorthMgNest, 5, 13, -1, 2},
      {enemySquadIds::cityNorthAt, 5, 11, -1, 4},
      {enemySquadIds::citySouth, 1, 9, -1, 2},
      {enemySquadIds::outpost, -1, -1, enemyBuildingIds::outpost, 2},
      {enemySquadIds::outpost, 3, 15, -1, 2},
      {enemySquadIds::airfield, -1, -1, enemyBuildingIds::airfield, 2},
      {enemySquadIds::airfield, 3, 12, -1, 2},
      {enemySquadIds::cityPlanes1, 1, 9, -1, 4},
      {enemySquadIds::cityPlanes2, 2, 8, -1, 4},
  }};

  const MissionTable missions{
      {missionIds::getOutpost, true, Text::T_MISSION_CAP_DESTROY_OUTPOST, 100},
      {missionIds::retreat, true, Text::T_CAMP_X5_1_PRIMARY2, 0},
      {missionIds::getAirfield, false, Text::T_MISSION_CAP_DESTROY_AIRFIELD, 75},
      {missionIds::destroyComets, false, Text::T_CAMP_X5_1_SECONDARY2, 100},
      {missionIds::smallLosses, false, Text::T_CAMP_X5_1_SECONDARY3, 125},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- Outpost, airfield and the retreat ----------------------------------------------------

  void onBuildingGotten(int missionId, std::string_view triggerId);
  void onAirfieldGotten();
  void onOutpostGotten();
  void addRetreatZoneTrigger();
  void spawnTheUnits(const WaveTable& wave, int squadId);
  void spawnEnemyReinforcements(int playerId, int turnId, int roundId);
  void onCometDestroyed();
  void cometMissionDone();
  void onUnitBought();
  void onPlayerUnitDestroyed(const engine::UnitPtr& unit);
  void smallLossesMissionFailed();
  void onRetreatZoneReached(int tileX, int tileY, int playerId, int unitTemplateId, int unitId);

  // ---- Victory ------------------------------------------------------------------------------

  void transitionToVictory();
  void startVictoryCutscene();
  // An unfailed loss count counts as accomplished.
  void victoryEndGameSteps() override;

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning (the computer attacks the leader car), transitionToFail and
  // missionFailed are MissionScript's.

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // ---- Saved values -------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int totalPlayerUnits = 12;             // the player's counted units on the map
  int startReinforcementsRound = UNSET;  // the round the outpost fell in

 private:
  // The retreat cutscene: the first wave comes inside it.
  void playRetreatCutscene();
  // Purchases off for the rest of the map, at the depot and the outpost.
  void shutDownPurchases();
  bool noCountingUnitLeft();
  // The player's leader car, found by its template (the waves attack it); -1 when gone.
  int findLeaderCar();
  Cutscene cometsDone();
  Cutscene smallLossesFailed();
};

void registerMap_X5_1(engine::MapRegistry& registry);

}  // namespace maps
