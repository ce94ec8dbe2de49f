// Utils: the cutscene and progress queue.
//
// Events that end or advance a mission arrive in either player's turn and
// while other cutscenes play; the queue collects what they cause and plays it
// one entry at a time in the human player's turn, cutscenes before popups.
// The lists are mirrored in the save dictionary whenever they change, so what
// waits for the human turn outlives a save made before it.
#include <algorithm>
#include <cstdint>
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

// ---- Membership -------------------------------------------------------------------------------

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

// ---- The queue in the save dictionary -------------------------------------------------------

int Utils::cutsceneNumber(std::string_view name) {
  // FNV-1a, kept to 31 bits so that it is a positive whole number in the save.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  const int n = static_cast<int>(h & 0x7fffffffu);
  return n == 0 ? 1 : n;
}

void Utils::addQueueableCutscene(const Cutscene& cutscene) {
  const int number = cutsceneNumber(cutscene.name);
  if (const Cutscene* known = queueable(number)) {
    if (known->name != cutscene.name) {
      sm_.log("error: cutscenes " + known->name + " and " + cutscene.name +
              " share a save number; rename one");
    }
    return;
  }
  queueable_.push_back(cutscene);
}

void Utils::addQueueableCutscenes(std::initializer_list<Cutscene> cutscenes) {
  for (const Cutscene& c : cutscenes) addQueueableCutscene(c);
}

const Cutscene* Utils::queueable(int number) const {
  for (const Cutscene& c : queueable_) {
    if (cutsceneNumber(c.name) == number) return &c;
  }
  return nullptr;
}

void Utils::restoreQueue() {
  if (restored_ || !keepInSave_) return;
  restored_ = true;
  // A key never written (a new game, an older save) reads as an empty list.
  for (int number : sm_.readIntArray(kQueuedCutscenesKey)) {
    const Cutscene* c = queueable(number);
    if (!c) {
      sm_.log("error: saved cutscene number " + std::to_string(number) +
              " names no cutscene of this map; dropped");
      continue;
    }
    if (positionOf(cutsceneTable_, *c) == 0) cutsceneTable_.push_back(*c);
  }
  for (int missionId : sm_.readIntArray(kQueuedPopupsKey)) {
    if (positionOf(progressTable_, missionId) == 0) progressTable_.push_back(missionId);
  }
  const engine::IntList warning = sm_.readIntArray(kQueuedWarningKey);
  if (warning.size() == 2) {
    defenderId_ = warning[0];
    templateId_ = warning[1];
  }
}

void Utils::saveQueue() {
  if (!keepInSave_) return;
  engine::IntList numbers;
  for (const Cutscene& c : cutsceneTable_) {
    const int number = cutsceneNumber(c.name);
    if (queueable(number)) numbers.push_back(number);
  }
  sm_.storeIntArray(kQueuedCutscenesKey, static_cast<int>(numbers.size()), numbers);
  sm_.storeIntArray(kQueuedPopupsKey, static_cast<int>(progressTable_.size()), progressTable_);
}

void Utils::saveWarning() {
  if (!keepInSave_) return;
  sm_.storeIntArray(kQueuedWarningKey, 2, {defenderId_, templateId_});
}

const std::vector<Cutscene>& Utils::queuedCutscenes() {
  restoreQueue();
  return cutsceneTable_;
}

const std::vector<int>& Utils::queuedPopups() {
  restoreQueue();
  return progressTable_;
}

void Utils::clearQueue() {
  restoreQueue();
  cutsceneTable_.clear();
  progressTable_.clear();
  saveQueue();
}

// ---- Queueing --------------------------------------------------------------------------------

void Utils::dropPendingPopup(int missionId) {
  restoreQueue();
  if (int pos = checkForDublicates(progressTable_, missionId); pos > 0) {
    progressTable_.erase(progressTable_.begin() + (pos - 1));
    sm_.log("found already finished mission, removed progress");
    saveQueue();
  }
}

void Utils::appendCutscene(const Cutscene& cutscene) {
  restoreQueue();
  if (checkForDublicates(cutsceneTable_, cutscene) == 0) {
    cutsceneTable_.push_back(cutscene);
    sm_.log("added cutscene");
    if (keepInSave_ && !queueable(cutsceneNumber(cutscene.name))) {
      sm_.log("error: cutscene " + cutscene.name +
              " is not among the map's queueable cutscenes; a save would lose it");
    }
    saveQueue();
  }
}

void Utils::appendPopup(int missionId) {
  restoreQueue();
  if (checkForDublicates(progressTable_, missionId) == 0) {
    progressTable_.push_back(missionId);
    sm_.log("added mission progress: " + std::to_string(missionId));
    saveQueue();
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
  restoreQueue();
  for (;;) {
    // Lets counters changed by the same event settle before anything shows.
    sm_.wait(0.5);
    sm_.log("cutscenes in table: " + std::to_string(cutsceneTable_.size()));
    sm_.log("progresses in table: " + std::to_string(progressTable_.size()));
    // The turn may have passed to the computer during the wait: what is left
    // waits for the human player's next turn start.
    if ((cutsceneTable_.empty() && progressTable_.empty()) || cutsceneActive_ == 1 ||
        sm_.getCurrentTurn() % 2 != 0) {
      enablePlayerInteraction();
      return;
    }
    if (!cutsceneTable_.empty()) {
      disablePlayerInteraction();
      sm_.log("cutscene incoming");
      PlayingMark mark(cutsceneActive_);
      sm_.log("playing cutscene now");
      // The entry leaves the list before it plays, so it may queue itself again.
      Cutscene entry = std::move(cutsceneTable_.front());
      cutsceneTable_.erase(cutsceneTable_.begin());
      saveQueue();
      if (entry.play) entry.play();
    } else {
      enablePlayerInteraction();
      sm_.log("progress incoming");
      PlayingMark mark(cutsceneActive_);
      const int missionId = progressTable_.front();
      progressTable_.erase(progressTable_.begin());
      saveQueue();
      sm_.showMissionStatus(missionId);
      sm_.log("mission progress to show for missionId: " + std::to_string(missionId));
    }
  }
}
