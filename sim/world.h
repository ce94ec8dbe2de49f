// The world the simulated engine holds: plain data, read by tests and by
// `mission-sim` through `Simulator::world()`, written by the simulator only.
//
// Everything here is saved whole in a save game (see save_game.h), so each
// field is a value the game keeps, never a cache.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/hex_tile.h"
#include "engine/object_list.h"
#include "engine/unit.h"
#include "engine/value.h"

namespace sim {

using Tile = std::pair<int, int>;  // (x, y)

// The widest and tallest map the sim takes (a set-up or save of a larger one is refused).
inline constexpr int kMaxMapSide = 4096;
// The latest clock time, in seconds: up to here the journal shows the clock to
// the hundredth of a second. A save or wait past it is refused; a run that
// would pass it halts.
inline constexpr double kMaxClock = 1e12;
// What a run's journal may hold (entries and their texts): a run that would
// pass it halts, so a long run's memory stays bounded.
inline constexpr std::size_t kMaxJournalBytes = std::size_t{128} << 20;
// The largest save file written or read (a larger game cannot be saved).
inline constexpr std::size_t kMaxSaveBytes = std::size_t{64} << 20;

// A unit or a mine. The unit objects handed to scripts are these records, so a
// destroyed unit stays readable (the record lives while anyone holds it) while
// the world's lookups no longer find it.
class UnitRecord final : public engine::Unit {
 public:
  int id = 0;
  int templateId = 0;
  int player = 0;
  int squad = 0;  // 0 or less: no squad
  int x = 0, y = 0;
  double health = 100;
  double fuel = 100;
  double ammo = 100;
  double supply = 0;
  double actionPoints = 4;
  double refillActionPoints = 4;  // what a turn start gives back
  int attacksPerTurn = 1;
  int attacksLeft = 1;
  bool hidden = false;
  bool entrenched = false;
  bool attackable = true;
  bool capturable = true;
  bool counterAttack = true;
  bool retained = false;
  bool camouflaged = false;
  bool mine = false;
  bool onMap = true;       // false once destroyed, removed, or while carried
  bool alive = true;       // false once destroyed or removed
  int carrier = -1;        // the transporter or emplacement it sits in, or -1
  int otherForm = -1;      // the template a switch turns it back into (set by a switch)
  std::vector<int> cargo;  // units inside, in the order they went in
  std::set<std::pair<int, int>> disabledComponents;  // (componentType, index)

  // engine::Unit
  int getId() const override { return id; }
  int getSquadId() const override { return squad; }
  int getTemplateId() const override { return templateId; }
  int getPlayerId() const override { return player; }
  int getX() const override { return x; }
  int getY() const override { return y; }
  engine::TilePtr getCurrentHexTile() const override;
  double getHealth() const override { return health; }
  void setHealth(double v) override { health = v; }
  double getFuel() const override { return fuel; }
  void setFuel(double v) override { fuel = v; }
  void setAmmo(double v) override { ammo = v; }
  double getActionPoints() const override { return actionPoints; }
  void setActionPoints(double v) override { actionPoints = v; }
  void setAttacksPerTurn(int n) override {
    // Wide, then kept within an int: any n a script passes is no overflow.
    const long long left = static_cast<long long>(attacksLeft) + n - attacksPerTurn;
    attacksLeft = static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX));
    attacksPerTurn = n;
  }
  bool hasAttacksLeft() const override { return attacksLeft > 0; }
  bool getIsHidden() const override { return hidden || camouflaged; }
  bool getIsEntrenched() const override { return entrenched; }
  double getSupplyLoad() const override { return supply; }
  void setSupplyLoad(double v) override { supply = v; }
  void setIsAttackable(bool v) override { attackable = v; }
  void setCanBeCaptured(bool v) override { capturable = v; }
  void setAllowCounterAttack(bool v) override { counterAttack = v; }

  // Tiles need the world's smoke; set by the simulator.
  std::shared_ptr<const std::set<Tile>> smoke;
};
using UnitRecordPtr = std::shared_ptr<UnitRecord>;

// A tile object. It names its tile for good (a camera position taken before a
// glide still names the old tile) and reads the world's smoke live.
class TileObject final : public engine::HexTile {
 public:
  TileObject(int x, int y, std::shared_ptr<const std::set<Tile>> smoke)
      : x_(x), y_(y), smoke_(std::move(smoke)) {}
  int getMapPositionX() const override { return x_; }
  int getMapPositionY() const override { return y_; }
  bool hasSmoke() const override { return smoke_ && smoke_->count({x_, y_}) != 0; }

 private:
  int x_, y_;
  std::shared_ptr<const std::set<Tile>> smoke_;
};

