/*
 * Scripts a map on which destroying one enemy spy wins, while the spy's escape or the loss of the
 * leader tank loses. Engine triggers call the handlers by name; these change a few counters and
 * flags and put cutscenes into a queue. Two strands run side by side: trails, in which a decoy car
 * drives through a zone the player has touched, and a countdown, which walks the real spy along a
 * fixed route at computer turn ends. Queued scenes carry no arguments and read the marker or
 * counter when they play, so those values must be set by then. The setters write each value
 * through to the save, from which loadValues restores the script.
 */
#include "maps/allied/Map_L2_2.h"

#include <limits>
#include <string>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

using engine::UnitPtr;

namespace {

constexpr double kZoom = 0.7;

// A zone has no id of its own but goes by the squadId of the squad holding it. That is why
// onEnemyUnitDestroyed can pass a lost unit's squad id straight on as a zone.
bool isWestZone(int zone) {
  return zone == Map_L2_2::enemySquad::NORTH_WEST.squadId ||
         zone == Map_L2_2::enemySquad::WEST.squadId ||
         zone == Map_L2_2::enemySquad::SOUTH_WEST.squadId;
}

bool isEastZone(int zone) {
  return zone == Map_L2_2::enemySquad::NORTH_EAST.squadId ||
         zone == Map_L2_2::enemySquad::SOUTH_EAST.squadId;
}

}  // namespace

