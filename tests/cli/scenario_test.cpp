/*
 * Checks how scenario text becomes a `Scenario`: lines before `start` fill `setup`, while `start`
 * itself and the lines after it become `commands`, whose operands are read by slot number through
 * accessors such as `unit(0)` or `number(2)`. Accepted texts are parsed once and compared field by
 * field. Refused texts sit in a table that one parameterised test walks, matching file name, line
 * and reason in the `ScenarioError`. An optional operand that is left out still keeps its slot
 * number, and `has` tells whether it was given. Only parsing is exercised; no game is played.
 */
#include "cli/scenario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shared/constants.h"
#include "shared/units.h"

namespace cli {
namespace {

using ::testing::HasSubstr;

TEST(ScenarioParse, ReadsSetUpAndCommands) {
  Scenario s = parseScenario(R"(# a comment line
map Map_Test
size 20 10
seed 7
platform steam
damage 30
controller on
faction 1 AXIS
unit 5 L_INFANTRY_MG player 0 squad 2 at 3 4 hp 50.5 hidden uncapturable  # trailing comment
mine 6 N_MINE_LAND player 1 at 3 4
smoke 1 1
start
  destroy squad:2
  attack 5 @3,4 damage 12 aoe 7,@1,2
  button 5 REINFORCEMENT+L_INFANTRY_MG
  button-off @3,4 17
  release FACE_DOWN
  end-turn
  expect mission 3 IN_PROGRESS 2/5
  expect mission 4 gone
  expect unit 5 gone
  expect dict kills 1,2,3
  expect dict one 5,
  expect dict flag true
  expect subtitle-now none
  expect log spawned   two words
  expect over victory
)",
                             "t.scn");
  EXPECT_EQ(s.setup.map, "Map_Test");
  EXPECT_EQ(s.setup.width, 20);
  EXPECT_EQ(s.setup.seed, 7u);
  EXPECT_EQ(s.setup.platform, "steam");
  EXPECT_EQ(s.setup.damage, 30);
  EXPECT_TRUE(s.setup.controller);
  // The size check is fatal because the next line indexes the vector, and reading past a short one
  // would be undefined behaviour instead of a plain failure.
  ASSERT_EQ(s.setup.factions.size(), 1u);
  EXPECT_EQ(s.setup.factions[0], std::pair(1, FactionId::AXIS));
  // The unit and the mine share one list in file order, so index 0 is the unit and index 1 the
  // mine, told apart by the `mine` flag.
  ASSERT_EQ(s.setup.placements.size(), 2u);
  const Placement& u = s.setup.placements[0];
  EXPECT_EQ(u.templateId, Units::L_INFANTRY_MG);
  EXPECT_EQ(u.squad, 2);
  // 50.5 has an exact binary form, so comparing the double with plain equality is sound here.
  EXPECT_EQ(u.hp, 50.5);
  // The flags are bare words after the position. `entrenched` was not written and has to stay
  // false, and the words after `#` must not be read as further flags.
  EXPECT_TRUE(u.hidden && u.uncapturable && !u.entrenched);
  EXPECT_TRUE(s.setup.placements[1].mine);

