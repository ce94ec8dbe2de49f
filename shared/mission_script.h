// MissionScript: the base of every campaign map script (and of the template).
//
// It owns the script's `Utils` (whose plain functions it registers by name at
// construction) and holds, written once, the entry points that the campaign
// maps share: the queue at player 0's turn start, the two endings, the attack
// warnings and the save-dictionary conventions. Nothing is registered for a
// map unless it asks: maps deviate (one hands `missionFailed` to the queue and
// has no `transitionToFail`, others warn for four templates), so each standard
// callback is exposed by its own call, and the endings are virtual so that a
// map with an extra step overrides them and still reaches them by name.
//
//   class Map_L1_1 : public MissionScript {
//    public:
//     explicit Map_L1_1(const engine::EngineInterfaces& e) : MissionScript("Map_L1_1", e) {
//       exposeShowCutscenes();
//       exposeStandardEndings();              // victoryEndGame, transitionToFail, missionFailed
//       exposeAttackedWarning("showAttackedWarning", Units::L_BUILDING_HQ);
//       exposeStopAttackingHint("stopAttackingHint", Units::X_BUILDING_HQ);
//       expose("loadValues", &Map_L1_1::loadValues);
//       ...
//     }
//     void setTriggers() {
//       addLoadValuesTrigger();               // "loadValues" on game resume
//       addShowCutscenesTrigger();            // "showCutscenes" at player 0's turn start
//       sm.addOnUnitDestroyedTrigger(0, Units::L_BUILDING_HQ, -1, "transitionToFail",
//                                    "transitionToFail");
//     }
//     void storeValues() { enemySquadsDestroyed = storeValue("enemySquadsDestroyed", 0); }
//     void loadValues() { enemySquadsDestroyed = readValue<int>("enemySquadsDestroyed"); }
//     void setEnemySquadsDestroyed(int v) {
//       writeThrough("enemySquadsDestroyed", enemySquadsDestroyed, v);
//     }
//     void addAiOrders(int squadId, engine::Value, engine::ObjectListPtr orders) {
//       if (!needsNewOrders(squadId, orders)) return;
//       ...   // "received" and the squad's standing orders
//     }
//     void startVictoryCutscene() {
//       if (!beginEnding(Ending::Victory)) return;   // a defeat came first
//       ...; utils.disablePlayerInteraction(); victoryEndGame();
//     }
//   };
//
// A map that warns for several templates exposes one callback per template
// ("showAttackedWarning1", ...); a map with work of its own in a warning writes
// its callback and calls `showAttackedWarningFor` with its template.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/map_script.h"
#include "engine/object_list.h"
#include "engine/value.h"
#include "shared/constants.h"
#include "shared/saved_value.h"
#include "shared/utils.h"

class MissionScript : public engine::MapScript {
 public:
  MissionScript(std::string name, const engine::EngineInterfaces& engine);

  // ---- Standard entry points ----------------------------------------------------------------
  //
  // A game ends once: the first ending to start holds, and a later victory or defeat is
  // logged and ignored. The three ending entry points check that here and then run their
  // steps, which a map with steps of its own overrides (victoryEndGameSteps, ...).

  // Plays the cutscene queue (registered on player 0's turn start).
  virtual void showCutscenes();
  // The victory screen: subtitle hidden, T_MISSION_VICTORY for 4 s, hidden, game over.
  void victoryEndGame();
  // Defeat: no queued entry plays any more; missionFailed runs in player 0's turn.
  void transitionToFail();
  // The defeat screen: input blocked, T_MISSION_FAILED for 4 s, game over.
  void missionFailed();
  // Developer aid on unit selection: the unit's data to the log.
  virtual void showParameters(const engine::UnitPtr& unit);

  enum class Ending { Victory = 1, Defeat = 2 };
  // The start of an ending (a map's victory step, transitionToFail): true when no ending
  // has started yet, and this one now has; false, with a log line, otherwise. Kept in the
  // save, so an ending started before a save still holds after it.
  bool beginEnding(Ending ending);
  // The screen that closes an ending (victoryEndGame, missionFailed): true once, when its
  // own ending started (or none did, and it now has).
  bool beginEndingScreen(Ending ending);

