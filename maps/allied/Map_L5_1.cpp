/*
 * Scripts a mission that is won by capturing the enemy base and keeping a supply convoy from
 * serving all its crates. onGameStart sets up missions, triggers, saved values and enemy squads;
 * after that the triggers call the handlers by their exposed names. Handlers settle missions and
 * queue cutscenes, and some cutscenes do game work: one spawns the convoy, another sends the truck
 * to its next stop and brings the defeat after the last. The delivery count ties this together,
 * choosing the area, the crate and the outcome. Counters and unit id lists are also kept as saved
 * values, from which loadValues restores them.
 */
#include "maps/allied/Map_L5_1.h"

#include <algorithm>
#include <string>

#include "shared/constants.h"
#include "shared/units.h"

namespace maps {

using engine::IntList;
using engine::TilePtr;
using engine::UnitPtr;

// =============================================================================================
// Constants and tables
// =============================================================================================

Map_L5_1::Map_L5_1(const engine::EngineInterfaces& engine) : MissionScript("Map_L5_1", engine) {
  // The callback strings in setTriggers and armCrateArea, and the one passed to sleep in
  // onGameStart, are the names given here. Rename a handler on one side only and the other side
  // refers to a name that is no longer exposed.
  expose("onGameStart", &Map_L5_1::onGameStart);
  expose("loadValues", &Map_L5_1::loadValues);
  expose("startIntroCutscene", &Map_L5_1::startIntroCutscene);
  expose("checkForEnd", &Map_L5_1::checkForEnd);
  expose("onEnemyTurnStart", &Map_L5_1::onEnemyTurnStart);
  expose("onEnemySupplyTruckDestroyed", &Map_L5_1::onEnemySupplyTruckDestroyed);
  expose("onEnemySquadDestroyed", &Map_L5_1::onEnemySquadDestroyed);
  expose("onEnemySupplyCrateDestroyed", &Map_L5_1::onEnemySupplyCrateDestroyed);
  expose("onEnemySupplyCrateCaptured", &Map_L5_1::onEnemySupplyCrateCaptured);
  expose("onEnemyBaseCaptured", &Map_L5_1::onEnemyBaseCaptured);
  expose("onEnemyConvoySighted", &Map_L5_1::onEnemyConvoySighted);
  expose("onAttacked", &Map_L5_1::onAttacked);
  expose("prepareSecondaryIntroCutscene", &Map_L5_1::prepareSecondaryIntroCutscene);
  expose("onEnterArea", &Map_L5_1::onEnterArea);
  expose("onEnemyConvoyEnterArea", &Map_L5_1::onEnemyConvoyEnterArea);
  expose("testing", &Map_L5_1::testing);
  expose("removeSquads", &Map_L5_1::removeSquads);
  expose("stopAttackingHint", &Map_L5_1::stopAttackingHint);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  // Defined for the designers, registered on no trigger: this map warns of nothing.
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  // Lists the cutscenes that the handlers below queue or hand over as the closing step of a
  // mission, under the same names they use there. A newly queued cutscene belongs in this list
  // too.
  addQueueableCutscenes(
      {Cutscene::of("startSecondaryIntroCutscene", this, &Map_L5_1::startSecondaryIntroCutscene),
       Cutscene::of("playEnemyConvoyArrivalCutscene", this,
                    &Map_L5_1::playEnemyConvoyArrivalCutscene),
       Cutscene::of("playEnemyConvoySightedCutscene", this,
                    &Map_L5_1::playEnemyConvoySightedCutscene),
       deliveryCutscene(), outpostsEnd(),
       Cutscene::of("startVictoryCutscene", this, &Map_L5_1::startVictoryCutscene)});
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L5_1::onGameStart() {
  // The missions come before the triggers because the handlers behind those triggers read and set
  // mission status.
  utils.createMissions(missions);
  setTriggers();
  // Has to run before the executioners are spawned and the masked defenders gathered: it empties
  // the id lists, so a later call would throw away the ids already collected.
  storeValues();
  addAiOrders();
  spawnEnemyExecutioners();
  // The base's defenders are masked: they stand, but cannot fire.
  for (int id = 0; id <= LAST_SCANNED_UNIT_ID; ++id) {
    // Ids may have gaps, which come back as null and are skipped. A defender whose id lies above
    // LAST_SCANNED_UNIT_ID would be missed: it would keep its attack and would not be swapped for
    // a prisoner at the end.
    const UnitPtr unit = units.getUnitById(id);
    if (!unit || unit->getSquadId() != enemySquadIds::DEFENDER_ENEMY_BASE) continue;
    _enemyMaskedUnits.push_back(id);
    sm.disableComponent(id, ComponentType::ATTACK, 0);
  }
  // Saved again here because storeValues wrote the list while it was still empty. After a load,
  // unmaskEnemySquad depends on these ids.
  storeIntList("_enemyMaskedUnits", _enemyMaskedUnits);
  for (int crateId : {ENEMY_SUPPLY_CRATE_EAST_UNIT_ID, ENEMY_SUPPLY_CRATE_NORTH_UNIT_ID,
                      ENEMY_SUPPLY_CRATE_SOUTH_UNIT_ID}) {
    if (const UnitPtr crate = units.getUnitById(crateId)) {
      // This is only the starting load; the delivery cutscene replaces it with DELIVERED_SUPPLIES
      // when the truck serves the crate.
      crate->setSupplyLoad(INIT_SUPPLIES_OF_ENEMY_CRATES);
    }
  }
  // The base can only be captured, not shot down.
  if (const UnitPtr base = units.getUnitById(ENEMY_BASE_UNIT_ID)) {
    // Scales the health the base has on the map, so a base placed with 200 points goes on with 20.
    base->setHealth(base->getHealth() * 0.1);
    base->setSupplyLoad(1);
    base->setIsAttackable(false);
  }
  sm.gainGold(0, 750);
  sm.gainGold(0, 250, "steam");
  // Starts the intro through its exposed name, not by a direct call, and as the last step, when
  // missions, triggers and units are all in place.
  sm.sleep(0, "startIntroCutscene");
}

// Gives a new game its starting state and creates each saved entry. The lists are written empty
// here, so whoever fills one later has to store it again, as the two spawn methods and onGameStart
// do.
void Map_L5_1::storeValues() {
  enemyOutpostsDestroyed = storeValue("enemyOutpostsDestroyed", 0);
  numberOfEnemyDeliveries = storeValue("numberOfEnemyDeliveries", 0);
  enemySupplyCratesCapturedDestroyed = storeValue("enemySupplyCratesCapturedDestroyed", 0);
  _enemyConvoyUnits.clear();
  _enemyExecutionerUnits.clear();
  _enemyMaskedUnits.clear();
  storeIntList("_enemyConvoyUnits", _enemyConvoyUnits);
  storeIntList("_enemyExecutionerUnits", _enemyExecutionerUnits);
  storeIntList("_enemyMaskedUnits", _enemyMaskedUnits);
}

// Counts are read back within what the map can reach: the deliveries index the
// crate areas, the others become mission progress.
void Map_L5_1::loadValues() {
  enemyOutpostsDestroyed = readCount("enemyOutpostsDestroyed", 0, 0, NUMBER_OF_ENEMY_OUTPOSTS);
  numberOfEnemyDeliveries = readCount("numberOfEnemyDeliveries", 0, 0, NUMBER_OF_ENEMY_SUPPLY_CRATES);
  enemySupplyCratesCapturedDestroyed =
      readCount("enemySupplyCratesCapturedDestroyed", 0, 0, NUMBER_OF_ENEMY_SUPPLY_CRATES);
  // The lists hold unit ids, not pointers, so code that needs the unit looks it up again and copes
  // with one that has died in the meantime. The keys must stay those used in storeValues.
  _enemyConvoyUnits = readIntList("_enemyConvoyUnits");
  _enemyExecutionerUnits = readIntList("_enemyExecutionerUnits");
  _enemyMaskedUnits = readIntList("_enemyMaskedUnits");
}

// =============================================================================================
// Triggers
// =============================================================================================

void Map_L5_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // player 0's turn start; transitionToFail removes it
  sm.addOnUnitDestroyedTrigger(0, -1, -1, "checkForEnd", "checkForEnd");
  sm.addOnTurnStartTrigger(1, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_TRUCK_SUPPLY, -1, "onEnemySupplyTruckDestroyed",
                               "onEnemySupplyTruckDestroyed");
  // The -1 leaves the squad open, and the handler picks out the three village squads. This trigger
  // goes once all outposts are counted.
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::N_BUILDING_CRATES, -1, "onEnemySupplyCrateDestroyed",
                               "onEnemySupplyCrateDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::N_BUILDING_CRATES, -1,
                              "onEnemySupplyCrateCaptured", "onEnemySupplyCrateCaptured");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_BASE_UNIT_ID, "onEnemyBaseCaptured",
                              "onEnemyBaseCaptured");
  sm.addOnUnitSightedTrigger(AI_ID, Units::X_TRUCK_SUPPLY, -1, true, "onEnemyConvoySighted",
                             "onEnemyConvoySighted");
  sm.addOnUnitHasAttackedTrigger(PLAYER_ID, -1, -1, "onAttacked", "onAttacked");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "prepareSecondaryIntroCutscene",
                           "prepareSecondaryIntroCutscene");
  utils.addOnEnterAreaTrigger(28, 13, 3, PLAYER_ID, -1, -1, true, "onEnterArea", "onEnterArea");
}

