// Every map script of the game, registered by name.
#pragma once

#include "engine/map_registry.h"

namespace maps {

// The registry of all map scripts (the template, campaign, tutorial,
// multiplayer and developer maps).
const engine::MapRegistry& allMaps();

}  // namespace maps
