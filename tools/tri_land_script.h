// tri_land_script: a developer script that writes one value to the save
// dictionary at start and holds an end check for a player left without
// units. No registration names the end check; a map that wants it registers
// "onUnitDestroyed" itself. Nothing is read back on resume.
#pragma once

#include <array>
#include <string_view>

#include "engine/map_registry.h"
#include "engine/unit.h"
#include "shared/mission_script.h"
#include "shared/units.h"

namespace maps {

class tri_land_script : public MissionScript {
 public:
  explicit tri_land_script(const engine::EngineInterfaces& engine);

  // ---- Constants and tables ----

  static constexpr std::string_view storedKey = "fu";
  static constexpr std::string_view storedText = "duuuu";

  // What a player may still own and count as having no units left: mines,
  // and the wire and metal barriers laid on the map.
  static constexpr std::array<int, 3> ignoredTemplates{
      Units::N_MINE_LAND, Units::N_BARRIER_METAL, Units::N_BARRIER_WIRE};

  // ---- Initialisation ----
  void onGameStart();

  // ---- End check ----
  void onUnitDestroyed(const engine::UnitPtr& unit);
};

void registerTri_land_script(engine::MapRegistry& registry);

}  // namespace maps
