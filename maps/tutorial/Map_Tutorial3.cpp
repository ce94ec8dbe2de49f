/*
 * Runs a scripted lesson as a chain of short steps. A typical step clears what the previous one
 * set up, shows a text, opens one tile or button to the player and registers a trigger holding the
 * next step's name, so control mostly passes through sm and not through direct calls. Turn one
 * places seven units, turn two brings in an enemy column and readies the defence, and turn three
 * loops over attacks, then ends on an airstrike. The ids in playerStartIds and enemyStartIds carry
 * over between turns, and counter tells the two loops when to stop.
 */
#include "maps/tutorial/Map_Tutorial3.h"

#include <string>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

namespace {

constexpr std::array<TutorialScript::TimedLine, 3> introLines{{
    {Text::T_TUTORIAL3_INTRO_FLAVOR1, 6},
    {Text::T_TUTORIAL3_INTRO_FLAVOR2, 5},
    {Text::T_TUTORIAL3_INTRO_FLAVOR3, 5},
}};
constexpr std::array<TutorialScript::TimedLine, 2> victoryLines{{
    {Text::T_TUTORIAL3_VICTORY_FLAVOR1, 6},
    {Text::T_TUTORIAL3_VICTORY_FLAVOR2, 6},
}};

// A switch button's id is the SWITCH base plus the template the unit turns into. The steps use the
// same constant to highlight a button and to wait for its press, so the two cannot drift apart.
constexpr int bikeButton = InteractionButton::SWITCH + Units::TUT_X_TRUCK_INFANTRY_MOUNT;
// The way back from bikeButton: the same soldiers, on foot again.
constexpr int dismountButton = InteractionButton::SWITCH + Units::TUT_X_INFANTRY_AT;
constexpr int gunButton = InteractionButton::SWITCH + Units::TUT_X_ARTILLERY_AT;
// Build buttons follow the same scheme, with the BUILDER base plus the template of the thing to be
// built.
constexpr int mgNestButton = InteractionButton::BUILDER + Units::TUT_N_EMPLACEMENT_MG_NEST;
// The loops' camera looks over the whole position.
constexpr double kOverviewZoom = 0.6;

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_Tutorial3::Map_Tutorial3(const engine::EngineInterfaces& engine)
    : TutorialScript("Map_Tutorial3", engine, 125),
      enemyUnitsSpawn{{
          {Units::TUT_L_TANK_INFANTRY_MATILDA, 10, 13},
          {Units::TUT_L_TANK_MEDIUM_SHERMAN, 10, 13},
          {Units::TUT_L_INFANTRY_MG, 9, 13},
          {Units::TUT_L_TRUCK_SUPPLY, 10, 13},
          {Units::TUT_L_TRUCK_SUPPLY, 10, 13},
          {Units::TUT_L_INFANTRY_MG, 11, 12},
          {Units::TUT_L_INFANTRY_FLAME, 11, 12},
      }} {
  exposeSkipEnemyTurn();
  // Triggers carry their callbacks as plain strings, so a step named in one has to be listed here
  // under exactly that string. The compiler does not notice a misspelt or forgotten name.
  expose("onGameStart", &Map_Tutorial3::onGameStart);
  expose("startIntroCutscene", &Map_Tutorial3::startIntroCutscene);
  expose("firstExplanations", &Map_Tutorial3::firstExplanations);
  expose("moveArmoredCar", &Map_Tutorial3::moveArmoredCar);
  expose("chargeCar", &Map_Tutorial3::chargeCar);
  expose("camouflageCar", &Map_Tutorial3::camouflageCar);
  expose("selectLeader", &Map_Tutorial3::selectLeader);
  expose("moveLeader", &Map_Tutorial3::moveLeader);
  expose("chargeLeader", &Map_Tutorial3::chargeLeader);
  expose("camouflageLeader", &Map_Tutorial3::camouflageLeader);
  expose("selectInfantry", &Map_Tutorial3::selectInfantry);
  expose("switchToBike", &Map_Tutorial3::switchToBike);
  expose("moveBike", &Map_Tutorial3::moveBike);
  expose("selectAtGun1", &Map_Tutorial3::selectAtGun1);
  expose("moveAtGun1", &Map_Tutorial3::moveAtGun1);
  expose("selectAtGun2", &Map_Tutorial3::selectAtGun2);
  expose("moveAtGun2", &Map_Tutorial3::moveAtGun2);
  expose("selectTd", &Map_Tutorial3::selectTd);
  expose("moveTd", &Map_Tutorial3::moveTd);
  expose("camouflageTd", &Map_Tutorial3::camouflageTd);
  expose("selectEngi", &Map_Tutorial3::selectEngi);
  expose("moveEngi", &Map_Tutorial3::moveEngi);
  expose("enterMineMode", &Map_Tutorial3::enterMineMode);
  expose("setMine", &Map_Tutorial3::setMine);
  expose("doneWithFirstTurn", &Map_Tutorial3::doneWithFirstTurn);
  expose("startSecondPlayerTurn", &Map_Tutorial3::startSecondPlayerTurn);
  expose("buildMgNest", &Map_Tutorial3::buildMgNest);
  expose("selectMgNestSpot", &Map_Tutorial3::selectMgNestSpot);
  expose("enterMgNest", &Map_Tutorial3::enterMgNest);
  expose("selectBike", &Map_Tutorial3::selectBike);
  expose("dismountBike", &Map_Tutorial3::dismountBike);
  expose("camouflageInfantry", &Map_Tutorial3::camouflageInfantry);
  expose("prepMoverSwitch", &Map_Tutorial3::prepMoverSwitch);
  expose("selectMover", &Map_Tutorial3::selectMover);
  expose("switchToGun", &Map_Tutorial3::switchToGun);
  expose("camouflageAtGun", &Map_Tutorial3::camouflageAtGun);
  expose("startThirdPlayerTurn", &Map_Tutorial3::startThirdPlayerTurn);
  expose("preparePlayerAttack", &Map_Tutorial3::preparePlayerAttack);
  expose("attackEnemy", &Map_Tutorial3::attackEnemy);
  expose("gaIntroduction", &Map_Tutorial3::gaIntroduction);
  expose("selectAirstrikeTarget", &Map_Tutorial3::selectAirstrikeTarget);
  expose("startVictoryCutscene", &Map_Tutorial3::startVictoryCutscene);
}

// Sets up what later steps rely on: the blocked airstrike that gaIntroduction unblocks, the towed
// guns that the prime mover triggers expect, and the car without its charge until chargeCar.
void Map_Tutorial3::onGameStart() {
  beginStartSequence();
  // Only the tutorial's own airstrike, and that one only when the last step opens it.
  sm.disableGlobalAbilityButton(GlobalAbility::AIRSTRIKE);
  // Enabled and blocked at once: the button belongs to this map from the start, but it waits for
  // gaIntroduction to unblock it.
  sm.enableGlobalAbilityButton(GlobalAbility::AIRSTRIKE_TUT);
  sm.blockGlobalAbilityButton(GlobalAbility::AIRSTRIKE_TUT);
  sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
  sm.blockGlobalAbilityButton(GlobalAbility::RADAR);
  // The anti-tank guns start towed.
  for (int slot : {player::atGun1, player::atGun2}) {
    // Must happen before the first turn's steps, because selectAtGun1, selectAtGun2 and their
    // moves filter on the prime mover template and a gun in its other form would not match.
    sm.switchUnit(bySlot(playerStartIds, slot), 0, false);
  }
  // Undone by chargeCar with the same component type and index. The leader's charge is left alone,
  // which is why chargeLeader has nothing to switch on.
  sm.disableComponent(bySlot(playerStartIds, player::car), ComponentType::CHARGE, 0);
  disableSkipButtons();
  if (sm.isControllerConnected()) sm.setControllerCursorPosition(10, 12);
  // The intro is handed over by name, not called, so it depends on being exposed in the
  // constructor.
  sm.sleep(0, "startIntroCutscene");
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_Tutorial3::startIntroCutscene() { playIntro(introLines); }

// Opens the mission and sets its progress to 0 before the pause, then enters the first step by a
// direct call; from there on triggers lead through the turn.
void Map_Tutorial3::startTheMission() {
  openMission(missionIds::followInstructions);
  sm.setMissionProgress(missionIds::followInstructions, 0);
  sm.wait(3);
  firstExplanations();
}

// =============================================================================================
// First turn: seven units into position, one after the other
// =============================================================================================

void Map_Tutorial3::leadOnEntering(const Tile& to, int templateId, std::string_view next) {
  // Two triggers share the tile: selecting it only takes the marker away, while the step ends when
  // the unit has entered.
  sm.addOnTileSelectedTrigger(to.x, to.y, 0, kRemoveMarker, kRemoveMarker);
  // The template filter must name the form the unit has while it drives, not the one it started
  // in. The infantry, for example, arrives as TUT_X_TRUCK_INFANTRY_MOUNT.
  sm.addOnEnterTileTrigger(to.x, to.y, 0, templateId, -1, true, next, next);
}

// Any unit of the player leads on, but only the car's tile accepts input.
void Map_Tutorial3::firstExplanations() {
  const Tile& car = bySlot(playerUnitStartPos, player::car);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR1);
  utils.tutorialSelectionPreparationNoFinger(car.x, car.y);
  sm.addOnUnitSelectedTrigger(0, -1, -1, "moveArmoredCar", "moveArmoredCar");
}

// The car and the leader travel in two legs, first to their playerUnitsFirstMove tile and then to
// their playerUnitsChargeMove tile. The other five units go straight to the second table's tile,
// so after turn one that table tells where the units stand.
void Map_Tutorial3::moveArmoredCar() {
  const Tile& to = bySlot(playerUnitsFirstMove, player::car);
  utils.tutorialFunctionInit("moveArmoredCar", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR2);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  cameraTo(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_TANK_ARMORED_CAR, "chargeCar");
}

// The first move was a normal one; only now is the charge switched on, and it stays on.
void Map_Tutorial3::chargeCar() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::car);
  utils.tutorialFunctionInit("chargeCar", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL3_PRIMARY_FLAVOR3, 5);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR4);
  utils.antiRush();
  cameraTo(to.x, to.y, 0.7, 2);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL3_PRIMARY_FLAVOR5, 5);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR6);
  // Switched on after the explanations but before the target tile is opened, so the charge is
  // available by the time the player can order the move.
  sm.enableComponent(bySlot(playerStartIds, player::car), ComponentType::CHARGE, 0);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_TANK_ARMORED_CAR, "camouflageCar");
}

