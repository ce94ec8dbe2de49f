// Utils: the mission library every map script stands on.
//
// One `Utils` per loaded script: it holds the script's cutscene queue, the
// last attack warning and the controller prompt counts. The queue and the
// warning are kept in the save dictionary as they change and read back by the
// fresh instance of a resumed game before it first uses them, so an ending
// queued in the computer's turn still plays after a save made there. It calls
// the engine only through the objects it is built with.
//
//   Utils utils{sm, units, tiles};
//   utils.registerCallbacks(callbackTable());   // plain functions reached by name
//   utils.createMissions(missions);
//   utils.incrementMissionProgress(KILL_SQUADS);
//   utils.missionProgressFunction(KILL_SQUADS, Cutscene("squadsDone", [this] { squadsDone(); }));
//
// Cutscene functions. The queue keeps functions "by reference" and must tell
// whether one is already queued, so a function carries an identity: a
// `Cutscene` is a name and the code to play, and two cutscenes are the same
// when their names are equal. Use the name of the map function it plays
// ("startVictoryCutscene"); `Cutscene::of` builds one from a member function,
// `Cutscene::byName` from an entry of a callback table. An empty `Cutscene`
// stands for "no function" (the infinite progress function ignores it).
//
// The save dictionary keeps numbers, not functions: every cutscene a script
// may queue is made known once, when the script is built, with
// `addQueueableCutscenes`, and the save keeps its number (`cutsceneNumber`,
// taken from its name, so reordering the list breaks no save). Queuing a
// cutscene that is not known still plays it, but writes an error line: a save
// would lose it.
//
// Warning functions (`attackedWarning`) are plain callables taking the
// attacked unit; pass `&Utils::protectBuildingOrUnit` or
// `&Utils::stopAttackingBuilding` to have this instance's warning run, or any
// callable of your own.
//
// Operations that wait (`startCutscene`, `displaySubtitleWithDuration`,
// `cutsceneQueue`, ...) use `wait` of the engine and so must run inside a call
// from the engine into the script.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/callback_table.h"
#include "engine/hex_tile.h"
#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/script_manager.h"
#include "engine/unit.h"
#include "engine/value.h"

// A function without arguments that the cutscene queue plays; compared by name.
struct Cutscene {
  std::string name;
  std::function<void()> play;

  Cutscene() = default;
  Cutscene(std::string name, std::function<void()> play)
      : name(std::move(name)), play(std::move(play)) {}

  // A member function of a map: Cutscene::of("startVictoryCutscene", this, &Map::startVictoryCutscene).
  template <class C>
  static Cutscene of(std::string name, C* obj, void (C::*fn)()) {
    return Cutscene(std::move(name), [obj, fn] { (obj->*fn)(); });
  }
  // The table's entry of that name, called without arguments when played. The
  // table must outlive the cutscene; an unknown name plays nothing.
  static Cutscene byName(const engine::CallbackTable& table, std::string name);

  // false for the empty cutscene ("no function").
  explicit operator bool() const { return static_cast<bool>(play); }
  friend bool operator==(const Cutscene& a, const Cutscene& b) { return a.name == b.name; }
};

// One row of a missions table.
struct MissionRow {
  int missionId;
  bool primary;
  std::string_view textKey;  // a Text key
  int experience;
};
using MissionTable = std::vector<MissionRow>;

// (player id, template id, tile x, tile y, squad id).
struct SpawnRow {
  int playerId;
  int templateId;
  int tileX;
  int tileY;
  int squadId;
};
// (template id, tile x, tile y); player and squad are given apart.
struct ShortSpawnRow {
  int templateId;
  int tileX;
  int tileY;
};

struct Waypoint {
  int x;
  int y;
};
using WaypointList = std::vector<Waypoint>;

// What `checkForAoe` finds: kind -1 for a single-target attack, 1 for an area
// attack that hit units (listed in `units`, in list order), 0 for one that hit none.
struct AoeResult {
  int kind = -1;
  std::vector<engine::UnitPtr> units;
};

class Utils {
 public:
  using WarningFunction = std::function<void(const engine::UnitPtr&)>;
  using UtilsWarning = void (Utils::*)(const engine::UnitPtr&);

  Utils(engine::ScriptManager& sm, engine::UnitLookup& units, engine::TileLookup& tiles);
  explicit Utils(const engine::EngineInterfaces& engine)
      : Utils(engine.scriptManager, engine.unit, engine.hexTile) {}
  // The queued warning captures this instance.
  Utils(const Utils&) = delete;
  Utils& operator=(const Utils&) = delete;

