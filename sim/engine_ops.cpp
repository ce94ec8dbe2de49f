// The engine operations a script calls: each is journaled, then carried out
// on the world.
#include <algorithm>
#include <climits>
#include <cmath>

#include "shared/constants.h"
#include "sim/engine.h"
#include "sim/format.h"
#include "sim/hex.h"

namespace sim::detail {

using K = TriggerKind;

namespace {
// Gives "X,Y" with no brackets or spaces, the form tiles take in this file's journal lines.
std::string tileText(Tile t) { return std::to_string(t.first) + "," + std::to_string(t.second); }
// " at X,Y" when a created unit does not stand where it was asked, "" otherwise.
std::string where(const UnitRecord& u, int x, int y) {
  // The carrier test comes first: a seated unit has its carrier's coordinates, so the plain
  // comparison below would report it as standing on the tile. A unit asked for at 4,5 and seated
  // in carrier 12 yields " inside 12"; one pushed to 5,5 yields " at 5,5".
  if (u.carrier >= 0 && u.x == x && u.y == y) return " inside " + std::to_string(u.carrier);
  return u.x == x && u.y == y ? "" : " at " + tileText({u.x, u.y});
}
}  // namespace

// ---- Triggers ------------------------------------------------------------------------------

void Engine::addOnTurnStartTrigger(int p, int t, int r, Name cb, Name id) {
  // The filters go in by position, so their order is a contract with the side that fires the
  // event. runAbility, for one, fills its Probe values in the same order as the DropUnit and
  // Airstrike lists further down; change one and the other has to follow.
  registerTrigger(K::TurnStart, {p, t, r}, cb, id);
}
void Engine::addOnTurnEndTrigger(int p, int t, int r, Name cb, Name id) {
  registerTrigger(K::TurnEnd, {p, t, r}, cb, id);
}
// There is nothing to filter on, hence the empty list. The flag travels beside the filters as an
// optional, so it takes no position in the list.
void Engine::addOnGameResumeTrigger(Name cb, Name id, bool flag) {
  registerTrigger(K::GameResume, {}, cb, id, flag);
}
void Engine::addOnAiCalculationTrigger(bool flag, Name cb, Name id) {
  registerTrigger(K::AiCalculation, {}, cb, id, flag);
}
void Engine::addOnUnitDestroyedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitDestroyed, {p, t, i}, cb, id);
}
void Engine::addOnUnitCapturedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitCaptured, {p, t, i}, cb, id);
}
void Engine::addOnUnitHasAttackedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitHasAttacked, {p, t, i}, cb, id);
}
void Engine::addOnSquadDestroyedTrigger(int s, Name cb, Name id) {
  registerTrigger(K::SquadDestroyed, {s}, cb, id);
}
void Engine::addOnPlayerSquadDestroyedTrigger(int s, Name cb, Name id) {
  registerTrigger(K::PlayerSquadDestroyed, {s}, cb, id);
}
void Engine::addOnUnitSightedTrigger(int p, int t, int i, bool flag, Name cb, Name id) {
  registerTrigger(K::UnitSighted, {p, t, i}, cb, id, flag);
}
// Leaves the flag unset (nullopt) rather than false, so a registration made here stays
// distinguishable from one made through the overload that takes a flag.
void Engine::addOnUnitSelectedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitSelected, {p, t, i}, cb, id);
}
void Engine::addOnUnitSelectedTrigger(int p, int t, int i, Name cb, Name id, bool flag) {
  registerTrigger(K::UnitSelected, {p, t, i}, cb, id, flag);
}
void Engine::addOnUnitDeselectedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitDeselected, {p, t, i}, cb, id);
}
void Engine::addOnUnitMovedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitMoved, {p, t, i}, cb, id);
}
// Takes two filters, player and template, and no instance id, unlike most of the unit triggers
// around it.
void Engine::addOnUnitCreatedTrigger(int p, int t, Name cb, Name id) {
  registerTrigger(K::UnitCreated, {p, t}, cb, id);
}
void Engine::addOnUnitSuppliedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitSupplied, {p, t, i}, cb, id);
}
void Engine::addOnUnitOccupiedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitOccupied, {p, t, i}, cb, id);
}
void Engine::addOnUnitUnloadedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::UnitUnloaded, {p, t, i}, cb, id);
}
void Engine::addOnUnitPurchasedTrigger(int p, Name cb, Name id) {
  registerTrigger(K::UnitPurchased, {p}, cb, id);
}
void Engine::addOnBunkerClearedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::BunkerCleared, {p, t, i}, cb, id);
}
void Engine::addOnMineDisamedTrigger(int p, Name cb, Name id) {
  registerTrigger(K::MineDisarmed, {p}, cb, id);
}
void Engine::addOnMineDetectedTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::MineDetected, {p, t, i}, cb, id);
}
void Engine::addOnMineTriggeredTrigger(int p, int t, int i, Name cb, Name id) {
  registerTrigger(K::MineTriggered, {p, t, i}, cb, id);
}
// The tile comes first in the filter list and the unit's player, template and instance follow.
// stopUnit is no filter: it is handed over as the registration's flag.
void Engine::addOnEnterTileTrigger(int x, int y, int p, int t, int i, bool stopUnit, Name cb,
                                   Name id) {
  registerTrigger(K::EnterTile, {x, y, p, t, i}, cb, id, stopUnit);
}
// Here the tile comes last, the reverse of EnterTile. The list has to stay in step with the Probe
// that runAbility builds for a paratrooper drop.
void Engine::addOnDropUnitTrigger(int a, int p, int t, int x, int y, Name cb, Name id) {
  registerTrigger(K::DropUnit, {a, p, t, x, y}, cb, id);
}
void Engine::addOnTileSelectedTrigger(int x, int y, int p, Name cb, Name id) {
  registerTrigger(K::TileSelected, {x, y, p}, cb, id);
}
void Engine::addOnTileDeselectedTrigger(int x, int y, int p, Name cb, Name id) {
  registerTrigger(K::TileDeselected, {x, y, p}, cb, id);
}
void Engine::addOnInteractionButtonSelectedTrigger(int p, int t, int i, int b, Name cb, Name id) {
  registerTrigger(K::ButtonSelected, {p, t, i, b}, cb, id);
}
void Engine::addOnInteractionButtonDeselectedTrigger(int p, int t, int i, int b, Name cb,
                                                     Name id) {
  registerTrigger(K::ButtonDeselected, {p, t, i, b}, cb, id);
}
void Engine::addOnAirstrikeTrigger(int a, int p, int x, int y, Name cb, Name id) {
  registerTrigger(K::Airstrike, {a, p, x, y}, cb, id);
}
void Engine::addOnRadarTrigger(int a, int p, int f1, int f2, Name cb, Name id) {
  registerTrigger(K::Radar, {a, p, f1, f2}, cb, id);
}
void Engine::addOnSmokeTrigger(int p, int f1, int f2, int f3, int f4, Name cb, Name id) {
  registerTrigger(K::Smoke, {p, f1, f2, f3, f4}, cb, id);
}
void Engine::addOnOrderDefendHelpTrigger(Name cb, Name id) {
  registerTrigger(K::DefendHelp, {}, cb, id);
}
void Engine::addOnControllerSelectedTileTrigger(int x, int y, Name cb, Name id) {
  registerTrigger(K::ControllerSelectedTile, {x, y}, cb, id);
}
void Engine::addOnControllerButtonReleasedTrigger(int b, Name cb, Name id) {
  registerTrigger(K::ControllerButtonReleased, {b}, cb, id);
}
void Engine::removeTrigger(Name id) {
  opLine("removeTrigger", id);
  triggers.remove(id);
}
// Works out the tiles once, at the time of the call, and hands the trigger a finished list. Tiles
// past the map edge are not dropped here, as they are in revealFogOfWar.
void Engine::addTriggerRadius(Name id, int x, int y, int radius) {
  opLine("addTriggerRadius", id, x, y, radius);
  triggers.addAreaTiles(id, hex::withinRadius({x, y}, radius));
}
void Engine::addTriggerLine(Name id, int x1, int y1, int x2, int y2) {
  opLine("addTriggerLine", id, x1, y1, x2, y2);
  triggers.addAreaTiles(id, hex::line({x1, y1}, {x2, y2}));
}
void Engine::addTriggerTile(Name id, int x, int y) {
  opLine("addTriggerTile", id, x, y);
  triggers.addAreaTiles(id, {{x, y}});
}

