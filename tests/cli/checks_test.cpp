// The checks and set-up of the scenario language against a small map of this
// test's own that changes every kind of state at its start: each check is
// played once where it holds and once where it does not (and under `expect
// not`), so a check that always holds, or never, shows up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cli/runner.h"
#include "cli/scenario.h"
#include "engine/map_script.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "tests/support/case_names.h"
#include "tests/support/scenario_run.h"

namespace {

using ::testing::HasSubstr;

// Script map whose onGameStart puts a known value in each kind of state the table below checks.
// The table's numbers come from there and from kSetUp, so a changed call here usually needs a
// changed case there. The callbacks only write log lines, which lets the play tests see which
// trigger fired and with what.
class StateMap : public engine::MapScript {
 public:
  // Triggers find their callbacks by these strings, so each name must match the one given to the
  // addOn... call in onGameStart.
  explicit StateMap(const engine::EngineInterfaces& e) : MapScript("Test_State", e) {
    exposeFunction("onGameStart", [this] { onGameStart(); });
    exposeFunction("onButton", [this](int button, engine::UnitPtr u) {
      sm.log("button " + std::to_string(button) + " pressed as " + std::to_string(u->getTemplateId()));
    });
    exposeFunction("onTutStrike", [this] { sm.log("tutorial airstrike seen"); });
    exposeFunction("onStrike", [this] { sm.log("plain airstrike seen"); });
    // Does nothing on purpose: the triggers "pick" and "dropped" are only checked for being
    // registered or removed.
    exposeFunction("onPick", [this] {});
    // Reads the second unit, the one supplied. The cast drops the fraction, so `supply 4 1 3.5` on
    // a unit with no load logs 3.
    exposeFunction("onSupplied", [this](engine::UnitPtr, engine::UnitPtr u) {
      sm.log("supply load " + std::to_string(static_cast<int>(u->getSupplyLoad())));
    });
    // Unit 1000 is the first one onGameStart spawns. The lookup is tested because it can come back
    // empty once that unit is gone.
    exposeFunction("onTurn", [this](int, int turn) {
      if (engine::UnitPtr u = units.getUnitById(1000))
        sm.log("turn " + std::to_string(turn) + " spawned ap " + std::to_string(static_cast<int>(u->getActionPoints())));
    });
  }