  // Registers the plain functions the engine calls by name: updateMissionProgress,
  // checkTurnForQueue, protectIt, protectBuildingOrUnit, stopAttackingBuilding,
  // checkTileForCaptureBlockingUnits, cursorOver, cursorOverUnitSinglePressDisable,
  // cursorOverUnitDoublePressDisable, removeControllerButtonGfx,
  // removeControllerButtonGfxEnable, removeControllerButtonGfxDisable.
  void registerCallbacks(engine::CallbackTable& table);

  // ---- Missions, progress and input -------------------------------------------------------

  // blockInputOnce: input ignored until enablePlayerInteraction.
  void disablePlayerInteraction();
  // unblockInputOnce: frees input however often it was blocked.
  void enablePlayerInteraction();
  // createMission and setMissionXp for each row, in order.
  void createMissions(const MissionTable& missions);
  // The same with createMissionForFaction.
  void createMissionForFaction(const MissionTable& missions);
  // Progress plus or minus 1, unclamped.
  void incrementMissionProgress(int missionId);
  void decrementMissionProgress(int missionId);
  // Plain function: progress plus value, unclamped.
  void updateMissionProgress(int missionId, int value);
  void setMissionStatus(int missionId, int status);
  // Status, progress and maximum with input blocked for 2 s.
  void setMissionStatusAndProgress(int missionId, int status, int progress, int maximum);
  // Progress, then maximum; a maximum of 0 counts down to 0.
  void setMissionProgress(int missionId, int progress, int maximum);
  // Sets the status only when it differs from the current one.
  void missionCheckSetter(int missionId, int status);
  // ACCOMPLISHED unless FAILED or ACCOMPLISHED already.
  void missionCheckerAccomplish(int missionId);
  // Ends the single-player game.
  void endGame();

  // ---- Cutscene and progress queue --------------------------------------------------------

  // Position (from 1) of the first equal element, else 0; logs the list length and the value.
  int checkForDublicates(const std::vector<int>& list, int value);
  int checkForDublicates(const std::vector<Cutscene>& list, const Cutscene& value);
  // Queues without playing: a cutscene (dropping the mission's pending popup) or a popup.
  void addToQueue(bool isCutscene, int missionId, const Cutscene& cutscene = {});
  // Plays the queue when the turn is the human player's.
  void checkTurnForQueue();
  // Queues the cutscene; a mission id of 0 or more drops that mission's pending popup.
  void addCutsceneToQueue(const Cutscene& cutscene, int missionId = -1);
  void addProgressToQueue(int missionId);
  // Ending cutscene when the progress reached the mission's maximum (or 0 for a maximum
  // of 0), else a popup; then plays the queue in the human turn.
  void missionProgressFunction(int missionId, const Cutscene& cutscene);
  void missionProgressFunctionCustomEnd(int missionId, int endValue, const Cutscene& cutscene);
  // Always a popup; the function is not used.
  void infiniteMissionProgressFunction(int missionId, const Cutscene& cutscene = {});
  // Counting up: done at progress >= threshold; counting down: done below it.
  void thresholdMissionProgressFunction(int missionId, int threshold, bool countingUp,
                                        const Cutscene& cutscene);
  // Plays every queued cutscene, then every popup; a call while an entry plays starts
  // nothing and frees input. A pass that finds the turn gone to the computer after a
  // wait stops and leaves the rest queued for the human player's next turn.
  void cutsceneQueue();

  // The queue's state, as read back after a resume.
  const std::vector<Cutscene>& queuedCutscenes();
  const std::vector<int>& queuedPopups();
  // Drops every pending entry (a defeat that must show nothing else).
  void clearQueue();

  // ---- The queue in the save dictionary ---------------------------------------------------

  // The cutscenes this script may queue, found again by number after a resume.
  void addQueueableCutscenes(std::initializer_list<Cutscene> cutscenes);
  void addQueueableCutscene(const Cutscene& cutscene);
  // The stable number a cutscene is saved as: taken from its name, at least 1.
  static int cutsceneNumber(std::string_view name);
  // Scripts that keep nothing through a save (the tutorials) switch it off.
  void keepQueueInSave(bool keep) { keepInSave_ = keep; }

  // The keys of the save dictionary the queue is kept under.
  static constexpr std::string_view kQueuedCutscenesKey = "queuedCutscenes";
  static constexpr std::string_view kQueuedPopupsKey = "queuedPopups";
  static constexpr std::string_view kQueuedWarningKey = "queuedWarning";

