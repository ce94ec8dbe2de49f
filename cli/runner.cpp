/*
 * Plays a parsed scenario on the simulator and reports how its checks came out. playScenario first
 * vets the map names and the resumes; a Runner then sets up the world, loads the map, runs the
 * commands in order and prints a summary. Events the simulator refuses and checks that fail are
 * counted and the run goes on, while a BadInput ends it. The start of the counted journal and the
 * carried subtitles belong to the current game: a start or resume command resets them, but the
 * saves made each turn leave them so that checks do not notice the resume.
 */
#include "cli/runner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "shared/constant_names.h"
#include "shared/constants.h"
#include "sim/simulator.h"
#include "tools/BalancingHelper.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// How long a settle may let the clock run before it gives up: an hour of game time.
constexpr double kSettleSeconds = 3600;

// A status outside the named ones is written as its number, so a report still shows what was
// found.
std::string statusName(int status) {
  switch (status) {
    case MissionStatus::NOT_STARTED: return "NOT_STARTED";
    case MissionStatus::IN_PROGRESS: return "IN_PROGRESS";
    case MissionStatus::FAILED: return "FAILED";
    case MissionStatus::ACCOMPLISHED: return "ACCOMPLISHED";
  }
  return "status " + std::to_string(status);
}

std::string tileText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Uses the stream's default format of six significant digits: 100.0 reads "100", 0.5 reads "0.5"
// and 1234567 reads "1.23457e+06". Two values that differ only beyond that look alike in a report.
std::string numberText(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// {3, 5} gives "3,5". An empty list is put in words, since a blank would be unreadable in the
// middle of a report.
std::string listText(const std::vector<int>& list) {
  std::string out;
  for (int v : list) out += (out.empty() ? "" : ",") + std::to_string(v);
  return out.empty() ? "an empty list" : out;
}

// What is neither a bool, a list nor a text is read as a number, so another kind of value would
// need its own test before the last line.
std::string dictText(const engine::DictValue& v) {
  if (v.isBool()) return v.asBool() ? "true" : "false";
  if (v.isList()) return "list " + listText(v.asList());
  if (v.isText()) return "text '" + v.asText() + "'";
  return numberText(v.asNumber());
}

// The text with each run of spaces, tabs and line breaks as one space: a scenario
// writes its words one space apart, and a log line of tab-joined pieces reads so.
std::string oneSpaced(std::string_view text) {
  std::string out;
  // A gap is only noted when blanks are met and is written once the next word comes, so blanks at
  // either end vanish: "\ta \n b " becomes "a b".
  bool gap = false;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out += ' ';
    gap = false;
    out += ch;
  }
  return out;
}

// A bad input found while running (a placement the engine refuses, a save
// file that cannot be resumed): the run stops with status 2.
struct BadInput {
  // Already holds the file and line where these are known; playScenario prints it as it stands.
  std::string message;
};

// One run of one scenario. The counts and the simulator are not put back at the end of run, so
// each run needs a Runner of its own.
class Runner {
 public:
  // Keeps references to all three arguments, which must outlive the Runner.
  Runner(const Scenario& scenario, const RunOptions& options, std::ostream& out)
      : sc_(scenario), options_(options), out_(out) {}

  int run(const std::string& map, const engine::MapRegistry& maps) {
    // Set before the set-up and the load, so that what they write to the journal is printed too.
    // Errors get through even when the run is quiet.
    sim_.journal().setListener([this](const sim::JournalEntry& e) {
      if (!options_.quiet || e.kind == sim::JournalEntry::Kind::Error) out_ << e.line() << '\n';
    });
    setUp();
    // The world is complete before the script is loaded. When the scenario has no map line,
    // mapLine is 0 and where() gives the file name alone.
    if (sim::Outcome o = sim_.loadMap(maps, map); !o) {
      throw BadInput{where(sc_.setup.mapLine) + o.error};
    }
    for (const Command& c : sc_.commands) {
      execute(c);
      // Tested before the resume that may be due, so a game that ran away is not saved and resumed
      // first.
      if (sim_.halted()) {
        // The script ran away: nothing after this could mean anything.
        out_ << where(c.line) << c.source << ": the run stops: " << sim_.haltReason() << '\n';
        summary();
        return kExpectationFailed;
      }
      // Catches a turn that began during the command and left nothing waiting; runClock makes the
      // same call for the quiet moments inside a wait.
      resumeIfDue();
    }
    // Must come before the next line: summary() is what reads the error count into scriptErrors_,
    // which is 0 until then.
    summary();
    bool errorsFail = scriptErrors_ > 0 && !sc_.setup.allowErrors;
    // An event that could not happen fails the run just as a failed check does; `allow errors`
    // excuses only the errors in the journal.
    return failed_ + impossible_ > 0 || errorsFail ? kExpectationFailed : kAllHeld;
  }

 private:
  std::string where(int line) const {
    return line > 0 ? sc_.file + ":" + std::to_string(line) + ": " : sc_.file + ": ";
  }

  void setUp() {
    const Setup& s = sc_.setup;
    // Here and below, a value the simulator refuses is thrown as BadInput, so a wrong set-up ends
    // the run before any command is played.
    if (sim::Outcome o = sim_.setMapSize(s.width, s.height); !o) throw BadInput{where(0) + "size: " + o.error};
    sim_.setSeed(s.seed);
    sim_.setPlatform(s.platform);
    sim_.setScriptedAttackDamage(s.damage);
    sim_.setControllerConnected(s.controller);
    sim_.setMouseControl(s.mouse);
    for (auto [a, b] : s.forms) sim_.setOtherForm(a, b);
    for (const Setup::TemplateStats& t : s.templates) {
      sim::TemplateStats stats;
      stats.health = t.hp;
      stats.actionPoints = t.ap;
      stats.fuel = t.fuel;
      stats.ammo = t.ammo;
      stats.supply = t.supply;
      stats.attacks = t.attacks;
      sim_.setTemplateStats(t.templateId, stats);
    }
    // With no scripted values in the scenario the call is left out, rather than made with an empty
    // list.
    if (!s.random.empty()) sim_.setRandomValues(s.random);
    // Placed units take ids below this number and units created later take ids from it up, so it
    // is set before the placements.
    if (sim::Outcome o = sim_.setFirstSpawnId(s.firstSpawnId); !o) throw BadInput{where(0) + o.error};
    for (auto [player, faction] : s.factions) sim_.setFaction(player, faction);
    for (const Placement& p : s.placements) {
      sim::UnitSpec u;
      u.id = p.id;
      u.templateId = p.templateId;
      u.player = p.player;
      u.squad = p.squad;
      u.x = p.x;
      u.y = p.y;
      u.health = p.hp;
      u.fuel = p.fuel;
      u.ammo = p.ammo;
      u.actionPoints = p.ap;
      u.supply = p.supply;
      u.attacks = p.attacks;
      u.hidden = p.hidden;
      u.entrenched = p.entrenched;
      // The scenario's words are the exceptions (`unattackable`, `uncapturable`) while the unit's
      // fields say what is allowed, hence the inversion.
      u.attackable = !p.unattackable;
      u.capturable = !p.uncapturable;
      // Mines and units share one spec; only the call and the word in the message differ.
      sim::Outcome o = p.mine ? sim_.placeMine(u) : sim_.placeUnit(u);
      if (!o) throw BadInput{where(p.line) + (p.mine ? "mine: " : "unit: ") + o.error};
    }
    for (const Setup::Smoke& m : s.smoke) {
      if (sim::Outcome o = sim_.placeSmoke(m.x, m.y); !o) throw BadInput{where(m.line) + "smoke: " + o.error};
    }
  }

