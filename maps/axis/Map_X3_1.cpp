/*
 * Runs one mission through callbacks that triggers reach by name: losses, attacks, mines and
 * computer turns come in; wave orders, scenes and mission status go out. Handlers that need a
 * scene put it on a cutscene queue instead of playing it, so its effects can come later than the
 * event. Mission status doubles as the phase: while the north mission is in progress the two front
 * lines count, and once the last line opens, new waves head east. The squad counters and the
 * failed mission are stored at the start and read back by loadValues.
 */
#include "maps/axis/Map_X3_1.h"

#include "shared/constants.h"

namespace maps {

using engine::UnitPtr;

Map_X3_1::Map_X3_1(const engine::EngineInterfaces& engine) : MissionScript("Map_X3_1", engine) {
  // The handlers queue their scenes through these same factories, so a scene's name and method are
  // paired in one place.
  addQueueableCutscenes({bomberWarningCutscene(), bombingCutscene(), victoryCutscene(),
                         bunkerMissionCutscene(), failBunkerCutscene(), mineMissionCutscene()});
  // Triggers and sleep name their target as a string, so a handler must be exposed under the exact
  // text used there. Helpers called straight from C++, such as spawnWave, need no entry.
  expose("onGameStart", &Map_X3_1::onGameStart);
  expose("loadValues", &Map_X3_1::loadValues);
  expose("startIntroCutscene", &Map_X3_1::startIntroCutscene);
  expose("onEnemyTurnStart", &Map_X3_1::onEnemyTurnStart);
  expose("onBarricadeLost", &Map_X3_1::onBarricadeLost);
  expose("onBarricadeSelected", &Map_X3_1::onBarricadeSelected);
  expose("onBarricadeDeselected", &Map_X3_1::onBarricadeDeselected);
  expose("onBunkerAttacked", &Map_X3_1::onBunkerAttacked);
  expose("prepareBunkerCutscene", &Map_X3_1::prepareBunkerCutscene);
  expose("onBunkerLost", &Map_X3_1::onBunkerLost);
  expose("onMineSet", &Map_X3_1::onMineSet);
  expose("onMineDisarmed", &Map_X3_1::onMineDisarmed);
  expose("testing", &Map_X3_1::testing);
  expose("removeSquads", &Map_X3_1::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  exposeAttackedWarning("showAttackedWarning", Units::N_BARRIER_METAL);
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X3_1::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  // Writes the starting values 1, 2 and UNSET, so that they are stored before the first wave
  // changes them.
  storeValues();
  sm.gainGold(0, 500);
  sm.gainGold(0, 250, "steam");
  // The computer goes for the barricades first.
  sm.setAiAttackPriority(Units::N_BARRIER_METAL, 1, true);
  // The intro is reached by its exposed name, once the missions, triggers and stored values exist.
  sm.sleep(0, "startIntroCutscene");
}

void Map_X3_1::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  barricadeTriggers(northBarricadeIds, "North");
  barricadeTriggers(southBarricadeIds, "South");
  barricadeTriggers(eastBarricadeIds, "East");
  // Ids 0 to 6 are the south, north and east arrays taken together (2 + 2 + 3). A barricade added
  // to one of them needs this bound and the next one raised.
  for (int id = 0; id <= 6; ++id) {
    sm.addOnUnitSelectedTrigger(0, Units::N_BARRIER_METAL, id, "onBarricadeSelected",
                                "onBarricadeSelected");
  }
  for (int id = 0; id <= 6; ++id) {
    sm.addOnUnitDeselectedTrigger(0, Units::N_BARRIER_METAL, id, "onBarricadeDeselected",
                                  "onBarricadeDeselected");
  }
  // Trigger names count from 1 and the array from 0: bunkerIds[0] is instance 9 under
  // onBunkerLost1, bunkerIds[5] is instance 8 under onBunkerLost6. The loops that remove these
  // triggers depend on that numbering.
  for (std::size_t i = 0; i < bunkerIds.size(); ++i) {
    sm.addOnUnitDestroyedTrigger(-1, Units::N_EMPLACEMENT_BUNKER, bunkerIds[i], "onBunkerLost",
                                 "onBunkerLost" + std::to_string(i + 1));
  }
  // Shares its event with onEnemyTurnStart below, but its handler removes it on the first run,
  // while onEnemyTurnStart has to stay for the later rounds.
  sm.addOnTurnStartTrigger(1, -1, -1, "prepareBunkerCutscene", "prepareBunkerCutscene");
  sm.addOnUnitHasAttackedTrigger(-1, Units::N_EMPLACEMENT_BUNKER, -1, "onBunkerAttacked",
                                 "onBunkerAttacked");
  sm.addOnTurnStartTrigger(1, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
}

// Each barricade: its attack warning under the line's id, then its loss.
template <std::size_t N>
void Map_X3_1::barricadeTriggers(const std::array<int, N>& ids, const std::string& side) {
  // The barricades of a line share one warning name, such as showAttackedWarningNorth, which lets
  // the fall-back drop the warnings line by line. The loss triggers have one name for the three
  // lines, because onBarricadeLost works out the line from the unit's id.
  for (int id : ids) {
    sm.addOnUnitHasAttackedTrigger(-1, Units::N_BARRIER_METAL, id, "showAttackedWarning",
                                   "showAttackedWarning" + side);
    sm.addOnUnitDestroyedTrigger(0, Units::N_BARRIER_METAL, id, "onBarricadeLost",
                                 "onBarricadeLost");
  }
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X3_1::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_INTRO_FLAVOR1, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_INTRO_FLAVOR2, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_INTRO_FLAVOR3, 6);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X3_1_INTRO_FLAVOR4, 10, 15, 0.7, 6);
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_INTRO_END_1, 3);
  utils.endCutscene();
  // Input is turned off here and on again at the end of startTheMission, so the player cannot act
  // before the missions are open and their counts set.
  utils.disablePlayerInteraction();
  startTheMission();
}

