// The simulated engine's hot paths: an event through its callback and back, a
// wait suspended and resumed, and dispatch among many registrations.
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
    exposeFunction("onUnit", [this](const engine::Value& u) { hits += std::get<engine::UnitPtr>(u)->getId(); });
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

// An event matching one trigger, through the callback on its fiber and back.
void BM_EventThroughCallback(benchmark::State& state) {
  auto sim = makeSim(static_cast<int>(state.range(0)));
  sim->journal().setListener(nullptr);
  for (auto _ : state) {
    benchmark::DoNotOptimize(sim->selectUnit(1));
  }
  state.SetLabel(std::to_string(state.range(0)) + " registrations");
}
BENCHMARK(BM_EventThroughCallback)->Arg(1)->Arg(10)->Arg(1000)->Arg(10000);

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
void BM_SchedulerWaitSuspendResume(benchmark::State& state) {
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
BENCHMARK(BM_SchedulerWaitSuspendResume);

// The same through the whole engine: the script's wait is journaled, so is the clock.
void BM_ScriptWaitSuspendResume(benchmark::State& state) {
  auto sim = makeSim(1);
  sim->interfaces().scriptManager.sleep(0, "waiter");
  sim->runFor(0);
  for (auto _ : state) sim->runFor(1);
}
BENCHMARK(BM_ScriptWaitSuspendResume);

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// 1,000 calls suspended at once: the resident memory they add.
void BM_ThousandWaitingCalls(benchmark::State& state) {
  for (auto _ : state) {
    auto sim = makeSim(1);
    const double before = residentMiB();
    for (int i = 0; i < 1000; ++i) sim->interfaces().scriptManager.sleep(0, "parked");
    sim->runFor(0);
    state.counters["addedRSS_MiB"] = residentMiB() - before;
    state.counters["waiting"] = static_cast<double>(sim->suspendedCalls().size());
  }
}
BENCHMARK(BM_ThousandWaitingCalls)->Iterations(1);

}  // namespace