  // ---- Reports ---------------------------------------------------------------------------

  void fail(const Command& c, const std::string& expected, const std::string& found) {
    // Printed in quiet runs too. The run goes on after a failure, so one play can report several.
    ++failed_;
    out_ << where(c.line) << c.source << ": expected " << expected << ", found " << found << '\n';
  }
  void impossible(const Command& c, const std::string& why) {
    // Counted apart from failed_, so the summary can tell a check that did not hold from an event
    // that was refused. Later commands still run.
    ++impossible_;
    out_ << where(c.line) << c.source << ": cannot happen: " << why << '\n';
  }
  // Under `expect not`, the check holds when what it reads is not so.
  void check(const Command& c, bool held, const std::string& expected, const std::string& found) {
    // A check on something absent is passed in as not held, so its negation holds: `expect not
    // unit 5 at 1 2` is met when unit 5 is not on the map at all.
    if (c.negated) {
      // Some callers have nothing to describe when the check holds and pass an empty text. `expect
      // not mission 3 gone` with no mission 3 then reads "expected not mission 3 gone, found it
      // so".
      if (!held) ++held_;
      else fail(c, "not " + expected, found.empty() ? "it so" : found);
      return;
    }
    if (held) ++held_;
    else fail(c, expected, found);
  }
  // Runs an event; an event the engine refuses is reported and changes nothing.
  void event(const Command& c, const sim::Outcome& o) {
    // An Outcome is false when the simulator refused, and then carries the reason in error.
    if (!o) impossible(c, o.error);
  }

  // ---- Units named by a command ------------------------------------------------------------

  // The ids a reference names now: one unit, or a squad's units in id order.
  // Reports the command as impossible and gives nothing when it names no unit.
  std::vector<int> resolve(const Command& c, const UnitRef& r, bool mine = false) {
    // The flag mine matters for tiles only: @X,Y then looks for a mine there instead of a unit. An
    // id is looked up the same way in both cases.
    switch (r.kind) {
      case UnitRef::Kind::Id:
        if (sim_.unit(r.a)) return {r.a};
        impossible(c, "unit " + r.text() + " is not on the map");
        return {};
      case UnitRef::Kind::Tile: {
        const sim::UnitRecord* u = mine ? mineAt(r.a, r.b) : sim_.unitAt(r.a, r.b);
        if (u) return {u->id};
        impossible(c, std::string("no ") + (mine ? "mine" : "unit") + " on tile " + tileText(r.a, r.b));
        return {};
      }
      case UnitRef::Kind::Squad: {
        std::vector<int> ids = sim_.squadUnits(r.a);
        if (ids.empty()) impossible(c, "squad " + std::to_string(r.a) + " has no unit on the map");
        return ids;
      }
    }
    return {};
  }
  // Takes the first id, which for a squad is its lowest. An empty result means resolve has already
  // reported the command, so callers simply stop and must not report it again.
  std::optional<int> one(const Command& c, std::size_t arg, bool mine = false) {
    std::vector<int> ids = resolve(c, c.unit(arg), mine);
    if (ids.empty()) return std::nullopt;
    return ids.front();
  }
  // Walks every record in the world, so the cost grows with the number of units. onMap is tested
  // along with the tile, because a record may still carry coordinates when it is off the map.
  const sim::UnitRecord* mineAt(int x, int y) const {
    for (const auto& [id, u] : sim_.world().units) {
      if (u->mine && u->onMap && u->x == x && u->y == y) return u.get();
    }
    return nullptr;
  }
  // The unit a reference names now, or nullptr (an expectation reads, it does not fail here).
  const sim::UnitRecord* lookup(const UnitRef& r) const {
    // Expects an id or a tile. Any other kind of reference is looked up by its number as if it
    // were a unit's id.
    return r.kind == UnitRef::Kind::Tile ? sim_.unitAt(r.a, r.b) : sim_.unit(r.a);
  }

  // Runs the event on the unit the argument names; when there is none, one() has reported it and
  // the event is not called.
  template <class Event>
  void withUnit(const Command& c, std::size_t arg, Event&& ev) {
    if (auto id = one(c, arg)) event(c, ev(*id));
  }
  // For events between two units, taken from arguments 0 and 1 in the scenario's order. The second
  // is looked up only once the first is found, so a command with both missing gives one report.
  template <class Event>
  void withUnits(const Command& c, Event&& ev) {
    auto a = one(c, 0);
    if (!a) return;
    auto b = one(c, 1);
    if (!b) return;
    event(c, ev(*a, *b));
  }

  // ---- Commands ----------------------------------------------------------------------------