  // The order of calls matters where ids or values are handed out in sequence: storms count from
  // 1, spawned units from 1000, and randomInt takes the scripted values one after the other.
  void onGameStart() {
    // The status is left as created, so the progress check has to read 2/5 without depending on
    // it.
    sm.createMission(1, true, "T_ONE");
    sm.setMissionXp(1, 250);
    sm.setMaxMissionProgress(1, 5);
    sm.setMissionProgress(1, 2);
    sm.spawnSandstorm(3, 3, 2);  // storm 1
    sm.spawnSandstorm(4, 4, 1);  // storm 2
    sm.moveSandstorm(1, 5, 6);
    sm.deleteSandstorm(2);
    // Only index 0 goes off; the table uses index 1 of the same component as the case that must
    // fail.
    sm.disableComponent(1, ComponentType::CHARGE, 0);
    sm.retainUnit(1);
    sm.camouflageUnit(3);  // reads hidden until it moves or attacks
    // One button for each state. Highlighting is a flag of its own, so ATTACK still reads enabled
    // while it is highlighted.
    sm.disableInteractionButton(InteractionButton::CAMOUFLAGE);
    sm.blockInteractionButton(InteractionButton::FORTIFY);
    sm.startHighlightingInteractionButton(InteractionButton::ATTACK);
    sm.disableGlobalAbilityButton(GlobalAbility::RADAR);
    sm.blockGlobalAbilityButton(GlobalAbility::PARATROOPER);
    sm.startHighlightingGlobalAbilityButton(GlobalAbility::AIRSTRIKE);
    sm.disableEndTurnButton();
    sm.startHighlightingEndTurnButton();
    // Enabled and open are separate flags: the menu ends up disabled and open at once, and the
    // table checks both.
    sm.disableGlobalAbilityMenu();
    sm.openGlobalAbilityMenu();
    // This closes the whole map but 2,2, so the extra tile has to be opened after it. At the end
    // 2,2 and 3,3 are open and 4,4 is not.
    sm.disableAllTilesExcept(2, 2);
    sm.enableAdditionalTile(3, 3);
    sm.showFingerAtTile(4, 4, 1);
    sm.showControllerButtonAtTile(ControllerButton::FACE_DOWN, 5, 5, 1);
    // Radius 0 uncovers the one tile, so 2,1 stays fogged. Fog and black fog are kept apart: 1,1
    // is revealed in the first and not in the second.
    sm.revealFogOfWar(1, 1, 0, true);
    sm.revealBlackFog(8, 8, 0);
    // Squad 5, tile 6,7, target unit 10, radius 2. The set-up places neither that squad nor that
    // unit; the order is stored all the same. The returned id is what the flag calls need.
    int order = sm.addOrder(5, 6, 7, 10, 2, AiOrder::ATTACK);
    // Flags are held as a set, so the order of adding them does not show: the table names them
    // both ways round and each matches.
    sm.enableOrderFlag(order, AiOrderFlag::FLAG_DONT_MOVE);
    sm.enableOrderFlag(order, AiOrderFlag::FLAG_AVOID_ENEMY);
    sm.storeIntArray("nothing", 0, {});
    sm.storeIntArray("some", 2, {4, 5});
    // The tabs and the # test the escapes: `expect log` writes them as \t and \#, while
    // `log-count` reads the tabs as spaces.
    sm.log("score\t12\t#3");
    // A lone # also occurs in the score line above, which is why `log-count 1 \#` must fail while
    // the ten together count once.
    sm.log("##########");
    sm.log("twice");
    sm.log("twice");
    sm.log(sm.isMouseControl() ? "with a mouse" : "by touch");
    // Two statements, not one expression, so the draws happen in a fixed order: with `random 4 2`
    // the first is 4 and the second 2.
    int first = sm.randomInt(1, 6);
    int second = sm.randomInt(1, 6);
    sm.log("rolled " + std::to_string(first) + " then " + std::to_string(second));
    sm.showMissionStatus(1);
    // Both triggers share a callback and differ only in name, so removing "dropped" shows that
    // removal goes by name and leaves "pick" on.
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "onPick", "pick");
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "onPick", "dropped");
    sm.removeTrigger("dropped");
    sm.addOnInteractionButtonSelectedTrigger(-1, -1, -1, -1, "onButton", "buttons");
    // The two triggers differ in the ability they listen for and log different texts, so a strike
    // that reached the wrong one would show in the log counts.
    sm.addOnAirstrikeTrigger(GlobalAbility::AIRSTRIKE_TUT, -1, -1, -1, "onTutStrike", "tut");
    sm.addOnAirstrikeTrigger(GlobalAbility::AIRSTRIKE, -1, -1, -1, "onStrike", "strike");
    sm.addOnUnitSuppliedTrigger(-1, -1, -1, "onSupplied", "supplied");
    sm.addOnTurnStartTrigger(0, -1, -1, "onTurn", "turns");
    // The last argument is the squad. Unit 1000 joins squad 4, which then has two X_INFANTRY_AT
    // (units 2 and 1000) and unit 3 of another template: the squad check expects 2 and must fail
    // on 3.
    sm.spawnUnit(1, Units::X_INFANTRY_AT, 7, 2, 4);  // 1000
    sm.spawnUnit(1, Units::X_INFANTRY_AT, 2, 2, 6);  // 1001: unit 2 holds 2,2, so it stands beside
  }
};

