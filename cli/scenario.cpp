/*
 * Turns the text of a scenario into a Scenario, made of the set-up and the list of commands to
 * play, and throws ScenarioError at the first problem found. parseScenario cuts the text into
 * lines and words, hands set-up lines to parseSetup, and looks the others up in playCommands or
 * expectCommands. The entry found there gives the Op and either a signature for parseSignature or
 * a parse function of its own. Both take words from a Reader and append to Command::args, where
 * each value is known by its position. checkPlacements runs last, when the whole set-up is known.
 */
#include "cli/scenario.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "shared/constant_names.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/files.h"
#include "sim/world.h"

namespace cli {
namespace {

// Instance ids from this one up are the engine's: it numbers the units it creates.

std::optional<int> toInt(std::string_view w) {
  int v = 0;
  // from_chars accepts a minus sign but no plus, so the plus is dropped first: "+7" gives 7.
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // The whole word has to be the number. "12x" stops before the end and is refused, a value too
  // large for int sets ec, and an empty word has no digits to read.
  if (ec != std::errc() || p != w.data() + w.size() || w.empty()) return std::nullopt;
  return v;
}

// Finite numbers only: "inf" and "nan" are no amount of anything.
std::optional<double> toNumber(std::string_view w) {
  double v = 0;
  if (!w.empty() && w.front() == '+') w.remove_prefix(1);
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  // from_chars itself reads "inf" and "nan", hence the isfinite test. A word read only in part is
  // refused too, which parseExpectDict relies on: "1,2" is not the number 1 but a list.
  if (ec != std::errc() || p != w.data() + w.size() || w.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// One row of the tables below: a word as written in a scenario and the engine's value for it. The
// views point at string literals, which live as long as the program.
struct Name {
  std::string_view name;
  int value;
};

// Words for TYPE in "expect component". Reader::named takes names only, so a type without a row
// here cannot be written in a scenario.
constexpr Name kComponentTypes[] = {
    {"ROTATION", ComponentType::ROTATION}, {"MOVEMENT", ComponentType::MOVEMENT},
    {"ATTACK_HANDLER", ComponentType::ATTACK_HANDLER}, {"ATTACK", ComponentType::ATTACK},
    {"DEALER", ComponentType::DEALER}, {"CAPTURE", ComponentType::CAPTURE},
    {"SUPPLY", ComponentType::SUPPLY}, {"SUPPLIER", ComponentType::SUPPLIER},
    {"SUPPLYABLE", ComponentType::SUPPLYABLE}, {"FORTIFY", ComponentType::FORTIFY},
    {"CAMOUFLAGE", ComponentType::CAMOUFLAGE}, {"MINE_LAYER", ComponentType::MINE_LAYER},
    {"DISARM_MINE", ComponentType::DISARM_MINE}, {"DETECT_MINE", ComponentType::DETECT_MINE},
    {"BUILDER", ComponentType::BUILDER}, {"HUD", ComponentType::HUD},
    {"BRIDGE_HANDLER", ComponentType::BRIDGE_HANDLER}, {"TRANSFORM", ComponentType::TRANSFORM},
    {"SELFDESTROY", ComponentType::SELFDESTROY}, {"SMOKE_MORTAR", ComponentType::SMOKE_MORTAR},
    {"SPRITE_TILE", ComponentType::SPRITE_TILE}, {"CHARGE", ComponentType::CHARGE},
    {"LEADER", ComponentType::LEADER}, {"SWITCH", ComponentType::SWITCH},
    {"SUPPRESS", ComponentType::SUPPRESS}, {"STARS", ComponentType::STARS},
    {"TRENCHIFY", ComponentType::TRENCHIFY},
};
// Words for KIND in "expect order". The error text in parseExpectOrder spells out these three
// names, so a new row means a change there as well.
constexpr Name kAiOrders[] = {
    {"ATTACK", AiOrder::ATTACK}, {"DEFEND", AiOrder::DEFEND}, {"MOVE", AiOrder::MOVE}};
// Words for the flags of "expect order". parseExpectOrder stores the value of each flag as a
// separate list element and does not combine them into a mask.
constexpr Name kAiOrderFlags[] = {
    {"FLAG_ATTACK_IN_MOVE_ORDER", AiOrderFlag::FLAG_ATTACK_IN_MOVE_ORDER},
    {"FLAG_AVOID_ENEMY", AiOrderFlag::FLAG_AVOID_ENEMY},
    {"FLAG_STACK_TOGETHER", AiOrderFlag::FLAG_STACK_TOGETHER},
    {"FLAG_KILL_ALL_AT_WAY", AiOrderFlag::FLAG_KILL_ALL_AT_WAY},
    {"FLAG_ATTACK_ALL_IN_RANGE", AiOrderFlag::FLAG_ATTACK_ALL_IN_RANGE},
    {"FLAG_SEARCH_AREA_AFTER_ATTACK", AiOrderFlag::FLAG_SEARCH_AREA_AFTER_ATTACK},
    {"FLAG_CAPTURE_TARGET", AiOrderFlag::FLAG_CAPTURE_TARGET},
    {"FLAG_ONLY_ATTACK_IN_AREA", AiOrderFlag::FLAG_ONLY_ATTACK_IN_AREA},
    {"FLAG_CONTINUE_TO_ATTACK", AiOrderFlag::FLAG_CONTINUE_TO_ATTACK},
    {"FLAG_UNLOAD_UNIT_AFTER_MOVEMENT", AiOrderFlag::FLAG_UNLOAD_UNIT_AFTER_MOVEMENT},
    {"FLAG_MOVE_END_ALL_IN_AREA", AiOrderFlag::FLAG_MOVE_END_ALL_IN_AREA},
    {"FLAG_MOVE_END_ALL_NEAR_AREA", AiOrderFlag::FLAG_MOVE_END_ALL_NEAR_AREA},
    {"FLAG_DONT_MOVE", AiOrderFlag::FLAG_DONT_MOVE},
    {"FLAG_USE_CHARGE", AiOrderFlag::FLAG_USE_CHARGE},
    {"FLAG_USE_SUPPRESSION", AiOrderFlag::FLAG_USE_SUPPRESSION},
    {"FLAG_STAY_IN_RADIUS", AiOrderFlag::FLAG_STAY_IN_RADIUS},
};

// Compares exactly, case included, row by row. The caller words the error when nothing matches,
// because it knows what kind of name was expected.
template <std::size_t N>
std::optional<int> byName(const Name (&table)[N], std::string_view name) {
  for (const Name& n : table)
    if (n.name == name) return n.value;
  return std::nullopt;
}

// `\#` stands for '#' and `\t` for a tab in the texts of log checks.
std::string unescapeText(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only these two pairs are replaced; any other backslash, also one at the very end, stays as
    // written. parseScenario leaves "\#" in the line when it cuts comments off, so the backslash
    // is still there to be removed here.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '#' || s[i + 1] == 't')) {
      out += s[i + 1] == '#' ? '#' : '\t';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Keeps empty parts and returns at least one element. "2/5" gives "2" and "5", "5," gives "5" and
// an empty part, and an empty input gives one empty part. Callers rely on this to tell a missing
// number from a missing separator. The parts are views into s and copy nothing.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = s.find(sep, start);
    out.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                 : end - start));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

// Reads the words of one line, reporting every problem with file and line.
class Reader {
 public:
  // The file name and the command are held by reference and by view, and the words are views into
  // the scenario text, so all of them must outlive the Reader. In parseScenario they do, since the
  // Reader lives for one line only.
  Reader(const std::string& file, int line, std::string_view command,
         std::vector<std::string_view> words)
      : file_(file), line_(line), command_(command), words_(std::move(words)) {}

  // Builds messages such as "a.txt:12: move: missing X". It never returns, which is why the
  // readers below can end in fail or bad without a return statement.
  [[noreturn]] void fail(const std::string& message) const {
    std::ostringstream s;
    s << file_ << ':' << line_ << ": " << command_ << ": " << message;
    throw ScenarioError(s.str());
  }

  bool done() const { return pos_ >= words_.size(); }
  // Gives an empty view at the end of the line, so callers can compare the next word without
  // testing done first.
  std::string_view peek() const { return done() ? std::string_view() : words_[pos_]; }
  std::size_t left() const { return words_.size() - pos_; }

  // The base of nearly every reader below: it takes one word and moves on. The argument is the
  // name of the missing item in the error message.
  std::string_view word(std::string_view what) {
    if (done()) fail("missing " + std::string(what));
    return words_[pos_++];
  }
  // The rest of the line, words joined by one space.
  std::string rest(std::string_view what) {
    if (done()) fail("missing " + std::string(what));
    std::string out;
    // The words were already split at blanks, so a run of spaces or tabs in the scenario comes
    // back as a single space.
    while (!done()) {
      if (!out.empty()) out += ' ';
      out += words_[pos_++];
    }
    return out;
  }
  void keyword(std::string_view kw) {
    std::string_view w = word("'" + std::string(kw) + "'");
    if (w != kw) fail("expected '" + std::string(kw) + "', found '" + std::string(w) + "'");
  }
  // Takes the word only when it matches; otherwise the position stays put and the caller can try
  // another keyword.
  bool accept(std::string_view kw) {
    if (!done() && words_[pos_] == kw) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A parser has to call this after its last argument unless it has already read to the end of the
  // line. Without it, surplus words would be ignored silently, and a mistyped option would look
  // accepted.
  void end() {
    if (!done()) fail("unexpected '" + std::string(words_[pos_]) + "'");
  }

  // The next word as a number; `bad` throws when it is not one (or is negative).
  template <class Convert>
  auto parsed(std::string_view what, Convert convert, std::string_view kind, bool atLeastZero) {
    std::string_view w = word(what);
    auto v = convert(w);
    // The test for a value comes first, so *v is read only when the conversion succeeded. With
    // atLeastZero set, "-1" is reported in the same words as text that is no number.
    if (!v || (atLeastZero && *v < 0)) bad(what, kind, w);
    return *v;
  }
  int integer(std::string_view what) { return parsed(what, toInt, "a whole number", false); }
  int nonNegative(std::string_view what) {
    return parsed(what, toInt, "a whole number of 0 or more", true);
  }
  // Players are 0 (the human player) and 1 (the computer).
  int player(std::string_view what) {
    // Compared as text and not as a number, so "01" and "+1" are refused.
    std::string_view w = word(what);
    if (w == "0") return 0;
    if (w == "1") return 1;
    bad(what, "player 0 or 1", w);
  }
  template <std::size_t N>
  int named(std::string_view what, const Name (&table)[N], std::string_view kind) {
    std::string_view w = word(what);
    if (auto v = byName(table, w)) return *v;
    fail("unknown " + std::string(kind) + " '" + std::string(w) + "'");
  }
  int globalAbility(std::string_view what) {
    std::string_view w = word(what);
    // A number is taken as it is, without a check that such an ability exists; only names are
    // looked up.
    if (auto v = toInt(w)) return *v;
    if (auto v = constant_names::globalAbilityByName(w)) return *v;
    fail("unknown global ability '" + std::string(w) + "'");
  }
  ButtonExpect buttonState(std::string_view what) {
    std::string_view w = word(what);
    if (w == "enabled") return ButtonExpect::Enabled;
    if (w == "disabled") return ButtonExpect::Disabled;
    if (w == "blocked") return ButtonExpect::Blocked;
    bad(what, "enabled, disabled or blocked", w);
  }
  double number(std::string_view what) { return parsed(what, toNumber, "a number", false); }
  double nonNegativeNumber(std::string_view what) {
    return parsed(what, toNumber, "a number of 0 or more", true);
  }
  // Seconds of game time: the clock goes no further than the journal shows it.
  double seconds(std::string_view what) {
    // The word is kept before it is read, because nonNegativeNumber moves past it and the message
    // below quotes it as written. At the end of the line peek gives an empty view and
    // nonNegativeNumber reports the missing word.
    std::string_view w = peek();
    double v = nonNegativeNumber(what);
    if (v > sim::kMaxClock) {
      fail(std::string(what) + ": " + std::string(w) + " is past " + std::to_string(static_cast<long long>(sim::kMaxClock)) +
           " s, the latest time the journal shows");
    }
    return v;
  }
  // A map side, as a save holds it.
  int side(std::string_view what) {
    // Peeked at first for the same reason as in seconds: integer consumes the word that the range
    // error quotes.
    std::string_view w = peek();
    int v = integer(what);
    if (v < 1 || v > sim::kMaxMapSide) {
      fail(std::string(what) + ": expected 1 to " + std::to_string(sim::kMaxMapSide) + ", found '" + std::string(w) + "'");
    }
    return v;
  }
  bool onOff(std::string_view what) { return choice(what, "on", "off"); }
  // Takes more spellings than onOff, which knows only "on" and "off".
  bool boolean(std::string_view what) {
    std::string_view w = word(what);
    if (w == "true" || w == "on" || w == "1") return true;
    if (w == "false" || w == "off" || w == "0") return false;
    bad(what, "true or false", w);
  }
  // true for the first word, false for the second.
  bool choice(std::string_view what, std::string_view yes, std::string_view no) {
    std::string_view w = word(what);
    if (w == yes) return true;
    if (w == no) return false;
    bad(what, std::string(yes) + " or " + std::string(no), w);
  }
  // Names only. Unlike an ability or a button, a template cannot be given by its number.
  int unitTemplate(std::string_view what) {
    std::string_view w = word(what);
    if (auto v = constant_names::unitTemplateByName(w)) return *v;
    fail("unknown unit template '" + std::string(w) + "'");
  }
  int faction(std::string_view what) {
    std::string_view w = word(what);
    if (auto v = constant_names::factionIdByName(w)) return *v;
    bad(what, "AXIS or ALLIES", w);
  }
  int controllerButton(std::string_view what) {
    std::string_view w = word(what);
    if (auto v = toInt(w)) return *v;
    if (auto v = constant_names::controllerButtonByName(w)) return *v;
    fail("unknown controller button '" + std::string(w) + "'");
  }
  // A number, or an interaction button or global ability name with an
  // optional "+N" (N a number or a unit template name: REINFORCEMENT+L_INFANTRY_MG).
  int button(std::string_view what) {
    std::string_view w = word(what);
    // Tried before the word is split at '+', so that "+5" is the number 5 and not an empty name
    // with an offset.
    if (auto v = toInt(w)) return *v;
    std::string_view name = w, offset;
    if (auto plus = w.find('+'); plus != std::string_view::npos) {
      name = w.substr(0, plus);
      offset = w.substr(plus + 1);
    }
    // Interaction buttons come first, so a name known to both tables means the interaction button.
    std::optional<int> base = constant_names::interactionButtonByName(name);
    if (!base) base = constant_names::globalAbilityByName(name);
    if (!base) fail("unknown button '" + std::string(name) + "'");
    // An empty offset alone does not prove that there was no '+'. Comparing the lengths tells
    // "NAME" from "NAME+", and the latter goes on to the offset lookup instead of passing as the
    // plain button.
    if (offset.empty() && name.size() == w.size()) return *base;
    std::optional<int> add = toInt(offset);
    if (!add) add = constant_names::unitTemplateByName(offset);
    if (!add) fail("button '" + std::string(w) + "': '+' takes a number or a unit template");
    // Added in a wider type, since the sum of two ints can overflow int, which is undefined. The
    // range test then makes the cast back exact.
    const long long sum = static_cast<long long>(*base) + *add;
    if (sum < INT_MIN || sum > INT_MAX) fail("button '" + std::string(w) + "': past the largest button number");
    return static_cast<int>(sum);
  }
  // Reads the three ways to name a unit: "12" becomes Id 12, "@3,4" becomes Tile 3,4 and "squad:2"
  // becomes Squad 2. Whether such a unit exists, or the tile lies on the map, is not checked here.
  // UnitRef::text writes the same forms back.
  UnitRef unit(std::string_view what, bool squadAllowed) {
    std::string_view w = word(what);
    UnitRef r;
    if (w.starts_with('@')) {
      auto xy = split(w.substr(1), ',');
      // The size test keeps xy[1] from being read when there is no comma. "@3" and "@3,4,5" both
      // end in the error below.
      auto x = xy.size() == 2 ? toInt(xy[0]) : std::nullopt;
      auto y = xy.size() == 2 ? toInt(xy[1]) : std::nullopt;
      if (!x || !y) bad(what, "a tile written @X,Y", w);
      r = {UnitRef::Kind::Tile, *x, *y};
    } else if (w.starts_with("squad:")) {
      // A squad can stand for several units, so commands that act on a single unit pass false.
      if (!squadAllowed) fail("'" + std::string(w) + "': a squad is allowed only for destroy and remove");
      auto s = toInt(w.substr(6));
      if (!s) bad(what, "squad:S with S a whole number", w);
      r = {UnitRef::Kind::Squad, *s, 0};
    } else {
      auto id = toInt(w);
      if (!id || *id < 0) {
        bad(what, squadAllowed ? "an instance id, @X,Y or squad:S" : "an instance id or @X,Y", w);
      }
      r = {UnitRef::Kind::Id, *id, 0};
    }
    return r;
  }
  std::vector<UnitRef> unitList(std::string_view what) {
    std::string_view w = word(what);
    std::vector<UnitRef> out;
    auto parts = split(w, ',');
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string_view part = parts[i];
      // The comma separates units and also the two numbers of a tile, so a part that starts with
      // '@' is joined with the next one. "3,@4,5,7" splits into 3, @4, 5 and 7, and yields unit 3,
      // tile 4,5 and unit 7.
      if (part.starts_with('@') && i + 1 < parts.size()) {  // @X,Y spans two parts
        // Both parts are views into the same word with one comma between them, so a view from the
        // start of the first to the end of the second is "@4,5" again. This holds only as long as
        // split copies nothing.
        part = std::string_view(part.data(), parts[i + 1].data() + parts[i + 1].size() - part.data());
        ++i;
      }
      // Refuses "3,,4" and a trailing comma.
      if (part.empty()) bad(what, "units separated by commas", w);
      // A Reader over this single part reuses the checks and messages of unit. It is given false,
      // so squads cannot appear in a list.
      Reader one(file_, line_, command_, {part});
      out.push_back(one.unit(what, false));
    }
    return out;
  }

 private:
  [[noreturn]] void bad(std::string_view what, std::string_view expected, std::string_view found) {
    fail(std::string(what) + ": expected " + std::string(expected) + ", found '" +
         std::string(found) + "'");
  }

  // References and views, not copies: see the constructor for how long they must stay valid.
  const std::string& file_;
  int line_;
  std::string_view command_;
  std::vector<std::string_view> words_;
  std::size_t pos_ = 0;
};

// The arguments of most commands follow a short signature: "u:UNIT i:X i:Y".
// Kinds: i whole number, n number, N number of 0 or more, T seconds (0 to kMaxClock), u unit,
// U unit or squad, L unit list,
// t unit template, b button, c controller button, w word, s squad id (or count), p player (0 or 1),
// g global ability;
// a leading '?' makes an argument optional (only at the end).
void parseSignature(Reader& r, std::string_view signature, Command& c) {
  std::istringstream in{std::string(signature)};
  std::string token;
  while (in >> token) {
    // A token has the form "u:UNIT" or "?u:UNIT". Once the '?' is gone, the kind is the first
    // character and the name for error messages starts at the third.
    bool optional = token[0] == '?';
    if (optional) token.erase(0, 1);
    char kind = token[0];
    std::string what = token.substr(2);
    if (optional && r.done()) {
      // An optional argument left out still takes its place, so the positions do not depend on
      // what was written. "supply 3 4" gives three arguments, and Command::has(2) is false.
      c.args.emplace_back(std::monostate{});
      continue;
    }
    switch (kind) {
      // Several kinds end up as an int in the argument (i, s, p, g, t, b and c), so all of these
      // are read back with Command::integer. The kinds n, N and T are stored as double and need
      // Command::number.
      case 'i': c.args.emplace_back(r.integer(what)); break;
      case 's': c.args.emplace_back(r.nonNegative(what)); break;
      case 'p': c.args.emplace_back(r.player(what)); break;
      case 'g': c.args.emplace_back(r.globalAbility(what)); break;
      case 'n': c.args.emplace_back(r.number(what)); break;
      case 'N': c.args.emplace_back(r.nonNegativeNumber(what)); break;
      case 'T': c.args.emplace_back(r.seconds(what)); break;
      case 'u': c.args.emplace_back(r.unit(what, false)); break;
      case 'U': c.args.emplace_back(r.unit(what, true)); break;
      case 'L': c.args.emplace_back(r.unitList(what)); break;
      case 't': c.args.emplace_back(r.unitTemplate(what)); break;
      case 'b': c.args.emplace_back(r.button(what)); break;
      case 'c': c.args.emplace_back(r.controllerButton(what)); break;
      case 'w': c.args.emplace_back(std::string(r.word(what))); break;
      default: r.fail("bad signature");  // a mistake in the table below
    }
  }
  r.end();
}

using Parse = void (*)(Reader&, Command&);

// One row of the command tables. A parse function, when given, takes over completely and the
// signature is ignored; with neither, as for "settle", the empty signature makes any further word
// an error.
struct PlayCommand {
  Op op;
  std::string_view signature;  // used when parse is null
  Parse parse = nullptr;
};

// The type of the third argument depends on the field in the second: a double for amounts, a bool
// for states. Code that reads the command has to look at the field before it picks an accessor.
void parseSet(Reader& r, Command& c) {
  c.args.emplace_back(r.unit("UNIT", false));
  std::string field(r.word("FIELD"));
  c.args.emplace_back(field);
  if (field == "hp" || field == "fuel" || field == "ammo" || field == "ap" || field == "supply") {
    c.args.emplace_back(r.number("VALUE"));
  } else if (field == "hidden" || field == "entrenched" || field == "attackable" ||
             field == "capturable") {
    c.args.emplace_back(r.boolean("VALUE"));
  } else {
    // The message lists kUnitFields, so that constant and the names tested above have to be kept
    // in step.
    r.fail("unknown field '" + field + "' (one of: " + std::string(kUnitFields) + ")");
  }
  r.end();
}

// attack ATTACKER DEFENDER [damage N] [aoe UNIT,UNIT,...] [counter N]
void parseAttack(Reader& r, Command& c) {
  c.args.emplace_back(r.unit("ATTACKER", false));
  c.args.emplace_back(r.unit("DEFENDER", false));
  // The options may come in any order, and a repeated one overwrites the earlier value. They are
  // collected here and appended in a fixed order: "attack 1 2 counter 3 damage 10" puts 10 at
  // position 2 and 3 at position 4. The loop ends only when all words are used, so no call to end
  // is needed.
  Arg damage, aoe, counter;
  while (!r.done()) {
    if (r.accept("damage")) damage = r.number("damage N");
    else if (r.accept("aoe")) aoe = r.unitList("aoe UNIT,UNIT,...");
    else if (r.accept("counter")) counter = r.number("counter N");
    else r.fail("unexpected '" + std::string(r.peek()) + "' (damage N, aoe UNIT,... or counter N)");
  }
  c.args.push_back(damage);
  c.args.push_back(aoe);
  c.args.push_back(counter);
}

// start [ARG]: the argument goes to the script as a whole number, a boolean or a text.
void parseStart(Reader& r, Command& c) {
  if (r.done()) {
    c.args.emplace_back(std::monostate{});
    return;
  }
  std::string_view w = r.word("ARG");
  // The number is tried first, so "start 1" passes the whole number 1 and not true. Only the exact
  // words "true" and "false" become booleans; "on" stays a text.
  if (auto i = toInt(w)) c.args.emplace_back(*i);
  else if (w == "true" || w == "false") c.args.emplace_back(w == "true");
  else c.args.emplace_back(std::string(w));
  r.end();
}

// expect mission ID STATUS [PROGRESS/MAX] | expect mission ID gone
void parseExpectMission(Reader& r, Command& c) {
  c.args.emplace_back(r.integer("ID"));
  std::string_view status = r.word("STATUS");
  static const std::map<std::string_view, int> kStatus = {
      {"NOT_STARTED", 0}, {"IN_PROGRESS", 1}, {"FAILED", 2}, {"ACCOMPLISHED", 3}};
  if (status == "gone") {
    // The row in the table says ExpectMission; this form changes the operation and leaves the ID
    // as the only argument. The same pattern serves units and storms.
    c.op = Op::ExpectMissionGone;
    r.end();
    return;
  }
  auto it = kStatus.find(status);
  if (it == kStatus.end()) {
    r.fail("unknown mission status '" + std::string(status) +
           "' (NOT_STARTED, IN_PROGRESS, FAILED, ACCOMPLISHED or gone)");
  }
  c.args.emplace_back(it->second);
  if (r.done()) {
    // Progress left out fills both places, so positions 2 and 3 exist either way. "expect mission
    // 4 IN_PROGRESS 2/5" gives 4, 1, 2 and 5.
    c.args.emplace_back(std::monostate{});
    c.args.emplace_back(std::monostate{});
    return;
  }
  std::string_view pm = r.word("PROGRESS/MAX");
  auto parts = split(pm, '/');
  auto p = parts.size() == 2 ? toInt(parts[0]) : std::nullopt;
  auto m = parts.size() == 2 ? toInt(parts[1]) : std::nullopt;
  if (!p || !m) r.fail("PROGRESS/MAX: expected two whole numbers like 2/5, found '" + std::string(pm) + "'");
  c.args.emplace_back(*p);
  c.args.emplace_back(*m);
  r.end();
}

// expect over [victory|defeat]: the argument is "" for any ending.
void parseExpectOver(Reader& r, Command& c) {
  if (r.done()) {
    c.args.emplace_back(std::string());
    return;
  }
  c.args.emplace_back(std::string(r.choice("OUTCOME", "victory", "defeat") ? "victory" : "defeat"));
  r.end();
}

// expect unit UNIT at X Y | expect unit UNIT gone
void parseExpectUnit(Reader& r, Command& c) {
  c.args.emplace_back(r.unit("UNIT", false));
  if (r.accept("gone")) {
    c.op = Op::ExpectUnitGone;
    r.end();
    return;
  }
  // Only looked at, not taken, so that the keyword call below can consume the "at". If nothing
  // follows the unit, the view is empty and the branch reports the missing FIELD.
  if (r.peek() != "at") {
    c.op = Op::ExpectUnitField;
    std::string field(r.word("FIELD"));
    c.args.emplace_back(field);
    // The value's type follows the field here as well: a double for amounts, an int for template,
    // player and squad, a bool for the states. Even "attacks" is a double, although a placement
    // takes it as a whole number.
    if (field == "hp" || field == "ap" || field == "fuel" || field == "ammo" || field == "supply" ||
        field == "attacks") {
      c.args.emplace_back(r.number("VALUE"));
    } else if (field == "template") {
      c.args.emplace_back(r.unitTemplate("VALUE"));
    } else if (field == "player") {
      c.args.emplace_back(r.player("VALUE"));
    } else if (field == "squad") {
      c.args.emplace_back(r.integer("VALUE"));
    } else if (field == "attackable" || field == "capturable" || field == "hidden" ||
               field == "retained") {
      c.args.emplace_back(r.boolean("VALUE"));
    } else {
      r.fail("unknown field '" + field + "' (at X Y, gone, or one of: " +
             std::string(kExpectUnitFields) + ")");
    }
    r.end();
    return;
  }
  r.keyword("at");
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  r.end();
}

// expect dict KEY VALUE: a number, true, false, a list (1,2,3; one element: 5,) or a text.
void parseExpectDict(Reader& r, Command& c) {
  c.args.emplace_back(std::string(r.word("KEY")));
  std::string_view w = r.word("VALUE");
  r.end();
  DictExpectation d;
  // The order of these tests decides the type: first the fixed words, then a number, then anything
  // with a comma, and text last. A text that contains a comma therefore cannot be expected; it is
  // refused as a bad list.
  if (w == "empty") {
    d.kind = DictExpectation::Kind::List;  // an empty list stored under the key
  } else if (w == "true" || w == "false") {
    d.kind = DictExpectation::Kind::Bool;
    d.boolean = w == "true";
  } else if (auto n = toNumber(w)) {
    // The kind is not set here, so a number relies on the default kind of DictExpectation.
    d.number = *n;
  } else if (w.find(',') != std::string_view::npos) {
    d.kind = DictExpectation::Kind::List;
    auto parts = split(w, ',');
    // Only one trailing empty part is dropped. "5," gives the list 5, while "5,," still leaves an
    // empty part, which toInt refuses.
    if (parts.back().empty()) parts.pop_back();  // "5," is a list of one
    for (std::string_view part : parts) {
      auto v = toInt(part);
      if (!v) r.fail("VALUE: a list holds whole numbers, found '" + std::string(w) + "'");
      d.list.push_back(*v);
    }
  } else {
    d.kind = DictExpectation::Kind::Text;
    d.text = std::string(w);
  }
  c.args.emplace_back(std::move(d));
}

void parseSubtitleNow(Reader& r, Command& c) {
  std::string key(r.word("KEY"));
  r.end();
  // The word "none" is turned into an empty key, so a subtitle whose key is literally "none"
  // cannot be checked with this command.
  c.args.emplace_back(key == "none" ? std::string() : key);
}

// The text runs to the end of the line, so nothing can follow it and end is not called.
void parseExpectLog(Reader& r, Command& c) { c.args.emplace_back(unescapeText(r.rest("TEXT"))); }

// expect log-count N TEXT... / expect called N TEXT...
void parseCountedText(Reader& r, Command& c) {
  c.args.emplace_back(r.nonNegative("N"));
  std::string text = r.rest("TEXT");
  // Shared by two commands, told apart by c.op, which parseScenario sets before it calls the
  // parser. Escapes are replaced for log-count only; the text for called is kept as written.
  c.args.emplace_back(c.op == Op::ExpectLogCount ? unescapeText(text) : text);
}

// airstrike PLAYER X Y HITS [ABILITY]
void parseAirstrike(Reader& r, Command& c) {
  c.args.emplace_back(r.player("PLAYER"));
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  c.args.emplace_back(r.nonNegative("HITS"));
  // The default is filled in here, so position 4 holds an ability in every case and needs no test
  // with Command::has.
  c.args.emplace_back(r.done() ? GlobalAbility::AIRSTRIKE : r.globalAbility("ABILITY"));
  r.end();
}

// expect component UNIT TYPE INDEX on|off
void parseExpectComponent(Reader& r, Command& c) {
  c.args.emplace_back(r.unit("UNIT", false));
  c.args.emplace_back(r.named("TYPE", kComponentTypes, "component type"));
  c.args.emplace_back(r.nonNegative("INDEX"));
  c.args.emplace_back(r.onOff("on|off"));
  r.end();
}

// expect button BUTTON STATE / expect ability ABILITY STATE
void parseExpectButton(Reader& r, Command& c) {
  // Serves both "button" and "ability" and depends on c.op being set already. Either way position
  // 0 is an int, and the state is stored as the int value of ButtonExpect.
  c.args.emplace_back(c.op == Op::ExpectButton ? r.button("BUTTON") : r.globalAbility("ABILITY"));
  c.args.emplace_back(static_cast<int>(r.buttonState("STATE")));
  r.end();
}

// expect storm ID at X Y | expect storm ID gone
void parseExpectStorm(Reader& r, Command& c) {
  c.args.emplace_back(r.nonNegative("ID"));
  if (r.accept("gone")) {
    c.op = Op::ExpectStormGone;
  } else {
    r.keyword("at");
    c.args.emplace_back(r.integer("X"));
    c.args.emplace_back(r.integer("Y"));
  }
  r.end();
}

// expect order SQUAD INDEX KIND X Y RADIUS [target UNIT] [flags FLAG,FLAG...]
void parseExpectOrder(Reader& r, Command& c) {
  c.args.emplace_back(r.nonNegative("SQUAD"));
  c.args.emplace_back(r.nonNegative("INDEX"));
  c.args.emplace_back(r.named("KIND", kAiOrders, "order kind (ATTACK, DEFEND or MOVE)"));
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  c.args.emplace_back(r.integer("RADIUS"));
  int target = -1;
  std::string flags;
  while (!r.done()) {
    if (r.accept("target")) {
      target = r.nonNegative("target UNIT");
    } else if (r.accept("flags")) {
      // Flags close the line: after them end refuses further words, so a target has to come
      // before. "target 7 flags FLAG_DONT_MOVE" is accepted, the other order is not.
      std::string_view w = r.word("flags FLAG,FLAG...");
      std::vector<int> values;
      for (std::string_view f : split(w, ',')) {
        // Empty parts are skipped here, so a trailing comma does no harm, unlike in a list of
        // units.
        if (f.empty()) continue;
        auto v = byName(kAiOrderFlags, f);
        if (!v) r.fail("unknown order flag '" + std::string(f) + "'");
        values.push_back(*v);
      }
      DictExpectation list;  // carries the flags as a list
      list.kind = DictExpectation::Kind::List;
      list.list = std::move(values);
      c.args.emplace_back(target);
      c.args.emplace_back(std::move(list));
      r.end();
      return;
    } else {
      r.fail("unexpected '" + std::string(r.peek()) + "' (target UNIT or flags FLAG,...)");
    }
  }
  c.args.emplace_back(target);
  // Without flags an empty list is stored, so Command::dict works at position 7 in both cases.
  DictExpectation none;
  none.kind = DictExpectation::Kind::List;
  c.args.emplace_back(std::move(none));
}

// expect progress MISSION P/M
void parseExpectProgress(Reader& r, Command& c) {
  c.args.emplace_back(r.integer("MISSION"));
  std::string_view pm = r.word("P/M");
  auto parts = split(pm, '/');
  // Both numbers have to be present: "2" and "1/2/3" fail on the number of parts, "2/" fails in
  // toInt.
  auto p = parts.size() == 2 ? toInt(parts[0]) : std::nullopt;
  auto m = parts.size() == 2 ? toInt(parts[1]) : std::nullopt;
  if (!p || !m) r.fail("P/M: expected two whole numbers like 2/5, found '" + std::string(pm) + "'");
  c.args.emplace_back(*p);
  c.args.emplace_back(*m);
  r.end();
}

// expect trigger ID on|off
void parseExpectTrigger(Reader& r, Command& c) {
  c.args.emplace_back(std::string(r.word("ID")));
  c.args.emplace_back(r.onOff("on|off"));
  r.end();
}

// expect end-turn enabled|disabled
void parseExpectEndTurn(Reader& r, Command& c) {
  // Choice returns true for its first word, so the order of the two words fixes the meaning of the
  // stored flag: true is enabled.
  c.args.emplace_back(r.choice("STATE", "enabled", "disabled"));
  r.end();
}

// expect ability-menu enabled|disabled|open|closed
void parseExpectAbilityMenu(Reader& r, Command& c) {
  std::string_view w = r.word("STATE");
  MenuExpect m;
  if (w == "enabled") m = MenuExpect::Enabled;
  else if (w == "disabled") m = MenuExpect::Disabled;
  else if (w == "open") m = MenuExpect::Open;
  else if (w == "closed") m = MenuExpect::Closed;
  else r.fail("STATE: expected enabled, disabled, open or closed, found '" + std::string(w) + "'");
  c.args.emplace_back(static_cast<int>(m));
  r.end();
}

// expect highlight end-turn on|off | highlight button BUTTON on|off | highlight ability ABILITY on|off
void parseExpectHighlight(Reader& r, Command& c) {
  std::string_view w = r.word("end-turn, button or ability");
  if (w == "end-turn") {
    c.args.emplace_back(static_cast<int>(HighlightOf::EndTurn));
    // The end-turn button has no number, so 0 fills the place and the on/off flag stays at
    // position 2 for all three kinds.
    c.args.emplace_back(0);
  } else if (w == "button") {
    c.args.emplace_back(static_cast<int>(HighlightOf::Button));
    c.args.emplace_back(r.button("BUTTON"));
  } else if (w == "ability") {
    c.args.emplace_back(static_cast<int>(HighlightOf::Ability));
    c.args.emplace_back(r.globalAbility("ABILITY"));
  } else {
    r.fail("expected end-turn, button BUTTON or ability ABILITY, found '" + std::string(w) + "'");
  }
  c.args.emplace_back(r.onOff("on|off"));
  r.end();
}

// expect tile X Y open|closed
void parseExpectTile(Reader& r, Command& c) {
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  c.args.emplace_back(r.choice("STATE", "open", "closed"));
  r.end();
}

// expect finger X Y | expect finger none
void parseExpectFinger(Reader& r, Command& c) {
  // With "none" the argument list stays empty, so Command::has(0) tells the two forms apart. The
  // pad prompt below does the same.
  if (r.accept("none")) {
    r.end();
    return;
  }
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  r.end();
}

// expect pad-prompt BUTTON X Y | expect pad-prompt none
void parseExpectPadPrompt(Reader& r, Command& c) {
  if (r.accept("none")) {
    r.end();
    return;
  }
  c.args.emplace_back(r.controllerButton("BUTTON"));
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  r.end();
}

// expect fog X Y revealed|covered / expect black-fog X Y revealed|covered
void parseFog(Reader& r, Command& c, bool black) {
  // Both fog commands share Op::ExpectFog, and this first flag is what tells them apart. It has to
  // stay at position 0, ahead of the tile.
  c.args.emplace_back(black);
  c.args.emplace_back(r.integer("X"));
  c.args.emplace_back(r.integer("Y"));
  c.args.emplace_back(r.choice("STATE", "revealed", "covered"));
  r.end();
}
void parseExpectFog(Reader& r, Command& c) { parseFog(r, c, false); }
void parseExpectBlackFog(Reader& r, Command& c) { parseFog(r, c, true); }
// balance army | balance squad S
void parseBalance(Reader& r, Command& c) {
  // For "army" the operation from the table stands and there are no arguments; "squad" switches it
  // and adds the number.
  if (!r.choice("REPORT", "army", "squad")) {
    c.op = Op::BalanceSquad;
    c.args.emplace_back(r.nonNegative("S"));
  }
  r.end();
}
void parseInput(Reader& r, Command& c) {
  c.args.emplace_back(r.choice("STATE", "blocked", "free"));
  r.end();
}
void parseCutscene(Reader& r, Command& c) {
  c.args.emplace_back(r.onOff("STATE"));
  r.end();
}

// Built on the first call and kept for the rest of the program, so the pointers that parseScenario
// takes into it stay valid. A new command needs a row here, with positions that match what the
// code carrying it out reads.
const std::map<std::string_view, PlayCommand>& playCommands() {
  static const std::map<std::string_view, PlayCommand> kTable = {
      {"start", {Op::Start, "", parseStart}},
      {"wait", {Op::Wait, "T:SECONDS"}},
      {"settle", {Op::Settle, ""}},
      {"end-turn", {Op::EndTurn, "?s:COUNT"}},
      {"destroy", {Op::Destroy, "U:UNIT"}},
      {"remove", {Op::Remove, "U:UNIT"}},
      {"move", {Op::Move, "u:UNIT i:X i:Y"}},
      {"set", {Op::Set, "", parseSet}},
      {"attack", {Op::Attack, "", parseAttack}},
      {"capture", {Op::Capture, "u:CAPTURER u:UNIT"}},
      {"sight", {Op::Sight, "u:DISCOVERER u:UNIT"}},
      {"select", {Op::Select, "u:UNIT"}},
      {"deselect", {Op::Deselect, "u:UNIT"}},
      {"select-tile", {Op::SelectTile, "p:PLAYER i:X i:Y"}},
      {"deselect-tile", {Op::DeselectTile, "p:PLAYER i:X i:Y"}},
      {"button", {Op::Button, "u:UNIT b:BUTTON"}},
      {"button-off", {Op::ButtonOff, "u:UNIT b:BUTTON"}},
      {"build", {Op::Build, "p:PLAYER t:TEMPLATE i:X i:Y"}},
      {"supply", {Op::Supply, "u:SUPPLIER u:UNIT ?N:AMOUNT"}},
      {"occupy", {Op::Occupy, "u:EMPLACEMENT u:UNIT"}},
      {"unload", {Op::Unload, "u:CARRIER u:UNIT"}},
      {"purchase", {Op::Purchase, "p:PLAYER"}},
      {"bunker-cleared", {Op::BunkerCleared, "u:CLEARER u:BUNKER"}},
      {"mine-disarmed", {Op::MineDisarmed, "p:PLAYER ?u:MINE"}},
      {"mine-detected", {Op::MineDetected, "u:MINE"}},
      {"mine-triggered", {Op::MineTriggered, "u:MINE"}},
      {"drop", {Op::Drop, "p:PLAYER t:TEMPLATE i:TX i:TY i:LX i:LY"}},
      {"airstrike", {Op::Airstrike, "", parseAirstrike}},
      {"radar", {Op::Radar, "p:PLAYER i:X i:Y s:COUNT"}},
      {"smoke-round", {Op::SmokeRound, "u:MORTAR i:X i:Y L:UNITS"}},
      {"defend-help", {Op::DefendHelp, "s:SQUAD"}},
      {"complete-order", {Op::CompleteOrder, "s:SQUAD"}},
      {"cursor", {Op::Cursor, "i:X i:Y"}},
      {"release", {Op::Release, "c:BUTTON"}},
      {"save", {Op::Save, "w:FILE"}},
      {"resume", {Op::Resume, "w:FILE"}},
      {"switch", {Op::Switch, "u:UNIT"}},
      {"balance", {Op::BalanceArmy, "", parseBalance}},
  };
  return kTable;
}

// Searched with the word after "expect" or "expect not". It is separate from playCommands because
// names such as "end-turn", "button" and "unit" may mean something else as a command or a set-up
// line.
const std::map<std::string_view, PlayCommand>& expectCommands() {
  static const std::map<std::string_view, PlayCommand> kTable = {
      {"mission", {Op::ExpectMission, "", parseExpectMission}},
      {"over", {Op::ExpectOver, "", parseExpectOver}},
      {"winner", {Op::ExpectWinner, "p:PLAYER"}},
      {"running", {Op::ExpectRunning, ""}},
      {"subtitle", {Op::ExpectSubtitle, "w:KEY"}},
      {"subtitle-now", {Op::ExpectSubtitleNow, "", parseSubtitleNow}},
      {"log", {Op::ExpectLog, "", parseExpectLog}},
      {"unit", {Op::ExpectUnitAt, "", parseExpectUnit}},
      {"dict", {Op::ExpectDict, "", parseExpectDict}},
      {"gold", {Op::ExpectGold, "p:PLAYER i:AMOUNT"}},
      {"input", {Op::ExpectInput, "", parseInput}},
      {"cutscene", {Op::ExpectCutscene, "", parseCutscene}},
      {"camera", {Op::ExpectCamera, "i:X i:Y"}},
      {"marker", {Op::ExpectMarker, "i:X i:Y"}},
      {"orders", {Op::ExpectOrders, "s:SQUAD s:COUNT"}},
      {"squad", {Op::ExpectSquad, "s:SQUAD s:COUNT ?t:TEMPLATE"}},
      {"component", {Op::ExpectComponent, "", parseExpectComponent}},
      {"button", {Op::ExpectButton, "", parseExpectButton}},
      {"ability", {Op::ExpectAbility, "", parseExpectButton}},
      {"storm", {Op::ExpectStormAt, "", parseExpectStorm}},
      {"log-count", {Op::ExpectLogCount, "", parseCountedText}},
      {"called", {Op::ExpectCalled, "", parseCountedText}},
      {"order", {Op::ExpectOrder, "", parseExpectOrder}},
      {"xp", {Op::ExpectXp, "i:MISSION i:XP"}},
      {"progress", {Op::ExpectProgress, "", parseExpectProgress}},
      {"trigger", {Op::ExpectTrigger, "", parseExpectTrigger}},
      {"end-turn", {Op::ExpectEndTurn, "", parseExpectEndTurn}},
      {"ability-menu", {Op::ExpectAbilityMenu, "", parseExpectAbilityMenu}},
      {"highlight", {Op::ExpectHighlight, "", parseExpectHighlight}},
      {"tile", {Op::ExpectTile, "", parseExpectTile}},
      {"finger", {Op::ExpectFinger, "", parseExpectFinger}},
      {"pad-prompt", {Op::ExpectPadPrompt, "", parseExpectPadPrompt}},
      {"fog", {Op::ExpectFog, "", parseExpectFog}},
      {"black-fog", {Op::ExpectFog, "", parseExpectBlackFog}},
  };
  return kTable;
}

// Has to agree with the branches of parseSetup. A name listed here without a branch there would
// get as far as the final end call with nothing stored.
bool isSetupCommand(std::string_view name) {
  return name == "map" || name == "size" || name == "seed" || name == "platform" ||
         name == "damage" || name == "controller" || name == "faction" || name == "unit" ||
         name == "mine" || name == "smoke" || name == "mouse" || name == "form" ||
         name == "template" || name == "random" || name == "allow" ||
         name == "first-spawn-id";
}

// unit ID TEMPLATE player P [squad S] at X Y [hp N] [fuel N] [ammo N] [ap N] [supply N]
//      [hidden] [entrenched] [unattackable] [uncapturable]
// mine ID TEMPLATE player P [squad S] at X Y
Placement parsePlacement(Reader& r, bool mine, int line) {
  Placement p;
  p.line = line;
  p.mine = mine;
  p.id = r.nonNegative("ID");  // below the first spawn id: see checkPlacements
  p.templateId = r.unitTemplate("TEMPLATE");
  r.keyword("player");
  p.player = r.player("P");
  if (r.accept("squad")) p.squad = r.nonNegative("S");
  r.keyword("at");
  p.x = r.integer("X");
  p.y = r.integer("Y");
  // A mine takes no options, so for it the loop is skipped and any further word fails in end. For
  // units the options may come in any order, and the last of a repeated one counts.
  while (!mine && !r.done()) {
    std::string_view w = r.word("option");
    if (w == "hp") p.hp = r.number("hp N");
    else if (w == "fuel") p.fuel = r.number("fuel N");
    else if (w == "ammo") p.ammo = r.number("ammo N");
    else if (w == "ap") p.ap = r.number("ap N");
    else if (w == "supply") p.supply = r.number("supply N");
    else if (w == "attacks") p.attacks = r.nonNegative("attacks N");
    else if (w == "hidden") p.hidden = true;
    else if (w == "entrenched") p.entrenched = true;
    else if (w == "unattackable") p.unattackable = true;
    else if (w == "uncapturable") p.uncapturable = true;
    else r.fail("unknown option '" + std::string(w) + "'");
  }
  r.end();
  return p;
}

void parseSetup(Reader& r, std::string_view name, int line, Setup& s) {
  if (name == "map") {
    s.map = std::string(r.word("NAME"));
    // Kept beside the name so that a later complaint about the map can point at this line.
    s.mapLine = line;
  } else if (name == "size") {
    s.width = r.side("W");
    s.height = r.side("H");
  } else if (name == "seed") {
    s.seed = static_cast<unsigned>(r.nonNegative("N"));
  } else if (name == "platform") {
    s.platform = std::string(r.word("NAME"));
  } else if (name == "damage") {
    s.damage = r.number("N");
  } else if (name == "controller") {
    s.controller = r.onOff("on|off");
  } else if (name == "faction") {
    // Read in a statement of its own because C++ does not fix the order in which function
    // arguments are evaluated. With both calls inside emplace_back, the faction could be read
    // before the player.
    int player = r.player("PLAYER");
    s.factions.emplace_back(player, r.faction("FACTION"));
  } else if (name == "unit" || name == "mine") {
    s.placements.push_back(parsePlacement(r, name == "mine", line));
    // parsePlacement has already checked the end of the line.
    return;
  } else if (name == "smoke") {
    int x = r.integer("X");
    s.smoke.push_back({line, x, r.integer("Y")});
  } else if (name == "mouse") {
    s.mouse = r.onOff("on|off");
  } else if (name == "form") {
    int a = r.unitTemplate("TEMPLATE");
    int b = r.unitTemplate("OTHER");
    if (a == b) r.fail("a template is not its own other form");
    s.forms.emplace_back(a, b);
  } else if (name == "template") {
    Setup::TemplateStats t;
    t.line = line;
    t.templateId = r.unitTemplate("TEMPLATE");
    // The loop below would accept a bare template name and store an entry that changes nothing, so
    // that case is refused first.
    if (r.done()) r.fail("missing what units of the template start with (hp, ap, fuel, ammo, supply, attacks)");
    while (!r.done()) {
      std::string_view w = r.word("option");
      if (w == "hp") t.hp = r.number("hp N");
      else if (w == "ap") t.ap = r.number("ap N");
      else if (w == "fuel") t.fuel = r.number("fuel N");
      else if (w == "ammo") t.ammo = r.number("ammo N");
      else if (w == "supply") t.supply = r.number("supply N");
      else if (w == "attacks") t.attacks = r.nonNegative("attacks N");
      else r.fail("unknown option '" + std::string(w) + "' (hp, ap, fuel, ammo, supply or attacks)");
    }
    s.templates.push_back(t);
  } else if (name == "random") {
    if (r.done()) r.fail("missing the values of the first draws");
    while (!r.done()) s.random.push_back(r.integer("V"));
  } else if (name == "allow") {
    r.keyword("errors");
    s.allowErrors = true;
  } else if (name == "first-spawn-id") {
    s.firstSpawnId = r.nonNegative("N");
  }
  r.end();
}

// Checks that need the whole set-up: ids used twice, units or smoke off the map, units on one tile.
void checkPlacements(const std::string& file, const Setup& s) {
  for (const Setup::Smoke& m : s.smoke) {
    // Tiles count from 0, so on a 20x15 map the last one is 19,14, and 20,0 is already off it.
    if (m.x < 0 || m.y < 0 || m.x >= s.width || m.y >= s.height) {
      throw ScenarioError(file + ":" + std::to_string(m.line) + ": smoke: tile " + std::to_string(m.x) +
                          "," + std::to_string(m.y) + " is off the " + std::to_string(s.width) + "x" +
                          std::to_string(s.height) + " map");
    }
  }
  // One map for units and mines together: a mine and a unit may not share an id.
  std::map<int, int> idLine;
  // The mine flag is part of the key, so a unit may stand on a tile that holds a mine, while two
  // units or two mines at the same place collide.
  std::map<std::tuple<bool, int, int>, int> tileLine;
  for (const Placement& p : s.placements) {
    auto fail = [&](const std::string& m) {
      throw ScenarioError(file + ":" + std::to_string(p.line) + ": " + (p.mine ? "mine" : "unit") +
                          ": " + m);
    };
    // The bound itself is excluded: with a first spawn id of 1000, placed units may use 0 to 999.
    // This keeps them clear of the ids given to units created during play.
    if (p.id >= s.firstSpawnId) {
      fail("unit id " + std::to_string(p.id) + " is out of range: placed units take ids below " +
           std::to_string(s.firstSpawnId) + " (the engine numbers the units it creates from there)");
    }
    // When the key exists, emplace changes nothing and returns the old entry, so it->second is
    // still the line where the id was first used.
    if (auto [it, fresh] = idLine.emplace(p.id, p.line); !fresh) {
      fail("unit id " + std::to_string(p.id) + " is used twice (first on line " +
           std::to_string(it->second) + ")");
    }
    if (p.x < 0 || p.y < 0 || p.x >= s.width || p.y >= s.height) {
      fail("tile " + std::to_string(p.x) + "," + std::to_string(p.y) + " is off the " +
           std::to_string(s.width) + "x" + std::to_string(s.height) + " map");
    }
    if (auto [it, fresh] = tileLine.emplace(std::tuple(p.mine, p.x, p.y), p.line); !fresh) {
      fail(std::string("tile ") + std::to_string(p.x) + "," + std::to_string(p.y) +
           " already holds a " + (p.mine ? "mine" : "unit") + " (line " +
           std::to_string(it->second) + ")");
    }
    // Mines lie on a layer of their own: a mine template is placed as a mine, and only it.
    const bool mineTemplate = p.templateId == Units::N_MINE_LAND || p.templateId == Units::TUT_N_MINE_LAND;
    // Catches the mistake in both directions: a normal template after "mine", and a mine template
    // after "unit".
    if (mineTemplate != p.mine) {
      const std::string name(constant_names::unitTemplateName(p.templateId));
      fail(p.mine ? name + " is no mine template (a mine is N_MINE_LAND or TUT_N_MINE_LAND)"
                  : name + " is a mine: place it with 'mine', not 'unit'");
    }
  }
}

}  // namespace

std::string UnitRef::text() const {
  switch (kind) {
    case Kind::Id: return std::to_string(a);
    case Kind::Tile: return "@" + std::to_string(a) + "," + std::to_string(b);
    case Kind::Squad: return "squad:" + std::to_string(a);
  }
  // Reached only if kind holds none of the listed values.
  return {};
}

// Depends on the order of the enumeration: every expectation has to be declared from ExpectMission
// on, and every other command before it.
bool isExpectation(Op op) { return op >= Op::ExpectMission; }

// Tells whether an argument was given. Both a position past the end and a place left blank by the
// parser count as not given.
bool Command::has(std::size_t i) const {
  return i < args.size() && !std::holds_alternative<std::monostate>(args[i]);
}
// The accessors check both ways: at throws for a position past the end, and get throws when the
// argument holds another type. Nothing is converted, so a value stored as double cannot be read
// with integer.
int Command::integer(std::size_t i) const { return std::get<int>(args.at(i)); }
double Command::number(std::size_t i) const { return std::get<double>(args.at(i)); }
bool Command::flag(std::size_t i) const { return std::get<bool>(args.at(i)); }
const std::string& Command::text(std::size_t i) const { return std::get<std::string>(args.at(i)); }
const UnitRef& Command::unit(std::size_t i) const { return std::get<UnitRef>(args.at(i)); }
const std::vector<UnitRef>& Command::units(std::size_t i) const {
  return std::get<std::vector<UnitRef>>(args.at(i));
}
const DictExpectation& Command::dict(std::size_t i) const {
  return std::get<DictExpectation>(args.at(i));
}

Scenario parseScenario(std::string_view text, std::string file) {
  Scenario sc;
  sc.file = std::move(file);
  int startLine = 0;
  int lineNo = 0;
  // A byte-order mark some editors write at the start is no part of the first command.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // The second condition lets an empty text through once. It leaves the loop by the break for a
  // line without words and ends in the error about the missing start command.
  for (std::string_view rest = text; !rest.empty() || lineNo == 0;) {
    std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    ++lineNo;
    // '#' starts a comment, except written `\#` (a '#' in a log text).
    for (std::size_t hash = line.find('#'); hash != std::string_view::npos; hash = line.find('#', hash + 1)) {
      // The search goes on after an escaped '#', so in "expect log a\#b # note" the first stays
      // and the comment is cut at the second.
      if (hash == 0 || line[hash - 1] != '\\') {
        line = line.substr(0, hash);
        break;
      }
    }
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < line.size();) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      std::size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
      // A carriage return counts as a blank in the two loops around this, so files with Windows
      // line ends parse the same. The words are views into text, and what the Scenario keeps is
      // copied into strings of its own.
      if (j > i) words.push_back(line.substr(i, j - i));
      i = j;
    }
    if (words.empty()) {
      if (rest.empty()) break;
      continue;
    }
    std::string_view name = words.front();
    words.erase(words.begin());
    // Captures by reference, so the prefix carries the current line number whenever it is called.
    auto where = [&] { return sc.file + ":" + std::to_string(lineNo) + ": "; };