  void execute(const Command& c) {
    // Operations without a case here go to expect(), which in turn does nothing for one it does
    // not know. A new Op therefore needs a case in one of the two switches.
    switch (c.op) {
      case Op::Start:
        subtitlesCarried_.clear();
        // Taken before startGame, so that what the script writes while it starts counts for the
        // log and call checks.
        journalFrom_ = sim_.journal().size();
        balancing_.reset();
        if (c.has(0)) {
          const Arg& a = c.args[0];
          // The script receives the argument in the type it was parsed to: a whole number as int,
          // true or false as bool, and anything else as text.
          if (auto* i = std::get_if<int>(&a)) sim_.startGame(engine::Value(*i));
          else if (auto* b = std::get_if<bool>(&a)) sim_.startGame(engine::Value(*b));
          else sim_.startGame(engine::Value(c.text(0)));
        } else {
          sim_.startGame();
        }
        break;
      // The result is ignored: a wait that runs its full time has no way to fail here.
      case Op::Wait: runClock(c.number(0), false); break;
      case Op::Settle:
        // settle gives false when something is still waiting or scheduled at the limit; waiting()
        // then names the calls that hold it up.
        if (!runClock(kSettleSeconds, true)) {
          impossible(c, "still waiting after an hour of game time: " + waiting());
        }
        break;
      case Op::EndTurn: {
        int count = c.has(0) ? c.integer(0) : 1;
        // Made once outside the loop, as the count may be very large.
        const std::function<void()> atComputerTurnEnd = [this] { resumeAtComputerTurnEnd(); };
        // A script that runs away ends the loop at once, so a huge count does not have to be
        // played out; run() then reports the halt.
        for (int i = 0; i < count && !sim_.halted(); ++i) {
          if (options_.resumeEachTurn) {
            sim_.endTurn(1, atComputerTurnEnd);
          } else {
            sim_.endTurn(1);
          }
          // Only between turns. With a count of 3 it is called after the first and second turns;
          // after the third, run() makes the same call when the command returns.
          if (i + 1 < count) resumeIfDue();
        }
        break;
      }
      case Op::Destroy:
        // A squad's ids are gathered before the first unit is destroyed, so the loop does not
        // depend on what the destruction changes. Each refusal is reported on its own.
        for (int id : resolve(c, c.unit(0))) event(c, sim_.destroyUnit(id));
        break;
      case Op::Remove:
        for (int id : resolve(c, c.unit(0))) event(c, sim_.removeUnit(id));
        break;
      case Op::Move:
        withUnit(c, 0, [&](int id) { return sim_.moveUnit(id, c.integer(1), c.integer(2)); });
        break;
      case Op::Set: {
        auto field = sim::unitFieldByName(c.text(1));
        // setUnitField takes a number for every field, so true is passed as 1 and false as 0.
        double value = std::holds_alternative<bool>(c.args[2]) ? (c.flag(2) ? 1.0 : 0.0) : c.number(2);
        withUnit(c, 0, [&](int id) { return sim_.setUnitField(id, *field, value); });
        break;
      }
      case Op::Attack: {
        auto attacker = one(c, 0);
        // The defender is looked up only when the attacker was found, which keeps a bad command to
        // a single report.
        auto defender = attacker ? one(c, 1) : std::nullopt;
        if (!defender) break;
        std::vector<int> hits;
        if (c.has(3)) {
          for (const UnitRef& r : c.units(3)) {
            std::vector<int> ids = resolve(c, r);
            // One unit of the area that cannot be found calls off the whole attack. resolve has
            // reported it, and attacking with the rest would play another event than the one
            // written.
            if (ids.empty()) return;
            hits.push_back(ids.front());
          }
        }
        // Left empty when the scenario gives no number, which the simulator can tell apart from a
        // damage of 0.
        std::optional<double> damage, counter;
        if (c.has(2)) damage = c.number(2);
        if (c.has(4)) counter = c.number(4);
        event(c, sim_.attack(*attacker, *defender, damage, std::move(hits), counter));
        break;
      }
      case Op::Capture: withUnits(c, [&](int a, int b) { return sim_.capture(a, b); }); break;
      case Op::Sight: withUnits(c, [&](int a, int b) { return sim_.sight(a, b); }); break;
      case Op::Select: withUnit(c, 0, [&](int id) { return sim_.selectUnit(id); }); break;
      case Op::Deselect: withUnit(c, 0, [&](int id) { return sim_.deselectUnit(id); }); break;
      case Op::SelectTile: event(c, sim_.selectTile(c.integer(0), c.integer(1), c.integer(2))); break;
      case Op::DeselectTile:
        event(c, sim_.deselectTile(c.integer(0), c.integer(1), c.integer(2)));
        break;
      case Op::Button:
        withUnit(c, 0, [&](int id) { return sim_.selectButton(id, c.integer(1)); });
        break;
      case Op::ButtonOff:
        withUnit(c, 0, [&](int id) { return sim_.deselectButton(id, c.integer(1)); });
        break;
      case Op::Build:
        event(c, sim_.build(c.integer(0), c.integer(1), c.integer(2), c.integer(3)));
        break;
      case Op::Supply: {
        // Without an amount one unit of supply is handed over.
        double amount = c.has(2) ? c.number(2) : 1;
        withUnits(c, [&](int a, int b) { return sim_.supply(a, b, amount); });
        break;
      }
      case Op::Occupy: withUnits(c, [&](int a, int b) { return sim_.occupy(a, b); }); break;
      case Op::Unload: withUnits(c, [&](int a, int b) { return sim_.unload(a, b); }); break;
      case Op::Purchase: event(c, sim_.purchase(c.integer(0))); break;
      case Op::BunkerCleared: withUnits(c, [&](int a, int b) { return sim_.bunkerCleared(a, b); }); break;
      case Op::MineDisarmed: {
        // The mine is optional here; without one the simulator is only told which player disarmed.
        if (!c.has(1)) {
          event(c, sim_.mineDisarmed(c.integer(0)));
          break;
        }
        // The last argument makes @X,Y mean the mine on the tile and not a unit standing there.
        std::vector<int> mines = resolve(c, c.unit(1), true);
        if (!mines.empty()) event(c, sim_.mineDisarmed(c.integer(0), mines.front()));
        break;
      }
      case Op::MineDetected:
        if (auto id = one(c, 0, true)) event(c, sim_.mineDetected(*id));
        break;
      case Op::MineTriggered:
        if (auto id = one(c, 0, true)) event(c, sim_.mineTriggered(*id));
        break;
      case Op::Drop:
        event(c, sim_.drop(c.integer(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4),
                           c.integer(5)));
        break;
      case Op::Airstrike:
        event(c, sim_.airstrike(c.integer(0), c.integer(1), c.integer(2), c.integer(3), c.integer(4)));
        break;
      case Op::Radar: event(c, sim_.radar(c.integer(0), c.integer(1), c.integer(2), c.integer(3))); break;
      case Op::SmokeRound: {
        auto mortar = one(c, 0);
        if (!mortar) break;
        std::vector<int> inSmoke;
        for (const UnitRef& r : c.units(3)) {
          std::vector<int> ids = resolve(c, r);
          // As in an attack, one missing unit calls off the whole round.
          if (ids.empty()) return;
          inSmoke.push_back(ids.front());
        }
        event(c, sim_.smokeRound(*mortar, c.integer(1), c.integer(2), std::move(inSmoke)));
        break;
      }
      case Op::DefendHelp: event(c, sim_.defendHelp(c.integer(0))); break;
      case Op::CompleteOrder: event(c, sim_.completeOrder(c.integer(0))); break;
      case Op::Cursor: event(c, sim_.controllerSelectTile(c.integer(0), c.integer(1))); break;
      case Op::Release: event(c, sim_.controllerButtonReleased(c.integer(0))); break;
      case Op::Save: {
        sim::Outcome o = save(c.text(0));
        // Waiting calls left out of a save are not a failure: they are mentioned, except in quiet
        // runs, and do not touch the exit status.
        if (!o) impossible(c, o.error);
        else if (o.droppedWaits > 0 && !options_.quiet)
          out_ << where(c.line) << "the save left out " << o.droppedWaits << " waiting call(s)\n";
        break;
      }
      case Op::Resume: {
        // Files from outside were checked before the run; this one was saved
        // by the run itself, so a failure here is the save's, already reported.
        // What the resumed script writes while it loads counts as after the resume.
        const std::size_t from = sim_.journal().size();
        if (sim::Outcome o = resume(c.text(0)); !o) {
          impossible(c, o.error);
        } else {
          // Reset only after a resume that worked. When it fails the old game goes on, and the
          // checks keep counting from where they did.
          subtitlesCarried_.clear();
          journalFrom_ = from;
          balancing_.reset();
        }
        break;
      }
      case Op::BalanceArmy:
        // The report is called directly and is not a simulator event, so its line in the journal
        // is written here, ahead of whatever the report itself does.
        journalEvent("balance army");
        balancing().compareUnitCompositionStats();
        break;
      case Op::BalanceSquad:
        journalEvent("balance squad " + std::to_string(c.integer(0)));
        balancing().calcAverageStatsOfEnemySquadComposition(c.integer(0));
        break;
      case Op::Switch: withUnit(c, 0, [&](int id) { return sim_.switchUnit(id); }); break;
      default: expect(c); break;
    }
  }

