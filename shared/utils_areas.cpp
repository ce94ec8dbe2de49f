// Utils: zones watched by triggers, and waypoint chains for computer squads.
#include "shared/constants.h"
#include "shared/utils.h"

namespace {

// Shared by every move order of a chain; attackOrder takes its radius from the caller instead.
constexpr int kWaypointRadius = 2;

}  // namespace

// The trigger is registered on the centre tile first, then widened by looking it up through
// triggerId, so both calls must get the same id.
void Utils::addOnEnterAreaTrigger(int x, int y, int radius, int playerId, int templateId,
                                  int instanceId, bool stopUnit, std::string_view callbackName,
                                  std::string_view triggerId) {
  sm_.addOnEnterTileTrigger(x, y, playerId, templateId, instanceId, stopUnit, callbackName,
                            triggerId);
  sm_.addTriggerRadius(triggerId, x, y, radius);
}

void Utils::addOnParatrooperAreaTrigger(int globalAbilityId, int playerId, int templateId, int x,
                                        int y, int radius, std::string_view callbackName,
                                        std::string_view triggerId) {
  sm_.addOnDropUnitTrigger(globalAbilityId, playerId, templateId, x, y, callbackName, triggerId);
  sm_.addTriggerRadius(triggerId, x, y, radius);
}

// Adds one move order per point, in list order, behind whatever the squad already has, since
// nothing is cleared here. An empty list adds nothing.
void Utils::addWaypoints(int squadId, const WaypointList& waypoints, bool allInside) {
  for (const Waypoint& point : waypoints) {
    const int orderId =
        sm_.addOrder(squadId, point.x, point.y, -1, kWaypointRadius, AiOrder::MOVE);
    sm_.enableOrderFlag(orderId, AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER);
    sm_.enableOrderFlag(orderId, allInside ? AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA
                                           : AiOrderFlag::FLAG_MOVE_END_ALL_NEAR_AREA);
  }
}

// Given again each time the squad has walked the whole chain: an endless patrol.
void Utils::checkWaypoints(int squadId, const engine::Value& /*mainOrder*/,
                           const engine::ObjectListPtr& orderList, const WaypointList& waypoints,
                           bool allInside) {
  // A missing order list counts as zero orders left. With three waypoints, one order left changes
  // nothing, while none left adds all three again.
  const int left = orderList ? orderList->getElementCount() : 0;
  if (left <= 0) addWaypoints(squadId, waypoints, allInside);
}

// Two orders for the same area: attack it, then stay and defend it. Both flags go on the attack
// order only; the defend order's id is not kept.
void Utils::attackOrder(int squadId, int x, int y, int radius) {
  const int orderId = sm_.addOrder(squadId, x, y, -1, radius, AiOrder::ATTACK);
  sm_.enableOrderFlag(orderId, AiOrderFlag::FLAG_KILL_ALL_AT_WAY);
  sm_.enableOrderFlag(orderId, AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK);
  sm_.addOrder(squadId, x, y, -1, radius, AiOrder::DEFEND);
}