// ---- Scheduling and turns ------------------------------------------------------------------

void Engine::wait(double seconds) {
  opLine("wait", seconds);
  // NaN gets its own message and return, so the scheduler does not see a time that compares with
  // nothing.
  if (std::isnan(seconds)) {
    error("wait nan: no time, returns at once");
    return;
  }
  // The scheduler refuses when no script call is running, since there is then nothing to suspend.
  // That is journaled as an error and the operation has no other effect.
  if (!scheduler.wait(seconds)) error("wait " + fmtNumber(seconds) + " outside a script call");
}
// Unlike wait, this does not hold up the caller: it queues the named callback and returns, and the
// script carries on with its next statement.
void Engine::sleep(double seconds, Name fn) {
  opLine("sleep", seconds, fn);
  // An unknown name is reported but does not stop the scheduling below. The test for script covers
  // an engine that has no map script loaded.
  if (script && !script->callbacks().find(fn)) error("sleep: unknown callback '" + std::string(fn) + "'");
  // A pending call is saved with its time: only a finite one is kept.
  if (!std::isfinite(seconds)) {
    error("sleep " + fmtNumber(seconds) + " '" + std::string(fn) + "': no time, the call is not scheduled");
    return;
  }
  scheduler.schedule(seconds, std::string(fn), "sleep");
}
// Runs the callback in that player's turn. As in sleep, an unknown name is journaled as an error
// and the request is still kept.
void Engine::runForPlayer(int playerId, Name fn) {
  opLine("runForPlayer", playerId, fn);
  if (script && !script->callbacks().find(fn))
    error("runForPlayer: unknown callback '" + std::string(fn) + "'");
  // The current player is the turn number modulo 2. In turn 5 a request for player 1 is scheduled
  // with no delay, while one for player 0 goes to turnCalls to be picked up in a later turn. Even
  // with no delay the callback goes through the scheduler and is not called from inside this
  // operation.
  if (playerId == currentPlayer()) {
    scheduler.schedule(0, std::string(fn), "runForPlayer");
  } else {
    turnCalls.emplace_back(playerId, std::string(fn));
  }
}
int Engine::getCurrentTurn() {
  // Operations that return something journal the result after " -> ". The text is put together
  // here and passed to op, because opLine takes the name and arguments only.
  op(line("getCurrentTurn") + " -> " + std::to_string(world.turn));
  return world.turn;
}
int Engine::getCurrentRound() {
  op(line("getCurrentRound") + " -> " + std::to_string(world.round));
  return world.round;
}
void Engine::endTurn() {
  op("endTurn");
  // Only notes the request, so the rest of the running callback still belongs to the present turn;
  // the turn is ended later, once the outside event has been handled (see afterEvent). Being a
  // flag, two requests before then count as one.
  endTurnRequested = true;
}

// ---- Missions ------------------------------------------------------------------------------

namespace {
// Gives nullptr for an id that is not there. The setters below rely on it: on an unknown mission
// they are journaled and change nothing, without creating an entry. The pointer is meant for
// immediate use, as removeMission erases the record behind it.
Mission* findMission(World& w, int id) {
  auto it = w.missions.find(id);
  return it == w.missions.end() ? nullptr : &it->second;
}
}  // namespace