// The last line counts from the start, though it opens only at the fall-back.
void Map_X3_1::startTheMission() {
  openMission(missionIds::protectNBarricade);
  openMission(missionIds::protectSBarricade);
  setProgressAndReverse(missionIds::protectNBarricade, 2);
  setProgressAndReverse(missionIds::protectSBarricade, 2);
  setProgressAndReverse(missionIds::protectLastLine, 3);
  utils.setMissionProgress(missionIds::keepAllBunkers, 0, -1);
  utils.setMissionProgress(missionIds::setMines, 0, 4);
  utils.enablePlayerInteraction();
}

// Starts a counter at count with 0 as its end, for example from 2 to 0 for the north line, and
// marks it as counting down. resetProgress undoes both settings before the ending is shown.
void Map_X3_1::setProgressAndReverse(int missionId, int count) {
  utils.setMissionProgress(missionId, count, 0);
  sm.setMissionReverseCount(missionId, true);
}

// =============================================================================================
// Waves: rounds 0 to 4, then one a round from round 8
// =============================================================================================

void Map_X3_1::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int roundId) {
  sm.log(std::to_string(roundId));
  // Squad ids by round: round 0 sends south 2, round 1 north 1, round 2 south 4, round 3 north 3,
  // and round 4 sends both south 6 and north 5. That makes the six squads that wavesBeforeBombing
  // stands for, so a change to these rounds must keep that constant in step.
  if (roundId == 0 || roundId == 2 || roundId == 4) {
    sm.log("wave south");
    spawnWaveSouth();
  }
  if (roundId == 1 || roundId == 3 || roundId == 4) {
    sm.log("wave north");
    spawnWaveNorth();
  }
  // Rounds 5 to 7 bring no wave. After them even rounds go south and odd ones north: round 8 is
  // squad 8, round 9 squad 7, round 10 squad 10.
  if (roundId >= 8) {
    if (roundId % 2 == 0) {
      spawnWaveSouth();
    } else {
      spawnWaveNorth();
    }
  }
  // The scenes are queued in the computer's turn, after the round's wave has been spawned. The
  // wave of round 8 is therefore on the map before the bombing plays.
  if (roundId == 6) {
    utils.addCutsceneToQueue(bomberWarningCutscene());
  } else if (roundId == 8) {
    utils.addCutsceneToQueue(bombingCutscene());
  } else if (roundId == 18) {
    utils.addCutsceneToQueue(victoryCutscene());
  }
}

Cutscene Map_X3_1::bomberWarningCutscene() {
  return Cutscene::of("startBomberWarningCutscene", this, &Map_X3_1::startBomberWarningCutscene);
}

Cutscene Map_X3_1::bombingCutscene() {
  return Cutscene::of("startBombingCutscene", this, &Map_X3_1::startBombingCutscene);
}

Cutscene Map_X3_1::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X3_1::startVictoryCutscene);
}

