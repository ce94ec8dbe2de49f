// Scenario files: what `mission-sim play` reads.
//
// A scenario is plain text, one command a line, `#` starting a comment, words
// separated by spaces. Set-up commands (map, size, seed, units, ...) come
// first; `start` begins the game; play commands (events) and expectations
// follow. The whole file is parsed before anything runs, so a typo on the
// last line is reported before the game is played:
//
//   Scenario s = parseScenarioFile("scenarios/Map_L1_1.scn");  // throws ScenarioError
//   for (const Command& c : s.commands) ...
//
// The format itself is described in cli/README.md.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

// Bad input: the message already names the file and line ("FILE:LINE: ...").
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A unit named by a command: its instance id, the unit on a tile (`@X,Y`),
// or every unit of a squad (`squad:S`, only where a command allows it).
struct UnitRef {
  enum class Kind { Id, Tile, Squad };
  Kind kind = Kind::Id;
  int a = 0;  // the id, the tile's x or the squad
  int b = 0;  // the tile's y
  std::string text() const;  // as written: "12", "@3,4", "squad:2"
  friend bool operator==(const UnitRef&, const UnitRef&) = default;
};

// A value expected in the save dictionary.
struct DictExpectation {
  enum class Kind { Number, Bool, List, Text };
  Kind kind = Kind::Number;
  double number = 0;
  bool boolean = false;
  std::vector<int> list;
  std::string text;
};

// A unit or a mine placed before the game starts.
struct Placement {
  int line = 0;
  bool mine = false;
  int id = 0;
  int templateId = 0;
  int player = 0;
  int squad = 0;  // 0: no squad
  int x = 0, y = 0;
  std::optional<double> hp, fuel, ammo, ap, supply;
  std::optional<int> attacks;  // attacks per turn
  bool hidden = false, entrenched = false, unattackable = false, uncapturable = false;
};

// Everything the set-up commands say.
struct Setup {
  std::string map;  // empty: the map named on the command line
  int mapLine = 0;
  int width = 64, height = 64;
  unsigned seed = 0;
  std::string platform;  // the store platform; empty for none
  double damage = 0;     // damage of each scripted attack
  bool controller = false;
  std::vector<std::pair<int, int>> factions;  // (player, FactionId value)
  std::vector<Placement> placements;
  struct Smoke {
    int line = 0;
    int x = 0, y = 0;
  };
  std::vector<Smoke> smoke;
  bool mouse = true;  // the player plays with a mouse (off: by touch)
  std::vector<std::pair<int, int>> forms;  // template pairs that are each other's form
  // What units of a template start with: `template TEMPLATE [hp N] ...`.
  struct TemplateStats {
    int line = 0;
    int templateId = 0;
    std::optional<double> hp, ap, fuel, ammo, supply;
    std::optional<int> attacks;
  };
  std::vector<TemplateStats> templates;
  std::vector<int> random;  // the first randomInt draws
  bool allowErrors = false;  // script errors in the journal do not fail the run
  int firstSpawnId = 1000;  // the first id of the units the engine creates
};

// Commands after `start`, play and expectation alike.
enum class Op {
  Start, Wait, Settle, EndTurn, Destroy, Remove, Move, Set, Attack, Capture, Sight, Select,
  Deselect, SelectTile, DeselectTile, Button, ButtonOff, Build, Supply, Occupy, Unload,
  Purchase, BunkerCleared, MineDisarmed, MineDetected, MineTriggered, Drop, Airstrike, Radar,
  SmokeRound, DefendHelp, CompleteOrder, Cursor, Release, Save, Resume, Switch,
  // the balancing reports a map script may ask for
  BalanceArmy, BalanceSquad,
  // expectations
  ExpectMission, ExpectMissionGone, ExpectOver, ExpectWinner, ExpectRunning, ExpectSubtitle,
  ExpectSubtitleNow, ExpectLog, ExpectUnitAt, ExpectUnitGone, ExpectSquad, ExpectDict,
  ExpectGold, ExpectInput, ExpectCutscene, ExpectCamera, ExpectMarker, ExpectOrders,
  ExpectUnitField, ExpectComponent, ExpectButton, ExpectAbility, ExpectStormAt, ExpectStormGone,
  ExpectLogCount, ExpectOrder, ExpectXp, ExpectProgress, ExpectCalled, ExpectTrigger,
  ExpectEndTurn, ExpectAbilityMenu, ExpectHighlight, ExpectTile, ExpectFinger, ExpectPadPrompt,
  ExpectFog,
};

// The state a button, an ability or the end-turn button is expected in.
enum class ButtonExpect { Enabled, Disabled, Blocked };
// What `expect highlight` reads.
enum class HighlightOf { EndTurn, Button, Ability };
// What `expect ability-menu` reads.
enum class MenuExpect { Enabled, Disabled, Open, Closed };

bool isExpectation(Op op);

// One argument of a command, in the order the command's words give them.
// Absent optional arguments are std::monostate.
using Arg = std::variant<std::monostate, int, double, bool, std::string, UnitRef,
                         std::vector<UnitRef>, DictExpectation>;

struct Command {
  Op op{};
  int line = 0;
  std::string source;  // the line as written, without its comment
  bool negated = false;  // `expect not CHECK`: holds when the check does not
  std::vector<Arg> args;

  bool has(std::size_t i) const;
  int integer(std::size_t i) const;
  double number(std::size_t i) const;
  bool flag(std::size_t i) const;
  const std::string& text(std::size_t i) const;
  const UnitRef& unit(std::size_t i) const;
  const std::vector<UnitRef>& units(std::size_t i) const;
  const DictExpectation& dict(std::size_t i) const;
};

struct Scenario {
  std::string file;  // as named to the parser, for messages
  Setup setup;
  std::vector<Command> commands;  // from `start` on
};

// Parses a whole scenario; `file` names it in messages. Throws ScenarioError.
Scenario parseScenario(std::string_view text, std::string file);
// The largest scenario file read (100,000 units take some 4 MiB).
inline constexpr std::size_t kMaxScenarioBytes = std::size_t{64} << 20;

// Reads and parses a regular file of at most kMaxScenarioBytes; anything else
// (missing, unreadable, a folder, a FIFO or device, too large) is a ScenarioError too.
Scenario parseScenarioFile(const std::string& path);

// The names a `set` command takes, for help texts.
inline constexpr std::string_view kUnitFields =
    "hp fuel ammo ap supply hidden entrenched attackable capturable";
// The fields `expect unit UNIT FIELD VALUE` reads.
inline constexpr std::string_view kExpectUnitFields =
    "hp ap fuel ammo supply attacks template player squad attackable capturable hidden retained";

}  // namespace cli
