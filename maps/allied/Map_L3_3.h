// Map_L3_3: the third map of the Allied chapter 3, the plateau airfields.
//
// The player must take the Axis headquarters (captured or destroyed) and hunt
// down the Axis leader. Four side objectives open on events: the two plateau
// airfields, twelve planes and six AA units. Six wave sources keep the
// pressure on: three airfields send two planes each round after their last
// pair fell, two paratrooper sides drop infantry on the player's airfield and
// HQ, and the Axis base sends a strike group at the player's leader. Taking
// the building behind a source ends it.
//
// Banner layout: every changing value sits behind a write-through setter and
// is kept in the save dictionary under its own name.
#pragma once

#include <array>
#include <vector>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "shared/constants.h"
#include "shared/mission_script.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"
#include "shared/wave_source.h"

namespace maps {

// Ties one mission's fixed data to the callbacks that play it: squad orders, wave tables and the
// mission list are constants, while progress lives in the saved fields and six WaveSource members
// at the end. A wave passes through a cycle: a source is made active, the Axis turn start finds it
// due, a spawn function places its table under one squad id, and the loss of that squad lets the
// next wait begin. Sightings, attacks, captures and losses feed the side objectives, their
// cutscenes and the victory check. Saved fields must be changed through their setters, or the save
// dictionary falls behind.
class Map_L3_3 : public MissionScript {
 public:
  // The base class has to be constructed before the wave sources, because their initialisers below
  // already use sm. C++ guarantees that order, and then builds the sources in the order they are
  // declared.
  explicit Map_L3_3(const engine::EngineInterfaces& engine);

  // ---- Constants -----------------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  // Zero is a real unit id here, as it is a real player id above, so code must compare against the
  // constant and can't treat 0 as "no unit".
  static constexpr int PLAYER_LEADER_UNIT_ID = 0;
  static constexpr int PLAYER_HQ_UNIT_ID = 1;
  static constexpr int PLAYER_AIRFIELD_UNIT_ID = 2;
  static constexpr int ENEMY_HQ_UNIT_ID = 3;
  // These ids name single units on the map, unlike the template ids in the wave tables, which name
  // a kind of unit. The three Axis airfields are 4, 5 and 6 and share one pair of callbacks, so
  // the id is what tells them apart.
  static constexpr int ENEMY_AIRFIELD_BASE_UNIT_ID = 4;
  static constexpr int ENEMY_AIRFIELD_PLATEAU_NORTH_UNIT_ID = 5;
  static constexpr int ENEMY_AIRFIELD_PLATEAU_SOUTH_UNIT_ID = 6;
  static constexpr int ENEMY_LEADER_UNIT_ID = 10;
  // Intervals count rounds from a source's stamp. With 1, a source stamped in round 5 is due in
  // round 6.
  static constexpr int AIRCRAFT_WAVE_SPAWN_INTERVAL = 1;
  // With 3, a stamp from round 5 comes due in round 8. The match is exact, so round 9 doesn't
  // count as late but still due.
  static constexpr int PARATROOPER_WAVE_SPAWN_INTERVAL = 3;
  static constexpr int REINFORCMENT_ATTACKER_WAVE_SPAWN_INTERVAL = 4;
  // Wave planes come in pairs, so twelve equals six full pairs. Taking an airfield ends its
  // source, which means the supply of new planes shrinks as the airfields fall.
  static constexpr int ENEMY_PLANES_TO_DESTROY = 12;
  // Counts units, not squads. For scale, standingOrders lists twelve squads named ARTILLERY_AA,
  // twice this number.
  static constexpr int ENEMY_AAS_TO_DESTROY = 6;

  // Plain int constants in a struct give scoped names that still pass to int parameters such as
  // startMission without a cast. The same ids key the rows of the missions table, so a new id
  // needs a row there as well.
  struct missionIds {
    static constexpr int DESTROY_CAPTURE_ENEMY_HQ = 1;
    static constexpr int DESTROY_ENEMY_LEADER = 2;
    static constexpr int DESTROY_CAPTURE_NORTHERN_AF = 3;
    static constexpr int DESTROY_CAPTURE_SOUTHERN_AF = 4;
    static constexpr int DESTROY_ENEMY_PLANES = 5;
    static constexpr int DESTROY_ENEMY_AA = 6;
  };

