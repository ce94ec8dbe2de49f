/*
 * Runs a defence map in which enemy waves arrive by round and the player wins by destroying the
 * last Comets. onGameStart() sets up missions, triggers and saved values, then schedules the
 * intro, which opens the first missions. From there triggers drive everything: enemy turn starts
 * spawn waves, enemy deaths advance the counters, and a step into the city column fails a
 * secondary. The waves and the kill handler share activeCometIds, which round 9 turns into the
 * final mission's count. Most story steps pass through the cutscene queue, and the squad counters
 * and the Comet list are saved whenever they change.
 */
#include "maps/axis/Map_X5_3.h"

#include <algorithm>

#include "shared/constants.h"

namespace maps {

using engine::ObjectListPtr;
using engine::UnitPtr;

namespace {
// The parentheses matter: with braces the string would hold the two characters 'W' (code 87) and
// '+' instead of 87 plus signs.
const std::string kFrame(87, '+');
}  // namespace

Map_X5_3::Map_X5_3(const engine::EngineInterfaces& engine) : MissionScript("Map_X5_3", engine) {
  // Triggers and sleep() name their handlers by string, so each string used there needs an entry
  // here with exactly the same spelling.
  expose("onGameStart", &Map_X5_3::onGameStart);
  expose("loadValues", &Map_X5_3::loadValues);
  expose("addAiOrders", &Map_X5_3::addAiOrders);
  expose("startIntroCutscene", &Map_X5_3::startIntroCutscene);
  expose("onEnemyTurnStart", &Map_X5_3::onEnemyTurnStart);
  expose("onEnemyEnteredCity", &Map_X5_3::onEnemyEnteredCity);
  expose("onEnemyUnitDestroyed", &Map_X5_3::onEnemyUnitDestroyed);
  expose("testing", &Map_X5_3::testing);
  expose("removeSquads", &Map_X5_3::removeSquads);
  exposeShowCutscenes();
  exposeStandardEndings();
  exposeShowParameters();
  // The number in each name ties the warning to its template, and setTriggers() has to use the
  // same pairing: 1 for the occupied building, 2 for the car, 3 for the airfield. A swap would
  // show the wrong warning.
  exposeAttackedWarning("showAttackedWarning1", Units::N_BUILDING_OCCUPIED);
  exposeAttackedWarning("showAttackedWarning2", Units::X_LEADER_CAR);
  exposeAttackedWarning("showAttackedWarning3", Units::X_BUILDING_AIRFIELD);
  // Every cutscene the queue may hold, so that a save keeps it.
  addQueueableCutscenes({stopEnemyAdvances(), almostDone(), enemyInCity(), destroyUnitsDone(),
                         victoryCutscene()});
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X5_3::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  // Writes the starting values, so a game saved before the first wave already has all three names
  // that loadValues() reads.
  storeValues();
  sm.gainGold(0, 750);
  sm.gainGold(0, 250, "steam");
  sm.sleep(0, "startIntroCutscene");
}

// Losing the occupied building, the airfield or the leader car leads to the same kTransitionToFail
// handler. The enemy turn and city triggers carry their handler's name as their own, and the later
// removeTrigger() calls depend on that.
void Map_X5_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();  // transitionToFail removes it
  sm.addOnUnitHasAttackedTrigger(1, Units::N_BUILDING_OCCUPIED, -1, "showAttackedWarning1",
                                 "showAttackedWarning1");
  sm.addOnUnitDestroyedTrigger(0, Units::N_BUILDING_OCCUPIED, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(1, Units::X_BUILDING_AIRFIELD, -1, "showAttackedWarning3",
                                 "showAttackedWarning3");
  sm.addOnUnitDestroyedTrigger(0, Units::X_BUILDING_AIRFIELD, -1, kTransitionToFail,
                               kTransitionToFail);
  sm.addOnUnitHasAttackedTrigger(1, Units::X_LEADER_CAR, -1, "showAttackedWarning2",
                                 "showAttackedWarning2");
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, kTransitionToFail, kTransitionToFail);
  sm.addOnTurnStartTrigger(1, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyUnitDestroyed", "onEnemyUnitDestroyed");
  // The city: column 10, any row.
  sm.addOnEnterTileTrigger(10, -1, 1, -1, -1, false, "onEnemyEnteredCity", "onEnemyEnteredCity");
  addAiOrdersTrigger();
}

// The waves have their two orders from their spawn and nothing more.
void Map_X5_3::addAiOrders(int squadId, const engine::Value& /*mainOrderData*/,
                           const ObjectListPtr& allMainOrderData) {
  needsNewOrders(squadId, allMainOrderData);
}

// =============================================================================================
// Intro
// =============================================================================================

void Map_X5_3::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_INTRO_FLAVOR1, 3);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_3_INTRO_FLAVOR2, 8, 20, 0.7, 4);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_3_INTRO_FLAVOR3, 6, 7, 0.7, 4);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X5_3_INTRO_FLAVOR4, 12, 13, 0.7, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_INTRO_FLAVOR5, 5);
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_INTRO_END_1, 2);
  utils.endCutscene();
  // Interaction stays off while startTheMission() opens the missions; its last line turns it on
  // again, so that call has to come last.
  utils.disablePlayerInteraction();
  startTheMission();
}

