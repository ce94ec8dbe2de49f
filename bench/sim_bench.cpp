// The simulated engine's hot paths, each against its target (the names say
// which; medians of --benchmark_repetitions=5 on a quiet machine are the
// figures that count). The README gives the figures of an embedded Lua 5.4
// for the same paths.
//   event through its trigger to a callback on a fiber, and back   <= 100 ns
//   the event among 10,000 registrations                           <= 1.5 x among 10
//   `wait` through the scheduler                                   <= 43 ns
//   1,000 calls suspended at once: build, park, tear down          <= 2 ms, <= 2 MiB
//
// Events run in games of kGameLength events: every event is journaled as in a
// real game, but the journal does not grow to the hundreds of megabytes a
// single game of millions of events would reach (the rebuild between games is
// not timed).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <thread>

#include "engine/map_script.h"
#include "shared/units.h"
#include "sim/scheduler.h"
#include "sim/simulator.h"

namespace {

class BenchScript : public engine::MapScript {
 public:
  static inline int registrations = 1;
  explicit BenchScript(const engine::EngineInterfaces& e) : MapScript("BenchMap", e) {
    exposeFunction("onGameStart", [this] {
      // One registration matches unit 1; the rest name other instances.
      sm.addOnUnitSelectedTrigger(-1, -1, 1, "onUnit", "match");
      for (int i = 1; i < registrations; ++i)
        sm.addOnUnitSelectedTrigger(-1, -1, 5000 + i, "onUnit", "other" + std::to_string(i));
    });
    // Typed as the maps' callbacks are: the unit, not the raw value.
    exposeFunction("onUnit", [this](const engine::UnitPtr& u) { hits += u->getId(); });
    exposeFunction("waiter", [this] {
      for (;;) sm.wait(1);
    });
    exposeFunction("parked", [this] { sm.wait(1e9); });
  }
  long hits = 0;
};

std::unique_ptr<sim::Simulator> makeSim(int registrations) {
  auto sim = std::make_unique<sim::Simulator>();
  sim->setMapSize(20, 20);
  sim::UnitSpec u;
  u.id = 1;
  u.templateId = Units::L_INFANTRY_MG;
  sim->placeUnit(u);
  BenchScript::registrations = registrations;
  sim->load<BenchScript>();
  sim->startGame();
  return sim;
}

constexpr int kGameLength = 20000;

// An event matching one trigger, through the callback on its fiber and back,
// among that many registrations.
void BM_EventThroughTriggerToCallbackOnFiber_max100ns_ratio10kTo10_max1_5(benchmark::State& state) {
  const int registrations = static_cast<int>(state.range(0));
  auto sim = makeSim(registrations);
  int played = 0;
  for (auto _ : state) {
    if (++played == kGameLength) {
      state.PauseTiming();
      sim.reset();
      sim = makeSim(registrations);
      played = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(sim->selectUnit(1));
  }
  state.SetLabel(std::to_string(registrations) + " registrations");
}
BENCHMARK(BM_EventThroughTriggerToCallbackOnFiber_max100ns_ratio10kTo10_max1_5)
    ->Arg(1)->Arg(10)->Arg(1000)->Arg(10000);

// A callback by name with arguments, straight through the callback table.
void BM_CallbackByName(benchmark::State& state) {
  auto sim = makeSim(1);
  const engine::Callback* cb = sim->script()->callbacks().find("onUnit");
  std::vector<engine::Value> args{engine::UnitPtr(sim->interfaces().unit.getUnitById(1))};
  for (auto _ : state) benchmark::DoNotOptimize((*cb)(args));
}
BENCHMARK(BM_CallbackByName);

// A wait suspended and resumed by the scheduler alone: the fiber switch both ways
// and the wake-up queue.
void BM_WaitThroughScheduler_max43ns(benchmark::State& state) {
  sim::Scheduler scheduler([](const std::string&) {}, [](const std::string&) { return nullptr; },
                           [] { return true; });
  engine::CallbackTable table;
  table.add("waiter", [&scheduler] {
    for (;;) scheduler.wait(1);
  });
  scheduler.start("waiter", table.find("waiter"), {});
  double t = 0;
  for (auto _ : state) scheduler.advanceTo(t += 1);
}
BENCHMARK(BM_WaitThroughScheduler_max43ns);

// The same through the whole engine (no target of its own): the script's wait
// is journaled, and so is each step of the clock a test asks for.
void BM_WaitThroughEngineAndJournal(benchmark::State& state) {
  auto begin = [] {
    auto sim = makeSim(1);
    sim->interfaces().scriptManager.sleep(0, "waiter");
    sim->runFor(0);
    return sim;
  };
  auto sim = begin();
  int played = 0;
  for (auto _ : state) {
    if (++played == kGameLength) {
      state.PauseTiming();
      sim.reset();
      sim = begin();
      played = 0;
      state.ResumeTiming();
    }
    sim->runFor(1);
  }
}
BENCHMARK(BM_WaitThroughEngineAndJournal);

// Memory in use: the heap's allocated bytes and the stacks' pages in memory.
double heldMiB() {
  const struct mallinfo2 m = mallinfo2();
  const double bytes = static_cast<double>(m.uordblks + m.hblkhd + sim::StackPool::residentStackBytes());
  return bytes / (1024.0 * 1024.0);
}

// 1,000 calls suspended at once, each in its own wait: built (scheduled and
// started, each journaling its wait), parked, and torn down as the game is
// destroyed. The time is of a game among others on this thread; the memory,
// what the parked calls add on a thread of their own, where no stack or
// journal block was kept for reuse yet, so it counts everything they hold.
void BM_ThousandCallsSuspendedAtOnce_max2ms_max2MiB(benchmark::State& state) {
  auto park = [](sim::Simulator& sim) {
    for (int i = 0; i < 1000; ++i) sim.interfaces().scriptManager.sleep(0, "parked");
    sim.runFor(0);
  };
  std::size_t parked = 0;
  const sim::StackPool::Counts before = sim::StackPool::counts();
  std::uint64_t games = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sim = makeSim(1);
    state.ResumeTiming();
    park(*sim);
    state.PauseTiming();
    parked = sim->suspendedCalls().size();
    state.ResumeTiming();
    sim.reset();
    ++games;
  }
  const sim::StackPool::Counts& after = sim::StackPool::counts();
  auto perGame = [&](std::uint64_t a, std::uint64_t b) { return static_cast<double>(a - b) / static_cast<double>(games); };
  double addedMiB = 0;
  std::thread([&] {
    auto sim = makeSim(1);
    const double before = heldMiB();
    park(*sim);
    addedMiB = heldMiB() - before;
  }).join();
  state.counters["parked"] = static_cast<double>(parked);
  state.counters["added_MiB"] = addedMiB;
  // How a game's calls were kept and ended: frames moved off their stacks,
  // ended without unwinding, unwound.
  state.counters["movedToHeap"] = perGame(after.evicted, before.evicted);
  state.counters["dropped"] = perGame(after.dropped, before.dropped);
  state.counters["unwound"] = perGame(after.unwound, before.unwound);
  if (parked != 1000) state.SkipWithError("the calls did not all park");
}
BENCHMARK(BM_ThousandCallsSuspendedAtOnce_max2ms_max2MiB)->Unit(benchmark::kMillisecond);

}  // namespace