void Map_Tutorial3::camouflageCar() {
  utils.tutorialFunctionInit("camouflageCar", false, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR7);
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  // The step ends on the press of the button itself. The filters of -1 leave the unit open; which
  // one is meant follows from the steps before.
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "selectLeader", "selectLeader");
}

void Map_Tutorial3::selectLeader() {
  const Tile& leader = bySlot(playerUnitStartPos, player::leader);
  utils.tutorialFunctionInit("selectLeader", true, false);
  // Closes the camouflage button that the previous step opened, so that it is not on offer while
  // the next unit is being picked.
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR8);
  cameraTo(leader.x, leader.y);
  utils.tutorialSelectionPreparationNoFinger(leader.x, leader.y);
  // Unlike the very first selection, this one names a template, so picking another type of unit
  // does not lead on.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_LEADER_CAR, -1, "moveLeader", "moveLeader");
}

void Map_Tutorial3::moveLeader() {
  const Tile& to = bySlot(playerUnitsFirstMove, player::leader);
  utils.tutorialFunctionInit("moveLeader", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL3_PRIMARY_FLAVOR9, 5);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR10);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_LEADER_CAR, "chargeLeader");
}

void Map_Tutorial3::chargeLeader() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::leader);
  // No component call is needed here as in chargeCar, since onGameStart took the charge from the
  // car alone.
  utils.tutorialFunctionInit("chargeLeader", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR11);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_LEADER_CAR, "camouflageLeader");
}

