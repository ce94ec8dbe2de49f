// Utils: the cutscene and progress queue, against the simulated engine.
#include "shared/constants.h"
#include "shared/text.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

// Checks in which order queued cutscenes and mission popups play, when a progress report queues an
// ending rather than a popup, and which log lines this writes. The tests fill the queue inside
// run(), let the simulated engine settle, then compare what the journal gained since mark. scene()
// builds cutscenes that log a "play" line, and played() turns those lines and the popup operations
// back into one ordered list. Turn parity matters: turn 0 is a human turn, where an added entry
// plays by itself, while in the odd computer turns entries wait until cutsceneQueue() is called in
// the next human turn.
class QueueTest : public UtilsTest {
 protected:
  // Creates missions 1 and 2, the ids the cases below refer to, so call this before queueing a
  // popup or setting progress.
  void start() {
    UtilsTest::start();
    run([&] {
      utils().createMissions({{1, true, Text::T_MISSION_CAP_BASE, 100},
                              {2, false, Text::T_MISSION_CAP_AIRFIELD, 50}});
    });
    // Taken after the missions exist, so their journal entries count neither for played() nor for
    // logsSinceMark(). A test that ends a turn before its checks takes the mark anew.
    mark = sim.journal().size();
  }

  // A cutscene that writes "play <name>" and then takes its time.
  // Made known to the queue, as a map makes its cutscenes known, so that a save keeps it.
  Cutscene scene(const std::string& name, double seconds = 1) {
    // The name and duration are captured by value because the body runs long after scene() has
    // returned.
    Cutscene c(name, [this, name, seconds] {
      sm().log("play " + name);
      sm().wait(seconds);
    });
    utils().addQueueableCutscene(c);
    return c;
  }

  // What played since the mark, in order: cutscene names and "popup <id>".
  std::vector<std::string> played() const {
    // Both kinds of entry go into one list in journal order, so a test can see how cutscenes and
    // popups follow one another.
    std::vector<std::string> out;
    const auto& entries = sim.journal().entries();
    for (std::size_t i = mark; i < entries.size(); ++i) {
      const std::string text(entries[i].text());
      // Counts only log entries with "play " in them and no "playing", which keeps the queue's own
      // messages out. "play E" is found at 0, and the text from position 5 gives "E".
      if (auto at = text.find("play "); entries[i].kind == sim::JournalEntry::Kind::Log &&
                                        at != std::string::npos && text.find("playing") == std::string::npos) {
        out.push_back(text.substr(at + 5));
      } else if (entries[i].kind == sim::JournalEntry::Kind::Operation &&
                 text.rfind("showMissionStatus", 0) == 0) {
        // The blank before the id comes from the operation text itself: "showMissionStatus 1"
        // loses its first word and becomes "popup 1".
        out.push_back("popup" + text.substr(std::string("showMissionStatus").size()));
      }
    }
    return out;
  }
};

using Strings = std::vector<std::string>;

// One step of filling the queue: a popup of a mission, or a cutscene with an
// optional mission id (-1: none).
struct Step {
  // A Popup step uses only missionId, and its name stays empty. A Scene step uses both.
  enum Kind { Popup, Scene } kind;
  std::string name;
  int missionId = -1;
};