Map_L2_2::Map_L2_2(const engine::EngineInterfaces& engine)
    : MissionScript("Map_L2_2", engine),
      missions{
          {missionIds::DESTROY_ENEMY_SPY, true, Text::T_CAMP_L2_2_PRIMARY1, 100},
          {missionIds::IN_TIME, false, Text::T_CAMP_L2_2_SECONDARY1, 75},
          {missionIds::DETECT_ENEMIES, false, Text::T_CAMP_L2_2_SECONDARY2, 50},
      } {
  // The engine finds handlers by these strings. Each must match the name used in setTriggers,
  // startMission or sm.sleep, and the compiler does not check that, so rename a handler in both
  // places.
  expose("onGameStart", &Map_L2_2::onGameStart);
  expose("loadValues", &Map_L2_2::loadValues);
  expose("startIntroCutscene", &Map_L2_2::startIntroCutscene);
  expose("onEnemyTurnEnd", &Map_L2_2::onEnemyTurnEnd);
  expose("onEnemyUnitDestroyed", &Map_L2_2::onEnemyUnitDestroyed);
  expose("onEnemySpyDestroyed", &Map_L2_2::onEnemySpyDestroyed);
  expose("onPlayerTurnStart", &Map_L2_2::onPlayerTurnStart);
  expose("startAirfieldCutscene", &Map_L2_2::startAirfieldCutscene);
  expose("onPlayerEnterHexTile", &Map_L2_2::onPlayerEnterHexTile);
  expose("startRadarMissionCutscene", &Map_L2_2::startRadarMissionCutscene);
  expose("onEnterRadarZoneNorthWest", &Map_L2_2::onEnterRadarZoneNorthWest);
  expose("onEnterRadarZoneWest", &Map_L2_2::onEnterRadarZoneWest);
  expose("onEnterRadarZoneSouthWest", &Map_L2_2::onEnterRadarZoneSouthWest);
  expose("onEnterRadarZoneNorthEast", &Map_L2_2::onEnterRadarZoneNorthEast);
  expose("onEnterRadarZoneSouthEast", &Map_L2_2::onEnterRadarZoneSouthEast);
  expose("onRadar", &Map_L2_2::onRadar);
  // Queued by reference, and reachable by name like every function of the script.
  expose("enemySpyShadowMovingCutscene", &Map_L2_2::enemySpyShadowMovingCutscene);
  expose("enemySpyMovingCutscene", &Map_L2_2::enemySpyMovingCutscene);
  expose("showRadarMissionProgress", &Map_L2_2::showRadarMissionProgress);
  expose("startVictoryCutscene", &Map_L2_2::startVictoryCutscene);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  // These are the scenes this class hands to the queue or to the mission helpers. A new queued
  // scene belongs in this list as well as among the exposed names.
  addQueueableCutscenes({shadowMovingCutscene(), spyMovingCutscene(), radarMissionProgress()});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L2_2::onGameStart() {
  // The order matters here. storeValues writes the starting values, so it must run before anything
  // changes a saved value, and the intro is scheduled last because it drives off the car spawned a
  // few lines earlier.
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  sm.retainUnit(enemySpyGuardIds::TANK_MEDIUM);
  sm.camouflageUnit(enemySpyGuardIds::TANK_MEDIUM);
  sm.releaseUnit(enemySpyGuardIds::TANK_MEDIUM);
  // The shadow car waits at the west edge for the intro to drive it off.
  spawnEnemySpyShadow(3, 10);
  sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
  sm.gainGold(PLAYER_ID, 1500);
  sm.sleep(0, "startIntroCutscene");
}

// Each trigger is registered under the name of its handler, and the removeTrigger calls elsewhere
// use that same name. A slot holds -1 where the trigger is not tied to one template or unit: the
// spy's destruction names a unit id, the leader tank's a template.
void Map_L2_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnTurnEndTrigger(AI_ID, -1, -1, "onEnemyTurnEnd", "onEnemyTurnEnd");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_SPY_UNIT_ID, "onEnemySpyDestroyed",
                               "onEnemySpyDestroyed");
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, -1, "onPlayerTurnStart", "onPlayerTurnStart");
  sm.addOnEnterTileTrigger(34, 3, PLAYER_ID, -1, -1, true, "startAirfieldCutscene",
                           "startAirfieldCutscene");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  // Both bounds are inclusive, and each tile of the field registers under one shared name. The
  // countdown handlers rely on this when they remove the field by that name.
  for (int y = EAST_FIELD_MIN_Y; y <= EAST_FIELD_MAX_Y; ++y) {
    for (int x = EAST_FIELD_MIN_X; x <= EAST_FIELD_MAX_X; ++x) {
      sm.addOnEnterTileTrigger(x, y, PLAYER_ID, -1, -1, true, "onPlayerEnterHexTile",
                               "onPlayerEnterHexTile");
    }
  }
  // The line is one column of tiles, again under one shared name, so crossing it at whichever
  // height opens the radar mission.
  for (int y = RADAR_LINE_MIN_Y; y <= RADAR_LINE_MAX_Y; ++y) {
    sm.addOnEnterTileTrigger(RADAR_LINE_X, y, PLAYER_ID, -1, -1, true,
                             "startRadarMissionCutscene", "startRadarMissionCutscene");
  }
  // Each zone's area is centred on its trail start.
  utils.addOnEnterAreaTrigger(enemySquad::NORTH_WEST.startX, enemySquad::NORTH_WEST.startY,
                              RADAR_ZONE_RADIUS, PLAYER_ID, -1, -1, true,
                              "onEnterRadarZoneNorthWest", "onEnterRadarZoneNorthWest");
  utils.addOnEnterAreaTrigger(enemySquad::WEST.startX, enemySquad::WEST.startY,
                              RADAR_ZONE_RADIUS, PLAYER_ID, -1, -1, true, "onEnterRadarZoneWest",
                              "onEnterRadarZoneWest");
  utils.addOnEnterAreaTrigger(enemySquad::SOUTH_WEST.startX, enemySquad::SOUTH_WEST.startY,
                              RADAR_ZONE_RADIUS, PLAYER_ID, -1, -1, true,
                              "onEnterRadarZoneSouthWest", "onEnterRadarZoneSouthWest");
  utils.addOnEnterAreaTrigger(enemySquad::NORTH_EAST.startX, enemySquad::NORTH_EAST.startY,
                              RADAR_ZONE_RADIUS, PLAYER_ID, -1, -1, true,
                              "onEnterRadarZoneNorthEast", "onEnterRadarZoneNorthEast");
  utils.addOnEnterAreaTrigger(enemySquad::SOUTH_EAST.startX, enemySquad::SOUTH_EAST.startY,
                              RADAR_ZONE_RADIUS, PLAYER_ID, -1, -1, true,
                              "onEnterRadarZoneSouthEast", "onEnterRadarZoneSouthEast");
}

