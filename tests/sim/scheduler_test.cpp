#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "shared/units.h"
#include "sim_fixture.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;

TEST_F(SimTest, CallsInterleaveThroughWaitsOnTheVirtualClock) {
  start([](engine::ScriptManager& sm) {
    sm.sleep(0, "waitA");
    sm.sleep(0, "waitB");  // same time: runs after A, as scheduled
  });
  mark = 0;  // both began right after onGameStart
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins"));
  ASSERT_EQ(sim.suspendedCalls().size(), 2u);
  EXPECT_EQ(sim.suspendedCalls()[0].callback, "waitA");
  EXPECT_DOUBLE_EQ(sim.suspendedCalls()[0].until, 1.5);
  EXPECT_EQ(sim.suspendedCalls()[0].lastOperation, "wait 1.5");
  sim.runFor(1.0);
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins", "B middle"));
  // A and B's second wait both end at 1.5: A waited first.
  EXPECT_TRUE(sim.settle());
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins", "B middle", "A ends", "B ends"));
  EXPECT_DOUBLE_EQ(sim.clock(), 1.5);
  EXPECT_TRUE(sim.idle());
}

// A wait or a settle (true) that calls back wherever nothing waits.
class NothingWaits : public SimTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NothingWaits, TheClockCallsBackAtEachMomentNothingWaits) {
  // A waits 0 to 1.5; B to 0.5, then to 1.5; plain is pending, not waiting,
  // until it runs at 3; a second A waits 4 to 5.5.
  start([](engine::ScriptManager& sm) {
    sm.sleep(0, "waitA");
    sm.sleep(0, "waitB");
    sm.sleep(3, "plain");
    sm.sleep(4, "waitA");
  });
  const std::size_t from = sim.journal().size();
  mark = 0;  // A and B began right after onGameStart
  std::vector<double> seen;
  const auto hook = [&] {
    EXPECT_TRUE(sim.suspendedCalls().empty());
    seen.push_back(sim.clock());
  };
  if (GetParam()) {
    EXPECT_TRUE(sim.settle(3600, hook));
    EXPECT_DOUBLE_EQ(sim.clock(), 5.5);
  } else {
    sim.runFor(10, hook);
    EXPECT_DOUBLE_EQ(sim.clock(), 10);
  }
  EXPECT_THAT(seen, ElementsAre(1.5, 3.0, 5.5));
  EXPECT_THAT(logs(), ElementsAre("A begins", "B begins", "B middle", "A ends", "B ends", "plain",
                                  "A begins", "A ends"));
  // The command is one line of the journal, however often the clock stopped.
  std::size_t commands = 0;
  for (std::size_t i = from; i < sim.journal().size(); ++i)
    if (sim.journal().entries()[i].kind == sim::JournalEntry::Kind::Event) ++commands;
  EXPECT_EQ(commands, 1u);
}
INSTANTIATE_TEST_SUITE_P(Clock, NothingWaits, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "settle" : "wait"; });

TEST_F(SimTest, ExceptionsAndMisplacedWaitsAreReportedAndTheGameGoesOn) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "thrower", "t");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "plain", "p");
  });
  ASSERT_TRUE(sim.selectUnit(1));
  EXPECT_THAT(logs(), ElementsAre("thrower runs", "plain"));
  EXPECT_THAT(errors(), ElementsAre("exception in 'thrower': boom"));
  sim.interfaces().scriptManager.wait(2);  // not inside any call
  EXPECT_EQ(errors().size(), 2u);
  EXPECT_TRUE(sim.journal().contains("wait 2 outside a script call"));
  EXPECT_DOUBLE_EQ(sim.clock(), 0);
}

TEST_F(SimTest, AfterTheEndOfTheGameNoCallbackRuns) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.sleep(0, "waitA");
    sm.sleep(5, "plain");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "plain", "p");
  });
  inCall([](engine::ScriptManager& sm) { sm.endGame(); });
  sim.runFor(10);
  ASSERT_TRUE(sim.selectUnit(1));
  EXPECT_THAT(logs(), ElementsAre());  // A's end, the sleep, the trigger: none ran
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.idle());
}

TEST_F(SimTest, ManyCallsWaitAtOnce) {
  ProbeScript::onCall = [](engine::ScriptManager& sm) { sm.wait(3); };
  start([](engine::ScriptManager& sm) {
    for (int i = 0; i < 1000; ++i) sm.sleep(0.001 * i, "callHook");
  });
  sim.runFor(1.5);
  EXPECT_EQ(sim.suspendedCalls().size(), 1000u);
  EXPECT_TRUE(sim.settle());
  EXPECT_DOUBLE_EQ(sim.clock(), 3.999);
}

TEST_F(SimTest, SuspendedCallsUnwindWhenTheGameEnds) {
  static int unwound = 0;
  unwound = 0;
  struct Guard {
    ~Guard() { ++unwound; }
  };
  ProbeScript::onCall = [](engine::ScriptManager& sm) {
    Guard g;
    sm.wait(100);
  };
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.sleep(0, "callHook");
    sm.sleep(0, "callHook");
  });
  ASSERT_EQ(sim.suspendedCalls().size(), 2u);
  ProbeScript::onCall = [](engine::ScriptManager& sm) { sm.endGame(); };
  ASSERT_TRUE(sim.purchase(9));
  EXPECT_EQ(unwound, 2);  // both stacks ran their destructors
  EXPECT_TRUE(sim.idle());
}

