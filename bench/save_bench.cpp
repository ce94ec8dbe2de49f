// One save and resume of a Map_L4_2 game in the middle of its scenario (the
// convoy in, the Comets on their way), as --resume-each-turn makes them: the
// save held in memory, the resume building a fresh script from it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

#include "cli/runner.h"
#include "cli/scenario.h"
#include "maps/all_maps.h"
#include "sim/files.h"
#include "sim/simulator.h"

namespace {

namespace fs = std::filesystem;

// The scenario played up to the first line holding `until`, then saved to a file.
std::string savedGame(const std::string& map, const std::string& until) {
  const std::string file = std::string(MISSION_SOURCE_DIR) + "/scenarios/" + map + ".scn";
  std::string text;
  if (!sim::files::readRegular(file, std::size_t{1} << 20, text).empty()) return {};
  const std::size_t at = text.find(until);
  if (at == std::string::npos) return {};
  const std::string path =
      (fs::temp_directory_path() / ("mission_bench_" + std::to_string(::getpid()) + ".save")).string();
  text.erase(text.find('\n', at) + 1);
  text += "save " + path + "\n";
  cli::RunOptions options;
  options.quiet = true;
  std::ostringstream out;
  cli::playScenario(cli::parseScenario(text, file), map, maps::allMaps(), options, out, out);
  std::string save;
  const bool read = sim::files::readRegular(path, std::size_t{64} << 20, save).empty();
  fs::remove(path);
  return read ? save : std::string();
}

void BM_SaveAndResumeL4_2Game_max0_5ms(benchmark::State& state) {
  const std::string game = savedGame("Map_L4_2", "expect mission 3 ACCOMPLISHED");
  sim::Simulator sim;
  sim::Outcome o = sim.loadMap(maps::allMaps(), "Map_L4_2");
  if (o) o = sim.resumeFromText("game.save", game);
  if (!o) {
    state.SkipWithError(("no Map_L4_2 game to save: " + o.error).c_str());
    return;
  }
  std::string text;
  for (auto _ : state) {
    o = sim.saveToText("game.save", text);
    if (o) o = sim.resumeFromText("game.save", text);
    if (!o) {
      state.SkipWithError(o.error.c_str());
      return;
    }
  }
  state.counters["saveBytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SaveAndResumeL4_2Game_max0_5ms)->Unit(benchmark::kMillisecond);

}  // namespace
