// The simulated engine: a headless, deterministic stand-in for the game that
// runs one map script, for tests and for `mission-sim`.
//
// Build a small world, load a script, start the game, then drive it by events
// and read the world and the journal:
//
//   sim::Simulator sim;
//   sim.setMapSize(20, 20);
//   sim.placeUnit({.id = 1, .templateId = Units::L_LEADER_TANK, .player = 0, .x = 3, .y = 4});
//   auto& script = sim.load<MyTestScript>();     // any MapScript(const EngineInterfaces&)
//   sim.startGame();                             // onGameStart, turn 0 starts, due calls run
//   sim.runFor(30);                              // 30 s of game time: waits wake, sleeps fire
//   sim.destroyUnit(1);                          // fires the unit-destroyed triggers
//   sim.endTurn();                               // turn 0 ends, the computer's turn 1 starts
//   EXPECT_EQ(sim.missionStatus(1), MissionStatus::FAILED);
//   EXPECT_TRUE(sim.journal().contains("endGame"));
//
// A map from the registry: `sim.loadMap(maps::allMaps(), "Map_L1_1")`.
//
// Time: nothing sleeps for real. Every call from the engine into the script
// runs on a fiber of its own; `wait` suspends it until the virtual clock
// reaches its wake-up time. Events run the callbacks they fire at once (each
// until it returns or waits), then every call due at the current time; only
// `runFor` and `settle` move the clock. Turns move only by `endTurn` (one
// turn per count: turn 0 is player 0's, turn 1 the computer's, ...) or by a
// script's own `endTurn` in the computer's turn.
//
// Events that cannot happen (a unit that is not on the map, a held tile)
// change nothing and give an `Outcome` whose error says why; events never
// throw. After the game has ended no callback runs. What the sim decides
// where the game leaves behaviour open is written down in sim/README.md.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/map_registry.h"
#include "engine/map_script.h"
#include "sim/journal.h"
#include "sim/world.h"

namespace sim {

namespace detail {
class Engine;
}

// What an event or a set-up call came to. `unitId` names a unit the event
// created (a build, a drop), -1 otherwise.
struct Outcome {
  bool ok = true;
  std::string error;
  int unitId = -1;
  // For save: how many suspended waits the save dropped.
  int droppedWaits = 0;

  static Outcome failure(std::string message) { return {false, std::move(message), -1, 0}; }
  explicit operator bool() const { return ok; }
};

// A unit (or mine) placed before the game starts. Ids must be below the first
// spawn id (1000 by default): the engine numbers the units it creates from there.
struct UnitSpec {
  int id = 0;
  int templateId = 0;
  int player = 0;
  int squad = 0;  // 0: no squad
  int x = 0, y = 0;
  std::optional<double> health, fuel, ammo, actionPoints, supply;
  std::optional<int> attacks;  // attacks per turn
  bool hidden = false;
  bool entrenched = false;
  bool attackable = true;
  bool capturable = true;
};

// The fields a test or scenario may set on a unit.
enum class UnitField { Health, Fuel, Ammo, ActionPoints, Supply, Hidden, Entrenched, Attackable, Capturable };
// "hp", "fuel", "ammo", "ap", "supply", "hidden", "entrenched", "attackable", "capturable".
std::optional<UnitField> unitFieldByName(std::string_view name);

// A script call suspended in `wait`: which callback, since when, until when,
// which of the call's waits it is (1 for the first), and the last engine
// operation the call made before waiting (the journal line), to find the spot.
struct SuspendedCall {
  std::string callback;
  double since = 0;
  double until = 0;
  int waitNumber = 0;
  std::string lastOperation;
};

class Simulator {
 public:
  Simulator();
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // ---- Set-up (before startGame) -------------------------------------------------------------
  // Each side 1 to kMaxMapSide (what a save holds); refused otherwise.
  Outcome setMapSize(int width, int height);
  void setSeed(unsigned seed);
  // The store platform; a platform-bound gold grant counts only when it names it.
  void setPlatform(std::string platform);
  // Damage of each scripted attack (attackUnitEx); 0 by default.
  void setScriptedAttackDamage(double damage);
  void setControllerConnected(bool connected);
  void setMouseControl(bool mouse);
  void setFaction(int player, int factionId);
  // switchUnit turns a unit of either template into the other (kept both ways).
  void setOtherForm(int templateId, int otherTemplateId);
  // What units of the template start with and get back at each turn start
  // (action points, attacks), placed without their own values or created by the engine.
  void setTemplateStats(int templateId, const TemplateStats& stats);
  // The first randomInt draws give these values, in order; then the seeded source goes on.
  void setRandomValues(std::vector<int> values);
  // Where relative save paths of save and resume lie (the working folder by
  // default). The journal and the messages name a file as it was given, so a
  // run saving in a fresh folder journals the same as any other.
  void setSaveFolder(std::string folder);
  // The first id of the units the engine creates (1000 by default); placed ids
  // stay below it. Refused when a placed unit already has that id or above.
  Outcome setFirstSpawnId(int id);
  // A unit of player 0 or 1 and a known template, on a free tile of its layer;
  // a mine takes a mine template, a unit any other.
  Outcome placeUnit(const UnitSpec& unit);
  Outcome placeMine(const UnitSpec& mine);
  Outcome placeSmoke(int x, int y);

