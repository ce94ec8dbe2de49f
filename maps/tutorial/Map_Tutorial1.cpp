/*
 * Leads the player through a fixed chain of lessons. A step sets up its prompt, then registers the
 * trigger whose callback is the next step, or calls that step directly when there is nothing to
 * wait for. Two loops, over the infantry's first moves and the anti-tank attacks, return to their
 * head until a pass offers no unit. Slots index parallel tables of unit ids and tiles, so a unit
 * and its places stay matched. The steps share little state: the counter of offered units, the ids
 * of the two anti-tank units and a flag for a one-time subtitle.
 */
#include "maps/tutorial/Map_Tutorial1.h"

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

namespace {

constexpr std::array<TutorialScript::TimedLine, 3> introLines{{
    {Text::T_TUTORIAL1_INTRO_FLAVOR1, 6},
    {Text::T_TUTORIAL1_INTRO_FLAVOR2, 5},
    {Text::T_TUTORIAL1_INTRO_FLAVOR3, 5},
}};
constexpr std::array<TutorialScript::TimedLine, 1> victoryLines{{
    {Text::T_TUTORIAL1_VICTORY_FLAVOR, 6},
}};

constexpr double kFingerScale = 1.5;
constexpr double kFingerClicks = 1.5;
constexpr double kDepotMarkerScale = 1.2;

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_Tutorial1::Map_Tutorial1(const engine::EngineInterfaces& engine)
    : TutorialScript("Map_Tutorial1", engine, 50) {
  // Triggers, sleep and runForPlayer reach the handlers by these strings, so a renamed handler has
  // to be changed here and wherever its name is passed. endFirstTurn is not in the list because
  // firstMoveInfantry calls it directly.
  expose("onGameStart", &Map_Tutorial1::onGameStart);
  expose("startIntroCutscene", &Map_Tutorial1::startIntroCutscene);
  expose("firstExplanations", &Map_Tutorial1::firstExplanations);
  expose("firstSelection", &Map_Tutorial1::firstSelection);
  expose("movePreviewExplanation", &Map_Tutorial1::movePreviewExplanation);
  expose("firstMoveDone", &Map_Tutorial1::firstMoveDone);
  expose("dmgPreview", &Map_Tutorial1::dmgPreview);
  expose("tankHasAttacked", &Map_Tutorial1::tankHasAttacked);
  expose("tankFortified", &Map_Tutorial1::tankFortified);
  expose("firstMoveInfantry", &Map_Tutorial1::firstMoveInfantry);
  expose("infantryFirstMoveSelected", &Map_Tutorial1::infantryFirstMoveSelected);
  expose("fortifyInfantry", &Map_Tutorial1::fortifyInfantry);
  expose("skipFirstEnemyTurn", &Map_Tutorial1::skipFirstEnemyTurn);
  expose("startSecondPlayerTurn", &Map_Tutorial1::startSecondPlayerTurn);
  expose("prepareInstantResupply", &Map_Tutorial1::prepareInstantResupply);
  expose("infantryResupplied", &Map_Tutorial1::infantryResupplied);
  expose("prepareAtSquadsAttack", &Map_Tutorial1::prepareAtSquadsAttack);
  expose("firstAttackInfantry", &Map_Tutorial1::firstAttackInfantry);
  expose("selectInfantryToCapture", &Map_Tutorial1::selectInfantryToCapture);
  expose("captureDepot", &Map_Tutorial1::captureDepot);
  expose("depotCaptured", &Map_Tutorial1::depotCaptured);
  expose("depotSelected", &Map_Tutorial1::depotSelected);
  expose("depotInSupplyMode", &Map_Tutorial1::depotInSupplyMode);
  expose("unitSupplied", &Map_Tutorial1::unitSupplied);
  expose("selectBuyTile", &Map_Tutorial1::selectBuyTile);
  expose("supplyWithTruck", &Map_Tutorial1::supplyWithTruck);
  expose("showSupplyCrates", &Map_Tutorial1::showSupplyCrates);
  expose("captureCrates", &Map_Tutorial1::captureCrates);
  expose("startVictoryCutscene", &Map_Tutorial1::startVictoryCutscene);
  expose("removeMarkerAndFinger", &Map_Tutorial1::removeMarkerAndFinger);
  expose("removeMarkerFingerSubs", &Map_Tutorial1::removeMarkerFingerSubs);
}

void Map_Tutorial1::onGameStart() {
  beginStartSequence();
  disableSkipButtons();
  // Covers all four of the player's units; no later step enables this component again, so it stays
  // off for the whole tutorial.
  for (int slot : {player::mg, player::at1, player::at2, player::tank}) {
    sm.disableComponent(bySlot(playerUnitIds, slot), ComponentType::CHARGE, 0);
  }
  if (sm.isControllerConnected()) sm.setControllerCursorPosition(2, 13);
  // The depot is to be captured, not destroyed.
  utils.setIsAttackable(enemy::depot, false);
  // The intro is started by name, not by a direct call, so startIntroCutscene has to stay exposed.
  sm.sleep(0, "startIntroCutscene");
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_Tutorial1::startIntroCutscene() { playIntro(introLines); }

// =============================================================================================
// First turn: select, move, attack, fortify
// =============================================================================================

void Map_Tutorial1::firstExplanations() {
  const Tile& tank = bySlot(playerUnitsStart, player::tank);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR1, 6);
  sm.showMarkerAt(tank.x, tank.y);
  // Leaves the tank's start tile as the only open one, so that the pick the player can make is the
  // one the trigger below waits for.
  sm.disableAllTilesExcept(tank.x, tank.y);
  // The finger appears only without mouse control, and firstSelection hides it under the same
  // condition; the two checks belong together.
  if (sm.isMouseControl()) {
    sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR2_PC);
  } else {
    sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR2);
    sm.showFingerAtTile(tank.x, tank.y, kFingerScale);
    sm.loopFingerClicks(kFingerClicks);
  }
  // The last two arguments are the callback and the trigger's own name. Giving both the name of
  // the next step lets that step remove the trigger that started it.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_TANK_MEDIUM_PANZER_IV, -1, "firstSelection",
                              "firstSelection");
}