  // ---- Cutscene pacing, subtitles, camera, markers and gold -------------------------------

  // Waits 1 s.
  void antiRush();
  // dismissSubtitle, then 1 s.
  void hideDialogue();
  // removeAllMarkers and hideFinger.
  void hideAllMarkers();
  // Cutscene mode on, then 1 s.
  void startCutscene();
  // 1 s, then cutscene mode off.
  void endCutscene();
  // Shows the subtitle for duration seconds, then hideDialogue (duration + 1 s).
  void displaySubtitleWithDuration(std::string_view textKey, double duration);
  // Subtitle, blocking camera glide, 1 s, hideDialogue (duration + 2 s).
  void displaySubtitleWithCamMove(std::string_view textKey, int x, int y, double zoom,
                                  double duration);
  void highlightGlobalAbilityButtonWithDuration(int globalAbilityId, double duration);
  // Camera to the tile (zoom 0.8) and a marker there; size 1 and 2 are scaled markers.
  void highlightUnit(int x, int y, double cameraSeconds, bool block, int markerSize);
  // Fog lifted and the tile marked for markSeconds, then both taken back.
  void markUnit(int x, int y, int revealRadius, double markSeconds, int markerSize);
  // Gold for player 0 with its animation; x of 0 or less means the camera centre. A
  // non-empty platform string adds the bonus; a total of 0 or less does nothing.
  void gainGold(int amount, int x, int y, std::string_view platform, int platformBonus);
  // One log line with the unit's id, squad, template, health and fuel.
  void printUnitInfo(const engine::UnitPtr& unit);

  // ---- Area triggers and AI waypoints -----------------------------------------------------

  // An enter-tile trigger on the centre, widened to every tile within radius.
  void addOnEnterAreaTrigger(int x, int y, int radius, int playerId, int templateId,
                             int instanceId, bool stopUnit, std::string_view callbackName,
                             std::string_view triggerId);
  // A drop trigger on the centre, widened to every tile within radius.
  void addOnParatrooperAreaTrigger(int globalAbilityId, int playerId, int templateId, int x,
                                   int y, int radius, std::string_view callbackName,
                                   std::string_view triggerId);
  // One MOVE order of radius 2 per waypoint, in order, each attacking on the way.
  void addWaypoints(int squadId, const WaypointList& waypoints, bool allInside);
  // addWaypoints when the squad's order list is empty (or missing).
  void checkWaypoints(int squadId, const engine::Value& mainOrder,
                      const engine::ObjectListPtr& orderList, const WaypointList& waypoints,
                      bool allInside);
  // ATTACK (killing all on the way, searching after), then DEFEND at the tile.
  void attackOrder(int squadId, int x, int y, int radius);

  // ---- Spawning and unit aids -------------------------------------------------------------

  // The new unit's id, or -1 when the engine spawned nothing.
  int spawnUnitFromTable(const SpawnRow& row);
  int spawnUnitFromShortTable(int playerId, int squadId, const ShortSpawnRow& row);
  // The first free neighbour on the map, scanned row by row; nothing when (x, y) is off
  // the map or every neighbour is taken.
  engine::TilePtr getNextFreeNeighbouringHexTile(int x, int y);
  // Spawns the templates for player 1 on the nearest fogged tiles, at most seven; the
  // ids of the spawned units, or nothing when there is no fog area.
  std::optional<std::vector<int>> spawnUnitsInFow(int x, int y, int radius, bool blackFogOnly,
                                                  int squadId,
                                                  const std::vector<int>& templateIds);
  // A transporter carrying a unit of the row; the carried id goes to "transportedUnit".
  // The transporter's id, or -1.
  int spawnUnitInTransporter(const SpawnRow& row, int transporterTemplateId);
  void moveTransporterAndUnloadIt(int transporterId, int carriedUnitId, int moveX, int moveY,
                                  int unloadX, int unloadY);
  // removeUnitEx for each id, in order.
  void removeSquad(const std::vector<int>& unitIds);
  // Health 1, then a blocking scripted attack.
  void killUnit(int attackerId, int victimId);
  void camouflageSquad(const std::vector<int>& unitIds);
  // The unit's own setters; an id naming no unit does nothing.
  void setIsAttackable(int unitId, bool attackable);
  void setCanBeCaptured(int unitId, bool capturable);
  // true when no unit of player 1 stands beside the unit; false for no unit.
  bool checkIfBuildingIsCapturable(int unitId);
  // Plain function: 1 when a unit of player 1 stands on the tile, else 0.
  int checkTileForCaptureBlockingUnits(int x, int y);

