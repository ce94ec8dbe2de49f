/*
 * Runs a battle map in which the player must take or destroy the enemy headquarters and wipe out
 * its defenders. Setup exposes handlers by name, creates the missions, installs triggers and
 * writes the starting values; after that, events come in through the trigger names. Handlers count
 * losses, set mission status, remove triggers that are used up, and play or queue cutscenes, some
 * of which open further missions as they end. On enemy turns two airfields send bombers at the
 * player's leader, and a reinforcement armed by the player's advance appears. Progress is held in
 * members mirrored to saved values, so changes go through the setters.
 */
#include "maps/allied/Map_L4_3.h"

#include <algorithm>

#include "shared/constants.h"

namespace maps {

using engine::IntList;
using engine::TilePtr;
using engine::UnitPtr;

// =============================================================================================
// Constants and tables
// =============================================================================================

bool Map_L4_3::isHqDefender(int squadId) {
  // Decides which losses count towards the HQ defenders mission. The list and
  // ENEMY_HQ_DEFENDERS_TO_DESTROY belong together: dropping a squad here without lowering the
  // target could leave the mission impossible to finish.
  switch (squadId) {
    case enemySquadIds::DEFENDER_HQ_BACK_TRENCHES:
    case enemySquadIds::DEFENDER_HQ_FRONT_TRENCHES:
    case enemySquadIds::ARTILLERY_HYBRID_HQ_TRENCHES_ONE:
    case enemySquadIds::ARTILLERY_HYBRID_HQ_TRENCHES_TWO:
    case enemySquadIds::ARTILLERY_MORTAR_HQ:
    case enemySquadIds::TRUCK_AA_HQ:
    case enemySquadIds::SNIPER_HQ:
    case enemySquadIds::MG_NEST_HQ_TRENCHES:
      return true;
    default:
      return false;
  }
}

// The counterpart of isHqDefender for the hidden trench mission. The caller asks isHqDefender
// first, so a squad listed in both would count only as an HQ defender. Bomber and reinforcement
// squads are in neither list, so their losses advance no mission.
bool Map_L4_3::isFrontTrenchUnit(int squadId) {
  switch (squadId) {
    case enemySquadIds::DEFENDER_FRONT_TRENCHES_ONE:
    case enemySquadIds::DEFENDER_FRONT_TRENCHES_TWO:
    case enemySquadIds::ARTILLERY_HYBRID_FRONT_TRENCHES:
    case enemySquadIds::ARTILLERY_AT_FRONT_TRENCHES:
    case enemySquadIds::SNIPER_FRONT_TRENCHES_ONE:
    case enemySquadIds::SNIPER_FRONT_TRENCHES_TWO:
    case enemySquadIds::BUNKER_FRONT_TRENCHES_ONE:
    case enemySquadIds::BUNKER_FRONT_TRENCHES_TWO:
    case enemySquadIds::MG_NEST_FRONT_TRENCHES:
      return true;
    default:
      return false;
  }
}

// Binds each handler to the string that triggers and sleep calls use to reach it. A handler
// renamed in setTriggers but not here would no longer be found under its new name. Methods called
// only directly, such as startEnterHqZoneCutscene, need no entry.
Map_L4_3::Map_L4_3(const engine::EngineInterfaces& engine) : MissionScript("Map_L4_3", engine) {
  expose("onGameStart", &Map_L4_3::onGameStart);
  expose("loadValues", &Map_L4_3::loadValues);
  expose("startIntroCutscene", &Map_L4_3::startIntroCutscene);
  expose("onTurnStart", &Map_L4_3::onTurnStart);
  expose("onEnemyTurnStart", &Map_L4_3::onEnemyTurnStart);
  expose("onEnemySquadDestroyed", &Map_L4_3::onEnemySquadDestroyed);
  expose("onEnemyUnitDestroyed", &Map_L4_3::onEnemyUnitDestroyed);
  expose("onEnemyHqCaptured", &Map_L4_3::onEnemyHqCaptured);
  expose("onEnemyHqDestroyed", &Map_L4_3::onEnemyHqDestroyed);
  expose("onEnemyAirfieldCaptured", &Map_L4_3::onEnemyAirfieldCaptured);
  expose("onEnemyAirfieldDestroyed", &Map_L4_3::onEnemyAirfieldDestroyed);
  expose("onEnemySupplyDepotCaptured", &Map_L4_3::onEnemySupplyDepotCaptured);
  expose("onEnemySupplyDepotDestroyed", &Map_L4_3::onEnemySupplyDepotDestroyed);
  expose("onEnterLine", &Map_L4_3::onEnterLine);
  expose("onEnterHqZone", &Map_L4_3::onEnterHqZone);
  expose("onUnitDropped", &Map_L4_3::onUnitDropped);
  expose("onEnterCrossingZone", &Map_L4_3::onEnterCrossingZone);
  expose("onEnemySighted", &Map_L4_3::onEnemySighted);
  expose("onEnemyAttacked", &Map_L4_3::onEnemyAttacked);
  expose("testing", &Map_L4_3::testing);
  expose("stopAttackingHint", &Map_L4_3::stopAttackingHint);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  // It guards the player's headquarters building, whatever its name says.
  exposeAttackedWarning("showAttackedWarningForDepot", Units::L_BUILDING_HQ);
  // These are the cutscenes handed to the utilities as name and method pairs instead of being
  // called on the spot. Three of them come from small factory methods, so the pair registered here
  // and the pair queued later cannot drift apart.
  addQueueableCutscenes(
      {Cutscene::of("startEnterCrossingZoneCutscene", this,
                    &Map_L4_3::startEnterCrossingZoneCutscene),
       Cutscene::of("playBuildingsCapturedCutscene", this,
                    &Map_L4_3::playBuildingsCapturedCutscene),
       reinforcementCutscene(), hqDefendersEnd(), victoryCutscene()});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L4_3::onGameStart() {
  // Creates only the regular missions. The hidden trench mission sits in hiddenMissions and is
  // created in onEnemyUnitDestroyed if the player earns it.
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  // After storeValues, so that the sources' first round is not overwritten.
  initWesternEnemyPlaneWaveSpawn();
  initEasternEnemyPlaneWaveSpawn();
  sm.gainGold(PLAYER_ID, 750);
  sm.gainGold(PLAYER_ID, 500, "steam");
  // The intro is passed by name with a zero delay, after all the setup above, so it finds
  // missions, triggers and values in place. Its end opens the first primary mission.
  sm.sleep(0, "startIntroCutscene");
}

// Sets each member and its saved entry to the starting value in one step. The key strings must
// match those in loadValues and in the setters; a new saved field needs a line here, a line there
// and a write-through setter.
void Map_L4_3::storeValues() {
  enemyHqDefendersDestroyed = storeValue("enemyHqDefendersDestroyed", 0);
  enemyFrontTrenchUnitsDestroyed = storeValue("enemyFrontTrenchUnitsDestroyed", 0);
  supplyCratesCaptured = storeValue("supplyCratesCaptured", 0);
  enemyHqIsCapturedDestroyed = storeValue("enemyHqIsCapturedDestroyed", false);
  enemySupplyDepotIsCapturedDestroyed = storeValue("enemySupplyDepotIsCapturedDestroyed", false);
  enemyReinforcementWaveSpawnIsActive = storeValue("enemyReinforcementWaveSpawnIsActive", false);
  enemyAirfieldIsCapturedDestroyed = storeValue("enemyAirfieldIsCapturedDestroyed", false);
  westernAirfield.store();
  easternAirfield.store();
  cutsceneHighlightUnitId = storeValue("cutsceneHighlightUnitId", -1);
  enemyReinforcementCutsceneShown = storeValue("enemyReinforcementCutsceneShown", false);
  crossingCutsceneShown = storeValue("crossingCutsceneShown", false);
  _enemyReinforcementUnits = storeValue("_enemyReinforcementUnits", IntList{});
}

// Counts are read back within what the map can reach: they become mission progress,
// and a damaged save must not leave a count past its target or below nothing.
void Map_L4_3::loadValues() {
  // The last two arguments are the lowest and highest count accepted. The upper bound is the same
  // constant the matching setter clamps to, so a loaded count obeys the same limit as one reached
  // in play.
  enemyHqDefendersDestroyed = readCount("enemyHqDefendersDestroyed", 0, 0, ENEMY_HQ_DEFENDERS_TO_DESTROY);
  enemyFrontTrenchUnitsDestroyed =
      readCount("enemyFrontTrenchUnitsDestroyed", 0, 0, ENEMY_FRONT_TRENCH_UNITS_TO_DESTROY);
  supplyCratesCaptured = readCount("supplyCratesCaptured", 0, 0, SUPPLY_CRATES_TO_CAPTURE);
  // Flags and the highlighted unit's id are read as stored, without a range. An id of -1 means
  // that no unit is highlighted.
  enemyHqIsCapturedDestroyed = readValue<bool>("enemyHqIsCapturedDestroyed");
  enemySupplyDepotIsCapturedDestroyed = readValue<bool>("enemySupplyDepotIsCapturedDestroyed");
  enemyReinforcementWaveSpawnIsActive = readValue<bool>("enemyReinforcementWaveSpawnIsActive");
  enemyAirfieldIsCapturedDestroyed = readValue<bool>("enemyAirfieldIsCapturedDestroyed");
  westernAirfield.load();
  easternAirfield.load();
  cutsceneHighlightUnitId = readValue<int>("cutsceneHighlightUnitId");
  enemyReinforcementCutsceneShown = readValue<bool>("enemyReinforcementCutsceneShown");
  crossingCutsceneShown = readValue<bool>("crossingCutsceneShown");
  _enemyReinforcementUnits = readValue<IntList>("_enemyReinforcementUnits");
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L4_3::setTriggers() {
  // Here -1 leaves a filter open: the squad and unit destroyed triggers below fire for whichever
  // enemy squad or unit is lost, and their handlers sort out which one it was by squad id.
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, 1, "onTurnStart", "onTurnStart");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  // Each enemy building gets a pair of triggers, one for capture by the player and one for
  // destruction while the enemy owns it. Both lead to the same fallen method, which removes the
  // pair.
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_AIRFIELD_UNIT_ID, "onEnemyAirfieldCaptured",
                              "onEnemyAirfieldCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_AIRFIELD_UNIT_ID, "onEnemyAirfieldDestroyed",
                               "onEnemyAirfieldDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_HQ_UNIT_ID, "onEnemyHqCaptured",
                              "onEnemyHqCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_HQ_UNIT_ID, "onEnemyHqDestroyed",
                               "onEnemyHqDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_SUPPLY_DEPOT_UNIT_ID,
                              "onEnemySupplyDepotCaptured", "onEnemySupplyDepotCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_SUPPLY_DEPOT_UNIT_ID,
                               "onEnemySupplyDepotDestroyed", "onEnemySupplyDepotDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  // The front-trench line: eight tiles on row 11.
  for (int x = 7; x <= 7 + 7; ++x) {
    // The loop covers x from 7 to 14. All eight tiles share one trigger name, so onEnterLine and
    // enemySupplyDepotFallen can each drop the whole line with a single removal.
    sm.addOnEnterTileTrigger(x, 11, PLAYER_ID, -1, -1, false, "onEnterLine", "onEnterLine");
  }
  // The HQ zone: (3, 1) and a border that closes off the headquarters' corner.
  sm.addOnEnterTileTrigger(3, 1, PLAYER_ID, -1, -1, true, "onEnterHqZone", "onEnterHqZone");
  // The three lines extend the trigger created just above, which they refer to by name, so that
  // call has to come first. They step along row 8, row 7 and then column 13, from (6, 8) round to
  // (13, 1).
  sm.addTriggerLine("onEnterHqZone", 6, 8, 10, 8);
  sm.addTriggerLine("onEnterHqZone", 10, 7, 12, 7);
  sm.addTriggerLine("onEnterHqZone", 13, 6, 13, 1);
  // Paratroopers can land behind the border without crossing it, so drops are watched separately
  // and onUnitDropped checks where they came down.
  sm.addOnDropUnitTrigger(GlobalAbility::PARATROOPER, PLAYER_ID, -1, -1, -1, "onUnitDropped",
                          "onUnitDropped");
  utils.addOnEnterAreaTrigger(10, 15, 2, PLAYER_ID, -1, -1, true, "onEnterCrossingZone",
                              "onEnterCrossingZone");
  // Losing the leader tank or the headquarters building ends in the same failure, so both triggers
  // use the one transition name. The attack triggers beside them only warn the player.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarningForDepot",
                                 "showAttackedWarningForDepot");
}

// The player's turn of round 1: the crossing cutscene if no unit has brought it yet.
void Map_L4_3::onTurnStart() {
  // This trigger and the crossing-zone trigger compete to show one cutscene. Whichever fires first
  // removes the other and sets the saved flag, so the two secondary missions are opened by one
  // showing.
  sm.removeTrigger("onTurnStart");
  if (getCrossingCutsceneShown()) return;
  sm.removeTrigger("onEnterCrossingZone");
  setCrossingCutsceneShown(true);
  utils.addCutsceneToQueue(Cutscene::of("startEnterCrossingZoneCutscene", this,
                                        &Map_L4_3::startEnterCrossingZoneCutscene));
}

// Plays the cutscene directly, since the player has just reached the crossing, whereas onTurnStart
// puts it in the queue. The flag is set before playing, so it already holds while the cutscene
// runs.
void Map_L4_3::onEnterCrossingZone() {
  sm.removeTrigger("onEnterCrossingZone");
  sm.removeTrigger("onTurnStart");
  if (getCrossingCutsceneShown()) return;
  setCrossingCutsceneShown(true);
  startEnterCrossingZoneCutscene();
}

// Counted from the game's start, whatever the missions' status: mission 2 takes the
// count over when it opens, the hidden mission is created once it is earned.
void Map_L4_3::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int squadId = unit->getSquadId();
  if (isHqDefender(squadId)) {
    // The counter must rise before missionProgressFunction is called: the end method passed along
    // reads this counter, not the mission's own progress, and would return early on the last
    // defender if the count were still one short.
    incrementEnemyHqDefendersDestroyed();
    utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_HQ_DEFENDERS);
    utils.missionProgressFunction(missionIds::DESTROY_ENEMY_HQ_DEFENDERS, hqDefendersEnd());
  } else if (isFrontTrenchUnit(squadId)) {
    incrementEnemyFrontTrenchUnitsDestroyed();
    utils.incrementMissionProgress(missionIds::CLEAR_ENEMY_FRONT_TRENCHES);
    // The hidden mission is earned only if the trenches are cleared while both the airfield and
    // the depot still stand. The count stays clamped at its target, so this test can be reached
    // again by a later trench loss; the check on the mission itself then prevents a second
    // creation.
    if (getEnemyFrontTrenchUnitsDestroyed() >= ENEMY_FRONT_TRENCH_UNITS_TO_DESTROY &&
        !accomplished(missionIds::CLEAR_ENEMY_FRONT_TRENCHES) &&
        !accomplished(missionIds::CAPTURE_DESTROY_AIRFIELD) &&
        !accomplished(missionIds::CAPTURE_DESTROY_DEPOT)) {
      utils.createMissions(hiddenMissions);
      sm.setMissionStatus(missionIds::CLEAR_ENEMY_FRONT_TRENCHES, MissionStatus::ACCOMPLISHED);
    }
  }
}

