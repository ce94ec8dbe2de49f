// The trigger registry: every registration the script made, its trigger areas,
// and the index that finds the registrations an event matches.
//
// Each registration sits in one bucket of its kind, chosen by its most
// selective filter (instance id before template, a tile for the tile kinds),
// or in the kind's catch-all bucket. An event looks only in the buckets its
// own values name, and only in the kinds of bucket its kind has in use, so
// its cost follows the matches, not the registrations; an event of a kind
// nobody registered costs a load. Dispatch allocates nothing once its
// buffers have grown.
//
//   Probe p{.values = {owner, templateId, unitId}};
//   triggers.fire(TriggerKind::UnitDestroyed, p, [&](const Registration& r) { call(r); });
//
// Within one event the callbacks are called in order of registration, once
// per trigger id; registrations made while the event is dispatched wait for
// the next event; a registration removed meanwhile is not called.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/callback_table.h"
#include "sim/world.h"

namespace sim {

enum class TriggerKind : std::uint8_t {
  TurnStart, TurnEnd, GameResume, AiCalculation, UnitDestroyed, UnitCaptured, UnitHasAttacked,
  SquadDestroyed, PlayerSquadDestroyed, UnitSighted, UnitSelected, UnitDeselected, UnitMoved,
  UnitCreated, UnitSupplied, UnitOccupied, UnitUnloaded, UnitPurchased, BunkerCleared,
  MineDisarmed, MineDetected, MineTriggered, EnterTile, DropUnit, TileSelected, TileDeselected,
  ButtonSelected, ButtonDeselected, Airstrike, Radar, Smoke, DefendHelp, ControllerSelectedTile,
  ControllerButtonReleased,
};
inline constexpr int kTriggerKindCount = 34;
std::string_view triggerKindName(TriggerKind kind);  // "addOnTurnStartTrigger"
bool triggerKindByName(std::string_view name, TriggerKind& out);

inline constexpr int kMaxFilters = 7;

struct Registration {
  TriggerKind kind{};
  std::array<int, kMaxFilters> filters{};  // in the registration's argument order; -1 any
  int filterCount = 0;
  bool flag = false;       // the kinds' open flags (kept, not interpreted)
  bool hasFlag = false;
  std::string callback;
  const engine::Callback* resolved = nullptr;  // nullptr: the script has no such function
  std::string triggerId;
  std::uint64_t seq = 0;  // order of registration
  bool alive = true;

  // bookkeeping of the index
  std::uint64_t bucket = 0;
  int idIndex = 0;
  unsigned checked = 0;  // filter positions an event's values are compared at
};

// An event's values, in the positions of the kind's filters. For has-attacked,
// `second` holds the defender's (player, template, instance). For the tile
// kinds, `tile` is the tile entered, aimed at or picked.
struct Probe {
  std::array<int, kMaxFilters> values{};
  std::array<int, kMaxFilters> second{};
  bool hasSecond = false;
  Tile tile{-1, -1};
  bool hasTile = false;
};

namespace detail {

// The buckets by key: open addressing over a power-of-two table, so a lookup
// is a multiply and a probe or two (an event looks in several buckets, most
// of them empty). A bucket lies in its slot, beside its key: a lookup and the
// walk of its registrations start from one load. Buckets are emptied, never
// taken out; a bucket's address holds until the next new key.
class BucketIndex {
 public:
  using Bucket = std::vector<Registration*>;
  Bucket& at(std::uint64_t key);  // made on first use
  const Bucket* find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const std::uint64_t stored = key + 1;  // 0 marks a free slot
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.key == stored) return &s.bucket;
      if (s.key == 0) return nullptr;
    }
  }
  // Every bucket emptied, the table and the buckets' room kept: a resume
  // files the same registrations again.
  void clear() {
    for (Slot& s : slots_) {
      s.key = 0;
      s.bucket.clear();
    }
    used_ = 0;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    Bucket bucket;
  };
  std::size_t home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::size_t mask_ = 0;
};

}  // namespace detail

