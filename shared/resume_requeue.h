// Queueing again, after a resume, the ending of a counted mission that was due.
//
// The cutscene queue lives only in the running script: a game saved in the
// computer's turn, after a count reached its target and before the queue
// played the mission's ending, resumes with that ending lost, and no further
// event may come to end the mission. A map's `loadValues` calls this for each
// counted mission with the ending it hands to the progress function:
//
//   void loadValues() {
//     ...
//     requeueReachedEnding(sm, utils, missionIds::disarmMines, mineFinishedCutscene());
//   }
//
// The ending is queued (dropping the mission's pending popup, and playing at
// once in the player's turn) only while the mission's progress has reached a
// maximum above 0 and the mission has not ended: an ending that played before
// the save left the mission accomplished, and a failed one is not reopened.
#pragma once

#include "engine/script_manager.h"
#include "shared/utils.h"

// True when it queued the ending.
bool requeueReachedEnding(engine::ScriptManager& sm, Utils& utils, int missionId,
                          const Cutscene& ending);
