/*
 * Runs one desert mission in which the player drives Comet tanks to a safe zone, by hooking named
 * handlers to engine events. The handlers change saved counters, pass progress to the mission list
 * and queue short cutscenes, whose code reads the counters again before it sets a status.
 * Objectives open at the end of a cutscene through startMission, which carries in what was counted
 * before. Units that reach the zone are driven off the map one at a time, and then checkForVictory
 * looks whether the crossing is done. Game start creates the missions before the intro opens the
 * first two.
 */
#include "maps/allied/Map_L4_1.h"

#include <algorithm>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

using engine::UnitPtr;

namespace {

// Shared by the camera moves of this script, so going to a spot and coming back keep the same
// zoom.
constexpr double kZoom = 0.7;

// A map position to bring the camera back to after a cutscene; it stays at 0, 0 when the engine
// reports no camera tile.
struct CameraTile {
  int x = 0;
  int y = 0;
};

}  // namespace

Map_L4_1::Map_L4_1(const engine::EngineInterfaces& engine)
    : MissionScript("Map_L4_1", engine),
      missions{
          {missionIds::CROSS_DESERT_WITH_COMETS, true, Text::T_CAMP_L4_1_PRIMARY1, 100},
          {missionIds::PROTECT_COMET_TANKS, false, Text::T_CAMP_L4_1_SECONDARY1, 100},
          {missionIds::DESTROY_ENEMIES_WITH_COMET, false, Text::T_CAMP_L4_1_SECONDARY2, 50},
          {missionIds::DESTROY_ENEMY_ANTI_TANK, false, Text::T_CAMP_L4_1_SECONDARY3, 50},
      },
      hiddenMissions{
          {missionIds::CLEAR_ROAD_BLOCK, false, Text::T_CAMP_L4_1_SECONDARY4, 50},
      } {
  // Handlers are tied to events by these strings, which the compiler can't check. Renaming one
  // means changing the name here, in setTriggers and in the removeTrigger calls together.
  expose("onGameStart", &Map_L4_1::onGameStart);
  expose("loadValues", &Map_L4_1::loadValues);
  expose("startIntroCutscene", &Map_L4_1::startIntroCutscene);
  expose("onTurnStart", &Map_L4_1::onTurnStart);
  expose("onEnemyTurnStart", &Map_L4_1::onEnemyTurnStart);
  expose("onCometSelected", &Map_L4_1::onCometSelected);
  expose("onCometTankUnitDestroyed", &Map_L4_1::onCometTankUnitDestroyed);
  expose("onEnemyATDestroyed", &Map_L4_1::onEnemyATDestroyed);
  expose("onCometTankAttacked", &Map_L4_1::onCometTankAttacked);
  expose("onEnemyUnitDestroyed", &Map_L4_1::onEnemyUnitDestroyed);
  expose("onEnemyBunkerCleared", &Map_L4_1::onEnemyBunkerCleared);
  expose("onEnemyAttackedComet", &Map_L4_1::onEnemyAttackedComet);
  expose("onEnemyAttacked", &Map_L4_1::onEnemyAttacked);
  expose("onEnemySighted", &Map_L4_1::onEnemySighted);
  expose("onUnitDropped", &Map_L4_1::onUnitDropped);
  expose("onEnterSafeZone", &Map_L4_1::onEnterSafeZone);
  expose("onEnterRoadBlockZone", &Map_L4_1::onEnterRoadBlockZone);
  expose("onEnterPitZone", &Map_L4_1::onEnterPitZone);
  // Queued by reference, and reachable by name like every function of the script.
  expose("showCrossDesertAccomplishment", &Map_L4_1::showCrossDesertAccomplishment);
  expose("showCometLossMissionProgress", &Map_L4_1::showCometLossMissionProgress);
  expose("showDestroyEnemyWithCometAccomplishment",
         &Map_L4_1::showDestroyEnemyWithCometAccomplishment);
  expose("showDestroyEnemyATAccomplishment", &Map_L4_1::showDestroyEnemyATAccomplishment);
  expose("showClearRoadBlockMissionAccomplishment",
         &Map_L4_1::showClearRoadBlockMissionAccomplishment);
  expose("playATWarningCutscene", &Map_L4_1::playATWarningCutscene);
  expose("playRoadBlockCutscene", &Map_L4_1::playRoadBlockCutscene);
  expose("startVictoryCutscene", &Map_L4_1::startVictoryCutscene);
  expose("testing", &Map_L4_1::testing);
  expose("removeSquads", &Map_L4_1::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::L_TANK_CRUISER_COMET);
  // Each cutscene that this script puts in the queue or hands to a mission is listed here. The
  // intro, the Comet briefing and the mud pit warning are missing because they are called directly
  // and don't wait in the queue. A new queued cutscene needs an entry here as well as an exposed
  // function of the same name.
  addQueueableCutscenes({crossDesertAccomplishment(), cometLossMissionProgress(),
                         destroyEnemyWithCometAccomplishment(), destroyEnemyATAccomplishment(),
                         clearRoadBlockMissionAccomplishment(), atWarningCutscene(),
                         roadBlockCutscene(), victoryCutscene()});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L4_1::onGameStart() {
  // The road-block objective is left out here; playRoadBlockCutscene creates it once the player
  // has met the road block.
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  sm.gainGold(PLAYER_ID, 750);
  sm.gainGold(PLAYER_ID, 1000, "steam");
  sm.sleep(0, "startIntroCutscene");
}

// The trigger name and the handler name are the same text in each pair, so a handler can take off
// its own trigger by its own name. Most one-time events rely on this to stop themselves.
void Map_L4_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, -1, "onTurnStart", "onTurnStart");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitSelectedTrigger(PLAYER_ID, Units::L_TANK_CRUISER_COMET, -1, "onCometSelected",
                              "onCometSelected");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_TANK_CRUISER_COMET, -1,
                               "onCometTankUnitDestroyed", "onCometTankUnitDestroyed");
  // An anti-tank gun that belongs to a road-block squad raises two counts when destroyed: one here
  // and one through onEnemyUnitDestroyed. The two objectives don't exclude each other.
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_ARTILLERY_AT, -1, "onEnemyATDestroyed",
                               "onEnemyATDestroyed");
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, Units::L_TANK_CRUISER_COMET, -1,
                                 "onCometTankAttacked", "onCometTankAttacked");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnBunkerClearedTrigger(AI_ID, -1, -1, "onEnemyBunkerCleared", "onEnemyBunkerCleared");
  // Two separate triggers watch the same enemy attacks. The first is removed when the Comet kill
  // objective is done, while the second must go on finding first contacts.
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttackedComet", "onEnemyAttackedComet");
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnUnitSightedTrigger(AI_ID, -1, -1, true, "onEnemySighted", "onEnemySighted");
  sm.addOnDropUnitTrigger(GlobalAbility::PARATROOPER, PLAYER_ID, -1, -1, -1, "onUnitDropped",
                          "onUnitDropped");
  addSafeZoneTrigger();
  // The radius of 3 lies around tile 7, 15, the same tile that playRoadBlockCutscene shows.
  utils.addOnEnterAreaTrigger(7, 15, 3, PLAYER_ID, -1, -1, true, "onEnterRoadBlockZone",
                              "onEnterRoadBlockZone");
  utils.addOnEnterAreaTrigger(14, 4, 3, PLAYER_ID, -1, -1, true, "onEnterPitZone",
                              "onEnterPitZone");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_TANK_CRUISER_COMET, -1, "showAttackedWarning",
                                 "showAttackedWarning");
}