// Creating a mission under an id already in use replaces the whole record, so its progress,
// status, experience and pop-up count go back to their defaults.
void Engine::createMission(int id, bool primary, Name key) {
  opLine("createMission", id, primary, key);
  Mission m;
  m.id = id;
  m.primary = primary;
  m.textKey = std::string(key);
  world.missions[id] = m;
}
void Engine::createMissionForFaction(int id, bool primary, Name key) {
  opLine("createMissionForFaction", id, primary, key);
  Mission m;
  m.id = id;
  m.primary = primary;
  m.textKey = std::string(key);
  // The one difference from createMission; the two share the same id space, so either can replace
  // a mission made by the other.
  m.forFaction = true;
  world.missions[id] = m;
}
void Engine::setMissionXp(int id, int xp) {
  opLine("setMissionXp", id, xp);
  if (Mission* m = findMission(world, id)) m->experience = xp;
}
int Engine::getMissionProgress(int id) {
  Mission* m = findMission(world, id);
  // An unknown mission reads as 0 and is not reported, so a script cannot tell it from a mission
  // whose progress is 0.
  int v = m ? m->progress : 0;
  op(line("getMissionProgress", id) + " -> " + std::to_string(v));
  return v;
}
// Stores the number as given: it is not held to the maximum, and reaching the maximum does not
// change the status. The script sets the status itself through setMissionStatus.
void Engine::setMissionProgress(int id, int progress) {
  opLine("setMissionProgress", id, progress);
  if (Mission* m = findMission(world, id)) m->progress = progress;
}
int Engine::getMaxMissionProgress(int id) {
  Mission* m = findMission(world, id);
  int v = m ? m->maximum : 0;
  op(line("getMaxMissionProgress", id) + " -> " + std::to_string(v));
  return v;
}
void Engine::setMaxMissionProgress(int id, int maximum) {
  opLine("setMaxMissionProgress", id, maximum);
  if (Mission* m = findMission(world, id)) m->maximum = maximum;
}
int Engine::getMissionStatus(int id) {
  Mission* m = findMission(world, id);
  // A mission that was not created, or was removed, reads as not started.
  int v = m ? m->status : MissionStatus::NOT_STARTED;
  op(line("getMissionStatus", id) + " -> " + std::to_string(v));
  return v;
}
void Engine::setMissionStatus(int id, int status) {
  opLine("setMissionStatus", id, status);
  // The range test relies on NOT_STARTED being the lowest status constant and ACCOMPLISHED the
  // highest. A new status outside those two would be refused here until the bounds are changed.
  if (status < MissionStatus::NOT_STARTED || status > MissionStatus::ACCOMPLISHED) {
    error("setMissionStatus " + std::to_string(id) + " " + std::to_string(status) +
          ": no such status, the mission keeps its own");
    return;
  }
  if (Mission* m = findMission(world, id)) m->status = status;
}
void Engine::showMissionStatus(int id) {
  opLine("showMissionStatus", id);
  // Counted through countUp, so a counter at its limit halts the run instead of overflowing.
  if (Mission* m = findMission(world, id)) countUp(m->popupsShown, "the status pop-ups of mission " + std::to_string(id));
}
void Engine::removeMission(int id) {
  opLine("removeMission", id);
  world.missions.erase(id);
}
void Engine::setMissionInfinitCount(int id, bool on) {
  opLine("setMissionInfinitCount", id, on);
  if (Mission* m = findMission(world, id)) m->infiniteCount = on;
}
void Engine::setMissionReverseCount(int id, bool on) {
  opLine("setMissionReverseCount", id, on);
  if (Mission* m = findMission(world, id)) m->reverseCount = on;
}

// ---- Subtitles, cutscene mode and camera ---------------------------------------------------

void Engine::displaySubtitle(Name key) {
  opLine("displaySubtitle", key);
  world.subtitle = std::string(key);
  // Clears the hide time left by an earlier timed subtitle; otherwise this one, which has no time
  // of its own, could be hidden at that moment.
  world.subtitleHidesAt.reset();
  world.subtitlesShown.push_back(std::string(key));
}
void Engine::displaySubtitle(Name key, double seconds) {
  opLine("displaySubtitle", key, seconds);
  world.subtitle = std::string(key);
  // The hide time is a point on the scheduler's clock: shown at 12 for 3 seconds, it is 15. A
  // negative duration counts as 0, and so does NaN, because std::max returns its first argument
  // when the comparison is false. Swapping the arguments would let NaN through.
  world.subtitleHidesAt = scheduler.now() + std::max(0.0, seconds);
  world.subtitlesShown.push_back(std::string(key));
}
// Clears the text and its hide time together, so no time is left over for the next subtitle. The
// list of subtitles shown stays as it is.
void Engine::dismissSubtitle() {
  op("dismissSubtitle");
  world.subtitle.reset();
  world.subtitleHidesAt.reset();
}
void Engine::displaySubtitleAutoEx(Name key, bool flag) {
  // A hint beside the subtitle: it hides by itself, so only the record remains.
  opLine("displaySubtitleAutoEx", key, flag);
  world.subtitlesShown.push_back(std::string(key));
}
void Engine::startCutscene() {
  op("startCutscene");
  world.cutscene = true;
}
void Engine::stopCutscene() {
  op("stopCutscene");
  world.cutscene = false;
}
void Engine::moveCameraEx(int x, int y, double zoom, double seconds, bool block) {
  opLine("moveCameraEx", x, y, zoom, seconds, block);
  // The camera is at its destination at once, with no positions in between. It is set before the
  // wait, so whatever runs while this call is suspended already sees the new position.
  world.camera = {x, y, zoom};
  // The inCall test comes first, so a blocking move outside a script call passes without the error
  // that Engine::wait would journal. A NaN or negative duration fails the last test and does not
  // wait.
  if (block && scheduler.inCall() && seconds > 0) scheduler.wait(seconds);
}
engine::TilePtr Engine::getCurrentCameraPosition() {
  op(line("getCurrentCameraPosition") + " -> " + std::to_string(world.camera.x) + "," +
     std::to_string(world.camera.y));
  return tileObject(world.camera.x, world.camera.y);
}

// ---- Markers, finger and fog ---------------------------------------------------------------

