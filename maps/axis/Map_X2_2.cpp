/*
 * The map runs on engine triggers that call its methods by name, so the constructor exposes those
 * names and the tables, and onGameStart then registers the first triggers. From then on the
 * computer's turn start drives play: onEnemyTurnStart spawns the waves and battery due in that
 * round and queues scenes and reinforcements for the player. The spawns raise the progress of the
 * defeatAttackers mission and onEnemyDestroyed lowers it, so that progress is the one count both
 * sides share. It can end the map only once startAlmostDoneCutscene has set showProgress. What
 * later turns need, such as the next squad ids and the gun ids, goes through the save dictionary.
 */
#include "maps/axis/Map_X2_2.h"

#include <algorithm>
#include <string>

#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"

namespace maps {

// =============================================================================================
// Constants and tables
// =============================================================================================

Map_X2_2::Map_X2_2(const engine::EngineInterfaces& engine)
    : MissionScript("Map_X2_2", engine),
      missions{
          {missionIds::survive, true, Text::T_CAMP_X2_2_PRIMARY1, 125},
          {missionIds::defeatAttackers, true, Text::T_CAMP_X2_2_PRIMARY2, 100},
          {missionIds::defAirfield, false, Text::T_CAMP_X2_2_SECONDARY1, 75},
          {missionIds::defDepot, false, Text::T_CAMP_X2_2_SECONDARY2, 75},
      },
      spawnTilesN{{8, 24}, {7, 25}, {8, 25}, {9, 25}, {9, 24}, {10, 25}},
      spawnTilesS{{8, 1}, {9, 1}, {8, 0}, {9, 0}, {10, 0}},
      spawnTilesW{{0, 10}, {0, 11}, {0, 12}, {0, 13}},
      spawnTilesE{{19, 14}, {19, 15}, {19, 12}, {19, 13}},
      enemyWave1N{Units::L_INFANTRY_FLAME, Units::L_TANK_ARMORED_CAR, Units::L_INFANTRY_AT,
                  Units::L_INFANTRY_MG, Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
      enemyWave2N{Units::L_TRUCK_MOBILE_AA, Units::L_TANK_INFANTRY_VALENTINE,
                  Units::L_TANK_DESTROYER, Units::L_INFANTRY_MG},
      enemyWave3N{Units::L_INFANTRY_MG, Units::L_TANK_INFANTRY_MATILDA, Units::L_INFANTRY_MG,
                  Units::L_INFANTRY_AT, Units::L_PLANE_FIGHTER_HEAVY},
      enemyWave4N{Units::L_INFANTRY_AT, Units::L_TANK_MEDIUM_SHERMAN, Units::L_INFANTRY_MG,
                  Units::L_TANK_CRUISER_CRUSADER, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE},
      enemyWave1S{Units::L_INFANTRY_MG, Units::L_INFANTRY_MG, Units::L_INFANTRY_AT,
                  Units::L_TANK_CRUISER_CRUSADER},
      enemyWave2S{Units::L_TANK_ARMORED_CAR, Units::L_TANK_INFANTRY_MATILDA,
                  Units::L_INFANTRY_AT, Units::L_INFANTRY_AT,
                  Units::L_PLANE_FIGHTER_LIGHT_MUSTANG},
      enemyWave3S{Units::L_INFANTRY_AT, Units::L_TANK_MEDIUM_GRANT, Units::L_INFANTRY_FLAME,
                  Units::L_INFANTRY_MG, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE},
      enemyWave4S{Units::L_INFANTRY_MG, Units::L_TANK_MEDIUM_SHERMAN, Units::L_TRUCK_MOBILE_AA,
                  Units::L_INFANTRY_AT},
      artyWave{Units::L_ARTILLERY_HOWITZER, Units::L_ARTILLERY_AT,
               Units::L_ARTILLERY_HYBRID_AIR},
      playerReinforcements1{Units::X_TRUCK_MOBILE_AA, Units::X_INFANTRY_MG,
                            Units::X_INFANTRY_ENGINEER, Units::X_INFANTRY_AT},
      playerReinforcements2{Units::X_TANK_MEDIUM_PANZER_III, Units::X_INFANTRY_MG,
                            Units::X_ARTILLERY_MORTAR, Units::X_INFANTRY_MG} {
  // scheduledEntry is asked here for the same rounds that its switch handles. It returns an empty
  // entry for any other round, so moving a reinforcement to a new round means changing both the
  // case label and this list.
  addQueueableCutscenes({secondaryIntroCutscene(), scheduledEntry(4), scheduledEntry(7),
                         scheduledEntry(lastRound), failDepotCutscene(), failAirfieldCutscene(),
                         victoryCutscene()});
  // The waves find their units and tiles by a name made of the table number and side.
  exposeTable("spawnTilesN", spawnTilesN);
  // spawnWave looks up only the N and S tile tables by name. The battery and the reinforcements
  // index spawnTilesW and spawnTilesE directly.
  exposeTable("spawnTilesS", spawnTilesS);
  exposeTable("spawnTilesW", spawnTilesW);
  exposeTable("spawnTilesE", spawnTilesE);
  // Each side needs tables numbered 1 to 4 without a gap, because spawnWave draws a number in that
  // range and joins it to the side. A fifth wave type needs its table exposed here and the draw
  // widened.
  exposeTable("enemyWave1N", enemyWave1N);
  exposeTable("enemyWave2N", enemyWave2N);
  exposeTable("enemyWave3N", enemyWave3N);
  exposeTable("enemyWave4N", enemyWave4N);
  exposeTable("enemyWave1S", enemyWave1S);
  exposeTable("enemyWave2S", enemyWave2S);
  exposeTable("enemyWave3S", enemyWave3S);
  exposeTable("enemyWave4S", enemyWave4S);

  exposeShowCutscenes();
  exposeStandardEndings();
  // The same table feeds setTriggers, so a warning added to attackWarnings gets both its function
  // and its trigger.
  for (const AttackWarning& w : attackWarnings) {
    exposeAttackedWarning(std::string(w.callback), w.templateId);
  }
  // Triggers and sleep hold these functions as plain strings, so a renamed method needs its string
  // changed here and at each place that registers it. The compiler does not catch a mismatch.
  expose("onGameStart", &Map_X2_2::onGameStart);
  expose("loadValues", &Map_X2_2::loadValues);
  expose("startIntroCutscene", &Map_X2_2::startIntroCutscene);
  expose("prepareSecondaryIntroCutscene", &Map_X2_2::prepareSecondaryIntroCutscene);
  expose("onEnemyTurnStart", &Map_X2_2::onEnemyTurnStart);
  expose("onEnemyDestroyed", &Map_X2_2::onEnemyDestroyed);
  expose("onDepotDestroyed", &Map_X2_2::onDepotDestroyed);
  expose("onAirfieldDestroyed", &Map_X2_2::onAirfieldDestroyed);
  // These three get their triggers only in mid-game, from spawnArty and switchArty, but their
  // names are exposed from the start like the rest.
  expose("switchArty", &Map_X2_2::switchArty);
  expose("revealCity", &Map_X2_2::revealCity);
  expose("hideCity", &Map_X2_2::hideCity);
  // Queued by reference, and reachable by name like every function of the script.
  expose("startSecondaryIntroCutscene", &Map_X2_2::startSecondaryIntroCutscene);
  expose("firstPlayerReinforcements", &Map_X2_2::firstPlayerReinforcements);
  expose("secondPlayerReinforcements", &Map_X2_2::secondPlayerReinforcements);
  expose("startAlmostDoneCutscene", &Map_X2_2::startAlmostDoneCutscene);
  expose("failDepotMission", &Map_X2_2::failDepotMission);
  expose("failAirfieldMission", &Map_X2_2::failAirfieldMission);
  expose("startVictoryCutscene", &Map_X2_2::startVictoryCutscene);
}

// =============================================================================================
// Initialisation
// =============================================================================================

void Map_X2_2::onGameStart() {
  // The missions are created first because the later steps and scenes set their status and
  // progress. The intro is started by name through sleep, after the triggers and the starting
  // values are in place.
  utils.createMissions(missions);
  setTriggers();
  storeValues();
  sm.gainGold(0, 750);
  sm.sleep(0, "startIntroCutscene");
}

// Player 0 is the human side and player 1 the computer. Each trigger passes its callback's name a
// second time as its own id, which is what removeTrigger is later given.
void Map_X2_2::setTriggers() {
  addLoadValuesTrigger();
  addShowCutscenesTrigger();
  for (const AttackWarning& w : attackWarnings) {
    sm.addOnUnitHasAttackedTrigger(1, w.templateId, -1, w.callback, w.callback);
  }
  // The loss triggers match a unit template of player 0, not one unit id. transitionToFail comes
  // with the standard endings exposed in the constructor.
  sm.addOnUnitDestroyedTrigger(0, Units::X_LEADER_CAR, -1, "transitionToFail",
                               "transitionToFail");
  sm.addOnUnitDestroyedTrigger(0, Units::N_BUILDING_OCCUPIED, -1, "onDepotDestroyed",
                               "onDepotDestroyed");
  sm.addOnUnitDestroyedTrigger(0, Units::X_BUILDING_AIRFIELD, -1, "onAirfieldDestroyed",
                               "onAirfieldDestroyed");
  // Both triggers fire on the computer's turn start. This one removes itself on its first call,
  // while onEnemyTurnStart stays until the last round.
  sm.addOnTurnStartTrigger(1, -1, -1, "prepareSecondaryIntroCutscene",
                           "prepareSecondaryIntroCutscene");
  sm.addOnTurnStartTrigger(1, -1, -1, "onEnemyTurnStart", "onEnemyTurnStart");
  sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyDestroyed", "onEnemyDestroyed");
}

// =============================================================================================
// Intro cutscene
// =============================================================================================

void Map_X2_2::startIntroCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_INTRO_FLAVOR1, 4);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_INTRO_FLAVOR2, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_INTRO_FLAVOR3, 5);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_INTRO_FLAVOR4, 6);
  utils.endCutscene();
  // Input stays off from here until the end of startTheMission, which must therefore reach its
  // enablePlayerInteraction call on every path.
  utils.disablePlayerInteraction();
  startTheMission();
}