// The kill and city missions wait for the round-0 briefing, the Comets for the last wave.
void Map_X5_3::startTheMission() {
  openMission(missionIds::keepDepot);
  openMission(missionIds::keepAirfield);
  // Only a starting display of 0 of 0: the real number of Comets is known when
  // startAlmostDoneCutscene() sets it. The count then runs down to zero, hence the reverse setting
  // below.
  utils.setMissionProgress(missionIds::destroyComets, 0, 0);
  utils.setMissionProgress(missionIds::destroyUnits, 0, unitsToDestroy);
  sm.setMissionReverseCount(missionIds::destroyComets, true);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Waves: twelve over rounds 0 to 9, south before north within a round
// =============================================================================================

void Map_X5_3::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int roundId) {
  // Every round from 0 to 9 is in at least one list, and rounds 0 and 5 are in both. Round 4
  // spawns only a southern wave, round 9 only a northern one.
  static constexpr std::array<int, 6> southRounds{0, 2, 4, 5, 6, 8};
  static constexpr std::array<int, 6> northRounds{0, 1, 3, 5, 7, 9};
  const auto in = [roundId](const auto& rounds) {
    return std::find(rounds.begin(), rounds.end(), roundId) != rounds.end();
  };
  if (in(southRounds)) spawnWaveSouth();
  if (in(northRounds)) spawnWaveNorth();
  if (roundId == 0) {
    utils.addCutsceneToQueue(stopEnemyAdvances());
  } else if (roundId == 9) {
    // No wave comes after round 9, so the trigger goes. The wave above has to be spawned before
    // this cutscene is queued, because the cutscene counts and immobilises the Comets listed by
    // then.
    sm.removeTrigger("onEnemyTurnStart");
    utils.addCutsceneToQueue(almostDone());
  }
}

// This helper and the ones like it build the same pair of name and method each time, so what is
// queued later matches what the constructor registered. A new cutscene needs its helper in that
// list too, or a save would not keep it.
Cutscene Map_X5_3::stopEnemyAdvances() {
  return Cutscene::of("stopEnemyAdvancesCutscene", this, &Map_X5_3::stopEnemyAdvancesCutscene);
}
Cutscene Map_X5_3::almostDone() {
  return Cutscene::of("startAlmostDoneCutscene", this, &Map_X5_3::startAlmostDoneCutscene);
}
Cutscene Map_X5_3::enemyInCity() {
  return Cutscene::of("startEnemyInCityCutscene", this, &Map_X5_3::startEnemyInCityCutscene);
}
Cutscene Map_X5_3::destroyUnitsDone() {
  return Cutscene::of("destroyUnitsMissionDone", this, &Map_X5_3::destroyUnitsMissionDone);
}

void Map_X5_3::spawnWaveSouth() {
  spawnWave(nextSquadS, "S");
  // Each side steps its own counter by 2, so every wave of a side gets a fresh squad number. The
  // two sides stay apart as long as one counter starts even and the other odd.
  nextSquadS = storeValue("nextSquadS", nextSquadS + 2);
}

void Map_X5_3::spawnWaveNorth() {
  spawnWave(nextSquadN, "N");
  nextSquadN = storeValue("nextSquadN", nextSquadN + 2);
}

