/*
 * Scripts one mission as a set of callbacks that the engine calls by name. The constructor exposes
 * the callbacks under string names, onGameStart creates the missions, triggers and saved values,
 * and from then on triggers drive the map. Story callbacks queue cutscenes, and several missions
 * open or finish inside those cutscenes. Raids and ground waves run on the enemy's turn starts
 * from indicators, counters and round marks held both in members and in the save dictionary, so a
 * change to one has to reach the other. Trigger ids, callback names and save keys are plain
 * strings, some built at run time, and have to match exactly.
 */
#include "maps/axis/Map_X1_3.h"

#include <string>
#include <string_view>
#include <tuple>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

namespace {

// Two squad ids a wave, one wave a round at most: far above any game's count.
constexpr int kMaxWavesSpawned = 2 * 10000;

// Builds trigger ids, save keys and log text from parts: "planeWave", "West" and "Destroyed" give
// "planeWaveWestDestroyed". The parts are appended because a std::string and a std::string_view do
// not join with a plain plus in C++17 or C++20. The third part defaults to an empty view, which
// adds nothing.
std::string joined(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string s(a);
  s += b;
  s += c;
  return s;
}

}  // namespace

// =============================================================================================
// Initialisation
// =============================================================================================

Map_X1_3::Map_X1_3(const engine::EngineInterfaces& engine)
    : MissionScript("Map_X1_3", engine),
      missions{
          {missionIds::destroyLeader, true, Text::T_CAMP_X1_3_PRIMARY1, 100},
          {missionIds::getHq, true, Text::T_MISSION_CAP_DESTROY_BASE, 100},
          {missionIds::defBase, true, Text::T_CAMP_X1_3_PRIMARY4, 100},
          // Listed with the secondaries: victory never waits for it.
          {missionIds::getAirfields, false, Text::T_CAMP_X1_3_PRIMARY3, 100},
          {missionIds::defAirfield, false, Text::T_CAMP_X1_3_SECONDARY1, 50},
          {missionIds::destroyPlanes, false, Text::T_CAMP_X1_3_SECONDARY2, 50},
          {missionIds::destroyInDefenses, false, Text::T_CAMP_X1_3_SECONDARY3, 50},
      },
      planeWaveUnitsWest{
          {Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE},
          {Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
          {Units::L_PLANE_FIGHTER_HEAVY, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
      },
      planeWaveUnitsEast{
          {Units::L_PLANE_FIGHTER_HEAVY},
          {Units::L_PLANE_BOMBER_MEDIUM},
          {Units::L_PLANE_BOMBER_DIVE},
      },
      airfieldTilesWest{{1, 21}, {2, 21}},
      airfieldTilesEast{{14, 17}, {15, 18}, {15, 19}},
      attackWave{
          {Units::L_INFANTRY_AT, Units::L_TANK_INFANTRY_MATILDA},
          {Units::L_TANK_ARMORED_CAR, Units::L_TANK_DESTROYER},
          {Units::L_TANK_INFANTRY_VALENTINE, Units::L_INFANTRY_MG},
          {Units::L_INFANTRY_MG, Units::L_INFANTRY_MG, Units::L_INFANTRY_SNIPER},
          {Units::L_TANK_MEDIUM_GRANT, Units::L_INFANTRY_AT, Units::L_INFANTRY_MG},
      },
      hqTiles{{7, 20}, {7, 20}, {7, 20}},
      leaderSpawnTiles{{12, 23}, {13, 23}, {14, 23}} {
  exposeShowCutscenes();
  exposeStandardEndings();
  // The same attackWarnings table feeds this loop and the trigger loop in setTriggers, so a row
  // added there gets both its callback and its trigger. The callback is a string_view, hence the
  // explicit std::string.
  for (const AttackWarning& w : attackWarnings) {
    exposeAttackedWarning(std::string(w.callback), w.templateId);
  }
  // The names given here are the ones setTriggers, sm.sleep, sm.runForPlayer and Cutscene::of use
  // as text. The compiler checks the member pointers but not the strings, so a renamed callback
  // has to be changed in all of those places.
  expose("onGameStart", &Map_X1_3::onGameStart);
  expose("loadValues", &Map_X1_3::loadValues);
  expose("addAiOrders", &Map_X1_3::addAiOrders);
  expose("startIntroCutscene", &Map_X1_3::startIntroCutscene);
  expose("prepareDefPlayerBuildingCutscene", &Map_X1_3::prepareDefPlayerBuildingCutscene);
  expose("onLeaderSighted", &Map_X1_3::onLeaderSighted);
  expose("onLeaderDestroyed", &Map_X1_3::onLeaderDestroyed);
  expose("leaderMissionFinished", &Map_X1_3::leaderMissionFinished);
  expose("onHqGotten", &Map_X1_3::onHqGotten);
  expose("onAirfieldDestroyed", &Map_X1_3::onAirfieldDestroyed);
  expose("onAirfieldCaptured", &Map_X1_3::onAirfieldCaptured);
  expose("onEnemyPlaneAttack", &Map_X1_3::onEnemyPlaneAttack);
  expose("onEnemyPlaneDestroyed", &Map_X1_3::onEnemyPlaneDestroyed);
  expose("onInfantryAttack", &Map_X1_3::onInfantryAttack);
  expose("onPlayerAirfieldDestroyed", &Map_X1_3::onPlayerAirfieldDestroyed);
  expose("planeWaveWestDestroyed", &Map_X1_3::planeWaveWestDestroyed);
  expose("planeWaveEastDestroyed", &Map_X1_3::planeWaveEastDestroyed);
  // These two names are also assembled from "spawnPlaneWave" plus the side word in
  // planeWaveDestroyed, so a text search for the full name misses that use.
  expose("spawnPlaneWaveWest", &Map_X1_3::spawnPlaneWaveWest);
  expose("spawnPlaneWaveEast", &Map_X1_3::spawnPlaneWaveEast);
  expose("startSideAttack", &Map_X1_3::startSideAttack);
  expose("onEnemyTurnStart", &Map_X1_3::onEnemyTurnStart);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startDefPlayerBuildingCutscene", &Map_X1_3::startDefPlayerBuildingCutscene);
  expose("startLeaderCutscene", &Map_X1_3::startLeaderCutscene);
  expose("startPlaneCutscene", &Map_X1_3::startPlaneCutscene);
  expose("planeMissionFinished", &Map_X1_3::planeMissionFinished);
  expose("airfieldMissionFinished", &Map_X1_3::airfieldMissionFinished);
  expose("inTrenchMissionFinished", &Map_X1_3::inTrenchMissionFinished);
  expose("startVictoryCutscene", &Map_X1_3::startVictoryCutscene);
  // The six cutscenes listed are those handed to the queue, either directly or as the finish of a
  // counted mission. The intro and the victory scene are missing because they are started without
  // the queue.
  addQueueableCutscenes({defPlayerBuildingCutscene(), leaderCutscene(), planeCutscene(),
                         planeFinishedCutscene(), airfieldFinishedCutscene(),
                         inTrenchFinishedCutscene()});
}

// The missions are created first because everything after this point addresses them by id.
// storeValues writes the starting schedule under the same keys that loadValues reads back.
void Map_X1_3::onGameStart() {
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 2000);
  sm.gainGold(0, 750, "steam");
  sm.revealBlackFog(5, 10, 2);
  sm.revealBlackFog(6, 13, 2);
  sm.revealBlackFog(7, 16, 2);
  sm.revealBlackFog(7, 19, 2);
  sm.revealBlackFog(9, 17, 2);
  sm.revealBlackFog(12, 16, 2);
  // The intro is started through its exposed name, and it is the intro that goes on to
  // startTheMission; without this line the first missions would not open.
  sm.sleep(0, "startIntroCutscene");
}

// In these calls the last two strings are the callback's exposed name and the trigger's id. The id
// is what removeTrigger takes later, and it may differ from the callback, as "onAirfieldGotten"
// does.
void Map_X1_3::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  sm.addOnTurnStartTrigger(1, -1, -1, "prepareDefPlayerBuildingCutscene",
                           "prepareDefPlayerBuildingCutscene");

  for (const AttackWarning& w : attackWarnings) {
    sm.addOnUnitHasAttackedTrigger(1, w.templateId, -1, w.callback, w.callback);
  }
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, "transitionToFail",
                               "transitionToFail");
  sm.addOnUnitDestroyedTrigger(0, Units::X_BUILDING_HQ, -1, "transitionToFail",
                               "transitionToFail");
  sm.addOnUnitDestroyedTrigger(0, Units::X_BUILDING_AIRFIELD, -1, "onPlayerAirfieldDestroyed",
                               "onPlayerAirfieldDestroyed");

  sm.addOnUnitSightedTrigger(1, Units::L_LEADER_TANK, -1, true, "onLeaderSighted",
                             "onLeaderSighted");
  sm.addOnUnitDestroyedTrigger(1, Units::L_LEADER_TANK, -1, "onLeaderDestroyed",
                               "onLeaderDestroyed");

  // Captured or destroyed: one objective each, under one id.
  sm.addOnUnitDestroyedTrigger(1, Units::L_BUILDING_HQ, -1, "onHqGotten", "onHqGotten");
  sm.addOnUnitCapturedTrigger(0, Units::L_BUILDING_HQ, -1, "onHqGotten", "onHqGotten");
  // The destroyed and the captured trigger have different callbacks, since their arguments differ,
  // but share the id "onAirfieldGotten" that airfieldMissionFinished removes.
  sm.addOnUnitDestroyedTrigger(1, Units::L_BUILDING_AIRFIELD, -1, "onAirfieldDestroyed",
                               "onAirfieldGotten");
  sm.addOnUnitCapturedTrigger(0, Units::L_BUILDING_AIRFIELD, -1, "onAirfieldCaptured",
                              "onAirfieldGotten");

  // Either side's attack with a plane: the first one is the first plane fight.
  for (int planeTemplate : planeTemplates) {
    sm.addOnUnitHasAttackedTrigger(-1, planeTemplate, -1, "onEnemyPlaneAttack",
                                   "onEnemyPlaneAttack");
  }
  // One trigger for each plane template, all under one id, so planeMissionFinished can refer to
  // them by a single name. A plane type added to the wave tables has to be added to planeTemplates
  // too, or its loss is not counted.
  for (int planeTemplate : planeTemplates) {
    sm.addOnUnitDestroyedTrigger(1, planeTemplate, -1, "onEnemyPlaneDestroyed",
                                 "onEnemyPlaneDestroyed");
  }
  for (int infantryTemplate : infantryTemplates) {
    sm.addOnUnitHasAttackedTrigger(-1, infantryTemplate, -1, "onInfantryAttack",
                                   "onInfantryAttack");
  }

  // Raids reuse a fixed squad id per side, 22 for West and 23 for East, so one squad trigger per
  // side serves raid after raid. It stays registered until removeAirfieldStuff takes it away.
  sm.addOnSquadDestroyedTrigger(enemySquadIds::planeWaveWest, "planeWaveWestDestroyed",
                                "planeWaveWestDestroyed");
  sm.addOnSquadDestroyedTrigger(enemySquadIds::planeWaveEast, "planeWaveEastDestroyed",
                                "planeWaveEastDestroyed");
  // The East raid names no round and so goes out at the first enemy turn start, while West waits
  // for round 3 and the side attack for round 2. The raid callbacks remove their own trigger;
  // onEnemyTurnStart keeps its trigger and decides by round numbers.
  sm.addOnTurnStartTrigger(1, -1, -1, "spawnPlaneWaveEast", "spawnPlaneWaveEast");
  sm.addOnTurnStartTrigger(1, -1, 3, "spawnPlaneWaveWest", "spawnPlaneWaveWest");
  sm.addOnTurnStartTrigger(1, -1, 2, "startSideAttack", "startSideAttack");
  sm.addOnTurnStartTrigger(1, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  addAiOrdersTrigger();
}

