/*
 * Runs one map by turning named engine events into mission progress, cutscenes and a victory or
 * defeat. A trigger calls a handler by its name; the counting handlers raise the engine's mission
 * progress, copy it into a saved field and hand over an end step that later sets the mission's
 * status. Cutscenes open most missions as they finish, and startMission carries in what was
 * counted before. The camp and the headquarters are linked: once the camp is rescued, enemy
 * reinforcements come, and each one that arrives raises the number of defenders to destroy. Both
 * primary missions must be accomplished before a victory is queued, and the rescue decides which
 * of two endings plays.
 */
#include "maps/allied/Map_L3_2.h"

#include <algorithm>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

using engine::UnitPtr;
using M = Map_L3_2::missionIds;
using S = Map_L3_2::enemySquadIds;

namespace {

// The one zoom for scripted camera moves; they all pass through cameraTo.
constexpr double kZoom = 0.7;
// Far above any count of defenders a map can hold: only a damaged save reaches it.
constexpr int kMaxDefendersCounted = 1000;

}  // namespace

// Only two spawn tiles serve the five rows: the first, third and fifth share 23,24 and the others
// share 24,24. That works because the units come one after another, each sent to a target tile of
// its own. All rows must keep the same squad, since spawnEnemyReinforcements takes the squad for
// its order from the first row alone.
const std::array<Map_L3_2::ReinforcementRow, Map_L3_2::NUMBER_OF_ENEMY_REINFORCEMENT_UNITS>
    Map_L3_2::enemyReinforcements{{
        {Units::X_INFANTRY_MG, 23, 24, 20, 19, S::REINFORCEMENTS},
        {Units::X_INFANTRY_AT, 24, 24, 21, 19, S::REINFORCEMENTS},
        {Units::X_TANK_DESTROYER, 23, 24, 21, 20, S::REINFORCEMENTS},
        {Units::X_TANK_HEAVY, 24, 24, 22, 20, S::REINFORCEMENTS},
        {Units::X_TANK_LIGHT_FIAT_L6, 23, 24, 21, 21, S::REINFORCEMENTS},
    }};

// Membership in this list decides two things: whether a destroyed enemy counts for the defender
// mission, and whether an attacking enemy raises the reinforcement alarm.
bool Map_L3_2::isHqDefenderSquad(int squadId) {
  return std::find(hqDefenderSquads.begin(), hqDefenderSquads.end(), squadId) !=
         hqDefenderSquads.end();
}

// The first test is a range over template numbers, both ends included, so it rests on the order of
// the ids in Units: a template numbered between the two counts as a loss without being named here.
// The machine gun nest and the bunker lie outside what the range is relied on for and are named
// one by one.
bool Map_L3_2::isCountedLoss(int templateId) {
  return (templateId >= Units::L_INFANTRY_MG && templateId <= Units::L_ARTILLERY_HOWITZER) ||
         templateId == Units::N_EMPLACEMENT_MG_NEST || templateId == Units::N_EMPLACEMENT_BUNKER;
}