  // ---- Loading the script --------------------------------------------------------------------
  // The engine objects a script is built with.
  engine::EngineInterfaces interfaces();
  // Builds the script from the interfaces and loads it; resume builds a fresh one the same way.
  template <class Script>
  Script& load() {
    auto factory = [](const engine::EngineInterfaces& e) -> std::unique_ptr<engine::MapScript> {
      return std::make_unique<Script>(e);
    };
    return static_cast<Script&>(loadWith(factory));
  }
  engine::MapScript& loadWith(engine::MapRegistry::Factory factory);
  // Loads the named map from the registry (kept for resume; it must outlive the simulator).
  Outcome loadMap(const engine::MapRegistry& registry, std::string_view mapName);
  // The loaded script, or nullptr.
  engine::MapScript* script();

  // ---- Playing -------------------------------------------------------------------------------
  // A new game: onGameStart (with the argument, if any), turn 0 starts, then the due calls.
  void startGame();
  void startGame(engine::Value argument);
  // Lets the clock run that many seconds.
  void runFor(double seconds);
  // Runs the clock until nothing waits and nothing is scheduled, at most maxSeconds.
  // true when it got there.
  bool settle(double maxSeconds = 3600);
  // The same, calling whenNothingWaits at each moment the clock reaches where no
  // call is suspended in `wait` any more: after the calls due at one time have
  // run (pending `sleep` and `runForPlayer` calls may remain). That is the
  // moment a player could save; it is called outside any script call, so it may
  // save and resume, and the clock goes on from the resumed game.
  void runFor(double seconds, const std::function<void()>& whenNothingWaits);
  bool settle(double maxSeconds, const std::function<void()>& whenNothingWaits);
  // Ends the running turn count times (each: turn-end triggers, next turn starts).
  void endTurn(int count = 1);
  // The same, calling atComputerTurnEnd each time the computer's turn has ended (its
  // turn-end triggers fired) and before player 0's turn starts, when no call is
  // suspended in `wait`: the moment a player could save before his turn. It is called
  // outside any script call, so it may save and resume; the turn then starts in the
  // resumed game.
  void endTurn(int count, const std::function<void()>& atComputerTurnEnd);