// Each member takes the value that storeValue hands back, so the member and the save dictionary
// start out equal. A new schedule value needs a line here and one in loadValues under the same
// key.
void Map_X1_3::storeValues() {
  spawnPlaneIndicatorWest = storeValue("spawnPlaneIndicatorWest", 1);
  spawnPlaneIndicatorEast = storeValue("spawnPlaneIndicatorEast", 1);
  numberOfWavesSpawnedHq = storeValue("numberOfWavesSpawnedHq", 0);
  numberOfWavesSpawnedL = storeValue("numberOfWavesSpawnedL", 0);
  // The negative start rounds set the first waves. For the headquarters -6 + 5 = -1, which has
  // passed at the first enemy turn, so a wave comes at once. For the leader's area -3 + 6 = 3, so
  // its first wave comes in round 3.
  lastAttackersHqSpawnedInRound = storeValue("lastAttackersHqSpawnedInRound", -6);
  lastAttackersLSpawnedInRound = storeValue("lastAttackersLSpawnedInRound", -3);
}

// The cutscene queue is kept in the saved game itself: nothing is queued again.
void Map_X1_3::loadValues() {
  spawnPlaneIndicatorWest = readValue<int>("spawnPlaneIndicatorWest");
  spawnPlaneIndicatorEast = readValue<int>("spawnPlaneIndicatorEast");
  numberOfWavesSpawnedHq = readValue<int>("numberOfWavesSpawnedHq");
  numberOfWavesSpawnedL = readValue<int>("numberOfWavesSpawnedL");
  lastAttackersHqSpawnedInRound = readValue<int>("lastAttackersHqSpawnedInRound");
  lastAttackersLSpawnedInRound = readValue<int>("lastAttackersLSpawnedInRound");
  // An indicator is 1 (raids go on) or 0 (the airfield fell); the wave counts
  // make squad ids. A damaged save is read within those ranges.
  for (auto [key, value, low, high] :
       {std::tuple<std::string_view, int*, int, int>{"spawnPlaneIndicatorWest",
                                                     &spawnPlaneIndicatorWest, 0, 1},
        {"spawnPlaneIndicatorEast", &spawnPlaneIndicatorEast, 0, 1},
        {"numberOfWavesSpawnedHq", &numberOfWavesSpawnedHq, 0, kMaxWavesSpawned},
        {"numberOfWavesSpawnedL", &numberOfWavesSpawnedL, 0, kMaxWavesSpawned}}) {
    // The value is reached through a pointer to the member, so the correction lands in the map
    // itself. An indicator saved as 7 is read as 1 and one saved as -4 as 0; a value within its
    // range, ends included, is left alone and not logged.
    if (*value >= low && *value <= high) continue;
    const int kept = *value < low ? low : high;
    sm.log(joined("saved value ", key, " out of range: ") + std::to_string(*value) +
           ", read as " + std::to_string(kept));
    *value = kept;
  }
}