  // Squads 1 to 46 and the mines are placed by the map; 51 to 63 exist only
  // through the waves, each source reusing its own id.
  struct enemySquadIds {
    static constexpr int DEFENDER_SUPPLY_CRATE_NORTH = 1;
    static constexpr int DEFENDER_AIRFIELD_NORTH = 2;
    static constexpr int DEFENDER_SUPPLY_CRATE_SOUTH = 3;
    static constexpr int DEFENDER_AIRFIELD_SOUTH_FRONT = 4;
    static constexpr int DEFENDER_AIRFIELD_SOUTH = 5;
    static constexpr int DEFENDER_PLATEAU_NORTH = 6;
    static constexpr int DEFENDER_PLATEAU_SOUTH = 7;
    static constexpr int DEFENDER_AIRFIELD_SOUTH_BACK = 8;
    static constexpr int DEFENDER_TRENCH_NORTH = 9;
    static constexpr int DEFENDER_TRENCH_SOUTH = 10;
    static constexpr int DEFENDER_LEADER = 11;
    // Numbering leaves gaps between the groups: 1 to 11 are defenders, 21 to 36 artillery, 41 to
    // 46 bunkers and snipers. A new squad can take a free number inside its group without
    // disturbing the others.
    static constexpr int ARTILLERY_AA_PLATEAU_WEST = 21;
    static constexpr int ARTILLERY_AA_AIRFIELD_NORTH = 22;
    static constexpr int ARTILLERY_AA_PLATEAU_NORTH = 23;
    static constexpr int ARTILLERY_AA_PLATEAU_SOUTH = 24;
    static constexpr int ARTILLERY_AA_AIRFIELD_SOUTH = 25;
    static constexpr int ARTILLERY_AA_TRENCH_NORTH = 26;
    static constexpr int ARTILLERY_AA_TRENCH_SOUTH = 27;
    static constexpr int ARTILLERY_AA_TRUCK_SUPPLY_CRATE_NORTH = 28;
    static constexpr int ARTILLERY_AA_TRUCK_AIRFIELD_SOUTH_FRONT = 29;
    static constexpr int ARTILLERY_AA_TRUCK_AIRFIELD_SOUTH_BACK = 30;
    static constexpr int ARTILLERY_AA_TRUCK_TRENCH_NORTH = 31;
    static constexpr int ARTILLERY_AA_TRUCK_AIRFIELD_BASE = 32;
    static constexpr int ARTILLERY_MORTAR_AIRFIELD_NORTH = 33;
    static constexpr int ARTILLERY_MORTAR_AIRFIELD_SOUTH = 34;
    static constexpr int ARTILLERY_HOWITZER_TRENCH = 35;
    static constexpr int ARTILLERY_AT_TRENCH = 36;
    static constexpr int BUNKER_TRENCH_NORTH = 41;
    static constexpr int BUNKER_TRENCH_CENTER_FRONT = 42;
    static constexpr int BUNKER_TRENCH_CENTER_BACK = 43;
    static constexpr int BUNKER_TRENCH_SOUTH = 44;
    static constexpr int SNIPER_SUPPLY_CREATE_NORTH = 45;
    static constexpr int SNIPER_SUPPLY_TRENCH_SOUTH = 46;
    static constexpr int MINES = 50;
    // Reusing an id works because a source has at most one wave out. If two waves of one source
    // were alive together they would share a squad, and the loss of the first could no longer be
    // told from the loss of both.
    static constexpr int PLANE_WAVE_PLATEAU_NORTH = 51;
    static constexpr int PLANE_WAVE_PLATEAU_SOUTH = 52;
    static constexpr int PLANE_WAVE_BASE = 53;
    static constexpr int REINFORCEMENT_BASE_ATTACKER = 61;
    static constexpr int REINFORCEMENT_PARATROOPER_NORTH = 62;
    static constexpr int REINFORCEMENT_PARATROOPER_SOUTH = 63;
  };

