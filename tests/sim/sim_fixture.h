// A small script for the sim's own tests: its callbacks write what they
// receive to the log, and `onGameStart` runs whatever the test set up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/map_script.h"
#include "engine/object_list.h"
#include "sim/simulator.h"
#include "tests/support/unit_spec.h"

namespace sim_test {

// The value must hold a unit: std::get throws on any other alternative, so a callback given the
// wrong kind of argument ends in an exception.
inline engine::UnitPtr unitOf(const engine::Value& v) { return std::get<engine::UnitPtr>(v); }

// The simulator builds the script itself in `load<ProbeScript>()`, so a test has no instance to
// configure and steers it through the two static hooks instead. They outlive a single simulator,
// which is why SimTest clears them around each test.
class ProbeScript : public engine::MapScript {
 public:
  // What onGameStart does; set before startGame.
  static inline std::function<void(engine::ScriptManager&)> setup;
  // Read anew at each call, so a test can swap it between events; while it is null, "callHook"
  // does nothing.
  static inline std::function<void(engine::ScriptManager&)> onCall;  // "callHook"

  explicit ProbeScript(const engine::EngineInterfaces& e) : MapScript("ProbeMap", e) {
    exposeFunction("onGameStart", [this] {
      if (setup) setup(sm);
    });
    exposeFunction("plain", [this] { sm.log("plain"); });
    exposeFunction("other", [this] { sm.log("other"); });
    // Objects come as plain values: the unit is read from the value.
    exposeFunction("onUnit", [this](const engine::Value& u) { sm.log("onUnit " + std::to_string(unitOf(u)->getId())); });
    exposeFunction("onTurn", [this](int p, int t, int r) {
      sm.log("onTurn " + std::to_string(p) + " " + std::to_string(t) + " " + std::to_string(r));
    });
    exposeFunction("onTile", [this](int x, int y) {
      sm.log("onTile " + std::to_string(x) + " " + std::to_string(y));
    });
    // Health is read when the callback runs, after the damage, and cut to a whole number: 30
    // damage to a unit at 100 logs "hp 70".
    exposeFunction("onAttack", [this](const engine::Value& av, int aoe, const engine::Value& dv,
                                      const engine::Value& hv, int count) {
      auto a = unitOf(av), d = unitOf(dv);
      auto hits = std::get<engine::ObjectListPtr>(hv);
      sm.log("onAttack " + std::to_string(a->getId()) + " " + std::to_string(aoe) + " " +
             std::to_string(d->getId()) + " " + std::to_string(hits->getElementCount()) + " " +
             std::to_string(count) + " hp " + std::to_string(static_cast<int>(d->getHealth())));
    });
    exposeFunction("onDrop", [this](int tx, int ty, int lx, int ly, const engine::Value& u) {
      sm.log("onDrop " + std::to_string(tx) + "," + std::to_string(ty) + " landed " + std::to_string(lx) +
             "," + std::to_string(ly) + " unit " + std::to_string(unitOf(u)->getId()));
    });
    exposeFunction("onAi", [this](int squad, const engine::Value&, const engine::Value& orders) {
      sm.log("onAi " + std::to_string(squad) + " " +
             std::to_string(std::get<engine::ObjectListPtr>(orders)->getElementCount()));
    });
    exposeFunction("onSquad", [this](int squad) { sm.log("onSquad " + std::to_string(squad)); });
    exposeFunction("waitA", [this] {
      sm.log("A begins");
      sm.wait(1.5);
      sm.log("A ends");
    });
    // The two waits add up to exactly waitA's 1.5, as these values have no rounding in binary, so
    // A and B started together wake at the same moment.
    exposeFunction("waitB", [this] {
      sm.log("B begins");
      sm.wait(0.5);
      sm.log("B middle");
      sm.wait(1.0);
      sm.log("B ends");
    });
    // Logs before throwing, so a test can tell a callback that ran and failed from one never
    // called.
    exposeFunction("thrower", [this] {
      sm.log("thrower runs");
      throw std::runtime_error("boom");
    });
    exposeFunction("callHook", [this] {
      if (onCall) onCall(sm);
    });
    exposeFunction("loadValues", [this] { sm.log("loadValues " + std::to_string(sm.readFromDict("count").asInt())); });
    exposeFunction("endTheTurn", [this] {
      sm.log("endTheTurn");
      sm.endTurn();
    });
  }
};

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeScript::setup = nullptr;
    ProbeScript::onCall = nullptr;
    sim.setMapSize(30, 30);
  }
  void TearDown() override {
    ProbeScript::setup = nullptr;
    ProbeScript::onCall = nullptr;
  }

  // An ASSERT here leaves only this helper, so the test body runs on after a failed placement.
  // Squad 0 means no squad.
  void unit(int id, int templateId, int player, int x, int y, int squad = 0) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(id, templateId, player, squad, x, y))) << id;
  }

  // Loads the probe script, registers what `body` registers at game start, and starts.
  void start(std::function<void(engine::ScriptManager&)> body = nullptr) {
    ProbeScript::setup = std::move(body);
    sim.load<ProbeScript>();
    sim.startGame();
    // Taken after the start, so logs() skips what the game start wrote, including calls that began
    // right after onGameStart; tests that want those set the mark back to 0.
    mark = sim.journal().size();
  }

  // Runs body inside a script call now (through a purchase trigger "hook").
  void inCall(std::function<void(engine::ScriptManager&)> body) {
    // The start body must have called hook(), or the purchase finds no trigger that runs this. The
    // body stays in onCall afterwards, so a later purchase of 9 would run it again.
    ProbeScript::onCall = std::move(body);
    ASSERT_TRUE(sim.purchase(9));
  }

  // Log lines since the mark, in order.
  std::vector<std::string> logs() const {
    std::vector<std::string> out;
    const auto& entries = sim.journal().entries();
    for (std::size_t i = mark; i < entries.size(); ++i)
      if (entries[i].kind == sim::JournalEntry::Kind::Log) out.emplace_back(entries[i].text());
    return out;
  }
  // Unlike logs(), this ignores the mark and covers the whole journal, errors from the game start
  // included.
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto* e : sim.journal().ofKind(sim::JournalEntry::Kind::Error)) out.emplace_back(e->text());
    return out;
  }

  sim::Simulator sim;
  std::size_t mark = 0;
};

// Registers the hook every test may use with inCall.
inline void hook(engine::ScriptManager& sm) { sm.addOnUnitPurchasedTrigger(9, "callHook", "hook"); }

}  // namespace sim_test