void Map_Tutorial1::firstSelection() {
  const bool mouse = sm.isMouseControl();
  if (!mouse) sm.hideFinger();
  utils.tutorialFunctionInit("firstSelection", true, true);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(mouse ? Text::T_TUTORIAL1_PRIMARY_FLAVOR3_PC
                           : Text::T_TUTORIAL1_PRIMARY_FLAVOR3);
  if (mouse) {
    utils.tutorialSelectionPreparationNoFinger(tankMoveOrder.x, tankMoveOrder.y);
  } else {
    utils.tutorialSelectionPreparation(tankMoveOrder.x, tankMoveOrder.y);
  }
  cameraTo(tankMoveOrder.x, tankMoveOrder.y, 0.8, 2);
  // This waits for the tile to be picked, not for the move. The arrival is awaited separately, by
  // the trigger that movePreviewExplanation registers.
  sm.addOnTileSelectedTrigger(tankMoveOrder.x, tankMoveOrder.y, 0, "movePreviewExplanation",
                              "movePreviewExplanation");
}

// The tile was picked once: the move preview shows, and a second pick confirms.
void Map_Tutorial1::movePreviewExplanation() {
  const bool mouse = sm.isMouseControl();
  if (!mouse) sm.hideFinger();
  utils.tutorialFunctionInit("movePreviewExplanation", true, true);
  sm.displaySubtitle(mouse ? Text::T_TUTORIAL1_PRIMARY_FLAVOR4_PC
                           : Text::T_TUTORIAL1_PRIMARY_FLAVOR4);
  // Input stays locked through the one-second wait and until the tile limit and the pointer are in
  // place, so a hasty second pick cannot confirm the move before the prompt is ready.
  utils.disablePlayerInteraction();
  sm.wait(1);
  sm.disableAllTilesExcept(tankMoveOrder.x, tankMoveOrder.y);
  // A connected controller is tested first and so takes precedence over mouse control. Each case
  // gets one kind of pointer: the controller's tile trigger, a marker for the mouse, or the
  // finger.
  if (sm.isControllerConnected()) {
    sm.addOnControllerSelectedTileTrigger(tankMoveOrder.x, tankMoveOrder.y, kSinglePressDisable,
                                          kCursorOverUnit);
  } else if (mouse) {
    sm.showMarkerAt(tankMoveOrder.x, tankMoveOrder.y);
  } else {
    sm.showFingerAtTile(tankMoveOrder.x, tankMoveOrder.y, kFingerScale);
    sm.loopFingerClicks(kFingerClicks);
  }
  utils.enablePlayerInteraction();
  // Stays registered: the tile is never opened again after the move.
  sm.addOnTileDeselectedTrigger(tankMoveOrder.x, tankMoveOrder.y, 0, "removeMarkerFingerSubs",
                                "removeMarkerFingerSubs");
  // The arrival is awaited on the tank's tile in playerUnitsFirstMove, not on tankMoveOrder, the
  // tile the player picks. If the tank did not enter that tile, firstMoveDone would not run and
  // the lesson would go no further.
  const Tile& stop = bySlot(playerUnitsFirstMove, player::tank);
  sm.addOnEnterTileTrigger(stop.x, stop.y, 0, Units::TUT_X_TANK_MEDIUM_PANZER_IV, -1, true,
                           "firstMoveDone", "firstMoveDone");
}