void Engine::showMarkerAt(int x, int y) {
  opLine("showMarkerAt", x, y);
  // Markers are keyed by tile, so a tile has at most one, and showing another there replaces its
  // scale. A marker without a scale counts as scale 1.
  world.markers[{x, y}] = 1;
}
// The two flags go into the journal and are not kept in the world; the marker is the same as that
// of the short form.
void Engine::showMarkerAt(int x, int y, bool f1, bool f2) {
  opLine("showMarkerAt", x, y, f1, f2);
  world.markers[{x, y}] = 1;
}
void Engine::showScaledMarkerAt(int x, int y, double scale) {
  opLine("showScaledMarkerAt", x, y, scale);
  world.markers[{x, y}] = scale;
}
void Engine::showScaledMarkerAt(int x, int y, double scale, bool f1, bool f2) {
  opLine("showScaledMarkerAt", x, y, scale, f1, f2);
  world.markers[{x, y}] = scale;
}
void Engine::hideMarkerAt(int x, int y) {
  opLine("hideMarkerAt", x, y);
  world.markers.erase({x, y});
}
void Engine::removeAllMarkers() {
  op("removeAllMarkers");
  world.markers.clear();
}
void Engine::showFingerAtTile(int x, int y, double scale) {
  opLine("showFingerAtTile", x, y, scale);
  world.finger = Tile{x, y};
  world.fingerScale = scale;
}
// Leaves the scale alone. It also brings the finger back after hideFinger, with the scale that
// showFingerAtTile last set.
void Engine::moveFingerToTile(int x, int y) {
  opLine("moveFingerToTile", x, y);
  world.finger = Tile{x, y};
}
void Engine::loopFingerClicks(double interval) {
  opLine("loopFingerClicks", interval);
  world.fingerClickInterval = interval;
}
void Engine::hideFinger() {
  op("hideFinger");
  world.finger.reset();
  // The click loop ends with the finger, so a finger shown later does not click until
  // loopFingerClicks is called again.
  world.fingerClickInterval = 0;
}
void Engine::revealFogOfWar(int x, int y, int radius, bool reveal) {
  opLine("revealFogOfWar", x, y, radius, reveal);
  for (const Tile& t : hex::withinRadius({x, y}, radius)) {
    // Keeps the revealed set to tiles of the map, however far the radius reaches past the edge.
    if (!inOnMap(t.first, t.second)) continue;
    if (reveal) {
      world.fogRevealed.insert(t);
    } else {
      // With reveal false the fog closes over the tiles again, including those opened by other,
      // overlapping calls: the set does not record who opened a tile.
      world.fogRevealed.erase(t);
    }
  }
}
// Black fog has a set of its own, independent of the one revealFogOfWar changes. Lifting it leaves
// the ordinary fog in place, and this operation has no way to close it again.
void Engine::revealBlackFog(int x, int y, int radius) {
  opLine("revealBlackFog", x, y, radius);
  for (const Tile& t : hex::withinRadius({x, y}, radius))
    if (inOnMap(t.first, t.second)) world.blackFogRevealed.insert(t);
}
engine::ObjectListPtr Engine::getNearestFogArea(int x, int y, int radius, bool blackFogOnly) {
  // The centre, its left neighbour, then clockwise round the centre.
  auto n = hex::neighbours({x, y});  // left, right, upper-left, upper-right, lower-left, lower-right
  // The indices follow the order in which hex::neighbours lists its tiles, so a change there would
  // silently change the order of the result. At most seven tiles are looked at.
  std::vector<Tile> order = {{x, y}, n[0], n[2], n[3], n[1], n[5], n[4]};
  std::vector<engine::ListElement> out;
  for (const Tile& t : order) {
    if (!inOnMap(t.first, t.second)) continue;
    bool black = !world.blackFogRevealed.count(t);
    // Black fog counts as fog in both modes. A tile whose black fog is lifted but which
    // revealFogOfWar has not opened is listed when blackFogOnly is false and left out when it is
    // true.
    bool fogged = black || (!blackFogOnly && !world.fogRevealed.count(t));
    if (fogged) out.emplace_back(tileObject(t.first, t.second));
  }
  op(line("getNearestFogArea", x, y, radius, blackFogOnly) + " -> " + std::to_string(out.size()));
  // No fog found is a null pointer, not an empty list, so a caller has to test the result before
  // using it.
  if (out.empty()) return nullptr;
  return std::make_shared<ListObject>(std::move(out));
}

// ---- Input, tiles, buttons and controller --------------------------------------------------

