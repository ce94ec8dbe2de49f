/*
 * Runs the second tutorial as a chain of small steps spread over three player turns. A step
 * typically sets a prompt, marks a tile or button and registers triggers that name the next step
 * as a string, which works because the constructor exposes the steps under those names. The second
 * and third turns open with a cutscene in which an enemy wave is spawned, moved and made to attack
 * before control returns to the player. Two values outlive a step: counter, which drives two
 * separate loops, and mgNestId, which is stored when the nest is built and used by both cutscenes.
 */
#include "maps/tutorial/Map_Tutorial2.h"

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

namespace {

// Each row pairs a text key with its time, so the intro adds up to 5 + 5 + 4 = 14. The count in
// the type has to follow the rows: one row too many does not compile, while one too few leaves an
// empty entry at the end.
constexpr std::array<TutorialScript::TimedLine, 3> introLines{{
    {Text::T_TUTORIAL2_INTRO_FLAVOR1, 5},
    {Text::T_TUTORIAL2_INTRO_FLAVOR2, 5},
    {Text::T_TUTORIAL2_INTRO_FLAVOR3, 4},
}};
constexpr std::array<TutorialScript::TimedLine, 2> victoryLines{{
    {Text::T_TUTORIAL2_VICTORY_FLAVOR1, 5},
    {Text::T_TUTORIAL2_VICTORY_FLAVOR2, 5},
}};

// A build or switch button's tag is the base of its action plus the unit type it yields. Each step
// uses the same constant to enable the button and to block it or wait for it, so the two cannot
// drift apart.
constexpr int wireBarrierButton = InteractionButton::BUILDER + Units::N_BARRIER_WIRE;
constexpr int metalBarrierButton = InteractionButton::BUILDER + Units::TUT_N_BARRIER_METAL;
constexpr int mgNestButton = InteractionButton::BUILDER + Units::TUT_N_EMPLACEMENT_MG_NEST;
// The type added is the form the gun changes into, not the air form it has when the button is
// offered.
constexpr int landFormButton = InteractionButton::SWITCH + Units::TUT_X_ARTILLERY_HYBRID_LAND;
// The registration of a button step that any button leads on from.
constexpr int anyButton = -1;

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_Tutorial2::Map_Tutorial2(const engine::EngineInterfaces& engine)
    : TutorialScript("Map_Tutorial2", engine, 75),
      firstEnemyWave{
          {{Units::TUT_L_INFANTRY_FLAME, 10, 0}, 0},
          {{Units::TUT_L_PLANE_FIGHTER_HEAVY, 4, 0}, 0},
          {{Units::TUT_L_TANK_INFANTRY_MATILDA, 5, 0}, 0},
          {{Units::TUT_L_INFANTRY_MG, 10, 0}, 0},
      },
      secondEnemyWave{
          {{Units::TUT_L_PLANE_FIGHTER_LIGHT_MUSTANG, 4, 0}, 0},
          {{Units::TUT_L_INFANTRY_AT, 3, 0}, 0},
          {{Units::TUT_L_TANK_MEDIUM_SHERMAN, 5, 0}, 0},
          {{Units::TUT_L_INFANTRY_AT, 10, 0}, 0},
      },
      firstEnemyMove{{7, 4}, {5, 3}, {5, 3}, {7, 3}},
      secondEnemyMove{{5, 4}, {4, 3}, {5, 3}, {6, 4}} {
  // enemySpawnMoveAttack finds these four tables by a name it puts together from a wave word and a
  // suffix, so "first" leads to "firstEnemyWave" and "firstEnemyMove". Renaming one here without
  // the other makes that lookup fail at run time.
  exposeTable("firstEnemyWave", firstEnemyWave);
  exposeTable("secondEnemyWave", secondEnemyWave);
  exposeTable("firstEnemyMove", firstEnemyMove);
  exposeTable("secondEnemyMove", secondEnemyMove);

  exposeSkipEnemyTurn();
  // Triggers refer to steps by these strings, and the compiler does not check that they match. A
  // new step needs its line here before a registration can name it. Helpers that are called
  // directly, such as endOfTurn or enemySpawnMoveAttack, need none.
  expose("onGameStart", &Map_Tutorial2::onGameStart);
  expose("startIntroCutscene", &Map_Tutorial2::startIntroCutscene);
  expose("firstExplanations", &Map_Tutorial2::firstExplanations);
  expose("enterTheTrenches", &Map_Tutorial2::enterTheTrenches);
  expose("infantryTrenchMoveSelected", &Map_Tutorial2::infantryTrenchMoveSelected);
  expose("camouflageAa", &Map_Tutorial2::camouflageAa);
  expose("firstAaSelected", &Map_Tutorial2::firstAaSelected);
  expose("selectSecondAa", &Map_Tutorial2::selectSecondAa);
  expose("secondAaSelected", &Map_Tutorial2::secondAaSelected);
  expose("bothAaCamouflaged", &Map_Tutorial2::bothAaCamouflaged);
  expose("engineerSelected", &Map_Tutorial2::engineerSelected);
  expose("selectBarrierTile", &Map_Tutorial2::selectBarrierTile);
  expose("barrierBuilt", &Map_Tutorial2::barrierBuilt);
  expose("engiInPosition", &Map_Tutorial2::engiInPosition);
  expose("selectMgNestSpot", &Map_Tutorial2::selectMgNestSpot);
  expose("enterMgNest", &Map_Tutorial2::enterMgNest);
  expose("readyForAssault", &Map_Tutorial2::readyForAssault);
  expose("startSecondPlayerTurn", &Map_Tutorial2::startSecondPlayerTurn);
  expose("transformAa", &Map_Tutorial2::transformAa);
  expose("attackEnemyTank", &Map_Tutorial2::attackEnemyTank);
  expose("selectSecondHybridArty", &Map_Tutorial2::selectSecondHybridArty);
  expose("selectMgNest", &Map_Tutorial2::selectMgNest);
  expose("activateSuppression", &Map_Tutorial2::activateSuppression);
  expose("suppressInfantry", &Map_Tutorial2::suppressInfantry);
  expose("endSecondTurn", &Map_Tutorial2::endSecondTurn);
  expose("startThirdPlayerTurn", &Map_Tutorial2::startThirdPlayerTurn);
  expose("moveFighter", &Map_Tutorial2::moveFighter);
  expose("destroyEnemyPlane", &Map_Tutorial2::destroyEnemyPlane);
  expose("selectBomber", &Map_Tutorial2::selectBomber);
  expose("moveBomber", &Map_Tutorial2::moveBomber);
  expose("activateBomberAttackMode", &Map_Tutorial2::activateBomberAttackMode);
  expose("destroyGroundTargets", &Map_Tutorial2::destroyGroundTargets);
  expose("startVictoryCutscene", &Map_Tutorial2::startVictoryCutscene);
}

void Map_Tutorial2::onGameStart() {
  beginStartSequence();
  for (int id : playerUnitIds) sm.disableComponent(id, ComponentType::CHARGE, 0);
  disableSkipButtons();
  if (sm.isControllerConnected()) sm.setControllerCursorPosition(10, 12);
  // The intro is reached by its exposed name rather than by a direct call, so it depends on its
  // line in the constructor although no trigger names it.
  sm.sleep(0, "startIntroCutscene");
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_Tutorial2::startIntroCutscene() { playIntro(introLines); }

// =============================================================================================
// First turn: trenches, camouflage, barrier, machine-gun nest
// =============================================================================================

void Map_Tutorial2::firstExplanations() {
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR1);
  // The loop head sets no text of its own. The opening prompt is therefore set here, ahead of the
  // first pass, and is not repeated when the loop comes round again.
  enterTheTrenches();
}

// Loop head: the machine guns not yet in their trenches are offered.
void Map_Tutorial2::enterTheTrenches() {
  utils.tutorialFunctionInit("enterTheTrenches", false, true);
  sm.disableAllInteractionButtons();
  // The count is rebuilt on every pass instead of being carried over, so it reflects the guns
  // offered in this pass. It runs 2, then 1, then 0 as the guns reach their trenches, and
  // infantryTrenchMoveSelected picks its text by it.
  counter = 0;
  for (int slot : {player::mg1, player::mg2}) {
    const Tile& trench = bySlot(mgTrenchMove, slot);
    enableSelectionForMoving(bySlot(playerUnitIds, slot), trench.x, trench.y,
                             "infantryTrenchMoveSelected");
  }
  // With nobody left to move, the loop ends by calling the next step directly. The return matters:
  // without it the camera and cursor calls below would run on top of what camouflageAa has just
  // set up.
  if (counter == 0) {
    utils.hideDialogue();
    utils.cleanupController();
    camouflageAa();
    return;
  }
  cameraTo(5, 7);
  if (sm.isControllerConnected()) sm.setControllerCursorEnabled(true);
}

void Map_Tutorial2::infantryTrenchMoveSelected(const engine::UnitPtr& unit) {
  utils.tutorialFunctionInit("infantryTrenchMoveSelected", true, true);
  // counter still holds the value from the last pass of enterTheTrenches: 2 means that no gun has
  // moved yet, 1 that this is the second one. Any other value leaves the text as it is.
  if (counter == 2) {
    sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR2);
  } else if (counter == 1) {
    sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR3);
  }
  // Without a unit there is no trench to choose, so the step stops after the text and registers
  // nothing.
  if (!unit) return;
  const int unitId = unit->getId();
  // The id is matched back to its slot because the player may pick the two guns in either order,
  // and each has its own trench.
  for (int slot : {player::mg1, player::mg2}) {
    if (bySlot(playerUnitIds, slot) != unitId) continue;
    const Tile& trench = bySlot(mgTrenchMove, slot);
    utils.tutorialAttackOrMovePreparationNoFinger(trench.x, trench.y);
    cameraTo(trench.x, trench.y);
    // Picking the tile only takes the marker away; the chain moves on when the unit enters it. The
    // other movement steps use the same pair of registrations.
    sm.addOnTileSelectedTrigger(trench.x, trench.y, 0, kRemoveMarker, kRemoveMarker);
    // This registration filters by unit id and leaves the type at -1, because both guns take part
    // in this loop and only the selected one may complete the move. Its target is the loop head,
    // which then counts again.
    sm.addOnEnterTileTrigger(trench.x, trench.y, 0, -1, unitId, true, "enterTheTrenches",
                             "enterTheTrenches");
    return;
  }
}