void Map_Tutorial1::firstMoveDone() {
  const Tile& target = bySlot(enemyDefenderPos, enemy::mgKill);
  sm.hideFinger();
  utils.tutorialFunctionInit("firstMoveDone", true, true);
  utils.displaySubtitleWithCamMove(Text::T_TUTORIAL1_PRIMARY_FLAVOR5, target.x, target.y, 0.7, 3);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR6);
  utils.tutorialSelectionPreparationNoFinger(target.x, target.y);
  // Player 1 is the enemy: the lesson goes on when the player picks the enemy machine-gun unit as
  // a target, not when one of their own units is selected.
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_INFANTRY_MG, -1, "dmgPreview", "dmgPreview");
}

// The enemy picked as a target: the damage preview shows.
void Map_Tutorial1::dmgPreview() {
  const Tile& target = bySlot(enemyDefenderPos, enemy::mgKill);
  utils.tutorialFunctionInit("dmgPreview", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR7);
  sm.wait(2.5);
  utils.tutorialSelectionPreparationNoFinger(target.x, target.y);
  // kRemoveMarker is both callback and trigger name here. The handler removes the trigger of that
  // name, so the marker is cleared once; the lesson itself goes on only through the attack trigger
  // below.
  sm.addOnUnitDeselectedTrigger(-1, -1, -1, kRemoveMarker, kRemoveMarker);
  sm.addOnUnitHasAttackedTrigger(0, Units::TUT_X_TANK_MEDIUM_PANZER_IV, -1, "tankHasAttacked",
                                 "tankHasAttacked");
}

void Map_Tutorial1::tankHasAttacked() {
  utils.tutorialFunctionInit("tankHasAttacked", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR8, 6);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR9);
  utils.tutorialEnableAndHighlightButton(InteractionButton::FORTIFY);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::FORTIFY, "tankFortified",
                                           "tankFortified");
}

void Map_Tutorial1::tankFortified() {
  utils.tutorialFunctionInit("tankFortified", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR10);
  // Enters the loop for its first pass. The later passes come from the FORTIFY trigger that
  // fortifyInfantry registers.
  firstMoveInfantry();
}

// Loop head: the infantry still away from its first-move tile is offered.
void Map_Tutorial1::firstMoveInfantry() {
  utils.tutorialFunctionInit("firstMoveInfantry", false, true);
  sm.disableAllInteractionButtons();
  // The count has to start afresh on each pass, since it is raised for the units offered. Left
  // standing, it would not come back to 0 and endFirstTurn would not be reached.
  counter = 0;
  for (int slot : {player::mg, player::at1, player::at2}) {
    const Tile& target = bySlot(playerUnitsFirstMove, slot);
    enableSelectionForMoving(bySlot(playerUnitIds, slot), target.x, target.y,
                             "infantryFirstMoveSelected");
  }
  // With three infantry units the passes offer 3, 2 and 1 of them; the fourth finds all on their
  // tiles, offers none and ends the turn.
  if (counter == 0) {
    endFirstTurn();
    return;
  }
  cameraTo(4, 6);
  if (sm.isControllerConnected()) sm.setControllerCursorEnabled(true);
}