void Map_L4_3::onEnemyHqCaptured() { enemyHqFallen(); }
void Map_L4_3::onEnemyHqDestroyed() { enemyHqFallen(); }

// Shared end of the captured and destroyed events. Both triggers go first so the headquarters is
// settled once. The status must be set before checkForVictory, which reads it back.
void Map_L4_3::enemyHqFallen() {
  sm.removeTrigger("onEnemyHqCaptured");
  sm.removeTrigger("onEnemyHqDestroyed");
  sm.setMissionStatus(missionIds::CAPTURE_DESTROY_ENEMY_HQ, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L4_3::onEnemyAirfieldCaptured() { enemyAirfieldFallen(); }
void Map_L4_3::onEnemyAirfieldDestroyed() { enemyAirfieldFallen(); }

// A bomber already in the air flies on with its orders.
void Map_L4_3::enemyAirfieldFallen() {
  sm.removeTrigger("onEnemyAirfieldCaptured");
  sm.removeTrigger("onEnemyAirfieldDestroyed");
  sm.setMissionStatus(missionIds::CAPTURE_DESTROY_AIRFIELD, MissionStatus::ACCOMPLISHED);
  setEnemyAirfieldIsCapturedDestroyed(true);
  // Either airfield trigger stops both bomber sources, because the western and eastern waves
  // depend on this one building. The status has already been set, which
  // queueBuildingsCapturedCutsceneWhenBothFell relies on below.
  westernAirfield.stop();
  easternAirfield.stop();
  queueBuildingsCapturedCutsceneWhenBothFell();
}

void Map_L4_3::onEnemySupplyDepotCaptured() { enemySupplyDepotFallen(); }
void Map_L4_3::onEnemySupplyDepotDestroyed() { enemySupplyDepotFallen(); }

// The line goes with the depot; a reinforcement already armed still comes.
void Map_L4_3::enemySupplyDepotFallen() {
  sm.removeTrigger("onEnemySupplyDepotCaptured");
  sm.removeTrigger("onEnemySupplyDepotDestroyed");
  // With the line gone, a player who takes the depot before reaching row 11 never arms the
  // reinforcement. The armed flag is left untouched, which is why one already on its way still
  // arrives.
  sm.removeTrigger("onEnterLine");
  sm.setMissionStatus(missionIds::CAPTURE_DESTROY_DEPOT, MissionStatus::ACCOMPLISHED);
  queueBuildingsCapturedCutsceneWhenBothFell();
}

// Each building's triggers go with its first event, so only the second one queues.
void Map_L4_3::queueBuildingsCapturedCutsceneWhenBothFell() {
  // Each caller marks its own building accomplished before coming here. If the airfield falls
  // first, the depot test fails and nothing is queued; when the depot falls later, both tests pass
  // and the cutscene is queued.
  if (!accomplished(missionIds::CAPTURE_DESTROY_AIRFIELD) ||
      !accomplished(missionIds::CAPTURE_DESTROY_DEPOT)) {
    return;
  }
  utils.addCutsceneToQueue(Cutscene::of("playBuildingsCapturedCutscene", this,
                                        &Map_L4_3::playBuildingsCapturedCutscene));
}

void Map_L4_3::onEnterHqZone() {
  // Reached on foot through the border or by a drop through onUnitDropped. Removing both triggers
  // at once keeps the second route from playing the cutscene again.
  sm.removeTrigger("onEnterHqZone");
  sm.removeTrigger("onUnitDropped");
  startEnterHqZoneCutscene();
}

// The rectangle up to (13, 7) stands for the corner behind the HQ-zone border.
void Map_L4_3::onUnitDropped(int /*targetTileX*/, int /*targetTileY*/, int spawnedTileX,
                             int spawnedTileY) {
  // Tests the tile where the unit really appeared, not the tile aimed at. A landing at (13, 7)
  // counts and one at (14, 7) does not. A drop outside leaves the triggers in place, so a later
  // one is tested afresh.
  if (spawnedTileX <= 13 && spawnedTileY <= 7) onEnterHqZone();
}

// =============================================================================================
// AI orders and enemy forces
// =============================================================================================

// Given once: the map never renews them.
void Map_L4_3::addAiOrders() {
  // Each row is passed as a span of length one under its own squad id, so a squad with several
  // rows receives them one call at a time in table order. The loop variable is a reference, so the
  // span points at the table's element and not at a temporary copy.
  for (const StandingOrder& order : standingOrders) {
    addStandingOrders(order.squadId, std::span<const StandingOrder>(&order, 1));
  }
}

// The current round is the starting point from which the source measures its interval. It has to
// be given after the source's store call in storeValues.
void Map_L4_3::initWesternEnemyPlaneWaveSpawn() {
  westernAirfield.start(sm.getCurrentRound());
}

void Map_L4_3::initEasternEnemyPlaneWaveSpawn() {
  easternAirfield.start(sm.getCurrentRound());
}

// The western bomber, the eastern bomber, then the reinforcement, without waiting.
void Map_L4_3::onEnemyTurnStart() {
  // Read once, so both airfields judge their interval against the same round.
  const int round = sm.getCurrentRound();
  // A bomber that could not be placed is not out: its airfield tries again an interval later.
  westernAirfield.trySpawn(round, AIRCRAFT_WAVE_SPAWN_INTERVAL,
                           [&] { return spawnEnemyPlaneWave(enemyWesternPlaneWave); });
  easternAirfield.trySpawn(round, AIRCRAFT_WAVE_SPAWN_INTERVAL,
                           [&] { return spawnEnemyPlaneWave(enemyEasternPlaneWave); });
  // The flag was set when the player crossed the front-trench line, so the squad appears on the
  // enemy's next turn. Clearing it here makes the reinforcement come once, as the line trigger is
  // already gone.
  if (getEnemyReinforcementWaveSpawnIsActive()) {
    spawnEnemyReinforcements(enemyReinforcements);
    setEnemyReinforcementWaveSpawnIsActive(false);
  }
}

// A bomber's end restamps its source, even once the airfield has fallen.
void Map_L4_3::onEnemySquadDestroyed(int squadId) {
  // The trigger reports the end of every enemy squad, so ground squads fall through both tests and
  // change nothing. For a bomber squad, the round of its loss is handed to the airfield it came
  // from.
  if (squadId == enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_EAST) {
    easternAirfield.waveEnded(sm.getCurrentRound());
  } else if (squadId == enemySquadIds::AIRCRAFT_WAVE_AIRFIELD_WEST) {
    westernAirfield.waveEnded(sm.getCurrentRound());
  }
}

// A row whose tile is taken is skipped; the squad is ordered all the same. The
// number of bombers placed.
int Map_L4_3::spawnEnemyPlaneWave(std::span<const EnemyUnitRow> unitTable) {
  // An empty table must leave early, because front() below is undefined on an empty span. Zero
  // also tells trySpawn that no bomber is out.
  if (unitTable.empty()) return 0;
  int placed = 0;
  for (const EnemyUnitRow& row : unitTable) {
    if (units.getUnitAt(row.tileX, row.tileY)) continue;
    if (sm.spawnUnit(AI_ID, row.templateId, row.tileX, row.tileY, row.squadId)) ++placed;
  }
  // Orders go to the squad of the first row, so all rows of a wave table must share one squad id;
  // units of another squad would stand without orders. The target is the leader's unit id, with -1
  // in place of tile coordinates.
  const int squadId = unitTable.front().squadId;
  const int moveId = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 1, AiOrder::MOVE);
  sm.enableOrderFlag(moveId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attackId = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attackId, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  return placed;
}

// All five on one tile: the engine places each as it can, and only units it gave are kept.
void Map_L4_3::spawnEnemyReinforcements(std::span<const EnemyUnitRow> enemyUnitTable) {
  if (enemyUnitTable.empty()) return;
  for (const EnemyUnitRow& row : enemyUnitTable) {
    const UnitPtr spawned =
        sm.spawnUnit(AI_ID, row.templateId, row.tileX, row.tileY, row.squadId);
    // Failed spawns are left out, so the list never holds an id for a unit that was not placed. A
    // partly blocked wave still gets its orders.
    if (spawned) _enemyReinforcementUnits.push_back(spawned->getId());
  }
  const int squadId = enemyUnitTable.front().squadId;
  // The squad first moves to (9, 5), fighting on the way, and then defends around (7, 5). Here the
  // tile is given and the unit id is -1, the reverse of the bomber orders.
  const int moveId = sm.addOrder(squadId, 9, 5, -1, 2, AiOrder::MOVE);
  sm.enableOrderFlag(moveId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.addOrder(squadId, 7, 5, -1, 2, AiOrder::DEFEND);
  // The loop changed only the member. This single write after it brings the saved list level;
  // without it the new ids would be lost on loading.
  _enemyReinforcementUnits = storeValue("_enemyReinforcementUnits", _enemyReinforcementUnits);
}

// Arms the reinforcement and starts watching for first contact with it. The contact triggers are
// added only now because no reinforcement unit can exist before the line is crossed.
void Map_L4_3::onEnterLine() {
  sm.removeTrigger("onEnterLine");
  setEnemyReinforcementWaveSpawnIsActive(true);
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  sm.addOnUnitSightedTrigger(AI_ID, -1, -1, true, "onEnemySighted", "onEnemySighted");
}

void Map_L4_3::onEnemySighted(const UnitPtr& /*discoveringUnit*/,
                              const UnitPtr& discoveredUnit) {
  onFirstContact(discoveredUnit);
}

void Map_L4_3::onEnemyAttacked(const UnitPtr& attackerUnit) { onFirstContact(attackerUnit); }

// The first reinforcement unit seen, or the first to attack, is the one shown.
void Map_L4_3::onFirstContact(const UnitPtr& unit) {
  // Both contact triggers fire for any enemy unit, so the squad test matters: a sighting of an
  // ordinary trench unit returns here and leaves the triggers waiting for a real reinforcement.
  if (!unit) return;
  if (unit->getSquadId() != enemySquadIds::REINFORCEMENTS || getEnemyReinforcementCutsceneShown()) {
    return;
  }
  sm.removeTrigger("onEnemySighted");
  sm.removeTrigger("onEnemyAttacked");
  setEnemyReinforcementCutsceneShown(true);
  // Stores the id, not the unit itself, because the queued cutscene may play later. The setter
  // also saves it, so the id survives a save made in between. It must be set before queueing.
  setCutsceneHighlightUnitId(unit->getId());
  utils.addCutsceneToQueue(reinforcementCutscene());
}

// =============================================================================================
// Missions
// =============================================================================================

// Losses counted before the opening show at once; a target already reached ends the
// mission now, since no further loss may come to end it.
void Map_L4_3::startMission(int missionId) {
  // The other missions keep no count from before their opening and are simply opened.
  if (missionId != missionIds::DESTROY_ENEMY_HQ_DEFENDERS) {
    openMission(missionId);
    return;
  }
  // A mission already opened or finished is left alone, so a repeated call cannot reset it.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  // Suppose two defenders fell before the player entered the HQ zone: the mission then opens at
  // two of its target, not zero. Passing hqDefendersEnd to the opening covers the case where the
  // count is already full.
  utils.setMissionProgress(missionId, getEnemyHqDefendersDestroyed(),
                           ENEMY_HQ_DEFENDERS_TO_DESTROY);
  openMission(missionId, hqDefendersEnd());
}

// May be called before the target is reached, so it checks the count itself. It sets the status
// before checkForVictory for the same reason as enemyHqFallen.
void Map_L4_3::showDestroyHqDefendersMissionProgress() {
  if (getEnemyHqDefendersDestroyed() < ENEMY_HQ_DEFENDERS_TO_DESTROY) return;
  sm.setMissionStatus(missionIds::DESTROY_ENEMY_HQ_DEFENDERS, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_L4_3::hqDefendersEnd() {
  return Cutscene::of("showDestroyHqDefendersMissionProgress", this,
                      &Map_L4_3::showDestroyHqDefendersMissionProgress);
}

// Any other state, including a mission not yet started, yields false, so callers can ask before a
// mission has been opened.
bool Map_L4_3::accomplished(int missionId) {
  return sm.getMissionStatus(missionId) == MissionStatus::ACCOMPLISHED;
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L4_3::moveCamera(int x, int y, double seconds) {
  // The cutscenes here move the camera through this one helper, so a change to its fixed arguments
  // affects them all.
  sm.moveCameraEx(x, y, 0.7, seconds, true);
}

void Map_L4_3::startIntroCutscene() {
  // The starting view is read before the first camera move so it can be restored at the end. If no
  // tile is returned, the camera goes back to (0, 0).
  const TilePtr home = sm.getCurrentCameraPosition();
  const int homeX = home ? home->getMapPositionX() : 0;
  const int homeY = home ? home->getMapPositionY() : 0;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_INTRO_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_INTRO_FLAVOR2, 3);
  sm.wait(0.5);
  sm.revealBlackFog(1, 3, 2);
  moveCamera(1, 3, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_INTRO_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_INTRO_FLAVOR4, 4);
  sm.wait(0.5);
  moveCamera(homeX, homeY, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_INTRO_FLAVOR5, 2);
  utils.endCutscene();
  startMission(missionIds::CAPTURE_DESTROY_ENEMY_HQ);
}

void Map_L4_3::startEnterCrossingZoneCutscene() {
  const TilePtr home = sm.getCurrentCameraPosition();
  const int homeX = home ? home->getMapPositionX() : 0;
  const int homeY = home ? home->getMapPositionY() : 0;
  utils.startCutscene();
  sm.revealBlackFog(10, 16, 2);
  sm.revealBlackFog(11, 13, 1);
  sm.revealBlackFog(12, 18, 1);
  moveCamera(10, 15, 1);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR3, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR4, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR5, 3);
  sm.wait(0.5);
  sm.revealBlackFog(22, 21, 1);
  sm.revealBlackFog(21, 2, 1);
  moveCamera(22, 21, 2.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR6, 4);
  moveCamera(21, 2, 2.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR7, 7);
  sm.wait(0.5);
  moveCamera(homeX, homeY, 3);
  utils.endCutscene();
  // Opened after the cutscene has ended. Skipping this cutscene would leave both secondary
  // missions closed, which is why the turn trigger guarantees a showing when nobody reaches the
  // crossing first.
  startMission(missionIds::CAPTURE_DESTROY_AIRFIELD);
  startMission(missionIds::CAPTURE_DESTROY_DEPOT);
}

void Map_L4_3::startEnterHqZoneCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_PRIMARY2_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_PRIMARY2_FLAVOR2, 3);
  utils.endCutscene();
  // The only place where the defenders mission is opened. Losses from before this moment are
  // carried over by startMission.
  startMission(missionIds::DESTROY_ENEMY_HQ_DEFENDERS);
}

// The highlight is read as the cutscene plays: the unit may be gone by then.
void Map_L4_3::playEnemyReinforcementCutscene() {
  sm.getCurrentCameraPosition();
  utils.startCutscene();
  // With no highlight, or a unit that no longer exists, the reveal and the camera move are skipped
  // and the subtitles still play.
  if (getCutsceneHighlightUnitId() != -1) {
    if (const UnitPtr unit = units.getUnitById(getCutsceneHighlightUnitId())) {
      const int x = unit->getX();
      const int y = unit->getY();
      sm.revealFogOfWar(x, y, 1, true);
      moveCamera(x, y, 2);
    }
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_ENEMY_REINFORCEMENT_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_ENEMY_REINFORCEMENT_FLAVOR2, 3);
  if (getCutsceneHighlightUnitId() != -1) {
    if (const UnitPtr unit = units.getUnitById(getCutsceneHighlightUnitId())) {
      sm.revealFogOfWar(unit->getX(), unit->getY(), 1, false);
    }
  }
  utils.endCutscene();
  resetCutsceneHighlight();
}

void Map_L4_3::resetCutsceneHighlight() { setCutsceneHighlightUnitId(-1); }

Cutscene Map_L4_3::reinforcementCutscene() {
  return Cutscene::of("playEnemyReinforcementCutscene", this,
                      &Map_L4_3::playEnemyReinforcementCutscene);
}

void Map_L4_3::playBuildingsCapturedCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR8, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_SECONDARY123_FLAVOR9, 3);
  utils.endCutscene();
}

