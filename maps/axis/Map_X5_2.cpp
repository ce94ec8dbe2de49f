/*
 * Runs the stealth and sabotage map by registering named callbacks with the engine at game start
 * and reacting as they fire. Fights in the south raise an activity counter that pulls three lure
 * squads away from the factories, and the counter is compared at the start and end of the player's
 * turns to decide when they go home. Sightings by the northern squads set a timer that fails the
 * stealth mission a round later, while crossing certain tiles fails it at once. Filling the
 * factories with supplies wins the map; losing the truck or the leader car loses it. The counters
 * and the list of squads that saw the player are written to the store as they change, so
 * loadValues can restore them.
 */
#include "maps/axis/Map_X5_2.h"

#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

namespace {
// Builds the ids of triggers that exist once per squad, factory or template:
// withNumber("onNorthSquadDestroyed", 3) gives "onNorthSquadDestroyed3". Registration and removal
// must use the same base name and number, or the trigger stays in place.
std::string withNumber(std::string_view name, int n) { return std::string(name) + std::to_string(n); }
}  // namespace

// The strings exposed here are the ones that setTriggers, sm.sleep and sm.runForPlayer pass as
// callbacks. Renaming a handler means changing its string in both places.
Map_X5_2::Map_X5_2(const engine::EngineInterfaces& engine) : MissionScript("Map_X5_2", engine) {
  expose("onGameStart", &Map_X5_2::onGameStart);
  expose("loadValues", &Map_X5_2::loadValues);
  expose("addAiOrders", &Map_X5_2::addAiOrders);
  expose("startIntroCutscene", &Map_X5_2::startIntroCutscene);
  expose("onFactoryUnitSelected", &Map_X5_2::onFactoryUnitSelected);
  expose("onFactoryDeselected", &Map_X5_2::onFactoryDeselected);
  expose("onFactorySabotaged", &Map_X5_2::onFactorySabotaged);
  expose("onCratesDestroyed", &Map_X5_2::onCratesDestroyed);
  expose("onOutpostDestroyed", &Map_X5_2::onOutpostDestroyed);
  expose("onSouthSquadAttacked", &Map_X5_2::onSouthSquadAttacked);
  expose("onSouthBuildingAttacked", &Map_X5_2::onSouthBuildingAttacked);
  expose("onLureSquadAttacked", &Map_X5_2::onLureSquadAttacked);
  expose("saveEnemyState", &Map_X5_2::saveEnemyState);
  expose("checkEnemyState", &Map_X5_2::checkEnemyState);
  expose("onNorthSquadAttacked", &Map_X5_2::onNorthSquadAttacked);
  expose("onPlayerSighted", &Map_X5_2::onPlayerSighted);
  expose("prepareSneakyMissionFailedN", &Map_X5_2::prepareSneakyMissionFailedN);
  expose("prepareSneakyMissionFailedE", &Map_X5_2::prepareSneakyMissionFailedE);
  expose("startPlayerWarningCutscene", &Map_X5_2::startPlayerWarningCutscene);
  expose("onNorthSquadDestroyed", &Map_X5_2::onNorthSquadDestroyed);
  expose("prepareSneakyMissionFailed", &Map_X5_2::prepareSneakyMissionFailed);
  expose("spawnEnemyReinforcements", &Map_X5_2::spawnEnemyReinforcements);
  expose("transitionToFailTruck", &Map_X5_2::transitionToFailTruck);
  expose("testing", &Map_X5_2::testing);
  expose("removeSquads", &Map_X5_2::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning1", Units::X_TRUCK_SABOTAGE);
  exposeAttackedWarning("showAttackedWarning2", Units::X_LEADER_CAR);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({sabotageDone(), cratesDone(), playerSeenCutscene(), sneakyFailed()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X5_2::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  // Writes the starting counters and the squadsFound list, so a save made before any of them
  // changes still has values for loadValues to read.
  storeValues();
  sm.gainGold(0, 750);
  sm.gainGold(0, 500, "steam");
  // The factories start empty and can neither sell nor hand out supplies.
  for (int factoryId : factoryIds) {
    // onFactorySabotaged compares the factory's whole load with factoryMaxSupplies, so a load left
    // over from the map data would shorten the player's work.
    if (const UnitPtr factory = units.getUnitById(factoryId)) factory->setSupplyLoad(0);
    sm.disableComponent(factoryId, ComponentType::DEALER, 0);
    sm.disableComponent(factoryId, ComponentType::SUPPLIER, 0);
  }
  for (int buildingId : southBuildings) utils.setCanBeCaptured(buildingId, false);
  sm.sleep(0, "startIntroCutscene");
}

// In the sm.addOn... calls the last two strings are the callback's exposed name and the trigger
// id, and removeTrigger takes the id. The north line, the factories and the north squads share a
// callback within their group, so their ids carry a number and each can be removed on its own.
void Map_X5_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // the two transitions to defeat remove it
  sm.addOnUnitSelectedTrigger(0, Units::N_BUILDING_TANKFACOTRY, -1, "onFactoryUnitSelected",
                              "onFactoryUnitSelected");
  sm.addOnUnitDeselectedTrigger(0, Units::N_BUILDING_TANKFACOTRY, -1, "onFactoryDeselected",
                                "onFactoryDeselected");
  sm.addOnUnitHasAttackedTrigger(1, Units::X_TRUCK_SABOTAGE, -1, "showAttackedWarning1",
                                 "showAttackedWarning1");
  sm.addOnUnitDestroyedTrigger(0, Units::X_TRUCK_SABOTAGE, -1, "transitionToFailTruck",
                               "transitionToFailTruck");
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning2",
                                 "showAttackedWarning2");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);
  sm.addOnUnitDestroyedTrigger(1, Units::N_BUILDING_CRATES, -1, "onCratesDestroyed",
                               "onCratesDestroyed");
  sm.addOnUnitDestroyedTrigger(1, Units::N_BUILDING_OCCUPIED, -1, "onOutpostDestroyed",
                               "onOutpostDestroyed");
  // The north line: one registration per watched template.
  for (int templateId = northLineFirst; templateId <= northLineLast; ++templateId) {
    sm.log(std::to_string(templateId));
    // Skipped templates leave gaps in the numbered ids, so not every number between northLineFirst
    // and northLineLast has a trigger.
    if (!isNorthLineTemplate(templateId)) continue;
    const std::string id = withNumber("prepareSneakyMissionFailedN", templateId);
    // The trigger starts on tile (7, 14), and addTriggerLine then attaches the row from (10, 13)
    // to (17, 13) to the same id.
    sm.addOnEnterTileTrigger(7, 14, 0, templateId, -1, true, "prepareSneakyMissionFailedN", id);
    sm.addTriggerLine(id, 10, 13, 17, 13);
  }
  sm.addOnUnitSightedTrigger(0, -1, -1, false, "onPlayerSighted", "onPlayerSighted");
  sm.addOnEnterTileTrigger(6, 15, 0, -1, -1, false, "startPlayerWarningCutscene",
                           "startPlayerWarningCutscene");
  sm.addTriggerLine("startPlayerWarningCutscene", 0, 15, 5, 15);
  sm.addOnEnterTileTrigger(8, 14, 0, -1, -1, false, "prepareSneakyMissionFailedE",
                           "prepareSneakyMissionFailedE");
  sm.addTriggerLine("prepareSneakyMissionFailedE", 0, 14, 5, 14);
  // Registered with -1 throughout, so this and the lure and north versions are not tied to a
  // player, template or unit. Each handler sorts out by squad id whether the fight concerns it.
  sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onSouthSquadAttacked", "onSouthSquadAttacked");
  sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onLureSquadAttacked", "onLureSquadAttacked");
  for (int buildingId : southBuildings) {
    sm.addOnUnitHasAttackedTrigger(-1, -1, buildingId, "onSouthBuildingAttacked",
                                   "onSouthBuildingAttacked");
  }
  // The two triggers work as a pair: the activity count is noted when the player's turn starts and
  // compared when it ends. Moving either to another player's turn would change what counts as
  // quiet.
  sm.addOnTurnStartTrigger(0, -1, -1, "saveEnemyState", "saveEnemyState");
  sm.addOnTurnEndTrigger(0, -1, -1, "checkEnemyState", "checkEnemyState");
  for (int factoryId : factoryIds) {
    sm.addOnUnitSuppliedTrigger(0, Units::N_BUILDING_TANKFACOTRY, factoryId, "onFactorySabotaged",
                                withNumber("onFactorySabotaged", factoryId));
  }
  sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onNorthSquadAttacked", "onNorthSquadAttacked");
  for (int squadId = enemySquadIds::eastFactory; squadId <= enemySquadIds::northVanguard;
       ++squadId) {
    sm.addOnSquadDestroyedTrigger(squadId, "onNorthSquadDestroyed",
                                  withNumber("onNorthSquadDestroyed", squadId));
  }
  addAiOrdersTrigger();
}

