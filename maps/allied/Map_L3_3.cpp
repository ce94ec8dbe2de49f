/*
 * Scripts a map won by taking or destroying the enemy headquarters and destroying the enemy
 * leader. onGameStart creates the missions, triggers, saved values and six wave sources. From then
 * on triggers call the handlers by name, and these update missions and sources and queue
 * cutscenes, several of which open a mission when they play. The enemy's turn start sends plane
 * and ground waves directly, while paratroopers are only marked as due there and dropped by a
 * queued cutscene. A squad's destruction reports back to its source, and counts and flags are kept
 * in the save so that loadValues can restore them.
 */
#include "maps/allied/Map_L3_3.h"

#include <string>


namespace maps {

namespace {

// Far above any count or tile of this map: only a damaged save reaches them.
constexpr int kMaxSavedCount = 1000;
constexpr int kMaxTile = 1000;

}  // namespace

using engine::ObjectListPtr;
using engine::UnitPtr;
using M = Map_L3_3::missionIds;
using S = Map_L3_3::enemySquadIds;

// Triggers, the sleep call and the cutscene builders refer to methods by string, so a name used
// there has to be exposed here with the same spelling. Renaming a handler means changing its
// string here, in setTriggers and in the removeTrigger calls that use it.
Map_L3_3::Map_L3_3(const engine::EngineInterfaces& engine) : MissionScript("Map_L3_3", engine) {
  expose("onGameStart", &Map_L3_3::onGameStart);
  expose("loadValues", &Map_L3_3::loadValues);
  expose("startIntroCutscene", &Map_L3_3::startIntroCutscene);
  expose("onEnemyTurnStart", &Map_L3_3::onEnemyTurnStart);
  expose("onEnemySquadDestroyed", &Map_L3_3::onEnemySquadDestroyed);
  expose("onEnemyUnitDestroyed", &Map_L3_3::onEnemyUnitDestroyed);
  expose("onEnemyAttacked", &Map_L3_3::onEnemyAttacked);
  expose("onEnemySighted", &Map_L3_3::onEnemySighted);
  expose("onEnemyLeaderSighted", &Map_L3_3::onEnemyLeaderSighted);
  expose("onEnemyAirfieldCaptured", &Map_L3_3::onEnemyAirfieldCaptured);
  expose("onEnemyAirfieldDestroyed", &Map_L3_3::onEnemyAirfieldDestroyed);
  expose("onEnemyHqCaptured", &Map_L3_3::onEnemyHqCaptured);
  expose("onEnemyHqDestroyed", &Map_L3_3::onEnemyHqDestroyed);
  expose("onEnemyLeaderDestroyed", &Map_L3_3::onEnemyLeaderDestroyed);
  expose("onPlayerEnterArea", &Map_L3_3::onPlayerEnterArea);
  expose("stopAttackingHint", &Map_L3_3::stopAttackingHint);
  expose("testing", &Map_L3_3::testing);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startVictoryCutscene", &Map_L3_3::startVictoryCutscene);
  expose("startDestroyAirfieldsMissionCutscene", &Map_L3_3::startDestroyAirfieldsMissionCutscene);
  expose("playAircraftMissionCutscene", &Map_L3_3::playAircraftMissionCutscene);
  expose("playAasMissionCutscene", &Map_L3_3::playAasMissionCutscene);
  expose("playAirfieldCapturedDestroyedCutscene",
         &Map_L3_3::playAirfieldCapturedDestroyedCutscene);
  expose("playEnemyLeaderSightedCutscene", &Map_L3_3::playEnemyLeaderSightedCutscene);
  expose("playEnemyParatrooperWarningCutscene", &Map_L3_3::playEnemyParatrooperWarningCutscene);
  expose("showDestroyAircraftsMissionAccomplishment",
         &Map_L3_3::showDestroyAircraftsMissionAccomplishment);
  expose("showDestroyAasMissionAccomplishment", &Map_L3_3::showDestroyAasMissionAccomplishment);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  // Each of the three warnings ties a name to one player template. setTriggers registers the same
  // name for attacks on the same template, so the pairs must be changed together.
  exposeAttackedWarning("showAttackedWarning", Units::L_LEADER_TANK);
  exposeAttackedWarning("showAttackedWarningAirfield", Units::L_BUILDING_AIRFIELD);
  exposeAttackedWarning("showAttackedWarningHq", Units::L_BUILDING_HQ);
  // The builders listed here make the same cutscenes that the handlers queue later. A new queued
  // cutscene needs its builder, its expose line above and its entry in this list.
  addQueueableCutscenes({
      aircraftMissionCutscene(),
      aasMissionCutscene(),
      airfieldCapturedDestroyedCutscene(),
      enemyLeaderSightedCutscene(),
      paratrooperWarningCutscene(),
      aircraftsAccomplishment(),
      aasAccomplishment(),
      victoryCutscene(),
  });
}

// A plane is recognised by its id lying between two templates, both ends included, so the result
// depends on the numbering of the templates. A new template numbered inside that span counts as a
// plane for the kill count and for first contact, and one numbered outside it does not.
bool Map_L3_3::isPlane(int templateId) {
  return templateId >= Units::X_PLANE_FIGHTER_LIGHT_FOLGORE &&
         templateId <= Units::X_PLANE_BOMBER_MEDIUM;
}

// The anti-air templates are named one by one, so a new one has to be added here. firstContact and
// onEnemyUnitDestroyed share this test, which keeps the units that bring up the mission the same
// as those that count towards it.
bool Map_L3_3::isAa(int templateId) {
  return templateId == Units::X_ARTILLERY_HYBRID_LAND ||
         templateId == Units::X_ARTILLERY_HYBRID_AIR || templateId == Units::X_TRUCK_MOBILE_AA;
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L3_3::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  // The starting values are written before the sources are started and the orders given. This runs
  // for a new game; a loaded one reads the values back through loadValues instead.
  storeValues();
  initNorthernPlateauAirfieldPlaneWaveSpawn();
  initSouthernPlateauAirfieldPlaneWaveSpawn();
  initEnemyBaseAirfieldPlaneWaveSpawn();
  initNorthernParatrooperWaveSpawn();
  initSouthernParatrooperWaveSpawn();
  initEnemyBaseReinforcementWaveSpawn();
  addAiOrders();
  sm.gainGold(PLAYER_ID, 1500);
  sm.gainGold(0, 1000, "steam");
  // The intro is scheduled by name instead of called, so it runs apart from this set-up. It opens
  // both primary missions at its end, which requires the missions created at the top of this
  // method.
  sm.sleep(0, "startIntroCutscene");
}

void Map_L3_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // player 0's turn start; transitionToFail removes it
  // The triggers set below are given the same string twice, and the handlers pass that string to
  // removeTrigger to end them. A trigger whose two strings differed would need care at each
  // removal.
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnUnitHasAttackedTrigger(AI_ID, -1, -1, "onEnemyAttacked", "onEnemyAttacked");
  // The filters overlap: a sighting of the enemy leader matches this trigger as well as the next
  // one, and the loss of the leader, the headquarters or an airfield also reaches
  // onEnemyUnitDestroyed. The general handlers therefore sort units by template and pass over what
  // is neither plane nor anti-air.
  sm.addOnUnitSightedTrigger(AI_ID, -1, -1, true, "onEnemySighted", "onEnemySighted");
  sm.addOnUnitSightedTrigger(AI_ID, -1, ENEMY_LEADER_UNIT_ID, true, "onEnemyLeaderSighted",
                             "onEnemyLeaderSighted");
  // The airfield triggers select by template, not by unit id, so one pair serves several airfields
  // and onEnemyAirfieldTaken tells them apart. They are not removed after firing, because the
  // other airfields must still be heard and one may be captured again.
  sm.addOnUnitCapturedTrigger(PLAYER_ID, Units::X_BUILDING_AIRFIELD, -1,
                              "onEnemyAirfieldCaptured", "onEnemyAirfieldCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, Units::X_BUILDING_AIRFIELD, -1, "onEnemyAirfieldDestroyed",
                               "onEnemyAirfieldDestroyed");
  sm.addOnUnitCapturedTrigger(PLAYER_ID, -1, ENEMY_HQ_UNIT_ID, "onEnemyHqCaptured",
                              "onEnemyHqCaptured");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_HQ_UNIT_ID, "onEnemyHqDestroyed",
                               "onEnemyHqDestroyed");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, ENEMY_LEADER_UNIT_ID, "onEnemyLeaderDestroyed",
                               "onEnemyLeaderDestroyed");
  utils.addOnEnterAreaTrigger(10, 9, 6, PLAYER_ID, -1, -1, true, "onPlayerEnterArea",
                              "onPlayerEnterArea");
  // Defeat goes by template: the loss of any player unit of the leader tank, airfield or
  // headquarters template fires the same transition. All three registrations share one trigger
  // name, so a removal by that name concerns the three together.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_AIRFIELD, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_AIRFIELD, -1,
                                 "showAttackedWarningAirfield", "showAttackedWarningAirfield");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_HQ, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_BUILDING_HQ, -1, "showAttackedWarningHq",
                                 "showAttackedWarningHq");
}

