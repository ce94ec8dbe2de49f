#include "maps/allied/Map_L1_2.h"

#include <utility>
#include <vector>

#include "shared/constants.h"
#include "shared/units.h"

namespace maps {

using engine::ObjectListPtr;
using engine::TilePtr;
using engine::UnitPtr;

namespace {

int idOf(const UnitPtr& unit) { return unit ? unit->getId() : -1; }

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_L1_2::Map_L1_2(const engine::EngineInterfaces& engine) : MissionScript("Map_L1_2", engine) {
  expose("onGameStart", &Map_L1_2::onGameStart);
  expose("loadValues", &Map_L1_2::loadValues);
  expose("resetOnParaTrooperDroppedTrigger", &Map_L1_2::resetOnParaTrooperDroppedTrigger);
  expose("startIntroCutscene", &Map_L1_2::startIntroCutscene);
  expose("addAiOrders", &Map_L1_2::addAiOrders);
  expose("onPlayerEnterLine", &Map_L1_2::onPlayerEnterLine);
  expose("onPlayerEnterRadius", &Map_L1_2::onPlayerEnterRadius);
  expose("onParaTrooperDropped", &Map_L1_2::onParaTrooperDropped);
  expose("onEnemyLeaderDestroyed", &Map_L1_2::onEnemyLeaderDestroyed);
  expose("onEnemyUnitDestroyed", &Map_L1_2::onEnemyUnitDestroyed);
  expose("onMineDisarmed", &Map_L1_2::onMineDisarmed);
  expose("onWolverineDestroyed", &Map_L1_2::onWolverineDestroyed);
  expose("onAirfieldCaptured", &Map_L1_2::onAirfieldCaptured);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarningForTankDestroyer", Units::L_TANK_DESTROYER);
  exposeAttackedWarning("showAttackedWarningForLeader", Units::L_LEADER_TANK);
  exposeStopAttackingHint("stopAttackingHint", Units::X_BUILDING_AIRFIELD);
  addQueueableCutscenes({wolverineLossEnd(), enemyTanksEnd(), disarmMinesEnd(), victoryCutscene()});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L1_2::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(PLAYER_ID, 1500);
  // The airfield is to be captured, not destroyed; stopAttackingHint tells the player so.
  utils.setIsAttackable(ENEMY_AIRFIELD_UNIT_ID, false);
  sm.sleep(0, "startIntroCutscene");
}

void Map_L1_2::storeValues() {
  wolverinesLeft = storeValue("wolverinesLeft", NUMBER_OF_WOLVERINES);
  airfieldCaptured = storeValue("airfieldCaptured", false);
  enemyTanksDestroyed = storeValue("enemyTanksDestroyed", 0);
  minesDisarmed = storeValue("minesDisarmed", 0);
}

void Map_L1_2::loadValues() {
  wolverinesLeft = readValue<int>("wolverinesLeft");
  airfieldCaptured = readValue<bool>("airfieldCaptured");
  enemyTanksDestroyed = readValue<int>("enemyTanksDestroyed");
  minesDisarmed = readValue<int>("minesDisarmed");
}

// The saved game keeps the drop trigger too; the engine calls the callback once per
// drop however many registrations the id holds, and the callback removes them all.
void Map_L1_2::resetOnParaTrooperDroppedTrigger() {
  if (sm.getMissionStatus(missionIds::CROSS_MINEFIELD) == MissionStatus::IN_PROGRESS) {
    addParaTrooperDroppedTrigger();
  }
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L1_2::setTriggers() {
  addLoadValuesTrigger();
  sm.addOnGameResumeTrigger("resetOnParaTrooperDroppedTrigger",
                            "resetOnParaTrooperDroppedTrigger", false);
  addShowCutscenesTrigger();  // player 0's turn start; transitionToFail removes it
  addAiOrdersTrigger();
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_TANK_DESTROYER, -1,
                                 "showAttackedWarningForTankDestroyer",
                                 "showAttackedWarningForTankDestroyer");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarningForLeader",
                                 "showAttackedWarningForLeader");
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, Units::X_BUILDING_AIRFIELD, -1, "stopAttackingHint",
                                 "stopAttackingHint");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_AIRFIELD, -1, "onAirfieldCaptured",
                              "onAirfieldCaptured");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_TANK_DESTROYER, -1, "onWolverineDestroyed",
                               "onWolverineDestroyed");
  sm.addOnMineDisamedTrigger(AI_ID, "onMineDisarmed", "onMineDisarmed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_LEADER_CAR, ENEMY_LEADER_ID,
                               "onEnemyLeaderDestroyed", "onEnemyLeaderDestroyed");
  // The far side of the minefield, reached on foot; see onParaTrooperDropped for the air.
  sm.addOnEnterTileTrigger(23, 12, PLAYER_ID, -1, -1, true, "onPlayerEnterRadius",
                           "onPlayerEnterRadius");
  sm.addTriggerRadius("onPlayerEnterRadius", 23, 12, 5);
  // Column 5, where the minefield begins.
  for (int y = 1; y <= 24; ++y) {
    sm.addOnEnterTileTrigger(5, y, PLAYER_ID, -1, -1, true, "onPlayerEnterLine",
                             "onPlayerEnterLine");
  }
  addParaTrooperDroppedTrigger();
}