// Used at the start and again after each evacuation. The name must stay the same each time, since
// onEnterSafeZone and onUnitDropped remove the trigger by it.
void Map_L4_1::addSafeZoneTrigger() {
  utils.addOnEnterAreaTrigger(SAFE_ZONE_X, SAFE_ZONE_Y, SAFE_ZONE_RADIUS, PLAYER_ID, -1, -1, true,
                              "onEnterSafeZone", "onEnterSafeZone");
}

void Map_L4_1::addAiOrders() {
  for (const StandingOrder& o : aiOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// Counts made before a mission opened are carried into it; one already at its
// target is ended by the opening, since no further event may come to do it. A
// mission already open or ended keeps its count.
void Map_L4_1::startMission(int missionId) {
  // Without this test, a second call would set the progress of a running objective again or reopen
  // one that has ended.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  switch (missionId) {
    case missionIds::CROSS_DESERT_WITH_COMETS:
      // The target follows the Comets left, should one be lost before it opens.
      utils.setMissionProgress(missionId, getCometTanksInSaveZone(), getCometTanksLeft());
      // The loss step is passed instead of the arrival step because it deals with both ends: it
      // fails the mission when no Comet is left, and it checks for victory when the remaining ones
      // are already out.
      openMission(missionId, cometLossMissionProgress());
      break;
    case missionIds::DESTROY_ENEMIES_WITH_COMET:
      utils.setMissionProgress(missionId, getEnemyUnitsDestroyedByCometTank(),
                               ENEMY_UNITS_TO_DESTROY_WITH_COMET);
      openMission(missionId, destroyEnemyWithCometAccomplishment());
      break;
    // Guns can be destroyed before the warning has played. If one was, the objective opens with a
    // progress of 1 instead of 0.
    case missionIds::DESTROY_ENEMY_ANTI_TANK:
      utils.setMissionProgress(missionId, getEnemyAntiTankUnitsDestroyed(),
                               ENEMY_ANTI_TANK_UNITS_TO_DESTROY);
      openMission(missionId, destroyEnemyATAccomplishment());
      break;
    case missionIds::CLEAR_ROAD_BLOCK:
      utils.setMissionProgress(missionId, getEnemyRoadBlockUnitsDestroyed(),
                               ENEMY_ROAD_BLOCK_UNITS_TO_DESTROY);
      openMission(missionId, clearRoadBlockMissionAccomplishment());
      break;
    default:
      openMission(missionId);  // PROTECT_COMET_TANKS: status only
      break;
  }
}

// Scales the points the unit has now, not its full allowance, so it must run once a turn: with a
// factor of 0.7, 10 points become 7, but a second call would leave 4.9. An id that finds no unit
// is skipped, so the id lists need no upkeep when units are lost.
void Map_L4_1::reduceMovementPointsOfUnit(int unitId, double speedFactor) {
  const UnitPtr unit = units.getUnitById(unitId);
  if (!unit) return;
  unit->setActionPoints(unit->getActionPoints() * speedFactor);
}

// The Comets keep 70 % of the points the turn start gave them back.
void Map_L4_1::onTurnStart() {
  for (int id : cometTankUnitIds) reduceMovementPointsOfUnit(id, 0.7);
}

// The anti-tank guns stay where they stand.
void Map_L4_1::onEnemyTurnStart() {
  for (int id : enemyAtGunUnitIds) reduceMovementPointsOfUnit(id, 0);
}

// =============================================================================================
// Events: the Comet briefing, the safe zone, losses, kills, first contacts, drops
// =============================================================================================

void Map_L4_1::onCometSelected() {
  // Taken off before the briefing starts, so selecting a Comet again can't play it twice.
  sm.removeTrigger("onCometSelected");
  startDestroyWithCometMissionCutscene();
}

// In the player's turn the queue plays the arrival's popup or end step inside
// this call, before the evacuation and its victory check.
void Map_L4_1::onEnterSafeZone(int, int, int, int unitTemplateId, int unitId, bool) {
  sm.removeTrigger("onEnterSafeZone");
  // Other units of the player are driven off the map too, but they leave the crossing's count
  // alone.
  if (unitTemplateId == Units::L_TANK_CRUISER_COMET) {
    // The saved count goes up before the progress call, because showCrossDesertAccomplishment
    // decides by this count and not by the mission's own progress figure.
    incrementCometTanksInSaveZone();
    utils.incrementMissionProgress(missionIds::CROSS_DESERT_WITH_COMETS);
    utils.missionProgressFunction(missionIds::CROSS_DESERT_WITH_COMETS,
                                  crossDesertAccomplishment());
  }
  startUnitEnterSafeZoneCutscene(unitId);
}

// One evacuation at a time: the zone's trigger comes back only at the end.
void Map_L4_1::startUnitEnterSafeZoneCutscene(int unitId) {
  const UnitPtr unit = units.getUnitById(unitId);
  if (unit) {
    const int x = unit->getX();
    const int y = unit->getY();
    utils.startCutscene();
    sm.moveCameraEx(x, y, kZoom, 1, true);
    // The hold lasts until releaseUnit below, which spans the removal from the map. Both calls
    // depend on the same pointer test, so they stay paired.
    sm.retainUnit(unitId);
    sm.moveUnitEx(unitId, SAFE_ZONE_EXIT_X, SAFE_ZONE_EXIT_Y, true);
    // Off the map without counting as destroyed: the Comet stays counted as left.
    sm.removeUnitEx(unitId, true);
  }
  // A unit gone before it could be driven out still gives the zone back.
  addSafeZoneTrigger();
  // Tests the pointer fetched at the top and doesn't look the unit up again. The unit has been
  // removed by now, and a new lookup could miss it and leave the cutscene open.
  if (unit) {
    utils.endCutscene();
    sm.releaseUnit(unitId);
  }
  // The arrival step sets the crossing's status without looking for victory, so the check is made
  // here, after the tank has left. It also runs for other units and returns early while the
  // crossing is unfinished.
  checkForVictory();
}

void Map_L4_1::showCrossDesertAccomplishment() {
  // Both tests are needed. With 3 Comets left, 2 in the zone is too few and 3 is enough. With none
  // left and none in, the first test alone would hold as 0 >= 0, and the minimum stops that.
  if (getCometTanksInSaveZone() >= getCometTanksLeft() &&
      getCometTanksInSaveZone() >= MINIMUM_COMET_TANKS_TO_GET_IN_SAFE_ZONE) {
    // Once the crossing is accomplished, a loss must not lower its target or run the failure path.
    sm.removeTrigger("onCometTankUnitDestroyed");
    sm.setMissionStatus(missionIds::CROSS_DESERT_WITH_COMETS, MissionStatus::ACCOMPLISHED);
  }
}

// The crossing's target follows the Comets left; one loss is allowed.
void Map_L4_1::onCometTankUnitDestroyed(const UnitPtr&) {
  decrementCometTanksLeft();
  // Evacuated Comets still count as left, so zero means that not one of them got out.
  if (getCometTanksLeft() <= 0) {
    utils.setMissionStatus(missionIds::CROSS_DESERT_WITH_COMETS, MissionStatus::FAILED);
    transitionToFail();
  } else {
    // A loss can complete the crossing. With 2 Comets out and 2 on the map, losing one makes it 2
    // of 3; losing the next makes it 2 of 2, and the step passed below accomplishes it.
    sm.setMaxMissionProgress(missionIds::CROSS_DESERT_WITH_COMETS, getCometTanksLeft());
    utils.missionProgressFunction(missionIds::CROSS_DESERT_WITH_COMETS,
                                  cometLossMissionProgress());
  }
  // With four Comets and one loss allowed, the limit is 3: the first loss leaves 3 and passes, the
  // second leaves 2 and fails the objective. The status test keeps later losses from setting the
  // failure again. This also runs after a defeat, so both objectives end as failed.
  if (sm.getMissionStatus(missionIds::PROTECT_COMET_TANKS) != MissionStatus::FAILED &&
      getCometTanksLeft() < NUMBER_OF_COMET_TANKS - MAX_NUMBER_OF_COMET_TANKS_TO_LOSE) {
    sm.setMissionStatus(missionIds::PROTECT_COMET_TANKS, MissionStatus::FAILED);
  }
}

void Map_L4_1::showCometLossMissionProgress() {
  // The counts are read when the step plays, which may be later than the loss that queued it, so
  // the case of no Comet left is tested here again.
  if (getCometTanksLeft() < 1) {
    utils.setMissionStatus(missionIds::CROSS_DESERT_WITH_COMETS, MissionStatus::FAILED);
    transitionToFail();
  } else if (getCometTanksInSaveZone() >= getCometTanksLeft() &&
             getCometTanksInSaveZone() >= MINIMUM_COMET_TANKS_TO_GET_IN_SAFE_ZONE) {
    sm.setMissionStatus(missionIds::CROSS_DESERT_WITH_COMETS, MissionStatus::ACCOMPLISHED);
    // No evacuation follows a loss, so no other call would look for victory on this path.
    checkForVictory();
  }
}

// An attack made by a Comet: an enemy destroyed in the exchange counts, but no
// barrier or crate. The filter also matches attacks on a Comet, hence the test.
void Map_L4_1::onCometTankAttacked(const UnitPtr& attackerUnit, int, const UnitPtr& defenderUnit,
                                   const engine::ObjectListPtr&, int) {
  if (!attackerUnit || !defenderUnit) return;
  if (attackerUnit->getTemplateId() != Units::L_TANK_CRUISER_COMET) return;
  if (defenderUnit->getPlayerId() != AI_ID) return;
  const int templateId = defenderUnit->getTemplateId();
  if (templateId == Units::N_BARRIER_WIRE || templateId == Units::N_BUILDING_CRATES) return;
  // A defender that survived the attack is no kill.
  if (defenderUnit->getHealth() > 0) return;
  countCometKill();
}

// An enemy that attacked a Comet and died to its counter-fire.
void Map_L4_1::onEnemyAttackedComet(const UnitPtr& attackerUnit, int,
                                    const UnitPtr& defenderUnit, const engine::ObjectListPtr&,
                                    int) {
  if (!attackerUnit || !defenderUnit) return;
  if (defenderUnit->getTemplateId() != Units::L_TANK_CRUISER_COMET) return;
  if (attackerUnit->getHealth() > 0) return;
  countCometKill();
}

// Both kinds of kill end here: the defender that a Comet destroyed, and the attacker that its
// counter-fire destroyed. The saved count rises before the progress call because the step passed
// along tests that count.
void Map_L4_1::countCometKill() {
  incrementEnemyUnitsDestroyedByCometTank();
  utils.incrementMissionProgress(missionIds::DESTROY_ENEMIES_WITH_COMET);
  utils.missionProgressFunction(missionIds::DESTROY_ENEMIES_WITH_COMET,
                                destroyEnemyWithCometAccomplishment());
}

void Map_L4_1::showDestroyEnemyWithCometAccomplishment() {
  if (getEnemyUnitsDestroyedByCometTank() < ENEMY_UNITS_TO_DESTROY_WITH_COMET) return;
  // Both sources of Comet kills are closed together; leaving one would keep counting for a
  // finished objective.
  sm.removeTrigger("onCometTankAttacked");
  sm.removeTrigger("onEnemyAttackedComet");
  sm.setMissionStatus(missionIds::DESTROY_ENEMIES_WITH_COMET, MissionStatus::ACCOMPLISHED);
}

// Counts from the start of the game, even before the warning has opened the objective;
// startMission picks the number up later.
void Map_L4_1::onEnemyATDestroyed(const UnitPtr&) {
  incrementEnemyAntiTankUnitsDestroyed();
  utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_ANTI_TANK);
  utils.missionProgressFunction(missionIds::DESTROY_ENEMY_ANTI_TANK,
                                destroyEnemyATAccomplishment());
}

