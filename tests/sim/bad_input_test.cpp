// Input from outside the script that means nothing: refused with a reason and
// no change, or taken soundly. Set-up, events, faults of a script the engine
// refuses, the journal's bounds, save files that are no regular files, and
// the tile index the lookups use.
#include <gmock/gmock.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/constants.h"
#include "shared/units.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/case_names.h"

namespace sim_test {
namespace {

using ::testing::HasSubstr;

// ---- Set-up and events ----------------------------------------------------------------------

struct Refused {
  const char* name;
  // Called once with the fixture's simulator after the game has started. The result must convert
  // to false and carry its reason in `error`.
  std::function<sim::Outcome(sim::Simulator&)> attempt;
  // Matched as a substring, so the full message may say more around it.
  const char* reason;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
[[maybe_unused]] void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

// The world of every case: an infantry unit (1), a tank (2), a bunker (3), an
// enemy (4), then the game started.
class RefusedInput : public SimTest, public ::testing::WithParamInterface<Refused> {
 protected:
  // The base set-up runs first because unit() works on the simulator it owns. The four units stand
  // on separate tiles, and the cases refer to them by these ids.
  void SetUp() override {
    SimTest::SetUp();
    unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
    unit(2, Units::L_TANK_MEDIUM_SHERMAN, 0, 4, 4);
    unit(3, Units::N_EMPLACEMENT_BUNKER, 0, 6, 6);
    unit(4, Units::X_INFANTRY_MG, 1, 8, 8);
  }
};

// Runs the attempt once, then compares the world with what it was: the unit count, unit 1's tile
// and carrier, the map width and the running state. One set of checks serves every case, so a new
// case needs only a call and a reason.
TEST_P(RefusedInput, IsRefusedWithItsReasonAndChangesNothing) {
  // The set-up calls, such as setMapSize and placeUnit, are therefore tried on a started game, yet
  // the reason expected is the one about the bad argument.
  start();
  // Counted after the start, so the comparison below sees only what the attempt itself added or
  // removed.
  const std::size_t units = sim.world().units.size();
  const sim::Outcome o = GetParam().attempt(sim);
  EXPECT_FALSE(o);
  EXPECT_THAT(o.error, HasSubstr(GetParam().reason));
  EXPECT_EQ(sim.world().units.size(), units);
  // Compares record pointers, so the lookup by tile and the lookup by id must give the very same
  // unit.
  EXPECT_EQ(sim.unitAt(2, 2), sim.unit(1));  // still on the map, inside nothing
  EXPECT_EQ(sim.unit(1)->carrier, -1);
  // 30 is the width the fixture's map has here. A refused 5000 by 5000 or 0 by 10 must leave it.
  EXPECT_EQ(sim.world().width, 30);
  EXPECT_FALSE(sim.halted());
}

// The placing cases use id 7 and tile 9,9, which no unit of the fixture has, so the bad argument
// is the one thing wrong with the call. Player 2 is the first number past the two allowed, and
// 5000 and 999 name no template.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInput,
    ::testing::Values(
        Refused{"MapOf5000By5000", [](sim::Simulator& s) { return s.setMapSize(5000, 5000); }, "each side is 1 to 4096"},
        Refused{"MapOfNoWidth", [](sim::Simulator& s) { return s.setMapSize(0, 10); }, "each side is 1 to 4096"},
        Refused{"ThirdPlayer",
                [](sim::Simulator& s) { return s.placeUnit(test_support::unit(7, Units::L_INFANTRY_MG, 2, 0, 9, 9)); },
                "players are 0 and 1"},
        Refused{"UnknownTemplate",
                [](sim::Simulator& s) { return s.placeUnit(test_support::unit(7, 5000, 0, 0, 9, 9)); },
                "no known template"},
        Refused{"MineOfAnInfantryTemplate",
                [](sim::Simulator& s) { return s.placeMine(test_support::unit(7, Units::L_INFANTRY_MG, 1, 0, 9, 9)); },
                "no mine template"},
        Refused{"HealthNotANumber",
                [](sim::Simulator& s) {
                  // The rest of the spec is valid. NaN compares false with every number, so a
                  // check written only as "below the minimum or above the maximum" would let it
                  // through.
                  sim::UnitSpec u = test_support::unit(7, Units::L_INFANTRY_MG, 0, 0, 9, 9);
                  u.health = std::nan("");
                  return s.placeUnit(u);
                },
                "not a finite number"},
        Refused{"OccupyItself", [](sim::Simulator& s) { return s.occupy(1, 1); }, "cannot go inside itself"},
        Refused{"OccupyATank", [](sim::Simulator& s) { return s.occupy(2, 1); }, "unit 2 holds no units"},
        Refused{"AttackItself", [](sim::Simulator& s) { return s.attack(1, 1, 50.0); }, "cannot attack itself"},
        Refused{"CaptureItself", [](sim::Simulator& s) { return s.capture(4, 4); }, "cannot capture itself"},
        Refused{"BuildOfAThirdPlayer", [](sim::Simulator& s) { return s.build(2, Units::L_INFANTRY_MG, 9, 9); },
                "a unit is of player 0 or 1"},
        Refused{"BuildOfAnUnknownTemplate", [](sim::Simulator& s) { return s.build(0, 5000, 9, 9); },
                "a known template"},
        Refused{"DropOfAMine", [](sim::Simulator& s) { return s.drop(0, Units::N_MINE_LAND, 9, 9, 9, 9); },
                "not a mine"},
        Refused{"SwitchIntoAMine",
                [](sim::Simulator& s) { return s.switchUnit(1, Units::N_MINE_LAND); }, "no other form"},
        Refused{"SwitchIntoAnUnknownTemplate", [](sim::Simulator& s) { return s.switchUnit(1, 999); },
                "no other form"}),
    test_support::ByName());

// Taken soundly: a unit placed with a mine template is a mine; amounts stay finite.
TEST_F(SimTest, AMineTemplatePlacedAsAUnitIsAMineAndAmountsStayFinite) {
  // Goes through placeUnit on purpose, not placeMine: the template alone must decide that the
  // record is a mine.
  ASSERT_TRUE(sim.placeUnit(test_support::unit(1, Units::N_MINE_LAND, 1, 0, 3, 3)));
  unit(2, Units::L_INFANTRY_MG, 0, 3, 3);  // the unit layer is free
  unit(3, Units::L_TRUCK_SUPPLY, 0, 5, 5);
  start();
  EXPECT_TRUE(sim.unit(1)->mine);
  EXPECT_EQ(sim.unitAt(3, 3), sim.unit(2));
  // The second supply is the one that matters: DBL_MAX + DBL_MAX is infinity in double arithmetic,
  // so the amount has to be held at DBL_MAX.
  ASSERT_TRUE(sim.supply(3, 2, DBL_MAX));
  ASSERT_TRUE(sim.supply(3, 2, DBL_MAX));
  EXPECT_EQ(sim.unit(2)->supply, DBL_MAX);
  ASSERT_TRUE(sim.setUnitField(2, sim::UnitField::Health, DBL_MAX));
  // Negative damage raises health. DBL_MAX minus -DBL_MAX would be infinity, so this tries the
  // same limit by way of a subtraction.
  ASSERT_TRUE(sim.attack(3, 2, -DBL_MAX));
  EXPECT_EQ(sim.unit(2)->health, DBL_MAX);
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sim_bad_input_" + std::to_string(::getpid()) + ".json")).string();
  // The save has to write the largest double with enough digits to read back as the same value,
  // since the check after the resume is for equality.
  ASSERT_TRUE(sim.save(path));
  sim::Outcome r = sim.resume(path);
  // Removed before the result is asserted, because a failing ASSERT returns at once and would
  // leave the file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(sim.unit(2)->supply, DBL_MAX);
}

// ---- Faults of a script the engine refuses ------------------------------------------------

struct ScriptFault {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*call)(engine::ScriptManager& sm);
  // For an error this must be in the last error journaled; for an operation it may stand anywhere
  // in the journal.
  const char* journaled;  // in the journal
  bool isError;           // journaled as an error (else as an operation)
};
class RefusedScriptFault : public SimTest, public ::testing::WithParamInterface<ScriptFault> {};

// Makes one faulty call from inside a script call, then checks three things: the fault is
// journaled, the mission, units and schedule are as before, and the game can still be saved and
// resumed.
TEST_P(RefusedScriptFault, IsJournaledAndLeavesAResumableGame) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.createMission(1, true, "T_M1");
  });
  const ScriptFault& c = GetParam();
  inCall(c.call);
  // The empty check comes first because back() on an empty vector is undefined.
  const bool journaled = c.isError ? !errors().empty() && errors().back().find(c.journaled) != std::string::npos
                                   : sim.journal().contains(c.journaled);
  EXPECT_TRUE(journaled) << sim.journal().text();
  // The status case aims at this mission, so a status of 99 must not have been stored.
  EXPECT_EQ(sim.missionStatus(1), MissionStatus::NOT_STARTED);
  // Only unit 1 remains, so a refused spawn adds nothing. For the mine in a transporter this also
  // means that no empty truck is left behind.
  EXPECT_EQ(sim.world().units.size(), 1u);
  // The sleep cases name a function to call later; with an infinite or NaN delay, no entry for it
  // may stay on the schedule.
  EXPECT_EQ(sim.scheduledCalls(), 0u);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sim_fault_" + std::string(c.name) + std::to_string(::getpid()) + ".json")).string();
  // The file name holds the case name as well as the process id, so cases do not share a file.
  ASSERT_TRUE(sim.save(path));
  sim::Outcome r = sim.resume(path);
  std::remove(path.c_str());
  EXPECT_TRUE(r) << r.error;
}