void Map_L1_2::addParaTrooperDroppedTrigger() {
  sm.addOnDropUnitTrigger(GlobalAbility::PARATROOPER, PLAYER_ID, -1, -1, -1,
                          "onParaTrooperDropped", "onParaTrooperDropped");
}

void Map_L1_2::onPlayerEnterLine() {
  sm.removeTrigger("onPlayerEnterLine");
  startMinefieldCutscene();
}

// Whichever of the two crossing triggers fires first removes both.
void Map_L1_2::onPlayerEnterRadius() {
  sm.removeTrigger("onPlayerEnterRadius");
  sm.removeTrigger("onParaTrooperDropped");
  completeCrossing();
}

// Drops are watched everywhere; the rectangle x >= 18, y >= 7 stands for the far side.
void Map_L1_2::onParaTrooperDropped(int /*targetTileX*/, int /*targetTileY*/, int spawnedTileX,
                                    int spawnedTileY) {
  if (spawnedTileX < 18 || spawnedTileY < 7) return;
  sm.removeTrigger("onParaTrooperDropped");
  sm.removeTrigger("onPlayerEnterRadius");
  completeCrossing();
}

void Map_L1_2::completeCrossing() {
  utils.setMissionStatus(missionIds::CROSS_MINEFIELD, MissionStatus::ACCOMPLISHED);
  startLeaderFoundCutscene();
  checkForVictory();
}

// Counts also before the leader is shown: mission 3 is accomplished however it stands.
void Map_L1_2::onEnemyLeaderDestroyed() {
  sm.removeTrigger("onEnemyLeaderDestroyed");
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_LEADER, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// The loss-allowance objective: mission 2 holds the tank destroyers still kept.
void Map_L1_2::onWolverineDestroyed() {
  decrementWolverinesLeft();
  utils.decrementMissionProgress(missionIds::DO_NOT_LOSE_WOLVERINES);
  if (sm.getMissionStatus(missionIds::DO_NOT_LOSE_WOLVERINES) == MissionStatus::FAILED) return;
  utils.thresholdMissionProgressFunction(
      missionIds::DO_NOT_LOSE_WOLVERINES,
      NUMBER_OF_WOLVERINES - MAX_NUMBER_OF_WOLVERINES_TO_LOSE, false, wolverineLossEnd());
}

// Only tanks count: the armoured car and the leader car are no tanks.
void Map_L1_2::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit || !Units::isAxisTank(unit->getTemplateId())) return;
  utils.incrementMissionProgress(missionIds::DESTROY_ALL_TANKS);
  setEnemyTanksDestroyed(sm.getMissionProgress(missionIds::DESTROY_ALL_TANKS));
  utils.missionProgressFunction(missionIds::DESTROY_ALL_TANKS, enemyTanksEnd());
}