// Orders come from the standingOrders table by squad id. The initial attackers have two rows
// there, MOVE then ATTACK, with the same target, radius and flags that giveAttackOrders would give
// them. The placed side attacker has no row, because startSideAttack sends it off.
void Map_X1_3::addAiOrders(int squadId, const engine::Value& /*mainOrder*/,
                           const engine::ObjectListPtr& orderList) {
  if (!needsNewOrders(squadId, orderList)) return;
  // The waves and the side attack got their orders when they set off.
  giveStandingOrder(squadId, standingOrders);
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_X1_3::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_INTRO_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X1_3_INTRO_FLAVOR3, 8, 18, 0.7, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_INTRO_FLAVOR4, 5);
  utils.displaySubtitleWithCamMove(Text::T_CAMP_X1_3_INTRO_FLAVOR5, 5, 4, 0.7, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_INTRO_FLAVOR6, 5);
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_INTRO_END_1, 3);
  utils.endCutscene();
  // The player stays locked out between the end of the cutscene and the end of startTheMission,
  // which enables interaction again once the missions and their goals are set.
  utils.disablePlayerInteraction();
  startTheMission();
}

// Opens two of the primary missions; the others open in later briefings. The three counted
// missions still get their goals here, because their kills and captures are counted before they
// are opened. With one plane already down the count reads 1 of 3, not 0 of 3.
void Map_X1_3::startTheMission() {
  // Opened only if nothing ended them while the intro played.
  openMission(missionIds::destroyLeader);
  openMission(missionIds::getHq);
  // Counted from the start of the game: whatever was counted before keeps.
  utils.setMissionProgress(missionIds::destroyPlanes,
                           sm.getMissionProgress(missionIds::destroyPlanes), planesToDestroy);
  utils.setMissionProgress(missionIds::destroyInDefenses,
                           sm.getMissionProgress(missionIds::destroyInDefenses),
                           inTrenchToDestroy);
  utils.setMissionProgress(missionIds::getAirfields,
                           sm.getMissionProgress(missionIds::getAirfields), airfieldsToGet);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Second briefing: the own base, at the player's second turn
// =============================================================================================

void Map_X1_3::prepareDefPlayerBuildingCutscene() {
  // The trigger was registered without a round, so if it stayed the briefing would be queued again
  // on later enemy turns.
  sm.removeTrigger("prepareDefPlayerBuildingCutscene");
  utils.addCutsceneToQueue(defPlayerBuildingCutscene());
}

// The first two missions opened at the end have no finish cutscene: holding the base and the
// airfield is settled by the victory steps or by a loss. The trench mission counts kills and so
// brings its finish cutscene along.
void Map_X1_3::startDefPlayerBuildingCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY4_FLAVOR1, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY4_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY4_FLAVOR3, 5);
  utils.endCutscene();
  // A lost airfield keeps its result; five kills before this briefing end the count at once.
  openMission(missionIds::defBase);
  openMission(missionIds::defAirfield);
  openMission(missionIds::destroyInDefenses, inTrenchFinishedCutscene());
}