// The lure squads, the southern vanguard and the reinforcements get nothing here.
void Map_X5_2::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  // Leaves a squad alone unless needsNewOrders says it is due. The southern table is tried first,
  // and a squad served from it never reaches the northern check.
  if (!needsNewOrders(squadId, allMainOrderData)) return;
  if (giveStandingOrder(squadId, southStandingOrders)) return;
  // Until stealth has failed the northern squads get no standing orders from here. What moves them
  // earlier is the sightingOrders table in onPlayerSighted.
  if (sm.getMissionStatus(missionIds::beSneaky) == MissionStatus::FAILED) {
    giveStandingOrder(squadId, northStandingOrders);
  }
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X5_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_INTRO_FLAVOR1, 6);
  // The fog is lifted around the area before the camera travels to (6, 20). The second group of
  // reveals further down does the same for the move to (5, 6).
  sm.revealBlackFog(8, 22, 1);
  sm.revealBlackFog(5, 19, 1);
  sm.revealBlackFog(3, 18, 1);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_2_INTRO_FLAVOR2, 6, 20, 0.7, 6);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_2_INTRO_FLAVOR3, 15, 21, 0.7, 6);
  sm.displaySubtitle(Text::T_CAMP_X5_2_INTRO_FLAVOR4);
  sm.showMarkerAt(16, 21);
  sm.wait(5);
  sm.removeAllMarkers();
  utils.hideDialogue();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_INTRO_FLAVOR5, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_INTRO_FLAVOR6, 6);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_2_INTRO_FLAVOR7, 15, 7, 0.7, 7);
  sm.revealBlackFog(4, 3, 1);
  sm.revealBlackFog(6, 6, 1);
  sm.revealBlackFog(3, 9, 1);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_2_INTRO_FLAVOR8, 5, 6, 0.7, 6);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_2_INTRO_FLAVOR9, 15, 7, 0.7, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_INTRO_FLAVOR10, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_INTRO_FLAVOR11, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_INTRO_FLAVOR12, 7);
  utils.endCutscene();
  // Interaction stays off from here until the end of startTheMission, so the player cannot act
  // before the missions are open.
  utils.disablePlayerInteraction();
  startTheMission();
}