  // The map's named radii.
  static constexpr int RADIUS_NORMAL = 2;
  // Used by the three bunker rows below.
  static constexpr int RADIUS_WIDE = 3;
  // Used by the AA, mortar and howitzer rows and by both sniper rows, so changing it moves the
  // snipers' reach along with the guns'.
  static constexpr int RADIUS_ARTILLERY = 4;

  // One DEFEND on a tile per placed squad, given once at game start; the
  // anti-tank gun, the centre-back bunker and the mines get none.
  static constexpr std::array<StandingOrder, 31> standingOrders{{
      {enemySquadIds::DEFENDER_SUPPLY_CRATE_NORTH, 8, 14, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_AIRFIELD_NORTH, 8, 21, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_SUPPLY_CRATE_SOUTH, 16, 8, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_AIRFIELD_SOUTH_FRONT, 19, 2, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_AIRFIELD_SOUTH, 24, 2, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_PLATEAU_NORTH, 15, 16, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_PLATEAU_SOUTH, 22, 12, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_AIRFIELD_SOUTH_BACK, 2, 21, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_TRENCH_NORTH, 16, 23, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_TRENCH_SOUTH, 21, 17, -1, RADIUS_NORMAL},
      {enemySquadIds::DEFENDER_LEADER, 20, 21, -1, RADIUS_NORMAL},
      {enemySquadIds::ARTILLERY_AA_PLATEAU_WEST, 4, 17, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_AIRFIELD_NORTH, 7, 25, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_PLATEAU_NORTH, 13, 20, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_PLATEAU_SOUTH, 20, 9, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_AIRFIELD_SOUTH, 24, 3, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRENCH_NORTH, 17, 22, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRENCH_SOUTH, 21, 15, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRUCK_SUPPLY_CRATE_NORTH, 9, 14, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRUCK_AIRFIELD_SOUTH_FRONT, 20, 2, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRUCK_AIRFIELD_SOUTH_BACK, 2, 21, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRUCK_TRENCH_NORTH, 18, 23, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_AA_TRUCK_AIRFIELD_BASE, 22, 23, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_MORTAR_AIRFIELD_NORTH, 7, 23, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_MORTAR_AIRFIELD_SOUTH, 23, 4, -1, RADIUS_ARTILLERY},
      {enemySquadIds::ARTILLERY_HOWITZER_TRENCH, 18, 19, -1, RADIUS_ARTILLERY},
      {enemySquadIds::BUNKER_TRENCH_NORTH, 17, 23, -1, RADIUS_WIDE},
      {enemySquadIds::BUNKER_TRENCH_CENTER_FRONT, 19, 18, -1, RADIUS_WIDE},
      {enemySquadIds::BUNKER_TRENCH_SOUTH, 24, 18, -1, RADIUS_WIDE},
      {enemySquadIds::SNIPER_SUPPLY_CREATE_NORTH, 9, 15, -1, RADIUS_ARTILLERY},
      {enemySquadIds::SNIPER_SUPPLY_TRENCH_SOUTH, 23, 17, -1, RADIUS_ARTILLERY},
  }};

  // A row of a wave table: {template, tile x, tile y, squad}.
  struct WaveRow {
    // The tables fill these fields by position, and all four are int. Reordering the fields, or
    // swapping x and y in a row, still compiles and merely puts units on the wrong tile.
    int templateId;
    int x;
    int y;
    int squadId;
  };
  using WaveTable = std::vector<WaveRow>;