// The id is used first and then raised by 2, which keeps north ids odd (1, 3, 5) and south ids
// even (2, 4, 6). spawnWave and orderOldWaves read the side back from that parity, so another step
// would send squads to the wrong place.
void Map_X3_1::spawnWaveNorth() {
  spawnWave(nextSquadN.get(), "N");
  nextSquadN.set(nextSquadN.get() + 2);
}

void Map_X3_1::spawnWaveSouth() {
  spawnWave(nextSquadS.get(), "S");
  nextSquadS.set(nextSquadS.get() + 2);
}

// The waves before the bombing start slowed; later ones must cross the map.
void Map_X3_1::spawnWave(int squadId, const std::string& side) {
  // A draw of 3 for the north gives the key enemyWave3N. at() throws on an unknown key, so the
  // drawn range must match the numbers in waveTables for both sides.
  const std::vector<int>& wave =
      waveTables.at("enemyWave" + std::to_string(sm.randomInt(1, 4)) + side);
  const auto& tiles = spawnTileTables.at("spawnTiles" + side);
  // The second bound keeps a longer wave from reading past the tile array: with six tiles, a
  // seventh unit would not be spawned.
  for (std::size_t i = 0; i < wave.size() && i < tiles.size(); ++i) {
    const UnitPtr spawned = sm.spawnUnit(1, wave[i], tiles[i].x, tiles[i].y, squadId);
    if (spawned && squadId <= wavesBeforeBombing) spawned->setActionPoints(4);
  }
  sm.log("squadId " + std::to_string(squadId));

  // Must agree with the side passed in, which chose the units and tiles; the targets below depend
  // on the id alone.
  const bool north = squadId % 2 == 1;
  // Gives the squad one move order and sets the attack flag on that order's id. The flag belongs
  // to the order, not to the squad, so a route of two legs sets it twice.
  const auto move = [&](int x, int y) {
    const int orderId = sm.addOrder(squadId, x, y, -1, 3, AiOrder::MOVE);
    sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  };
  // The last line opens in the bomber warning scene, so its status tells which line is the goal.
  // Squads sent before that get front-line targets and are redirected later by orderOldWaves;
  // later squads get their final target here.
  if (sm.getMissionStatus(missionIds::protectLastLine) == MissionStatus::NOT_STARTED) {
    sm.log(north ? "target north" : "target south");
    if (north) {
      move(10, 16);
    } else {
      move(8, 6);
    }
  } else {
    sm.log("target east");
    // Squad 8 gets (16, 5) and then (19, 14), while squad 7 goes straight to (19, 14). The detour
    // has to be added first to be the first leg.
    if (!north) move(16, 5);  // the road south of the lake
    move(19, 14);
  }
}

// =============================================================================================
// Barricades: each line a count running down to 0
// =============================================================================================

// Both lines end together, so the north mission's status stands for the phase.
void Map_X3_1::onBarricadeLost(const UnitPtr& barricade) {
  if (!barricade) return;
  const int id = barricade->getId();
  // Losing instance 0 in this phase fails the north search and takes the south count from 2 to 1.
  // After the fall-back the same loss matches no east id and changes nothing, so abandoned
  // barricades cannot lose the game.
  if (sm.getMissionStatus(missionIds::protectNBarricade) == MissionStatus::IN_PROGRESS) {
    if (!checkForBarricade(northBarricadeIds, id, missionIds::protectNBarricade)) {
      checkForBarricade(southBarricadeIds, id, missionIds::protectSBarricade);
    }
  } else {
    checkForBarricade(eastBarricadeIds, id, missionIds::protectLastLine);
  }
}

// Finds the barricade in one line's ids and takes one off that line's mission. Returns whether the
// id belonged to the line, which lets the caller try the next line.
template <std::size_t N>
bool Map_X3_1::checkForBarricade(const std::array<int, N>& ids, int barricadeId, int missionId) {
  for (int id : ids) {
    if (id != barricadeId) continue;
    utils.decrementMissionProgress(missionId);
    // Recorded before the defeat scene is handed over, because missionFailedSteps runs later and
    // has no other way to know which line fell. For the north line, 2 to 1 records nothing and 1
    // to 0 stores mission 1.
    if (sm.getMissionProgress(missionId) <= 0) failedMissionId.set(missionId);
    utils.missionProgressFunction(missionId, transitionToFailCutscene());
    return true;
  }
  return false;
}

// A selected barricade cannot blow itself up.
void Map_X3_1::onBarricadeSelected() { sm.disableInteractionButton(InteractionButton::SELFDESTROY); }