void Map_Tutorial1::infantryFirstMoveSelected(const engine::UnitPtr& unit) {
  utils.tutorialFunctionInit("infantryFirstMoveSelected", true, true);
  // counter is what the pass offered: 3 on the first pick, then 2 and 1.
  if (counter == 2) {
    sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR11);
  } else if (counter == 1) {
    sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR12);
  }
  // The subtitles above need only the counter. From here on the unit's id is required to find its
  // slot, so without a unit no move is prompted.
  if (!unit) return;
  const int unitId = unit->getId();
  // The trigger hands over a unit, but the target tiles are indexed by slot, so the slot is found
  // again by comparing ids.
  for (int slot : {player::mg, player::at1, player::at2}) {
    if (bySlot(playerUnitIds, slot) != unitId) continue;
    const Tile& target = bySlot(playerUnitsFirstMove, slot);
    utils.tutorialAttackOrMovePreparationNoFinger(target.x, target.y);
    cameraTo(target.x, target.y);
    sm.addOnTileSelectedTrigger(target.x, target.y, 0, kRemoveMarker, kRemoveMarker);
    // The filter carries this unit's id, so another unit entering the tile does not count as the
    // arrival.
    sm.addOnEnterTileTrigger(target.x, target.y, 0, -1, unitId, true, "fortifyInfantry",
                             "fortifyInfantry");
    return;
  }
}

void Map_Tutorial1::fortifyInfantry() {
  utils.tutorialFunctionInit("fortifyInfantry", true, false);
  sm.disableAllInteractionButtons();
  utils.tutorialEnableAndHighlightButton(InteractionButton::FORTIFY);
  // Closes the loop: fortifying returns to firstMoveInfantry, which finds this unit on its tile
  // and offers only those still to move.
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::FORTIFY,
                                           "firstMoveInfantry", "firstMoveInfantry");
}

// Every infantry unit has moved: the end-turn button, and the enemy turn skipped.
void Map_Tutorial1::endFirstTurn() {
  utils.hideDialogue();
  utils.cleanupController();
  cameraTo(6, 6, 0.7, 3, false);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR13);
  sm.wait(2);
  // This is the one place where the end-turn button is enabled, so the player cannot leave the
  // first turn before all the infantry has moved.
  sm.enableEndTurnButton();
  sm.startHighlightingEndTurnButton();
  if (sm.isControllerConnected()) {
    utils.showControllerButtonGfx(ControllerButton::FACE_UP, 1, 3, 11, false);
  }
  // The enemy's turn is arranged before the player ends their own. skipFirstEnemyTurn then ends it
  // at once and arranges startSecondPlayerTurn for player 0 in the same way.
  sm.runForPlayer(1, "skipFirstEnemyTurn");
}

void Map_Tutorial1::skipFirstEnemyTurn() {
  sm.endTurn();
  sm.stopHighlightingEndTurnButton();
  sm.disableEndTurnButton();
  sm.dismissSubtitle();
  sm.runForPlayer(0, "startSecondPlayerTurn");
}

// =============================================================================================
// Second turn: the scripted enemy attack, supply, capture, purchase
// =============================================================================================

void Map_Tutorial1::startSecondPlayerTurn() {
  // No later step enables this button again, so the remaining lessons, from the scripted attack to
  // the crates, all take place within this one turn.
  sm.disableEndTurnButton();
  // Two attacks a turn from now on; nothing sets them back.
  doubleAttack(bySlot(playerUnitIds, player::mg));
  doubleAttack(bySlot(playerUnitIds, player::tank));
  doubleAttack(bySlot(enemyUnitIds, enemy::tank));
  utils.startCutscene();
  subtitleShowMoveAndAttack(Text::T_TUTORIAL1_PRIMARY_FLAVOR14, enemy::tank, player::tank);
  subtitleShowMoveAndAttack(Text::T_TUTORIAL1_PRIMARY_FLAVOR15, enemy::mg, player::mg);
  utils.endCutscene();
  // The first turn left the machine-gun unit on this tile and the cutscene moves only enemy units,
  // so the first-move table still tells where it stands.
  const Tile& mg = bySlot(playerUnitsFirstMove, player::mg);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR16);
  utils.tutorialSelectionPreparationNoFinger(mg.x, mg.y);
  cameraTo(mg.x, mg.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_MG, -1, "prepareInstantResupply",
                              "prepareInstantResupply");
}

void Map_Tutorial1::doubleAttack(int unitId) {
  // A unit that no longer exists is passed over, and the others still get their second attack.
  if (const engine::UnitPtr unit = units.getUnitById(unitId)) unit->setAttacksPerTurn(2);
}

