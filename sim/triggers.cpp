/*
 * Files the script's registrations in hash buckets and works out which of them an event has to
 * call. Triggers::add picks one bucket from the kind's KindShape, hands ownership to the trigger
 * id's entry and updates the per-kind counts. An event goes through beginDispatch, which reads a
 * single bucket itself or leaves the work to collect, and the list in scratch_ is complete before
 * the first callback runs. Removal takes a registration out of its bucket, the counts and its id
 * together; while a dispatch is running the object is parked in graveyard_, because the lists in
 * scratch_ hold raw pointers to it.
 */
#include "sim/triggers.h"

#include <algorithm>

namespace sim {

namespace {

// Indexed by the numeric value of TriggerKind, so the order must follow the enum exactly.
// triggerKindByName compares whole strings, so changing a spelling here changes which name is
// recognised.
constexpr std::string_view kKindNames[kTriggerKindCount] = {
    "addOnTurnStartTrigger", "addOnTurnEndTrigger", "addOnGameResumeTrigger",
    "addOnAiCalculationTrigger", "addOnUnitDestroyedTrigger", "addOnUnitCapturedTrigger",
    "addOnUnitHasAttackedTrigger", "addOnSquadDestroyedTrigger",
    "addOnPlayerSquadDestroyedTrigger", "addOnUnitSightedTrigger", "addOnUnitSelectedTrigger",
    "addOnUnitDeselectedTrigger", "addOnUnitMovedTrigger", "addOnUnitCreatedTrigger",
    "addOnUnitSuppliedTrigger", "addOnUnitOccupiedTrigger", "addOnUnitUnloadedTrigger",
    "addOnUnitPurchasedTrigger", "addOnBunkerClearedTrigger", "addOnMineDisamedTrigger",
    "addOnMineDetectedTrigger", "addOnMineTriggeredTrigger", "addOnEnterTileTrigger",
    "addOnDropUnitTrigger", "addOnTileSelectedTrigger", "addOnTileDeselectedTrigger",
    "addOnInteractionButtonSelectedTrigger", "addOnInteractionButtonDeselectedTrigger",
    "addOnAirstrikeTrigger", "addOnRadarTrigger", "addOnSmokeTrigger",
    "addOnOrderDefendHelpTrigger", "addOnControllerSelectedTileTrigger",
    "addOnControllerButtonReleasedTrigger",
};

// How each kind's filters are read.
struct KindShape {
  int tileX = -1;           // position of the tile filter's x (y follows), -1: none
  bool area = false;        // the id's trigger area widens the tile
  std::array<int, 3> index{-1, -1, -1};  // filter positions to bucket by, most selective first
  unsigned ignored = 0;     // bit mask of filter positions that match anything
  unsigned checked = 0;     // the positions compared value by value (set below)
};

// Positions count from 0 in the registration's argument order. For EnterTile, filters 0 and 1 are
// the tile; a registration without a whole tile is bucketed by filter 4, or by filter 3 if filter
// 4 is -1. Filter 2 is compared but never chooses a bucket. Kinds that reach the default have no
// tile and no bucket filter, so all their registrations share the catch-all bucket.
constexpr KindShape shapeOf(TriggerKind k) {
  using K = TriggerKind;
  switch (k) {
    case K::TurnStart:
    case K::TurnEnd: return {-1, false, {2, 0, -1}, 0};
    case K::UnitDestroyed: case K::UnitCaptured: case K::UnitHasAttacked: case K::UnitSighted:
    case K::UnitSelected: case K::UnitDeselected: case K::UnitMoved: case K::UnitSupplied:
    case K::UnitOccupied: case K::UnitUnloaded: case K::BunkerCleared: case K::MineDetected:
    case K::MineTriggered: return {-1, false, {2, 1, -1}, 0};
    case K::SquadDestroyed: case K::PlayerSquadDestroyed: case K::UnitPurchased:
    case K::MineDisarmed: case K::ControllerButtonReleased: return {-1, false, {0, -1, -1}, 0};
    case K::UnitCreated: return {-1, false, {1, -1, -1}, 0};
    case K::EnterTile: return {0, true, {4, 3, -1}, 0};
    case K::DropUnit: return {3, true, {2, -1, -1}, 0};
    case K::TileSelected: case K::TileDeselected: case K::ControllerSelectedTile:
      return {0, false, {-1, -1, -1}, 0};
    case K::ButtonSelected: case K::ButtonDeselected: return {-1, false, {2, 3, 1}, 0};
    case K::Airstrike: return {2, false, {-1, -1, -1}, 0};
    // The mask has bits 2 and 3 set, so whatever a registration gives at those two positions is
    // never compared.
    case K::Radar: return {-1, false, {-1, -1, -1}, 0b1100};
    case K::Smoke: return {-1, false, {-1, -1, -1}, 0b11110};
    default: return {};
  }
}

// Built at compile time, one entry per kind, so reading a shape at run time is a plain array
// access.
constexpr std::array<KindShape, kTriggerKindCount> kShapes = [] {
  std::array<KindShape, kTriggerKindCount> t{};
  for (int i = 0; i < kTriggerKindCount; ++i) {
    KindShape k = shapeOf(static_cast<TriggerKind>(i));
    // Neither the ignored filters nor the tile (matched with the area) compare as values.
    unsigned tile = k.tileX >= 0 ? (3u << k.tileX) : 0u;
    // For DropUnit the tile starts at 3, so its mask is 0b11000 and checked becomes 0b1100111. For
    // Smoke, the ignored 0b11110 leaves 0b1100001.
    k.checked = ((1u << kMaxFilters) - 1) & ~k.ignored & ~tile;
    t[i] = k;
  }
  return t;
}();
constexpr const std::array<KindShape, kTriggerKindCount>& shapes() { return kShapes; }

// Slots 1 to 7 belong to the filter positions, so the tile slot must lie above them, and it must
// stay below the 16 entries of KindCount::bySlot.
constexpr std::uint64_t kTileSlot = 15;
int slotOf(std::uint64_t bucket) { return static_cast<int>((bucket >> 48) & 0xff); }

// Layout: kind in bits 56 to 63, slot in bits 48 to 55, value in the low 32 bits. The slot keeps
// equal values of different filters apart. With 34 kinds the key stays far from the 64-bit
// maximum, so the key + 1 that BucketIndex stores cannot wrap to 0, its mark for a free slot.
std::uint64_t key(TriggerKind kind, std::uint64_t slot, std::uint32_t value) {
  return (static_cast<std::uint64_t>(kind) << 56) | (slot << 48) | value;
}
// Packs x into the high and y into the low 16 bits: tile (5, 7) gives 5 * 65536 + 7 = 327687.
std::uint32_t tileValue(Tile t) {
  return (static_cast<std::uint32_t>(t.first & 0xffff) << 16) |
         static_cast<std::uint32_t>(t.second & 0xffff);
}
// Carries no kind, since an area belongs to a trigger id and serves its registrations of any kind
// whose shape has area set.
std::uint64_t areaKey(Tile t) { return tileValue(t); }

}  // namespace

std::string_view triggerKindName(TriggerKind kind) {
  return kKindNames[static_cast<int>(kind)];
}

// Leaves out untouched when the name is unknown, so the result must be checked before out is used.
bool triggerKindByName(std::string_view name, TriggerKind& out) {
  for (int i = 0; i < kTriggerKindCount; ++i) {
    if (kKindNames[i] == name) {
      out = static_cast<TriggerKind>(i);
      return true;
    }
  }
  return false;
}

namespace detail {

// Searches first and inserts only if the key is missing, so asking for an existing key never grows
// the table. A new key can move every bucket, which ends the validity of references returned
// earlier.
BucketIndex::Bucket& BucketIndex::at(std::uint64_t key) {
  const std::uint64_t stored = key + 1;
  if (!slots_.empty()) {
    for (std::size_t i = home(key); slots_[i].key != 0; i = (i + 1) & mask_)
      if (slots_[i].key == stored) return slots_[i].bucket;
  }
  // Keeps the table at most half full: with 16 slots the ninth key makes 18 > 16 and doubles it.
  // The free slots this leaves are what ends the probing loops here and in find.
  if ((used_ + 1) * 2 > slots_.size()) grow();
  // Computed after the possible growth, because home depends on mask_.
  std::size_t i = home(key);
  while (slots_[i].key != 0) i = (i + 1) & mask_;
  slots_[i].key = stored;
  ++used_;
  return slots_[i].bucket;
}

// Keys are distinct, so reinsertion only needs a free slot and no comparison. used_ stays as it
// is, because the same keys go back in.
void BucketIndex::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.clear();
  slots_.resize(std::max<std::size_t>(16, old.size() * 2));
  mask_ = slots_.size() - 1;
  for (Slot& s : old) {
    if (s.key == 0) continue;
    // Stored keys are one higher than the real ones, and home expects the real key.
    std::size_t i = home(s.key - 1);
    while (slots_[i].key != 0) i = (i + 1) & mask_;
    slots_[i] = std::move(s);
  }
}

}  // namespace detail