void Map_Tutorial2::camouflageAa() {
  const Tile& aa1 = bySlot(playerUnitsPos, player::aa1);
  const Tile& aa2 = bySlot(playerUnitsPos, player::aa2);
  utils.tutorialFunctionInit("camouflageAa", false, false);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR4);
  cameraTo(6, 6);
  utils.tutorialSelectionPreparationNoFinger(aa1.x, aa1.y);
  // Both guns are offered at once, the second tile being added to the preparation made for the
  // first, so this call has to come after it.
  utils.tutorialSelectionPreparationAddTile(aa2.x, aa2.y, true);
  // The filter is the type with the id left at -1, so either gun starts the chain. selectSecondAa
  // works out afterwards which one it was.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_ARTILLERY_HYBRID_AIR, -1, "firstAaSelected",
                              "firstAaSelected");
}

void Map_Tutorial2::firstAaSelected() {
  utils.tutorialFunctionInit("firstAaSelected", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR5);
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "selectSecondAa", "selectSecondAa");
}

// The prompt goes to whichever gun was not camouflaged yet.
void Map_Tutorial2::selectSecondAa(int /*buttonTag*/, const engine::UnitPtr& unit) {
  utils.tutorialFunctionInit("selectSecondAa", true, false);
  sm.disableAllInteractionButtons();
  // A missing unit counts as "not aa1", so the prompt then goes to aa1. If aa1 was camouflaged,
  // the result is true and aa2 is offered.
  const bool firstWasAa1 = unit && unit->getId() == bySlot(playerUnitIds, player::aa1);
  const Tile& other = bySlot(playerUnitsPos, firstWasAa1 ? player::aa2 : player::aa1);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR6);
  utils.tutorialSelectionPreparationNoFinger(other.x, other.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_ARTILLERY_HYBRID_AIR, -1, "secondAaSelected",
                              "secondAaSelected");
}

