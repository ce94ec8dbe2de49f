// Save games: the whole state as JSON with a format version. A resume parses
// into fresh state and swaps it in only when everything has been read, so a
// bad file changes nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "sim/engine.h"
#include "sim/format.h"
#include "sim/simulator.h"

namespace sim {

namespace {

using nlohmann::json;

constexpr const char* kFormat = "mission-sim save";
constexpr int kVersion = 1;

json tileJson(const Tile& t) { return json::array({t.first, t.second}); }
Tile tileFrom(const json& j) { return {j.at(0).get<int>(), j.at(1).get<int>()}; }

json tilesJson(const std::set<Tile>& tiles) {
  json a = json::array();
  for (const Tile& t : tiles) a.push_back(tileJson(t));
  return a;
}
std::set<Tile> tilesFrom(const json& j) {
  std::set<Tile> out;
  for (const auto& t : j) out.insert(tileFrom(t));
  return out;
}

json dictJson(const engine::DictValue& v) {
  const auto& s = v.storage();
  if (auto* i = std::get_if<int>(&s)) return {{"int", *i}};
  if (auto* d = std::get_if<double>(&s)) return {{"number", *d}};
  if (auto* b = std::get_if<bool>(&s)) return {{"bool", *b}};
  if (auto* l = std::get_if<engine::IntList>(&s)) return {{"list", *l}};
  return {{"text", std::get<std::string>(s)}};
}
engine::DictValue dictFrom(const json& j) {
  if (j.contains("int")) return j.at("int").get<int>();
  if (j.contains("number")) return j.at("number").get<double>();
  if (j.contains("bool")) return j.at("bool").get<bool>();
  if (j.contains("list")) return j.at("list").get<engine::IntList>();
  if (j.contains("text")) return j.at("text").get<std::string>();
  throw std::runtime_error("a dictionary value of no known kind");
}

json buttonJson(const ButtonState& b) { return {b.enabled, b.blocked, b.highlighted}; }
ButtonState buttonFrom(const json& j) {
  return {j.at(0).get<bool>(), j.at(1).get<bool>(), j.at(2).get<bool>()};
}
template <class Map>
json buttonsJson(const Map& m) {
  json a = json::array();
  for (const auto& [id, b] : m) a.push_back({id, buttonJson(b)});
  return a;
}
std::map<int, ButtonState> buttonsFrom(const json& j) {
  std::map<int, ButtonState> out;
  for (const auto& e : j) out[e.at(0).get<int>()] = buttonFrom(e.at(1));
  return out;
}

json unitJson(const UnitRecord& u) {
  json comps = json::array();
  for (const auto& [t, i] : u.disabledComponents) comps.push_back({t, i});
  return {{"id", u.id}, {"template", u.templateId}, {"player", u.player}, {"squad", u.squad},
          {"x", u.x}, {"y", u.y}, {"health", u.health}, {"fuel", u.fuel}, {"ammo", u.ammo},
          {"supply", u.supply}, {"ap", u.actionPoints}, {"apRefill", u.refillActionPoints},
          {"attacksPerTurn", u.attacksPerTurn}, {"attacksLeft", u.attacksLeft},
          {"hidden", u.hidden}, {"entrenched", u.entrenched}, {"attackable", u.attackable},
          {"capturable", u.capturable}, {"counterAttack", u.counterAttack},
          {"retained", u.retained}, {"camouflaged", u.camouflaged}, {"mine", u.mine},
          {"onMap", u.onMap}, {"carrier", u.carrier}, {"cargo", u.cargo},
          {"disabledComponents", comps}, {"otherForm", u.otherForm}};
}
// A whole number of the key within [low, high]; throws naming the field otherwise
// (a plain read would wrap 2^62 into an int without a word).
int wholeIn(const json& j, const char* key, const std::string& where, long long low, long long high) {
  const json& v = j.at(key);
  const std::string field = where + key;
  if (!v.is_number_integer()) throw std::runtime_error(field + ": " + v.dump() + " is not a whole number");
  // Non-negative numbers are kept unsigned: compare them as such, so 2^63 and above do not wrap.
  const bool fits = v.is_number_unsigned()
                        ? v.get<unsigned long long>() <= static_cast<unsigned long long>(high) &&
                              static_cast<long long>(v.get<unsigned long long>()) >= low
                        : v.get<long long>() <= high && v.get<long long>() >= low;
  if (!fits)
    throw std::runtime_error(field + ": " + v.dump() + " is out of range (" + std::to_string(low) + " to " +
                             std::to_string(high) + ")");
  return static_cast<int>(v.get<long long>());
}
constexpr long long kIntMax = 2147483647;

UnitRecordPtr unitFrom(const json& j, const std::shared_ptr<std::set<Tile>>& smoke,
                       const std::string& where) {
  auto u = std::make_shared<UnitRecord>();
  u->id = wholeIn(j, "id", where, 0, kIntMax);
  u->templateId = j.at("template");
  u->player = j.at("player");
  u->squad = j.at("squad");
  u->x = j.at("x");
  u->y = j.at("y");
  u->health = j.at("health");
  u->fuel = j.at("fuel");
  u->ammo = j.at("ammo");
  u->supply = j.at("supply");
  u->actionPoints = j.at("ap");
  u->refillActionPoints = j.at("apRefill");
  u->attacksPerTurn = j.at("attacksPerTurn");
  u->attacksLeft = j.at("attacksLeft");
  u->hidden = j.at("hidden");
  u->entrenched = j.at("entrenched");
  u->attackable = j.at("attackable");
  u->capturable = j.at("capturable");
  u->counterAttack = j.at("counterAttack");
  u->otherForm = j.value("otherForm", -1);
  u->retained = j.at("retained");
  u->camouflaged = j.at("camouflaged");
  u->mine = j.at("mine");
  u->onMap = j.at("onMap");
  u->carrier = j.at("carrier");
  u->cargo = j.at("cargo").get<std::vector<int>>();
  for (const auto& c : j.at("disabledComponents")) {
    u->disabledComponents.insert(std::pair<int, int>(c.at(0).get<int>(), c.at(1).get<int>()));
  }
  u->smoke = smoke;
  return u;
}

// Records saved as objects: one table of (key, member) per record serves
// both writing and reading, so the two cannot drift apart.
template <class T, class M>
struct Field {
  const char* key;
  M T::*member;
};
template <class T, class M>
constexpr Field<T, M> field(const char* key, M T::*member) {
  return {key, member};
}

const auto kMissionFields = std::make_tuple(
    field("id", &Mission::id), field("primary", &Mission::primary), field("text", &Mission::textKey),
    field("forFaction", &Mission::forFaction), field("status", &Mission::status),
    field("progress", &Mission::progress), field("max", &Mission::maximum),
    field("xp", &Mission::experience), field("infinite", &Mission::infiniteCount),
    field("reverse", &Mission::reverseCount), field("popups", &Mission::popupsShown));

const auto kOrderFields = std::make_tuple(
    field("id", &Order::id), field("squad", &Order::squad), field("x", &Order::x),
    field("y", &Order::y), field("target", &Order::targetUnit), field("radius", &Order::radius),
    field("order", &Order::aiOrder), field("flags", &Order::flags),
    field("preventCapture", &Order::preventCaptureUnitCount));

template <class T, class Fields>
json recordJson(const T& record, const Fields& fields) {
  json j = json::object();
  std::apply([&](const auto&... f) { ((j[f.key] = record.*(f.member)), ...); }, fields);
  return j;
}

// Throws (as every read of a save does) when a key is missing or of the wrong kind.
template <class T, class Fields>
T recordFrom(const json& j, const Fields& fields) {
  T record;
  std::apply([&](const auto&... f) { (j.at(f.key).get_to(record.*(f.member)), ...); }, fields);
  return record;
}

json worldJson(const World& w) {
  json units = json::array();
  for (const auto& [id, u] : w.units)
    if (u->alive) units.push_back(unitJson(*u));
  json storms = json::array();
  for (const auto& [id, s] : w.sandstorms) storms.push_back({s.id, s.x, s.y, s.radius, s.flag1, s.flag2});
  json missions = json::array();
  for (const auto& [id, m] : w.missions) missions.push_back(recordJson(m, kMissionFields));
  json orders = json::array();
  for (const auto& [squad, list] : w.orders)
    for (const Order& o : list) orders.push_back(recordJson(o, kOrderFields));
  json priority = json::array();
  for (const auto& [t, p] : w.aiAttackPriority) priority.push_back({t, p.first, p.second});
  json markers = json::array();
  for (const auto& [t, s] : w.markers) markers.push_back({t.first, t.second, s});
  json reinforcements = json::array();
  for (const auto& [b, ts] : w.removedReinforcements) reinforcements.push_back({b, ts});
  json gold = json::array();
  for (const auto& [p, g] : w.gold) gold.push_back({p, g});
  json factions = json::array();
  for (const auto& [p, f] : w.factions) factions.push_back({p, f});
  json dict = json::array();
  for (const auto& [k, v] : w.dictionary) dict.push_back({k, dictJson(v)});
  json firedSmoke = json::array();
  for (const auto& [t, p] : w.firedSmoke) firedSmoke.push_back({tileJson(t), p});
  json j = {
      {"width", w.width}, {"height", w.height}, {"platform", w.platform},
      {"scriptedAttackDamage", w.scriptedAttackDamage}, {"units", units},
      {"nextUnitId", w.nextUnitId}, {"smoke", tilesJson(*w.smoke)},
      {"lastingSmoke", tilesJson(w.lastingSmoke)}, {"firedSmoke", firedSmoke},
      {"fog", tilesJson(w.fogRevealed)}, {"blackFog", tilesJson(w.blackFogRevealed)},
      {"sandstorms", storms}, {"nextSandstormId", w.nextSandstormId}, {"turn", w.turn},
      {"round", w.round}, {"started", w.started}, {"aiCalculation", w.aiCalculationEnabled},
      {"missions", missions}, {"orders", orders}, {"nextOrderId", w.nextOrderId},
      {"aiAttackPriority", priority},
      {"subtitle", w.subtitle ? json(*w.subtitle) : json()},
      {"subtitleHidesAt", w.subtitleHidesAt ? json(*w.subtitleHidesAt) : json()},
      {"cutscene", w.cutscene}, {"camera", {w.camera.x, w.camera.y, w.camera.zoom}},
      {"markers", markers}, {"finger", w.finger ? tileJson(*w.finger) : json()},
      {"fingerScale", w.fingerScale}, {"fingerClickInterval", w.fingerClickInterval},
      {"inputBlocked", w.inputBlocked}, {"allTilesEnabled", w.allTilesEnabled},
      {"enabledTiles", tilesJson(w.enabledTiles)},
      {"interactionButtons", buttonsJson(w.interactionButtons)},
      {"allInteractionButtonsDisabled", w.allInteractionButtonsDisabled},
      {"activatedButtons", w.activatedButtons}, {"switchButtons", w.switchButtons},
      {"endTurnButton", buttonJson(w.endTurnButton)},
      {"abilityMenuEnabled", w.abilityMenuEnabled}, {"abilityMenuOpen", w.abilityMenuOpen},
      {"abilityButtons", buttonsJson(w.abilityButtons)},
      {"skipReplayDisabled", w.skipReplayDisabled},
      {"skipCutsceneDisabled", w.skipCutsceneDisabled},
      {"removedReinforcements", reinforcements},
      {"controllerConnected", w.controllerConnected}, {"mouseControl", w.mouseControl},
      {"controllerCursorEnabled", w.controllerCursorEnabled},
      {"controllerCursor", w.controllerCursor ? tileJson(*w.controllerCursor) : json()},
      {"controllerGraphic", w.controllerGraphic
                                ? json({w.controllerGraphic->button, w.controllerGraphic->x,
                                        w.controllerGraphic->y, w.controllerGraphic->scale})
                                : json()},
      {"gold", gold}, {"factions", factions}, {"dictionary", dict},
      {"gameOver", w.gameOver}, {"multiplayerEnd", w.multiplayerEnd},
      {"winner", w.winner ? json(*w.winner) : json()},
  };
  return j;
}

World worldFrom(const json& j) {
  World w;
  w.width = wholeIn(j, "width", "world.", 1, kMaxMapSide);
  w.height = wholeIn(j, "height", "world.", 1, kMaxMapSide);
  w.platform = j.at("platform");
  w.scriptedAttackDamage = j.at("scriptedAttackDamage");
  *w.smoke = tilesFrom(j.at("smoke"));
  w.lastingSmoke = tilesFrom(j.at("lastingSmoke"));
  for (const auto& t : j.at("firedSmoke")) w.firedSmoke[tileFrom(t.at(0))] = t.at(1);
  int index = 0;
  int highest = -1;
  for (const auto& u : j.at("units")) {
    const std::string where = "world.units[" + std::to_string(index++) + "].";
    UnitRecordPtr r = unitFrom(u, w.smoke, where);
    if (!w.units.emplace(r->id, r).second) throw std::runtime_error(where + "id: unit " + std::to_string(r->id) + " twice");
    if (r->x < 0 || r->y < 0 || r->x >= w.width || r->y >= w.height)
      throw std::runtime_error(where + "x, y: " + std::to_string(r->x) + "," + std::to_string(r->y) +
                               " is off the " + std::to_string(w.width) + " by " + std::to_string(w.height) + " map");
    if (!detail::isKnownTemplate(r->templateId))
      throw std::runtime_error(where + "template: " + std::to_string(r->templateId) + " is no known template");
    highest = std::max(highest, r->id);
  }
  w.nextUnitId = wholeIn(j, "nextUnitId", "world.", 0, kIntMax);
  if (w.nextUnitId <= highest)
    throw std::runtime_error("world.nextUnitId: " + std::to_string(w.nextUnitId) + " is at or below unit " +
                             std::to_string(highest) + " (ids would be used again)");
  w.fogRevealed = tilesFrom(j.at("fog"));
  w.blackFogRevealed = tilesFrom(j.at("blackFog"));
  for (const auto& s : j.at("sandstorms"))
    w.sandstorms[s.at(0)] = Sandstorm{s.at(0), s.at(1), s.at(2), s.at(3), s.at(4), s.at(5)};
  w.nextSandstormId = j.at("nextSandstormId");
  w.turn = wholeIn(j, "turn", "world.", 0, kIntMax);
  w.round = wholeIn(j, "round", "world.", 0, kIntMax);
  if (w.round != w.turn / 2)
    throw std::runtime_error("world.round: " + std::to_string(w.round) + " is not turn " + std::to_string(w.turn) +
                             " / 2");
  w.started = j.at("started");
  w.aiCalculationEnabled = j.at("aiCalculation");
  for (const auto& m : j.at("missions")) {
    Mission x = recordFrom<Mission>(m, kMissionFields);
    w.missions[x.id] = x;
  }
  for (const auto& o : j.at("orders")) {
    Order x = recordFrom<Order>(o, kOrderFields);
    w.orders[x.squad].push_back(x);
  }
  w.nextOrderId = j.at("nextOrderId");
  for (const auto& p : j.at("aiAttackPriority")) w.aiAttackPriority[p.at(0)] = {p.at(1), p.at(2)};
  if (!j.at("subtitle").is_null()) w.subtitle = j.at("subtitle").get<std::string>();
  if (!j.at("subtitleHidesAt").is_null()) w.subtitleHidesAt = j.at("subtitleHidesAt").get<double>();
  w.cutscene = j.at("cutscene");
  w.camera = {j.at("camera").at(0), j.at("camera").at(1), j.at("camera").at(2)};
  for (const auto& m : j.at("markers")) w.markers[{m.at(0), m.at(1)}] = m.at(2);
  if (!j.at("finger").is_null()) w.finger = tileFrom(j.at("finger"));
  w.fingerScale = j.at("fingerScale");
  w.fingerClickInterval = j.at("fingerClickInterval");
  w.inputBlocked = j.at("inputBlocked");
  w.allTilesEnabled = j.at("allTilesEnabled");
  w.enabledTiles = tilesFrom(j.at("enabledTiles"));
  w.interactionButtons = buttonsFrom(j.at("interactionButtons"));
  w.allInteractionButtonsDisabled = j.at("allInteractionButtonsDisabled");
  w.activatedButtons = j.at("activatedButtons").get<std::set<int>>();
  w.switchButtons = j.at("switchButtons").get<std::set<int>>();
  w.endTurnButton = buttonFrom(j.at("endTurnButton"));
  w.abilityMenuEnabled = j.at("abilityMenuEnabled");
  w.abilityMenuOpen = j.at("abilityMenuOpen");
  w.abilityButtons = buttonsFrom(j.at("abilityButtons"));
  w.skipReplayDisabled = j.at("skipReplayDisabled");
  w.skipCutsceneDisabled = j.at("skipCutsceneDisabled");
  for (const auto& r : j.at("removedReinforcements"))
    w.removedReinforcements[r.at(0)] = r.at(1).get<std::set<int>>();
  w.controllerConnected = j.at("controllerConnected");
  w.mouseControl = j.at("mouseControl");
  w.controllerCursorEnabled = j.at("controllerCursorEnabled");
  if (!j.at("controllerCursor").is_null()) w.controllerCursor = tileFrom(j.at("controllerCursor"));
  if (const auto& g = j.at("controllerGraphic"); !g.is_null())
    w.controllerGraphic = World::ControllerGraphic{g.at(0), g.at(1), g.at(2), g.at(3)};
  for (const auto& g : j.at("gold")) w.gold[g.at(0)] = g.at(1).get<long long>();
  for (const auto& f : j.at("factions")) w.factions[f.at(0)] = f.at(1);
  for (const auto& d : j.at("dictionary")) w.dictionary[d.at(0).get<std::string>()] = dictFrom(d.at(1));
  w.gameOver = j.at("gameOver");
  w.multiplayerEnd = j.at("multiplayerEnd");
  if (!j.at("winner").is_null()) w.winner = j.at("winner").get<int>();
  return w;
}

// The file a save path names: relative ones lie in the save folder.
std::string fileOf(const detail::Engine& e, const std::string& path) {
  if (e.saveFolder.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(e.saveFolder) / path).string();
}
}  // namespace

Outcome Simulator::save(const std::string& path) {
  detail::Engine& e = *engine_;
  const int dropped = static_cast<int>(e.scheduler.waitingCount());
  json triggers = json::array();
  for (const Registration* r : e.triggers.all()) {
    triggers.push_back({{"kind", std::string(triggerKindName(r->kind))},
                        {"filters", std::vector<int>(r->filters.begin(), r->filters.begin() + r->filterCount)},
                        {"flag", r->hasFlag ? json(r->flag) : json()},
                        {"callback", r->callback},
                        {"id", r->triggerId}});
  }
  json areas = json::object();
  for (const auto& [id, tiles] : e.triggers.areas()) areas[id] = tilesJson(tiles);
  json scheduled = json::array();
  for (const ScheduledStart& s : e.scheduler.scheduled())
    scheduled.push_back({{"time", s.time}, {"seq", s.seq}, {"name", s.name}, {"origin", s.origin}});
  json turnCalls = json::array();
  for (const auto& [p, name] : e.turnCalls) turnCalls.push_back({p, name});
  json forms = json::array();
  for (const auto& [a, b] : e.forms) forms.push_back({a, b});
  std::ostringstream rng;
  rng << e.rng;
  json j = {{"format", kFormat},
            {"version", kVersion},
            {"map", e.mapName},
            {"clock", e.scheduler.now()},
            {"nextSeq", e.scheduler.nextSeq()},
            {"rng", rng.str()},
            {"world", worldJson(e.world)},
            {"triggers", triggers},
            {"areas", areas},
            {"scheduled", scheduled},
            {"turnCalls", turnCalls},
            {"forms", forms}};

  // Written beside the target and renamed, so a failed save leaves no half file.
  const std::string file = fileOf(e, path);
  const std::string temp = file + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return Outcome::failure("cannot write save file " + path);
    out << j.dump(1) << '\n';
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return Outcome::failure("cannot write save file " + path);
    }
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    std::remove(temp.c_str());
    return Outcome::failure("cannot write save file " + path);
  }
  e.record(JournalEntry::Kind::Event, "save " + path + " (" + std::to_string(dropped) + " waits dropped)");
  Outcome out;
  out.droppedWaits = dropped;
  return out;
}

