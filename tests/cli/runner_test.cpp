// mission-sim in-process: a tiny map of this test's own, scenarios that pass
// and fail, bad input of every kind, and --resume-each-turn catching a map
// that forgets its state through a save.
#include "cli/runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/app.h"
#include "engine/map_script.h"
#include "shared/constants.h"
#include "tests/support/scenario_run.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Two enemy kills win. Each turn of player 0 opens with a short cutscene, so
// a save at the turn start has to wait for it. The kill count lives in a
// member and in the save dictionary; `loadsValues` false makes the map forget
// it on resume, the fault --resume-each-turn exists to find.
class CounterMap : public engine::MapScript {
 public:
  CounterMap(const engine::EngineInterfaces& e, bool loadsValues)
      : MapScript("Test_Counter", e), loadsValues_(loadsValues) {
    expose("onGameStart", &CounterMap::onGameStart);
    expose("loadValues", &CounterMap::loadValues);
    expose("onEnemyDestroyed", &CounterMap::onEnemyDestroyed);
    expose("onTurnStart", &CounterMap::onTurnStart);
  }

  void onGameStart() {
    sm.createMission(1, true, "T_KILL_TWO");
    sm.setMissionStatus(1, MissionStatus::IN_PROGRESS);
    sm.setMaxMissionProgress(1, 2);
    sm.addOnUnitDestroyedTrigger(1, -1, -1, "onEnemyDestroyed", "kills");
    sm.addOnTurnStartTrigger(0, -1, -1, "onTurnStart", "turns");
    sm.addOnGameResumeTrigger("loadValues", "resume", false);
    sm.displaySubtitle("T_HELLO");
  }
  void loadValues() {
    if (loadsValues_ && !sm.readFromDict("kills").isUnset()) kills_ = sm.readFromDict("kills").asInt();
  }
  void onEnemyDestroyed() {
    ++kills_;
    sm.storeToDict("kills", kills_);
    sm.setMissionProgress(1, kills_);
    if (kills_ == 2) {
      sm.setMissionStatus(1, MissionStatus::ACCOMPLISHED);
      sm.endGame();
    }
  }
  void onTurnStart(int, int turn) {
    sm.startCutscene();
    sm.wait(5);
    sm.stopCutscene();
    sm.log("turn " + std::to_string(turn) + " briefed");
  }

 private:
  bool loadsValues_;
  int kills_ = 0;
};

engine::MapRegistry testMaps() {
  engine::MapRegistry maps;
  maps.add("Test_Counter", [](const engine::EngineInterfaces& e) {
    return std::make_unique<CounterMap>(e, true);
  });
  maps.add("Test_Forgetful", [](const engine::EngineInterfaces& e) {
    return std::make_unique<CounterMap>(e, false);
  });
  return maps;
}

// A kill in turn 0, one more in turn 2: victory. Line numbers matter below.
constexpr const char* kPlaythrough = R"(size 10 10
unit 1 L_INFANTRY_MG player 0 squad 1 at 1 1
unit 10 X_INFANTRY_MG player 1 squad 5 at 5 5
unit 11 X_INFANTRY_MG player 1 squad 5 at 6 5
start
expect cutscene on
settle
expect cutscene off
expect log turn 0 briefed
expect subtitle T_HELLO
destroy 10
expect mission 1 IN_PROGRESS 1/2
expect dict kills 1
end-turn 2
settle
expect log turn 2 briefed
destroy @6,5
expect squad 5 0
expect mission 1 ACCOMPLISHED 2/2
expect subtitle T_HELLO
expect over victory
)";

class MissionSimRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("mission-sim-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // What the run printed stays in out_ and err_.
  int run(std::vector<std::string> args) {
    auto result = test_support::runMissionSim(std::move(args), maps_);
    out_ = std::move(result.out);
    err_ = std::move(result.err);
    return result.status;
  }

  std::filesystem::path dir_;
  engine::MapRegistry maps_ = testMaps();
  std::string out_, err_;
};

