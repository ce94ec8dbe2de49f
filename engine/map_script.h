// Base of every map script.
//
// A map script is a class: its functions are member functions, its tables and
// values are members, so a fresh instance is a freshly loaded script (globals
// do not survive a save). The constructor registers every function the engine
// may call by name with `expose`; tables that the script reaches by a name
// built at run time ("enemyWave" + number + side) are registered with
// `exposeTable` and found again with `table<T>(name)`.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/callback_table.h"
#include "engine/hex_tile.h"
#include "engine/script_manager.h"
#include "engine/unit.h"

namespace engine {

// The engine objects a script is given when it is loaded.
struct EngineInterfaces {
  ScriptManager& scriptManager;
  UnitLookup& unit;
  TileLookup& hexTile;
};

class MapScript {
 public:
  MapScript(std::string name, const EngineInterfaces& engine)
      : sm(engine.scriptManager), units(engine.unit), tiles(engine.hexTile),
        name_(std::move(name)) {}
  virtual ~MapScript() = default;
  MapScript(const MapScript&) = delete;
  MapScript& operator=(const MapScript&) = delete;

  const std::string& name() const { return name_; }
  const CallbackTable& callbacks() const { return callbacks_; }
  // Calls a function of the script by name.
  CallResult call(std::string_view name, Args args = {}) const { return callbacks_.call(name, args); }

  // A table registered under that name, if it is of type T; nullptr otherwise.
  template <class T>
  T* table(std::string_view name) const {
    auto it = tables_.find(name);
    if (it == tables_.end()) return nullptr;
    auto* p = std::any_cast<T*>(&it->second);
    return p ? *p : nullptr;
  }

 protected:
  // Makes a member function callable by name (the engine's entry points and callbacks).
  template <class C, class R, class... P>
  void expose(std::string name, R (C::*fn)(P...)) {
    callbacks_.add(std::move(name), static_cast<C*>(this), fn);
  }
  // Makes any other callable reachable by name (the library's plain functions).
  template <class F>
  void exposeFunction(std::string name, F fn) {
    callbacks_.add(std::move(name), std::move(fn));
  }
  // The table itself, for library code that registers its own plain functions.
  CallbackTable& callbackTable() { return callbacks_; }
  // Makes a member table reachable by a name composed at run time.
  template <class T>
  void exposeTable(std::string name, T& table) {
    tables_[std::move(name)] = &table;
  }

  ScriptManager& sm;
  UnitLookup& units;
  TileLookup& tiles;

 private:
  std::string name_;
  CallbackTable callbacks_;
  std::map<std::string, std::any, std::less<>> tables_;
};

}  // namespace engine