// Every mission opens here; whatever was done during the intro stays done or counted.
void Map_X5_2::startTheMission() {
  // Walks the mission ids as a range, so the ids from sabotage to destroyOutpost must stay
  // consecutive. The two counted missions also pass their target and closing cutscene, because
  // progress made during the intro may already be enough to finish them.
  for (int missionId = missionIds::sabotage; missionId <= missionIds::destroyOutpost; ++missionId) {
    if (missionId == missionIds::sabotage) {
      openMission(missionId, factoriesToSabotage, sabotageDone());
    } else if (missionId == missionIds::destroyCrates) {
      openMission(missionId, cratesToDestroy, cratesDone());
    } else {
      openMission(missionId);
    }
  }
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Factories and the south
// =============================================================================================

// A selected factory offers no buttons.
void Map_X5_2::onFactoryUnitSelected(const UnitPtr& factory) {
  // Buttons are switched off globally, not for this factory alone. onFactoryDeselected has to
  // switch them on again.
  if (factory) sm.disableAllInteractionButtons();
}

void Map_X5_2::onFactoryDeselected() { sm.enableAllInteractionButtons(); }

// Any supply by the player counts, once the factory holds enough; each factory once.
void Map_X5_2::onFactorySabotaged(const UnitPtr& /*supplier*/, const UnitPtr& factory) {
  if (!factory) return;
  // A delivery that leaves the factory below the limit changes nothing here and keeps the trigger,
  // so several small deliveries can add up. A load exactly equal to factoryMaxSupplies already
  // counts.
  if (factory->getSupplyLoad() < factoryMaxSupplies) return;
  // Removes this factory's trigger by its numbered id before counting, so a further delivery to it
  // adds no progress while the other factories stay watched.
  sm.removeTrigger(withNumber("onFactorySabotaged", factory->getId()));
  utils.incrementMissionProgress(missionIds::sabotage);
  // Called after the increment so that the check works on the new count.
  utils.missionProgressFunction(missionIds::sabotage, sabotageDone());
}

// The constructor registers this same cutscene as queueable, so the name and the function given
// here are what a saved queue depends on. The other Cutscene builders below follow the same
// pattern.
Cutscene Map_X5_2::sabotageDone() {
  return Cutscene::of("sabotageMissionFinished", this, &Map_X5_2::sabotageMissionFinished);
}

// Sabotage alone decides the map: victory follows whatever state the crates and outpost missions
// are in.
void Map_X5_2::sabotageMissionFinished() {
  utils.setMissionStatus(missionIds::sabotage, MissionStatus::ACCOMPLISHED);
  startVictoryCutscene();
}

void Map_X5_2::onCratesDestroyed() {
  utils.incrementMissionProgress(missionIds::destroyCrates);
  utils.missionProgressFunction(missionIds::destroyCrates, cratesDone());
}

Cutscene Map_X5_2::cratesDone() {
  return Cutscene::of("crateMissionFinished", this, &Map_X5_2::crateMissionFinished);
}

void Map_X5_2::crateMissionFinished() {
  // The trigger is removed here and not in onCratesDestroyed, because every crate up to the target
  // still has to be counted.
  sm.removeTrigger("onCratesDestroyed");
  utils.setMissionStatus(missionIds::destroyCrates, MissionStatus::ACCOMPLISHED);
}

void Map_X5_2::onOutpostDestroyed() {
  // One destroyed building of this template is enough, so the trigger goes with the first.
  sm.removeTrigger("onOutpostDestroyed");
  utils.setMissionStatus(missionIds::destroyOutpost, MissionStatus::ACCOMPLISHED);
}

// =============================================================================================
// The lure cycle: fighting in the south draws the lure squads south; two quiet player
// turns send them home
// =============================================================================================

std::pair<UnitPtr, UnitPtr> Map_X5_2::findEnemy(const UnitPtr& attacker, const UnitPtr& defender) {
  // Returns the computer's side first and the other side second. If a player unit attacks squad 5
  // the result is {defender, attacker}; if squad 5 attacks, it is {attacker, defender}. When the
  // attacker is not the computer's, the defender comes first without a check of its owner, and
  // either element can be null, so callers test what they use.
  if (attacker && attacker->getPlayerId() == 1) return {attacker, defender};
  return {defender, attacker};
}

// Both ends of the range are included and a null unit gives false. The callers pass named squad
// ids as bounds, so the ids between two bounds must belong to the same group.
bool Map_X5_2::inSquads(const UnitPtr& unit, int first, int last) {
  return unit && unit->getSquadId() >= first && unit->getSquadId() <= last;
}

void Map_X5_2::onSouthSquadAttacked(const UnitPtr& attacker, int /*isAoe*/, const UnitPtr& defender,
                                    const ObjectListPtr& /*allUnitsHit*/, int /*unitsHitCount*/) {
  const auto [enemy, other] = findEnemy(attacker, defender);
  if (!enemy) return;
  // Counts in both directions, whether the southern squad attacked or was attacked.
  if (inSquads(enemy, enemySquadIds::outpost, enemySquadIds::southVanguard)) lureDownTanks();
}

void Map_X5_2::onSouthBuildingAttacked(const UnitPtr& attacker, int /*isAoe*/,
                                       const UnitPtr& defender,
                                       const ObjectListPtr& /*allUnitsHit*/,
                                       int /*unitsHitCount*/) {
  const auto [enemy, other] = findEnemy(attacker, defender);
  if (!enemy || !defender) return;
  // Treats southBuildings as a range from its first to its last id, so the array must stay in
  // ascending order with no unrelated building id in between.
  if (defender->getId() >= southBuildings.front() && defender->getId() <= southBuildings.back()) {
    lureDownTanks();
  }
}

// A fight with a lure squad in the south is lure activity; orders stay as they are.
void Map_X5_2::onLureSquadAttacked(const UnitPtr& attacker, int /*isAoe*/, const UnitPtr& defender,
                                   const ObjectListPtr& /*allUnitsHit*/, int /*unitsHitCount*/) {
  const auto [enemy, other] = findEnemy(attacker, defender);
  if (!enemy || !other) return;
  if (!inSquads(enemy, enemySquadIds::lureSquad1, enemySquadIds::lureSquad3)) return;
  // y grows towards the north here, so the fight counts when the other unit is on row 12 or lower
  // and is ignored from row 13 upwards.
  if (other->getY() >= 13) return;
  // Raising the counter makes it differ from the value noted at turn start, so checkEnemyState
  // does not take the turn for a quiet one.
  setNorthTankActivity(northTankActivity + 1);
  logHashes(50, "luresquadattacked");
}

// Raised before the waits, so an attack reported meanwhile gives no second set of orders.
void Map_X5_2::lureDownTanks() {
  setNorthTankActivity(northTankActivity + 1);
  logHashes(50, "luredown");
  // Orders go out only on the step from 0 to 1. A second attack raises the counter to 2 and
  // returns here: it keeps the lure alive without restarting the squads' march.
  if (northTankActivity != 1) return;
  for (int k = 0; k < static_cast<int>(southLurePositions.size()); ++k) {
    // The k-th position belongs to squad lureSquad1 + k, so the lure squad ids must be consecutive
    // and in the same order as southLurePositions.
    const int squadId = enemySquadIds::lureSquad1 + k;
    const Tile tile = southLurePositions.at(k);
    // The old orders go first, so the squad is left with just the new pair: move to the tile, then
    // attack around it.
    sm.removeAllOrders(squadId);
    sm.wait(0.1);
    const int orderId = sm.addOrder(squadId, tile.x, tile.y, -1, 2, AiOrder::MOVE);
    sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
    sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA);
    sm.addOrder(squadId, tile.x, tile.y, -1, 3, AiOrder::ATTACK);
  }
}

