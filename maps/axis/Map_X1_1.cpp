#include "maps/axis/Map_X1_1.h"

#include <algorithm>
#include <string>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

// =============================================================================================
// Initialisation
// =============================================================================================

Map_X1_1::Map_X1_1(const engine::EngineInterfaces& engine)
    : MissionScript("Map_X1_1", engine),
      missions{
          {missionIds::keepReinforcements, true, Text::T_CAMP_X1_1_PRIMARY1, 0},
          {missionIds::crossDesert, true, Text::T_CAMP_X1_1_PRIMARY2, 100},
          {missionIds::keepArty, false, Text::T_CAMP_X1_1_SECONDARY1, 50},
          {missionIds::destroyEnemy, false, Text::T_CAMP_X1_1_SECONDARY2, 50},
      },
      enemyAttackers{
          {Units::L_TANK_DESTROYER, 4, 0},
          {Units::L_TANK_INFANTRY_MATILDA, 5, 0},
          {Units::L_TANK_HEAVY_CHURCHILL, 6, 0},
          {Units::L_INFANTRY_MG, 7, 0},
          {Units::L_INFANTRY_MG, 4, 1},
          {Units::L_INFANTRY_AT, 5, 1},
          {Units::L_INFANTRY_AT, 6, 1},
      },
      enemyPursuer{
          {Units::L_TANK_DESTROYER, 4, 0},
          {Units::L_TANK_INFANTRY_VALENTINE, 5, 0},
          {Units::L_TANK_HEAVY_CHURCHILL, 6, 0},
          {Units::L_TANK_MEDIUM_SHERMAN, 7, 0},
          {Units::L_TANK_ARMORED_CAR, 4, 1},
      } {
  exposeShowCutscenes();
  exposeShowParameters();
  exposeVictoryEndGame();
  exposeMissionFailed();
  for (const AttackWarning& w : attackWarnings) {
    exposeAttackedWarning(std::string(w.callback), w.templateId);
  }
  expose("onGameStart", &Map_X1_1::onGameStart);
  expose("loadValues", &Map_X1_1::loadValues);
  expose("addAiOrders", &Map_X1_1::addAiOrders);
  expose("startIntroCutscene", &Map_X1_1::startIntroCutscene);
  expose("prepareSecondaryIntroCutscene", &Map_X1_1::prepareSecondaryIntroCutscene);
  expose("startSouthStreetCutscene", &Map_X1_1::startSouthStreetCutscene);
  expose("startMidStreetCutscene", &Map_X1_1::startMidStreetCutscene);
  expose("startUpperStreetCutscene", &Map_X1_1::startUpperStreetCutscene);
  expose("onParatrooperDropped", &Map_X1_1::onParatrooperDropped);
  expose("spawnPursuers", &Map_X1_1::spawnPursuers);
  expose("onEndzoneEntered", &Map_X1_1::onEndzoneEntered);
  expose("keyArtyDestroyed", &Map_X1_1::keyArtyDestroyed);
  expose("keyUnitDestroyed", &Map_X1_1::keyUnitDestroyed);
  addQueueableCutscenes({secondaryIntroCutscene(), enemyDestroyedCutscene(), victoryCutscene(),
                         missionFailedCutscene()});
  expose("onEnemyDestroyed", &Map_X1_1::onEnemyDestroyed);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startSecondaryIntroCutscene", &Map_X1_1::startSecondaryIntroCutscene);
  expose("enemyDestroyAccomplished", &Map_X1_1::enemyDestroyAccomplished);
  expose("startVictoryCutscene", &Map_X1_1::startVictoryCutscene);
}

// By template only: a key unit built later counts like the placed six.
bool Map_X1_1::isKeyUnit(int templateId) {
  return std::any_of(keyTemplates.begin(), keyTemplates.end(),
                     [templateId](const KeyTemplate& k) { return k.templateId == templateId; });
}

void Map_X1_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 750);
  sm.gainGold(0, 750, "steam");
  sm.sleep(0, "startIntroCutscene");
}

