/*
 * Runs a battle whose main thread is an ambush handed from one turn to the next: entering a tile
 * line springs it, the computer's turn spawns the units, and the player's next turn queues the
 * cutscene that opens its mission. Engine events reach the handlers through triggers set at game
 * start, and kills and cleared bunkers raise mission progress. When a count reaches its target, a
 * completion step runs as a queued cutscene and sets the mission's status. Victory needs both the
 * ambush and the outpost accomplished, in either order. The set of counted ids and the dictionary
 * carry state between turns.
 */
#include "maps/axis/Map_X4_2.h"

#include <string>

#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

// The triggers, the sleep call and runForPlayer find their handlers by these strings, so a renamed
// handler must change in both places. Steps such as startAmbushCutscene and ambushMissionDone are
// absent because they are reached through the Cutscene values registered at the end.
Map_X4_2::Map_X4_2(const engine::EngineInterfaces& engine) : MissionScript("Map_X4_2", engine) {
  expose("onGameStart", &Map_X4_2::onGameStart);
  expose("loadValues", &Map_X4_2::loadValues);
  expose("addAiOrders", &Map_X4_2::addAiOrders);
  expose("startIntroCutscene", &Map_X4_2::startIntroCutscene);
  expose("ambushTriggered", &Map_X4_2::ambushTriggered);
  expose("spawnAmbushUnits", &Map_X4_2::spawnAmbushUnits);
  expose("prepareAmbushCutscene", &Map_X4_2::prepareAmbushCutscene);
  expose("onEnemyDestroyed", &Map_X4_2::onEnemyDestroyed);
  expose("onEnemyBunkerCleared", &Map_X4_2::onEnemyBunkerCleared);
  expose("onTankHasAttacked", &Map_X4_2::onTankHasAttacked);
  expose("onInfantryHasAttacked", &Map_X4_2::onInfantryHasAttacked);
  expose("onOutpostCaptured", &Map_X4_2::onOutpostCaptured);
  expose("testing", &Map_X4_2::testing);
  expose("removeSquads", &Map_X4_2::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({ambushCutscene(), ambushDone(), infantryDone(), tanksDone()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X4_2::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  // Writes the still empty set of counted ids, so the stored state exists before the first ambush
  // unit can count.
  storeValues();
  // The paratroopers stay unusable on this map.
  sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
  // Capturing the outpost is a primary mission, so it must not be lost to gunfire before the
  // player can take it.
  utils.setIsAttackable(outpostId, false);
  sm.gainGold(0, 1500);
  sm.sleep(0, "startIntroCutscene");
}

void Map_X4_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);
  sm.addOnUnitCapturedTrigger(0, Units::N_BUILDING_OCCUPIED, -1, "onOutpostCaptured",
                              "onOutpostCaptured");
  // The ambush line near the crossroads.
  sm.addOnEnterTileTrigger(16, 10, 0, -1, -1, false, "ambushTriggered", "ambushTriggered");
  // Both segments name the trigger created just above, so they have to come after it. With the
  // first tile, the line runs along row 10 from x 16 to 19 and then on from (19, 11) to (21, 14).
  sm.addTriggerLine("ambushTriggered", 17, 10, 19, 10);
  sm.addTriggerLine("ambushTriggered", 19, 11, 21, 14);
  // No template is given here, so the deaths of player 1's other units arrive too;
  // onEnemyDestroyed sorts them by squad id.
  sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyDestroyed", "onEnemyDestroyed");
  // One trigger per template, under a shared name. The player is left open as -1, so checkForKill
  // decides whose unit fell.
  for (int templateId : tankTemplates) {
    sm.addOnUnitHasAttackedTrigger(-1, templateId, -1, "onTankHasAttacked", "onTankHasAttacked");
  }
  for (int templateId : infantryTemplates) {
    sm.addOnUnitHasAttackedTrigger(-1, templateId, -1, "onInfantryHasAttacked",
                                   "onInfantryHasAttacked");
  }
  sm.addOnBunkerClearedTrigger(1, Units::N_EMPLACEMENT_BUNKER_ROCK_LEFT, -1,
                               "onEnemyBunkerCleared", "onEnemyBunkerCleared");
  sm.addOnBunkerClearedTrigger(1, Units::N_EMPLACEMENT_BUNKER_ROCK_RIGHT, -1,
                               "onEnemyBunkerCleared", "onEnemyBunkerCleared");
  addAiOrdersTrigger();
}

// The counts are the engine's mission progress; the script keeps only which ambush units
// and bunkers have counted.
void Map_X4_2::storeValues() { ambushCounted.store(); }
// Brings the counted ids back on resume; without them a bunker cleared before the save would count
// again when destroyed after it.
void Map_X4_2::loadValues() { ambushCounted.load(); }

// The placed squads' standing orders; the ambush squads get theirs at their spawn only.
void Map_X4_2::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  // A squad that still has orders is left alone. Otherwise its rows are given again: the city
  // squad gets the outpost building first, then tile (29, 11).
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X4_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X4_2_INTRO_FLAVOR1, 29, 11, 0.7, 5);
  sm.displaySubtitle(Text::T_CAMP_X4_2_INTRO_FLAVOR2);
  sm.revealBlackFog(29, 11, 3);
  sm.wait(5);
  utils.hideDialogue();
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X4_2_INTRO_FLAVOR3, 2, 4, 0.7, 7);
  utils.endCutscene();
  // The player stays locked out from here until startTheMission has set up the missions and
  // enables interaction as its last step.
  utils.disablePlayerInteraction();
  startTheMission();
}

