/*
 * Runs a defence map in which enemy waves attack a city on a round schedule while a convoy of
 * Comets and an engineer has to be brought in. Engine events reach handlers by name through the
 * triggers; handlers raise counts and queue cutscenes, and the cutscenes spawn the convoy, repair
 * factories, refit Comets and open the next missions. The order is fixed: arrival, engineer in the
 * city, factory repaired, Comet refitted. Counts, unit id lists and hand-over ids are members
 * mirrored in the save, seeded by storeValues and restored by loadValues. Completing any of the
 * four deciding missions leads to checkForVictory.
 */
#include "maps/allied/Map_L4_2.h"

#include <algorithm>
#include <limits>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

using engine::UnitPtr;

namespace {

// Shared by the camera moves of the cutscenes. It has nothing to do with the equal 0.7 in
// onTurnStart, which scales action points.
constexpr double kZoom = 0.7;

// Linear search behind the checkFor... methods. An empty list gives false, so before the convoy
// arrives no unit counts as a convoy, escorted or refitted unit.
bool contains(const engine::IntList& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Used by onUnitDestroyed to recognise an emplacement of the convoy squad, whose loss is treated
// as the loss of an engineer. A further emplacement template would have to be added here to count
// in the same way.
bool isEmplacement(int templateId) {
  return templateId == Units::N_EMPLACEMENT_MG_NEST || templateId == Units::N_EMPLACEMENT_BUNKER ||
         templateId == Units::N_EMPLACEMENT_BUNKER_ROCK_LEFT ||
         templateId == Units::N_EMPLACEMENT_BUNKER_ROCK_RIGHT;
}

}  // namespace

// =============================================================================================
// Constants and tables
// =============================================================================================

const std::array<Map_L4_2::ConvoyRow, 5> Map_L4_2::playerConvoySquad{{
    {Units::L_TANK_CRUISER_COMET, 0, 21, 2, 19},
    {Units::L_TANK_CRUISER_COMET, 0, 21, 2, 18},
    {Units::L_TANK_CRUISER_COMET, 0, 21, 2, 20},
    {Units::L_TANK_CRUISER_COMET, 0, 21, 1, 20},
    {Units::L_INFANTRY_ENGINEER_FACTORY, 0, 21, 2, 20},
}};

// Columns are template, tile x and tile y. Row order matters: spawning stops at the cap on
// attackers, so with two places left this wave brings the medium tank and the light tank and drops
// the last two rows.
const std::array<ShortSpawnRow, 4> Map_L4_2::enemyAttackerWaveNorth{{
    {Units::X_TANK_MEDIUM_PANZER_III, 15, 21},
    {Units::X_TANK_LIGHT_FIAT_L6, 16, 21},
    {Units::X_INFANTRY_MG, 16, 22},
    {Units::X_TANK_DESTROYER, 15, 22},
}};
// No armoured car among the rows, so this wave is sent to the city. Adding one would turn the
// whole squad towards the airfield.
const std::array<ShortSpawnRow, 3> Map_L4_2::enemyAttackerWaveSouthWest{{
    {Units::X_TANK_LIGHT_PANZER_II, 7, 2},
    {Units::X_INFANTRY_AT, 8, 2},
    {Units::X_INFANTRY_MG, 6, 1},
}};
// The armoured car in the third row decides the target: once it has been placed, the whole squad
// goes for the airfield first. If the cap is reached after two rows, the car is missing and the
// two units march on the city instead.
const std::array<ShortSpawnRow, 4> Map_L4_2::enemyAttackerWaveEast{{
    {Units::X_INFANTRY_MG, 23, 13},
    {Units::X_TANK_LIGHT_FIAT_L6, 23, 12},
    {Units::X_TANK_ARMORED_CAR, 23, 11},
    {Units::X_TANK_MEDIUM_PANZER_III, 24, 12},
}};
// Spawned right after the eastern wave in the same turn, so when few places are left under the
// cap, the eastern rows take them first.
const std::array<ShortSpawnRow, 3> Map_L4_2::enemyAttackerWaveSouthEast{{
    {Units::X_TANK_DESTROYER, 16, 1},
    {Units::X_TANK_MEDIUM_FIAT_M14, 15, 1},
    {Units::X_INFANTRY_FLAME, 16, 2},
}};
// These are the tiles of the first two rows of the northern ground wave. A plane whose tile is
// occupied is skipped, so a turn with both northern waves can bring fewer planes.
const std::array<ShortSpawnRow, 2> Map_L4_2::enemyPlaneAttackerWaveNorth{{
    {Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, 15, 21},
    {Units::X_PLANE_BOMBER_MEDIUM, 16, 21},
}};
const std::array<ShortSpawnRow, 2> Map_L4_2::enemyPlaneAttackerWaveSouth{{
    {Units::X_PLANE_FIGHTER_HEAVY, 12, 0},
    {Units::X_PLANE_FIGHTER_LIGHT_ME109, 13, 0},
}};

// Builds the mission table and makes the script's functions known by name. The triggers in
// setTriggers and the start of the intro refer to functions by string, so a handler has to be
// exposed under exactly the name used there.
Map_L4_2::Map_L4_2(const engine::EngineInterfaces& engine)
    : MissionScript("Map_L4_2", engine),
      missions{
          {missionIds::DESTROY_ENEMY_ATTACKERS, true, Text::T_CAMP_L4_2_PRIMARY1, 150},
          {missionIds::ESCORT_COMET_TANKS, true, Text::T_CAMP_L4_2_PRIMARY2, 100},
          {missionIds::PROTECT_ENGINEERS, true, Text::T_CAMP_L4_2_PRIMARY3, 100},
          {missionIds::REPAIR_FACTORIES, true, Text::T_CAMP_L4_2_PRIMARY4, 100},
          {missionIds::UPGRADE_COMET_TANKS, true, Text::T_CAMP_L4_2_PRIMARY5, 100},
          {missionIds::PROTECT_AIRFIELD, false, Text::T_CAMP_L4_2_SECONDARY1, 50},
      } {
  // The names from here on must match the strings in setTriggers and onGameStart. A misspelt one
  // still compiles, because nothing ties the string to the function at build time.
  expose("onGameStart", &Map_L4_2::onGameStart);
  expose("loadValues", &Map_L4_2::loadValues);
  expose("startIntroCutscene", &Map_L4_2::startIntroCutscene);
  expose("onTurnStart", &Map_L4_2::onTurnStart);
  expose("onEnemyUnitDestroyed", &Map_L4_2::onEnemyUnitDestroyed);
  expose("onEnemyTurnStart", &Map_L4_2::onEnemyTurnStart);
  expose("onUnitDestroyed", &Map_L4_2::onUnitDestroyed);
  expose("onEngineerUnitDestroyed", &Map_L4_2::onEngineerUnitDestroyed);
  expose("onCometUnitDestroyed", &Map_L4_2::onCometUnitDestroyed);
  expose("onAirfieldDestroyed", &Map_L4_2::onAirfieldDestroyed);
  expose("onFactoryUnitSelected", &Map_L4_2::onFactoryUnitSelected);
  expose("onFactoryDeselected", &Map_L4_2::onFactoryDeselected);
  expose("onCometUnitEnterCityArea", &Map_L4_2::onCometUnitEnterCityArea);
  expose("onEngineerUnitEnterCityArea", &Map_L4_2::onEngineerUnitEnterCityArea);
  expose("onEngineerMoved", &Map_L4_2::onEngineerMoved);
  expose("onInfantryMountMoved", &Map_L4_2::onInfantryMountMoved);
  expose("onCometEnterFactoryOneArea", &Map_L4_2::onCometEnterFactoryOneArea);
  expose("onCometEnterFactoryTwoArea", &Map_L4_2::onCometEnterFactoryTwoArea);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startConvoyArrivalCutscene", &Map_L4_2::startConvoyArrivalCutscene);
  expose("startEngineerEnterCityCutscene", &Map_L4_2::startEngineerEnterCityCutscene);
  expose("startCometUnitsEnterCityCutscene", &Map_L4_2::startCometUnitsEnterCityCutscene);
  expose("startEngineerRepairsFactoryCutscene", &Map_L4_2::startEngineerRepairsFactoryCutscene);
  expose("startUpgradeCometCutscene", &Map_L4_2::startUpgradeCometCutscene);
  expose("startVictoryCutscene", &Map_L4_2::startVictoryCutscene);
  expose("showEscortConvoyMissionAccomplishment",
         &Map_L4_2::showEscortConvoyMissionAccomplishment);
  expose("showConvoyUnitLossMissionProgress", &Map_L4_2::showConvoyUnitLossMissionProgress);
  expose("showRepairFactoriesMissionAccomplishment",
         &Map_L4_2::showRepairFactoriesMissionAccomplishment);
  expose("showUpgradeCometMissionAccomplishment",
         &Map_L4_2::showUpgradeCometMissionAccomplishment);
  expose("showUpgradeCometLossMissionProgress", &Map_L4_2::showUpgradeCometLossMissionProgress);
  exposeShowCutscenes();
  exposeStandardEndings();
  // Four warnings made from one template id each. Their names are used by the attack triggers, and
  // the engineer's is also used to remove its trigger once the repairs are done.
  exposeAttackedWarning("showAttackedWarningForLeader", Units::L_LEADER_TANK);
  exposeAttackedWarning("showAttackedWarningForFactory", Units::N_BUILDING_TANKFACOTRY);
  exposeAttackedWarning("showAttackedWarningForComet", Units::L_TANK_CRUISER_COMET);
  exposeAttackedWarning("showAttackedWarningForEngineer", Units::L_INFANTRY_ENGINEER_FACTORY);
  // Holds each cutscene that this code passes to the queue or to a progress function. The intro
  // and startEngineerEnterCityCutscene are left out because they do not go through the queue: one
  // is started by sm.sleep, the other is called directly. A newly queued cutscene belongs in this
  // list as well as in the expose calls.
  addQueueableCutscenes(
      {cutscene("startConvoyArrivalCutscene", &Map_L4_2::startConvoyArrivalCutscene),
       cutscene("showEscortConvoyMissionAccomplishment",
                &Map_L4_2::showEscortConvoyMissionAccomplishment),
       cutscene("showConvoyUnitLossMissionProgress", &Map_L4_2::showConvoyUnitLossMissionProgress),
       cutscene("startCometUnitsEnterCityCutscene", &Map_L4_2::startCometUnitsEnterCityCutscene),
       cutscene("showRepairFactoriesMissionAccomplishment",
                &Map_L4_2::showRepairFactoriesMissionAccomplishment),
       cutscene("startEngineerRepairsFactoryCutscene",
                &Map_L4_2::startEngineerRepairsFactoryCutscene),
       cutscene("showUpgradeCometMissionAccomplishment",
                &Map_L4_2::showUpgradeCometMissionAccomplishment),
       cutscene("showUpgradeCometLossMissionProgress",
                &Map_L4_2::showUpgradeCometLossMissionProgress),
       cutscene("startUpgradeCometCutscene", &Map_L4_2::startUpgradeCometCutscene),
       cutscene("startVictoryCutscene", &Map_L4_2::startVictoryCutscene)});
}

// Ties a name to a member function of this object. The pair must be the same wherever a cutscene
// is queued and in the constructor's list, since the name identifies it there.
Cutscene Map_L4_2::cutscene(const char* name, void (Map_L4_2::*fn)()) {
  return Cutscene::of(name, this, fn);
}

// =============================================================================================
// Start
// =============================================================================================

void Map_L4_2::onGameStart() {
  // The missions are created first because the later status and progress calls refer to them by
  // id. storeValues, further down, writes the starting values over whatever the save holds, so
  // this path is for a new game; a loaded game goes through loadValues.
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  addAiOrders();
  // The player's paratroopers come without engineers on this map.
  sm.disableGlobalAbilityButton(GlobalAbility::PARATROOPER);
  sm.enableGlobalAbilityButton(GlobalAbility::PARATROOPER_NO_ENGI);
  // The factories hold nothing until the engineer repairs them.
  for (int factoryId : {PLAYER_TANK_FACTORY_ONE_UNIT_ID, PLAYER_TANK_FACTORY_TWO_UNIT_ID}) {
    if (UnitPtr factory = units.getUnitById(factoryId)) factory->setSupplyLoad(0);
  }
  // The truck starts with its supplier component off. The one place that switches such a component
  // on is the repair cutscene, and it does so for the engineer.
  sm.disableComponent(PLAYER_SUPPLY_TRUCK_UNIT_ID, ComponentType::SUPPLIER, 1);
  sm.gainGold(PLAYER_ID, 500);
  sm.gainGold(PLAYER_ID, 250, "steam");
  // The intro is started by its exposed name, and it opens the first two missions when it ends.
  // Until then startMission has not run for any mission.
  sm.sleep(0, "startIntroCutscene");
}

// A -1 leaves a filter open, so any template or any unit matches. In each call the callback and
// the trigger share one name, and the removeTrigger calls elsewhere rely on that name.
void Map_L4_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnTurnStartTrigger(PLAYER_ID, -1, -1, "onTurnStart", "onTurnStart");
  sm.addOnUnitDestroyedTrigger(AI_ID, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  sm.addOnTurnStartTrigger(AI_ID, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  // Matches every loss of the player, including losses the next triggers also report. An engineer
  // on foot therefore reaches onEngineerUnitDestroyed by two ways. This broad trigger is needed
  // for an engineer riding a truck or turned into an emplacement, whose template the next trigger
  // does not match.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, -1, -1, "onUnitDestroyed", "onUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_INFANTRY_ENGINEER_FACTORY, -1,
                               "onEngineerUnitDestroyed", "onEngineerUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_TANK_CRUISER_COMET, -1,
                               "onCometUnitDestroyed", "onCometUnitDestroyed");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_BUILDING_AIRFIELD, -1, "onAirfieldDestroyed",
                               "onAirfieldDestroyed");
  sm.addOnUnitSelectedTrigger(PLAYER_ID, Units::N_BUILDING_TANKFACOTRY, -1,
                              "onFactoryUnitSelected", "onFactoryUnitSelected");
  sm.addOnUnitDeselectedTrigger(PLAYER_ID, Units::N_BUILDING_TANKFACOTRY, -1,
                                "onFactoryDeselected", "onFactoryDeselected");
  // One trigger per border tile, all under the same name, so a single removeTrigger by name ends
  // the watch. A Comet can cross several of these tiles; onCometUnitEnterCityArea drops the
  // repeats.
  for (const Waypoint& tile : cityBorderTiles) {
    sm.addOnEnterTileTrigger(tile.x, tile.y, PLAYER_ID, Units::L_TANK_CRUISER_COMET, -1, true,
                             "onCometUnitEnterCityArea", "onCometUnitEnterCityArea");
  }
  // On foot and on a truck the engineer has different templates, so two move triggers are needed
  // to notice an arrival beside a factory. The truck handler first checks that the rider is the
  // convoy's engineer.
  sm.addOnUnitMovedTrigger(PLAYER_ID, Units::L_INFANTRY_ENGINEER_FACTORY, -1, "onEngineerMoved",
                           "onEngineerMoved");
  sm.addOnUnitMovedTrigger(PLAYER_ID, Units::L_TRUCK_INFANTRY_MOUNT, -1, "onInfantryMountMoved",
                           "onInfantryMountMoved");
  // Kept in a method of its own because the refit removes these triggers and has to put the same
  // ones back afterwards.
  addFactoryAreaTriggers();
  // Losing the leader tank ends the map at once, without passing through a mission. The loss of a
  // tank factory further down does the same.
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::L_LEADER_TANK, -1, kTransitionToFail,
                               kTransitionToFail);
  // For attack triggers the player id is that of the attacking side, while the template names the
  // unit under attack. The destroyed triggers above take the owner of the lost unit instead.
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_LEADER_TANK, -1, "showAttackedWarningForLeader",
                                 "showAttackedWarningForLeader");
  sm.addOnUnitDestroyedTrigger(PLAYER_ID, Units::N_BUILDING_TANKFACOTRY, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::N_BUILDING_TANKFACOTRY, -1,
                                 "showAttackedWarningForFactory", "showAttackedWarningForFactory");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_TANK_CRUISER_COMET, -1,
                                 "showAttackedWarningForComet", "showAttackedWarningForComet");
  sm.addOnUnitHasAttackedTrigger(AI_ID, Units::L_INFANTRY_ENGINEER_FACTORY, -1,
                                 "showAttackedWarningForEngineer",
                                 "showAttackedWarningForEngineer");
}

