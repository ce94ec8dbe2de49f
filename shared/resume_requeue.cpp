#include "shared/resume_requeue.h"

#include "shared/constants.h"

bool requeueReachedEnding(engine::ScriptManager& sm, Utils& utils, int missionId,
                          const Cutscene& ending) {
  const int status = sm.getMissionStatus(missionId);
  if (status == MissionStatus::ACCOMPLISHED || status == MissionStatus::FAILED) return false;
  // A maximum of 0 counts down; no map ends such a count on resume.
  const int target = sm.getMaxMissionProgress(missionId);
  if (target <= 0 || sm.getMissionProgress(missionId) < target) return false;
  utils.addCutsceneToQueue(ending, missionId);
  return true;
}