void Map_X5_2::saveEnemyState() {
  writeThrough("northTanksPreviousTurn", northTanksPreviousTurn, northTankActivity);
  logHashes(98, "current activity: " + std::to_string(northTankActivity));
}

// Only the player's turns are judged: what the computer's turn raised is taken in at the
// next turn start.
void Map_X5_2::checkEnemyState() {
  // Zero means the lure squads have not been drawn south, so there is nothing to time.
  if (northTankActivity <= 0) return;
  // An unchanged count means no southern fight was recorded during the player's turn. With 3 noted
  // at the start, 3 at the end adds an idle turn, while 4 sets idleTurns back to 0.
  if (northTankActivity == northTanksPreviousTurn) {
    writeThrough("idleTurns", idleTurns, idleTurns + 1);
    if (idleTurns >= timeTillReturn) {
      // Back to 0 so that the next southern fight makes the counter 1 again and lureDownTanks
      // sends the squads out anew.
      setNorthTankActivity(0);
      returnLureSquadsToNorth();
    }
  } else {
    writeThrough("idleTurns", idleTurns, 0);
  }
  logHashes(98, "idleTurns: " + std::to_string(idleTurns));
}

// Pairs lure squad k with factory k, so factoryIds must keep the order of the lure squads. The
// order names the building, with -1 for both coordinates. Used both when the lure runs out and
// when stealth fails.
void Map_X5_2::returnLureSquadsToNorth() {
  for (int k = 0; k < static_cast<int>(factoryIds.size()); ++k) {
    const int squadId = enemySquadIds::lureSquad1 + k;
    sm.removeAllOrders(squadId);
    sm.wait(0.1);
    sm.addOrder(squadId, -1, -1, factoryIds.at(k), 3, AiOrder::DEFEND);
  }
}