void Map_L2_2::addAiOrders() {
  for (const StandingOrder& o : aiOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// Opens a mission once: the spy destroyed during the intro keeps the victory.
void Map_L2_2::startMission(int missionId) {
  if (missionId == missionIds::DETECT_ENEMIES) {
    if (openMission(missionId, ENEMIES_TO_DETECT, radarMissionProgress())) {
      // Registered only when openMission reports that it opened the mission, so a repeated call
      // adds no second trigger. Until then radar scans neither count nor ask for a trail.
      sm.addOnRadarTrigger(GlobalAbility::RADAR, PLAYER_ID, -1, -1, "onRadar", "onRadar");
    }
  } else {
    openMission(missionId);
  }
}

// =============================================================================================
// Trails: zones entered, radar scans and Axis losses ask for a zone's trail
// =============================================================================================

// At most one trail between two computer turn ends; a west trail only before any
// trail, an east one only until an east trail has played.
void Map_L2_2::prepareEnemySpyShadowMovingCutscene(int zone) {
  // Tested before the marker is written: a request turned down here leaves alone the marker of the
  // trail queued earlier in the same turn.
  if (spyShadowCutsceneShown) return;
  // The queued scene takes no argument, so the zone travels in this saved marker and is looked up
  // again when the scene plays.
  setEnemySpyShadowSpawnMarker(zone);
  if (isWestZone(zone)) {
    // The wave counter changes when a trail plays, not when it is queued. In between, the shown
    // flag set below holds back further requests.
    if (enemySpyShadowWaveCounter != 0) return;
    // The zone handlers have already done this, but radar scans and unit losses reach this point
    // without it.
    removeWestZoneTriggers();
  } else if (isEastZone(zone)) {
    if (enemySpyShadowWaveCounter == SPY_SHADOW_WAVE_TWO) return;
    removeEastZoneTriggers();
  } else {
    // Losses from squads that hold no zone end here, with nothing queued and the shown flag
    // untouched.
    return;
  }
  setSpyShadowCutsceneShown(true);
  utils.addCutsceneToQueue(shadowMovingCutscene());
}

// The three west handlers differ only in the zone they ask for. The triggers go before the
// request, so one entry uses up the area triggers of the whole west side even if the request is
// turned down; radar scans and losses can still ask later.
void Map_L2_2::onEnterRadarZoneNorthWest() {
  removeWestZoneTriggers();
  prepareEnemySpyShadowMovingCutscene(enemySquad::NORTH_WEST.squadId);
}

void Map_L2_2::onEnterRadarZoneWest() {
  removeWestZoneTriggers();
  prepareEnemySpyShadowMovingCutscene(enemySquad::WEST.squadId);
}

void Map_L2_2::onEnterRadarZoneSouthWest() {
  removeWestZoneTriggers();
  prepareEnemySpyShadowMovingCutscene(enemySquad::SOUTH_WEST.squadId);
}

void Map_L2_2::onEnterRadarZoneNorthEast() {
  removeEastZoneTriggers();
  prepareEnemySpyShadowMovingCutscene(enemySquad::NORTH_EAST.squadId);
}

void Map_L2_2::onEnterRadarZoneSouthEast() {
  removeEastZoneTriggers();
  prepareEnemySpyShadowMovingCutscene(enemySquad::SOUTH_EAST.squadId);
}

// Only a scan that finds enemies counts, and only it may show the zone it looked at.
void Map_L2_2::onRadar(int targetX, int targetY, int enemiesDetected) {
  sm.log("#################################################################____ENEMIES_DETECTED: "
         "\t" +
         std::to_string(enemiesDetected));
  if (enemiesDetected <= 0) return;
  utils.incrementMissionProgress(missionIds::DETECT_ENEMIES);
  // Read back from the engine instead of being counted here, and stored before the next call,
  // because the scene handed to missionProgressFunction tests this member.
  setDetectedEnemiesWithRadar(sm.getMissionProgress(missionIds::DETECT_ENEMIES));
  utils.missionProgressFunction(missionIds::DETECT_ENEMIES, radarMissionProgress());
  // The index ties two tables together: _radarTriggerFields must list its corners in the order of
  // trailZones and have at least as many entries.
  for (std::size_t i = 0; i < trailZones.size(); ++i) {
    const Waypoint corner = _radarTriggerFields[i];
    // The corner holds the smallest x and the largest y, and both edges are inclusive. With a
    // corner at (10, 12), a length of 4 and a height of 3, targets from x 10 to 14 and y 9 to 12
    // match.
    if (targetX >= corner.x && targetX <= corner.x + RADAR_TRIGGER_FIELD_LENGTH &&
        targetY >= corner.y - RADAR_TRIGGER_FIELD_HEIGHT && targetY <= corner.y) {
      prepareEnemySpyShadowMovingCutscene(trailZones[i].squadId);
      // The first matching field decides, so where fields overlap the earlier row of trailZones
      // wins.
      return;
    }
  }
}

void Map_L2_2::showRadarMissionProgress() {
  // May be called before the target is reached and then does nothing. At the target the scan
  // trigger goes first, so later scans no longer add progress.
  if (detectedEnemiesWithRadar < ENEMIES_TO_DETECT) return;
  sm.removeTrigger("onRadar");
  utils.setMissionStatus(missionIds::DETECT_ENEMIES, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_L2_2::radarMissionProgress() {
  // The string must equal the name exposed in the constructor; the two other scene builders follow
  // the same rule.
  return Cutscene::of("showRadarMissionProgress", this, &Map_L2_2::showRadarMissionProgress);
}

// A loss of the squad holding a zone asks for that zone; once the east trail has
// played no trail can come any more, and the trigger goes at the next loss.
void Map_L2_2::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (unit) prepareEnemySpyShadowMovingCutscene(unit->getSquadId());
  if (enemySpyShadowWaveCounter == SPY_SHADOW_WAVE_TWO) sm.removeTrigger("onEnemyUnitDestroyed");
}

// Turns the saved marker into the car's start and end tiles and records the zone's wave, which
// closes the west side or ends the trails altogether. It must run before the car is spawned, since
// the spawn reads these tiles.
void Map_L2_2::checkForEnemySpyShadowSpawnMarker() {
  for (const SquadRow& zone : trailZones) {
    if (zone.squadId != enemySpyShadowSpawnMarker) continue;
    enemySpyShadow.SX = zone.startX;
    enemySpyShadow.SY = zone.startY;
    enemySpyShadow.EX = zone.endX;
    enemySpyShadow.EY = zone.endY;
    setEnemySpyShadowWaveCounter(zone.wave);
    return;
  }
  sm.log("################################################################____UNEXPECTED OUTCOME____MARKER: "
         "\t" +
         std::to_string(enemySpyShadowSpawnMarker));
  // Fallback for a marker that matches no zone: the scene still gets a usable stretch of road,
  // while the wave counter stays as it was.
  enemySpyShadow.SX = enemySquad::NORTH_WEST.startX;
  enemySpyShadow.SY = enemySquad::NORTH_WEST.startY;
  enemySpyShadow.EX = enemySquad::NORTH_WEST.endX;
  enemySpyShadow.EY = enemySquad::NORTH_WEST.endY;
}

// =============================================================================================
// Countdown: from the first entry into the east field, or the player's turn of round 19
// =============================================================================================

void Map_L2_2::onPlayerEnterHexTile() {
  // Two events can start the countdown, and each removes both triggers, so whichever comes first
  // shuts out the other.
  sm.removeTrigger("onPlayerEnterHexTile");
  sm.removeTrigger("onPlayerTurnStart");
  activateCountdown();
}

void Map_L2_2::onPlayerTurnStart() {
  // The engine's round number runs one behind the one players count, hence the subtraction: the
  // player's turn of round 19 arrives here as 18. A later round passes too.
  if (sm.getCurrentRound() < COUNTDOWN_BEGINNING_ROUND - 1) return;
  sm.removeTrigger("onPlayerEnterHexTile");
  sm.removeTrigger("onPlayerTurnStart");
  activateCountdown();
}

// Sets just the flag. The counter still stands at 1 and first moves at the next computer turn end.
void Map_L2_2::activateCountdown() { setCountdownStarted(true); }

// Turn end 1 of the countdown queues the hurry, 2 to 5 move the spy two route tiles
// each, 6 queues the escape. The counter runs only with the countdown: raised
// before, it would shorten the countdown by every turn played until it starts.
void Map_L2_2::onEnemyTurnEnd() {
  if (countdownStarted) {
    // Starting from 1, the first turn end takes the else branch and queues the hurry. Values 2 to
    // 5 move the spy, and 6 falls through to the else branch again for the escape. One scene
    // serves both ends because it picks its part from the counter.
    if (countdownCounter > 1 && countdownCounter <= NUMBER_OF_TURNS_TO_FINISH_COUNTDOWN) {
      for (int i = 0; i < ENEMY_SPY_MAX_SPEED_PER_TURN; ++i) moveEnemySpyUnit();
    } else {
      utils.addCutsceneToQueue(spyMovingCutscene());
    }
    setCountdownCounter(countdownCounter + 1);
  }
  // Stands outside the countdown test, so a new trail becomes possible after each computer turn,
  // whether or not the countdown runs.
  setSpyShadowCutsceneShown(false);
}

void Map_L2_2::moveEnemySpyUnit() {
  // waypointCounter is the one-based number of the next tile, and one past the last tile means the
  // route is finished. Starting at 1, two calls send the spy to table entries 0 and 1 and leave
  // the counter at 3.
  if (waypointCounter > NUMBER_OF_COUNTDOWN_TILES) return;
  if (waypointCounter < 1) {
    sm.log("waypointCounter out of range: " + std::to_string(waypointCounter));
    return;
  }
  const Waypoint tile = _enemySpyWaypoints[static_cast<std::size_t>(waypointCounter - 1)];
  sm.retainUnit(ENEMY_SPY_UNIT_ID);
  sm.moveUnitEx(ENEMY_SPY_UNIT_ID, tile.x, tile.y, true);
  // Raised after the move, so that waypointCounter - 1 names the tile the spy was last sent to;
  // enemySpyTile depends on that.
  setWaypointCounter(waypointCounter + 1);
  sm.releaseUnit(ENEMY_SPY_UNIT_ID);
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L2_2::startIntroCutscene() {
  utils.startCutscene();
  utils.antiRush();
  // Uses the car spawned by onGameStart through the id kept in enemySpyShadow, and removes it at
  // the end of its drive.
  driveEnemySpyShadowAway(5, 11);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_INTRO_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_INTRO_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_INTRO_FLAVOR3, 5);
  utils.hideDialogue();
  utils.antiRush();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_PRIMARY1_FLAVOR1, 3);
  utils.endCutscene();
  startMission(missionIds::DESTROY_ENEMY_SPY);
  startMission(missionIds::IN_TIME);
}

void Map_L2_2::startRadarMissionCutscene() {
  // Removed first, so that further tiles of the line do not start the scene again.
  sm.removeTrigger("startRadarMissionCutscene");
  utils.startCutscene();
  sm.moveCameraEx(5, 11, kZoom, 2, true);
  sm.revealFogOfWar(5, 11, 1, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_SECONDARY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_SECONDARY_FLAVOR2, 5);
  sm.revealFogOfWar(5, 11, 1, false);
  sm.revealBlackFog(5, 11, 1);
  utils.endCutscene();
  // Opened only after the scene has ended. This also registers the scan trigger, so it is in place
  // before the radar button is pointed out to the player.
  startMission(missionIds::DETECT_ENEMIES);
  sm.openGlobalAbilityMenu();
  utils.highlightGlobalAbilityButtonWithDuration(GlobalAbility::RADAR, 2);
}

void Map_L2_2::startAirfieldCutscene() {
  sm.removeTrigger("startAirfieldCutscene");
  utils.startCutscene();
  sm.moveCameraEx(36, 1, kZoom, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_AIRFIELD_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_AIRFIELD_FLAVOR2, 3);
  utils.endCutscene();
}

// The shadow car drives the marked zone's stretch of road and is gone again.
void Map_L2_2::enemySpyShadowMovingCutscene() {
  utils.startCutscene();
  checkForEnemySpyShadowSpawnMarker();
  const UnitPtr car = spawnEnemySpyShadow(enemySpyShadow.SX, enemySpyShadow.SY);
  // Taken before the drive, because the fog opened around this position must be closed around the
  // same one once the car has gone. If the spawn gave no car, the zone's start tile stands in.
  const int x = car ? car->getX() : enemySpyShadow.SX;
  const int y = car ? car->getY() : enemySpyShadow.SY;
  sm.revealFogOfWar(x + 1, y, 2, true);
  sm.moveCameraEx(x, y, kZoom, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_LOCATED_FLAVOR1, 2);
  driveEnemySpyShadowAway(enemySpyShadow.EX, enemySpyShadow.EY);
  sm.revealFogOfWar(x + 1, y, 2, false);
  sm.revealBlackFog(x + 1, y, 2);
  utils.endCutscene();
}

Cutscene Map_L2_2::shadowMovingCutscene() {
  return Cutscene::of("enemySpyShadowMovingCutscene", this,
                      &Map_L2_2::enemySpyShadowMovingCutscene);
}

// Read when played: the counter was raised right after the queueing, so the
// hurry plays at 2 (or 1), the escape at 7 (or 6 and more).
void Map_L2_2::enemySpyMovingCutscene() {
  // Remembered before the camera moves, so that the hurry scene can return the player to the same
  // view. Without a camera tile the spy's position is used.
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  const Waypoint spy = enemySpyTile();
  const int cameraX = camera ? camera->getMapPositionX() : spy.x;
  const int cameraY = camera ? camera->getMapPositionY() : spy.y;
  // A counter above 2 but below the countdown length matches neither branch, and the scene then
  // passes without showing anything.
  if (countdownCounter <= 2) {
    utils.startCutscene();
    sm.revealFogOfWar(spy.x, spy.y, 1, true);
    sm.moveCameraEx(spy.x, spy.y, kZoom, 2, true);
    sm.showMarkerAt(spy.x, spy.y);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_HURRY_FLAVOR1, 2);
    sm.removeAllMarkers();
    utils.antiRush();
    sm.revealFogOfWar(spy.x, spy.y, 1, false);
    sm.revealBlackFog(spy.x, spy.y, 1);
    sm.moveCameraEx(cameraX, cameraY, kZoom, 2, true);
    utils.endCutscene();
  } else if (countdownCounter >= NUMBER_OF_TURNS_TO_FINISH_COUNTDOWN) {
    utils.startCutscene();
    sm.revealFogOfWar(spy.x, spy.y, 1, true);  // left open: the map ends here
    sm.moveCameraEx(spy.x, spy.y + 1, kZoom, 2, true);
    // Walks whatever is left of the route, at most one turn's worth, before the final move off it.
    // Each call retains and releases the spy itself, so the block below has to retain it anew.
    for (int i = 0; i < ENEMY_SPY_MAX_SPEED_PER_TURN; ++i) moveEnemySpyUnit();
    sm.retainUnit(ENEMY_SPY_UNIT_ID);
    sm.moveUnitEx(ENEMY_SPY_UNIT_ID, ENEMY_SPY_LAST_TILE.x, ENEMY_SPY_LAST_TILE.y, true);
    sm.camouflageUnit(ENEMY_SPY_UNIT_ID);
    sm.releaseUnit(ENEMY_SPY_UNIT_ID);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_ESCAPE_FLAVOR1, 2);
    utils.antiRush();
    transitionToFail();
    utils.endCutscene();
  }
}