// Watches the tiles within radius 1 of both factory areas for Comets. Called once at the start and
// again after a refit, so it must be called only while the old triggers are gone;
// refitCometAtFactory removes them under these names.
void Map_L4_2::addFactoryAreaTriggers() {
  utils.addOnEnterAreaTrigger(FACTORY_ONE_AREA_X, FACTORY_ONE_AREA_Y, 1, PLAYER_ID,
                              Units::L_TANK_CRUISER_COMET, -1, true, "onCometEnterFactoryOneArea",
                              "onCometEnterFactoryOneArea");
  utils.addOnEnterAreaTrigger(FACTORY_TWO_AREA_X, FACTORY_TWO_AREA_Y, 1, PLAYER_ID,
                              Units::L_TANK_CRUISER_COMET, -1, true, "onCometEnterFactoryTwoArea",
                              "onCometEnterFactoryTwoArea");
}

// Given once; the placed squads hold their ground for the whole map.
void Map_L4_2::addAiOrders() {
  for (const StandingOrder& o : aiOrders) {
    sm.addOrder(o.squadId, o.x, o.y, o.targetUnit, o.radius, o.kind);
  }
}

// Each mission carries what was counted before it opened, and one whose count
// already meets its target ends at once. A mission already open or ended keeps
// its status and count.
void Map_L4_2::startMission(int missionId) {
  // Lets the cutscenes that open missions run again without resetting progress already made.
  if (sm.getMissionStatus(missionId) != MissionStatus::NOT_STARTED) return;
  switch (missionId) {
    case missionIds::PROTECT_ENGINEERS:
      sm.setMissionProgress(missionId, engineerUnitsLeft);
      openMission(missionId);
      break;
    case missionIds::REPAIR_FACTORIES:
      // Progress is set before the mission opens, so that openMission can compare a count that is
      // already complete and run the accomplishment passed to it.
      utils.setMissionProgress(missionId, factoriesRepaired, FACTORY_UNITS_TO_REPAIR);
      openMission(missionId, cutscene("showRepairFactoriesMissionAccomplishment",
                                      &Map_L4_2::showRepairFactoriesMissionAccomplishment));
      break;
    case missionIds::ESCORT_COMET_TANKS:
      // The escort completes with the Comets that remain when it opens.
      utils.setMissionProgress(missionId, cometTanksEscorted, cometTankUnitsLeftForEscort);
      openMission(missionId, cutscene("showEscortConvoyMissionAccomplishment",
                                      &Map_L4_2::showEscortConvoyMissionAccomplishment));
      break;
    case missionIds::UPGRADE_COMET_TANKS:
      // Comets lost before this point lowered the count but not the mission's maximum, because
      // onCometUnitDestroyed sets that maximum only while the mission is in progress. The
      // remaining number is therefore handed over here: with two of four Comets lost, the refit
      // opens with a target of 2.
      utils.setMissionProgress(missionId, cometTankUnitsUpgraded, cometTankUnitsLeftForUpgrade);
      openMission(missionId, cutscene("showUpgradeCometMissionAccomplishment",
                                      &Map_L4_2::showUpgradeCometMissionAccomplishment));
      // Every Comet lost before the refit could open: nothing would ever end it.
      if (cometTankUnitsLeftForUpgrade <= 0) showUpgradeCometLossMissionProgress();
      break;
    case missionIds::DESTROY_ENEMY_ATTACKERS:
      // The mission shows a running count without a maximum. Its real target is tested in
      // onEnemyUnitDestroyed, which ends it at ENEMY_ATTACKERS_TO_DEFEAT.
      sm.setMissionInfinitCount(missionId, true);
      sm.setMissionProgress(missionId, enemyUnitsDestroyed);
      openMission(missionId);
      break;
    default:
      openMission(missionId);
      break;
  }
}