void Map_Tutorial3::camouflageLeader() {
  utils.tutorialFunctionInit("camouflageLeader", true, false);
  // Has to come before the camouflage button is enabled below; the other way round it would close
  // that button too and the player could not go on.
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR12);
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "selectInfantry", "selectInfantry");
}

void Map_Tutorial3::selectInfantry() {
  const Tile& at = bySlot(playerUnitStartPos, player::at);
  utils.tutorialFunctionInit("selectInfantry", true, false);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR13);
  cameraTo(at.x, at.y);
  utils.tutorialSelectionPreparationNoFinger(at.x, at.y);
  // Still the template on foot: the soldiers mount in the next step, and from then on the triggers
  // ask for the mounted one.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_AT, -1, "switchToBike", "switchToBike");
}

void Map_Tutorial3::switchToBike() {
  utils.tutorialFunctionInit("switchToBike", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR14);
  utils.tutorialEnableAndHighlightButton(bikeButton);
  // Waits for the same button that was just highlighted; moveBike then expects the unit in its
  // mounted form.
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, bikeButton, "moveBike", "moveBike");
}

void Map_Tutorial3::moveBike() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::at);
  utils.tutorialFunctionInit("moveBike", true, true);
  // Closes the switch button before the drive. Soldiers back on foot would not match the mounted
  // template that leadOnEntering waits for below.
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR15);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_TRUCK_INFANTRY_MOUNT, "selectAtGun1");
}