  // Sixteen is `start` plus the fifteen lines below it; the set-up lines add no command. A new
  // line inserted in the text shifts the indexes used below.
  ASSERT_EQ(s.commands.size(), 16u);
  EXPECT_EQ(s.commands[0].op, Op::Start);
  EXPECT_EQ(s.commands[0].line, 12);
  // A squad reference carries its number in the first value and 0 in the second, whereas a tile
  // such as `@3,4` uses both values for X and Y.
  EXPECT_EQ(s.commands[1].unit(0), (UnitRef{UnitRef::Kind::Squad, 2, 0}));
  const Command& attack = s.commands[2];
  EXPECT_EQ(attack.unit(1), (UnitRef{UnitRef::Kind::Tile, 3, 4}));
  EXPECT_EQ(attack.number(2), 12);
  // The comma both separates list entries and sits inside a tile, so `7,@1,2` has to come out as
  // two references, unit 7 and tile 1,2, not three.
  EXPECT_EQ(attack.units(3).size(), 2u);
  // `NAME+TEMPLATE` is resolved to the sum of the two constants while parsing, so the command
  // holds one plain integer. The next check shows that a button may also be given directly as a
  // number.
  EXPECT_EQ(s.commands[3].integer(1), InteractionButton::REINFORCEMENT + Units::L_INFANTRY_MG);
  EXPECT_EQ(s.commands[4].integer(1), 17);
  EXPECT_EQ(s.commands[5].integer(0), ControllerButton::FACE_DOWN);
  EXPECT_FALSE(s.commands[6].has(0));
  EXPECT_EQ(s.commands[7].integer(1), MissionStatus::IN_PROGRESS);
  // The mission id takes slot 0 and the status slot 1; `2/5` is split at the slash, which leaves
  // the 5 in slot 3.
  EXPECT_EQ(s.commands[7].integer(3), 5);
  EXPECT_EQ(s.commands[8].op, Op::ExpectMissionGone);
  EXPECT_EQ(s.commands[9].op, Op::ExpectUnitGone);
  EXPECT_EQ(s.commands[10].dict(1).list, (std::vector<int>{1, 2, 3}));
  // The trailing comma is what makes `5,` a list of one element.
  EXPECT_EQ(s.commands[11].dict(1).list, (std::vector<int>{5}));
  EXPECT_EQ(s.commands[12].dict(1).kind, DictExpectation::Kind::Bool);
  EXPECT_EQ(s.commands[13].text(0), "");
  // The text is rebuilt from its words, so the three blanks after `spawned` shrink to one.
  EXPECT_EQ(s.commands[14].text(0), "spawned two words");
  EXPECT_EQ(s.commands[15].text(0), "victory");
}

// Covers the `counter` operand of `attack`, the optional tile of `mine-disarmed`, and a unit id of
// 150 accepted under a first spawn id of 200.
TEST(ScenarioParse, ReadsReturnFireADisarmedMineAndTheFirstSpawnId) {
  Scenario s = parseScenario(R"(first-spawn-id 200
unit 150 L_INFANTRY_MG player 0 at 1 1
start
attack 150 @3,4 counter 7.5
attack 150 @3,4 damage 2
mine-disarmed 0 @4,4
mine-disarmed 1
)",
                             "t.scn");
  EXPECT_EQ(s.setup.firstSpawnId, 200);
  ASSERT_EQ(s.commands.size(), 5u);
  EXPECT_EQ(s.commands[1].number(4), 7.5);
  // `damage` is slot 2 and `counter` slot 4 whichever of them is written: the first attack gives
  // only the counter, the second only the damage, and neither value moves into the other's place.
  EXPECT_FALSE(s.commands[1].has(2));
  EXPECT_FALSE(s.commands[2].has(4));
  EXPECT_EQ(s.commands[3].unit(1), (UnitRef{UnitRef::Kind::Tile, 4, 4}));
  EXPECT_FALSE(s.commands[4].has(1));
}