// =============================================================================================
// Comet convoy: arrival, escort into the city, the engineer's way in
// =============================================================================================

void Map_L4_2::onTurnStart(int, int, int roundId) {
  // The list is empty until the convoy has been spawned, so the loop does nothing in the first
  // rounds. Refitted Comets stay in the list and are passed over inside the method.
  for (int cometId : _playerConvoyCometTankUnits) reduceMovementPointsOfComet(cometId, 0.7);
  // The round is tested for equality, so the arrival is offered in a single round. The status test
  // keeps it from being queued when the escort has already opened.
  if (roundId == ROUND_OF_PLAYER_CONVOY_SPAWN &&
      sm.getMissionStatus(missionIds::ESCORT_COMET_TANKS) == MissionStatus::NOT_STARTED) {
    utils.addCutsceneToQueue(cutscene("startConvoyArrivalCutscene",
                                      &Map_L4_2::startConvoyArrivalCutscene));
  }
}

// The engine has refilled the action points before the turn-start callbacks run.
void Map_L4_2::reduceMovementPointsOfComet(int unitId, double speedFactor) {
  UnitPtr comet = units.getUnitById(unitId);
  if (!comet || comet->getTemplateId() != Units::L_TANK_CRUISER_COMET) return;
  // Only a convoy Comet that has not been refitted is slowed. Since both id lists are saved, the
  // slowdown and its end survive a reload.
  if (!checkForConvoyCometTank(unitId) || checkForUpgradedComet(unitId)) return;
  // Scales the points the Comet has now, not a stored maximum: 10 points become 7. A second call
  // in the same turn would leave 4.9, so this may run only once per refill.
  comet->setActionPoints(comet->getActionPoints() * speedFactor);
}

// Brings the rows in one after another from the shared spawn tile, registers each unit in the id
// lists and drives it to its own row's target. The lists feed the slowdown, the loss handling and
// the refit, so a unit missing from them would be ignored by all three.
void Map_L4_2::spawnPlayerConvoySquad(const std::array<ConvoyRow, 5>& rows) {
  for (const ConvoyRow& row : rows) {
    UnitPtr unit =
        sm.spawnUnit(PLAYER_ID, row.templateId, row.spawnX, row.spawnY, PLAYER_CONVOY_SQUAD_ID);
    // The row is passed over before anything is retained or listed, so a failed spawn leaves no id
    // behind and the remaining rows still get their turn.
    if (!unit) continue;
    const int id = unit->getId();
    // Paired with releaseUnit at the end of the pass. No continue or return lies between the two,
    // and a new exit placed there would have to release the unit first.
    sm.retainUnit(id);
    _playerConvoyUnits.push_back(id);
    if (row.templateId == Units::L_INFANTRY_ENGINEER_FACTORY) {
      // The engineer arrives unable to supply; the repair cutscene switches the component on for a
      // moment and off again. This makes the scene the point where a factory is supplied by the
      // engineer.
      sm.disableComponent(id, ComponentType::SUPPLIER, 1);
      setEngineerUnitIdForCutscene(id);
      _playerConvoyEngineerUnits.push_back(id);
      // Filtered by unit id with an open template, because the engineer may reach the city on a
      // truck: the template then differs while the id stays the same.
      utils.addOnEnterAreaTrigger(CITY_X, CITY_Y, 4, PLAYER_ID, -1, id, true,
                                  "onEngineerUnitEnterCityArea", "onEngineerUnitEnterCityArea");
    } else {
      _playerConvoyCometTankUnits.push_back(id);
    }
    // Blocking: the next unit appears on the tile this one has just left.
    sm.moveUnitEx(id, row.driveX, row.driveY, true);
    // Set after the drive, so whatever the drive used up makes no difference: each Comet that is
    // still there starts with 4 points. The unit is looked up again because the blocking move lies
    // in between.
    if (row.templateId == Units::L_TANK_CRUISER_COMET) {
      if (UnitPtr comet = units.getUnitById(id)) comet->setActionPoints(4);
    }
    sm.releaseUnit(id);
  }
  // The three lists grow in memory during the loop and are written to the save together once the
  // last row is done.
  storeIntList("_playerConvoyUnits", _playerConvoyUnits);
  storeIntList("_playerConvoyEngineerUnits", _playerConvoyEngineerUnits);
  storeIntList("_playerConvoyCometTankUnits", _playerConvoyCometTankUnits);
}

// Counts a Comet the first time it touches the city border. The id list makes it count once: a
// Comet that leaves and returns, or crosses a second border tile, is turned away by the first
// line.
void Map_L4_2::onCometUnitEnterCityArea(int, int, int, int, int unitId) {
  if (checkForCometTanksEscorted(unitId)) return;
  utils.disablePlayerInteraction();
  incrementCometTanksEscorted();
  utils.incrementMissionProgress(missionIds::ESCORT_COMET_TANKS);
  // The first arrival shows the mission's status, later ones go through the ordinary progress
  // function. With three Comets left, the second arrival moves the count to 2 of 3 and the third
  // completes it.
  if (!cityArrivalCutsceneShown) {
    setCityArrivalCutsceneShown(true);
    sm.showMissionStatus(missionIds::ESCORT_COMET_TANKS);
    // The first arrival may be the last Comet left: the escort ends with it.
    if (cometTanksEscorted >= cometTankUnitsLeftForEscort) {
      utils.addCutsceneToQueue(cutscene("showEscortConvoyMissionAccomplishment",
                                        &Map_L4_2::showEscortConvoyMissionAccomplishment));
    }
  } else {
    utils.missionProgressFunction(missionIds::ESCORT_COMET_TANKS,
                                  cutscene("showEscortConvoyMissionAccomplishment",
                                           &Map_L4_2::showEscortConvoyMissionAccomplishment));
  }
  // The id is recorded so that a later loss of this Comet no longer lowers the escort target in
  // onCometUnitDestroyed.
  _playerCometTanksEscorted.push_back(unitId);
  storeIntList("_playerCometTanksEscorted", _playerCometTanksEscorted);
  utils.enablePlayerInteraction();
}

void Map_L4_2::showEscortConvoyMissionAccomplishment() {
  // The target can shrink and the method is queued from several places, so it checks the counts
  // itself and leaves the mission open while arrivals are still short.
  if (cometTanksEscorted < cometTankUnitsLeftForEscort) return;
  // One call ends the watch on all border tiles, because they share this name.
  sm.removeTrigger("onCometUnitEnterCityArea");
  utils.setMissionStatus(missionIds::ESCORT_COMET_TANKS, MissionStatus::ACCOMPLISHED);
  // Queued before the victory check, so that the arrival scene stands ahead of a victory scene in
  // the queue.
  utils.addCutsceneToQueue(cutscene("startCometUnitsEnterCityCutscene",
                                    &Map_L4_2::startCometUnitsEnterCityCutscene));
  checkForVictory();
}