  // ---- Events --------------------------------------------------------------------------------
  Outcome destroyUnit(int unitId);
  Outcome removeUnit(int unitId);  // taken off without counting as destroyed
  Outcome moveUnit(int unitId, int x, int y);
  Outcome setUnitField(int unitId, UnitField field, double value);
  // damage: what the defender (and each unit of the area list) loses; none by default.
  // counter: the return fire the attacker takes (unless the defender's is off),
  // dealt before the has-attacked triggers fire.
  Outcome attack(int attackerId, int defenderId, std::optional<double> damage = std::nullopt,
                 std::vector<int> areaHits = {}, std::optional<double> counter = std::nullopt);
  Outcome capture(int capturerId, int capturedId);
  Outcome sight(int discovererId, int discoveredId);
  Outcome selectUnit(int unitId);
  Outcome deselectUnit(int unitId);
  Outcome selectTile(int player, int x, int y);
  Outcome deselectTile(int player, int x, int y);
  Outcome selectButton(int unitId, int button);
  Outcome deselectButton(int unitId, int button);
  // A unit built (or a mine laid, for a mine template); outcome.unitId is the new id.
  Outcome build(int player, int templateId, int x, int y);
  Outcome supply(int supplierId, int suppliedId, double amount = 1);
  // The unit goes inside an emplacement, a bunker or a truck (never itself).
  Outcome occupy(int emplacementId, int unitId);
  Outcome unload(int carrierId, int unitId);
  Outcome purchase(int player);
  Outcome bunkerCleared(int clearerId, int bunkerId);
  // With a mine named, that mine leaves the map first.
  Outcome mineDisarmed(int player, std::optional<int> mineId = std::nullopt);
  Outcome mineDetected(int mineId);
  Outcome mineTriggered(int mineId);
  // A paratrooper drop aimed at (targetX, targetY) landing at (landX, landY).
  Outcome drop(int player, int templateId, int targetX, int targetY, int landX, int landY);
  // ability: the GlobalAbility used (AIRSTRIKE or AIRSTRIKE_TUT).
  Outcome airstrike(int player, int x, int y, int enemiesHit, int ability);
  Outcome airstrike(int player, int x, int y, int enemiesHit);  // with AIRSTRIKE
  // The unit switches into its other form (the form it came from, else its
  // template's pair), or into the template given; same instance id.
  Outcome switchUnit(int unitId, std::optional<int> into = std::nullopt);
  Outcome radar(int player, int x, int y, int enemiesDetected);
  Outcome smokeRound(int mortarId, int x, int y, std::vector<int> unitsInSmoke);
  Outcome defendHelp(int squadId);
  // The squad's first order is done and leaves its list.
  Outcome completeOrder(int squadId);
  // The game-pad cursor selects the tile.
  Outcome controllerSelectTile(int x, int y);
  Outcome controllerButtonReleased(int controllerButton);

  // ---- Save games ----------------------------------------------------------------------------
  // Writes the whole state; outcome.droppedWaits counts the waits the save leaves out.
  Outcome save(const std::string& path);
  // Resumes from the file with a fresh script (from the registry or factory the script
  // was loaded with): state restored, trigger callbacks found again, resume triggers fired.
  // A bad file changes nothing.
  Outcome resume(const std::string& path);
  // The same with the save held in text, no file: name stands for the file in
  // the journal and the messages, so a play journals the same either way.
  Outcome saveToText(const std::string& name, std::string& text);
  Outcome resumeFromText(const std::string& name, std::string_view text);

  // ---- Reading -------------------------------------------------------------------------------
  const World& world() const;
  Journal& journal();
  const Journal& journal() const;
  double clock() const;
  int currentTurn() const;
  int currentRound() const;
  int currentPlayer() const;  // whose turn it is
  // A unit (or mine) on the map, or nullptr.
  const UnitRecord* unit(int unitId) const;
  const UnitRecord* unitAt(int x, int y) const;
  // Units alive in that player's squad (the computer's by default), in id order.
  std::vector<int> squadUnits(int squadId, int player = 1) const;
  const Mission* mission(int missionId) const;
  int missionStatus(int missionId) const;  // NOT_STARTED for none
  long long gold(int player) const;
  std::optional<engine::DictValue> dictValue(std::string_view key) const;
  int orderCount(int squadId) const;
  std::vector<Order> orders(int squadId) const;
  bool gameOver() const;
  std::optional<int> winner() const;  // after endMultiplayerGame
  // An ended single-player game whose primary missions are all accomplished.
  bool victory() const;
  std::vector<SuspendedCall> suspendedCalls() const;
  // Calls scheduled by sleep, or by runForPlayer for a later turn.
  std::size_t scheduledCalls() const;
  // Nothing waits and nothing is scheduled.
  bool idle() const;
  // Whether a registration under the trigger id exists.
  bool triggerRegistered(std::string_view triggerId) const;
  // Faults of the script or of the run in the journal from entry `from` on: an
  // unknown callback, an exception escaping a call, a wait outside a call, a
  // scripted random value out of range, a call past the limit of operations, a
  // halt, a log line of the script that starts with "error: ". Refusals of the
  // engine (a scripted move with no free tile, a spawn
  // with nowhere to stand) are journaled as operations and are no errors.
  std::size_t errorCount(std::size_t from = 0) const;
  // The run cannot go on: more than Scheduler::kMaxWaiting calls waiting at
  // once, or no stack for a call. No call runs any more; events do nothing.
  bool halted() const;
  const std::string& haltReason() const;

 private:
  // What save and resume share: text is the whole save; toFile writes it to the named file.
  Outcome saveGame(const std::string& name, std::string& text, bool toFile);
  Outcome resumeGame(const std::string& name, std::string_view text);
  std::unique_ptr<detail::Engine> engine_;
};

}  // namespace sim