// The first computer turn: the second briefing opens the player's turn of round 1.
void Map_L5_1::prepareSecondaryIntroCutscene() {
  // The trigger is needed once; left in place it would queue the briefing again on every later
  // computer turn.
  sm.removeTrigger("prepareSecondaryIntroCutscene");
  utils.addCutsceneToQueue(Cutscene::of("startSecondaryIntroCutscene", this,
                                        &Map_L5_1::startSecondaryIntroCutscene));
}

void Map_L5_1::onEnemyTurnStart() {
  // An equality, not a threshold, so the arrival is queued in one round only. The convoy does not
  // exist yet at this point: the cutscene spawns it when it plays.
  if (sm.getCurrentRound() == ROUND_OF_ENEMY_CONVOY_SPAWN) {
    utils.addCutsceneToQueue(Cutscene::of("playEnemyConvoyArrivalCutscene", this,
                                          &Map_L5_1::playEnemyConvoyArrivalCutscene));
  }
  // Runs on each computer turn, but the id list is empty until the arrival cutscene has spawned
  // the convoy, so before that it changes nothing.
  reduceMovementPointsOfEnemyConvoy();
}

// The truck reached the crate area it was sent to: a delivery. Only the delivery
// cutscene arms the next area, so the count cannot move on before it has played.
void Map_L5_1::onEnemyConvoyEnterArea() {
  // All crate areas are armed under this one name, so the trigger of the area just reached has to
  // go before the delivery cutscene arms the next.
  sm.removeTrigger("onEnemyConvoyEnterArea");
  sm.log(std::string(107, '#'));
  incrementNumberOfEnemyDeliveries();
  const int deliveries = getNumberOfEnemyDeliveries();
  if (deliveries >= NUMBER_OF_ENEMY_SUPPLY_CRATES) {
    // The truck can reach its last stop with this mission already won, for instance because the
    // south crate was destroyed early, since areas are armed whether or not their crate still
    // stands. Such an arrival raises the count but brings no defeat.
    if (sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL) !=
        MissionStatus::IN_PROGRESS) {
      return;
    }
    // The mission fails here, but the game is lost only when the queued delivery cutscene has
    // played and calls transitionToFail.
    utils.setMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL, MissionStatus::FAILED);
    sm.wait(2);
    utils.addCutsceneToQueue(deliveryCutscene());
  } else if (deliveries == MIN_NUMBER_OF_PREVENTED_DELIVERIES) {
    // With mission 4 settled already the truck gets no further order and stays here.
    if (sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND) !=
        MissionStatus::IN_PROGRESS) {
      return;
    }
    // Failing this mission does not end the run: the cutscene queued below can still send the
    // truck on to the last area.
    utils.setMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND,
                           MissionStatus::FAILED);
    sm.wait(2);
    utils.addCutsceneToQueue(deliveryCutscene());
  } else {
    // An earlier delivery costs no mission. The cutscene fills the crate and gives the truck its
    // next leg.
    utils.addCutsceneToQueue(deliveryCutscene());
  }
}

