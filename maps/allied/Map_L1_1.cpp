#include "maps/allied/Map_L1_1.h"

#include "shared/constants.h"
#include "shared/units.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

Map_L1_1::Map_L1_1(const engine::EngineInterfaces& engine) : MissionScript("Map_L1_1", engine) {
  expose("onGameStart", &Map_L1_1::onGameStart);
  expose("loadValues", &Map_L1_1::loadValues);
  expose("addAiOrders", &Map_L1_1::addAiOrders);
  expose("startIntroCutscene", &Map_L1_1::startIntroCutscene);
  expose("onPlayerSelected", &Map_L1_1::onPlayerSelected);
  expose("onPlayerEnterRadius", &Map_L1_1::onPlayerEnterRadius);
  expose("onParaTrooperDropped", &Map_L1_1::onParaTrooperDropped);
  expose("onEnemySquadDestroyed", &Map_L1_1::onEnemySquadDestroyed);
  expose("onEnemyDepotCaptured", &Map_L1_1::onEnemyDepotCaptured);
  expose("onSuppliesCaptured", &Map_L1_1::onSuppliesCaptured);
  expose("onSuppliesDestroyed", &Map_L1_1::onSuppliesDestroyed);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::L_BUILDING_HQ);
  exposeStopAttackingHint("stopAttackingHint", Units::X_BUILDING_HQ);
  // The victory plays at once where it is reached; only the end step of mission 2 queues.
  addQueueableCutscenes({destroySquadsFinish()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_L1_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(PLAYER_ID, 1000);
  sm.gainGold(PLAYER_ID, 500, "steam");
  // The depot is to be captured, not destroyed; stopAttackingHint tells the player so.
  utils.setIsAttackable(ENEMY_HQ_UNIT_ID, false);
  sm.sleep(0, "startIntroCutscene");
}

void Map_L1_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // player 0's turn start; transitionToFail removes it
  addAiOrdersTrigger();
  sm.addOnUnitSelectedTrigger(PLAYER_ID, -1, -1, "onPlayerSelected", "onPlayerSelected");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_HQ, -1, "onEnemyDepotCaptured",
                              "onEnemyDepotCaptured");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::N_BUILDING_CRATES, SUPPLY_CRATE_ID,
                              "onSuppliesCaptured", "onSuppliesCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::N_BUILDING_CRATES, SUPPLY_CRATE_ID,
                               "onSuppliesDestroyed", "onSuppliesDestroyed");
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, Units::X_BUILDING_HQ, -1, "stopAttackingHint",
                                 "stopAttackingHint");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  // The scouts' area, reached on foot or from the air (see onParaTrooperDropped).
  sm.addOnDropUnitTrigger(GlobalAbility::PARATROOPER, PLAYER_ID, -1, -1, -1,
                          "onParaTrooperDropped", "onParaTrooperDropped");
  utils.addOnEnterAreaTrigger(3, 4, 5, PLAYER_ID, -1, -1, true, "onPlayerEnterRadius",
                              "onPlayerEnterRadius");
}

void Map_L1_1::storeValues() {
  enemySquadsDestroyed = storeValue("enemySquadsDestroyed", 0);
}

void Map_L1_1::loadValues() {
  enemySquadsDestroyed = readValue<int>("enemySquadsDestroyed");
}

// Standing orders: a squad whose list has run empty gets its one DEFEND order again.
void Map_L1_1::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

// No camera move and no input block: the player reads the briefing over the map.
void Map_L1_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_INTRO_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_INTRO_FLAVOR3, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_INTRO_FLAVOR4, 6);
  utils.endCutscene();
  startMission(missionIds::SEARCH_SCOUTS);
  startMission(missionIds::FIND_AND_CAPTURE_DEPOT);
}

// A mission opens once: the scouts found or the depot taken during the intro keep
// their outcome. Squads destroyed before the briefing count already; with all
// seven gone the end step is queued at once, as the seventh squad would have.
void Map_L1_1::startMission(int missionId) {
  if (missionId == missionIds::DESTROY_SQUADS) {
    openMission(missionId, SQUADS_TO_DESTROY, destroySquadsFinish());
  } else {
    openMission(missionId);
  }
}

// =============================================================================================
// Destroy-squads briefing: the first selection of a unit opens mission 2
// =============================================================================================