// The camp's rescue stands in a table of its own because onGameStart creates only the first table.
// The hidden one is created by onEnemySquadDestroyed at the moment the rescue succeeds, so the
// player does not see it listed before.
Map_L3_2::Map_L3_2(const engine::EngineInterfaces& engine)
    : MissionScript("Map_L3_2", engine),
      missions{
          {M::CAPTURE_DESTROY_ENEMY_HQ, true, Text::T_CAMP_L3_2_PRIMARY1, 100},
          {M::DESTROY_ENEMY_HQ_DEFENDERS, true, Text::T_CAMP_L3_2_PRIMARY2, 100},
          {M::CAPTURE_SUPPLY_CRATES, false, Text::T_CAMP_L3_2_SECONDARY1, 50},
          {M::DISARM_MINES, false, Text::T_CAMP_L3_2_SECONDARY2, 50},
          {M::DO_NOT_LOSE_UNITS, false, Text::T_CAMP_L3_2_SECONDARY3, 50},
      },
      hiddenMissions{
          {M::RESCUE_CAMP, false, Text::T_CAMP_L3_2_SECONDARY4, 100},
      } {
  // The strings are the names by which triggers and sleep reach these functions, so each must
  // match the name used in setTriggers or onGameStart. Renaming a handler means changing both
  // places; the compiler does not notice a mismatch.
  expose("onGameStart", &Map_L3_2::onGameStart);
  expose("loadValues", &Map_L3_2::loadValues);
  expose("startIntroCutscene", &Map_L3_2::startIntroCutscene);
  expose("onMineDisarmed", &Map_L3_2::onMineDisarmed);
  expose("onUnitDestroyed", &Map_L3_2::onUnitDestroyed);
  expose("onSupplyCratesCaptured", &Map_L3_2::onSupplyCratesCaptured);
  expose("onSupplyCratesDestroyed", &Map_L3_2::onSupplyCratesDestroyed);
  expose("onBaseDestroyed", &Map_L3_2::onBaseDestroyed);
  expose("onUnitSelected", &Map_L3_2::onUnitSelected);
  expose("onTurnStart", &Map_L3_2::onTurnStart);
  expose("onEnemyHqCaptured", &Map_L3_2::onEnemyHqCaptured);
  expose("onEnemyHqDestroyed", &Map_L3_2::onEnemyHqDestroyed);
  expose("onEnemyUnitDestroyed", &Map_L3_2::onEnemyUnitDestroyed);
  expose("onEnemySquadDestroyed", &Map_L3_2::onEnemySquadDestroyed);
  expose("onEnemyTurnStart", &Map_L3_2::onEnemyTurnStart);
  expose("onEnemyBunkerCleared", &Map_L3_2::onEnemyBunkerCleared);
  expose("onMineDetected", &Map_L3_2::onMineDetected);
  expose("onMineTriggered", &Map_L3_2::onMineTriggered);
  expose("onEnterArea", &Map_L3_2::onEnterArea);
  expose("onEnterBaseArea", &Map_L3_2::onEnterBaseArea);
  expose("onEnemyAttacked", &Map_L3_2::onEnemyAttacked);
  // Queued by reference, and reachable by name like every function of the script.
  expose("showEnemyDefenderMissionAccomplishment",
         &Map_L3_2::showEnemyDefenderMissionAccomplishment);
  expose("showSupplyCratesMissionAccomplishment",
         &Map_L3_2::showSupplyCratesMissionAccomplishment);
  expose("showDisarmMineMissionAccomplishment", &Map_L3_2::showDisarmMineMissionAccomplishment);
  expose("showUnitLossMissionProgress", &Map_L3_2::showUnitLossMissionProgress);
  expose("playCampRescuedCutscene", &Map_L3_2::playCampRescuedCutscene);
  expose("playBaseLostCutscene", &Map_L3_2::playBaseLostCutscene);
  expose("playEnemyReinforcementSpawnCutscene", &Map_L3_2::playEnemyReinforcementSpawnCutscene);
  expose("startVictoryCutscene", &Map_L3_2::startVictoryCutscene);
  expose("startAlternativeVictoryCutscene", &Map_L3_2::startAlternativeVictoryCutscene);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  // Every cutscene or end step this map puts in the queue is listed here under the same name it is
  // queued with. One that is added to the queue elsewhere in the class belongs in this list too.
  addQueueableCutscenes({
      defenderMissionAccomplishment(),
      supplyCratesMissionAccomplishment(),
      disarmMineMissionAccomplishment(),
      unitLossMissionProgress(),
      reinforcementSpawnCutscene(),
      Cutscene::of("playCampRescuedCutscene", this, &Map_L3_2::playCampRescuedCutscene),
      Cutscene::of("playBaseLostCutscene", this, &Map_L3_2::playBaseLostCutscene),
      Cutscene::of("startVictoryCutscene", this, &Map_L3_2::startVictoryCutscene),
      Cutscene::of("startAlternativeVictoryCutscene", this,
                   &Map_L3_2::startAlternativeVictoryCutscene),
  });
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L3_2::onGameStart() {
  // The missions are created first, because the handlers and the intro read and set their status.
  // The intro comes last, by name through sleep, when triggers, saved values and orders are in
  // place.
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  sm.gainGold(PLAYER_ID, 1100);
  sm.gainGold(PLAYER_ID, 650, "steam");
  // Besieged: the camp sells nothing until it is rescued.
  sm.disableComponent(BASE_UNIT_ID, ComponentType::DEALER, 0);
  sm.spawnSandstorm(3, 3, 3, false, true);
  sm.spawnSandstorm(6, 5, 2, false, true);
  sm.sleep(0, "startIntroCutscene");
}

// Each trigger's id is the same as its handler's name, which is how handlers remove themselves and
// one another. Where a filter is left at -1 the handler does the sorting: onUnitDestroyed, for
// example, is registered for the player's losses in general and picks out the counted ones through
// isCountedLoss.
void Map_L3_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnMineDisamedTrigger(AI_ID, "onMineDisarmed", "onMineDisarmed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, -1, -1, "onUnitDestroyed", "onUnitDestroyed");
  // In a capture trigger the player id is that of the capturer, in a destruction trigger that of
  // the owner. This is why the crates, like the headquarters below, are registered once for the
  // player and once for the computer.
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::N_BUILDING_CRATES, -1, "onSupplyCratesCaptured",
                              "onSupplyCratesCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::N_BUILDING_CRATES, -1, "onSupplyCratesDestroyed",
                               "onSupplyCratesDestroyed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, -1, BASE_UNIT_ID, "onBaseDestroyed", "onBaseDestroyed");
  sm.addOnUnitSelectedTrigger(PLAYER_ID, -1, -1, "onUnitSelected", "onUnitSelected");
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, 5, "onTurnStart", "onTurnStart");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_HQ, -1, "onEnemyHqCaptured",
                              "onEnemyHqCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_BUILDING_HQ, -1, "onEnemyHqDestroyed",
                               "onEnemyHqDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnBunkerClearedTrigger(AI_ID, -1, -1, "onEnemyBunkerCleared", "onEnemyBunkerCleared");
  sm.addOnMineDetectedTrigger(AI_ID, -1, -1, "onMineDetected", "onMineDetected");
  sm.addOnMineTriggeredTrigger(AI_ID, -1, -1, "onMineTriggered", "onMineTriggered");
  // The two headquarters areas answer under one id: the first entry removes both.
  utils.addOnEnterAreaTrigger(21, 14, 6, PLAYER_ID, -1, -1, true, "onEnterArea", "onEnterArea");
  utils.addOnEnterAreaTrigger(17, 15, 3, PLAYER_ID, -1, -1, true, "onEnterArea", "onEnterArea");
  utils.addOnEnterAreaTrigger(9, 3, 2, PLAYER_ID, -1, -1, true, "onEnterBaseArea",
                              "onEnterBaseArea");
  // The leader tank's loss goes straight to the inherited defeat; no handler of this class stands
  // in between.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
}