// Pairs the exposed name with the member function. The name has to be the one given to expose in
// the constructor, and the same holds for the other cutscene builders below.
Cutscene Map_X1_3::defPlayerBuildingCutscene() {
  return Cutscene::of("startDefPlayerBuildingCutscene", this,
                      &Map_X1_3::startDefPlayerBuildingCutscene);
}

// =============================================================================================
// Leader hunt
// =============================================================================================

void Map_X1_3::onLeaderSighted(const engine::UnitPtr& discoveringUnit,
                               const engine::UnitPtr& leader) {
  // This check comes before the trigger is removed, so a call with a missing unit leaves the
  // sighting armed for the next one.
  if (!discoveringUnit || !leader) return;
  sm.removeTrigger("onLeaderSighted");
  const int leaderId = leader->getId();
  const int discoveringId = discoveringUnit->getId();
  // Both units are held while their ids and tiles are read. The leader's id and the discoverer's
  // tile go into the save dictionary rather than members, because the cutscene is queued and reads
  // them back when it runs.
  sm.retainUnit(leaderId);
  sm.retainUnit(discoveringId);
  storeValue("leaderId", leaderId);
  storeValue("discoveringUnitX", discoveringUnit->getX());
  storeValue("discoveringUnitY", discoveringUnit->getY());
  utils.addCutsceneToQueue(leaderCutscene());
  // Only its tile is needed; the leader stays held until its cutscene has shown it.
  sm.releaseUnit(discoveringId);
}

