// The `mission-sim` command, callable in-process.
//
// `main` only forwards to `runMissionSim`; tests call it with their own
// registry and streams instead of spawning the program.
//
//   std::ostringstream out, err;
//   int status = cli::runMissionSim({"mission-sim", "play", "Map_L1_1"}, maps::allMaps(), out, err);
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/map_registry.h"

namespace cli {

// Parses the command line and runs it; returns the exit status
// (0 all held, 1 an expectation failed, 2 bad input).
int runMissionSim(const std::vector<std::string>& args, const engine::MapRegistry& maps,
                  std::ostream& out, std::ostream& err);

}  // namespace cli