// Counts made before a mission opens are carried into it. One already at its
// target is ended at once: no further event may come to end it. A mission open or
// ended already keeps its status and count.
void Map_L3_2::startMission(int missionId) {
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  switch (missionId) {
    // With three mines disarmed before this point, the mission opens at 3 of 10. The progress is
    // set before openMission, which gets the end step for the case that all ten are already done.
    case M::DISARM_MINES:
      utils.setMissionProgress(M::DISARM_MINES, getMinesDisarmed(), MINES_TO_DISARM);
      openMission(M::DISARM_MINES, disarmMineMissionAccomplishment());
      break;
    // Six early losses leave the progress at -6 and the saved count at 0: the allowance is used up
    // but the mission still stands. A seventh gives -7, which is below -6, while the saved count
    // is still 0. The progress has to be read here, before the next call overwrites it.
    case M::DO_NOT_LOSE_UNITS: {
      // Losses before the opening count the engine's progress down from 0; the saved
      // count stops at 0, so only the progress tells a seventh loss.
      const bool allowanceGone =
          sm.getMissionProgress(M::DO_NOT_LOSE_UNITS) < -MAX_NUMBER_OF_UNITS_TO_LOSE;
      utils.setMissionProgress(M::DO_NOT_LOSE_UNITS, getUnitsLeftToLose(),
                               MAX_NUMBER_OF_UNITS_TO_LOSE);
      // Opened without an end step: with no losses the progress is already equal to the maximum, 6
      // of 6, which for the other counted missions means finished.
      openMission(M::DO_NOT_LOSE_UNITS);
      if (allowanceGone) {
        // The progress was just set to the saved count, 0, which does not cross the threshold. It
        // is put at -1, where a seventh loss in an open mission would have left it, so that the
        // same failing step is queued in both cases.
        sm.setMissionProgress(M::DO_NOT_LOSE_UNITS, -1);
        utils.thresholdMissionProgressFunction(M::DO_NOT_LOSE_UNITS, 0, false,
                                               unitLossMissionProgress());
      }
      break;
    }
    case M::CAPTURE_SUPPLY_CRATES:
      utils.setMissionProgress(M::CAPTURE_SUPPLY_CRATES, getSupplyCratesCaptured(),
                               SUPPLY_CRATES_TO_CAPTURE);
      openMission(M::CAPTURE_SUPPLY_CRATES, supplyCratesMissionAccomplishment());
      break;
    // The target already includes reinforcements that arrived earlier.
    // startEnemyBaseReachedCutscene spawns them before it calls this, so the mission opens with
    // the raised number.
    case M::DESTROY_ENEMY_HQ_DEFENDERS:
      utils.setMissionProgress(M::DESTROY_ENEMY_HQ_DEFENDERS, getEnemyDefendersDestroyed(),
                               reinforcedDefenderTarget());
      openMission(M::DESTROY_ENEMY_HQ_DEFENDERS, defenderMissionAccomplishment());
      break;
    default:
      openMission(missionId);
      break;
  }
}

// =============================================================================================
// Enemy squads and orders
// =============================================================================================