// The expected texts spell out the journal's format. "spawnUnit 2 4 5 5 0" has 4 where the call
// passes Units::L_INFANTRY_MG, so a change to that constant or to the format must be made here
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedScriptFault,
    ::testing::Values(
        ScriptFault{"MissionStatus99", [](engine::ScriptManager& sm) { sm.setMissionStatus(1, 99); },
                    "setMissionStatus 1 99: no such status", true},
        ScriptFault{"SleepForEver",
                    [](engine::ScriptManager& sm) { sm.sleep(std::numeric_limits<double>::infinity(), "plain"); },
                    "the call is not scheduled", true},
        ScriptFault{"SleepNotANumber", [](engine::ScriptManager& sm) { sm.sleep(std::nan(""), "plain"); },
                    "the call is not scheduled", true},
        ScriptFault{"WaitNotANumber", [](engine::ScriptManager& sm) { sm.wait(std::nan("")); },
                    "wait nan: no time", true},
        ScriptFault{"SpawnOfAThirdPlayer",
                    [](engine::ScriptManager& sm) { sm.spawnUnit(2, Units::L_INFANTRY_MG, 5, 5, 0); },
                    "spawnUnit 2 4 5 5 0 -> nothing", false},
        ScriptFault{"SpawnOfAnUnknownTemplate", [](engine::ScriptManager& sm) { sm.spawnUnit(0, 5000, 5, 5, 0); },
                    "spawnUnit 0 5000 5 5 0 -> nothing", false},
        ScriptFault{"MineInATransporter",
                    [](engine::ScriptManager& sm) {
                      // The truck is a valid template and the tile is free; it is the mine as
                      // cargo that turns the whole call into nothing.
                      sm.spawnUnitWithTransporter(0, Units::L_TRUCK_INFANTRY_MOUNT, Units::N_MINE_LAND, 5, 5, 0);
                    },
                    "-> nothing", false}),
    test_support::ByName());