// Reaching the city completes the engineer's protection, and the scene it starts opens the repair
// and refit missions. Protection being complete does not make the engineer expendable: a loss
// before the repairs are finished still ends the map.
void Map_L4_2::onEngineerUnitEnterCityArea() {
  sm.removeTrigger("onEngineerUnitEnterCityArea");
  utils.setMissionStatus(missionIds::PROTECT_ENGINEERS, MissionStatus::ACCOMPLISHED);
  startEngineerEnterCityCutscene();
}

// =============================================================================================
// Factory repair: the engineer beside a factory supplies it
// =============================================================================================

// A move that ends beside factory one never tests factory two.
void Map_L4_2::onEngineerMoved(const UnitPtr& unit) {
  if (!unit) return;
  const int id = unit->getId();
  // Both tests use the zone around the factory unit itself. Standing beside a factory that is
  // already repaired has no effect, so the engineer can pass it again without raising the count.
  if (checkForEngineerInFactoryZone(id, PLAYER_TANK_FACTORY_ONE_UNIT_ID)) {
    if (!checkForRepairedFactory(PLAYER_TANK_FACTORY_ONE_UNIT_ID)) {
      onEngineerEnterFactoryOneArea(id);
    }
  } else if (checkForEngineerInFactoryZone(id, PLAYER_TANK_FACTORY_TWO_UNIT_ID)) {
    if (!checkForRepairedFactory(PLAYER_TANK_FACTORY_TWO_UNIT_ID)) {
      onEngineerEnterFactoryTwoArea(id);
    }
  }
}

// The engineer drives in on a truck under the same instance id.
void Map_L4_2::onInfantryMountMoved(const UnitPtr& unit) {
  if (!unit || !checkForConvoyEngineer(unit->getId())) return;
  onEngineerMoved(unit);
}

// Tells whether a unit stands on one of the six tiles touching a factory. The factory's own tile
// is not part of the zone, and a missing unit, factory or tile gives false. It reads current
// positions, so it also finds units that were standing there before any trigger could report them.
bool Map_L4_2::standsInFactoryZone(int unitId, int factoryId) {
  UnitPtr unit = units.getUnitById(unitId);
  UnitPtr factory = units.getUnitById(factoryId);
  if (!unit || !factory) return false;
  const int fx = factory->getX();
  const int fy = factory->getY();
  if (!tiles.getTileAt(fx, fy)) return false;
  const int ux = unit->getX();
  const int uy = unit->getY();
  // Offset rows: odd rows lean right, even rows lean left.
  const int lean = (fy % 2 != 0) ? 1 : -1;
  // Four neighbours are the same for every row; the last two depend on the lean. For a factory at
  // (10, 7) the row is odd and they are (11, 6) and (11, 8); for one at (10, 6) they are (9, 5)
  // and (9, 7).
  const Waypoint zone[6] = {{fx - 1, fy},        {fx + 1, fy},    {fx, fy - 1},
                            {fx, fy + 1},        {fx + lean, fy - 1}, {fx + lean, fy + 1}};
  for (const Waypoint& t : zone) {
    if (t.x == ux && t.y == uy) return true;
  }
  return false;
}

// The same test as for a Comet, with a log entry when it succeeds.
bool Map_L4_2::checkForEngineerInFactoryZone(int engineerId, int factoryId) {
  if (!standsInFactoryZone(engineerId, factoryId)) return false;
  sm.log("###################################################_______Engineer in FactoryZone!");
  return true;
}

bool Map_L4_2::checkForCometInFactoryZone(int cometId, int factoryId) {
  return standsInFactoryZone(cometId, factoryId);
}

// Counts the repair, hands the factory to the repair cutscene and then offers the factory to
// Comets already beside it. Those Comets would otherwise wait in vain, because an enter trigger
// reports a move into the area and they have already made theirs.
void Map_L4_2::onEngineerEnterFactoryArea(int unitId, int factoryId) {
  utils.disablePlayerInteraction();
  if (units.getUnitById(unitId) && units.getUnitById(factoryId)) {
    incrementFactoriesRepaired();
    // Must be set before the repair scene is queued: the scene reads the factory from this slot
    // and returns at once when it is UNSET.
    setFactoryUnitIdForCutscene(factoryId);
    utils.incrementMissionProgress(missionIds::REPAIR_FACTORIES);
    utils.missionProgressFunction(missionIds::REPAIR_FACTORIES,
                                  cutscene("showRepairFactoriesMissionAccomplishment",
                                           &Map_L4_2::showRepairFactoriesMissionAccomplishment));
    // In the player's turn this plays before it returns, so the factory below is repaired.
    utils.addCutsceneToQueue(cutscene("startEngineerRepairsFactoryCutscene",
                                      &Map_L4_2::startEngineerRepairsFactoryCutscene));
    // A copy, so that the loop keeps its own list while the calls inside it may play whole
    // cutscenes.
    const engine::IntList comets = _playerConvoyCometTankUnits;
    for (int cometId : comets) {
      if (!checkForCometInFactoryZone(cometId, factoryId)) continue;
      // Called as if the area trigger had fired. The -1 values and the false fill parameters the
      // handlers do not read; the unit id is the one they use.
      if (factoryId == PLAYER_TANK_FACTORY_ONE_UNIT_ID) {
        onCometEnterFactoryOneArea(-1, -1, -1, -1, cometId, false);
      } else {
        onCometEnterFactoryTwoArea(-1, -1, -1, -1, cometId, false);
      }
    }
  }
  utils.enablePlayerInteraction();
}

void Map_L4_2::onEngineerEnterFactoryOneArea(int engineerId) {
  onEngineerEnterFactoryArea(engineerId, PLAYER_TANK_FACTORY_ONE_UNIT_ID);
}

void Map_L4_2::onEngineerEnterFactoryTwoArea(int engineerId) {
  onEngineerEnterFactoryArea(engineerId, PLAYER_TANK_FACTORY_TWO_UNIT_ID);
}