Cutscene Map_L2_2::spyMovingCutscene() {
  return Cutscene::of("enemySpyMovingCutscene", this, &Map_L2_2::enemySpyMovingCutscene);
}

// =============================================================================================
// Victory: the spy destroyed, in whichever turn, wins at once
// =============================================================================================

void Map_L2_2::onEnemySpyDestroyed() { startVictoryCutscene(); }

// The radar mission keeps its status; the time mission is never failed.
void Map_L2_2::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // the escape or the leader's loss came first
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_SPY, MissionStatus::ACCOMPLISHED);
  // The same offset of one applies to the round, and the comparison is strict: a win in round
  // MAX_NUMBER_OF_ROUNDS itself no longer earns the time mission.
  if (sm.getCurrentRound() + 1 < MAX_NUMBER_OF_ROUNDS) {
    utils.setMissionStatus(missionIds::IN_TIME, MissionStatus::ACCOMPLISHED);
  }
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L2_2_VICTORY_FLAVOR3, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat: the leader tank lost or the spy escaped, both through transitionToFail
// =============================================================================================

// transitionToFail, missionFailed and showAttackedWarning are MissionScript's.

// =============================================================================================
// Unit aids
// =============================================================================================

UnitPtr Map_L2_2::spawnEnemySpyShadow(int x, int y) {
  UnitPtr car = sm.spawnUnit(AI_ID, Units::X_LEADER_CAR, x, y, 0);
  // A failed spawn stores UNSET, which turns the following driveEnemySpyShadowAway into a no-op.
  // Each spawn overwrites the id, so only the latest car can be driven off.
  enemySpyShadow.ID = car ? car->getId() : UNSET;
  return car;
}