// Mirrors firstAaSelected for the other gun; what differs is the text and the step the button
// leads to, which here leaves the camouflage part.
void Map_Tutorial2::secondAaSelected() {
  utils.tutorialFunctionInit("secondAaSelected", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR7);
  utils.tutorialEnableAndHighlightButton(InteractionButton::CAMOUFLAGE);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::CAMOUFLAGE,
                                           "bothAaCamouflaged", "bothAaCamouflaged");
}

void Map_Tutorial2::bothAaCamouflaged() {
  const Tile& engi = bySlot(playerUnitsPos, player::engi);
  utils.tutorialFunctionInit("bothAaCamouflaged", false, false);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR8);
  utils.tutorialSelectionPreparationNoFinger(engi.x, engi.y);
  cameraTo(engi.x, engi.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_INFANTRY_ENGI, -1, "engineerSelected",
                              "engineerSelected");
}

// The wire barrier's builder button is seen but cannot be pressed.
void Map_Tutorial2::engineerSelected() {
  utils.tutorialFunctionInit("engineerSelected", true, true);
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL2_PRIMARY_FLAVOR9, 6);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR10);
  utils.tutorialEnableAndBlockButton(wireBarrierButton);
  sm.enableInteractionButton(metalBarrierButton);
  sm.startHighlightingInteractionButton(metalBarrierButton);
  // The wait is for the metal barrier's tag alone, so no other button can lead on to the choice of
  // a tile.
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, metalBarrierButton, "selectBarrierTile",
                                           "selectBarrierTile");
}