Triggers::Triggers() = default;
Triggers::~Triggers() = default;

// Entries are never taken out of ids_, so an index stays valid for good and can be kept in
// registrations and in areaIndex_. A reference to an entry does not, since a new id may reallocate
// the vector.
int Triggers::idIndex(std::string_view id) {
  auto it = idByName_.find(id);
  if (it != idByName_.end()) return it->second;
  int index = static_cast<int>(ids_.size());
  ids_.push_back(IdEntry{std::string(id), {}, {}, 0});
  idByName_.emplace(std::string(id), index);
  return index;
}

// The returned reference survives later calls to add, because each registration is allocated on
// its own. It ends when the registration is removed or cleared, or, if that happens during a
// dispatch, when the outermost dispatch finishes.
Registration& Triggers::add(Registration r) {
  r.seq = nextSeq_++;
  r.alive = true;
  r.idIndex = idIndex(r.triggerId);
  const KindShape& shape = shapes()[static_cast<int>(r.kind)];
  r.bucket = key(r.kind, 0, 0);
  if (shape.tileX >= 0) {
    int x = r.filters[shape.tileX], y = r.filters[shape.tileX + 1];
    // Only a whole tile is a bucket; -1 in either coordinate matches any, so
    // such a registration is filed by its other filters.
    if (x != -1 && y != -1) r.bucket = key(r.kind, kTileSlot, tileValue({x, y}));
  }
  // A tile key carries slot 15 and so never equals the catch-all key; equality here means no whole
  // tile was given. The first filter in shape.index that is present and not -1 then wins. A
  // TurnStart registration with filter 2 set to 4 goes to slot 3, value 4; with filters 2 and 0
  // both -1 it stays in the catch-all.
  if (shape.tileX < 0 || r.bucket == key(r.kind, 0, 0)) {
    for (int pos : shape.index) {
      if (pos >= 0 && pos < r.filterCount && r.filters[pos] != -1) {
        r.bucket = key(r.kind, 1 + pos, static_cast<std::uint32_t>(r.filters[pos]));
        break;
      }
    }
  }
  // Leaves out the -1 filters once, here, so that matches visits only positions that can reject an
  // event.
  r.checked = 0;
  for (int i = 0; i < r.filterCount; ++i)
    if ((shape.checked & (1u << i)) && r.filters[i] != -1) r.checked |= 1u << i;
  auto owned = std::make_unique<Registration>(std::move(r));
  Registration* p = owned.get();
  buckets_.at(p->bucket).push_back(p);
  ids_[p->idIndex].regs.push_back(std::move(owned));
  count(*p, 1);
  ++live_;
  return *p;
}