void Map_L4_1::showDestroyEnemyATAccomplishment() {
  if (getEnemyAntiTankUnitsDestroyed() < ENEMY_ANTI_TANK_UNITS_TO_DESTROY) return;
  sm.removeTrigger("onEnemyATDestroyed");
  sm.setMissionStatus(missionIds::DESTROY_ENEMY_ANTI_TANK, MissionStatus::ACCOMPLISHED);
}

bool Map_L4_1::isRoadBlockSquad(int squadId) {
  return std::find(roadBlockSquadIds.begin(), roadBlockSquadIds.end(), squadId) !=
         roadBlockSquadIds.end();
}

// Passes on the unit's id and not just the event, so that losses and cleared bunkers share one
// list of ids already counted.
void Map_L4_1::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (unit && isRoadBlockSquad(unit->getSquadId())) countRoadBlockUnit(unit->getId());
}

// Every bunker of the computer's counts, wherever it stands.
void Map_L4_1::onEnemyBunkerCleared(const UnitPtr&, const UnitPtr& bunker) {
  if (bunker) countRoadBlockUnit(bunker->getId());
}

// A bunker cleared and later destroyed (or cleared again) has been counted.
void Map_L4_1::countRoadBlockUnit(int unitId) {
  if (!roadBlockUnitsCounted.add(unitId)) return;
  incrementEnemyRoadBlockUnitsDestroyed();
  utils.incrementMissionProgress(missionIds::CLEAR_ROAD_BLOCK);
  utils.missionProgressFunction(missionIds::CLEAR_ROAD_BLOCK,
                                clearRoadBlockMissionAccomplishment());
}