TEST_F(MissionSimRun, PlaysToVictoryPrintingTheJournalAndASummary) {
  std::string scn = write("win.scn", kPlaythrough);
  ASSERT_EQ(run({"play", "Test_Counter", scn}), cli::kAllHeld) << out_ << err_;
  std::string out = out_;
  EXPECT_THAT(out, HasSubstr("displaySubtitle T_HELLO"));
  EXPECT_THAT(out, HasSubstr("t2 r1]"));  // journal lines carry turn and round
  EXPECT_THAT(out, HasSubstr("mission 1 primary   T_KILL_TWO ACCOMPLISHED 2/2"));
  EXPECT_THAT(out, HasSubstr("outcome: victory"));
  EXPECT_THAT(out, HasSubstr("expectations: 11 held, 0 failed"));

  ASSERT_EQ(run({"play", "--quiet", "Test_Counter", scn}), cli::kAllHeld);
  EXPECT_THAT(out_, Not(HasSubstr("displaySubtitle")));
  EXPECT_THAT(out_, HasSubstr("expectations: 11 held, 0 failed"));
}

TEST_F(MissionSimRun, ReportsAFailedCheckAndAnImpossibleEventByLineAndGoesOn) {
  std::string scn = write("fail.scn", R"(unit 1 L_INFANTRY_MG player 0 at 1 1
unit 10 X_INFANTRY_MG player 1 at 5 5
start
settle
expect mission 1 ACCOMPLISHED
move 1 5 5
destroy 77
expect unit 1 at 1 1
expect running
)");
  EXPECT_EQ(run({"play", "-q", "Test_Counter", scn}), cli::kExpectationFailed);
  std::string out = out_;
  EXPECT_THAT(out, HasSubstr(scn + ":5: expect mission 1 ACCOMPLISHED: expected mission 1 "
                                   "ACCOMPLISHED, found IN_PROGRESS"));
  EXPECT_THAT(out, HasSubstr(scn + ":6: move 1 5 5: cannot happen: "));
  EXPECT_THAT(out, HasSubstr(scn + ":7: destroy 77: cannot happen: unit 77 is not on the map"));
  EXPECT_THAT(out, HasSubstr("expectations: 2 held, 1 failed; 2 event(s) could not happen"));
}

// A report of tab-joined pieces, checked word by word; the report belongs to
// the loaded script, so a resume starts it afresh.
TEST_F(MissionSimRun, BalanceReportsReachTheLogAndExpectLogReadsTheirTabsAsSpaces) {
  std::string scn = write("balance.scn", R"(unit 1 L_INFANTRY_MG player 0 at 1 1
unit 10 X_INFANTRY_MG player 1 squad 5 at 5 5
start
balance army
expect log _____DMG P: 250 = 65 % E: 250 = 67 %
expect log Number of player units: 1 / Number of enemy units: 1
expect log _____DMG P: 251
balance squad 5
expect log _____NUMBER_OF_UNITS_IN_SQUAD 5 : 1
expect log _____DMG 250 = 100 %
save mid.save
resume mid.save
balance squad 5
expect log _____DMG 250 = 0 %
)");
  EXPECT_EQ(run({"play", "Test_Counter", scn}), cli::kExpectationFailed);
  EXPECT_THAT(out_, HasSubstr("> balance army"));
  EXPECT_THAT(out_, HasSubstr("> balance squad 5"));
  EXPECT_THAT(out_, HasSubstr(scn + ":7: expect log _____DMG P: 251: expected"));
  EXPECT_THAT(out_, HasSubstr("expectations: 5 held, 1 failed"));
}

TEST_F(MissionSimRun, PlaysReturnFireAndADisarmedMine) {
  std::string scn = write("fire.scn", R"(unit 1 L_TANK_DESTROYER player 0 at 1 1
unit 2 X_INFANTRY_MG player 1 at 2 1
mine 5 N_MINE_LAND player 1 at 4 4
start
attack 1 2 damage 10 counter 100
expect unit 1 gone
expect unit 2 at 2 1
mine-disarmed 0 @4,4
expect unit 5 gone
mine-disarmed 0 5
)");
  EXPECT_EQ(run({"play", "-q", "Test_Counter", scn}), cli::kExpectationFailed);
  EXPECT_THAT(out_, HasSubstr("expectations: 3 held, 0 failed; 1 event(s) could not happen"));
  EXPECT_THAT(out_, HasSubstr(scn + ":10: mine-disarmed 0 5: cannot happen: unit 5 is not on the map"));
}

