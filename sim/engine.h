// The machinery behind `Simulator`: the one object that is the script's
// `ScriptManager`, `Unit` lookup and `HexTile` lookup, and that carries out
// the events. Internal: tests and tools use sim/simulator.h.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "engine/script_manager.h"
#include "sim/format.h"
#include "sim/journal.h"
#include "sim/random.h"
#include "sim/scheduler.h"
#include "sim/triggers.h"
#include "sim/world.h"

namespace sim::detail {

class Engine final : public engine::ScriptManager,
                     public engine::UnitLookup,
                     public engine::TileLookup {
 public:
  Engine();
  ~Engine() override;

  // ---- engine::ScriptManager ----
  void addOnTurnStartTrigger(int playerId, int turnId, int roundId, Name callback, Name triggerId) override;
  void addOnTurnEndTrigger(int playerId, int turnId, int roundId, Name callback, Name triggerId) override;
  void addOnGameResumeTrigger(Name callback, Name triggerId, bool flag) override;
  void addOnAiCalculationTrigger(bool flag, Name callback, Name triggerId) override;
  void addOnUnitDestroyedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitCapturedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitHasAttackedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnSquadDestroyedTrigger(int squadId, Name callback, Name triggerId) override;
  void addOnPlayerSquadDestroyedTrigger(int squadId, Name callback, Name triggerId) override;
  void addOnUnitSightedTrigger(int playerId, int templateId, int instanceId, bool flag, Name callback, Name triggerId) override;
  void addOnUnitSelectedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitSelectedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId, bool flag) override;
  void addOnUnitDeselectedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitMovedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitCreatedTrigger(int playerId, int templateId, Name callback, Name triggerId) override;
  void addOnUnitSuppliedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitOccupiedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitUnloadedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnUnitPurchasedTrigger(int playerId, Name callback, Name triggerId) override;
  void addOnBunkerClearedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnMineDisamedTrigger(int playerId, Name callback, Name triggerId) override;
  void addOnMineDetectedTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnMineTriggeredTrigger(int playerId, int templateId, int instanceId, Name callback, Name triggerId) override;
  void addOnEnterTileTrigger(int tileX, int tileY, int playerId, int templateId, int instanceId, bool stopUnit, Name callback, Name triggerId) override;
  void addOnDropUnitTrigger(int globalAbilityId, int playerId, int templateId, int tileX, int tileY, Name callback, Name triggerId) override;
  void addOnTileSelectedTrigger(int tileX, int tileY, int playerId, Name callback, Name triggerId) override;
  void addOnTileDeselectedTrigger(int tileX, int tileY, int playerId, Name callback, Name triggerId) override;
  void addOnInteractionButtonSelectedTrigger(int playerId, int templateId, int instanceId, int button, Name callback, Name triggerId) override;
  void addOnInteractionButtonDeselectedTrigger(int playerId, int templateId, int instanceId, int button, Name callback, Name triggerId) override;
  void addOnAirstrikeTrigger(int globalAbilityId, int playerId, int tileX, int tileY, Name callback, Name triggerId) override;
  void addOnRadarTrigger(int globalAbilityId, int playerId, int filter1, int filter2, Name callback, Name triggerId) override;
  void addOnSmokeTrigger(int playerId, int filter1, int filter2, int filter3, int filter4, Name callback, Name triggerId) override;
  void addOnOrderDefendHelpTrigger(Name callback, Name triggerId) override;
  void addOnControllerSelectedTileTrigger(int tileX, int tileY, Name callback, Name triggerId) override;
  void addOnControllerButtonReleasedTrigger(int controllerButton, Name callback, Name triggerId) override;
  void removeTrigger(Name triggerId) override;
  void addTriggerRadius(Name triggerId, int x, int y, int radius) override;
  void addTriggerLine(Name triggerId, int x1, int y1, int x2, int y2) override;
  void addTriggerTile(Name triggerId, int x, int y) override;
  void wait(double seconds) override;
  void sleep(double seconds, Name functionName) override;
  void runForPlayer(int playerId, Name functionName) override;
  int getCurrentTurn() override;
  int getCurrentRound() override;
  void endTurn() override;
  void createMission(int missionId, bool primary, Name textKey) override;
  void createMissionForFaction(int missionId, bool primary, Name textKey) override;
  void setMissionXp(int missionId, int experience) override;
  int getMissionProgress(int missionId) override;
  void setMissionProgress(int missionId, int progress) override;
  int getMaxMissionProgress(int missionId) override;
  void setMaxMissionProgress(int missionId, int maximum) override;
  int getMissionStatus(int missionId) override;
  void setMissionStatus(int missionId, int status) override;
  void showMissionStatus(int missionId) override;
  void removeMission(int missionId) override;
  void setMissionInfinitCount(int missionId, bool on) override;
  void setMissionReverseCount(int missionId, bool on) override;
  void displaySubtitle(Name textKey) override;
  void displaySubtitle(Name textKey, double seconds) override;
  void dismissSubtitle() override;
  void displaySubtitleAutoEx(Name textKey, bool flag) override;
  void startCutscene() override;
  void stopCutscene() override;
  void moveCameraEx(int x, int y, double zoom, double seconds, bool block) override;
  engine::TilePtr getCurrentCameraPosition() override;
  void showMarkerAt(int x, int y) override;
  void showMarkerAt(int x, int y, bool flag1, bool flag2) override;
  void showScaledMarkerAt(int x, int y, double scale) override;
  void showScaledMarkerAt(int x, int y, double scale, bool flag1, bool flag2) override;
  void hideMarkerAt(int x, int y) override;
  void removeAllMarkers() override;
  void showFingerAtTile(int x, int y, double scale) override;
  void moveFingerToTile(int x, int y) override;
  void loopFingerClicks(double interval) override;
  void hideFinger() override;
  void revealFogOfWar(int x, int y, int radius, bool reveal) override;
  void revealBlackFog(int x, int y, int radius) override;
  engine::ObjectListPtr getNearestFogArea(int x, int y, int radius, bool blackFogOnly) override;
  void blockInputOnce() override;
  void unblockInputOnce() override;
  void disableAllTilesExcept(int x, int y) override;
  void enableAdditionalTile(int x, int y) override;
  void enableInteractionButton(int button) override;
  void disableInteractionButton(int button) override;
  void blockInteractionButton(int button) override;
  void unblockInteractionButton(int button) override;
  void startHighlightingInteractionButton(int button) override;
  void stopHighlightingInteractionButton(int button) override;
  void disableAllInteractionButtons() override;
  void enableAllInteractionButtons() override;
  void activateInteractionButton(int button) override;
  void activateSwitchButton(int unitId) override;
  void disableEndTurnButton() override;
  void enableEndTurnButton() override;
  void startHighlightingEndTurnButton() override;
  void stopHighlightingEndTurnButton() override;
  void disableGlobalAbilityMenu() override;
  void enableGlobalAbilityMenu() override;
  void openGlobalAbilityMenu() override;
  void disableGlobalAbilityButton(int globalAbilityId) override;
  void enableGlobalAbilityButton(int globalAbilityId) override;
  void blockGlobalAbilityButton(int globalAbilityId) override;
  void unblockGlobalAbilityButton(int globalAbilityId) override;
  void startHighlightingGlobalAbilityButton(int globalAbilityId) override;
  void stopHighlightingGlobalAbilityButton(int globalAbilityId) override;
  void disableSkipReplayButton() override;
  void disableSkipCutsceneButton() override;
  void setControllerCursorEnabled(bool enabled) override;
  void setControllerCursorPosition(int x, int y) override;
  void showControllerButtonAtTile(int controllerButton, int x, int y, double scale) override;
  void hideControllerButton() override;
  bool isControllerConnected() override;
  bool isMouseControl() override;
  engine::UnitPtr spawnUnit(int playerId, int templateId, int tileX, int tileY, int squadId) override;
  engine::UnitPtr spawnUnitWithTransporter(int playerId, int transporterTemplateId, int templateId, int x, int y, int squadId) override;
  int getUnitIdFromTransporterByIndex(int transporterId, int index) override;
  void unloadUnitFromTransporterEx(int transporterId, int carriedUnitId, int x, int y, bool block) override;
  void moveUnitEx(int unitId, int x, int y, bool block) override;
  void attackUnitEx(int attackerId, int targetId, bool block) override;
  void supplyUnitEx(int supplierId, int suppliedId, bool block) override;
  void removeUnitEx(int unitId, bool flag) override;
  void removeUnit(int unitId, Name effect, bool flag) override;
  void retainUnit(int unitId) override;
  void releaseUnit(int unitId) override;
  void camouflageUnit(int unitId) override;
  void switchUnit(int unitId, int index, bool flag) override;
  void detectMines(int engineerId) override;
  void runAbility(int playerId, int templateId, int unused, int globalAbilityId, int tileX, int tileY, int squadId) override;
  void disableComponent(int unitId, int componentType, int index) override;
  void enableComponent(int unitId, int componentType, int index) override;
  void removeReinforcementsFromBase(int buildingInstanceId, int templateId) override;
  int addOrder(int squadId, int tileX, int tileY, int targetUnitId, int radius, int aiOrder) override;
  void enableOrderFlag(int orderId, int aiOrderFlag) override;
  void disableOrderFlag(int orderId, int aiOrderFlag) override;
  void removeAllOrders(int squadId) override;
  int getSquadOrderCount(int squadId) override;
  void setPreventCaptureUnitCount(int orderId, int count) override;
  void setAiAttackPriority(int templateId, int priority, bool flag) override;
  void disableAICalculation() override;
  int spawnSandstorm(int tileX, int tileY, int radius, bool flag1, bool flag2) override;
  int spawnSandstorm(int tileX, int tileY, int radius) override;
  void moveSandstorm(int stormId, int tileX, int tileY) override;
  void deleteSandstorm(int stormId) override;
  void gainGold(int playerId, int amount) override;
  void gainGold(int playerId, int amount, Name platform) override;
  void showGoldAnimation(int x, int y, int amount) override;
  int getPlayerByFactionID(int factionId) override;
  bool noUnitsLeftExt(const engine::IntList& playerAndIgnoredTemplates) override;
  engine::DictValue storeToDict(Name key, const engine::DictValue& value) override;
  engine::DictValue readFromDict(Name key) override;
  void storeIntArray(Name key, int count, const engine::IntList& values) override;
  engine::IntList readIntArray(Name key) override;
  void endGame() override;
  void endMultiplayerGame(int winnerPlayerId) override;
  void log(std::string_view line) override;
  int randomInt(int low, int high) override;