// The bunker-cleared trigger stays.
void Map_L4_1::showClearRoadBlockMissionAccomplishment() {
  // The step may be run before the target is reached, so it leaves the status and the trigger as
  // they are until then.
  if (getEnemyRoadBlockUnitsDestroyed() < ENEMY_ROAD_BLOCK_UNITS_TO_DESTROY) return;
  sm.removeTrigger("onEnemyUnitDestroyed");
  sm.setMissionStatus(missionIds::CLEAR_ROAD_BLOCK, MissionStatus::ACCOMPLISHED);
}

void Map_L4_1::onEnemySighted(const UnitPtr&, const UnitPtr& discoveredUnit) {
  if (discoveredUnit) checkFirstContact(discoveredUnit);
}

// An enemy may fire before it has been sighted, so an attack counts as a first contact as well.
void Map_L4_1::onEnemyAttacked(const UnitPtr& attackerUnit, int, const UnitPtr&,
                               const engine::ObjectListPtr&, int) {
  if (attackerUnit) checkFirstContact(attackerUnit);
}

// The road block's own gun met first queues both, the anti-tank warning first.
void Map_L4_1::checkFirstContact(const UnitPtr& unit) {
  if (unit->getTemplateId() == Units::X_ARTILLERY_AT && !getAtWarningCutsceneShown()) {
    // Set when the cutscene is queued and not when it plays. Otherwise another gun sighted during
    // the wait would queue the same warning again.
    setAtWarningCutsceneShown(true);
    // The cutscene may play much later, so the gun is remembered by id in a saved value and not by
    // pointer.
    setCutsceneHighlightUnitId(unit->getId());
    utils.addCutsceneToQueue(atWarningCutscene());
  }
  if (isRoadBlockSquad(unit->getSquadId()) && !getRoadBlockCutsceneShown()) {
    setRoadBlockCutsceneShown(true);
    // Walking into the zone would lead to the same cutscene, so that route is closed here.
    sm.removeTrigger("onEnterRoadBlockZone");
    utils.addCutsceneToQueue(roadBlockCutscene());
  }
}