Outcome Simulator::resume(const std::string& path) {
  detail::Engine& e = *engine_;
  auto refuse = [&](const std::string& why) {
    return Outcome::failure("cannot resume from " + path + ": " + why);
  };
  if (!e.factory) return refuse("no script is loaded");
  std::ifstream in(fileOf(e, path), std::ios::binary);
  if (!in) return refuse("cannot read the file");

  World world;
  std::vector<Registration> regs;
  std::map<std::string, std::set<Tile>> areas;
  std::vector<ScheduledStart> scheduled;
  std::vector<std::pair<int, std::string>> turnCalls;
  std::map<int, int> forms;
  std::mt19937 rng;
  double clock = 0;
  std::uint64_t nextSeq = 1;
  try {
    json j = json::parse(in);
    if (!j.is_object() || j.value("format", std::string()) != kFormat) return refuse("not a save game");
    if (j.at("version") != kVersion)
      return refuse("save format version " + j.at("version").dump() + ", this build reads " +
                    std::to_string(kVersion));
    const std::string map = j.at("map");
    if (map != e.mapName) return refuse("a save of map '" + map + "', not of '" + e.mapName + "'");
    world = worldFrom(j.at("world"));
    for (const auto& t : j.at("triggers")) {
      Registration r;
      if (!triggerKindByName(t.at("kind").get<std::string>(), r.kind))
        return refuse("unknown trigger kind '" + t.at("kind").get<std::string>() + "'");
      auto filters = t.at("filters").get<std::vector<int>>();
      if (filters.size() > kMaxFilters) return refuse("a trigger with too many filters");
      for (int f : filters) r.filters[r.filterCount++] = f;
      if (!t.at("flag").is_null()) {
        r.hasFlag = true;
        r.flag = t.at("flag");
      }
      r.callback = t.at("callback");
      r.triggerId = t.at("id");
      regs.push_back(std::move(r));
    }
    for (const auto& [id, tiles] : j.at("areas").items()) areas[id] = tilesFrom(tiles);
    for (const auto& s : j.at("scheduled"))
      scheduled.push_back({s.at("time"), s.at("seq"), s.at("name"), s.at("origin")});
    for (const auto& c : j.at("turnCalls")) turnCalls.emplace_back(c.at(0), c.at(1));
    for (const auto& f : j.at("forms")) forms[f.at(0)] = f.at(1);
    std::istringstream rs(j.at("rng").get<std::string>());
    rs >> rng;
    if (!rs) return refuse("a bad random state");
    clock = j.at("clock");
    if (!std::isfinite(clock) || clock < 0)
      return refuse("clock: " + j.at("clock").dump() + " is not a time of 0 or more");
    nextSeq = j.at("nextSeq");
  } catch (const std::exception& ex) {
    return refuse(ex.what());
  }

  std::unique_ptr<engine::MapScript> fresh = e.factory(interfaces());
  if (!fresh) return refuse("the map's script cannot be built");

  // Everything read: drop the old game's calls, then swap.
  const int dropped = static_cast<int>(e.scheduler.waitingCount());
  e.scheduler.dropAll();
  e.script = std::move(fresh);
  e.world = std::move(world);
  e.reindex();
  e.triggers.clear();
  for (auto& r : regs) {
    r.resolved = e.script->callbacks().find(r.callback);
    e.triggers.add(std::move(r));
  }
  for (const auto& [id, tiles] : areas) e.triggers.addAreaTiles(id, {tiles.begin(), tiles.end()});
  e.scheduler.restore(clock, scheduled, nextSeq);
  e.turnCalls = std::move(turnCalls);
  e.forms = std::move(forms);
  e.rng = rng;
  e.endTurnRequested = false;

  {

    e.record(JournalEntry::Kind::Event, "resume " + path + " (" + std::to_string(dropped) + " waits dropped)");
    ++e.eventDepth;
    e.fire(TriggerKind::GameResume, Probe{}, {});
    --e.eventDepth;
    e.afterEvent();
  }
  for (const auto& r : e.triggers.all())
    if (!r->resolved) e.error("resume: unknown callback '" + r->callback + "' of trigger '" + r->triggerId + "'");
  Outcome out;
  out.droppedWaits = dropped;
  return out;
}

}  // namespace sim
