// Map_L4_2: the city under siege of the Allied fourth chapter.
//
// The player holds a city around tile (15, 9) with two broken tank factories,
// an airfield and a leader tank. Axis waves, 45 units in all, come on a fixed
// round schedule from four directions and from the air and are ordered onto
// the city. In round 3 a convoy of four Comets and a factory engineer arrives
// in the north-west: the Comets must reach the city ring, the engineer must
// reach the city and repair both factories by a scripted supply, and every
// Comet left must then be refitted beside a repaired factory. Losing the
// leader tank, a factory, the engineer before the repairs, or every Comet
// loses the map; losing the airfield fails only the secondary mission.
//
// Twenty values are kept in the save dictionary behind write-through setters;
// the six unit lists are written with storeIntArray wherever they change.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class Map_L4_2 : public MissionScript {
 public:
  explicit Map_L4_2(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int PLAYER_AIRFIELD_UNIT_ID = 0;
  static constexpr int PLAYER_TANK_FACTORY_ONE_UNIT_ID = 1;
  static constexpr int PLAYER_TANK_FACTORY_TWO_UNIT_ID = 2;
  static constexpr int PLAYER_SUPPLY_TRUCK_UNIT_ID = 24;
  static constexpr int FACTORY_MAX_SUPPLY_LOAD = 15;
  static constexpr int COMET_MAX_AMMO = 4;
  static constexpr int COMET_MAX_HEALTH = 90;
  static constexpr int COMET_MAX_FUEL = 35;
  static constexpr int ENEMY_ATTACKERS_TO_DEFEAT = 45;
  static constexpr int FACTORY_UNITS_TO_REPAIR = 2;
  static constexpr int NUMBER_OF_COMET_TANK_UNITS = 4;
  static constexpr int NUMBER_OF_ENGINEER_UNITS = 1;
  static constexpr int COMET_TANKS_TO_UPGRADE = NUMBER_OF_COMET_TANK_UNITS;
  static constexpr int PLAYER_CONVOY_SQUAD_ID = 99;
  static constexpr int AIRCRAFT_WAVE_SPAWN_INTERVAL = 5;
  static constexpr int ENEMY_ATTACKER_WAVE_SPAWN_INTERVAL_SHORT = 3;
  static constexpr int ENEMY_ATTACKER_WAVE_SPAWN_INTERVAL_NORMAL = 4;
  static constexpr int ENEMY_ATTACKER_WAVE_SPAWN_INTERVAL_LONG = 5;
  static constexpr int ENEMY_ATTACKER_INIT_SQUAD_ID = 55;
  static constexpr int GAME_ROUND_OFFSET = 2;
  static constexpr int ROUND_OF_PLAYER_CONVOY_SPAWN = 3;

  // The city tile every wave is ordered onto.
  static constexpr int CITY_X = 15;
  static constexpr int CITY_Y = 9;
  // The factory areas the Comets are refitted in, centred on the factories' marks.
  static constexpr int FACTORY_ONE_AREA_X = 16;
  static constexpr int FACTORY_ONE_AREA_Y = 11;
  static constexpr int FACTORY_TWO_AREA_X = 15;
  static constexpr int FACTORY_TWO_AREA_Y = 7;

  struct missionIds {
    static constexpr int DESTROY_ENEMY_ATTACKERS = 1;
    static constexpr int ESCORT_COMET_TANKS = 2;
    static constexpr int PROTECT_ENGINEERS = 3;
    static constexpr int REPAIR_FACTORIES = 4;
    static constexpr int UPGRADE_COMET_TANKS = 5;
    static constexpr int PROTECT_AIRFIELD = 6;
  };

  struct enemySquadIds {
    static constexpr int DEFENDER_DRY_LAKE = 1;
    static constexpr int DEFENDER_CITY = 2;
    static constexpr int DEFENDER_RUINS = 3;
    static constexpr int ARTILLERY_HYBRID_CITY = 21;
    static constexpr int SNIPER_DRY_LAKE = 31;
    static constexpr int MINES = 50;
  };

  // One convoy unit: its template, where it appears and where it drives in to.
  struct ConvoyRow {
    int templateId;
    int spawnX;
    int spawnY;
    int driveX;
    int driveY;
  };
  static const std::array<ConvoyRow, 5> playerConvoySquad;
  static constexpr std::array<Waypoint, 24> cityBorderTiles{{
      {11, 9},  {12, 10}, {12, 11}, {13, 12}, {13, 13}, {14, 13}, {15, 13}, {16, 13},
      {17, 13}, {18, 12}, {18, 11}, {19, 10}, {18, 9},  {18, 8},  {17, 7},  {17, 6},
      {16, 5},  {15, 5},  {14, 5},  {13, 5},  {13, 6},  {12, 7},  {11, 7},  {11, 8},
  }};

  static const std::array<ShortSpawnRow, 4> enemyAttackerWaveNorth;
  static const std::array<ShortSpawnRow, 3> enemyAttackerWaveSouthWest;
  static const std::array<ShortSpawnRow, 4> enemyAttackerWaveEast;
  static const std::array<ShortSpawnRow, 3> enemyAttackerWaveSouthEast;
  static const std::array<ShortSpawnRow, 2> enemyPlaneAttackerWaveNorth;
  static const std::array<ShortSpawnRow, 2> enemyPlaneAttackerWaveSouth;

  // ---- Start ---------------------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders();
  void startMission(int missionId);

  // ---- Comet convoy --------------------------------------------------------------------------

  void onTurnStart(int playerId, int turnId, int roundId);
  void reduceMovementPointsOfComet(int unitId, double speedFactor);
  void spawnPlayerConvoySquad(const std::array<ConvoyRow, 5>& rows);
  void onCometUnitEnterCityArea(int tileX, int tileY, int playerId, int unitTemplateId,
                                int unitId);
  void showEscortConvoyMissionAccomplishment();
  void onEngineerUnitEnterCityArea();

  // ---- Factory repair ------------------------------------------------------------------------

  void onEngineerMoved(const engine::UnitPtr& unit);
  void onInfantryMountMoved(const engine::UnitPtr& unit);
  bool checkForEngineerInFactoryZone(int engineerId, int factoryId);
  bool checkForCometInFactoryZone(int cometId, int factoryId);
  void onEngineerEnterFactoryArea(int unitId, int factoryId);
  void onEngineerEnterFactoryOneArea(int engineerId);
  void onEngineerEnterFactoryTwoArea(int engineerId);
  void showRepairFactoriesMissionAccomplishment();

  // ---- Comet refit ---------------------------------------------------------------------------

  void onCometEnterFactoryOneArea(int tileX, int tileY, int playerId, int unitTemplateId,
                                  int unitId, bool hasSmoke);
  void onCometEnterFactoryTwoArea(int tileX, int tileY, int playerId, int unitTemplateId,
                                  int unitId, bool hasSmoke);
  void showUpgradeCometMissionAccomplishment();

  // ---- Losses and the factories' buttons -----------------------------------------------------

  void onUnitDestroyed(const engine::UnitPtr& unit);
  void onEngineerUnitDestroyed(const engine::UnitPtr& unit);
  void onCometUnitDestroyed(const engine::UnitPtr& unit);
  void showConvoyUnitLossMissionProgress();
  void showUpgradeCometLossMissionProgress();
  void onFactoryUnitSelected(const engine::UnitPtr& unit);
  void onFactoryDeselected(const engine::UnitPtr& unit);

  // ---- Attack waves --------------------------------------------------------------------------

  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  void spawnEnemyAttackerWave(std::span<const ShortSpawnRow> unitTable);
  void spawnEnemyPlaneWave(std::span<const ShortSpawnRow> unitTable);
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);

  // ---- Cutscenes -----------------------------------------------------------------------------

  void startIntroCutscene();
  void startConvoyArrivalCutscene();
  void startEngineerEnterCityCutscene();
  void startCometUnitsEnterCityCutscene();
  void startEngineerRepairsFactoryCutscene();
  void startUpgradeCometCutscene();

  // ---- Victory -------------------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();

  // ---- Defeat --------------------------------------------------------------------------------
  //
  // missionFailed and the four attack warnings are MissionScript's.
  void onAirfieldDestroyed();

  // ---- Developer aids ------------------------------------------------------------------------

  void removeSquads(const std::vector<int>& unitIds);
  void testing();

  // ---- Saved values --------------------------------------------------------------------------

  void storeValues();
  void loadValues();

  int getEnemyAttackWaveGeneratedSquadId() const { return enemyAttackWaveGeneratedSquadId; }
  int getEnemyUnitsDestroyed() const { return enemyUnitsDestroyed; }
  int getEnemyUnitsSpawned() const { return enemyUnitsSpawned; }
  int getCometTankUnitsLeftForEscort() const { return cometTankUnitsLeftForEscort; }
  int getCometTankUnitsLeftForUpgrade() const { return cometTankUnitsLeftForUpgrade; }
  int getCometTankUnitsUpgraded() const { return cometTankUnitsUpgraded; }
  int getFactoriesRepaired() const { return factoriesRepaired; }
  int getCometTanksEscorted() const { return cometTanksEscorted; }
  bool getCityArrivalCutsceneShown() const { return cityArrivalCutsceneShown; }
  int getEngineerUnitIdForCutscene() const { return engineerUnitIdForCutscene; }
  int getFactoryUnitIdForCutscene() const { return factoryUnitIdForCutscene; }
  int getEngineerUnitsLeft() const { return engineerUnitsLeft; }
  int getCometUnitIdForUpgradeCutscene() const { return cometUnitIdForUpgradeCutscene; }
  int getFactoryUnitIdForUpgradeCutscene() const { return factoryUnitIdForUpgradeCutscene; }

  void setEnemyAttackWaveGeneratedSquadId(int value);
  void setEnemyUnitsDestroyed(int value);
  void setEnemyUnitsSpawned(int value);
  void setCometTankUnitsLeftForEscort(int value);
  void setCometTankUnitsLeftForUpgrade(int value);
  void setCometTankUnitsUpgraded(int value);
  void setFactoriesRepaired(int value);
  void setCometTanksEscorted(int value);
  void setCityArrivalCutsceneShown(bool value);
  void setEngineerUnitIdForCutscene(int value);
  void setFactoryUnitIdForCutscene(int value);
  void resetFactoryUnitIdForCutscene();
  void setEngineerUnitsLeft(int value);
  void setCometUnitIdForUpgradeCutscene(int value);
  void setFactoryUnitIdForUpgradeCutscene(int value);

  void incrementEnemyAttackWaveGeneratedSquadId();
  void incrementEnemyUnitsSpawned();
  void decrementCometTankUnitsLeftForEscort();
  void decrementCometTankUnitsLeftForUpgrade();
  void incrementCometTankUnitsUpgraded();
  void incrementFactoriesRepaired();
  void incrementCometTanksEscorted();

  bool checkForConvoyUnit(int unitId) const;
  bool checkForConvoyEngineer(int unitId) const;
  bool checkForConvoyCometTank(int unitId) const;
  bool checkForCometTanksEscorted(int unitId) const;
  bool checkForUpgradedComet(int unitId) const;
  bool checkForRepairedFactory(int unitId) const;

  int enemyAttackWaveGeneratedSquadId = ENEMY_ATTACKER_INIT_SQUAD_ID;
  int enemyUnitsDestroyed = 0;
  int enemyUnitsSpawned = 0;
  int cometTankUnitsLeftForEscort = NUMBER_OF_COMET_TANK_UNITS;
  int cometTankUnitsLeftForUpgrade = NUMBER_OF_COMET_TANK_UNITS;
  int cometTankUnitsUpgraded = 0;
  int factoriesRepaired = 0;
  int cometTanksEscorted = 0;
  bool cityArrivalCutsceneShown = false;
  int engineerUnitIdForCutscene = UNSET;
  int factoryUnitIdForCutscene = UNSET;
  int engineerUnitsLeft = NUMBER_OF_ENGINEER_UNITS;
  int cometUnitIdForUpgradeCutscene = UNSET;
  int factoryUnitIdForUpgradeCutscene = UNSET;

  engine::IntList _playerConvoyUnits;
  engine::IntList _playerConvoyEngineerUnits;
  engine::IntList _playerConvoyCometTankUnits;
  engine::IntList _playerCometTanksEscorted;
  engine::IntList _playerUpgradedCometTankUnits;
  engine::IntList _playerRepairedFactoryUnits;

 private:
  static constexpr std::array<StandingOrder, 5> aiOrders{{
      {enemySquadIds::DEFENDER_DRY_LAKE, 3, 5, -1, 2},
      {enemySquadIds::DEFENDER_CITY, 4, 13, -1, 2},
      {enemySquadIds::DEFENDER_RUINS, 10, 18, -1, 2},
      {enemySquadIds::ARTILLERY_HYBRID_CITY, 4, 12, -1, 4},
      {enemySquadIds::SNIPER_DRY_LAKE, 2, 4, -1, 4},
  }};

  // ---- Unit aids -----------------------------------------------------------------------------

  // True when the unit stands on one of the six tiles around the factory.
  bool standsInFactoryZone(int unitId, int factoryId);
  // The refit step of either factory.
  void refitCometAtFactory(int cometId, int factoryId);
  // Both factory areas, as at game start.
  void addFactoryAreaTriggers();

  Cutscene cutscene(const char* name, void (Map_L4_2::*fn)());

  const MissionTable missions;
};

void registerMap_L4_2(engine::MapRegistry& registry);

}  // namespace maps