// The ambush mission waits for its cutscene. Kills made during the intro stay counted.
void Map_X4_2::startTheMission() {
  openMission(missionIds::capOutpost);
  // The target of 14 is set ahead of the opening because ambush units can already fall between
  // their spawn and the cutscene, and that progress needs its maximum.
  sm.setMaxMissionProgress(missionIds::defeatAmbush, ambushToDestroy);
  openMission(missionIds::destroyWithInfantry, toDestroyWithInfantry, infantryDone());
  openMission(missionIds::destroyWithTanks, toDestroyWithTanks, tanksDone());
  utils.enablePlayerInteraction();
}

// =============================================================================================
// The ambush: sprung in the player's turn, spawned in the computer's, shown at the
// player's next turn start
// =============================================================================================

void Map_X4_2::ambushTriggered(int tileX, int tileY) {
  // Removed first, so that further units crossing the line cannot spring a second ambush.
  sm.removeTrigger("ambushTriggered");
  // The tile is kept in the dictionary because startAmbushCutscene reads it in a later turn, when
  // these arguments are long gone.
  sm.storeToDict("triggeredX", engine::DictValue(tileX));
  sm.storeToDict("triggeredY", engine::DictValue(tileY));
  sm.runForPlayer(1, "spawnAmbushUnits");
}

void Map_X4_2::spawnAmbushUnits() {
  for (const ShortSpawnRow& row : ambushNorth) {
    utils.spawnUnitFromShortTable(1, enemySquadIds::ambushNorth, row);
  }
  // Each crew is spawned onto its bunker's tile and takes its place inside.
  for (int pair = 1; pair <= static_cast<int>(ambushBunker.size() / 2); ++pair) {
    const int bunkerRow = 2 * pair - 1;
    sm.log(std::to_string(bunkerRow));
    const int squadId = enemySquadIds::ambushBunker + pair;
    utils.spawnUnitFromShortTable(1, squadId, ambushBunker.at(bunkerRow - 1));
    utils.spawnUnitFromShortTable(1, squadId, ambushBunker.at(bunkerRow));
  }
  for (std::size_t i = 0; i < ambushSouth.size(); ++i) {
    utils.spawnUnitFromShortTable(1, enemySquadIds::ambushSouth, ambushSouth.at(i));
    utils.spawnUnitFromShortTable(1, enemySquadIds::ambushEast, ambushEast.at(i));
  }

  orderAmbushSquad(enemySquadIds::ambushNorth);
  orderAmbushSquad(enemySquadIds::ambushSouth);
  orderAmbushSquad(enemySquadIds::ambushEast);
  for (int pair = 1; pair <= static_cast<int>(ambushBunker.size() / 2); ++pair) {
    // Reads the bunker's row of the pair again so that each bunker squad defends its own tile:
    // pair 3 takes index 4, and squad 3 holds (17, 11).
    const ShortSpawnRow& bunker = ambushBunker.at(2 * pair - 2);
    sm.addOrder(enemySquadIds::ambushBunker + pair, bunker.tileX, bunker.tileY, -1, 3,
                AiOrder::DEFEND);
  }
  // Registered in the computer's turn, so it first fires at the player's next one.
  sm.addOnTurnStartTrigger(0, -1, -1, "prepareAmbushCutscene", "prepareAmbushCutscene");
}