  static constexpr std::string_view kEndingStartedKey = "endingStarted";

  // The names these entry points are registered and triggered under.
  static constexpr std::string_view kShowCutscenes = "showCutscenes";
  static constexpr std::string_view kVictoryEndGame = "victoryEndGame";
  static constexpr std::string_view kTransitionToFail = "transitionToFail";
  static constexpr std::string_view kMissionFailed = "missionFailed";
  static constexpr std::string_view kShowParameters = "showParameters";
  static constexpr std::string_view kLoadValues = "loadValues";
  static constexpr std::string_view kAddAiOrders = "addAiOrders";

  // A saved unit id, round, tile or player that is not set.
  static constexpr int UNSET = -1;

 protected:
  Utils utils;

  // The steps of the endings, run once the ending is known to hold.
  virtual void victoryEndGameSteps();
  virtual void transitionToFailSteps();
  virtual void missionFailedSteps();

  // The cutscenes this map may queue (see Utils): found again after a resume.
  void addQueueableCutscenes(std::initializer_list<Cutscene> cutscenes) {
    utils.addQueueableCutscenes(cutscenes);
  }
  // The ending entry points as queue entries (a map that queues its defeat).
  Cutscene transitionToFailCutscene();
  Cutscene missionFailedCutscene();

  // ---- Registration by name (each opt-in) ---------------------------------------------------

  void exposeShowCutscenes();
  // victoryEndGame, transitionToFail and missionFailed.
  void exposeStandardEndings();
  void exposeVictoryEndGame();
  void exposeTransitionToFail();
  void exposeMissionFailed();
  void exposeShowParameters();
  // A has-attacked callback under `name` that warns of attacks on units of keyTemplate.
  void exposeAttackedWarning(std::string name, int keyTemplate);
  // A has-attacked callback under `name` that tells the player to stop attacking a
  // building of buildingTemplate (one to be captured, not destroyed).
  void exposeStopAttackingHint(std::string name, int buildingTemplate);

  // ---- Standard triggers, under the ids of the entry points above ---------------------------

  // "loadValues" when a saved game is resumed.
  void addLoadValuesTrigger();
  // "showCutscenes" at each start of player 0's turn; transitionToFail removes it.
  void addShowCutscenesTrigger();
  // "addAiOrders" for each computer squad while the computer plans.
  void addAiOrdersTrigger();

  // ---- Attack warnings ----------------------------------------------------------------------

  // The has-attacked arguments with protectBuildingOrUnit and the key template: a queued
  // warning cutscene in the player's turn.
  void showAttackedWarningFor(int keyTemplate, const engine::UnitPtr& attacker, int isAoe,
                              const engine::UnitPtr& defender,
                              const engine::ObjectListPtr& allUnitsHit, int unitsHitCount);

  // ---- Endings and AI orders ----------------------------------------------------------------

  // Shows the ending text for 4 s, hides it and ends the game (the tail of both endings).
  void showEndingText(std::string_view textKey);
  // The AI-calculation test: true (after the log line "squad #<id> needs new orders") when
  // the squad has no orders left; false, writing nothing, when it still has some.
  bool needsNewOrders(int squadId, const engine::ObjectListPtr& orders);

  // An order a computer squad gets again whenever its list runs empty (a squad may have
  // several rows, given in table order). The tile is -1, -1 when the order guards a unit
  // (targetUnit); flags is a set of AiOrderFlag bits (flagBit(AiOrderFlag::FLAG_DONT_MOVE)).
  struct StandingOrder {
    int squadId;
    int x;
    int y;
    int targetUnit;
    int radius;
    int kind = AiOrder::DEFEND;
    std::uint32_t flags = 0;
    int preventCaptureUnitCount = 0;  // set on the order when above 0 (a guard of a building)
  };
  static constexpr std::uint32_t flagBit(int aiOrderFlag) { return std::uint32_t{1} << aiOrderFlag; }
  // The squad's standing orders from the table, after one log line "received"; false,
  // writing nothing, when the table has none for it.
  bool giveStandingOrder(int squadId, std::span<const StandingOrder> table);
  // The same orders without the log line, for the maps whose planning writes only the
  // "needs new orders" line; false when the table has none for the squad.
  bool addStandingOrders(int squadId, std::span<const StandingOrder> table);