void Map_L4_1::onEnterRoadBlockZone() {
  sm.removeTrigger("onEnterRoadBlockZone");
  queueRoadBlockCutscene();
}

// Shared by the zone and the drop handler. The flag also covers the first-contact route, so
// whichever of the three comes first plays the cutscene and the others do nothing.
void Map_L4_1::queueRoadBlockCutscene() {
  if (getRoadBlockCutsceneShown()) return;
  setRoadBlockCutsceneShown(true);
  utils.addCutsceneToQueue(roadBlockCutscene());
}

// Drops are judged by the tile aimed at; a dropped unit never counts for the crossing.
void Map_L4_1::onUnitDropped(int targetTileX, int targetTileY, int, int,
                             const UnitPtr& dropedUnit) {
  // The bounds are inclusive: 7 columns by 6 rows. A drop aimed at 10, 18 counts as reaching the
  // road block, and one at 11, 18 does not.
  if (targetTileX >= 4 && targetTileX <= 10 && targetTileY >= 13 && targetTileY <= 18) {
    sm.removeTrigger("onEnterRoadBlockZone");
    queueRoadBlockCutscene();
  }
  // A block of 3 by 3 tiles around 20, 18. The unit is evacuated at once, as if it had walked into
  // the safe zone.
  if (targetTileX >= 19 && targetTileX <= 21 && targetTileY >= 17 && targetTileY <= 19) {
    if (!dropedUnit) return;
    const int unitId = dropedUnit->getId();
    // Dropped crates are left where they land and the zone's trigger stays in place.
    if (dropedUnit->getTemplateId() == Units::N_BUILDING_CRATES) return;
    // The evacuation adds this trigger again at its end, so it has to come off first, just as in
    // onEnterSafeZone.
    sm.removeTrigger("onEnterSafeZone");
    startUnitEnterSafeZoneCutscene(unitId);
  }
}