// One text that must be refused. The strings are literals, so the bare pointers stay valid for as
// long as the test runner holds the parameters.
struct BadCase {
  const char* what;
  const char* text;
  const char* message;  // the reason, after "bad.scn:LINE: "
  int line;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class ScenarioRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScenarioRefuses, NamingFileAndLine) {
  const BadCase& c = GetParam();
  try {
    parseScenario(c.text, "bad.scn");
    // `FAIL` returns from the test at once, so a text that parses cannot slip through by never
    // reaching the handler. An exception of another type is not caught here and is reported by the
    // framework as a failure.
    FAIL() << "accepted";
  } catch (const ScenarioError& e) {
    std::string where = "bad.scn:" + std::to_string(c.line) + ": ";
    // The location must open the message, while the reason is only searched for inside it, so a
    // row may quote just the telling part of a longer text.
    EXPECT_THAT(e.what(), ::testing::StartsWith(where));
    EXPECT_THAT(e.what(), HasSubstr(c.message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioRefuses,
    ::testing::Values(
        BadCase{"UnknownCommand", "start\nfly 3 4\n", "unknown command 'fly'", 2},
        BadCase{"UnknownExpectation", "start\nexpect weather\n", "unknown expectation 'weather'", 2},
        BadCase{"BadNumber", "start\nwait soon\n", "SECONDS: expected a number of 0 or more, found 'soon'", 2},
        BadCase{"BadWholeNumber", "start\nmove 3 4.5 2\n", "X: expected a whole number", 2},
        BadCase{"MissingArgument", "start\nmove 3 4\n", "missing Y", 2},
        BadCase{"ExtraArgument", "start\nselect 3 4\n", "unexpected '4'", 2},
        BadCase{"IdFromEngineRange", "unit 1000 L_INFANTRY_MG player 0 at 1 1\nstart\n",
                "unit id 1000 is out of range", 1},
        BadCase{"IdAtTheFirstSpawnId", "unit 50 L_INFANTRY_MG player 0 at 1 1\nfirst-spawn-id 50\nstart\n",
                "unit id 50 is out of range: placed units take ids below 50", 1},
        BadCase{"IdUsedTwice",
                "unit 4 L_INFANTRY_MG player 0 at 1 1\n\nmine 4 X_INFANTRY_MG player 1 at 2 2\nstart\n",
                "unit id 4 is used twice (first on line 1)", 3},
        BadCase{"SetUpAfterStart", "start\nwait 1\nseed 3\n", "'seed' sets up the game and belongs before start", 3},
        BadCase{"PlayBeforeStart", "end-turn\nstart\n", "'end-turn' belongs after start", 1},
        BadCase{"StartTwice", "start\nstart\n", "already started on line 1", 2},
        BadCase{"UnknownTemplate", "unit 4 L_DEATH_STAR player 0 at 1 1\nstart\n",
                "unknown unit template 'L_DEATH_STAR'", 1},
        BadCase{"UnknownButton", "start\nbutton 4 WARP\n", "unknown button 'WARP'", 2},
        BadCase{"UnknownStatus", "start\nexpect mission 1 DONE\n", "unknown mission status 'DONE'", 2},
        BadCase{"SquadWhereNotAllowed", "start\nmove squad:2 1 1\n", "only for destroy and remove", 2},
        BadCase{"BadTileRef", "start\nselect @3\n", "expected a tile written @X,Y", 2},
        BadCase{"OffTheMap", "size 5 5\nunit 4 L_INFANTRY_MG player 0 at 5 1\nstart\n",
                "off the 5x5 map", 2},
        BadCase{"UnknownField", "start\nset 4 armour 3\n", "unknown field 'armour'", 2},
        BadCase{"NegativeWait", "start\nwait -5\n", "SECONDS: expected a number of 0 or more", 2},
        BadCase{"SmokeOffTheMap", "smoke 30 2\nsize 20 20\nstart\n", "smoke: tile 30,2 is off the 20x20 map", 1},
        BadCase{"WaitInfinite", "start\nwait inf\n", "SECONDS: expected a number of 0 or more, found 'inf'", 2},
        BadCase{"WaitNotANumber", "start\nwait nan\n", "found 'nan'", 2},
        BadCase{"HpNotANumber", "unit 4 L_INFANTRY_MG player 0 at 1 1 hp nan\nstart\n", "hp N: expected a number", 1},
        BadCase{"SetHpInfinite", "start\nset 4 hp -inf\n", "VALUE: expected a number", 2},
        BadCase{"ThirdPlayer", "unit 4 L_INFANTRY_MG player 2 at 1 1\nstart\n", "P: expected player 0 or 1, found '2'", 1},
        BadCase{"ThirdPlayerGold", "start\nexpect gold 3 100\n", "PLAYER: expected player 0 or 1", 2},
        BadCase{"ThirdPlayerFaction", "faction 2 AXIS\nstart\n", "PLAYER: expected player 0 or 1", 1},
        BadCase{"DoubleNegation", "start\nexpect not not running\n", "'not not'", 2},
        BadCase{"NegatedPlayCommand", "start\nexpect not wait 1\n", "unknown expectation 'wait'", 2},
        BadCase{"UnknownUnitField", "start\nexpect unit 4 armour 3\n", "unknown field 'armour'", 2},
        BadCase{"UnknownComponent", "start\nexpect component 4 WINGS 0 on\n", "unknown component type 'WINGS'", 2},
        BadCase{"UnknownOrderFlag", "start\nexpect order 1 0 MOVE 1 1 1 flags FLAG_FLY\n", "unknown order flag 'FLAG_FLY'", 2},
        BadCase{"UnknownOrderKind", "start\nexpect order 1 0 RETREAT 1 1 1\n", "unknown order kind", 2},
        BadCase{"ButtonStateMisspelt", "start\nexpect button ATTACK on\n", "expected enabled, disabled or blocked", 2},
        BadCase{"FormOfItself", "form L_INFANTRY_MG L_INFANTRY_MG\nstart\n", "not its own other form", 1},
        BadCase{"TemplateWithoutStats", "template L_INFANTRY_MG\nstart\n", "missing what units", 1},
        BadCase{"RandomWithoutValues", "random\nstart\n", "missing the values", 1},
        BadCase{"AllowWhat", "allow warnings\nstart\n", "expected 'errors'", 1},
        BadCase{"UnknownAbility", "start\nairstrike 0 1 1 2 NUKE\n", "unknown global ability 'NUKE'", 2},
        BadCase{"MouseMaybe", "mouse maybe\nstart\n", "expected on or off", 1},
        BadCase{"BalanceWithoutReport", "start\nbalance\n", "missing REPORT", 2},
        BadCase{"UnknownBalanceReport", "start\nbalance navy\n", "REPORT: expected army or squad, found 'navy'", 2},
        BadCase{"BalanceSquadWithoutId", "start\nbalance squad\n", "missing S", 2},
        BadCase{"BalanceArmyWithSquad", "start\nbalance army 3\n", "unexpected '3'", 2},
        // What a save could not hold, refused before anything runs.
        BadCase{"MapPastTheLargestSide", "size 5000 5000\nstart\n", "size: W: expected 1 to 4096, found '5000'", 1},
        BadCase{"MapOfNoHeight", "size 10 0\nstart\n", "size: H: expected 1 to 4096, found '0'", 1},
        BadCase{"MineOfAnInfantryTemplate", "mine 30 L_INFANTRY_MG player 1 at 1 1\nstart\n",
                "mine: L_INFANTRY_MG is no mine template", 1},
        BadCase{"UnitOfAMineTemplate", "unit 30 N_MINE_LAND player 1 at 1 1\nstart\n",
                "unit: N_MINE_LAND is a mine: place it with 'mine', not 'unit'", 1},
        BadCase{"ButtonPastTheLargestNumber", "start\nbutton 1 REINFORCEMENT+2147483647\n",
                "button 'REINFORCEMENT+2147483647': past the largest button number", 2},
        BadCase{"WaitPastTheLatestClock", "start\nwait 1e60\n",
                "wait: SECONDS: 1e60 is past 1000000000000 s, the latest time the journal shows", 2},
        BadCase{"FirstSpawnIdPastTheLargestId", "first-spawn-id 2147483648\nstart\n",
                "expected a whole number of 0 or more, found '2147483648'", 1}),
    [](const auto& info) { return std::string(info.param.what); });

// The missing `start` can be noticed only at the end of the text. An unreadable file has no line
// to point at, so its message gives the path alone.
TEST(ScenarioParse, RefusesAFileWithoutStartAndAMissingFile) {
  EXPECT_THROW(parseScenario("seed 1\n", "x.scn"), ScenarioError);
  try {
    parseScenarioFile("/nonexistent/dir/x.scn");
    FAIL();
  } catch (const ScenarioError& e) {
    EXPECT_THAT(e.what(), HasSubstr("/nonexistent/dir/x.scn: cannot read"));
  }
}

// A byte-order mark before the first command is no part of it; `\#` in a log
// text is a '#', not a comment, and `\t` a tab.
TEST(ScenarioParse, AcceptsAByteOrderMarkAndEscapesInLogTexts) {
  // The doubled backslashes belong to C++: the parser receives `\#` and `\t`. The unescaped `#`
  // later on the line still begins a comment, and the blanks before it are dropped from the text.
  Scenario s = parseScenario("\xEF\xBB\xBFsize 5 5\nstart\nexpect log \\#\\# a\\tb  # comment\n"
                             "expect log-count 0 x\\#\n", "bom.scn");
  EXPECT_EQ(s.setup.width, 5);
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[1].text(0), "## a\tb");
  EXPECT_EQ(s.commands[2].integer(0), 0);
  EXPECT_EQ(s.commands[2].text(1), "x#");
  // The same three bytes after `5` are ordinary characters there and spoil the number, so the mark
  // is skipped at the very start only.
  EXPECT_THROW(parseScenario("size 5 5\xEF\xBB\xBF\nstart\n", "mid.scn"), ScenarioError);
}

}  // namespace
}  // namespace cli
