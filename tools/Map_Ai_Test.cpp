/*
 * Sets up a small scenario in one pass: the constructor fills the mission table and exposes two
 * methods by name, and onGameStart turns that table into missions, sends one squad off and gives
 * both missions fixed numbers.
 */
#include "tools/Map_Ai_Test.h"

#include "shared/constants.h"
#include "shared/text.h"

namespace maps {

// =============================================================================================
// Initialisation
// =============================================================================================

Map_Ai_Test::Map_Ai_Test(const engine::EngineInterfaces& engine)
    : MissionScript("Map_Ai_Test", engine),
      missions{
          {missionIds::holdLine, true, Text::T_CAMP_X1_1_PRIMARY1, 200},
          {missionIds::destroyLCTs, false, Text::T_CAMP_X1_1_SECONDARY1, 0},
      } {
  expose("onGameStart", &Map_Ai_Test::onGameStart);
  expose("test", &Map_Ai_Test::test);
}

void Map_Ai_Test::onGameStart() {
  utils.createMissions(missions);

  // The returned order id is kept because the attack flag is set on that order in a separate call.
  const int order = sm.addOrder(orderedSquad, 2, 18, -1, 2, AiOrder::MOVE);
  sm.enableOrderFlag(order, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);

  openMission(missionIds::holdLine);
  openMission(missionIds::destroyLCTs);
  // Only numbers are set, 7 of 7 and 0 of 44; no status change or progress check follows here.
  utils.setMissionProgress(missionIds::holdLine, 7, 7);
  utils.setMissionProgress(missionIds::destroyLCTs, 0, 44);
}

// =============================================================================================
// Developer hooks
// =============================================================================================

void Map_Ai_Test::test() {}

void registerMap_Ai_Test(engine::MapRegistry& registry) {
  registry.add<Map_Ai_Test>("Map_Ai_Test");
}

}  // namespace maps