void Map_Tutorial2::selectBarrierTile() {
  const Tile& spot = bySlot(buildPos, buildables::barrier);
  utils.tutorialFunctionInit("selectBarrierTile", true, false);
  utils.tutorialBlockButton(metalBarrierButton);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR11);
  utils.tutorialSelectionPreparationNoFinger(spot.x, spot.y);
  // The step ends when the barrier has been created, not when the tile is picked, so barrierBuilt
  // moves the engineer on only after the building is done.
  sm.addOnUnitCreatedTrigger(-1, Units::TUT_N_BARRIER_METAL, "barrierBuilt", "barrierBuilt");
}

void Map_Tutorial2::barrierBuilt() {
  utils.tutorialFunctionInit("barrierBuilt", true, true);
  sm.disableAllInteractionButtons();
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR12);
  utils.tutorialAttackOrMovePreparationNoFinger(engiMovePos.x, engiMovePos.y);
  cameraTo(engiMovePos.x, engiMovePos.y);
  sm.addOnTileSelectedTrigger(engiMovePos.x, engiMovePos.y, 0, kRemoveMarker, kRemoveMarker);
  // Here the type is the filter and the id stays -1, the reverse of the trench step, since the
  // engineer is addressed by type throughout.
  sm.addOnEnterTileTrigger(engiMovePos.x, engiMovePos.y, 0, Units::TUT_X_INFANTRY_ENGI, -1, true,
                           "engiInPosition", "engiInPosition");
}

void Map_Tutorial2::engiInPosition() {
  utils.tutorialFunctionInit("engiInPosition", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR13);
  utils.tutorialEnableAndHighlightButton(mgNestButton);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, mgNestButton, "selectMgNestSpot",
                                           "selectMgNestSpot");
}

void Map_Tutorial2::selectMgNestSpot() {
  const Tile& spot = bySlot(buildPos, buildables::mgNest);
  utils.tutorialFunctionInit("selectMgNestSpot", false, false);
  utils.tutorialBlockButton(mgNestButton);
  utils.tutorialSelectionPreparationNoFinger(spot.x, spot.y);
  sm.addOnTileSelectedTrigger(spot.x, spot.y, 0, kRemoveMarker, kRemoveMarker);
  // The creation trigger hands the new nest to enterMgNest, which is where its id becomes known.
  sm.addOnUnitCreatedTrigger(-1, Units::TUT_N_EMPLACEMENT_MG_NEST, "enterMgNest", "enterMgNest");
}

void Map_Tutorial2::enterMgNest(const engine::UnitPtr& nest) {
  const Tile& spot = bySlot(buildPos, buildables::mgNest);
  utils.tutorialFunctionInit("enterMgNest", true, false);
  sm.disableAllInteractionButtons();
  // The nest is built during play, so its id cannot come from playerUnitIds. It is kept here
  // because the cutscenes of the second and third turn order the nest to fire by id. If no unit is
  // passed, the earlier value stays.
  if (nest) mgNestId = nest->getId();
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR14, 5);
  utils.tutorialAttackOrMovePreparationNoFinger(spot.x, spot.y);
  // The owner is left open with -1 at this point, whereas selectMgNest, which runs after the
  // engineer has moved in, asks for a nest of player 0.
  sm.addOnUnitSelectedTrigger(-1, Units::TUT_N_EMPLACEMENT_MG_NEST, -1, kRemoveMarker,
                              kRemoveMarker);
  // Occupation by the engineer completes the first turn's work; selecting the nest beforehand just
  // clears the marker.
  sm.addOnUnitOccupiedTrigger(-1, Units::TUT_X_INFANTRY_ENGI, -1, "readyForAssault",
                              "readyForAssault");
}

