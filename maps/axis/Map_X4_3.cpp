#include "maps/axis/Map_X4_3.h"

#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

Map_X4_3::Map_X4_3(const engine::EngineInterfaces& engine) : MissionScript("Map_X4_3", engine) {
  expose("onGameStart", &Map_X4_3::onGameStart);
  expose("loadValues", &Map_X4_3::loadValues);
  expose("addAiOrders", &Map_X4_3::addAiOrders);
  expose("startIntroCutscene", &Map_X4_3::startIntroCutscene);
  expose("prepareSecondaryIntroCutscene", &Map_X4_3::prepareSecondaryIntroCutscene);
  expose("onEnemyTurnStart", &Map_X4_3::onEnemyTurnStart);
  expose("onPlayerUnitDestroyed", &Map_X4_3::onPlayerUnitDestroyed);
  expose("onEnemyCampCaptured", &Map_X4_3::onEnemyCampCaptured);
  expose("onEnemyDestroyed", &Map_X4_3::onEnemyDestroyed);
  expose("testing", &Map_X4_3::testing);
  expose("removeSquads", &Map_X4_3::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({secondaryIntroCutscene(), keepHalfFailedCutscene(), victoryCutscene()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X4_3::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  // The camps are to be captured, not destroyed.
  for (int campId : {buildingIds::northCamp, buildingIds::southCamp}) {
    if (const UnitPtr camp = units.getUnitById(campId)) camp->setIsAttackable(false);
  }
  sm.gainGold(0, 1000);
  sm.gainGold(0, -250, "steam");
  sm.sleep(0, "startIntroCutscene");
}

void Map_X4_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);
  sm.addOnTurnStartTrigger(1, -1, -1, "prepareSecondaryIntroCutscene",
                           "prepareSecondaryIntroCutscene");
  sm.addOnUnitDestroyedTrigger(0, -1, -1, "onPlayerUnitDestroyed", "onPlayerUnitDestroyed");
  sm.addOnUnitCapturedTrigger(0, Units::L_BUILDING_HQ, -1, "onEnemyCampCaptured",
                              "onEnemyCampCaptured");
  sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyDestroyed", "onEnemyDestroyed");
  sm.addOnTurnStartTrigger(1, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  addAiOrdersTrigger();
}

// Wave squads get no standing orders: theirs come with the wave.
void Map_X4_3::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X4_3::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X4_3_INTRO_FLAVOR1, 25, 16, 0.7, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_INTRO_FLAVOR3, 5);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X4_3_INTRO_FLAVOR4, 2, 19, 0.7, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  startTheMission();
}

// The camps mission waits for the secondary intro, the last count for both camps. Losses
// on either side during the intro were counted down from 0: they are carried into the
// totals, and camps taken then stay counted.
void Map_X4_3::startTheMission() {
  sm.setMissionReverseCount(missionIds::defeatAll, true);
  utils.setMissionProgress(missionIds::defendEast,
                           eastCampUnitsTotal + sm.getMissionProgress(missionIds::defendEast),
                           eastCampUnitsTotal);
  sm.setMaxMissionProgress(missionIds::getBothCamps, enemyCampsToCapture);
  utils.setMissionProgress(missionIds::defeatAll,
                           campUnitsToDefeat + sm.getMissionProgress(missionIds::defeatAll), 0);
  openMission(missionIds::defendEast);
  openMission(missionIds::keepHalfEast);
  utils.enablePlayerInteraction();
}

// At the computer's first turn start; it plays at the player's next one.
void Map_X4_3::prepareSecondaryIntroCutscene() {
  sm.removeTrigger("prepareSecondaryIntroCutscene");
  utils.addCutsceneToQueue(secondaryIntroCutscene());
}

Cutscene Map_X4_3::secondaryIntroCutscene() {
  return Cutscene::of("startSecondaryIntroCutscene", this, &Map_X4_3::startSecondaryIntroCutscene);
}