struct OrderCase {
  const char* name;
  std::vector<Step> steps;
  Strings expected;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class QueueOrder : public QueueTest, public ::testing::WithParamInterface<OrderCase> {};

// Filled in the computer's turn (nothing plays), played in the next human turn.
TEST_P(QueueOrder, PlaysInTheHumanTurnInQueueOrder) {
  // Two halves: the steps are queued in turn 1, where nothing may play, and the queue is then run
  // in turn 2.
  const OrderCase& c = GetParam();
  start();
  sim.endTurn();
  ASSERT_EQ(sim.currentTurn() % 2, 1);
  // Moved past the turn change, so both calls of played() see only what the steps and the later
  // run cause.
  mark = sim.journal().size();
  run([&] {
    for (const Step& step : c.steps) {
      if (step.kind == Step::Popup) {
        utils().addProgressToQueue(step.missionId);
      } else {
        // Each step builds a new Cutscene object, so two steps named "C" are duplicates by name,
        // not by identity.
        utils().addCutsceneToQueue(scene(step.name), step.missionId);
      }
    }
  });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(played(), Strings{}) << "nothing plays in the computer's turn";

  sim.endTurn();
  // Starts what the computer's turn left waiting. It must come after endTurn(), in an even turn.
  run([&] { utils().cutsceneQueue(); });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(played(), c.expected);
  // After the last entry the queue must give input back and leave both lists empty, or a later run
  // would replay something.
  EXPECT_FALSE(sim.world().inputBlocked);
  EXPECT_TRUE(utils().queuedCutscenes().empty());
  EXPECT_TRUE(utils().queuedPopups().empty());
}

// Cutscenes and popups wait in separate lists, and the cutscenes go first: A, popup 2, B, popup 1
// plays as A, B, popup 2, popup 1. A cutscene queued with a mission id removes that mission's
// popup only if the popup is already waiting. Popup 1 then E for mission 1 gives just E, while the
// reverse order gives E and popup 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueueOrder,
    ::testing::Values(
        OrderCase{"SameCutsceneTwiceOnce", {{Step::Scene, "C"}, {Step::Scene, "C"}}, {"C"}},
        OrderCase{"SamePopupTwiceOnce", {{Step::Popup, "", 1}, {Step::Popup, "", 1}}, {"popup 1"}},
        OrderCase{"EndingCutsceneDropsItsPopup",
                  {{Step::Popup, "", 1}, {Step::Scene, "E", 1}},
                  {"E"}},
        OrderCase{"CutsceneWithoutMissionKeepsThePopup",
                  {{Step::Popup, "", 1}, {Step::Scene, "E"}},
                  {"E", "popup 1"}},
        OrderCase{"PopupAfterItsEndingCutsceneStays",
                  {{Step::Scene, "E", 1}, {Step::Popup, "", 1}},
                  {"E", "popup 1"}},
        OrderCase{"CutscenesBeforePopups",
                  {{Step::Popup, "", 2}, {Step::Scene, "C"}},
                  {"C", "popup 2"}},
        OrderCase{"OtherMissionsPopupStays",
                  {{Step::Popup, "", 2}, {Step::Scene, "E", 1}},
                  {"E", "popup 2"}},
        OrderCase{"FirstInFirstOut",
                  {{Step::Scene, "A"}, {Step::Popup, "", 2}, {Step::Scene, "B"}, {Step::Popup, "", 1}},
                  {"A", "B", "popup 2", "popup 1"}}),
    test_support::ByName());