void Map_X2_2::startTheMission() {
  openMission(missionIds::survive);
  // The attackers are counted from the first wave on, but the mission stays
  // closed and silent until the mop-up. A turn ended during the intro has
  // placed waves already: their count is kept.
  sm.setMissionReverseCount(missionIds::defeatAttackers, true);
  // Writing the current progress back leaves the count as it is and sets the maximum to 0. If 8
  // attackers were placed during the intro, the mission goes on from 8; writing 0 instead would
  // let the count run out with those 8 still alive.
  utils.setMissionProgress(missionIds::defeatAttackers,
                           sm.getMissionProgress(missionIds::defeatAttackers), 0);
  utils.enablePlayerInteraction();
}

// =============================================================================================
// Second briefing: the depot and the airfield
// =============================================================================================

void Map_X2_2::prepareSecondaryIntroCutscene() {
  // Removing the trigger first makes the briefing a single event. It is queued rather than played
  // because this runs in the computer's turn.
  sm.removeTrigger("prepareSecondaryIntroCutscene");
  utils.addCutsceneToQueue(secondaryIntroCutscene());
}

void Map_X2_2::startSecondaryIntroCutscene() {
  utils.startCutscene();
  sm.displaySubtitle(Text::T_CAMP_X2_2_SECONDARY1_FLAVOR1);
  utils.antiRush();
  sm.moveCameraEx(briefingCamera.x, briefingCamera.y, 0.7, 2, true);
  sm.wait(2);
  utils.hideDialogue();
  // The markers stay up through the second subtitle and are cleared before the scene ends.
  sm.showMarkerAt(depotTile.x, depotTile.y);
  sm.showMarkerAt(airfieldTile.x, airfieldTile.y);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_SECONDARY1_FLAVOR2, 4);
  utils.hideAllMarkers();
  utils.endCutscene();
  // A depot or airfield lost before this briefing stays lost.
  openMission(missionIds::defDepot);
  openMission(missionIds::defAirfield);
}