void Map_L3_2::addAiOrders() {
  for (const StandingOrder& o : aiOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// The ruins squad moves on the camp from the computer's turn of round 1, once.
void Map_L3_2::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int roundId) {
  if (roundId < ROUND_OF_ENEMY_ATTACK) return;
  // Removed before the rescue is tested, so the trigger goes in either case and later turns do not
  // come here again.
  sm.removeTrigger("onEnemyTurnStart");
  // Rescued means the squad is gone already.
  if (getBaseIsRescued()) return;
  // The old orders go first, so that the attack is what the squad does next. The attack is aimed
  // at the camp as a unit and has no tile; the order after it holds the ground around tile 9,3 and
  // has no unit.
  sm.removeAllOrders(S::DEFENDER_RUINS);
  const int attack = sm.addOrder(S::DEFENDER_RUINS, -1, -1, BASE_UNIT_ID, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.addOrder(S::DEFENDER_RUINS, 9, 3, -1, 2, AiOrder::DEFEND);
}

// One unit at a time: each drives off the spawn tiles before the next comes.
// A row the engine cannot place is left out; the rest still come.
int Map_L3_2::spawnEnemyReinforcements(
    const std::array<ReinforcementRow, NUMBER_OF_ENEMY_REINFORCEMENT_UNITS>& enemyUnitTable) {
  // Counts only the units really placed. If one of the five rows fails, 4 is stored and the
  // defender target rises by 4, so the player is not asked to destroy a unit that does not exist.
  int arrived = 0;
  for (const ReinforcementRow& row : enemyUnitTable) {
    const UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY, row.squadId);
    if (!unit) continue;
    const int id = unit->getId();
    // The unit is retained for the length of its drive and released afterwards. The two calls form
    // a pair: leaving the loop between them would keep the unit held.
    sm.retainUnit(id);
    sm.moveUnitEx(id, row.targetX, row.targetY, true);
    sm.releaseUnit(id);
    ++arrived;
  }
  // One order serves the whole squad and is given after the last unit has driven in, so that it
  // does not compete with the moves to the target tiles.
  sm.addOrder(enemyUnitTable.front().squadId, 23, 17, -1, 2, AiOrder::DEFEND);
  // The count is replaced, not added to, so it describes a single arrival of the whole table.
  // reinforcedDefenderTarget reads it from here on, also after a load.
  reinforcementsArrived.set(arrived);
  return arrived;
}

// =============================================================================================
// Missions: the headquarters
// =============================================================================================

void Map_L3_2::onEnemyHqCaptured() {
  // Capture and destruction are two ways to the same result. Whichever comes first removes both
  // triggers, so the mission is accomplished and the victory checked only once.
  sm.removeTrigger("onEnemyHqCaptured");
  sm.removeTrigger("onEnemyHqDestroyed");
  sm.setMissionStatus(M::CAPTURE_DESTROY_ENEMY_HQ, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L3_2::onEnemyHqDestroyed() {
  sm.removeTrigger("onEnemyHqCaptured");
  sm.removeTrigger("onEnemyHqDestroyed");
  sm.setMissionStatus(M::CAPTURE_DESTROY_ENEMY_HQ, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Missions: the HQ defenders, counted from the game's start
// =============================================================================================

void Map_L3_2::onEnterArea() {
  sm.removeTrigger("onEnterArea");
  startEnemyBaseReachedCutscene();
}

void Map_L3_2::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit || !isHqDefenderSquad(unit->getSquadId())) return;
  // A bunker that was cleared has been counted by onEnemyBunkerCleared already. If it is destroyed
  // later, this test keeps it from counting a second time.
  if (clearedBunkerIds.contains(unit->getId())) return;
  countEnemyDefender();
}

// Any bunker of the computer counts, whatever its squad, but only once.
void Map_L3_2::onEnemyBunkerCleared(const UnitPtr& /*flamethrower*/, const UnitPtr& bunker) {
  // add returns false for an id it already holds, so a repeated clearing of the same bunker ends
  // here. Without a bunker there is no id to remember, and the clearing is counted.
  if (bunker && !clearedBunkerIds.add(bunker->getId())) return;
  countEnemyDefender();
}

// The engine's progress is raised first and the saved count copied from it, so the two stay equal.
// This also runs before the mission is open; startMission then carries the saved count in.
void Map_L3_2::countEnemyDefender() {
  utils.incrementMissionProgress(M::DESTROY_ENEMY_HQ_DEFENDERS);
  setEnemyDefendersDestroyed(sm.getMissionProgress(M::DESTROY_ENEMY_HQ_DEFENDERS));
  utils.missionProgressFunction(M::DESTROY_ENEMY_HQ_DEFENDERS, defenderMissionAccomplishment());
}

// Compared with the target in force: reinforcements that came after the end
// step was queued must be fought too. The maximum covers a save from before the
// count of arrivals was kept.
void Map_L3_2::showEnemyDefenderMissionAccomplishment() {
  // Suppose the last defender falls and this step is queued, and then five reinforcements arrive
  // before it plays. The target is now five higher, so the step returns without touching the
  // triggers, and later kills go on counting and can queue it again.
  const int target = std::max(reinforcedDefenderTarget(),
                              sm.getMaxMissionProgress(M::DESTROY_ENEMY_HQ_DEFENDERS));
  if (getEnemyDefendersDestroyed() < target) return;
  // From here nothing more is counted. The squad trigger goes as well, so a ruins squad beaten
  // after this point no longer brings the camp's rescue.
  sm.removeTrigger("onEnemyUnitDestroyed");
  sm.removeTrigger("onEnemyBunkerCleared");
  sm.removeTrigger("onEnemySquadDestroyed");
  utils.setMissionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_L3_2::defenderMissionAccomplishment() {
  return Cutscene::of("showEnemyDefenderMissionAccomplishment", this,
                      &Map_L3_2::showEnemyDefenderMissionAccomplishment);
}

// Before any arrival this is the plain number of defenders; with all five reinforcements on the
// map it is five more. It is computed on each call, so callers get the number in force at that
// moment.
int Map_L3_2::reinforcedDefenderTarget() {
  return DEFENDERS_TO_DESTROY + reinforcementsArrived.get();
}

// =============================================================================================
// Missions: the supply crates
// =============================================================================================

void Map_L3_2::onUnitSelected() {
  // The first unit the player selects opens the crates mission. Removing the trigger first keeps
  // further selections from starting the cutscene again.
  sm.removeTrigger("onUnitSelected");
  startSupplyCratesMissionCutscene();
}

// Crates captured before the mission opens count too. As with the defenders, the engine's progress
// leads, and the saved copy is what startMission carries in.
void Map_L3_2::onSupplyCratesCaptured() {
  utils.incrementMissionProgress(M::CAPTURE_SUPPLY_CRATES);
  setSupplyCratesCaptured(sm.getMissionProgress(M::CAPTURE_SUPPLY_CRATES));
  utils.missionProgressFunction(M::CAPTURE_SUPPLY_CRATES, supplyCratesMissionAccomplishment());
}

// A single destroyed crate fails the mission, and captures stop counting. If this happens before
// the mission was opened, it stays failed, because startMission opens only missions that have not
// started.
void Map_L3_2::onSupplyCratesDestroyed() {
  sm.removeTrigger("onSupplyCratesDestroyed");
  sm.removeTrigger("onSupplyCratesCaptured");
  sm.setMissionStatus(M::CAPTURE_SUPPLY_CRATES, MissionStatus::FAILED);
}

void Map_L3_2::showSupplyCratesMissionAccomplishment() {
  sm.removeTrigger("onSupplyCratesCaptured");
  sm.removeTrigger("onSupplyCratesDestroyed");
  if (getSupplyCratesCaptured() >= SUPPLY_CRATES_TO_CAPTURE) {
    utils.setMissionStatus(M::CAPTURE_SUPPLY_CRATES, MissionStatus::ACCOMPLISHED);
  }
}

Cutscene Map_L3_2::supplyCratesMissionAccomplishment() {
  return Cutscene::of("showSupplyCratesMissionAccomplishment", this,
                      &Map_L3_2::showSupplyCratesMissionAccomplishment);
}

// =============================================================================================
// Missions: the mines, counted from the game's start
// =============================================================================================

// Whichever comes first of round 5, a mine found and a mine set off.
void Map_L3_2::onTurnStart() {
  // All three triggers go together, so the two events that did not come first can no longer replay
  // the cutscene. The two mine handlers below simply call this one.
  sm.removeTrigger("onTurnStart");
  sm.removeTrigger("onMineDetected");
  sm.removeTrigger("onMineTriggered");
  startMineMissionCutscene();
}

void Map_L3_2::onMineDetected() { onTurnStart(); }

void Map_L3_2::onMineTriggered() { onTurnStart(); }

// Active from the start of the game, so mines disarmed before the mission opens are not lost.
void Map_L3_2::onMineDisarmed() {
  utils.incrementMissionProgress(M::DISARM_MINES);
  setMinesDisarmed(sm.getMissionProgress(M::DISARM_MINES));
  utils.missionProgressFunction(M::DISARM_MINES, disarmMineMissionAccomplishment());
}

void Map_L3_2::showDisarmMineMissionAccomplishment() {
  sm.removeTrigger("onMineDisarmed");
  if (getMinesDisarmed() >= MINES_TO_DISARM) {
    utils.setMissionStatus(M::DISARM_MINES, MissionStatus::ACCOMPLISHED);
  }
}

Cutscene Map_L3_2::disarmMineMissionAccomplishment() {
  return Cutscene::of("showDisarmMineMissionAccomplishment", this,
                      &Map_L3_2::showDisarmMineMissionAccomplishment);
}

// =============================================================================================
// Missions: the losses (six allowed, the seventh fails)
// =============================================================================================

void Map_L3_2::onUnitDestroyed(const UnitPtr& unit) {
  if (!unit || !isCountedLoss(unit->getTemplateId())) return;
  // Two counts are lowered side by side: the saved one stops at 0, the engine's progress goes on
  // below it. startMission needs that difference to recognise a seventh early loss.
  decrementUnitsLeftToLose();
  utils.decrementMissionProgress(M::DO_NOT_LOSE_UNITS);
  // Before the intro opens the mission its progress is not yet the allowance:
  // the saved count carries the loss into it.
  const int status = sm.getMissionStatus(M::DO_NOT_LOSE_UNITS);
  if (status == MissionStatus::FAILED || status == MissionStatus::NOT_STARTED) return;
  // In an open mission six losses take the progress from 6 to 0, which is still allowed. The
  // seventh makes it -1, below the threshold of 0, and queues the failing step.
  utils.thresholdMissionProgressFunction(M::DO_NOT_LOSE_UNITS, 0, false,
                                         unitLossMissionProgress());
}

void Map_L3_2::showUnitLossMissionProgress() {
  sm.removeTrigger("onUnitDestroyed");
  // The progress stands below zero here, since that is what queued this step; it is set back to 0,
  // the end of its range.
  sm.setMissionProgress(M::DO_NOT_LOSE_UNITS, 0);
  sm.setMissionStatus(M::DO_NOT_LOSE_UNITS, MissionStatus::FAILED);
}

Cutscene Map_L3_2::unitLossMissionProgress() {
  return Cutscene::of("showUnitLossMissionProgress", this,
                      &Map_L3_2::showUnitLossMissionProgress);
}

// =============================================================================================
// Missions: the camp
// =============================================================================================

void Map_L3_2::onEnterBaseArea() {
  sm.removeTrigger("onEnterBaseArea");
  startRescueCampWarningCutscene();
}

void Map_L3_2::onEnemySquadDestroyed(int squadId) {
  // The trigger reports every squad, so the others are turned away here with the trigger left in
  // place. A rescue also needs the camp to be standing still.
  if (squadId != S::DEFENDER_RUINS || !units.getUnitById(BASE_UNIT_ID)) return;
  // The rescue is final: the camp's loss can no longer play its cutscene, and the warning about
  // the siege is no longer due.
  sm.removeTrigger("onEnemySquadDestroyed");
  sm.removeTrigger("onBaseDestroyed");
  sm.removeTrigger("onEnterBaseArea");
  setBaseIsRescued(true);
  // The hidden mission is created and accomplished in one go. Its status is what checkForVictory
  // later reads to choose the ending.
  utils.createMissions(hiddenMissions);
  sm.setMissionStatus(M::RESCUE_CAMP, MissionStatus::ACCOMPLISHED);
  sm.enableComponent(BASE_UNIT_ID, ComponentType::DEALER, 0);
  // The reinforcements come by one of two ways. If the defender mission is already open, the enemy
  // base has been reached, and the alarm set here brings them at the next attack by a defender. If
  // it has not started, startEnemyBaseReachedCutscene brings them when the player gets there.
  if (sm.getMissionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS) == MissionStatus::IN_PROGRESS) {
    sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  }
  utils.addCutsceneToQueue(Cutscene::of("playCampRescuedCutscene", this,
                                        &Map_L3_2::playCampRescuedCutscene));
}

// Without the camp there is nothing left to rescue, so the triggers of the siege go together. The
// game continues; the loss only plays a cutscene and leaves the ordinary ending.
void Map_L3_2::onBaseDestroyed() {
  sm.removeTrigger("onBaseDestroyed");
  sm.removeTrigger("onEnterBaseArea");
  sm.removeTrigger("onEnemySquadDestroyed");
  utils.addCutsceneToQueue(
      Cutscene::of("playBaseLostCutscene", this, &Map_L3_2::playBaseLostCutscene));
}

// The reinforcement alarm: the first attack by a unit of an HQ-defender squad.
void Map_L3_2::onEnemyAttacked(const UnitPtr& attackerUnit) {
  // The trigger reports attacks by any of the computer's units. It is removed only after the squad
  // test, so an attack by another squad does not use up the alarm.
  if (!attackerUnit || !isHqDefenderSquad(attackerUnit->getSquadId())) return;
  sm.removeTrigger("onEnemyAttacked");
  utils.addCutsceneToQueue(reinforcementSpawnCutscene());
}

Cutscene Map_L3_2::reinforcementSpawnCutscene() {
  return Cutscene::of("playEnemyReinforcementSpawnCutscene", this,
                      &Map_L3_2::playEnemyReinforcementSpawnCutscene);
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L3_2::startIntroCutscene() {
  const CameraTile camera = saveCamera();
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR1, 5);
  sm.wait(0.5);
  cameraTo(10, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR3, 3);
  sm.wait(0.5);
  cameraBack(camera);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR4, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR5, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR6, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_INTRO_FLAVOR7, 4);
  // These tiles are uncovered before the camera moves there, so that the view does not open on
  // black fog.
  sm.revealBlackFog(2, 15, 1);
  sm.revealBlackFog(3, 17, 1);
  sm.revealBlackFog(4, 19, 2);
  cameraTo(3, 16);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_PRIMARY1_FLAVOR1, 5);
  sm.wait(0.5);
  cameraBack(camera);
  utils.displaySubtitleWithDuration("...", 1);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY3_FLAVOR1, 4);
  utils.endCutscene();
  // Opened after the cutscene has ended. Units lost up to this point are in the saved count, which
  // startMission turns into the opening progress.
  startMission(M::CAPTURE_DESTROY_ENEMY_HQ);
  startMission(M::DO_NOT_LOSE_UNITS);
}

