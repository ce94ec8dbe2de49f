// Creates map scripts by their names ("Map_L1_1"), as the engine loads the one
// script of the map being played.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/map_script.h"

namespace engine {

class MapRegistry {
 public:
  using Factory = std::function<std::unique_ptr<MapScript>(const EngineInterfaces&)>;

  // Registers a factory; a second one under the same name replaces the first.
  void add(std::string name, Factory factory);
  // Registers a MapScript subclass constructible from (const EngineInterfaces&).
  template <class Script>
  void add(std::string name) {
    add(std::move(name), [](const EngineInterfaces& e) { return std::make_unique<Script>(e); });
  }

  bool contains(std::string_view name) const;
  // A new instance of the named script, or nullptr for a name not registered.
  std::unique_ptr<MapScript> create(std::string_view name, const EngineInterfaces& engine) const;
  // Every registered name, sorted.
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace engine