// A map whose script goes wrong: a trigger naming no function, a call that throws.
class BrokenMap : public engine::MapScript {
 public:
  explicit BrokenMap(const engine::EngineInterfaces& e) : MapScript("Test_Broken", e) {
    exposeFunction("onGameStart", [this] {
      // The trigger stays registered despite the unknown name, so it gives one error here and
      // another when a unit is selected.
      sm.addOnUnitSelectedTrigger(-1, -1, -1, "noSuchFunction", "typo");
      sm.addOnTurnEndTrigger(0, -1, -1, "throws", "boom");
      sm.moveUnitEx(1, 2, 2, true);  // onto unit 2: refused by the engine, no script error
    });
    // Runs when player 0 ends a turn. The exception becomes a script error in the journal and the
    // run goes on, as the `expect running` after it needs.
    exposeFunction("throws", [](int, int) -> void { throw std::runtime_error("bad state"); });
  }
};

// Each factory call builds a new script object, so no member values carry over from one run to the
// next.
engine::MapRegistry maps() {
  engine::MapRegistry m;
  m.add("Test_State", [](const engine::EngineInterfaces& e) { return std::make_unique<StateMap>(e); });
  m.add("Test_Broken", [](const engine::EngineInterfaces& e) { return std::make_unique<BrokenMap>(e); });
  return m;
}

constexpr const char* kSetUp = R"(size 12 12
unit 1 L_INFANTRY_MG player 0 squad 1 at 1 1 hp 80.5 attacks 2
unit 2 X_INFANTRY_AT player 1 squad 4 at 2 2 ap 3
unit 3 X_INFANTRY_MG player 1 squad 4 at 3 2
unit 4 L_TRUCK_SUPPLY player 0 at 4 2
unit 5 TUT_X_ARTILLERY_AT player 0 at 5 2
unit 6 L_ARTILLERY_AT player 0 at 6 2
unit 7 X_LEADER_CAR player 1 at 7 3
template X_INFANTRY_AT hp 55 ap 6 fuel 40 ammo 7 supply 2 attacks 3
form X_LEADER_CAR X_TRUCK_SUPPLY
random 4 2
mouse off
)";

cli::Scenario scenarioOf(const std::string& body) {
  return cli::parseScenario(std::string(kSetUp) + "start\nsettle\n" + body, "checks.scn");
}

