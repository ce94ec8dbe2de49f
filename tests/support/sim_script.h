// A test script that runs a piece of test code as a call from the engine into
// the script: on the call's own fiber, so the code may wait, and with the
// clock standing until the test lets it run (`sim.runFor`, `sim.settle`).
//
// The hook is a purchase trigger of any player, armed by the script's
// onGameStart; purchases are an event no mission code reacts to.
//
//   class MyScript : public test_support::HookScript {
//    public:
//     explicit MyScript(const engine::EngineInterfaces& e) : HookScript("MyTest", e) {
//       exposeFunction("onGameStart", [this] { armHook(); });
//     }
//   };
//   test_support::runInCall(sim, script, [&] { ... });
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/map_script.h"
#include "sim/simulator.h"

namespace test_support {

class HookScript : public engine::MapScript {
 public:
  HookScript(std::string name, const engine::EngineInterfaces& e) : MapScript(std::move(name), e) {
    exposeFunction("run", [this] {
      auto body = std::move(next);
      next = nullptr;
      if (body) body();
    });
  }

  // What the next call of the hook runs.
  std::function<void()> next;

 protected:
  void armHook() { sm.addOnUnitPurchasedTrigger(-1, "run", "run"); }
};

// Runs body as a script call now; it goes on by itself when it waits.
inline void runInCall(sim::Simulator& sim, HookScript& script, std::function<void()> body) {
  script.next = std::move(body);
  ASSERT_TRUE(sim.purchase(0)) << "the test hook did not fire";
}

}  // namespace test_support
