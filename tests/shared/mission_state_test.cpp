// The mission state that no save, turn end or repeated event may lose, on the
// simulated engine: the queue kept in the save, a queue pass that stops when the
// turn passes, missions opened once (and ended at once when their count is met),
// one ending per game, values read back from an older save, things counted once,
// and wave sources that retry when a wave placed nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shared/constants.h"
#include "shared/mission_script.h"
#include "shared/saved_value.h"
#include "shared/text.h"
#include "shared/units.h"
#include "shared/wave_source.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"

namespace {

// Mission 1 counts to 2 and ends by "countDone"; mission 2 is plain. A purchase
// runs the test's next piece of code as a call of the engine.
class StateScript : public MissionScript {
 public:
  explicit StateScript(const engine::EngineInterfaces& e) : MissionScript("StateTest", e) {
    expose("onGameStart", &StateScript::onGameStart);
    // The body is moved out and next is cleared before the call, because a moved-from
    // std::function has unspecified content. A purchase with nothing waiting therefore does
    // nothing, and a body could set next again without it being wiped.
    exposeFunction("run", [this] {
      auto body = std::move(next);
      next = nullptr;
      if (body) body();
    });
    exposeShowCutscenes();
    exposeStandardEndings();
    // These scenes can be found again by name after a resume. The scene "unlisted" is left out,
    // and one test queues it to see the error line.
    addQueueableCutscenes({scene("countDone"), scene("briefing"), victory()});
  }

  void onGameStart() {
    utils.createMissions({{1, true, Text::T_MISSION_CAP_BASE, 100},
                          {2, false, Text::T_MISSION_CAP_AIRFIELD, 50}});
    addShowCutscenesTrigger();
    sm.addOnUnitPurchasedTrigger(-1, "run", "run");
  }

  // Writes "play NAME" when it plays.
  Cutscene scene(const std::string& name) {
    return Cutscene(name, [this, name] { sm.log("play " + name); });
  }
  Cutscene victory() {
    return Cutscene("startVictoryCutscene", [this] {
      // beginEnding returns false once another ending has begun, so a victory that comes after a
      // defeat stops here without its screen.
      if (!beginEnding(Ending::Victory)) return;
      victoryEndGame();
    });
  }

  using MissionScript::beginEnding;
  using MissionScript::openMission;
  using MissionScript::readValue;
  Utils& library() { return utils; }
  engine::ScriptManager& engineOps() { return sm; }

  std::function<void()> next;
};

class MissionState : public ::testing::Test {
 protected:
  MissionState() {
    // The name of a parameterized test contains a slash, as in Test/Case, so the path can be two
    // levels deep and create_directories has to make both.
    std::filesystem::create_directories(folder);
    sim.setSaveFolder(folder.string());
    sim.setMapSize(10, 10);
  }
  ~MissionState() override { std::filesystem::remove_all(folder); }

