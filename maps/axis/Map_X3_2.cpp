/*
 * Runs one scripted mission from triggers that call exposed handlers by name. onGameStart sets up
 * missions, triggers, saved counters and orders, then the intro opens the search. Each arrival
 * handler removes its own trigger, spawns a group, plays a cutscene and counts a find. Destroyed
 * Allied squads pass through onEnemySquadDestroyed and a queued finishRescueMission to
 * checkForVictory, while a lost group passes through prepSquadDesroyed to the defeat. The squad
 * counters and the list of pending rescues are written to the save as they change, and loadValues
 * reads them back.
 */
#include "maps/axis/Map_X3_2.h"

#include "shared/constants.h"

namespace maps {

using engine::UnitPtr;

namespace {
// Shared by storePendingRescues and loadValues, so the list is read back under the key it was
// written to.
constexpr std::string_view kPendingRescues = "pendingRescueCompletions";
}  // namespace

Map_X3_2::Map_X3_2(const engine::EngineInterfaces& engine) : MissionScript("Map_X3_2", engine) {
  // These are the same builders that later queue or hand over the cutscenes, so the registered
  // name and the queued name cannot drift apart.
  addQueueableCutscenes({findUnitsFinishedCutscene(), finishRescueCutscene(),
                         engineerFailedCutscene()});
  // Triggers, sleep and runForPlayer refer to handlers by these strings. Renaming a handler means
  // changing the string here and at each place that asks for it.
  expose("onGameStart", &Map_X3_2::onGameStart);
  expose("loadValues", &Map_X3_2::loadValues);
  expose("startIntroCutscene", &Map_X3_2::startIntroCutscene);
  expose("onEnemySquadDestroyed", &Map_X3_2::onEnemySquadDestroyed);
  expose("onEngineerDestroyed", &Map_X3_2::onEngineerDestroyed);
  expose("prepEngineerMissionFailed", &Map_X3_2::prepEngineerMissionFailed);
  expose("onEngiInMgNest", &Map_X3_2::onEngiInMgNest);
  expose("onEngiLeftMgNest", &Map_X3_2::onEngiLeftMgNest);
  expose("startSandstormCutscene", &Map_X3_2::startSandstormCutscene);
  expose("nearOutpost", &Map_X3_2::nearOutpost);
  expose("nearEastCamp", &Map_X3_2::nearEastCamp);
  expose("nearSouthCity", &Map_X3_2::nearSouthCity);
  expose("spawnEnemyReinforcements", &Map_X3_2::spawnEnemyReinforcements);
  expose("nearEngineers", &Map_X3_2::nearEngineers);
  expose("nearNorthwestCrates", &Map_X3_2::nearNorthwestCrates);
  expose("nearStormCamp", &Map_X3_2::nearStormCamp);
  expose("nearLake", &Map_X3_2::nearLake);
  expose("onOutpostSquadDestroyed", &Map_X3_2::onOutpostSquadDestroyed);
  expose("onSouthCitySquadDestroyed", &Map_X3_2::onSouthCitySquadDestroyed);
  expose("onEngineerSquadDestroyed", &Map_X3_2::onEngineerSquadDestroyed);
  expose("onNwCrateSquadDestroyed", &Map_X3_2::onNwCrateSquadDestroyed);
  expose("onBikerSquadDestroyed", &Map_X3_2::onBikerSquadDestroyed);
  expose("onLakeSquadDestroyed", &Map_X3_2::onLakeSquadDestroyed);
  expose("onSquadDestroyed", &Map_X3_2::onSquadDestroyed);
  expose("testing", &Map_X3_2::testing);
  expose("removeSquads", &Map_X3_2::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::X_LEADER_CAR);
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X3_2::onGameStart() {
  utils.createMissions(missions);
  // The triggers are registered by name against handlers the constructor has already exposed.
  setTriggers();
  // Puts the two squad counters in the save at their starting value of 0, before any squad can be
  // destroyed and counted.
  storeValues();
  addAiOrders();
  // The outpost is handed over at its arrival, not fought for.
  utils.setIsAttackable(buildingIds::outpost, false);
  sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
  // The fixed field of the west: these storms never move.
  sm.spawnSandstorm(6, 22, 6, false, true);
  sm.spawnSandstorm(1, 26, 3, false, true);
  sm.spawnSandstorm(1, 17, 4, false, true);
  sm.spawnSandstorm(1, 6, 1, false, true);
  sm.spawnSandstorm(1, 2, 2, false, true);
  sm.gainGold(0, 500);
  sm.sleep(0, "startIntroCutscene");
}

void Map_X3_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // prepSquadDesroyed and transitionToFail remove it
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning",
                                 "showAttackedWarning");
  // The third argument is a unit id, and -1 names no particular one: here the template picks out
  // the leader car. The nest triggers of onEngiInMgNest pass a real id in the same place.
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);

  // An arrival area is one trigger grown by further calls under the same id. This one starts at
  // (18, 26), then takes the line to (22, 17) and the line from (23, 17) to (26, 17). Because they
  // share the id, a single removeTrigger in the handler retires the whole area.
  sm.addOnEnterTileTrigger(18, 26, 0, -1, -1, true, "nearOutpost", "nearOutpost");
  sm.addTriggerLine("nearOutpost", 18, 26, 22, 17);
  sm.addTriggerLine("nearOutpost", 23, 17, 26, 17);

  sm.addOnEnterTileTrigger(24, 11, 0, -1, -1, true, "nearEastCamp", "nearEastCamp");
  sm.addTriggerRadius("nearEastCamp", 26, 12, 2);
  sm.addTriggerRadius("nearEastCamp", 24, 9, 2);

  sm.addOnEnterTileTrigger(21, 2, 0, -1, -1, true, "nearSouthCity", "nearSouthCity");
  sm.addTriggerLine("nearSouthCity", 18, 10, 20, 5);
  sm.addTriggerLine("nearSouthCity", 15, 1, 13, 5);
  sm.addTriggerLine("nearSouthCity", 13, 6, 14, 8);

  sm.addOnEnterTileTrigger(6, 3, 0, -1, -1, true, "nearEngineers", "nearEngineers");
  sm.addTriggerLine("nearEngineers", 12, 1, 12, 4);
  sm.addTriggerLine("nearEngineers", 11, 5, 9, 9);
  sm.addTriggerLine("nearEngineers", 8, 9, 1, 9);

  sm.addOnEnterTileTrigger(4, 21, 0, -1, -1, true, "nearNorthwestCrates", "nearNorthwestCrates");
  sm.addTriggerRadius("nearNorthwestCrates", 3, 16, 4);
  sm.addTriggerLine("nearNorthwestCrates", 4, 22, 1, 22);

  sm.addOnEnterTileTrigger(8, 22, 0, -1, -1, true, "nearStormCamp", "nearStormCamp");
  sm.addTriggerLine("nearStormCamp", 1, 20, 8, 20);
  sm.addTriggerLine("nearStormCamp", 8, 21, 10, 25);

  sm.addOnEnterTileTrigger(9, 11, 0, -1, -1, true, "nearLake", "nearLake");
  sm.addTriggerRadius("nearLake", 11, 15, 3);
  sm.addTriggerLine("nearLake", 10, 10, 14, 10);
  sm.addTriggerTile("nearLake", 15, 15);

  // One trigger serves the Allied squads of all the skirmishes: the handler receives the squad id
  // and sorts out which rescue it belongs to. It is not removed after a rescue, since the other
  // skirmishes still depend on it.
  sm.addOnSquadDestroyedTrigger(-1, "onEnemySquadDestroyed", "onEnemySquadDestroyed");

  // The groups do not exist before their arrivals; these fire once one is wiped out.
  sm.addOnPlayerSquadDestroyedTrigger(playerSquadIds::outpost, "onOutpostSquadDestroyed",
                                      "onOutpostSquadDestroyed");
  // The trigger ids of these six are repeated as lossTrigger in onEnemySquadDestroyed, which
  // removes the one whose rescue is won. If the two strings differ, losing an already rescued
  // group would still lose the map.
  sm.addOnPlayerSquadDestroyedTrigger(playerSquadIds::southCity, "onSouthCitySquadDestroyed",
                                      "onSouthCitySquadDestroyed");
  sm.addOnPlayerSquadDestroyedTrigger(playerSquadIds::engineers, "onEngineerSquadDestroyed",
                                      "onEngineerSquadDestroyed");
  sm.addOnPlayerSquadDestroyedTrigger(playerSquadIds::nwCrate, "onNwCrateSquadDestroyed",
                                      "onNwCrateSquadDestroyed");
  sm.addOnPlayerSquadDestroyedTrigger(playerSquadIds::bikers, "onBikerSquadDestroyed",
                                      "onBikerSquadDestroyed");
  sm.addOnPlayerSquadDestroyedTrigger(playerSquadIds::lake, "onLakeSquadDestroyed",
                                      "onLakeSquadDestroyed");

  // The belt overlaps an arrival area: (3, 9) also lies on the nearEngineers line from (8, 9) to
  // (1, 9), so a single step can meet both triggers.
  sm.addOnEnterTileTrigger(3, 9, 0, -1, -1, true, "startSandstormCutscene",
                           "startSandstormCutscene");
  sm.addTriggerLine("startSandstormCutscene", 1, 10, 5, 10);
  sm.addTriggerLine("startSandstormCutscene", 5, 11, 6, 13);
  sm.addTriggerLine("startSandstormCutscene", 7, 13, 10, 13);
  sm.addTriggerLine("startSandstormCutscene", 11, 14, 14, 21);
  sm.addTriggerLine("startSandstormCutscene", 14, 22, 12, 26);
}