// Picks one of the side's wave tables at random, spawns it, records its Comets and gives the squad
// its orders. A roll of 3 for the south reads "enemyWave3S" and "spawnTilesS", so the tables need
// keys for every roll on both sides.
void Map_X5_3::spawnWave(int squadId, const std::string& side) {
  const WaveTable& wave =
      waveTables.at("enemyWave" + std::to_string(sm.randomInt(1, 5)) + side);
  const auto& tiles = spawnTileTables.at("spawnTiles" + side);
  // Unit i takes tile i, and the shorter list ends the loop: a wave of five with four tiles spawns
  // four units.
  for (std::size_t i = 0; i < wave.size() && i < tiles.size(); ++i) {
    const UnitPtr spawned = sm.spawnUnit(1, wave[i], tiles[i].x, tiles[i].y, squadId);
    // A failed spawn just makes the wave smaller. It must be skipped before getId(), and such a
    // Comet never enters the count.
    if (!spawned) continue;
    spawned->setActionPoints(5);
    if (wave[i] != Units::L_TANK_CRUISER_COMET) continue;
    activeCometIds.push_back(spawned->getId());
    logFrame(2);
    logRow("added #" + std::to_string(spawned->getId()) + " total comet count: " +
           std::to_string(activeCometIds.size()));
    logFrame(2);
  }
  for (int id : activeCometIds) logRow("comet in table" + std::to_string(id));
  // Saved once the whole wave is in the list, since later kills and the final count rely on it
  // after a load.
  storeActiveComets();
  for (int id : activeCometIds) {
    logRow("comet in table" + std::to_string(id));
    logFrame(2);
  }

  const bool north = side == "N";
  // Northern waves move towards (13, 14) and then attack the depot; southern waves move towards
  // (13, 12) and then attack the airfield. An order names either a tile or a building, with -1 for
  // the other. The flag belongs to the move order alone, so its id is kept.
  const int orderId = sm.addOrder(squadId, 13, north ? 14 : 12, -1, 3, AiOrder::MOVE);
  sm.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.addOrder(squadId, -1, -1, north ? buildingIds::depot : buildingIds::airfield, 2,
              AiOrder::ATTACK);
}

// =============================================================================================
// The city, the kills and the Comets
// =============================================================================================

// Ground units (every Allied template below the first plane) and Comets fail the
// secondary; planes pass.
void Map_X5_3::onEnemyEnteredCity(int /*tileX*/, int /*tileY*/, int /*playerId*/, int templateId,
                                  int /*unitId*/) {
  // A plane returns with the trigger still in place, so a later ground unit is caught. The Comet
  // test matters when the Comet's template number is not below the first plane's: without it, the
  // Comet would pass as a plane.
  if (templateId >= Units::L_PLANE_FIGHTER_LIGHT_MUSTANG &&
      templateId != Units::L_TANK_CRUISER_COMET) {
    return;
  }
  // Removed before queueing, so a second unit entering the city cannot queue the failure again.
  sm.removeTrigger("onEnemyEnteredCity");
  utils.addCutsceneToQueue(enemyInCity());
}

// A Comet can count twice, as an ordinary kill and as a Comet, but each mission counts only while
// it is in progress. With three Comets listed, a loss in round 6 only shortens the list to two. If
// no more arrive, the final mission starts at 2, and the next Comet killed lowers both list and
// counter to 1.
void Map_X5_3::onEnemyUnitDestroyed(const UnitPtr& unit) {
  if (!unit) return;
  if (sm.getMissionStatus(missionIds::destroyUnits) == MissionStatus::IN_PROGRESS) {
    utils.incrementMissionProgress(missionIds::destroyUnits);
    utils.missionProgressFunction(missionIds::destroyUnits, destroyUnitsDone());
  }
  if (unit->getTemplateId() != Units::L_TANK_CRUISER_COMET) return;
  // Read once, so the decrement here and the completion check at the end act on the same answer.
  // The check comes last, after the list has been updated and saved.
  const bool counting =
      sm.getMissionStatus(missionIds::destroyComets) == MissionStatus::IN_PROGRESS;
  if (counting) utils.decrementMissionProgress(missionIds::destroyComets);
  const int id = unit->getId();
  for (auto it = activeCometIds.begin(); it != activeCometIds.end(); ++it) {
    logFrame(2);
    logRow(std::to_string(id) + " | " + std::to_string(*it));
    if (*it == id) {
      activeCometIds.erase(it);
      logRow("comet #" + std::to_string(id) + " removed, remaining comets: " +
             std::to_string(activeCometIds.size()));
      // erase() invalidates the iterator, so the loop has to stop here; an id is listed once, so
      // nothing more is left to find.
      break;
    }
    logFrame(2);
  }
  storeActiveComets();
  if (counting) utils.missionProgressFunction(missionIds::destroyComets, victoryCutscene());
}

void Map_X5_3::destroyUnitsMissionDone() {
  utils.setMissionStatus(missionIds::destroyUnits, MissionStatus::ACCOMPLISHED);
}

void Map_X5_3::stopEnemyAdvancesCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_SECONDARY2_FLAVOR3, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_SECONDARY2_FLAVOR4, 3);
  utils.endCutscene();
  // An enemy in the city before this briefing has failed the secondary for good.
  openMission(missionIds::destroyUnits, destroyUnitsDone());
  openMission(missionIds::stopEnemy);
}