  // Units a test needs are placed before this call. The mark is set after startGame, so
  // countSinceMark leaves out what the start itself logged.
  void start() {
    sim.load<StateScript>();
    sim.startGame();
    mark = sim.journal().size();
  }
  // The cast is unchecked and valid only after start(), which loads a StateScript. A resume
  // replaces the instance, so a reference kept from before it must not be used.
  StateScript& script() { return *static_cast<StateScript*>(sim.script()); }
  // Runs body as a call from the engine into the current script.
  void run(std::function<void()> body) {
    // The purchase fires the trigger set in onGameStart, which calls the exposed "run" with this
    // body. Tests capture locals by reference and read results right after, so the body has to
    // finish before purchase returns.
    script().next = std::move(body);
    ASSERT_TRUE(sim.purchase(0));
  }
  // A save and resume: the script is a fresh instance afterwards.
  void saveAndResume() {
    ASSERT_TRUE(sim.save("state.save"));
    ASSERT_TRUE(sim.resume("state.save"));
  }
  // Counts the journal entries from mark on that contain text; an entry holding it twice counts
  // once.
  int countSinceMark(const std::string& text) const {
    int n = 0;
    const auto& entries = sim.journal().entries();
    for (std::size_t i = mark; i < entries.size(); ++i) {
      if (std::string(entries[i].text()).find(text) != std::string::npos) ++n;
    }
    return n;
  }

  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("mission_state_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  sim::Simulator sim;
  std::size_t mark = 0;
};

// ---- The queue through a save -------------------------------------------------------------

struct QueuedCase {
  const char* name;
  bool cutscene;
  bool popup;
  bool warning;
};

class QueueThroughSave : public MissionState, public ::testing::WithParamInterface<QueuedCase> {};

// Queued in the computer's turn and saved before player 0's: played at his turn start.
TEST_P(QueueThroughSave, PlaysAtTheNextHumanTurnStartAfterAResume) {
  const QueuedCase& c = GetParam();
  // The id and the headquarters template matter to the warning case, which looks the unit up by id
  // 1 and expects the building text.
  sim::UnitSpec hq;
  hq.id = 1;
  hq.templateId = Units::L_BUILDING_HQ;
  hq.player = 0;
  hq.x = 2;
  hq.y = 2;
  ASSERT_TRUE(sim.placeUnit(hq));
  start();
  sim.endTurn();
  run([&] {
    Utils& u = script().library();
    if (c.cutscene) u.addCutsceneToQueue(script().scene("briefing"));
    if (c.popup) u.addProgressToQueue(2);
  });
  if (c.warning) {
    // The warning remembers the unit attacked; that too must outlive the save.
    run([&] {
      engine::UnitPtr unit = sim.interfaces().unit.getUnitById(1);
      script().library().protectBuildingOrUnit(unit);
    });
  }
  saveAndResume();
  // Moved past the resume so that only what plays in the resumed game is counted; a scene that had
  // played too early would give 0 below.
  mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(countSinceMark("play briefing"), c.cutscene ? 1 : 0);
  EXPECT_EQ(sim.mission(2)->popupsShown, c.popup ? 1 : 0);
  EXPECT_EQ(countSinceMark("T_MISSION_BUILDING_ATTACKED_WARNING"), c.warning ? 1 : 0);
  EXPECT_EQ(countSinceMark("error:"), 0);
}

INSTANTIATE_TEST_SUITE_P(Queued, QueueThroughSave,
                         ::testing::Values(QueuedCase{"ACutscene", true, false, false},
                                           QueuedCase{"APopup", false, true, false},
                                           QueuedCase{"BothInOrder", true, true, false},
                                           QueuedCase{"AnAttackWarning", false, false, true}),
                         test_support::ByName());

TEST_F(MissionState, AnOlderSaveWithoutTheQueueResumesWithAnEmptyQueue) {
  start();
  sim.endTurn();
  // Queued in the computer's turn, so the scene is still waiting when the save is written.
  run([&] { script().library().addCutsceneToQueue(script().scene("briefing")); });
  ASSERT_TRUE(sim.save("state.save"));
  // What a save made before the queue was kept looks like.
  std::string text;
  {
    std::ifstream in(folder / "state.save");
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto at = text.find("\"queuedCutscenes\"");
  // replace throws when given npos, so a save without the key stops the test here with a clear
  // failure.
  ASSERT_NE(at, std::string::npos);
  // Renaming the key keeps the file well formed and the queue's data in place, but under a name
  // the script does not look for.
  text.replace(at, std::string("\"queuedCutscenes\"").size(), "\"somethingElse\"");
  {
    std::ofstream out(folder / "state.save");
    out << text;
  }
  ASSERT_TRUE(sim.resume("state.save"));
  mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(countSinceMark("play briefing"), 0);
  EXPECT_EQ(countSinceMark("error:"), 0);
}

TEST_F(MissionState, ACutsceneTheMapDidNotMakeKnownPlaysButIsReportedAsAnError) {
  start();
  // Queued in player 0's turn, so it plays without an end of turn. Being unlisted costs an error
  // line, not the scene.
  run([&] { script().library().addCutsceneToQueue(script().scene("unlisted")); });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(countSinceMark("play unlisted"), 1);
  EXPECT_EQ(countSinceMark("error: cutscene unlisted is not among the map's queueable cutscenes"), 1);
}

// A pass begun in player 0's turn whose wait outlasts the turn plays nothing in the
// computer's turn; the entry plays at player 0's next turn start.
TEST_F(MissionState, APassThatFindsTheComputersTurnAfterItsWaitLeavesTheEntryQueued) {
  start();
  run([&] { script().library().addCutsceneToQueue(script().scene("briefing")); });
  sim.endTurn();  // before the half second of the pass is over
  sim.runFor(5);
  EXPECT_EQ(countSinceMark("play briefing"), 0);
  // The pass must leave the entry as it was, neither played nor dropped.
  EXPECT_EQ(script().library().queuedCutscenes().size(), 1u);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(countSinceMark("play briefing"), 1);
}

// ---- Opening a mission ----------------------------------------------------------------------

struct OpenCase {
  const char* name;
  int statusBefore;
  int countBefore;  // progress made before the mission opened
  bool opens;
  int statusAfter;
  bool endingPlays;
};

class OpenMission : public MissionState, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenMission, OpensOnlyFromNotStartedKeepsTheCountAndEndsAtOnceWhenMet) {
  const OpenCase& c = GetParam();
  start();
  bool opened = false;
  run([&] {
    engine::ScriptManager& sm = script().engineOps();
    if (c.statusBefore != MissionStatus::NOT_STARTED) sm.setMissionStatus(1, c.statusBefore);
    sm.setMissionProgress(1, c.countBefore);
    // The target is 2, so counts of 2 and 3 are met on opening and 0 and 1 are not.
    opened = script().openMission(1, 2, script().scene("countDone"));
  });
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(opened, c.opens);
  // Stays IN_PROGRESS even when the ending plays, because countDone only writes a log line and
  // does not accomplish the mission.
  EXPECT_EQ(sim.missionStatus(1), c.statusAfter);
  EXPECT_EQ(sim.mission(1)->progress, c.countBefore) << "the count made before is kept";
  EXPECT_EQ(countSinceMark("play countDone"), c.endingPlays ? 1 : 0);
}

// AlreadyOpen has its count met as well, yet plays nothing: the ending comes only with the opening
// itself, so a repeated event cannot play it twice.
INSTANTIATE_TEST_SUITE_P(
    Statuses, OpenMission,
    ::testing::Values(
        OpenCase{"NotStarted", MissionStatus::NOT_STARTED, 0, true, MissionStatus::IN_PROGRESS, false},
        OpenCase{"CountPartlyMade", MissionStatus::NOT_STARTED, 1, true, MissionStatus::IN_PROGRESS, false},
        OpenCase{"CountAlreadyMet", MissionStatus::NOT_STARTED, 2, true, MissionStatus::IN_PROGRESS, true},
        OpenCase{"CountPastTheTarget", MissionStatus::NOT_STARTED, 3, true, MissionStatus::IN_PROGRESS, true},
        OpenCase{"AlreadyAccomplished", MissionStatus::ACCOMPLISHED, 2, false, MissionStatus::ACCOMPLISHED, false},
        OpenCase{"AlreadyFailed", MissionStatus::FAILED, 0, false, MissionStatus::FAILED, false},
        OpenCase{"AlreadyOpen", MissionStatus::IN_PROGRESS, 2, false, MissionStatus::IN_PROGRESS, false}),
    test_support::ByName());

// ---- One ending per game --------------------------------------------------------------------

enum class Step { Victory, Defeat, Pause, SaveAndResume };

struct EndingCase {
  const char* name;
  std::vector<Step> steps;
  bool won;
  int failedScreens;
};

class OneEnding : public MissionState, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(OneEnding, TheFirstEndingToStartHolds) {
  const EndingCase& c = GetParam();
  start();
  for (Step s : c.steps) {
    switch (s) {
      // Goes through the queue, so the victory has not begun when this step returns. Unless a
      // Pause follows, a Defeat step comes first and holds.
      case Step::Victory: run([&] { script().library().addCutsceneToQueue(script().victory()); }); break;
      case Step::Defeat: run([&] { script().transitionToFail(); }); break;
      case Step::Pause: sim.runFor(1); break;  // an ending begun is under way
      case Step::SaveAndResume:
        ASSERT_TRUE(sim.settle());
        saveAndResume();
        break;
    }
  }
  // Two turn ends pass through the computer's turn and back to player 0, so an ending still
  // waiting for his turn gets to show.
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_EQ(countSinceMark("displaySubtitle T_MISSION_FAILED"), c.failedScreens);
  EXPECT_EQ(countSinceMark("displaySubtitle T_MISSION_VICTORY"), c.won ? 1 : 0);
}

// In DefeatSavedThenVictory the victory meets a fresh script, so only the save can tell it that a
// defeat has begun.
INSTANTIATE_TEST_SUITE_P(
    Orders, OneEnding,
    ::testing::Values(
        EndingCase{"VictoryThenDefeat", {Step::Victory, Step::Pause, Step::Defeat}, true, 0},
        EndingCase{"DefeatWhileTheVictoryWaitsInTheQueue", {Step::Victory, Step::Defeat}, false, 1},
        EndingCase{"DefeatThenVictory", {Step::Defeat, Step::Victory}, false, 1},
        EndingCase{"DefeatTwice", {Step::Defeat, Step::Defeat}, false, 1},
        EndingCase{"DefeatSavedThenVictory", {Step::Defeat, Step::SaveAndResume, Step::Victory}, false, 1}),
    test_support::ByName());

TEST_F(MissionState, ALaterEndingIsLoggedAndIgnored) {
  start();
  run([&] {
    // Both calls are in one body, so the second comes before any screen has played. It must leave
    // one log line and not ask for missionFailed again.
    script().transitionToFail();
    script().transitionToFail();
  });
  EXPECT_EQ(countSinceMark("defeat ignored: the defeat has started"), 1);
  EXPECT_EQ(countSinceMark("runForPlayer 0 missionFailed"), 1);
}

// ---- Saved values ---------------------------------------------------------------------------

TEST_F(MissionState, AKeyOfOurOwnMissingFromAnOlderSaveReadsAsItsStartingValue) {
  start();
  run([&] {
    engine::ScriptManager& sm = script().engineOps();
    Saved<bool> shown(sm, "cutsceneShown", false);
    EXPECT_FALSE(shown.get()) << "-1 read as a boolean would be true";
    EXPECT_FALSE(script().readValue<bool>("neverWritten", false));
    EXPECT_EQ(script().readValue<int>("neverWritten", 4), 4);
    // A stored false must win over the default of true, so a missing key is told apart from a
    // written false.
    sm.storeToDict("writtenFalse", engine::DictValue(false));
    EXPECT_FALSE(script().readValue<bool>("writtenFalse", true));
  });
}

struct RangeCase {
  const char* name;
  int stored;
  int read;
  bool logged;
};

class SavedRangeRead : public MissionState, public ::testing::WithParamInterface<RangeCase> {};

// The range is 1 to 6 with a starting value of 1. A stored 0 is raised to 1 and 99 is lowered to
// 6, each with one log line, while 3 passes unchanged.
TEST_P(SavedRangeRead, AValueOutsideItsRangeIsLoggedAndClamped) {
  const RangeCase& c = GetParam();
  start();
  run([&] {
    engine::ScriptManager& sm = script().engineOps();
    sm.storeToDict("waypointCounter", engine::DictValue(c.stored));
    Saved<int> counter(sm, "waypointCounter", 1, SavedRange{1, 6});
    EXPECT_EQ(counter.get(), c.read);
  });
  EXPECT_EQ(countSinceMark("saved value waypointCounter out of range"), c.logged ? 1 : 0);
}

// NeverWritten stores a real -1, which reads the same as a missing key: the starting value 1 comes
// back without a log line, although -1 lies below the range.
INSTANTIATE_TEST_SUITE_P(Values, SavedRangeRead,
                         ::testing::Values(RangeCase{"Inside", 3, 3, false},
                                           RangeCase{"Below", 0, 1, true},
                                           RangeCase{"Above", 99, 6, true},
                                           RangeCase{"NeverWritten", -1, 1, false}),
                         test_support::ByName());

TEST_F(MissionState, AThingReportedSeveralTimesCountsOnceThroughASave) {
  start();
  run([&] {
    CountedOnce bunkers(script().engineOps(), "clearedBunkerIds");
    EXPECT_TRUE(bunkers.add(7));   // cleared
    EXPECT_FALSE(bunkers.add(7));  // then destroyed
    EXPECT_TRUE(bunkers.add(9));
  });
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  run([&] {
    CountedOnce bunkers(script().engineOps(), "clearedBunkerIds");
    // A new object in a fresh script must still know ids 7 and 9 from the save, so 9 is refused
    // and the count stays 2.
    EXPECT_FALSE(bunkers.add(9));  // captured again after the save
    EXPECT_EQ(bunkers.count(), 2);
  });
}

// ---- Wave sources ---------------------------------------------------------------------------

struct WaveCase {
  const char* name;
  int placed;      // units the wave placed
  bool alive;      // out afterwards
  int nextDueRound;
};

class Waves : public MissionState, public ::testing::WithParamInterface<WaveCase> {};

// With an interval of 3, a source started in round 0 is not due in round 2, and the wave is tried
// in round 3. If it placed nothing, the source is not alive and is due again in round 6, not in
// round 5. If it placed 2 units, round 6 is not due either, since the wave is still out; ending it
// in round 5 makes round 8 due, 5 + 3.
TEST_P(Waves, AWaveCountsOnlyUnitsPlacedAndANullWaveTriesAgainAnIntervalLater) {
  const WaveCase& c = GetParam();
  start();
  run([&] {
    WaveSource west(script().engineOps(), "westActive", "westAlive", "westRound");
    west.store();
    west.start(0);
    EXPECT_FALSE(west.due(2, 3));
    EXPECT_EQ(west.trySpawn(3, 3, [&] { return c.placed; }), c.placed);
    EXPECT_EQ(west.alive(), c.alive);
    EXPECT_FALSE(west.due(c.nextDueRound - 1, 3));
    EXPECT_EQ(west.due(c.nextDueRound, 3), !c.alive);
    if (c.alive) {
      west.waveEnded(5);
      EXPECT_TRUE(west.due(8, 3));
    }
    // Stopping overrides the interval: even round 100 is not due.
    west.stop();
    EXPECT_FALSE(west.due(100, 3));
  });
}

INSTANTIATE_TEST_SUITE_P(Placed, Waves,
                         ::testing::Values(WaveCase{"NothingPlaced", 0, false, 6},
                                           WaveCase{"SomePlaced", 2, true, 6}),
                         test_support::ByName());

TEST_F(MissionState, AWaveSourceIsReadBackAfterAResume) {
  start();
  run([&] {
    WaveSource east(script().engineOps(), "eastActive", "eastAlive", "eastRound");
    east.store();
    east.start(1);
    east.waveSent(3, 4);
  });
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  run([&] {
    // Neither store nor start is called here, so the values checked can only come from the save.
    WaveSource east(script().engineOps(), "eastActive", "eastAlive", "eastRound");
    EXPECT_TRUE(east.active());
    EXPECT_TRUE(east.alive());
    EXPECT_EQ(east.roundOfLastWave(), 4);
  });
}

}  // namespace
