#include "maps/axis/Map_X5_1.h"

#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

Map_X5_1::Map_X5_1(const engine::EngineInterfaces& engine) : MissionScript("Map_X5_1", engine) {
  expose("onGameStart", &Map_X5_1::onGameStart);
  expose("loadValues", &Map_X5_1::loadValues);
  expose("addAiOrders", &Map_X5_1::addAiOrders);
  expose("startIntroCutscene", &Map_X5_1::startIntroCutscene);
  expose("onAirfieldGotten", &Map_X5_1::onAirfieldGotten);
  expose("onOutpostGotten", &Map_X5_1::onOutpostGotten);
  expose("spawnEnemyReinforcements", &Map_X5_1::spawnEnemyReinforcements);
  expose("onCometDestroyed", &Map_X5_1::onCometDestroyed);
  expose("onUnitBought", &Map_X5_1::onUnitBought);
  expose("onPlayerUnitDestroyed", &Map_X5_1::onPlayerUnitDestroyed);
  expose("onRetreatZoneReached", &Map_X5_1::onRetreatZoneReached);
  expose("transitionToVictory", &Map_X5_1::transitionToVictory);
  expose("startVictoryCutscene", &Map_X5_1::startVictoryCutscene);
  expose("testing", &Map_X5_1::testing);
  expose("removeSquads", &Map_X5_1::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({cometsDone(), smallLossesFailed()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X5_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 1000);
  sm.gainGold(0, 250, "steam");
  sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
  sm.sleep(0, "startIntroCutscene");
}

// A building's captured and destroyed registrations share one id: whichever comes
// first takes the building and removes both.
void Map_X5_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToVictory and transitionToFail remove it
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);
  sm.addOnUnitCapturedTrigger(0, Units::N_BUILDING_OCCUPIED, -1, "onOutpostGotten",
                              "onOutpostGotten");
  sm.addOnUnitDestroyedTrigger(1, Units::N_BUILDING_OCCUPIED, -1, "onOutpostGotten",
                               "onOutpostGotten");
  sm.addOnUnitCapturedTrigger(0, Units::L_BUILDING_AIRFIELD, -1, "onAirfieldGotten",
                              "onAirfieldGotten");
  sm.addOnUnitDestroyedTrigger(1, Units::L_BUILDING_AIRFIELD, -1, "onAirfieldGotten",
                               "onAirfieldGotten");
  sm.addOnUnitPurchasedTrigger(0, "onUnitBought", "onUnitBought");
  sm.addOnUnitDestroyedTrigger(0, -1, -1, "onPlayerUnitDestroyed", "onPlayerUnitDestroyed");
  addAiOrdersTrigger();
}

// The wave squads get their orders with their spawn, never here.
void Map_X5_1::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X5_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_1_INTRO_FLAVOR1, 5);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_1_INTRO_FLAVOR2, 3, 15, 0.7, 6);
  sm.revealBlackFog(3, 15, 1);
  sm.revealBlackFog(3, 12, 1);
  sm.wait(1);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_1_INTRO_FLAVOR3, 6);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_1_INTRO_FLAVOR4, 17, 15, 0.7, 6);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  startTheMission();
}

// The retreat's three missions wait for the outpost. A building taken during the intro
// stays taken; the loss allowance is set only while its mission has not opened (it
// opens with the outpost, which may fall during the intro).
void Map_X5_1::startTheMission() {
  openMission(missionIds::getOutpost);
  openMission(missionIds::getAirfield);
  sm.setMissionInfinitCount(missionIds::retreat, true);
  sm.setMissionReverseCount(missionIds::smallLosses, true);
  sm.setMaxMissionProgress(missionIds::destroyComets, cometsToDestroy);
  if (sm.getMissionStatus(missionIds::smallLosses) == MissionStatus::NOT_STARTED) {
    utils.setMissionProgress(missionIds::smallLosses, playerUnitsAllowedToLose, 0);
  }
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Outpost, airfield and the retreat
// =============================================================================================

void Map_X5_1::onBuildingGotten(int missionId, std::string_view triggerId) {
  sm.removeTrigger(triggerId);
  utils.setMissionStatus(missionId, MissionStatus::ACCOMPLISHED);
}

void Map_X5_1::onAirfieldGotten() {
  onBuildingGotten(missionIds::getAirfield, "onAirfieldGotten");
}

void Map_X5_1::onOutpostGotten() {
  onBuildingGotten(missionIds::getOutpost, "onOutpostGotten");
  playRetreatCutscene();
  openMission(missionIds::retreat);
  openMission(missionIds::destroyComets, cometsToDestroy, cometsDone());
  openMission(missionIds::smallLosses);
  shutDownPurchases();
  sm.addOnUnitDestroyedTrigger(1, Units::L_TANK_CRUISER_COMET, -1, "onCometDestroyed",
                               "onCometDestroyed");
  // Stored before the schedule starts, so a save at any later point resumes it.
  startReinforcementsRound = storeValue("startReinforcementsRound", sm.getCurrentRound());
  sm.addOnTurnStartTrigger(1, -1, -1, "spawnEnemyReinforcements", "spawnEnemyReinforcements");
  addRetreatZoneTrigger();
}

void Map_X5_1::playRetreatCutscene() {
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X5_1_PRIMARY2_FLAVOR1);
  spawnTheUnits(enemyReinforcements1, enemySquadIds::enemyReinforcements1);
  sm.wait(4);
  utils.hideDialogue();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_1_PRIMARY2_FLAVOR2, 12, 2, 0.7, 5);
  sm.displaySubtitle(Text::T_CAMP_X5_1_PRIMARY2_FLAVOR3);
  sm.revealFogOfWar(12, 2, 3, true);
  sm.wait(3);
  sm.revealFogOfWar(12, 2, 3, false);
  sm.wait(1);
  sm.moveCameraEx(17, 15, 0.7, 5, true);
  utils.hideDialogue();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_1_PRIMARY2_FLAVOR4, 3, 15, 0.7, 6);
  utils.endCutscene();
}