void Map_L3_2::startSupplyCratesMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY1_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY1_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY1_FLAVOR3, 3);
  utils.endCutscene();
  startMission(M::CAPTURE_SUPPLY_CRATES);
}

void Map_L3_2::startMineMissionCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY2_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY2_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY2_FLAVOR3, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_SECONDARY2_FLAVOR4, 5);
  utils.endCutscene();
  startMission(M::DISARM_MINES);
}

// With the camp rescued the reinforcements come here, before the mission opens.
void Map_L3_2::startEnemyBaseReachedCutscene() {
  const CameraTile camera = saveCamera();
  utils.startCutscene();
  // Uncovered for the length of the scene only: the call with false further down, for the same
  // tile and radius, takes it back.
  sm.revealFogOfWar(23, 17, 1, true);
  cameraTo(23, 17);
  sm.showMarkerAt(23, 17);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR1, 4);
  utils.hideAllMarkers();
  // Read once and kept, so that the spawning and the later covering of the fog at 21,21 follow the
  // same answer even if the camp is rescued while the scene plays.
  const bool rescued = getBaseIsRescued();
  if (rescued) {
    cameraTo(21, 21, 1.5);
    sm.revealFogOfWar(21, 21, 2, true);
    spawnEnemyReinforcements(enemyReinforcements);
    sm.wait(0.5);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR2, 4);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR3, 3);
  }
  sm.wait(0.5);
  if (rescued) sm.revealFogOfWar(21, 21, 2, false);
  sm.revealFogOfWar(23, 17, 1, false);
  cameraBack(camera);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR4, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR5, 4);
  utils.endCutscene();
  // The target counts the reinforcements that came: none when the rescue fell during
  // this cutscene, after the flag was read.
  startMission(M::DESTROY_ENEMY_HQ_DEFENDERS);
}