// The constructor and the trigger both take the entry from here, so the name and the function it
// plays cannot drift apart. The other entry builders follow the same pattern.
Cutscene Map_X2_2::secondaryIntroCutscene() {
  return Cutscene::of("startSecondaryIntroCutscene", this,
                      &Map_X2_2::startSecondaryIntroCutscene);
}

// =============================================================================================
// Wave schedule: ten rounds, south before north, then the round's event
// =============================================================================================

void Map_X2_2::onEnemyTurnStart(int /*playerId*/, int /*turnId*/, int roundId) {
  // Rounds count from 0. Round 0 is in both lists and brings squad 2 from the south, then squad 1
  // from the north; round 3 brings a north wave and the battery; round 9 brings the last north
  // wave and queues the mop-up scene.
  const auto due = [roundId](const auto& rounds) {
    return std::find(rounds.begin(), rounds.end(), roundId) != rounds.end();
  };
  if (due(southWaveRounds)) spawnWaveSouth();
  if (due(northWaveRounds)) spawnWaveNorth();
  if (roundId == artyRound) spawnArty();
  // With the trigger gone no wave comes after this round, so from here on the attacker count can
  // only fall.
  if (roundId == lastRound) sm.removeTrigger("onEnemyTurnStart");
  // An empty entry tests as false, so rounds without an event queue nothing.
  if (Cutscene entry = scheduledEntry(roundId)) utils.addCutsceneToQueue(entry);
}