void Map_L1_2::onMineDisarmed() {
  sm.log("########################################################################_____MINE DISARMED!");
  utils.incrementMissionProgress(missionIds::DISARM_MINES);
  setMinesDisarmed(sm.getMissionProgress(missionIds::DISARM_MINES));
  utils.missionProgressFunction(missionIds::DISARM_MINES, disarmMinesEnd());
}

// No victory test: the airfield is a side objective.
void Map_L1_2::onAirfieldCaptured() {
  sm.removeTrigger("onAirfieldCaptured");
  setAirfieldCaptured(true);
  utils.setMissionStatus(missionIds::CAPTURE_AIRFIELD, MissionStatus::ACCOMPLISHED);
}

// =============================================================================================
// AI orders
// =============================================================================================

// A squad whose list has run empty gets its one DEFEND order again; the mines get none.
void Map_L1_2::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  addStandingOrders(squadId, standingOrders);
}

// =============================================================================================
// Missions
// =============================================================================================

// Opens a mission once: one reached before its briefing (the far side by air, the
// leader or the airfield early) keeps its outcome. The tank destroyers start from
// their saved count; tanks and mines counted before the briefing are kept, and with
// the target already met the end step is queued at once.
void Map_L1_2::startMission(int missionId) {
  switch (missionId) {
    case missionIds::DO_NOT_LOSE_WOLVERINES:
      if (openMission(missionId)) {
        utils.setMissionProgress(missionId, getWolverinesLeft(), NUMBER_OF_WOLVERINES);
      }
      break;
    case missionIds::DESTROY_ALL_TANKS:
      openMission(missionId, TANKS_TO_DESTROY, enemyTanksEnd());
      break;
    case missionIds::DISARM_MINES:
      openMission(missionId, MINES_TO_DISARM, disarmMinesEnd());
      break;
    default:
      openMission(missionId);
      break;
  }
}

Cutscene Map_L1_2::wolverineLossEnd() {
  return Cutscene::of("showWolverineLossMissionProgress", this,
                      &Map_L1_2::showWolverineLossMissionProgress);
}

Cutscene Map_L1_2::enemyTanksEnd() {
  return Cutscene::of("showDestroyEnemyTanksMissionAccomplishment", this,
                      &Map_L1_2::showDestroyEnemyTanksMissionAccomplishment);
}

Cutscene Map_L1_2::disarmMinesEnd() {
  return Cutscene::of("showDisarmMineMissionAccomplishment", this,
                      &Map_L1_2::showDisarmMineMissionAccomplishment);
}

// Run by the queue. The saved count decides: an end step queued by a loss before the
// mission opened (its progress then read below the threshold) finds enough left.
void Map_L1_2::showWolverineLossMissionProgress() {
  if (getWolverinesLeft() < NUMBER_OF_WOLVERINES - MAX_NUMBER_OF_WOLVERINES_TO_LOSE) {
    sm.setMissionStatus(missionIds::DO_NOT_LOSE_WOLVERINES, MissionStatus::FAILED);
    transitionToFail();
  }
}

void Map_L1_2::showDestroyEnemyTanksMissionAccomplishment() {
  sm.removeTrigger("onEnemyUnitDestroyed");
  if (getEnemyTanksDestroyed() >= TANKS_TO_DESTROY) {
    utils.setMissionStatus(missionIds::DESTROY_ALL_TANKS, MissionStatus::ACCOMPLISHED);
  }
}

void Map_L1_2::showDisarmMineMissionAccomplishment() {
  sm.removeTrigger("onMineDisarmed");
  if (getMinesDisarmed() >= MINES_TO_DISARM) {
    utils.setMissionStatus(missionIds::DISARM_MINES, MissionStatus::ACCOMPLISHED);
  }
}

// =============================================================================================
// Cutscenes
// =============================================================================================