  // ---- engine::UnitLookup / TileLookup ----
  engine::UnitPtr getUnitById(int instanceId) override;
  engine::UnitPtr getUnitAt(int tileX, int tileY) override;
  engine::UnitPtr getMineAt(int tileX, int tileY) override;
  engine::TilePtr getTileAt(int x, int y) override;

  // ---- state shared with Simulator ----
  World world;
  Triggers triggers;
  Journal journal;
  Scheduler scheduler;
  RandomSource rng;
  unsigned seed = 0;
  std::unique_ptr<engine::MapScript> script;
  engine::MapRegistry::Factory factory;
  std::string mapName;
  std::string saveFolder;  // where relative save paths lie; "" for the working folder
  std::vector<std::pair<int, std::string>> turnCalls;  // runForPlayer for a later turn
  std::map<int, int> forms;  // switchUnit: template -> other form
  // What units of a template start with (set-up; not part of a save).
  std::map<int, TemplateStats> templateStats;
  std::vector<int> scriptedRandom;  // the next randomInt draws, in order (set-up)
  std::size_t scriptedRandomNext = 0;
  // Turns the unit into its other form (into: that template; -1: the form it
  // came from, else the template's other form). false when it has none.
  bool switchForm(UnitRecord& unit, int into);
  void applyTemplateStats(UnitRecord& unit) const;
  bool endTurnRequested = false;
  int eventDepth = 0;
  std::string lineBuffer;
  std::unordered_map<std::uint64_t, UnitRecord*> unitTiles, mineTiles;

