// Saved<T>: one value of a script kept in the save dictionary, written where it
// changes and read back lazily after a resume.
//
// A resumed game creates a fresh script, so a member holding game state must be
// read from the dictionary again before it is used. Saved does that on the
// first read of a fresh instance, whoever reads first (a resume callback, a
// trigger, the queue), so a map that forgets its `loadValues` line loses
// nothing. A key that was never written (an older save, or a value the game has
// not reached yet) reads as the value's starting value, never as the
// dictionary's -1: read as a boolean that -1 would be true.
//
//   Saved<int> counted{sm, "destroyedGroups", 0, {0, 7}};   // range-checked when read back
//   counted.set(counted.get() + 1);                         // written at once
//
// Whole numbers may carry a range: a saved value outside it (a damaged save)
// is logged and read as the nearest bound, the way a setter would clamp it.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/script_manager.h"
#include "engine/value.h"

struct SavedRange {
  int low;
  int high;
};

template <class T>
class Saved {
  static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> ||
                    std::is_same_v<T, engine::IntList>,
                "a saved value is a boolean, a whole number or a list of whole numbers");

 public:
  Saved(engine::ScriptManager& sm, std::string key, T start,
        std::optional<SavedRange> range = std::nullopt)
      : sm_(&sm), key_(std::move(key)), start_(start), value_(std::move(start)), range_(range) {}

  const std::string& key() const { return key_; }

  // The value, read from the dictionary on the first use of a fresh script.
  const T& get() {
    if (!loaded_) load();
    return value_;
  }
  // Keeps the value and writes it at once.
  void set(const T& value) {
    value_ = value;
    loaded_ = true;
    write();
  }
  // Writes the starting value (a new game's storeValues).
  void store() { set(start_); }
  // Reads the value from the dictionary now (a map's loadValues, to keep its order).
  void load() {
    loaded_ = true;
    value_ = read();
  }

 private:
  void write() {
    if constexpr (std::is_same_v<T, engine::IntList>) {
      sm_->storeIntArray(key_, static_cast<int>(value_.size()), value_);
    } else {
      sm_->storeToDict(key_, engine::DictValue(value_));
    }
  }

  T read() {
    if constexpr (std::is_same_v<T, engine::IntList>) {
      return sm_->readIntArray(key_);
    } else {
      const engine::DictValue v = sm_->readFromDict(key_);
      if (v.isUnset()) return start_;
      if constexpr (std::is_same_v<T, bool>) {
        return v.asBool();
      } else {
        const int n = v.asInt();
        if (range_ && (n < range_->low || n > range_->high)) {
          const int kept = std::clamp(n, range_->low, range_->high);
          sm_->log("saved value " + key_ + " out of range: " + std::to_string(n) + ", read as " +
                   std::to_string(kept));
          return kept;
        }
        return n;
      }
    }
  }

  engine::ScriptManager* sm_;
  std::string key_;
  T start_;
  T value_;
  std::optional<SavedRange> range_;
  bool loaded_ = false;
};

// Instance ids that count once toward a mission, however many events report
// them (a bunker cleared and then destroyed; a camp captured, retaken and
// captured again). Kept as a list under its key.
class CountedOnce {
 public:
  CountedOnce(engine::ScriptManager& sm, std::string key) : ids_(sm, std::move(key), {}) {}

  // True (and the id kept) the first time the id is reported.
  bool add(int instanceId) {
    engine::IntList ids = ids_.get();
    if (std::find(ids.begin(), ids.end(), instanceId) != ids.end()) return false;
    ids.push_back(instanceId);
    ids_.set(ids);
    return true;
  }
  bool contains(int instanceId) {
    const engine::IntList& ids = ids_.get();
    return std::find(ids.begin(), ids.end(), instanceId) != ids.end();
  }
  int count() { return static_cast<int>(ids_.get().size()); }
  // An empty list written (a new game's storeValues).
  void store() { ids_.store(); }
  void load() { ids_.load(); }

 private:
  Saved<engine::IntList> ids_;
};