  // ---- Missions -----------------------------------------------------------------------------

  // Opens a mission that has not started; one already open or ended keeps its status
  // (an objective reached before its briefing stays reached). True when it opened it.
  // This is the one way a mission becomes IN_PROGRESS.
  bool openMission(int missionId);
  // The same for a counted mission: the count made before it opened is kept, and when it
  // already meets the mission's maximum (above 0) the ending is queued at once through
  // missionProgressFunction, as the count that met it would have done.
  bool openMission(int missionId, const Cutscene& ending);
  // The same, setting the maximum first (the count itself is kept).
  bool openMission(int missionId, int maximum, const Cutscene& ending);

  // ---- Save dictionary ----------------------------------------------------------------------
  //
  // A value is kept under a key named as the member it keeps. storeValues writes each one
  // once with its starting value; the framework layout stores it again where it changes,
  // the banner layout through a write-through setter (writeThrough). -1 marks unset.

  // Stores the value and gives back what the dictionary kept (assign it to the member).
  template <class T>
  T storeValue(engine::ScriptManager::Name key, const T& value) {
    return fromDict<T>(sm.storeToDict(key, engine::DictValue(value)));
  }
  // The value kept under the key; a key never written reads as -1 (true as a boolean).
  template <class T>
  T readValue(engine::ScriptManager::Name key) {
    return fromDict<T>(sm.readFromDict(key));
  }
  // For keys of our own, which older saves may lack: a key never written reads as the
  // starting value given.
  template <class T>
  T readValue(engine::ScriptManager::Name key, const T& startingValue) {
    const engine::DictValue v = sm.readFromDict(key);
    return v.isUnset() ? startingValue : fromDict<T>(v);
  }
  // The body of a write-through setter: assigns the member and stores it at once.
  template <class T>
  void writeThrough(engine::ScriptManager::Name key, T& member, const T& value) {
    member = value;
    sm.storeToDict(key, engine::DictValue(value));
  }
  // A count read back within [low, high] before it serves as an index or a count: a key
  // never written reads as the starting value, one outside the range is logged ("saved
  // value KEY out of range: N, read as M") and read as the nearest bound.
  int readCount(engine::ScriptManager::Name key, int startingValue, int low, int high) {
    return Saved<int>(sm, std::string(key), startingValue, SavedRange{low, high}).get();
  }
  // A list of whole numbers (storeIntArray with its length); an empty one too.
  void storeIntList(engine::ScriptManager::Name key, const engine::IntList& values);
  // The list in its stored order; empty for a key never written.
  engine::IntList readIntList(engine::ScriptManager::Name key);

 private:
  template <class T>
  static T fromDict(const engine::DictValue& v) {
    if constexpr (std::is_same_v<T, bool>) {
      return v.asBool();
    } else if constexpr (std::is_same_v<T, int>) {
      return v.asInt();
    } else if constexpr (std::is_same_v<T, double>) {
      return v.asNumber();
    } else if constexpr (std::is_same_v<T, engine::IntList>) {
      return v.asList();
    } else {
      static_assert(std::is_same_v<T, std::string>, "no such kind of saved value");
      return v.asText();
    }
  }

  // A has-attacked callback that hands the attack to utils.attackedWarning with warning.
  void exposeHasAttacked(std::string name, int templateId, Utils::UtilsWarning warning);

  static std::string_view endingName(int ending);

  Saved<int> endingStarted_;
  bool endingScreenShown_ = false;
};
