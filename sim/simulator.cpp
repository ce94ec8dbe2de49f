/*
 * Turns what happens outside the script (set-up, player actions, passing time) into changes of one
 * engine and firings of its triggers. Most events follow one path: SIM_EVENT journals the event
 * and raises the depth, the units are looked up, a bad request returns a failure, the world is
 * changed, and a trigger fires with a probe and the callbacks' arguments. The macro's guard then
 * lowers the depth and calls afterEvent on each way out, refusals included. Set-up methods write
 * to the engine without journaling, and the reading methods at the end report its state.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cmath>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/engine.h"
#include "sim/format.h"
#include "sim/hex.h"

namespace sim {

using detail::line;
using K = TriggerKind;

std::optional<UnitField> unitFieldByName(std::string_view name) {
  static const std::pair<std::string_view, UnitField> names[] = {
      {"hp", UnitField::Health},         {"fuel", UnitField::Fuel},
      {"ammo", UnitField::Ammo},         {"ap", UnitField::ActionPoints},
      {"supply", UnitField::Supply},     {"hidden", UnitField::Hidden},
      {"entrenched", UnitField::Entrenched}, {"attackable", UnitField::Attackable},
      {"capturable", UnitField::Capturable},
  };
  // The match is exact, capitals included; a name not in the table gives nullopt.
  for (auto& [n, f] : names)
    if (n == name) return f;
  return std::nullopt;
}

namespace {

std::string noUnit(int id) { return "unit " + std::to_string(id) + " is not on the map"; }

}  // namespace

// Runs one outside event: journaled, then due calls, turns the script ended
// and the end of the game are taken care of.
#define SIM_EVENT(...)                                            \
  detail::Engine& e = *engine_;                                   \
  struct Finish {                                                 \
    detail::Engine& e;                                            \
    ~Finish() {                                                   \
      --e.eventDepth;                                             \
      e.afterEvent();                                             \
    }                                                             \
  };                                                              \
  e.recordLine(JournalEntry::Kind::Event, __VA_ARGS__);          \
  ++e.eventDepth;                                                 \
  Finish finish{e}

namespace {
// The forms the maps switch between without a set-up naming them: a gun and
// its towed form, infantry and its truck or motorcycle, the engineer and its
// truck, the tutorial's anti-aircraft gun and its land form. Several guns
// share one towed form, so a towed form leads back only where it is one
// gun's; a switched unit goes back to the template it came from anyway.
void addBuiltInForms(std::map<int, int>& forms) {
  auto oneWay = [&](int from, int to) { forms[from] = to; };
  auto bothWays = [&](int a, int b) { forms[a] = b; forms[b] = a; };
  // Five guns point at one truck, and the truck gets no entry back, since it could name just one
  // of them.
  for (int gun : {Units::L_ARTILLERY_AT, Units::L_ARTILLERY_HOWITZER, Units::L_ARTILLERY_HYBRID_LAND,
                  Units::L_ARTILLERY_HYBRID_AIR, Units::L_ARTILLERY_MORTAR})
    oneWay(gun, Units::L_TRUCK_PRIME_MOVER);
  for (int gun : {Units::X_ARTILLERY_AT, Units::X_ARTILLERY_HOWITZER, Units::X_ARTILLERY_HYBRID_LAND,
                  Units::X_ARTILLERY_HYBRID_AIR, Units::X_ARTILLERY_MORTAR})
    oneWay(gun, Units::X_TRUCK_PRIME_MOVER);
  bothWays(Units::TUT_X_ARTILLERY_AT, Units::TUT_X_TRUCK_PRIME_MOVER);
  bothWays(Units::TUT_X_ARTILLERY_HYBRID_AIR, Units::TUT_X_ARTILLERY_HYBRID_LAND);
  // Two kinds of infantry share this truck, so it too is given no way back.
  for (int infantry : {Units::X_INFANTRY_MG, Units::X_INFANTRY_AT})
    oneWay(infantry, Units::X_TRUCK_INFANTRY_MOUNT);
  bothWays(Units::TUT_X_INFANTRY_AT, Units::TUT_X_TRUCK_INFANTRY_MOUNT);
  bothWays(Units::L_INFANTRY_ENGINEER, Units::L_TRUCK_INFANTRY_MOUNT);
}
}  // namespace

// The built-in pairs go in first, so that a later setOtherForm replaces them.
Simulator::Simulator() : engine_(std::make_unique<detail::Engine>()) { addBuiltInForms(engine_->forms); }
Simulator::~Simulator() = default;

// ---- Set-up --------------------------------------------------------------------------------

Outcome Simulator::setMapSize(int width, int height) {
  // Both sides are checked before either is stored, so a refused size leaves the map as it was.
  if (width < 1 || height < 1 || width > kMaxMapSide || height > kMaxMapSide) {
    return Outcome::failure("a map of " + std::to_string(width) + " by " + std::to_string(height) +
                            ": each side is 1 to " + std::to_string(kMaxMapSide));
  }
  engine_->world.width = width;
  engine_->world.height = height;
  return {};
}
void Simulator::setSeed(unsigned seed) {
  engine_->seed = seed;
  engine_->rng.seed(seed);
}
void Simulator::setPlatform(std::string platform) { engine_->world.platform = std::move(platform); }
void Simulator::setScriptedAttackDamage(double damage) { engine_->world.scriptedAttackDamage = damage; }
void Simulator::setControllerConnected(bool connected) { engine_->world.controllerConnected = connected; }
void Simulator::setMouseControl(bool mouse) { engine_->world.mouseControl = mouse; }
void Simulator::setFaction(int player, int factionId) { engine_->world.factions[player] = factionId; }
void Simulator::setSaveFolder(std::string folder) { engine_->saveFolder = std::move(folder); }
Outcome Simulator::setFirstSpawnId(int id) {
  detail::Engine& e = *engine_;
  if (id < 0) return Outcome::failure("the first spawn id must be 0 or more, not " + std::to_string(id));
  // The units are ordered by id, so the last one has the highest. With unit 12 placed, 12 is
  // refused and 13 accepted; this keeps the engine's own numbers clear of the placed ones.
  if (!e.world.units.empty() && e.world.units.rbegin()->first >= id)
    return Outcome::failure("unit " + std::to_string(e.world.units.rbegin()->first) +
                            " is placed at or above the first spawn id " + std::to_string(id));
  e.world.nextUnitId = id;
  return {};
}
void Simulator::setOtherForm(int templateId, int otherTemplateId) {
  // Each template has one other form, and the latest call wins. After (1, 9) and then (2, 9), both
  // 1 and 2 lead to 9, but 9 leads back to 2.
  engine_->forms[templateId] = otherTemplateId;
  engine_->forms[otherTemplateId] = templateId;
}
void Simulator::setTemplateStats(int templateId, const TemplateStats& stats) {
  engine_->templateStats[templateId] = stats;
}
void Simulator::setRandomValues(std::vector<int> values) {
  engine_->scriptedRandom = std::move(values);
  // A new list is read from its start, not from where the old one had got to.
  engine_->scriptedRandomNext = 0;
}

namespace {
// Places a unit or a mine from its spec. Every check comes before newUnit, so a refused spec
// changes nothing in the world.
Outcome placeSpec(detail::Engine& e, const UnitSpec& s, bool mine) {
  const char* what = mine ? "mine" : "unit";
  // Placed ids stay below the engine's own: with nextUnitId at 100, ids 0 to 99 may be placed.
  if (s.id < 0 || s.id >= e.world.nextUnitId)
    return Outcome::failure(std::string(what) + " id " + std::to_string(s.id) +
                            " out of range: placed ids are 0 to " +
                            std::to_string(e.world.nextUnitId - 1) +
                            " (the engine numbers its own from " + std::to_string(e.world.nextUnitId) + ")");
  // Asks for the record, not for a living unit, so a dead unit still in the map keeps its id
  // taken.
  if (e.world.units.count(s.id)) return Outcome::failure("id " + std::to_string(s.id) + " used twice");
  if (s.player != 0 && s.player != 1)
    return Outcome::failure("player " + std::to_string(s.player) + ": players are 0 and 1");
  if (!detail::isKnownTemplate(s.templateId))
    return Outcome::failure("template " + std::to_string(s.templateId) + " is no known template");
  if (mine && !detail::isMineTemplate(s.templateId))
    return Outcome::failure("template " + std::to_string(s.templateId) + " is no mine template");
  // A unit of a mine template is a mine: it lies on the mines' layer.
  mine = detail::isMineTemplate(s.templateId);
  // A value left out passes; one that is given must be neither NaN nor infinite.
  for (const std::optional<double>* v : {&s.health, &s.fuel, &s.ammo, &s.actionPoints, &s.supply})
    if (*v && !std::isfinite(**v)) return Outcome::failure("a value that is not a finite number");
  if (!e.inOnMap(s.x, s.y))
    return Outcome::failure("tile " + std::to_string(s.x) + "," + std::to_string(s.y) + " is off the map");
  // Mines and units lie on separate layers, so a mine may share a tile with a unit but not with
  // another mine.
  if (mine ? e.mineOn(s.x, s.y) != nullptr : e.unitOn(s.x, s.y) != nullptr)
    return Outcome::failure("tile " + std::to_string(s.x) + "," + std::to_string(s.y) + " is held");
  UnitRecordPtr u = e.newUnit(s.player, s.templateId, s.x, s.y, s.squad, mine, s.id);
  // A value the spec leaves out stays as newUnit set it.
  if (s.health) u->health = *s.health;
  if (s.fuel) u->fuel = *s.fuel;
  if (s.ammo) u->ammo = *s.ammo;
  // Goes into both the current and the refill value, as the attacks below do into the count left
  // and the count per turn. setUnitField changes the current value alone.
  if (s.actionPoints) u->actionPoints = u->refillActionPoints = *s.actionPoints;
  if (s.supply) u->supply = *s.supply;
  if (s.attacks) u->attacksPerTurn = u->attacksLeft = *s.attacks;
  u->hidden = s.hidden;
  u->entrenched = s.entrenched;
  u->attackable = s.attackable;
  u->capturable = s.capturable;
  return {};
}
}  // namespace

Outcome Simulator::placeUnit(const UnitSpec& unit) { return placeSpec(*engine_, unit, false); }
Outcome Simulator::placeMine(const UnitSpec& mine) { return placeSpec(*engine_, mine, true); }
Outcome Simulator::placeSmoke(int x, int y) {
  if (!engine_->inOnMap(x, y)) return Outcome::failure("tile " + std::to_string(x) + "," + std::to_string(y) + " is off the map");
  engine_->world.smoke->insert({x, y});
  // Set-up smoke is entered here and not in firedSmoke, so it has no firing player.
  engine_->world.lastingSmoke.insert({x, y});
  return {};
}

// ---- Loading -------------------------------------------------------------------------------

engine::EngineInterfaces Simulator::interfaces() {
  // One engine stands behind all three interfaces, so whatever the script does through any of them
  // acts on the same state.
  return engine::EngineInterfaces{*engine_, *engine_, *engine_};
}

engine::MapScript& Simulator::loadWith(engine::MapRegistry::Factory factory) {
  // The factory is kept beside the script it makes. The reference returned below is to the
  // engine's own script, so it is good until another script takes its place.
  engine_->factory = std::move(factory);
  engine_->script = engine_->factory(interfaces());
  engine_->mapName = engine_->script->name();
  return *engine_->script;
}

Outcome Simulator::loadMap(const engine::MapRegistry& registry, std::string_view mapName) {
  if (!registry.contains(mapName)) return Outcome::failure("unknown map '" + std::string(mapName) + "'");
  // The factory outlives this call, so it needs a name of its own rather than the caller's view.
  // The registry is held by address and must stay alive as long as the factory may be used.
  std::string name(mapName);
  const engine::MapRegistry* reg = &registry;
  loadWith([reg, name](const engine::EngineInterfaces& i) { return reg->create(name, i); });
  // Replaces the name the script gives itself with the one it is registered under.
  engine_->mapName = name;
  return {};
}

engine::MapScript* Simulator::script() { return engine_->script.get(); }

// ---- Playing -------------------------------------------------------------------------------

void Simulator::startGame() {
  SIM_EVENT("start");
  // Set before onGameStart, so that the script already finds the game started; the first turn
  // begins after that call comes back.
  e.world.started = true;
  e.call("onGameStart", {});
  e.startTurn();
}

void Simulator::startGame(engine::Value argument) {
  SIM_EVENT("start with an argument");
  e.world.started = true;
  e.call("onGameStart", {std::move(argument)});
  e.startTurn();
}

void Simulator::runFor(double seconds) { runFor(seconds, {}); }

void Simulator::runFor(double seconds, const std::function<void()>& whenNothingWaits) {
  // Journaled directly and not through SIM_EVENT, so the depth is not raised while the clock
  // moves.
  engine_->recordLine(JournalEntry::Kind::Event, "wait", seconds);
  // The pointer is not null even without a hook: the shorter overload passes an empty function.
  engine_->advance(seconds, &whenNothingWaits);
}

bool Simulator::settle(double maxSeconds) { return settle(maxSeconds, {}); }

bool Simulator::settle(double maxSeconds, const std::function<void()>& whenNothingWaits) {
  detail::Engine& e = *engine_;
  e.record(JournalEntry::Kind::Event, "settle");
  // The limit is fixed once. From time 10 with 5 seconds allowed and wake-ups at 12, 14 and 16,
  // the loop advances by 2 twice and leaves the last one waiting, so the answer is false.
  const double limit = e.scheduler.now() + maxSeconds;
  double next = 0;
  // Asked anew each round, because a call that has just run may have scheduled more.
  while (!e.stopped() && e.scheduler.next(next) && next <= limit) {
    e.advance(next - e.scheduler.now(), &whenNothingWaits);
  }
  // Done here as well for the case where nothing was due and the loop never ran.
  e.expireSubtitle();
  return idle();
}

void Simulator::endTurn(int count) {
  // Each turn is an event with its own scope, so afterEvent has run before stopped() is asked
  // again. A game that ends in the second of five turns skips the other three, and a count of 0 or
  // less does nothing.
  for (int i = 0; i < count && !engine_->stopped(); ++i) {
    SIM_EVENT("end-turn");
    e.finishTurn();
  }
}

void Simulator::endTurn(int count, const std::function<void()>& atComputerTurnEnd) {
  for (int i = 0; i < count && !engine_->stopped(); ++i) {
    // The split is needed just for player 1's turn with a hook present; any other turn takes the
    // plain path as a single event.
    if (!atComputerTurnEnd || engine_->currentPlayer() != 1) {
      endTurn(1);
      continue;
    }
    // One event in two halves, so that the hook may replace the engine between them;
    // nothing runs between the halves that would not have run after the turn start.
    detail::Engine* en = engine_.get();
    // The event is spelled out by hand because SIM_EVENT holds a reference to the engine and uses
    // it at scope end, when the hook may have put another engine in its place.
    en->record(JournalEntry::Kind::Event, "end-turn");
    ++en->eventDepth;
    en->endRunningTurn();
    --en->eventDepth;
    // The hook runs at a moment of rest: the depth is lowered again, the game is not stopped and
    // no call is suspended. Otherwise it is skipped and the turn change simply goes on.
    if (!en->stopped() && en->scheduler.waitingCount() == 0) atComputerTurnEnd();
    // Fetched again, as the old pointer may lead to an engine the hook has replaced.
    en = engine_.get();
    ++en->eventDepth;
    en->startTurn();
    --en->eventDepth;
    en->afterEvent();
  }
}

// ---- Events --------------------------------------------------------------------------------

Outcome Simulator::destroyUnit(int unitId) {
  SIM_EVENT("destroy", unitId);
  UnitRecord* u = e.liveUnit(unitId);
  // A mine is not found as a unit, so it is looked for separately.
  if (!u) u = e.liveMine(unitId);
  if (!u) return Outcome::failure(noUnit(unitId));
  e.destroy(*u);
  return {};
}

Outcome Simulator::removeUnit(int unitId) {
  SIM_EVENT("remove", unitId);
  // Searches the records themselves, so one lookup finds both units and mines; the sole condition
  // is that it is alive. It leaves through removeWithCargo and not through destroy.
  auto it = e.world.units.find(unitId);
  if (it == e.world.units.end() || !it->second->alive) return Outcome::failure(noUnit(unitId));
  e.removeWithCargo(*it->second);
  return {};
}

Outcome Simulator::moveUnit(int unitId, int x, int y) {
  SIM_EVENT("move", unitId, x, y);
  UnitRecord* u = e.onMapUnit(unitId);
  if (!u) return Outcome::failure(noUnit(unitId));
  if (!e.inOnMap(x, y)) return Outcome::failure("tile " + std::to_string(x) + "," + std::to_string(y) + " is off the map");
  UnitRecord* there = e.unitOn(x, y);
  // A unit may be moved to the tile it already stands on.
  if (there && there != u)
    return Outcome::failure("tile " + std::to_string(x) + "," + std::to_string(y) + " is held by unit " + std::to_string(there->id));
  e.moveTo(*u, x, y);
  return {};
}

Outcome Simulator::setUnitField(int unitId, UnitField field, double value) {
  SIM_EVENT("set", unitId, static_cast<int>(field), value);
  auto it = e.world.units.find(unitId);
  if (it == e.world.units.end() || !it->second->alive) return Outcome::failure(noUnit(unitId));
  UnitRecord& u = *it->second;
  // Numbers are stored as given. For the four flags 0 means false and anything else, such as 0.5,
  // means true. No trigger is fired from here.
  switch (field) {
    case UnitField::Health: u.health = value; break;
    case UnitField::Fuel: u.fuel = value; break;
    case UnitField::Ammo: u.ammo = value; break;
    case UnitField::ActionPoints: u.actionPoints = value; break;
    case UnitField::Supply: u.supply = value; break;
    case UnitField::Hidden: u.hidden = value != 0; break;
    case UnitField::Entrenched: u.entrenched = value != 0; break;
    case UnitField::Attackable: u.attackable = value != 0; break;
    case UnitField::Capturable: u.capturable = value != 0; break;
  }
  return {};
}

Outcome Simulator::attack(int attackerId, int defenderId, std::optional<double> damage,
                          std::vector<int> areaHits, std::optional<double> counter) {
  // Damage left out is journaled and applied as 0, the same as a given 0.
  SIM_EVENT("attack", attackerId, defenderId, damage.value_or(0), counter.value_or(0));
  UnitRecord* a = e.liveUnit(attackerId);
  if (!a) a = e.liveMine(attackerId);  // a mine going off attacks too
  UnitRecord* d = e.liveUnit(defenderId);
  if (!a) return Outcome::failure(noUnit(attackerId));
  if (!d) return Outcome::failure(noUnit(defenderId));
  if (a == d) return Outcome::failure("unit " + std::to_string(attackerId) + " cannot attack itself");
  // All the ids are resolved before the attack is applied, so one unknown id refuses the whole
  // attack and nobody is hurt.
  std::vector<UnitRecord*> hits;
  for (int id : areaHits) {
    UnitRecord* h = e.liveUnit(id);
    if (!h) return Outcome::failure(noUnit(id));
    hits.push_back(h);
  }
  e.applyAttack(*a, *d, damage.value_or(0), hits, counter.value_or(0));
  return {};
}

Outcome Simulator::capture(int capturerId, int capturedId) {
  SIM_EVENT("capture", capturerId, capturedId);
  UnitRecord* c = e.liveUnit(capturerId);
  UnitRecord* u = e.liveUnit(capturedId);
  if (!c) return Outcome::failure(noUnit(capturerId));
  if (!u) return Outcome::failure(noUnit(capturedId));
  if (c == u) return Outcome::failure("unit " + std::to_string(capturedId) + " cannot capture itself");
  if (!u->capturable) return Outcome::failure("unit " + std::to_string(capturedId) + " cannot be captured");
  // Changed before the trigger fires, so the callbacks already see the new owner.
  u->player = c->player;
  Probe p;
  p.values = {c->player, u->templateId, u->id};
  // Both ids were found just above, so the [] here fetches the shared pointers and adds no entry.
  e.fire(K::UnitCaptured, p, {e.world.units[c->id], e.world.units[u->id]});
  return {};
}

namespace {
// The events of two units: (first, second) objects, the probe of the second.
struct Pair {
  UnitRecordPtr first, second;
};
}  // namespace

Outcome Simulator::sight(int discovererId, int discoveredId) {
  SIM_EVENT("sight", discovererId, discoveredId);
  UnitRecord* a = e.liveUnit(discovererId);
  UnitRecord* b = e.liveUnit(discoveredId);
  if (!a) return Outcome::failure(noUnit(discovererId));
  if (!b) return Outcome::failure(noUnit(discoveredId));
  // The probe describes the unit that was seen, while the callbacks get the one that saw it first.
  e.fire(K::UnitSighted, detail::Engine::unitProbe(*b), {e.world.units[a->id], e.world.units[b->id]});
  return {};
}

namespace {
// A live unit (not a mine) as the world holds it, found by one lookup: the
// event hands its callbacks the world's own pointer.
const UnitRecordPtr* liveRecord(detail::Engine& e, int id) {
  auto it = e.world.units.find(id);
  if (it == e.world.units.end() || !it->second->alive || it->second->mine) return nullptr;
  // Points at the map's own entry, so it is good only while that entry stays in the world.
  return &it->second;
}
}  // namespace

Outcome Simulator::selectUnit(int unitId) {
  SIM_EVENT("select", unitId);
  const UnitRecordPtr* u = liveRecord(e, unitId);
  if (!u) return Outcome::failure(noUnit(unitId));
  e.fire(K::UnitSelected, detail::Engine::unitProbe(**u), {*u});
  return {};
}

Outcome Simulator::deselectUnit(int unitId) {
  SIM_EVENT("deselect", unitId);
  const UnitRecordPtr* u = liveRecord(e, unitId);
  if (!u) return Outcome::failure(noUnit(unitId));
  e.fire(K::UnitDeselected, detail::Engine::unitProbe(**u), {*u});
  return {};
}

Outcome Simulator::selectTile(int player, int x, int y) {
  SIM_EVENT("select-tile", player, x, y);
  Probe p;
  // The tile goes in twice, as plain numbers here and as `tile` below, which counts once hasTile
  // is set.
  p.values = {x, y, player};
  p.tile = {x, y};
  p.hasTile = true;
  e.fire(K::TileSelected, p, {x, y, player});
  return {};
}

Outcome Simulator::deselectTile(int player, int x, int y) {
  SIM_EVENT("deselect-tile", player, x, y);
  Probe p;
  p.values = {x, y, player};
  p.tile = {x, y};
  p.hasTile = true;
  // Unlike a selection, this hands the callbacks no arguments; player and tile are in the probe
  // alone.
  e.fire(K::TileDeselected, p, {});
  return {};
}

namespace {
// Shared by pressing and releasing a button: the probe holds the unit's owner, template, id and
// the button, and the callbacks get the button before the unit.
Outcome buttonEvent(detail::Engine& e, K kind, int unitId, int button) {
  UnitRecord* u = e.liveUnit(unitId);
  if (!u) return Outcome::failure(noUnit(unitId));
  Probe p;
  p.values = {u->player, u->templateId, u->id, button};
  e.fire(kind, p, {button, e.world.units[u->id]});
  return {};
}
}  // namespace

Outcome Simulator::selectButton(int unitId, int button) {
  SIM_EVENT("button", unitId, button);
  // The switch button turns the unit into the form it names before its triggers fire.
  if (button >= InteractionButton::SWITCH && button < InteractionButton::SWITCH + 1000) {
    // The offset from SWITCH is the template to turn into: SWITCH + 25 asks for template 25, and
    // the range ends at 999. The result is not looked at, so the button's triggers fire even if
    // the unit kept its form.
    if (UnitRecord* u = e.liveUnit(unitId)) e.switchForm(*u, button - InteractionButton::SWITCH);
  }
  // Looks the unit up after the switch, so the probe carries the template it has by now. An
  // unknown unit is refused here, having been passed over above.
  return buttonEvent(e, K::ButtonSelected, unitId, button);
}

Outcome Simulator::deselectButton(int unitId, int button) {
  SIM_EVENT("button-off", unitId, button);
  return buttonEvent(e, K::ButtonDeselected, unitId, button);
}

Outcome Simulator::build(int player, int templateId, int x, int y) {
  SIM_EVENT("build", player, templateId, x, y);
  // The template alone decides whether this is a mine, and with it which layer must be free on the
  // tile.
  bool mine = detail::isMineTemplate(templateId);
  if (!e.inOnMap(x, y)) return Outcome::failure("tile " + std::to_string(x) + "," + std::to_string(y) + " is off the map");
  if (mine ? e.mineOn(x, y) != nullptr : e.unitOn(x, y) != nullptr)
    return Outcome::failure("tile " + std::to_string(x) + "," + std::to_string(y) + " is held");
  if (!e.creatable(player, templateId))
    return Outcome::failure("player " + std::to_string(player) + " and template " + std::to_string(templateId) +
                            ": a unit is of player 0 or 1 and a known template");
  // When no id is left, the failure repeats the scheduler's reason for halting.
  if (!e.idsLeft(1)) return Outcome::failure(e.scheduler.haltReason());
  // The -1 leaves the numbering to the engine, where placeSpec passes an id of its own. The shared
  // pointer keeps the record readable below, whatever the callbacks do to the unit.
  UnitRecordPtr u = e.newUnit(player, templateId, x, y, 0, mine, -1);
  Probe p;
  p.values = {player, templateId};
  e.fire(K::UnitCreated, p, {engine::UnitPtr(u)});
  Outcome out;
  out.unitId = u->id;
  return out;
}

Outcome Simulator::supply(int supplierId, int suppliedId, double amount) {
  SIM_EVENT("supply", supplierId, suppliedId, amount);
  UnitRecord* s = e.liveUnit(supplierId);
  UnitRecord* u = e.liveUnit(suppliedId);
  if (!s) return Outcome::failure(noUnit(supplierId));
  if (!u) return Outcome::failure(noUnit(suppliedId));
  // Nothing is taken from the supplier here; the receiver's supply alone changes.
  u->supply = detail::finiteSum(u->supply, amount);
  Probe p;
  // A mixed probe: the supplier's player, but the template and id of the unit supplied.
  p.values = {s->player, u->templateId, u->id};
  e.fire(K::UnitSupplied, p, {e.world.units[s->id], e.world.units[u->id]});
  return {};
}

Outcome Simulator::occupy(int emplacementId, int unitId) {
  SIM_EVENT("occupy", emplacementId, unitId);
  UnitRecord* m = e.onMapUnit(emplacementId);
  UnitRecord* u = e.onMapUnit(unitId);
  if (!m) return Outcome::failure(noUnit(emplacementId));
  if (!u) return Outcome::failure(noUnit(unitId));
  if (m == u) return Outcome::failure("unit " + std::to_string(unitId) + " cannot go inside itself");
  if (!detail::isHolderTemplate(m->templateId))
    return Outcome::failure("unit " + std::to_string(emplacementId) + " holds no units (an emplacement, a bunker or a truck does)");
  // Seated before the trigger fires, so the callbacks find the unit already inside.
  e.seat(*u, *m);
  e.fire(K::UnitOccupied, detail::Engine::unitProbe(*u), {e.world.units[m->id], e.world.units[u->id]});
  return {};
}

Outcome Simulator::unload(int carrierId, int unitId) {
  SIM_EVENT("unload", carrierId, unitId);
  UnitRecord* c = e.liveUnit(carrierId);
  UnitRecord* u = e.liveUnit(unitId);
  if (!c) return Outcome::failure(noUnit(carrierId));
  // The unit must name this very carrier; being inside another one is refused as well.
  if (!u || u->carrier != carrierId)
    return Outcome::failure("unit " + std::to_string(unitId) + " is not inside unit " + std::to_string(carrierId));
  // It steps onto the first free neighbouring tile, left first, then clockwise.
  auto n = hex::neighbours({c->x, c->y});
  for (Tile t : {n[0], n[2], n[3], n[1], n[5], n[4]}) {
    // Only the map's edge and other units block a tile. A mine does not, as it lies on its own
    // layer.
    if (!e.inOnMap(t.first, t.second) || e.unitOn(t.first, t.second)) continue;
    // The unit leaves the cargo only once a free tile is found, so with all six blocked it stays
    // inside.
    std::erase(c->cargo, u->id);
    e.place(*u, t.first, t.second);
    e.fire(K::UnitUnloaded, detail::Engine::unitProbe(*u), {e.world.units[c->id], e.world.units[u->id]});
    // Comes after the unloading callbacks, so whatever entering the tile sets off follows them.
    e.enterTile(*u);
    return {};
  }
  return Outcome::failure("no free tile beside unit " + std::to_string(carrierId));
}

Outcome Simulator::purchase(int player) {
  SIM_EVENT("purchase", player);
  Probe p;
  p.values = {player};
  // Announces the purchase and no more: no gold is taken and no unit is made here.
  e.fire(K::UnitPurchased, p, {});
  return {};
}

Outcome Simulator::bunkerCleared(int clearerId, int bunkerId) {
  SIM_EVENT("bunker-cleared", clearerId, bunkerId);
  UnitRecord* c = e.liveUnit(clearerId);
  UnitRecord* b = e.liveUnit(bunkerId);
  if (!c) return Outcome::failure(noUnit(clearerId));
  if (!b) return Outcome::failure(noUnit(bunkerId));
  // The bunker itself is left as it is; changing it is up to the callbacks.
  e.fire(K::BunkerCleared, detail::Engine::unitProbe(*b), {e.world.units[c->id], e.world.units[b->id]});
  return {};
}

Outcome Simulator::mineDisarmed(int player, std::optional<int> mineId) {
  SIM_EVENT("mine-disarmed", player, mineId.value_or(-1));
  // Without an id no mine is taken off, the journal shows -1, and the trigger fires all the same.
  if (mineId) {
    UnitRecord* m = e.liveMine(*mineId);
    if (!m) return Outcome::failure("mine " + std::to_string(*mineId) + " is not on the map");
    e.takeOff(*m);  // gone before the callbacks look
  }
  Probe p;
  p.values = {player};
  e.fire(K::MineDisarmed, p, {});
  return {};
}

Outcome Simulator::mineDetected(int mineId) {
  SIM_EVENT("mine-detected", mineId);
  UnitRecord* m = e.liveMine(mineId);
  if (!m) return Outcome::failure("mine " + std::to_string(mineId) + " is not on the map");
  // The mine stays where it is, and the callbacks get no arguments; what they may match on is in
  // the probe.
  e.fire(K::MineDetected, detail::Engine::unitProbe(*m), {});
  return {};
}

Outcome Simulator::mineTriggered(int mineId) {
  SIM_EVENT("mine-triggered", mineId);
  UnitRecord* m = e.liveMine(mineId);
  if (!m) return Outcome::failure("mine " + std::to_string(mineId) + " is not on the map");
  // Holds the record through the callbacks and the attack, either of which may remove the mine
  // from the world, while `m` is still read below.
  UnitRecordPtr keep = e.world.units[m->id];
  e.fire(K::MineTriggered, detail::Engine::unitProbe(*m), {});
  // The mine attacks the unit standing on it, then is gone.
  if (UnitRecord* victim = e.unitOn(m->x, m->y)) e.applyAttack(*m, *victim, 0, {});
  e.takeOff(*keep);
  return {};
}

Outcome Simulator::drop(int player, int templateId, int targetX, int targetY, int landX, int landY) {
  SIM_EVENT("drop", player, templateId, targetX, targetY, landX, landY);
  // Only the landing tile has to be free and on the map; the target tile is passed on unchecked.
  if (!e.inOnMap(landX, landY) || e.unitOn(landX, landY))
    return Outcome::failure("tile " + std::to_string(landX) + "," + std::to_string(landY) + " is held or off the map");
  if (!e.creatable(player, templateId) || detail::isMineTemplate(templateId))
    return Outcome::failure("player " + std::to_string(player) + " and template " + std::to_string(templateId) +
                            ": a drop is of player 0 or 1 and a known template, not a mine");
  if (!e.idsLeft(1)) return Outcome::failure(e.scheduler.haltReason());
  // Always made as a unit, never as a mine, which is why mine templates are refused above.
  UnitRecordPtr u = e.newUnit(player, templateId, landX, landY, 0, false, -1);
  Probe p;
  // The probe names the tile that was aimed at, not the one landed on. The callbacks get both,
  // followed by the unit.
  p.values = {GlobalAbility::PARATROOPER, player, templateId, targetX, targetY};
  p.tile = {targetX, targetY};
  p.hasTile = true;
  e.fire(K::DropUnit, p, {targetX, targetY, landX, landY, engine::UnitPtr(u)});
  Outcome out;
  out.unitId = u->id;
  return out;
}

Outcome Simulator::airstrike(int player, int x, int y, int enemiesHit) {
  return airstrike(player, x, y, enemiesHit, GlobalAbility::AIRSTRIKE);
}

Outcome Simulator::airstrike(int player, int x, int y, int enemiesHit, int ability) {
  SIM_EVENT("airstrike", player, x, y, enemiesHit, ability);
  // The target pick comes first, as the player picks it.
  Probe t;
  t.values = {x, y, player};
  t.tile = {x, y};
  t.hasTile = true;
  // A strike is two firings within one event, so callbacks on the tile see the pick before those
  // on the strike.
  e.fire(K::TileSelected, t, {x, y, player});
  Probe p;
  p.values = {ability, player, x, y};
  p.tile = {x, y};
  p.hasTile = true;
  // No damage is done here: enemiesHit is a number handed to the callbacks.
  e.fire(K::Airstrike, p, {x, y, enemiesHit});
  return {};
}

Outcome Simulator::radar(int player, int x, int y, int enemiesDetected) {
  SIM_EVENT("radar", player, x, y, enemiesDetected);
  Probe p;
  // Unlike an airstrike's, this probe carries -1 for both coordinates and sets no tile; the real
  // place reaches the callbacks alone.
  p.values = {GlobalAbility::RADAR, player, -1, -1};
  e.fire(K::Radar, p, {x, y, enemiesDetected});
  return {};
}

Outcome Simulator::smokeRound(int mortarId, int x, int y, std::vector<int> unitsInSmoke) {
  SIM_EVENT("smoke-round", mortarId, x, y);
  UnitRecord* m = e.liveUnit(mortarId);
  if (!m) return Outcome::failure(noUnit(mortarId));
  if (!e.inOnMap(x, y)) return Outcome::failure("tile " + std::to_string(x) + "," + std::to_string(y) + " is off the map");
  std::vector<engine::ListElement> inSmoke;
  // The target tile comes first, then the tile of each unit listed. A round on 4,5 with units on
  // 4,5 and 5,5 lists three tiles but leaves smoke on two, as a repeat adds nothing.
  std::vector<Tile> smoked = {{x, y}};
  for (int id : unitsInSmoke) {
    UnitRecord* u = e.liveUnit(id);
    // Returns before any smoke is laid, so one unknown unit cancels the whole round.
    if (!u) return Outcome::failure(noUnit(id));
    inSmoke.emplace_back(engine::UnitPtr(e.world.units[id]));
    smoked.push_back({u->x, u->y});
  }
  // It clears at the start of the firing player's next turn.
  for (const Tile& t : smoked) {
    e.world.smoke->insert(t);
    // A tile that already had fired smoke now belongs to the later round's player.
    e.world.firedSmoke[t] = m->player;
  }
  Probe p;
  p.values = {m->player, -1, -1, -1, -1};
  // Counted before the list is moved into its object below, which would leave nothing to count.
  int count = static_cast<int>(inSmoke.size());
  e.fire(K::Smoke, p,
         {e.world.units[m->id], x, y,
          engine::ObjectListPtr(std::make_shared<ListObject>(std::move(inSmoke))), count});
  return {};
}

Outcome Simulator::defendHelp(int squadId) {
  SIM_EVENT("defend-help", squadId);
  e.fire(K::DefendHelp, Probe{}, {squadId});
  return {};
}

Outcome Simulator::completeOrder(int squadId) {
  SIM_EVENT("complete-order", squadId);
  auto it = e.world.orders.find(squadId);
  if (it == e.world.orders.end() || it->second.empty())
    return Outcome::failure("squad " + std::to_string(squadId) + " has no orders");
  // Only the first order goes, and no trigger fires. The last one leaves an empty list behind,
  // which the check above treats like no list at all.
  it->second.erase(it->second.begin());
  return {};
}

Outcome Simulator::controllerSelectTile(int x, int y) {
  SIM_EVENT("cursor", x, y);
  // Stored before the trigger fires, so the callbacks can already read the new cursor.
  e.world.controllerCursor = Tile{x, y};
  Probe p;
  p.values = {x, y};
  p.tile = {x, y};
  p.hasTile = true;
  e.fire(K::ControllerSelectedTile, p, {x, y});
  return {};
}

Outcome Simulator::controllerButtonReleased(int controllerButton) {
  SIM_EVENT("release", controllerButton);
  Probe p;
  p.values = {controllerButton};
  e.fire(K::ControllerButtonReleased, p, {});
  return {};
}

// ---- Reading -------------------------------------------------------------------------------

const World& Simulator::world() const { return engine_->world; }
Journal& Simulator::journal() { return engine_->journal; }
const Journal& Simulator::journal() const { return engine_->journal; }
double Simulator::clock() const { return engine_->scheduler.now(); }
int Simulator::currentTurn() const { return engine_->world.turn; }
int Simulator::currentRound() const { return engine_->world.round; }
int Simulator::currentPlayer() const { return engine_->currentPlayer(); }

const UnitRecord* Simulator::unit(int unitId) const {
  auto it = engine_->world.units.find(unitId);
  // A record can outlive its unit, so a dead one reads as missing. Mines are found too.
  if (it == engine_->world.units.end() || !it->second->alive) return nullptr;
  return it->second.get();
}

const UnitRecord* Simulator::unitAt(int x, int y) const { return engine_->unitOn(x, y); }

std::vector<int> Simulator::squadUnits(int squadId, int player) const {
  std::vector<int> out;
  // The units come in order of id, without mines and without the dead.
  for (auto& [id, u] : engine_->world.units)
    if (u->alive && !u->mine && u->squad == squadId && u->player == player) out.push_back(id);
  return out;
}

const Mission* Simulator::mission(int missionId) const {
  auto it = engine_->world.missions.find(missionId);
  return it == engine_->world.missions.end() ? nullptr : &it->second;
}

int Simulator::missionStatus(int missionId) const {
  const Mission* m = mission(missionId);
  // A mission nobody has set up reads as not started, not as an error.
  return m ? m->status : MissionStatus::NOT_STARTED;
}

long long Simulator::gold(int player) const {
  auto it = engine_->world.gold.find(player);
  return it == engine_->world.gold.end() ? 0 : it->second;
}

std::optional<engine::DictValue> Simulator::dictValue(std::string_view key) const {
  auto it = engine_->world.dictionary.find(key);
  // nullopt tells a missing key from any stored value, and find adds no entry as [] would.
  if (it == engine_->world.dictionary.end()) return std::nullopt;
  return it->second;
}

int Simulator::orderCount(int squadId) const {
  auto it = engine_->world.orders.find(squadId);
  return it == engine_->world.orders.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<Order> Simulator::orders(int squadId) const {
  auto it = engine_->world.orders.find(squadId);
  // A copy, so it stays as it was when the squad's orders change later.
  return it == engine_->world.orders.end() ? std::vector<Order>{} : it->second;
}

bool Simulator::gameOver() const { return engine_->world.gameOver; }
std::optional<int> Simulator::winner() const { return engine_->world.winner; }

bool Simulator::victory() const {
  const World& w = engine_->world;
  // A game still running or one ended as multiplayer is no victory, whatever the missions say.
  if (!w.gameOver || w.multiplayerEnd) return false;
  return std::all_of(w.missions.begin(), w.missions.end(), [](const auto& kv) {
    // Only primary missions count: one accomplished primary and a failed secondary still win. With
    // no primary mission at all, a finished game counts as won.
    return !kv.second.primary || kv.second.status == MissionStatus::ACCOMPLISHED;
  });
}

std::vector<SuspendedCall> Simulator::suspendedCalls() const {
  std::vector<SuspendedCall> out;
  const auto& entries = engine_->journal.entries();
  for (auto& w : engine_->scheduler.waiting()) {
    std::string last;
    // The number is the journal position plus one: 1 means the first entry, and 0, for a call with
    // no operation yet, leaves the text empty. The upper bound covers a journal now shorter than
    // the number.
    if (w.lastOperation > 0 && w.lastOperation <= entries.size()) {
      const JournalEntry& entry = entries[w.lastOperation - 1];
      last = entry.kind == JournalEntry::Kind::Log ? "log: " + std::string(entry.text()) : std::string(entry.text());
    }
    out.push_back({w.callback, w.since, w.until, w.waitNumber, std::move(last)});
  }
  return out;
}

std::size_t Simulator::scheduledCalls() const {
  // Adds the calls kept in turnCalls to those waiting on the clock.
  return engine_->scheduler.scheduledCount() + engine_->turnCalls.size();
}

Outcome Simulator::switchUnit(int unitId, std::optional<int> into) {
  SIM_EVENT("switch", unitId);
  UnitRecord* u = e.liveUnit(unitId);
  if (!u) return Outcome::failure(noUnit(unitId));
  // With no form named, switchForm gets -1 instead of a template.
  if (!e.switchForm(*u, into.value_or(-1)))
    return Outcome::failure("template " + std::to_string(u->templateId) + " has no other form (set-up: form)");
  return {};
}

bool Simulator::triggerRegistered(std::string_view triggerId) const {
  return engine_->triggers.registered(triggerId);
}

// Counts from a journal position on, so passing an earlier journal size gives the errors since
// then; a position past the end gives 0.
std::size_t Simulator::errorCount(std::size_t from) const {
  const auto& entries = engine_->journal.entries();
  std::size_t n = 0;
  for (std::size_t i = from; i < entries.size(); ++i) {
    const JournalEntry& entry = entries[i];
    // The script's own reports of a fault (the mission library's "error: ..." lines).
    const bool reported = entry.kind == JournalEntry::Kind::Log && entry.text().starts_with("error: ");
    // The condition covers both tests joined, so an entry adds at most 1.
    n += entry.kind == JournalEntry::Kind::Error || reported ? 1 : 0;
  }
  return n;
}

bool Simulator::halted() const { return engine_->scheduler.halted(); }
const std::string& Simulator::haltReason() const { return engine_->scheduler.haltReason(); }

bool Simulator::idle() const {
  // Asks the clock's calls alone: those in turnCalls, which scheduledCalls counts, do not keep the
  // simulator from being idle.
  return engine_->scheduler.waitingCount() == 0 && engine_->scheduler.scheduledCount() == 0;
}

}  // namespace sim