// A destroyed truck delivers nothing more, so whichever convoy missions are still in progress are
// won. A settled one keeps its status: after two deliveries the second-crate mission stays failed
// while the other is accomplished.
void Map_L5_1::onEnemySupplyTruckDestroyed() {
  bool convoyStopped = false;
  if (sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL) ==
      MissionStatus::IN_PROGRESS) {
    utils.setMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL,
                           MissionStatus::ACCOMPLISHED);
    convoyStopped = true;
  }
  if (sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND) ==
      MissionStatus::IN_PROGRESS) {
    utils.setMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND,
                           MissionStatus::ACCOMPLISHED);
  }
  // Held back until both missions are settled, because the victory can play and end the game
  // inside this call. Checked any earlier, the second mission could still be open at that moment.
  if (convoyStopped) checkForVictory();
}

void Map_L5_1::onEnemySquadDestroyed(int squadId) {
  if (squadId != enemySquadIds::DEFENDER_VILLAGE_NORTH &&
      squadId != enemySquadIds::DEFENDER_VILLAGE_SOUTH &&
      squadId != enemySquadIds::DEFENDER_VILLAGE_EAST) {
    return;
  }
  // The map's own count goes up before the mission progress because the closing step reads it.
  // Were it still one short at the last outpost, showEnemySquadsDestroyedAccomplishment would
  // return without settling the mission.
  incrementEnemyOutpostsDestroyed();
  utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_OUTPOSTS);
  utils.missionProgressFunction(missionIds::DESTROY_ENEMY_OUTPOSTS, outpostsEnd());
}

