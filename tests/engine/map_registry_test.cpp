/*
 * Registers one small map script and checks that the registry builds it by name and returns null
 * for a name never added.
 */
#include "engine/map_registry.h"

#include <gtest/gtest.h>

#include "sim/simulator.h"

namespace {

class KnownMap : public engine::MapScript {
 public:
  explicit KnownMap(const engine::EngineInterfaces& e) : MapScript("KnownMap", e) {
    // The log line is the evidence: the test calls this function by its string name, then looks
    // for the text in the simulator's journal.
    exposeFunction("onGameStart", [this] { sm.log("known map starts"); });
  }
};

TEST(MapRegistry, CreatesAKnownScriptByNameAndNothingForAnUnknownName) {
  engine::MapRegistry registry;
  registry.add<KnownMap>("KnownMap");
  sim::Simulator sim;
  auto script = registry.create("KnownMap", sim.interfaces());
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(script->name(), "KnownMap");
  EXPECT_TRUE(script->call("onGameStart"));
  EXPECT_TRUE(sim.journal().contains("known map starts"));
  EXPECT_EQ(registry.create("Map_Nowhere", sim.interfaces()), nullptr);
  EXPECT_FALSE(registry.contains("Map_Nowhere"));
  // The failed create above must not have left an entry behind.
  EXPECT_EQ(registry.names(), std::vector<std::string>{"KnownMap"});
}

}  // namespace