void Map_X1_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();

  // Attacks by the computer on the key units; their losses, all under one id.
  for (const AttackWarning& w : attackWarnings) {
    sm.addOnUnitHasAttackedTrigger(1, w.templateId, -1, w.callback, w.callback);
  }
  for (const KeyTemplate& k : keyTemplates) {
    sm.addOnUnitDestroyedTrigger(0, k.templateId, -1, k.lossCallback, "keyUnitDestroyed");
  }

  addEndzoneTrigger();

  sm.addOnTurnStartTrigger(1, -1, -1, "prepareSecondaryIntroCutscene",
                           "prepareSecondaryIntroCutscene");
  sm.addOnTurnStartTrigger(1, -1, 4, "spawnPursuers", "spawnPursuers");

  sm.addOnEnterTileTrigger(21, 5, 0, -1, -1, true, "startSouthStreetCutscene",
                           "startSouthStreetCutscene");
  sm.addTriggerLine("startSouthStreetCutscene", 19, 1, 21, 5);

  sm.addOnEnterTileTrigger(22, 6, 0, -1, -1, true, "startMidStreetCutscene",
                           "startMidStreetCutscene");
  sm.addTriggerLine("startMidStreetCutscene", 21, 7, 20, 9);
  sm.addTriggerTile("startMidStreetCutscene", 21, 10);

  // The first tile of the list is the registration tile and is added once more.
  sm.addOnEnterTileTrigger(21, 11, 0, -1, -1, true, "startUpperStreetCutscene",
                           "startUpperStreetCutscene");
  for (const auto& [x, y] : upperStreetCutscenePos) {
    sm.addTriggerTile("startUpperStreetCutscene", x, y);
  }

  sm.addOnDropUnitTrigger(GlobalAbility::PARATROOPER, -1, -1, -1, -1, "onParatrooperDropped",
                          "reachedStreet");

  sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyDestroyed", "onEnemyDestroyed");
  addAiOrdersTrigger();
}

// All the map's state lives in the engine's missions, triggers and orders,
// which the saved game keeps; there is nothing of its own to write.
void Map_X1_1::storeValues() {}

// Nothing to read back: the cutscene queue is kept in the saved game itself.
void Map_X1_1::loadValues() {}

void Map_X1_1::addAiOrders(int squadId, const engine::Value& /*mainOrder*/,
                           const engine::ObjectListPtr& orderList) {
  if (!needsNewOrders(squadId, orderList)) return;
  // The placed squads hold their ground; the spawned ones get nothing once their
  // own orders are worked off.
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_X1_1::startIntroCutscene() {
  utils.startCutscene();
  utils.antiRush();
  sm.showMarkerAt(3, 10);
  sm.showMarkerAt(2, 11);
  sm.showMarkerAt(5, 12);
  sm.showMarkerAt(3, 13);
  sm.showMarkerAt(5, 15);
  sm.showMarkerAt(6, 15);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_INTRO_FLAVOR1, 5);
  sm.removeAllMarkers();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_INTRO_FLAVOR3, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_INTRO_FLAVOR4, 6);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  startTheMission();
}

void Map_X1_1::startTheMission() {
  const int escortCount = static_cast<int>(keyUnitIds.size());
  // Input is free while the intro plays: a key unit lost meanwhile has already
  // been taken off the count, which read 0 until now.
  const int kept = escortCount + sm.getMissionProgress(missionIds::keepReinforcements);
  openMission(missionIds::keepReinforcements);
  openMission(missionIds::keepArty);
  utils.setMissionProgress(missionIds::keepReinforcements, kept, escortCount);
  // Kills made while the intro played are kept.
  utils.setMissionProgress(missionIds::crossDesert, sm.getMissionProgress(missionIds::crossDesert),
                           kept);
  utils.setMissionProgress(missionIds::destroyEnemy,
                           sm.getMissionProgress(missionIds::destroyEnemy), unitsToDestroy);
  utils.enablePlayerInteraction();
  sm.addOnUnitSelectedTrigger(-1, -1, -1, "showParameters", "showParameters", false);
}

// =============================================================================================
// Secondary intro: the attack on the depot, briefed at the player's second turn
// =============================================================================================

void Map_X1_1::prepareSecondaryIntroCutscene() {
  sm.removeTrigger("prepareSecondaryIntroCutscene");
  for (const ShortSpawnRow& row : enemyAttackers) {
    utils.spawnUnitFromShortTable(1, enemySquadIds::attacker, row);
  }
  const int order = sm.addOrder(enemySquadIds::attacker, 8, 7, -1, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_CONTINUE_TO_ATTACK);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  utils.addCutsceneToQueue(secondaryIntroCutscene());
}