// A computer crate destroyed, or any crate captured by the player. Taking the crate
// the truck is heading for disarms its area: the truck arrives there for nothing.
void Map_L5_1::onEnemySupplyCrateDestroyed(const UnitPtr& unit) {
  // Counted before the null test, so a loss reported without its unit still counts, although no
  // mission can then be tied to it.
  incrementEnemySupplyCratesCapturedDestroyed();
  if (!unit) return;
  const int crateId = unit->getId();
  // The south crate is the convoy's last stop. Without it the convoy can no longer serve them all,
  // so that mission is won however many deliveries have been made.
  if (crateId == ENEMY_SUPPLY_CRATE_SOUTH_UNIT_ID) {
    bool convoyStopped = false;
    if (sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL) ==
        MissionStatus::IN_PROGRESS) {
      utils.setMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL,
                             MissionStatus::ACCOMPLISHED);
      convoyStopped = true;
    }
    // After two deliveries the truck is bound for the third area, the one this crate belonged to.
    // With fewer, the armed area is that of another crate and must stay armed.
    if (getNumberOfEnemyDeliveries() == 2) sm.removeTrigger("onEnemyConvoyEnterArea");
    if (convoyStopped) checkForVictory();
  } else if (crateId == ENEMY_SUPPLY_CRATE_NORTH_UNIT_ID) {
    if (sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND) ==
        MissionStatus::IN_PROGRESS) {
      utils.setMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND,
                             MissionStatus::ACCOMPLISHED);
    }
    // The same for the second stop: after one delivery the truck is on its way to the north crate.
    // The victory does not depend on this mission, so no check follows, and the loss of the east
    // crate changes only the counter.
    if (getNumberOfEnemyDeliveries() == 1) sm.removeTrigger("onEnemyConvoyEnterArea");
  }
}

// A capture reports two units, and only the captured one matters here. It goes through the same
// steps as a destroyed crate, so both ways of denying a crate have the same effect on the
// missions.
void Map_L5_1::onEnemySupplyCrateCaptured(const UnitPtr& /*capturingUnit*/,
                                          const UnitPtr& capturedUnit) {
  onEnemySupplyCrateDestroyed(capturedUnit);
}

void Map_L5_1::onEnemyConvoySighted() {
  sm.removeTrigger("onEnemyConvoySighted");
  utils.addCutsceneToQueue(Cutscene::of("playEnemyConvoySightedCutscene", this,
                                        &Map_L5_1::playEnemyConvoySightedCutscene));
}

void Map_L5_1::onEnemyBaseCaptured() {
  sm.removeTrigger("onEnemyBaseCaptured");
  utils.setMissionStatus(missionIds::CAPTURE_ENEMY_BASE, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L5_1::onEnterArea() {
  sm.removeTrigger("onEnterArea");
  // Called directly instead of being queued, so the subtitles belong to the moment the player's
  // unit enters the area.
  startEnterEnemyBaseAreaCutscene();
}

// Only the defender counts: units hit by an area attack are not looked at.
void Map_L5_1::onAttacked(const UnitPtr& /*attackerUnit*/, int /*isAoe*/,
                          const UnitPtr& defenderUnit) {
  if (!defenderUnit || defenderUnit->getSquadId() != enemySquadIds::DEFENDER_ENEMY_BASE) return;
  // Removed only after the squad test above, so attacks on other squads leave the trigger waiting
  // for the first one on a masked defender.
  sm.removeTrigger("onAttacked");
  startMaskedSquadAttackedCutscene();
}

// =============================================================================================
// AI orders
// =============================================================================================

// Given once: the masked defenders, the executioners and the mines get none.
void Map_L5_1::addAiOrders() {
  for (const StandingOrder& order : standingOrders) {
    // Wraps the single row in a span of length one, so each squad is given the order of its own
    // row and no other.
    addStandingOrders(order.squadId, std::span<const StandingOrder>(&order, 1));
  }
}

void Map_L5_1::spawnEnemyExecutioners() {
  for (const ExecutionerRow& row : enemyExecutionerSquad) {
    // A spawn that yields no unit is left out, so the list holds only ids of units that were
    // really placed. The victory cutscene takes the first of them as its shooter.
    if (const UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.x, row.y, row.squadId)) {
      _enemyExecutionerUnits.push_back(unit->getId());
    }
  }
  storeIntList("_enemyExecutionerUnits", _enemyExecutionerUnits);
}

// Called from the arrival cutscene. The order of the rows matters, since the delivery cutscene
// takes the first stored id as the truck.
void Map_L5_1::spawnEnemyConvoy() {
  for (const ConvoyRow& row : enemyConvoySquad) {
    const UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.spawnX, row.spawnY, row.squadId);
    if (!unit) continue;
    const int unitId = unit->getId();
    // Retain and release form a pair around the drive from the spawn tile to the drive tile. A way
    // out of the loop added between them would leave the unit retained.
    sm.retainUnit(unitId);
    _enemyConvoyUnits.push_back(unitId);
    sm.moveUnitEx(unitId, row.driveX, row.driveY, true);
    sm.releaseUnit(unitId);
  }
  // The first leg aims at the east crate by its unit id, with both tile arguments at -1. Later
  // legs, given in changeOrderForEnemySquad, use the tile and radius of the area, which works even
  // when the crate there is gone.
  const int orderId = sm.addOrder(enemySquadIds::CONVOY, -1, -1, ENEMY_SUPPLY_CRATE_EAST_UNIT_ID,
                                  1, AiOrder::MOVE);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA);
  storeIntList("_enemyConvoyUnits", _enemyConvoyUnits);
  // With no delivery made yet this picks row 0. The area is armed last, once the units have been
  // spawned and given their order.
  if (const TriggerArea* area = nextCrateArea()) armCrateArea(*area);
}