  void expect(const Command& c) {
    const sim::World& w = sim_.world();
    switch (c.op) {
      case Op::ExpectMission: {
        const sim::Mission* m = sim_.mission(c.integer(0));
        std::string expected = "mission " + std::to_string(c.integer(0)) + " " + statusName(c.integer(1));
        // Progress is compared only when the scenario gives it, and then both the progress and the
        // maximum must match.
        bool withProgress = c.has(2);
        if (withProgress) expected += " " + std::to_string(c.integer(2)) + "/" + std::to_string(c.integer(3));
        if (!m) {
          check(c, false, expected, "no such mission");
          break;
        }
        std::string found = statusName(m->status);
        if (withProgress) found += " " + std::to_string(m->progress) + "/" + std::to_string(m->maximum);
        bool held = m->status == c.integer(1) &&
                    (!withProgress || (m->progress == c.integer(2) && m->maximum == c.integer(3)));
        check(c, held, expected, found);
        break;
      }
      case Op::ExpectMissionGone: {
        const sim::Mission* m = sim_.mission(c.integer(0));
        check(c, !m, "mission " + std::to_string(c.integer(0)) + " gone",
              m ? "it exists, " + statusName(m->status) : "");
        break;
      }
      case Op::ExpectOver: {
        const std::string& want = c.text(0);
        std::string found = outcome();
        // Without a wanted result any ending will do. Otherwise the word must equal outcome(),
        // which prefers to name a winner: in a game that has one it gives "winner 1", say, and
        // then neither "victory" nor "defeat" matches.
        bool held = want.empty() ? sim_.gameOver() : found == want;
        check(c, held, want.empty() ? "the game over" : "the game over in " + want, found);
        break;
      }
      case Op::ExpectWinner: {
        auto winner = sim_.winner();
        // A game without a winner gives an empty optional, which equals no player number.
        check(c, sim_.gameOver() && winner == c.integer(0),
              "player " + std::to_string(c.integer(0)) + " the winner", outcome());
        break;
      }
      case Op::ExpectRunning: check(c, !sim_.gameOver(), "the game running", outcome()); break;
      case Op::ExpectSubtitle: {
        const std::string& key = c.text(0);
        // subtitlesCarried_ holds the keys shown before the resumes made each turn, which the
        // world itself has forgotten by now.
        bool held = std::count(w.subtitlesShown.begin(), w.subtitlesShown.end(), key) ||
                    subtitlesCarried_.count(key);
        check(c, held, "subtitle " + key + " shown", shownSubtitles());
        break;
      }
      case Op::ExpectSubtitleNow: {
        const std::string& key = c.text(0);
        // No subtitle on screen is read as an empty text, and an empty key is how the scenario's
        // `none` is compared with it.
        std::string now = w.subtitle.value_or("");
        check(c, now == key, key.empty() ? "no subtitle" : "subtitle " + key,
              now.empty() ? "none" : now);
        break;
      }
      case Op::ExpectLog: {
        bool held = countLines(sim::JournalEntry::Kind::Log, c.text(0)) > 0;
        check(c, held, "a log line containing '" + c.text(0) + "'", held ? "one" : "none");
        break;
      }
      case Op::ExpectLogCount:
      case Op::ExpectCalled: {
        bool log = c.op == Op::ExpectLogCount;
        // The count is argument 0 and the text argument 1. The number must be met exactly, unlike
        // `expect log`, for which one line or more will do.
        int n = countLines(log ? sim::JournalEntry::Kind::Log : sim::JournalEntry::Kind::Operation, c.text(1));
        check(c, n == c.integer(0),
              std::to_string(c.integer(0)) + (log ? " log line(s)" : " operation(s)") + " containing '" +
                  c.text(1) + "'",
              std::to_string(n));
        break;
      }
      case Op::ExpectUnitAt: {
        const sim::UnitRecord* u = lookup(c.unit(0));
        int x = c.integer(1), y = c.integer(2);
        check(c, u && u->x == x && u->y == y, "unit " + c.unit(0).text() + " at " + tileText(x, y),
              u ? "it at " + tileText(u->x, u->y) : "no such unit on the map");
        break;
      }
      case Op::ExpectUnitGone: {
        const sim::UnitRecord* u = lookup(c.unit(0));
        check(c, !u, "unit " + c.unit(0).text() + " gone",
              u ? "unit " + std::to_string(u->id) + " at " + tileText(u->x, u->y) : "");
        break;
      }
      case Op::ExpectSquad: {
        int n = 0;
        for (int id : sim_.squadUnits(c.integer(0))) {
          // The record can be used without a test because its id has just come from squadUnits.
          if (!c.has(2) || sim_.unit(id)->templateId == c.integer(2)) ++n;
        }
        std::string of = c.has(2) ? " " + std::string(constant_names::unitTemplateName(c.integer(2))) : "";
        check(c, n == c.integer(1),
              std::to_string(c.integer(1)) + of + " unit(s) in squad " + std::to_string(c.integer(0)),
              std::to_string(n));
        break;
      }
      case Op::ExpectDict: {
        const DictExpectation& d = c.dict(1);
        std::optional<engine::DictValue> stored = sim_.dictValue(c.text(0));
        // A key that was never stored reads as a default value, so a check can hold on it. When it
        // does not, the report says that nothing was stored and what the key reads as.
        engine::DictValue v = stored.value_or(engine::DictValue());
        bool held = false;
        std::string expected;
        // The kind has to match as well as the value. Numbers are compared exactly here, without
        // the small tolerance that unit fields get.
        switch (d.kind) {
          case DictExpectation::Kind::Number:
            held = v.isNumber() && v.asNumber() == d.number;
            expected = numberText(d.number);
            break;
          case DictExpectation::Kind::Bool:
            held = v.isBool() && v.asBool() == d.boolean;
            expected = d.boolean ? "true" : "false";
            break;
          case DictExpectation::Kind::List:
            held = v.isList() && v.asList() == d.list;
            expected = "list " + listText(d.list);
            break;
          case DictExpectation::Kind::Text:
            held = v.isText() && v.asText() == d.text;
            expected = "text '" + d.text + "'";
            break;
        }
        check(c, held, c.text(0) + " = " + expected,
              stored ? dictText(v) : "nothing stored (it reads " + dictText(v) + ")");
        break;
      }
      case Op::ExpectGold: {
        long long gold = sim_.gold(c.integer(0));
        check(c, gold == c.integer(1), "gold " + std::to_string(c.integer(1)), std::to_string(gold));
        break;
      }
      case Op::ExpectInput:
        check(c, w.inputBlocked == c.flag(0), c.flag(0) ? "input blocked" : "input free",
              w.inputBlocked ? "blocked" : "free");
        break;
      case Op::ExpectCutscene:
        check(c, w.cutscene == c.flag(0), c.flag(0) ? "cutscene on" : "cutscene off",
              w.cutscene ? "on" : "off");
        break;
      case Op::ExpectCamera:
        check(c, w.camera.x == c.integer(0) && w.camera.y == c.integer(1),
              "camera at " + tileText(c.integer(0), c.integer(1)), tileText(w.camera.x, w.camera.y));
        break;
      case Op::ExpectMarker: {
        std::string found;
        // Gathers all the markers, so a failed check shows where they are instead of only that one
        // is missing.
        for (const auto& [tile, scale] : w.markers) {
          found += (found.empty() ? "" : " ") + tileText(tile.first, tile.second);
        }
        check(c, w.markers.count({c.integer(0), c.integer(1)}) != 0,
              "a marker on " + tileText(c.integer(0), c.integer(1)),
              found.empty() ? "no marker" : "markers on " + found);
        break;
      }
      case Op::ExpectOrders: {
        int n = sim_.orderCount(c.integer(0));
        check(c, n == c.integer(1),
              std::to_string(c.integer(1)) + " order(s) for squad " + std::to_string(c.integer(0)),
              std::to_string(n));
        break;
      }
      case Op::ExpectUnitField: expectUnitField(c); break;
      case Op::ExpectComponent: {
        const sim::UnitRecord* u = lookup(c.unit(0));
        // The record lists only what was switched off, so a component nobody has disabled counts
        // as on, whether or not the unit has one of that type and index.
        bool on = u && !u->disabledComponents.count({c.integer(1), c.integer(2)});
        std::string what = "component " + std::to_string(c.integer(1)) + " " + std::to_string(c.integer(2)) +
                           " of unit " + c.unit(0).text();
        if (!u) check(c, false, what + (c.flag(3) ? " on" : " off"), "no such unit on the map");
        else check(c, on == c.flag(3), what + (c.flag(3) ? " on" : " off"), on ? "on" : "off");
        break;
      }
      case Op::ExpectButton:
      case Op::ExpectAbility: {
        bool ability = c.op == Op::ExpectAbility;
        const auto& table = ability ? w.abilityButtons : w.interactionButtons;
        // A button the script has not touched has no entry. An ability then keeps the default
        // state, while an interaction button follows the flag that disables them all; an entry of
        // its own takes precedence over that flag.
        sim::ButtonState s;
        if (auto it = table.find(c.integer(0)); it != table.end()) s = it->second;
        else if (!ability) s.enabled = !w.allInteractionButtonsDisabled;
        // Disabled wins over blocked: a button that is both is reported as disabled, and `blocked`
        // holds only for an enabled one.
        auto state = !s.enabled ? ButtonExpect::Disabled : s.blocked ? ButtonExpect::Blocked : ButtonExpect::Enabled;
        std::string name = (ability ? "ability " : "button ") + buttonName(c.integer(0), ability);
        check(c, state == static_cast<ButtonExpect>(c.integer(1)),
              name + " " + buttonStateName(static_cast<ButtonExpect>(c.integer(1))), buttonStateName(state));
        break;
      }
      case Op::ExpectStormAt:
      case Op::ExpectStormGone: {
        // One lookup serves both checks, and found is written before either needs it. A storm that
        // is missing fails the position check, since the end iterator is tested before it is
        // followed.
        auto it = w.sandstorms.find(c.integer(0));
        std::string found = it == w.sandstorms.end() ? "no such storm"
                                                     : "it at " + tileText(it->second.x, it->second.y);
        if (c.op == Op::ExpectStormGone) {
          check(c, it == w.sandstorms.end(), "storm " + std::to_string(c.integer(0)) + " gone", found);
        } else {
          check(c, it != w.sandstorms.end() && it->second.x == c.integer(1) && it->second.y == c.integer(2),
                "storm " + std::to_string(c.integer(0)) + " at " + tileText(c.integer(1), c.integer(2)), found);
        }
        break;
      }
      case Op::ExpectOrder: expectOrder(c); break;
      case Op::ExpectXp: {
        const sim::Mission* m = sim_.mission(c.integer(0));
        check(c, m && m->experience == c.integer(1),
              "mission " + std::to_string(c.integer(0)) + " experience " + std::to_string(c.integer(1)),
              m ? std::to_string(m->experience) : "no such mission");
        break;
      }
      case Op::ExpectProgress: {
        const sim::Mission* m = sim_.mission(c.integer(0));
        check(c, m && m->progress == c.integer(1) && m->maximum == c.integer(2),
              "mission " + std::to_string(c.integer(0)) + " progress " + std::to_string(c.integer(1)) + "/" +
                  std::to_string(c.integer(2)),
              m ? std::to_string(m->progress) + "/" + std::to_string(m->maximum) : "no such mission");
        break;
      }
      case Op::ExpectTrigger: {
        bool on = sim_.triggerRegistered(c.text(0));
        check(c, on == c.flag(1), "trigger '" + c.text(0) + "' " + (c.flag(1) ? "registered" : "not registered"),
              on ? "registered" : "not registered");
        break;
      }
      case Op::ExpectEndTurn:
        check(c, w.endTurnButton.enabled == c.flag(0),
              std::string("the end-turn button ") + (c.flag(0) ? "enabled" : "disabled"),
              w.endTurnButton.enabled ? "enabled" : "disabled");
        break;
      case Op::ExpectAbilityMenu: {
        auto want = static_cast<MenuExpect>(c.integer(0));
        // The four words cover two separate properties: open and closed read whether the menu is
        // open, enabled and disabled whether it may be used. Only the property that was asked for
        // is compared.
        bool openCheck = want == MenuExpect::Open || want == MenuExpect::Closed;
        bool held = openCheck ? w.abilityMenuOpen == (want == MenuExpect::Open)
                              : w.abilityMenuEnabled == (want == MenuExpect::Enabled);
        // Indexed by the number of the wanted state, so the order must stay that of MenuExpect.
        static const char* kNames[] = {"enabled", "disabled", "open", "closed"};
        std::string found = openCheck ? (w.abilityMenuOpen ? "open" : "closed")
                                      : (w.abilityMenuEnabled ? "enabled" : "disabled");
        check(c, held, std::string("the ability menu ") + kNames[c.integer(0)], found);
        break;
      }
      case Op::ExpectHighlight: {
        auto of = static_cast<HighlightOf>(c.integer(0));
        bool on = false;
        std::string what = "the end-turn button";
        if (of == HighlightOf::EndTurn) {
          on = w.endTurnButton.highlighted;
        } else {
          bool ability = of == HighlightOf::Ability;
          const auto& table = ability ? w.abilityButtons : w.interactionButtons;
          auto it = table.find(c.integer(1));
          // A button without an entry was not highlighted, so it counts as off instead of as an
          // error.
          on = it != table.end() && it->second.highlighted;
          what = (ability ? "ability " : "button ") + buttonName(c.integer(1), ability);
        }
        check(c, on == c.flag(2), what + (c.flag(2) ? " highlighted" : " not highlighted"),
              on ? "highlighted" : "not highlighted");
        break;
      }
      case Op::ExpectTile: {
        int x = c.integer(0), y = c.integer(1);
        // When all tiles are enabled the set of single tiles is not consulted.
        bool open = w.allTilesEnabled || w.enabledTiles.count({x, y});
        check(c, open == c.flag(2), "tile " + tileText(x, y) + (c.flag(2) ? " open" : " closed") + " to input",
              open ? "open" : "closed");
        break;
      }
      case Op::ExpectFinger: {
        std::string found = w.finger ? "the finger at " + tileText(w.finger->first, w.finger->second) : "no finger";
        // No coordinates means that the scenario wrote `none`: then no finger may be shown
        // anywhere.
        if (!c.has(0)) check(c, !w.finger, "no finger", found);
        else check(c, w.finger == sim::Tile{c.integer(0), c.integer(1)},
                   "the finger at " + tileText(c.integer(0), c.integer(1)), found);
        break;
      }
      case Op::ExpectPadPrompt: {
        const auto& g = w.controllerGraphic;
        std::string found = g ? "button " + std::string(controllerName(g->button)) + " at " + tileText(g->x, g->y)
                              : "no prompt";
        if (!c.has(0)) check(c, !g, "no game-pad prompt", found);
        else check(c, g && g->button == c.integer(0) && g->x == c.integer(1) && g->y == c.integer(2),
                   "button " + std::string(controllerName(c.integer(0))) + " at " + tileText(c.integer(1), c.integer(2)),
                   found);
        break;
      }
      case Op::ExpectFog: {
        // The two fogs are kept as separate sets of revealed tiles, and a tile absent from the
        // chosen set counts as covered.
        bool black = c.flag(0);
        sim::Tile t{c.integer(1), c.integer(2)};
        bool revealed = (black ? w.blackFogRevealed : w.fogRevealed).count(t) != 0;
        check(c, revealed == c.flag(3),
              std::string(black ? "black fog" : "fog") + " on " + tileText(t.first, t.second) +
                  (c.flag(3) ? " revealed" : " covered"),
              revealed ? "revealed" : "covered");
        break;
      }
      default: break;
    }
  }