void Map_L4_3::startVictoryCutscene() {
  // Claims the ending before anything is shown. A queued victory can come up after the map has
  // already been lost, and then it must do nothing.
  if (!beginEnding(Ending::Victory)) return;  // a defeat came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_VICTORY_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_3_VICTORY_FLAVOR3, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

Cutscene Map_L4_3::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_L4_3::startVictoryCutscene);
}

// =============================================================================================
// End of game
// =============================================================================================

// Only the two primaries count.
void Map_L4_3::checkForVictory() {
  // Called at the end of each primary mission, so the order does not matter: the first call finds
  // the other mission open and returns, the second queues the ending.
  if (accomplished(missionIds::CAPTURE_DESTROY_ENEMY_HQ) &&
      accomplished(missionIds::DESTROY_ENEMY_HQ_DEFENDERS)) {
    utils.addCutsceneToQueue(victoryCutscene());
  }
}

// =============================================================================================
// Developer aids
// =============================================================================================

void Map_L4_3::removeSquads(const std::vector<int>& squadId) { utils.removeSquad(squadId); }

// No trigger in this map calls it; it is reachable only through its exposed name.
void Map_L4_3::testing() { sm.spawnUnit(PLAYER_ID, Units::GOD_SHORTSIGHTED, 1, 20, 0); }