// A list object handed to callbacks (units hit, units in smoke, orders, fog).
class ListObject final : public engine::ObjectList {
 public:
  explicit ListObject(std::vector<engine::ListElement> e) : elements(std::move(e)) {}
  int getElementCount() const override { return static_cast<int>(elements.size()); }
  engine::ListElement getElement(int index) const override {
    if (index < 0 || index >= getElementCount()) return {};
    return elements[static_cast<std::size_t>(index)];
  }
  std::vector<engine::ListElement> elements;
};

// What units of one template start with when placed without their own values
// or created by the engine (a set-up of the run, not part of a save).
struct TemplateStats {
  std::optional<double> health, actionPoints, fuel, ammo, supply;
  std::optional<int> attacks;  // attacks per turn
};

struct Mission {
  int id = 0;
  bool primary = false;
  std::string textKey;
  bool forFaction = false;
  int status = 0;  // MissionStatus
  int progress = 0;
  int maximum = 0;
  int experience = 0;
  bool infiniteCount = false;
  bool reverseCount = false;
  int popupsShown = 0;
};

struct Order {
  int id = 0;
  int squad = 0;
  int x = -1, y = -1;
  int targetUnit = -1;
  int radius = 0;
  int aiOrder = 0;
  std::set<int> flags;
  int preventCaptureUnitCount = 0;
};

struct Sandstorm {
  int id = 0;
  int x = 0, y = 0, radius = 0;
  bool flag1 = false, flag2 = false;
};

struct Camera {
  int x = 0, y = 0;
  double zoom = 1;
};

// On/off state of one interaction or ability button.
struct ButtonState {
  bool enabled = true;
  bool blocked = false;
  bool highlighted = false;
};

struct World {
  int width = 64, height = 64;
  std::string platform;  // the store platform; empty: none
  double scriptedAttackDamage = 0;

  // Units and mines by id, those gone included (they stay readable for callbacks
  // holding them until the next save; lookups skip them).
  std::map<int, UnitRecordPtr> units;
  int nextUnitId = 1000;
  std::shared_ptr<std::set<Tile>> smoke = std::make_shared<std::set<Tile>>();  // every smoked tile
  std::set<Tile> lastingSmoke;       // set before the game: never clears
  std::map<Tile, int> firedSmoke;    // tile -> the player whose smoke round put it there
  std::set<Tile> fogRevealed;                 // tiles currently given sight of
  std::set<Tile> blackFogRevealed;            // uncovered for good
  std::map<int, Sandstorm> sandstorms;
  int nextSandstormId = 1;

  int turn = 0;
  int round = 0;
  bool started = false;
  bool aiCalculationEnabled = true;

  std::map<int, Mission> missions;
  std::map<int, std::vector<Order>> orders;  // by squad, in the order given
  int nextOrderId = 0;
  std::map<int, std::pair<int, bool>> aiAttackPriority;  // template -> (priority, flag)

  std::optional<std::string> subtitle;  // shown now
  std::optional<double> subtitleHidesAt;  // a timed subtitle hides then
  std::vector<std::string> subtitlesShown;  // since start or the last resume
  bool cutscene = false;
  Camera camera;
  std::map<Tile, double> markers;  // tile -> scale
  std::optional<Tile> finger;
  double fingerScale = 0;
  double fingerClickInterval = 0;  // 0: not looping
  bool inputBlocked = false;

  bool allTilesEnabled = true;
  std::set<Tile> enabledTiles;  // when not all are
  std::map<int, ButtonState> interactionButtons;  // buttons never touched: default state
  bool allInteractionButtonsDisabled = false;
  std::set<int> activatedButtons;
  std::set<int> switchButtons;  // units whose switch button is available
  ButtonState endTurnButton;
  bool abilityMenuEnabled = true;
  bool abilityMenuOpen = false;
  std::map<int, ButtonState> abilityButtons;
  bool skipReplayDisabled = false;
  bool skipCutsceneDisabled = false;
  std::map<int, std::set<int>> removedReinforcements;  // building -> templates

  bool controllerConnected = false;
  bool mouseControl = true;
  bool controllerCursorEnabled = false;
  std::optional<Tile> controllerCursor;
  struct ControllerGraphic {
    int button = 0;
    int x = 0, y = 0;
    double scale = 0;
  };
  std::optional<ControllerGraphic> controllerGraphic;

  std::map<int, long long> gold;        // player -> gold
  std::map<int, int> factions;          // player -> FactionId
  std::map<std::string, engine::DictValue, std::less<>> dictionary;

  bool gameOver = false;
  bool multiplayerEnd = false;
  std::optional<int> winner;  // endMultiplayerGame's winner
};

}  // namespace sim