void Map_Tutorial2::readyForAssault() {
  utils.tutorialFunctionInit("readyForAssault", true, false);
  endOfTurn(Text::T_TUTORIAL2_PRIMARY_FLAVOR15);
}

// Shared by readyForAssault and endSecondTurn, which pass their own texts. The third turn does not
// come through here, as it finishes with the victory cutscene.
void Map_Tutorial2::endOfTurn(std::string_view textKey) { offerEndOfTurn(textKey); }

// =============================================================================================
// Enemy waves
// =============================================================================================

int Map_Tutorial2::enemySpawnMoveAttack(const std::string& waveWord, int row, int targetId) {
  // Plays one row of a wave: spawn, move, then attack, returning the new unit's id so that the
  // caller can have it shot at. If either table is not found, nothing is spawned and the result is
  // -1.
  const auto* wave = table<std::vector<WaveRow>>(waveWord + "EnemyWave");
  const auto* moves = table<std::vector<Tile>>(waveWord + "EnemyMove");
  if (wave == nullptr || moves == nullptr) return -1;
  // Rows count from 1 and the vectors from 0, so row 2 of the first wave reads index 1 and moves
  // to (5, 3). Row 0 would wrap to a huge index, which at() answers with an exception instead of a
  // stray read.
  const auto index = static_cast<std::size_t>(row - 1);
  const int unitId = utils.spawnUnitFromShortTable(1, 0, wave->at(index).unit);
  const Tile& to = moves->at(index);
  // The camera aims one row past the destination in y: for a move to (7, 4) it goes to (7, 5).
  sm.moveCameraEx(to.x, to.y + 1, 0.7, 2, false);
  sm.moveUnitEx(unitId, to.x, to.y, true);
  utils.antiRush();
  // A target the script found no unit for is not attacked.
  if (targetId >= 0) sm.attackUnitEx(unitId, targetId, true);
  // Attacker and target both get their attacks per turn set to 1 after the scripted exchange. The
  // target is included because it can be one of the player's own units.
  resetAttack(unitId);
  if (targetId >= 0) resetAttack(targetId);
  return unitId;
}

// An id that no longer belongs to a unit is passed over, so this can be called straight after an
// attack without asking who survived.
void Map_Tutorial2::resetAttack(int unitId) {
  if (const engine::UnitPtr unit = units.getUnitById(unitId)) unit->setAttacksPerTurn(1);
}

// Gives -1 for an empty tile, the same value that enemySpawnMoveAttack takes as "move, but attack
// nobody".
int Map_Tutorial2::unitIdAt(int x, int y) {
  const engine::UnitPtr unit = units.getUnitAt(x, y);
  return unit ? unit->getId() : -1;
}

// =============================================================================================
// Second turn: the first wave, the guns' ground form, suppression
// =============================================================================================

void Map_Tutorial2::startSecondPlayerTurn() {
  const int mg1 = bySlot(playerUnitIds, player::mg1);
  const int mg2 = bySlot(playerUnitIds, player::mg2);
  const int aa1 = bySlot(playerUnitIds, player::aa1);
  utils.tutorialFunctionInit("", true, false);
  // Takes back the end-of-turn offer of the previous turn before the cutscene starts, so the turn
  // cannot be ended until endSecondTurn offers it again.
  sm.stopHighlightingEndTurnButton();
  sm.disableEndTurnButton();
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_TUTORIAL2_PRIMARY_FLAVOR16, 2);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR17);

  const int flame = enemySpawnMoveAttack("first", enemy1::mg1, mg2);
  // The nest answers the unit that has just attacked mg2, which is why the id returned by the call
  // above is kept.
  sm.attackUnitEx(mgNestId, flame, true);
  // The player has to fire with the nest later in this same turn, in suppressInfantry, so the
  // scripted shot must not use up its attack.
  resetAttack(mgNestId);
  utils.antiRush();
  utils.hideDialogue();

  const int fighter = enemySpawnMoveAttack("first", enemy1::fighter, mg1);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR18);
  // The second gun's id is taken as aa1 + 1 and not looked up by slot, so the two guns need
  // consecutive ids on the map.
  for (int gun : {aa1 + 0, aa1 + 1}) {
    sm.log(std::to_string(gun));
    sm.attackUnitEx(gun, fighter, true);
    // Both guns are needed again right after the cutscene, when the player turns them against the
    // tank.
    resetAttack(gun);
  }
  utils.hideDialogue();

  // The ids of these last two units are not kept, because the later steps find them by type and by
  // their row in firstEnemyMove. The second and third rows of that table share tile (5, 3), and
  // the guns fire at the fighter before the tank is sent in.
  enemySpawnMoveAttack("first", enemy1::tank, mg1);
  enemySpawnMoveAttack("first", enemy1::mg2, mg2);
  utils.hideDialogue();
  utils.endCutscene();

  const Tile& gun1 = bySlot(playerUnitsPos, player::aa1);
  const Tile& gun2 = bySlot(playerUnitsPos, player::aa2);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR19);
  utils.tutorialSelectionPreparationNoFinger(gun1.x, gun1.y);
  utils.tutorialSelectionPreparationAddTile(gun2.x, gun2.y, true);
  cameraTo(6, 6);
  // From here on counter stands for the guns switched to ground form. It has to be 0 before the
  // first transformAa, which reads it to choose the text, while attackEnemyTank raises it.
  counter = 0;
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_ARTILLERY_HYBRID_AIR, -1, "transformAa",
                              "transformAa");
}

