// Every scenario of scenarios/ played in-process on the map it names,
// straight and (but for the tutorials, which keep nothing through a save)
// resumed each turn, as the test suite plays them: the figure is the whole
// set, whose target is 0.3 s of CPU.
// The files are read and parsed once, outside the timing; what is timed is
// the play, journal and saves included, with the output thrown away.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/runner.h"
#include "cli/scenario.h"
#include "maps/all_maps.h"

namespace {

// Swallows what a play prints.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Play {
  cli::Scenario scenario;
  bool resumeEachTurn = false;
};

// The plays of tests/cli/shipped_scenarios_test.cpp, in the same order.
std::vector<Play> shippedPlays() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(MISSION_SOURCE_DIR) + "/scenarios")) {
    if (e.path().extension() == ".scn") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<Play> out;
  for (const std::string& f : files) {
    const cli::Scenario scenario = cli::parseScenarioFile(f);
    const bool straightOnly = std::filesystem::path(f).stem().string().starts_with("Map_Tutorial");
    for (bool resume : {false, true}) {
      if (resume && straightOnly) continue;
      out.push_back({scenario, resume});
    }
  }
  return out;
}

void BM_EveryScenarioStraightAndResumedEachTurn_max300ms(benchmark::State& state) {
  const std::vector<Play> plays = shippedPlays();
  NullBuffer buffer;
  std::ostream null(&buffer);
  int failed = 0;
  for (auto _ : state) {
    for (const Play& p : plays) {
      cli::RunOptions options;
      options.quiet = true;
      options.resumeEachTurn = p.resumeEachTurn;
      if (cli::playScenario(p.scenario, p.scenario.setup.map, maps::allMaps(), options, null, null) != cli::kAllHeld)
        ++failed;
    }
  }
  state.counters["plays"] = static_cast<double>(plays.size());
  // A figure for plays that did not hold would measure the wrong thing.
  if (failed > 0) state.SkipWithError((std::to_string(failed) + " play(s) did not hold every check").c_str());
}
BENCHMARK(BM_EveryScenarioStraightAndResumedEachTurn_max300ms)->Unit(benchmark::kMillisecond);

}  // namespace