void Map_Tutorial1::subtitleShowMoveAndAttack(std::string_view textKey, int enemySlot,
                                              int playerSlot) {
  const int enemyId = bySlot(enemyUnitIds, enemySlot);
  // infantryResupplied and firstAttackInfantry look for these enemies on the same table's tiles,
  // so a changed entry moves both the scripted advance and the later target prompts.
  const Tile& to = bySlot(enemyDefenderMovePos, enemySlot);
  sm.displaySubtitle(textKey);
  sm.moveUnitEx(enemyId, to.x, to.y, true);
  utils.antiRush();
  sm.attackUnitEx(enemyId, bySlot(playerUnitIds, playerSlot), true);
  // The subtitle stays up during the move and the attack and is hidden only here, which clears the
  // screen for the next call's line.
  utils.hideDialogue();
}

void Map_Tutorial1::prepareInstantResupply() {
  utils.tutorialFunctionInit("prepareInstantResupply", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR17, 7);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR18);
  utils.tutorialEnableAndHighlightButton(InteractionButton::INSTANT_SUPPLY_SINGLE);
  sm.addOnInteractionButtonSelectedTrigger(0, Units::TUT_X_INFANTRY_MG, -1,
                                           InteractionButton::INSTANT_SUPPLY_SINGLE,
                                           "infantryResupplied", "infantryResupplied");
}

void Map_Tutorial1::infantryResupplied() {
  const Tile& target = bySlot(enemyDefenderMovePos, enemy::mg);
  // The button is taken away before the attack is prompted, so that the player is led on to the
  // target and not back to supplying.
  utils.tutorialDisableButton(InteractionButton::INSTANT_SUPPLY_SINGLE);
  utils.tutorialFunctionInit("infantryResupplied", true, false);
  utils.antiRush();
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR19);
  utils.tutorialAttackOrMovePreparationNoFinger(target.x, target.y);
  cameraTo(target.x, target.y);
  // Callback and name differ on purpose: the handler also hides the dialogue, but the trigger
  // carries the name that removeMarkerAndFinger removes, so it is gone after its first run.
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_INFANTRY_MG, -1, "removeMarkerFingerSubs",
                              kRemoveMarker);
  sm.addOnUnitHasAttackedTrigger(0, Units::TUT_X_INFANTRY_MG, -1, "prepareAtSquadsAttack",
                                 "prepareAtSquadsAttack");
}

// Loop head: the anti-tank units with attacks left are offered against the tank.
void Map_Tutorial1::prepareAtSquadsAttack() {
  utils.tutorialFunctionInit("prepareAtSquadsAttack", false, true);
  // This head runs again after each attack; the flag keeps the explanation to the first pass.
  if (!weaknessSubShown) {
    sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR20);
    weaknessSubShown = true;
  }
  counter = 0;
  cameraTo(7, 6);
  for (int slot : {player::at1, player::at2}) {
    enableSelectionForAttacking(bySlot(playerUnitIds, slot), "firstAttackInfantry");
  }
  // If each unit has one attack, the passes offer 2, then 1, then none. The last pass has no pick
  // to wait for, so the next lesson is called directly.
  if (counter == 0) {
    selectInfantryToCapture();
    return;
  }
  if (sm.isControllerConnected()) sm.setControllerCursorEnabled(true);
}

void Map_Tutorial1::firstAttackInfantry(const engine::UnitPtr& unit) {
  const Tile& target = bySlot(enemyDefenderMovePos, enemy::tank);
  utils.tutorialFunctionInit("firstAttackInfantry", false, true);
  if (unit) {
    // Here 0 means that no unit has been picked yet. The first id is kept for the depot in
    // selectInfantryToCapture, and a later pick goes to otherAt, which showSupplyCrates uses for
    // the crates.
    if (firstSelectedAt == 0) {
      firstSelectedAt = unit->getId();
    } else {
      otherAt = unit->getId();
    }
  }
  utils.tutorialAttackOrMovePreparationNoFinger(target.x, target.y);
  cameraTo(target.x, target.y);
  sm.addOnUnitSelectedTrigger(1, -1, -1, "removeMarkerFingerSubs", kRemoveMarker);
  // An attack by the player leads back to the loop head, which checks afresh which units have
  // attacks left.
  sm.addOnUnitHasAttackedTrigger(0, -1, -1, "prepareAtSquadsAttack", "prepareAtSquadsAttack");
}