void Map_L3_3::storeValues() {
  // The sources store themselves, while the plain fields below are stored here under their own
  // keys. A new saved field needs a line here and one in loadValues with the same key; otherwise a
  // loaded game would not get back what was written.
  northernPlateauAirfield.store();
  southernPlateauAirfield.store();
  enemyBaseAirfield.store();
  northernParatroopers.store();
  southernParatroopers.store();
  enemyBaseReinforcement.store();
  enemyParatrooperNorthAddedToCutscene = storeValue<bool>("enemyParatrooperNorthAddedToCutscene", false);
  enemyParatrooperSouthAddedToCutscene = storeValue<bool>("enemyParatrooperSouthAddedToCutscene", false);
  enemyParatrooperSpawned = storeValue<int>("enemyParatrooperSpawned", 0);
  enemyParatrooperSpawns = storeValue<int>("enemyParatrooperSpawns", 0);
  enemyAircraftsDestroyed = storeValue<int>("enemyAircraftsDestroyed", 0);
  enemyAasDestroyed = storeValue<int>("enemyAasDestroyed", 0);
  destroyAircraftCutsceneShown = storeValue<bool>("destroyAircraftCutsceneShown", false);
  destroyAasCutsceneShown = storeValue<bool>("destroyAasCutsceneShown", false);
  captureDestroyAirfieldsMissionAccomplishedCutsceneShown = storeValue<bool>("captureDestroyAirfieldsMissionAccomplishedCutsceneShown", false);
  // The value -1 in both coordinates means that no tile is kept. Zero would not do as a start
  // value, since the first-contact cutscenes would take it for a tile and move the camera there.
  cutsceneHighlightX = storeValue<int>("cutsceneHighlightX", -1);
  cutsceneHighlightY = storeValue<int>("cutsceneHighlightY", -1);
}