void Map_X5_3::startEnemyInCityCutscene() {
  // The status is set before the subtitles play. No later step reopens this mission, so the
  // failure stands.
  utils.setMissionStatus(missionIds::stopEnemy, MissionStatus::FAILED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_SECONDARY2_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_SECONDARY2_FLAVOR2, 5);
  utils.endCutscene();
}

// The surviving Comets keep their orders and weapons but can no longer move. A listed id
// whose unit is gone is skipped and still counted.
void Map_X5_3::startAlmostDoneCutscene() {
  for (int id : activeCometIds) {
    const UnitPtr comet = units.getUnitById(id);
    if (!comet) continue;
    sm.disableComponent(id, ComponentType::MOVEMENT, 0);
    // The cap only lowers health: a Comet already damaged below it keeps what it has, where a
    // plain assignment would heal it.
    if (comet->getHealth() > cometHealthCap) comet->setHealth(cometHealthCap);
  }
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_PRIMARY3_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_PRIMARY3_FLAVOR2, 7);
  utils.endCutscene();
  // Uses the list as it stands when the cutscene runs, not when it was queued, so Comets killed in
  // between are already left out.
  sm.setMissionProgress(missionIds::destroyComets, static_cast<int>(activeCometIds.size()));
  logFrame(2);
  logRow("active comets: " + std::to_string(activeCometIds.size()));
  logFrame(2);
  openMission(missionIds::destroyComets);
  // With no Comet left no kill would end the count: end it now.
  if (activeCometIds.empty()) {
    utils.missionProgressFunction(missionIds::destroyComets, victoryCutscene());
  }
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X5_3::startVictoryCutscene() {
  // Has to come before any status change, so that a refused victory leaves the missions as they
  // were.
  if (!beginEnding(Ending::Victory)) return;  // it began already, or a key unit was lost
  sm.setMissionStatus(missionIds::destroyComets, MissionStatus::ACCOMPLISHED);
  // The two defence missions can only be settled here, since holding the buildings has no
  // finishing event of its own before the end.
  sm.setMissionStatus(missionIds::keepDepot, MissionStatus::ACCOMPLISHED);
  sm.setMissionStatus(missionIds::keepAirfield, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_VICTORY_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_VICTORY_FLAVOR2, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X5_3_VICTORY_FLAVOR3, 4);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

void Map_X5_3::victoryEndGameSteps() {
  utils.hideDialogue();
  // Nothing earlier accomplishes the city secondary; an enemy in the city can only fail it. It is
  // therefore settled at the very end.
  utils.missionCheckerAccomplish(missionIds::stopEnemy);
  showEndingText(Text::T_MISSION_VICTORY);
}

Cutscene Map_X5_3::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X5_3::startVictoryCutscene);
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_X5_3::testing() {
  // Places three units for player 0 around (9, 11), all in squad 42. No trigger from setTriggers()
  // leads here; the method is reached through its exposed name.
  sm.spawnUnit(0, Units::GOD_ALMIGHTY, 9, 11, 42);
  sm.spawnUnit(0, Units::GOD_NOTSOMIGHTY_POKEY, 9, 10, 42);
  sm.spawnUnit(0, Units::GOD_SHORTSIGHTED, 8, 11, 42);
}

void Map_X5_3::removeSquads() {}

// =============================================================================================
// Log rows and saved values
// =============================================================================================

void Map_X5_3::logRow(const std::string& pieces) { sm.log(kFrame + pieces); }

void Map_X5_3::logFrame(int rows) {
  for (int i = 0; i < rows; ++i) sm.log(kFrame);
}

void Map_X5_3::storeActiveComets() { storeIntList("activeCometIds", activeCometIds); }

void Map_X5_3::storeValues() {
  nextSquadN = storeValue("nextSquadN", nextSquadN);
  nextSquadS = storeValue("nextSquadS", nextSquadS);
  storeActiveComets();
}

// A list read back as nothing is an empty one.
void Map_X5_3::loadValues() {
  // The names must match those used when storing, or the waves would resume with wrong squad
  // numbers.
  nextSquadN = readValue<int>("nextSquadN");
  nextSquadS = readValue<int>("nextSquadS");
  activeCometIds = readIntList("activeCometIds");
  // A lone -1 marks an empty list, while a single real id such as 17 is kept. Left in, the -1
  // would count as a Comet in round 9, and the final mission would wait for a kill that cannot
  // happen.
  if (activeCometIds.size() == 1 && activeCometIds.front() == -1) activeCometIds.clear();
}

void registerMap_X5_3(engine::MapRegistry& registry) { registry.add<Map_X5_3>("Map_X5_3"); }

}  // namespace maps
