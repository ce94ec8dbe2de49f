// The engine's list objects: units hit by an area attack or lying in smoke, a
// squad's orders, a fog area. Elements are read by index from 0 and turned
// into unit or tile objects with `castListElement`.
#pragma once

#include <variant>

#include "engine/value.h"

namespace engine {

// One element of a list object: a unit, a tile, or an order (its id).
using ListElement = std::variant<std::monostate, UnitPtr, TilePtr, int>;

class ObjectList {
 public:
  virtual ~ObjectList() = default;

  // 0 or less for an empty list.
  virtual int getElementCount() const = 0;
  // The element at index (from 0); nothing outside the list.
  virtual ListElement getElement(int index) const = 0;
};

// The element as a unit (T = Unit) or a tile (T = HexTile); nothing when the
// element is of another kind.
template <class T>
std::shared_ptr<T> castListElement(const ListElement& element) {
  if (auto* p = std::get_if<std::shared_ptr<T>>(&element)) return *p;
  return nullptr;
}

}  // namespace engine