// Maps a round to its queued event: 4 and 7 bring reinforcements, the last round starts the
// mop-up. The constructor calls it too, so it must depend on nothing but the round.
Cutscene Map_X2_2::scheduledEntry(int roundId) {
  switch (roundId) {
    case 4:
      return Cutscene::of("firstPlayerReinforcements", this,
                          &Map_X2_2::firstPlayerReinforcements);
    case 7:
      return Cutscene::of("secondPlayerReinforcements", this,
                          &Map_X2_2::secondPlayerReinforcements);
    case lastRound:
      return Cutscene::of("startAlmostDoneCutscene", this, &Map_X2_2::startAlmostDoneCutscene);
    default:
      return {};
  }
}

// South squads are even and north squads odd, each side stepping by 2, so no two waves share a
// squad. Six south waves use 2, 4, 6, 8, 10 and 12 and leave 14 stored, the top of the saved
// range; the north side ends on 13 in the same way.
void Map_X2_2::spawnWaveSouth() {
  spawnWave(nextSquadS.get(), "S");
  nextSquadS.set(nextSquadS.get() + 2);
}

void Map_X2_2::spawnWaveNorth() {
  spawnWave(nextSquadN.get(), "N");
  nextSquadN.set(nextSquadN.get() + 2);
}

void Map_X2_2::spawnWave(int squadId, std::string_view side) {
  // The draw picks the mix of units, not the strength of the round: any of the four tables can
  // come in any round and can repeat. With k = 3 and side S the names become enemyWave3S and
  // spawnTilesS.
  const int k = sm.randomInt(1, 4);
  const std::string suffix = std::to_string(k) + std::string(side);
  const UnitTable* waveUnits = table<const UnitTable>("enemyWave" + suffix);
  const TileTable* waveTiles = table<const TileTable>("spawnTiles" + std::string(side));
  // An unknown name places nothing and leaves the count alone, though the caller still moves on to
  // the next squad id.
  if (waveUnits == nullptr || waveTiles == nullptr) return;
  int placed = 0;
  // Unit i goes to tile i, and the shorter table ends the loop. The wave tables hold 4 or 5 units
  // against 6 north and 5 south tiles, so at present each unit has a tile; a longer wave would
  // lose its last units.
  for (std::size_t i = 0; i < waveUnits->size() && i < waveTiles->size(); ++i) {
    const Tile& tile = (*waveTiles)[i];
    engine::UnitPtr unit = sm.spawnUnit(1, (*waveUnits)[i], tile.x, tile.y, squadId);
    // A unit that could not be placed is skipped and not counted. Otherwise a wave of 5 with one
    // failed spawn would add 5 but allow only 4 losses, and the count would never reach 0.
    if (!unit) continue;
    unit->setActionPoints(4);
    ++placed;
  }
  // Only the attackers actually placed can be destroyed: the count must reach 0.
  updateAttackerProgress(placed);
  attackOrders(squadId);
}