// No input block here, nor in the other cutscenes played outside the queue.
void Map_L1_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_INTRO_FLAVOR1, 5);

  sm.moveCameraEx(3, 16, 0.7, 2, false);
  sm.showMarkerAt(2, 15);
  sm.showMarkerAt(3, 16);
  sm.showMarkerAt(3, 17);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_INTRO_FLAVOR2, 4);
  sm.removeAllMarkers();

  // An Axis scout plane flies over and leaves without counting as destroyed.
  const int planeId =
      idOf(sm.spawnUnit(AI_ID, Units::X_PLANE_FIGHTER_LIGHT_ME109, 7, 13, 0));
  if (planeId >= 0) {
    sm.retainUnit(planeId);
    sm.moveUnitEx(planeId, 4, 14, true);
  }
  sm.wait(1);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_INTRO_FLAVOR3, 3);
  if (planeId >= 0) {
    sm.moveUnitEx(planeId, 10, 12, true);
    sm.removeUnitEx(planeId, true);
  }

  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_INTRO_FLAVOR4, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_INTRO_FLAVOR5, 6);

  // The player's leader tank drives in.
  sm.moveCameraEx(4, 18, 0.7, 1, true);
  const int leaderTankId = idOf(sm.spawnUnit(PLAYER_ID, Units::L_LEADER_TANK, 1, 18, 0));
  if (leaderTankId >= 0) {
    sm.retainUnit(leaderTankId);
    sm.moveUnitEx(leaderTankId, 2, 18, true);
  }
  sm.showMarkerAt(2, 18);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_INTRO_FLAVOR6, 5);
  sm.removeAllMarkers();

  utils.endCutscene();
  if (planeId >= 0) sm.releaseUnit(planeId);
  if (leaderTankId >= 0) sm.releaseUnit(leaderTankId);
  startMission(missionIds::DO_NOT_LOSE_WOLVERINES);
  startMission(missionIds::CAPTURE_AIRFIELD);
}

// Played inside the enter-tile callback of column 5.
void Map_L1_2::startMinefieldCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_SECONDARY2_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_SECONDARY2_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_SECONDARY2_FLAVOR3, 5);
  sm.moveCameraEx(3, 14, 0.7, 2, true);

  // Two engineers from the same tile, the second once the first has left it.
  const int firstEngineerId =
      idOf(sm.spawnUnit(PLAYER_ID, Units::L_INFANTRY_ENGINEER, 1, 16, 0));
  if (firstEngineerId >= 0) {
    sm.retainUnit(firstEngineerId);
    sm.moveUnitEx(firstEngineerId, 2, 13, true);
  }
  const int secondEngineerId =
      idOf(sm.spawnUnit(PLAYER_ID, Units::L_INFANTRY_ENGINEER, 1, 16, 0));
  if (secondEngineerId >= 0) {
    sm.retainUnit(secondEngineerId);
    sm.moveUnitEx(secondEngineerId, 2, 14, true);
  }
  sm.moveCameraEx(2, 13, 0.7, 1, true);
  // Where the engineers stand now is where the markers go.
  std::vector<std::pair<int, int>> engineerTiles;
  for (int id : {firstEngineerId, secondEngineerId}) {
    if (const UnitPtr engineer = units.getUnitById(id)) {
      engineerTiles.emplace_back(engineer->getX(), engineer->getY());
    }
  }

  // A mine for the engineers to find, beside (3, 11) when a unit stands there.
  if (!units.getUnitAt(3, 11)) {
    sm.spawnUnit(AI_ID, Units::N_MINE_LAND, 3, 11, enemySquadIds::MINES);
  } else if (const TilePtr tile = utils.getNextFreeNeighbouringHexTile(3, 11)) {
    sm.spawnUnit(AI_ID, Units::N_MINE_LAND, tile->getMapPositionX(), tile->getMapPositionY(),
                 enemySquadIds::MINES);
  } else {
    sm.log("##########################################______ NO FREE SOUROUNDING TILE!");
  }
  if (firstEngineerId >= 0) sm.detectMines(firstEngineerId);
  sm.wait(2);

  for (auto [x, y] : engineerTiles) sm.showMarkerAt(x, y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_SECONDARY2_FLAVOR4, 5);
  sm.removeAllMarkers();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_SECONDARY3_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_SECONDARY3_FLAVOR2, 5);

  utils.endCutscene();
  if (firstEngineerId >= 0) sm.releaseUnit(firstEngineerId);
  if (secondEngineerId >= 0) sm.releaseUnit(secondEngineerId);
  startMission(missionIds::CROSS_MINEFIELD);
  startMission(missionIds::DISARM_MINES);
  startMission(missionIds::DESTROY_ALL_TANKS);
}

