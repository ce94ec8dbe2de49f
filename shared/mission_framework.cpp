#include "shared/mission_framework.h"

#include "shared/constants.h"

// The template's map: the player's headquarters (the key unit) in the west;
// an outpost held by squads 1 and 2 in the middle; the enemy base (instance
// 1), defended by squad 3, in the east. Tiles and squads are this template's
// own; a map built from it brings its own.

MissionFramework::MissionFramework(const engine::EngineInterfaces& engine)
    : MissionScript("mission_framework", engine) {
  expose("onGameStart", &MissionFramework::onGameStart);
  expose("loadValues", &MissionFramework::loadValues);
  expose("addAiOrders", &MissionFramework::addAiOrders);
  expose("startIntroCutscene", &MissionFramework::startIntroCutscene);
  expose("onEnemySquadDestroyed", &MissionFramework::onEnemySquadDestroyed);
  expose("onEnemyBaseCaptured", &MissionFramework::onEnemyBaseCaptured);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", keyUnitTemplate);
  exposeStopAttackingHint("stopAttackingHint", protectedBuildingTemplate);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({outpostDestroyedCutscene()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void MissionFramework::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, startingGold);
  // Taken, not destroyed: the player is told off by stopAttackingHint.
  utils.setIsAttackable(enemyBaseId, false);
  // Once onGameStart has returned, so that the player-turn popup does not show.
  sm.sleep(0, "startIntroCutscene");
}

void MissionFramework::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnUnitHasAttackedTrigger(1, keyUnitTemplate, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitHasAttackedTrigger(0, protectedBuildingTemplate, -1, "stopAttackingHint",
                                 "stopAttackingHint");
  sm.addOnUnitDestroyedTrigger(0, keyUnitTemplate, -1, kTransitionToFail, kTransitionToFail);
  addAiOrdersTrigger();

  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnUnitCapturedTrigger(0, protectedBuildingTemplate, enemyBaseId, "onEnemyBaseCaptured",
                              "onEnemyBaseCaptured");
}

void MissionFramework::storeValues() {
  outpostSquadsDestroyed = storeValue("outpostSquadsDestroyed", 0);
}

// The queue and the ending come back by themselves (MissionScript); only the map's own
// values are read here, each checked against what it can be.
void MissionFramework::loadValues() {
  outpostSquadsDestroyed = readCount("outpostSquadsDestroyed", 0, 0, outpostSquadsToDestroy);
}

void MissionFramework::addAiOrders(int squadId, engine::Value, engine::ObjectListPtr orders) {
  if (!needsNewOrders(squadId, orders)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void MissionFramework::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_MISSION_DESTROY_OUTPOSt, 4);
  utils.displaySubtitleWithDuration(Text::T_MISSION_CAP_BASE, 4);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  startTheMission();
}

// Missions open only from NOT_STARTED: a base taken during the intro stays taken. Squads
// destroyed before the mission opened count already, and when both are gone the
// ending is queued at once.
void MissionFramework::startTheMission() {
  openMission(MissionIds::destroyOutpost, outpostSquadsToDestroy, outpostDestroyedCutscene());
  openMission(MissionIds::captureBase);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Outpost and base
// =============================================================================================

void MissionFramework::onEnemySquadDestroyed(int squadId) {
  if (squadId != EnemySquadIds::outpostGuards && squadId != EnemySquadIds::outpostPatrol) return;
  utils.incrementMissionProgress(MissionIds::destroyOutpost);
  // The engine's progress is the count; the saved value is its copy.
  outpostSquadsDestroyed =
      storeValue("outpostSquadsDestroyed", sm.getMissionProgress(MissionIds::destroyOutpost));
  utils.missionProgressFunction(MissionIds::destroyOutpost, outpostDestroyedCutscene());
}

Cutscene MissionFramework::outpostDestroyedCutscene() {
  return Cutscene::of("outpostDestroyed", this, &MissionFramework::outpostDestroyed);
}

// The end of the outpost mission, played by the queue.
void MissionFramework::outpostDestroyed() {
  sm.removeTrigger("onEnemySquadDestroyed");
  utils.setMissionStatus(MissionIds::destroyOutpost, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void MissionFramework::onEnemyBaseCaptured() {
  sm.removeTrigger("onEnemyBaseCaptured");
  utils.setMissionStatus(MissionIds::captureBase, MissionStatus::ACCOMPLISHED);
}

// =============================================================================================
// Victory
// =============================================================================================

void MissionFramework::checkForVictory() {
  if (sm.getMissionStatus(MissionIds::destroyOutpost) != MissionStatus::ACCOMPLISHED) return;
  startVictoryCutscene();
}

void MissionFramework::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // the defeat came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_1, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat
// =============================================================================================
//
// showAttackedWarning (the computer attacks the headquarters), stopAttackingHint (the player
// attacks the enemy base), transitionToFail and missionFailed are the standard ones of
// MissionScript, registered in the constructor with this map's templates.

void maps::registerMissionFramework(engine::MapRegistry& registry) {
  registry.add<MissionFramework>("mission_framework");
}