void Map_X3_2::addAiOrders() {
  // Squads that belong to a skirmish are absent from the table, because their orders depend on an
  // arrival that has not happened yet.
  for (const StandingOrder& order : standingOrders) {
    sm.addOrder(order.squadId, order.x, order.y, order.targetUnit, order.radius, order.kind);
  }
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X3_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_2_INTRO_FLAVOR1, 7);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_2_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_2_INTRO_FLAVOR3, 6);
  utils.endCutscene();
  // Keeps the player from moving onto an arrival tile before startTheMission has opened the search
  // and set its counter.
  utils.disablePlayerInteraction();
  startTheMission();
}

// The rescues open at their arrivals.
void Map_X3_2::startTheMission() {
  openMission(missionIds::findUnits);
  // Starts at 0 of 7. Six finds are counted by setEventMissionStates and the seventh by
  // nearEastCamp, so alliesToFind must match the number of arrivals.
  utils.setMissionProgress(missionIds::findUnits, 0, alliesToFind);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Finds and rescues
// =============================================================================================

// The tail of every arrival but the east camp's: the group's rescue opens, one find counts.
void Map_X3_2::setEventMissionStates(int firstMissionId, int secondMissionId) {
  // A rescue won before its arrival played stays won.
  openMission(firstMissionId);
  // -1 stands for no second mission. Only nearEngineers passes one, to open the secondary together
  // with the rescue.
  if (secondMissionId != -1) openMission(secondMissionId);
  // The find is counted before missionProgressFunction is called with the cutscene that
  // accomplishes the search.
  utils.incrementMissionProgress(missionIds::findUnits);
  utils.missionProgressFunction(missionIds::findUnits, findUnitsFinishedCutscene());
}

// The last find may come after the last rescue, so victory is checked here as well as in
// finishRescueMission.
void Map_X3_2::updateFindUnitMission() {
  utils.setMissionStatus(missionIds::findUnits, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

Cutscene Map_X3_2::findUnitsFinishedCutscene() {
  return Cutscene::of("updateFindUnitMission", this, &Map_X3_2::updateFindUnitMission);
}

// Translates a destroyed Allied squad into the rescue it completes. The outpost and the south city
// have two squads each and need a count; at the other four places one squad is enough. With the
// outpost, losing squad 1 makes the count 1 and leaves missionId at -1; losing squad 2 makes it 2
// and selects rescueOutpost. The order in which the two fall does not matter.
void Map_X3_2::onEnemySquadDestroyed(int squadId) {
  int missionId = -1;
  std::string_view lossTrigger;
  if (squadId == enemySquadIds::outpost || squadId == enemySquadIds::outpostReinforcements) {
    // Updates the member, which the next test reads, and the saved value under the key that
    // loadValues uses.
    writeThrough("outpostEventCompletion", outpostEventCompletion, outpostEventCompletion + 1);
    if (outpostEventCompletion == 2) {
      missionId = missionIds::rescueOutpost;
      lossTrigger = "onOutpostSquadDestroyed";
    }
  } else if (squadId == enemySquadIds::southCity ||
             squadId == enemySquadIds::southReinforcements) {
    writeThrough("southCityEventCompletion", southCityEventCompletion,
                 southCityEventCompletion + 1);
    // The second squad is spawned by spawnEnemyReinforcements a round after the arrival, so
    // destroying squad 3 at once still leaves this rescue open.
    if (southCityEventCompletion == 2) {
      missionId = missionIds::rescueSouthCity;
      lossTrigger = "onSouthCitySquadDestroyed";
    }
  } else if (squadId == enemySquadIds::rockValley) {
    missionId = missionIds::rescueEngi;
    lossTrigger = "onEngineerSquadDestroyed";
  } else if (squadId == enemySquadIds::northWestCrates) {
    missionId = missionIds::rescueNwCrate;
    lossTrigger = "onNwCrateSquadDestroyed";
  } else if (squadId == enemySquadIds::destroyedCamp) {
    missionId = missionIds::rescueBikers;
    lossTrigger = "onBikerSquadDestroyed";
  } else if (squadId == enemySquadIds::lake) {
    missionId = missionIds::rescueLake;
    lossTrigger = "onLakeSquadDestroyed";
  }
  // Reached by the first of a pair, and by squads tied to no rescue, such as nearValley (8) or
  // westCrossroads (9).
  if (missionId == -1) return;
  // From here on losing the group no longer loses the map.
  sm.removeTrigger(lossTrigger);
  pendingRescueCompletions.push_back(missionId);
  // The list is saved before the cutscene is queued, so a save made while the cutscene waits
  // already names the rescue.
  storePendingRescues();
  utils.addCutsceneToQueue(finishRescueCutscene());
}

Cutscene Map_X3_2::finishRescueCutscene() {
  return Cutscene::of("finishRescueMission", this, &Map_X3_2::finishRescueMission);
}

// Queued once however many rescues wait: one run accomplishes them all, in order.
void Map_X3_2::finishRescueMission() {
  // The list is taken over whole, so a rescue added later starts a new one.
  const std::vector<int> due = std::move(pendingRescueCompletions);
  // A moved-from vector is valid but its content is unspecified; clear makes it certainly empty
  // before it is stored.
  pendingRescueCompletions.clear();
  // Saving the empty list before the loop keeps these rescues from being read back as still
  // pending. A further run with nothing due goes straight to the victory check.
  storePendingRescues();
  for (int missionId : due) {
    // Winning the engineers' skirmish also wins the secondary, unless that has already failed. In
    // that case rescueEngi takes the ordinary branch below and the secondary stays failed.
    if (missionId == missionIds::rescueEngi &&
        sm.getMissionStatus(missionIds::rescueAllEngi) != MissionStatus::FAILED) {
      sm.setMissionStatus(missionIds::rescueEngi, MissionStatus::ACCOMPLISHED);
      sm.setMissionStatus(missionIds::rescueAllEngi, MissionStatus::ACCOMPLISHED);
      // Engineers lost from now on no longer count. Triggers on occupied nests have ids of their
      // own and stay behind, but onEngineerDestroyed turns them away by the mission's status.
      sm.removeTrigger("onEngineerDestroyed");
    } else {
      utils.setMissionStatus(missionId, MissionStatus::ACCOMPLISHED);
    }
  }
  checkForVictory();
}

// =============================================================================================
// The engineers' secondary: none of the four may be lost before their rescue is won
// =============================================================================================

void Map_X3_2::onEngineerDestroyed() {
  // Stops losses that come after the secondary is won or failed. This matters for the nest
  // triggers, whose ids the removal below does not match.
  if (sm.getMissionStatus(missionIds::rescueAllEngi) != MissionStatus::IN_PROGRESS) return;
  sm.removeTrigger("onEngineerDestroyed");
  // An engineer may fall in the computer's turn, so the failure is handed to player 0 instead of
  // being queued on the spot.
  sm.runForPlayer(0, "prepEngineerMissionFailed");
}

void Map_X3_2::prepEngineerMissionFailed() {
  utils.addCutsceneToQueue(engineerFailedCutscene());
}

Cutscene Map_X3_2::engineerFailedCutscene() {
  return Cutscene::of("startEngineerMissionFailed", this, &Map_X3_2::startEngineerMissionFailed);
}

// Fails the secondary alone. rescueEngi stays as it is, and checkForVictory does not look at
// rescueAllEngi, so the map can still be won.
void Map_X3_2::startEngineerMissionFailed() {
  utils.setMissionStatus(missionIds::rescueAllEngi, MissionStatus::FAILED);
}

// An engineer inside a nest is lost with the nest.
void Map_X3_2::onEngiInMgNest(const UnitPtr& emplacement, const UnitPtr& /*engineer*/) {
  if (!emplacement) return;
  if (sm.getMissionStatus(missionIds::rescueAllEngi) != MissionStatus::IN_PROGRESS) return;
  // The nest's id makes the trigger id unique: nest 57 is watched under onEngineerDestroyed57.
  // Leaving one nest then drops only that watch, not the one on another nest or the shared trigger
  // on the engineers themselves.
  const int nestId = emplacement->getId();
  sm.addOnUnitDestroyedTrigger(0, Units::N_EMPLACEMENT_MG_NEST, nestId, "onEngineerDestroyed",
                               "onEngineerDestroyed" + std::to_string(nestId));
}

void Map_X3_2::onEngiLeftMgNest(const UnitPtr& emplacement, const UnitPtr& /*engineer*/) {
  if (!emplacement) return;
  // Builds the same id as onEngiInMgNest. Without the removal, losing the empty nest later would
  // count as losing an engineer.
  sm.removeTrigger("onEngineerDestroyed" + std::to_string(emplacement->getId()));
}

// =============================================================================================
// The storm alert: the first entry into the belt round the storm field
// =============================================================================================

void Map_X3_2::startSandstormCutscene(int tileX, int tileY) {
  // Removed first, so that the many other tiles of the belt do not play the alert again.
  sm.removeTrigger("startSandstormCutscene");
  utils.startCutscene();
  // Keep the camera off the map's edges.
  int x = tileX;
  int y = tileY;
  // Worked through for the belt's tiles: x 1 becomes 4, 5 to 11 stay, and 14 becomes 12.
  if (tileX <= 4) {
    x = 4;
  } else if (tileX > 11) {
    x = tileX - 2;
  }
  // Likewise for rows: y 9 becomes 11, 17 to 23 stay, and 26 becomes 24.
  if (tileY <= 16) {
    y = tileY + 2;
  } else if (tileY > 23) {
    y = tileY - 2;
  }
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR1, x, y, 0.7, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR2, 4);
  utils.endCutscene();
}

// =============================================================================================
// Arrivals: each group found joins the player, at six places under Allied fire
// =============================================================================================

UnitPtr Map_X3_2::respawnBuildingForPlayer(int unitId, int templateId, int x, int y) {
  // The placed building is removed and a new one is spawned for player 0. The caller must use the
  // returned pointer to change the new building, as nearOutpost does for its health.
  sm.removeUnitEx(unitId, true);
  return sm.spawnUnit(0, templateId, x, y, 0);
}

// Spawns a skirmish table and sends its Allied squad at the group. Only the first and last rows
// steer the orders, so the player's rows must stay first and the Allied squad last. For the
// outpost that means squad 1 attacks (17, 20). The returned ids keep the order of the rows, which
// rowId relies on.
std::vector<int> Map_X3_2::spawnEventUnits(const std::vector<SpawnRow>& table) {
  std::vector<int> ids;
  ids.reserve(table.size());
  for (const SpawnRow& row : table) ids.push_back(utils.spawnUnitFromTable(row));
  // front and back are undefined on an empty vector, so an empty table ends here, without orders.
  if (table.empty()) return ids;
  const SpawnRow& first = table.front();
  const int squadId = table.back().squadId;
  const int attack = sm.addOrder(squadId, first.tileX, first.tileY, -1, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  sm.addOrder(squadId, first.tileX, first.tileY, -1, 4, AiOrder::DEFEND);
  return ids;
}

int Map_X3_2::rowId(const std::vector<int>& ids, int row) {
  // For eight ids, row 8 reads index 7, while rows 0 and 9 give -1 instead of reading outside the
  // vector. The cast keeps the comparison signed.
  if (row < 1 || row > static_cast<int>(ids.size())) return -1;
  return ids[static_cast<std::size_t>(row - 1)];
}

// A cutscene may fire twice at one unit: the first shot can leave nothing to fire at.
void Map_X3_2::cutsceneAttack(int attackerId, int defenderId) {
  const UnitPtr defender = units.getUnitById(defenderId);
  // Either unit may be gone by now, so both are looked up at each shot. A missing one skips the
  // shot and the cutscene carries on.
  if (!defender || !units.getUnitById(attackerId)) return;
  // It has answered the attack and must still be able to fire in the player's turn.
  defender->setAttacksPerTurn(2);
  sm.attackUnitEx(attackerId, defenderId, true);
}

void Map_X3_2::moveStormEventUnit(int row) {
  // Row 1 reads entry 0, the tile (8, 23). A row outside 1 to 9 makes at throw std::out_of_range
  // instead of reading past the array.
  const Tile& to = destroyedCampMovePos.at(static_cast<std::size_t>(row - 1));
  sm.moveUnitEx(rowId(destroyedCampEventIds, row), to.x, to.y, true);
}

// The pattern of the arrivals: remove the trigger, so that a second unit entering the area cannot
// spawn the group twice; spawn; play the cutscene; then open the rescue and count the find.
void Map_X3_2::nearOutpost() {
  sm.removeTrigger("nearOutpost");
  const UnitPtr hq = respawnBuildingForPlayer(buildingIds::outpost, Units::X_BUILDING_HQ, 18, 20);
  sm.retainUnit(buildingIds::outpost);
  if (hq) hq->setHealth(120);
  // Must come before the cutscene, whose shots look up their units by row in this list.
  outpostEventIds = spawnEventUnits(outpostEventUnits);

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR3);
  sm.moveCameraEx(18, 18, 0.7, 3, false);
  sm.wait(2.5);
  // Row numbers refer to outpostEventUnits: rows 1 to 4 are the player's and 5 to 8 Allied.
  // Inserting or reordering rows there changes who fires at whom here.
  cutsceneAttack(rowId(outpostEventIds, 6), rowId(outpostEventIds, 3));
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR4);
  cutsceneAttack(rowId(outpostEventIds, 8), rowId(outpostEventIds, 4));
  cutsceneAttack(rowId(outpostEventIds, 5), rowId(outpostEventIds, 4));
  sm.moveCameraEx(18, 18, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();

  setEventMissionStates(missionIds::rescueOutpost, -1);
  // The second Allied squad is not in the spawn table and gets no order from addAiOrders; it is
  // sent against the outpost only now.
  sm.addOrder(enemySquadIds::outpostReinforcements, 17, 19, -1, 3, AiOrder::ATTACK);
  sm.addOrder(enemySquadIds::outpostReinforcements, 17, 19, -1, 3, AiOrder::DEFEND);
  sm.releaseUnit(buildingIds::outpost);
}

// The one group that joins without a fight, in no watched squad.
void Map_X3_2::nearEastCamp() {
  sm.removeTrigger("nearEastCamp");
  // Short rows carry neither owner nor squad, so both are passed here: player 0 and squad 0, which
  // matches none of the playerSquadIds.
  for (const ShortSpawnRow& row : eastCampEventUnits) utils.spawnUnitFromShortTable(0, 0, row);

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR5);
  sm.moveCameraEx(25, 10, 0.7, 2, true);
  utils.hideDialogue();
  utils.endCutscene();

  // Counts the find directly, because there is no rescue mission for setEventMissionStates to
  // open.
  utils.incrementMissionProgress(missionIds::findUnits);
  utils.missionProgressFunction(missionIds::findUnits, findUnitsFinishedCutscene());
}

void Map_X3_2::nearSouthCity(int tileX, int tileY) {
  sm.removeTrigger("nearSouthCity");
  respawnBuildingForPlayer(buildingIds::crateS, Units::N_BUILDING_CRATES, 18, 6);
  southCityEventIds = spawnEventUnits(southCityEventUnits);

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR6);
  sm.moveCameraEx(17, 5, 0.7, 3, true);
  cutsceneAttack(rowId(southCityEventIds, 7), rowId(southCityEventIds, 3));
  utils.hideDialogue();
  // tileX and tileY are the tile whose entry fired the trigger, so the camera ends back at the
  // player's unit. The other arrivals that take a tile use it the same way.
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR7, tileX, tileY, 0.7, 3);
  utils.endCutscene();

  // The reinforcements scheduled below are tied to the current round: a group found in round 5
  // meets squad 4 in the computer's turn of round 6.
  setEventMissionStates(missionIds::rescueSouthCity, -1);
  // Registered in the player's turn: it fires at the computer's turn of the next round.
  sm.addOnTurnStartTrigger(1, -1, sm.getCurrentRound() + 1, "spawnEnemyReinforcements",
                           "spawnEnemyReinforcements");
}

