/*
 * Runs one mission map by reacting to named engine triggers. onGameStart creates the missions,
 * registers the triggers and schedules the intro, which opens the three counted missions. From
 * then on the handlers change a count or a status, reportProgress leads to a mission's ending, and
 * the endings of the required missions, like the outpost capture, finish in checkForVictory. State
 * is shared through the fields and through values stored under matching string keys, which
 * loadValues reads back, so a changed field has to be stored too.
 */
#include "maps/axis/Map_X3_3.h"

#include <algorithm>

#include "shared/constants.h"

namespace maps {

using engine::UnitPtr;

// Triggers, sleep calls and removeTrigger refer to handlers by string, so a name used in
// setTriggers has to match the one exposed here letter for letter. Renaming a handler means
// changing all of these together.
Map_X3_3::Map_X3_3(const engine::EngineInterfaces& engine) : MissionScript("Map_X3_3", engine) {
  expose("onGameStart", &Map_X3_3::onGameStart);
  expose("loadValues", &Map_X3_3::loadValues);
  expose("startIntroCutscene", &Map_X3_3::startIntroCutscene);
  expose("onEnemySquadDestroyed", &Map_X3_3::onEnemySquadDestroyed);
  expose("onAirfieldSeen", &Map_X3_3::onAirfieldSeen);
  expose("onOutpostSeen", &Map_X3_3::onOutpostSeen);
  expose("onAirfieldCaptured", &Map_X3_3::onAirfieldCaptured);
  expose("onOutpostCaptured", &Map_X3_3::onOutpostCaptured);
  expose("onMetalButtonSelected", &Map_X3_3::onMetalButtonSelected);
  expose("onMetalButtonDeselected", &Map_X3_3::onMetalButtonDeselected);
  expose("onWireButtonSelected", &Map_X3_3::onWireButtonSelected);
  expose("onBarricadeBuilt", &Map_X3_3::onBarricadeBuilt);
  expose("onBarricadeDestroyed", &Map_X3_3::onBarricadeDestroyed);
  expose("onMgNestBuilt", &Map_X3_3::onMgNestBuilt);
  expose("onMgNestDestroyed", &Map_X3_3::onMgNestDestroyed);
  expose("prepareSandstormCutscene", &Map_X3_3::prepareSandstormCutscene);
  expose("moveSandstorms", &Map_X3_3::moveSandstorms);
  expose("testing", &Map_X3_3::testing);
  expose("removeSquads", &Map_X3_3::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({sandstormCutscene(), enemySquadsEnding(), barricadesEnding(),
                         mgNestsEnding()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X3_3::onGameStart() {
  // The missions are created before the triggers are registered, because the handlers change and
  // read mission progress and status.
  utils.createMissions(missions);
  setTriggers();
  // Writes the starting values under the keys that loadValues later reads, before any event has
  // changed them.
  storeValues();
  addAiOrders();
  sm.gainGold(0, 500);
  sm.gainGold(0, 750, "steam");
  // The two buildings are to be captured, not destroyed.
  utils.setIsAttackable(outpostId, false);
  utils.setIsAttackable(airfieldId, false);
  // The intro is started by its exposed name with a delay of 0 rather than by a direct call, and
  // it leads on to startTheMission.
  sm.sleep(0, "startIntroCutscene");
}

void Map_X3_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  // Player 1 is the computer side here and player 0 the human; -1 leaves a filter open.
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);
  sm.addOnUnitCapturedTrigger(0, Units::L_BUILDING_HQ, -1, "onOutpostCaptured",
                              "onOutpostCaptured");
  sm.addOnUnitSightedTrigger(1, Units::L_BUILDING_HQ, -1, true, "onOutpostSeen", "onOutpostSeen");
  sm.addOnUnitCapturedTrigger(0, Units::X_BUILDING_AIRFIELD, -1, "onAirfieldCaptured",
                              "onAirfieldCaptured");
  sm.addOnUnitSightedTrigger(1, Units::X_BUILDING_AIRFIELD, -1, true, "onAirfieldSeen",
                             "onAirfieldSeen");
  sm.addOnUnitCreatedTrigger(0, Units::N_BARRIER_METAL, "onBarricadeBuilt", "onBarricadeBuilt");
  sm.addOnUnitDestroyedTrigger(0, Units::N_BARRIER_METAL, -1, "onBarricadeDestroyed",
                               "onBarricadeDestroyed");
  sm.addOnUnitCreatedTrigger(-1, Units::N_EMPLACEMENT_MG_NEST, "onMgNestBuilt", "onMgNestBuilt");
  sm.addOnUnitDestroyedTrigger(-1, Units::N_EMPLACEMENT_MG_NEST, -1, "onMgNestDestroyed",
                               "onMgNestDestroyed");
  sm.addOnInteractionButtonSelectedTrigger(
      0, Units::X_INFANTRY_ENGINEER, -1, InteractionButton::BUILDER + Units::N_BARRIER_WIRE,
      "onWireButtonSelected", "onWireButtonSelected");
  sm.addOnInteractionButtonSelectedTrigger(
      0, Units::X_INFANTRY_ENGINEER, -1, InteractionButton::BUILDER + Units::N_BARRIER_METAL,
      "onMetalButtonSelected", "onMetalButtonSelected");
  sm.addOnInteractionButtonDeselectedTrigger(
      0, Units::X_INFANTRY_ENGINEER, -1, InteractionButton::BUILDER + Units::N_BARRIER_METAL,
      "onMetalButtonDeselected", "onMetalButtonDeselected");
  // Shares its name and handler with the button trigger above, so letting go of the engineer
  // clears the markers just as letting go of the button does.
  sm.addOnUnitDeselectedTrigger(0, Units::X_INFANTRY_ENGINEER, -1, "onMetalButtonDeselected",
                                "onMetalButtonDeselected");
  // Carries no squad or player filter of its own; onEnemySquadDestroyed sorts the squads by id.
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnTurnStartTrigger(1, -1, 0, "prepareSandstormCutscene", "prepareSandstormCutscene");
}

// An order is anchored either on a tile, with -1 as the target unit, or on a unit, with -1, -1 as
// the tile. The east bunker and airfield squads get two orders each, first the building and then a
// tile.
void Map_X3_3::addAiOrders() {
  stayInRadiusDefOrder(enemySquadIds::eastBunkers, -1, -1, outpostId, 2, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::eastBunkers, 19, 12, -1, 2, AiOrder::DEFEND);
  // The artillery and mortar squads use plain addOrder with a wider radius of 4 or 6, so they do
  // not get the stay-in-radius flag that the other squads have.
  sm.addOrder(enemySquadIds::eastBunkersArty, 21, 10, -1, 6, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::airfield, -1, -1, airfieldId, 2, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::airfield, 20, 7, -1, 2, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::southBunkers, 9, 5, -1, 2, AiOrder::DEFEND);
  sm.addOrder(enemySquadIds::southBunkersMortar, 10, 3, -1, 4, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::northBunkers, 10, 15, -1, 2, AiOrder::DEFEND);
  sm.addOrder(enemySquadIds::northBunkersArty, 8, 15, -1, 6, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::southLake, 14, 5, -1, 2, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::westCity, 10, 10, -1, 2, AiOrder::DEFEND);
  stayInRadiusDefOrder(enemySquadIds::northLake, 15, 16, -1, 2, AiOrder::DEFEND);
}

// The flag is set on the id that addOrder returns, so the order has to be added first. The
// arguments are passed through unchanged, including -1 for an unused tile or target.
void Map_X3_3::stayInRadiusDefOrder(int squadId, int tileX, int tileY, int targetUnitId,
                                    int radius, int orderKind) {
  const int orderId = sm.addOrder(squadId, tileX, tileY, targetUnitId, radius, orderKind);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_STAY_IN_RADIUS);
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X3_3::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_INTRO_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_INTRO_FLAVOR2, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_INTRO_FLAVOR3, 6);
  utils.endCutscene();
  // This is one half of a pair that spans two methods: startTheMission switches interaction back
  // on as its last step. Without that step the player would stay locked out after the intro.
  utils.disablePlayerInteraction();
  startTheMission();
}

// The two captures wait for their building to be sighted. What was counted during the
// intro stays counted, and a count already met ends its mission at once.
void Map_X3_3::startTheMission() {
  // The ending passed here is the same one countEnemyStep hands to reportProgress, so the mission
  // finishes the same way whether the target is met at the opening or later. The other two
  // missions follow the same pattern.
  openMission(missionIds::defeatEnemies, squadsToDestroy, enemySquadsEnding());
  openMission(missionIds::buildBarricades, barricadesToBuild, barricadesEnding());
  openMission(missionIds::buildMgNests, mgNestsToBuild, mgNestsEnding());
  utils.enablePlayerInteraction();
}

// A count changed before its mission opened waits for the opening: with no maximum set
// yet, a count at 0 would read as done.
void Map_X3_3::reportProgress(int missionId, const Cutscene& ending) {
  // The caller has already changed the count, so returning here skips only the check for
  // completion and loses no progress.
  if (sm.getMissionStatus(missionId) == MissionStatus::NOT_STARTED) return;
  utils.missionProgressFunction(missionId, ending);
}

// This helper and the three below build each cutscene in one place, so the list given to
// addQueueableCutscenes and the later uses agree on both name and method.
Cutscene Map_X3_3::enemySquadsEnding() {
  return Cutscene::of("enemySquadMissionFinished", this, &Map_X3_3::enemySquadMissionFinished);
}
Cutscene Map_X3_3::barricadesEnding() {
  return Cutscene::of("barricadeMissionFinished", this, &Map_X3_3::barricadeMissionFinished);
}
Cutscene Map_X3_3::mgNestsEnding() {
  return Cutscene::of("mgNestMissionFinished", this, &Map_X3_3::mgNestMissionFinished);
}
Cutscene Map_X3_3::sandstormCutscene() {
  return Cutscene::of("startSandstormCutscene", this, &Map_X3_3::startSandstormCutscene);
}

// =============================================================================================
// Enemy groups: each bunker pair counts once, when both its squads are gone
// =============================================================================================

void Map_X3_3::onEnemySquadDestroyed(int squadId) {
  // Ten squads make seven steps: the three bunker pairs give one each, and squads 3, 8, 9 and 10
  // give one each through the last branch. That sum has to stay equal to squadsToDestroy.
  if (squadId == enemySquadIds::eastBunkers || squadId == enemySquadIds::eastBunkersArty) {
    eastBunkerSquadsDestroyed = partialSquadDestroyed(eastBunkerSquadsDestroyed, "east");
  } else if (squadId == enemySquadIds::southBunkers ||
             squadId == enemySquadIds::southBunkersMortar) {
    southBunkerSquadsDestroyed = partialSquadDestroyed(southBunkerSquadsDestroyed, "south");
  } else if (squadId == enemySquadIds::northBunkers ||
             squadId == enemySquadIds::northBunkersArty) {
    northBunkerSquadsDestroyed = partialSquadDestroyed(northBunkerSquadsDestroyed, "north");
  } else if (squadId > 0) {
    // Squads with an id of 0 or below are ignored.
    countEnemyStep();
  }
}

// The counter comes in by value and goes back as the result, so the caller has to assign it to the
// matching field. The side text builds the key, for example "east" gives
// "eastBunkerSquadsDestroyed", which must equal the key in loadValues.
int Map_X3_3::partialSquadDestroyed(int counter, const std::string& side) {
  ++counter;
  sm.storeToDict(side + "BunkerSquadsDestroyed", engine::DictValue(counter));
  // The test is for exactly 2: the first loss takes 0 to 1 and counts nothing, the second takes 1
  // to 2 and counts one step. A value beyond 2 would not count again.
  if (counter == 2) countEnemyStep();
  return counter;
}

void Map_X3_3::countEnemyStep() {
  utils.incrementMissionProgress(missionIds::defeatEnemies);
  reportProgress(missionIds::defeatEnemies, enemySquadsEnding());
}

void Map_X3_3::enemySquadMissionFinished() {
  // The status is set before the check, because checkForVictory reads it back; in the other order
  // the last required mission would not bring victory.
  utils.setMissionStatus(missionIds::defeatEnemies, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Outpost and airfield: a sighting opens the mission, a capture accomplishes it
// =============================================================================================

void Map_X3_3::onAirfieldSeen(const UnitPtr& discoveringUnit, const UnitPtr& discoveredUnit) {
  // Removed first, so that a further sighting during or after the scene does not play it again.
  sm.removeTrigger("onAirfieldSeen");
  // A missing unit becomes id -1. The ids are taken once, so the release calls at the end get the
  // same values as the retain calls.
  const int seerId = discoveringUnit ? discoveringUnit->getId() : -1;
  const int seenId = discoveredUnit ? discoveredUnit->getId() : -1;
  // Both units are held across the scene because their positions are read between subtitles, after
  // time has passed in which they could otherwise be lost.
  sm.retainUnit(seerId);
  sm.retainUnit(seenId);
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_3_SECONDARY1_FLAVOR1, 4);
  if (discoveredUnit) sm.moveCameraEx(discoveredUnit->getX(), discoveredUnit->getY(), 0.7, 3, true);
  sm.displaySubtitle(Text::T_CAMP_X3_3_SECONDARY1_FLAVOR2, 4);
  // The camera goes to the building first and ends on the unit that found it; a null unit just
  // skips its move.
  if (discoveringUnit) {
    sm.moveCameraEx(discoveringUnit->getX(), discoveringUnit->getY(), 0.7, 3, true);
  }
  utils.endCutscene();
  openMission(missionIds::capAirfield);  // a capture before the sighting stays accomplished
  sm.releaseUnit(seerId);
  sm.releaseUnit(seenId);
}

// Follows the same steps as onAirfieldSeen, with one subtitle shown after the camera reaches the
// building.
void Map_X3_3::onOutpostSeen(const UnitPtr& discoveringUnit, const UnitPtr& discoveredUnit) {
  sm.removeTrigger("onOutpostSeen");
  const int seerId = discoveringUnit ? discoveringUnit->getId() : -1;
  const int seenId = discoveredUnit ? discoveredUnit->getId() : -1;
  sm.retainUnit(seerId);
  sm.retainUnit(seenId);
  utils.startCutscene();
  if (discoveredUnit) sm.moveCameraEx(discoveredUnit->getX(), discoveredUnit->getY(), 0.7, 3, true);
  sm.displaySubtitle(Text::T_CAMP_X3_3_PRIMARY2_FLAVOR1, 6);
  if (discoveringUnit) {
    sm.moveCameraEx(discoveringUnit->getX(), discoveringUnit->getY(), 0.7, 3, true);
  }
  utils.endCutscene();
  // No target or ending is passed, since this mission has no count: onOutpostCaptured sets its
  // status directly.
  openMission(missionIds::capOutpost);
  sm.releaseUnit(seerId);
  sm.releaseUnit(seenId);
}

// A capture counts whether or not the building was sighted first.
void Map_X3_3::onAirfieldCaptured() {
  sm.removeTrigger("onAirfieldCaptured");
  // Set before the subtitle, so the result does not wait for the scene. No victory check follows,
  // because the airfield is not among the missions checkForVictory asks for.
  utils.setMissionStatus(missionIds::capAirfield, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_SECONDARY1_FLAVOR3, 4);
  utils.endCutscene();
}

// May be the last of the three required missions to finish, so it ends in the victory check.
void Map_X3_3::onOutpostCaptured() {
  sm.removeTrigger("onOutpostCaptured");
  utils.setMissionStatus(missionIds::capOutpost, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Barricades and MG nests
// =============================================================================================

// A marker on each barricade tile that does not hold a metal barricade yet.
void Map_X3_3::onMetalButtonSelected() {
  for (const Tile& t : barricadeTiles) {
    const UnitPtr there = units.getUnitAt(t.x, t.y);
    // A tile holding some other unit, such as a wire barrier, still gets a marker; only a metal
    // barrier suppresses it. The null test has to come first, as an empty tile gives no unit to
    // ask.
    if (!there || there->getTemplateId() != Units::N_BARRIER_METAL) {
      sm.showMarkerAt(t.x, t.y, true, true);
    }
  }
}

// Clears every marker, not just those on the barricade tiles. onBarricadeBuilt does the same once
// a metal barrier stands.
void Map_X3_3::onMetalButtonDeselected() { sm.removeAllMarkers(); }

// Only shows a line of text: the built trigger listens for metal barriers, so wire ones never
// reach the count.
void Map_X3_3::onWireButtonSelected() {
  sm.displaySubtitleAutoEx(Text::T_CAMP_X3_3_SECONDARY2_FLAVOR1, false);
}

// The count is asked before the id is kept: the sixth can end the mission first.
void Map_X3_3::onBarricadeBuilt(const UnitPtr& barricade) {
  if (!barricade) return;
  const int id = barricade->getId();
  // Held until the release at the end, since the progress report in between can set off the
  // mission's ending.
  sm.retainUnit(id);
  sm.removeAllMarkers();
  const Tile at{barricade->getX(), barricade->getY()};
  // Compares the position with the six listed tiles. A barricade at 9, 15 matches the third entry
  // and counts; one at 11, 15 matches none and only clears the markers.
  for (const Tile& t : barricadeTiles) {
    if (!(t == at)) continue;
    utils.incrementMissionProgress(missionIds::buildBarricades);
    reportProgress(missionIds::buildBarricades, barricadesEnding());
    barricadeIds.push_back(id);
    storeBarricades();
    logDashes("table size: " + std::to_string(barricadeIds.size()));
    // The listed tiles are all different, so no second match is possible.
    break;
  }
  sm.releaseUnit(id);
}

// Only a counted barricade lowers the count.
void Map_X3_3::onBarricadeDestroyed(const UnitPtr& barricade) {
  if (!barricade) return;
  const int id = barricade->getId();
  sm.retainUnit(id);
  const std::size_t length = barricadeIds.size();
  for (std::size_t i = 0; i < length && i < barricadeIds.size(); ++i) {
    // Matching is by id, not by tile: a barricade built off the listed tiles was never put in the
    // list, so its loss changes nothing.
    if (barricadeIds[i] != id) continue;
    logDashes("found");
    utils.decrementMissionProgress(missionIds::buildBarricades);
    reportProgress(missionIds::buildBarricades, barricadesEnding());
    // The later ids move down one place and keep their order. The loop is left right after, so the
    // shifted indexes are not used.
    barricadeIds.erase(barricadeIds.begin() + static_cast<std::ptrdiff_t>(i));
    storeBarricades();
    break;
  }
  sm.releaseUnit(id);
}

void Map_X3_3::barricadeMissionFinished() {
  // Taking away the build and destroy triggers freezes the count, so a barricade lost after this
  // point no longer undoes the mission. The button triggers go too, which ends the markers and the
  // wire hint.
  sm.removeTrigger("onWireButtonSelected");
  sm.removeTrigger("onMetalButtonSelected");
  sm.removeTrigger("onMetalButtonDeselected");
  sm.removeTrigger("onBarricadeBuilt");
  sm.removeTrigger("onBarricadeDestroyed");
  utils.setMissionStatus(missionIds::buildBarricades, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// Only the player's own nests count (the triggers hear every side's), and a lost one
// counts down, below 0 too.
void Map_X3_3::onMgNestBuilt(const UnitPtr& nest) {
  if (!nest || nest->getPlayerId() != 0) return;
  utils.incrementMissionProgress(missionIds::buildMgNests);
  reportProgress(missionIds::buildMgNests, mgNestsEnding());
}

void Map_X3_3::onMgNestDestroyed(const UnitPtr& nest) {
  if (!nest || nest->getPlayerId() != 0) return;
  // Worked through: a player's nest lost before any was built takes the count from 0 to -1, and
  // five new nests are then needed to reach the target of 4.
  utils.decrementMissionProgress(missionIds::buildMgNests);
  reportProgress(missionIds::buildMgNests, mgNestsEnding());
}

// Makes no victory check, because the nests are optional. Removing both triggers keeps later gains
// and losses from changing the finished mission.
void Map_X3_3::mgNestMissionFinished() {
  sm.removeTrigger("onMgNestBuilt");
  sm.removeTrigger("onMgNestDestroyed");
  utils.setMissionStatus(missionIds::buildMgNests, MissionStatus::ACCOMPLISHED);
}

// =============================================================================================
// Sandstorms: raised in round 1, walked round their loops from round 2
// =============================================================================================

void Map_X3_3::prepareSandstormCutscene() {
  // The trigger removes itself, so the scene is queued once. It goes through the queue rather than
  // being played directly from the turn-start handler.
  sm.removeTrigger("prepareSandstormCutscene");
  utils.addCutsceneToQueue(sandstormCutscene());
}

void Map_X3_3::startSandstormCutscene() {
  // Two storms are raised before the scene begins; the third is raised during it, once the camera
  // has moved to its place.
  sandstormSouthId = sm.spawnSandstorm(sandstormSouthSpawn.x, sandstormSouthSpawn.y,
                                       sandstormSouthSpawn.radius, false, true);
  sandstormNorth2Id = sm.spawnSandstorm(sandstormNorth2Spawn.x, sandstormNorth2Spawn.y,
                                        sandstormNorth2Spawn.radius, false, true);
  // Read before the first camera move, so the last subtitle can bring the view back to where the
  // player had it. Without a camera tile the view stays at the northern storm.
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  const int backX = camera ? camera->getMapPositionX() : sandstormNorth1Spawn.x;
  const int backY = camera ? camera->getMapPositionY() : sandstormNorth1Spawn.y;
  utils.startCutscene();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X3_3_PRIMARY1_FLAVOR1, sandstormNorth1Spawn.x,
                                   sandstormNorth1Spawn.y, 0.7, 3);
  // Paired with the call below that passes false for the same centre and radius; the two have to
  // match, or part of the area would keep the wrong visibility. The storm is spawned between them.
  sm.revealFogOfWar(sandstormNorth1Spawn.x, sandstormNorth1Spawn.y, 2, true);
  sandstormNorth1Id = sm.spawnSandstorm(sandstormNorth1Spawn.x, sandstormNorth1Spawn.y,
                                        sandstormNorth1Spawn.radius, false, false);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_PRIMARY1_FLAVOR2, 6);
  sm.revealFogOfWar(sandstormNorth1Spawn.x, sandstormNorth1Spawn.y, 2, false);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X3_3_PRIMARY1_FLAVOR3, backX, backY, 0.7, 4);
  utils.endCutscene();
  // Stored once all three ids are known. loadValues refills the fields from these keys, and
  // moveSandstorms needs them to address the storms after a load.
  sm.storeToDict("sandstormNorth1Id", engine::DictValue(sandstormNorth1Id));
  sm.storeToDict("sandstormNorth2Id", engine::DictValue(sandstormNorth2Id));
  sm.storeToDict("sandstormSouthId", engine::DictValue(sandstormSouthId));
  // Registered during a turn start: it first fires at the next one.
  sm.addOnTurnStartTrigger(0, -1, -1, "moveSandstorms", "moveSandstorms");
}

void Map_X3_3::moveSandstorms(int /*playerId*/, int /*turnId*/, int roundId) {
  // The loops have 11, 9 and 13 tiles, so each storm comes round in its own time and a loop can
  // change length without touching the others.
  sandstormMover(sandstormNorth1Id, sandstormNorth1Move, roundId);
  sandstormMover(sandstormNorth2Id, sandstormNorth2Move, roundId);
  sandstormMover(sandstormSouthId, sandstormSouthMove, roundId);
}

// The position follows from the round alone: entry (round mod n) + 1, from 1.
template <std::size_t N>
void Map_X3_3::sandstormMover(int stormId, const std::array<Tile, N>& loop, int round) {
  // With 11 tiles, round 2 gives entry 3, the tile 16, 17, and round 11 gives entry 1, the tile
  // 14, 13. As the first move comes in round 2, the walk starts at the third entry, and the first
  // two are reached after the wrap.
  const int entry = round % static_cast<int>(N) + 1;
  // Entry counts from 1 for the log, so 1 is taken off for the array. The bounds-checked at()
  // throws instead of reading outside the loop.
  const Tile& t = loop.at(static_cast<std::size_t>(entry - 1));
  sm.log(std::to_string(stormId));
  sm.log("index: " + std::to_string(entry));
  sm.log("sandstorm @" + std::to_string(t.x) + " | " + std::to_string(t.y));
  sm.moveSandstorm(stormId, t.x, t.y);
}

// =============================================================================================
// Victory
// =============================================================================================

// The three primaries; the nests and the airfield never count.
void Map_X3_3::checkForVictory() {
  // Each of the three missions calls this after setting its own status, so they can finish in any
  // order and only the last one gets past all three tests.
  if (sm.getMissionStatus(missionIds::buildBarricades) != MissionStatus::ACCOMPLISHED) return;
  if (sm.getMissionStatus(missionIds::capOutpost) != MissionStatus::ACCOMPLISHED) return;
  if (sm.getMissionStatus(missionIds::defeatEnemies) != MissionStatus::ACCOMPLISHED) return;
  startVictoryCutscene();
}

void Map_X3_3::startVictoryCutscene() {
  // Claims the ending before anything is shown, so a refused claim leaves no trace on screen.
  if (!beginEnding(Ending::Victory)) return;  // the leader car was lost first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_3_VICTORY_FLAVOR2, 6);
  utils.endCutscene();
  // Unlike in the intro, interaction is not switched back on here, since the game ends next.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X3_3::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 1, 1, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 2, 1, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 3, 1, 42);
}

void Map_X3_3::removeSquads() {}

// =============================================================================================
// Log lines and saved values
// =============================================================================================

void Map_X3_3::logDashes(const std::string& text) {
  sm.log(std::string(55, '-'));
  sm.log(text);
}

// Writes the whole list, not just the change, so it has to be called after each addition or
// removal.
void Map_X3_3::storeBarricades() { storeIntList("barricadeIds", barricadeIds); }

// Each key has to match the one loadValues reads. The value that storeValue returns is assigned
// back to the field.
void Map_X3_3::storeValues() {
  storeBarricades();
  eastBunkerSquadsDestroyed = storeValue("eastBunkerSquadsDestroyed", eastBunkerSquadsDestroyed);
  southBunkerSquadsDestroyed = storeValue("southBunkerSquadsDestroyed", southBunkerSquadsDestroyed);
  northBunkerSquadsDestroyed = storeValue("northBunkerSquadsDestroyed", northBunkerSquadsDestroyed);
  sandstormNorth1Id = storeValue("sandstormNorth1Id", sandstormNorth1Id);
  sandstormNorth2Id = storeValue("sandstormNorth2Id", sandstormNorth2Id);
  sandstormSouthId = storeValue("sandstormSouthId", sandstormSouthId);
}

void Map_X3_3::loadValues() {
  sm.log("load");
  // Restores the ids that onBarricadeDestroyed compares against; without them, a counted barricade
  // lost after a load would not lower the count.
  barricadeIds = readIntList("barricadeIds");
  for (int id : barricadeIds) sm.log("barricadeId: " + std::to_string(id));
  // The pair counters go through a range check, while the storm ids below are taken as they were
  // saved.
  eastBunkerSquadsDestroyed = readPairCounter("eastBunkerSquadsDestroyed");
  southBunkerSquadsDestroyed = readPairCounter("southBunkerSquadsDestroyed");
  northBunkerSquadsDestroyed = readPairCounter("northBunkerSquadsDestroyed");
  sandstormNorth1Id = readValue<int>("sandstormNorth1Id");
  sandstormNorth2Id = readValue<int>("sandstormNorth2Id");
  sandstormSouthId = readValue<int>("sandstormSouthId");
  sm.log(std::to_string(sandstormNorth1Id));
  sm.log(std::to_string(sandstormNorth2Id));
  sm.log(std::to_string(sandstormSouthId));
}

// A pair has two squads: a damaged save's counter is read as the nearest of 0 and 2.
int Map_X3_3::readPairCounter(const std::string& key) {
  const int saved = readValue<int>(key, 0);
  // A saved 5 is read as 2 and a saved -1 as 0. Left at -1, a pair would need three losses to
  // reach 2, and it has only two squads to lose.
  const int kept = std::clamp(saved, 0, 2);
  if (kept != saved) {
    sm.log("saved value " + key + " out of range: " + std::to_string(saved) + ", read as " +
           std::to_string(kept));
  }
  return kept;
}

// The name given here is the same one the constructor passes to MissionScript.
void registerMap_X3_3(engine::MapRegistry& registry) { registry.add<Map_X3_3>("Map_X3_3"); }

}  // namespace maps
