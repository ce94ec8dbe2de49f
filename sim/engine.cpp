/*
 * Runs the simulated game world: it creates, moves, damages and removes units, advances turns and
 * the clock, and starts script callbacks when something happens. Changes go into the world first,
 * then fire matches them against the registered triggers and hands the callbacks to the scheduler.
 * Tile indexes mirror the units on the map, so position changes must pass through place, seat or
 * takeOff. Once the outermost event is over, afterEvent runs due calls and any requested turn end.
 * Exhausted limits halt the run instead of overflowing, and operations, errors and turn starts are
 * journaled.
 */
#include "sim/engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/format.h"
#include "sim/hex.h"

namespace sim {

// Null for a dead unit and for one that is neither on the map nor carried.
engine::TilePtr UnitRecord::getCurrentHexTile() const {
  // A carried unit keeps its carrier's tile (see Engine::place).
  if (!alive || (!onMap && carrier < 0)) return nullptr;
  return std::make_shared<TileObject>(x, y, smoke);
}

}  // namespace sim

namespace sim::detail {

// Mines live in their own tile index and are skipped by liveUnit, so this test decides which set
// of rules a new unit falls under.
bool isMineTemplate(int templateId) {
  return templateId == Units::N_MINE_LAND || templateId == Units::TUT_N_MINE_LAND;
}

namespace {
struct TemplateName {
  std::string_view name;
  int id;
};
constexpr TemplateName kTemplates[] = {
#define MISSION_UNIT_TEMPLATE(name, value) {#name, value},
#include "shared/units.inc"
#undef MISSION_UNIT_TEMPLATE
};
// By id, for a lookup at every unit a save reads; ids are small.
constexpr int kMostTemplateId = [] {
  int most = 0;
  for (const TemplateName& t : kTemplates) most = t.id > most ? t.id : most;
  return most;
}();
// When two names share an id the first in the list wins, and negative ids are left out because
// they cannot index the array.
constexpr auto kTemplateById = [] {
  std::array<std::string_view, kMostTemplateId + 1> byId{};
  for (const TemplateName& t : kTemplates)
    if (t.id >= 0 && byId[static_cast<std::size_t>(t.id)].empty()) byId[static_cast<std::size_t>(t.id)] = t.name;
  return byId;
}();
// An empty view means an unknown id, whether out of range or a gap in the numbering;
// isKnownTemplate relies on this.
std::string_view templateName(int templateId) {
  if (templateId < 0 || templateId > kMostTemplateId) return {};
  return kTemplateById[static_cast<std::size_t>(templateId)];
}
}  // namespace

bool isKnownTemplate(int templateId) { return !templateName(templateId).empty(); }

// Decided by the name's prefix once a leading TUT_ is dropped, so TUT_L_INFANTRY_ names count like
// L_INFANTRY_ ones. An unknown id has an empty name and gives false.
bool isInfantryTemplate(int templateId) {
  std::string_view n = templateName(templateId);
  if (n.starts_with("TUT_")) n.remove_prefix(4);
  // Foot soldiers only: L_TANK_INFANTRY_* and L_TRUCK_INFANTRY_* are vehicles.
  return n.starts_with("L_INFANTRY_") || n.starts_with("X_INFANTRY_");
}

bool isSeatTemplate(int templateId) {
  return Units::isEmplacement(templateId) || templateId == Units::TUT_N_EMPLACEMENT_MG_NEST;
}

// Holders are the seats plus the trucks. Only seats take in a newly created foot soldier by
// themselves, see seatFor.
bool isHolderTemplate(int templateId) {
  std::string_view n = templateName(templateId);
  if (n.starts_with("TUT_")) n.remove_prefix(4);
  return isSeatTemplate(templateId) || n.starts_with("L_TRUCK_") || n.starts_with("X_TRUCK_");
}

// The scheduler reaches back through these lambdas, so it sees the script that is set at the time
// of each lookup; without a script no callback is found.
Engine::Engine()
    : scheduler([this](const std::string& e) { error(e); },
                [this](const std::string& name) -> const engine::Callback* {
                  return script ? script->callbacks().find(name) : nullptr;
                },
                [this] { return callsAllowed(); }),
      rng(0) {}

Engine::~Engine() {
  // Unwind suspended calls while the script they belong to still exists.
  scheduler.dropAll();
}

// The entry is added before the size is tested, so the one that crosses the limit is still kept.
void Engine::record(JournalEntry::Kind kind, std::string_view text) {
  journal.add(kind, scheduler.now(), world.turn, world.round, text);
  if (journal.bytes() > kMaxJournalBytes) journalFull();
}

void Engine::journalFull() {
  // Only marks the halt: this runs inside any journaling, where nothing may be thrown.
  if (scheduler.halted()) return;
  // Shifting right by 20 turns bytes into MiB.
  halt("the journal holds more than " + std::to_string(kMaxJournalBytes >> 20) +
       " MiB: the run goes on too long to be kept");
}

// Tests before adding, because overflowing a signed int is undefined. False means the counter is
// unchanged and the run halted.
bool Engine::countUp(int& counter, std::string_view what) {
  if (counter >= INT_MAX) {
    halt(std::string(what) + " reached its limit of " + std::to_string(INT_MAX) + ": the run cannot go on");
    return false;
  }
  ++counter;
  return true;
}

// Asks for n ids at once, so a caller creating several can check before the first. With n = 1 the
// last id given is INT_MAX - 1, which leaves nextUnitId at INT_MAX without overflow.
bool Engine::idsLeft(int n) {
  if (world.nextUnitId <= INT_MAX - n) return true;
  halt("no unit id left: the engine numbers the units it creates up to " + std::to_string(INT_MAX - 1));
  return false;
}

void Engine::op(std::string_view text) {
  // Noted before the entry is added, so the size passed is the index the new entry will get.
  scheduler.noteOperation(journal.size());
  record(JournalEntry::Kind::Operation, text);
}

void Engine::error(std::string_view text) { record(JournalEntry::Kind::Error, text); }

// ---- units ---------------------------------------------------------------------------------

UnitRecord* Engine::liveUnit(int id) {
  auto it = world.units.find(id);
  if (it == world.units.end() || !it->second->alive || it->second->mine) return nullptr;
  return it->second.get();
}

UnitRecord* Engine::onMapUnit(int id) {
  UnitRecord* u = liveUnit(id);
  return u && u->onMap ? u : nullptr;
}

UnitRecord* Engine::liveMine(int id) {
  auto it = world.units.find(id);
  if (it == world.units.end() || !it->second->alive || !it->second->mine) return nullptr;
  return it->second.get();
}

namespace {
std::uint64_t tileKey(int x, int y) {
  // Packs x into the upper and y into the lower 32 bits. Going through uint32_t keeps a negative y
  // from spreading its sign over x: y = -1 fills the lower half only.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}
UnitRecord* onTile(const std::unordered_map<std::uint64_t, UnitRecord*>& tiles, int x, int y) {
  auto it = tiles.find(tileKey(x, y));
  return it == tiles.end() ? nullptr : it->second;
}
}  // namespace

UnitRecord* Engine::unitOn(int x, int y) { return onTile(unitTiles, x, y); }
UnitRecord* Engine::mineOn(int x, int y) { return onTile(mineTiles, x, y); }

// Dead or carried units are not entered. Each index holds one unit per tile, so a later entry
// replaces an earlier one; a mine and a unit can share a tile.
void Engine::index(UnitRecord& u) {
  if (u.alive && u.onMap) (u.mine ? mineTiles : unitTiles)[tileKey(u.x, u.y)] = &u;
}

void Engine::unindex(UnitRecord& u) {
  auto& tiles = u.mine ? mineTiles : unitTiles;
  // Looks under the unit's present x and y, so it must run before they change. The pointer test
  // leaves the entry alone when it belongs to another unit, such as the carrier of a unit being
  // seated.
  auto it = tiles.find(tileKey(u.x, u.y));
  if (it != tiles.end() && it->second == &u) tiles.erase(it);
}

// Rebuilds both indexes from the world's units, for when these were changed without index and
// unindex.
void Engine::reindex() {
  unitTiles.clear();
  mineTiles.clear();
  for (auto& [id, u] : world.units) index(*u);
}

UnitRecordPtr Engine::newUnit(int player, int templateId, int x, int y, int squad, bool mine,
                              int id, UnitRecord* carrier) {
  auto u = std::make_shared<UnitRecord>();
  // Callers made sure of the id (idsLeft): nextUnitId stays at or below INT_MAX.
  u->id = id < 0 ? world.nextUnitId++ : id;
  u->templateId = templateId;
  u->player = player;
  u->squad = squad > 0 ? squad : 0;
  u->x = x;
  u->y = y;
  u->mine = mine;
  // The smoke set is shared with the world, so later changes to it show in the unit's tile
  // objects.
  u->smoke = world.smoke;
  applyTemplateStats(*u);
  world.units[u->id] = u;
  if (carrier) {
    seat(*u, *carrier);  // never on the map, so the carrier keeps its tile in the index
  } else {
    index(*u);
  }
  return u;
}

// Overwrites only the values the table sets; the others keep what they had. Action points and
// attacks also set the amount that startTurn refills to.
void Engine::applyTemplateStats(UnitRecord& u) const {
  auto it = templateStats.find(u.templateId);
  if (it == templateStats.end()) return;
  const TemplateStats& s = it->second;
  if (s.health) u.health = *s.health;
  if (s.fuel) u.fuel = *s.fuel;
  if (s.ammo) u.ammo = *s.ammo;
  if (s.supply) u.supply = *s.supply;
  if (s.actionPoints) u.actionPoints = u.refillActionPoints = *s.actionPoints;
  if (s.attacks) u.attacksPerTurn = u.attacksLeft = *s.attacks;
}

// A negative into means the other form: the remembered one if there is one, else the one in forms.
// Going from A to B stores A, so a second call returns to A. Only the template changes; health,
// ammo and the rest stay.
bool Engine::switchForm(UnitRecord& u, int into) {
  if (into >= 0 && (!isKnownTemplate(into) || isMineTemplate(into))) return false;
  if (into < 0) {
    if (u.otherForm >= 0) {
      into = u.otherForm;
    } else {
      auto it = forms.find(u.templateId);
      if (it == forms.end()) return false;
      into = it->second;
    }
  }
  // A unit stays a unit of a known template (a save names it), never a mine.
  if (!isKnownTemplate(into) || isMineTemplate(into)) return false;
  // Several guns share one towed form: the unit remembers which it came from.
  u.otherForm = u.templateId;
  u.templateId = into;
  return true;
}

// Tries the tile itself, then the rings at distance 1 and 2, at most 1 + 6 + 12 = 19 tiles. Mines
// are checked only against mines and units only against units. A mover's own tile counts as free,
// so it may stay where it is.
std::optional<Tile> Engine::freeTileNear(int x, int y, bool mine, const UnitRecord* mover) {
  if (!inOnMap(x, y)) return std::nullopt;
  auto free = [&](Tile t) {
    if (!inOnMap(t.first, t.second)) return false;
    UnitRecord* there = mine ? mineOn(t.first, t.second) : unitOn(t.first, t.second);
    return there == nullptr || there == mover;
  };
  if (free({x, y})) return Tile{x, y};
  for (int distance = 1; distance <= 2; ++distance)
    for (const Tile& t : hex::ring({x, y}, distance))
      if (free(t)) return t;
  return std::nullopt;
}

// A foot soldier created on an empty emplacement of its own player goes inside. Any other case
// gives null, and createUnit then looks for a free tile.
UnitRecord* Engine::seatFor(int player, int templateId, int x, int y) {
  if (!isInfantryTemplate(templateId)) return nullptr;
  UnitRecord* there = unitOn(x, y);
  if (!there || there->player != player || !isSeatTemplate(there->templateId) || !there->cargo.empty())
    return nullptr;
  return there;
}

void Engine::seat(UnitRecord& u, UnitRecord& carrier) {
  // Must come before x and y are overwritten, or the unit's old tile would keep pointing to it.
  unindex(u);
  u.onMap = false;
  u.carrier = carrier.id;
  u.x = carrier.x;
  u.y = carrier.y;
  carrier.cargo.push_back(u.id);
}

bool Engine::creatable(int player, int templateId) const {
  return (player == 0 || player == 1) && isKnownTemplate(templateId);
}

// May place the unit up to two tiles from the one asked for. Null means a bad player or template,
// no id left, a tile off the map or no free tile nearby.
UnitRecordPtr Engine::createUnit(int player, int templateId, int x, int y, int squad) {
  // A save holds units of the two players and of known templates only.
  if (!creatable(player, templateId) || !idsLeft(1)) return nullptr;
  const bool mine = isMineTemplate(templateId);
  if (!mine && inOnMap(x, y)) {
    if (UnitRecord* s = seatFor(player, templateId, x, y)) {
      return newUnit(player, templateId, x, y, squad, false, -1, s);
    }
  }
  std::optional<Tile> t = freeTileNear(x, y, mine);
  if (!t) return nullptr;
  return newUnit(player, templateId, t->first, t->second, squad, mine, -1);
}

engine::TilePtr Engine::tileObject(int x, int y) const {
  return std::make_shared<TileObject>(x, y, world.smoke);
}

Probe Engine::unitProbe(const UnitRecord& u) {
  Probe p;
  p.values = {u.player, u.templateId, u.id};
  return p;
}

// Finds mines and carried units too, unlike liveUnit and getUnitAt. Dead records stay in
// world.units, hence the alive test.
engine::UnitPtr Engine::getUnitById(int instanceId) {
  auto it = world.units.find(instanceId);
  if (it == world.units.end() || !it->second->alive) return nullptr;
  return it->second;
}

engine::UnitPtr Engine::getUnitAt(int tileX, int tileY) {
  UnitRecord* u = unitOn(tileX, tileY);
  // The index holds plain pointers, so the shared one is fetched from world.units by id.
  return u ? world.units[u->id] : nullptr;
}

engine::UnitPtr Engine::getMineAt(int tileX, int tileY) {
  UnitRecord* u = mineOn(tileX, tileY);
  return u ? world.units[u->id] : nullptr;
}

engine::TilePtr Engine::getTileAt(int x, int y) {
  return inOnMap(x, y) ? tileObject(x, y) : nullptr;
}

// ---- dispatch ------------------------------------------------------------------------------

void Engine::call(const std::string& name, std::initializer_list<engine::Value> args) {
  if (!callsAllowed()) return;
  scheduler.startAllowed(name, script ? script->callbacks().find(name) : nullptr,
                         engine::Args(args.begin(), args.size()));
}

void Engine::fire(TriggerKind kind, const Probe& probe, std::initializer_list<engine::Value> list) {
  if (!callsAllowed()) return;
  const engine::Args args(list.begin(), list.size());
  triggers.fire(kind, probe, [&](const Registration& r) {
    // Asked again for every match, since a callback started just before may have ended the run.
    if (!callsAllowed()) return;
    if (!r.resolved) {
      error("unknown callback '" + r.callback + "' of trigger '" + r.triggerId + "'");
      return;
    }
    scheduler.startAllowed(r.callback, r.resolved, args);
  });
}

// The probe holds what trigger filters compare; the argument list is what the callback receives,
// with the smoke flag added.
void Engine::enterTile(UnitRecord& u) {
  Probe p;
  p.values = {u.x, u.y, u.player, u.templateId, u.id};
  p.tile = {u.x, u.y};
  p.hasTile = true;
  bool smoke = world.smoke->count({u.x, u.y}) != 0;
  fire(TriggerKind::EnterTile, p, {u.x, u.y, u.player, u.templateId, u.id, smoke});
}

// Taking the unit out, changing its tile and entering it again must stay in this order, because
// the index key comes from x and y. It clears u.carrier but does not touch that carrier's cargo
// list.
void Engine::place(UnitRecord& u, int x, int y) {
  unindex(u);
  u.x = x;
  u.y = y;
  u.onMap = true;
  u.carrier = -1;
  index(u);
  u.camouflaged = false;  // a move ends the camouflage
  // The units inside go along: their tile is the carrier's.
  for (int id : u.cargo) {
    auto it = world.units.find(id);
    if (it == world.units.end()) continue;
    UnitRecord& c = *it->second;
    c.x = x;
    c.y = y;
  }
}

// EnterTile callbacks start before those of UnitMoved. The record stays in world.units even if one
// of them removes the unit, so the second event still has a unit to pass.
void Engine::moveTo(UnitRecord& u, int x, int y) {
  place(u, x, y);
  enterTile(u);
  fire(TriggerKind::UnitMoved, unitProbe(u), {world.units[u.id]});
}

// The record is kept, only marked dead, so pointers and lookups by id stay valid. The unit also
// leaves its carrier's cargo, while its own cargo is left for the caller to deal with.
void Engine::takeOff(UnitRecord& u) {
  unindex(u);
  u.alive = false;
  u.onMap = false;
  if (u.carrier >= 0) {
    auto it = world.units.find(u.carrier);
    if (it != world.units.end()) std::erase(it->second->cargo, u.id);
  }
}

void Engine::removeWithCargo(UnitRecord& u) {
  // Copied because takeOff on a carried unit erases it from this very list. No trigger fires here,
  // unlike in destroy.
  std::vector<int> carried = u.cargo;
  takeOff(u);
  for (int id : carried)
    if (UnitRecord* c = liveUnit(id)) removeWithCargo(*c);
}

// Units inside are destroyed first, so their UnitDestroyed events come before the carrier's. The
// unit is marked dead before anything fires, so a repeated call does nothing and the squad check
// no longer counts it. Mines go without an event.
void Engine::destroy(UnitRecord& u) {
  if (!u.alive) return;
  UnitRecordPtr keep = world.units[u.id];
  takeOff(u);
  for (int carried : std::vector<int>(u.cargo)) {
    if (UnitRecord* c = liveUnit(carried)) destroy(*c);
  }
  if (u.mine) return;
  fire(TriggerKind::UnitDestroyed, unitProbe(u), {keep});
  if (u.squad > 0) {
    bool left = std::any_of(world.units.begin(), world.units.end(), [&](const auto& kv) {
      const UnitRecord& o = *kv.second;
      return o.alive && !o.mine && o.squad == u.squad && o.player == u.player;
    });
    if (!left) {
      Probe p;
      p.values = {u.squad};
      // A computer squad's event passes the squad number to the callback; for the human player the
      // number serves only as a filter.
      if (isComputer(u.player)) {
        fire(TriggerKind::SquadDestroyed, p, {u.squad});
      } else {
        fire(TriggerKind::PlayerSquadDestroyed, p, {});
      }
    }
  }
}

// Damage and counter damage are applied first, then UnitHasAttacked fires, and only then do the
// fallen go. A defender with health 5 hit for 8 is thus at -3 but still alive when the callbacks
// start. An empty areaHits means a direct attack, reported with area flag 0 and the defender alone
// in the list; otherwise only the listed units are damaged.
void Engine::applyAttack(UnitRecord& attacker, UnitRecord& defender, double damage,
                         const std::vector<UnitRecord*>& areaHits, double counter) {
  UnitRecordPtr a = world.units[attacker.id], d = world.units[defender.id];
  std::vector<UnitRecordPtr> hit;
  if (areaHits.empty()) {
    hit.push_back(d);
  } else {
    for (UnitRecord* h : areaHits) hit.push_back(world.units[h->id]);
  }
  // An unattackable unit takes nothing, however it is attacked; the attack is still reported.
  for (auto& h : hit)
    if (h->attackable) h->health = finiteSum(h->health, -damage);
  // Depends on the defender's setting, not on its health, so a defender that is about to fall
  // still strikes back.
  if (d->counterAttack && a->attackable) a->health = finiteSum(a->health, -counter);
  if (attacker.attacksLeft > 0) --attacker.attacksLeft;
  attacker.camouflaged = false;  // firing gives it away
  std::vector<engine::ListElement> elements(hit.begin(), hit.end());
  Probe p;
  p.values = {a->player, a->templateId, a->id};
  p.second = {d->player, d->templateId, d->id};
  p.hasSecond = true;
  fire(TriggerKind::UnitHasAttacked, p,
       {a, areaHits.empty() ? 0 : 1, d,
        engine::ObjectListPtr(std::make_shared<ListObject>(std::move(elements))),
        static_cast<int>(hit.size())});
  // Callbacks may have removed or healed a unit by now, so both alive and health are read again.
  for (auto& h : hit)
    if (h->alive && h->health <= 0) destroy(*h);
  if (a->alive && !a->mine && a->health <= 0) destroy(*a);
}

// ---- turns ---------------------------------------------------------------------------------

void Engine::startTurn() {
  // Two turns make a round: turns 6 and 7 are both round 3.
  world.round = world.turn / 2;
  const int player = currentPlayer();
  for (auto& [id, u] : world.units) {
    if (u->alive && u->player == player) {
      u->actionPoints = u->refillActionPoints;
      u->attacksLeft = u->attacksPerTurn;
    }
  }
  // The player's smoke rounds of its last turn clear.
  for (auto it = world.firedSmoke.begin(); it != world.firedSmoke.end();) {
    if (it->second != player) {
      ++it;
      continue;
    }
    // A tile that also has lasting smoke keeps it; only the record of the fired round goes.
    if (!world.lastingSmoke.count(it->first)) world.smoke->erase(it->first);
    it = world.firedSmoke.erase(it);
  }
  recordLine(JournalEntry::Kind::Event, "turn starts", world.turn, "player", player);
  Probe p;
  p.values = {player, world.turn, world.round};
  fire(TriggerKind::TurnStart, p, {player, world.turn, world.round});
  // runForPlayer calls kept for this player's turn, in the order asked.
  std::vector<std::string> due;
  // The due calls are taken out before any runs, so a callback that adds another does not disturb
  // this loop, and one added for the same player waits for that player's next turn.
  std::erase_if(turnCalls, [&](const auto& c) {
    if (c.first != player) return false;
    due.push_back(c.second);
    return true;
  });
  for (const auto& name : due) call(name, {});
  if (isComputer(player) && world.aiCalculationEnabled && !endTurnRequested) {
    // Squad numbers are gathered first because callbacks may create units while they run. The set
    // gives each squad once, in ascending order.
    std::set<int> squads;
    for (auto& [id, u] : world.units)
      if (u->alive && !u->mine && u->player == player && u->squad > 0) squads.insert(u->squad);
    for (int squad : squads) {
      if (!callsAllowed() || endTurnRequested) break;
      std::vector<engine::ListElement> ids;
      for (const Order& o : world.orders[squad]) ids.emplace_back(o.id);
      // The first order's unit is passed as the main one, or -1 when the squad has no orders.
      int main = ids.empty() ? -1 : world.orders[squad].front().id;
      Probe q;
      fire(TriggerKind::AiCalculation, q,
           {squad, main, engine::ObjectListPtr(std::make_shared<ListObject>(std::move(ids)))});
    }
  }
}

bool Engine::turnsLeft() {
  if (world.turn < INT_MAX) return true;
  halt("the turn count reached its limit of " + std::to_string(INT_MAX) + ": the run cannot go on");
  return false;
}

// The turn limit is tested here as well, so that startTurn does not run again for the old turn
// when the count cannot grow.
void Engine::finishTurn() {
  if (!turnsLeft()) return;
  endRunningTurn();
  startTurn();
}

void Engine::endRunningTurn() {
  if (!turnsLeft()) return;
  const int player = currentPlayer();
  Probe p;
  p.values = {player, world.turn, world.round};
  // Fired before the count goes up, so callbacks get the numbers of the turn that is ending.
  fire(TriggerKind::TurnEnd, p, {player, world.turn, world.round});
  ++world.turn;
  world.round = world.turn / 2;
}

void Engine::expireSubtitle() {
  if (world.subtitleHidesAt && *world.subtitleHidesAt <= scheduler.now()) {
    world.subtitle.reset();
    world.subtitleHidesAt.reset();
  }
}

void Engine::afterEvent() {
  // Inside an event or a running call nothing is done; the outermost level comes back here once it
  // is finished.
  if (eventDepth > 0 || scheduler.inCall()) return;
  for (;;) {
    scheduler.runDue();
    expireSubtitle();
    if (stopped() || !endTurnRequested) break;
    // Cleared before the turn ends, because callbacks of the new turn may ask for another end,
    // which the next pass of the loop then handles.
    endTurnRequested = false;
    finishTurn();
  }
  if (stopped()) {
    scheduler.dropAll();
    turnCalls.clear();
  }
}

// Moves the clock in steps from one due call to the next instead of jumping to the target, so each
// runs at its own time. With a subtitle ending at 4, a call due at 5 and a target of 10, the clock
// stops at 4, 5 and then 10. Negative seconds count as 0, and a target past the limit halts
// without moving the clock.
void Engine::advance(double seconds, const std::function<void()>* whenNothingWaits) {
  const double target = scheduler.now() + std::max(0.0, seconds);
  if (!(target <= kMaxClock)) {
    if (!stopped()) {
      halt("the clock would pass " + fmtNumber(kMaxClock) + " s, the latest time the journal shows: the run cannot go on");
    }
    return;
  }
  for (;;) {
    double next = 0;
    bool has = scheduler.next(next) && next <= target && !stopped();
    // A timed subtitle hides at its own time, before later calls run.
    if (world.subtitleHidesAt && *world.subtitleHidesAt <= target &&
        (!has || *world.subtitleHidesAt < next)) {
      scheduler.setNow(std::max(scheduler.now(), *world.subtitleHidesAt));
      expireSubtitle();
      continue;
    }
    if (!has) break;
    scheduler.advanceTo(next);
    afterEvent();
    if (whenNothingWaits && *whenNothingWaits && scheduler.waitingCount() == 0) (*whenNothingWaits)();
  }
  // A stopped run keeps the time at which it stopped; afterEvent then drops what was still
  // waiting.
  if (!stopped()) scheduler.advanceTo(target);
  afterEvent();
}

// ---- triggers ------------------------------------------------------------------------------

void Engine::registerTrigger(TriggerKind kind, std::initializer_list<int> filters,
                             std::string_view callback, std::string_view triggerId,
                             std::optional<bool> flag) {
  Registration r;
  r.kind = kind;
  std::string text(triggerKindName(kind));
  for (int f : filters) {
    r.filters[r.filterCount++] = f;
    text += ' ' + std::to_string(f);
  }
  if (flag) {
    r.hasFlag = true;
    r.flag = *flag;
  }
  r.callback = std::string(callback);
  r.triggerId = std::string(triggerId);
  // Looked up once, at registration, so firing needs no search by name. A trigger with an unknown
  // callback is still added: the error is journaled now and again whenever it matches.
  r.resolved = script ? script->callbacks().find(callback) : nullptr;
  text += ' ' + piece(callback) + ' ' + piece(triggerId);
  if (flag) text += ' ' + piece(*flag);
  op(std::move(text));
  if (!r.resolved) error(std::string(triggerKindName(kind)) + ": unknown callback '" + r.callback + "'");
  triggers.add(std::move(r));
}

}  // namespace sim::detail