// The crate area the convoy drives to after its deliveries so far; none past the last
// (a count only a damaged save can hold here).
const Map_L5_1::TriggerArea* Map_L5_1::nextCrateArea() {
  const int deliveries = getNumberOfEnemyDeliveries();
  if (deliveries < 0 || deliveries >= static_cast<int>(enemyConvoyTriggerAreas.size())) {
    sm.log("no crate area after " + std::to_string(deliveries) + " deliveries");
    return nullptr;
  }
  // The number of deliveries made is also the index of the next stop: 0 gives the first area, 1
  // the second, 2 the third.
  return &enemyConvoyTriggerAreas[static_cast<std::size_t>(deliveries)];
}

// After delivery d (1 or 2): on to crate area d + 1, whatever has become of its crate.
void Map_L5_1::changeOrderForEnemySquad() {
  const TriggerArea* next = nextCrateArea();
  if (!next) return;
  const TriggerArea& area = *next;
  // The old order goes first, so the squad does not keep the stop it has just served as a goal
  // beside the new one.
  sm.removeAllOrders(enemySquadIds::CONVOY);
  const int orderId =
      sm.addOrder(enemySquadIds::CONVOY, area.x, area.y, -1, area.radius, AiOrder::MOVE);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA);
  armCrateArea(area);
}

void Map_L5_1::armCrateArea(const TriggerArea& area) {
  // Filtering on the computer's supply truck means that no other unit entering the area counts as
  // a delivery.
  utils.addOnEnterAreaTrigger(area.x, area.y, area.radius, AI_ID, Units::X_TRUCK_SUPPLY, -1, true,
                              "onEnemyConvoyEnterArea", "onEnemyConvoyEnterArea");
}

void Map_L5_1::reduceMovementPointsOfEnemyConvoy() {
  for (int unitId : _enemyConvoyUnits) reduceMovementPointsOfUnit(unitId, CONVOY_SPEED_FACTOR);
}

// The engine has refilled the points already at this turn start.
void Map_L5_1::reduceMovementPointsOfUnit(int unitId, double speedFactor) {
  if (const UnitPtr unit = unitOnMap(unitId)) {
    // Scales the points the unit holds now, so it may run only once per turn. With a factor of
    // 0.5, 10 points would become 5, and a second call would halve those again.
    unit->setActionPoints(unit->getActionPoints() * speedFactor);
  }
}

// =============================================================================================
// Missions
// =============================================================================================

// An objective reached during its briefing stays reached: the base may be taken, or
// the outposts wiped out, while the intro still plays.
void Map_L5_1::startMission(int missionId) {
  if (missionId != missionIds::DESTROY_ENEMY_OUTPOSTS) {
    openMission(missionId);
    return;
  }
  // A mission that has been started before is left alone, so its progress is not written a second
  // time.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  // Before the maximum was set the count queued only popups.
  utils.setMissionProgress(missionId, getEnemyOutpostsDestroyed(), NUMBER_OF_ENEMY_OUTPOSTS);
  // Hands over the same closing step as onEnemySquadDestroyed. If two outposts fell during the
  // intro, the mission opens with a progress of 2 and the next one lost counts as the third.
  openMission(missionId, outpostsEnd());
}