// =============================================================================================
// Stealth
// =============================================================================================

// A fight with the computer counts as being seen by its unit.
void Map_X5_2::onNorthSquadAttacked(const UnitPtr& attacker, int /*isAoe*/, const UnitPtr& defender,
                                    const ObjectListPtr& /*allUnitsHit*/, int /*unitsHitCount*/) {
  const auto [enemy, other] = findEnemy(attacker, defender);
  if (!enemy) return;
  // The computer's unit is passed as the discoverer and its opponent as the discovered. The squad
  // filter is left to onPlayerSighted, which also copes with a missing opponent.
  onPlayerSighted(enemy, other);
}

void Map_X5_2::onPlayerSighted(const UnitPtr& discoveringUnit, const UnitPtr& discoveredUnit) {
  if (!discoveringUnit) return;
  const int squadId = discoveringUnit->getSquadId();
  if (inSquads(discoveringUnit, enemySquadIds::eastFactory, enemySquadIds::northVanguard)) {
    logHashes(98, "north attacked");
    // One more timer at each sighting: the AI turn of the next round fails the mission.
    sm.addOnTurnStartTrigger(1, -1, sm.getCurrentRound() + 1, "prepareSneakyMissionFailed",
                             withNumber("prepareSneakyMissionFailed", squadId));
    // Squad 1 uses index 0, so the northern squad ids must lie within 1 to 4; at() throws for
    // anything else. The flag limits the cutscene to a squad's first sighting, while the timer and
    // the orders follow on each one.
    if (squadsFound.at(squadId - 1) == 0) {
      preparePlayerSeenCutscene(discoveringUnit);
      squadsFound.at(squadId - 1) = 1;
      storeSquadsFound();
    }
    // The whole north answers a sighting by any of its squads.
    sm.log("received");
    for (int north = enemySquadIds::eastFactory; north <= enemySquadIds::northVanguard; ++north) {
      addStandingOrders(north, sightingOrders);
    }
  } else if (inSquads(discoveringUnit, enemySquadIds::lureSquad1, enemySquadIds::lureSquad3)) {
    logHashes(98, "luresquad");
    // For a lure squad the place decides: seeing the player on row 14 or above fails stealth at
    // once, with no timer, while lower rows do nothing here.
    if (discoveredUnit && discoveredUnit->getY() > 13) prepareSneakyMissionFailed();
  }
}