// Removing the trigger first makes this a single warning, whichever unit walks in.
void Map_L4_1::onEnterPitZone() {
  sm.removeTrigger("onEnterPitZone");
  startMudPitWarningCutscene();
}

// =============================================================================================
// Cutscenes
// =============================================================================================

namespace {

// Must be called before the first camera move of a cutscene, or the way back would lead to the
// scene instead of the place the player was looking at.
CameraTile rememberCamera(engine::ScriptManager& sm) {
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  if (!camera) return {};
  return {camera->getMapPositionX(), camera->getMapPositionY()};
}

}  // namespace

void Map_L4_1::startIntroCutscene() {
  const CameraTile camera = rememberCamera(sm);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_INTRO_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_INTRO_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_INTRO_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_INTRO_FLAVOR4, 4);
  sm.wait(0.5);
  // Paired with the call below that has the same tile and radius but false. The two must be
  // changed together. The black fog lifted next has no such closing call.
  sm.revealFogOfWar(21, 19, 2, true);
  sm.revealBlackFog(20, 16, 1);
  sm.moveCameraEx(SAFE_ZONE_X, SAFE_ZONE_Y, kZoom, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_PRIMARY1_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_PRIMARY1_FLAVOR2, 3);
  sm.showMarkerAt(SAFE_ZONE_X, SAFE_ZONE_Y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_PRIMARY1_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_PRIMARY1_FLAVOR4, 2);
  utils.hideAllMarkers();
  sm.wait(0.5);
  sm.revealFogOfWar(21, 19, 2, false);
  sm.moveCameraEx(camera.x, camera.y, kZoom, 3, true);
  utils.endCutscene();
  // Opened after the cutscene has ended, so the objectives appear when the player is back in play.
  startMission(missionIds::CROSS_DESERT_WITH_COMETS);
  startMission(missionIds::PROTECT_COMET_TANKS);
}

void Map_L4_1::startDestroyWithCometMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY2_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY2_FLAVOR3, 3);
  utils.endCutscene();
  startMission(missionIds::DESTROY_ENEMIES_WITH_COMET);
}