// The button setting is not tied to a unit, so without this step it would stay off for whatever is
// selected next.
void Map_X3_1::onBarricadeDeselected() { sm.enableInteractionButton(InteractionButton::SELFDESTROY); }

// =============================================================================================
// Bunkers and mines
// =============================================================================================

// The first attack on a bunker, or the computer's first turn, opens the bunker mission.
void Map_X3_1::onBunkerAttacked(const UnitPtr& attacker, int /*isAoe*/, const UnitPtr& defender) {
  // Both openers go at once, whichever comes first, so the briefing is queued a single time.
  sm.removeTrigger("onBunkerAttacked");
  sm.removeTrigger("prepareBunkerCutscene");
  // Shows the player's unit when it made the attack and the defender otherwise. An attack by the
  // computer, or one with no attacker given, therefore points the camera at the unit that was hit.
  const UnitPtr& shown = attacker && attacker->getPlayerId() == 0 ? attacker : defender;
  if (shown) {
    // The scene runs from the queue and takes no arguments, so the position travels through the
    // dictionary. startBunkerMission reads the same two keys.
    sm.storeToDict("bunkerX", engine::DictValue(shown->getX()));
    sm.storeToDict("bunkerY", engine::DictValue(shown->getY()));
  }
  utils.addCutsceneToQueue(bunkerMissionCutscene());
}

void Map_X3_1::prepareBunkerCutscene() {
  sm.removeTrigger("onBunkerAttacked");
  sm.removeTrigger("prepareBunkerCutscene");
  // No attack has happened in this case, so a fixed tile takes the place of a unit's position.
  sm.storeToDict("bunkerX", engine::DictValue(7));
  sm.storeToDict("bunkerY", engine::DictValue(6));
  utils.addCutsceneToQueue(bunkerMissionCutscene());
}

void Map_X3_1::startBunkerMission() {
  const int x = sm.readFromDict("bunkerX").asInt();
  const int y = sm.readFromDict("bunkerY").asInt();
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_1_SECONDARY1_FLAVOR1);
  sm.moveCameraEx(x, y, 0.7, 3, true);
  sm.wait(1);
  utils.markUnit(x, y, 1, 2, 0);
  utils.hideDialogue();
  utils.endCutscene();
  // A bunker lost while this played has failed the mission: it stays failed.
  openMission(missionIds::keepAllBunkers);
}

Cutscene Map_X3_1::bunkerMissionCutscene() {
  return Cutscene::of("startBunkerMission", this, &Map_X3_1::startBunkerMission);
}

// The bunker mission fails once: every bunker trigger goes with the first loss.
void Map_X3_1::onBunkerLost() {
  // Runs over the array's size with names from 1 to 6, matching setTriggers. A second bunker lost
  // in the same game then queues no second failure.
  for (std::size_t i = 1; i <= bunkerIds.size(); ++i) sm.removeTrigger("onBunkerLost" + std::to_string(i));
  // A bunker lost before its briefing: the briefing would open a failed mission.
  sm.removeTrigger("onBunkerAttacked");
  sm.removeTrigger("prepareBunkerCutscene");
  utils.addCutsceneToQueue(failBunkerCutscene());
}

Cutscene Map_X3_1::failBunkerCutscene() {
  return Cutscene::of("failBunkerMission", this, &Map_X3_1::failBunkerMission);
}

void Map_X3_1::failBunkerMission() {
  utils.setMissionStatus(missionIds::keepAllBunkers, MissionStatus::FAILED);
}

// Counts up towards 4, the end set in startTheMission. The mission's scene is handed over with
// each change, and mineMissionDone is what closes the mission.
void Map_X3_1::onMineSet() {
  utils.incrementMissionProgress(missionIds::setMines);
  utils.missionProgressFunction(missionIds::setMines, mineMissionCutscene());
}

// Never below 0.
void Map_X3_1::onMineDisarmed() {
  if (sm.getMissionProgress(missionIds::setMines) <= 0) return;
  utils.decrementMissionProgress(missionIds::setMines);
  utils.missionProgressFunction(missionIds::setMines, mineMissionCutscene());
}

