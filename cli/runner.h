// Plays a parsed scenario on the simulated engine.
//
// The runner loads the map script from a registry (the game's own, or one a
// test fills), applies the set-up, then carries out the commands in order,
// printing the journal as the engine records it. A failed expectation or an
// event that cannot happen is reported with file and line and the run goes on;
// the summary at the end counts them.
//
//   cli::RunOptions options;
//   int status = cli::playScenario(scenario, "Map_L1_1", maps::allMaps(), options, std::cout, std::cerr);
#pragma once

#include <ostream>
#include <string>

#include "cli/scenario.h"
#include "engine/map_registry.h"

namespace cli {

// Exit statuses of the command.
inline constexpr int kAllHeld = 0;
inline constexpr int kExpectationFailed = 1;
inline constexpr int kBadInput = 2;

struct RunOptions {
  bool quiet = false;           // only failures and the summary
  bool resumeEachTurn = false;  // save and resume at every start of player 0's turn
};

// Plays the scenario on the map (the scenario's own `map` must agree when it
// names one). Returns kAllHeld, kExpectationFailed, or kBadInput for an
// unknown map or a save file that cannot be resumed (the reason
// goes to err; everything else to out).
int playScenario(const Scenario& scenario, const std::string& map,
                 const engine::MapRegistry& maps, const RunOptions& options, std::ostream& out,
                 std::ostream& err);

}  // namespace cli
