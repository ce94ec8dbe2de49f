// Utils: controller prompts and tutorial step aids.
//
// A tutorial step opens one tile and marks it. With a game pad the prompt
// waits for the cursor to reach the tile (trigger "cursorOverUnit"), then
// shows the button to press and counts its releases (trigger
// "removeControllerButtonGfx"); without one the pointing finger shows the way.
#include "shared/constants.h"
#include "shared/utils.h"

namespace {

// Selection and attack or move steps share this id, so cursorOver can remove the watch without
// knowing which kind of step set it.
constexpr std::string_view kTileTrigger = "cursorOverUnit";
constexpr std::string_view kReleaseTrigger = "removeControllerButtonGfx";
// Handlers are reached by name, so these strings must match the names given in registerCallbacks.
constexpr std::string_view kSinglePressHandler = "cursorOverUnitSinglePressDisable";
constexpr std::string_view kDoublePressHandler = "cursorOverUnitDoublePressDisable";
constexpr double kButtonScale = 0.2;
constexpr double kFingerScale = 1.5;
constexpr double kFingerClickInterval = 1.5;

// With a game pad, a step waits for the cursor to reach its tile and then asks
// for one press (a selection) or two (a move or attack: select, then confirm,
// with the cursor free to travel). Both give false without a game pad, where
// the finger shows the way instead.
bool watchTileForSelection(engine::ScriptManager& sm, int x, int y) {
  if (!sm.isControllerConnected()) return false;
  sm.addOnControllerSelectedTileTrigger(x, y, kSinglePressHandler, kTileTrigger);
  return true;
}

bool watchTileForAttackOrMove(engine::ScriptManager& sm, int x, int y) {
  if (!sm.isControllerConnected()) return false;
  sm.addOnControllerSelectedTileTrigger(x, y, kDoublePressHandler, kTileTrigger);
  // An earlier prompt may have left the cursor switched off through cursorOver or a release
  // handler, and this step needs it to reach the tile.
  sm.setControllerCursorEnabled(true);
  return true;
}

}  // namespace

// Stores how many releases the prompt needs and picks the release handler by name. The choice of
// handler is how enableCursor survives until the button is released, as the callback itself gets
// no such argument.
void Utils::showControllerButtonGfx(int button, int pressesNeeded, int x, int y,
                                    bool enableCursor) {
  sm_.showControllerButtonAtTile(button, x, y, kButtonScale);
  controllerButtonPressesNeeded = pressesNeeded;
  sm_.addOnControllerButtonReleasedTrigger(
      button, enableCursor ? "removeControllerButtonGfxEnable" : "removeControllerButtonGfxDisable",
      kReleaseTrigger);
}

// Sets the cursor on every counted release, not just on the one that completes the prompt.
void Utils::removeControllerButtonGfxEnable() {
  removeControllerButtonGfx();
  sm_.setControllerCursorEnabled(true);
}

void Utils::removeControllerButtonGfxDisable() {
  removeControllerButtonGfx();
  sm_.setControllerCursorEnabled(false);
}

// Counts one release. With two needed, the first raises the count to 1 and the button stays; the
// second reaches 2, hides it and ends the watch.
void Utils::removeControllerButtonGfx() {
  ++controllerButtonPressedCount;
  if (controllerButtonPressedCount >= controllerButtonPressesNeeded) {
    sm_.hideControllerButton();
    // Without this, later releases would go on being counted after the prompt has gone. Both
    // counters return to zero so that the next prompt starts afresh.
    sm_.removeTrigger(kReleaseTrigger);
    controllerButtonPressedCount = 0;
    controllerButtonPressesNeeded = 0;
  }
}

void Utils::cursorOverUnitSinglePress(int x, int y, bool enableCursor) {
  // Runs before the button is shown: it clears the markers and drops the tile watch, so moving
  // over the tile again does not open a second prompt.
  cursorOver();
  showControllerButtonGfx(ControllerButton::FACE_DOWN, 1, x, y, enableCursor);
}

void Utils::cursorOverUnitDoublePress(int x, int y, bool enableCursor) {
  cursorOver();
  showControllerButtonGfx(ControllerButton::FACE_DOWN, 2, x, y, enableCursor);
}

// The form the tile trigger calls: it supplies only the tile, so the cursor choice is fixed here.
void Utils::cursorOverUnitSinglePressDisable(int x, int y) {
  cursorOverUnitSinglePress(x, y, false);
}

void Utils::cursorOverUnitDoublePressDisable(int x, int y) {
  cursorOverUnitDoublePress(x, y, false);
}

// Ends the waiting half of a step. The cursor stays off until a release handler, a new attack or
// move step, or a newly connected game pad switches it on.
void Utils::cursorOver() {
  hideAllMarkers();
  sm_.setControllerCursorEnabled(false);
  sm_.removeTrigger(kTileTrigger);
}