  // The plane rows' template is a placeholder: each plane's is drawn anew.
  const WaveTable enemyPlaneWavePlateauNorth{
      {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 9, 25, enemySquadIds::PLANE_WAVE_PLATEAU_NORTH},
      {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 9, 24, enemySquadIds::PLANE_WAVE_PLATEAU_NORTH},
  };
  // Both rows carry the same squad id, as in every wave table here, since orders and the loss of a
  // wave are handled per squad. A row with another id would drop out of its wave.
  const WaveTable enemyPlaneWavePlateauSouth{
      {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 23, 3, enemySquadIds::PLANE_WAVE_PLATEAU_SOUTH},
      {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 23, 2, enemySquadIds::PLANE_WAVE_PLATEAU_SOUTH},
  };
  // The base airfield has its own source and squad id, so its planes continue when a plateau
  // airfield is taken.
  const WaveTable enemyPlaneWaveBase{
      {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 25, 22, enemySquadIds::PLANE_WAVE_BASE},
      {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 24, 21, enemySquadIds::PLANE_WAVE_BASE},
  };
  // Three rows on three different tiles, so the units don't compete for one place. If one tile
  // can't be used and two units are placed, the spawn gives 2 and the wave still counts as out.
  const WaveTable enemyReinforcementParatrooperNorth{
      {Units::X_INFANTRY_MG, 4, 12, enemySquadIds::REINFORCEMENT_PARATROOPER_NORTH},
      {Units::X_INFANTRY_AT, 2, 12, enemySquadIds::REINFORCEMENT_PARATROOPER_NORTH},
      {Units::X_INFANTRY_MG, 3, 14, enemySquadIds::REINFORCEMENT_PARATROOPER_NORTH},
  };
  const WaveTable enemyReinforcementParatrooperSouth{
      {Units::X_INFANTRY_MG, 10, 4, enemySquadIds::REINFORCEMENT_PARATROOPER_SOUTH},
      {Units::X_INFANTRY_AT, 10, 2, enemySquadIds::REINFORCEMENT_PARATROOPER_SOUTH},
      {Units::X_INFANTRY_AT, 11, 3, enemySquadIds::REINFORCEMENT_PARATROOPER_SOUTH},
  };
  // Four units of different kinds form one squad. They get their order together, and the wave
  // lasts until the last of the four is gone.
  const WaveTable enemyReinforcementBaseAttacker{
      {Units::X_INFANTRY_MG, 19, 23, enemySquadIds::REINFORCEMENT_BASE_ATTACKER},
      {Units::X_TANK_LIGHT_FIAT_L6, 20, 22, enemySquadIds::REINFORCEMENT_BASE_ATTACKER},
      {Units::X_TANK_DESTROYER, 21, 23, enemySquadIds::REINFORCEMENT_BASE_ATTACKER},
      {Units::X_TANK_ARMORED_CAR, 20, 23, enemySquadIds::REINFORCEMENT_BASE_ATTACKER},
  };

  // The two rows marked true are the headquarters and the leader, the goals the player must meet;
  // the four marked false are the side objectives. The last number is 100 for the former and 50
  // for the latter.
  const MissionTable missions{
      {missionIds::DESTROY_CAPTURE_ENEMY_HQ, true, Text::T_CAMP_L3_3_PRIMARY1, 100},
      {missionIds::DESTROY_ENEMY_LEADER, true, Text::T_CAMP_L3_3_PRIMARY2, 100},
      {missionIds::DESTROY_CAPTURE_NORTHERN_AF, false, Text::T_CAMP_L3_3_SECONDARY1, 50},
      {missionIds::DESTROY_CAPTURE_SOUTHERN_AF, false, Text::T_CAMP_L3_3_SECONDARY2, 50},
      {missionIds::DESTROY_ENEMY_PLANES, false, Text::T_CAMP_L3_3_SECONDARY3, 50},
      {missionIds::DESTROY_ENEMY_AA, false, Text::T_CAMP_L3_3_SECONDARY4, 50},
  };

  // The five Axis planes the roll gives, and the three AA kinds.
  static bool isPlane(int templateId);
  // Static, like isPlane, because the answer depends on the template id alone. Both sets have to
  // follow the units this map uses: a plane added to the random draw but not to isPlane would not
  // be recognised as one.
  static bool isAa(int templateId);

  // ---- Start ---------------------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void storeValues();
  // In a resumed game the fields hold their initialisers, such as 0 planes destroyed and -1 for
  // the highlight tile, until the saved values have been read back. Handlers that read them
  // earlier would act on a fresh mission's state.
  void loadValues();
  // Takes a value from missionIds. The side objectives open during play, so this is called for one
  // mission at a time instead of for the whole table.
  void startMission(int missionId);

