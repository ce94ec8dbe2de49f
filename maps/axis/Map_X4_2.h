// Map_X4_2: the second map of the Axis fourth chapter.
//
// The player's force, led by a leader car, must capture an outpost that cannot
// be attacked and defeat an ambush: the first player unit on a line of tiles
// near the crossroads springs it, and in the computer's next turn three ambush
// squads and four manned rock bunkers appear; destroyed ambush units and cleared
// bunkers count to 14. Two secondaries count the player's infantry and tank
// kills, five each. Losing the leader car loses the map.
//
// The map keeps which ambush units and bunkers have counted, so that a bunker
// cleared and then destroyed counts once; the dictionary also holds the tile the
// ambush was sprung on, handed over to the ambush cutscene.
//
// The file reads in the order of the framework layout: initialisation, intro,
// the map's events, victory, defeat, developer hooks.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace maps {

class Map_X4_2 : public MissionScript {
 public:
  explicit Map_X4_2(const engine::EngineInterfaces& engine);

  // ---- Map data -----------------------------------------------------------------------------

  struct missionIds {
    static constexpr int defeatAmbush = 2;
    static constexpr int capOutpost = 3;
    static constexpr int destroyWithInfantry = 4;
    static constexpr int destroyWithTanks = 5;
  };

  // Squads 1 to 7 are the ambush (bunker squads numbered from ambushBunker); the
  // placed squads must keep ids of 8 and above.
  struct enemySquadIds {
    static constexpr int ambushBunker = 0;
    static constexpr int ambushBunker1 = 1;
    static constexpr int ambushBunker2 = 2;
    static constexpr int ambushBunker3 = 3;
    static constexpr int ambushBunker4 = 4;
    static constexpr int ambushNorth = 5;
    static constexpr int ambushSouth = 6;
    static constexpr int ambushEast = 7;
    static constexpr int west = 8;
    static constexpr int north = 9;
    static constexpr int northMortar = 10;
    static constexpr int east = 11;
    static constexpr int city = 12;
    static constexpr int cityArty = 13;
    static constexpr int cityAt = 14;
  };

  static constexpr int outpostId = 7;

  static constexpr std::array<ShortSpawnRow, 4> ambushNorth{{
      {Units::L_INFANTRY_AT, 14, 22},
      {Units::L_TANK_INFANTRY_VALENTINE, 15, 22},
      {Units::L_TANK_CRUISER_CRUSADER, 16, 22},
      {Units::L_INFANTRY_MG, 17, 22},
  }};
  // ambushSouth and ambushEast are walked with one index: keep their lengths equal.
  static constexpr std::array<ShortSpawnRow, 3> ambushSouth{{
      {Units::L_INFANTRY_AT, 16, 3},
      {Units::L_TANK_MEDIUM_GRANT, 17, 3},
      {Units::L_INFANTRY_MG, 18, 3},
  }};
  static constexpr std::array<ShortSpawnRow, 3> ambushEast{{
      {Units::L_INFANTRY_MG, 27, 11},
      {Units::L_INFANTRY_FLAME, 27, 12},
      {Units::L_TANK_INFANTRY_VALENTINE, 27, 13},
  }};
  static_assert(ambushSouth.size() == ambushEast.size());
  // Four pairs: a rock bunker, then its machine-gun crew on the same tile.
  static constexpr std::array<ShortSpawnRow, 8> ambushBunker{{
      {Units::N_EMPLACEMENT_BUNKER_ROCK_LEFT, 21, 15},
      {Units::L_INFANTRY_MG, 21, 15},
      {Units::N_EMPLACEMENT_BUNKER_ROCK_RIGHT, 19, 13},
      {Units::L_INFANTRY_MG, 19, 13},
      {Units::N_EMPLACEMENT_BUNKER_ROCK_RIGHT, 17, 11},
      {Units::L_INFANTRY_MG, 17, 11},
      {Units::N_EMPLACEMENT_BUNKER_ROCK_LEFT, 22, 10},
      {Units::L_INFANTRY_MG, 22, 10},
  }};