// Queues two moves towards the crossroads and then two defend orders, first for the outpost
// building and then for tile (19, 11). A tile order passes -1 as the building, a building order
// passes -1 for both coordinates. The flag needs the id that addOrder returns, so it is set right
// after each move.
void Map_X4_2::orderAmbushSquad(int squadId) {
  int orderId = sm.addOrder(squadId, 20, 12, -1, 4, AiOrder::MOVE);  // the crossroads
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  orderId = sm.addOrder(squadId, 19, 11, -1, 4, AiOrder::MOVE);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.addOrder(squadId, -1, -1, outpostId, 3, AiOrder::DEFEND);
  sm.addOrder(squadId, 19, 11, -1, 3, AiOrder::DEFEND);
}

void Map_X4_2::prepareAmbushCutscene() {
  // The trigger would fire at every later turn start of the player; removing it queues the
  // cutscene once.
  sm.removeTrigger("prepareAmbushCutscene");
  utils.addCutsceneToQueue(ambushCutscene());
}

// The constructor registers this same value as queueable, so building it in one place keeps the
// name and the method in step.
Cutscene Map_X4_2::ambushCutscene() {
  return Cutscene::of("startAmbushCutscene", this, &Map_X4_2::startAmbushCutscene);
}

// The camera glides while the first subtitle starts.
void Map_X4_2::startAmbushCutscene() {
  utils.startCutscene();
  const int x = sm.readFromDict("triggeredX").asInt();
  const int y = sm.readFromDict("triggeredY").asInt();
  sm.moveCameraEx(x, y, 0.7, 2, false);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_2_PRIMARY1_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_2_PRIMARY1_FLAVOR2, 5);
  utils.endCutscene();
  // The ambush fought before its cutscene stays counted, and may end it at once.
  openMission(missionIds::defeatAmbush, ambushDone());
}

// Ambush soldiers, bunkers and crews count whatever the mission's status; a bunker that
// was cleared first has counted already.
void Map_X4_2::onEnemyDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int squadId = unit->getSquadId();
  // ambushBunker is the base 0, not a squad, hence the <=. Squads 1 to 7 pass; squad 8, the first
  // placed one, is turned away.
  if (squadId <= enemySquadIds::ambushBunker || squadId > enemySquadIds::ambushEast) return;
  // The id is already in the set when onEnemyBunkerCleared counted this bunker, and then nothing
  // is added.
  if (!ambushCounted.add(unit->getId())) return;
  utils.incrementMissionProgress(missionIds::defeatAmbush);
  utils.missionProgressFunction(missionIds::defeatAmbush, ambushDone());
}

// A cleared bunker counts for the ambush and, while that mission is open, as an
// infantry kill: once, however often it is cleared or whether it is destroyed later.
void Map_X4_2::onEnemyBunkerCleared(const UnitPtr& /*clearer*/, const UnitPtr& bunker) {
  // The null test comes first, so the id is read from an existing bunker only. Adding the id also
  // stops onEnemyDestroyed from counting the same bunker later.
  if (!bunker || !ambushCounted.add(bunker->getId())) return;
  utils.incrementMissionProgress(missionIds::defeatAmbush);
  utils.missionProgressFunction(missionIds::defeatAmbush, ambushDone());
  // The bunker trigger outlives the infantry mission because the ambush still needs it, so the
  // status has to be checked here.
  if (sm.getMissionStatus(missionIds::destroyWithInfantry) != MissionStatus::ACCOMPLISHED) {
    utils.incrementMissionProgress(missionIds::destroyWithInfantry);
    utils.missionProgressFunction(missionIds::destroyWithInfantry, infantryDone());
  }
}

