// Hex geometry of the map: offset rows, odd rows half a tile to the right (the
// layout engine/hex_tile.h describes). Trigger areas are built from these.
#pragma once

#include <cstdlib>
#include <vector>

#include "sim/world.h"

namespace sim::hex {

struct Cube {
  int q, r, s;
};

inline Cube toCube(Tile t) {
  int q = t.first - (t.second - (t.second & 1)) / 2;
  return {q, t.second, -q - t.second};
}

inline Tile fromCube(Cube c) { return {c.q + (c.r - (c.r & 1)) / 2, c.r}; }

// Steps from a to b.
inline int distance(Tile a, Tile b) {
  Cube x = toCube(a), y = toCube(b);
  return (std::abs(x.q - y.q) + std::abs(x.r - y.r) + std::abs(x.s - y.s)) / 2;
}

// The six neighbours: (x +- 1, y) and the two rows' neighbours.
std::vector<Tile> neighbours(Tile t);
// Every tile within radius steps of the centre, the centre included.
std::vector<Tile> withinRadius(Tile centre, int radius);
// The tiles at exactly `distance` steps (1 or more): the one that many steps
// to the left first, then clockwise round the centre.
std::vector<Tile> ring(Tile centre, int distance);
// The tiles of the straight hex line from a to b, both ends included, in order.
std::vector<Tile> line(Tile a, Tile b);

}  // namespace sim::hex