void Map_Tutorial3::selectAtGun1() {
  const Tile& gun = bySlot(playerUnitStartPos, player::atGun1);
  utils.tutorialFunctionInit("selectAtGun1", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR16);
  cameraTo(gun.x, gun.y);
  utils.tutorialSelectionPreparationNoFinger(gun.x, gun.y);
  // Both guns have the prime mover template, so this filter cannot tell them apart. The tile
  // opened above is what makes the player pick the first gun.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_TRUCK_PRIME_MOVER, -1, "moveAtGun1", "moveAtGun1");
}

void Map_Tutorial3::moveAtGun1() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::atGun1);
  utils.tutorialFunctionInit("moveAtGun1", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR17);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  // The same template serves both guns here as well; the destination tile, taken from the gun's
  // own slot, tells the two moves apart.
  leadOnEntering(to, Units::TUT_X_TRUCK_PRIME_MOVER, "selectAtGun2");
}

void Map_Tutorial3::selectAtGun2() {
  const Tile& gun = bySlot(playerUnitStartPos, player::atGun2);
  utils.tutorialFunctionInit("selectAtGun2", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR18);
  cameraTo(gun.x, gun.y);
  utils.tutorialSelectionPreparationNoFinger(gun.x, gun.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_TRUCK_PRIME_MOVER, -1, "moveAtGun2", "moveAtGun2");
}

void Map_Tutorial3::moveAtGun2() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::atGun2);
  utils.tutorialFunctionInit("moveAtGun2", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR19);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_TRUCK_PRIME_MOVER, "selectTd");
}

void Map_Tutorial3::selectTd() {
  const Tile& td = bySlot(playerUnitStartPos, player::td);
  utils.tutorialFunctionInit("selectTd", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR20);
  cameraTo(td.x, td.y);
  utils.tutorialSelectionPreparationNoFinger(td.x, td.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_TANK_DESTROYER, -1, "moveTd", "moveTd");
}

void Map_Tutorial3::moveTd() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::td);
  utils.tutorialFunctionInit("moveTd", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR21);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_TANK_DESTROYER, "camouflageTd");
}

// No new text: the move instruction stays up until the engineer is prompted.
void Map_Tutorial3::camouflageTd() {
  utils.tutorialFunctionInit("camouflageTd", false, false);
  // Clears the buttons first so that camouflage is the one left open after the next line.
  sm.disableAllInteractionButtons();
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "selectEngi", "selectEngi");
}

void Map_Tutorial3::selectEngi() {
  const Tile& engi = bySlot(playerUnitStartPos, player::engi);
  utils.tutorialFunctionInit("selectEngi", true, false);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR22);
  cameraTo(engi.x, engi.y);
  utils.tutorialSelectionPreparationNoFinger(engi.x, engi.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_ENGI, -1, "moveEngi", "moveEngi");
}