void Map_L4_2::showRepairFactoriesMissionAccomplishment() {
  // Does nothing while a factory is still to be repaired, so it may be run after any repair.
  if (factoriesRepaired < FACTORY_UNITS_TO_REPAIR) return;
  // With the repairs counted, the engineer's moves on foot and by truck no longer lead to
  // anything, and an attack on the engineer needs no warning. The status set below also makes
  // onEngineerUnitDestroyed return early from then on.
  sm.removeTrigger("onEngineerMoved");
  sm.removeTrigger("onInfantryMountMoved");
  sm.removeTrigger("showAttackedWarningForEngineer");
  utils.setMissionStatus(missionIds::REPAIR_FACTORIES, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Comet refit: a Comet beside a repaired factory is supplied by it
// =============================================================================================

void Map_L4_2::onCometEnterFactoryOneArea(int, int, int, int, int unitId, bool) {
  refitCometAtFactory(unitId, PLAYER_TANK_FACTORY_ONE_UNIT_ID);
}

void Map_L4_2::onCometEnterFactoryTwoArea(int, int, int, int, int unitId, bool) {
  refitCometAtFactory(unitId, PLAYER_TANK_FACTORY_TWO_UNIT_ID);
}

// Starts a refit if the Comet and factory exist, the factory is repaired and the Comet has not
// been refitted. Otherwise it leaves the triggers and counts as they are, so a Comet driving up to
// a broken factory can simply try again later.
void Map_L4_2::refitCometAtFactory(int cometId, int factoryId) {
  if (!units.getUnitById(cometId) || !units.getUnitById(factoryId)) return;
  if (!checkForRepairedFactory(factoryId) || checkForUpgradedComet(cometId)) return;
  // One refit at a time: the hand-over ids are single slots.
  sm.removeTrigger("onCometEnterFactoryOneArea");
  sm.removeTrigger("onCometEnterFactoryTwoArea");
  // The count rises here, while the id joins _playerUpgradedCometTankUnits only when the scene
  // plays. Until then checkForUpgradedComet still answers false and the Comet keeps its slowdown.
  incrementCometTankUnitsUpgraded();
  utils.incrementMissionProgress(missionIds::UPGRADE_COMET_TANKS);
  utils.missionProgressFunction(missionIds::UPGRADE_COMET_TANKS,
                                cutscene("showUpgradeCometMissionAccomplishment",
                                         &Map_L4_2::showUpgradeCometMissionAccomplishment));
  // Both slots are filled before the scene is queued, because it returns at once if either is
  // UNSET. They are also saved, which lets loadValues start an interrupted refit again.
  setCometUnitIdForUpgradeCutscene(cometId);
  setFactoryUnitIdForUpgradeCutscene(factoryId);
  utils.addCutsceneToQueue(cutscene("startUpgradeCometCutscene",
                                    &Map_L4_2::startUpgradeCometCutscene));
}

void Map_L4_2::showUpgradeCometMissionAccomplishment() {
  // The target is the number of Comets still to count, not the original four: after one loss the
  // third refit completes the mission.
  if (cometTankUnitsUpgraded < cometTankUnitsLeftForUpgrade) return;
  // After a refit these are already gone. When startMission runs this because the count was
  // complete on opening, they can still be in place and are removed here.
  sm.removeTrigger("onCometEnterFactoryOneArea");
  sm.removeTrigger("onCometEnterFactoryTwoArea");
  utils.setMissionStatus(missionIds::UPGRADE_COMET_TANKS, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Losses and the factories' buttons
// =============================================================================================

void Map_L4_2::onUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int templateId = unit->getTemplateId();
  // The convoy's id list covers the engineer on foot and on a truck. An emplacement has an id
  // outside that list, so it is recognised by its template together with the convoy's squad
  // number. A convoy Comet enters the first branch and leaves it without effect, since its loss
  // has a trigger of its own.
  if (checkForConvoyUnit(unit->getId())) {
    if (templateId == Units::L_INFANTRY_ENGINEER_FACTORY ||
        templateId == Units::L_TRUCK_INFANTRY_MOUNT) {
      onEngineerUnitDestroyed(unit);
    }
  } else if (isEmplacement(templateId) && unit->getSquadId() == PLAYER_CONVOY_SQUAD_ID) {
    onEngineerUnitDestroyed(unit);
  }
}

// Once both factories are repaired the engineer may fall.
void Map_L4_2::onEngineerUnitDestroyed(const UnitPtr&) {
  // The repair mission decides, not the protection mission: after the engineer has reached the
  // city, the map can still be lost here until the factories are done.
  if (sm.getMissionStatus(missionIds::REPAIR_FACTORIES) == MissionStatus::ACCOMPLISHED) return;
  // A protection mission already completed by reaching the city keeps that status, although the
  // map is lost all the same.
  if (sm.getMissionStatus(missionIds::PROTECT_ENGINEERS) != MissionStatus::ACCOMPLISHED) {
    utils.setMissionStatus(missionIds::PROTECT_ENGINEERS, MissionStatus::FAILED);
  }
  transitionToFail();
}

// Lowers two targets independently, depending on how far the Comet had come. One lost on the road
// lowers both. One lost in the city before its refit lowers only the refit target, and one lost
// after its refit lowers neither.
void Map_L4_2::onCometUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  const int id = unit->getId();
  if (!checkForCometTanksEscorted(id)) {
    decrementCometTankUnitsLeftForEscort();
    // The maximum is lowered before the progress function runs, because
    // showConvoyUnitLossMissionProgress compares the arrivals with the mission's maximum.
    sm.setMaxMissionProgress(missionIds::ESCORT_COMET_TANKS, cometTankUnitsLeftForEscort);
    utils.missionProgressFunction(missionIds::ESCORT_COMET_TANKS,
                                  cutscene("showConvoyUnitLossMissionProgress",
                                           &Map_L4_2::showConvoyUnitLossMissionProgress));
  }
  if (!checkForUpgradedComet(id)) {
    decrementCometTankUnitsLeftForUpgrade();
    // Before the refit mission opens only the count is lowered; startMission later turns it into
    // the target. Once the mission is over, its maximum is left alone.
    if (sm.getMissionStatus(missionIds::UPGRADE_COMET_TANKS) == MissionStatus::IN_PROGRESS) {
      sm.setMaxMissionProgress(missionIds::UPGRADE_COMET_TANKS, cometTankUnitsLeftForUpgrade);
      utils.missionProgressFunction(missionIds::UPGRADE_COMET_TANKS,
                                    cutscene("showUpgradeCometLossMissionProgress",
                                             &Map_L4_2::showUpgradeCometLossMissionProgress));
    }
  }
}

void Map_L4_2::showConvoyUnitLossMissionProgress() {
  // A loss can end the escort either way. If the last Comet is destroyed before any arrives, none
  // is left and the map is lost. If three of four have arrived and the fourth falls, the target
  // drops to 3 and the escort is complete.
  if (cometTankUnitsLeftForEscort < 1) {
    utils.setMissionStatus(missionIds::ESCORT_COMET_TANKS, MissionStatus::FAILED);
    transitionToFail();
  } else if (cometTanksEscorted >= sm.getMaxMissionProgress(missionIds::ESCORT_COMET_TANKS)) {
    utils.setMissionStatus(missionIds::ESCORT_COMET_TANKS, MissionStatus::ACCOMPLISHED);
    checkForVictory();
  }
}

void Map_L4_2::showUpgradeCometLossMissionProgress() {
  // With two of four Comets refitted, losing a third leaves a target of 3 and the mission goes on;
  // losing the fourth lowers it to 2 and completes it. At zero the map is lost, which is also the
  // case startMission reports when every Comet fell before the refit opened.
  if (cometTankUnitsLeftForUpgrade <= 0) {
    utils.setMissionStatus(missionIds::UPGRADE_COMET_TANKS, MissionStatus::FAILED);
    transitionToFail();
  } else if (cometTankUnitsUpgraded >=
             sm.getMaxMissionProgress(missionIds::UPGRADE_COMET_TANKS)) {
    utils.setMissionStatus(missionIds::UPGRADE_COMET_TANKS, MissionStatus::ACCOMPLISHED);
    checkForVictory();
  }
}

// A broken factory offers nothing to press.
void Map_L4_2::onFactoryUnitSelected(const UnitPtr& unit) {
  // The repaired list decides, and it is filled by the repair scene, so the buttons of a factory
  // become usable after that scene has supplied it.
  if (!unit || checkForRepairedFactory(unit->getId())) return;
  sm.disableAllInteractionButtons();
}

// Runs for every tank factory of the player, repaired or not. It undoes the lock set on selection,
// so both triggers have to stay registered together.
void Map_L4_2::onFactoryDeselected(const UnitPtr&) { sm.enableAllInteractionButtons(); }

// =============================================================================================
// Attack waves: a round schedule of ground and plane waves onto the city
// =============================================================================================

void Map_L4_2::onEnemyTurnStart(int, int, int) {
  // The schedule runs on the shifted round number, and each line tests it independently, so
  // several waves can come in one turn. The order of the lines decides who gets the last places
  // under the cap.
  const int n = sm.getCurrentRound() + GAME_ROUND_OFFSET;
  if (n % ENEMY_ATTACKER_WAVE_SPAWN_INTERVAL_NORMAL == 0) {
    spawnEnemyAttackerWave(enemyAttackerWaveSouthWest);
  }
  if (n % ENEMY_ATTACKER_WAVE_SPAWN_INTERVAL_SHORT == 0) {
    spawnEnemyAttackerWave(enemyAttackerWaveNorth);
  }
  if (n % ENEMY_ATTACKER_WAVE_SPAWN_INTERVAL_LONG == 0) {
    spawnEnemyAttackerWave(enemyAttackerWaveEast);
    spawnEnemyAttackerWave(enemyAttackerWaveSouthEast);
  }
  if (n % AIRCRAFT_WAVE_SPAWN_INTERVAL == 0) spawnEnemyPlaneWave(enemyPlaneAttackerWaveNorth);
  // One more than the northern interval, so the two plane waves drift apart and rarely meet. With
  // an interval of 4, for example, the north would come at 4, 8 and 12, the south at 5, 10 and 15,
  // and both at 20.
  if (n % (AIRCRAFT_WAVE_SPAWN_INTERVAL + 1) == 0) {
    spawnEnemyPlaneWave(enemyPlaneAttackerWaveSouth);
  }
  // Once the cap is reached no further row could be placed, so the schedule ends. The units
  // already on the map are still counted by onEnemyUnitDestroyed.
  if (enemyUnitsSpawned >= ENEMY_ATTACKERS_TO_DEFEAT) sm.removeTrigger("onEnemyTurnStart");
}

// Only units the engine placed count toward the cap, or the kill target could not be met.
void Map_L4_2::spawnEnemyAttackerWave(std::span<const ShortSpawnRow> unitTable) {
  // The id is read once and serves all rows and orders of this wave; it moves on at the end, so
  // the next wave gets a squad and orders of its own.
  const int squadId = enemyAttackWaveGeneratedSquadId;
  bool eastern = false;
  for (const ShortSpawnRow& row : unitTable) {
    // Checked before each row, so a wave can be cut in the middle: with one place left, its first
    // row appears and the rest is dropped.
    if (enemyUnitsSpawned >= ENEMY_ATTACKERS_TO_DEFEAT) break;
    UnitPtr unit = sm.spawnUnit(AI_ID, row.templateId, row.tileX, row.tileY, squadId);
    if (!unit) continue;
    // The armoured car marks the eastern wave, whose table is the only one with this template. One
    // placed car redirects the whole squad, including units spawned before it.
    if (unit->getTemplateId() == Units::X_TANK_ARMORED_CAR) {
      sm.log("#########################################################____EAST!");
      eastern = true;
    }
    incrementEnemyUnitsSpawned();
  }
  if (!eastern) {
    // The squad marches on the city and may attack on the way, then gets an attack order on the
    // same centre with a smaller radius, 3 instead of 5.
    const int move = sm.addOrder(squadId, CITY_X, CITY_Y, -1, 5, AiOrder::MOVE);
    sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
    sm.addOrder(squadId, CITY_X, CITY_Y, -1, 3, AiOrder::ATTACK);
  } else {
    sm.log("#########################################################____AIRFIELD!!");
    const int move = sm.addOrder(squadId, -1, -1, PLAYER_AIRFIELD_UNIT_ID, 3, AiOrder::MOVE);
    sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
    sm.addOrder(squadId, -1, -1, PLAYER_AIRFIELD_UNIT_ID, 2, AiOrder::ATTACK);
    // Added after the two airfield orders, so the eastern squad also has the city as a target.
    sm.addOrder(squadId, CITY_X, CITY_Y, -1, 3, AiOrder::ATTACK);
  }
  // Ground and plane waves draw from the same counter, so no two waves share a squad id and the
  // orders of one do not reach the other.
  incrementEnemyAttackWaveGeneratedSquadId();
}

// Planes never share a tile: a taken one skips its row.
void Map_L4_2::spawnEnemyPlaneWave(std::span<const ShortSpawnRow> unitTable) {
  const int squadId = enemyAttackWaveGeneratedSquadId;
  for (const ShortSpawnRow& row : unitTable) {
    if (units.getUnitAt(row.tileX, row.tileY)) continue;
    // Skipping has the same effect as stopping here, because the number spawned does not fall
    // during the loop.
    if (enemyUnitsSpawned >= ENEMY_ATTACKERS_TO_DEFEAT) continue;
    // Counted only when the spawn succeeded, as for ground units, since each counted unit must be
    // one that can be destroyed.
    if (sm.spawnUnit(AI_ID, row.templateId, row.tileX, row.tileY, squadId)) {
      incrementEnemyUnitsSpawned();
    }
  }
  // Planes get a single move order to the city; its two flags make them fight on the way and
  // search the area afterwards. Unlike the ground waves they receive no separate attack order.
  const int move = sm.addOrder(squadId, CITY_X, CITY_Y, -1, 2, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  incrementEnemyAttackWaveGeneratedSquadId();
}

// The engine's count rules; placed squads (below the first wave id) never count.
void Map_L4_2::onEnemyUnitDestroyed(const UnitPtr& unit) {
  // Wave ids start at ENEMY_ATTACKER_INIT_SQUAD_ID and go up, so comparing with the first one is
  // enough to tell a wave unit from a placed one.
  if (!unit || unit->getSquadId() < ENEMY_ATTACKER_INIT_SQUAD_ID) return;
  setEnemyUnitsDestroyed(enemyUnitsDestroyed + 1);
  utils.incrementMissionProgress(missionIds::DESTROY_ENEMY_ATTACKERS);
  // The mission's own progress replaces the number just set, so the win test below, the mission
  // and the saved value all work with one count.
  setEnemyUnitsDestroyed(sm.getMissionProgress(missionIds::DESTROY_ENEMY_ATTACKERS));
  if (enemyUnitsDestroyed >= ENEMY_ATTACKERS_TO_DEFEAT) {
    // Later kills no longer change the count once the target is reached.
    sm.removeTrigger("onEnemyUnitDestroyed");
    utils.setMissionStatus(missionIds::DESTROY_ENEMY_ATTACKERS, MissionStatus::ACCOMPLISHED);
    // The target is tested first, so the kill that wins is handled as the accomplishment even when
    // its number divides by 5. Below the target the progress is shown after 5, 10, 15 kills and so
    // on.
    checkForVictory();
  } else if (enemyUnitsDestroyed % 5 == 0) {
    utils.infiniteMissionProgressFunction(missionIds::DESTROY_ENEMY_ATTACKERS);
  }
}

// =============================================================================================
// Cutscenes
// =============================================================================================

void Map_L4_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR3, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR4, 2);
  sm.wait(0.5);
  // Both factories are marked while the next subtitle is shown and are cleared together after it.
  sm.showMarkerAt(FACTORY_ONE_AREA_X, FACTORY_ONE_AREA_Y);
  sm.showMarkerAt(FACTORY_TWO_AREA_X, FACTORY_TWO_AREA_Y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR5, 4);
  utils.hideAllMarkers();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR6, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR7, 4);
  sm.wait(0.5);
  sm.moveCameraEx(18, 7, kZoom, 1, true);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_INTRO_FLAVOR8, 3);
  utils.endCutscene();
  // Only these two missions open at the start. The escort and the engineer's protection follow
  // with the convoy, the repair and the refit when the engineer reaches the city.
  startMission(missionIds::DESTROY_ENEMY_ATTACKERS);
  startMission(missionIds::PROTECT_AIRFIELD);
}

