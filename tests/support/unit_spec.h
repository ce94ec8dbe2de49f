// A unit to place, by id, template, owner, squad and tile: what every test
// fixture sets its world up with.
#pragma once

#include "sim/simulator.h"

namespace test_support {

inline sim::UnitSpec unit(int id, int templateId, int player, int squad, int x, int y) {
  sim::UnitSpec u;
  u.id = id;
  u.templateId = templateId;
  u.player = player;
  u.squad = squad;
  u.x = x;
  u.y = y;
  return u;
}

}  // namespace test_support