    if (isSetupCommand(name)) {
      // Line numbers start at 1, so 0 in startLine means that no start has been seen.
      if (startLine) {
        throw ScenarioError(where() + "'" + std::string(name) +
                            "' sets up the game and belongs before start (line " +
                            std::to_string(startLine) + ")");
      }
      Reader r(sc.file, lineNo, name, std::move(words));
      parseSetup(r, name, lineNo, sc.setup);
      continue;
    }

    const PlayCommand* pc = nullptr;
    std::string shown(name);
    bool negated = false;
    if (name == "expect" && !words.empty() && words.front() == "not") {
      // The "not" is removed before the table lookup and kept only as a flag, so the expectation
      // parsers never see it and each check can be negated without code of its own.
      negated = true;
      shown += " not";
      words.erase(words.begin());
      if (!words.empty() && words.front() == "not") {
        // A doubled "not" gets its own message; without this test it would be reported as an
        // unknown expectation called "not".
        throw ScenarioError(where() + "expect not: say the check itself instead of 'not not'");
      }
    }
    if (name == "expect") {
      // Also reached for a bare "expect not", whose only word has been removed above.
      if (words.empty()) throw ScenarioError(where() + "expect: missing what to expect");
      auto it = expectCommands().find(words.front());
      if (it == expectCommands().end()) {
        throw ScenarioError(where() + "expect: unknown expectation '" + std::string(words.front()) + "'");
      }
      shown += " " + std::string(words.front());
      words.erase(words.begin());
      pc = &it->second;
    } else if (auto it = playCommands().find(name); it != playCommands().end()) {
      pc = &it->second;
    } else {
      throw ScenarioError(where() + "unknown command '" + std::string(name) + "'");
    }