void Map_L1_1::onPlayerSelected() {
  sm.removeTrigger("onPlayerSelected");
  startDestroySquadsCutscene();
}

void Map_L1_1::startDestroySquadsCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_PRIMARY2_FLAVOR1, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_PRIMARY2_FLAVOR2, 4);
  utils.endCutscene();
  startMission(missionIds::DESTROY_SQUADS);
}

// =============================================================================================
// Scouts: the area around (3, 4), entered on foot or by a paratrooper drop
// =============================================================================================

// Whichever of the two triggers fires first removes both.
void Map_L1_1::onPlayerEnterRadius(int tileX, int tileY) {
  sm.removeTrigger("onPlayerEnterRadius");
  sm.removeTrigger("onParaTrooperDropped");
  startScoutPartyCutscene(tileX, tileY);
}

// Drops are watched everywhere; the rectangle x <= 8, y <= 8 stands for the area.
void Map_L1_1::onParaTrooperDropped(int /*targetTileX*/, int /*targetTileY*/, int spawnedTileX,
                                    int spawnedTileY) {
  if (spawnedTileX > 8 || spawnedTileY > 8) return;
  sm.removeTrigger("onParaTrooperDropped");
  sm.removeTrigger("onPlayerEnterRadius");
  startScoutPartyCutscene(spawnedTileX, spawnedTileY);
}

// Plays inside the callback that found the scouts, not through the queue. The
// scouts join no squad; one whose tile is taken (a landed paratrooper, another
// unit) is not spawned, and its id reads -1. The two ambush units are held for
// the script from their attacks to the end.
void Map_L1_1::startScoutPartyCutscene(int tileX, int tileY) {
  const int infantryId = utils.spawnUnitFromShortTable(PLAYER_ID, -1, {Units::L_INFANTRY_AT, 3, 6});
  utils.spawnUnitFromShortTable(PLAYER_ID, -1, {Units::L_TANK_ARMORED_CAR, 4, 6});
  const int tankId =
      utils.spawnUnitFromShortTable(PLAYER_ID, -1, {Units::L_TANK_CRUISER_CRUSADER, 5, 6});
  utils.setMissionStatus(missionIds::SEARCH_SCOUTS, MissionStatus::ACCOMPLISHED);

  utils.startCutscene();
  sm.moveCameraEx(5, 4, 0.7, 2, true);
  sm.displaySubtitle(Text::T_CAMP_L1_1_PRIMARY1_FLAVOR1);  // stays through the ambush
  utils.antiRush();
  ambushScout(scoutCutsceneEnemySquadIds::INFANTRY_MG, infantryId);
  ambushScout(scoutCutsceneEnemySquadIds::TANK_LIGHT, tankId);
  sm.wait(1);
  sm.dismissSubtitle();
  resetScoutAttacks(infantryId);
  resetScoutAttacks(tankId);

  // The outpost and its crates: mission 4.
  sm.revealFogOfWar(5, 2, 1, true);
  sm.moveCameraEx(5, 2, 0.7, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_SECONDARY1_FLAVOR1, 4);
  sm.showMarkerAt(5, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_SECONDARY1_FLAVOR2, 4);
  sm.revealFogOfWar(5, 2, 1, false);
  sm.revealBlackFog(5, 2, 1);
  sm.removeAllMarkers();

  sm.moveCameraEx(tileX, tileY, 0.7, 2, true);
  utils.endCutscene();
  // Crates captured or destroyed before the scouts were found keep their outcome.
  openMission(missionIds::CAPTURE_OUTPOST);

  sm.releaseUnit(scoutCutsceneEnemySquadIds::TANK_LIGHT);
  sm.releaseUnit(scoutCutsceneEnemySquadIds::INFANTRY_MG);
  // The outpost's defenders give up their hold once the scouts are found.
  sm.removeAllOrders(enemySquadIds::OUTPOST_DEFENDER);
  sm.addOrder(enemySquadIds::OUTPOST_DEFENDER, 4, 4, -1, 3, AiOrder::DEFEND);
  checkForVictory();
}

// =============================================================================================
// Squads (mission 2, a counted objective), depot (mission 3) and crates (mission 4)
// =============================================================================================

