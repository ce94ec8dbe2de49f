/*
 * Carries the steps that frame a tutorial: setup, intro, offering units, ending the turn and
 * victory. Control passes mostly by name: a step hands the engine a callback's name as text, and
 * the engine calls the method exposed under it when the event comes. beginStartSequence has to run
 * before playIntro, because the intro ends by opening the mission created there and then leads
 * into the map's firstExplanations. At the end of a turn, offerEndOfTurn schedules skipEnemyTurn,
 * which in turn schedules the map's next turn. The loop steps share counter, which they raise but
 * do not reset.
 */
#include "maps/tutorial/tutorial_script.h"

#include "shared/constants.h"
#include "shared/text.h"

namespace maps {

TutorialScript::TutorialScript(std::string name, const engine::EngineInterfaces& engine,
                               int experience)
    : MissionScript(std::move(name), engine),
      missions{{missionIds::followInstructions, true, Text::T_TUTORIAL_PRIMARY, experience}} {
  // A tutorial keeps nothing through a save.
  utils.keepQueueInSave(false);
  // enableSelection and the clean-up registrations refer to these two methods by text, so the
  // names are exposed at construction, before a step can use them. skipEnemyTurn is not among
  // them: a map that calls offerEndOfTurn must also call exposeSkipEnemyTurn.
  expose(std::string(kRemoveMarker), &TutorialScript::removeMarker);
  expose(std::string(kSinglePressEnable), &TutorialScript::cursorOverUnitSinglePressEnable);
}

// =============================================================================================
// Initialisation
// =============================================================================================

void TutorialScript::beginStartSequence() {
  utils.createMissions(missions);
  sm.gainGold(0, 1500);
  // From here on a step has to open what it needs; offerEndOfTurn, for one, gives the end-turn
  // button back.
  sm.disableAICalculation();
  sm.disableEndTurnButton();
  sm.disableAllInteractionButtons();
  sm.disableGlobalAbilityMenu();
}

void TutorialScript::disableSkipButtons() {
  sm.disableSkipReplayButton();
  sm.disableSkipCutsceneButton();
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void TutorialScript::playIntro(std::span<const TimedLine> lines) {
  utils.startCutscene();
  for (const TimedLine& line : lines) utils.displaySubtitleWithDuration(line.textKey, line.seconds);
  utils.endCutscene();
  // The tiles are closed before the virtual call, so a map's override of startTheMission also
  // begins with them closed.
  sm.disableAllTilesExcept(0, 0);
  startTheMission();
}

void TutorialScript::startTheMission() {
  openMission(missionIds::followInstructions);
  sm.wait(3);
  firstExplanations();
}

// =============================================================================================
// Loop steps
// =============================================================================================

void TutorialScript::enableSelection(int unitId, int tileX, int tileY,
                                     std::string_view callbackName) {
  sm.enableAdditionalTile(tileX, tileY);
  sm.showMarkerAt(tileX, tileY);
  if (sm.isControllerConnected()) {
    sm.addOnControllerSelectedTileTrigger(tileX, tileY, kSinglePressEnable, kCursorOverUnit);
  }
  // The callback's name doubles as the trigger id, so all units offered in one pass share an id
  // and selecting one of them leads to the same step.
  sm.addOnUnitSelectedTrigger(0, -1, unitId, callbackName, callbackName);
  ++counter;
}

// A missing unit, or one already on its target, leaves counter as it was. A caller that zeroes
// counter before its pass can therefore read 0 as nothing left to move. With target (7, 3), a unit
// on (4, 6) is offered at (4, 6) and counted; once on (7, 3) it is passed over.
void TutorialScript::enableSelectionForMoving(int unitId, int targetX, int targetY,
                                              std::string_view callbackName) {
  const engine::UnitPtr unit = units.getUnitById(unitId);
  // A unit the map does not hold has nothing to offer.
  if (!unit) return;
  const int x = unit->getX();
  const int y = unit->getY();
  if (x == targetX && y == targetY) return;
  enableSelection(unitId, x, y, callbackName);
}

// =============================================================================================
// Clean-up and controller callbacks
// =============================================================================================

void TutorialScript::removeMarker() {
  sm.removeTrigger(kRemoveMarker);
  sm.removeAllMarkers();
}

void TutorialScript::cursorOverUnitSinglePressEnable(int tileX, int tileY) {
  utils.cursorOverUnitSinglePress(tileX, tileY, true);
}

// =============================================================================================
// End of a player turn
// =============================================================================================

void TutorialScript::offerEndOfTurn(std::string_view textKey) {
  utils.tutorialFunctionInit("endOfTurn", true, true);
  sm.displaySubtitle(textKey);
  utils.antiRush();
  sm.enableEndTurnButton();
  sm.startHighlightingEndTurnButton();
  if (sm.isControllerConnected()) {
    utils.showControllerButtonGfx(ControllerButton::FACE_UP, 1, 5, 6, false);
  }
  // Scheduled while player 0 still has the turn, so that it is already waiting when player 1's
  // turn begins.
  sm.runForPlayer(1, "skipEnemyTurn");
}

void TutorialScript::exposeSkipEnemyTurn() {
  expose("skipEnemyTurn", &TutorialScript::skipEnemyTurn);
}

void TutorialScript::skipEnemyTurn() {
  sm.endTurn();
  sm.dismissSubtitle();
  // Round 0 leads to the second player turn and round 1 to the third; from round 2 on nothing is
  // scheduled. The map must expose both start names.
  const int round = sm.getCurrentRound();
  if (round == 0) {
    sm.runForPlayer(0, "startSecondPlayerTurn");
  } else if (round == 1) {
    sm.runForPlayer(0, "startThirdPlayerTurn");
  }
}

// =============================================================================================
// Victory
// =============================================================================================

void TutorialScript::playVictory(std::span<const TimedLine> lines) {
  utils.setMissionStatus(missionIds::followInstructions, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  for (const TimedLine& line : lines) utils.displaySubtitleWithDuration(line.textKey, line.seconds);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  utils.endGame();
}

// =============================================================================================
// Registration shorthands
// =============================================================================================

void TutorialScript::cameraTo(int x, int y, double zoom, double seconds, bool block) {
  sm.moveCameraEx(x, y, zoom, seconds, block);
}

}  // namespace maps