void Map_X4_3::startSecondaryIntroCutscene() {
  utils.startCutscene();
  const engine::TilePtr camera = sm.getCurrentCameraPosition();
  const int backX = camera ? camera->getMapPositionX() : spawnTilesN.x;
  const int backY = camera ? camera->getMapPositionY() : spawnTilesN.y;
  sm.displaySubtitle(Text::T_CAMP_X4_3_PRIMARY2_FLAVOR1);
  sm.moveCameraEx(spawnTilesN.x, spawnTilesN.y, 0.7, 4, true);
  sm.revealBlackFog(spawnTilesN.x, spawnTilesN.y, 1);
  sm.wait(2);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X4_3_PRIMARY2_FLAVOR2);
  sm.moveCameraEx(spawnTilesS.x, spawnTilesS.y, 0.7, 4, true);
  sm.revealBlackFog(spawnTilesS.x, spawnTilesS.y, 1);
  sm.wait(2);
  utils.hideDialogue();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X4_3_PRIMARY2_FLAVOR3, backX, backY, 0.7, 5);
  utils.endCutscene();
  openMission(missionIds::getBothCamps);  // both camps taken already: it stays accomplished
}

// =============================================================================================
// Waves: north in rounds 0, 4, 8, ..., south in rounds 2, 6, 10, ..., until the camp falls
// =============================================================================================

void Map_X4_3::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int roundId) {
  const int k = roundId % attackWaveRespawnInterval;
  if (k == 0 && spawnWaveN == 1) {
    spawnWaveNorth();
  } else if (k == 2 && spawnWaveS == 1) {
    spawnWaveSouth();
  }
}

void Map_X4_3::spawnWaveNorth() {
  spawnWave(nextSquadN, spawnTilesN);
  nextSquadN = storeValue("nextSquadN", nextSquadN + 2);
}

void Map_X4_3::spawnWaveSouth() {
  spawnWave(nextSquadS, spawnTilesS);
  nextSquadS = storeValue("nextSquadS", nextSquadS + 2);
}

// Every unit of a wave is spawned on the one tile; the engine places them around it.
// Only the units placed are added to the count: one the engine had no room for can
// never be defeated.
void Map_X4_3::spawnWave(int squadId, SpawnTile tile) {
  const std::vector<int>& wave = waveTables.at("enemyWave" + std::to_string(sm.randomInt(1, 4)));
  int placed = 0;
  for (int templateId : wave) {
    if (const UnitPtr spawned = sm.spawnUnit(1, templateId, tile.x, tile.y, squadId)) {
      spawned->setActionPoints(4);
      ++placed;
    }
  }
  const int progress = sm.getMissionProgress(missionIds::defeatAll) + placed;
  sm.setMissionProgress(missionIds::defeatAll, progress);
  sm.log(std::to_string(progress));

  int orderId = sm.addOrder(squadId, 26, 15, -1, 3, AiOrder::MOVE);  // into the east camp
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  orderId = sm.addOrder(squadId, 26, 15, -1, 5, AiOrder::ATTACK);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  for (const SpawnTile defend : {SpawnTile{24, 18}, SpawnTile{27, 18}, SpawnTile{28, 12},
                                 SpawnTile{24, 12}}) {
    orderId = sm.addOrder(squadId, defend.x, defend.y, -1, 3, AiOrder::DEFEND);
    sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  }
}

// =============================================================================================
// The east camp: its count runs down with every loss of squad 1
// =============================================================================================

// Losses within the wait all read the count left after them, so several in one wait
// can step over five: the secondary then fails at the first count below it.
// Before the mission opens a loss is only counted.
void Map_X4_3::onPlayerUnitDestroyed(const UnitPtr& unit) {
  if (!unit || unit->getSquadId() != playerSquadIds::eastCamp) return;
  utils.decrementMissionProgress(missionIds::defendEast);
  if (sm.getMissionStatus(missionIds::defendEast) == MissionStatus::NOT_STARTED) return;
  sm.wait(0.25);
  const int left = sm.getMissionProgress(missionIds::defendEast);
  if (left <= 0) {
    utils.addCutsceneToQueue(missionFailedCutscene(),
                             missionIds::defendEast);
  } else if (left == halfwayDestruction ||
             (left < halfwayDestruction && !halfwayQueued.get() &&
              sm.getMissionStatus(missionIds::keepHalfEast) == MissionStatus::IN_PROGRESS)) {
    halfwayQueued.set(true);
    utils.addCutsceneToQueue(keepHalfFailedCutscene());
  } else {
    utils.addProgressToQueue(missionIds::defendEast);
  }
}

Cutscene Map_X4_3::keepHalfFailedCutscene() {
  return Cutscene::of("keepHalfMissionFailed", this, &Map_X4_3::keepHalfMissionFailed);
}

void Map_X4_3::keepHalfMissionFailed() {
  utils.setMissionStatus(missionIds::keepHalfEast, MissionStatus::FAILED);
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X4_3_SECONDARY1_FLAVOR1);
  sm.moveCameraEx(25, 15, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_SECONDARY1_FLAVOR2, 4);
  utils.endCutscene();
}