  // ---- helpers used by the events ----
  void record(JournalEntry::Kind kind, std::string_view text);
  void op(std::string_view text);  // an engine operation the script called
  void error(std::string_view text);
  // The same as record(kind, line(name, args...)) and op(line(name, args...)),
  // written into one buffer kept from line to line: every event and operation
  // passes here.
  // Inline, so the name's copy is one of known length.
  template <class... A>
  [[gnu::always_inline]] inline void recordLine(JournalEntry::Kind kind, std::string_view name, const A&... args) {
    if constexpr ((detail::kPlainArgument<A> && ...)) {
      const std::size_t most = name.size() + (0 + ... + (1 + detail::bound(args)));
      journal.addWritten(kind, scheduler.now(), world.turn, world.round, most, [&](char* at) {
        std::memcpy(at, name.data(), name.size());
        at += name.size();
        ((*at++ = ' ', at = detail::put(at, args)), ...);
        return at;
      });
      if (journal.bytes() > kMaxJournalBytes) journalFull();
    } else {
      lineBuffer.assign(name);
      ((lineBuffer += ' ', detail::append(lineBuffer, args)), ...);
      record(kind, lineBuffer);
    }
  }
  template <class... A>
  void opLine(std::string_view name, const A&... args) {
    scheduler.noteOperation(journal.size());
    recordLine(JournalEntry::Kind::Operation, name, args...);
  }
  // The run cannot go on (see Scheduler::halt); the reason is journaled as an error.
  void halt(std::string why) { scheduler.halt(std::move(why)); }
  void journalFull();
  // Counts one up, or halts the run when the counter is at its limit (INT_MAX):
  // every counter the sim increments goes through here.
  bool countUp(int& counter, std::string_view what);
  // Whether the engine has n unit ids left to give; halts the run when not.
  bool idsLeft(int n);
  bool inOnMap(int x, int y) const { return x >= 0 && y >= 0 && x < world.width && y < world.height; }
  UnitRecord* liveUnit(int id);         // alive, not a mine
  UnitRecord* onMapUnit(int id);        // alive, on the map, not a mine
  UnitRecord* liveMine(int id);
  UnitRecord* unitOn(int x, int y);     // a unit (not a mine) standing there
  UnitRecord* mineOn(int x, int y);
  // The units and mines on the map by tile, one a tile on each layer, so a
  // lookup by tile does not scan the world. Every change of a unit's tile,
  // layer or presence passes between unindex (before) and index (after).
  void index(UnitRecord& unit);
  void unindex(UnitRecord& unit);
  void reindex();  // the whole world anew (after a resume)
  // A new record (id -1: the next id), on the map, or seated in the carrier given.
  UnitRecordPtr newUnit(int player, int templateId, int x, int y, int squad, bool mine, int id,
                        UnitRecord* carrier = nullptr);
  // Where a unit the engine creates, or a scripted move, ends: the tile itself
  // when free, else the nearest free tile within two steps (hex::ring order);
  // nothing when off the map or all are held. The mover's own tile counts as free.
  std::optional<Tile> freeTileNear(int x, int y, bool mine, const UnitRecord* mover = nullptr);
  // The empty emplacement or bunker of the player on the tile, when a unit of
  // that template is infantry that seats itself in it; else nullptr.
  UnitRecord* seatFor(int player, int templateId, int x, int y);
  // A unit of that player and template may exist: player 0 or 1, a known template.
  bool creatable(int player, int templateId) const;
  void addGold(int player, int amount);
  // A unit the engine creates, placed by the rules above; nullptr when nowhere
  // (or not creatable).
  UnitRecordPtr createUnit(int player, int templateId, int x, int y, int squad);
  void seat(UnitRecord& unit, UnitRecord& carrier);
  // Off the map with everything it carries, firing nothing.
  void removeWithCargo(UnitRecord& unit);
  bool isComputer(int player) const { return player == 1; }
  int currentPlayer() const { return world.turn % 2; }

