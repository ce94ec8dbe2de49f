// The sim at scale, each against its target (the names say which):
//   100,000 placed units set up and played for 10 turns        < 1 s
//   100,000 units built one by one, then 10 turns               < 1 s
//   end-turn 100000000 on a map whose waits do not pile up      < 1 GiB resident
// Each is timed whole, as mission-sim plays it: the scenario text parsed, the
// set-up, the play, the journal (the output thrown away). The last stops at
// the journal's bound; its figure is the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "cli/runner.h"
#include "cli/scenario.h"
#include "engine/map_script.h"
#include "maps/all_maps.h"

namespace {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A map that looks at the units as a turn starts and plans each computer squad.
class ScaleMap : public engine::MapScript {
 public:
  explicit ScaleMap(const engine::EngineInterfaces& e) : MapScript("Bench_Scale", e) {
    exposeFunction("onGameStart", [this] {
      sm.addOnTurnStartTrigger(-1, -1, -1, "onTurn", "turns");
      sm.addOnAiCalculationTrigger(false, "onPlan", "plans");
    });
    exposeFunction("onTurn", [this](int, int turn) {
      int found = 0;
      for (int x = 0; x < kSide; ++x) found += units.getUnitAt(x, turn % kSide) ? 1 : 0;
      sm.log("turn " + std::to_string(turn) + ": " + std::to_string(found) + " units in a row");
    });
    exposeFunction("onPlan", [this](int squad) {
      if (squad % 100 == 0) sm.addOrder(squad, 1, 1, -1, 2, 0);
    });
  }
  static constexpr int kSide = 400;
};

const engine::MapRegistry& scaleMaps() {
  static const engine::MapRegistry maps = [] {
    engine::MapRegistry m;
    m.add("Bench_Scale", [](const engine::EngineInterfaces& e) { return std::make_unique<ScaleMap>(e); });
    return m;
  }();
  return maps;
}

constexpr int kUnits = 100000;

// 100,000 units on a 400 by 400 map, the computer's in squads of 100.
std::string placedUnits() {
  std::ostringstream s;
  s << "size " << ScaleMap::kSide << ' ' << ScaleMap::kSide << "\nfirst-spawn-id " << kUnits << '\n';
  for (int i = 0; i < kUnits; ++i) {
    const int player = i % 2;
    s << "unit " << i << (player ? " X_INFANTRY_MG player 1 squad " + std::to_string(1 + i / 200) : " L_INFANTRY_MG player 0")
      << " at " << i % ScaleMap::kSide << ' ' << i / ScaleMap::kSide << '\n';
  }
  s << "start\nend-turn 10\nexpect running\n";
  return s.str();
}

std::string builtUnits() {
  std::ostringstream s;
  s << "size " << ScaleMap::kSide << ' ' << ScaleMap::kSide << "\nstart\n";
  for (int i = 0; i < kUnits; ++i) s << "build " << i % 2 << " L_INFANTRY_MG " << i % ScaleMap::kSide << ' ' << i / ScaleMap::kSide << '\n';
  s << "end-turn 10\nexpect running\n";
  return s.str();
}

// Plays the scenario text each iteration; a run that ends otherwise than
// `expected` errs rather than report a figure.
void play(benchmark::State& state, const std::string& text, const std::string& map, const engine::MapRegistry& maps,
          int expected = cli::kAllHeld, const char* otherwise = "the scenario did not hold") {
  NullBuffer sink;
  std::ostream out(&sink);
  cli::RunOptions options;
  options.quiet = true;
  int status = 0;
  for (auto _ : state) {
    cli::Scenario scenario = cli::parseScenario(text, "scale.scn");
    status = cli::playScenario(scenario, map, maps, options, out, out);
  }
  if (status != expected) state.SkipWithError(otherwise);
}

void BM_HundredThousandPlacedUnitsAndTenTurns_max1s(benchmark::State& state) {
  play(state, placedUnits(), "Bench_Scale", scaleMaps());
}
BENCHMARK(BM_HundredThousandPlacedUnitsAndTenTurns_max1s)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HundredThousandBuildsAndTenTurns_max1s(benchmark::State& state) {
  play(state, builtUnits(), "Bench_Scale", scaleMaps());
}
BENCHMARK(BM_HundredThousandBuildsAndTenTurns_max1s)->Unit(benchmark::kMillisecond)->Iterations(3);

double peakResidentMiB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_EndTurnHundredMillionTimes_max1GiB(benchmark::State& state) {
  // The run stops at the journal's bound (status 1), never grows past it.
  play(state, "start\nend-turn 100000000\n", "PvP_1vs1", maps::allMaps(), cli::kExpectationFailed,
       "the run did not stop at the journal's bound");
  state.counters["peakRSS_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_EndTurnHundredMillionTimes_max1GiB)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