// Queued before the squad is marked: in the player's turn it plays within this call.
void Map_X5_2::preparePlayerSeenCutscene(const UnitPtr& discoveringUnit) {
  // The cutscene function takes no arguments and may run later from the queue, so the position
  // travels through the stored dictionary and is read back in startPlayerSeenCutscene.
  sm.storeToDict("squadX", engine::DictValue(discoveringUnit->getX()));
  sm.storeToDict("squadY", engine::DictValue(discoveringUnit->getY()));
  utils.addCutsceneToQueue(playerSeenCutscene());
}

Cutscene Map_X5_2::playerSeenCutscene() {
  return Cutscene::of("startPlayerSeenCutscene", this, &Map_X5_2::startPlayerSeenCutscene);
}

// The camera stays on the squad that saw the player.
void Map_X5_2::startPlayerSeenCutscene() {
  const int x = sm.readFromDict("squadX").asInt();
  const int y = sm.readFromDict("squadY").asInt();
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X5_2_SECONDARY1_FLAVOR3);
  sm.moveCameraEx(x, y, 0.8, 2, true);
  sm.wait(2);
  utils.hideDialogue();
  utils.endCutscene();
}

// Entry point for the tile triggers. Unlike a sighting by a northern squad, crossing the line
// gives no round of grace.
void Map_X5_2::prepareSneakyMissionFailedN() { prepareSneakyMissionFailed(); }