void Map_L3_2::startRescueCampWarningCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_RESCUE_WARNING_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_RESCUE_WARNING_FLAVOR2, 4);
  utils.endCutscene();
}

// The camera stays on the camp.
void Map_L3_2::playCampRescuedCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_RESCUED_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_RESCUED_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_RESCUED_FLAVOR3, 3);
  sm.wait(0.5);
  cameraTo(10, 2);
  sm.showMarkerAt(10, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_RESCUED_FLAVOR4, 4);
  utils.hideAllMarkers();
  utils.endCutscene();
}

void Map_L3_2::playBaseLostCutscene() {
  const CameraTile camera = saveCamera();
  utils.startCutscene();
  cameraTo(10, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_DESTROYED_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_CAMP_DESTROYED_FLAVOR2, 3);
  sm.wait(0.5);
  cameraBack(camera);
  utils.endCutscene();
}

// Tested when played: the defenders may have been beaten while it waited.
void Map_L3_2::playEnemyReinforcementSpawnCutscene() {
  if (sm.getMissionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS) == MissionStatus::ACCOMPLISHED) return;
  const CameraTile camera = saveCamera();
  utils.startCutscene();
  cameraTo(21, 21, 1.5);
  sm.revealFogOfWar(21, 21, 2, true);
  // The spawn waits for each unit's drive, so the arrivals happen in view, between uncovering the
  // tiles and covering them again.
  spawnEnemyReinforcements(enemyReinforcements);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ENEMY_BASE_REACHED_FLAVOR3, 3);
  sm.wait(0.5);
  sm.revealFogOfWar(21, 21, 2, false);
  sm.revealFogOfWar(23, 17, 1, false);
  cameraBack(camera);
  // The mission is already open when this scene plays, so startMission would change nothing and
  // the maximum is raised directly. It must follow the spawn, which stores how many units arrived.
  sm.setMaxMissionProgress(M::DESTROY_ENEMY_HQ_DEFENDERS, reinforcedDefenderTarget());
  utils.endCutscene();
}