void Map_Tutorial2::transformAa(const engine::UnitPtr& unit) {
  utils.tutorialFunctionInit("transformAa", true, true);
  if (unit) sm.activateSwitchButton(unit->getId());
  // Runs once per gun: counter is 0 for the first and 1 for the second, since attackEnemyTank has
  // run once in between.
  sm.displaySubtitle(counter == 0 ? Text::T_TUTORIAL2_PRIMARY_FLAVOR20
                                  : Text::T_TUTORIAL2_PRIMARY_FLAVOR21);
  utils.tutorialEnableAndHighlightButton(landFormButton);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, anyButton, "attackEnemyTank",
                                           "attackEnemyTank");
}

// counter counts the guns switched: the first waits for its attack, the second
// for the tank's destruction.
void Map_Tutorial2::attackEnemyTank() {
  // The tank is looked for where the cutscene sent it, so changing its row in firstEnemyMove moves
  // the marker and the camera too.
  const Tile& tank = firstEnemyMove.at(enemy1::tank - 1);
  utils.tutorialFunctionInit("attackEnemyTank", true, false);
  sm.disableAllInteractionButtons();
  // Raised before the test, so the first gun sees 1 and leads to the second gun, and the second
  // sees 2 and leads to the nest.
  ++counter;
  if (counter == 1) {
    sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR22);
    sm.addOnUnitHasAttackedTrigger(0, Units::TUT_X_ARTILLERY_HYBRID_LAND, -1,
                                   "selectSecondHybridArty", "selectSecondHybridArty");
  } else {
    sm.addOnUnitDestroyedTrigger(1, Units::TUT_L_TANK_INFANTRY_MATILDA, -1, "selectMgNest",
                                 "selectMgNest");
  }
  utils.tutorialAttackOrMovePreparationNoFinger(tank.x, tank.y);
  cameraTo(tank.x, tank.y);
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_TANK_INFANTRY_MATILDA, -1, kRemoveMarker,
                              kRemoveMarker);
}

void Map_Tutorial2::selectSecondHybridArty(const engine::UnitPtr& attacker) {
  utils.tutorialFunctionInit("selectSecondHybridArty", true, false);
  sm.disableAllInteractionButtons();
  const bool firstWasAa1 = attacker && attacker->getId() == bySlot(playerUnitIds, player::aa1);
  const Tile& other = bySlot(playerUnitsPos, firstWasAa1 ? player::aa2 : player::aa1);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR23);
  utils.tutorialSelectionPreparationNoFinger(other.x, other.y);
  cameraTo(other.x, other.y);
  // The first gun has the land type by now, so waiting for the air type singles out the gun that
  // has not been switched. Going back to transformAa closes the loop.
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_ARTILLERY_HYBRID_AIR, -1, "transformAa",
                              "transformAa");
}

void Map_Tutorial2::selectMgNest() {
  const Tile& nest = bySlot(buildPos, buildables::mgNest);
  utils.tutorialFunctionInit("selectMgNest", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR24);
  utils.tutorialSelectionPreparationNoFinger(nest.x, nest.y);
  cameraTo(nest.x, nest.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_N_EMPLACEMENT_MG_NEST, -1, "activateSuppression",
                              "activateSuppression");
}

