/*
 * Finds tiles next to, around and between others by turning offset tiles into cube coordinates,
 * where q + r + s = 0, and turning the results back; neighbours alone works on the offset rows
 * directly. Nothing here knows the size of the map, so results may lie off it.
 */
#include "sim/hex.h"

#include <cmath>

namespace sim::hex {

std::vector<Tile> neighbours(Tile t) {
  auto [x, y] = t;
  int shift = (y & 1) ? 0 : -1;  // even rows lean left
  return {{x - 1, y},         {x + 1, y},         {x + shift, y - 1},
          {x + shift + 1, y - 1}, {x + shift, y + 1}, {x + shift + 1, y + 1}};
}

std::vector<Tile> withinRadius(Tile centre, int radius) {
  std::vector<Tile> out;
  if (radius < 0) return out;
  Cube c = toCube(centre);
  for (int dq = -radius; dq <= radius; ++dq) {
    // These bounds also keep the third offset, -dq - dr, within the radius, which makes a hexagon:
    // radius 1 gives 2 + 3 + 2 = 7 tiles.
    for (int dr = std::max(-radius, -dq - radius); dr <= std::min(radius, -dq + radius); ++dr) {
      out.push_back(fromCube({c.q + dq, c.r + dr, -(c.q + dq) - (c.r + dr)}));
    }
  }
  return out;
}

std::vector<Tile> ring(Tile centre, int distance) {
  std::vector<Tile> out;
  if (distance < 1) return out;
  // Clockwise from the left corner: up-right, right, down-right, down-left, left, up-left.
  static constexpr int kSteps[6][2] = {{1, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}};
  Cube c = toCube(centre);
  c.q -= distance;
  for (const auto& step : kSteps) {
    // Pushing before stepping puts each corner in the list once: distance 2 gives 12 tiles.
    for (int i = 0; i < distance; ++i) {
      c.s = -c.q - c.r;
      out.push_back(fromCube(c));
      c.q += step[0];
      c.r += step[1];
    }
  }
  return out;
}

namespace {
Cube roundCube(double q, double r, double s) {
  double rq = std::round(q), rr = std::round(r), rs = std::round(s);
  double dq = std::abs(rq - q), dr = std::abs(rr - r), ds = std::abs(rs - s);
  // The coordinate rounded furthest is rebuilt from the other two so the sum stays 0: (0.4, 0.4,
  // -0.8) rounds to (0, 0, -1), then r becomes 1.
  if (dq > dr && dq > ds) {
    rq = -rr - rs;
  } else if (dr > ds) {
    rr = -rq - rs;
  } else {
    rs = -rq - rr;
  }
  return {static_cast<int>(rq), static_cast<int>(rr), static_cast<int>(rs)};
}
}  // namespace

std::vector<Tile> line(Tile a, Tile b) {
  int n = distance(a, b);
  Cube x = toCube(a), y = toCube(b);
  std::vector<Tile> out;
  // A small nudge keeps points that fall on a tile edge on one side, the same every time.
  const double eq = 1e-6, er = 2e-6, es = -3e-6;
  for (int i = 0; i <= n; ++i) {
    double t = n == 0 ? 0.0 : static_cast<double>(i) / n;
    Cube c = roundCube(x.q + eq + (y.q - x.q) * t, x.r + er + (y.r - x.r) * t,
                       x.s + es + (y.s - x.s) * t);
    out.push_back(fromCube(c));
  }
  return out;
}

}  // namespace sim::hex
