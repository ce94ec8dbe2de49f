#include "maps/axis/Map_X4_1.h"

#include "shared/constants.h"

namespace maps {

Map_X4_1::Map_X4_1(const engine::EngineInterfaces& engine) : MissionScript("Map_X4_1", engine) {
  expose("onGameStart", &Map_X4_1::onGameStart);
  expose("startIntroCutscene", &Map_X4_1::startIntroCutscene);
  expose("addAiOrders", &Map_X4_1::addAiOrders);
  expose("checkForEnd", &Map_X4_1::checkForEnd);
  expose("onAirfieldDestroyed", &Map_X4_1::onAirfieldDestroyed);
  expose("onOutpostCaptured", &Map_X4_1::onOutpostCaptured);
  expose("testing", &Map_X4_1::testing);
  expose("removeSquads", &Map_X4_1::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({victoryCutscene()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X4_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  sm.gainGold(0, 500);
  // The airfields are to be destroyed, the outpost taken.
  utils.setCanBeCaptured(buildingIds::upperAirfield, false);
  utils.setCanBeCaptured(buildingIds::lowerAirfield, false);
  utils.setIsAttackable(buildingIds::outpost, false);
  sm.revealFogOfWar(15, 4, 4, true);
  sm.sleep(0, "startIntroCutscene");
}

// No game-resume trigger: there is nothing to read back.
void Map_X4_1::setTriggers() {
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnUnitDestroyedTrigger(0, -1, -1, "checkForEnd", "checkForEnd");
  sm.addOnUnitDestroyedTrigger(1, Units::X_BUILDING_AIRFIELD, -1, "onAirfieldDestroyed",
                               "onAirfieldDestroyed");
  sm.addOnUnitCapturedTrigger(0, Units::N_BUILDING_OCCUPIED, -1, "onOutpostCaptured",
                              "onOutpostCaptured");
  addAiOrdersTrigger();
}

// A squad whose list has run empty gets its DEFEND orders again, in table order.
void Map_X4_1::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const engine::ObjectListPtr& allMainOrderData) {
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro: the landing around (15, 4)
// =============================================================================================

void Map_X4_1::startIntroCutscene() {
  utils.startCutscene();
  // The second kind of drop is the player's only while the intro plays.
  sm.enableGlobalAbilityButton(GlobalAbility::PARATROOPER_NO_ENGI);
  sm.displaySubtitle(Text::T_CAMP_X4_1_INTRO_FLAVOR1);
  utils.antiRush();
  for (int row = 1; row <= 3; ++row) {
    paratroopUnit(row);
    sm.wait(1.5);
    paratroopUnit2(row);
    sm.wait(1.5);
  }
  utils.hideDialogue();

  sm.displaySubtitle(Text::T_CAMP_X4_1_INTRO_FLAVOR2);
  sm.moveCameraEx(14, 15, 0.7, 5, true);
  utils.markUnit(14, 15, 1, 2, 0);
  utils.hideDialogue();

  sm.displaySubtitle(Text::T_CAMP_X4_1_INTRO_FLAVOR3);
  sm.moveCameraEx(12, 20, 0.7, 5, true);
  utils.markUnit(12, 20, 1, 2, 0);
  utils.hideDialogue();

  utils.displaySubtitleWithCamMove(Text::T_CAMP_X4_1_INTRO_FLAVOR4, 4, 7, 0.7, 7);
  sm.displaySubtitle(Text::T_CAMP_X4_1_INTRO_FLAVOR5);
  utils.markUnit(4, 7, 1, 5, 0);
  utils.hideDialogue();

  utils.displaySubtitleWithCamMove(Text::T_SUBTITLE_INTRO_END_1, 15, 4, 0.7, 7);
  sm.disableGlobalAbilityButton(GlobalAbility::PARATROOPER_NO_ENGI);
  sm.revealFogOfWar(15, 4, 4, false);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  startTheMission();
}

// Rows are numbered from 1.
void Map_X4_1::paratroopUnit(int row) {
  dropRow(introParatrooper.at(row - 1), GlobalAbility::PARATROOPER);
}

void Map_X4_1::paratroopUnit2(int row) {
  dropRow(introParatrooper2.at(row - 1), GlobalAbility::PARATROOPER_NO_ENGI);
}

void Map_X4_1::dropRow(const ShortSpawnRow& row, int globalAbilityId) {
  sm.runAbility(0, row.templateId, -1, globalAbilityId, row.tileX, row.tileY, 0);
}

// An airfield destroyed during the intro stays counted (both of them win at once), and an
// outpost taken then stays taken.
void Map_X4_1::startTheMission() {
  openMission(missionIds::destroyAirfields, airfieldsToDestroy, victoryCutscene());
  openMission(missionIds::capOutpost);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Airfields and outpost
// =============================================================================================

// The first airfield shows the progress popup; the second queues the victory.
void Map_X4_1::onAirfieldDestroyed() {
  utils.incrementMissionProgress(missionIds::destroyAirfields);
  utils.missionProgressFunction(missionIds::destroyAirfields, victoryCutscene());
}

Cutscene Map_X4_1::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X4_1::startVictoryCutscene);
}

// Once: a later capture of another occupied building gives nothing.
void Map_X4_1::onOutpostCaptured() {
  sm.removeTrigger("onOutpostCaptured");
  utils.setMissionStatus(missionIds::capOutpost, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  for (int templateId : playerReinforcements) sm.spawnUnit(0, templateId, 4, 7, 0);
  utils.endCutscene();
  sm.gainGold(0, 1750);
}

// =============================================================================================
// Victory
// =============================================================================================

// The outpost mission keeps whatever status it has.
void Map_X4_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // every unit was lost first
  utils.setMissionStatus(missionIds::destroyAirfields, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_1_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_1_VICTORY_FLAVOR2, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat
// =============================================================================================

// A held outpost (an occupied building) counts as a unit left.
void Map_X4_1::checkForEnd() {
  engine::IntList playerAndIgnored{0};
  playerAndIgnored.insert(playerAndIgnored.end(), nonCountingTemplates.begin(),
                          nonCountingTemplates.end());
  if (sm.noUnitsLeftExt(playerAndIgnored)) transitionToFail();
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X4_1::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 1, 1, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 2, 1, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 3, 1, 42);
}

void Map_X4_1::removeSquads() {}

void registerMap_X4_1(engine::MapRegistry& registry) { registry.add<Map_X4_1>("Map_X4_1"); }

}  // namespace maps