// A delta of -1 becomes the largest unsigned value, and the addition wraps round to a subtraction.
// r.bucket must be the same when a registration is counted in and out, or the slot counts drift
// and inUse would skip occupied buckets.
void Triggers::count(const Registration& r, int delta) {
  KindCount& k = kinds_[static_cast<int>(r.kind)];
  k.live += static_cast<std::uint32_t>(delta);
  k.bySlot[slotOf(r.bucket)] += static_cast<std::uint32_t>(delta);
  // The kinds of bucket in use, in the order beginDispatch looks in them.
  const KindShape& shape = shapes()[static_cast<int>(r.kind)];
  k.inUseCount = 0;
  if (k.bySlot[0]) k.inUse[k.inUseCount++] = 0;
  if (shape.tileX >= 0 && k.bySlot[kTileSlot]) k.inUse[k.inUseCount++] = kTileSlot;
  for (int pos : shape.index)
    if (pos >= 0 && k.bySlot[1 + pos]) k.inUse[k.inUseCount++] = static_cast<std::uint8_t>(1 + pos);
}

// An id can be known and still have no registrations, after a removal or when only area tiles were
// given for it, so the entry's list decides.
bool Triggers::registered(std::string_view triggerId) const {
  auto it = idByName_.find(triggerId);
  return it != idByName_.end() && !ids_[it->second].regs.empty();
}

