// Save games: the whole state as JSON with a format version. A resume parses
// into fresh state and swaps it in only when everything has been read, so a
// bad file changes nothing.
#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <tuple>


#include "shared/constants.h"
#include "sim/engine.h"
#include "sim/files.h"
#include "sim/format.h"
#include "sim/save_reader.h"
#include "sim/save_writer.h"
#include "sim/simulator.h"

namespace sim {

namespace {


constexpr const char* kFormat = "mission-sim save";
// Resume takes exactly this number. Saves without otherForm, or with the random state as words,
// carry the same version and are told apart by their fields.
constexpr int kVersion = 1;

using save::Field;
using save::Writer;

constexpr int kIntMax = INT_MAX;

// A tile is an array of two, x then y. The map's size is not checked here, so a caller that needs
// a tile on the map has to test it.
Tile tileFrom(const Field& f) {
  f.sizeExactly(2);
  return {f[0].integer(), f[1].integer()};
}

// The hint at the end only saves time: tiles out of order are still sorted by the set, and a tile
// listed twice counts once.
std::set<Tile> tilesFrom(const Field& f) {
  std::set<Tile> out;
  // Written in order: each goes in at the end.
  f.forEach([&](const Field& t) { out.insert(out.end(), tileFrom(t)); });
  return out;
}

// The value becomes an object with one key naming its kind, such as "int" with 1 or "bool" with
// true, so that 1, 1.0 and true come back as the types they were. A new kind in DictValue needs a
// branch here and in dictFrom, because the last branch takes whatever is left for text and
// std::get throws on anything else.
void writeDict(Writer& w, const engine::DictValue& v) {
  const auto& s = v.storage();
  w.beginObject();
  if (auto* i = std::get_if<int>(&s)) w.field("int", *i);
  else if (auto* d = std::get_if<double>(&s)) w.field("number", *d);
  else if (auto* b = std::get_if<bool>(&s)) w.field("bool", *b);
  else if (auto* l = std::get_if<engine::IntList>(&s)) w.field("list", *l);
  else w.field("text", std::get<std::string>(s));
  w.endObject();
}
engine::DictValue dictFrom(const Field& f) {
  const std::vector<std::string_view> kinds = f.keys();
  // Exactly one key is required, since with two there would be no telling which kind is meant; an
  // empty object is refused too.
  if (kinds.size() != 1) f.refuse("expected one of int, number, bool, list or text");
  const std::string_view kind = kinds.front();
  if (kind == "int") return f.at("int").integer();
  if (kind == "number") return f.at("number").number();
  if (kind == "bool") return f.at("bool").boolean();
  if (kind == "list") return f.at("list").integers();
  if (kind == "text") return f.at("text").text();
  f.refuse("a value of no known kind '" + std::string(kind) + "' (int, number, bool, list or text)");
}

// The three flags have no names in the file, only places. buttonFrom reads them by the same
// places, so a change of order has to be made in both.
void writeButton(Writer& w, const ButtonState& b) { w.tuple(b.enabled, b.blocked, b.highlighted); }
ButtonState buttonFrom(const Field& f) {
  f.sizeExactly(3);
  return {f[0].boolean(), f[1].boolean(), f[2].boolean()};
}
void writeButtons(Writer& w, const std::map<int, ButtonState>& m) {
  w.beginArray();
  for (const auto& [id, b] : m) {
    // Each button is a nested array, its id and then its three flags; the endArray below closes
    // what beginLine opened.
    w.beginLine();
    w.value(id);
    writeButton(w, b);
    w.endArray();
  }
  w.endArray();
}
std::map<int, ButtonState> buttonsFrom(const Field& f) {
  std::map<int, ButtonState> out;
  f.forEach([&](const Field& e) {
    e.sizeExactly(2);
    // An id listed twice is not refused: the later entry replaces the earlier one.
    out[e[0].integer()] = buttonFrom(e[1]);
  });
  return out;
}

// Records saved as objects: one table of (key, member, range) per record
// serves both writing and reading, so the two cannot drift apart. The range
// bounds whole numbers (and the elements of lists of them); numbers must be
// finite, texts and flags of their kind.
template <class T, class M>
struct Member {
  const char* key;
  M T::*member;
  long long low, high;
};
template <class T, class M>
constexpr Member<T, M> member(const char* key, M T::*m, long long low = INT_MIN, long long high = INT_MAX) {
  return {key, m, low, high};
}

// The type of the record's member picks the overload, so the tables need no column for it. A
// member of a new type needs an overload here before it can stand in a table.
void readInto(const Field& f, int& out, long long low, long long high) { out = f.integer(low, high); }
// The range is taken only to give all overloads one shape for readRecord; it does not limit
// numbers, flags or texts.
void readInto(const Field& f, double& out, long long, long long) { out = f.number(); }
void readInto(const Field& f, bool& out, long long, long long) { out = f.boolean(); }
void readInto(const Field& f, std::string& out, long long, long long) { out = f.text(); }
void readInto(const Field& f, std::vector<int>& out, long long low, long long high) { out = f.integers(low, high); }
void readInto(const Field& f, std::set<int>& out, long long low, long long high) {
  const std::vector<int> v = f.integers(low, high);
  // A number listed twice is merged without a refusal.
  out = std::set<int>(v.begin(), v.end());
}

// The record's fields, inside an object the caller opens and closes.
template <class T, class Fields>
void writeFields(Writer& w, const T& record, const Fields& fields) {
  // The fold over the comma runs from left to right, so fields come out in the order of the table.
  std::apply([&](const auto&... f) { (w.field(f.key, record.*(f.member)), ...); }, fields);
}
template <class T, class Fields>
void writeRecord(Writer& w, const T& record, const Fields& fields) {
  w.beginObject();
  writeFields(w, record, fields);
  w.endObject();
}
template <class T, class Fields>
void readRecord(const Field& f, T& record, const Fields& fields) {
  // Reads in the order of the table and leaves by an exception at the first field that does not
  // fit, with the record half filled; callers must then discard it. Keys the table does not name
  // are not looked at.
  std::apply([&](const auto&... m) { (readInto(f.at(m.key), record.*(m.member), m.low, m.high), ...); }, fields);
}

// A unit's tile is checked against the map once the map is known.
const auto kUnitFields = std::make_tuple(
    member("id", &UnitRecord::id, 0, kIntMax - 1), member("template", &UnitRecord::templateId),
    member("player", &UnitRecord::player, 0, 1), member("squad", &UnitRecord::squad, 0, kIntMax),
    member("x", &UnitRecord::x, 0, kMaxMapSide - 1), member("y", &UnitRecord::y, 0, kMaxMapSide - 1),
    member("health", &UnitRecord::health), member("fuel", &UnitRecord::fuel), member("ammo", &UnitRecord::ammo),
    member("supply", &UnitRecord::supply), member("ap", &UnitRecord::actionPoints),
    member("apRefill", &UnitRecord::refillActionPoints), member("attacksPerTurn", &UnitRecord::attacksPerTurn),
    member("attacksLeft", &UnitRecord::attacksLeft), member("hidden", &UnitRecord::hidden),
    member("entrenched", &UnitRecord::entrenched), member("attackable", &UnitRecord::attackable),
    member("capturable", &UnitRecord::capturable), member("counterAttack", &UnitRecord::counterAttack),
    member("retained", &UnitRecord::retained), member("camouflaged", &UnitRecord::camouflaged),
    member("mine", &UnitRecord::mine), member("onMap", &UnitRecord::onMap),
    member("carrier", &UnitRecord::carrier, -1, kIntMax - 1), member("cargo", &UnitRecord::cargo, 0, kIntMax - 1),
    member("otherForm", &UnitRecord::otherForm, -1, kIntMax));

// Status has to lie between NOT_STARTED and ACCOMPLISHED and popups at 0 or above; the other
// members have no narrower range. That two missions do not share an id is checked in worldFrom,
// not here.
const auto kMissionFields = std::make_tuple(
    member("id", &Mission::id), member("primary", &Mission::primary), member("text", &Mission::textKey),
    member("forFaction", &Mission::forFaction),
    member("status", &Mission::status, MissionStatus::NOT_STARTED, MissionStatus::ACCOMPLISHED),
    member("progress", &Mission::progress), member("max", &Mission::maximum),
    member("xp", &Mission::experience), member("infinite", &Mission::infiniteCount),
    member("reverse", &Mission::reverseCount), member("popups", &Mission::popupsShown, 0, kIntMax));

// The id stops one short of INT_MAX so that nextOrderId, which must be greater, still fits an int:
// order 2147483646 needs 2147483647. The squad is stored in each order because the file holds one
// flat list.
const auto kOrderFields = std::make_tuple(
    member("id", &Order::id, 0, kIntMax - 1), member("squad", &Order::squad), member("x", &Order::x),
    member("y", &Order::y), member("target", &Order::targetUnit), member("radius", &Order::radius),
    member("order", &Order::aiOrder), member("flags", &Order::flags),
    member("preventCapture", &Order::preventCaptureUnitCount));

// disabledComponents stands outside the table because its elements are pairs, for which there is
// no readInto. It is therefore written by hand here and read by hand in unitFrom, and the two must
// be kept in step.
void writeUnit(Writer& w, const UnitRecord& u) {
  w.beginObject();
  writeFields(w, u, kUnitFields);
  w.field("disabledComponents", u.disabledComponents);
  w.endObject();
}

// A template a unit may be of: known, and a mine template only for a mine.
bool templateFits(int templateId, bool mine) {
  // The first test guards the second: whether a template is a mine is asked only of known ones.
  return detail::isKnownTemplate(templateId) && detail::isMineTemplate(templateId) == mine;
}

// Makes the tests of templateFits again, one by one, so that the refusal can say which of them
// failed. It returns quietly when the template fits.
void checkTemplate(const Field& f, int templateId, bool mine) {
  if (!detail::isKnownTemplate(templateId)) f.refuse(std::to_string(templateId) + " is no known template");
  if (detail::isMineTemplate(templateId) != mine) {
    f.refuse(std::to_string(templateId) + (mine ? " is no mine template, on a mine" : " is a mine template, on a unit"));
  }
}

// Builds one unit and checks what can be told from it alone; its tile, carrier and cargo wait for
// checkUnits, when the map and the other units are known. Each unit is given the same smoke set,
// the one the World owns, so a change to that set is seen by them all.
UnitRecordPtr unitFrom(const Field& f, const std::shared_ptr<std::set<Tile>>& smoke) {
  auto u = std::make_shared<UnitRecord>();
  // Saves of older builds have no otherForm: none was switched.
  std::apply([&](const auto&... m) {
    ((std::string_view(m.key) == "otherForm" && !f.has(m.key)
          ? void()
          : readInto(f.at(m.key), (*u).*(m.member), m.low, m.high)),
     ...);
  }, kUnitFields);
  // Fields looked up again only to name them in a refusal.
  if (!templateFits(u->templateId, u->mine)) checkTemplate(f.at("template"), u->templateId, u->mine);
  // -1 means the unit has no other form. A form is tested as a template that is no mine, whatever
  // the unit itself is.
  if (u->otherForm >= 0 && !templateFits(u->otherForm, false)) checkTemplate(f.at("otherForm"), u->otherForm, false);
  f.at("disabledComponents").forEach([&](const Field& c) {
    c.sizeExactly(2);
    u->disabledComponents.insert({c[0].integer(), c[1].integer()});
  });
  u->smoke = smoke;
  return u;
}

// What ties the units together: one unit a tile on each layer, and carriers
// and cargo that name each other (a unit inside another is off the map).
void checkUnits(const Field& units, const World& w, const std::vector<int>& idAt) {
  // The mine flag is part of the key, so a mine and a unit may share a tile, but two mines or two
  // other units may not.
  std::map<std::tuple<bool, int, int>, int> onTile;
  for (std::size_t i = 0; i < idAt.size(); ++i) {
    // units[i] and idAt[i] belong together because worldFrom filled idAt in file order, while
    // w.units is sorted by id. This is what lets a refusal name the right place in the file.
    const Field f = units[i];
    const UnitRecord& u = *w.units.at(idAt[i]);
    // Only the upper bounds are tested, since kUnitFields has already refused negative tiles. On a
    // map 20 wide the last valid x is 19. Units inside a carrier must have a tile on the map too.
    if (u.x >= w.width || u.y >= w.height) {
      throw save::Refusal(f.path() + ".x, y: " + std::to_string(u.x) + "," + std::to_string(u.y) + " is off the " +
                          std::to_string(w.width) + " by " + std::to_string(w.height) + " map");
    }
    if (u.onMap) {
      auto [it, fresh] = onTile.emplace(std::tuple(u.mine, u.x, u.y), u.id);
      if (!fresh) {
        throw save::Refusal(f.path() + ".x, y: unit " + std::to_string(u.id) + " stands on " + std::to_string(u.x) +
                            "," + std::to_string(u.y) + " with unit " + std::to_string(it->second));
      }
    }
    // For a unit inside another, the carrier must exist before its cargo can be looked at, so the
    // order of these tests matters. The code after a refuse call relies on it not returning.
    if (u.carrier >= 0) {
      const Field c = f.at("carrier");
      auto it = w.units.find(u.carrier);
      if (u.carrier == u.id) c.refuse("unit " + std::to_string(u.id) + " is inside itself");
      if (it == w.units.end()) c.refuse("names no unit: " + std::to_string(u.carrier));
      if (u.onMap) f.at("onMap").refuse("unit " + std::to_string(u.id) + " is inside unit " + std::to_string(u.carrier));
      const std::vector<int>& held = it->second->cargo;
      // The link must hold from both ends: if unit 7 names carrier 3, then 7 must be in the cargo
      // of 3. The loop below tests the other direction.
      if (std::find(held.begin(), held.end(), u.id) == held.end())
        c.refuse("unit " + std::to_string(u.carrier) + " does not carry unit " + std::to_string(u.id));
    } else if (!u.onMap) {
      f.at("onMap").refuse("unit " + std::to_string(u.id) + " is neither on the map nor inside a unit");
    }
    // Catches a unit listed twice in one cargo. One listed by two carriers is caught by the
    // carrier test below, as it can name only one of them.
    std::set<int> seen;
    for (std::size_t k = 0; k < u.cargo.size(); ++k) {
      const int id = u.cargo[k];
      const Field c = f.at("cargo")[k];
      if (id == u.id) c.refuse("unit " + std::to_string(u.id) + " carries itself");
      auto it = w.units.find(id);
      if (it == w.units.end()) c.refuse("names no unit: " + std::to_string(id));
      if (!seen.insert(id).second) c.refuse("unit " + std::to_string(id) + " twice");
      if (it->second->carrier != u.id)
        c.refuse("unit " + std::to_string(id) + " is not inside unit " + std::to_string(u.id));
      if (u.mine) c.refuse("a mine carries nothing");
    }
  }
  // Carriers inside their own cargo would leave a ring of units off the map.
  for (std::size_t i = 0; i < idAt.size(); ++i) {
    int at = idAt[i];
    // Follows the carriers upwards; a chain without a ring ends at -1 within as many steps as
    // there are units. Units 5 and 8 carrying each other pass all the tests above, but here the
    // walk goes 5, 8, 5, 8 and is refused at step 3, which is more than 2 units.
    for (std::size_t steps = 0; at >= 0; ++steps) {
      if (steps > idAt.size()) units[i].at("carrier").refuse("unit " + std::to_string(idAt[i]) + " is inside a ring of carriers");
      // The lookup cannot miss: the loop above has refused carriers that name no unit.
      at = w.units.at(at)->carrier;
    }
  }
}

// Writes the keys that worldFrom looks up by name. Each key read there without a test must be
// written here, or the save cannot be resumed; the order of the keys is free, but the order inside
// a tuple is not.
void writeWorld(Writer& o, const World& w) {
  o.beginObject();
  o.field("width", w.width);
  o.field("height", w.height);
  o.field("platform", w.platform);
  o.field("scriptedAttackDamage", w.scriptedAttackDamage);
  o.key("units");
  o.beginArray();
  // Units no longer alive are left out and do not come back on resume.
  for (const auto& [id, u] : w.units)
    if (u->alive) writeUnit(o, *u);
  o.endArray();
  o.field("nextUnitId", w.nextUnitId);
  // The set is written once, for the world; units hold only a pointer to it and unitFrom ties them
  // to it again.
  o.field("smoke", *w.smoke);
  o.field("lastingSmoke", w.lastingSmoke);
  o.key("firedSmoke");
  o.beginArray();
  for (const auto& [t, p] : w.firedSmoke) o.tuple(t, p);
  o.endArray();
  o.field("fog", w.fogRevealed);
  o.field("blackFog", w.blackFogRevealed);
  o.key("sandstorms");
  o.beginArray();
  for (const auto& [id, s] : w.sandstorms) o.tuple(s.id, s.x, s.y, s.radius, s.flag1, s.flag2);
  o.endArray();
  o.field("nextSandstormId", w.nextSandstormId);
  o.field("turn", w.turn);
  o.field("round", w.round);
  o.field("started", w.started);
  o.field("aiCalculation", w.aiCalculationEnabled);
  o.key("missions");
  o.beginArray();
  for (const auto& [id, m] : w.missions) writeRecord(o, m, kMissionFields);
  o.endArray();
  o.key("orders");
  o.beginArray();
  // The lists of all squads are joined into one. On reading, each order goes back to the list of
  // its own squad member, and the order within a squad is kept.
  for (const auto& [squad, list] : w.orders)
    for (const Order& order : list) writeRecord(o, order, kOrderFields);
  o.endArray();
  o.field("nextOrderId", w.nextOrderId);
  o.key("aiAttackPriority");
  o.beginArray();
  for (const auto& [t, p] : w.aiAttackPriority) o.tuple(t, p.first, p.second);
  o.endArray();
  o.field("subtitle", w.subtitle);
  o.field("subtitleHidesAt", w.subtitleHidesAt);
  o.field("cutscene", w.cutscene);
  o.key("camera");
  o.tuple(w.camera.x, w.camera.y, w.camera.zoom);
  o.key("markers");
  o.beginArray();
  // The tile is spread out, giving x, y and scale in one array of three, unlike firedSmoke, where
  // the tile is an array within the pair.
  for (const auto& [t, scale] : w.markers) o.tuple(t.first, t.second, scale);
  o.endArray();
  o.field("finger", w.finger);
  o.field("fingerScale", w.fingerScale);
  o.field("fingerClickInterval", w.fingerClickInterval);
  o.field("inputBlocked", w.inputBlocked);
  o.field("allTilesEnabled", w.allTilesEnabled);
  o.field("enabledTiles", w.enabledTiles);
  o.key("interactionButtons");
  writeButtons(o, w.interactionButtons);
  o.field("allInteractionButtonsDisabled", w.allInteractionButtonsDisabled);
  o.field("activatedButtons", w.activatedButtons);
  o.field("switchButtons", w.switchButtons);
  o.key("endTurnButton");
  writeButton(o, w.endTurnButton);
  o.field("abilityMenuEnabled", w.abilityMenuEnabled);
  o.field("abilityMenuOpen", w.abilityMenuOpen);
  o.key("abilityButtons");
  writeButtons(o, w.abilityButtons);
  o.field("skipReplayDisabled", w.skipReplayDisabled);
  o.field("skipCutsceneDisabled", w.skipCutsceneDisabled);
  o.key("removedReinforcements");
  o.beginArray();
  for (const auto& [b, ts] : w.removedReinforcements) o.tuple(b, ts);
  o.endArray();
  o.field("controllerConnected", w.controllerConnected);
  o.field("mouseControl", w.mouseControl);
  o.field("controllerCursorEnabled", w.controllerCursorEnabled);
  o.field("controllerCursor", w.controllerCursor);
  o.key("controllerGraphic");
  // Null stands for no graphic, so the key is there either way and worldFrom can insist on it.
  if (const auto& g = w.controllerGraphic) o.tuple(g->button, g->x, g->y, g->scale);
  else o.value(nullptr);
  o.key("gold");
  o.beginArray();
  for (const auto& [p, g] : w.gold) o.tuple(p, g);
  o.endArray();
  o.key("factions");
  o.beginArray();
  for (const auto& [p, f] : w.factions) o.tuple(p, f);
  o.endArray();
  o.key("dictionary");
  o.beginArray();
  for (const auto& [k, v] : w.dictionary) {
    o.beginArray();
    o.value(k);
    writeDict(o, v);
    o.endArray();
  }
  o.endArray();
  o.field("gameOver", w.gameOver);
  o.field("multiplayerEnd", w.multiplayerEnd);
  o.field("winner", w.winner);
  o.endObject();
}

// Reads the world in an order its checks depend on: the map's size and the smoke before the units,
// and each next number before the things it is compared with. It leaves by an exception at the
// first thing that does not fit, and the half-read World goes with it.
World worldFrom(const Field& j) {
  World w;
  w.width = j.at("width").integer(1, kMaxMapSide);
  w.height = j.at("height").integer(1, kMaxMapSide);
  w.platform = j.at("platform").text();
  w.scriptedAttackDamage = j.at("scriptedAttackDamage").number();
  *w.smoke = tilesFrom(j.at("smoke"));
  w.lastingSmoke = tilesFrom(j.at("lastingSmoke"));
  j.at("firedSmoke").forEach([&](const Field& t) {
    t.sizeExactly(2);
    // The second value must be 0 or 1. A tile listed twice keeps the later value.
    w.firedSmoke[tileFrom(t[0])] = t[1].integer(0, 1);
  });
  const Field units = j.at("units");
  std::vector<int> idAt;
  // Starts below the lowest id, so that with no units at all a nextUnitId of 0 passes.
  int highest = -1;
  units.forEach([&](const Field& f) {
    UnitRecordPtr r = unitFrom(f, w.smoke);
    // emplace leaves the first unit in place when the id is taken, which shows up here as a
    // refusal and not as a unit silently lost.
    if (!w.units.emplace(r->id, r).second) f.at("id").refuse("unit " + std::to_string(r->id) + " twice");
    idAt.push_back(r->id);
    highest = std::max(highest, r->id);
  });
  // Runs once all units are read, because a carrier may come later in the list than its cargo.
  checkUnits(units, w, idAt);
  w.nextUnitId = j.at("nextUnitId").integer(0, kIntMax);
  // With 12 as the highest id, nextUnitId must be 13 or more.
  if (w.nextUnitId <= highest) {
    j.at("nextUnitId").refuse(std::to_string(w.nextUnitId) + " is at or below unit " + std::to_string(highest) +
                              " (ids would be used again)");
  }
  w.fogRevealed = tilesFrom(j.at("fog"));
  w.blackFogRevealed = tilesFrom(j.at("blackFog"));
  // Read before the storms, since each of them is compared with it.
  w.nextSandstormId = j.at("nextSandstormId").integer(1, kIntMax);
  j.at("sandstorms").forEach([&](const Field& f) {
    f.sizeExactly(6);
    // The places are those writeWorld uses: id, x, y, radius, then the two flags. The id stops at
    // INT_MAX - 1 so that the next number can still be greater.
    const Sandstorm s{f[0].integer(1, kIntMax - 1), f[1].integer(), f[2].integer(), f[3].integer(),
                      f[4].boolean(), f[5].boolean()};
    if (s.id >= w.nextSandstormId) {
      f[0].refuse(std::to_string(s.id) + " is at or above nextSandstormId " + std::to_string(w.nextSandstormId) +
                  " (numbers would be given again)");
    }
    if (!w.sandstorms.emplace(s.id, s).second) f[0].refuse("sandstorm " + std::to_string(s.id) + " twice");
  });
  w.turn = j.at("turn").integer(0, kIntMax);
  w.round = j.at("round").integer(0, kIntMax);
  // The round is stored although it follows from the turn, so the two must agree: turns 6 and 7
  // both belong to round 3.
  if (w.round != w.turn / 2) {
    j.at("round").refuse(std::to_string(w.round) + " is not turn " + std::to_string(w.turn) + " / 2");
  }
  w.started = j.at("started").boolean();
  w.aiCalculationEnabled = j.at("aiCalculation").boolean();
  j.at("missions").forEach([&](const Field& f) {
    Mission m;
    readRecord(f, m, kMissionFields);
    if (!w.missions.emplace(m.id, m).second) f.at("id").refuse("mission " + std::to_string(m.id) + " twice");
  });
  // Order ids are given from nextOrderId up: one at or above it would come again.
  w.nextOrderId = j.at("nextOrderId").integer(0, kIntMax);
  // Orders are kept by squad, so the same id in two squads would not collide in the map; this set
  // covers all squads together.
  std::set<int> orderIds;
  j.at("orders").forEach([&](const Field& f) {
    Order o;
    readRecord(f, o, kOrderFields);
    if (o.id >= w.nextOrderId) {
      f.at("id").refuse(std::to_string(o.id) + " is at or above nextOrderId " + std::to_string(w.nextOrderId) +
                        " (ids would be used again)");
    }
    if (!orderIds.insert(o.id).second) f.at("id").refuse("order " + std::to_string(o.id) + " twice");
    // Appending keeps the orders of a squad in the sequence the file has them.
    w.orders[o.squad].push_back(o);
  });
  j.at("aiAttackPriority").forEach([&](const Field& f) {
    f.sizeExactly(3);
    w.aiAttackPriority[f[0].integer()] = {f[1].integer(), f[2].boolean()};
  });
  // The key must be there even when there is no subtitle: null then leaves the member unset. The
  // same goes for the other values tested with isNull.
  if (!j.at("subtitle").isNull()) w.subtitle = j.at("subtitle").text();
  if (!j.at("subtitleHidesAt").isNull()) w.subtitleHidesAt = j.at("subtitleHidesAt").number(0);
  w.cutscene = j.at("cutscene").boolean();
  const Field camera = j.at("camera");
  camera.sizeExactly(3);
  w.camera = {camera[0].integer(), camera[1].integer(), camera[2].number()};
  j.at("markers").forEach([&](const Field& f) {
    f.sizeExactly(3);
    w.markers[{f[0].integer(), f[1].integer()}] = f[2].number();
  });
  if (!j.at("finger").isNull()) w.finger = tileFrom(j.at("finger"));
  w.fingerScale = j.at("fingerScale").number();
  w.fingerClickInterval = j.at("fingerClickInterval").number();
  w.inputBlocked = j.at("inputBlocked").boolean();
  w.allTilesEnabled = j.at("allTilesEnabled").boolean();
  w.enabledTiles = tilesFrom(j.at("enabledTiles"));
  w.interactionButtons = buttonsFrom(j.at("interactionButtons"));
  w.allInteractionButtonsDisabled = j.at("allInteractionButtonsDisabled").boolean();
  // Goes through readInto so that the member's own type decides how the list is stored.
  readInto(j.at("activatedButtons"), w.activatedButtons, INT_MIN, INT_MAX);
  readInto(j.at("switchButtons"), w.switchButtons, INT_MIN, INT_MAX);
  w.endTurnButton = buttonFrom(j.at("endTurnButton"));
  w.abilityMenuEnabled = j.at("abilityMenuEnabled").boolean();
  w.abilityMenuOpen = j.at("abilityMenuOpen").boolean();
  w.abilityButtons = buttonsFrom(j.at("abilityButtons"));
  w.skipReplayDisabled = j.at("skipReplayDisabled").boolean();
  w.skipCutsceneDisabled = j.at("skipCutsceneDisabled").boolean();
  j.at("removedReinforcements").forEach([&](const Field& f) {
    f.sizeExactly(2);
    // Indexing the map creates the entry, so one with an empty list is restored as well.
    readInto(f[1], w.removedReinforcements[f[0].integer()], INT_MIN, INT_MAX);
  });
  w.controllerConnected = j.at("controllerConnected").boolean();
  w.mouseControl = j.at("mouseControl").boolean();
  w.controllerCursorEnabled = j.at("controllerCursorEnabled").boolean();
  if (!j.at("controllerCursor").isNull()) w.controllerCursor = tileFrom(j.at("controllerCursor"));
  if (const Field g = j.at("controllerGraphic"); !g.isNull()) {
    g.sizeExactly(4);
    w.controllerGraphic = World::ControllerGraphic{g[0].integer(), g[1].integer(), g[2].integer(), g[3].number()};
  }
  j.at("gold").forEach([&](const Field& f) {
    f.sizeExactly(2);
    // Gold may use the whole range of long long, where most other whole numbers here are read as
    // int.
    w.gold[f[0].integer()] = f[1].wholeNumber(LLONG_MIN, LLONG_MAX);
  });
  j.at("factions").forEach([&](const Field& f) {
    f.sizeExactly(2);
    w.factions[f[0].integer()] = f[1].integer();
  });
  j.at("dictionary").forEach([&](const Field& f) {
    f.sizeExactly(2);
    w.dictionary[f[0].text()] = dictFrom(f[1]);
  });
  w.gameOver = j.at("gameOver").boolean();
  w.multiplayerEnd = j.at("multiplayerEnd").boolean();
  if (!j.at("winner").isNull()) w.winner = j.at("winner").integer();
  return w;
}

// How many filters a registration of the kind takes (the engine's add... calls).
int filterCount(TriggerKind kind) {
  using K = TriggerKind;
  // Resume demands exactly this many filters, so the numbers must agree with what a registration
  // of the kind stores. A new kind without a case falls to 3, and if it registers another number,
  // its saves are refused.
  switch (kind) {
    case K::GameResume: case K::AiCalculation: case K::DefendHelp: return 0;
    case K::SquadDestroyed: case K::PlayerSquadDestroyed: case K::UnitPurchased: case K::MineDisarmed:
    case K::ControllerButtonReleased: return 1;
    case K::UnitCreated: case K::ControllerSelectedTile: return 2;
    case K::ButtonSelected: case K::ButtonDeselected: case K::Airstrike: case K::Radar: return 4;
    case K::EnterTile: case K::DropUnit: case K::Smoke: return 5;
    default: return 3;  // player, template, instance; turn kinds; tile and player
  }
}

// The file a save path names: relative ones lie in the save folder.
std::string fileOf(const detail::Engine& e, const std::string& path) {
  // With no save folder set, a relative path is left to the process's working directory.
  if (e.saveFolder.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(e.saveFolder) / path).string();
}
}  // namespace

// The text is needed only until it is on disk, so it stays local to this call.
Outcome Simulator::save(const std::string& path) {
  std::string text;
  return saveGame(path, text, true);
}

// Touches no file; the name serves only the journal line and the messages.
Outcome Simulator::saveToText(const std::string& name, std::string& text) { return saveGame(name, text, false); }

// Builds the whole text in memory, then checks it, then writes it if a file is wanted, and records
// the event last. After a refusal `text` may still hold what was built, so callers must go by the
// Outcome.
Outcome Simulator::saveGame(const std::string& path, std::string& text, bool toFile) {
  detail::Engine& e = *engine_;
  // Calls in the middle of a wait are not put into the save, only counted. The running game keeps
  // them; a game resumed from this save will lack them.
  const int dropped = static_cast<int>(e.scheduler.waitingCount());
  text.clear();
  Writer o(text);
  o.beginObject();
  o.field("format", kFormat);
  o.field("version", kVersion);
  o.field("map", e.mapName);
  o.field("clock", e.scheduler.now());
  o.field("nextSeq", static_cast<unsigned long long>(e.scheduler.nextSeq()));
  // Up to 1048576 draws since a known seed are saved as two numbers; otherwise the generator's
  // words are saved as text. Resume tells the two apart by whether the field is a text.
  if (e.rng.compact()) {
    o.key("rng");
    o.beginObject();
    o.field("seed", static_cast<unsigned long long>(e.rng.seedValue()));
    o.field("draws", static_cast<unsigned long long>(e.rng.draws()));
    o.endObject();
  } else {
    o.field("rng", e.rng.words());
  }
  o.key("world");
  writeWorld(o, e.world);
  o.key("triggers");
  o.beginArray();
  for (const Registration* r : e.triggers.all()) {
    o.beginObject();
    o.field("kind", triggerKindName(r->kind));
    o.key("filters");
    o.beginLine();
    // Only the filters in use are written, since resume compares their number with filterCount.
    for (int i = 0; i < r->filterCount; ++i) o.value(r->filters[static_cast<std::size_t>(i)]);
    o.endArray();
    o.key("flag");
    // Null means the registration has no flag, which is not the same as a flag of false.
    if (r->hasFlag) o.value(r->flag);
    else o.value(nullptr);
    // The callback is saved by name; resume looks the name up in the new script.
    o.field("callback", r->callback);
    o.field("id", r->triggerId);
    o.endObject();
  }
  o.endArray();
  o.key("areas");
  o.beginObject();
  const std::map<std::string, std::set<Tile>> areas = e.triggers.areas();
  for (const auto& [id, tiles] : areas) o.field(id, tiles);
  o.endObject();
  o.key("scheduled");
  o.beginArray();
  // Calls that have not started yet are plain data, a time, a number, a name and an origin, and so
  // can be saved where waiting ones cannot.
  for (const ScheduledStart& s : e.scheduler.scheduled()) {
    o.beginObject();
    o.field("time", s.time);
    o.field("seq", static_cast<unsigned long long>(s.seq));
    o.field("name", s.name);
    o.field("origin", s.origin);
    o.endObject();
  }
  o.endArray();
  o.key("turnCalls");
  o.beginArray();
  for (const auto& [p, name] : e.turnCalls) o.tuple(p, name);
  o.endArray();
  o.key("forms");
  o.beginArray();
  for (const auto& [a, b] : e.forms) o.tuple(a, b);
  o.endArray();
  o.endObject();
  text += '\n';

  // A save that could not be resumed is not written.
  auto refuse = [&](const std::string& why) { return Outcome::failure("cannot write save file " + path + ": " + why); };
  // The reader takes finite numbers only, so a NaN or an infinity anywhere in the state makes the
  // save fail here and not at the next resume.
  if (!o.nonFinite().empty()) return refuse(o.nonFinite() + " is not a finite number");
  // The same limit holds on reading. The size in the message is rounded down to whole MiB, so the
  // two figures in it can be equal.
  if (text.size() > kMaxSaveBytes) {
    return refuse("the game takes " + std::to_string(text.size() >> 20) + " MiB, more than the " +
                  std::to_string(kMaxSaveBytes >> 20) + " MiB a save holds");
  }
  // Written beside the target and renamed, so a failed save leaves no half file.
  if (toFile) {
    // An empty answer means the file was written; anything else is the reason it was not.
    if (std::string why = files::writeRegular(fileOf(e, path), text); !why.empty()) return refuse(why);
  }
  // Recorded only once the save has succeeded, so a refused save leaves no line in the journal.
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
  // Asked before the file is opened, so a missing script is reported ahead of a missing file.
  // resumeGame asks again because resumeFromText does not come this way.
  if (!e.factory) return refuse("no script is loaded");
  std::string text;
  if (std::string why = files::readRegular(fileOf(e, path), kMaxSaveBytes, text); !why.empty()) return refuse(why);
  return resumeGame(path, text);
}

Outcome Simulator::resumeFromText(const std::string& name, std::string_view text) {
  // The file route has this limit in readRegular; a text handed over directly has to be measured
  // here.
  if (text.size() > kMaxSaveBytes) {
    return Outcome::failure("cannot resume from " + name + ": it is larger than " +
                            std::to_string(kMaxSaveBytes >> 20) + " MiB, the most that is read");
  }
  return resumeGame(name, text);
}

// Works in two halves. The first reads everything into locals, checks it and builds a new script,
// and may refuse at any point with the running game still in place. The second replaces the
// engine's state piece by piece and has no refusal in it, so a new check belongs in the first
// half.
Outcome Simulator::resumeGame(const std::string& path, std::string_view text) {
  detail::Engine& e = *engine_;
  auto refuse = [&](const std::string& why) {
    return Outcome::failure("cannot resume from " + path + ": " + why);
  };
  if (!e.factory) return refuse("no script is loaded");

  World world;
  std::vector<Registration> regs;
  std::map<std::string, std::set<Tile>> areas;
  std::vector<ScheduledStart> scheduled;
  std::vector<std::pair<int, std::string>> turnCalls;
  std::map<int, int> forms;
  RandomSource rng;
  double clock = 0;
  std::uint64_t nextSeq = 1;
  {
    // Kept from one resume to the next on this thread: parsing then allocates
    // little. Its fields are read only in this block, before the game's
    // callbacks run (they may resume again).
    thread_local save::Document document;
    if (std::string why = document.parse(text); !why.empty()) return refuse("not a well-formed save file: " + why);
    try {
      const Field j = document.root();
      // Tested step by step so that any other well-formed JSON gets this plain answer and not a
      // complaint about one field.
      if (!j.has("format") || !j.at("format").isText() || j.at("format").text() != kFormat) {
        return refuse("not a save game");
      }
      const Field version = j.at("version");  // refused, naming it, when missing
      // The version is read over the full range of long long, so that a huge number is reported as
      // a version this build does not read. A text or a fraction is shown as "of no number".
      if (!version.isWhole() || version.wholeNumber(LLONG_MIN, LLONG_MAX) != kVersion) {
        const std::string shown =
            version.isWhole() ? std::to_string(version.wholeNumber(LLONG_MIN, LLONG_MAX)) : "of no number";
        return refuse("save format version " + shown + ", this build reads " + std::to_string(kVersion));
      }
      const std::string map = j.at("map").text();
      // Callbacks and areas belong to the loaded map's script, so this is settled before the world
      // is read.
      if (map != e.mapName) return refuse("a save of map '" + map + "', not of '" + e.mapName + "'");
      world = worldFrom(j.at("world"));
      j.at("triggers").forEach([&](const Field& t) {
        Registration r;
        const std::string kind = t.at("kind").text();
        // The kind has to be known first, as it decides how many filters must follow.
        if (!triggerKindByName(kind, r.kind)) t.at("kind").refuse("unknown trigger kind '" + kind + "'");
        const Field filters = t.at("filters");
        filters.sizeExactly(static_cast<std::size_t>(filterCount(r.kind)));
        // sizeExactly has already fixed the count, which is 5 at most, so the index cannot run
        // past that.
        for (int f : filters.integers()) r.filters[static_cast<std::size_t>(r.filterCount++)] = f;
        if (const Field flag = t.at("flag"); !flag.isNull()) {
          r.hasFlag = true;
          r.flag = flag.boolean();
        }
        r.callback = t.at("callback").text();
        r.triggerId = t.at("id").text();
        regs.push_back(std::move(r));
      });
      const Field areaField = j.at("areas");
      for (std::string_view id : areaField.keys()) areas[std::string(id)] = tilesFrom(areaField.at(id));
      // Sequence numbers order the pending calls and are given from nextSeq up.
      nextSeq = j.at("nextSeq").count(1, std::uint64_t{1} << 62);
      std::set<std::uint64_t> seqs;
      j.at("scheduled").forEach([&](const Field& s) {
        ScheduledStart start;
        start.time = s.at("time").number(0);
        start.seq = s.at("seq").count(1, std::uint64_t{1} << 62);
        // With nextSeq at 10 the highest number a pending call may have is 9.
        if (start.seq >= nextSeq) {
          s.at("seq").refuse(std::to_string(start.seq) + " is at or above nextSeq " + std::to_string(nextSeq) +
                             " (numbers would be given again)");
        }
        // Two calls of one number would leave their order at equal times open.
        if (!seqs.insert(start.seq).second) s.at("seq").refuse("two pending calls of sequence number " + std::to_string(start.seq));
        start.name = s.at("name").text();
        start.origin = s.at("origin").text();
        scheduled.push_back(std::move(start));
      });
      j.at("turnCalls").forEach([&](const Field& c) {
        c.sizeExactly(2);
        turnCalls.emplace_back(c[0].integer(), c[1].text());
      });
      j.at("forms").forEach([&](const Field& f) {
        f.sizeExactly(2);
        const int a = f[0].integer(), b = f[1].integer();
        // Both sides of a change of form must be known templates and neither may be a mine, the
        // same rule unitFrom has for otherForm.
        checkTemplate(f[0], a, false);
        checkTemplate(f[1], b, false);
        forms[a] = b;
      });
      // The seed and the draws since; older saves hold the generator's words.
      if (const Field r = j.at("rng"); r.isText()) {
        if (!rng.restoreWords(r.text())) r.refuse("not a random state");
      } else {
        // replay steps through the draws again, so their number is capped at what a save writes in
        // this form. The cast loses nothing, because count has limited the seed to the generator's
        // range.
        rng.replay(static_cast<RandomSource::result_type>(r.at("seed").count(0, RandomSource::max())),
                   r.at("draws").count(0, RandomSource::kMostDrawsReplayed));
      }
      clock = j.at("clock").number(0, kMaxClock);
    } catch (const save::Refusal& ex) {
      return refuse(ex.what());
    } catch (const std::exception& ex) {
      // Other failures while reading, such as running out of memory, also end as a refusal with
      // the old game untouched.
      return refuse(std::string("cannot be read: ") + ex.what());
    }
  }

  // Built while the old script is still held, so when the factory gives none the running game can
  // go on.
  std::unique_ptr<engine::MapScript> fresh = e.factory(interfaces());
  if (!fresh) return refuse("the map's script cannot be built");

  // Everything read: drop the old game's calls, then swap.
  const int dropped = static_cast<int>(e.scheduler.waitingCount());
  // The waiting calls were started on the old script, so they have to go before the next line
  // replaces it.
  e.scheduler.dropAll();
  e.script = std::move(fresh);
  e.world = std::move(world);
  e.reindex();
  e.triggers.clear();
  for (auto& r : regs) {
    // An unknown name does not stop the resume: the trigger is added unresolved and reported at
    // the end. The lookup must come before the move, which empties r.
    r.resolved = e.script->callbacks().find(r.callback);
    e.triggers.add(std::move(r));
  }
  for (const auto& [id, tiles] : areas) e.triggers.addAreaTiles(id, {tiles.begin(), tiles.end()});
  e.scheduler.restore(clock, scheduled, nextSeq);
  e.turnCalls = std::move(turnCalls);
  e.forms = std::move(forms);
  // Set after the new script was built, so numbers drawn from the engine while building it do not
  // shift the saved sequence.
  e.rng = rng;
  e.endTurnRequested = false;

  {

    // Written before the callbacks run, so the journal shows the resume ahead of whatever they do.
    e.record(JournalEntry::Kind::Event, "resume " + path + " (" + std::to_string(dropped) + " waits dropped)");
    // The depth is raised only around the callbacks; afterEvent must find it back at its former
    // value.
    ++e.eventDepth;
    e.fire(TriggerKind::GameResume, Probe{}, {});
    --e.eventDepth;
    e.afterEvent();
  }
  // Runs after the GameResume callbacks, so it reports the triggers registered at that point,
  // which may differ from those in the file. The resume still counts as a success.
  for (const auto& r : e.triggers.all())
    if (!r->resolved) e.error("resume: unknown callback '" + r->callback + "' of trigger '" + r->triggerId + "'");
  Outcome out;
  // These are the waits of the game that was replaced, counted before dropAll; those the save
  // itself left out are not in the number.
  out.droppedWaits = dropped;
  return out;
}

}  // namespace sim