  void expectUnitField(const Command& c) {
    const sim::UnitRecord* u = lookup(c.unit(0));
    const std::string& field = c.text(1);
    std::string expected = "unit " + c.unit(0).text() + " " + field + " ";
    if (!u) {
      check(c, false, expected + "(a unit)", "no such unit on the map");
      return;
    }
    // The type the wanted value was parsed to decides which group of fields is read: double for
    // amounts, bool for flags, int for the template, player and squad. A name not listed in its
    // group falls to the last choice of the chain: attacks, retained or squad.
    if (std::holds_alternative<double>(c.args[2])) {
      double want = c.number(2);
      double v = field == "hp"       ? u->health
                 : field == "ap"     ? u->actionPoints
                 : field == "fuel"   ? u->fuel
                 : field == "ammo"   ? u->ammo
                 : field == "supply" ? u->supply
                                     : u->attacksPerTurn;
      // Allows for fractions the scenario cannot write out in full: an expected 33.333 holds for a
      // stored 100/3, which is about 0.0003 away, while 33.33 does not.
      check(c, std::abs(v - want) <= 0.001, expected + numberText(want), numberText(v));
    } else if (std::holds_alternative<bool>(c.args[2])) {
      bool v = field == "attackable"   ? u->attackable
               : field == "capturable" ? u->capturable
               : field == "hidden"     ? u->getIsHidden()  // camouflage included
                                       : u->retained;
      check(c, v == c.flag(2), expected + (c.flag(2) ? "true" : "false"), v ? "true" : "false");
    } else if (field == "template") {
      check(c, u->templateId == c.integer(2),
            expected + std::string(constant_names::unitTemplateName(c.integer(2))),
            std::string(constant_names::unitTemplateName(u->templateId)));
    } else {
      int v = field == "player" ? u->player : u->squad;
      check(c, v == c.integer(2), expected + std::to_string(c.integer(2)), std::to_string(v));
    }
  }