void Triggers::remove(std::string_view triggerId) {
  auto it = idByName_.find(triggerId);
  if (it == idByName_.end()) return;
  IdEntry& entry = ids_[it->second];
  for (auto& reg : entry.regs) {
    reg->alive = false;
    auto& bucket = buckets_.at(reg->bucket);
    // The search must succeed, since erasing end() is undefined. It does because add files each
    // registration under its bucket key, and clear empties buckets and ids together.
    bucket.erase(std::find(bucket.begin(), bucket.end(), reg.get()));
    count(*reg, -1);
    --live_;
    // A running fire may still hold this pointer, or be inside this very callback. It reads alive
    // to skip the registration, so the object has to outlive the dispatch.
    if (dispatching_ > 0) graveyard_.push_back(std::move(reg));
  }
  entry.regs.clear();
  for (const Tile& t : entry.area) {
    auto& ids = areaIndex_[areaKey(t)];
    ids.erase(std::remove(ids.begin(), ids.end(), it->second), ids.end());
  }
  entry.area.clear();
}

// Tiles may be added before the id has any registration; idIndex creates the entry.
void Triggers::addAreaTiles(std::string_view triggerId, const std::vector<Tile>& tiles) {
  int index = idIndex(triggerId);
  for (const Tile& t : tiles) {
    // Tiles mostly come in order (a resume gives them so): each goes in at the end.
    std::set<Tile>& area = ids_[index].area;
    const std::size_t before = area.size();
    // The hinted insert does not report whether the tile was new, so the size is compared. That
    // keeps an id listed at most once per tile in areaIndex_.
    area.insert(area.end(), t);
    if (area.size() != before) areaIndex_[areaKey(t)].push_back(index);
  }
}

// nextSeq_ and dispatchStamp_ run on. The seenIn stamps left in the kept ids are therefore older
// than any later stamp and cannot suppress a call.
void Triggers::clear() {
  if (dispatching_ > 0) {
    for (auto& e : ids_)
      for (auto& r : e.regs) {
        r->alive = false;
        graveyard_.push_back(std::move(r));
      }
  }
  // The ids stay known, emptied: a resume registers the same ones again.
  for (IdEntry& e : ids_) {
    e.regs.clear();
    e.area.clear();
  }
  buckets_.clear();
  for (auto& [tile, ids] : areaIndex_) ids.clear();
  kinds_ = {};
  live_ = 0;
}