void Map_X1_1::startSecondaryIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR1, 6, 2, 0.6, 4);
  sm.revealFogOfWar(6, 2, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR3, 5);
  sm.revealFogOfWar(6, 2, 3, false);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR4, 10, 8, 0.6, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR5, 7);
  utils.endCutscene();
  openMission(missionIds::crossDesert, victoryCutscene());
  // Fifteen kills before this briefing end the count at once.
  openMission(missionIds::destroyEnemy, enemyDestroyedCutscene());
}

Cutscene Map_X1_1::secondaryIntroCutscene() {
  return Cutscene::of("startSecondaryIntroCutscene", this, &Map_X1_1::startSecondaryIntroCutscene);
}

// =============================================================================================
// Street cutscenes: the first arrival on a street shows the way to the end zone
// =============================================================================================

void Map_X1_1::removeStreetTriggers() {
  sm.removeTrigger("startSouthStreetCutscene");
  sm.removeTrigger("startMidStreetCutscene");
  sm.removeTrigger("startUpperStreetCutscene");
  sm.removeTrigger("reachedStreet");
}

void Map_X1_1::startSouthStreetCutscene(int tileX, int tileY) {
  lowerStreetCutscene(23, 2, tileX, tileY);
}

void Map_X1_1::startMidStreetCutscene(int tileX, int tileY) {
  lowerStreetCutscene(24, 8, tileX, tileY);
}

void Map_X1_1::lowerStreetCutscene(int streetX, int streetY, int tileX, int tileY) {
  removeStreetTriggers();
  utils.startCutscene();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR6, streetX, streetY, 0.7, 4);
  utils.antiRush();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR7, endZoneX, endZoneY, 0.7,
                                   4);
  sm.revealBlackFog(endZoneX, endZoneY, endZoneRadius);
  sm.wait(2);
  sm.moveCameraEx(tileX, tileY, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();
}

void Map_X1_1::startUpperStreetCutscene(int tileX, int tileY) {
  removeStreetTriggers();
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X1_1_PRIMARY2_FLAVOR8);
  sm.moveCameraEx(endZoneX, endZoneY, 0.7, 2, true);
  sm.revealBlackFog(endZoneX, endZoneY, endZoneRadius);
  utils.antiRush();
  sm.moveCameraEx(tileX, tileY, 0.7, 2, true);
  utils.hideDialogue();
  utils.endCutscene();
}

// Paratroopers landing east of the streets' entrance count as arriving on the
// street beside them; a landing further west leaves every street armed.
void Map_X1_1::onParatrooperDropped(int /*targetX*/, int /*targetY*/, int spawnedX,
                                    int spawnedY) {
  if (spawnedX < 21) return;
  if (spawnedY >= 11) {
    startUpperStreetCutscene(spawnedX, spawnedY);
  } else if (spawnedY >= 6) {
    startMidStreetCutscene(spawnedX, spawnedY);
  } else {
    startSouthStreetCutscene(spawnedX, spawnedY);
  }
}

// =============================================================================================
// Pursuers: from round 4 a squad hunts the key units one by one
// =============================================================================================