    if (pc->op == Op::Start) {
      if (startLine) {
        throw ScenarioError(where() + "start: the game already started on line " +
                            std::to_string(startLine));
      }
      startLine = lineNo;
    } else if (!startLine) {
      throw ScenarioError(where() + "'" + shown + "' belongs after start");
    }

    Command c;
    // Has to be set before the parser runs: shared parsers branch on it, and others replace it
    // with a variant such as ExpectUnitGone.
    c.op = pc->op;
    c.line = lineNo;
    c.negated = negated;
    // The line without its comment and outer blanks. Unlike the words, it keeps the inner spacing
    // as written.
    std::string_view src = line;
    while (!src.empty() && (src.back() == ' ' || src.back() == '\t' || src.back() == '\r')) src.remove_suffix(1);
    while (!src.empty() && (src.front() == ' ' || src.front() == '\t')) src.remove_prefix(1);
    c.source = std::string(src);
    // The variable shown holds the full command, such as "expect not unit", so error messages name
    // the check and not just "expect".
    Reader r(sc.file, lineNo, shown, std::move(words));
    if (pc->parse) pc->parse(r, c);
    else parseSignature(r, pc->signature, c);
    sc.commands.push_back(std::move(c));
  }
  if (!startLine) throw ScenarioError(sc.file + ": the scenario has no start command");
  // Waits for the last line because set-up lines may come in any order: a "size" or
  // "first-spawn-id" after a unit still applies to that unit.
  checkPlacements(sc.file, sc.setup);
  return sc;
}

Scenario parseScenarioFile(const std::string& path) {
  // A regular file only, of a bounded size: a FIFO would block, a device never end.
  std::string text;
  // An empty answer means success; anything else is the reason, which goes into the message. The
  // size limit is kMaxScenarioBytes.
  if (std::string why = sim::files::readRegular(path, kMaxScenarioBytes, text); !why.empty()) {
    throw ScenarioError(path + ": cannot read the scenario file: " + why);
  }
  // The local text is gone after the return. That is fine because the Scenario holds no views into
  // it.
  return parseScenario(text, path);
}

}  // namespace cli