void Map_Tutorial3::moveEngi() {
  const Tile& to = bySlot(playerUnitsChargeMove, player::engi);
  utils.tutorialFunctionInit("moveEngi", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR23);
  cameraTo(to.x, to.y);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  leadOnEntering(to, Units::TUT_X_INFANTRY_ENGI, "enterMineMode");
}

// The mine-detection button is seen but cannot be pressed.
void Map_Tutorial3::enterMineMode() {
  utils.tutorialFunctionInit("enterMineMode", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR24);
  utils.tutorialEnableAndBlockButton(InteractionButton::DETECT_MINES);
  // Opened and highlighted for real, next to the blocked button above, so laying mines is the
  // choice that leads on.
  sm.enableInteractionButton(InteractionButton::LAY_MINES);
  sm.startHighlightingInteractionButton(InteractionButton::LAY_MINES);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::LAY_MINES, "setMine",
                                           "setMine");
}

void Map_Tutorial3::setMine() {
  utils.tutorialFunctionInit("setMine", true, false);
  // The mode has been entered by now, so the button is locked while the player chooses the tile.
  utils.tutorialBlockButton(InteractionButton::LAY_MINES);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR25);
  utils.tutorialSelectionPreparationNoFinger(mineTile.x, mineTile.y);
  // A mine counts as a unit, so the step waits for its creation and not for the click on the tile.
  // The turn cannot be ended from here before the mine exists.
  sm.addOnUnitCreatedTrigger(0, Units::TUT_N_MINE_LAND, "doneWithFirstTurn", "doneWithFirstTurn");
}

void Map_Tutorial3::doneWithFirstTurn() {
  utils.tutorialFunctionInit("doneWithFirstTurn", true, true);
  // Takes away both mine buttons, the blocked one and the one just used, before the end of the
  // turn is offered.
  sm.disableAllInteractionButtons();
  endOfTurn();
}

// Shared by the first two turns: doneWithFirstTurn calls it directly, and selectMover calls it
// once no towed gun is left. The third turn ends in the victory cutscene instead.
void Map_Tutorial3::endOfTurn() { offerEndOfTurn(Text::T_TUTORIAL_TURN_END); }

// =============================================================================================
// Second turn: the enemy column, the nest, the dismount and the guns
// =============================================================================================

void Map_Tutorial3::startSecondPlayerTurn() {
  utils.tutorialFunctionInit("", true, true);
  // Takes back the offer made by endOfTurn, so the player cannot end this turn before its steps
  // are done.
  sm.stopHighlightingEndTurnButton();
  sm.disableEndTurnButton();
  utils.startCutscene();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR26);
  cameraTo(10, 11, 0.7, 2, false);
  // Each unit leaves the spawn tile before the next one spawns there.
  for (std::size_t row = 0; row < enemyUnitsSpawn.size(); ++row) {
    // Rows 0, 1, 3 and 4 share the spawn tile 10, 13, and rows 5 and 6 share 11, 12. Spawning them
    // all first and moving them afterwards would therefore put several units on one tile.
    const int unitId = utils.spawnUnitFromShortTable(1, 0, enemyUnitsSpawn[row]);
    utils.antiRush();
    // Row order is kept, so the same index finds a unit here and its tiles in both move tables.
    // The third turn's moves depend on that.
    enemyStartIds.push_back(unitId);
    const Tile& to = enemyUnitsFirstMove[row];
    sm.moveUnitEx(unitId, to.x, to.y, true);
  }
  utils.hideDialogue();
  utils.displaySubtitleWithCamMove(Text::T_TUTORIAL3_PRIMARY_FLAVOR27, 6, 6, 0.7, 4);
  utils.endCutscene();
  // The engineer was moved in the first turn, so his place is looked up in the move table and not
  // in the start table.
  const Tile& engi = bySlot(playerUnitsChargeMove, player::engi);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR28);
  utils.tutorialSelectionPreparationNoFinger(engi.x, engi.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_ENGI, -1, "buildMgNest", "buildMgNest");
}