void Map_X5_2::prepareSneakyMissionFailedE() { prepareSneakyMissionFailed(); }

void Map_X5_2::startPlayerWarningCutscene() {
  // Removed first so the warning plays once, however many units follow.
  sm.removeTrigger("startPlayerWarningCutscene");
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_SECONDARY1_FLAVOR4, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_SECONDARY1_FLAVOR5, 6);
  utils.endCutscene();
}

// A squad destroyed to the last unit takes its pending timer with it.
void Map_X5_2::onNorthSquadDestroyed(int squadId) {
  sm.removeTrigger(withNumber("onNorthSquadDestroyed", squadId));
  // Uses the id built in onPlayerSighted. Destroying the squad before the timer fires cancels that
  // failure, but timers set by other squads that saw the player keep running.
  sm.removeTrigger(withNumber("prepareSneakyMissionFailed", squadId));
}

// The stealth triggers and the lure cycle's turn checks go; the lure and south-building
// handlers stay, with nothing left to send the lure squads home.
void Map_X5_2::prepareSneakyMissionFailed() {
  sm.removeTrigger("onNorthSquadAttacked");
  sm.removeTrigger("onSouthSquadAttacked");
  sm.removeTrigger("saveEnemyState");
  sm.removeTrigger("checkEnemyState");
  sm.removeTrigger("onPlayerSighted");
  sm.removeTrigger("prepareSneakyMissionFailedE");
  sm.removeTrigger("startPlayerWarningCutscene");
  returnLureSquadsToNorth();
  for (int templateId = northLineFirst; templateId <= northLineLast; ++templateId) {
    // Runs over the whole range, including the templates setTriggers skipped, so some of these ids
    // were never registered.
    sm.removeTrigger(withNumber("prepareSneakyMissionFailedN", templateId));
  }
  for (int squadId = enemySquadIds::eastFactory; squadId <= enemySquadIds::northVanguard;
       ++squadId) {
    sm.removeTrigger(withNumber("onNorthSquadDestroyed", squadId));
    // The other squads' timers must go too, since one firing later would fail the mission again.
    sm.removeTrigger(withNumber("prepareSneakyMissionFailed", squadId));
  }
  // The mission still counts as in progress until this cutscene runs, because sneakyMissionFailed
  // is what sets the status.
  utils.addCutsceneToQueue(sneakyFailed());
}

Cutscene Map_X5_2::sneakyFailed() {
  return Cutscene::of("sneakyMissionFailed", this, &Map_X5_2::sneakyMissionFailed);
}

void Map_X5_2::sneakyMissionFailed() {
  // Runs by name for player 1, so the spawning and its orders happen on the computer's side.
  sm.runForPlayer(1, "spawnEnemyReinforcements");
  for (int k = 0; k < static_cast<int>(factoryIds.size()); ++k) {
    const int squadId = enemySquadIds::lureSquad1 + k;
    const int factoryId = factoryIds.at(k);
    sm.removeAllOrders(squadId);
    sm.log(std::to_string(k + 1));
    const UnitPtr factory = units.getUnitById(factoryId);
    // A factory still held by the computer is defended by its paired squad. If it is gone or
    // belongs to someone else, the squad marches to (4, 19) and then defends around (7, 20).
    if (factory && factory->getPlayerId() == 1) {
      sm.addOrder(squadId, -1, -1, factoryId, 3, AiOrder::DEFEND);
    } else {
      const int orderId = sm.addOrder(squadId, 4, 19, -1, 3, AiOrder::MOVE);
      sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
      sm.addOrder(squadId, 7, 20, -1, 3, AiOrder::DEFEND);
    }
  }
  // From here addAiOrders hands the northern squads their standing orders, and the victory
  // cutscene uses its second opening text.
  utils.setMissionStatus(missionIds::beSneaky, MissionStatus::FAILED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_SECONDARY1_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_SECONDARY1_FLAVOR2, 5);
  utils.endCutscene();
}