void Map_L4_3::stopAttackingHint() {}

// =============================================================================================
// Getters and setters
// =============================================================================================

void Map_L4_3::setEnemyHqDefendersDestroyed(int value) {
  // Updates the member and its saved entry together; assigning the member directly would leave the
  // save behind. The cap means a loss beyond the target keeps the count at the target.
  writeThrough("enemyHqDefendersDestroyed", enemyHqDefendersDestroyed,
               std::min(value, ENEMY_HQ_DEFENDERS_TO_DESTROY));
}
void Map_L4_3::incrementEnemyHqDefendersDestroyed() {
  setEnemyHqDefendersDestroyed(getEnemyHqDefendersDestroyed() + 1);
}
void Map_L4_3::setEnemyFrontTrenchUnitsDestroyed(int value) {
  writeThrough("enemyFrontTrenchUnitsDestroyed", enemyFrontTrenchUnitsDestroyed,
               std::min(value, ENEMY_FRONT_TRENCH_UNITS_TO_DESTROY));
}
void Map_L4_3::incrementEnemyFrontTrenchUnitsDestroyed() {
  setEnemyFrontTrenchUnitsDestroyed(getEnemyFrontTrenchUnitsDestroyed() + 1);
}
void Map_L4_3::setSupplyCratesCaptured(int value) {
  writeThrough("supplyCratesCaptured", supplyCratesCaptured,
               std::min(value, SUPPLY_CRATES_TO_CAPTURE));
}
void Map_L4_3::incrementSupplyCratesCaptured() {
  setSupplyCratesCaptured(getSupplyCratesCaptured() + 1);
}
void Map_L4_3::setEnemyHqIsCapturedDestroyed(bool value) {
  writeThrough("enemyHqIsCapturedDestroyed", enemyHqIsCapturedDestroyed, value);
}
void Map_L4_3::setEnemySupplyDepotIsCapturedDestroyed(bool value) {
  writeThrough("enemySupplyDepotIsCapturedDestroyed", enemySupplyDepotIsCapturedDestroyed, value);
}
void Map_L4_3::setEnemyReinforcementWaveSpawnIsActive(bool value) {
  writeThrough("enemyReinforcementWaveSpawnIsActive", enemyReinforcementWaveSpawnIsActive, value);
}
void Map_L4_3::setEnemyAirfieldIsCapturedDestroyed(bool value) {
  writeThrough("enemyAirfieldIsCapturedDestroyed", enemyAirfieldIsCapturedDestroyed, value);
}
void Map_L4_3::setCutsceneHighlightUnitId(int value) {
  writeThrough("cutsceneHighlightUnitId", cutsceneHighlightUnitId, value);
}
void Map_L4_3::setEnemyReinforcementCutsceneShown(bool value) {
  writeThrough("enemyReinforcementCutsceneShown", enemyReinforcementCutsceneShown, value);
}
void Map_L4_3::setCrossingCutsceneShown(bool value) {
  writeThrough("crossingCutsceneShown", crossingCutsceneShown, value);
}

// The key is the same string the constructor gives to MissionScript; keep the two equal when
// renaming.
void registerMap_L4_3(engine::MapRegistry& registry) { registry.add<Map_L4_3>("Map_L4_3"); }

}  // namespace maps