// The unit that attacked first takes the depot.
void Map_Tutorial1::selectInfantryToCapture() {
  utils.tutorialFunctionInit("", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR21);
  // The stored id is turned back into a slot because the tile table is indexed by slot. An id
  // other than that of at1 is taken to mean at2.
  const int slot = firstSelectedAt == bySlot(playerUnitIds, player::at1) ? player::at1
                                                                          : player::at2;
  // Relies on the unit having attacked from its first-move tile; a step that moved it before this
  // point would leave the prompt on an empty tile.
  const Tile& tile = bySlot(playerUnitsFirstMove, slot);
  utils.tutorialSelectionPreparationNoFinger(tile.x, tile.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_AT, -1, "captureDepot", "captureDepot");
}

void Map_Tutorial1::captureDepot() {
  utils.tutorialFunctionInit("captureDepot", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR22);
  utils.tutorialAttackOrMovePreparationScaleMarker(depotPos.x, depotPos.y, kDepotMarkerScale);
  cameraTo(depotPos.x, depotPos.y);
  // Before the capture the building is player 1's, afterwards player 0's. That is why this trigger
  // and the one in depotCaptured name different owners for the same unit type.
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_BUILDING_HQ, -1, kRemoveMarker, kRemoveMarker);
  sm.addOnUnitCapturedTrigger(0, Units::TUT_L_BUILDING_HQ, -1, "depotCaptured", "depotCaptured");
}

void Map_Tutorial1::depotCaptured() {
  utils.tutorialFunctionInit("depotCaptured", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR23);
  utils.tutorialSelectionPreparationScaleMarker(depotPos.x, depotPos.y, kDepotMarkerScale);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_L_BUILDING_HQ, -1, "depotSelected", "depotSelected");
}

void Map_Tutorial1::depotSelected() {
  utils.tutorialFunctionInit("depotSelected", true, true);
  // The depot sells no units until the supply has been taught.
  sm.disableComponent(enemy::depot, ComponentType::DEALER, 0);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR24);
  utils.tutorialEnableAndHighlightButton(InteractionButton::SUPPLY);
  if (sm.isControllerConnected()) {
    utils.showControllerButtonGfx(ControllerButton::FACE_DOWN, 2, depotPos.x, depotPos.y, false);
  }
  sm.addOnInteractionButtonSelectedTrigger(0, Units::TUT_L_BUILDING_HQ, -1,
                                           InteractionButton::SUPPLY, "depotInSupplyMode",
                                           "depotInSupplyMode");
}

void Map_Tutorial1::depotInSupplyMode() {
  utils.tutorialFunctionInit("depotInSupplyMode", false, false);
  // Supply mode is already on at this point, and the player now has to pick the unit to supply,
  // not the button again.
  utils.tutorialBlockButton(InteractionButton::SUPPLY);
  // The anti-tank unit has left its first-move tile to capture the depot, so the prompt uses the
  // tile for its place after the capture.
  utils.tutorialAttackOrMovePreparationNoFinger(playerAtAfterCapture.x, playerAtAfterCapture.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_AT, -1, kRemoveMarker, kRemoveMarker);
  sm.addOnUnitSuppliedTrigger(0, Units::TUT_X_INFANTRY_AT, -1, "unitSupplied", "unitSupplied");
}

void Map_Tutorial1::unitSupplied() {
  // The id of a purchase button is REINFORCEMENT plus the unit type. selectBuyTile forms the same
  // sum to disable the button, so both must name the same unit.
  constexpr int truckButton = InteractionButton::REINFORCEMENT + Units::TUT_X_TRUCK_SUPPLY;
  utils.tutorialFunctionInit("unitSupplied", true, false);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR25, 5);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR26, 4);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR27);
  // Lifts the block that depotSelected set, and has to come before the purchase button is offered.
  // The building keeps its id through the capture, so enemy::depot still finds it.
  sm.enableComponent(enemy::depot, ComponentType::DEALER, 0);
  sm.activateInteractionButton(InteractionButton::FOLDING_TANKS);
  utils.tutorialEnableAndHighlightButton(truckButton);
  if (sm.isControllerConnected()) {
    utils.showControllerButtonGfx(ControllerButton::FACE_DOWN, 1, depotPos.x, depotPos.y, false);
  }
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, truckButton, "selectBuyTile",
                                           "selectBuyTile");
}