// Comes whatever became of squad 3 meanwhile.
void Map_X3_2::spawnEnemyReinforcements() {
  // The south city's rescue needs this squad: its count can reach 2 only once squad 4 has been
  // spawned and destroyed.
  for (const ShortSpawnRow& row : southCityReinforcements) {
    utils.spawnUnitFromShortTable(1, enemySquadIds::southReinforcements, row);
  }
  const int attack =
      sm.addOrder(enemySquadIds::southReinforcements, 17, 6, -1, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  sm.addOrder(enemySquadIds::southReinforcements, 17, 6, -1, 4, AiOrder::DEFEND);
}

void Map_X3_2::nearEngineers(int tileX, int tileY) {
  sm.removeTrigger("nearEngineers");
  respawnBuildingForPlayer(buildingIds::crateSW, Units::N_BUILDING_CRATES, 6, 3);
  engineerEventIds = spawnEventUnits(engineerEventUnits);

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR8);
  sm.moveCameraEx(6, 3, 0.7, 3, true);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR9);
  cutsceneAttack(rowId(engineerEventIds, 6), rowId(engineerEventIds, 2));
  sm.moveCameraEx(tileX, tileY, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();

  // Only now: what the cutscene's shot does is not the player's loss. Each engineer is
  // watched on foot and mounted (the same id), and inside a nest.
  for (int row = 1; row <= totalEngineers; ++row) {
    // Rows 1 to totalEngineers must be the engineers, so new player units belong after them in the
    // table.
    const int id = rowId(engineerEventIds, row);
    // Both triggers, for all four engineers, share one id, so a single removeTrigger ends the
    // whole watch after the first loss or the won rescue.
    sm.addOnUnitDestroyedTrigger(0, Units::X_INFANTRY_ENGINEER, id, "onEngineerDestroyed",
                                 "onEngineerDestroyed");
    sm.addOnUnitDestroyedTrigger(0, Units::X_TRUCK_INFANTRY_MOUNT, id, "onEngineerDestroyed",
                                 "onEngineerDestroyed");
    // Entering and leaving are watched by the engineer's id, whatever the unit entered. The
    // handlers then add or drop the watch on the unit that holds the engineer.
    sm.addOnUnitOccupiedTrigger(-1, -1, id, "onEngiInMgNest", "onEngiInMgNest");
    sm.addOnUnitUnloadedTrigger(-1, -1, id, "onEngiLeftMgNest", "onEngiLeftMgNest");
  }

  // The secondary opens only here, after the watches are set. onEngineerDestroyed ignores any loss
  // until it is in progress.
  setEventMissionStates(missionIds::rescueEngi, missionIds::rescueAllEngi);
}