void Map_Tutorial3::buildMgNest() {
  utils.tutorialFunctionInit("buildMgNest", false, true);
  utils.tutorialEnableAndHighlightButton(mgNestButton);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, mgNestButton, "selectMgNestSpot",
                                           "selectMgNestSpot");
}

void Map_Tutorial3::selectMgNestSpot() {
  utils.tutorialFunctionInit("selectMgNestSpot", false, false);
  // Locked once pressed, so that the choice of the tile is the one thing left to do.
  utils.tutorialBlockButton(mgNestButton);
  utils.tutorialSelectionPreparationNoFinger(mgNestTile.x, mgNestTile.y);
  sm.addOnTileSelectedTrigger(mgNestTile.x, mgNestTile.y, 0, kRemoveMarker, kRemoveMarker);
  // The new nest is passed on to enterMgNest, which needs its id.
  sm.addOnUnitCreatedTrigger(-1, Units::TUT_N_EMPLACEMENT_MG_NEST, "enterMgNest", "enterMgNest");
}

// From now on the manned nest stands for the engineer's slot.
void Map_Tutorial3::enterMgNest(const engine::UnitPtr& nest) {
  utils.tutorialFunctionInit("enterMgNest", true, false);
  utils.tutorialAttackOrMovePreparationNoFinger(mgNestTile.x, mgNestTile.y);
  // Slots count from 1 and the array from 0, hence the minus one. The nest also takes over the
  // slot's entry in playerTargets, so getTargetEnemy works for it unchanged. A null nest leaves
  // the engineer's id in place.
  if (nest) playerStartIds.at(player::engi - 1) = nest->getId();
  sm.addOnUnitSelectedTrigger(-1, Units::TUT_N_EMPLACEMENT_MG_NEST, -1, kRemoveMarker,
                              kRemoveMarker);
  // The step ends when the nest is manned, not when it is selected; the selection trigger above
  // merely removes the marker.
  sm.addOnUnitOccupiedTrigger(-1, -1, -1, "selectBike", "selectBike");
}

void Map_Tutorial3::selectBike() {
  const Tile& bike = bySlot(playerUnitsChargeMove, player::at);
  utils.tutorialFunctionInit("selectBike", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR29);
  cameraTo(bike.x, bike.y);
  utils.tutorialSelectionPreparationNoFinger(bike.x, bike.y);
  // The soldiers have been mounted since switchToBike, so the filter asks for that form.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_TRUCK_INFANTRY_MOUNT, -1, "dismountBike",
                              "dismountBike");
}

void Map_Tutorial3::dismountBike() {
  utils.tutorialFunctionInit("dismountBike", false, true);
  utils.tutorialEnableAndHighlightButton(dismountButton);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, dismountButton, "camouflageInfantry",
                                           "camouflageInfantry");
}

void Map_Tutorial3::camouflageInfantry() {
  utils.tutorialFunctionInit("camouflageInfantry", false, true);
  // Closes the dismount button before camouflage is opened, so the soldiers cannot mount again at
  // this point.
  sm.disableAllInteractionButtons();
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "prepMoverSwitch", "prepMoverSwitch");
}

// Kept apart from selectMover so that the text is shown once: the loop returns to selectMover, not
// to here.
void Map_Tutorial3::prepMoverSwitch() {
  utils.tutorialFunctionInit("prepMoverSwitch", true, true);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR30);
  selectMover();
}

// Loop head: the guns still in towed form are offered.
void Map_Tutorial3::selectMover() {
  utils.tutorialFunctionInit("selectMover", false, true);
  sm.disableAllInteractionButtons();
  // Set to 0 before the guns are offered, because the test at the end reads it as the number
  // offered in this pass.
  counter = 0;
  cameraTo(5, 6, kOverviewZoom);
  for (int slot : {player::atGun1, player::atGun2}) {
    enableSelectionForSwitching(bySlot(playerStartIds, slot), "switchToGun");
  }
  // With both guns towed the first pass offers 2. After one gun has been switched and camouflaged
  // the next pass offers 1, and the third offers 0 and ends the turn. A gun that no longer exists
  // is passed over and does not hold the loop up.
  if (counter == 0) endOfTurn();
}