// Every test, Allied and Axis template, up to the last Axis one.
void Map_X5_1::shutDownPurchases() {
  const bool outpostStands = units.getUnitById(enemyBuildingIds::outpost) != nullptr;
  for (int templateId = 1; templateId <= Units::X_BUILDING_AIRFIELD; ++templateId) {
    sm.removeReinforcementsFromBase(playerDepotId, templateId);
    if (outpostStands) sm.removeReinforcementsFromBase(enemyBuildingIds::outpost, templateId);
    sm.disableInteractionButton(InteractionButton::REINFORCEMENT + templateId);
  }
  sm.disableInteractionButton(InteractionButton::FOLDING_INFANTRY);
  sm.disableInteractionButton(InteractionButton::FOLDING_TANKS);
  sm.disableInteractionButton(InteractionButton::FOLDING_AIR);
  sm.disableComponent(playerDepotId, ComponentType::DEALER, 0);
  sm.disableComponent(enemyBuildingIds::outpost, ComponentType::DEALER, 0);
}

// Re-armed after each unit has gone, so a unit's drive across the zone fires nothing.
void Map_X5_1::addRetreatZoneTrigger() {
  sm.addOnEnterTileTrigger(18, 9, 0, -1, -1, true, "onRetreatZoneReached",
                           "onRetreatZoneReached");
  sm.addTriggerRadius("onRetreatZoneReached", 19, 17, 5);
  sm.addTriggerRadius("onRetreatZoneReached", 18, 11, 1);
}