// Gives the squad two orders, the depot first and the airfield second. The flag on each lets the
// units attack while they move, and it is set through the id that addOrder returns.
void Map_X2_2::attackOrders(int squadId) {
  const int toDepot = sm.addOrder(squadId, depotTile.x, depotTile.y, -1, 3, AiOrder::MOVE);
  sm.enableOrderFlag(toDepot, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  const int toAirfield =
      sm.addOrder(squadId, airfieldTile.x, airfieldTile.y, -1, 3, AiOrder::MOVE);
  sm.enableOrderFlag(toAirfield, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
}

// =============================================================================================
// Attacker count: a reverse count, silent until the mop-up
// =============================================================================================

void Map_X2_2::updateAttackerProgress(int count) {
  // Adds to the running count, so waves that overlap pile up: 4 attackers from the south and 4
  // from the north in round 0 give 8, and a battery of 3 would bring that to 11.
  const int progress = sm.getMissionProgress(missionIds::defeatAttackers) + count;
  // Progress only: the maximum stays 0, so the count runs down to 0.
  sm.setMissionProgress(missionIds::defeatAttackers, progress);
  sm.log(std::to_string(progress));
}

void Map_X2_2::onEnemyDestroyed(const engine::UnitPtr& unit) {
  // Squads 1 to 14 are the waves and the battery. A higher squad id is ignored, since its units
  // were never added to the count and would pull it down too far.
  if (!unit || unit->getSquadId() > enemySquadIds::arty) return;
  utils.decrementMissionProgress(missionIds::defeatAttackers);
  sm.log(std::to_string(sm.getMissionProgress(missionIds::defeatAttackers)));
  // Before the mop-up the count may well touch 0 between two waves. Without this test that would
  // end the map while more waves are still due.
  if (showProgress) {
    utils.missionProgressFunction(missionIds::defeatAttackers, victoryCutscene());
  }
}

// =============================================================================================
// Artillery battery: spawned towed in round 3, set up one computer turn later
// =============================================================================================

std::string Map_X2_2::artyKey(int gun) { return "arty" + std::to_string(gun); }

void Map_X2_2::spawnArty() {
  int placed = 0;
  // Guns are numbered from 1 to match their keys arty1 to arty3, while the tables start at 0.
  // artyGuns must not exceed the length of artyWave or spawnTilesW, as the indexing is unchecked.
  for (int i = 1; i <= artyGuns; ++i) {
    const Tile& tile = spawnTilesW[i - 1];
    engine::UnitPtr gun = sm.spawnUnit(1, artyWave[i - 1], tile.x, tile.y, enemySquadIds::arty);
    if (!gun) {
      // The key is written even when the spawn failed, so switchArty finds a value for each gun
      // and can skip this one.
      storeValue(artyKey(i), UNSET);
      continue;
    }
    ++placed;
    const int id = gun->getId();
    storeValue(artyKey(i), id);
    sm.switchUnit(id, 0, true);
  }
  updateAttackerProgress(placed);
  const int order =
      sm.addOrder(enemySquadIds::arty, artyPosition.x, artyPosition.y, -1, 1, AiOrder::MOVE);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA);
  // Registered during this turn start, it first fires at the next one.
  sm.addOnTurnStartTrigger(1, -1, -1, "switchArty", "switchArty");
}

void Map_X2_2::switchArty() {
  // The setup happens once. The move order is dropped before the defend order is added, so the
  // battery does not go on towards artyPosition.
  sm.removeTrigger("switchArty");
  sm.removeAllOrders(enemySquadIds::arty);
  // The battery defends where gun 1 stands; with gun 1 gone, where the first
  // gun still standing is, and with none left, the position it was sent to.
  bool haveCentre = false;
  Tile centre = artyPosition;
  for (int i = 1; i <= artyGuns; ++i) {
    // The ids come from the save dictionary and not from a field, so a game loaded between the two
    // turns still finds its guns.
    const int id = readValue<int>(artyKey(i));
    if (id == UNSET) continue;
    if (!haveCentre) {
      // A gun destroyed on the way has an id but no unit, and the search for a centre goes on to
      // the next one. If gun 1 is lost and gun 2 stands at 2, 11, the battery defends 2, 11.
      if (engine::UnitPtr gun = units.getUnitById(id)) {
        centre = {gun->getX(), gun->getY()};
        haveCentre = true;
      }
    }
    sm.switchUnit(id, 0, true);
  }
  sm.addOrder(enemySquadIds::arty, centre.x, centre.y, -1, 6, AiOrder::DEFEND);
  // The two triggers work as a pair: the city is revealed at the computer's turn start and hidden
  // at its turn end. They are not removed, so this goes on for the rest of the game.
  sm.addOnTurnStartTrigger(1, -1, -1, "revealCity", "revealCity");
  sm.addOnTurnEndTrigger(1, -1, -1, "hideCity", "hideCity");
}

void Map_X2_2::revealCity() { fowRevealCity(true); }

void Map_X2_2::hideCity() { fowRevealCity(false); }

void Map_X2_2::fowRevealCity(bool reveal) {
  sm.revealFogOfWar(cityCentre.x, cityCentre.y, cityFogRadius, reveal);
}

// =============================================================================================
// Player reinforcements: spawned when their queued entry plays, in the player's turn
// =============================================================================================

void Map_X2_2::firstPlayerReinforcements() { spawnPlayerReinforcements(playerReinforcements1); }

void Map_X2_2::secondPlayerReinforcements() { spawnPlayerReinforcements(playerReinforcements2); }

void Map_X2_2::spawnPlayerReinforcements(const UnitTable& reinforcements) {
  // Both unit tables and spawnTilesE must hold at least reinforcementUnits entries, because the
  // indexing is unchecked.
  for (int i = 0; i < reinforcementUnits; ++i) {
    const Tile& tile = spawnTilesE[i];
    engine::UnitPtr unit = sm.spawnUnit(0, reinforcements[i], tile.x, tile.y, 0);
    // Slot 0 is a vehicle in both tables and keeps its form; the infantry and the mortar behind it
    // are switched. A new table should keep its vehicle first.
    if (unit && i > 0) sm.switchUnit(unit->getId(), 0, true);
  }
  utils.startCutscene();
  sm.displaySubtitle(Text::T_MISSION_REINFORCEMENTS);
  // The units are placed before the scene starts, so the camera finds them already standing at the
  // east edge.
  sm.moveCameraEx(spawnTilesE[0].x, spawnTilesE[0].y, 0.7, 4, true);
  utils.hideDialogue();
  utils.endCutscene();
  utils.gainGold(0, -1, -1, "steam", 300);
}

// =============================================================================================
// Mop-up: after the last wave the count is reported and can end the map
// =============================================================================================

void Map_X2_2::startAlmostDoneCutscene() {
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_PRIMARY2_FLAVOR1, 3);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_PRIMARY2_FLAVOR2, 5);
  utils.endCutscene();
  // The flag is set before the check below, which returns at once without it. It is also saved, so
  // that a loaded game keeps reporting losses and can still end.
  showProgress = storeValue("showProgress", true);
  openMission(missionIds::defeatAttackers);
  // Every attacker may be gone already: no further loss would come to end the map.
  queueVictoryIfNoAttackerLeft();
}

