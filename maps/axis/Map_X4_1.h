// Map_X4_1: the first map of the Axis fourth chapter.
//
// Six paratroopers of the player land around (15, 4) in the intro; the player
// must destroy the computer's two airfields, which cannot be captured (the
// second one wins), and may capture an outpost that cannot be attacked, which
// brings four more units and 1750 gold. The map is lost when the player has no
// unit left but mines, barriers and crates.
//
// Nothing the script holds changes during play, so it keeps no saved values and
// reads nothing back on resume: the engine keeps missions, progress and triggers.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X4_1 : public MissionScript {
 public:
  explicit Map_X4_1(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct buildingIds {
    static constexpr int outpost = 0;        // capture only
    static constexpr int upperAirfield = 1;  // destroy only, at (12, 20)
    static constexpr int lowerAirfield = 2;  // destroy only, at (14, 15)
  };

  struct missionIds {
    static constexpr int destroyAirfields = 1;
    static constexpr int capOutpost = 2;
  };

  struct enemySquadIds {
    static constexpr int outpost = 1;
    static constexpr int outpostAt = 2;
    static constexpr int street = 3;
    static constexpr int city = 4;
    static constexpr int cityAt = 5;
    static constexpr int cityMgNest = 6;
    static constexpr int airfieldN = 7;
    static constexpr int airfieldE = 8;
  };

  static constexpr int airfieldsToDestroy = 2;

  // The intro's drops, one table per ability, played row by row alternately.
  static constexpr std::array<ShortSpawnRow, 3> introParatrooper{{
      {Units::X_INFANTRY_SNIPER, 15, 5},
      {Units::X_INFANTRY_FLAME, 15, 2},
      {Units::X_INFANTRY_AT, 13, 3},
  }};
  static constexpr std::array<ShortSpawnRow, 3> introParatrooper2{{
      {Units::X_INFANTRY_MG, 14, 4},
      {Units::X_INFANTRY_MG, 16, 4},
      {Units::X_INFANTRY_AT, 16, 3},
  }};

  // Spawned at the outpost when it is captured, in this order.
  static constexpr std::array<int, 4> playerReinforcements{
      Units::X_TANK_ARMORED_CAR, Units::X_TANK_LIGHT_PANZER_II, Units::X_ARTILLERY_MORTAR,
      Units::X_TRUCK_SUPPLY};

  // The templates that do not count as units left for the defeat test.
  static constexpr std::array<int, 4> nonCountingTemplates{
      Units::N_MINE_LAND, Units::N_BARRIER_METAL, Units::N_BARRIER_WIRE, Units::N_BUILDING_CRATES};

  // Every squad's orders, given in table order whenever its list runs empty.
  static constexpr std::array<StandingOrder, 11> standingOrders{{
      {enemySquadIds::outpost, -1, -1, buildingIds::outpost, 3},
      {enemySquadIds::outpost, 4, 7, -1, 3},
      {enemySquadIds::outpostAt, 3, 8, -1, 4},
      {enemySquadIds::street, 8, 11, -1, 2},
      {enemySquadIds::city, 10, 15, -1, 3},
      {enemySquadIds::cityAt, 11, 15, -1, 4},
      {enemySquadIds::cityMgNest, 12, 13, -1, 3},
      {enemySquadIds::airfieldN, -1, -1, buildingIds::upperAirfield, 3},
      {enemySquadIds::airfieldN, 12, 20, -1, 3},
      {enemySquadIds::airfieldE, -1, -1, buildingIds::lowerAirfield, 3},
      {enemySquadIds::airfieldE, 14, 15, -1, 3},
  }};

  const MissionTable missions{
      {missionIds::destroyAirfields, true, Text::T_CAMP_X4_1_PRIMARY1, 200},
      {missionIds::capOutpost, false, Text::T_MISSION_CAP_OUTPOST, 100},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro: the landing -------------------------------------------------------------------

  void startIntroCutscene();
  void paratroopUnit(int row);
  void paratroopUnit2(int row);
  void startTheMission();

  // ---- Airfields and outpost ----------------------------------------------------------------

  void onAirfieldDestroyed();
  void onOutpostCaptured();

  // ---- Victory ------------------------------------------------------------------------------

  void startVictoryCutscene();

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // transitionToFail and missionFailed are MissionScript's.

  void checkForEnd();

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

 private:
  // Drops one row of a table with the ability, for player 0 in squad 0.
  void dropRow(const ShortSpawnRow& row, int globalAbilityId);
  Cutscene victoryCutscene();
};

void registerMap_X4_1(engine::MapRegistry& registry);

}  // namespace maps