// Callbacks that wait holding their argument: as a plain value (the call
// keeps a copy of the event's list) or as a unit (made before the call runs).
class KeepingScript : public engine::MapScript {
 public:
  static constexpr int kCalls = 40;  // more than the stacks the sim keeps
  explicit KeepingScript(const engine::EngineInterfaces& e) : MapScript("ProbeMap", e) {
    exposeFunction("onGameStart", [this] {
      for (int i = 0; i < kCalls; ++i)
        sm.addOnUnitSelectedTrigger(-1, -1, -1, i % 2 ? "byValue" : "byUnit", "t" + std::to_string(i));
    });
    exposeFunction("byValue", [this](const engine::Value& u) {
      sm.wait(1);
      sm.log("value " + std::to_string(unitOf(u)->getId()));
    });
    exposeFunction("byUnit", [this](const engine::UnitPtr& u) {
      sm.wait(1);
      sm.log("unit " + std::to_string(u->getId()));
    });
  }
};

TEST_F(SimTest, WaitingCallsKeepTheirArgumentsAfterTheEventIsOver) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  sim.load<KeepingScript>();
  sim.startGame();
  mark = sim.journal().size();
  ASSERT_TRUE(sim.selectUnit(1));
  ASSERT_EQ(sim.suspendedCalls().size(), static_cast<std::size_t>(KeepingScript::kCalls));
  ASSERT_TRUE(sim.selectUnit(1));  // more of the same: the first event's list is long gone
  sim.runFor(1);
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < KeepingScript::kCalls; ++i) expected.push_back(i % 2 ? "value 1" : "unit 1");
  EXPECT_EQ(logs(), expected);
  EXPECT_TRUE(errors().empty());
}

TEST_F(SimTest, AWakeUpInsideACallWhoseStackItHoldsHaltsTheRun) {
  // Every stack the sim keeps holds a waiting call; the hook's call takes one
  // of them over, and then runs the clock from inside itself.
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    for (int i = 0; i < 40; ++i) sm.sleep(0, "waitA");
  });
  ASSERT_EQ(sim.suspendedCalls().size(), 40u);
  inCall([this](engine::ScriptManager&) { sim.runFor(2); });
  EXPECT_TRUE(sim.halted());
  EXPECT_NE(sim.haltReason().find("cannot resume inside a running call"), std::string::npos) << sim.haltReason();
}

// A game that uses every source of order the sim has: interleaved waits, ties
// in wake-up time, random draws in callbacks, nested events, an exception, the
// turn loop with the computer's planning and runForPlayer, and a save and
// resume in the middle. Its journal is the same, byte for byte, every time.
std::string playRichGame(unsigned seed, const std::string& savePath) {
  ProbeScript::onCall = [](engine::ScriptManager& sm) {
    sm.log("draw " + std::to_string(sm.randomInt(1, 1000000)));
    sm.moveUnitEx(1, 3, 3, false);  // an event from inside a call
  };
  ProbeScript::setup = [](engine::ScriptManager& sm) {
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "callHook", "draw");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "thrower", "boom");
    sm.addOnEnterTileTrigger(3, 3, -1, -1, -1, false, "onTile", "spot");
    sm.addOnTurnStartTrigger(-1, -1, -1, "onTurn", "turns");
    sm.addOnAiCalculationTrigger(false, "onAi", "ai");
    sm.addOnGameResumeTrigger("loadValues", "resume", false);
    sm.addOrder(2, 1, 1, -1, 2, 0);
    sm.storeToDict("count", sm.randomInt(1, 50));
    sm.sleep(0, "waitA");
    sm.sleep(0, "waitB");
    sm.sleep(0.5, "waitA");
    sm.runForPlayer(1, "plain");
  };
  sim::Simulator s;
  s.setMapSize(20, 20);
  s.setSeed(seed);
  sim::UnitSpec a;
  a.id = 1;
  a.templateId = Units::L_INFANTRY_MG;
  a.x = 2;
  a.y = 2;
  s.placeUnit(a);
  sim::UnitSpec b = a;
  b.id = 2;
  b.player = 1;
  b.squad = 2;
  b.x = 9;
  b.y = 9;
  s.placeUnit(b);
  s.load<ProbeScript>();
  s.startGame();
  s.selectUnit(1);
  s.runFor(1);
  s.endTurn();
  s.settle();
  EXPECT_TRUE(s.save(savePath));
  EXPECT_TRUE(s.resume(savePath));
  s.selectUnit(1);
  s.endTurn(2);
  s.settle();
  std::remove(savePath.c_str());
  ProbeScript::setup = nullptr;
  ProbeScript::onCall = nullptr;
  return s.journal().text();
}

TEST(SimDeterminism, ARichGameGivesAByteIdenticalJournal) {
  const std::string path = ::testing::TempDir() + "sim_determinism.json";
  const std::string first = playRichGame(7, path);
  EXPECT_EQ(first, playRichGame(7, path));
  // The game really exercises what it claims to.
  for (const char* fragment : {"A ends", "B ends", "draw ", "exception in 'thrower'", "onTile 3 3",
                               "onAi 2 1", "loadValues", "resume "})
    EXPECT_NE(first.find(fragment), std::string::npos) << fragment;
  // ...and the journal sees the seed: another one draws other numbers.
  EXPECT_NE(first, playRichGame(8, path));
}

TEST_F(SimTest, SameInputsGiveTheSameJournal) {
  auto play = [](sim::Simulator& s) {
    ProbeScript::setup = [](engine::ScriptManager& sm) {
      sm.sleep(0, "waitA");
      sm.log(std::to_string(sm.randomInt(1, 1000)));
    };
    s.setSeed(42);
    s.load<ProbeScript>();
    s.startGame();
    s.settle();
    return s.journal().text();
  };
  sim::Simulator a, b;
  EXPECT_EQ(play(a), play(b));
}

}  // namespace
}  // namespace sim_test