void Map_X1_1::spawnPursuers() {
  sm.removeTrigger("spawnPursuers");
  for (const ShortSpawnRow& row : enemyPursuer) {
    utils.spawnUnitFromShortTable(1, enemySquadIds::pursuer, row);
  }
  const int squad = enemySquadIds::pursuer;
  const int capture = sm.addOrder(squad, -1, -1, baseId, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(capture, AiOrderFlag::FLAG_CAPTURE_TARGET);
  for (int unitId : keyUnitIds) {
    const int move = sm.addOrder(squad, -1, -1, unitId, 3, AiOrder::MOVE);
    sm.enableOrderFlag(move, AiOrderFlag::FLAG_MOVE_END_ALL_NEAR_AREA);
    sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
    const int attack = sm.addOrder(squad, -1, -1, unitId, 2, AiOrder::ATTACK);
    sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  }
}

// =============================================================================================
// End zone: each key unit that reaches it drives off the map
// =============================================================================================

void Map_X1_1::addEndzoneTrigger() {
  utils.addOnEnterAreaTrigger(endZoneX, endZoneY, endZoneRadius, 0, -1, -1, true,
                              "onEndzoneEntered", "onEndzoneEntered");
}

void Map_X1_1::onEndzoneEntered(int /*tileX*/, int /*tileY*/, int /*playerId*/, int templateId,
                                int unitId) {
  sm.retainUnit(unitId);
  if (isKeyUnit(templateId)) {
    utils.startCutscene();
    // No second evacuation while this one drives.
    sm.removeTrigger("onEndzoneEntered");
    sm.wait(0.01);
    sm.moveUnitEx(unitId, exitX, exitY, false);
    sm.wait(4);
    // A unit destroyed on its way out was counted as lost; it did not leave.
    const bool leftTheMap = units.getUnitById(unitId) != nullptr;
    if (leftTheMap) sm.removeUnitEx(unitId, true);
    utils.endCutscene();
    if (leftTheMap) {
      utils.incrementMissionProgress(missionIds::crossDesert);
      utils.missionProgressFunction(missionIds::crossDesert, victoryCutscene());
    }
    addEndzoneTrigger();
  }
  sm.releaseUnit(unitId);
}

// =============================================================================================
// Key unit losses: five may be lost, the sixth is the defeat
// =============================================================================================

void Map_X1_1::keyArtyDestroyed(const engine::UnitPtr& unit) {
  utils.missionCheckSetter(missionIds::keepArty, MissionStatus::FAILED);
  keyUnitDestroyed(unit);
}

void Map_X1_1::keyUnitDestroyed(const engine::UnitPtr& /*unit*/) {
  utils.decrementMissionProgress(missionIds::keepReinforcements);
  // Lost while the intro plays: counted, and startTheMission sets the counts from it.
  if (sm.getMissionStatus(missionIds::keepReinforcements) == MissionStatus::NOT_STARTED) return;
  utils.missionProgressFunctionCustomEnd(missionIds::keepReinforcements, 0,
                                         missionFailedCutscene());

  // The escort's target is the key units still alive, evacuated ones included.
  sm.setMaxMissionProgress(missionIds::crossDesert,
                           sm.getMissionProgress(missionIds::keepReinforcements));
  const int crossed = sm.getMissionProgress(missionIds::crossDesert);
  sm.log(std::to_string(crossed));
  if (crossed > 0) {
    utils.missionProgressFunction(missionIds::crossDesert, victoryCutscene());
  }
}

// =============================================================================================
// Kills
// =============================================================================================

void Map_X1_1::onEnemyDestroyed(const engine::UnitPtr& /*unit*/) {
  utils.incrementMissionProgress(missionIds::destroyEnemy);
  utils.missionProgressFunction(missionIds::destroyEnemy, enemyDestroyedCutscene());
}

Cutscene Map_X1_1::enemyDestroyedCutscene() {
  return Cutscene::of("enemyDestroyAccomplished", this, &Map_X1_1::enemyDestroyAccomplished);
}

void Map_X1_1::enemyDestroyAccomplished() {
  sm.removeTrigger("onEnemyDestroyed");
  utils.setMissionStatus(missionIds::destroyEnemy, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_SECONDARY2_FLAVOR1, 5);
  utils.endCutscene();
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X1_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;
  utils.setMissionStatus(missionIds::crossDesert, MissionStatus::ACCOMPLISHED);
  // The keep-alive mission is closed here, if still open, and pays only for a
  // map played to its end.
  utils.missionCheckerAccomplish(missionIds::keepReinforcements);
  sm.setMissionXp(missionIds::keepReinforcements, 100);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_1_VICTORY_FLAVOR2, 4);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// The howitzers' mission is won by keeping them to the end; the kill count
// keeps whatever status it reached.
void Map_X1_1::victoryEndGameSteps() {
  utils.hideDialogue();
  utils.missionCheckerAccomplish(missionIds::keepArty);
  showEndingText(Text::T_MISSION_VICTORY);
}

Cutscene Map_X1_1::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X1_1::startVictoryCutscene);
}

// =============================================================================================
// Defeat
// =============================================================================================

// The ending function of the keep-alive mission: it runs from the cutscene
// queue, in the player's turn, so "showCutscenes" stays registered.
void Map_X1_1::missionFailedSteps() {
  utils.setMissionStatus(missionIds::keepReinforcements, MissionStatus::FAILED);
  MissionScript::missionFailedSteps();
}

void registerMap_X1_1(engine::MapRegistry& registry) { registry.add<Map_X1_1>("Map_X1_1"); }

}  // namespace maps