  void expectOrder(const Command& c) {
    int squad = c.integer(0), index = c.integer(1);
    std::vector<sim::Order> orders = sim_.orders(squad);
    std::vector<int> flags = c.dict(7).list;
    // Lets the scenario name the flags in any order. The order's own flags are compared as they
    // come, so this relies on their being kept in ascending order.
    std::sort(flags.begin(), flags.end());
    auto text = [](int kind, int x, int y, int radius, int target, const std::vector<int>& fl) {
      std::string s = std::to_string(kind) + " at " + tileText(x, y) + " radius " + std::to_string(radius);
      // A negative target means none. It is compared below like the other fields, so an order that
      // does have a target does not pass for one without.
      if (target >= 0) s += " target " + std::to_string(target);
      if (!fl.empty()) s += " flags " + listText(fl);
      return s;
    };
    std::string expected = "order " + std::to_string(index) + " of squad " + std::to_string(squad) + ": kind " +
                           text(c.integer(2), c.integer(3), c.integer(4), c.integer(5), c.integer(6), flags);
    // Orders are numbered from 0, so a squad with two orders has indexes 0 and 1; index 2 ends
    // here with the number of orders as what was found.
    if (index >= static_cast<int>(orders.size())) {
      check(c, false, expected, std::to_string(orders.size()) + " order(s)");
      return;
    }
    const sim::Order& o = orders[static_cast<std::size_t>(index)];
    std::vector<int> have(o.flags.begin(), o.flags.end());
    check(c, o.aiOrder == c.integer(2) && o.x == c.integer(3) && o.y == c.integer(4) && o.radius == c.integer(5) &&
                 o.targetUnit == c.integer(6) && have == flags,
          expected, "kind " + text(o.aiOrder, o.x, o.y, o.radius, o.targetUnit, have));
  }

  // Journal lines of one kind since the start or the scenario's last resume that contain the text.
  int countLines(sim::JournalEntry::Kind kind, const std::string& text) const {
    const auto& entries = sim_.journal().entries();
    int n = 0;
    // Starts at the last start or resume command. The resumes made each turn do not move
    // journalFrom_, so counts run on across them.
    for (std::size_t i = journalFrom_; i < entries.size(); ++i) {
      // Only lines of the wanted kind are read, so text that also occurs in an event or error line
      // does not disturb the count.
      if (entries[i].kind != kind) continue;
      std::string_view line = entries[i].text();
      // A log line of tab-joined pieces reads as words one space apart.
      if (line.find(text) != std::string_view::npos ||
          (kind == sim::JournalEntry::Kind::Log && oneSpaced(line).find(text) != std::string::npos)) {
        // A line counts once, however often the text occurs in it. "gold\t\t5" in a log line is
        // found by "gold 5"; an operation's line has to contain the text exactly.
        ++n;
      }
    }
    return n;
  }