void Engine::blockInputOnce() {
  op("blockInputOnce");
  // A flag, not a depth: one unblockInputOnce undoes any number of blocks before it.
  world.inputBlocked = true;
}
void Engine::unblockInputOnce() {
  op("unblockInputOnce");
  world.inputBlocked = false;
}
// Starts the set of open tiles afresh, dropping those added by enableAdditionalTile. Further tiles
// therefore have to be added after this call, not before.
void Engine::disableAllTilesExcept(int x, int y) {
  opLine("disableAllTilesExcept", x, y);
  world.allTilesEnabled = false;
  // (0, 0) is kept as given: the engine reads it as no tile open.
  world.enabledTiles = {{x, y}};
}
// Adds to the set without touching allTilesEnabled, so by itself it does not close the rest of the
// map.
void Engine::enableAdditionalTile(int x, int y) {
  opLine("enableAdditionalTile", x, y);
  world.enabledTiles.insert({x, y});
}
void Engine::enableInteractionButton(int b) {
  opLine("enableInteractionButton", b);
  // Indexing creates the button's entry on first use, so a script can set up a button that nothing
  // has mentioned before.
  world.interactionButtons[b].enabled = true;
}
void Engine::disableInteractionButton(int b) {
  opLine("disableInteractionButton", b);
  auto& s = world.interactionButtons[b];
  s.enabled = false;
  // Disabling also ends the highlight, and enabling does not bring it back: a script that wants it
  // must start it again.
  s.highlighted = false;
}
void Engine::blockInteractionButton(int b) {
  opLine("blockInteractionButton", b);
  // Blocked is kept apart from enabled. Enabling a blocked button does not unblock it, and
  // unblocking does not enable it.
  world.interactionButtons[b].blocked = true;
}
void Engine::unblockInteractionButton(int b) {
  opLine("unblockInteractionButton", b);
  world.interactionButtons[b].blocked = false;
}
void Engine::startHighlightingInteractionButton(int b) {
  opLine("startHighlightingInteractionButton", b);
  world.interactionButtons[b].highlighted = true;
}
void Engine::stopHighlightingInteractionButton(int b) {
  opLine("stopHighlightingInteractionButton", b);
  world.interactionButtons[b].highlighted = false;
}
void Engine::disableAllInteractionButtons() {
  op("disableAllInteractionButtons");
  // The loop reaches just the buttons that already have an entry; the flag stands for the others.
  // Enabling a single button afterwards changes its entry and leaves this flag set. Highlights are
  // kept, unlike in disableInteractionButton.
  world.allInteractionButtonsDisabled = true;
  for (auto& [b, s] : world.interactionButtons) s.enabled = false;
}
void Engine::enableAllInteractionButtons() {
  op("enableAllInteractionButtons");
  world.allInteractionButtonsDisabled = false;
  for (auto& [b, s] : world.interactionButtons) s.enabled = true;
}
void Engine::activateInteractionButton(int b) {
  opLine("activateInteractionButton", b);
  // Only notes that the button was activated; no trigger is fired from here, and a second
  // activation leaves the set unchanged.
  world.activatedButtons.insert(b);
}
void Engine::activateSwitchButton(int unitId) {
  opLine("activateSwitchButton", unitId);
  world.switchButtons.insert(unitId);
}
void Engine::disableEndTurnButton() {
  op("disableEndTurnButton");
  world.endTurnButton.enabled = false;
}
void Engine::enableEndTurnButton() {
  op("enableEndTurnButton");
  world.endTurnButton.enabled = true;
}
void Engine::startHighlightingEndTurnButton() {
  op("startHighlightingEndTurnButton");
  world.endTurnButton.highlighted = true;
}
void Engine::stopHighlightingEndTurnButton() {
  op("stopHighlightingEndTurnButton");
  world.endTurnButton.highlighted = false;
}
void Engine::disableGlobalAbilityMenu() {
  op("disableGlobalAbilityMenu");
  world.abilityMenuEnabled = false;
}
void Engine::enableGlobalAbilityMenu() {
  op("enableGlobalAbilityMenu");
  world.abilityMenuEnabled = true;
}
void Engine::openGlobalAbilityMenu() {
  op("openGlobalAbilityMenu");
  // Opens the menu without looking at abilityMenuEnabled; the two are separate settings.
  world.abilityMenuOpen = true;
}
void Engine::disableGlobalAbilityButton(int a) {
  opLine("disableGlobalAbilityButton", a);
  // Unlike disableInteractionButton, this keeps the highlight, which has to be stopped with its
  // own operation.
  world.abilityButtons[a].enabled = false;
}
void Engine::enableGlobalAbilityButton(int a) {
  opLine("enableGlobalAbilityButton", a);
  world.abilityButtons[a].enabled = true;
}
void Engine::blockGlobalAbilityButton(int a) {
  opLine("blockGlobalAbilityButton", a);
  world.abilityButtons[a].blocked = true;
}
void Engine::unblockGlobalAbilityButton(int a) {
  opLine("unblockGlobalAbilityButton", a);
  world.abilityButtons[a].blocked = false;
}
void Engine::startHighlightingGlobalAbilityButton(int a) {
  opLine("startHighlightingGlobalAbilityButton", a);
  world.abilityButtons[a].highlighted = true;
}
void Engine::stopHighlightingGlobalAbilityButton(int a) {
  opLine("stopHighlightingGlobalAbilityButton", a);
  world.abilityButtons[a].highlighted = false;
}
void Engine::disableSkipReplayButton() {
  op("disableSkipReplayButton");
  world.skipReplayDisabled = true;
}
void Engine::disableSkipCutsceneButton() {
  op("disableSkipCutsceneButton");
  world.skipCutsceneDisabled = true;
}
void Engine::setControllerCursorEnabled(bool enabled) {
  opLine("setControllerCursorEnabled", enabled);
  world.controllerCursorEnabled = enabled;
}
void Engine::setControllerCursorPosition(int x, int y) {
  opLine("setControllerCursorPosition", x, y);
  world.controllerCursor = Tile{x, y};
}
void Engine::showControllerButtonAtTile(int b, int x, int y, double scale) {
  opLine("showControllerButtonAtTile", b, x, y, scale);
  // There is one graphic at a time: a second call moves or replaces the first.
  world.controllerGraphic = World::ControllerGraphic{b, x, y, scale};
}
void Engine::hideControllerButton() {
  op("hideControllerButton");
  world.controllerGraphic.reset();
}
bool Engine::isControllerConnected() {
  op(line("isControllerConnected") + " -> " + piece(world.controllerConnected));
  return world.controllerConnected;
}
bool Engine::isMouseControl() {
  op(line("isMouseControl") + " -> " + piece(world.mouseControl));
  return world.mouseControl;
}

// ---- Units, spawning and transport ---------------------------------------------------------