struct ModeCase {
  const char* name;
  enum Function { Max, CustomEnd, ThresholdUp, ThresholdDown, Infinite } function;
  int progress;
  int maximum;
  // Passed on only by the CustomEnd and threshold cases; the Max and Infinite cases leave it 0.
  int limit;  // end value or threshold
  bool ends;  // the ending cutscene is due, else a popup
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ProgressModes : public QueueTest, public ::testing::WithParamInterface<ModeCase> {};

// Runs in turn 0, a human turn, so the queued entry plays without a call of cutsceneQueue().
TEST_P(ProgressModes, QueueTheEndingOrAPopup) {
  const ModeCase& c = GetParam();
  start();
  run([&] {
    // Set before the progress function is called, since that function judges the stored progress.
    utils().setMissionProgress(1, c.progress, c.maximum);
    const Cutscene end = scene("E");
    switch (c.function) {
      case ModeCase::Max: utils().missionProgressFunction(1, end); break;
      case ModeCase::CustomEnd: utils().missionProgressFunctionCustomEnd(1, c.limit, end); break;
      case ModeCase::ThresholdUp: utils().thresholdMissionProgressFunction(1, c.limit, true, end); break;
      case ModeCase::ThresholdDown: utils().thresholdMissionProgressFunction(1, c.limit, false, end); break;
      case ModeCase::Infinite: utils().infiniteMissionProgressFunction(1, end); break;
    }
  });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(played(), c.ends ? Strings{"E"} : Strings{"popup 1"});
  // A progress function never sets the status: the ending does.
  EXPECT_EQ(sim.missionStatus(1), MissionStatus::NOT_STARTED);
}

// With maximum 3 the ending is due from 3 upwards, so 4 of 3 still ends; with maximum 0 progress
// counts down and ends at 0 or below. The two thresholds differ at the limit itself: with limit 2,
// upwards ends at 2, but downwards needs 1. CustomEnd compares with its own end value, so 5 ends
// at limit 5 although the maximum is 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressModes,
    ::testing::Values(
        ModeCase{"UpAtMaximum", ModeCase::Max, 3, 3, 0, true},
        ModeCase{"UpBelowMaximum", ModeCase::Max, 2, 3, 0, false},
        ModeCase{"UpPastMaximum", ModeCase::Max, 4, 3, 0, true},
        ModeCase{"DownAtZero", ModeCase::Max, 0, 0, 0, true},
        ModeCase{"DownBelowZero", ModeCase::Max, -1, 0, 0, true},
        ModeCase{"DownAboveZero", ModeCase::Max, 2, 0, 0, false},
        ModeCase{"MaximumMinusOneCountsUp", ModeCase::Max, -1, -1, 0, true},
        ModeCase{"CustomEndIgnoresMaximum", ModeCase::CustomEnd, 5, 9, 5, true},
        ModeCase{"CustomEndBelow", ModeCase::CustomEnd, 4, 0, 5, false},
        ModeCase{"ThresholdUpBelow", ModeCase::ThresholdUp, 1, 0, 2, false},
        ModeCase{"ThresholdUpReached", ModeCase::ThresholdUp, 2, 0, 2, true},
        ModeCase{"ThresholdDownAt", ModeCase::ThresholdDown, 2, 0, 2, false},
        ModeCase{"ThresholdDownBelow", ModeCase::ThresholdDown, 1, 0, 2, true},
        ModeCase{"ThresholdZeroDownAtZero", ModeCase::ThresholdDown, 0, 0, 0, false},
        ModeCase{"ThresholdZeroDownBelowZero", ModeCase::ThresholdDown, -1, 0, 0, true},
        ModeCase{"InfiniteNeverEnds", ModeCase::Infinite, 50, 0, 0, false}),
    test_support::ByName());

TEST_F(QueueTest, CutsceneQueuedAgainWhileItPlaysPlaysAgain) {
  start();
  int plays = 0;
  // Declared before it gets its body, because the body refers to it by reference. It stays alive
  // until settle() has played both rounds.
  Cutscene again;
  again = Cutscene("again", [&] {
    sm().log("play again");
    // Queues itself on the first play only, otherwise the queue would not run dry. The rule
    // against duplicates must not catch the entry that is playing now.
    if (++plays == 1) utils().addCutsceneToQueue(again);
    sm().wait(1);
  });
  run([&] { utils().addCutsceneToQueue(again); });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(played(), (Strings{"again", "again"}));
}

// A call from another callback while an entry plays starts nothing and frees
// input; what it queued is taken up by the running loop afterwards.
TEST_F(QueueTest, CallWhileAnEntryPlaysStartsNothingAndFreesInput) {
  start();
  run([&] { utils().addCutsceneToQueue(scene("long", 5)); });
  // The half second before an entry has passed, so "long" is 0.5 seconds into its 5.
  sim.runFor(1);
  EXPECT_TRUE(sim.world().inputBlocked) << "input is blocked through a cutscene";
  // Adding the popup also tries to start the queue, and this nested call is what frees input. At 2
  // seconds "long" still runs, so no popup may show yet.
  run([&] { utils().addProgressToQueue(1); });
  sim.runFor(1);
  EXPECT_FALSE(sim.world().inputBlocked);
  EXPECT_EQ(played(), Strings{"long"});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(played(), (Strings{"long", "popup 1"}));
  // Exactly one popup, so the nested call and the running loop did not both show it.
  EXPECT_EQ(sim.mission(1)->popupsShown, 1);
}