// A squad spawned again gets the three orders again, behind those it still has.
void Map_X5_1::spawnTheUnits(const WaveTable& wave, int squadId) {
  for (std::size_t i = 0; i < wave.size() && i < enemySpawnPos.size(); ++i) {
    sm.spawnUnit(1, wave[i], enemySpawnPos[i].x, enemySpawnPos[i].y, squadId);
  }
  int orderId = sm.addOrder(squadId, -1, -1, findLeaderCar(), 4, AiOrder::ATTACK);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  orderId = sm.addOrder(squadId, 15, 14, -1, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.addOrder(squadId, 15, 14, -1, 2, AiOrder::DEFEND);
}

// Wave 2 three rounds after the outpost fell, wave 3 from six to ten rounds after.
void Map_X5_1::spawnEnemyReinforcements(int /*playerId*/, int /*turnId*/, int roundId) {
  const int r = startReinforcementsRound;
  if (roundId == r + 3) {
    spawnTheUnits(enemyReinforcements2, enemySquadIds::enemyReinforcements2);
  } else if (roundId >= r + 6) {
    spawnTheUnits(enemyReinforcements3, enemySquadIds::enemyReinforcements3);
    if (roundId > r + 9) sm.removeTrigger("spawnEnemyReinforcements");
  }
}

void Map_X5_1::onCometDestroyed() {
  utils.incrementMissionProgress(missionIds::destroyComets);
  utils.missionProgressFunction(missionIds::destroyComets, cometsDone());
}

Cutscene Map_X5_1::cometsDone() {
  return Cutscene::of("cometMissionDone", this, &Map_X5_1::cometMissionDone);
}

void Map_X5_1::cometMissionDone() {
  sm.removeTrigger("onCometDestroyed");
  utils.setMissionStatus(missionIds::destroyComets, MissionStatus::ACCOMPLISHED);
}

void Map_X5_1::onUnitBought() {
  writeThrough("totalPlayerUnits", totalPlayerUnits, totalPlayerUnits + 1);
}

// Every loss but the leader car's counts toward totalPlayerUnits, buildings and
// emplacements included; so that count can reach 0 with units still on the map, and the
// map ends only when the engine finds no counted unit left.
void Map_X5_1::onPlayerUnitDestroyed(const UnitPtr& unit) {
  if (!unit || unit->getTemplateId() == Units::X_LEADER_CAR) return;
  writeThrough("totalPlayerUnits", totalPlayerUnits, totalPlayerUnits - 1);
  if (noCountingUnitLeft()) {
    const bool someoneGotOut = sm.getMissionProgress(missionIds::retreat) > 0;
    sm.runForPlayer(0, someoneGotOut ? "transitionToVictory" : kTransitionToFail);
  }
  if (sm.getMissionStatus(missionIds::smallLosses) == MissionStatus::IN_PROGRESS) {
    utils.decrementMissionProgress(missionIds::smallLosses);
    utils.missionProgressFunction(missionIds::smallLosses, smallLossesFailed());
  }
}

Cutscene Map_X5_1::smallLossesFailed() {
  return Cutscene::of("smallLossesMissionFailed", this, &Map_X5_1::smallLossesMissionFailed);
}

void Map_X5_1::smallLossesMissionFailed() {
  utils.setMissionStatus(missionIds::smallLosses, MissionStatus::FAILED);
}

// One unit at a time: the zone is off while the unit drives out, and comes back only
// if units are left.
void Map_X5_1::onRetreatZoneReached(int /*tileX*/, int /*tileY*/, int /*playerId*/,
                                    int /*unitTemplateId*/, int unitId) {
  sm.retainUnit(unitId);
  writeThrough("totalPlayerUnits", totalPlayerUnits, totalPlayerUnits - 1);
  utils.incrementMissionProgress(missionIds::retreat);
  utils.startCutscene();
  sm.removeTrigger("onRetreatZoneReached");
  sm.wait(0.01);
  sm.moveUnitEx(unitId, 18, 17, false);
  sm.wait(4);
  sm.removeUnitEx(unitId, true);
  utils.endCutscene();
  if (noCountingUnitLeft()) {
    startVictoryCutscene();
  } else {
    sm.showMissionStatus(missionIds::retreat);
    addRetreatZoneTrigger();
  }
  sm.releaseUnit(unitId);
}

bool Map_X5_1::noCountingUnitLeft() {
  engine::IntList playerAndIgnored{0};
  playerAndIgnored.insert(playerAndIgnored.end(), nonCountingTemplates.begin(),
                          nonCountingTemplates.end());
  return sm.noUnitsLeftExt(playerAndIgnored);
}

// Placed units only: the car is part of the map's data, never spawned.
int Map_X5_1::findLeaderCar() {
  for (int id = 0; id <= 200; ++id) {
    const UnitPtr u = units.getUnitById(id);
    if (u && u->getPlayerId() == 0 && u->getTemplateId() == Units::X_LEADER_CAR) return id;
  }
  return -1;
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X5_1::transitionToVictory() {
  sm.removeTrigger(kShowCutscenes);
  sm.runForPlayer(0, "startVictoryCutscene");
}

// The retreat's reward grows with the units that got out.
void Map_X5_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // it began already, or the leader car was lost
  utils.setMissionStatus(missionIds::retreat, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_1_VICTORY_FLAVOR1, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_1_VICTORY_FLAVOR2, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  sm.setMissionXp(missionIds::retreat, 50 + 10 * sm.getMissionProgress(missionIds::retreat));
  victoryEndGame();
}

void Map_X5_1::victoryEndGameSteps() {
  utils.hideDialogue();
  utils.missionCheckerAccomplish(missionIds::smallLosses);
  showEndingText(Text::T_MISSION_VICTORY);
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X5_1::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 1, 1, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 2, 1, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 3, 1, 42);
}

void Map_X5_1::removeSquads() {}

// =============================================================================================
// Saved values
// =============================================================================================

void Map_X5_1::storeValues() {
  totalPlayerUnits = storeValue("totalPlayerUnits", totalPlayerUnits);
  startReinforcementsRound = storeValue("startReinforcementsRound", startReinforcementsRound);
}

void Map_X5_1::loadValues() {
  totalPlayerUnits = readValue<int>("totalPlayerUnits");
  startReinforcementsRound = readValue<int>("startReinforcementsRound");
}

void registerMap_X5_1(engine::MapRegistry& registry) { registry.add<Map_X5_1>("Map_X5_1"); }

}  // namespace maps