void Map_X5_2::spawnEnemyReinforcements() {
  for (const ShortSpawnRow& row : enemyReinforcements) {
    utils.spawnUnitFromShortTable(1, enemySquadIds::reinforcements, row);
  }
  // The units must exist before the squad gets orders. The three orders share the target (7, 20):
  // move there, attack, then defend, and each flag is set on the order id just returned.
  const int squadId = enemySquadIds::reinforcements;
  int orderId = sm.addOrder(squadId, 7, 20, -1, 3, AiOrder::MOVE);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  orderId = sm.addOrder(squadId, 7, 20, -1, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  sm.addOrder(squadId, 7, 20, -1, 3, AiOrder::DEFEND);
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X5_2::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // it began already, or the map was lost
  utils.startCutscene();
  // The status still reads IN_PROGRESS for an undetected player, since victoryEndGameSteps settles
  // it later. Settling it before this line would select the wrong text.
  if (sm.getMissionStatus(missionIds::beSneaky) == MissionStatus::IN_PROGRESS) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_VICTORY_FLAVOR1, 5);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_VICTORY_FLAVOR2, 6);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_2_VICTORY_FLAVOR3, 6);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

void Map_X5_2::victoryEndGameSteps() {
  utils.hideDialogue();
  // The handlers set these two missions to nothing but FAILED, as they have no event of their own
  // for success. They are therefore settled here at the end of the map.
  utils.missionCheckerAccomplish(missionIds::keepTruck);
  utils.missionCheckerAccomplish(missionIds::beSneaky);
  showEndingText(Text::T_MISSION_VICTORY);
}

// =============================================================================================
// Defeat
// =============================================================================================

void Map_X5_2::transitionToFailTruck() {
  if (!beginEnding(Ending::Defeat)) return;  // the victory (or the other defeat) came first
  // With this trigger gone, queued cutscenes are no longer started while the defeat is under way.
  sm.removeTrigger(kShowCutscenes);
  // This is what sets the truck's loss apart from the leader car's, which goes straight to the
  // shared kTransitionToFail: the keepTruck mission is marked before the defeat runs.
  utils.setMissionStatus(missionIds::keepTruck, MissionStatus::FAILED);
  sm.runForPlayer(0, kMissionFailed);
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X5_2::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 11, 5, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 12, 6, 42);
}

void Map_X5_2::removeSquads() {}

// =============================================================================================
// Log lines and saved values
// =============================================================================================

void Map_X5_2::logHashes(int run, const std::string& text) {
  // The first argument is how many '#' signs precede the text, so logHashes(3, "x") logs "###x".
  // The lengths 50 and 98 make the lines easy to find in the log.
  sm.log(std::string(static_cast<std::size_t>(run), '#') + text);
}

// The handlers change the counter through this method, so the member and its saved value move
// together. Assigning the member directly would leave the save behind.
void Map_X5_2::setNorthTankActivity(int value) {
  writeThrough("northTankActivity", northTankActivity, value);
}

void Map_X5_2::storeSquadsFound() { storeIntList("squadsFound", squadsFound); }

void Map_X5_2::storeValues() {
  northTankActivity = storeValue("northTankActivity", northTankActivity);
  northTanksPreviousTurn = storeValue("northTanksPreviousTurn", northTanksPreviousTurn);
  idleTurns = storeValue("idleTurns", idleTurns);
  storeSquadsFound();
}

// The keys must match those used in storeValues and in the writeThrough calls, or a loaded game
// would not get its counters back.
void Map_X5_2::loadValues() {
  northTankActivity = readValue<int>("northTankActivity");
  northTanksPreviousTurn = readValue<int>("northTanksPreviousTurn");
  idleTurns = readValue<int>("idleTurns");
  squadsFound = readIntList("squadsFound");
  // onPlayerSighted indexes the list with at() for squads 1 to 4, so it needs four entries after
  // loading.
  squadsFound.resize(4, 0);  // a list never stored reads as none found
}

// The name given here is the same string the constructor passes to MissionScript, so the two
// should be changed together.
void registerMap_X5_2(engine::MapRegistry& registry) { registry.add<Map_X5_2>("Map_X5_2"); }

}  // namespace maps
