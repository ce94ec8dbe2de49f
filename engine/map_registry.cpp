/*
 * Stores script factories in an ordered map keyed by name; no script is built until create runs
 * its factory.
 */
#include "engine/map_registry.h"

namespace engine {

void MapRegistry::add(std::string name, Factory factory) {
  // Assigning through operator[] overwrites an existing entry; emplace would keep the old factory.
  factories_[std::move(name)] = std::move(factory);
}

bool MapRegistry::contains(std::string_view name) const {
  return factories_.find(name) != factories_.end();
}

std::unique_ptr<MapScript> MapRegistry::create(std::string_view name,
                                               const EngineInterfaces& engine) const {
  // The map's std::less<> compares the string_view directly, without a temporary std::string.
  auto it = factories_.find(name);
  if (it == factories_.end()) return nullptr;
  return it->second(engine);
}

std::vector<std::string> MapRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(factories_.size());
  // Map order does the sorting, character by character: "Map_L1_10" precedes "Map_L1_2".
  for (const auto& [name, factory] : factories_) out.push_back(name);
  return out;
}

}  // namespace engine