// Parses and plays the whole scenario from the beginning on each call, so no state passes between
// calls. Quiet keeps the journal out of the captured output.
test_support::RunResult play(const std::string& body, const std::string& map = "Test_State") {
  cli::RunOptions options;
  options.quiet = true;
  std::ostringstream out, err;
  test_support::RunResult run;
  run.status = cli::playScenario(scenarioOf(body), map, maps(), options, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Both checks must begin with "expect ", because the test negates them by cutting at that length.
struct CheckCase {
  std::string name;
  std::string holds;  // a check that holds at the start of the game
  std::string fails;  // the same check with a value that does not
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ScenarioCheck : public ::testing::TestWithParam<CheckCase> {};

// Plays each case four times: both checks as written, then both negated. A check that ignored its
// value would pass some of these and fail the others.
TEST_P(ScenarioCheck, HoldsFailsAndNegates) {
  const CheckCase& c = GetParam();
  auto run = play(c.holds + "\n");
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
  run = play(c.fails + "\n");
  EXPECT_EQ(run.status, cli::kExpectationFailed) << run.output();
  EXPECT_THAT(run.out, HasSubstr("checks.scn:15: " + c.fails + ": expected "));
  // `expect not` turns both around.
  auto negate = [](const std::string& check) {
    const std::string no = "expect not ";
    // "expect " is 7 characters long, so `expect xp 1 25` becomes `expect not xp 1 25`; a check
    // that already has `not` loses it instead of getting a second one.
    return check.starts_with(no) ? "expect " + check.substr(no.size()) : no + check.substr(7);
  };
  std::string notHolds = negate(c.holds), notFails = negate(c.fails);
  EXPECT_EQ(play(notFails + "\n").status, cli::kAllHeld) << notFails;
  run = play(notHolds + "\n");
  EXPECT_EQ(run.status, cli::kExpectationFailed) << notHolds;
  // Where the case itself began with `expect not`, its negation is a plain check and the message
  // has no "not" to look for.
  if (notHolds.starts_with("expect not ")) {
    EXPECT_THAT(run.out, HasSubstr("expected not "));
  }
}

// The hp pair brackets the tolerance: 80.5004 still matches the 80.5 placed, 80.6 does not. Where
// it can, the failing check uses a value another unit, tile or button really has, or the default,
// so reading the wrong record or skipping the set-up is caught.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioCheck,
    ::testing::Values(
        CheckCase{"UnitHp", "expect unit 1 hp 80.5004", "expect unit 1 hp 80.6"},
        CheckCase{"UnitAp", "expect unit 2 ap 3", "expect unit 2 ap 4"},
        CheckCase{"UnitAttacks", "expect unit 1 attacks 2", "expect unit 1 attacks 1"},
        CheckCase{"UnitTemplate", "expect unit 2 template X_INFANTRY_AT", "expect unit 2 template X_INFANTRY_MG"},
        CheckCase{"UnitPlayer", "expect unit @2,2 player 1", "expect unit @2,2 player 0"},
        CheckCase{"UnitSquad", "expect unit 2 squad 4", "expect unit 2 squad 5"},
        CheckCase{"UnitRetained", "expect unit 1 retained true", "expect unit 2 retained true"},
        CheckCase{"UnitAttackable", "expect unit 1 attackable true", "expect unit 1 attackable false"},
        CheckCase{"UnitCamouflaged", "expect unit 3 hidden true", "expect unit 2 hidden true"},
        CheckCase{"SpawnedWithTemplateStats", "expect unit 1000 fuel 40", "expect unit 1000 fuel 100"},
        CheckCase{"SpawnedAmmoAndSupply", "expect unit 1000 supply 2", "expect unit 1000 ammo 100"},
        CheckCase{"PlacedWithTemplateStats", "expect unit 2 hp 55", "expect unit 2 hp 100"},
        CheckCase{"SpawnedBesideWithTemplateStats", "expect unit 1001 ap 6", "expect unit 1001 ap 4"},
        CheckCase{"Component", "expect component 1 CHARGE 0 off", "expect component 1 CHARGE 1 off"},
        CheckCase{"ButtonDisabled", "expect button CAMOUFLAGE disabled", "expect button CAMOUFLAGE enabled"},
        CheckCase{"ButtonBlocked", "expect button FORTIFY blocked", "expect button FORTIFY enabled"},
        CheckCase{"ButtonUntouched", "expect button ATTACK enabled", "expect button ATTACK blocked"},
        CheckCase{"AbilityDisabled", "expect ability RADAR disabled", "expect ability RADAR enabled"},
        CheckCase{"AbilityBlocked", "expect ability PARATROOPER blocked", "expect ability AIRSTRIKE blocked"},
        CheckCase{"StormMoved", "expect storm 1 at 5 6", "expect storm 1 at 3 3"},
        CheckCase{"StormDeleted", "expect storm 2 gone", "expect storm 1 gone"},
        CheckCase{"StormNeverCreated", "expect storm 3 gone", "expect storm 3 at 0 0"},
        CheckCase{"LogCount", "expect log-count 2 twice", "expect log-count 1 twice"},
        CheckCase{"LogCountNone", "expect log-count 0 thrice", "expect log-count 0 twice"},
        CheckCase{"LogEscapes", "expect log score\\t12\\t\\#3", "expect log score\\t12\\t3"},
        CheckCase{"LogCountReadsTabsAsSpaces", "expect log-count 1 score 12 \\#3", "expect log-count 1 score 12 3"},
        CheckCase{"LogOfHashes", "expect log-count 1 \\#\\#\\#\\#\\#\\#\\#\\#\\#\\#", "expect log-count 1 \\#"},
        CheckCase{"Order",
                  "expect order 5 0 ATTACK 6 7 2 target 10 flags FLAG_AVOID_ENEMY,FLAG_DONT_MOVE",
                  "expect order 5 0 ATTACK 6 7 2 target 10 flags FLAG_DONT_MOVE"},
        CheckCase{"OrderWithoutTarget", "expect not order 5 0 ATTACK 6 7 2 flags FLAG_AVOID_ENEMY,FLAG_DONT_MOVE",
                  "expect not order 5 0 ATTACK 6 7 2 target 10 flags FLAG_DONT_MOVE,FLAG_AVOID_ENEMY"},
        CheckCase{"OrderMissing", "expect not order 5 1 ATTACK 6 7 2", "expect order 5 1 ATTACK 6 7 2"},
        CheckCase{"Xp", "expect xp 1 250", "expect xp 1 25"},
        CheckCase{"ProgressWhateverTheStatus", "expect progress 1 2/5", "expect progress 1 0/0"},
        CheckCase{"DictEmpty", "expect dict nothing empty", "expect dict some empty"},
        CheckCase{"Called", "expect called 1 showMissionStatus 1", "expect called 0 showMissionStatus"},
        CheckCase{"TriggerOn", "expect trigger pick on", "expect trigger pick off"},
        CheckCase{"TriggerRemoved", "expect trigger dropped off", "expect trigger dropped on"},
        CheckCase{"EndTurnButton", "expect end-turn disabled", "expect end-turn enabled"},
        CheckCase{"AbilityMenu", "expect ability-menu disabled", "expect ability-menu enabled"},
        CheckCase{"AbilityMenuOpen", "expect ability-menu open", "expect ability-menu closed"},
        CheckCase{"HighlightEndTurn", "expect highlight end-turn on", "expect highlight end-turn off"},
        CheckCase{"HighlightButton", "expect highlight button ATTACK on", "expect highlight button CAMOUFLAGE on"},
        CheckCase{"HighlightAbility", "expect highlight ability AIRSTRIKE on", "expect highlight ability RADAR on"},
        CheckCase{"TilesOpen", "expect tile 3 3 open", "expect tile 4 4 open"},
        CheckCase{"Finger", "expect finger 4 4", "expect finger none"},
        CheckCase{"PadPrompt", "expect pad-prompt FACE_DOWN 5 5", "expect pad-prompt none"},
        CheckCase{"Fog", "expect fog 1 1 revealed", "expect fog 2 1 revealed"},
        CheckCase{"BlackFog", "expect black-fog 8 8 revealed", "expect black-fog 1 1 revealed"},
        CheckCase{"SquadOfOneTemplate", "expect squad 4 2 X_INFANTRY_AT", "expect squad 4 3 X_INFANTRY_AT"},
        CheckCase{"MouseOff", "expect log by touch", "expect log with a mouse"},
        CheckCase{"ScriptedRandom", "expect log rolled 4 then 2", "expect log rolled 2"},
        CheckCase{"NotSubtitle", "expect not subtitle T_NEVER", "expect not cutscene off"}),
    test_support::ByName());

// The play commands that change a unit's form, amount or ability.
TEST(ScenarioPlay, SwitchesSuppliesAndStrikes) {
  // The commands build on each other. A second `switch` must bring back the very template the unit
  // had, so the TUT_ gun does not return as another one; unit 7's other form comes from the `form`
  // line. The log counts add up over both strikes, and a strike without a named ability counts as
  // AIRSTRIKE. Unit 1000, set down to 1 action point, is back at its template's 6 by turn 2.
  auto run = play(R"(switch 5
expect unit 5 template TUT_X_TRUCK_PRIME_MOVER
switch 5
expect unit 5 template TUT_X_ARTILLERY_AT
switch 6
expect unit 6 template L_TRUCK_PRIME_MOVER
switch 6
expect unit 6 template L_ARTILLERY_AT
switch 7
expect unit 7 template X_TRUCK_SUPPLY
button 3 SWITCH+X_TRUCK_INFANTRY_MOUNT
expect log button 4048 pressed as 48
expect unit 3 template X_TRUCK_INFANTRY_MOUNT
switch 3
expect unit 3 template X_INFANTRY_MG
supply 4 1 3.5
expect log supply load 3
airstrike 0 5 5 2 AIRSTRIKE_TUT
expect log-count 1 tutorial airstrike
expect log-count 0 plain airstrike
airstrike 0 5 5 2
expect log-count 1 plain airstrike
expect log-count 1 tutorial airstrike
set 1000 ap 1
end-turn 2
expect log turn 2 spawned ap 6
)");
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
  // A unit with no other form: the switch cannot happen.
  run = play("switch 1\n");
  EXPECT_EQ(run.status, cli::kExpectationFailed);
  EXPECT_THAT(run.out, HasSubstr("checks.scn:15: switch 1: cannot happen: template"));
}

// Log and call counts start again at the scenario's own resume; the state
// every check reads (a disabled component among it) comes through the save.
TEST(ScenarioPlay, CountsStartAgainAtAResume) {
  // A count of 0 also shows that the resume does not run onGameStart again, since that would log
  // "twice" anew.
  auto run = play("save s\nresume s\nexpect log-count 0 twice\nexpect called 0 showMissionStatus\n"
                  "expect component 1 CHARGE 0 off\nexpect unit 1 attacks 2\n");
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

TEST(ScenarioPlay, ScriptErrorsFailTheRunUnlessAllowed) {
  // `select 1` sets off the misspelled trigger and `end-turn` the throwing one.
  const std::string body = R"(select 1
end-turn
expect running
)";
  cli::RunOptions options;
  options.quiet = true;
  for (bool allowed : {false, true}) {
    // Built by hand instead of through play() because `allow errors` goes before the set-up.
    std::string text = std::string(allowed ? "allow errors\n" : "") + kSetUp + "start\n" + body;
    std::ostringstream out, err;
    int status = cli::playScenario(cli::parseScenario(text, "broken.scn"), "Test_Broken", maps(), options, out, err);
    // The check in the body holds both times, so the status depends on the errors alone; their
    // count is printed either way.
    EXPECT_EQ(status, allowed ? cli::kAllHeld : cli::kExpectationFailed) << out.str();
    // The unknown callback at registration and at the select, the exception; the held tile is no error.
    EXPECT_THAT(out.str(), HasSubstr("script errors in the journal: 3"));
    EXPECT_THAT(out.str(), HasSubstr(allowed ? "allowed by the scenario" : "the run fails"));
  }
  // A clean map says nothing of errors.
  auto run = play("expect running\n");
  EXPECT_THAT(run.out, ::testing::Not(HasSubstr("script errors")));
}

TEST(ScenarioPlay, AScriptedRandomValueOutOfRangeIsAnError) {
  // Has its own set-up because kSetUp scripts valid draws. The first randomInt(1, 6) takes the 9.
  // With no `expect` in the scenario, the failing status cannot come from a failed check.
  std::string text = "size 12 12\nunit 1 L_INFANTRY_MG player 0 at 1 1\nrandom 9 1\nstart\n";
  cli::RunOptions options;
  options.quiet = true;
  std::ostringstream out, err;
  int status = cli::playScenario(cli::parseScenario(text, "r.scn"), "Test_State", maps(), options, out, err);
  EXPECT_EQ(status, cli::kExpectationFailed);
  EXPECT_THAT(out.str(), HasSubstr("randomInt 1 6: the scripted value 9 is outside the range"));
}

}  // namespace
