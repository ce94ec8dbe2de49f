/*
 * Exercises a table that stores callables under names and runs them with a list of loosely typed
 * `Value`s. A call finds the entry, checks the argument count and types, converts the values and
 * only then runs the function; the result tests true on success and otherwise carries an error
 * text. `Recorder` gives the tests something to observe by writing down what its methods received.
 */
#include "engine/callback_table.h"

#include <gtest/gtest.h>

namespace {

using engine::Args;
using engine::CallbackTable;
using engine::IntList;
using engine::UnitPtr;
using engine::Value;

// Each method appends one line to `calls`, so a test can compare both the values received and the
// order of the calls. The table is given the object's address, so it has to outlive the calls.
struct Recorder {
  std::vector<std::string> calls;
  void turnStart(int player, int turn, int round) {
    calls.push_back("turn " + std::to_string(player) + "/" + std::to_string(turn) + "/" +
                    std::to_string(round));
  }
  void squadOnly(int squad) { calls.push_back("squad " + std::to_string(squad)); }
  void noArgs() { calls.push_back("none"); }
  void mixed(double seconds, bool flag, const std::string& text, const IntList& list,
             const UnitPtr& unit) {
    // `std::to_string` prints a double with six decimals, which is why a whole 3 passed for
    // `seconds` is recorded as `3.000000`.
    calls.push_back(std::to_string(seconds) + (flag ? " yes " : " no ") + text + " " +
                    std::to_string(list.size()) + (unit ? " unit" : " nounit"));
  }
};

TEST(CallbackTable, UnpacksTypedArgumentsAndDropsExtraOnes) {
  Recorder r;
  CallbackTable table;
  table.add("onTurnStart", &r, &Recorder::turnStart);
  table.add("onSquad", &r, &Recorder::squadOnly);
  table.add("noArgs", &r, &Recorder::noArgs);
  table.add("mixed", &r, &Recorder::mixed);

  std::vector<Value> turn{0, 4, 2};
  EXPECT_TRUE(table.call("onTurnStart", turn));
  // A callback may declare fewer parameters than the trigger passes.
  EXPECT_TRUE(table.call("onSquad", turn));
  EXPECT_TRUE(table.call("noArgs", turn));
  // Whole numbers widen to numbers; nothing is a null object.
  std::vector<Value> mixed{3, true, std::string("x"), IntList{1, 2}, std::monostate{}};
  EXPECT_TRUE(table.call("mixed", mixed));

  EXPECT_EQ(r.calls, (std::vector<std::string>{"turn 0/4/2", "squad 0", "none",
                                               "3.000000 yes x 2 nounit"}));
}

// The cases follow the order of the checks: name, then count, then types. Arguments are numbered
// from 1 in the messages. Conversion does not narrow or guess: 1.5 is refused for a whole number,
// and 1 for a boolean.
TEST(CallbackTable, ReportsProblemsByNameWithoutCalling) {
  Recorder r;
  CallbackTable table;
  table.add("onTurnStart", &r, &Recorder::turnStart);
  table.add("mixed", &r, &Recorder::mixed);

  struct Case {
    std::string name;
    std::vector<Value> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"missing", {}, "unknown callback 'missing'"},
      {"onTurnStart", {0, 1}, "callback 'onTurnStart' expects 3 arguments, got 2"},
      {"onTurnStart", {0, std::string("one"), 2},
       "callback 'onTurnStart': argument 2 is text, expected whole number"},
      {"onTurnStart", {0, 1.5, 2}, "callback 'onTurnStart': argument 2 is number, expected whole number"},
      {"mixed", {1.0, 1, std::string(), IntList{}, std::monostate{}},
       "callback 'mixed': argument 2 is whole number, expected boolean"},
  };
  for (const auto& c : cases) {
    auto result = table.call(c.name, c.args);
    EXPECT_FALSE(result) << c.name;
    EXPECT_EQ(result.error, c.error);
  }
  // Several cases have a valid first argument, so an empty record shows that the whole list is
  // checked before the function is entered.
  EXPECT_TRUE(r.calls.empty());
}

TEST(CallbackTable, LambdasAndStableLookups) {
  CallbackTable table;
  int got = 0;
  table.add("set", [&](int v) { got = v; });
  const engine::Callback* cb = table.find("set");
  ASSERT_NE(cb, nullptr);
  // Fifty insertions are meant to make the container grow; a store that moved its entries while
  // growing would leave `cb` dangling.
  for (int i = 0; i < 50; ++i) table.add("other" + std::to_string(i), [] {});
  std::vector<Value> args{7};
  EXPECT_TRUE((*cb)(args));  // the resolved entry survives later insertions
  EXPECT_EQ(got, 7);
  EXPECT_EQ(table.find("nope"), nullptr);
}

}  // namespace

namespace {

// A function whose parameters refer into the argument list needs the list
// for as long as it runs; the others have copied what they need once called.
TEST(CallbackTable, KnowsWhichFunctionsReadTheirArgumentsOnceCalled) {
  Recorder r;
  CallbackTable table;
  table.add("none", [] {});
  table.add("numbers", [](int, double, bool) {});
  // These parameters are references, yet they bind to converted copies and not to the list, so a
  // reference in the signature does not by itself mean the arguments are kept.
  table.add("copies", [](const std::string&, const IntList&, const UnitPtr&) {});
  table.add("member", &r, &Recorder::mixed);
  // One `const Value&` is enough to tie the whole function to the list, even beside a plain `int`.
  // A `string_view` does the same by pointing at the characters of the text argument.
  table.add("value", [](int, const Value&) {});
  table.add("view", [](std::string_view) {});
  for (const char* name : {"none", "numbers", "copies", "member"})
    EXPECT_FALSE(table.find(name)->keepsArguments()) << name;
  for (const char* name : {"value", "view"}) EXPECT_TRUE(table.find(name)->keepsArguments()) << name;
}

}  // namespace