void Map_Tutorial2::activateSuppression() {
  utils.tutorialFunctionInit("activateSuppression", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR25);
  utils.tutorialEnableAndHighlightButton(InteractionButton::SUPPRESS);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, anyButton, "suppressInfantry",
                                           "suppressInfantry");
}

void Map_Tutorial2::suppressInfantry() {
  const Tile& mg = firstEnemyMove.at(enemy1::mg2 - 1);
  utils.tutorialFunctionInit("suppressInfantry", true, false);
  utils.tutorialBlockButton(InteractionButton::SUPPRESS);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR26);
  utils.tutorialAttackOrMovePreparationNoFinger(mg.x, mg.y);
  cameraTo(mg.x, mg.y);
  // Selecting the tile or the unit on it may come first, so both are registered to clear the
  // marker.
  sm.addOnTileSelectedTrigger(mg.x, mg.y, 0, kRemoveMarker, kRemoveMarker);
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_INFANTRY_MG, -1, kRemoveMarker, kRemoveMarker);
  // The nest's attack ends the step, whatever becomes of the target. startThirdPlayerTurn checks
  // the tile again to see whether something still stands there.
  sm.addOnUnitHasAttackedTrigger(0, Units::TUT_N_EMPLACEMENT_MG_NEST, -1, "endSecondTurn",
                                 "endSecondTurn");
}

void Map_Tutorial2::endSecondTurn() {
  utils.tutorialFunctionInit("endSecondTurn", true, false);
  sm.disableAllInteractionButtons();
  endOfTurn(Text::T_TUTORIAL_TURN_END);
}

// =============================================================================================
// Third turn: the second wave, the fighter and the bomber
// =============================================================================================

void Map_Tutorial2::startThirdPlayerTurn() {
  const Tile& barrierTile = bySlot(buildPos, buildables::barrier);
  const Tile& suppressedTile = firstEnemyMove.at(enemy1::mg2 - 1);
  const Tile& nest = bySlot(buildPos, buildables::mgNest);
  utils.tutorialFunctionInit("", true, false);
  sm.stopHighlightingEndTurnButton();
  sm.disableEndTurnButton();
  utils.startCutscene();

  // Whatever stands there now is attacked; an empty tile gives nothing to attack.
  const int barrier = unitIdAt(barrierTile.x, barrierTile.y);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR27);
  // The barrier's id is read once, ahead of the wave, and handed to the fighter and both anti-tank
  // units. With -1 all three still spawn and move but do not attack.
  enemySpawnMoveAttack("second", enemy2::fighter, barrier);
  utils.hideDialogue();

  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR28);
  enemySpawnMoveAttack("second", enemy2::at1, barrier);
  enemySpawnMoveAttack("second", enemy2::at2, barrier);
  utils.hideDialogue();

  // The first wave's machine gun was sent to (7, 3), a tile that no row of secondEnemyMove uses,
  // so a unit found there does not come from the wave that has just arrived.
  const int suppressed = unitIdAt(suppressedTile.x, suppressedTile.y);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR29);
  cameraTo(nest.x, nest.y);
  // The nest fires by the id stored in enterMgNest, and the shot is left out when the tile is
  // empty. Its attack is not reset this time, as the player's remaining steps use only the fighter
  // and the bomber.
  if (suppressed >= 0) sm.attackUnitEx(mgNestId, suppressed, true);
  utils.hideDialogue();

  // The third row of the second wave goes to (5, 3), the tile the first wave's tank was sent to.
  // The second turn could reach the nest steps only after that tank was destroyed.
  enemySpawnMoveAttack("second", enemy2::tank, bySlot(playerUnitIds, player::aa1));
  utils.antiRush();

  const Tile& fighter = bySlot(playerUnitsPos, player::fighter);
  utils.endCutscene();
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR30);
  utils.tutorialSelectionPreparationNoFinger(fighter.x, fighter.y);
  cameraTo(fighter.x, fighter.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_PLANE_FIGHTER_HEAVY, -1, "moveFighter",
                              "moveFighter");
}

void Map_Tutorial2::moveFighter() {
  // planeMove has its own numbering, 1 for the fighter and 2 for the bomber, separate from the
  // player slots used for the other tables.
  const Tile& to = bySlot(planeMove, 1);
  utils.tutorialFunctionInit("moveFighter", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR31);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  cameraTo(to.x, to.y);
  sm.addOnTileSelectedTrigger(to.x, to.y, 0, kRemoveMarker, kRemoveMarker);
  sm.addOnEnterTileTrigger(to.x, to.y, 0, Units::TUT_X_PLANE_FIGHTER_HEAVY, -1, true,
                           "destroyEnemyPlane", "destroyEnemyPlane");
}

