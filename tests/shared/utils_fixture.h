// A small sim world with a script that owns a Utils, for the Utils tests.
//
// `run` executes a piece of test code as a call from the engine into the
// script (see tests/support/sim_script.h), so Utils may wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/map_script.h"
#include "shared/utils.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/sim_script.h"

namespace utils_test {

class UtilsScript : public test_support::HookScript {
 public:
  explicit UtilsScript(const engine::EngineInterfaces& e) : HookScript("UtilsTest", e), utils(e) {
    utils.registerCallbacks(callbackTable());
    exposeFunction("onGameStart", [this] { armHook(); });
    // Records the tile of an enter-tile or drop trigger.
    exposeFunction("entered", [this](int x, int y) {
      sm.log("entered " + std::to_string(x) + " " + std::to_string(y));
    });
  }

  engine::ScriptManager& scriptManager() { return sm; }

  Utils utils;
};

class UtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { sim.setMapSize(30, 30); }

  // Loads the script and starts the game (turn 0); set up the world before.
  void start() {
    script = &sim.load<UtilsScript>();
    sim.startGame();
    sim.settle();
    mark = sim.journal().size();
  }

  // Runs body as a script call now; it goes on by itself when it waits.
  void run(std::function<void()> body) { test_support::runInCall(sim, *script, std::move(body)); }

  Utils& utils() { return script->utils; }
  engine::ScriptManager& sm() { return script->scriptManager(); }

  // The unit object the engine hands out for that id.
  engine::UnitPtr unitObject(int id) const {
    auto it = sim.world().units.find(id);
    return it == sim.world().units.end() ? nullptr : engine::UnitPtr(it->second);
  }

  // Log lines written since the mark, without the journal's prefix.
  std::vector<std::string> logsSinceMark() const {
    std::vector<std::string> out;
    const auto& entries = sim.journal().entries();
    for (std::size_t i = mark; i < entries.size(); ++i) {
      if (entries[i].kind != sim::JournalEntry::Kind::Log) continue;
      std::string text(entries[i].text());
      if (text.rfind("log: ", 0) == 0) text.erase(0, 5);
      out.push_back(text);
    }
    return out;
  }

  std::size_t opsSinceMark(std::string_view fragment) const {
    std::size_t n = 0;
    const auto& entries = sim.journal().entries();
    for (std::size_t i = mark; i < entries.size(); ++i) {
      if (entries[i].kind == sim::JournalEntry::Kind::Operation &&
          entries[i].text().rfind(fragment, 0) == 0) {
        ++n;
      }
    }
    return n;
  }

  void placeUnit(int id, int templateId, int player, int x, int y, int squad = 0) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(id, templateId, player, squad, x, y)))
        << "unit " << id;
  }

  sim::Simulator sim;
  UtilsScript* script = nullptr;
  std::size_t mark = 0;
};

}  // namespace utils_test