engine::UnitPtr Engine::spawnUnit(int player, int templateId, int x, int y, int squad) {
  // The text is built before the unit but journaled after it, because the line ends with the
  // outcome: the new id, or "nothing" when the unit could not be created or placed.
  std::string text = line("spawnUnit", player, templateId, x, y, squad);
  UnitRecordPtr u = createUnit(player, templateId, x, y, squad);
  if (!u) {
    op(text + " -> nothing");
    return nullptr;
  }
  // With id 12 asked for at 4,5 and placed on 5,5, the line ends in "-> 12 at 5,5"; on the asked
  // tile it ends in "-> 12".
  op(text + " -> " + std::to_string(u->id) + where(*u, x, y));
  return u;
}
engine::UnitPtr Engine::spawnUnitWithTransporter(int player, int transporterTemplate,
                                                 int templateId, int x, int y, int squad) {
  std::string text = line("spawnUnitWithTransporter", player, transporterTemplate, templateId, x, y, squad);
  // Both or neither: the carrier and its cargo take two ids.
  UnitRecordPtr t = creatable(player, templateId) && !isMineTemplate(templateId) &&
                                !isMineTemplate(transporterTemplate) && idsLeft(2)
                        ? createUnit(player, transporterTemplate, x, y, squad)
                        : nullptr;
  if (!t) {
    op(text + " -> nothing");
    return nullptr;
  }
  // The cargo takes the carrier's actual tile, which can differ from the one asked for. The id -1
  // asks for the next free one, and the last argument seats the unit in the carrier.
  UnitRecordPtr c = newUnit(player, templateId, t->x, t->y, squad, false, -1, t.get());
  op(text + " -> " + std::to_string(t->id) + " carrying " + std::to_string(c->id) + where(*t, x, y));
  return t;
}
int Engine::getUnitIdFromTransporterByIndex(int transporterId, int index) {
  // Stays -1 when the transporter is not a living unit or the index is outside its cargo. Indices
  // count from 0, and the test for a negative one comes before the cast to an unsigned type.
  int v = -1;
  if (UnitRecord* t = liveUnit(transporterId))
    if (index >= 0 && index < static_cast<int>(t->cargo.size())) v = t->cargo[static_cast<std::size_t>(index)];
  op(line("getUnitIdFromTransporterByIndex", transporterId, index) + " -> " + std::to_string(v));
  return v;
}
void Engine::unloadUnitFromTransporterEx(int transporterId, int carriedId, int x, int y,
                                         bool block) {
  opLine("unloadUnitFromTransporterEx", transporterId, carriedId, x, y, block);
  UnitRecord* t = liveUnit(transporterId);
  UnitRecord* c = liveUnit(carriedId);
  // An occupied tile refuses the unloading outright: there is no search for a free tile nearby, as
  // there is in moveUnitEx. The refusal leaves just the operation's own line in the journal.
  if (!t || !c || c->carrier != transporterId || !inOnMap(x, y) || unitOn(x, y)) return;
  // The unit leaves the cargo list before it is placed and before any callback runs, so a script
  // does not find it both on the tile and among the cargo.
  std::erase(t->cargo, c->id);
  place(*c, x, y);
  // UnitUnloaded comes before the handling of the tile entered, so callbacks see the two events in
  // that order. The probe describes the unloaded unit, and the arguments are the transporter
  // first, then the unit.
  fire(K::UnitUnloaded, unitProbe(*c), {world.units[t->id], world.units[c->id]});
  enterTile(*c);
}
void Engine::moveUnitEx(int unitId, int x, int y, bool block) {
  opLine("moveUnitEx", unitId, x, y, block);
  // Needs a unit standing on the map: one inside a transporter cannot be moved and has to be
  // unloaded first.
  UnitRecord* u = onMapUnit(unitId);
  if (!u || !inOnMap(x, y)) return;
  // Passing the unit itself makes its own tile count as free, so a move to where it stands ends
  // there instead of on a neighbouring tile.
  std::optional<Tile> t = freeTileNear(x, y, false, u);
  // A refusal of the engine, not a fault of the script: journaled as an operation.
  if (!t) {
    op("moveUnitEx " + std::to_string(unitId) + ": no free tile within 2 of " + std::to_string(x) +
       "," + std::to_string(y) + ", the unit stays");
    return;
  }
  // A second line is written only when the unit ends elsewhere than asked, as the first line
  // already names the requested tile.
  if (*t != Tile{x, y}) op("moveUnitEx " + std::to_string(unitId) + " ends on " + tileText(*t));
  moveTo(*u, t->first, t->second);
}
void Engine::attackUnitEx(int attackerId, int targetId, bool block) {
  opLine("attackUnitEx", attackerId, targetId, block);
  UnitRecord* a = onMapUnit(attackerId);
  UnitRecord* d = onMapUnit(targetId);
  if (!a || !d) return;
  // The damage is one setting of the world, the same for every scripted attack. No area is hit,
  // and the return fire is left at its default of 0.
  applyAttack(*a, *d, world.scriptedAttackDamage, {});
}
void Engine::supplyUnitEx(int supplierId, int suppliedId, bool block) {
  opLine("supplyUnitEx", supplierId, suppliedId, block);
  UnitRecord* s = onMapUnit(supplierId);
  // The supplier has to stand on the map, while the supplied unit need only be alive, so one
  // inside a carrier can be supplied too.
  UnitRecord* u = liveUnit(suppliedId);
  if (!s || !u) return;
  // finiteSum holds the supply at the largest finite number, which keeps it fit for a save.
  u->supply = finiteSum(u->supply, 1);
  Probe p;
  // The player is the supplier's, but the template and id are those of the supplied unit. That mix
  // is why unitProbe, which describes a single unit, is not used here.
  p.values = {s->player, u->templateId, u->id};
  fire(K::UnitSupplied, p, {world.units[s->id], world.units[u->id]});
}
void Engine::removeUnitEx(int unitId, bool flag) {
  opLine("removeUnitEx", unitId, flag);
  // liveUnit does not return mines, so this form leaves them where they are; removeUnit below
  // takes them as well.
  if (UnitRecord* u = liveUnit(unitId)) removeWithCargo(*u);
}
void Engine::removeUnit(int unitId, Name effect, bool flag) {
  opLine("removeUnit", unitId, effect, flag);
  // Looks in the world directly instead of through liveUnit, and so finds mines too. As in
  // removeUnitEx, the cargo goes with the unit and no trigger fires.
  auto it = world.units.find(unitId);
  if (it != world.units.end() && it->second->alive) removeWithCargo(*it->second);
}
void Engine::retainUnit(int unitId) {
  opLine("retainUnit", unitId);
  if (UnitRecord* u = onMapUnit(unitId)) u->retained = true;
}
void Engine::releaseUnit(int unitId) {
  opLine("releaseUnit", unitId);
  // Asks less than retainUnit: a unit that was retained and has since left the map inside a
  // carrier can still be released.
  if (UnitRecord* u = liveUnit(unitId)) u->retained = false;
}
void Engine::camouflageUnit(int unitId) {
  opLine("camouflageUnit", unitId);
  if (UnitRecord* u = liveUnit(unitId)) u->camouflaged = true;
}
void Engine::switchUnit(int unitId, int index, bool flag) {
  UnitRecord* u = liveUnit(unitId);
  std::string text = line("switchUnit", unitId, index, flag);
  if (u) {
    // -1 asks for the form the unit came from, or failing that the other form of its template. The
    // result is not checked: a unit without another form is journaled with the template it already
    // had, and an unknown unit gets no " -> " part at all.
    switchForm(*u, -1);
    text += " -> " + std::to_string(u->templateId);
  }
  op(std::move(text));
}
void Engine::detectMines(int engineerId) {
  opLine("detectMines", engineerId);
  UnitRecord* e = onMapUnit(engineerId);
  if (!e) return;
  // The mines are gathered first and the triggers fired afterwards, because a callback may create
  // or remove units while the loop is still walking the map. The shared pointers keep the gathered
  // records alive meanwhile.
  std::vector<UnitRecordPtr> found;
  for (auto& [id, m] : world.units)
    if (m->alive && m->mine && m->onMap && hex::distance({e->x, e->y}, {m->x, m->y}) <= 1) found.push_back(m);
  // Fires once for each mine on the engineer's tile or a neighbouring one, whichever player it
  // belongs to; the probe describes the mine, not the engineer. The mine's own state is not
  // changed here.
  for (auto& m : found) fire(K::MineDetected, unitProbe(*m), {});
}
void Engine::runAbility(int player, int templateId, int unused, int ability, int x, int y,
                        int squad) {
  opLine("runAbility", player, templateId, unused, ability, x, y, squad);
  // Paratroopers and airstrikes are the abilities acted on here; any other is journaled and does
  // nothing more.
  if (ability == GlobalAbility::PARATROOPER || ability == GlobalAbility::PARATROOPER_NO_ENGI) {
    if (templateId < 0) return;
    UnitRecordPtr u = createUnit(player, templateId, x, y, squad);
    if (!u) {
      op("runAbility: nowhere to land near " + tileText({x, y}));
      return;
    }
    // Aimed at (x, y), landed where the rule put it.
    Probe p;
    // The same order as the filters in addOnDropUnitTrigger. The tile is that of the aim, so a
    // trigger on it fires even when the unit landed beside it.
    p.values = {ability, player, templateId, x, y};
    p.tile = {x, y};
    p.hasTile = true;
    // The callback gets both tiles, the one aimed at and then the one landed on, followed by the
    // new unit.
    fire(K::DropUnit, p, {x, y, u->x, u->y, engine::UnitPtr(u)});
  } else if (ability == GlobalAbility::AIRSTRIKE || ability == GlobalAbility::AIRSTRIKE_TUT ||
             ability == GlobalAbility::AIRSTRIKE_CUTSCENE1 ||
             ability == GlobalAbility::AIRSTRIKE_CUTSCENE2) {
    // An airstrike does no damage here: it fires its trigger, and the effects are up to the
    // callback. The values follow the order of addOnAirstrikeTrigger.
    Probe p;
    p.values = {ability, player, x, y};
    p.tile = {x, y};
    p.hasTile = true;
    fire(K::Airstrike, p, {x, y, 0});
  }
}
void Engine::disableComponent(int unitId, int type, int index) {
  opLine("disableComponent", unitId, type, index);
  // Components are held as pairs of type and index, so disabling one twice is the same as once,
  // and a single enableComponent undoes it.
  if (UnitRecord* u = liveUnit(unitId)) u->disabledComponents.insert({type, index});
}
void Engine::enableComponent(int unitId, int type, int index) {
  opLine("enableComponent", unitId, type, index);
  if (UnitRecord* u = liveUnit(unitId)) u->disabledComponents.erase({type, index});
}
void Engine::removeReinforcementsFromBase(int building, int templateId) {
  // Adds to what was removed from this building before. Neither the building nor the template is
  // checked for existence.
  opLine("removeReinforcementsFromBase", building, templateId);
  world.removedReinforcements[building].insert(templateId);
}