class Triggers {
 public:
  Triggers();
  ~Triggers();

  Registration& add(Registration r);
  // Ends every registration under the id and its area. Unknown ids are ignored.
  void remove(std::string_view triggerId);
  void addAreaTiles(std::string_view triggerId, const std::vector<Tile>& tiles);
  void clear();

  // Calls `invoke(const Registration&)` for each registration the event matches
  // (see the header).
  template <class Invoke>
  void fire(TriggerKind kind, const Probe& probe, Invoke&& invoke) {
    if (kinds_[static_cast<int>(kind)].live == 0) return;
    struct Done {
      Triggers& t;
      ~Done() { t.endDispatch(); }
    };
    const std::size_t slot = beginDispatch(kind, probe);
    Done done{*this};
    // By index: a nested event may grow scratch_ and move this buffer.
    for (std::size_t i = 0; i < scratch_[slot].size(); ++i) {
      Registration* r = scratch_[slot][i];
      if (r->alive) invoke(static_cast<const Registration&>(*r));
    }
  }

  // Every live registration in order of registration, and the areas, for saving.
  std::vector<const Registration*> all() const;
  std::map<std::string, std::set<Tile>> areas() const;
  // Points every registration at the script's function of its name (after a resume).
  void resolve(const engine::CallbackTable& table);
  std::size_t size() const { return live_; }
  // A live registration under the id exists.
  bool registered(std::string_view triggerId) const;

 private:
  struct IdEntry {
    std::string name;
    std::vector<std::unique_ptr<Registration>> regs;
    std::set<Tile> area;
    std::uint64_t seenIn = 0;  // the last dispatch that kept a call of this id
  };
  int idIndex(std::string_view id);
  static bool matches(const Registration& r, const Probe& p, bool inArea);
  // Finds the event's registrations, in order, into a buffer of this dispatch
  // depth, and returns its slot in scratch_.
  std::size_t beginDispatch(TriggerKind kind, const Probe& probe);
  void endDispatch() {
    if (--dispatching_ == 0 && !graveyard_.empty()) graveyard_.clear();
  }
  // The calls of any event, in order (beginDispatch takes the usual one itself).
  void collect(TriggerKind kind, const Probe& probe, std::vector<Registration*>& calls);
  // Drops all but the first call of each trigger id, keeping the order.
  void keepFirstOfEachId(std::vector<Registration*>& calls);
  // The calls of an event whose trigger ids have areas holding its tile.
  void collectWithArea(TriggerKind kind, const Probe& probe, const std::vector<int>& areaIds,
                       const detail::BucketIndex::Bucket* const* found, int sources,
                       std::vector<Registration*>& calls);

  // Live registrations of a kind, and how many sit in each kind of bucket:
  // 0 the catch-all, 1 + p by the filter at position p, kTileSlot by tile.
  // `inUse` lists the kinds of bucket that hold any, in the order an event
  // looks in them, so an event walks only those.
  struct KindCount {
    std::uint32_t live = 0;
    std::array<std::uint32_t, 16> bySlot{};
    std::array<std::uint8_t, 5> inUse{};
    std::uint8_t inUseCount = 0;
  };
  void count(const Registration& r, int delta);

  std::array<KindCount, kTriggerKindCount> kinds_{};
  std::vector<IdEntry> ids_;
  // Looked up by a view of the name, with no string made for it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> idByName_;
  detail::BucketIndex buckets_;
  std::unordered_map<std::uint64_t, std::vector<int>> areaIndex_;  // tile -> ids
  std::vector<std::unique_ptr<Registration>> graveyard_;  // removed while dispatching
  std::vector<std::vector<Registration*>> scratch_;  // the calls, per dispatch depth
  std::uint64_t nextSeq_ = 1;
  std::uint64_t dispatchStamp_ = 0;
  int dispatching_ = 0;
  std::size_t live_ = 0;
};

}  // namespace sim