void Map_X1_3::startLeaderCutscene() {
  utils.startCutscene();
  const int leaderId = readValue<int>("leaderId");
  const int discoveringX = readValue<int>("discoveringUnitX");
  const int discoveringY = readValue<int>("discoveringUnitY");
  // The leader is looked up by id when the scene plays, so the camera goes to the tile it stands
  // on now and not to the one where it was sighted.
  const engine::UnitPtr leader = leaderId != UNSET ? units.getUnitById(leaderId) : nullptr;
  sm.displaySubtitle(Text::T_CAMP_X1_3_PRIMARY1_FLAVOR2);
  // A leader gone by now leaves no tile to show: the text alone plays.
  if (leader) {
    const int x = leader->getX();
    const int y = leader->getY();
    sm.moveCameraEx(x, y, 0.7, 2, true);
    utils.markUnit(x, y, 1, 2, 0);
  }
  utils.hideDialogue();
  // The camera returns to the tile stored at the sighting, where the discovering unit stood then;
  // the unit itself was released and is not looked up again.
  if (discoveringX != UNSET && discoveringY != UNSET) {
    sm.moveCameraEx(discoveringX, discoveringY, 0.7, 2, true);
  }
  utils.endCutscene();
  // Matches the retainUnit in onLeaderSighted. It comes last because the lookup and the camera
  // move above need the leader, and it runs even when the lookup found nothing.
  if (leaderId != UNSET) sm.releaseUnit(leaderId);
}

Cutscene Map_X1_3::leaderCutscene() {
  return Cutscene::of("startLeaderCutscene", this, &Map_X1_3::startLeaderCutscene);
}

void Map_X1_3::onLeaderDestroyed() {
  sm.removeTrigger("onLeaderDestroyed");
  // Hands the rest to leaderMissionFinished by name, run for player 0, since the leader may fall
  // during either side's turn and what follows can play subtitles or end the game.
  sm.runForPlayer(0, "leaderMissionFinished");
}

// The status has to be set before checkForVictory, which reads it back. It also ends the leader's
// ground waves, as onEnemyTurnStart tests the same status.
void Map_X1_3::leaderMissionFinished() {
  utils.setMissionStatus(missionIds::destroyLeader, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// =============================================================================================
// Headquarters: captured or destroyed, in whichever turn
// =============================================================================================

void Map_X1_3::onHqGotten() {
  // Capture and destruction share this id, so a headquarters that is captured first and destroyed
  // later is handled once. The status set next also stops the headquarters' ground waves.
  sm.removeTrigger("onHqGotten");
  utils.setMissionStatus(missionIds::getHq, MissionStatus::ACCOMPLISHED);
  checkForVictory();
}

// Called right after one of the two statuses became ACCOMPLISHED, so at least one branch applies.
// Taking the headquarters first plays its own text; destroying the leader afterwards makes both
// true and goes to victory instead of the leader's text.
void Map_X1_3::checkForVictory() {
  const bool hq = sm.getMissionStatus(missionIds::getHq) == MissionStatus::ACCOMPLISHED;
  const bool leader =
      sm.getMissionStatus(missionIds::destroyLeader) == MissionStatus::ACCOMPLISHED;
  if (hq && leader) {
    startVictoryCutscene();
  } else if (hq) {
    utils.startCutscene();
    utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY2_FLAVOR1, 4);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY2_FLAVOR2, 5);
    utils.endCutscene();
  } else if (leader) {
    utils.startCutscene();
    utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_1, 4);
    utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY1_FLAVOR1, 5);
    utils.endCutscene();
  }
}

// =============================================================================================
// Planes: the first plane fight and the planes shot down
// =============================================================================================

void Map_X1_3::onEnemyPlaneAttack() {
  // The trigger is registered for five plane templates and for both sides, so without this removal
  // later plane attacks would queue the briefing again.
  sm.removeTrigger("onEnemyPlaneAttack");
  utils.addCutsceneToQueue(planeCutscene());
}

void Map_X1_3::startPlaneCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY3_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY3_FLAVOR2, 5);
  utils.endCutscene();
  // Planes and airfields count from the start: either may be done already, and ends at once.
  openMission(missionIds::getAirfields, airfieldFinishedCutscene());
  openMission(missionIds::destroyPlanes, planeFinishedCutscene());
}

Cutscene Map_X1_3::planeCutscene() {
  return Cutscene::of("startPlaneCutscene", this, &Map_X1_3::startPlaneCutscene);
}