// Called at the start of tutorialFunctionInit whether or not a game pad is in use, so a tile the
// cursor never reached does not keep its watch into the next step.
void Utils::cleanupController() {
  sm_.removeTrigger(kTileTrigger);
  sm_.hideControllerButton();
}

void Utils::checkControllerAndHideButton() {
  if (sm_.isControllerConnected()) sm_.hideControllerButton();
}

void Utils::onControllerConnect() {
  sm_.setControllerCursorEnabled(true);
  // The finger is the aid for playing without a game pad, so it goes once one is connected.
  sm_.hideFinger();
}

void Utils::onControllerDisconnect() { sm_.hideControllerButton(); }

void Utils::tutorialSelectionPreparation(int x, int y) {
  sm_.disableAllTilesExcept(x, y);
  sm_.showMarkerAt(x, y);
  // The watch reports false when no game pad is connected, and only then does the finger appear.
  if (!watchTileForSelection(sm_, x, y)) {
    sm_.showFingerAtTile(x, y, kFingerScale);
    sm_.loopFingerClicks(kFingerClickInterval);
  }
}

void Utils::tutorialSelectionPreparationScaleMarker(int x, int y, double scale) {
  sm_.disableAllTilesExcept(x, y);
  sm_.showScaledMarkerAt(x, y, scale);
  // The result is ignored on purpose of this variant: without a game pad the player gets the
  // marker alone, with no finger.
  watchTileForSelection(sm_, x, y);
}

void Utils::tutorialSelectionPreparationNoFinger(int x, int y) {
  tutorialSelectionPreparationScaleMarker(x, y, 1);
}

// Opens a further tile beside those already open, so it belongs after a preparation call; that
// call closes all tiles but its own.
void Utils::tutorialSelectionPreparationAddTile(int x, int y, bool needsMarker) {
  sm_.enableAdditionalTile(x, y);
  if (needsMarker) sm_.showMarkerAt(x, y);
  watchTileForSelection(sm_, x, y);
}

void Utils::tutorialAttackOrMovePreparation(int x, int y) {
  sm_.disableAllTilesExcept(x, y);
  sm_.showMarkerAt(x, y);
  if (!watchTileForAttackOrMove(sm_, x, y)) {
    // Moves the finger without giving a scale, unlike the selection step, which places it with
    // kFingerScale.
    sm_.moveFingerToTile(x, y);
    sm_.loopFingerClicks(kFingerClickInterval);
  }
}

void Utils::tutorialAttackOrMovePreparationScaleMarker(int x, int y, double scale) {
  sm_.disableAllTilesExcept(x, y);
  sm_.showScaledMarkerAt(x, y, scale);
  watchTileForAttackOrMove(sm_, x, y);
}

void Utils::tutorialAttackOrMovePreparationNoFinger(int x, int y) {
  tutorialAttackOrMovePreparationScaleMarker(x, y, 1);
}

void Utils::tutorialAttackOrMovePreparationAddTile(int x, int y, bool needsMarker) {
  sm_.enableAdditionalTile(x, y);
  if (needsMarker) sm_.showMarkerAt(x, y);
  watchTileForAttackOrMove(sm_, x, y);
}

// Clears the previous step before the next is prepared: tiles are closed except 0,0, the finished
// trigger is removed and the controller aids are taken down. The short wait happens only when a
// subtitle was dismissed.
void Utils::tutorialFunctionInit(std::string_view triggerName, bool removeSubtitle,
                                 bool removeMarker) {
  sm_.disableAllTilesExcept(0, 0);
  sm_.removeTrigger(triggerName);
  cleanupController();
  if (removeSubtitle) {
    sm_.dismissSubtitle();
    sm_.wait(0.25);
  }
  if (removeMarker) sm_.removeAllMarkers();
}

void Utils::tutorialEnableAndHighlightButton(int button) {
  sm_.wait(0.25);
  // Enabling does not lift a block, as tutorialEnableAndBlockButton relies on, so the block is
  // removed separately.
  sm_.unblockInteractionButton(button);
  sm_.enableInteractionButton(button);
  sm_.startHighlightingInteractionButton(button);
}

void Utils::tutorialEnableAndBlockButton(int button) {
  sm_.enableInteractionButton(button);
  sm_.blockInteractionButton(button);
}

void Utils::tutorialDisableButton(int button) {
  // The highlight is a state of its own and is ended before the button is disabled.
  sm_.stopHighlightingInteractionButton(button);
  sm_.disableInteractionButton(button);
}

// Unlike tutorialDisableButton, this leaves the enabled state as it was and only adds the block.
void Utils::tutorialBlockButton(int button) {
  sm_.stopHighlightingInteractionButton(button);
  sm_.blockInteractionButton(button);
}