void Map_L4_2::startConvoyArrivalCutscene() {
  utils.startCutscene();
  // The arrival area is uncovered before the camera goes there, and the convoy is spawned after
  // that, so the player sees it drive in.
  sm.revealFogOfWar(2, 18, 2, true);
  sm.moveCameraEx(2, 18, kZoom, 2, true);
  spawnPlayerConvoySquad(playerConvoySquad);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_CONVOY_ARRIVAL_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_CONVOY_ARRIVAL_FLAVOR2, 3);
  // The engineer's list was filled by the spawn just above. If the engineer was not placed or is
  // gone, the scene goes on without the marker.
  if (!_playerConvoyEngineerUnits.empty()) {
    if (UnitPtr engineer = units.getUnitById(_playerConvoyEngineerUnits.front())) {
      sm.showMarkerAt(engineer->getX(), engineer->getY());
    }
  }
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_CONVOY_ARRIVAL_FLAVOR3, 3);
  utils.hideAllMarkers();
  utils.endCutscene();
  // Opened after the spawn, so both missions refer to units already on the map. Opening the escort
  // also makes the status test in onTurnStart fail from now on.
  startMission(missionIds::ESCORT_COMET_TANKS);
  startMission(missionIds::PROTECT_ENGINEERS);
}

// Played at once when the engineer reaches the city, not through the queue.
void Map_L4_2::startEngineerEnterCityCutscene() {
  utils.startCutscene();
  sm.moveCameraEx(CITY_X, CITY_Y, kZoom, 1, true);
  sm.showMarkerAt(FACTORY_ONE_AREA_X, FACTORY_ONE_AREA_Y);
  sm.showMarkerAt(FACTORY_TWO_AREA_X, FACTORY_TWO_AREA_Y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_CONVOY_ENTER_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_CONVOY_ENTER_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_CONVOY_ENTER_FLAVOR3, 4);
  utils.hideAllMarkers();
  utils.endCutscene();
  // Opened after the scene, and here because the engineer's arrival is what makes repair possible.
  // The refit may be lost in the second call if no Comet is left to refit.
  startMission(missionIds::REPAIR_FACTORIES);
  startMission(missionIds::UPGRADE_COMET_TANKS);
}

void Map_L4_2::startCometUnitsEnterCityCutscene() {
  utils.startCutscene();
  // The last Comet can arrive before or after the engineer, and the text depends on which came
  // first.
  if (sm.getMissionStatus(missionIds::PROTECT_ENGINEERS) == MissionStatus::ACCOMPLISHED) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_TANK_ARRIVAL_FLAVOR1, 4);
  } else {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_TANK_ARRIVAL_FLAVOR2, 5);
  }
  utils.endCutscene();
}

// The engineer supplies the factory; the factory then holds a full load.
void Map_L4_2::startEngineerRepairsFactoryCutscene() {
  // An UNSET slot means there is nothing to repair, so running the scene a second time after it
  // has finished does no harm.
  if (factoryUnitIdForCutscene == UNSET) return;
  const int factoryId = factoryUnitIdForCutscene;
  const int engineerId = engineerUnitIdForCutscene;
  UnitPtr factory = units.getUnitById(factoryId);
  if (!factory) {
    // Held over to a later turn and the factory fell meanwhile: nothing to repair.
    resetFactoryUnitIdForCutscene();
    return;
  }
  const int fx = factory->getX();
  const int fy = factory->getY();
  // Both units are held for the length of the scene and released near its end. The early returns
  // above come before this point, so they have nothing to release.
  sm.retainUnit(factoryId);
  sm.retainUnit(engineerId);
  utils.startCutscene();
  sm.moveCameraEx(fx, fy, kZoom, 1, true);
  UnitPtr engineer = units.getUnitById(engineerId);
  if (engineer) {
    // An engineer still riding is switched out of the truck first, since it is the engineer's
    // supplier component that is used next.
    if (engineer->getTemplateId() == Units::L_TRUCK_INFANTRY_MOUNT) {
      sm.switchUnit(engineerId, 0, true);
    }
    // Switched on just for this supply and off again below, so the engineer cannot supply outside
    // the scene.
    sm.enableComponent(engineerId, ComponentType::SUPPLIER, 1);
    sm.supplyUnitEx(engineerId, factoryId, true);
  }
  // Sets the full load outright, whatever the supply transferred. It also happens when the
  // engineer is gone, so a repair already counted ends with a filled factory.
  if (UnitPtr f = units.getUnitById(factoryId)) f->setSupplyLoad(FACTORY_MAX_SUPPLY_LOAD);
  if (engineer) sm.disableComponent(engineerId, ComponentType::SUPPLIER, 1);
  // From here on checkForRepairedFactory answers true for this factory: its buttons work and
  // Comets beside it can be refitted.
  _playerRepairedFactoryUnits.push_back(factoryId);
  storeIntList("_playerRepairedFactoryUnits", _playerRepairedFactoryUnits);
  // The texts about the work still ahead are left out after the last factory. If two are required,
  // the first repair makes the list 1 long and shows them, the second makes it 2 and does not.
  if (_playerRepairedFactoryUnits.size() < static_cast<std::size_t>(FACTORY_UNITS_TO_REPAIR)) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_REPAIR_FACTORY_FLAVOR1, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_REPAIR_FACTORY_FLAVOR2, 2);
  }
  sm.releaseUnit(factoryId);
  sm.releaseUnit(engineerId);
  // Cleared at the end, so that a save made during the scene still holds the factory and
  // loadValues can queue the repair again.
  resetFactoryUnitIdForCutscene();
  utils.endCutscene();
}

