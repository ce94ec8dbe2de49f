// mission-sim: plays a map script on the simulated engine from a scenario file.
#include <iostream>
#include <string>
#include <vector>

#include "cli/app.h"
#include "maps/all_maps.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return cli::runMissionSim(args, maps::allMaps(), std::cout, std::cerr);
}