void Map_X3_2::nearNorthwestCrates(int tileX, int tileY) {
  sm.removeTrigger("nearNorthwestCrates");
  respawnBuildingForPlayer(buildingIds::crateNW, Units::N_BUILDING_CRATES, 3, 19);
  northwestCrateEventIds = spawnEventUnits(northwestCrateEventUnits);

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR10);
  sm.moveCameraEx(3, 18, 0.7, 3, true);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR11);
  // Rows 6 and 7 are Allied, rows 1 and 2 the player's. Each shot has its own target, unlike the
  // two at the outpost's row 4.
  cutsceneAttack(rowId(northwestCrateEventIds, 7), rowId(northwestCrateEventIds, 1));
  cutsceneAttack(rowId(northwestCrateEventIds, 6), rowId(northwestCrateEventIds, 2));
  sm.moveCameraEx(tileX, tileY, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();

  setEventMissionStates(missionIds::rescueNwCrate, -1);
}

// The group mounts its motorcycles and drives off, the Allied vehicles after it.
void Map_X3_2::nearStormCamp(int tileX, int tileY) {
  sm.removeTrigger("nearStormCamp");
  utils.startCutscene();
  // spawnEventUnits also gives the Allied squad its usual orders, which are cleared again below.
  destroyedCampEventIds = spawnEventUnits(destroyedCampEventUnits);
  for (int row = 1; row <= stormEventAlliedUnitsCount; ++row) {
    // Only the first four rows mount. They keep their ids, so the moves further down still find
    // them by row.
    sm.switchUnit(rowId(destroyedCampEventIds, row), 0, false);
  }
  // They chase the group to the leader car instead.
  sm.removeAllOrders(enemySquadIds::destroyedCamp);
  // The first entry is the tile row 1 drives to, (8, 23), so the attack aims at where the group is
  // going and not at the camp it leaves.
  const Tile& chase = destroyedCampMovePos.front();
  const int attack =
      sm.addOrder(enemySquadIds::destroyedCamp, chase.x, chase.y, -1, 3, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  // Here the target is a unit, with -1 for both coordinates: the order is tied to the leader car
  // and not to a fixed tile.
  sm.addOrder(enemySquadIds::destroyedCamp, -1, -1, leaderId, 4, AiOrder::DEFEND);

  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR12);
  sm.wait(2);
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR13);
  sm.wait(1);
  sm.moveCameraEx(5, 23, 0.7, 3, false);
  sm.wait(1);
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR14);
  // One after the other: each vehicle may take a tile the one before has just left.
  for (int row = 1; row <= static_cast<int>(destroyedCampMovePos.size()); ++row) {
    // The order of rows matters. Row 6 drives to (4, 23), which row 3 has left; row 7 to (3, 25),
    // which row 6 has left; row 9 to (4, 24), which row 5 has left. Reordering the spawn table or
    // the move table can send a vehicle to an occupied tile.
    moveStormEventUnit(row);
  }
  sm.moveCameraEx(tileX, tileY, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();

  setEventMissionStates(missionIds::rescueBikers, -1);
}

