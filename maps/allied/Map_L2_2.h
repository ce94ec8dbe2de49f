// Map_L2_2: the spy hunt of the Allied second chapter.
//
// The player hunts an Axis spy (unit 38) waiting in the east. Its trail shows
// in short cutscenes where a shadow car, a car standing in for the spy, drives
// a stretch of road in one of five zones; a zone gives its trail when the
// player enters it, scans it with the radar or destroys units of the squad
// holding it. At most one trail per wave: first the west, then the east, or
// only the east. Entering the eastern field, or reaching the player's turn of
// round 19, starts a countdown: six computer turn ends later the spy escapes
// and the map is lost. Destroying the spy wins. Secondary missions: win before
// round 19, and three radar scans that find enemies. Losing the leader tank
// loses the map.
//
// Seven values are kept in the save dictionary behind write-through setters;
// the shadow car lives within one cutscene and is not saved.
#pragma once

#include <array>

#include "engine/map_registry.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"
#include "shared/mission_script.h"
#include "shared/utils.h"

namespace maps {

class Map_L2_2 : public MissionScript {
 public:
  explicit Map_L2_2(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ------------------------------------------------------------------

  static constexpr int PLAYER_ID = 0;
  static constexpr int AI_ID = 1;
  static constexpr int ENEMY_SPY_UNIT_ID = 38;
  static constexpr int ENEMY_SPY_MAX_SPEED_PER_TURN = 2;
  static constexpr int MAX_NUMBER_OF_ROUNDS = 20;
  static constexpr int COUNTDOWN_BEGINNING_ROUND = 20;
  static constexpr int NUMBER_OF_COUNTDOWN_TILES = 10;
  static constexpr int NUMBER_OF_TURNS_TO_FINISH_COUNTDOWN = NUMBER_OF_COUNTDOWN_TILES / 2;
  static constexpr int SPY_SHADOW_WAVE_ONE = 1;
  static constexpr int SPY_SHADOW_WAVE_TWO = 2;
  static constexpr int ENEMIES_TO_DETECT = 3;
  static constexpr int RADAR_TRIGGER_FIELD_LENGTH = 5;
  static constexpr int RADAR_TRIGGER_FIELD_HEIGHT = 4;

  struct enemySpyGuardIds {
    static constexpr int TANK_MEDIUM = 54;
  };

  // Tiles whose entry starts the countdown.
  static constexpr int EAST_FIELD_MIN_X = 26;
  static constexpr int EAST_FIELD_MAX_X = 37;
  static constexpr int EAST_FIELD_MIN_Y = 0;
  static constexpr int EAST_FIELD_MAX_Y = 23;
  // Tiles whose entry starts the radar mission.
  static constexpr int RADAR_LINE_X = 5;
  static constexpr int RADAR_LINE_MIN_Y = 0;
  static constexpr int RADAR_LINE_MAX_Y = 23;
  // The radius of each zone's enter area, centred on the zone's trail start.
  static constexpr int RADAR_ZONE_RADIUS = 4;

  struct missionIds {
    static constexpr int DESTROY_ENEMY_SPY = 1;
    static constexpr int IN_TIME = 2;
    static constexpr int DETECT_ENEMIES = 3;
  };

  // A squad with the trail of its zone; -1 everywhere for a squad without one.
  struct SquadRow {
    int squadId;
    int startX;
    int startY;
    int endX;
    int endY;
    int wave;
  };
  struct enemySquad {
    static constexpr SquadRow NORTH_WEST{1, 14, 19, 15, 16, 1};
    static constexpr SquadRow WEST{2, 11, 13, 13, 15, 1};
    static constexpr SquadRow SOUTH_WEST{3, 13, 4, 15, 6, 1};
    static constexpr SquadRow NORTH_EAST{4, 23, 21, 26, 18, 2};
    static constexpr SquadRow SOUTH_EAST{5, 21, 7, 24, 4, 2};
    static constexpr SquadRow EAST{6, -1, -1, -1, -1, -1};
    static constexpr SquadRow PLATEAU{7, -1, -1, -1, -1, -1};
    static constexpr SquadRow RIVERBED{8, -1, -1, -1, -1, -1};
    static constexpr SquadRow HIDDEN_AIRFIELD{12, -1, -1, -1, -1, -1};
    static constexpr SquadRow ARTILLERY_AA{20, -1, -1, -1, -1, -1};
    static constexpr SquadRow ARTILLERY_AT{21, -1, -1, -1, -1, -1};
  };
  // The five zones with a trail, in table order: a zone's number is its squad id.
  static constexpr std::array<SquadRow, 5> trailZones{
      enemySquad::NORTH_WEST, enemySquad::WEST, enemySquad::SOUTH_WEST,
      enemySquad::NORTH_EAST, enemySquad::SOUTH_EAST};

  // The top-left corner of each zone's radar rectangle, in the order of trailZones:
  // x from the corner to x + 5, y from the corner's y - 4 to y.
  static constexpr std::array<Waypoint, 5> _radarTriggerFields{
      {{10, 21}, {8, 15}, {8, 6}, {20, 21}, {18, 9}}};

  // The spy's escape route, then its last tile.
  static constexpr std::array<Waypoint, NUMBER_OF_COUNTDOWN_TILES> _enemySpyWaypoints{
      {{34, 14}, {33, 15}, {34, 16}, {33, 17}, {34, 18},
       {33, 19}, {34, 20}, {35, 20}, {35, 21}, {36, 22}}};
  static constexpr Waypoint ENEMY_SPY_LAST_TILE{36, 23};

  // The shadow car: the id of the car and the start and end of its drive.
  struct ShadowRecord {
    int ID = UNSET;
    int SX = UNSET;
    int SY = UNSET;
    int EX = UNSET;
    int EY = UNSET;
  };

  // ---- Start ---------------------------------------------------------------------------------

  void onGameStart();
  void setTriggers();
  void addAiOrders();
  void startMission(int missionId);

  // ---- Trails --------------------------------------------------------------------------------

  void prepareEnemySpyShadowMovingCutscene(int zone);
  void onEnterRadarZoneNorthWest();
  void onEnterRadarZoneWest();
  void onEnterRadarZoneSouthWest();
  void onEnterRadarZoneNorthEast();
  void onEnterRadarZoneSouthEast();
  void onRadar(int targetX, int targetY, int enemiesDetected);
  void showRadarMissionProgress();
  void onEnemyUnitDestroyed(const engine::UnitPtr& unit);
  void checkForEnemySpyShadowSpawnMarker();

  // ---- Countdown -----------------------------------------------------------------------------

  void onPlayerEnterHexTile();
  void onPlayerTurnStart();
  void activateCountdown();
  void onEnemyTurnEnd();
  void moveEnemySpyUnit();

  // ---- Cutscenes -----------------------------------------------------------------------------

  void startIntroCutscene();
  void startRadarMissionCutscene();
  void startAirfieldCutscene();
  void enemySpyShadowMovingCutscene();
  void enemySpyMovingCutscene();

  // ---- Victory -------------------------------------------------------------------------------

  void onEnemySpyDestroyed();
  void startVictoryCutscene();

  // ---- Defeat --------------------------------------------------------------------------------
  //
  // transitionToFail (leader tank lost, or the escape) and showAttackedWarning
  // (attacks on the leader tank) are MissionScript's, exposed with L_LEADER_TANK.

  // ---- Saved values --------------------------------------------------------------------------

  void storeValues();
  void loadValues();
  void setCountdownStarted(bool value);
  void setWaypointCounter(int value);
  void setCountdownCounter(int value);
  void setDetectedEnemiesWithRadar(int value);
  void setEnemySpyShadowSpawnMarker(int value);
  void setEnemySpyShadowWaveCounter(int value);
  void setSpyShadowCutsceneShown(bool value);

  bool countdownStarted = false;
  int waypointCounter = 1;
  int countdownCounter = 1;
  int detectedEnemiesWithRadar = 0;
  int enemySpyShadowSpawnMarker = 0;
  int enemySpyShadowWaveCounter = 0;
  bool spyShadowCutsceneShown = false;

  ShadowRecord enemySpyShadow;

 private:
  // Given once at game start, all DEFEND; the spy's squad gets none, it moves
  // only by script.
  static constexpr std::array<StandingOrder, 11> aiOrders{{
      {enemySquad::NORTH_WEST.squadId, 11, 19, -1, 2},
      {enemySquad::WEST.squadId, 9, 14, -1, 2},
      {enemySquad::SOUTH_WEST.squadId, 10, 4, -1, 2},
      {enemySquad::NORTH_EAST.squadId, 21, 19, -1, 2},
      {enemySquad::SOUTH_EAST.squadId, 20, 7, -1, 2},
      {enemySquad::EAST.squadId, 27, 12, -1, 2},
      {enemySquad::PLATEAU.squadId, 17, 19, -1, 2},
      {enemySquad::RIVERBED.squadId, 17, 2, -1, 2},
      {enemySquad::HIDDEN_AIRFIELD.squadId, 31, 5, -1, 2},
      {enemySquad::ARTILLERY_AA.squadId, 32, 16, -1, 4},
      {enemySquad::ARTILLERY_AT.squadId, 32, 18, -1, 4},
  }};

  // ---- Unit aids -----------------------------------------------------------------------------

  engine::UnitPtr spawnEnemySpyShadow(int x, int y);
  // The shadow car (if it stands) driven to the tile and taken off the map.
  void driveEnemySpyShadowAway(int x, int y);
  void removeWestZoneTriggers();
  void removeEastZoneTriggers();
  // The spy's tile; off the map, its last route tile reached (the first before any).
  Waypoint enemySpyTile();

  Cutscene shadowMovingCutscene();
  Cutscene spyMovingCutscene();
  Cutscene radarMissionProgress();

  const MissionTable missions;
};

void registerMap_L2_2(engine::MapRegistry& registry);

}  // namespace maps