// Covers the case in which the last attacker fell before the mop-up scene played. With attackers
// left it does nothing, and onEnemyDestroyed ends the map later through the same call.
void Map_X2_2::queueVictoryIfNoAttackerLeft() {
  if (!showProgress) return;
  // A mission that is already closed must not be completed a second time.
  if (sm.getMissionStatus(missionIds::defeatAttackers) != MissionStatus::IN_PROGRESS) return;
  if (sm.getMissionProgress(missionIds::defeatAttackers) > 0) return;
  utils.missionProgressFunction(missionIds::defeatAttackers, victoryCutscene());
}

// =============================================================================================
// Depot and airfield: their loss fails their mission, the game goes on
// =============================================================================================

void Map_X2_2::onDepotDestroyed() {
  // Only the first loss of this kind counts. The failure waits in the queue, and the airfield is
  // handled in the same way.
  sm.removeTrigger("onDepotDestroyed");
  utils.addCutsceneToQueue(failDepotCutscene());
}

void Map_X2_2::onAirfieldDestroyed() {
  sm.removeTrigger("onAirfieldDestroyed");
  utils.addCutsceneToQueue(failAirfieldCutscene());
}

void Map_X2_2::failDepotMission() {
  // Only the secondary mission is closed; no ending is begun, so the waves and the attacker count
  // go on.
  utils.setMissionStatus(missionIds::defDepot, MissionStatus::FAILED);
}

