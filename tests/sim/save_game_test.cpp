/*
 * Plays a small game, saves it, resumes the save and checks what survived: world state, triggers,
 * sleeps and the random source are kept, while calls stopped inside a wait are dropped and
 * counted. A shared fixture builds the game, and most tests start from it, save to a temporary
 * path and then resume. The refusal tests damage the saved text or its parsed JSON first, and
 * expect an error that says what is wrong and a running game left as it was. Others put a counter
 * at its limit, save in the middle of a run, go through memory instead of a file, or save where no
 * folder exists.
 */
#include <gmock/gmock.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "shared/constants.h"
#include "shared/units.h"
#include <nlohmann/json.hpp>

#include "sim_fixture.h"
#include "tests/support/case_names.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The process id in the name keeps test processes that run at the same time from overwriting each
// other's files. Within one process the same name gives the same path, so tests that share a name
// rely on each one cleaning up.
std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("sim_save_test_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Each test gets a fresh simulator from SimTest and one save path. The game itself is not built
// until the test calls play(), so a test can first change settings such as the save folder.
class SaveTest : public SimTest {
 protected:
  // Removing a file that was never written only returns an error code, which is ignored here, so
  // tests that leave path unused need no special case. Files under other names must be removed by
  // the test that made them.
  void TearDown() override {
    SimTest::TearDown();
    std::remove(path.c_str());
  }
  // A game with something of every kind in it.
  void play() {
    unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
    unit(2, Units::X_INFANTRY_MG, 1, 5, 5, 3);
    start([](engine::ScriptManager& sm) {
      // Once a save is resumed, tests look for "loadValues 7" in the log. The 7 is the count
      // stored below, so that line also shows the dictionary is back before the callback runs.
      sm.addOnGameResumeTrigger("loadValues", "loadValues", false);
      sm.addOnEnterTileTrigger(10, 10, -1, -1, -1, true, "onTile", "zone");
      // Widens the tile trigger by one tile around 10, 10. The round trip steps on 11, 10, which
      // is not the trigger's own tile, so it fires there only if the radius was saved as well.
      sm.addTriggerRadius("zone", 10, 10, 1);
      sm.createMission(1, true, "T_M1");
      sm.setMissionProgress(1, 2);
      sm.storeToDict("count", 7);
      sm.storeToDict("list", engine::IntList{5, 3, 9});
      sm.addOrder(3, 1, 1, -1, 2, AiOrder::MOVE);
      // Not begun when the game is saved, so it is kept as a pending call and still runs at time
      // 30 in the resumed game. The damaged-save cases also edit it as scheduled[0].
      sm.sleep(30, "plain");
      // Starts at once, logs "A begins" and then stops inside a wait. A call stopped halfway is
      // not carried into a save, which is why saves made right after play() report one dropped
      // wait.
      sm.sleep(0, "waitA");
      sm.gainGold(0, 1500);
      sm.disableComponent(1, ComponentType::DEALER, 0);
    });
    // logs() reads the journal from this mark on. Setting it to 0 takes in what was logged during
    // the start, so "A begins" is part of the expected lists.
    mark = 0;
  }
  std::string path = tempPath("game.json");
};

// The journal is not cleared by a resume: "A begins" from before the save still stands in front of
// what the resumed game logs.
TEST_F(SaveTest, RoundTripKeepsStateAndSleepsAndDropsWaits) {
  play();
  sim::Outcome saved = sim.save(path);
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(saved.droppedWaits, 1);  // waitA is in its wait

  // The count of dropped waits travels with the save, so resuming reports the same 1 that saving
  // did.
  sim::Outcome resumed = sim.resume(path);
  ASSERT_TRUE(resumed) << resumed.error;
  EXPECT_EQ(resumed.droppedWaits, 1);
  EXPECT_THAT(logs(), ElementsAre("A begins", "loadValues 7"));
  EXPECT_EQ(sim.missionStatus(1), MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.mission(1)->progress, 2);
  EXPECT_EQ(sim.dictValue("list"), engine::DictValue(engine::IntList{5, 3, 9}));
  EXPECT_EQ(sim.gold(0), 1500);
  EXPECT_EQ(sim.orderCount(3), 1);
  ASSERT_NE(sim.unit(2), nullptr);
  ASSERT_NE(sim.unit(1), nullptr);
  EXPECT_EQ(sim.unit(1)->disabledComponents.count({ComponentType::DEALER, 0}), 1u);
  // The triggers reach the new script, the area too; the sleep is still due.
  ASSERT_TRUE(sim.moveUnit(1, 11, 10));
  // Runs well past time 30, so plain has come due. "A ends" is missing from the list below because
  // waitA was dropped and does not go on.
  sim.runFor(60);
  EXPECT_THAT(logs(), ElementsAre("A begins", "loadValues 7", "onTile 11 10", "plain"));
  EXPECT_TRUE(sim.journal().ofKind(sim::JournalEntry::Kind::Error).empty());
}

// The name does more than label the case: the test compares it with fixed strings to choose an
// edit of a genuine save. A case with null text and a name listed there gets that edited save, and
// only NoFile is left with nothing to write.
struct BadFile {
  const char* name;
  const char* text;  // nullptr: no file at all
  const char* message;
};
// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadSave : public SaveTest, public ::testing::WithParamInterface<BadFile> {};

// A genuine save is made first, because several cases are that text with one small change. The
// damaged copy goes to a path of its own, so the error must name that path and not the one saved
// to.
TEST_P(BadSave, IsRefusedWithAMessageAndChangesNothing) {
  play();
  ASSERT_TRUE(sim.save(path));
  std::string text;
  {
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const BadFile& c = GetParam();
  std::string bad = c.text ? c.text : "";
  // Each find must succeed: replace at npos throws std::out_of_range, so a change in the save's
  // spacing or key names shows up here at once. The version edit, for example, needs exactly one
  // space after the colon.
  if (std::string(c.name) == "OtherMap") bad = text.replace(text.find("ProbeMap"), 8, "Map_L1_1");
  if (std::string(c.name) == "OtherVersion") bad = text.replace(text.find("\"version\": 1"), 12, "\"version\": 9");
  if (std::string(c.name) == "MissingField") bad = text.replace(text.find("\"nextUnitId\""), 12, "\"nextUnitXX\"");
  // The length is given because a string built from a plain literal ends at the first NUL, which
  // here would append nothing at all.
  if (std::string(c.name) == "NulAfterTheEnd") bad = text + std::string("\0{}", 3);
  // The literal is split because a hex escape takes in every hex digit that follows, so the "a" of
  // "ap" would become part of the second byte. Neither 0xff nor 0xfe can occur in UTF-8.
  if (std::string(c.name) == "TextNotUtf8") bad = text.replace(text.find("ProbeMap"), 8, "Probe\xff\xfe" "ap");
  std::string badPath = tempPath(c.name);
  // Skipped only when there is neither a given text nor an edited one, so that resume meets a path
  // with no file behind it.
  if (c.text || bad != "") {
    std::ofstream out(badPath);
    out << bad;
  }
  sim::Outcome r = sim.resume(badPath);
  // TearDown removes only path, so this second file has to go here.
  std::remove(badPath.c_str());
  EXPECT_FALSE(r);
  EXPECT_THAT(r.error, HasSubstr(badPath));
  EXPECT_THAT(r.error, HasSubstr(c.message));
  // The stored count and the one call still waiting both belong to the game from play(). A resume
  // that had gone through would have dropped that wait, so finding it shows the old game was not
  // replaced.
  EXPECT_EQ(sim.dictValue("count"), engine::DictValue(7));
  EXPECT_EQ(sim.suspendedCalls().size(), 1u);  // the running game is untouched
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSave,
    ::testing::Values(BadFile{"Malformed", "{\n  \"format\": \"mission-sim save\",\n  oops\n}", "line 3"},
                      BadFile{"NotASave", "[1, 2, 3]", "not a save game"},
                      BadFile{"OtherMap", nullptr, "a save of map 'Map_L1_1'"},
                      BadFile{"OtherVersion", nullptr, "version 9"},
                      BadFile{"MissingField", nullptr, "nextUnitId"},
                      BadFile{"NulAfterTheEnd", nullptr, "a NUL character"},
                      BadFile{"TextNotUtf8", nullptr, "Invalid encoding"},
                      BadFile{"NoFile", nullptr, "cannot read"}),
    test_support::ByName());

// Files well formed but meaningless: each is refused naming the field.
struct MeaninglessFile {
  const char* name;
  // Works on the parsed save in place. The cases' lambdas capture nothing, so they convert to
  // plain function pointers and a case stays simple data.
  void (*edit)(nlohmann::json& save);
  // Path of the field as the error must spell it, with array indexes counted from 0.
  const char* field;
};
class MeaninglessSave : public SaveTest, public ::testing::WithParamInterface<MeaninglessFile> {};

// The file is edited as JSON, not as text, so it stays well formed and a refusal can come only
// from what a value means. The edited save overwrites the good one at path.
TEST_P(MeaninglessSave, IsRefusedNamingTheFieldAndChangesNothing) {
  play();
  ASSERT_TRUE(sim.save(path));
  nlohmann::json save;
  {
    std::ifstream in(path);
    save = nlohmann::json::parse(in);
  }
  const MeaninglessFile& c = GetParam();
  c.edit(save);
  {
    std::ofstream out(path);
    out << save.dump(1);
  }
  // A refused resume must leave no trace in the journal, so its size is compared afterwards.
  const std::size_t journalBefore = sim.journal().size();
  sim::Outcome r = sim.resume(path);
  EXPECT_FALSE(r);
  // The separators on both sides make the whole field path match. An error about
  // "world.units[0].x, y" would not pass for a case that expects "world.units[0].x".
  EXPECT_THAT(r.error, HasSubstr(": " + std::string(c.field) + ": "));
  EXPECT_THAT(r.error, Not(HasSubstr("json.exception")));  // our words, never only the parser's
  EXPECT_EQ(sim.journal().size(), journalBefore);
  EXPECT_EQ(sim.world().width, 30);
  EXPECT_EQ(sim.currentTurn(), 0);
  ASSERT_NE(sim.unit(2), nullptr);
  EXPECT_EQ(sim.suspendedCalls().size(), 1u);
}

// Returns a reference into the save, so assigning through it changes the save itself. It needs at
// least one unit there, which play() provides.
nlohmann::json& firstUnit(nlohmann::json& s) { return s["world"]["units"][0]; }

// Each edit breaks one rule and leaves related fields consistent, so the expected field is the one
// complained about. Several values sit just past a bound: x = 30 on a map 30 wide, whose last
// column is 29, or a next unit id of 2 while unit 2 exists. The large whole numbers would look
// valid if cut to 32 bits: 4294967301 is 2^32 + 5 and would turn into 5. triggers[1] is the
// enter-tile trigger, the second one play() registers, with five filters.
INSTANTIATE_TEST_SUITE_P(
    Files, MeaninglessSave,
    ::testing::Values(
        MeaninglessFile{"UnitIdOf2To62", [](nlohmann::json& s) { firstUnit(s)["id"] = 1ull << 62; },
                        "world.units[0].id"},
        MeaninglessFile{"NegativeUnitId", [](nlohmann::json& s) { firstUnit(s)["id"] = -3; },
                        "world.units[0].id"},
        MeaninglessFile{"UnitOffTheMap", [](nlohmann::json& s) { firstUnit(s)["x"] = 30; },
                        "world.units[0].x, y"},
        MeaninglessFile{"UnknownTemplate", [](nlohmann::json& s) { firstUnit(s)["template"] = 5000; },
                        "world.units[0].template"},
        MeaninglessFile{"WidthZero", [](nlohmann::json& s) { s["world"]["width"] = 0; }, "world.width"},
        MeaninglessFile{"WidthNegative", [](nlohmann::json& s) { s["world"]["width"] = -4; }, "world.width"},
        MeaninglessFile{"WidthHuge", [](nlohmann::json& s) { s["world"]["width"] = 2147483647; },
                        "world.width"},
        MeaninglessFile{"NextUnitIdInUse", [](nlohmann::json& s) { s["world"]["nextUnitId"] = 2; },
                        "world.nextUnitId"},
        MeaninglessFile{"NegativeClock", [](nlohmann::json& s) { s["clock"] = -1.5; }, "clock"},
        MeaninglessFile{"RandomDrawsPastTheReplay",
                        [](nlohmann::json& s) { s["rng"]["draws"] = (1ull << 20) + 1; }, "rng.draws"},
        MeaninglessFile{"RandomSeedPast32Bits", [](nlohmann::json& s) { s["rng"]["seed"] = 1ull << 32; },
                        "rng.seed"},
        MeaninglessFile{"RandomNeitherRecordNorWords", [](nlohmann::json& s) { s["rng"] = 5; }, "rng"},
        MeaninglessFile{"RandomWordsCut", [](nlohmann::json& s) { s["rng"] = "5 4 3"; }, "rng"},
        MeaninglessFile{"NegativeTurn",
                        [](nlohmann::json& s) {
                          // The round is set to half the turn, -2 / 2 = -1, so the pair agrees and
                          // the negative turn is what gets refused. A round that disagrees has its
                          // own case below.
                          s["world"]["turn"] = -2;
                          s["world"]["round"] = -1;
                        },
                        "world.turn"},
        MeaninglessFile{"RoundNotHalfTheTurn", [](nlohmann::json& s) { s["world"]["round"] = 3; },
                        "world.round"},
        // Whole numbers that a plain read would wrap into an int.
        MeaninglessFile{"XOf2To32Plus5", [](nlohmann::json& s) { firstUnit(s)["x"] = 4294967301ull; },
                        "world.units[0].x"},
        MeaninglessFile{"PlayerOf2To32", [](nlohmann::json& s) { firstUnit(s)["player"] = 1ull << 32; },
                        "world.units[0].player"},
        MeaninglessFile{"TemplateOf2To32Plus105",
                        [](nlohmann::json& s) { firstUnit(s)["template"] = (1ull << 32) + 105; },
                        "world.units[0].template"},
        MeaninglessFile{"DictionaryIntOf2To62",
                        [](nlohmann::json& s) { s["world"]["dictionary"][0][1]["int"] = 1ll << 62; },
                        "world.dictionary[0][1].int"},
        MeaninglessFile{"NextUnitIdPastInt", [](nlohmann::json& s) { s["world"]["nextUnitId"] = 1ll << 31; },
                        "world.nextUnitId"},
        MeaninglessFile{"TurnPastInt",
                        [](nlohmann::json& s) {
                          // The pair keeps the rule that the round is half the turn: 2^32 / 2 =
                          // 2^31. Cut to 32 bits, this turn would read as 0 and look valid.
                          s["world"]["turn"] = 1ll << 32;
                          s["world"]["round"] = 1ll << 31;
                        },
                        "world.turn"},
        // Values of the wrong kind: named, not the parser's "type must be boolean".
        MeaninglessFile{"MineFlagAnObject", [](nlohmann::json& s) { firstUnit(s)["mine"] = nlohmann::json::object(); },
                        "world.units[0].mine"},
        MeaninglessFile{"UnitsNull", [](nlohmann::json& s) { s["world"]["units"] = nullptr; }, "world.units"},
        MeaninglessFile{"TriggersNull", [](nlohmann::json& s) { s["triggers"] = nullptr; }, "triggers"},
        MeaninglessFile{"MissionsNull", [](nlohmann::json& s) { s["world"]["missions"] = nullptr; },
                        "world.missions"},
        MeaninglessFile{"TileOfOneNumber", [](nlohmann::json& s) { s["world"]["fog"] = nlohmann::json::parse("[[3]]"); },
                        "world.fog[0]"},
        MeaninglessFile{"ButtonOfTwoFlags",
                        [](nlohmann::json& s) { s["world"]["endTurnButton"] = nlohmann::json::parse("[true, false]"); },
                        "world.endTurnButton"},
        // Values that mean nothing in this game.
        MeaninglessFile{"ThirdPlayer", [](nlohmann::json& s) { firstUnit(s)["player"] = 2; },
                        "world.units[0].player"},
        MeaninglessFile{"TwoUnitsOnOneTile",
                        [](nlohmann::json& s) {
                          // Copies both coordinates of unit 0. Each unit alone stands on a valid
                          // tile, so the fault appears at the second one, and the error names
                          // index 1.
                          s["world"]["units"][1]["x"] = firstUnit(s)["x"];
                          s["world"]["units"][1]["y"] = firstUnit(s)["y"];
                        },
                        "world.units[1].x, y"},
        MeaninglessFile{"CarrierOfNoUnit",
                        [](nlohmann::json& s) {
                          // No unit has id 77. Taking the unit off the map as well makes it look
                          // properly carried, so the missing carrier is the only thing wrong.
                          firstUnit(s)["carrier"] = 77;
                          firstUnit(s)["onMap"] = false;
                        },
                        "world.units[0].carrier"},
        MeaninglessFile{"CarrierItself",
                        [](nlohmann::json& s) {
                          // The id exists, so checking only that the carrier is a known unit would
                          // let this through; a unit inside itself has to be ruled out separately.
                          firstUnit(s)["carrier"] = firstUnit(s)["id"];
                          firstUnit(s)["onMap"] = false;
                        },
                        "world.units[0].carrier"},
        MeaninglessFile{"CargoOfNoUnit", [](nlohmann::json& s) { firstUnit(s)["cargo"] = nlohmann::json::array({77}); },
                        "world.units[0].cargo[0]"},
        MeaninglessFile{"CargoItself", [](nlohmann::json& s) { firstUnit(s)["cargo"] = nlohmann::json::array({firstUnit(s)["id"]}); },
                        "world.units[0].cargo[0]"},
        MeaninglessFile{"CargoNotInside",
                        [](nlohmann::json& s) { firstUnit(s)["cargo"] = nlohmann::json::array({s["world"]["units"][1]["id"]}); },
                        "world.units[0].cargo[0]"},
        MeaninglessFile{"MineFlagOnATank",
                        [](nlohmann::json& s) {
                          // Template and flag are each valid alone, and only together do they
                          // contradict. The error names the template; the next case has the
                          // opposite mismatch, a mine template without the flag.
                          firstUnit(s)["template"] = Units::L_TANK_MEDIUM_SHERMAN;
                          firstUnit(s)["mine"] = true;
                        },
                        "world.units[0].template"},
        MeaninglessFile{"MineTemplateOnAUnit",
                        [](nlohmann::json& s) { firstUnit(s)["template"] = Units::N_MINE_LAND; },
                        "world.units[0].template"},
        MeaninglessFile{"FormOfAnUnknownTemplate", [](nlohmann::json& s) { firstUnit(s)["otherForm"] = 5000; },
                        "world.units[0].otherForm"},
        MeaninglessFile{"FormTableOfAnUnknownTemplate",
                        [](nlohmann::json& s) { s["forms"].insert(s["forms"].begin(), nlohmann::json::array({Units::L_INFANTRY_MG, 5000})); },
                        "forms[0][1]"},
        MeaninglessFile{"MissionStatus99", [](nlohmann::json& s) { s["world"]["missions"][0]["status"] = 99; },
                        "world.missions[0].status"},
        MeaninglessFile{"MissionTwice",
                        [](nlohmann::json& s) { s["world"]["missions"].push_back(s["world"]["missions"][0]); },
                        "world.missions[1].id"},
        MeaninglessFile{"NextOrderIdInUse", [](nlohmann::json& s) { s["world"]["nextOrderId"] = 0; },
                        "world.orders[0].id"},
        MeaninglessFile{"SandstormAtTheNextNumber",
                        [](nlohmann::json& s) { s["world"]["sandstorms"] = nlohmann::json::parse("[[1, 2, 2, 1, false, true]]"); },
                        "world.sandstorms[0][0]"},
        MeaninglessFile{"TwoPendingCallsOfOneSeq",
                        [](nlohmann::json& s) { s["scheduled"].push_back(s["scheduled"][0]); },
                        "scheduled[1].seq"},
        MeaninglessFile{"PendingCallSeqAtNextSeq",
                        [](nlohmann::json& s) { s["scheduled"][0]["seq"] = s["nextSeq"]; },
                        "scheduled[0].seq"},
        MeaninglessFile{"PendingCallBeforeTimeZero", [](nlohmann::json& s) { s["scheduled"][0]["time"] = -1; },
                        "scheduled[0].time"},
        MeaninglessFile{"PendingCallAtNoTime", [](nlohmann::json& s) { s["scheduled"][0]["time"] = nullptr; },
                        "scheduled[0].time"},
        MeaninglessFile{"ClockOf1e308", [](nlohmann::json& s) { s["clock"] = 1e308; }, "clock"},
        MeaninglessFile{"TriggerOfTooFewFilters",
                        [](nlohmann::json& s) { s["triggers"][1]["filters"] = nlohmann::json::array({10, 10}); },
                        "triggers[1].filters"},
        MeaninglessFile{"TriggerFilterNotWhole",
                        [](nlohmann::json& s) { s["triggers"][1]["filters"][2] = 2.5; },
                        "triggers[1].filters[2]"},
        MeaninglessFile{"TriggerFilterPast32Bits",
                        [](nlohmann::json& s) { s["triggers"][1]["filters"][1] = 1ll << 40; },
                        "triggers[1].filters[1]"},
        MeaninglessFile{"HealthNull", [](nlohmann::json& s) { firstUnit(s)["health"] = nullptr; },
                        "world.units[0].health"}),
    test_support::ByName());

// A save at every counter's limit is a game like any other; the step past the
// limit halts the run instead of wrapping.
struct CounterAtLimit {
  const char* name;
  void (*edit)(nlohmann::json& save);
  // Runs inside one script call in the resumed game and takes the counter past its limit.
  void (*step)(engine::ScriptManager& sm);
  const char* reason;  // in the halt reason
};
class CounterAtItsLimit : public SaveTest, public ::testing::WithParamInterface<CounterAtLimit> {};

// Two things are checked in turn: a counter at its limit is accepted on resume without a halt, and
// the next step that needs more room stops the run with a reason naming that counter.
TEST_P(CounterAtItsLimit, ResumesThenHaltsAtTheStepPastIt) {
  play();
  ASSERT_TRUE(sim.save(path));
  nlohmann::json save;
  {
    std::ifstream in(path);
    save = nlohmann::json::parse(in);
  }
  // play() registers no hook, so the trigger that inCall uses to run code in a script call is
  // added to the save itself. Every inner pair starts with a string, so the JSON library builds an
  // object from these braces and not an array.
  save["triggers"].push_back({{"kind", "addOnUnitPurchasedTrigger"}, {"filters", {9}}, {"flag", nullptr},
                              {"callback", "callHook"}, {"id", "hook"}});
  const CounterAtLimit& c = GetParam();
  c.edit(save);
  {
    std::ofstream out(path);
    out << save.dump(1);
  }
  sim::Outcome r = sim.resume(path);
  ASSERT_TRUE(r) << r.error;
  EXPECT_FALSE(sim.halted());
  inCall(c.step);
  EXPECT_TRUE(sim.halted());
  EXPECT_THAT(sim.haltReason(), HasSubstr(c.reason));
  // Only the gold step logs this text, after its overflowing gain. There it shows that the call
  // was cut off and did not run on to its end.
  EXPECT_FALSE(sim.journal().contains("after the halt"));
}

INSTANTIATE_TEST_SUITE_P(
    Counters, CounterAtItsLimit,
    ::testing::Values(
        CounterAtLimit{"UnitIds", [](nlohmann::json& s) { s["world"]["nextUnitId"] = INT_MAX; },
                       [](engine::ScriptManager& sm) { sm.spawnUnit(0, Units::L_INFANTRY_MG, 9, 9, 0); },
                       "no unit id left"},
        CounterAtLimit{"UnitIdsForACarrierAndItsCargo",
                       [](nlohmann::json& s) { s["world"]["nextUnitId"] = INT_MAX - 1; },
                       [](engine::ScriptManager& sm) {
                         // Needs two ids, one for the carrier and one for its cargo. Starting at
                         // INT_MAX - 1 there is room for fewer than two, so this catches a check
                         // that looks at the first id alone.
                         sm.spawnUnitWithTransporter(0, Units::L_TRUCK_INFANTRY_MOUNT, Units::L_INFANTRY_MG, 9, 9, 0);
                       },
                       "no unit id left"},
        CounterAtLimit{"Turns",
                       [](nlohmann::json& s) {
                         // INT_MAX is odd, so the round is half of it rounded down, which keeps
                         // the save acceptable. Ending one more turn would then overflow.
                         s["world"]["turn"] = INT_MAX;
                         s["world"]["round"] = INT_MAX / 2;
                       },
                       [](engine::ScriptManager& sm) { sm.endTurn(); }, "turn count"},
        CounterAtLimit{"OrderIds", [](nlohmann::json& s) { s["world"]["nextOrderId"] = INT_MAX; },
                       [](engine::ScriptManager& sm) { sm.addOrder(3, 1, 1, -1, 1, AiOrder::MOVE); }, "order ids"},
        CounterAtLimit{"SandstormNumbers", [](nlohmann::json& s) { s["world"]["nextSandstormId"] = INT_MAX; },
                       [](engine::ScriptManager& sm) { sm.spawnSandstorm(4, 4, 1); }, "sandstorm numbers"},
        CounterAtLimit{"StatusPopUps", [](nlohmann::json& s) { s["world"]["missions"][0]["popups"] = INT_MAX; },
                       [](engine::ScriptManager& sm) { sm.showMissionStatus(1); }, "pop-ups of mission 1"},
        CounterAtLimit{"Gold", [](nlohmann::json& s) { s["world"]["gold"] = nlohmann::json::array({nlohmann::json::array({0, LLONG_MAX})}); },
                       [](engine::ScriptManager& sm) {
                         // The saved amount is LLONG_MAX, the top of a 64-bit count, so adding
                         // even 1 would overflow it.
                         sm.gainGold(0, INT_MAX);
                         sm.log("after the halt");  // never reached: the call ends at its next operation
                       },
                       "gold of player 0"}),
    test_support::ByName());

TEST_F(SaveTest, SavedAndResumedWhereNothingWaitsInsideAWaitInTheSaveFolder) {
  const std::filesystem::path folder = tempPath("folder");
  std::filesystem::create_directories(folder);
  sim.setSaveFolder(folder.string());
  play();  // waitA waits until 1.5; plain sleeps until 30
  // Leaves out "A begins", which was logged during play(), so the list below starts with "A ends".
  mark = sim.journal().size();
  int saves = 0;
  sim.runFor(40, [&] {
    // The callback can be called more than once during the run, but only its first call saves and
    // resumes. The ASSERT lines inside return from the lambda only; the run and the checks after
    // it still go on.
    if (saves++ > 0) return;
    ASSERT_TRUE(sim.save("mid.json"));
    ASSERT_TRUE(sim.resume("mid.json"));
  });
  EXPECT_TRUE(std::filesystem::exists(folder / "mid.json"));
  // A relative name must land in the save folder and not in the working directory.
  EXPECT_FALSE(std::filesystem::exists("mid.json"));
  // Named as given in the journal; the clock went on in the resumed game.
  EXPECT_TRUE(sim.journal().contains("save mid.json (0 waits dropped)"));
  EXPECT_TRUE(sim.journal().contains("resume mid.json (0 waits dropped)"));
  // The order tells the timeline: waitA finishes at 1.5, the save and resume follow with no wait
  // left to drop, and plain still runs at 30.
  EXPECT_THAT(logs(), ElementsAre("A ends", "loadValues 7", "plain"));
  EXPECT_DOUBLE_EQ(sim.clock(), 40);
  std::filesystem::remove_all(folder);
}

// A save held in memory is the file's text, resumes the same, journals under
// its name and is refused as a bad file is, leaving the game untouched.
TEST_F(SaveTest, SavedToTextIsTheFileAndResumesAsIt) {
  play();
  ASSERT_TRUE(sim.save(path));
  std::string file;
  {
    std::ifstream in(path);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Filled beforehand, so the comparison with the file fails if saving appends to the string
  // instead of replacing it.
  std::string text = "left over from an earlier save";
  sim::Outcome saved = sim.saveToText("held/game.save", text);
  ASSERT_TRUE(saved) << saved.error;
  EXPECT_EQ(saved.droppedWaits, 1);
  EXPECT_EQ(text, file);
  EXPECT_FALSE(std::filesystem::exists("held"));

  // The same broken text as the Malformed file case. The name is only a label here, yet the error
  // must carry it just as it would carry a file path.
  sim::Outcome bad = sim.resumeFromText("held/bad.save", "{\n  \"format\": \"mission-sim save\",\n  oops\n}");
  EXPECT_FALSE(bad);
  EXPECT_THAT(bad.error, HasSubstr("cannot resume from held/bad.save: not a well-formed save file"));
  EXPECT_THAT(bad.error, HasSubstr("line 3"));
  EXPECT_EQ(sim.suspendedCalls().size(), 1u);

  sim::Outcome resumed = sim.resumeFromText("held/game.save", text);
  ASSERT_TRUE(resumed) << resumed.error;
  EXPECT_TRUE(sim.journal().contains("save held/game.save (1 waits dropped)"));
  EXPECT_TRUE(sim.journal().contains("resume held/game.save (1 waits dropped)"));
  EXPECT_THAT(logs(), ElementsAre("A begins", "loadValues 7"));
  EXPECT_EQ(sim.dictValue("list"), engine::DictValue(engine::IntList{5, 3, 9}));
  EXPECT_EQ(sim.gold(0), 1500);
  // The resume callback has run between the two saves, so equal text also shows that it changed
  // nothing that is saved.
  ASSERT_TRUE(sim.saveToText("held/again.save", text));
  EXPECT_EQ(text, file);  // nothing lost on the way through memory
}

// The random source goes on through a save as if there had been none: from the
// seed and the draws made, from the generator's words in an older save, and
// from its words again once drawn past what a save replays.
TEST_F(SaveTest, TheRandomSourceGoesOnThroughASave) {
  struct Case {
    const char* name;
    int drawsBefore;
    bool olderSave;
  };
  for (const Case c : {Case{"seed and draws", 5, false}, Case{"none drawn", 0, false}, Case{"older save", 5, true}}) {
    SCOPED_TRACE(c.name);
    // A fresh simulator for each case, so that the seed is set before the game starts and no draws
    // from the fixture's game come into the sequence.
    sim::Simulator game;
    game.setMapSize(20, 20);
    game.setSeed(7);
    // setup is static and may still hold another test's function, which would then run in this
    // game.
    ProbeScript::setup = nullptr;
    game.load<ProbeScript>();
    game.startGame();
    engine::ScriptManager& sm = game.interfaces().scriptManager;
    // Collects the numbers drawn on both sides of the save in one list, to be compared with a
    // single unbroken sequence.
    std::vector<int> got;
    for (int i = 0; i < c.drawsBefore; ++i) got.push_back(sm.randomInt(1, 1000));
    std::string text;
    ASSERT_TRUE(game.saveToText("game.save", text));
    if (c.olderSave) {
      // The words of the same generator, as older builds wrote them.
      std::mt19937 g(7);
      // Draws through the distribution and does not just step the generator, because one number in
      // 1 to 1000 may use up more than one generator value.
      for (int i = 0; i < c.drawsBefore; ++i) std::uniform_int_distribution<int>(1, 1000)(g);
      std::ostringstream words;
      words << g;
      nlohmann::json save = nlohmann::json::parse(text);
      // Makes sure a current save holds a record here, so that putting words in its place really
      // tests the other form.
      ASSERT_TRUE(save["rng"].is_object());
      save["rng"] = words.str();
      text = save.dump(1);
    }
    sim::Outcome resumed = game.resumeFromText("game.save", text);
    ASSERT_TRUE(resumed) << resumed.error;
    // Uses the script manager reference taken before the resume, so it has to stay valid while the
    // game's state is replaced.
    for (int i = 0; i < 3; ++i) got.push_back(sm.randomInt(1, 1000));

    std::mt19937 unbroken(7);
    std::vector<int> expected;
    // With 5 draws before the save this gives 8 numbers: the first 5 must match those drawn before
    // it and the last 3 those drawn after it.
    for (int i = 0; i < c.drawsBefore + 3; ++i) expected.push_back(std::uniform_int_distribution<int>(1, 1000)(unbroken));
    EXPECT_EQ(got, expected);
    // A source restored from words is saved as words.
    ASSERT_TRUE(game.saveToText("game.save", text));
    EXPECT_EQ(nlohmann::json::parse(text)["rng"].is_string(), c.olderSave);
  }
}

TEST_F(SaveTest, AFailedSaveLeavesNoFile) {
  play();
  // The folder is never created, so the file cannot be opened for writing. The error must give the
  // full path asked for.
  const std::string nowhere = tempPath("no_such_dir") + "/game.json";
  sim::Outcome r = sim.save(nowhere);
  EXPECT_FALSE(r);
  EXPECT_THAT(r.error, HasSubstr(nowhere));
  EXPECT_FALSE(std::filesystem::exists(nowhere + ".tmp"));
}

}  // namespace
}  // namespace sim_test