  // A number without a name is shown as it is, so a report can still be matched to the button.
  static std::string buttonName(int button, bool ability) {
    std::string_view n = ability ? constant_names::globalAbilityName(button)
                                 : constant_names::interactionButtonName(button);
    return n.empty() ? std::to_string(button) : std::string(n);
  }
  static std::string controllerName(int button) {
    std::string_view n = constant_names::controllerButtonName(button);
    return n.empty() ? std::to_string(button) : std::string(n);
  }
  static std::string buttonStateName(ButtonExpect s) {
    switch (s) {
      case ButtonExpect::Enabled: return "enabled";
      case ButtonExpect::Disabled: return "disabled";
      case ButtonExpect::Blocked: return "blocked";
    }
    return {};
  }

  // ---- Balancing reports -------------------------------------------------------------------

  // The calculator as the loaded script would hold it: what one report found
  // (the faction, the computer's army) serves the next, until a new game or a
  // resume loads the script afresh.
  BalancingHelper& balancing() {
    // Built at the first balance command, on the interfaces of the script loaded now. Whatever
    // loads another script has to reset balancing_, or the next report would use what was worked
    // out for the old one.
    if (!balancing_) {
      engine::EngineInterfaces e = sim_.interfaces();
      balancing_ = std::make_unique<BalancingHelper>(e.scriptManager, e.unit);
    }
    return *balancing_;
  }
  // Stamped with the present clock, turn and round. Being of kind Event, the line is not seen by
  // the log and call checks.
  void journalEvent(const std::string& text) {
    sim_.journal().add(sim::JournalEntry::Kind::Event, sim_.clock(), sim_.currentTurn(),
                       sim_.currentRound(), text);
  }

  // ---- Saves -------------------------------------------------------------------------------

  // Relative save names are the run's own: nothing else can read them, so
  // they are held in memory and a scenario leaves no files behind. Saves are
  // journaled by the names the scenario gave, as files are.
  sim::Outcome save(const std::string& name) {
    // Only an absolute name reaches the disk; resume() draws the same line, so a name leads back
    // to where it was saved.
    if (fs::path(name).is_absolute()) return sim_.save(name);
    // A failed save leaves the one made before under the name.
    std::string text;
    sim::Outcome o = sim_.saveToText(name, text);
    // The text was written to a local string first, so the earlier save is replaced only when this
    // one worked.
    if (o) savesHeld_[name] = std::move(text);
    return o;
  }
  sim::Outcome resume(const std::string& name) {
    if (fs::path(name).is_absolute()) return sim_.resume(name);
    auto it = savesHeld_.find(name);
    // Reached when the save command came earlier but failed: checkResumes sees only that it is
    // there, not how it ends.
    if (it == savesHeld_.end()) return sim::Outcome::failure("cannot resume from " + name + ": no save of it was made");
    // The save stays in the map, so a scenario may resume from it more than once.
    return sim_.resumeFromText(name, it->second);
  }

  // With --resume-each-turn: a turn of player 0 has begun and its save has not been made yet.
  bool resumePending() {
    if (!options_.resumeEachTurn) return false;
    int turn = sim_.currentTurn();
    // Notices a new turn by its number. With lastTurn_ at 2 and turn 3 begun by player 0, a save
    // becomes due; once it is made, the number is still 3 and nothing sets it due again. lastTurn_
    // starts at -1, so the first turn seen counts as new.
    if (turn != lastTurn_) {
      lastTurn_ = turn;
      resumeDue_ = sim_.currentPlayer() == 0;
    }
    // A finished game is not saved, even when its last turn was still due.
    return resumeDue_ && !sim_.gameOver();
  }

  // Lets the clock run (a wait, or a settle bounded by the seconds). The
  // simulator stops at each moment nothing waits, so a turn's pending save
  // happens there, inside the command, not at its end. For a settle, true when
  // it got to nothing waiting or scheduled.
  bool runClock(double seconds, bool settling) {
    // The simulator calls this in the middle of running the clock, so the game may be saved and
    // replaced by its resumed copy before the rest of the seconds pass.
    const std::function<void()> whenNothingWaits = [this] { resumeIfDue(); };
    if (settling) return sim_.settle(seconds, whenNothingWaits);
    sim_.runFor(seconds, whenNothingWaits);
    // A wait is complete once its time has run, whatever is still waiting.
    return true;
  }

  // With --resume-each-turn: once a turn of player 0 has begun and nothing
  // waits any more, save and resume before the scenario goes on.
  void resumeIfDue() {
    // resumePending has to be asked first, as it also records the new turn. Calls still suspended
    // put the save off, because a save may leave waiting calls out and the resumed game would then
    // differ.
    if (!resumePending() || !sim_.suspendedCalls().empty()) return;
    // Cleared before the save, so a failure is reported once and not tried again for the rest of
    // the turn.
    resumeDue_ = false;
    const std::string turn = std::to_string(sim_.currentTurn());
    saveAndResume("turn-" + turn, "turn " + turn);
  }

  // With --resume-each-turn: the computer's turn has ended and player 0's has not
  // started; whatever the computer's turn queued must outlive this save.
  void resumeAtComputerTurnEnd() {
    // Does not touch resumeDue_, so the save at the start of player 0's turn still follows. The
    // different names, such as turn-5-before-start and turn-5, tell the two apart in the journal.
    if (sim_.gameOver()) return;
    const std::string turn = std::to_string(sim_.currentTurn());
    saveAndResume("turn-" + turn + "-before-start", "before turn " + turn + " starts");
  }

  void saveAndResume(const std::string& name, const std::string& when) {
    // A resume forgets which subtitles were shown; the scenario's checks must not.
    for (const std::string& key : sim_.world().subtitlesShown) subtitlesCarried_.insert(key);
    // Nothing else reads these saves, so they stay in memory; journaled
    // under a folder of their own, apart from the saves the scenario makes.
    const std::string path = "each-turn/" + name + ".save";
    std::string what = "resume-each-turn, " + when;
    sim::Outcome o = sim_.saveToText(path, eachTurnSave_);
    // Resumes only from a save that worked, so o holds the first of the two errors if there is
    // one.
    if (o) o = sim_.resumeFromText(path, eachTurnSave_);
    // The resumed script is a new one, so the calculator made for the old one must go. The journal
    // position stays as it was, unlike after a resume command.
    if (o) balancing_.reset();
    if (!o) {
      // Counted with the impossible events and so fails the run. It is written out here because no
      // command, and therefore no line, belongs to it.
      ++impossible_;
      out_ << sc_.file << ": " << what << ": " << o.error << '\n';
    }
  }