void Map_L3_2::startVictoryCutscene() {
  // If the ending is refused, nothing of this scene plays, so a queued victory does not run on top
  // of an ending already begun.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_VICTORY_FLAVOR3, 5);
  utils.endCutscene();
  // Comes after endCutscene and before the end of the game, so that the player cannot act between
  // the two.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

void Map_L3_2::startAlternativeVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR4, 4);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Victory and defeat: both primaries won; only the leader tank's loss defeats
// =============================================================================================

void Map_L3_2::checkForVictory() {
  // Called whenever one of the two primaries is accomplished. The first call finds the other one
  // open and returns; the second goes on, whichever order the player chose.
  if (sm.getMissionStatus(M::CAPTURE_DESTROY_ENEMY_HQ) != MissionStatus::ACCOMPLISHED ||
      sm.getMissionStatus(M::DESTROY_ENEMY_HQ_DEFENDERS) != MissionStatus::ACCOMPLISHED) {
    return;
  }
  // This mission has no success of its own during play, since a later loss could still fail it. It
  // is won here, if it is still open once both primaries are done.
  if (sm.getMissionStatus(M::DO_NOT_LOSE_UNITS) == MissionStatus::IN_PROGRESS) {
    sm.setMissionStatus(M::DO_NOT_LOSE_UNITS, MissionStatus::ACCOMPLISHED);
  }
  // The choice of ending is made now, when it is queued, and not when it plays.
  if (sm.getMissionStatus(M::RESCUE_CAMP) == MissionStatus::ACCOMPLISHED) {
    utils.addCutsceneToQueue(Cutscene::of("startAlternativeVictoryCutscene", this,
                                          &Map_L3_2::startAlternativeVictoryCutscene));
  } else {
    utils.addCutsceneToQueue(
        Cutscene::of("startVictoryCutscene", this, &Map_L3_2::startVictoryCutscene));
  }
}