// Reads back the saved values; the counts and the tile are brought back into range
// (and logged) when a damaged save holds them out of it. What was queued is kept
// with the queue.
void Map_L3_3::loadValues() {
  northernPlateauAirfield.load();
  southernPlateauAirfield.load();
  enemyBaseAirfield.load();
  northernParatroopers.load();
  southernParatroopers.load();
  enemyBaseReinforcement.load();
  enemyParatrooperNorthAddedToCutscene = readValue<bool>("enemyParatrooperNorthAddedToCutscene");
  enemyParatrooperSouthAddedToCutscene = readValue<bool>("enemyParatrooperSouthAddedToCutscene");
  // The upper limit of 2 matches onEnemyTurnStart, where dueSides rises once for the northern side
  // and once for the southern. The defaults given in these reads repeat those in storeValues and
  // should change with them.
  enemyParatrooperSpawned =
      Saved<int>(sm, "enemyParatrooperSpawned", 0, SavedRange{0, 2}).get();
  enemyParatrooperSpawns =
      Saved<int>(sm, "enemyParatrooperSpawns", 0, SavedRange{0, kMaxSavedCount}).get();
  enemyAircraftsDestroyed =
      Saved<int>(sm, "enemyAircraftsDestroyed", 0, SavedRange{0, kMaxSavedCount}).get();
  enemyAasDestroyed = Saved<int>(sm, "enemyAasDestroyed", 0, SavedRange{0, kMaxSavedCount}).get();
  destroyAircraftCutsceneShown = readValue<bool>("destroyAircraftCutsceneShown");
  destroyAasCutsceneShown = readValue<bool>("destroyAasCutsceneShown");
  captureDestroyAirfieldsMissionAccomplishedCutsceneShown = readValue<bool>("captureDestroyAirfieldsMissionAccomplishedCutsceneShown");
  // A tile, or -1 for none.
  cutsceneHighlightX = Saved<int>(sm, "cutsceneHighlightX", -1, SavedRange{-1, kMaxTile}).get();
  cutsceneHighlightY = Saved<int>(sm, "cutsceneHighlightY", -1, SavedRange{-1, kMaxTile}).get();
}

// Opens a mission that has not started: an airfield taken before its briefing
// stays accomplished. The two counted missions take the kills made so far, and
// one whose count is already full ends at once.
void Map_L3_3::startMission(int missionId) {
  // This check makes repeated calls harmless to a mission that is running or over. The airfield
  // briefing relies on it: if the northern airfield fell first, its mission is left as it is and
  // the southern one still opens.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  if (missionId == M::DESTROY_ENEMY_AA) {
    // The progress is set before the mission opens, so that kills made earlier are already in it.
    // With two anti-air units destroyed before the briefing, the mission opens at 2 and not at 0.
    // The accomplishment cutscene goes along for a count that is already full.
    utils.setMissionProgress(M::DESTROY_ENEMY_AA, getEnemyAasDestroyed(), ENEMY_AAS_TO_DESTROY);
    openMission(M::DESTROY_ENEMY_AA, aasAccomplishment());
  } else if (missionId == M::DESTROY_ENEMY_PLANES) {
    utils.setMissionProgress(M::DESTROY_ENEMY_PLANES, getEnemyAircraftsDestroyed(),
                             ENEMY_PLANES_TO_DESTROY);
    openMission(M::DESTROY_ENEMY_PLANES, aircraftsAccomplishment());
  } else {
    openMission(missionId);
  }
}

// =============================================================================================
// Events
// =============================================================================================

// Kills count from the game's start, before their mission opens; only an
// accomplished mission stops the count.
void Map_L3_3::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int templateId = unit->getTemplateId();
  if (isPlane(templateId)) {
    // The count stops on the mission's status, not on reaching the target. Kills can therefore go
    // past the target while the accomplishment has yet to run, which is why the show methods below
    // compare with >= and not with equality.
    if (sm.getMissionStatus(M::DESTROY_ENEMY_PLANES) == MissionStatus::ACCOMPLISHED) return;
    utils.incrementMissionProgress(M::DESTROY_ENEMY_PLANES);
    // The mission's progress is raised first and then copied into the saved field, so the two stay
    // equal. Raising the field on its own would let them drift apart, and startMission would later
    // write the field's value over the progress.
    setEnemyAircraftsDestroyed(sm.getMissionProgress(M::DESTROY_ENEMY_PLANES));
    utils.missionProgressFunction(M::DESTROY_ENEMY_PLANES, aircraftsAccomplishment());
  } else if (isAa(templateId)) {
    if (sm.getMissionStatus(M::DESTROY_ENEMY_AA) == MissionStatus::ACCOMPLISHED) return;
    utils.incrementMissionProgress(M::DESTROY_ENEMY_AA);
    setEnemyAasDestroyed(sm.getMissionProgress(M::DESTROY_ENEMY_AA));
    utils.missionProgressFunction(M::DESTROY_ENEMY_AA, aasAccomplishment());
  }
}

void Map_L3_3::showDestroyAircraftsMissionAccomplishment() {
  // The count is tested again when the cutscene runs, so a call below the target changes nothing.
  // The status set here is what makes onEnemyUnitDestroyed stop counting planes; the anti-air
  // method beneath works the same way.
  if (getEnemyAircraftsDestroyed() >= ENEMY_PLANES_TO_DESTROY) {
    utils.setMissionStatus(M::DESTROY_ENEMY_PLANES, MissionStatus::ACCOMPLISHED);
  }
}

void Map_L3_3::showDestroyAasMissionAccomplishment() {
  if (getEnemyAasDestroyed() >= ENEMY_AAS_TO_DESTROY) {
    utils.setMissionStatus(M::DESTROY_ENEMY_AA, MissionStatus::ACCOMPLISHED);
  }
}

// ---- First contact with a plane or an AA unit opens its mission ---------------------------

void Map_L3_3::firstContact(const UnitPtr& unit, bool keepTile) {
  // A null unit opens nothing, but the check on the triggers at the end still runs. One call
  // handles at most one kind, since a unit that passes as a plane is not tested as anti-air unless
  // the plane cutscene has already been queued.
  if (unit) {
    const int templateId = unit->getTemplateId();
    if (isPlane(templateId) && !getDestroyAircraftCutsceneShown()) {
      // The flag is set when the cutscene is queued, not when it plays. A second plane sighted in
      // between would otherwise queue the same briefing again.
      setDestroyAircraftCutsceneShown(true);
      if (keepTile) {
        setCutsceneHighlightX(unit->getX());
        setCutsceneHighlightY(unit->getY());
      }
      utils.addCutsceneToQueue(aircraftMissionCutscene());
    } else if (isAa(templateId) && !getDestroyAasCutsceneShown()) {
      setDestroyAasCutsceneShown(true);
      if (keepTile) {
        setCutsceneHighlightX(unit->getX());
        setCutsceneHighlightY(unit->getY());
      }
      utils.addCutsceneToQueue(aasMissionCutscene());
    }
  }
  // Both triggers stay until both kinds have been met, because either event can bring either kind.
  // If a plane is sighted first, they remain; when an anti-air unit then attacks, both flags are
  // true and both triggers go.
  if (getDestroyAircraftCutsceneShown() && getDestroyAasCutsceneShown()) {
    sm.removeTrigger("onEnemySighted");
    sm.removeTrigger("onEnemyAttacked");
  }
}