void Map_L5_1::showEnemySquadsDestroyedAccomplishment() {
  // Returns early while outposts remain, so running this step too soon settles nothing and leaves
  // the squad trigger in place.
  if (enemyOutpostsDestroyed < NUMBER_OF_ENEMY_OUTPOSTS) return;
  sm.removeTrigger("onEnemySquadDestroyed");
  // No victory check follows, because checkForVictory does not ask for the outposts.
  utils.setMissionStatus(missionIds::DESTROY_ENEMY_OUTPOSTS, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_L5_1::outpostsEnd() {
  return Cutscene::of("showEnemySquadsDestroyedAccomplishment", this,
                      &Map_L5_1::showEnemySquadsDestroyedAccomplishment);
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L5_1::moveCamera(int x, int y, double seconds) { sm.moveCameraEx(x, y, 0.7, seconds, true); }

// No input block: the player reads the briefing over the map.
void Map_L5_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_INTRO_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_INTRO_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_INTRO_FLAVOR3, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_INTRO_FLAVOR4, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_INTRO_FLAVOR5, 5);
  utils.endCutscene();
  startMission(missionIds::CAPTURE_ENEMY_BASE);
  startMission(missionIds::DESTROY_ENEMY_OUTPOSTS);
}

void Map_L5_1::startSecondaryIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_SECONDARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_SECONDARY2_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_SECONDARY2_FLAVOR3, 4);
  utils.endCutscene();
  // The two missions open and two seconds pass with the player's input off. A return added before
  // the enabling call at the end would leave the player locked out.
  utils.disablePlayerInteraction();
  startMission(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL);
  startMission(missionIds::PREVENT_CONVOY_FROM_REACHING_SECOND);
  sm.wait(2);
  utils.enablePlayerInteraction();
}

void Map_L5_1::playEnemyConvoyArrivalCutscene() {
  // Remembers where the player was looking so the view can be put back afterwards; without a
  // position it falls back to tile 0, 0.
  const TilePtr camera = sm.getCurrentCameraPosition();
  const int cameraX = camera ? camera->getMapPositionX() : 0;
  const int cameraY = camera ? camera->getMapPositionY() : 0;
  utils.startCutscene();
  sm.revealFogOfWar(32, 2, 2, true);
  moveCamera(31, 3, 2.5);
  // The convoy enters the game here and nowhere else. It comes after the fog is lifted and the
  // camera has moved, so the player sees it arrive.
  spawnEnemyConvoy();
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_ENEMY_TRUCK_ARRIVAL_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_ENEMY_TRUCK_ARRIVAL_FLAVOR2, 3);
  // Takes the same tile and radius as the reveal above; if one changes, the other has to follow,
  // or part of the map stays uncovered.
  sm.revealFogOfWar(32, 2, 2, false);
  moveCamera(cameraX, cameraY, 2.5);
  utils.endCutscene();
}

Cutscene Map_L5_1::deliveryCutscene() {
  return Cutscene::of("playEnemyConvoyDeliveryCutscene", this,
                      &Map_L5_1::playEnemyConvoyDeliveryCutscene);
}

// Reads the count when it plays; it cannot have moved on since the delivery queued it.
// A crate no longer the computer's shows nothing and halts the truck where it is.
void Map_L5_1::playEnemyConvoyDeliveryCutscene() {
  sm.log(std::string(68, '#') + "_____CUTSCENE IS SHOWING!");
  const int deliveries = getNumberOfEnemyDeliveries();
  const TilePtr camera = sm.getCurrentCameraPosition();
  const int cameraX = camera ? camera->getMapPositionX() : 0;
  const int cameraY = camera ? camera->getMapPositionY() : 0;
  // Delivery 1 maps to row 0, 2 to row 1 and 3 to row 2. The clamp keeps a count outside that
  // range from indexing past the table: 0 also gives row 0.
  const std::size_t row = static_cast<std::size_t>(
      std::clamp(deliveries, 1, static_cast<int>(enemyConvoyTriggerAreas.size())) - 1);
  const TriggerArea& area = enemyConvoyTriggerAreas[row];
  static constexpr std::array<int, 3> cratesByDelivery{
      ENEMY_SUPPLY_CRATE_EAST_UNIT_ID, ENEMY_SUPPLY_CRATE_NORTH_UNIT_ID,
      ENEMY_SUPPLY_CRATE_SOUTH_UNIT_ID};
  // The row picks both the area and the crate, so cratesByDelivery must keep the same order as
  // enemyConvoyTriggerAreas.
  const int crateId = cratesByDelivery[row];
  const UnitPtr crate = unitOnMap(crateId);
  if (crate && crate->getPlayerId() == AI_ID) {
    sm.retainUnit(crateId);
    const int truckId = _enemyConvoyUnits.empty() ? -1 : _enemyConvoyUnits.front();
    // Remembered in a flag so that the release at the end matches the retain, whatever happens to
    // the truck while the cutscene runs.
    const bool truckHeld = truckId >= 0 && unitOnMap(truckId) != nullptr;
    if (truckHeld) sm.retainUnit(truckId);
    utils.startCutscene();
    sm.revealFogOfWar(area.x, area.y, 1, true);
    moveCamera(area.x, area.y, 2);
    sm.wait(1);
    crate->setSupplyLoad(DELIVERED_SUPPLIES);
    if (deliveries < NUMBER_OF_ENEMY_SUPPLY_CRATES) {
      // Sends the truck on and arms the next area. This is the only place that does so after a
      // delivery, so skipping this block ends the convoy's journey.
      changeOrderForEnemySquad();
      utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_ENEMY_DELIVERY_FLAVOR1, 3);
      utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_ENEMY_DELIVERY_FLAVOR2, 3);
    } else {
      utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_ENEMY_DELIVERY_FLAVOR3, 2);
    }
    sm.revealFogOfWar(area.x, area.y, 1, false);
    moveCamera(cameraX, cameraY, 2);
    utils.endCutscene();
    sm.releaseUnit(crateId);
    if (truckHeld) sm.releaseUnit(truckId);
  }
  // Stands outside the crate test: after the last delivery the game is lost even if the crate has
  // changed hands and nothing was shown.
  if (deliveries >= NUMBER_OF_ENEMY_SUPPLY_CRATES) transitionToFail();
}