// transitionToFail, missionFailed and showAttackedWarning are MissionScript's.

// =============================================================================================
// Unit aids
// =============================================================================================

Map_L3_2::CameraTile Map_L3_2::saveCamera() {
  const engine::TilePtr tile = sm.getCurrentCameraPosition();
  // Without a tile the result keeps its default state, not known, and cameraBack then leaves the
  // camera where the cutscene put it.
  if (!tile) return {};
  return {true, tile->getMapPositionX(), tile->getMapPositionY()};
}

void Map_L3_2::cameraBack(const CameraTile& tile) {
  if (tile.known) cameraTo(tile.x, tile.y);
}

// All scripted camera moves of this map come through here, so a change of zoom or of the way they
// move is made in one place.
void Map_L3_2::cameraTo(int x, int y, double seconds) {
  sm.moveCameraEx(x, y, kZoom, seconds, true);
}

// =============================================================================================
// Developer aids
// =============================================================================================

void Map_L3_2::removeSquads(const std::vector<int>& unitIds) { utils.removeSquad(unitIds); }

void Map_L3_2::testing() {}

// =============================================================================================
// Saved values
// =============================================================================================

void Map_L3_2::storeValues() {
  // Writes the starting values under their keys and sets the fields with them. A new saved value
  // needs the same key here, in loadValues and in its setter.
  minesDisarmed = storeValue("minesDisarmed", 0);
  unitsLeftToLose = storeValue("unitsLeftToLose", MAX_NUMBER_OF_UNITS_TO_LOSE);
  supplyCratesCaptured = storeValue("supplyCratesCaptured", 0);
  enemyDefendersDestroyed = storeValue("enemyDefendersDestroyed", 0);
  baseIsRescued = storeValue("baseIsRescued", false);
  clearedBunkerIds.store();
  reinforcementsArrived.store();
}

// The counts set progress and targets: a damaged save is brought back into range
// (and logged) before they are used. What the queue held is kept with the queue.
void Map_L3_2::loadValues() {
  minesDisarmed = Saved<int>(sm, "minesDisarmed", 0, SavedRange{0, MINES_TO_DISARM}).get();
  unitsLeftToLose = Saved<int>(sm, "unitsLeftToLose", MAX_NUMBER_OF_UNITS_TO_LOSE,
                               SavedRange{0, MAX_NUMBER_OF_UNITS_TO_LOSE})
                        .get();
  supplyCratesCaptured =
      Saved<int>(sm, "supplyCratesCaptured", 0, SavedRange{0, SUPPLY_CRATES_TO_CAPTURE}).get();
  // Unlike the other counts, this one is not limited to its mission's target, because the target
  // grows with the reinforcements. The wide limit only catches nonsense values.
  enemyDefendersDestroyed =
      Saved<int>(sm, "enemyDefendersDestroyed", 0, SavedRange{0, kMaxDefendersCounted}).get();
  baseIsRescued = readValue<bool>("baseIsRescued");
  clearedBunkerIds.load();
  reinforcementsArrived.load();
}

// Ten at most; the mission's own progress follows.
void Map_L3_2::setMinesDisarmed(int value) {
  // A value of 11 is stored as 10, and the engine's progress is set back to 10 with it, so the
  // saved count and the displayed one agree at the target.
  if (value >= MINES_TO_DISARM) {
    writeThrough("minesDisarmed", minesDisarmed, MINES_TO_DISARM);
    sm.setMissionProgress(M::DISARM_MINES, MINES_TO_DISARM);
    return;
  }
  writeThrough("minesDisarmed", minesDisarmed, value);
}

// A loss beyond the allowance would give -1 and is stored as 0, which keeps the value inside the
// range that loadValues accepts.
void Map_L3_2::setUnitsLeftToLose(int value) {
  writeThrough("unitsLeftToLose", unitsLeftToLose, value < 0 ? 0 : value);
}

void Map_L3_2::decrementUnitsLeftToLose() { setUnitsLeftToLose(getUnitsLeftToLose() - 1); }

// Capped at the target for the same reason: loadValues treats anything above it as damaged.
void Map_L3_2::setSupplyCratesCaptured(int value) {
  writeThrough("supplyCratesCaptured", supplyCratesCaptured,
               value > SUPPLY_CRATES_TO_CAPTURE ? SUPPLY_CRATES_TO_CAPTURE : value);
}

// Stored without a cap: the count may pass the present target and still be needed when
// reinforcements raise it.
void Map_L3_2::setEnemyDefendersDestroyed(int value) {
  writeThrough("enemyDefendersDestroyed", enemyDefendersDestroyed, value);
}

void Map_L3_2::setBaseIsRescued(bool value) {
  writeThrough("baseIsRescued", baseIsRescued, value);
}

// The map is registered under the same name that the constructor passes to MissionScript.
void registerMap_L3_2(engine::MapRegistry& registry) { registry.add<Map_L3_2>("Map_L3_2"); }

}  // namespace maps