  // ---- Events --------------------------------------------------------------------------------

  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void onEnemySighted(const engine::UnitPtr& discoveringUnit, const engine::UnitPtr& discoveredUnit);
  // An attack can reach several units, so the callback brings a list beside the single defender.
  // firstContact takes one unit per call, which means a list has to be walked.
  void onEnemyAttacked(const engine::UnitPtr& attackerUnit, int isAoe,
                       const engine::UnitPtr& defenderUnit,
                       const engine::ObjectListPtr& defenderUnits, int unitsHit);
  void onEnemyLeaderSighted(const engine::UnitPtr& discoveringUnit,
                            const engine::UnitPtr& discoveredUnit);
  void onEnemyLeaderDestroyed(const engine::UnitPtr& unit);
  // Capture and destruction arrive as separate callbacks with different arguments, but both fulfil
  // the same mission. A change to what follows the fall of the headquarters belongs in both paths.
  void onEnemyHqCaptured(const engine::UnitPtr& capturingUnit, const engine::UnitPtr& capturedUnit);
  void onEnemyHqDestroyed(const engine::UnitPtr& unit);
  // Serves all three Axis airfields. The building is capturedUnit; capturingUnit is the one that
  // took it, and mixing them up would compile, since both have the same type.
  void onEnemyAirfieldCaptured(const engine::UnitPtr& capturingUnit,
                               const engine::UnitPtr& capturedUnit);
  void onEnemyAirfieldDestroyed(const engine::UnitPtr& unit);
  void onPlayerEnterArea(int tileX, int tileY, int playerId, int unitTemplateId, int unitId);
  // Not registered: the map has no building that must only be captured.
  void stopAttackingHint() {}
  void showDestroyAircraftsMissionAccomplishment();
  void showDestroyAasMissionAccomplishment();

  // ---- Enemy squads, orders and wave sources -------------------------------------------------

  void addAiOrders();
  // Making a source active is separate from placing its units: an active source with no wave out
  // still waits for its timer. The six functions are separate so that each source can begin at its
  // own moment.
  void initNorthernPlateauAirfieldPlaneWaveSpawn();
  void initSouthernPlateauAirfieldPlaneWaveSpawn();
  void initEnemyBaseAirfieldPlaneWaveSpawn();
  void initNorthernParatrooperWaveSpawn();
  void initSouthernParatrooperWaveSpawn();
  void initEnemyBaseReinforcementWaveSpawn();
  // Intervals are measured in rounds, so roundId is the value to compare with a stamp. turnId is
  // also an int, and passing it instead would go unnoticed by the compiler.
  void onEnemyTurnStart(int playerId, int turnId, int roundId);
  // Only the squad id arrives, which is enough because each source owns one: 51 leads to
  // northernPlateauAirfield, 63 to southernParatroopers. Squads placed by the map match no source.
  void onEnemySquadDestroyed(int squadId);
  // Each spawn gives the number of units it placed: a wave that placed none
  // is not out, so its source tries again.
  int spawnEnemyPlaneWave(const WaveTable& unitTable);
  // Wave squads have no row in standingOrders, so they need an order of their own after they
  // appear.
  void setUpPlaneWaveOrder(int squadId);
  // Called per plane, not per wave, so the two planes of a pair can be of different kinds.
  int getPlaneWaveUnitTemplateId();
  int calcRandomFactor();
  // The result ranges from 0 to the number of rows in the table. Callers must test it before
  // marking the wave as out, otherwise an empty wave would block its source: no squad would exist
  // whose loss could free it.
  int spawnEnemyParatrooperWave(const WaveTable& unitTable);
  void setUpParatrooperOrder(int squadId);
  int spawnEnemyReinforcementAttacker(const WaveTable& unitTable);
  void checkOrderForEnemyAttackerSquad(int squadId);

  // ---- Cutscenes -----------------------------------------------------------------------------

