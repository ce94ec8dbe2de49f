// The simulated engine's hot paths, each against its target (the names say
// which; medians of --benchmark_repetitions=5 are the figures that count):
//   event through one trigger's callback on its fiber and back   <= 150 ns
//   a wait suspended and resumed by the scheduler                <= 60 ns
//   the event among 10,000 registrations                         <= 1.5 x among 10
//   1,000 calls suspended in wait at once                        <= 16 MiB resident
//
// Events run in games of kGameLength events: every event is journaled as in a
// real game, but the journal does not grow to the hundreds of megabytes a
// single game of millions of events would reach (the rebuild between games is
// not timed).
#include <benchmark/benchmark.h>

#include <fstream>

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
void BM_EventThroughCallback_max150ns_ratio10kTo10_max1_5(benchmark::State& state) {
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
BENCHMARK(BM_EventThroughCallback_max150ns_ratio10kTo10_max1_5)->Arg(1)->Arg(10)->Arg(1000)->Arg(10000);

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
void BM_WaitSuspendResume_max60ns(benchmark::State& state) {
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
BENCHMARK(BM_WaitSuspendResume_max60ns);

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

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// 1,000 calls suspended at once: the resident memory they add.
void BM_ThousandWaitingCalls_max16MiB(benchmark::State& state) {
  for (auto _ : state) {
    auto sim = makeSim(1);
    const double before = residentMiB();
    for (int i = 0; i < 1000; ++i) sim->interfaces().scriptManager.sleep(0, "parked");
    sim->runFor(0);
    state.counters["addedRSS_MiB"] = residentMiB() - before;
    state.counters["waiting"] = static_cast<double>(sim->suspendedCalls().size());
  }
}
BENCHMARK(BM_ThousandWaitingCalls_max16MiB)->Iterations(1);

}  // namespace