// Both triggers go before the status is set, so a mine laid or disarmed afterwards no longer moves
// the count of a finished mission.
void Map_X3_1::mineMissionDone() {
  sm.removeTrigger("onMineSet");
  sm.removeTrigger("onMineDisarmed");
  utils.setMissionStatus(missionIds::setMines, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_X3_1::mineMissionCutscene() {
  return Cutscene::of("mineMissionDone", this, &Map_X3_1::mineMissionDone);
}

// =============================================================================================
// The fall-back (round 7) and the bombing (round 9)
// =============================================================================================

// The first waves (squads 1 to 6), their lists emptied first.
void Map_X3_1::orderOldWaves(int x, int y, bool byParity, int radius, int flag) {
  for (int squadId = 1; squadId <= wavesBeforeBombing; ++squadId) {
    // Without this the squad would still hold its order towards a front line next to the new one.
    sm.removeAllOrders(squadId);
    // With byParity the y argument is ignored: squad 3 goes to row 18 and squad 4 to row 4, each
    // on its own spawning side. Without it the six squads share the point (x, y).
    const int ty = byParity ? (squadId % 2 == 1 ? 18 : 4) : y;
    const int orderId = sm.addOrder(squadId, x, ty, -1, radius, AiOrder::MOVE);
    sm.enableOrderFlag(orderId, flag);
  }
}

void Map_X3_1::startBomberWarningCutscene() {
  utils.disablePlayerInteraction();
  // From here onBarricadeLost takes its east branch, since the north mission is no longer in
  // progress. The counts themselves stay as they are, and startBombingCutscene still reads them.
  sm.setMissionStatus(missionIds::protectNBarricade, MissionStatus::ACCOMPLISHED);
  sm.setMissionStatus(missionIds::protectSBarricade, MissionStatus::ACCOMPLISHED);
  // Bunkers 1 to 4 (instances 9 to 12) stop counting before the bombing, so losing one of them
  // there does not fail the mission. Bunkers 5 and 6 (instances 7 and 8) stay watched.
  for (int i = 1; i <= 4; ++i) sm.removeTrigger("onBunkerLost" + std::to_string(i));
  sm.removeTrigger("showAttackedWarningNorth");
  sm.removeTrigger("showAttackedWarningSouth");

  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR1, 5);
  sm.displaySubtitle(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR2);
  sm.moveCameraEx(19, 14, 0.7, 6, false);
  sm.wait(5);
  sm.showMarkerAt(19, 14);
  sm.wait(3);
  sm.removeAllMarkers();
  utils.hideDialogue();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR6, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR3, 5);
  utils.endCutscene();

  // Opening this mission also switches spawnWave to its eastern targets, from the wave of round 8
  // on.
  openMission(missionIds::protectLastLine);
  // Mines laid before the fall-back count: four of them end the mission as it opens.
  openMission(missionIds::setMines, mineMissionCutscene());
  sm.addOnUnitCreatedTrigger(0, Units::N_MINE_LAND, "onMineSet", "onMineSet");
  sm.addOnMineDisamedTrigger(-1, "onMineDisarmed", "onMineDisarmed");
  // The first waves fall back towards where they came from.
  orderOldWaves(3, -1, true, 2, AiOrderFlag::FLAG_AVOID_ENEMY);
}

// Nothing happens once a north or south count has reached 0: the game is being lost.
void Map_X3_1::startBombingCutscene() {
  // The counts are tested and not the statuses, because the warning scene has marked both lines
  // accomplished whatever was left. The early return also skips the steam and the new orders for
  // the old waves.
  if (sm.getMissionProgress(missionIds::protectNBarricade) <= 0 ||
      sm.getMissionProgress(missionIds::protectSBarricade) <= 0) {
    return;
  }
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR4);
  sm.moveCameraEx(10, 17, 0.7, 4, true);
  utils.hideDialogue();

  sm.moveCameraEx(8, 5, 0.7, 9, false);
  sm.wait(1);
  // The strikes are spread over columns 8 to 11 and rows 4 to 15. The removal loop further down
  // covers a wider area and does not depend on where they land.
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE_TUT, 10, 15, 2);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE_TUT, 8, 13, 2);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE, 10, 12, 1);
  sm.displaySubtitle(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR5);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE_TUT, 9, 9, 1);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE, 11, 13, 1);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE_TUT, 9, 4, 1);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE, 10, 6, 0.5);
  sm.moveCameraEx(19, 14, 0.7, 6, false);
  sm.wait(1);
  cutsceneAirstrike(GlobalAbility::AIRSTRIKE_TUT, 10, 10, 4.5);

  // Everything in the struck columns goes, the player's own units too.
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_CAMP_X3_1_PRIMARY1_FLAVOR7);
  // Covers 6 columns by 19 rows. The fall-back points of the old waves, at x = 3, lie outside it,
  // so squads that got back there survive to attack again.
  for (int x = 7; x <= 12; ++x) {
    for (int y = 2; y <= 20; ++y) {
      if (const UnitPtr u = units.getUnitAt(x, y)) {
        sm.removeUnit(u->getId(), "", true);
      } else if (const UnitPtr mine = units.getMineAt(x, y)) {
        sm.removeUnit(mine->getId(), "", true);
      }
    }
  }
  sm.wait(2);
  utils.hideDialogue();
  utils.endCutscene();

  utils.gainGold(0, -1, -1, "steam", 500);
  // Comes after the removal, so the struck tiles stay in view while they are emptied.
  hideBombingArea();
  orderOldWaves(19, 14, false, 2, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
}