void Map_L2_2::driveEnemySpyShadowAway(int x, int y) {
  const int id = enemySpyShadow.ID;
  if (id == UNSET) return;
  sm.retainUnit(id);
  sm.moveUnitEx(id, x, y, true);
  // The car is removed between retain and release, and through the local id, once its move has
  // been ordered.
  sm.removeUnitEx(id, true);
  sm.releaseUnit(id);
}

void Map_L2_2::removeWestZoneTriggers() {
  sm.removeTrigger("onEnterRadarZoneNorthWest");
  sm.removeTrigger("onEnterRadarZoneWest");
  sm.removeTrigger("onEnterRadarZoneSouthWest");
}

void Map_L2_2::removeEastZoneTriggers() {
  sm.removeTrigger("onEnterRadarZoneNorthEast");
  sm.removeTrigger("onEnterRadarZoneSouthEast");
}

Waypoint Map_L2_2::enemySpyTile() {
  // A living spy reports its real position. Otherwise the last tile it was sent to is used: a
  // counter of 3 gives tile 2, table entry 1, and a counter of 1 is held at the first tile.
  if (const UnitPtr spy = units.getUnitById(ENEMY_SPY_UNIT_ID)) return {spy->getX(), spy->getY()};
  const int last = waypointCounter > 1 ? waypointCounter - 1 : 1;
  return _enemySpyWaypoints[static_cast<std::size_t>(last - 1)];
}