  // ---- Attack warnings --------------------------------------------------------------------

  AoeResult checkForAoe(const engine::UnitPtr& attacker, int isAoe,
                        const engine::UnitPtr& defender,
                        const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);
  // Nothing for a mine; the defender of a single attack; each hit unit of the template
  // of an area attack.
  void attackedWarning(const engine::UnitPtr& attacker, int isAoe,
                       const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                       int unitsHitCount, const WarningFunction& warning, int templateId);
  void attackedWarning(const engine::UnitPtr& attacker, int isAoe,
                       const engine::UnitPtr& defender, const engine::ObjectListPtr& allUnitsHit,
                       int unitsHitCount, UtilsWarning warning, int templateId);
  // Remembers the unit and queues protectIt.
  void protectBuildingOrUnit(const engine::UnitPtr& unit);
  // The queued warning for the unit remembered last, if it is still player 0's.
  void protectIt();
  // Plays at once: tells the player to stop attacking the building.
  void stopAttackingBuilding(const engine::UnitPtr& unit);

  // ---- Controller prompts and tutorial step aids ------------------------------------------

  // The button graphic over the tile until pressesNeeded releases.
  void showControllerButtonGfx(int button, int pressesNeeded, int x, int y, bool enableCursor);
  // Plain release callbacks: count the release, then switch the cursor on or off.
  void removeControllerButtonGfxEnable();
  void removeControllerButtonGfxDisable();
  // Plain: counts one release; hides the graphic at the needed count.
  void removeControllerButtonGfx();
  // The cursor reached a prompted tile: one press (selection) or two (move, attack).
  void cursorOverUnitSinglePress(int x, int y, bool enableCursor);
  void cursorOverUnitDoublePress(int x, int y, bool enableCursor);
  // Plain tile handlers of the controller-selected-tile trigger; the cursor stays off.
  void cursorOverUnitSinglePressDisable(int x, int y);
  void cursorOverUnitDoublePressDisable(int x, int y);
  // Plain: markers and finger gone, cursor off, tile triggers removed.
  void cursorOver();
  void cleanupController();
  void checkControllerAndHideButton();
  void onControllerConnect();
  void onControllerDisconnect();

  void tutorialSelectionPreparation(int x, int y);
  void tutorialSelectionPreparationScaleMarker(int x, int y, double scale);
  void tutorialSelectionPreparationNoFinger(int x, int y);
  void tutorialSelectionPreparationAddTile(int x, int y, bool needsMarker);
  void tutorialAttackOrMovePreparation(int x, int y);
  void tutorialAttackOrMovePreparationScaleMarker(int x, int y, double scale);
  void tutorialAttackOrMovePreparationNoFinger(int x, int y);
  void tutorialAttackOrMovePreparationAddTile(int x, int y, bool needsMarker);

  // Opens a tutorial step: no tile open, the step's trigger removed, prompts cleaned up.
  void tutorialFunctionInit(std::string_view triggerName, bool removeSubtitle,
                            bool removeMarker);
  void tutorialEnableAndHighlightButton(int button);
  void tutorialEnableAndBlockButton(int button);
  void tutorialDisableButton(int button);
  void tutorialBlockButton(int button);

  // Prompt counters, for the map that needs to read them.
  int controllerButtonPressedCount = 0;
  int controllerButtonPressesNeeded = 0;

 private:
  // Steps the queue functions share, with their log lines.
  void dropPendingPopup(int missionId);
  // Reads the saved queue back on the first use of a fresh instance.
  void restoreQueue();
  void saveQueue();
  void saveWarning();
  const Cutscene* queueable(int number) const;
  Cutscene protectItCutscene();
  void appendCutscene(const Cutscene& cutscene);
  void appendPopup(int missionId);
  int logProgressReport(int missionId);
  void queueProgressResult(int missionId, bool done, const Cutscene& cutscene);

  engine::ScriptManager& sm_;
  engine::UnitLookup& units_;
  engine::TileLookup& tiles_;

  std::vector<Cutscene> cutsceneTable_;
  std::vector<int> progressTable_;
  int cutsceneActive_ = 0;

  std::vector<Cutscene> queueable_;
  bool keepInSave_ = true;
  bool restored_ = false;

  // The unit of the last attack warning.
  int defenderId_ = -1;
  int templateId_ = -1;
};