// The leader hunt: shown once the minefield is crossed, and only while the leader
// is still on the map. The camera stays on the leader.
void Map_L1_2::startLeaderFoundCutscene() {
  const UnitPtr leader = units.getUnitById(ENEMY_LEADER_ID);
  if (!leader) return;
  const int x = leader->getX();
  const int y = leader->getY();

  utils.startCutscene();
  sm.revealFogOfWar(x, y, 1, true);
  sm.moveCameraEx(x, y, 0.7, 3, true);
  sm.showMarkerAt(x, y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_PRIMARY3_FLAVOR1, 3);
  sm.removeAllMarkers();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_L1_2_PRIMARY3_FLAVOR2, x, y, 0.7, 5);
  sm.revealFogOfWar(x, y, 1, false);
  utils.endCutscene();
  startMission(missionIds::DESTROY_ENEMY_LEADER);
}

// =============================================================================================
// End of game
// =============================================================================================

// The tank destroyers are kept, not won: their failure ends the map by itself, and
// the secondary missions do not count.
void Map_L1_2::checkForVictory() {
  if (sm.getMissionStatus(missionIds::CROSS_MINEFIELD) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(missionIds::DESTROY_ENEMY_LEADER) == MissionStatus::ACCOMPLISHED) {
    utils.addCutsceneToQueue(victoryCutscene());
  }
}

Cutscene Map_L1_2::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_L1_2::startVictoryCutscene);
}

void Map_L1_2::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // the tank destroyers' defeat came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L1_2_VICTORY_FLAVOR3, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// The keep-alive mission earns its reward only here, if it is still open.
void Map_L1_2::victoryEndGameSteps() {
  utils.hideDialogue();
  const int status = sm.getMissionStatus(missionIds::DO_NOT_LOSE_WOLVERINES);
  if (status == MissionStatus::IN_PROGRESS || status == MissionStatus::NOT_STARTED) {
    sm.setMissionStatus(missionIds::DO_NOT_LOSE_WOLVERINES, MissionStatus::ACCOMPLISHED);
    sm.setMissionXp(missionIds::DO_NOT_LOSE_WOLVERINES, 100);
  }
  showEndingText(Text::T_MISSION_VICTORY);
}

// =============================================================================================
// Getters and setters
// =============================================================================================

int Map_L1_2::getWolverinesLeft() const { return wolverinesLeft; }

void Map_L1_2::setWolverinesLeft(int value) {
  writeThrough("wolverinesLeft", wolverinesLeft, value);
}

// No lower bound: losses after the failure are still counted.
void Map_L1_2::decrementWolverinesLeft() { setWolverinesLeft(wolverinesLeft - 1); }

void Map_L1_2::setAirfieldCaptured(bool value) {
  writeThrough("airfieldCaptured", airfieldCaptured, value);
}

int Map_L1_2::getEnemyTanksDestroyed() const { return enemyTanksDestroyed; }

// Clamped at the target, the engine's progress with it, so that tanks destroyed while
// the end step waits in the queue show no count past it.
void Map_L1_2::setEnemyTanksDestroyed(int value) {
  if (value >= TANKS_TO_DESTROY) {
    value = TANKS_TO_DESTROY;
    sm.setMissionProgress(missionIds::DESTROY_ALL_TANKS, TANKS_TO_DESTROY);
  }
  writeThrough("enemyTanksDestroyed", enemyTanksDestroyed, value);
}

int Map_L1_2::getMinesDisarmed() const { return minesDisarmed; }

void Map_L1_2::setMinesDisarmed(int value) {
  if (value >= MINES_TO_DISARM) {
    value = MINES_TO_DISARM;
    sm.setMissionProgress(missionIds::DISARM_MINES, MINES_TO_DISARM);
  }
  writeThrough("minesDisarmed", minesDisarmed, value);
}

void registerMap_L1_2(engine::MapRegistry& registry) { registry.add<Map_L1_2>("Map_L1_2"); }

}  // namespace maps