// The factory supplies the Comet and brings it to its refitted values.
void Map_L4_2::startUpgradeCometCutscene() {
  // Both slots must be filled; one alone does not describe a refit.
  if (cometUnitIdForUpgradeCutscene == UNSET || factoryUnitIdForUpgradeCutscene == UNSET) return;
  const int cometId = cometUnitIdForUpgradeCutscene;
  const int factoryId = factoryUnitIdForUpgradeCutscene;
  UnitPtr factory = units.getUnitById(factoryId);
  UnitPtr comet = units.getUnitById(cometId);
  if (!factory || !comet) {
    // Held over and one of the two fell meanwhile: the areas come back for the others.
    if (sm.getMissionStatus(missionIds::UPGRADE_COMET_TANKS) != MissionStatus::ACCOMPLISHED) {
      addFactoryAreaTriggers();
    }
    setCometUnitIdForUpgradeCutscene(UNSET);
    setFactoryUnitIdForUpgradeCutscene(UNSET);
    return;
  }
  const int fx = factory->getX();
  const int fy = factory->getY();
  sm.retainUnit(cometId);
  sm.retainUnit(factoryId);
  utils.startCutscene();
  sm.moveCameraEx(fx, fy, kZoom, 1, true);
  // Lowers the fuel by a tenth, 50 to 45 for example, so that even a full tank has room for the
  // supply that follows. The final value is set afterwards in any case.
  if (UnitPtr c = units.getUnitById(cometId)) c->setFuel(c->getFuel() * 0.9);
  sm.supplyUnitEx(factoryId, cometId, true);
  if (UnitPtr c = units.getUnitById(cometId)) {
    // Health, ammunition and fuel are set outright after the supply, so the result does not depend
    // on how damaged or empty the Comet was.
    c->setHealth(COMET_MAX_HEALTH);
    c->setAmmo(COMET_MAX_AMMO);
    c->setFuel(COMET_MAX_FUEL);
  }
  // Ends the slowdown of this Comet from the next turn on and keeps its later loss from lowering
  // the refit target.
  _playerUpgradedCometTankUnits.push_back(cometId);
  storeIntList("_playerUpgradedCometTankUnits", _playerUpgradedCometTankUnits);
  // The areas come back only while Comets remain to be refitted: with four left, after the first,
  // second and third refit but not after the fourth. Without this no further Comet could start
  // one, because refitCometAtFactory removed the triggers.
  if (static_cast<int>(_playerUpgradedCometTankUnits.size()) < cometTankUnitsLeftForUpgrade) {
    utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_UPGRADE_TANK_FLAVOR1, 3);
    utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_UPGRADE_TANK_FLAVOR2, 2);
    addFactoryAreaTriggers();
  }
  utils.endCutscene();
  sm.releaseUnit(cometId);
  sm.releaseUnit(factoryId);
  // Cleared last, for the same reason as the repair slot: a filled slot tells loadValues that the
  // refit has not finished.
  setCometUnitIdForUpgradeCutscene(UNSET);
  setFactoryUnitIdForUpgradeCutscene(UNSET);
}

// =============================================================================================
// Victory
// =============================================================================================

// The engineers' mission takes no part: it has done its work once the factories stand.
void Map_L4_2::checkForVictory() {
  // Called whenever one of these four missions completes, in whatever order they do. It returns
  // until the last of them is accomplished.
  for (int id : {missionIds::DESTROY_ENEMY_ATTACKERS, missionIds::ESCORT_COMET_TANKS,
                 missionIds::REPAIR_FACTORIES, missionIds::UPGRADE_COMET_TANKS}) {
    if (sm.getMissionStatus(id) != MissionStatus::ACCOMPLISHED) return;
  }
  // The airfield can only be judged at the end: if it has not been lost by the time the map is
  // won, its protection counts as accomplished.
  if (sm.getMissionStatus(missionIds::PROTECT_AIRFIELD) != MissionStatus::FAILED) {
    utils.setMissionStatus(missionIds::PROTECT_AIRFIELD, MissionStatus::ACCOMPLISHED);
  }
  // Queued instead of played at once, so scenes already waiting come first.
  utils.addCutsceneToQueue(cutscene("startVictoryCutscene", &Map_L4_2::startVictoryCutscene));
}

void Map_L4_2::startVictoryCutscene() {
  if (!beginEnding(Ending::Victory)) return;  // a defeat came first
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_VICTORY_FLAVOR1, 2);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_VICTORY_FLAVOR2, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_L4_2_VICTORY_FLAVOR3, 3);
  utils.endCutscene();
  // Input is switched off again after the cutscene has ended, so that no order can be given before
  // the game is closed.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat
// =============================================================================================

void Map_L4_2::onAirfieldDestroyed() {
  // A secondary loss: the map goes on, and checkForVictory leaves the FAILED status as it is.
  sm.removeTrigger("onAirfieldDestroyed");
  utils.setMissionStatus(missionIds::PROTECT_AIRFIELD, MissionStatus::FAILED);
}

// =============================================================================================
// Developer aids (called from nowhere)
// =============================================================================================

void Map_L4_2::removeSquads(const std::vector<int>& unitIds) { utils.removeSquad(unitIds); }

void Map_L4_2::testing() { sm.spawnUnit(PLAYER_ID, Units::GOD_ALMIGHTY, 1, 1, 0); }

// =============================================================================================
// Saved values
// =============================================================================================

void Map_L4_2::storeValues() {
  // Seeds each value in memory and in the save together for a new game. The keys must be the same
  // as in loadValues and in the setters, or a value would be read from a place nobody updates.
  enemyAttackWaveGeneratedSquadId =
      storeValue("enemyAttackWaveGeneratedSquadId", ENEMY_ATTACKER_INIT_SQUAD_ID);
  enemyUnitsDestroyed = storeValue("enemyUnitsDestroyed", 0);
  enemyUnitsSpawned = storeValue("enemyUnitsSpawned", 0);
  cometTankUnitsLeftForEscort =
      storeValue("cometTankUnitsLeftForEscort", NUMBER_OF_COMET_TANK_UNITS);
  cometTankUnitsLeftForUpgrade =
      storeValue("cometTankUnitsLeftForUpgrade", NUMBER_OF_COMET_TANK_UNITS);
  cometTankUnitsUpgraded = storeValue("cometTankUnitsUpgraded", 0);
  factoriesRepaired = storeValue("factoriesRepaired", 0);
  cometTanksEscorted = storeValue("cometTanksEscorted", 0);
  cityArrivalCutsceneShown = storeValue("cityArrivalCutsceneShown", false);
  engineerUnitIdForCutscene = storeValue("engineerUnitIdForCutscene", int{UNSET});
  factoryUnitIdForCutscene = storeValue("factoryUnitIdForCutscene", int{UNSET});
  engineerUnitsLeft = storeValue("engineerUnitsLeft", NUMBER_OF_ENGINEER_UNITS);
  cometUnitIdForUpgradeCutscene = storeValue("cometUnitIdForUpgradeCutscene", int{UNSET});
  factoryUnitIdForUpgradeCutscene = storeValue("factoryUnitIdForUpgradeCutscene", int{UNSET});
  // The lists are emptied and then stored, so the save holds an empty list under each key before
  // the first unit is added.
  _playerConvoyUnits.clear();
  _playerConvoyEngineerUnits.clear();
  _playerConvoyCometTankUnits.clear();
  _playerCometTanksEscorted.clear();
  _playerUpgradedCometTankUnits.clear();
  _playerRepairedFactoryUnits.clear();
  storeIntList("_playerConvoyUnits", _playerConvoyUnits);
  storeIntList("_playerConvoyEngineerUnits", _playerConvoyEngineerUnits);
  storeIntList("_playerConvoyCometTankUnits", _playerConvoyCometTankUnits);
  storeIntList("_playerCometTanksEscorted", _playerCometTanksEscorted);
  storeIntList("_playerUpgradedCometTankUnits", _playerUpgradedCometTankUnits);
  storeIntList("_playerRepairedFactoryUnits", _playerRepairedFactoryUnits);
}