// =============================================================================================
// Saved values
// =============================================================================================

void Map_L2_2::storeValues() {
  // Runs for a new game only and sets each member to the default it writes. The same key strings
  // appear in loadValues and in the setters, so a new saved value needs all three. enemySpyShadow
  // is not among them: its tiles are rebuilt from the marker.
  countdownStarted = storeValue("countdownStarted", false);
  waypointCounter = storeValue("waypointCounter", 1);
  countdownCounter = storeValue("countdownCounter", 1);
  detectedEnemiesWithRadar = storeValue("detectedEnemiesWithRadar", 0);
  enemySpyShadowSpawnMarker = storeValue("enemySpyShadowSpawnMarker", 0);
  enemySpyShadowWaveCounter = storeValue("enemySpyShadowWaveCounter", 0);
  spyShadowCutsceneShown = storeValue("spyShadowCutsceneShown", false);
}

// The counters are checked against their range: a damaged save, or a key never
// written, is logged and read as the nearest bound, so the route is never read
// outside its table.
void Map_L2_2::loadValues() {
  constexpr int kNoBound = std::numeric_limits<int>::max();
  countdownStarted = readValue<bool>("countdownStarted");
  // The upper bound is one past the last tile, the value moveEnemySpyUnit leaves when the route is
  // finished.
  waypointCounter =
      Saved<int>(sm, "waypointCounter", 1, SavedRange{1, NUMBER_OF_COUNTDOWN_TILES + 1}).get();
  // Has no upper bound, because onEnemyTurnEnd goes on raising the counter after the escape has
  // been queued.
  countdownCounter = Saved<int>(sm, "countdownCounter", 1, SavedRange{1, kNoBound}).get();
  detectedEnemiesWithRadar =
      Saved<int>(sm, "detectedEnemiesWithRadar", 0, SavedRange{0, ENEMIES_TO_DETECT}).get();
  // Needs no range, since a marker that matches no zone is caught by the fallback in
  // checkForEnemySpyShadowSpawnMarker.
  enemySpyShadowSpawnMarker = readValue<int>("enemySpyShadowSpawnMarker");
  enemySpyShadowWaveCounter =
      Saved<int>(sm, "enemySpyShadowWaveCounter", 0, SavedRange{0, SPY_SHADOW_WAVE_TWO}).get();
  spyShadowCutsceneShown = readValue<bool>("spyShadowCutsceneShown");
  // The saved queue keeps what waits, not what plays: the escape, saved while it
  // played (its waits dropped), is due again from the sixth computer turn end of
  // the countdown on. A queued one is not queued twice.
  if (countdownStarted && countdownCounter > NUMBER_OF_TURNS_TO_FINISH_COUNTDOWN + 1) {
    // Reached from a counter of 7, the value the sixth turn end leaves behind. At 6 that turn end
    // is still to come and will queue the escape itself.
    utils.addCutsceneToQueue(spyMovingCutscene());
  }
}