  void startIntroCutscene();
  void startDestroyAirfieldsMissionCutscene();
  void playAircraftMissionCutscene();
  void playAasMissionCutscene();
  void playAirfieldCapturedDestroyedCutscene();
  // The play functions take no arguments, so whatever tile or side they show has to be stored in
  // fields before they are called.
  void playEnemyLeaderSightedCutscene();
  void playEnemyParatrooperWarningCutscene();
  void resetCutsceneHighlightPositions();

  // ---- Victory and defeat --------------------------------------------------------------------

  void checkForVictory();
  void startVictoryCutscene();
  // victoryEndGame, transitionToFail, missionFailed and the attacked warnings
  // are MissionScript's, registered with this map's templates.

  // ---- Developer aids ------------------------------------------------------------------------

  void removeSquads(const std::vector<int>& squadId);
  void testing() {}

  // ---- Saved values --------------------------------------------------------------------------

  bool getEnemyParatrooperNorthAddedToCutscene() const { return enemyParatrooperNorthAddedToCutscene; }
  // The string is the key in the save, so renaming it cuts the value off from existing saves, even
  // if the field and its accessors are renamed to match.
  void setEnemyParatrooperNorthAddedToCutscene(bool value) { writeThrough("enemyParatrooperNorthAddedToCutscene", enemyParatrooperNorthAddedToCutscene, value); }
  bool getEnemyParatrooperSouthAddedToCutscene() const { return enemyParatrooperSouthAddedToCutscene; }
  void setEnemyParatrooperSouthAddedToCutscene(bool value) { writeThrough("enemyParatrooperSouthAddedToCutscene", enemyParatrooperSouthAddedToCutscene, value); }
  int getEnemyParatrooperSpawned() const { return enemyParatrooperSpawned; }
  // Differs by one letter from setEnemyParatrooperSpawns below. Both take an int and each has its
  // own key, so a mix-up compiles and is then saved.
  void setEnemyParatrooperSpawned(int value) { writeThrough("enemyParatrooperSpawned", enemyParatrooperSpawned, value); }
  int getEnemyParatrooperSpawns() const { return enemyParatrooperSpawns; }
  void setEnemyParatrooperSpawns(int value) { writeThrough("enemyParatrooperSpawns", enemyParatrooperSpawns, value); }
  int getEnemyAircraftsDestroyed() const { return enemyAircraftsDestroyed; }
  // Takes the new total, not a step. Counting one loss means passing the getter's value plus 1,
  // for example 11 becomes 12; raising the field directly would leave 11 in the save.
  void setEnemyAircraftsDestroyed(int value) { writeThrough("enemyAircraftsDestroyed", enemyAircraftsDestroyed, value); }
  int getEnemyAasDestroyed() const { return enemyAasDestroyed; }
  void setEnemyAasDestroyed(int value) { writeThrough("enemyAasDestroyed", enemyAasDestroyed, value); }
  bool getDestroyAircraftCutsceneShown() const { return destroyAircraftCutsceneShown; }
  // Saved so that a cutscene already shown isn't repeated after the game is loaded again.
  void setDestroyAircraftCutsceneShown(bool value) { writeThrough("destroyAircraftCutsceneShown", destroyAircraftCutsceneShown, value); }
  bool getDestroyAasCutsceneShown() const { return destroyAasCutsceneShown; }
  void setDestroyAasCutsceneShown(bool value) { writeThrough("destroyAasCutsceneShown", destroyAasCutsceneShown, value); }
  bool getCaptureDestroyAirfieldsMissionAccomplishedCutsceneShown() const { return captureDestroyAirfieldsMissionAccomplishedCutsceneShown; }
  void setCaptureDestroyAirfieldsMissionAccomplishedCutsceneShown(bool value) { writeThrough("captureDestroyAirfieldsMissionAccomplishedCutsceneShown", captureDestroyAirfieldsMissionAccomplishedCutsceneShown, value); }
  int getCutsceneHighlightX() const { return cutsceneHighlightX; }
  void setCutsceneHighlightX(int value) { writeThrough("cutsceneHighlightX", cutsceneHighlightX, value); }
  int getCutsceneHighlightY() const { return cutsceneHighlightY; }
  void setCutsceneHighlightY(int value) { writeThrough("cutsceneHighlightY", cutsceneHighlightY, value); }

