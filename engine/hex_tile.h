// The engine's tile objects and the lookup of its `HexTile` class.
//
// Rows are offset: odd rows sit half a tile to the right, so the neighbours of
// (x, y) are (x +- 1, y) and, on odd rows, (x, y +- 1) and (x + 1, y +- 1), on
// even rows (x - 1, y +- 1) and (x, y +- 1).
#pragma once

#include "engine/value.h"

namespace engine {

class HexTile {
 public:
  virtual ~HexTile() = default;

  virtual int getMapPositionX() const = 0;
  virtual int getMapPositionY() const = 0;
  // true while smoke lies on the tile.
  virtual bool hasSmoke() const = 0;
};

// The lookup of the engine's `HexTile` class.
class TileLookup {
 public:
  virtual ~TileLookup() = default;

  // The tile at those coordinates, or nothing off the map.
  virtual TilePtr getTileAt(int x, int y) = 0;
};

}  // namespace engine