// Does not note which gun was picked: either one goes through the same two buttons, and the loop
// finds the remaining one by its template.
void Map_Tutorial3::switchToGun() {
  utils.tutorialFunctionInit("switchToGun", true, true);
  utils.tutorialEnableAndHighlightButton(gunButton);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, gunButton, "camouflageAtGun",
                                           "camouflageAtGun");
}

void Map_Tutorial3::camouflageAtGun() {
  utils.tutorialFunctionInit("camouflageAtGun", false, true);
  sm.disableAllInteractionButtons();
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  // Closes the loop. The gun has left its towed form by now, so selectMover passes over it.
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "selectMover", "selectMover");
}

// =============================================================================================
// Third turn: the column advances, every unit attacks, the airstrike
// =============================================================================================

void Map_Tutorial3::startThirdPlayerTurn() {
  utils.tutorialFunctionInit("", true, true);
  sm.stopHighlightingEndTurnButton();
  sm.disableEndTurnButton();
  utils.startCutscene();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR31);
  cameraTo(9, 7, 0.7, 2, false);
  // The ids were collected in the second turn. Checking both sizes keeps the index inside the
  // shorter list, and an empty list simply moves nothing.
  for (std::size_t i = 0; i < enemyStartIds.size() && i < enemyUnitsSecondMove.size(); ++i) {
    const Tile& to = enemyUnitsSecondMove[i];
    sm.log(std::to_string(to.x));
    sm.log(std::to_string(to.y));
    sm.log(std::to_string(enemyStartIds[i]));
    // attackEnemy later points at these same table tiles, so the enemies have to be driven here
    // before the first attack is offered.
    sm.moveUnitEx(enemyStartIds[i], to.x, to.y, true);
  }
  utils.hideDialogue();
  utils.endCutscene();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR32);
  // Called directly after the text. The gun loop left counter at 0, so the first pass does not
  // clear the text just shown.
  preparePlayerAttack();
}

// Loop head: every unit with an attack left is offered. counter is still what the
// previous pass offered: the first pick's text goes when the next pass starts.
void Map_Tutorial3::preparePlayerAttack() {
  // Traced through: the first pass finds 0 and keeps the text, and the second finds the 7 offered
  // before and clears it. A pass that follows a single offered unit finds 1 and leaves the
  // clearing to the next step.
  utils.tutorialFunctionInit("preparePlayerAttack", counter >= 2, true);
  counter = 0;
  cameraTo(6, 6, kOverviewZoom);
  // Relies on the slot constants running without a gap from car to engi. The last slot holds the
  // nest's id since enterMgNest.
  for (int slot = player::car; slot <= player::engi; ++slot) {
    enableSelectionForAttacking(bySlot(playerStartIds, slot), "attackEnemy");
  }
  // Reached when no listed unit still exists with an attack left; the lesson then moves on to the
  // airstrike.
  if (counter == 0) gaIntroduction();
}

void Map_Tutorial3::attackEnemy(const engine::UnitPtr& unit) {
  utils.tutorialFunctionInit("attackEnemy", true, true);
  sm.wait(0.25);
  // Yields 0 both for a null unit and for one that is in no slot. No tile is marked in that case,
  // but the triggers below are still set.
  const int target = unit ? getTargetEnemy(unit->getId()) : 0;
  if (target > 0) {
    // Targets count from 1 in the order of the enemy rows: target 1 is row 0, the Matilda. The
    // tile comes from the table of second moves, not from the enemy's current position.
    const Tile& tile = bySlot(enemyUnitsSecondMove, target);
    utils.tutorialAttackOrMovePreparationNoFinger(tile.x, tile.y);
    cameraTo(tile.x, tile.y);
  }
  // Seven offered: the turn's first attack.
  if (counter == 7) sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR33);
  // Player 1 is the enemy: clicking one of its units takes the marker away, and the loop goes on
  // only after the attack.
  sm.addOnUnitSelectedTrigger(1, -1, -1, kRemoveMarker, kRemoveMarker);
  sm.addOnUnitHasAttackedTrigger(0, -1, -1, "preparePlayerAttack", "preparePlayerAttack");
}