// Counts are read back within what the map can reach: they become mission targets
// and progress, and a damaged save must not leave a mission that can never end.
void Map_L4_2::loadValues() {
  // The lower bound matters: a wave with a squad id below the first wave id would be taken for a
  // placed squad, and its kills would not count in onEnemyUnitDestroyed.
  enemyAttackWaveGeneratedSquadId =
      readCount("enemyAttackWaveGeneratedSquadId", ENEMY_ATTACKER_INIT_SQUAD_ID,
                ENEMY_ATTACKER_INIT_SQUAD_ID, std::numeric_limits<int>::max());
  // Both counts are held to the same cap that ends spawning and wins the mission. A count above it
  // could stop the waves too early or complete the mission without the kills.
  enemyUnitsDestroyed = readCount("enemyUnitsDestroyed", 0, 0, ENEMY_ATTACKERS_TO_DEFEAT);
  enemyUnitsSpawned = readCount("enemyUnitsSpawned", 0, 0, ENEMY_ATTACKERS_TO_DEFEAT);
  cometTankUnitsLeftForEscort = readCount("cometTankUnitsLeftForEscort",
                                          NUMBER_OF_COMET_TANK_UNITS, 0,
                                          NUMBER_OF_COMET_TANK_UNITS);
  cometTankUnitsLeftForUpgrade = readCount("cometTankUnitsLeftForUpgrade",
                                           NUMBER_OF_COMET_TANK_UNITS, 0,
                                           NUMBER_OF_COMET_TANK_UNITS);
  cometTankUnitsUpgraded = readCount("cometTankUnitsUpgraded", 0, 0, COMET_TANKS_TO_UPGRADE);
  factoriesRepaired = readCount("factoriesRepaired", 0, 0, FACTORY_UNITS_TO_REPAIR);
  cometTanksEscorted = readCount("cometTanksEscorted", 0, 0, NUMBER_OF_COMET_TANK_UNITS);
  // The flag and the unit ids are read as they are; they are not counts, so there is no range to
  // hold them to.
  cityArrivalCutsceneShown = readValue<bool>("cityArrivalCutsceneShown");
  engineerUnitIdForCutscene = readValue<int>("engineerUnitIdForCutscene");
  factoryUnitIdForCutscene = readValue<int>("factoryUnitIdForCutscene");
  engineerUnitsLeft = readCount("engineerUnitsLeft", NUMBER_OF_ENGINEER_UNITS, 0,
                                NUMBER_OF_ENGINEER_UNITS);
  cometUnitIdForUpgradeCutscene = readValue<int>("cometUnitIdForUpgradeCutscene");
  factoryUnitIdForUpgradeCutscene = readValue<int>("factoryUnitIdForUpgradeCutscene");
  _playerConvoyUnits = readIntList("_playerConvoyUnits");
  _playerConvoyEngineerUnits = readIntList("_playerConvoyEngineerUnits");
  _playerConvoyCometTankUnits = readIntList("_playerConvoyCometTankUnits");
  _playerCometTanksEscorted = readIntList("_playerCometTanksEscorted");
  _playerUpgradedCometTankUnits = readIntList("_playerUpgradedCometTankUnits");
  _playerRepairedFactoryUnits = readIntList("_playerRepairedFactoryUnits");
  // A supply cutscene cut short by the save has left the queue while it still
  // holds its hand-over ids: it plays again, or the factory or the Comet would
  // wait forever. One still waiting comes back with the saved queue instead.
  if (factoryUnitIdForCutscene != UNSET) {
    utils.addCutsceneToQueue(cutscene("startEngineerRepairsFactoryCutscene",
                                      &Map_L4_2::startEngineerRepairsFactoryCutscene));
  }
  // Testing the Comet's slot is enough here, because the scene checks both slots itself and
  // returns if the factory's is UNSET.
  if (cometUnitIdForUpgradeCutscene != UNSET) {
    utils.addCutsceneToQueue(cutscene("startUpgradeCometCutscene",
                                      &Map_L4_2::startUpgradeCometCutscene));
  }
}

// Like the other setters, it changes the member and the saved value in one step. Outside
// storeValues and loadValues, these scalar members should be changed through their setters, or a
// reload would bring back the old value.
void Map_L4_2::setEnemyAttackWaveGeneratedSquadId(int value) {
  writeThrough("enemyAttackWaveGeneratedSquadId", enemyAttackWaveGeneratedSquadId, value);
}
void Map_L4_2::setEnemyUnitsDestroyed(int value) {
  writeThrough("enemyUnitsDestroyed", enemyUnitsDestroyed, value);
}
void Map_L4_2::setEnemyUnitsSpawned(int value) {
  writeThrough("enemyUnitsSpawned", enemyUnitsSpawned, value);
}
// Held at zero: one more loss at 0 gives -1 and is stored as 0, which is still within the range
// loadValues accepts.
void Map_L4_2::setCometTankUnitsLeftForEscort(int value) {
  writeThrough("cometTankUnitsLeftForEscort", cometTankUnitsLeftForEscort, std::max(value, 0));
}
// Stored without a lower limit, which is why the code that reads it tests for zero or less.
void Map_L4_2::setCometTankUnitsLeftForUpgrade(int value) {
  writeThrough("cometTankUnitsLeftForUpgrade", cometTankUnitsLeftForUpgrade, value);
}
// Capped at the same limit loadValues applies, so a stored count comes back unchanged.
void Map_L4_2::setCometTankUnitsUpgraded(int value) {
  writeThrough("cometTankUnitsUpgraded", cometTankUnitsUpgraded,
               std::min(value, COMET_TANKS_TO_UPGRADE));
}
void Map_L4_2::setFactoriesRepaired(int value) {
  writeThrough("factoriesRepaired", factoriesRepaired, std::min(value, FACTORY_UNITS_TO_REPAIR));
}
void Map_L4_2::setCometTanksEscorted(int value) {
  writeThrough("cometTanksEscorted", cometTanksEscorted, value);
}
void Map_L4_2::setCityArrivalCutsceneShown(bool value) {
  writeThrough("cityArrivalCutsceneShown", cityArrivalCutsceneShown, value);
}
void Map_L4_2::setEngineerUnitIdForCutscene(int value) {
  writeThrough("engineerUnitIdForCutscene", engineerUnitIdForCutscene, value);
}
void Map_L4_2::setFactoryUnitIdForCutscene(int value) {
  writeThrough("factoryUnitIdForCutscene", factoryUnitIdForCutscene, value);
}
// UNSET is the value the repair scene and loadValues read as no repair waiting.
void Map_L4_2::resetFactoryUnitIdForCutscene() { setFactoryUnitIdForCutscene(UNSET); }
void Map_L4_2::setEngineerUnitsLeft(int value) {
  writeThrough("engineerUnitsLeft", engineerUnitsLeft, value);
}
void Map_L4_2::setCometUnitIdForUpgradeCutscene(int value) {
  writeThrough("cometUnitIdForUpgradeCutscene", cometUnitIdForUpgradeCutscene, value);
}
void Map_L4_2::setFactoryUnitIdForUpgradeCutscene(int value) {
  writeThrough("factoryUnitIdForUpgradeCutscene", factoryUnitIdForUpgradeCutscene, value);
}

// The increments and decrements go through the setters, so the save and any limits there are
// covered without further code.
void Map_L4_2::incrementEnemyAttackWaveGeneratedSquadId() {
  setEnemyAttackWaveGeneratedSquadId(getEnemyAttackWaveGeneratedSquadId() + 1);
}
void Map_L4_2::incrementEnemyUnitsSpawned() { setEnemyUnitsSpawned(getEnemyUnitsSpawned() + 1); }
void Map_L4_2::decrementCometTankUnitsLeftForEscort() {
  setCometTankUnitsLeftForEscort(getCometTankUnitsLeftForEscort() - 1);
}
void Map_L4_2::decrementCometTankUnitsLeftForUpgrade() {
  setCometTankUnitsLeftForUpgrade(getCometTankUnitsLeftForUpgrade() - 1);
}
void Map_L4_2::incrementCometTankUnitsUpgraded() {
  setCometTankUnitsUpgraded(getCometTankUnitsUpgraded() + 1);
}
void Map_L4_2::incrementFactoriesRepaired() { setFactoriesRepaired(getFactoriesRepaired() + 1); }
void Map_L4_2::incrementCometTanksEscorted() {
  setCometTanksEscorted(getCometTanksEscorted() + 1);
}

// Ids are added to these lists and not taken out when a unit dies. onUnitDestroyed depends on
// that, since it asks about a unit that has just been destroyed.
bool Map_L4_2::checkForConvoyUnit(int unitId) const { return contains(_playerConvoyUnits, unitId); }
bool Map_L4_2::checkForConvoyEngineer(int unitId) const {
  return contains(_playerConvoyEngineerUnits, unitId);
}
bool Map_L4_2::checkForConvoyCometTank(int unitId) const {
  return contains(_playerConvoyCometTankUnits, unitId);
}
bool Map_L4_2::checkForCometTanksEscorted(int unitId) const {
  return contains(_playerCometTanksEscorted, unitId);
}
bool Map_L4_2::checkForUpgradedComet(int unitId) const {
  return contains(_playerUpgradedCometTankUnits, unitId);
}
// Takes the id of a factory, not of the engineer or a Comet. For any other unit it gives false.
bool Map_L4_2::checkForRepairedFactory(int unitId) const {
  return contains(_playerRepairedFactoryUnits, unitId);
}

// Registers the map under the same name that the constructor passes to MissionScript.
void registerMap_L4_2(engine::MapRegistry& registry) { registry.add<Map_L4_2>("Map_L4_2"); }

}  // namespace maps