// Map_L1_1 leaves a call waiting at each of the player's turn starts; with the
// clock standing still they pile up until the bound stops the run, whether
// the scenario allows errors or not.
TEST_F(MissionSimRun, AScriptThatRunsAwayStopsTheRunWithStatusOne) {
  for (std::string setUp : {"", "allow errors\n"}) {
    SCOPED_TRACE(setUp);
    std::string scn = write("long.scn", setUp + "start\nend-turn 100000\nexpect running\n");
    const std::string line = setUp.empty() ? ":2:" : ":3:";
    auto result = test_support::runMissionSim({"play", "-q", "Map_L1_1", scn}, maps::allMaps());
    EXPECT_EQ(result.status, cli::kExpectationFailed) << result.output();
    EXPECT_THAT(result.out, HasSubstr(scn + line + " end-turn 100000: the run stops: more than 10000 calls "
                                                   "waiting at once"));
    EXPECT_THAT(result.out, HasSubstr("expectations: 0 held, 0 failed"));  // the check never ran
    EXPECT_THAT(result.out, HasSubstr("script errors in the journal: 1 (the run halted)"));
  }
}

TEST_F(MissionSimRun, RefusesBadInputWithStatusTwo) {
  std::string good = write("good.scn", "start\n");
  std::string garbage = write("garbage.save", "{ not json");
  const std::string fifo = (dir_ / "fifo.scn").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = write("big.scn", "start\n");
  std::filesystem::resize_file(big, cli::kMaxScenarioBytes + 1);  // sparse: nothing written
  struct Case {
    std::vector<std::string> args;
    std::string message;  // in the error output
  } cases[] = {
      {{"play", "Map_Nowhere", good}, "unknown map 'Map_Nowhere'"},
      {{"play"}, "MAP"},
      {{"play", "Test_Counter", good, "--fast"}, "--fast"},
      {{"fly"}, "subcommand is required"},
      {{"play", "Test_Counter", (dir_ / "missing.scn").string()}, "missing.scn: cannot read"},
      {{"play", "Test_Counter", write("bad.scn", "start\nwait\n")}, "bad.scn:2: wait: missing SECONDS"},
      {{"play", "Test_Counter", write("other.scn", "map Test_Forgetful\nstart\n")},
       "other.scn:1: map: the scenario is for 'Test_Forgetful', not 'Test_Counter'"},
      {{"play", "Test_Counter", write("resume.scn", "start\nresume " + garbage + "\nexpect running\n")},
       "resume.scn:2: resume: "},
      {{"play", "Test_Counter", write("unsaved.scn", "start\nresume mid.save\n")},
       "unsaved.scn:2: resume: no earlier save writes 'mid.save'"},
      {{"play", "Test_Counter", write("nomap.scn", "map Map_Nowhere\nstart\n")},
       "nomap.scn:1: map: unknown map 'Map_Nowhere'"},
      {{"play", "Test_Counter", dir_.string()}, "cannot read the scenario file: it is a folder"},
      {{"play", "Test_Counter", write("clash.scn", "unit 1 L_INFANTRY_MG player 0 at 1 1\nmine 2 "
                                                   "X_INFANTRY_MG player 1 at 70 1\nstart\n")},
       "clash.scn:2: mine: tile 70,1 is off the 64x64 map"},
      // Only a regular file is read, and only up to its bound: nothing blocks or runs out of memory.
      {{"play", "Test_Counter", "/dev/zero"}, "/dev/zero: cannot read the scenario file: it is not a regular file"},
      {{"play", "Test_Counter", fifo}, fifo + ": cannot read the scenario file: it is not a regular file"},
      {{"play", "Test_Counter", big}, big + ": cannot read the scenario file: it is larger than 64 MiB"},
      {{"play", "Test_Counter", write("fiforesume.scn", "start\nresume " + fifo + "\n")},
       "fiforesume.scn:2: resume: cannot resume from " + fifo + ": it is not a regular file"},
      {{"play", "Test_Counter", write("huge.scn", "size 5000 5000\nstart\n")},
       "huge.scn:1: size: W: expected 1 to 4096, found '5000'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), cli::kBadInput) << c.args.front() << " " << c.message;
    EXPECT_THAT(err_, HasSubstr(c.message)) << out_;
    EXPECT_EQ(out_, "") << c.message;  // refused before anything ran
  }
}

// Events that mean nothing are reported by line and the run goes on (status 1);
// a counter at its limit stops the run there (status 1); amounts stay finite.
TEST_F(MissionSimRun, ReportsMeaninglessEventsAndStopsAtALimit) {
  const std::string fifo = (dir_ / "fifo.save").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string units = "unit 1 L_INFANTRY_MG player 0 at 1 1\nunit 2 L_TANK_MEDIUM_SHERMAN player 0 at 3 3\n"
                            "unit 3 X_INFANTRY_MG player 1 at 5 5\nunit 4 L_TRUCK_SUPPLY player 0 at 7 7\nstart\n";
  struct Case {
    const char* name;
    std::string commands;  // after the units and start, from line 6
    int status;
    std::string message;  // in the output
  } cases[] = {
      {"OccupyItself", "occupy 1 1\n", cli::kExpectationFailed,
       ":6: occupy 1 1: cannot happen: unit 1 cannot go inside itself"},
      {"OccupyATank", "occupy 2 1\nexpect unit 1 at 1 1\n", cli::kExpectationFailed,
       ":6: occupy 2 1: cannot happen: unit 2 holds no units"},
      {"AttackItself", "attack 3 3 damage 200\nexpect unit 3 hp 100\n", cli::kExpectationFailed,
       ":6: attack 3 3 damage 200: cannot happen: unit 3 cannot attack itself"},
      {"CaptureItself", "capture 3 3\nexpect unit 3 player 1\n", cli::kExpectationFailed,
       ":6: capture 3 3: cannot happen: unit 3 cannot capture itself"},
      {"SaveOntoAFifo", "save " + fifo + "\n", cli::kExpectationFailed,
       ": cannot happen: cannot write save file " + fifo + ": it is not a regular file"},
      {"SupplyPastTheLargestNumber",
       "supply 4 1 1e308\nsupply 4 1 1e308\nsave s.save\nresume s.save\nexpect unit 1 supply 1.7976931348623157e308\n",
       cli::kAllHeld, "expectations: 1 held, 0 failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run({"play", "-q", "Test_Counter", write(std::string(c.name) + ".scn", units + c.commands)}), c.status)
        << out_ << err_;
    EXPECT_THAT(out_, HasSubstr(c.message));
  }
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  const std::string last = write("last.scn", "first-spawn-id 2147483647\nstart\nbuild 0 L_INFANTRY_MG 1 1\n"
                                             "expect running\n");
  EXPECT_EQ(run({"play", "-q", "Test_Counter", last}), cli::kExpectationFailed) << out_;
  EXPECT_THAT(out_, HasSubstr(last + ":3: build 0 L_INFANTRY_MG 1 1: the run stops: no unit id left"));
  EXPECT_THAT(out_, HasSubstr("expectations: 0 held, 0 failed"));  // the check never ran
}

// A run as long as end-turn 100000000 on a map whose waits do not pile up
// stops once its journal is full, instead of growing without bound.
TEST_F(MissionSimRun, AnEndlessRunStopsAtTheJournalsBound) {
  std::string scn = write("endless.scn", "start\nend-turn 100000000\nexpect running\n");
  auto result = test_support::runMissionSim({"play", "-q", "PvP_1vs1", scn}, maps::allMaps());
  EXPECT_EQ(result.status, cli::kExpectationFailed) << result.output();
  EXPECT_THAT(result.out, HasSubstr(scn + ":2: end-turn 100000000: the run stops: the journal holds more than 128 MiB"));
}

TEST_F(MissionSimRun, ListsMapsAndDocumentsTheCommands) {
  EXPECT_EQ(run({"list"}), 0);
  EXPECT_EQ(out_, "Test_Counter\nTest_Forgetful\n");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_THAT(out_, HasSubstr("expect mission ID STATUS [PROGRESS/MAX]"));
  // Every check and set-up the language has is named in the help.
  for (const char* name : {"mouse on|off", "template TEMPLATE", "form TEMPLATE OTHER", "random V V",
                           "allow errors", "switch UNIT", "expect not", "expect log-count", "expect called",
                           "expect unit UNIT FIELD VALUE", "expect component", "expect button", "expect ability ",
                           "expect highlight", "expect end-turn", "expect ability-menu", "expect tile",
                           "expect finger", "expect pad-prompt", "expect fog", "expect black-fog", "expect storm",
                           "expect order ", "expect xp", "expect progress", "expect trigger", "expect dict KEY empty",
                           "airstrike PLAYER X Y HITS [ABILITY]", "supply SUPPLIER UNIT [N]", "[attacks N]"}) {
    EXPECT_THAT(out_, HasSubstr(name));
  }
  EXPECT_EQ(run({"play", "--help"}), 0);
  EXPECT_THAT(out_, HasSubstr("--resume-each-turn"));
}

TEST_F(MissionSimRun, ResumeEachTurnKeepsTheStateOfAMapThatLoadsItsValues) {
  std::string scn = write("win.scn", kPlaythrough);
  EXPECT_EQ(run({"play", "Test_Counter", scn, "--resume-each-turn"}), cli::kAllHeld)
      << out_ << err_;
  // The map that forgets passes a plain run and fails once resumed each turn.
  std::string forgetful = write("forgetful.scn", kPlaythrough);
  EXPECT_EQ(run({"play", "Test_Forgetful", forgetful, "-q"}), cli::kAllHeld) << out_;
  EXPECT_EQ(run({"play", "Test_Forgetful", forgetful, "-q", "--resume-each-turn"}),
            cli::kExpectationFailed);
  EXPECT_THAT(out_, HasSubstr(forgetful + ":19: expect mission 1 ACCOMPLISHED 2/2: expected "
                                                "mission 1 ACCOMPLISHED 2/2, found IN_PROGRESS 1/2"));
}

TEST_F(MissionSimRun, ResumeEachTurnSavesWhenTheTurnStartStopsWaitingNotAtTheCommandsEnd) {
  // The briefing of turn 0 waits 5 s: the save belongs at 5 s, inside the wait.
  std::string scn = write("long.scn", "start\nwait 100\nexpect log turn 0 briefed\n");
  ASSERT_EQ(run({"play", "Test_Counter", scn, "--resume-each-turn"}), cli::kAllHeld) << out_ << err_;
  EXPECT_THAT(out_, HasSubstr("5.00 t0 r0] > save ")) << out_;
  EXPECT_THAT(out_, Not(HasSubstr("100.00 t0 r0] > save "))) << out_;
  // The wait is one command, printed once, though the save came inside it.
  std::size_t waits = 0;
  for (std::size_t at = out_.find("] > wait"); at != std::string::npos; at = out_.find("] > wait", at + 1))
    ++waits;
  EXPECT_EQ(waits, 1u) << out_;
  EXPECT_THAT(out_, HasSubstr("0.00 t0 r0] > wait 100\n")) << out_;
}

TEST_F(MissionSimRun, ResumeEachTurnPrintsTheSameJournalEveryRun) {
  // Each run saves in a fresh temporary folder; the journal names the save as
  // the run's own, so two runs print the same bytes.
  std::string scn = write("again.scn", kPlaythrough);
  ASSERT_EQ(run({"play", "Test_Counter", scn, "--resume-each-turn"}), cli::kAllHeld) << out_ << err_;
  const std::string first = out_;
  EXPECT_THAT(first, HasSubstr("5.00 t0 r0] > save each-turn/turn-0.save (0 waits dropped)"));
  EXPECT_THAT(first, HasSubstr("> resume each-turn/turn-2.save (0 waits dropped)"));
  // Also where the computer's turn has ended and player 0's has not begun.
  EXPECT_THAT(first, HasSubstr("> save each-turn/turn-2-before-start.save (0 waits dropped)"));
  ASSERT_EQ(run({"play", "Test_Counter", scn, "--resume-each-turn"}), cli::kAllHeld) << out_ << err_;
  EXPECT_EQ(out_, first);
}

TEST_F(MissionSimRun, SaveAndResumeInAScenarioUseTheRunsOwnFolder) {
  std::string scn = write("save.scn", R"(unit 10 X_INFANTRY_MG player 1 at 5 5
unit 11 X_INFANTRY_MG player 1 at 6 5
start
settle
destroy 10
save mid.save
resume mid.save
destroy 11
expect over victory
)");
  EXPECT_EQ(run({"play", "-q", "Test_Counter", scn}), cli::kAllHeld) << out_ << err_;
  // The save of each turn goes elsewhere: it does not replace the scenario's own.
  std::string named = write("named.scn", R"(unit 10 X_INFANTRY_MG player 1 at 5 5
start
settle
save turn-2.save
end-turn 2
settle
destroy 10
resume turn-2.save
expect dict kills -1
expect unit 10 at 5 5
)");
  EXPECT_EQ(run({"play", "-q", "Test_Counter", named, "--resume-each-turn"}), cli::kAllHeld)
      << out_ << err_;
  EXPECT_FALSE(std::filesystem::exists("mid.save"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "mid.save"));
}

}  // namespace