// Searches the slots for the id and returns the target stored under the same slot. Targets start
// at 1, which leaves 0 free to mean that there is none.
int Map_Tutorial3::getTargetEnemy(int playerUnitId) const {
  for (int slot = player::car; slot <= player::engi; ++slot) {
    if (bySlot(playerStartIds, slot) == playerUnitId) return bySlot(playerTargets, slot);
  }
  return 0;
}

void Map_Tutorial3::gaIntroduction() {
  utils.tutorialFunctionInit("gaIntroduction", true, false);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL3_PRIMARY_FLAVOR34, 3);
  sm.enableGlobalAbilityMenu();
  sm.openGlobalAbilityMenu();
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR35);
  sm.wait(2);
  // Lifts the block set in onGameStart for this one ability; the paratrooper and radar buttons
  // stay blocked.
  sm.unblockGlobalAbilityButton(GlobalAbility::AIRSTRIKE_TUT);
  sm.startHighlightingGlobalAbilityButton(GlobalAbility::AIRSTRIKE_TUT);
  // The ability's id goes into the interaction button trigger, so a press in the ability menu is
  // awaited just like a press on a unit's button.
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, GlobalAbility::AIRSTRIKE_TUT,
                                           "selectAirstrikeTarget", "selectAirstrikeTarget");
}

void Map_Tutorial3::selectAirstrikeTarget() {
  utils.tutorialFunctionInit("selectAirstrikeTarget", true, false);
  sm.stopHighlightingGlobalAbilityButton(GlobalAbility::AIRSTRIKE_TUT);
  sm.displaySubtitle(Text::T_TUTORIAL3_PRIMARY_FLAVOR36);
  utils.tutorialAttackOrMovePreparationNoFinger(airstrikeTile.x, airstrikeTile.y);
  cameraTo(airstrikeTile.x, airstrikeTile.y);
  sm.addOnTileSelectedTrigger(airstrikeTile.x, airstrikeTile.y, 0, kRemoveMarker, kRemoveMarker);
  // Victory depends on this ability being used by player 0 on exactly this tile. The tile trigger
  // above only clears the marker.
  sm.addOnAirstrikeTrigger(GlobalAbility::AIRSTRIKE_TUT, 0, airstrikeTile.x, airstrikeTile.y,
                           "startVictoryCutscene", "startVictoryCutscene");
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_Tutorial3::startVictoryCutscene() {
  // Shuts off input on the map and removes the last instruction before the closing lines play.
  sm.disableAllTilesExcept(0, 0);
  sm.dismissSubtitle();
  playVictory(victoryLines);
}

// =============================================================================================
// Loop steps
// =============================================================================================

void Map_Tutorial3::enableSelectionForAttacking(int unitId, std::string_view callbackName) {
  const engine::UnitPtr unit = units.getUnitById(unitId);
  if (!unit) return;
  const bool attacksLeft = unit->hasAttacksLeft();
  sm.log(attacksLeft ? "true" : "false");
  if (attacksLeft) enableSelection(unitId, unit->getX(), unit->getY(), callbackName);
}

void Map_Tutorial3::enableSelectionForSwitching(int unitId, std::string_view callbackName) {
  const engine::UnitPtr unit = units.getUnitById(unitId);
  // The null test must stay first, since the template is read through the same pointer. Any
  // template other than the prime mover means that the gun is already unhitched.
  if (!unit || unit->getTemplateId() != Units::TUT_X_TRUCK_PRIME_MOVER) return;
  enableSelection(unitId, unit->getX(), unit->getY(), callbackName);
}

void registerMap_Tutorial3(engine::MapRegistry& registry) {
  // The same name is passed to the base class in the constructor, so a change has to be made in
  // both places.
  registry.add<Map_Tutorial3>("Map_Tutorial3");
}

}  // namespace maps