// A warning alone: it opens no objective and changes no counter.
void Map_L4_1::startMudPitWarningCutscene() {
  const CameraTile camera = rememberCamera(sm);
  utils.startCutscene();
  sm.revealBlackFog(15, 5, 2);
  sm.moveCameraEx(15, 5, kZoom, 1.5, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_MUDPIT_ALERT_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_MUDPIT_ALERT_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_MUDPIT_ALERT_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_MUDPIT_ALERT_FLAVOR4, 3);
  sm.moveCameraEx(camera.x, camera.y, kZoom, 1.5, true);
  utils.endCutscene();
}

// The gun is looked up before each use: it may be gone by the time this plays.
void Map_L4_1::playATWarningCutscene() {
  const CameraTile camera = rememberCamera(sm);
  utils.startCutscene();
  // UNSET means that no gun was recorded, and then the subtitles play without a camera move.
  if (getCutsceneHighlightUnitId() != UNSET) {
    if (const UnitPtr gun = units.getUnitById(getCutsceneHighlightUnitId())) {
      sm.revealFogOfWar(gun->getX(), gun->getY(), 1, true);
      sm.moveCameraEx(gun->getX(), gun->getY(), kZoom, 1.5, true);
    }
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY3_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY3_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY3_FLAVOR3, 3);
  if (getCutsceneHighlightUnitId() != UNSET) {
    if (const UnitPtr gun = units.getUnitById(getCutsceneHighlightUnitId())) {
      sm.revealFogOfWar(gun->getX(), gun->getY(), 1, false);
      sm.moveCameraEx(camera.x, camera.y, kZoom, 1.5, true);
    }
  }
  // Clears the remembered gun, so its id isn't kept in the saved values after the scene.
  resetCutsceneHighlight();
  utils.endCutscene();
  startMission(missionIds::DESTROY_ENEMY_ANTI_TANK);
}

// Creates the hidden mission, which opens with the road-block count carried so far.
void Map_L4_1::playRoadBlockCutscene() {
  const CameraTile camera = rememberCamera(sm);
  utils.startCutscene();
  sm.revealFogOfWar(7, 15, 1, true);
  sm.moveCameraEx(7, 15, kZoom, 1.5, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY4_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_SECONDARY4_FLAVOR2, 3);
  sm.revealFogOfWar(7, 15, 1, false);
  sm.moveCameraEx(camera.x, camera.y, kZoom, 1.5, true);
  utils.endCutscene();
  // Has to come before startMission, which reads the status of this mission and sets its progress.
  // If 2 road-block units fell earlier, the objective opens at 2.
  utils.createMissions(hiddenMissions);
  startMission(missionIds::CLEAR_ROAD_BLOCK);
}

void Map_L4_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // a defeat came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_1_VICTORY_FLAVOR2, 2);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// The text given to each cutscene below equals the name exposed in the constructor. Keep the two
// alike, since a saved queue is brought back after loading.
Cutscene Map_L4_1::crossDesertAccomplishment() {
  return Cutscene::of("showCrossDesertAccomplishment", this,
                      &Map_L4_1::showCrossDesertAccomplishment);
}
Cutscene Map_L4_1::cometLossMissionProgress() {
  return Cutscene::of("showCometLossMissionProgress", this,
                      &Map_L4_1::showCometLossMissionProgress);
}
Cutscene Map_L4_1::destroyEnemyWithCometAccomplishment() {
  return Cutscene::of("showDestroyEnemyWithCometAccomplishment", this,
                      &Map_L4_1::showDestroyEnemyWithCometAccomplishment);
}
Cutscene Map_L4_1::destroyEnemyATAccomplishment() {
  return Cutscene::of("showDestroyEnemyATAccomplishment", this,
                      &Map_L4_1::showDestroyEnemyATAccomplishment);
}
Cutscene Map_L4_1::clearRoadBlockMissionAccomplishment() {
  return Cutscene::of("showClearRoadBlockMissionAccomplishment", this,
                      &Map_L4_1::showClearRoadBlockMissionAccomplishment);
}
Cutscene Map_L4_1::atWarningCutscene() {
  return Cutscene::of("playATWarningCutscene", this, &Map_L4_1::playATWarningCutscene);
}
Cutscene Map_L4_1::roadBlockCutscene() {
  return Cutscene::of("playRoadBlockCutscene", this, &Map_L4_1::playRoadBlockCutscene);
}
Cutscene Map_L4_1::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_L4_1::startVictoryCutscene);
}

// =============================================================================================
// Victory: every Comet left is out, at least one
// =============================================================================================