  // Calls the callback of each matching registration.
  // The arguments are copied into each call: a list built at the call site allocates nothing.
  void fire(TriggerKind kind, const Probe& probe, std::initializer_list<engine::Value> args);
  void call(const std::string& name, std::initializer_list<engine::Value> args);
  bool callsAllowed() const { return !stopped(); }
  // The game is over, or the run halted (see Scheduler::haltReason).
  bool stopped() const { return world.gameOver || scheduler.halted(); }

  void destroy(UnitRecord& unit);
  void takeOff(UnitRecord& unit);  // off the map, not destroyed
  void moveTo(UnitRecord& unit, int x, int y);
  void place(UnitRecord& unit, int x, int y);
  // The defender (or each unit of the area list) takes damage, the attacker the
  // return fire `counter` unless the defender's is off; unattackable units take none.
  void applyAttack(UnitRecord& attacker, UnitRecord& defender, double damage,
                   const std::vector<UnitRecord*>& areaHits, double counter = 0);
  void enterTile(UnitRecord& unit);
  void startTurn();
  void finishTurn();
  // Whether the turn count may step on; halts the run at its limit.
  bool turnsLeft();
  // The first half of finishTurn: turn-end triggers, then the turn number moves on.
  void endRunningTurn();
  // After an outside event: due calls, turns the script ended, the end of the game.
  void afterEvent();
  // Lets the clock run; after each batch of due calls that leaves no call
  // suspended in wait, calls whenNothingWaits (if given).
  void advance(double seconds, const std::function<void()>* whenNothingWaits = nullptr);
  void expireSubtitle();

  void registerTrigger(TriggerKind kind, std::initializer_list<int> filters,
                       std::string_view callback, std::string_view triggerId,
                       std::optional<bool> flag = std::nullopt);
  engine::TilePtr tileObject(int x, int y) const;
  static Probe unitProbe(const UnitRecord& u);
};



// a + b, kept finite: an amount that would pass the largest number stays at it
// (a save holds numbers, never infinities).
inline double finiteSum(double a, double b) {
  const double sum = a + b;
  if (std::isinf(sum) && std::isfinite(a) && std::isfinite(b)) return sum > 0 ? DBL_MAX : -DBL_MAX;
  return sum;
}

bool isMineTemplate(int templateId);
bool isKnownTemplate(int templateId);
bool isInfantryTemplate(int templateId);
bool isSeatTemplate(int templateId);  // an emplacement or bunker
bool isHolderTemplate(int templateId);  // a unit can be put inside: a seat or a truck

}  // namespace sim::detail