// ---- AI orders -----------------------------------------------------------------------------

namespace {
// Searches the orders of every squad, since callers know an order by its id alone. The pointer
// leads into the squad's list, so use it at once: adding or removing orders may invalidate it.
Order* findOrder(World& w, int orderId) {
  for (auto& [squad, list] : w.orders)
    for (Order& o : list)
      if (o.id == orderId) return &o;
  return nullptr;
}
}  // namespace

int Engine::addOrder(int squad, int x, int y, int target, int radius, int aiOrder) {
  Order o;
  // nextOrderId holds the id to give out next: at 7 the order gets 7 and the counter moves to 8.
  // It is read before the count so that both come out right.
  o.id = world.nextOrderId;
  // At the limit the run halts and -1 is returned, before the order is stored.
  if (!countUp(world.nextOrderId, "the order ids")) {
    op(line("addOrder", squad, x, y, target, radius, aiOrder) + " -> -1");
    return -1;
  }
  o.squad = squad;
  o.x = x;
  o.y = y;
  o.targetUnit = target;
  o.radius = radius;
  o.aiOrder = aiOrder;
  world.orders[squad].push_back(o);
  op(line("addOrder", squad, x, y, target, radius, aiOrder) + " -> " + std::to_string(o.id));
  return o.id;
}
void Engine::enableOrderFlag(int orderId, int flag) {
  opLine("enableOrderFlag", orderId, flag);
  if (Order* o = findOrder(world, orderId)) o->flags.insert(flag);
}
void Engine::disableOrderFlag(int orderId, int flag) {
  opLine("disableOrderFlag", orderId, flag);
  if (Order* o = findOrder(world, orderId)) o->flags.erase(flag);
}
void Engine::removeAllOrders(int squad) {
  opLine("removeAllOrders", squad);
  // The ids go with the orders and are not given out again, because the counter does not step
  // back.
  world.orders.erase(squad);
}
int Engine::getSquadOrderCount(int squad) {
  // find instead of indexing, so that asking about a squad does not leave an empty entry for it.
  auto it = world.orders.find(squad);
  int n = it == world.orders.end() ? 0 : static_cast<int>(it->second.size());
  op(line("getSquadOrderCount", squad) + " -> " + std::to_string(n));
  return n;
}
void Engine::setPreventCaptureUnitCount(int orderId, int count) {
  opLine("setPreventCaptureUnitCount", orderId, count);
  if (Order* o = findOrder(world, orderId)) o->preventCaptureUnitCount = count;
}
void Engine::setAiAttackPriority(int templateId, int priority, bool flag) {
  opLine("setAiAttackPriority", templateId, priority, flag);
  // One entry per template: a later call replaces both the priority and the flag.
  world.aiAttackPriority[templateId] = {priority, flag};
}
void Engine::disableAICalculation() {
  op("disableAICalculation");
  world.aiCalculationEnabled = false;
}

// ---- Sandstorms ----------------------------------------------------------------------------

int Engine::spawnSandstorm(int x, int y, int radius, bool f1, bool f2) {
  Sandstorm s{world.nextSandstormId, x, y, radius, f1, f2};
  // The same scheme as the order ids: the number is taken first, then the counter moves on, and at
  // its limit the run halts and no storm is stored.
  if (!countUp(world.nextSandstormId, "the sandstorm numbers")) {
    op(line("spawnSandstorm", x, y, radius, f1, f2) + " -> -1");
    return -1;
  }
  world.sandstorms[s.id] = s;
  op(line("spawnSandstorm", x, y, radius, f1, f2) + " -> " + std::to_string(s.id));
  return s.id;
}
int Engine::spawnSandstorm(int x, int y, int radius) {
  // The short form stands for the flags false and true, not false twice. It is journaled with its
  // own three arguments, so the two forms can be told apart there.
  Sandstorm s{world.nextSandstormId, x, y, radius, false, true};
  if (!countUp(world.nextSandstormId, "the sandstorm numbers")) {
    op(line("spawnSandstorm", x, y, radius) + " -> -1");
    return -1;
  }
  world.sandstorms[s.id] = s;
  op(line("spawnSandstorm", x, y, radius) + " -> " + std::to_string(s.id));
  return s.id;
}
void Engine::moveSandstorm(int id, int x, int y) {
  opLine("moveSandstorm", id, x, y);
  // An unknown number is journaled and otherwise passed over; no storm is created for it.
  auto it = world.sandstorms.find(id);
  if (it != world.sandstorms.end()) {
    it->second.x = x;
    it->second.y = y;
  }
}
void Engine::deleteSandstorm(int id) {
  opLine("deleteSandstorm", id);
  world.sandstorms.erase(id);
}