// The area stands in for the tile filter only; all other filters must still match. A -1 in one
// coordinate leaves the other binding, so (-1, 7) matches every tile with y = 7.
inline bool Triggers::matches(const Registration& r, const Probe& p, bool inArea) {
  for (unsigned m = r.checked; m; m &= m - 1) {
    // The loop clears the lowest set bit each round, so m is nonzero here, as __builtin_ctz
    // requires.
    const int i = __builtin_ctz(m);
    const int f = r.filters[i];
    if (f == p.values[i]) continue;
    // Has-attacked: template and instance filters also match the defender.
    if (p.hasSecond && i > 0 && f == p.second[i]) continue;
    return false;
  }
  // The loop above accepts each filter on its own. With template 7 and instance 30, an attacker of
  // template 7, instance 12 and a defender of template 9, instance 30 pass it, yet neither unit
  // satisfies both filters, so the event is rejected here.
  if (p.hasSecond && r.filterCount >= 3) {
    // Both filters must name the same unit: the attacker or the defender.
    auto unitMatches = [&](const std::array<int, kMaxFilters>& v) {
      return (r.filters[1] == -1 || r.filters[1] == v[1]) &&
             (r.filters[2] == -1 || r.filters[2] == v[2]);
    };
    if (!unitMatches(p.values) && !unitMatches(p.second)) return false;
  }
  const KindShape& shape = shapes()[static_cast<int>(r.kind)];
  if (shape.tileX >= 0) {
    int x = r.filters[shape.tileX], y = r.filters[shape.tileX + 1];
    bool own = (x == -1 || x == p.tile.first) && (y == -1 || y == p.tile.second);
    if (!own && !inArea) return false;
  }
  return true;
}

std::size_t Triggers::beginDispatch(TriggerKind kind, const Probe& probe) {
  const KindCount& counts = kinds_[static_cast<int>(kind)];
  // One buffer per dispatch depth: an event fired from a callback gets its own.
  const std::size_t slot = static_cast<std::size_t>(dispatching_);
  // Must come before the reference to the buffer is taken, since resizing moves the buffers.
  if (scratch_.size() <= slot) scratch_.resize(slot + 1);
  std::vector<Registration*>& calls = scratch_[slot];
  calls.clear();
  ++dispatching_;

  // The usual event: one kind of bucket in use, one value to look it up by,
  // no trigger areas. Its one bucket lists the registrations in order.
  const bool areas = shapes()[static_cast<int>(kind)].area && probe.hasTile && !areaIndex_.empty();
  if (counts.inUseCount == 1 && !probe.hasSecond && !areas) {
    const std::uint64_t s = counts.inUse[0];
    const detail::BucketIndex::Bucket* bucket = nullptr;
    if (s == 0) {
      bucket = buckets_.find(key(kind, 0, 0));
    } else if (s != kTileSlot) {
      // Slot s stands for filter position s - 1.
      bucket = buckets_.find(key(kind, s, static_cast<std::uint32_t>(probe.values[s - 1])));
    } else if (probe.hasTile) {
      bucket = buckets_.find(key(kind, s, tileValue(probe.tile)));
    }
    if (bucket) {
      const std::uint64_t limit = nextSeq_;
      for (Registration* r : *bucket)
        if (r->seq < limit && matches(*r, probe, false)) calls.push_back(r);
      // Also needed with one bucket, as several registrations of the same id can sit in it.
      if (calls.size() > 1) keepFirstOfEachId(calls);
    }
    return slot;
  }
  collect(kind, probe, calls);
  return slot;
}