void Map_Tutorial2::destroyEnemyPlane() {
  const Tile& mustang = secondEnemyMove.at(enemy2::fighter - 1);
  utils.tutorialFunctionInit("destroyEnemyPlane", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR32);
  utils.tutorialAttackOrMovePreparationNoFinger(mustang.x, mustang.y);
  cameraTo(mustang.x, mustang.y);
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_PLANE_FIGHTER_LIGHT_MUSTANG, -1, kRemoveMarker,
                              kRemoveMarker);
  // Despite the step's name, the chain goes on once the fighter has attacked; the enemy plane need
  // not be destroyed.
  sm.addOnUnitHasAttackedTrigger(0, Units::TUT_X_PLANE_FIGHTER_HEAVY, -1, "selectBomber",
                                 "selectBomber");
}

void Map_Tutorial2::selectBomber() {
  const Tile& bomber = bySlot(playerUnitsPos, player::bomber);
  utils.tutorialFunctionInit("selectBomber", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR33);
  utils.tutorialSelectionPreparationNoFinger(bomber.x, bomber.y);
  cameraTo(bomber.x, bomber.y);
  sm.addOnUnitSelectedTrigger(0, Units::TUT_X_PLANE_BOMBER_MEDIUM, -1, "moveBomber",
                              "moveBomber");
}

void Map_Tutorial2::moveBomber() {
  const Tile& to = bySlot(planeMove, 2);
  utils.tutorialFunctionInit("moveBomber", true, true);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR34);
  utils.tutorialAttackOrMovePreparationNoFinger(to.x, to.y);
  cameraTo(to.x, to.y);
  sm.addOnTileSelectedTrigger(to.x, to.y, 0, kRemoveMarker, kRemoveMarker);
  sm.addOnEnterTileTrigger(to.x, to.y, 0, Units::TUT_X_PLANE_BOMBER_MEDIUM, -1, true,
                           "activateBomberAttackMode", "activateBomberAttackMode");
}

void Map_Tutorial2::activateBomberAttackMode() {
  utils.tutorialFunctionInit("activateBomberAttackMode", true, false);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR35);
  // The bomber gets an extra step that the fighter did not have: its attack button must be pressed
  // before the target is marked.
  utils.tutorialEnableAndHighlightButton(InteractionButton::ATTACK);
  sm.addOnInteractionButtonSelectedTrigger(0, -1, -1, InteractionButton::ATTACK,
                                           "destroyGroundTargets", "destroyGroundTargets");
}

void Map_Tutorial2::destroyGroundTargets() {
  // The marker goes on the tank's tile, (5, 3) in the third row of secondEnemyMove; the anti-tank
  // units were sent to (4, 3) and (6, 4).
  const Tile& sherman = secondEnemyMove.at(enemy2::tank - 1);
  utils.tutorialFunctionInit("destroyGroundTargets", true, false);
  utils.tutorialBlockButton(InteractionButton::ATTACK);
  sm.displaySubtitle(Text::T_TUTORIAL2_PRIMARY_FLAVOR36);
  utils.tutorialAttackOrMovePreparationNoFinger(sherman.x, sherman.y);
  sm.addOnUnitSelectedTrigger(1, Units::TUT_L_TANK_MEDIUM_SHERMAN, -1, kRemoveMarker,
                              kRemoveMarker);
  // One attack by the bomber wins the tutorial, with no check on which targets are left.
  sm.addOnUnitHasAttackedTrigger(0, Units::TUT_X_PLANE_BOMBER_MEDIUM, -1, "startVictoryCutscene",
                                 "startVictoryCutscene");
}

// =============================================================================================
// Victory
// =============================================================================================

// The registration stays: the game ends before anything could fire it again.
void Map_Tutorial2::startVictoryCutscene() {
  // Leaves just tile (0, 0) enabled, so the board takes no further orders while the victory lines
  // play.
  sm.disableAllTilesExcept(0, 0);
  sm.dismissSubtitle();
  playVictory(victoryLines);
}

void registerMap_Tutorial2(engine::MapRegistry& registry) {
  // The key is the same string that the constructor passes to TutorialScript.
  registry.add<Map_Tutorial2>("Map_Tutorial2");
}

}  // namespace maps