void Map_X3_2::nearLake(int tileX, int tileY) {
  sm.removeTrigger("nearLake");
  // The lake has no building to hand over, so the arrival begins with the units.
  lakeEventIds = spawnEventUnits(lakeEventUnits);

  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_2_PRIMARY1_FLAVOR15);
  sm.moveCameraEx(13, 12, 0.7, 3, true);
  utils.hideDialogue();
  cutsceneAttack(rowId(lakeEventIds, 6), rowId(lakeEventIds, 2));
  cutsceneAttack(rowId(lakeEventIds, 7), rowId(lakeEventIds, 3));
  sm.moveCameraEx(tileX, tileY, 0.7, 3, true);
  utils.hideDialogue();
  utils.endCutscene();

  setEventMissionStates(missionIds::rescueLake, -1);
}

// =============================================================================================
// Victory
// =============================================================================================

// The seven primaries; the engineers' secondary never counts.
void Map_X3_2::checkForVictory() {
  // Run after each completed search or batch of rescues, so the map is won by whichever comes
  // last. With all six rescues won but the east camp not yet found, findUnits is still open and
  // the loop returns.
  for (int missionId :
       {missionIds::rescueOutpost, missionIds::rescueSouthCity, missionIds::rescueEngi,
        missionIds::rescueNwCrate, missionIds::rescueBikers, missionIds::rescueLake,
        missionIds::findUnits}) {
    if (sm.getMissionStatus(missionId) != MissionStatus::ACCOMPLISHED) return;
  }
  startVictoryCutscene();
}