void Map_L5_1::playEnemyConvoySightedCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_ENEMY_TRUCK_SIGHTED_FLAVOR1, 2);
  utils.endCutscene();
}

void Map_L5_1::startEnterEnemyBaseAreaCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_PRIMARY1_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_PRIMARY1_FLAVOR2, 2);
  utils.endCutscene();
}

void Map_L5_1::startMaskedSquadAttackedCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_PRIMARY1_FLAVOR3, 3);
  utils.endCutscene();
}

void Map_L5_1::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // a defeat came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR2, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR3, 6);
  if (const UnitPtr base = unitOnMap(ENEMY_BASE_UNIT_ID)) {
    moveCamera(base->getX(), base->getY(), 1);
  }
  // Stays -1 when the spawn yields no prisoner, and the shot and the release below are then
  // skipped.
  int prisonerId = -1;
  if (const UnitPtr prisoner = sm.spawnUnit(0, Units::L_INFANTRY_PRISONER, 30, 17, 0)) {
    prisonerId = prisoner->getId();
    sm.retainUnit(prisonerId);
    // Weakened first: the one scripted shot of the map must be the end of it.
    prisoner->setHealth(prisoner->getHealth() * 0.1);
  }
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR4, 2);
  // The defenders are swapped before the shot, so the player's prisoners already stand on their
  // tiles when the executioner fires.
  unmaskEnemySquad();
  int executionerId = -1;
  if (!_enemyExecutionerUnits.empty() && unitOnMap(_enemyExecutionerUnits.front())) {
    executionerId = _enemyExecutionerUnits.front();
    sm.retainUnit(executionerId);
  }
  // Both must be present: the shooter was looked up just above, and the prisoner is looked up
  // again because time has passed since it was spawned. Without either, the scene goes on with no
  // shot.
  if (executionerId >= 0 && prisonerId >= 0 && unitOnMap(prisonerId)) {
    sm.attackUnitEx(executionerId, prisonerId, true);
  }
  // Keyed to the ids, not to whether the shot took place, so each unit retained above is released
  // exactly once.
  if (prisonerId >= 0) sm.releaseUnit(prisonerId);
  if (executionerId >= 0) sm.releaseUnit(executionerId);
  moveCamera(26, 16, 0.5);
  // Both stay revealed: the player sees where the shot came from.
  sm.revealFogOfWar(26, 16, 1, true);
  sm.revealFogOfWar(32, 12, 1, true);
  sm.wait(1);
  moveCamera(32, 12, 0.5);
  sm.wait(0.5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR5, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR6, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L5_1_VICTORY_FLAVOR7, 3);
  utils.endCutscene();
  // Input is switched off and not on again, so the player cannot act between the end of the scene
  // and the end of the game.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// Each surviving masked defender gives way to a prisoner of the player's side on its
// own tile; the removal frees the tile and counts as no loss.
void Map_L5_1::unmaskEnemySquad() {
  for (int unitId : _enemyMaskedUnits) {
    const UnitPtr unit = unitOnMap(unitId);
    if (!unit) continue;
    // The tile is read before the removal, because the prisoner has to be placed there after the
    // defender is gone.
    const int x = unit->getX();
    const int y = unit->getY();
    sm.retainUnit(unitId);
    sm.removeUnitEx(unitId, true);
    sm.releaseUnit(unitId);
    sm.spawnUnit(0, Units::L_INFANTRY_PRISONER, x, y, 0);
  }
}