// =============================================================================================
// The enemy camps
// =============================================================================================

// The camp is held for the script across the wait and the cutscene. A camp retaken by the
// computer and captured again counts once: both camps means both.
void Map_X4_3::onEnemyCampCaptured(const UnitPtr& /*capturingUnit*/, const UnitPtr& capturedUnit) {
  const int campId = capturedUnit ? capturedUnit->getId() : -1;
  sm.retainUnit(campId);
  if (campId == buildingIds::northCamp) {
    spawnWaveN = storeValue("spawnWaveN", 0);
  } else {
    spawnWaveS = storeValue("spawnWaveS", 0);
  }
  if (!campsCaptured.add(campId)) {
    sm.releaseUnit(campId);
    return;
  }
  utils.incrementMissionProgress(missionIds::getBothCamps);
  if (sm.getMissionProgress(missionIds::getBothCamps) >= enemyCampsToCapture) {
    sm.removeTrigger("onEnemyCampCaptured");
    utils.disablePlayerInteraction();
    sm.setMissionStatus(missionIds::getBothCamps, MissionStatus::ACCOMPLISHED);
    if (sm.getMissionProgress(missionIds::defeatAll) <= 0) {
      startVictoryCutscene();
    } else {
      sm.wait(2);
      utils.enablePlayerInteraction();
      utils.startCutscene();
      utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_PRIMARY3_FLAVOR1, 3);
      utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_PRIMARY3_FLAVOR2, 5);
      utils.endCutscene();
      // Squads lost while this played have counted down already; the last of them ends
      // the count as soon as it opens (a count down to 0 has no maximum to meet).
      if (openMission(missionIds::defeatAll) &&
          sm.getMissionProgress(missionIds::defeatAll) <= 0) {
        utils.missionProgressFunction(missionIds::defeatAll, victoryCutscene());
      }
    }
  } else {
    sm.showMissionStatus(missionIds::getBothCamps);
  }
  sm.releaseUnit(campId);
}

// The camps' squads count down whatever the mission's status; only an open count
// shows its popup or ends the map.
void Map_X4_3::onEnemyDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int squadId = unit->getSquadId();
  sm.log(std::to_string(squadId));
  if (squadId >= enemySquadIds::northCamp) utils.decrementMissionProgress(missionIds::defeatAll);
  if (sm.getMissionStatus(missionIds::defeatAll) == MissionStatus::IN_PROGRESS) {
    utils.missionProgressFunction(missionIds::defeatAll, victoryCutscene());
  }
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X4_3::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // it began already, or the map was lost
  utils.disablePlayerInteraction();
  sm.setMissionStatus(missionIds::defeatAll, MissionStatus::ACCOMPLISHED);
  sm.wait(2);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_VICTORY_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_3_VICTORY_FLAVOR2, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

void Map_X4_3::victoryEndGameSteps() {
  utils.hideDialogue();
  utils.missionCheckerAccomplish(missionIds::defendEast);
  utils.missionCheckerAccomplish(missionIds::keepHalfEast);
  sm.displaySubtitle(Text::T_MISSION_VICTORY);
  sm.wait(4);
  utils.hideDialogue();
  utils.setMissionProgress(missionIds::defendEast, eastCampUnitsTotal, eastCampUnitsTotal);
  utils.endGame();
}

Cutscene Map_X4_3::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X4_3::startVictoryCutscene);
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X4_3::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 1, 1, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 2, 1, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 3, 1, 42);
}

void Map_X4_3::removeSquads() {}

// =============================================================================================
// Saved values
// =============================================================================================

void Map_X4_3::storeValues() {
  campsCaptured.store();
  halfwayQueued.store();
  nextSquadN = storeValue("nextSquadN", nextSquadN);
  nextSquadS = storeValue("nextSquadS", nextSquadS);
  spawnWaveN = storeValue("spawnWaveN", spawnWaveN);
  spawnWaveS = storeValue("spawnWaveS", spawnWaveS);
}

void Map_X4_3::loadValues() {
  nextSquadN = readValue<int>("nextSquadN");
  nextSquadS = readValue<int>("nextSquadS");
  spawnWaveN = readValue<int>("spawnWaveN");
  spawnWaveS = readValue<int>("spawnWaveS");
  campsCaptured.load();
  halfwayQueued.load();
}

void registerMap_X4_3(engine::MapRegistry& registry) { registry.add<Map_X4_3>("Map_X4_3"); }

}  // namespace maps
