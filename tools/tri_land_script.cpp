/*
 * Stores a fixed text under one key and, when the destroyed-unit handler runs, ends the game if
 * the lost unit's owner has nothing left that counts.
 */
#include "tools/tri_land_script.h"

#include <string>

#include "engine/value.h"

namespace maps {

// =============================================================================================
// Initialisation
// =============================================================================================

tri_land_script::tri_land_script(const engine::EngineInterfaces& engine)
    : MissionScript("tri_land_script", engine) {
  expose("onGameStart", &tri_land_script::onGameStart);
  expose("onUnitDestroyed", &tri_land_script::onUnitDestroyed);
}

void tri_land_script::onGameStart() {
  sm.storeToDict(storedKey, engine::DictValue(std::string(storedText)));
}

// =============================================================================================
// End check
// =============================================================================================

void tri_land_script::onUnitDestroyed(const engine::UnitPtr& unit) {
  // Comes before the null check, so even a call without a unit stores the text.
  sm.storeToDict(storedKey, engine::DictValue(std::string(storedText)));
  if (!unit) return;
  // Position matters: the player id goes first, then the templates to ignore. For player 1 the
  // list is 1 plus three template ids, four entries.
  engine::IntList playerAndIgnored{unit->getPlayerId()};
  playerAndIgnored.insert(playerAndIgnored.end(), ignoredTemplates.begin(),
                          ignoredTemplates.end());
  // Runs the same ending whichever player is out of units.
  if (sm.noUnitsLeftExt(playerAndIgnored)) utils.endGame();
}

void registerTri_land_script(engine::MapRegistry& registry) {
  registry.add<tri_land_script>("tri_land_script");
}

}  // namespace maps
