// Plays scenarios through mission-sim in-process, for the tests of the maps
// and of the command itself: the exit status and what it printed, no program
// spawned.
//
//   auto run = test_support::playScenarioFile("scenarios/Map_L1_1.scn", "Map_L1_1", false);
//   EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/app.h"
#include "cli/runner.h"
#include "cli/scenario.h"
#include "engine/map_registry.h"
#include "maps/all_maps.h"
#include "tests/support/case_names.h"

namespace test_support {

// A file of the source tree, named from its root.
inline std::string sourcePath(const std::string& relative) {
  return std::string(MISSION_SOURCE_DIR) + "/" + relative;
}

struct RunResult {
  int status = -1;
  std::string out, err;
  // Both streams, for a failure message.
  std::string output() const { return out + err; }
};

// The scenario file (from the source root) played quietly on the map.
inline RunResult playScenarioFile(const std::string& relative, const std::string& map,
                                  bool resumeEachTurn,
                                  const engine::MapRegistry& maps = maps::allMaps()) {
  cli::RunOptions options;
  options.quiet = true;
  options.resumeEachTurn = resumeEachTurn;
  std::ostringstream out, err;
  RunResult run;
  run.status = cli::playScenario(cli::parseScenarioFile(sourcePath(relative)), map, maps,
                                 options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The command line after the program's name, e.g. {"play", "Map_L1_1", file, "--quiet"}.
inline RunResult runMissionSim(std::vector<std::string> args,
                               const engine::MapRegistry& maps = maps::allMaps()) {
  args.insert(args.begin(), "mission-sim");
  std::ostringstream out, err;
  RunResult run;
  run.status = cli::runMissionSim(args, maps, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// One scenario file of a map, played straight or resumed at every turn.
// Unnamed cases are named after the file.
struct ScenarioCase {
  const char* file;
  bool resumeEachTurn;
  const char* name = nullptr;
};

// The test name generator for a table of ScenarioCase.
inline std::string scenarioCaseName(const ::testing::TestParamInfo<ScenarioCase>& info) {
  const ScenarioCase& c = info.param;
  if (c.name != nullptr) return c.name;
  const std::string stem = std::filesystem::path(c.file).stem().string();
  return stem + (c.resumeEachTurn ? "_resumedEachTurn" : "");
}

inline void PrintTo(const ScenarioCase& c, std::ostream* os) {
  *os << c.file << (c.resumeEachTurn ? " resumed each turn" : "");
}

}  // namespace test_support
