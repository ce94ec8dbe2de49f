// The engine's scripting object, seen from a map script.
//
// Every operation a map script may ask of the engine is declared here once,
// under the engine's own names (misspellings included: they are the engine's
// entry points). A map holds a `ScriptManager&` and calls it; the real engine
// or the simulated one stands behind it.
//
// Triggers: each registration takes its filters, then the callback name and
// the trigger id. -1 in a filter matches anything and all filters must match.
// At every matching event the engine calls the script function of that name
// with the event's arguments; a trigger fires until `removeTrigger` removes
// its id. One id may group several registrations of any kinds.
//
// `wait` suspends the running script call while the game goes on; other
// callbacks may run meanwhile. Blocking operations (those with a `block`
// argument set) return when their action is over.
#pragma once

#include <string_view>

#include "engine/value.h"

namespace engine {

class ScriptManager {
 public:
  virtual ~ScriptManager() = default;

  using Name = std::string_view;  // a callback name, trigger id, text key or dictionary key

  // ---- Triggers ---------------------------------------------------------------------------

  // Start of each matching turn. Callback (playerId, turnId, roundId).
  virtual void addOnTurnStartTrigger(int playerId, int turnId, int roundId, Name callback,
                                     Name triggerId) = 0;
  // End of each matching turn. Callback (playerId, turnId, roundId).
  virtual void addOnTurnEndTrigger(int playerId, int turnId, int roundId, Name callback,
                                   Name triggerId) = 0;
  // A saved game is resumed. Callback (). Note: the flag follows the id.
  virtual void addOnGameResumeTrigger(Name callback, Name triggerId, bool flag) = 0;
  // Each computer squad while the computer plans. Callback (squadId, mainOrder, orderList).
  virtual void addOnAiCalculationTrigger(bool flag, Name callback, Name triggerId) = 0;
  // Each destroyed unit (not one taken off by `removeUnitEx`). Callback (unit).
  virtual void addOnUnitDestroyedTrigger(int playerId, int templateId, int instanceId,
                                         Name callback, Name triggerId) = 0;
  // Each capture; the player is the capturing side. Callback (capturer, captured).
  virtual void addOnUnitCapturedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId) = 0;
  // Each attack, after its damage and any counter-fire; the player is the attacking side.
  // Callback (attacker, isAoe, defender, allUnitsHit, unitsHitCount).
  virtual void addOnUnitHasAttackedTrigger(int playerId, int templateId, int instanceId,
                                           Name callback, Name triggerId) = 0;
  // Each time a computer squad loses its last unit. Callback (squadId).
  virtual void addOnSquadDestroyedTrigger(int squadId, Name callback, Name triggerId) = 0;
  // When a human squad that had units has none left. Callback ().
  virtual void addOnPlayerSquadDestroyedTrigger(int squadId, Name callback, Name triggerId) = 0;
  // A matching unit is sighted (also by a computer unit). Callback (discoverer, discovered).
  virtual void addOnUnitSightedTrigger(int playerId, int templateId, int instanceId, bool flag,
                                       Name callback, Name triggerId) = 0;
  // The player selects a matching unit. Callback (unit).
  virtual void addOnUnitSelectedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId) = 0;
  // The same with the optional flag after the trigger id.
  virtual void addOnUnitSelectedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId, bool flag) = 0;
  // The player deselects a matching unit. Callback (unit).
  virtual void addOnUnitDeselectedTrigger(int playerId, int templateId, int instanceId,
                                          Name callback, Name triggerId) = 0;
  // After a matching unit has moved. Callback (unit), on its new tile.
  virtual void addOnUnitMovedTrigger(int playerId, int templateId, int instanceId,
                                     Name callback, Name triggerId) = 0;
  // A unit of the template is built or a mine laid. Callback (newUnit).
  virtual void addOnUnitCreatedTrigger(int playerId, int templateId, Name callback,
                                       Name triggerId) = 0;
  // A matching unit is supplied or repaired; the player is the supplying side.
  // Callback (supplier, supplied).
  virtual void addOnUnitSuppliedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId) = 0;
  // A matching unit moves into an emplacement. Callback (emplacement, unit).
  virtual void addOnUnitOccupiedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId) = 0;
  // A matching unit leaves a transporter or emplacement. Callback (carrier, unit).
  virtual void addOnUnitUnloadedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId) = 0;
  // The player buys a unit. Callback ().
  virtual void addOnUnitPurchasedTrigger(int playerId, Name callback, Name triggerId) = 0;
  // A matching bunker or emplacement is cleared. Callback (clearer, bunker).
  virtual void addOnBunkerClearedTrigger(int playerId, int templateId, int instanceId,
                                         Name callback, Name triggerId) = 0;
  // Each disarmed mine of that owner. Callback ().
  virtual void addOnMineDisamedTrigger(int playerId, Name callback, Name triggerId) = 0;
  // A matching mine is detected. Callback ().
  virtual void addOnMineDetectedTrigger(int playerId, int templateId, int instanceId,
                                        Name callback, Name triggerId) = 0;
  // A matching mine goes off. Callback ().
  virtual void addOnMineTriggeredTrigger(int playerId, int templateId, int instanceId,
                                         Name callback, Name triggerId) = 0;
  // A matching unit moves onto the tile or its trigger area, scripted moves included.
  // Callback (tileX, tileY, playerId, unitTemplateId, unitId, hasSmoke).
  virtual void addOnEnterTileTrigger(int tileX, int tileY, int playerId, int templateId,
                                     int instanceId, bool stopUnit, Name callback,
                                     Name triggerId) = 0;
  // Each paratrooper drop aimed at the tile or its area ((-1, -1): anywhere).
  // Callback (targetX, targetY, spawnedX, spawnedY, droppedUnit).
  virtual void addOnDropUnitTrigger(int globalAbilityId, int playerId, int templateId, int tileX,
                                    int tileY, Name callback, Name triggerId) = 0;
  // The player picks a matching tile ((-1, -1): any). Callback (tileX, tileY, playerId).
  virtual void addOnTileSelectedTrigger(int tileX, int tileY, int playerId, Name callback,
                                        Name triggerId) = 0;
  // The picked tile is let go. Callback ().
  virtual void addOnTileDeselectedTrigger(int tileX, int tileY, int playerId, Name callback,
                                          Name triggerId) = 0;
  // The player presses that button of a matching unit. Callback (button, unit).
  virtual void addOnInteractionButtonSelectedTrigger(int playerId, int templateId,
                                                     int instanceId, int button, Name callback,
                                                     Name triggerId) = 0;
  // That button is deselected. Callback (button, unit).
  virtual void addOnInteractionButtonDeselectedTrigger(int playerId, int templateId,
                                                       int instanceId, int button,
                                                       Name callback, Name triggerId) = 0;
  // After the player's airstrike has struck. Callback (targetX, targetY, enemiesHit).
  virtual void addOnAirstrikeTrigger(int globalAbilityId, int playerId, int tileX, int tileY,
                                     Name callback, Name triggerId) = 0;
  // After the player's radar scan. Callback (targetX, targetY, enemiesDetected).
  virtual void addOnRadarTrigger(int globalAbilityId, int playerId, int filter1, int filter2,
                                 Name callback, Name triggerId) = 0;
  // The player's smoke-mortar round lands.
  // Callback (mortar, targetX, targetY, unitsInSmoke, count).
  virtual void addOnSmokeTrigger(int playerId, int filter1, int filter2, int filter3,
                                 int filter4, Name callback, Name triggerId) = 0;
  // A defending computer squad calls for help. Callback (squadId).
  virtual void addOnOrderDefendHelpTrigger(Name callback, Name triggerId) = 0;
  // The game-pad cursor selects the tile. Callback (tileX, tileY).
  virtual void addOnControllerSelectedTileTrigger(int tileX, int tileY, Name callback,
                                                  Name triggerId) = 0;
  // Each release of that game-pad button. Callback ().
  virtual void addOnControllerButtonReleasedTrigger(int controllerButton, Name callback,
                                                    Name triggerId) = 0;
  // Ends every registration under the id, of any kind, with its trigger area.
  // An id not registered is ignored.
  virtual void removeTrigger(Name triggerId) = 0;
  // Adds the tiles within radius steps of (x, y) to the trigger area of the id.
  virtual void addTriggerRadius(Name triggerId, int x, int y, int radius) = 0;
  // Adds the hex line from (x1, y1) to (x2, y2), both ends included, to the area.
  virtual void addTriggerLine(Name triggerId, int x1, int y1, int x2, int y2) = 0;
  // Adds one tile to the area.
  virtual void addTriggerTile(Name triggerId, int x, int y) = 0;

  // ---- Scheduling and turns ---------------------------------------------------------------

  // Suspends the running script call for that many seconds of game time.
  virtual void wait(double seconds) = 0;
  // Calls the named function after that many seconds.
  virtual void sleep(double seconds, Name functionName) = 0;
  // Calls the named function in that player's turn.
  virtual void runForPlayer(int playerId, Name functionName) = 0;
  // Turn number; even turns are player 0's.
  virtual int getCurrentTurn() = 0;
  // Round number from 0: one turn of player 0, then one of player 1.
  virtual int getCurrentRound() = 0;
  // Ends the running (computer's) turn at once.
  virtual void endTurn() = 0;

  // ---- Missions ---------------------------------------------------------------------------

  // Adds a mission as NOT_STARTED.
  virtual void createMission(int missionId, bool primary, Name textKey) = 0;
  // As createMission, for the faction the engine decides.
  virtual void createMissionForFaction(int missionId, bool primary, Name textKey) = 0;
  // Sets the experience reward.
  virtual void setMissionXp(int missionId, int experience) = 0;
  virtual int getMissionProgress(int missionId) = 0;
  // Changes the progress only, never the status or maximum.
  virtual void setMissionProgress(int missionId, int progress) = 0;
  // 0 for a maximum never set.
  virtual int getMaxMissionProgress(int missionId) = 0;
  virtual void setMaxMissionProgress(int missionId, int maximum) = 0;
  // A `MissionStatus` value; never ACCOMPLISHED for a mission not created or removed.
  virtual int getMissionStatus(int missionId) = 0;
  virtual void setMissionStatus(int missionId, int status) = 0;
  // Pops the mission up with its current progress.
  virtual void showMissionStatus(int missionId) = 0;
  // Takes the mission off the mission list.
  virtual void removeMission(int missionId) = 0;
  // Shows the progress as a running count without a maximum.
  virtual void setMissionInfinitCount(int missionId, bool on) = 0;
  // Shows the progress as what remains, running down to 0.
  virtual void setMissionReverseCount(int missionId, bool on) = 0;

  // ---- Subtitles, cutscene mode and camera ------------------------------------------------

  // Shows the subtitle in place of any shown, until dismissed or replaced.
  virtual void displaySubtitle(Name textKey) = 0;
  // The same; it hides by itself after that many seconds.
  virtual void displaySubtitle(Name textKey, double seconds) = 0;
  virtual void dismissSubtitle() = 0;
  // A hint during play that hides by itself.
  virtual void displaySubtitleAutoEx(Name textKey, bool flag) = 0;
  // Enters cutscene mode (input blocking is separate).
  virtual void startCutscene() = 0;
  virtual void stopCutscene() = 0;
  // Glides the camera to centre the tile; with block, returns when the glide is over.
  virtual void moveCameraEx(int x, int y, double zoom, double seconds, bool block) = 0;
  // The tile at the camera centre; it keeps naming that tile after the camera moves.
  virtual TilePtr getCurrentCameraPosition() = 0;

  // ---- Markers, finger and fog ------------------------------------------------------------

  // Adds a marker on the tile; markers pile up until hidden.
  virtual void showMarkerAt(int x, int y) = 0;
  virtual void showMarkerAt(int x, int y, bool flag1, bool flag2) = 0;
  virtual void showScaledMarkerAt(int x, int y, double scale) = 0;
  virtual void showScaledMarkerAt(int x, int y, double scale, bool flag1, bool flag2) = 0;
  // Removes that tile's marker only.
  virtual void hideMarkerAt(int x, int y) = 0;
  virtual void removeAllMarkers() = 0;
  // Places the pointing finger on the tile.
  virtual void showFingerAtTile(int x, int y, double scale) = 0;
  virtual void moveFingerToTile(int x, int y) = 0;
  // Repeats the finger's click every interval seconds until hidden.
  virtual void loopFingerClicks(double interval) = 0;
  virtual void hideFinger() = 0;
  // true gives sight of the tiles within the radius; false takes it back.
  virtual void revealFogOfWar(int x, int y, int radius, bool reveal) = 0;
  // Uncovers the unexplored fog within the radius for good.
  virtual void revealBlackFog(int x, int y, int radius) = 0;
  // Up to seven fogged tiles around (x, y): the centre, its left neighbour, then clockwise.
  virtual ObjectListPtr getNearestFogArea(int x, int y, int radius, bool blackFogOnly) = 0;

  // ---- Input, tiles, buttons and controller -----------------------------------------------

  // Player input is ignored from now on; a flag, not a counter.
  virtual void blockInputOnce() = 0;
  // Lifts the input block however often it was set.
  virtual void unblockInputOnce() = 0;
  // Only that tile accepts input; (0, 0) leaves none open.
  virtual void disableAllTilesExcept(int x, int y) = 0;
  // Opens one more tile.
  virtual void enableAdditionalTile(int x, int y) = 0;
  virtual void enableInteractionButton(int button) = 0;
  virtual void disableInteractionButton(int button) = 0;
  // Shown but cannot be pressed.
  virtual void blockInteractionButton(int button) = 0;
  virtual void unblockInteractionButton(int button) = 0;
  virtual void startHighlightingInteractionButton(int button) = 0;
  virtual void stopHighlightingInteractionButton(int button) = 0;
  virtual void disableAllInteractionButtons() = 0;
  virtual void enableAllInteractionButtons() = 0;
  // Unfolds a folded group of purchase buttons.
  virtual void activateInteractionButton(int button) = 0;
  // Makes that unit's switch button available.
  virtual void activateSwitchButton(int unitId) = 0;
  virtual void disableEndTurnButton() = 0;
  virtual void enableEndTurnButton() = 0;
  virtual void startHighlightingEndTurnButton() = 0;
  virtual void stopHighlightingEndTurnButton() = 0;
  virtual void disableGlobalAbilityMenu() = 0;
  virtual void enableGlobalAbilityMenu() = 0;
  virtual void openGlobalAbilityMenu() = 0;
  virtual void disableGlobalAbilityButton(int globalAbilityId) = 0;
  virtual void enableGlobalAbilityButton(int globalAbilityId) = 0;
  // Shown but cannot be used.
  virtual void blockGlobalAbilityButton(int globalAbilityId) = 0;
  virtual void unblockGlobalAbilityButton(int globalAbilityId) = 0;
  virtual void startHighlightingGlobalAbilityButton(int globalAbilityId) = 0;
  virtual void stopHighlightingGlobalAbilityButton(int globalAbilityId) = 0;
  virtual void disableSkipReplayButton() = 0;
  virtual void disableSkipCutsceneButton() = 0;
  virtual void setControllerCursorEnabled(bool enabled) = 0;
  virtual void setControllerCursorPosition(int x, int y) = 0;
  // Shows the button graphic over the tile; one graphic at a time.
  virtual void showControllerButtonAtTile(int controllerButton, int x, int y, double scale) = 0;
  virtual void hideControllerButton() = 0;
  // true while a game pad is in use.
  virtual bool isControllerConnected() = 0;
  // true while the game is played with a mouse.
  virtual bool isMouseControl() = 0;

  // ---- Units, spawning and transport ------------------------------------------------------

  // A new unit with a new instance id, or nothing (occupied tile, off the map).
  // squadId 0 or -1: no squad.
  virtual UnitPtr spawnUnit(int playerId, int templateId, int tileX, int tileY,
                            int squadId) = 0;
  // A transporter carrying a new unit of the template; gives the transporter.
  virtual UnitPtr spawnUnitWithTransporter(int playerId, int transporterTemplateId,
                                           int templateId, int x, int y, int squadId) = 0;
  // The id of the unit carried at that index (from 0), or -1.
  virtual int getUnitIdFromTransporterByIndex(int transporterId, int index) = 0;
  virtual void unloadUnitFromTransporterEx(int transporterId, int carriedUnitId, int x, int y,
                                           bool block) = 0;
  // A scripted move; enter-tile triggers fire on the way. Nothing for a unit off the map.
  virtual void moveUnitEx(int unitId, int x, int y, bool block) = 0;
  // A scripted attack, with any counter-fire.
  virtual void attackUnitEx(int attackerId, int targetId, bool block) = 0;
  // A scripted supply or repair.
  virtual void supplyUnitEx(int supplierId, int suppliedId, bool block) = 0;
  // Takes the unit off the map at once; it does not count as destroyed.
  virtual void removeUnitEx(int unitId, bool flag) = 0;
  // Takes a unit or a mine off the map.
  virtual void removeUnit(int unitId, Name effect, bool flag) = 0;
  // Holds the unit for the script until released; nothing for a unit off the map.
  virtual void retainUnit(int unitId) = 0;
  virtual void releaseUnit(int unitId) = 0;
  // Hides the unit from the enemy.
  virtual void camouflageUnit(int unitId) = 0;
  // Switches the unit into its other form; the instance id stays, the template changes.
  virtual void switchUnit(int unitId, int index, bool flag) = 0;
  // The engineer detects the mines around it.
  virtual void detectMines(int engineerId) = 0;
  // Runs a global ability for the player at the tile (a paratrooper drop, an airstrike).
  virtual void runAbility(int playerId, int templateId, int unused, int globalAbilityId,
                          int tileX, int tileY, int squadId) = 0;
  // Switches the unit's component of that kind (index among them, 0 first) off or on.
  virtual void disableComponent(int unitId, int componentType, int index) = 0;
  virtual void enableComponent(int unitId, int componentType, int index) = 0;
  // Drops the template from the building's purchase offer.
  virtual void removeReinforcementsFromBase(int buildingInstanceId, int templateId) = 0;

  // ---- AI orders --------------------------------------------------------------------------

  // Appends an order to the squad's list and gives its id (0 or more).
  // A tile target passes unit -1; a unit target passes tile (-1, -1).
  virtual int addOrder(int squadId, int tileX, int tileY, int targetUnitId, int radius,
                       int aiOrder) = 0;
  virtual void enableOrderFlag(int orderId, int aiOrderFlag) = 0;
  virtual void disableOrderFlag(int orderId, int aiOrderFlag) = 0;
  virtual void removeAllOrders(int squadId) = 0;
  // The number of orders left; 0 or less means none.
  virtual int getSquadOrderCount(int squadId) = 0;
  virtual void setPreventCaptureUnitCount(int orderId, int count) = 0;
  // The computer prefers that template as a target.
  virtual void setAiAttackPriority(int templateId, int priority, bool flag) = 0;
  // The computer plans nothing from now on.
  virtual void disableAICalculation() = 0;

  // ---- Sandstorms -------------------------------------------------------------------------

  // Places a sandstorm and gives its id.
  virtual int spawnSandstorm(int tileX, int tileY, int radius, bool flag1, bool flag2) = 0;
  virtual int spawnSandstorm(int tileX, int tileY, int radius) = 0;
  virtual void moveSandstorm(int stormId, int tileX, int tileY) = 0;
  virtual void deleteSandstorm(int stormId) = 0;

  // ---- Gold, players and factions ---------------------------------------------------------

  virtual void gainGold(int playerId, int amount) = 0;
  // An amount that counts only on that store platform; it may be negative.
  virtual void gainGold(int playerId, int amount, Name platform) = 0;
  // Plays the gold animation with the amount at the tile.
  virtual void showGoldAnimation(int x, int y, int amount) = 0;
  // The player id of the faction (a `FactionId` value).
  virtual int getPlayerByFactionID(int factionId) = 0;
  // true when the player (the list's first element) owns no unit other than units of the
  // templates that follow it in the list.
  virtual bool noUnitsLeftExt(const IntList& playerAndIgnoredTemplates) = 0;

  // ---- Save dictionary --------------------------------------------------------------------

  // Keeps the value under the key in the saved game and gives it back.
  virtual DictValue storeToDict(Name key, const DictValue& value) = 0;
  // The value stored under the key; -1 for a key never written.
  virtual DictValue readFromDict(Name key) = 0;
  // Keeps a list of whole numbers (count is its length).
  virtual void storeIntArray(Name key, int count, const IntList& values) = 0;
  // The stored list in its stored order; empty for a key never written.
  virtual IntList readIntArray(Name key) = 0;

  // ---- End of game ------------------------------------------------------------------------

  // Ends the single-player game.
  virtual void endGame() = 0;
  // Ends the match with that winner.
  virtual void endMultiplayerGame(int winnerPlayerId) = 0;

  // ---- General facilities -----------------------------------------------------------------

  // Writes one diagnostic line to the log.
  virtual void log(std::string_view line) = 0;
  // A random whole number from low to high, both included, from the engine's seeded source.
  virtual int randomInt(int low, int high) = 0;
};

}  // namespace engine