// Fires one strike for the computer and uncovers its tile while the scene waits. The tile is
// remembered because hideBombingArea must later repeat the same reveal call with false to undo it.
void Map_X3_1::cutsceneAirstrike(int globalAbilityId, int x, int y, double seconds) {
  sm.runAbility(1, -1, -1, globalAbilityId, x, y, -1);
  sm.revealFogOfWar(x, y, 2, true);
  sm.wait(seconds);
  fowRevealPos.push_back({x, y});
}

void Map_X3_1::hideBombingArea() {
  for (const Tile& t : fowRevealPos) sm.revealFogOfWar(t.x, t.y, 2, false);
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X3_1::startVictoryCutscene() {
  // A broken line's defeat may have started first.
  if (!beginEnding(Ending::Victory)) return;
  // Stands behind the beginEnding check, so a defeat already under way does not get its last line
  // marked as held.
  sm.setMissionStatus(missionIds::protectLastLine, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_VICTORY_FLAVOR1, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X3_1_VICTORY_FLAVOR2, 5);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

void Map_X3_1::victoryEndGameSteps() {
  utils.hideDialogue();
  utils.missionCheckerAccomplish(missionIds::keepAllBunkers);
  // Has to come before the ending text, while the line counters still run down to 0.
  resetProgress();
  showEndingText(Text::T_MISSION_VICTORY);
}

// Each line shows what is left against its full count, so an unbroken one earns its
// whole reward.
void Map_X3_1::resetProgress() {
  // The maxima repeat the starting counts of startTheMission and must change with them. An east
  // line that lost one barricade then reads 2 of 3 instead of 2 counting down to 0.
  sm.setMaxMissionProgress(missionIds::protectNBarricade, 2);
  sm.setMaxMissionProgress(missionIds::protectSBarricade, 2);
  sm.setMaxMissionProgress(missionIds::protectLastLine, 3);
  sm.setMissionReverseCount(missionIds::protectNBarricade, false);
  sm.setMissionReverseCount(missionIds::protectSBarricade, false);
  sm.setMissionReverseCount(missionIds::protectLastLine, false);
}

// =============================================================================================
// Defeat
// =============================================================================================

// Played from the queue: nothing queued behind it plays any more.
void Map_X3_1::transitionToFailSteps() {
  // The trigger that plays queued scenes goes first and the queue is emptied next, so a victory
  // waiting there cannot follow the defeat.
  sm.removeTrigger(kShowCutscenes);
  utils.clearQueue();
  sm.runForPlayer(0, kMissionFailed);
}

void Map_X3_1::missionFailedSteps() {
  utils.disablePlayerInteraction();
  utils.hideDialogue();
  sm.displaySubtitle(Text::T_MISSION_FAILED);
  const int failed = failedMissionId.get();
  // UNSET is no mission id, so a defeat without a recorded line marks nothing as failed.
  if (failed != UNSET) utils.setMissionStatus(failed, MissionStatus::FAILED);
  resetProgress();
  sm.wait(4);
  utils.hideDialogue();
  utils.endGame();
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X3_1::testing() { sm.spawnUnit(0, Units::GOD_ALMIGHTY, 19, 12, 42); }

void Map_X3_1::removeSquads() {}

// =============================================================================================
// Saved values
// =============================================================================================

void Map_X3_1::storeValues() {
  // The same three fields appear in loadValues; a new saved field has to be added to both.
  nextSquadN.store();
  nextSquadS.store();
  failedMissionId.store();
}

// Runs through the trigger that addLoadValuesTrigger sets up, and brings back the next squad ids,
// so that waves after a load do not reuse the ids of squads already sent.
void Map_X3_1::loadValues() {
  nextSquadN.load();
  nextSquadS.load();
  failedMissionId.load();
}

void registerMap_X3_1(engine::MapRegistry& registry) { registry.add<Map_X3_1>("Map_X3_1"); }

}  // namespace maps
