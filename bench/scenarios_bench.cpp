// Every scenario of scenarios/ played in-process on the map it names,
// straight and resumed each turn, as the test suite plays them: the figure is
// the whole set, which must stay under 1 s of CPU as the maps are added.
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

std::vector<cli::Scenario> shippedScenarios() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(MISSION_SOURCE_DIR) + "/scenarios")) {
    if (e.path().extension() == ".scn") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<cli::Scenario> out;
  for (const std::string& f : files) out.push_back(cli::parseScenarioFile(f));
  return out;
}

void BM_EveryScenarioStraightAndResumedEachTurn_max1s(benchmark::State& state) {
  const std::vector<cli::Scenario> scenarios = shippedScenarios();
  NullBuffer buffer;
  std::ostream null(&buffer);
  int failed = 0;
  for (auto _ : state) {
    for (const cli::Scenario& s : scenarios) {
      for (bool resume : {false, true}) {
        cli::RunOptions options;
        options.quiet = true;
        options.resumeEachTurn = resume;
        if (cli::playScenario(s, s.setup.map, maps::allMaps(), options, null, null) != cli::kAllHeld) ++failed;
      }
    }
  }
  state.counters["scenarios"] = static_cast<double>(scenarios.size());
  // A figure for plays that did not hold would measure the wrong thing.
  if (failed > 0) state.SkipWithError((std::to_string(failed) + " play(s) did not hold every check").c_str());
}
BENCHMARK(BM_EveryScenarioStraightAndResumedEachTurn_max1s)->Unit(benchmark::kMillisecond);

}  // namespace