// A value no save can hold is not written: the save fails naming it, the file stays as it was.
TEST_F(SimTest, ASaveOfANumberThatIsNotFiniteIsNotWritten) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start(hook);
  // The script call takes the infinity into the world's state, so it is the save that has to find
  // it.
  inCall([](engine::ScriptManager& sm) { sm.loopFingerClicks(std::numeric_limits<double>::infinity()); });
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sim_nonfinite_" + std::to_string(::getpid()) + ".json")).string();
  sim::Outcome o = sim.save(path);
  EXPECT_FALSE(o);
  // The message gives the path of the field within the save, which leads straight to the bad
  // value.
  EXPECT_THAT(o.error, HasSubstr("world.fingerClickInterval is not a finite number"));
  // Nothing was at this path before, so a failed save must not leave even a partial file.
  EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- The journal's bounds -----------------------------------------------------------------

TEST(JournalLine, ShowsAClockOfAnySizeWholeAndNothingBeyond) {
  // The clocks run from zero to nearly the largest double in both signs, because fixed notation
  // grows with the value: 1e308 takes 309 digits before the point.
  for (double clock : {0.0, 12.5, 1e12, 1e60, 1e308, -1e308}) {
    const sim::JournalEntry e(sim::JournalEntry::Kind::Log, clock, INT_MAX, INT_MIN, "x");
    const std::string line = e.line();
    // The longest line is for -1e308: 313 characters of clock, 10 for INT_MAX, 11 for INT_MIN and
    // 13 of fixed text make 347, so 400 holds it with its terminator.
    char expected[400];
    std::snprintf(expected, sizeof expected, "[%9.2f t%d r%d] log: x", clock, INT_MAX, INT_MIN);
    EXPECT_EQ(line, expected) << clock;
  }
}

