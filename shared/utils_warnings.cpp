// Utils: warnings of attacks on what the player must keep, and the hint to
// stop attacking what he must capture.
#include "shared/text.h"
#include "shared/units.h"
#include "shared/utils.h"

namespace {

// The warning cutscene plays only while the attacked unit still belongs to this player.
constexpr int kHumanPlayer = 0;
constexpr double kCameraSeconds = 2;
constexpr int kPlainMarker = 0;

// Chooses the wording only: a template not listed here, even another building, gets the unit text.
bool isWarnedAsBuilding(int templateId) {
  return templateId == Units::L_BUILDING_AIRFIELD || templateId == Units::L_BUILDING_HQ ||
         templateId == Units::X_BUILDING_AIRFIELD || templateId == Units::X_BUILDING_HQ ||
         templateId == Units::N_BUILDING_CRATES;
}

}  // namespace

// Sorts an attack into three kinds: -1 for a direct attack, 0 for an area attack that hit nothing,
// 1 for an area attack with hits. Only kind 1 fills the unit list.
AoeResult Utils::checkForAoe(const engine::UnitPtr& /*attacker*/, int isAoe,
                             const engine::UnitPtr& /*defender*/,
                             const engine::ObjectListPtr& allUnitsHit, int unitsHitCount) {
  AoeResult result;
  if (isAoe == 0) return result;  // (-1, -1)
  if (unitsHitCount <= 0) {
    result.kind = 0;
    return result;
  }
  result.kind = 1;
  // A null list leaves kind at 1 with no units, so callers must cope with an empty list. Elements
  // that do not cast to a unit may be null, which attackedWarning tests for.
  const int count = allUnitsHit ? allUnitsHit->getElementCount() : 0;
  for (int i = 0; i < count; ++i) {
    result.units.push_back(engine::castListElement<engine::Unit>(allUnitsHit->getElement(i)));
  }
  return result;
}

void Utils::attackedWarning(const engine::UnitPtr& attacker, int isAoe,
                            const engine::UnitPtr& defender,
                            const engine::ObjectListPtr& allUnitsHit, int unitsHitCount,
                            const WarningFunction& warning, int templateId) {
  // A mine that goes off reports itself as the attacker.
  if (attacker && attacker->getTemplateId() == Units::N_MINE_LAND) return;
  // A direct attack passes the defender on without looking at templateId; the template picks units
  // only among area hits. Two matching units in one blast call the warning twice, and kind 0 calls
  // nothing.
  AoeResult aoe = checkForAoe(attacker, isAoe, defender, allUnitsHit, unitsHitCount);
  if (aoe.kind == -1) {
    warning(defender);
  } else if (aoe.kind == 1) {
    for (const engine::UnitPtr& hit : aoe.units) {
      if (hit && hit->getTemplateId() == templateId) warning(hit);
    }
  }
}

void Utils::attackedWarning(const engine::UnitPtr& attacker, int isAoe,
                            const engine::UnitPtr& defender,
                            const engine::ObjectListPtr& allUnitsHit, int unitsHitCount,
                            UtilsWarning warning, int templateId) {
  // Wraps the member function so that both overloads share one set of rules. The explicit
  // WarningFunction selects the other overload.
  attackedWarning(attacker, isAoe, defender, allUnitsHit, unitsHitCount,
                  WarningFunction([this, warning](const engine::UnitPtr& unit) {
                    (this->*warning)(unit);
                  }),
                  templateId);
}

// Several attacks before the warning plays give one warning, for the unit
// attacked last: the queue holds protectIt once and it reads the unit late.
void Utils::protectBuildingOrUnit(const engine::UnitPtr& unit) {
  if (!unit) return;
  // Ids are kept instead of the pointer because protectIt runs later and looks the unit up afresh.
  // They must be set before saveWarning so that the saved state names this unit.
  defenderId_ = unit->getId();
  templateId_ = unit->getTemplateId();
  saveWarning();
  addCutsceneToQueue(protectItCutscene());
}

void Utils::protectIt() {
  engine::UnitPtr unit = units_.getUnitById(defenderId_);
  // Between the attack and the cutscene the unit may have been destroyed or have changed sides;
  // then there is nothing left to protect and no cutscene starts.
  if (!unit || unit->getPlayerId() != kHumanPlayer) return;
  sm_.wait(0.1);
  startCutscene();
  sm_.displaySubtitle(isWarnedAsBuilding(templateId_) ? Text::T_MISSION_BUILDING_ATTACKED_WARNING
                                                      : Text::T_MISSION_UNIT_ATTACKED_WARNING);
  highlightUnit(unit->getX(), unit->getY(), kCameraSeconds, true, kPlainMarker);
  sm_.wait(3);
  hideAllMarkers();
  hideDialogue();
  endCutscene();
  hideAllMarkers();
}

void Utils::stopAttackingBuilding(const engine::UnitPtr& unit) {
  if (!unit) return;
  // Works from whatever stands on the tile now, not from the unit passed in, so an emptied tile or
  // a hidden unit ends it before the cutscene opens. Unlike protectBuildingOrUnit this plays at
  // once, without the queue.
  engine::UnitPtr standing = units_.getUnitAt(unit->getX(), unit->getY());
  if (!standing || standing->getIsHidden()) return;
  // Copied before the cutscene starts, so the marker's place is fixed whatever happens to the unit
  // meanwhile.
  const int x = standing->getX();
  const int y = standing->getY();
  startCutscene();
  sm_.displaySubtitle(Text::T_MISSION_BUILDING_ATTACKED_BY_PLAYER);
  highlightUnit(x, y, kCameraSeconds, true, kPlainMarker);
  sm_.wait(2);
  hideAllMarkers();
  hideDialogue();
  endCutscene();
}