// Kills count from the start of the game, even before startPlaneCutscene opens the mission.
// missionProgressFunction gets the finish cutscene for the moment the count meets its goal of
// three.
void Map_X1_3::onEnemyPlaneDestroyed() {
  utils.incrementMissionProgress(missionIds::destroyPlanes);
  utils.missionProgressFunction(missionIds::destroyPlanes, planeFinishedCutscene());
}

void Map_X1_3::planeMissionFinished() {
  // Later plane losses would otherwise go on raising a count that has already met its goal.
  sm.removeTrigger("onEnemyPlaneDestroyed");
  utils.setMissionStatus(missionIds::destroyPlanes, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_X1_3::planeFinishedCutscene() {
  return Cutscene::of("planeMissionFinished", this, &Map_X1_3::planeMissionFinished);
}

// =============================================================================================
// Airfields: each one captured or destroyed ends its raids
// =============================================================================================

void Map_X1_3::onAirfieldCaptured(const engine::UnitPtr& /*capturer*/,
                                  const engine::UnitPtr& airfield) {
  // The capture callback receives the capturer first and the airfield second. Dropping the
  // capturer lets both ways of taking an airfield share one path, including the check against
  // counting it twice.
  onAirfieldDestroyed(airfield);
}

void Map_X1_3::onAirfieldDestroyed(const engine::UnitPtr& airfield) {
  if (!airfield) return;
  // Id 1 is the West airfield and any other id is taken as East, so a third Allied airfield would
  // be treated as East. The words are spliced into trigger ids and save keys, so their spelling
  // and capital letters matter.
  const std::string_view side = airfield->getId() == airfieldIdWest ? "West" : "East";
  // An airfield the Allies took back and lose again has fallen once already:
  // its side is disarmed, and it counts only the first time.
  if (planeSide(side).indicator == 0) return;
  // The order matters: the indicator is tested before removeAirfieldStuff clears it. Taking West
  // gives progress 1 and indicator 0; taking West again returns early; taking East gives progress
  // 2, which is the goal.
  utils.incrementMissionProgress(missionIds::getAirfields);
  removeAirfieldStuff(side);
  utils.missionProgressFunction(missionIds::getAirfields, airfieldFinishedCutscene());
}

void Map_X1_3::airfieldMissionFinished() {
  sm.removeTrigger("onAirfieldGotten");
  utils.setMissionStatus(missionIds::getAirfields, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_SUBTITLE_PRAISE_2, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_PRIMARY3_FLAVOR3, 5);
  utils.endCutscene();
}

Cutscene Map_X1_3::airfieldFinishedCutscene() {
  return Cutscene::of("airfieldMissionFinished", this, &Map_X1_3::airfieldMissionFinished);
}

// =============================================================================================
// Kills from trenches
// =============================================================================================

// One call per exchange, after the damage both ways: an enemy killed in it,
// by the attack or by the counter-fire, reads health 0 or less.
void Map_X1_3::onInfantryAttack(const engine::UnitPtr& attacker, int /*isAoe*/,
                                const engine::UnitPtr& defender,
                                const engine::ObjectListPtr& /*allUnitsHit*/,
                                int /*unitsHitCount*/) {
  if (!attacker || !defender) return;
  // Sorts the pair by owner and not by role, since an own unit can score by attacking or by firing
  // back. If the attacker belongs to player 1 the defender is the own unit, otherwise the attacker
  // is.
  const bool enemyAttacked = attacker->getPlayerId() == 1;
  const engine::UnitPtr& enemy = enemyAttacked ? attacker : defender;
  const engine::UnitPtr& ownUnit = enemyAttacked ? defender : attacker;
  // Both conditions have to hold: the own unit is in a trench and the enemy is dead. An entrenched
  // machine gun that leaves its target at health 1 scores nothing; at 0 or -2 it scores one.
  if (!ownUnit->getIsEntrenched() || enemy->getHealth() > 0) return;
  utils.incrementMissionProgress(missionIds::destroyInDefenses);
  utils.missionProgressFunction(missionIds::destroyInDefenses, inTrenchFinishedCutscene());
}

void Map_X1_3::inTrenchMissionFinished() {
  sm.removeTrigger("onInfantryAttack");
  utils.setMissionStatus(missionIds::destroyInDefenses, MissionStatus::ACCOMPLISHED);
}

Cutscene Map_X1_3::inTrenchFinishedCutscene() {
  return Cutscene::of("inTrenchMissionFinished", this, &Map_X1_3::inTrenchMissionFinished);
}

// =============================================================================================
// Own airfield: its loss fails its mission, the game goes on
// =============================================================================================

void Map_X1_3::onPlayerAirfieldDestroyed() {
  sm.removeTrigger("onPlayerAirfieldDestroyed");
  utils.setMissionStatus(missionIds::defAirfield, MissionStatus::FAILED);
}

// =============================================================================================
// Plane waves: each airfield sends raids again after each lost one, until it falls
// =============================================================================================

Map_X1_3::PlaneSide Map_X1_3::planeSide(std::string_view side) {
  // The result refers to the map's members instead of copying them, so writing to its indicator
  // changes the saved-value member. Any word other than "West" selects the East side.
  if (side == "West") {
    return {planeWaveUnitsWest, airfieldTilesWest, spawnPlaneIndicatorWest,
            planeWaveRespawnIntervalWest};
  }
  return {planeWaveUnitsEast, airfieldTilesEast, spawnPlaneIndicatorEast,
          planeWaveRespawnIntervalEast};
}

// The MOVE order is added before the ATTACK order, both for the same tile and radius, and the
// flags are set through the ids that addOrder returns. Raids, ground waves and the side attack all
// get their orders here.
void Map_X1_3::giveAttackOrders(int squadId, int targetX, int targetY) {
  const int move = sm.addOrder(squadId, targetX, targetY, -1, waveOrderRadius, AiOrder::MOVE);
  sm.enableOrderFlag(move, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int attack =
      sm.addOrder(squadId, targetX, targetY, -1, waveOrderRadius, AiOrder::ATTACK);
  sm.enableOrderFlag(attack, AiOrderFlag::FLAG_CONTINUE_TO_ATTACK);
}

// The side word and the squad id have to belong together: the squad trigger for that id is the one
// that re-arms the same side.
void Map_X1_3::spawnPlaneWaveWest() { spawnPlaneWave("West", enemySquadIds::planeWaveWest); }

void Map_X1_3::spawnPlaneWaveEast() { spawnPlaneWave("East", enemySquadIds::planeWaveEast); }

void Map_X1_3::planeWaveWestDestroyed() { planeWaveDestroyed("West"); }

void Map_X1_3::planeWaveEastDestroyed() { planeWaveDestroyed("East"); }

// The trigger is removed at the start and not at the end, because a raid that places no plane
// registers a new one under the same id before this function returns.
void Map_X1_3::spawnPlaneWave(std::string_view side, int squadId) {
  // Each registration sends one raid.
  sm.removeTrigger(joined("spawnPlaneWave", side));
  const PlaneSide values = planeSide(side);
  // The draw runs from 1 to 3 and is shifted to index 0 to 2, so both raid tables need three rows;
  // the numbers here have to follow a change in their size.
  const auto& row = values.units[sm.randomInt(1, 3) - 1];
  int placed = 0;
  // Stops at the shorter of the two lists. West rows have two planes for two tiles; East rows have
  // one plane for three tiles, so East raids use the first tile, 14, 17.
  for (std::size_t i = 0; i < row.size() && i < values.tiles.size(); ++i) {
    if (sm.spawnUnit(1, row[i], values.tiles[i].x, values.tiles[i].y, squadId)) ++placed;
  }
  giveAttackOrders(squadId, baseX, baseY);
  // A raid that placed no plane has no squad to lose, so nothing would re-arm the
  // side: it tries again an interval later.
  if (placed == 0) planeWaveDestroyed(side);
}

void Map_X1_3::planeWaveDestroyed(std::string_view side) {
  const PlaneSide values = planeSide(side);
  // With the indicator at 0 the airfield has fallen, and no further raid is scheduled for that
  // side.
  if (values.indicator != 1) return;
  const std::string name = joined("spawnPlaneWave", side);
  // The interval runs from the round in which the raid was lost, not from the one in which it was
  // sent. A West raid lost in round 4 is followed by the next in round 9, an East raid by one in
  // round 10.
  sm.addOnTurnStartTrigger(1, -1, sm.getCurrentRound() + values.respawnInterval, name, name);
}

// Removes both links of the raid cycle: the trigger that reacts to a lost raid and the one that
// may be waiting to send the next. The indicator is cleared in the member and in the save, so a
// loaded game keeps the side disarmed. Planes already in the air are left alone.
void Map_X1_3::removeAirfieldStuff(std::string_view side) {
  sm.removeTrigger(joined("planeWave", side, "Destroyed"));
  sm.removeTrigger(joined("spawnPlaneWave", side));
  planeSide(side).indicator = 0;
  storeValue(joined("spawnPlaneIndicator", side), 0);
}

// =============================================================================================
// Ground waves: from the headquarters and the leader's area while their missions are open
// =============================================================================================

int Map_X1_3::groundWaveSquadId(int firstSquadId, int wavesSpawned) {
  // Headquarters waves start from 27 and the leader's from 28, with counters rising by 2. The
  // headquarters gets 27, then 29 moved to 31, then 31 moved to 33; the leader's area gets 28,
  // then 30 moved to 32, then 34. One source keeps to odd ids and the other to even ones, so they
  // never share a squad.
  const int squadId = firstSquadId + wavesSpawned;
  // 29 and 30 are the placed attackers; the waves of both sources go on above them.
  return squadId >= enemySquadIds::initialAttacker ? squadId + 2 : squadId;
}

// Returns a reference so that spawnWave can write the new round into the member. Any word other
// than "Hq" selects the leader's area.
int& Map_X1_3::lastAttackersSpawnedInRound(std::string_view spawner) {
  return spawner == "Hq" ? lastAttackersHqSpawnedInRound : lastAttackersLSpawnedInRound;
}

void Map_X1_3::onEnemyTurnStart() {
  const int round = sm.getCurrentRound();
  // The comparison is "at or past", so a wave is due in the round where the interval ends: after
  // one in round 1 the next comes in round 6. Once the headquarters is taken its waves stop.
  if (lastAttackersHqSpawnedInRound + attackWaveRespawnIntervalHq <= round &&
      sm.getMissionStatus(missionIds::getHq) != MissionStatus::ACCOMPLISHED) {
    spawnWave("Hq", groundWaveSquadId(enemySquadIds::attackWaveHq, numberOfWavesSpawnedHq),
              hqTiles, baseX, baseY);
    // The step of 2 keeps this source's squad ids apart from the other's. The count is raised
    // after the spawn, since the id just used was made from the old value, and then saved so that
    // a loaded game does not reuse ids.
    numberOfWavesSpawnedHq += 2;
    storeValue("numberOfWavesSpawnedHq", numberOfWavesSpawnedHq);
  }
  if (lastAttackersLSpawnedInRound + attackWaveRespawnIntervalL <= round &&
      sm.getMissionStatus(missionIds::destroyLeader) != MissionStatus::ACCOMPLISHED) {
    spawnWave("L", groundWaveSquadId(enemySquadIds::attackWaveL, numberOfWavesSpawnedL),
              leaderSpawnTiles, leaderTargetX, leaderTargetY);
    numberOfWavesSpawnedL += 2;
    storeValue("numberOfWavesSpawnedL", numberOfWavesSpawnedL);
  }
}

void Map_X1_3::spawnWave(std::string_view spawner, int squadId, const TileTable& tileTable,
                         int targetX, int targetY) {
  // The draw from 1 to 5 is shifted to index 0 to 4 and has to match the five rows of attackWave.
  const auto& row = attackWave[sm.randomInt(1, 5) - 1];
  sm.log("target pos: " + std::to_string(targetX) + " " + std::to_string(targetY));
  // Rows hold two or three units and both tile tables have three entries. The headquarters table
  // repeats one tile three times, and shortening it would cut the larger waves.
  for (std::size_t i = 0; i < row.size() && i < tileTable.size(); ++i) {
    sm.spawnUnit(1, row[i], tileTable[i].x, tileTable[i].y, squadId);
  }
  giveAttackOrders(squadId, targetX, targetY);
  // The round goes into the member that onEnemyTurnStart compares and into the save. The key is
  // built from the spawner word, "Hq" giving "lastAttackersHqSpawnedInRound", so the word has to
  // match the keys in storeValues.
  const int round = sm.getCurrentRound();
  int& last = lastAttackersSpawnedInRound(spawner);
  last = round;
  storeValue(joined("lastAttackers", spawner, "SpawnedInRound"), round);
}

// This squad is already on the map and is not spawned here; it receives its first orders from this
// script when the trigger fires in round 2.
void Map_X1_3::startSideAttack() {
  sm.removeTrigger("startSideAttack");
  giveAttackOrders(enemySquadIds::sideAttacker, baseX, baseY);
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X1_3::startVictoryCutscene() {
  // beginEnding decides whether this ending may start; if it refuses, neither the texts nor the
  // end of the game follow.
  if (!beginEnding(Ending::Victory)) return;
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_VICTORY_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X1_3_VICTORY_FLAVOR2, 3);
  utils.endCutscene();
  utils.disablePlayerInteraction();
  victoryEndGame();
}

// The base held to the end; the own airfield too, unless it was lost.
void Map_X1_3::victoryEndGameSteps() {
  utils.hideDialogue();
  // Neither of these missions is accomplished anywhere else in the map, as holding out can be
  // judged only when the game ends.
  utils.missionCheckerAccomplish(missionIds::defBase);
  utils.missionCheckerAccomplish(missionIds::defAirfield);
  showEndingText(Text::T_MISSION_VICTORY);
}

// =============================================================================================
// Defeat: the standard transitionToFail and missionFailed, on the loss of the
// leader car or the headquarters
// =============================================================================================

void registerMap_X1_3(engine::MapRegistry& registry) { registry.add<Map_X1_3>("Map_X1_3"); }

}  // namespace maps