TEST_F(SimTest, AClockPastTheLatestTheJournalShowsHaltsTheRun) {
  start();
  // Ten seconds short of the limit is still allowed and does not halt the run.
  sim.runFor(sim::kMaxClock - 10);
  EXPECT_FALSE(sim.halted());
  // This would end 10 s past the limit. The run halts without taking the step, so the clock stays
  // at kMaxClock - 10 and is not moved up to the limit.
  sim.runFor(20);
  EXPECT_TRUE(sim.halted());
  EXPECT_THAT(sim.haltReason(), HasSubstr("the clock would pass 1000000000000 s"));
  EXPECT_DOUBLE_EQ(sim.clock(), sim::kMaxClock - 10);
}

// ---- Save files that are no regular files -------------------------------------------------

class SaveFiles : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("sim_files_" + std::to_string(::getpid()));
    // Does not fail when the directory is already there, and the tests of one process share its
    // name.
    std::filesystem::create_directories(dir);
    unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
    // Started here so that each test has a running game to save.
    start();
  }
  void TearDown() override {
    // Removes the FIFO and the link themselves; remove_all does not follow links.
    std::filesystem::remove_all(dir);
    SimTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(SaveFiles, AreWrittenAndReadOnlyWhenRegular) {
  const std::string fifo = (dir / "fifo").string();
  // Opening a FIFO to read normally blocks until a writer comes, so a resume that simply opened
  // the path would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The link points to a file that does not exist. A save that followed it would create
  // elsewhere.json, which is checked at the end.
  std::filesystem::create_symlink(dir / "elsewhere.json", dir / "link.json");
  std::filesystem::create_directories(dir / "folder");
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {fifo, "it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
      {(dir / "link.json").string(), "it is a link"},
      {(dir / "folder").string(), "it is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sim::Outcome saved = sim.save(c.path);
    EXPECT_FALSE(saved);
    EXPECT_THAT(saved.error, HasSubstr("cannot write save file " + c.path + ": " + c.why));
    // A FIFO or a device is read at once, never waited on or read without end.
    sim::Outcome resumed = sim.resume(c.path == "/dev/null" ? "/dev/zero" : c.path);
    EXPECT_FALSE(resumed);
    // The link has no target, so a resume may fail for another reason; there only the refusal is
    // checked.
    if (c.path != (dir / "link.json").string()) {
      EXPECT_THAT(resumed.error, HasSubstr(c.why));
    }
  }
  struct stat st {};
  // A save that wrote a temporary file and renamed it over the path would have put a regular file
  // where the FIFO was.
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.json"));
  // A stale temporary file of the same name is no obstacle; a new file is written.
  std::ofstream(dir / "game.json.tmp") << "half";
  EXPECT_TRUE(sim.save((dir / "game.json").string()));
  // Reading the file back shows that it holds the whole save and not the stale "half".
  EXPECT_TRUE(sim.resume((dir / "game.json").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "game.json.tmp"));
}

TEST_F(SaveFiles, LargerThanASaveHoldsIsNotRead) {
  const std::filesystem::path big = dir / "big.json";
  std::ofstream(big) << "{}";
  // One byte over the limit is the smallest size to be refused. The content is no valid save
  // either, so the expected reason shows that the size is judged first.
  std::filesystem::resize_file(big, sim::kMaxSaveBytes + 1);  // sparse: nothing written
  sim::Outcome r = sim.resume(big.string());
  EXPECT_FALSE(r);
  EXPECT_THAT(r.error, HasSubstr("it is larger than 64 MiB"));
}

// A value nested far deeper than the format's is refused by its kind, never printed whole.
TEST_F(SaveFiles, ADeeplyNestedValueIsRefusedWithoutGoingAsDeep) {
  const std::filesystem::path deep = dir / "deep.json";
  // At this depth, code that recursed once per level could run out of stack.
  const std::size_t depth = 200000;
  std::ofstream(deep) << R"({"format": "mission-sim save", "version": 1, "map": "ProbeMap", "world": )"
                      << std::string(depth, '[') << std::string(depth, ']') << "}";
  sim::Outcome r = sim.resume(deep.string());
  EXPECT_FALSE(r);
  // The outermost list has one element, the next list, hence "a list of 1". The message describes
  // the value by kind and length without going further in.
  EXPECT_THAT(r.error, HasSubstr("world: expected a record, found a list of 1"));
}

// ---- The tile index -----------------------------------------------------------------------

// Whatever happens to the units, a lookup by tile finds what a scan of the world finds.
TEST_F(SimTest, LookupsByTileAgreeWithTheWorldThroughEveryChange) {
  // The set-up covers a carrier, a passenger to be, a bunker to be filled, and an enemy on the
  // same tile as a mine, so that both layers of one tile are compared.
  unit(1, Units::L_TRUCK_INFANTRY_MOUNT, 0, 5, 5);
  unit(2, Units::L_INFANTRY_MG, 0, 6, 5);
  unit(3, Units::N_EMPLACEMENT_BUNKER, 0, 9, 9);
  unit(4, Units::X_INFANTRY_MG, 1, 12, 12, 2);
  ASSERT_TRUE(sim.placeMine(test_support::unit(5, Units::N_MINE_LAND, 1, 0, 12, 12)));
  // Scans the world for each of the 900 tiles and compares pointers, null included. A failing
  // ASSERT returns from this lambda only, so the later steps still run.
  auto agree = [&](const char* after) {
    SCOPED_TRACE(after);
    engine::UnitLookup& lookup = sim.interfaces().unit;
    for (int x = 0; x < 30; ++x) {
      for (int y = 0; y < 30; ++y) {
        const sim::UnitRecord *unit = nullptr, *mine = nullptr;
        for (const auto& [id, u] : sim.world().units) {
          // Dead units and carried ones, which are off the map, must not be found by tile even if
          // their records still hold coordinates.
          if (!u->alive || !u->onMap || u->x != x || u->y != y) continue;
          (u->mine ? mine : unit) = u.get();
        }
        // A tile with only a mine must give null here, since unitAt answers for the unit layer
        // alone.
        ASSERT_EQ(sim.unitAt(x, y), unit) << x << "," << y;
        ASSERT_EQ(lookup.getUnitAt(x, y).get(), unit) << x << "," << y;
        ASSERT_EQ(lookup.getMineAt(x, y).get(), mine) << x << "," << y;
      }
    }
  };
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.spawnUnit(0, Units::L_INFANTRY_MG, 9, 9, 0);  // seated in the bunker
    sm.spawnUnitWithTransporter(1, Units::X_TRUCK_INFANTRY_MOUNT, Units::X_INFANTRY_AT, 20, 20, 3);
  });
  agree("the start");
  ASSERT_TRUE(sim.occupy(1, 2));
  agree("an occupy");
  // The truck's old tile must become empty, and its passenger must not turn up on either tile.
  ASSERT_TRUE(sim.moveUnit(1, 15, 3));
  agree("a move with cargo");
  ASSERT_TRUE(sim.unload(1, 2));
  agree("an unload");
  inCall([](engine::ScriptManager& sm) {
    sm.moveUnitEx(2, 12, 12, false);  // onto the enemy: the nearest free tile
    sm.unloadUnitFromTransporterEx(1002, 1003, 21, 21, false);
  });
  agree("scripted moves and unloads");
  ASSERT_TRUE(sim.mineTriggered(5));
  agree("a mine going off");
  ASSERT_TRUE(sim.destroyUnit(3));
  agree("a carrier destroyed");
  // The two builds use the tiles where the mine went off and where the bunker stood, so an entry
  // left behind in the index would show.
  ASSERT_TRUE(sim.build(0, Units::N_MINE_LAND, 12, 12));
  ASSERT_TRUE(sim.build(0, Units::L_INFANTRY_MG, 9, 9));
  agree("builds");
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("sim_index_" + std::to_string(::getpid()) + ".json")).string();
  ASSERT_TRUE(sim.save(path));
  // The scan reads the world afresh after this, so an index still holding pointers to earlier
  // records would not match.
  ASSERT_TRUE(sim.resume(path));
  std::remove(path.c_str());
  agree("a resume");
  ASSERT_TRUE(sim.removeUnit(1));
  agree("a removal");
}

}  // namespace
}  // namespace sim_test