// =============================================================================================
// End of game
// =============================================================================================

// The last action of every handler that calls it: in the player's turn the victory
// may play, and the game end, inside this call.
void Map_L5_1::checkForVictory() {
  // The two conditions can be met in either order, so the handlers of the base, the truck and the
  // crates all come here. Neither the outposts nor the second-crate mission is required.
  if (sm.getMissionStatus(missionIds::CAPTURE_ENEMY_BASE) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(missionIds::PREVENT_CONVOY_FROM_REACHING_ALL) ==
          MissionStatus::ACCOMPLISHED) {
    utils.addCutsceneToQueue(
        Cutscene::of("startVictoryCutscene", this, &Map_L5_1::startVictoryCutscene));
  }
}

void Map_L5_1::checkForEnd() {
  // Runs when a unit of player 0 is destroyed and judges by what is left at that moment, so no
  // separate count of losses is kept.
  if (sm.noUnitsLeftExt({0, Units::N_MINE_LAND, Units::N_BARRIER_METAL, Units::N_BARRIER_WIRE,
                         Units::N_BUILDING_CRATES})) {
    transitionToFail();
  }
}

// =============================================================================================
// Unit aids and developer hooks
// =============================================================================================

UnitPtr Map_L5_1::unitOnMap(int unitId) {
  // Accepts -1, the mark for no unit used in this class, and answers null without asking the unit
  // list.
  return unitId < 0 ? nullptr : units.getUnitById(unitId);
}

// Tells whether the unit was spawned with the convoy, not whether it is alive, since ids are not
// taken out of the list when a unit dies.
bool Map_L5_1::checkForEnemyConvoyUnit(int unitId) const {
  return std::find(_enemyConvoyUnits.begin(), _enemyConvoyUnits.end(), unitId) !=
         _enemyConvoyUnits.end();
}

// Looks through the ids one by one up to LAST_SCANNED_UNIT_ID and stops at the first member found.
// A squad whose members all have higher ids would be reported as gone.
bool Map_L5_1::checkForActiveSquad(int squadId) {
  for (int id = 0; id <= LAST_SCANNED_UNIT_ID; ++id) {
    const UnitPtr unit = units.getUnitById(id);
    if (unit && unit->getSquadId() == squadId) return true;
  }
  return false;
}

void Map_L5_1::testing() { sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 1, 1, 0); }

void Map_L5_1::removeSquads(const IntList& unitIds) {
  // Copies the script's list into a std::vector, the form in which the ids are passed on.
  utils.removeSquad(std::vector<int>(unitIds.begin(), unitIds.end()));
}

// Does nothing when called, but the constructor exposes it by name, so removing it means removing
// that line as well.
void Map_L5_1::stopAttackingHint() {}

// =============================================================================================
// Getters and setters
// =============================================================================================

void Map_L5_1::setEnemyOutpostsDestroyed(int value) {
  // Passes the saved name together with the field, so both change in one step. Assigning the field
  // directly would leave the saved value behind and lose the change on a load. The other setters
  // work the same way.
  writeThrough("enemyOutpostsDestroyed", enemyOutpostsDestroyed, value);
}

void Map_L5_1::incrementEnemyOutpostsDestroyed() {
  setEnemyOutpostsDestroyed(getEnemyOutpostsDestroyed() + 1);
}

void Map_L5_1::setNumberOfEnemyDeliveries(int value) {
  writeThrough("numberOfEnemyDeliveries", numberOfEnemyDeliveries, value);
}

void Map_L5_1::incrementNumberOfEnemyDeliveries() {
  setNumberOfEnemyDeliveries(getNumberOfEnemyDeliveries() + 1);
}

void Map_L5_1::setEnemySupplyCratesCapturedDestroyed(int value) {
  // Capped because one crate can count twice, for example when it is captured, retaken by the
  // computer and then destroyed. The stored count thus stays within the range that loadValues
  // reads back.
  writeThrough("enemySupplyCratesCapturedDestroyed", enemySupplyCratesCapturedDestroyed,
               std::min(value, NUMBER_OF_ENEMY_SUPPLY_CRATES));
}

void Map_L5_1::incrementEnemySupplyCratesCapturedDestroyed() {
  setEnemySupplyCratesCapturedDestroyed(getEnemySupplyCratesCapturedDestroyed() + 1);
}

// The name here matches the one the constructor passes to MissionScript; keep the two in step.
void registerMap_L5_1(engine::MapRegistry& registry) { registry.add<Map_L5_1>("Map_L5_1"); }

}  // namespace maps