// No init: a used purchase button stops its highlight by itself.
void Map_Tutorial1::selectBuyTile() {
  sm.disableInteractionButton(InteractionButton::REINFORCEMENT + Units::TUT_X_TRUCK_SUPPLY);
  // Without the init call this step removes its own trigger and clears the controller hints and
  // markers itself. A trigger left registered could start the step again.
  sm.removeTrigger("selectBuyTile");
  utils.cleanupController();
  utils.hideAllMarkers();
  utils.tutorialSelectionPreparationNoFinger(buyTile.x, buyTile.y);
  // Nothing watches the purchase itself: the depot being deselected is taken as the sign that the
  // buying is over.
  sm.addOnUnitDeselectedTrigger(0, Units::TUT_L_BUILDING_HQ, -1, "supplyWithTruck",
                                "supplyWithTruck");
}

void Map_Tutorial1::supplyWithTruck() {
  const Tile& tank = bySlot(playerUnitsFirstMove, player::tank);
  utils.tutorialFunctionInit("supplyWithTruck", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR28, 4);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR29);
  // The tank is expected where its first move ended, so the steps in between must not move it.
  utils.tutorialAttackOrMovePreparationNoFinger(tank.x, tank.y);
  cameraTo(tank.x, tank.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_TANK_MEDIUM_PANZER_IV, -1, kRemoveMarker,
                              kRemoveMarker);
  sm.addOnUnitSuppliedTrigger(0, Units::TUT_X_TANK_MEDIUM_PANZER_IV, -1, "showSupplyCrates",
                              "showSupplyCrates");
}

void Map_Tutorial1::showSupplyCrates() {
  utils.tutorialFunctionInit("showSupplyCrates", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR30);
  cameraTo(cratePos.x, cratePos.y, 0.7, 3);
  utils.antiRush();
  utils.markUnit(cratePos.x, cratePos.y, 1, 3, 0);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR31);
  // The prompt needs the unit's tile; without the unit the step just waits.
  if (const engine::UnitPtr other = units.getUnitById(otherAt)) {
    // The position is read from the unit itself, not from the first-move table, so the prompt also
    // holds if the unit has moved since.
    const int x = other->getX();
    const int y = other->getY();
    utils.tutorialSelectionPreparationNoFinger(x, y);
    cameraTo(x, y);
  }
  // Both anti-tank units are of this type, so it is the prompt, not the filter, that directs the
  // player to the second one.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_AT, -1, "captureCrates", "captureCrates");
}

void Map_Tutorial1::captureCrates() {
  utils.tutorialFunctionInit("captureCrates", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL1_PRIMARY_FLAVOR32, 5);
  sm.displaySubtitle(Text::T_TUTORIAL1_PRIMARY_FLAVOR33);
  utils.tutorialAttackOrMovePreparationNoFinger(cratePos.x, cratePos.y);
  cameraTo(cratePos.x, cratePos.y);
  // Picking the crates as the target only clears the marker; the tutorial is won by the capture,
  // through the trigger below.
  sm.addOnUnitSelectedTrigger(1, Units::N_BUILDING_CRATES, -1, kRemoveMarker, kRemoveMarker);
  sm.addOnUnitCapturedTrigger(0, Units::N_BUILDING_CRATES, -1, "startVictoryCutscene",
                              "startVictoryCutscene");
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_Tutorial1::startVictoryCutscene() {
  utils.tutorialFunctionInit("startVictoryCutscene", true, true);
  playVictory(victoryLines);
}

// =============================================================================================
// Loop steps and clean-up
// =============================================================================================

void Map_Tutorial1::enableSelectionForAttacking(int unitId, std::string_view callbackName) {
  const engine::UnitPtr unit = units.getUnitById(unitId);
  // A unit that is gone or has no attacks left is not offered and so not counted, which is what
  // finally lets the loop in prepareAtSquadsAttack end.
  if (!unit || !unit->hasAttacksLeft()) return;
  enableSelection(unitId, unit->getX(), unit->getY(), callbackName);
}

void Map_Tutorial1::removeMarkerAndFinger() {
  // The steps share this one name for their clean-up triggers, whichever of the two handlers they
  // call, so removing it here clears the way for the next step to register its own.
  sm.removeTrigger(kRemoveMarker);
  utils.hideAllMarkers();
}

void Map_Tutorial1::removeMarkerFingerSubs() {
  // Only the trigger named kRemoveMarker goes. The one that movePreviewExplanation registers under
  // this method's own name is untouched and can fire again.
  removeMarkerAndFinger();
  utils.hideDialogue();
}

void registerMap_Tutorial1(engine::MapRegistry& registry) {
  registry.add<Map_Tutorial1>("Map_Tutorial1");
}

}  // namespace maps