TEST_F(QueueTest, EachEntryIsPrecededByHalfASecond) {
  start();
  const double t0 = sim.clock();
  run([&] {
    // addToQueue() takes a cutscene flag, a mission id and the cutscene. It is used here so that
    // both entries wait before the one explicit cutsceneQueue() call.
    utils().addToQueue(true, -1, scene("A", 1));
    utils().addToQueue(false, 1);
    utils().cutsceneQueue();
  });
  ASSERT_TRUE(sim.settle());
  // 0.5 + A (1) + 0.5 + popup + 0.5 before finding the queue empty.
  EXPECT_DOUBLE_EQ(sim.clock() - t0, 2.5);
}

TEST_F(QueueTest, LogLinesOfAProgressReportAndThePlay) {
  start();
  // In the computer's turn nothing plays, so the log holds only the lines of the reports.
  sim.endTurn();
  mark = sim.journal().size();
  run([&] {
    utils().setMissionProgress(1, 1, 3);
    utils().missionProgressFunction(1, scene("E", 0));
    utils().missionProgressFunction(1, scene("E", 0));
    utils().setMissionProgress(1, 3, 3);
    utils().missionProgressFunction(1, scene("E", 0));
  });
  // Each search logs a length and the value sought. The third report searches twice: first the
  // popups for mission 1, which it removes, then the cutscenes for "E".
  const Strings report = {
      // progress 1 of 3: a popup
      "mission ID: 1", "current Progress: 1", "end Value: 3", "counting up",
      "mission still in progress", "is this a cutscene? false", "missionId: 1",
      "length of table: 0", "value to look for: 1", "added mission progress: 1",
      "current Turn: 1",
      // the same again: already queued
      "mission ID: 1", "current Progress: 1", "end Value: 3", "counting up",
      "mission still in progress", "is this a cutscene? false", "missionId: 1",
      "length of table: 1", "value to look for: 1", "found already added progress",
      "current Turn: 1",
      // 3 of 3: the ending replaces the popup
      "mission ID: 1", "current Progress: 3", "end Value: 3", "counting up",
      "mission done, preparing cutscene", "is this a cutscene? true", "missionId: 1",
      "length of table: 1", "value to look for: 1",
      "found already finished mission, removed progress", "length of table: 0",
      "value to look for: E", "added cutscene", "current Turn: 1"};
  EXPECT_EQ(logsSinceMark(), report);

  sim.endTurn();
  mark = sim.journal().size();
  run([&] { utils().cutsceneQueue(); });
  ASSERT_TRUE(sim.settle());
  // The loop logs both counts at the start of each round, so the final pair of zeros is the round
  // that finds nothing and stops.
  const Strings play = {"cutscenes in table: 1", "progresses in table: 0", "cutscene incoming",
                        "playing cutscene now", "play E", "cutscenes in table: 0",
                        "progresses in table: 0"};
  EXPECT_EQ(logsSinceMark(), play);
}

TEST_F(QueueTest, PopupLogLines) {
  start();
  // In turn 0 adding the popup also starts the loop, so the lines of queueing and of playing come
  // from this one call.
  run([&] { utils().addProgressToQueue(2); });
  ASSERT_TRUE(sim.settle());
  const Strings expected = {"length of table: 0", "value to look for: 2",
                            "added mission progress: 2", "current Turn: 0",
                            "cutscenes in table: 0", "progresses in table: 1",
                            "progress incoming", "mission progress to show for missionId: 2",
                            "cutscenes in table: 0", "progresses in table: 0"};
  EXPECT_EQ(logsSinceMark(), expected);
}

}  // namespace
}  // namespace utils_test