void Map_X3_2::startVictoryCutscene() {
  // A group lost first has started the defeat.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_2_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_2_VICTORY_FLAVOR2, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// =============================================================================================
// Defeat: a group wiped out before its skirmish is won
// =============================================================================================

void Map_X3_2::onOutpostSquadDestroyed() { prepSquadDesroyed(missionIds::rescueOutpost); }
// The trigger does not say which mission is at stake, so each group has its own handler to name
// it.
void Map_X3_2::onSouthCitySquadDestroyed() { prepSquadDesroyed(missionIds::rescueSouthCity); }
void Map_X3_2::onEngineerSquadDestroyed() { prepSquadDesroyed(missionIds::rescueEngi); }
void Map_X3_2::onNwCrateSquadDestroyed() { prepSquadDesroyed(missionIds::rescueNwCrate); }
void Map_X3_2::onBikerSquadDestroyed() { prepSquadDesroyed(missionIds::rescueBikers); }
void Map_X3_2::onLakeSquadDestroyed() { prepSquadDesroyed(missionIds::rescueLake); }

// Nothing queued may play over the defeat. A second group lost before the defeat has
// played only changes the mission it fails: the defeat is asked for once (the key is
// unset until the first loss, in the save too).
void Map_X3_2::prepSquadDesroyed(int missionId) {
  sm.removeTrigger(kShowCutscenes);
  // Must be read before the store below, which would make the key look set every time. If the
  // south city group falls and then the lake group, missionId goes from 3 to 7, onSquadDestroyed
  // is requested once, and mission 7 is the one failed.
  const bool defeatAsked = readValue<int>("missionId") != UNSET;
  sm.storeToDict("missionId", engine::DictValue(missionId));
  if (!defeatAsked) sm.runForPlayer(0, "onSquadDestroyed");
}

void Map_X3_2::onSquadDestroyed() {
  // Another ending may have begun between the request and this call; then nothing more is done.
  if (!beginEnding(Ending::Defeat)) return;
  // Read from the saved dictionary and not passed in, so the latest group lost is the one that
  // counts.
  const int missionId = readValue<int>("missionId");
  utils.setMissionStatus(missionId, MissionStatus::FAILED);
  missionFailed();
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X3_2::testing() {
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 21, 24, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 22, 24, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 23, 24, 42);
}

void Map_X3_2::removeSquads() {}

// =============================================================================================
// Saved values
// =============================================================================================

void Map_X3_2::storePendingRescues() { storeIntList(kPendingRescues, pendingRescueCompletions); }

// Covers only the counters. The pending list is written by storePendingRescues each time it
// changes.
void Map_X3_2::storeValues() {
  outpostEventCompletion = storeValue("outpostEventCompletion", outpostEventCompletion);
  southCityEventCompletion = storeValue("southCityEventCompletion", southCityEventCompletion);
}

// A rescue completed in the computer's turn waits in the saved queue; the list says which.
// Each group counts its two squads: a damaged save reads back within that.
void Map_X3_2::loadValues() {
  // Restores the members, because onEnemySquadDestroyed adds to them and not to the saved values.
  // The lists of skirmish unit ids are not restored: only the arrival that fills them reads them.
  outpostEventCompletion = checkedSquadCount("outpostEventCompletion");
  southCityEventCompletion = checkedSquadCount("southCityEventCompletion");
  pendingRescueCompletions = readIntList(kPendingRescues);
}

// Clamps a saved count to 0 to 2 and logs any change: 5 is read as 2 and -3 as 0. A missing key
// falls back to 0 and passes without a message.
int Map_X3_2::checkedSquadCount(engine::ScriptManager::Name key) {
  const int n = readValue<int>(key, 0);
  if (n >= 0 && n <= 2) return n;
  const int kept = n < 0 ? 0 : 2;
  sm.log("saved value " + std::string(key) + " out of range: " + std::to_string(n) +
         ", read as " + std::to_string(kept));
  return kept;
}

// Registered under the same name that the constructor gives to MissionScript.
void registerMap_X3_2(engine::MapRegistry& registry) { registry.add<Map_X3_2>("Map_X3_2"); }

}  // namespace maps