void Map_X2_2::failAirfieldMission() {
  utils.setMissionStatus(missionIds::defAirfield, MissionStatus::FAILED);
}

Cutscene Map_X2_2::failDepotCutscene() {
  return Cutscene::of("failDepotMission", this, &Map_X2_2::failDepotMission);
}

Cutscene Map_X2_2::failAirfieldCutscene() {
  return Cutscene::of("failAirfieldMission", this, &Map_X2_2::failAirfieldMission);
}

// =============================================================================================
// Victory
// =============================================================================================

void Map_X2_2::startVictoryCutscene() {
  // Stops here if an ending cannot begin, so a victory entry played after another ending has
  // started changes nothing.
  if (!beginEnding(Ending::Victory)) return;
  utils.setMissionStatus(missionIds::defeatAttackers, MissionStatus::ACCOMPLISHED);
  // The survive mission has no count or trigger of its own and is accomplished only here, together
  // with the attackers.
  utils.setMissionStatus(missionIds::survive, MissionStatus::ACCOMPLISHED);
  utils.startCutscene();
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_VICTORY_FLAVOR1, 6);
  utils.displaySubtitleWithDuration(Text::T_CAMP_X2_2_VICTORY_FLAVOR2, 4);
  utils.endCutscene();
  // Input is turned off again after the scene, so the player cannot act while the end of the game
  // runs.
  utils.disablePlayerInteraction();
  victoryEndGame();
}

Cutscene Map_X2_2::victoryCutscene() {
  return Cutscene::of("startVictoryCutscene", this, &Map_X2_2::startVictoryCutscene);
}

// The depot and the airfield count as defended unless they were lost.
void Map_X2_2::victoryEndGameSteps() {
  utils.hideDialogue();
  // This must come before the ending text, while both secondary missions can still change their
  // result.
  utils.missionCheckerAccomplish(missionIds::defDepot);
  utils.missionCheckerAccomplish(missionIds::defAirfield);
  showEndingText(Text::T_MISSION_VICTORY);
}

// =============================================================================================
// Defeat: the standard transitionToFail and missionFailed, on the loss of the leader car
// =============================================================================================

// =============================================================================================
// Saved values
// =============================================================================================

void Map_X2_2::storeValues() {
  // Writes the starting values, so loadValues finds each key even in a save made before the first
  // wave.
  nextSquadN.store();
  nextSquadS.store();
  showProgress = storeValue("showProgress", false);
}

void Map_X2_2::loadValues() {
  // Restores the fields that the script keeps in memory. The attacker count is not among them
  // because it lives in the mission's progress, and the gun ids are read when switchArty needs
  // them.
  nextSquadN.load();
  nextSquadS.load();
  showProgress = readValue<bool>("showProgress");
}

// The key is the same name that the constructor passes to MissionScript.
void registerMap_X2_2(engine::MapRegistry& registry) { registry.add<Map_X2_2>("Map_X2_2"); }

}  // namespace maps
