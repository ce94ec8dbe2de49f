// Utils: construction, the plain functions reached by name, missions,
// progress and input.
#include "shared/constants.h"
#include "shared/utils.h"

// The name is looked up now, not when the cutscene plays, so the callback must already be
// registered and the table must outlive the cutscene. An unknown name gives a cutscene that plays
// nothing.
Cutscene Cutscene::byName(const engine::CallbackTable& table, std::string name) {
  // Must come before the name is moved into the cutscene below.
  const engine::Callback* entry = table.find(name);
  return Cutscene(std::move(name), [entry] {
    if (entry) (*entry)({});
  });
}

Utils::Utils(engine::ScriptManager& sm, engine::UnitLookup& units, engine::TileLookup& tiles)
    : sm_(sm), units_(units), tiles_(tiles) {
  // Makes this cutscene known on every map, so that restoreQueue can turn its saved number back
  // into something to play.
  addQueueableCutscene(protectItCutscene());
}

// The save number is computed from this name, so changing it would orphan entries in existing
// saves.
Cutscene Utils::protectItCutscene() { return Cutscene::of("protectIt", this, &Utils::protectIt); }

// Triggers and other callers find these methods by string. A name changed here must change
// wherever it is passed, such as the release handlers in showControllerButtonGfx.
void Utils::registerCallbacks(engine::CallbackTable& table) {
  table.add("updateMissionProgress", this, &Utils::updateMissionProgress);
  table.add("checkTurnForQueue", this, &Utils::checkTurnForQueue);
  table.add("protectIt", this, &Utils::protectIt);
  table.add("protectBuildingOrUnit", this, &Utils::protectBuildingOrUnit);
  table.add("stopAttackingBuilding", this, &Utils::stopAttackingBuilding);
  table.add("checkTileForCaptureBlockingUnits", this, &Utils::checkTileForCaptureBlockingUnits);
  table.add("cursorOver", this, &Utils::cursorOver);
  table.add("cursorOverUnitSinglePressDisable", this, &Utils::cursorOverUnitSinglePressDisable);
  table.add("cursorOverUnitDoublePressDisable", this, &Utils::cursorOverUnitDoublePressDisable);
  table.add("removeControllerButtonGfx", this, &Utils::removeControllerButtonGfx);
  table.add("removeControllerButtonGfxEnable", this, &Utils::removeControllerButtonGfxEnable);
  table.add("removeControllerButtonGfxDisable", this, &Utils::removeControllerButtonGfxDisable);
}

void Utils::disablePlayerInteraction() { sm_.blockInputOnce(); }

// cutsceneQueue calls this even when it has blocked nothing, so calls do not come in strict pairs
// with disablePlayerInteraction.
void Utils::enablePlayerInteraction() { sm_.unblockInputOnce(); }

void Utils::createMissions(const MissionTable& missions) {
  for (const MissionRow& row : missions) {
    // The mission is created first, as the experience is then attached to it by id.
    sm_.createMission(row.missionId, row.primary, row.textKey);
    sm_.setMissionXp(row.missionId, row.experience);
  }
}

void Utils::createMissionForFaction(const MissionTable& missions) {
  for (const MissionRow& row : missions) {
    sm_.createMissionForFaction(row.missionId, row.primary, row.textKey);
    sm_.setMissionXp(row.missionId, row.experience);
  }
}

void Utils::incrementMissionProgress(int missionId) { updateMissionProgress(missionId, 1); }

void Utils::decrementMissionProgress(int missionId) { updateMissionProgress(missionId, -1); }

// No clamp: maps that need a limit keep their own counters within it.
void Utils::updateMissionProgress(int missionId, int value) {
  sm_.setMissionProgress(missionId, sm_.getMissionProgress(missionId) + value);
}

void Utils::setMissionStatus(int missionId, int status) { sm_.setMissionStatus(missionId, status); }

// Holds input for two seconds while the new status and progress are in view. The overload-like
// setMissionProgress changes the numbers without a pause or a status.
void Utils::setMissionStatusAndProgress(int missionId, int status, int progress, int maximum) {
  disablePlayerInteraction();
  sm_.setMissionStatus(missionId, status);
  sm_.setMissionProgress(missionId, progress);
  sm_.setMaxMissionProgress(missionId, maximum);
  sm_.wait(2);
  enablePlayerInteraction();
}

void Utils::setMissionProgress(int missionId, int progress, int maximum) {
  sm_.setMissionProgress(missionId, progress);
  sm_.setMaxMissionProgress(missionId, maximum);
}

// Writes only on a real change, so repeated checks do not set the same status again.
void Utils::missionCheckSetter(int missionId, int status) {
  if (sm_.getMissionStatus(missionId) != status) sm_.setMissionStatus(missionId, status);
}

void Utils::missionCheckerAccomplish(int missionId) {
  const int status = sm_.getMissionStatus(missionId);
  // Only an open mission can be accomplished; one with any other status keeps it.
  if (status == MissionStatus::IN_PROGRESS || status == MissionStatus::NOT_STARTED) {
    sm_.setMissionStatus(missionId, MissionStatus::ACCOMPLISHED);
  }
}

void Utils::endGame() { sm_.endGame(); }