void Map_L4_1::checkForVictory() {
  // Reached after each evacuation and after a loss that completes the crossing. Progress alone is
  // not enough; the status must have been set by one of the two crossing steps.
  if (sm.getMissionStatus(missionIds::CROSS_DESERT_WITH_COMETS) != MissionStatus::ACCOMPLISHED) {
    return;
  }
  // Protection can only be settled now, as a Comet could be lost until the end. With 3 or 4 of
  // four left it is accomplished; with 2 or fewer it has already failed and stays so.
  if (getCometTanksLeft() >= NUMBER_OF_COMET_TANKS - MAX_NUMBER_OF_COMET_TANKS_TO_LOSE) {
    sm.setMissionStatus(missionIds::PROTECT_COMET_TANKS, MissionStatus::ACCOMPLISHED);
  }
  // Queued instead of played directly, so it takes its place among other cutscenes still waiting.
  utils.addCutsceneToQueue(victoryCutscene());
}

// =============================================================================================
// Defeat: all four Comets lost with none out, through transitionToFail
// =============================================================================================

// transitionToFail, missionFailed and showAttackedWarning are MissionScript's.

// =============================================================================================
// Developer aids (nothing calls them)
// =============================================================================================

void Map_L4_1::testing() { sm.spawnUnit(PLAYER_ID, Units::GOD_ALMIGHTY, 1, 1, 0); }

void Map_L4_1::removeSquads(int squadId) { utils.removeSquad({squadId}); }

// =============================================================================================
// Saved values
// =============================================================================================

void Map_L4_1::storeValues() {
  // Each value here has its counterpart in loadValues. A new saved value must be added to both, or
  // it is lost or left at its default after loading.
  cometTanksLeft.store();
  cometTanksInSaveZone.store();
  enemyUnitsDestroyedByCometTank.store();
  enemyAntiTankUnitsDestroyed.store();
  enemyRoadBlockUnitsDestroyed.store();
  roadBlockEngaged.store();
  roadBlockCutsceneShown.store();
  atWarningCutsceneShown.store();
  cutsceneHighlightUnitId.store();
  roadBlockUnitsCounted.store();
}

// What was queued and not yet played comes back with the saved queue.
void Map_L4_1::loadValues() {
  cometTanksLeft.load();
  cometTanksInSaveZone.load();
  enemyUnitsDestroyedByCometTank.load();
  enemyAntiTankUnitsDestroyed.load();
  enemyRoadBlockUnitsDestroyed.load();
  roadBlockEngaged.load();
  roadBlockCutsceneShown.load();
  atWarningCutsceneShown.load();
  cutsceneHighlightUnitId.load();
  roadBlockUnitsCounted.load();
}

// No limit is applied here or to the Comets in the zone; the lower counts matter, since zero left
// means defeat.
void Map_L4_1::setCometTanksLeft(int value) { cometTanksLeft.set(value); }

void Map_L4_1::setCometTanksInSaveZone(int value) { cometTanksInSaveZone.set(value); }

// The three kill counts stop at their targets.
void Map_L4_1::setEnemyUnitsDestroyedByCometTank(int value) {
  enemyUnitsDestroyedByCometTank.set(std::min(value, ENEMY_UNITS_TO_DESTROY_WITH_COMET));
}

void Map_L4_1::setEnemyAntiTankUnitsDestroyed(int value) {
  enemyAntiTankUnitsDestroyed.set(std::min(value, ENEMY_ANTI_TANK_UNITS_TO_DESTROY));
}

void Map_L4_1::setEnemyRoadBlockUnitsDestroyed(int value) {
  enemyRoadBlockUnitsDestroyed.set(std::min(value, ENEMY_ROAD_BLOCK_UNITS_TO_DESTROY));
}

// Kept for the saved game; nothing sets it.
void Map_L4_1::setRoadBlockEngaged(bool value) { roadBlockEngaged.set(value); }

void Map_L4_1::setRoadBlockCutsceneShown(bool value) { roadBlockCutsceneShown.set(value); }

void Map_L4_1::setAtWarningCutsceneShown(bool value) { atWarningCutsceneShown.set(value); }

// Holds a unit id, or UNSET when no gun is waiting to be shown.
void Map_L4_1::setCutsceneHighlightUnitId(int value) { cutsceneHighlightUnitId.set(value); }

// The name used for registration is the same text that the constructor hands to MissionScript.
void registerMap_L4_1(engine::MapRegistry& registry) { registry.add<Map_L4_1>("Map_L4_1"); }

}  // namespace maps