  // Each bunker pair counts once.
  static constexpr int ambushToDestroy = static_cast<int>(
      ambushNorth.size() + ambushSouth.size() + ambushEast.size() + ambushBunker.size() / 2);
  static_assert(ambushToDestroy == 14);
  static constexpr int toDestroyWithInfantry = 5;
  static constexpr int toDestroyWithTanks = 5;

  // The player's templates whose attacks count for the two kill missions.
  static constexpr std::array<int, 7> tankTemplates{
      Units::X_TANK_DESTROYER,        Units::X_TANK_HEAVY,
      Units::X_TANK_LIGHT_FIAT_L6,    Units::X_TANK_LIGHT_PANZER_II,
      Units::X_TANK_MEDIUM_FIAT_M14,  Units::X_TANK_MEDIUM_PANZER_III,
      Units::X_TANK_MEDIUM_PANZER_IV};
  static constexpr std::array<int, 5> infantryTemplates{
      Units::X_INFANTRY_AT, Units::X_INFANTRY_ENGINEER, Units::X_INFANTRY_FLAME,
      Units::X_INFANTRY_MG, Units::X_INFANTRY_SNIPER};

  static constexpr std::array<StandingOrder, 8> standingOrders{{
      {enemySquadIds::west, 8, 14, -1, 3},
      {enemySquadIds::north, 13, 20, -1, 3},
      {enemySquadIds::northMortar, 12, 21, -1, 5},
      {enemySquadIds::east, 18, 16, -1, 3},
      {enemySquadIds::city, -1, -1, outpostId, 3},
      {enemySquadIds::city, 29, 11, -1, 3},
      {enemySquadIds::cityArty, 21, 12, -1, 6},
      {enemySquadIds::cityAt, 30, 9, -1, 4},
  }};

  const MissionTable missions{
      {missionIds::defeatAmbush, true, Text::T_CAMP_X4_2_PRIMARY1, 150},
      {missionIds::capOutpost, true, Text::T_MISSION_CAP_OUTPOST, 200},
      {missionIds::destroyWithInfantry, false, Text::T_CAMP_X4_2_SECONDARY1, 75},
      {missionIds::destroyWithTanks, false, Text::T_CAMP_X4_2_SECONDARY2, 75},
  };

  // ---- Initialisation -----------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void storeValues();
  void loadValues();
  void addAiOrders(int squadId, const engine::Value& mainOrderData,
                   const engine::ObjectListPtr& allMainOrderData);

  // ---- Intro --------------------------------------------------------------------------------

  void startIntroCutscene();
  void startTheMission();

  // ---- The ambush ---------------------------------------------------------------------------

  void ambushTriggered(int tileX, int tileY);
  void spawnAmbushUnits();
  void prepareAmbushCutscene();
  void startAmbushCutscene();
  void onEnemyDestroyed(const engine::UnitPtr& unit);
  void onEnemyBunkerCleared(const engine::UnitPtr& clearer, const engine::UnitPtr& bunker);
  void ambushMissionDone();

  // ---- Kill counts --------------------------------------------------------------------------

  static bool checkForKill(const engine::UnitPtr& a, const engine::UnitPtr& b);
  void onTankHasAttacked(const engine::UnitPtr& attacker, int isAoe,
                         const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                         int unitsHitCount);
  void onInfantryHasAttacked(const engine::UnitPtr& attacker, int isAoe,
                             const engine::UnitPtr& defender,
                             const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  void tankMissionFinished();
  void infantryMissionFinished();

  // ---- Outpost ------------------------------------------------------------------------------

  void onOutpostCaptured();

  // ---- Victory ------------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();

  // ---- Defeat -------------------------------------------------------------------------------
  //
  // showAttackedWarning (the computer attacks the leader car), transitionToFail and
  // missionFailed are MissionScript's, registered with this map's template.

  // ---- Developer hooks (nothing calls them) -------------------------------------------------

  void testing();
  void removeSquads();

  // Ambush units and bunkers that have counted toward the ambush, by instance id.
  CountedOnce ambushCounted{sm, "ambushCounted"};

 private:
  // The four orders of each of the three ambush squads.
  void orderAmbushSquad(int squadId);
  Cutscene ambushCutscene();
  Cutscene ambushDone();
  Cutscene infantryDone();
  Cutscene tanksDone();
};

void registerMap_X4_2(engine::MapRegistry& registry);

}  // namespace maps