// During play, change saved values through these setters. They hand key and member to writeThrough
// together, whereas assigning the member alone would leave the stored value behind and lose the
// change on loading.
void Map_L2_2::setCountdownStarted(bool value) {
  writeThrough("countdownStarted", countdownStarted, value);
}

void Map_L2_2::setWaypointCounter(int value) {
  writeThrough("waypointCounter", waypointCounter, value);
}

void Map_L2_2::setCountdownCounter(int value) {
  writeThrough("countdownCounter", countdownCounter, value);
}

// The engine's progress, clamped at the target.
void Map_L2_2::setDetectedEnemiesWithRadar(int value) {
  writeThrough("detectedEnemiesWithRadar", detectedEnemiesWithRadar,
               value > ENEMIES_TO_DETECT ? ENEMIES_TO_DETECT : value);
}

void Map_L2_2::setEnemySpyShadowSpawnMarker(int value) {
  writeThrough("enemySpyShadowSpawnMarker", enemySpyShadowSpawnMarker, value);
}

void Map_L2_2::setEnemySpyShadowWaveCounter(int value) {
  writeThrough("enemySpyShadowWaveCounter", enemySpyShadowWaveCounter, value);
}

void Map_L2_2::setSpyShadowCutsceneShown(bool value) {
  writeThrough("spyShadowCutsceneShown", spyShadowCutsceneShown, value);
}

// The name is the same string the constructor passes to MissionScript; keep the two equal.
void registerMap_L2_2(engine::MapRegistry& registry) { registry.add<Map_L2_2>("Map_L2_2"); }

}  // namespace maps
