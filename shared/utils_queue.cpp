// Utils: the cutscene and progress queue.
//
// Events that end or advance a mission arrive in either player's turn and
// while other cutscenes play; the queue collects what they cause and plays it
// one entry at a time in the human player's turn, cutscenes before popups.
#include <algorithm>
#include <string>
#include <vector>

#include "shared/utils.h"

namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

// Position (from 1) of the first element equal to value, else 0.
template <class T>
int positionOf(const std::vector<T>& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin()) + 1;
}

// Clears the playing mark however the entry's call ends, so that a cutscene
// that fails does not leave the queue stuck for the rest of the game.
class PlayingMark {
 public:
  explicit PlayingMark(int& active) : active_(active) { active_ = 1; }
  ~PlayingMark() { active_ = 0; }
  PlayingMark(const PlayingMark&) = delete;
  PlayingMark& operator=(const PlayingMark&) = delete;

 private:
  int& active_;
};

}  // namespace

int Utils::checkForDublicates(const std::vector<int>& list, int value) {
  sm_.log("length of table: " + std::to_string(list.size()));
  sm_.log("value to look for: " + std::to_string(value));
  return positionOf(list, value);
}

int Utils::checkForDublicates(const std::vector<Cutscene>& list, const Cutscene& value) {
  sm_.log("length of table: " + std::to_string(list.size()));
  sm_.log("value to look for: " + value.name);
  return positionOf(list, value);
}

void Utils::dropPendingPopup(int missionId) {
  if (int pos = checkForDublicates(progressTable, missionId); pos > 0) {
    progressTable.erase(progressTable.begin() + (pos - 1));
    sm_.log("found already finished mission, removed progress");
  }
}

void Utils::appendCutscene(const Cutscene& cutscene) {
  if (checkForDublicates(cutsceneTable, cutscene) == 0) {
    cutsceneTable.push_back(cutscene);
    sm_.log("added cutscene");
  }
}

void Utils::appendPopup(int missionId) {
  if (checkForDublicates(progressTable, missionId) == 0) {
    progressTable.push_back(missionId);
    sm_.log("added mission progress: " + std::to_string(missionId));
  } else {
    sm_.log("found already added progress");
  }
}

void Utils::addToQueue(bool isCutscene, int missionId, const Cutscene& cutscene) {
  sm_.log("is this a cutscene? " + boolText(isCutscene));
  sm_.log("missionId: " + std::to_string(missionId));
  if (isCutscene) {
    dropPendingPopup(missionId);
    appendCutscene(cutscene);
  } else {
    appendPopup(missionId);
  }
}

void Utils::checkTurnForQueue() {
  const int side = sm_.getCurrentTurn() % 2;
  sm_.log("current Turn: " + std::to_string(side));
  if (side == 0) cutsceneQueue();
}

void Utils::addCutsceneToQueue(const Cutscene& cutscene, int missionId) {
  if (missionId >= 0) dropPendingPopup(missionId);
  appendCutscene(cutscene);
  checkTurnForQueue();
}

void Utils::addProgressToQueue(int missionId) {
  appendPopup(missionId);
  checkTurnForQueue();
}

void Utils::missionProgressFunction(int missionId, const Cutscene& cutscene) {
  missionProgressFunctionCustomEnd(missionId, sm_.getMaxMissionProgress(missionId), cutscene);
}

// The opening lines of every progress function; gives the progress read.
int Utils::logProgressReport(int missionId) {
  const int progress = sm_.getMissionProgress(missionId);
  sm_.log("mission ID: " + std::to_string(missionId));
  sm_.log("current Progress: " + std::to_string(progress));
  return progress;
}

// The ending or a popup, then the queue plays if the turn is the human player's.
void Utils::queueProgressResult(int missionId, bool done, const Cutscene& cutscene) {
  if (done) {
    sm_.log("mission done, preparing cutscene");
    addToQueue(true, missionId, cutscene);
  } else {
    sm_.log("mission still in progress");
    addToQueue(false, missionId);
  }
  checkTurnForQueue();
}

void Utils::missionProgressFunctionCustomEnd(int missionId, int endValue,
                                             const Cutscene& cutscene) {
  const int progress = logProgressReport(missionId);
  sm_.log("end Value: " + std::to_string(endValue));
  bool done;
  if (endValue == 0) {
    sm_.log("counting down");
    done = progress <= 0;
  } else {
    sm_.log("counting up");
    done = progress >= endValue;
  }
  queueProgressResult(missionId, done, cutscene);
}

void Utils::infiniteMissionProgressFunction(int missionId, const Cutscene& /*unused*/) {
  logProgressReport(missionId);
  addToQueue(false, missionId);
  checkTurnForQueue();
}

void Utils::thresholdMissionProgressFunction(int missionId, int threshold, bool countingUp,
                                             const Cutscene& cutscene) {
  const int progress = logProgressReport(missionId);
  queueProgressResult(missionId, countingUp ? progress >= threshold : progress < threshold,
                      cutscene);
}

void Utils::cutsceneQueue() {
  for (;;) {
    // Lets counters changed by the same event settle before anything shows.
    sm_.wait(0.5);
    sm_.log("cutscenes in table: " + std::to_string(cutsceneTable.size()));
    sm_.log("progresses in table: " + std::to_string(progressTable.size()));
    if ((cutsceneTable.empty() && progressTable.empty()) || cutsceneActive == 1) {
      enablePlayerInteraction();
      return;
    }
    if (!cutsceneTable.empty()) {
      disablePlayerInteraction();
      sm_.log("cutscene incoming");
      PlayingMark mark(cutsceneActive);
      sm_.log("playing cutscene now");
      // The entry leaves the list before it plays, so it may queue itself again.
      Cutscene entry = std::move(cutsceneTable.front());
      cutsceneTable.erase(cutsceneTable.begin());
      if (entry.play) entry.play();
    } else {
      enablePlayerInteraction();
      sm_.log("progress incoming");
      PlayingMark mark(cutsceneActive);
      const int missionId = progressTable.front();
      progressTable.erase(progressTable.begin());
      sm_.showMissionStatus(missionId);
      sm_.log("mission progress to show for missionId: " + std::to_string(missionId));
    }
  }
}