void Map_X4_2::ambushMissionDone() {
  // The status must be set before the check, which reads it back.
  utils.setMissionStatus(missionIds::defeatAmbush, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_X4_2::ambushDone() {
  return Cutscene::of("ambushMissionDone", this, &Map_X4_2::ambushMissionDone);
}

// =============================================================================================
// Kill counts
// =============================================================================================

// The enemy is b when a is the player's; a kill leaves a unit of player 1 at 0 or below.
bool Map_X4_2::checkForKill(const UnitPtr& a, const UnitPtr& b) {
  if (!a || !b) return false;
  // The order of the arguments does not matter when one unit is player 0's and the other player
  // 1's: with the player's unit as a the result is b, and with it as b the result is a itself.
  const UnitPtr& enemy = a->getPlayerId() == 0 ? b : a;
  return enemy->getHealth() <= 0 && enemy->getPlayerId() == 1;
}

void Map_X4_2::onTankHasAttacked(const UnitPtr& attacker, int /*isAoe*/,
                                 const UnitPtr& defender, const ObjectListPtr& /*allUnitsHit*/,
                                 int /*unitsHitCount*/) {
  // Only the main defender is looked at, so one attack adds at most one kill however many units it
  // hit.
  if (!checkForKill(attacker, defender)) return;
  utils.incrementMissionProgress(missionIds::destroyWithTanks);
  utils.missionProgressFunction(missionIds::destroyWithTanks, tanksDone());
}

void Map_X4_2::onInfantryHasAttacked(const UnitPtr& attacker, int /*isAoe*/,
                                     const UnitPtr& defender,
                                     const ObjectListPtr& /*allUnitsHit*/,
                                     int /*unitsHitCount*/) {
  // Passes the pair the other way round from the tank handler; checkForKill still picks player 1's
  // unit.
  if (!checkForKill(defender, attacker)) return;
  utils.incrementMissionProgress(missionIds::destroyWithInfantry);
  utils.missionProgressFunction(missionIds::destroyWithInfantry, infantryDone());
}

void Map_X4_2::tankMissionFinished() {
  // With the mission finished, further tank attacks need no handling.
  sm.removeTrigger("onTankHasAttacked");
  utils.setMissionStatus(missionIds::destroyWithTanks, MissionStatus::ACCOMPLISHED);
}

void Map_X4_2::infantryMissionFinished() {
  sm.removeTrigger("onInfantryHasAttacked");
  // This status is also what stops onEnemyBunkerCleared from adding cleared bunkers to the
  // infantry count.
  utils.setMissionStatus(missionIds::destroyWithInfantry, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_X4_2::infantryDone() {
  return Cutscene::of("infantryMissionFinished", this, &Map_X4_2::infantryMissionFinished);
}

Cutscene Map_X4_2::tanksDone() {
  return Cutscene::of("tankMissionFinished", this, &Map_X4_2::tankMissionFinished);
}

// =============================================================================================
// Outpost
// =============================================================================================

void Map_X4_2::onOutpostCaptured() {
  // Removed at once, so a later capture of an occupied building does not run this again.
  sm.removeTrigger("onOutpostCaptured");
  utils.setMissionStatus(missionIds::capOutpost, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X4_2::checkForVictory() {
  // Called after each of the two primary missions is accomplished; the first call returns here or
  // on the next line, the second goes through. The infantry and tank missions are not asked for.
  if (sm.getMissionStatus(missionIds::defeatAmbush) != MissionStatus::ACCOMPLISHED) return;
  if (sm.getMissionStatus(missionIds::capOutpost) != MissionStatus::ACCOMPLISHED) return;
  startVictoryCutscene();
}

void Map_X4_2::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // it began already, or the leader car was lost
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X4_2_VICTORY_FLAVOR1, 4);
  utils.endCutscene();
  // Nothing enables interaction again, because the map ends with the next call.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X4_2::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 1, 1, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 2, 1, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 3, 1, 42);
}

// Does nothing when called, but the constructor exposes it, so the method has to exist.
void Map_X4_2::removeSquads() {}

// The string matches the name the constructor passes to MissionScript; change them together.
void registerMap_X4_2(engine::MapRegistry& registry) { registry.add<Map_X4_2>("Map_X4_2"); }

}  // namespace maps