 private:
  // The queue's entries, each under the name of the function it plays.
  Cutscene victoryCutscene();
  // These return the queue entry, while the public functions with matching names do the playing.
  Cutscene aircraftMissionCutscene();
  Cutscene aasMissionCutscene();
  Cutscene airfieldCapturedDestroyedCutscene();
  Cutscene enemyLeaderSightedCutscene();
  Cutscene paratrooperWarningCutscene();
  Cutscene aircraftsAccomplishment();
  Cutscene aasAccomplishment();

  // The common work of both airfield callbacks.
  void onEnemyAirfieldTaken(const engine::UnitPtr& airfield, bool captured);
  // The first-contact step for one Axis unit; a sighting also keeps its tile.
  void firstContact(const engine::UnitPtr& unit, bool keepTile);
  // A wave source's timer: active, no wave out, and exactly its interval since its stamp.
  // The camera centre, and the glide back to it.
  struct CameraTile {
    int x;
    int y;
  };
  // Call it before the cutscene moves the camera; afterwards it would record the cutscene's own
  // view, and the glide would end there.
  CameraTile saveCamera();
  // The tile comes by reference, so a step that runs later must hold its own copy and not a
  // reference to the caller's local.
  void moveCameraBack(const CameraTile& tile);

  // One warning cutscene covers both drop sides, so each side has its own flag for whether it
  // belongs in it.
  bool enemyParatrooperNorthAddedToCutscene = false;
  bool enemyParatrooperSouthAddedToCutscene = false;
  // The six wave sources, each under its three keys.
  WaveSource northernPlateauAirfield{sm, "northernPlateauAirfieldPlaneWaveSpawnIsActive",
                                     "northernPlateauAirfieldPlaneWaveIsAlive",
                                     "northernPlateauAirfieldRoundOfPlaneWaveInitialisation"};
  // All sources write to the same store through sm, so their keys must differ. A key copied from
  // another source would make the two overwrite each other's state.
  WaveSource southernPlateauAirfield{sm, "southernPlateauAirfieldPlaneWaveSpawnIsActive",
                                     "southernPlateauAirfieldPlaneWaveIsAlive",
                                     "southernPlateauAirfieldRoundOfPlaneWaveInitialisation"};
  WaveSource enemyBaseAirfield{sm, "enemyBaseAirfieldPlaneWaveSpawnIsActive",
                               "enemyBaseAirfieldPlaneWaveIsAlive",
                               "enemyBaseAirfieldRoundOfPlaneWaveInitialisation"};
  WaveSource northernParatroopers{sm, "northernParatrooperWaveSpawnIsActive",
                                  "northernParatrooperWaveIsAlive",
                                  "northernParatrooperRoundOfWaveInitialisation"};
  WaveSource southernParatroopers{sm, "southernParatrooperWaveSpawnIsActive",
                                  "southernParatrooperWaveIsAlive",
                                  "southernParatrooperRoundOfWaveInitialisation"};
  // The three keys are, in order, the active flag, the wave-out flag and the round stamp. All are
  // strings, so swapping two of them would compile and mix up the saved state.
  WaveSource enemyBaseReinforcement{sm, "enemyBaseReinforcementWaveSpawnIsActive",
                                    "enemyBaseReinforcementWaveIsAlive",
                                    "enemyBaseReinforcementRoundOfWaveInitialisation"};
  int enemyParatrooperSpawned = 0;
  int enemyParatrooperSpawns = 0;
  int enemyAircraftsDestroyed = 0;
  int enemyAasDestroyed = 0;
  bool destroyAircraftCutsceneShown = false;
  bool destroyAasCutsceneShown = false;
  bool captureDestroyAirfieldsMissionAccomplishedCutsceneShown = false;
  // -1 means no tile is set. Zero wouldn't do, since it can be a real coordinate.
  int cutsceneHighlightX = -1;
  int cutsceneHighlightY = -1;
};

// The map is unknown to the registry until this is called; including the header alone registers
// nothing.
void registerMap_L3_3(engine::MapRegistry& registry);

}  // namespace maps