void Triggers::collect(TriggerKind kind, const Probe& probe, std::vector<Registration*>& calls) {
  const KindCount& counts = kinds_[static_cast<int>(kind)];
  const std::uint64_t limit = nextSeq_;
  // Each registration sits in one bucket: the event's values name the few
  // buckets to look in, of the kinds of bucket in use.
  const detail::BucketIndex::Bucket* found[2 + 2 * 3];
  // found has room for the worst case of eight: the catch-all, the tile, and two lookups for each
  // of the three possible index positions.
  int sources = 0;
  auto look = [&](std::uint64_t k) {
    const auto* bucket = buckets_.find(k);
    if (bucket && !bucket->empty()) found[sources++] = bucket;
  };
  for (int i = 0; i < counts.inUseCount; ++i) {
    const std::uint64_t s = counts.inUse[i];
    if (s == 0) {
      look(key(kind, 0, 0));
    } else if (s == kTileSlot) {
      if (probe.hasTile) look(key(kind, kTileSlot, tileValue(probe.tile)));
    } else {
      const int pos = static_cast<int>(s) - 1;
      look(key(kind, s, static_cast<std::uint32_t>(probe.values[pos])));
      // Equal values would name the same bucket and list its registrations twice.
      if (probe.hasSecond && probe.second[pos] != probe.values[pos])
        look(key(kind, s, static_cast<std::uint32_t>(probe.second[pos])));
    }
  }
  // Registrations whose id's area holds the tile.
  const std::vector<int>* areaIds = nullptr;
  if (shapes()[static_cast<int>(kind)].area && probe.hasTile && !areaIndex_.empty()) {
    auto it = areaIndex_.find(areaKey(probe.tile));
    if (it != areaIndex_.end() && !it->second.empty()) areaIds = &it->second;
  }
  if (areaIds) {
    collectWithArea(kind, probe, *areaIds, found, sources, calls);
    ++sources;
  } else {
    for (int b = 0; b < sources; ++b)
      for (Registration* r : *found[b])
        if (r->seq < limit && matches(*r, probe, false)) calls.push_back(r);
  }
  if (calls.size() > 1) {
    // A bucket lists its registrations in order; from several they need sorting.
    if (sources > 1)
      std::sort(calls.begin(), calls.end(),
                [](const Registration* a, const Registration* b) { return a->seq < b->seq; });
    keepFirstOfEachId(calls);
  }
}

// Compacts in place: kept never passes the element being read, so ids A, B, A become A, B. The
// stamp is raised before use, so it never equals the initial seenIn of 0.
void Triggers::keepFirstOfEachId(std::vector<Registration*>& calls) {
  // One call per trigger id: the first registration of the id stands for it
  // (a registration found through two buckets is one of its id, too).
  const std::uint64_t stamp = ++dispatchStamp_;
  std::size_t kept = 0;
  for (Registration* r : calls) {
    IdEntry& id = ids_[r->idIndex];
    if (id.seenIn == stamp) continue;
    id.seenIn = stamp;
    calls[kept++] = r;
  }
  calls.resize(kept);
}

void Triggers::collectWithArea(TriggerKind kind, const Probe& probe, const std::vector<int>& areaIds,
                               const detail::BucketIndex::Bucket* const* found, int sources,
                               std::vector<Registration*>& calls) {
  const std::uint64_t limit = nextSeq_;
  auto inArea = [&](const Registration& r) {
    return std::find(areaIds.begin(), areaIds.end(), r.idIndex) != areaIds.end();
  };
  for (int b = 0; b < sources; ++b)
    for (Registration* r : *found[b])
      if (r->seq < limit && matches(*r, probe, inArea(*r))) calls.push_back(r);
  // A registration filed under its own tile is not in the buckets of an event elsewhere in its
  // area, so the area's ids are walked directly. One already found through a bucket is added again
  // here, and keepFirstOfEachId drops the repeat.
  for (int id : areaIds)
    for (auto& r : ids_[id].regs)
      if (r->kind == kind && r->seq < limit && matches(*r, probe, true)) calls.push_back(r.get());
}

// ids_ groups registrations by id, hence the sort by seq. Adding them again in this order
// reproduces their relative order. The pointers remain owned by this object.
std::vector<const Registration*> Triggers::all() const {
  std::vector<const Registration*> out;
  for (const auto& e : ids_)
    for (const auto& r : e.regs) out.push_back(r.get());
  std::sort(out.begin(), out.end(),
            [](const Registration* a, const Registration* b) { return a->seq < b->seq; });
  return out;
}

std::map<std::string, std::set<Tile>> Triggers::areas() const {
  std::map<std::string, std::set<Tile>> out;
  for (const auto& e : ids_)
    if (!e.area.empty()) out[e.name] = e.area;
  return out;
}

// Overwrites resolved for every registration still held by an id, so a pointer from an earlier
// table does not linger there.
void Triggers::resolve(const engine::CallbackTable& table) {
  for (auto& e : ids_)
    for (auto& r : e.regs) r->resolved = table.find(r->callback);
}

}  // namespace sim