// The engine's progress is the count; the saved value is its copy for the briefing.
void Map_L1_1::onEnemySquadDestroyed(int squadId) {
  if (squadId < enemySquadIds::CANYON_ENTRANCE ||
      squadId > enemySquadIds::DEPOT_TRENCH_DEFENDER_EAST) {
    return;
  }
  utils.incrementMissionProgress(missionIds::DESTROY_SQUADS);
  setEnemySquadsDestroyed(sm.getMissionProgress(missionIds::DESTROY_SQUADS));
  utils.missionProgressFunction(missionIds::DESTROY_SQUADS, destroySquadsFinish());
}

Cutscene Map_L1_1::destroySquadsFinish() {
  return Cutscene::of("showDestroySquadMissionFinish", this,
                      &Map_L1_1::showDestroySquadMissionFinish);
}

// Run by the queue, input blocked; it shows nothing itself.
void Map_L1_1::showDestroySquadMissionFinish() {
  sm.removeTrigger("onEnemySquadDestroyed");
  utils.setMissionStatus(missionIds::DESTROY_SQUADS, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// The trigger stays: the depot is captured once.
void Map_L1_1::onEnemyDepotCaptured() {
  utils.setMissionStatus(missionIds::FIND_AND_CAPTURE_DEPOT, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L1_1::onSuppliesCaptured() {
  sm.removeTrigger("onSuppliesCaptured");
  sm.removeTrigger("onSuppliesDestroyed");
  utils.setMissionStatus(missionIds::CAPTURE_OUTPOST, MissionStatus::ACCOMPLISHED);
}

void Map_L1_1::onSuppliesDestroyed() {
  sm.removeTrigger("onSuppliesDestroyed");
  sm.removeTrigger("onSuppliesCaptured");
  utils.setMissionStatus(missionIds::CAPTURE_OUTPOST, MissionStatus::FAILED);
}

// =============================================================================================
// Victory
// =============================================================================================

// The secondary mission 4 does not count. Plays at once, inside whichever callback
// or queue entry completed the last primary mission. The depot or the end step may
// complete it while the scout cutscene still waits, and that cutscene tests again
// when it ends: the victory starts once.
void Map_L1_1::checkForVictory() {
  if (sm.getMissionStatus(missionIds::FIND_AND_CAPTURE_DEPOT) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(missionIds::DESTROY_SQUADS) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(missionIds::SEARCH_SCOUTS) == MissionStatus::ACCOMPLISHED) {
    startVictoryCutscene();
  }
}

void Map_L1_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // a defeat, or this victory, came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_VICTORY_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_1_VICTORY_FLAVOR2, 4);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat: the player's headquarters or the Axis depot destroyed (transitionToFail)
// =============================================================================================

// showAttackedWarning, stopAttackingHint, transitionToFail and missionFailed are
// MissionScript's, exposed in the constructor with L_BUILDING_HQ and X_BUILDING_HQ.
// The headquarters and the depot share the trigger id "transitionToFail", which
// stays registered; only the defeat removes "showCutscenes".

// =============================================================================================
// Unit aids
// =============================================================================================

// The scripted cutscene attack: plays only when both the ambusher and the scout
// are on the map. Two attacks per turn for the scout until the reset after the
// ambush.
void Map_L1_1::ambushScout(int attackerId, int scoutId) {
  if (!units.getUnitById(attackerId)) return;
  const UnitPtr scout = units.getUnitById(scoutId);
  if (!scout) return;
  sm.retainUnit(attackerId);
  scout->setAttacksPerTurn(2);
  sm.attackUnitEx(attackerId, scoutId, true);
  utils.antiRush();
}

void Map_L1_1::resetScoutAttacks(int scoutId) {
  if (const UnitPtr scout = units.getUnitById(scoutId)) scout->setAttacksPerTurn(1);
}

// =============================================================================================
// Saved values
// =============================================================================================

int Map_L1_1::getEnemySquadsDestroyed() const { return enemySquadsDestroyed; }

// Write-through, unclamped: a count past 7 is stored as it is.
void Map_L1_1::setEnemySquadsDestroyed(int value) {
  writeThrough("enemySquadsDestroyed", enemySquadsDestroyed, value);
}

void registerMap_L1_1(engine::MapRegistry& registry) { registry.add<Map_L1_1>("Map_L1_1"); }

}  // namespace maps