// ---- Gold, players and factions ------------------------------------------------------------

void Engine::addGold(int player, int amount) {
  long long& gold = world.gold[player];
  // The built-in stores the wrapped sum even when it overflows, so the next line has to overwrite
  // it with the limit. The sign of the amount tells which limit was passed. Negative amounts take
  // gold away, and nothing here stops the balance at zero.
  if (__builtin_add_overflow(gold, static_cast<long long>(amount), &gold)) {
    gold = amount > 0 ? LLONG_MAX : LLONG_MIN;
    halt("the gold of player " + std::to_string(player) + " reached its limit: the run cannot go on");
  }
}
void Engine::gainGold(int player, int amount) {
  opLine("gainGold", player, amount);
  addGold(player, amount);
}
void Engine::gainGold(int player, int amount, Name platform) {
  // The gold counts only when a platform is set and it is the one named. Otherwise the call is
  // still journaled, marked as meant for another platform, and the balance stays.
  bool counts = !world.platform.empty() && platform == world.platform;
  op(line("gainGold", player, amount, platform) + (counts ? "" : " (other platform)"));
  if (counts) addGold(player, amount);
}
void Engine::showGoldAnimation(int x, int y, int amount) {
  // For the record alone: the animation does not change anyone's gold, which is what gainGold is
  // for.
  opLine("showGoldAnimation", x, y, amount);
}
int Engine::getPlayerByFactionID(int factionId) {
  int player = -1;
  // The first player found with the faction wins, should several share it.
  for (auto& [p, f] : world.factions)
    if (f == factionId) {
      player = p;
      break;
    }
  // The fixed pairing, ALLIES to player 0 and AXIS to player 1, applies only while no factions are
  // recorded at all. Once some are, a faction that nobody holds gives -1.
  if (player < 0 && world.factions.empty()) {
    if (factionId == FactionId::ALLIES) player = 0;
    if (factionId == FactionId::AXIS) player = 1;
  }
  op(line("getPlayerByFactionID", factionId) + " -> " + std::to_string(player));
  return player;
}
bool Engine::noUnitsLeftExt(const engine::IntList& list) {
  bool none = true;
  if (!list.empty()) {
    // The first number is the player and the rest are templates to ignore. With {1, 40, 41} the
    // answer is true once player 1 has nothing alive except units of templates 40 and 41. An empty
    // list gives true.
    int player = list[0];
    for (auto& [id, u] : world.units) {
      // Being alive is the whole test, so units inside a carrier and mines still in place count as
      // left, unless their template is ignored.
      if (!u->alive || u->player != player) continue;
      if (std::find(list.begin() + 1, list.end(), u->templateId) != list.end()) continue;
      none = false;
      break;
    }
  }
  op(line("noUnitsLeftExt", list) + " -> " + piece(none));
  return none;
}

// ---- Save dictionary -----------------------------------------------------------------------

engine::DictValue Engine::storeToDict(Name key, const engine::DictValue& value) {
  opLine("storeToDict", key, value);
  // Replaces whatever the key held. storeIntArray writes to the same dictionary, so the two share
  // their keys and either overwrites the other's value.
  world.dictionary[std::string(key)] = value;
  return value;
}
engine::DictValue Engine::readFromDict(Name key) {
  auto it = world.dictionary.find(key);
  // A missing key gives a default value and, thanks to find, no entry is made for it.
  engine::DictValue v = it == world.dictionary.end() ? engine::DictValue() : it->second;
  op(line("readFromDict", key) + " -> " + piece(v));
  return v;
}
void Engine::storeIntArray(Name key, int count, const engine::IntList& values) {
  opLine("storeIntArray", key, count, values);
  engine::IntList kept = values;
  // The count can shorten the list but not lengthen it: 2 of {5, 6, 7} keeps {5, 6}, while 5 or a
  // negative count keeps all three. The journal line above shows the list as it was passed in.
  if (count >= 0 && static_cast<std::size_t>(count) < kept.size()) kept.resize(static_cast<std::size_t>(count));
  world.dictionary[std::string(key)] = kept;
}
engine::IntList Engine::readIntArray(Name key) {
  auto it = world.dictionary.find(key);
  engine::IntList v = it == world.dictionary.end() ? engine::IntList{} : it->second.asList();
  op(line("readIntArray", key) + " -> " + piece(v));
  return v;
}

// ---- End of game ---------------------------------------------------------------------------

void Engine::endGame() {
  op("endGame");
  // Makes stopped() true, so callsAllowed() refuses callbacks from here on. The script call that
  // ended the game is not interrupted by this.
  world.gameOver = true;
}
void Engine::endMultiplayerGame(int winner) {
  opLine("endMultiplayerGame", winner);
  world.gameOver = true;
  world.multiplayerEnd = true;
  // The winner is stored as given, without a check that such a player exists.
  world.winner = winner;
}

// ---- General facilities --------------------------------------------------------------------

void Engine::log(std::string_view text) {
  // Lines come with their own line break; the journal keeps one line each.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  // A log line is not an operation and does not pass through op, so the scheduler is told about it
  // here, as opLine does for operations.
  scheduler.noteOperation(journal.size());
  record(JournalEntry::Kind::Log, std::string(text));
}

int Engine::randomInt(int low, int high) {
  // Accepts the bounds in either order, so 6 and 1 mean 1 to 6, both included.
  // uniform_int_distribution requires the lower one first.
  if (low > high) std::swap(low, high);
  // Prepared values are used up first, in order and without touching the generator, so its
  // sequence begins with the first draw after they run out.
  if (scriptedRandomNext < scriptedRandom.size()) {
    int v = scriptedRandom[scriptedRandomNext++];
    op(line("randomInt", low, high) + " -> " + std::to_string(v));
    // A prepared value outside the range is reported but still returned: 9 for a range of 1 to 6
    // journals an error and the script gets 9.
    if (v < low || v > high) {
      error("randomInt " + std::to_string(low) + " " + std::to_string(high) + ": the scripted value " +
            std::to_string(v) + " is outside the range");
    }
    return v;
  }
  // The standard leaves the distribution's algorithm to the library, so the same seed can give
  // different draws with another standard library.
  int v = std::uniform_int_distribution<int>(low, high)(rng);
  op(line("randomInt", low, high) + " -> " + std::to_string(v));
  return v;
}

}  // namespace sim::detail