  // ---- Summary -----------------------------------------------------------------------------

  std::string outcome() const {
    // Asked in this order because a running game has no result yet, and a named winner says more
    // than victory or defeat.
    if (!sim_.gameOver()) return "running";
    if (auto winner = sim_.winner()) return "winner " + std::to_string(*winner);
    return sim_.victory() ? "victory" : "defeat";
  }
  std::string shownSubtitles() const {
    // Joined in a set, so a key shown both before and after a resume is listed once, and the list
    // is in alphabetical order.
    std::set<std::string> all(subtitlesCarried_);
    all.insert(sim_.world().subtitlesShown.begin(), sim_.world().subtitlesShown.end());
    std::string out;
    for (const std::string& k : all) out += (out.empty() ? "" : " ") + k;
    return out.empty() ? "none shown" : out;
  }
  std::string waiting() const {
    std::string out;
    // Names each suspended call with the number of its wait and the operation before it, which
    // helps to find the wait in the script.
    for (const sim::SuspendedCall& s : sim_.suspendedCalls()) {
      out += (out.empty() ? "" : "; ") + s.callback + " (wait " + std::to_string(s.waitNumber) +
             ", after " + s.lastOperation + ")";
    }
    // settle also counts calls that are scheduled but not yet begun. With none suspended, those
    // must be what is left.
    return out.empty() ? "calls scheduled" : out;
  }

  void summary() {
    // Read at the end, when the journal has all the run's errors; run() relies on this for its
    // exit status.
    scriptErrors_ = sim_.errorCount();
    out_ << "---- " << sc_.file << '\n';
    for (const auto& [id, m] : sim_.world().missions) {
      out_ << "mission " << id << (m.primary ? " primary   " : " secondary ") << m.textKey << ' '
           << statusName(m.status) << ' ' << m.progress << '/' << m.maximum << '\n';
    }
    out_ << "outcome: " << outcome() << " (turn " << sim_.currentTurn() << ", round "
         << sim_.currentRound() << ")\n";
    out_ << "expectations: " << held_ << " held, " << failed_ << " failed";
    // Left out when there were none, so the usual summary stays short.
    if (impossible_) out_ << "; " << impossible_ << " event(s) could not happen";
    out_ << '\n';
    if (scriptErrors_ > 0) {
      out_ << "script errors in the journal: " << scriptErrors_
           << (sim_.halted()            ? " (the run halted)"
               : sc_.setup.allowErrors ? " (allowed by the scenario)"
                                       : " (the run fails; `allow errors` accepts them)")
           << '\n';
    }
  }

  const Scenario& sc_;
  const RunOptions& options_;
  std::ostream& out_;
  sim::Simulator sim_;
  std::map<std::string, std::string> savesHeld_;  // the relative saves, by name
  std::string eachTurnSave_;  // the last save --resume-each-turn made, its buffer kept for the next
  // Checks add to held_ or failed_. impossible_ counts the events that were refused and the saves
  // or resumes made each turn that failed.
  int held_ = 0, failed_ = 0, impossible_ = 0;
  // Stays 0 until summary() fills it in.
  std::size_t scriptErrors_ = 0;
  std::size_t journalFrom_ = 0;  // log and call checks read from here: the start or the last resume
  // The last turn number resumePending has seen; -1 before any.
  int lastTurn_ = -1;
  // True from the start of a turn of player 0 until its save is tried.
  bool resumeDue_ = false;
  // Emptied by a start or resume command, since subtitle checks then begin afresh; added to just
  // before each of the saves made each turn.
  std::set<std::string> subtitlesCarried_;
  // Null until a balance command needs it, and again after each start or resume.
  std::unique_ptr<BalancingHelper> balancing_;
};

// A resume of a file the scenario has not saved itself must be resumable
// before anything runs: relative names live in the run's fresh folder, so
// they need an earlier save; other files are tried on a simulator of their own.
// Gives the reason, empty when every such resume can go ahead.
std::string checkResumes(const Scenario& sc, const std::string& map, const engine::MapRegistry& maps) {
  // Filled in the order of the commands, so a save counts only for the resumes after it. The save
  // has to be written in the scenario; whether it works shows only in the run.
  std::set<std::string> saved;
  for (const Command& c : sc.commands) {
    if (c.op == Op::Save) saved.insert(c.text(0));
    if (c.op != Op::Resume || saved.count(c.text(0))) continue;
    const std::string& file = c.text(0);
    std::string where = sc.file + ":" + std::to_string(c.line) + ": resume: ";
    // Nothing from outside can provide a relative name, so without an earlier save the resume
    // could only fail, and the scenario is refused before it plays.
    if (!fs::path(file).is_absolute()) {
      return where + "no earlier save writes '" + file +
             "' (a relative save file is the run's own)";
    }
    // A fresh simulator for each file keeps the trial out of the real run. It has the map loaded
    // but none of the scenario's set-up, so the file must be resumable without that.
    sim::Simulator probe;
    sim::Outcome o = probe.loadMap(maps, map);
    if (o) o = probe.resume(file);
    if (!o) return where + o.error;
  }
  return {};
}

}  // namespace

int playScenario(const Scenario& scenario, const std::string& map,
                 const engine::MapRegistry& maps, const RunOptions& options, std::ostream& out,
                 std::ostream& err) {
  // The prefix of the three map messages below, with the line number only when the scenario has a
  // map line.
  std::string mapLine = scenario.setup.mapLine > 0
                            ? scenario.file + ":" + std::to_string(scenario.setup.mapLine) + ": map: "
                            : scenario.file + ": ";
  // Asked before the two names are compared, so a misspelt map in the scenario is reported as
  // unknown and not as a mismatch.
  if (!scenario.setup.map.empty() && !maps.contains(scenario.setup.map)) {
    err << mapLine << "unknown map '" << scenario.setup.map << "'\n";
    return kBadInput;
  }
  // A scenario that names no map may be played on whichever the caller gives.
  if (!scenario.setup.map.empty() && scenario.setup.map != map) {
    err << mapLine << "the scenario is for '" << scenario.setup.map << "', not '" << map << "'\n";
    return kBadInput;
  }
  // Fails only for a scenario that names no map: otherwise the tests above have shown that map is
  // the scenario's own and is known.
  if (!maps.contains(map)) {
    err << mapLine << "unknown map '" << map << "'\n";
    return kBadInput;
  }
  // Comes after the map tests, because trying a file loads the map.
  if (std::string bad = checkResumes(scenario, map, maps); !bad.empty()) {
    err << bad << '\n';
    return kBadInput;
  }
  try {
    // Made anew for each call, so nothing of one play is carried into the next.
    Runner runner(scenario, options, out);
    return runner.run(map, maps);
  } catch (const BadInput& e) {
    // Sends out the journal lines printed so far, so that they come before the error when both
    // streams end up in the same place.
    out.flush();
    err << e.message << '\n';
    return kBadInput;
  }
}

}  // namespace cli
