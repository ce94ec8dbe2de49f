/*
 * Turns a command line into either a listing of the map names or the play of one scenario, and its
 * outcome into an exit status. The arguments are parsed first, then the map name is checked
 * against the registry, then the scenario file is chosen and parsed, and only then does
 * playScenario run it. The parser writes the flags straight into the RunOptions that the play
 * receives. Bad arguments, an unknown map and a ScenarioError end in kBadInput with a message; a
 * finished play gives its own status.
 */
#include "cli/app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>

#include "cli/runner.h"
#include "cli/scenario.h"

namespace cli {
namespace {

// A raw string, so the \# and \t in the text stay as two characters each instead of being read as
// escapes. A closing parenthesis directly followed by a double quote would end it early. Nothing
// ties this text to the scenario parser, so a change of the grammar has to be repeated here by
// hand.
constexpr const char* kScenarioHelp = R"(
  mission-sim list                  every map script, one a line
  mission-sim play MAP [SCENARIO]   plays SCENARIO (default scenarios/MAP.scn),
                                    printing the journal (clock time, turn and
                                    round of each engine operation) and a summary
    -q,--quiet                      only failures and the summary
    --resume-each-turn              at each end of the computer's turn and each
                                    start of player 0's, once nothing waits,
                                    save and resume the game

Scenario files (see cli/README.md): one command a line, '#' starts a comment.
UNIT is an instance id or @X,Y (the unit on that tile); destroy and remove also
take squad:S (the computer's squad S, as in expect squad). Units the engine
creates get ids from 1000 up (first-spawn-id N moves that); placed ones take
ids below it. BUTTON is a number or an InteractionButton/GlobalAbility name,
optionally +N (REINFORCEMENT+L_INFANTRY_MG). ABILITY is a GlobalAbility name.
Players are 0 and 1. A relative save FILE is the run's own, held in memory;
resume needs an earlier save of it. Units start with hp 100, ap 4, fuel 100, ammo 100,
supply 0, 1 attack per turn unless a template set-up says otherwise; the
camera starts on 0,0.

Set-up, before start:
  map NAME | size W H | seed N | platform NAME | damage N | controller on|off
  mouse on|off | faction PLAYER AXIS|ALLIES | smoke X Y | first-spawn-id N
  allow errors
  unit ID TEMPLATE player P [squad S] at X Y [hp N] [fuel N] [ammo N] [ap N]
       [supply N] [attacks N] [hidden] [entrenched] [unattackable] [uncapturable]
  mine ID TEMPLATE player P [squad S] at X Y
  template TEMPLATE [hp N] [ap N] [fuel N] [ammo N] [supply N] [attacks N]
  form TEMPLATE OTHER | random V V ...
Play:
  start [ARG] | wait SECONDS | settle | end-turn [COUNT] | destroy UNIT
  remove UNIT | move UNIT X Y | set UNIT FIELD VALUE
  attack ATTACKER DEFENDER [damage N] [aoe UNIT,UNIT,...] [counter N]
  capture CAPTURER UNIT
  sight DISCOVERER UNIT | select UNIT | deselect UNIT | select-tile PLAYER X Y
  deselect-tile PLAYER X Y | button UNIT BUTTON | button-off UNIT BUTTON
  build PLAYER TEMPLATE X Y | supply SUPPLIER UNIT [N] | occupy EMPLACEMENT UNIT
  unload CARRIER UNIT | purchase PLAYER | bunker-cleared CLEARER BUNKER
  mine-disarmed PLAYER [MINE] | mine-detected MINE | mine-triggered MINE
  drop PLAYER TEMPLATE TX TY LX LY | airstrike PLAYER X Y HITS [ABILITY]
  radar PLAYER X Y COUNT | smoke-round MORTAR X Y UNIT,UNIT,... | defend-help SQUAD
  complete-order SQUAD | cursor X Y | release BUTTON | save FILE | resume FILE
  balance army | balance squad S
  switch UNIT | button UNIT SWITCH+TEMPLATE (switches before the triggers)
Checks (each may be negated: expect not CHECK...):
  expect mission ID STATUS [PROGRESS/MAX] | expect mission ID gone
  expect over [victory|defeat] | expect winner PLAYER | expect running
  expect subtitle KEY | expect subtitle-now KEY|none | expect log TEXT...
  expect log-count N TEXT... | expect called N TEXT...  (since start or resume;
    in log texts \# is '#' and \t a tab, and a run of spaces, tabs or line
    breaks in a log line reads as one space; an operation's line is its name
    and its arguments as the script gave them)
  expect unit UNIT at X Y | expect unit UNIT gone | expect squad S N [TEMPLATE]
  expect unit UNIT FIELD VALUE  (hp ap fuel ammo supply attacks template player
    squad attackable capturable hidden retained)
  expect component UNIT TYPE INDEX on|off
  expect button BUTTON enabled|disabled|blocked
  expect ability ABILITY enabled|disabled|blocked
  expect highlight end-turn|button BUTTON|ability ABILITY on|off
  expect end-turn enabled|disabled | expect ability-menu enabled|disabled|open|closed
  expect tile X Y open|closed | expect finger X Y|none | expect pad-prompt BUTTON X Y|none
  expect fog X Y revealed|covered | expect black-fog X Y revealed|covered
  expect storm ID at X Y | expect storm ID gone  (storms numbered from 1)
  expect order SQUAD INDEX KIND X Y RADIUS [target UNIT] [flags FLAG,FLAG...]
  expect xp MISSION N | expect progress MISSION P/M | expect trigger ID on|off
  expect dict KEY VALUE | expect dict KEY empty | expect gold PLAYER N
  expect input blocked|free | expect cutscene on|off | expect camera X Y
  expect marker X Y | expect orders SQUAD N

Exit status: 0 every expectation held, 1 one failed, the journal holds an
error (unknown callback, exception, wait outside a call, a scripted random value
out of range, a call past the operation limit) and the scenario does not say
allow errors, or the script ran away (too many calls waiting at once, no stack
for a call: the run stops there, allowed errors or not), 2 bad input.)";

// The scenario a map plays when none is named: scenarios/MAP.scn here, else
// in the project's source folder when the build names it.
std::string defaultScenario(const std::string& map) {
  // Relative to the working directory: Map_L1_1 gives scenarios/Map_L1_1.scn.
  std::filesystem::path local = std::filesystem::path("scenarios") / (map + ".scn");
#ifdef MISSION_SOURCE_DIR
  // A file in the working directory wins over the one in the source folder, so a local copy can
  // stand in for the project's scenario.
  if (!std::filesystem::exists(local)) {
    std::filesystem::path source = std::filesystem::path(MISSION_SOURCE_DIR) / local;
    if (std::filesystem::exists(source)) return source.string();
  }
#endif
  // When neither file exists the local name is still returned, and parseScenarioFile is left to
  // deal with it.
  return local.string();
}

}  // namespace

int runMissionSim(const std::vector<std::string>& args, const engine::MapRegistry& maps,
                  std::ostream& out, std::ostream& err) {
  // args starts with the program's name, as argv does; an empty list still needs a name for the
  // help text.
  CLI::App app("Plays a map script on the simulated engine from a scenario file.",
               args.empty() ? "mission-sim" : args.front());
  // Exactly one subcommand must be given. Without this a bare `mission-sim` would parse well and
  // go on to the map check with an empty name.
  app.require_subcommand(1);
  app.footer(kScenarioHelp);

  CLI::App* list = app.add_subcommand("list", "Lists every map script, one a line.");
  CLI::App* play = app.add_subcommand(
      "play", "Plays MAP from SCENARIO and prints the journal and a summary.");
  // The options below are bound to these variables by reference and filled during parse, so they
  // must live at least as long as the parser is used.
  std::string map, scenarioPath;
  RunOptions options;
  play->add_option("MAP", map, "The map script, as `list` names it.")->required();
  // Not required, so a path still empty after the parse means that none was named, and the default
  // is looked up further down.
  play->add_option("SCENARIO", scenarioPath,
                   "The scenario file (default: scenarios/MAP.scn).");
  play->add_flag("-q,--quiet", options.quiet, "Print only failures and the summary.");
  play->add_flag("--resume-each-turn", options.resumeEachTurn,
                 "At each end of the computer's turn and each start of player 0's, once "
                 "nothing waits, save the game and resume it from that save before going on.");

  // Drops the program's name. {"mission-sim", "play", "Map_L1_1"} leaves {"play", "Map_L1_1"}; an
  // empty list gives an empty range instead of stepping past its end.
  std::vector<std::string> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments back to front
  try {
    app.parse(rest);
  } catch (const CLI::ParseError& e) {
    // A request for help also arrives here as a ParseError. exit prints the text and gives 0 for
    // it; the library's various error codes are all folded into kBadInput, so that they cannot be
    // mistaken for the statuses of a play.
    int status = app.exit(e, out, err);
    return status == 0 ? 0 : kBadInput;
  }

  // The subcommand converts to true when it was the one parsed. This branch has to return before
  // the map check, since `list` leaves map empty.
  if (*list) {
    for (const std::string& name : maps.names()) out << name << '\n';
    return kAllHeld;
  }
  // Checked before the scenario is looked for, so that a misspelt map is reported as such and not
  // as a missing file.
  if (!maps.contains(map)) {
    err << "mission-sim: unknown map '" << map << "' (mission-sim list names them)\n";
    return kBadInput;
  }
  if (scenarioPath.empty()) scenarioPath = defaultScenario(map);
  // The whole file is parsed before the play starts, so a ScenarioError from the parser leaves
  // nothing half played.
  try {
    Scenario scenario = parseScenarioFile(scenarioPath);
    return playScenario(scenario, map, maps, options, out, err);
  } catch (const ScenarioError& e) {
    err << e.what() << '\n';
    return kBadInput;
  }
}

}  // namespace cli