void Map_L3_3::onEnemySighted(const UnitPtr& /*discoveringUnit*/, const UnitPtr& discoveredUnit) {
  firstContact(discoveredUnit, true);
}

// A first contact by an attack keeps no tile.
void Map_L3_3::onEnemyAttacked(const UnitPtr& attackerUnit, int /*isAoe*/,
                               const UnitPtr& /*defenderUnit*/,
                               const ObjectListPtr& /*defenderUnits*/, int /*unitsHit*/) {
  firstContact(attackerUnit, false);
}

// ---- Leader hunt ---------------------------------------------------------------------------

void Map_L3_3::onEnemyLeaderSighted(const UnitPtr& /*discoveringUnit*/,
                                    const UnitPtr& /*discoveredUnit*/) {
  // Removing the trigger first keeps the cutscene to a single showing. The leader's mission does
  // not depend on this sighting, as the intro opens it.
  sm.removeTrigger("onEnemyLeaderSighted");
  utils.addCutsceneToQueue(enemyLeaderSightedCutscene());
}

void Map_L3_3::onEnemyLeaderDestroyed(const UnitPtr& /*unit*/) {
  sm.removeTrigger("onEnemyLeaderDestroyed");
  // The status has to be set before checkForVictory, which reads it. In the other order, a leader
  // destroyed after the headquarters had fallen would leave the victory unqueued, with no later
  // event to test it again.
  sm.setMissionStatus(M::DESTROY_ENEMY_LEADER, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// ---- Axis HQ: captured or destroyed; the base attackers end with it ------------------------

void Map_L3_3::onEnemyHqCaptured(const UnitPtr& /*capturingUnit*/,
                                 const UnitPtr& /*capturedUnit*/) {
  // Both triggers go, whichever of the two events came first, so a headquarters captured now and
  // destroyed later counts once. The destroyed handler does the same in reverse, which also keeps
  // checkForVictory from being reached twice through the headquarters.
  sm.removeTrigger("onEnemyHqCaptured");
  sm.removeTrigger("onEnemyHqDestroyed");
  enemyBaseReinforcement.stop();
  utils.setMissionStatus(M::DESTROY_CAPTURE_ENEMY_HQ, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

void Map_L3_3::onEnemyHqDestroyed(const UnitPtr& /*unit*/) {
  sm.removeTrigger("onEnemyHqDestroyed");
  sm.removeTrigger("onEnemyHqCaptured");
  enemyBaseReinforcement.stop();
  utils.setMissionStatus(M::DESTROY_CAPTURE_ENEMY_HQ, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// ---- Axis airfields: each ends its sources; a plateau one pays on its first capture -------

void Map_L3_3::onEnemyAirfieldCaptured(const UnitPtr& /*capturingUnit*/,
                                       const UnitPtr& capturedUnit) {
  onEnemyAirfieldTaken(capturedUnit, true);
}

void Map_L3_3::onEnemyAirfieldDestroyed(const UnitPtr& unit) { onEnemyAirfieldTaken(unit, false); }

void Map_L3_3::onEnemyAirfieldTaken(const UnitPtr& airfield, bool captured) {
  if (airfield) {
    const int id = airfield->getId();
    // The value -1 stands for no mission. It is kept by the base airfield, which only ends its own
    // plane waves and pays no reward, whereas a plateau airfield ends both a plane source and a
    // paratrooper source.
    int missionId = -1;
    if (id == ENEMY_AIRFIELD_PLATEAU_NORTH_UNIT_ID) {
      northernPlateauAirfield.stop();
      northernParatroopers.stop();
      missionId = M::DESTROY_CAPTURE_NORTHERN_AF;
    } else if (id == ENEMY_AIRFIELD_PLATEAU_SOUTH_UNIT_ID) {
      southernPlateauAirfield.stop();
      southernParatroopers.stop();
      missionId = M::DESTROY_CAPTURE_SOUTHERN_AF;
    } else if (id == ENEMY_AIRFIELD_BASE_UNIT_ID) {
      enemyBaseAirfield.stop();
    }
    if (missionId >= 0) {
      // The reward is for the airfield, once: retaking one the Axis won back pays nothing.
      const bool firstTime = sm.getMissionStatus(missionId) != MissionStatus::ACCOMPLISHED;
      // The status is set after firstTime has been read. Reading it afterwards would find the
      // mission accomplished on every call, and the 750 steam for a first capture would not be
      // paid. An airfield that is destroyed sets the same status without a reward.
      utils.setMissionStatus(missionId, MissionStatus::ACCOMPLISHED);
      if (captured && firstTime) {
        utils.gainGold(0, airfield->getX(), airfield->getY(), "steam", 750);
      }
    }
  }
  // The two missions can be completed in either order, so both are checked after each airfield
  // event. Taking the north alone fails the second test; taking the south later passes both and
  // queues the cutscene.
  if (sm.getMissionStatus(M::DESTROY_CAPTURE_NORTHERN_AF) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(M::DESTROY_CAPTURE_SOUTHERN_AF) == MissionStatus::ACCOMPLISHED &&
      !getCaptureDestroyAirfieldsMissionAccomplishedCutsceneShown()) {
    utils.addCutsceneToQueue(airfieldCapturedDestroyedCutscene());
  }
}

// The plateau in sight: the briefing plays at once and opens both airfield missions.
void Map_L3_3::onPlayerEnterArea(int /*tileX*/, int /*tileY*/, int /*playerId*/,
                                 int /*unitTemplateId*/, int /*unitId*/) {
  // The trigger goes before the briefing starts, so that further units entering the area cannot
  // start it again.
  sm.removeTrigger("onPlayerEnterArea");
  startDestroyAirfieldsMissionCutscene();
}

// =============================================================================================
// Enemy squads and standing orders
// =============================================================================================

// Given once: the placed squads hold their ground for the whole game.
void Map_L3_3::addAiOrders() {
  for (const StandingOrder& order : standingOrders) {
    sm.addOrder(order.squadId, order.x, order.y, order.targetUnit, order.radius, order.kind);
  }
}

// =============================================================================================
// Wave sources
// =============================================================================================

void Map_L3_3::initNorthernPlateauAirfieldPlaneWaveSpawn() {
  // Each of the six starters hands its source the engine's current round. onEnemyTurnStart and
  // onEnemySquadDestroyed use that same clock, and the roundId parameter of the turn handler is
  // left alone, so that all intervals are measured on one count.
  northernPlateauAirfield.start(sm.getCurrentRound());
}

void Map_L3_3::initSouthernPlateauAirfieldPlaneWaveSpawn() {
  southernPlateauAirfield.start(sm.getCurrentRound());
}

void Map_L3_3::initEnemyBaseAirfieldPlaneWaveSpawn() {
  enemyBaseAirfield.start(sm.getCurrentRound());
}

void Map_L3_3::initNorthernParatrooperWaveSpawn() {
  northernParatroopers.start(sm.getCurrentRound());
}

void Map_L3_3::initSouthernParatrooperWaveSpawn() {
  southernParatroopers.start(sm.getCurrentRound());
}

void Map_L3_3::initEnemyBaseReinforcementWaveSpawn() {
  enemyBaseReinforcement.start(sm.getCurrentRound());
}

// Each wave stamps the round; a wave that placed nobody is not out, and its
// source tries again one interval later.
void Map_L3_3::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int /*roundId*/) {
  // Squads whose orders have run out are supplied before new waves are sent. A plane or base wave
  // sent later in this turn gets its orders from its own spawn method, and paratroopers get theirs
  // at the drop.
  checkOrderForEnemyAttackerSquad(S::REINFORCEMENT_PARATROOPER_NORTH);
  checkOrderForEnemyAttackerSquad(S::REINFORCEMENT_PARATROOPER_SOUTH);
  checkOrderForEnemyAttackerSquad(S::REINFORCEMENT_BASE_ATTACKER);

  const int round = sm.getCurrentRound();
  // The lambda returns how many units were placed, and the source uses that number to tell whether
  // a wave is out. A spawn method must therefore return 0 when nothing stood, and not the size of
  // its table.
  northernPlateauAirfield.trySpawn(round, AIRCRAFT_WAVE_SPAWN_INTERVAL, [this] {
    return spawnEnemyPlaneWave(enemyPlaneWavePlateauNorth);
  });
  southernPlateauAirfield.trySpawn(round, AIRCRAFT_WAVE_SPAWN_INTERVAL, [this] {
    return spawnEnemyPlaneWave(enemyPlaneWavePlateauSouth);
  });
  enemyBaseAirfield.trySpawn(round, AIRCRAFT_WAVE_SPAWN_INTERVAL,
                             [this] { return spawnEnemyPlaneWave(enemyPlaneWaveBase); });

  // Paratroopers come due here and drop in the warning cutscene, at the
  // player's next turn start: out until the drop tells otherwise.
  int dueSides = 0;
  if (northernParatroopers.due(round, PARATROOPER_WAVE_SPAWN_INTERVAL)) {
    // The wave is marked as sent with a count of 1, since the real number is known only after the
    // drop. Without this mark the side could come due again before the cutscene had played. The
    // flag set next tells the cutscene to drop this side.
    northernParatroopers.waveSent(1, round);
    setEnemyParatrooperNorthAddedToCutscene(true);
    ++dueSides;
  }
  if (southernParatroopers.due(round, PARATROOPER_WAVE_SPAWN_INTERVAL)) {
    southernParatroopers.waveSent(1, round);
    setEnemyParatrooperSouthAddedToCutscene(true);
    ++dueSides;
  }

  enemyBaseReinforcement.trySpawn(round, REINFORCMENT_ATTACKER_WAVE_SPAWN_INTERVAL, [this] {
    return spawnEnemyReinforcementAttacker(enemyReinforcementBaseAttacker);
  });

  // One cutscene serves both sides. If north and south come due in the same turn, dueSides is 2,
  // yet a single warning is queued and it drops both. The flags above must be set by then, as the
  // cutscene reads them to choose its sides.
  if (dueSides > 0) {
    setEnemyParatrooperSpawned(dueSides);
    utils.addCutsceneToQueue(paratrooperWarningCutscene());
  }
}

// A wave squad gone re-arms its source from this round; an ended source stays ended.
void Map_L3_3::onEnemySquadDestroyed(int squadId) {
  const int round = sm.getCurrentRound();
  // This links a squad id to the source that sent it. A new wave squad needs a case here, or its
  // source would not learn from this handler that the wave is gone. Other squads fall through to
  // the default and change nothing.
  switch (squadId) {
    case S::PLANE_WAVE_PLATEAU_NORTH:
      northernPlateauAirfield.waveEnded(round);
      break;
    case S::PLANE_WAVE_PLATEAU_SOUTH:
      southernPlateauAirfield.waveEnded(round);
      break;
    case S::PLANE_WAVE_BASE:
      enemyBaseAirfield.waveEnded(round);
      break;
    case S::REINFORCEMENT_PARATROOPER_NORTH:
      northernParatroopers.waveEnded(round);
      break;
    case S::REINFORCEMENT_PARATROOPER_SOUTH:
      southernParatroopers.waveEnded(round);
      break;
    case S::REINFORCEMENT_BASE_ATTACKER:
      enemyBaseReinforcement.waveEnded(round);
      break;
    default:
      break;
  }
}

// ---- Planes --------------------------------------------------------------------------------

// A plane's tile must be free; a taken one is skipped without a draw.
int Map_L3_3::spawnEnemyPlaneWave(const WaveTable& unitTable) {
  int placed = 0;
  for (const WaveRow& row : unitTable) {
    // The type of a plane is drawn for each row, so the template in the row is not used. With
    // three rows and one tile taken, two planes are drawn and the result is 2.
    if (units.getUnitAt(row.x, row.y)) continue;
    if (sm.spawnUnit(AI_ID, getPlaneWaveUnitTemplateId(), row.x, row.y, row.squadId)) ++placed;
  }
  // Orders go to the squad of the first row, so all rows of a table must share one squad id. The
  // test on placed also covers an empty table, for which front() would be undefined.
  if (placed > 0) setUpPlaneWaveOrder(unitTable.front().squadId);
  return placed;
}

void Map_L3_3::setUpPlaneWaveOrder(int squadId) {
  // The squad id chooses the target; a squad not listed here keeps -1, which names no unit. These
  // orders aim at a unit and leave the tile at -1, whereas the paratroopers' first order names a
  // tile and leaves the unit at -1.
  int target = -1;
  if (squadId == S::PLANE_WAVE_PLATEAU_NORTH) target = PLAYER_AIRFIELD_UNIT_ID;
  if (squadId == S::PLANE_WAVE_PLATEAU_SOUTH) target = PLAYER_LEADER_UNIT_ID;
  if (squadId == S::PLANE_WAVE_BASE) target = PLAYER_HQ_UNIT_ID;
  const int move = sm.addOrder(squadId, -1, -1, target, 1, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attack = sm.addOrder(squadId, -1, -1, target, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
}

// The later the round, the heavier the planes.
int Map_L3_3::getPlaneWaveUnitTemplateId() {
  // The round's factor is added to the draw, which moves it towards the heavier types. A draw of
  // 460 makes 510 in round 3, a ME109, while the medium bomber then needs a draw of 900 or more.
  // From round 15 the factor is 200, so a draw of 750 already reaches 950 and the medium bomber.
  const int sum = sm.randomInt(0, 1000) + calcRandomFactor();
  if (sum < 500) return Units::X_PLANE_FIGHTER_LIGHT_FOLGORE;
  if (sum < 750) return Units::X_PLANE_FIGHTER_LIGHT_ME109;
  if (sum < 900) return Units::X_PLANE_FIGHTER_HEAVY;
  if (sum < 950) return Units::X_PLANE_BOMBER_DIVE;
  return Units::X_PLANE_BOMBER_MEDIUM;
}

int Map_L3_3::calcRandomFactor() {
  const int round = sm.getCurrentRound();
  // The limits are exclusive: round 4 still gives 50, and round 5 gives 65. The factor stays at
  // 200 from round 15 on, so the mix of planes changes no further.
  if (round < 5) return 50;
  if (round < 10) return 65;
  if (round < 15) return 125;
  return 200;
}

// ---- Paratroopers --------------------------------------------------------------------------

// A taken tile gives way to its first free neighbour; with none the row is
// left out of this wave. A drop counts when its unit stands on the tile.
int Map_L3_3::spawnEnemyParatrooperWave(const WaveTable& unitTable) {
  int placed = 0;
  for (const WaveRow& row : unitTable) {
    int x = row.x;
    int y = row.y;
    // Rows are handled one after another, and each looks at the board as the earlier drops left
    // it. Two rows that have to give way near each other therefore do not settle on the same free
    // tile.
    if (units.getUnitAt(x, y)) {
      const engine::TilePtr free = utils.getNextFreeNeighbouringHexTile(x, y);
      if (!free) continue;
      x = free->getMapPositionX();
      y = free->getMapPositionY();
    }
    sm.runAbility(AI_ID, row.templateId, -1, GlobalAbility::PARATROOPER, x, y, row.squadId);
    // The drop is checked by looking at the tile, because the ability call is not asked for a
    // result. Owner and squad are both compared so that another unit standing there is not counted
    // as a drop of this wave.
    const UnitPtr dropped = units.getUnitAt(x, y);
    if (dropped && dropped->getPlayerId() == AI_ID && dropped->getSquadId() == row.squadId) {
      ++placed;
    }
  }
  if (placed > 0) setUpParatrooperOrder(unitTable.front().squadId);
  return placed;
}

void Map_L3_3::setUpParatrooperOrder(int squadId) {
  // Any squad other than the northern one is treated as southern. North moves to tile 2, 6 and
  // attacks the player's airfield; south moves to 1, 3 and attacks the headquarters. The attack
  // and defend orders match those that checkOrderForEnemyAttackerSquad gives once these have run
  // out.
  const bool north = squadId == S::REINFORCEMENT_PARATROOPER_NORTH;
  const int target = north ? PLAYER_AIRFIELD_UNIT_ID : PLAYER_HQ_UNIT_ID;
  const int move = north ? sm.addOrder(squadId, 2, 6, -1, 2, AiOrder::MOVE)
                         : sm.addOrder(squadId, 1, 3, -1, 2, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attack = sm.addOrder(squadId, -1, -1, target, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.addOrder(squadId, -1, -1, target, 3, AiOrder::DEFEND);
}

// ---- Base attackers ------------------------------------------------------------------------

int Map_L3_3::spawnEnemyReinforcementAttacker(const WaveTable& unitTable) {
  int placed = 0;
  for (const WaveRow& row : unitTable) {
    // Unlike the planes, these units take their template from the row, and no tile is checked
    // beforehand. A row whose spawn returns nothing is left out of the count.
    if (sm.spawnUnit(AI_ID, row.templateId, row.x, row.y, row.squadId)) ++placed;
  }
  // Returning here keeps orders from being given to a squad with no units in this wave, and keeps
  // front() away from an empty table.
  if (placed == 0) return 0;
  const int squadId = unitTable.front().squadId;
  const int move = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 3, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attack = sm.addOrder(squadId, -1, -1, PLAYER_LEADER_UNIT_ID, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  return placed;
}

// ---- Order refresh of the three attacker squads --------------------------------------------

void Map_L3_3::checkOrderForEnemyAttackerSquad(int squadId) {
  // New orders are given only to a squad that has none left. Without this check, the call made at
  // each enemy turn start would pile up another attack and defend pair every round.
  if (sm.getSquadOrderCount(squadId) > 0) return;
  // These defaults serve the base attackers, which keep to the player's leader with a defend
  // radius of 2. The two paratrooper squads replace both values below.
  int target = PLAYER_LEADER_UNIT_ID;
  int defendRadius = 2;
  if (squadId == S::REINFORCEMENT_PARATROOPER_NORTH) {
    target = PLAYER_AIRFIELD_UNIT_ID;
    defendRadius = 3;
  } else if (squadId == S::REINFORCEMENT_PARATROOPER_SOUTH) {
    target = PLAYER_HQ_UNIT_ID;
    defendRadius = 3;
  }
  const int attack = sm.addOrder(squadId, -1, -1, target, 2, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.addOrder(squadId, -1, -1, target, defendRadius, AiOrder::DEFEND);
}

// =============================================================================================
// Cutscenes
// =============================================================================================

Map_L3_3::CameraTile Map_L3_3::saveCamera() {
  // The position is kept as plain coordinates and has to be read before the first camera move, or
  // moveCameraBack would return to the cutscene's own tile.
  const engine::TilePtr tile = sm.getCurrentCameraPosition();
  if (!tile) return {0, 0};
  return {tile->getMapPositionX(), tile->getMapPositionY()};
}

void Map_L3_3::moveCameraBack(const CameraTile& tile) {
  sm.moveCameraEx(tile.x, tile.y, 0.7, 2, true);
}

void Map_L3_3::startIntroCutscene() {
  const CameraTile camera = saveCamera();
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_INTRO_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_INTRO_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_INTRO_FLAVOR3, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_INTRO_FLAVOR4, 3);
  sm.revealBlackFog(21, 24, 1);
  sm.moveCameraEx(21, 24, 0.7, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PRIMARY1_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PRIMARY2_FLAVOR1, 5);
  moveCameraBack(camera);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_INTRO_FLAVOR5, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_INTRO_FLAVOR6, 2);
  utils.endCutscene();
  // The missions open after the cutscene has ended. Both start here because checkForVictory needs
  // both; the other missions open from their own briefings.
  startMission(M::DESTROY_CAPTURE_ENEMY_HQ);
  startMission(M::DESTROY_ENEMY_LEADER);
}

void Map_L3_3::startDestroyAirfieldsMissionCutscene() {
  const CameraTile camera = saveCamera();
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR4, 3);
  // The tiles are uncovered before the camera travels to them. These reveals have no counterpart
  // that covers them again, unlike the revealFogOfWar pairs in the cutscenes further down.
  sm.revealBlackFog(8, 25, 2);
  sm.revealBlackFog(8, 21, 1);
  sm.revealBlackFog(24, 2, 2);
  sm.revealBlackFog(20, 2, 1);
  sm.revealBlackFog(21, 2, 1);
  sm.moveCameraEx(8, 25, 0.7, 2, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR5, 2);
  sm.moveCameraEx(24, 2, 0.7, 3, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR6, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR7, 8);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY1_FLAVOR8, 8);
  moveCameraBack(camera);
  utils.endCutscene();
  startMission(M::DESTROY_CAPTURE_NORTHERN_AF);
  startMission(M::DESTROY_CAPTURE_SOUTHERN_AF);
}

// The highlight tile is one slot for both first-contact cutscenes: whichever
// plays first shows the tile stored last and clears it.
void Map_L3_3::playAircraftMissionCutscene() {
  utils.startCutscene();
  // The tile is copied first, since the slot is cleared at the end and the fog must be closed at
  // the same place and radius as it was opened. With -1 in either coordinate the camera stays put
  // and only the subtitles play.
  const int x = getCutsceneHighlightX();
  const int y = getCutsceneHighlightY();
  const bool hasTile = x != -1 && y != -1;
  if (hasTile) {
    sm.revealFogOfWar(x, y, 1, true);
    sm.moveCameraEx(x, y, 0.7, 2, true);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY2_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY2_FLAVOR2, 3);
  if (hasTile) sm.revealFogOfWar(x, y, 1, false);
  utils.endCutscene();
  resetCutsceneHighlightPositions();
  startMission(M::DESTROY_ENEMY_PLANES);
}

void Map_L3_3::playAasMissionCutscene() {
  utils.startCutscene();
  const int x = getCutsceneHighlightX();
  const int y = getCutsceneHighlightY();
  // The slot may have been cleared by the aircraft briefing in the meantime. If that one showed
  // tile 5, 7 and reset it to -1, this one plays without a camera move unless another contact has
  // stored a tile since.
  const bool hasTile = x != -1 && y != -1;
  if (hasTile) {
    sm.revealFogOfWar(x, y, 1, true);
    sm.moveCameraEx(x, y, 0.7, 2, true);
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY3_FLAVOR1, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY3_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_SECONDARY3_FLAVOR3, 4);
  if (hasTile) sm.revealFogOfWar(x, y, 1, false);
  utils.endCutscene();
  resetCutsceneHighlightPositions();
  startMission(M::DESTROY_ENEMY_AA);
}

void Map_L3_3::resetCutsceneHighlightPositions() {
  setCutsceneHighlightX(-1);
  setCutsceneHighlightY(-1);
}

void Map_L3_3::playAirfieldCapturedDestroyedCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_AIRFIELD_CAPTURED_DESTROYED_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_AIRFIELD_CAPTURED_DESTROYED_FLAVOR2, 2);
  // This flag is what onEnemyAirfieldTaken tests before it queues the cutscene, so an airfield
  // event after this point does not bring it back.
  setCaptureDestroyAirfieldsMissionAccomplishedCutsceneShown(true);
  utils.endCutscene();
}

// Shows nothing once the leader is gone; the camera stays on him.
void Map_L3_3::playEnemyLeaderSightedCutscene() {
  // The leader is looked up when the cutscene plays, as he may have moved or been destroyed while
  // it waited in the queue. His position is then held in x and y, so that the fog is closed where
  // it was opened.
  const UnitPtr leader = units.getUnitById(ENEMY_LEADER_UNIT_ID);
  if (!leader) return;
  const int x = leader->getX();
  const int y = leader->getY();
  utils.startCutscene();
  sm.revealFogOfWar(x, y, 1, true);
  sm.moveCameraEx(x, y, 0.7, 2, true);
  sm.showMarkerAt(x, y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PRIMARY3_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PRIMARY3_FLAVOR2, 3);
  utils.hideAllMarkers();
  sm.revealFogOfWar(x, y, 1, false);
  utils.endCutscene();
}

// Drops the sides that came due in the computer's turn, north first; the
// camera stays at the last drop zone. A side that could drop nobody has no
// wave out.
void Map_L3_3::playEnemyParatrooperWarningCutscene() {
  const bool north = getEnemyParatrooperNorthAddedToCutscene();
  const bool south = getEnemyParatrooperSouthAddedToCutscene();
  utils.startCutscene();
  if (north) {
    sm.revealFogOfWar(3, 12, 2, true);
    sm.moveCameraEx(3, 12, 0.7, 2.5, true);
    // The drop itself happens here and gives the squad its orders. Suppose the side came due in
    // round 8 and the cutscene plays in round 9: an empty drop passes 8 to waveEnded, so the next
    // try is not put off by the wait.
    if (spawnEnemyParatrooperWave(enemyReinforcementParatrooperNorth) == 0) {
      // Nobody dropped: not out, the interval still counted from the round it came due.
      northernParatroopers.waveEnded(northernParatroopers.roundOfLastWave());
    }
  }
  if (south) {
    sm.revealFogOfWar(10, 3, 2, true);
    sm.moveCameraEx(10, 3, 0.7, 2.5, true);
    if (spawnEnemyParatrooperWave(enemyReinforcementParatrooperSouth) == 0) {
      southernParatroopers.waveEnded(southernParatroopers.roundOfLastWave());
    }
  }
  // The counter holds the number of earlier warnings, so 0 picks the longer text of the first one.
  // It is raised at the end of the method, after this test, and by one even when both sides
  // dropped.
  if (getEnemyParatrooperSpawns() < 1) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR1, 2);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR2, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR3, 5);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR4, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_PARATROOPER_WARNING_FLAVOR3, 5);
  }
  if (north) sm.revealFogOfWar(3, 12, 2, false);
  if (south) sm.revealFogOfWar(10, 3, 2, false);
  // The flags must be cleared once the drops are done. If the northern flag stayed set, a later
  // warning for the south alone would drop the north again.
  setEnemyParatrooperNorthAddedToCutscene(false);
  setEnemyParatrooperSouthAddedToCutscene(false);
  setEnemyParatrooperSpawned(0);
  utils.endCutscene();
  setEnemyParatrooperSpawns(getEnemyParatrooperSpawns() + 1);
}

// Each builder pairs a method with the string under which the constructor exposes it. The two must
// stay in step, because the queue is given both.
Cutscene Map_L3_3::aircraftMissionCutscene() {
  return Cutscene::of("playAircraftMissionCutscene", this, &Map_L3_3::playAircraftMissionCutscene);
}
Cutscene Map_L3_3::aasMissionCutscene() {
  return Cutscene::of("playAasMissionCutscene", this, &Map_L3_3::playAasMissionCutscene);
}
Cutscene Map_L3_3::airfieldCapturedDestroyedCutscene() {
  return Cutscene::of("playAirfieldCapturedDestroyedCutscene", this,
                      &Map_L3_3::playAirfieldCapturedDestroyedCutscene);
}
Cutscene Map_L3_3::enemyLeaderSightedCutscene() {
  return Cutscene::of("playEnemyLeaderSightedCutscene", this,
                      &Map_L3_3::playEnemyLeaderSightedCutscene);
}
Cutscene Map_L3_3::paratrooperWarningCutscene() {
  return Cutscene::of("playEnemyParatrooperWarningCutscene", this,
                      &Map_L3_3::playEnemyParatrooperWarningCutscene);
}
Cutscene Map_L3_3::aircraftsAccomplishment() {
  return Cutscene::of("showDestroyAircraftsMissionAccomplishment", this,
                      &Map_L3_3::showDestroyAircraftsMissionAccomplishment);
}
Cutscene Map_L3_3::aasAccomplishment() {
  return Cutscene::of("showDestroyAasMissionAccomplishment", this,
                      &Map_L3_3::showDestroyAasMissionAccomplishment);
}

// =============================================================================================
// Victory and defeat
// =============================================================================================

// The secondary missions play no part in the end.
void Map_L3_3::checkForVictory() {
  // The handlers for the leader and for the headquarters both call this after setting their
  // status, so whichever comes second queues the victory. With the leader gone and the
  // headquarters standing, the first test fails and nothing happens.
  if (sm.getMissionStatus(M::DESTROY_CAPTURE_ENEMY_HQ) == MissionStatus::ACCOMPLISHED &&
      sm.getMissionStatus(M::DESTROY_ENEMY_LEADER) == MissionStatus::ACCOMPLISHED) {
    utils.addCutsceneToQueue(victoryCutscene());
  }
}

void Map_L3_3::startVictoryCutscene() {
  // Nothing below runs when beginEnding refuses the victory, neither the subtitles nor the end of
  // the game. The test stands at the top so that a refused ending leaves no cutscene half started.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_VICTORY_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_VICTORY_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_VICTORY_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L3_3_VICTORY_FLAVOR4, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

Cutscene Map_L3_3::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_L3_3::startVictoryCutscene);
}

// =============================================================================================
// Developer aids (nothing registers or calls them)
// =============================================================================================

void Map_L3_3::removeSquads(const std::vector<int>& squadId) { utils.removeSquad(squadId); }

// The map is registered under the same name that the constructor passes to MissionScript, so a
// change of name has to be made in both places.
void registerMap_L3_3(engine::MapRegistry& registry) { registry.add<Map_L3_3>("Map_L3_3"); }

}  // namespace maps
