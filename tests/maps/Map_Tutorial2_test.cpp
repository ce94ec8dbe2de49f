// Map_Tutorial2 on the simulated engine: its scenarios, either gun first in
// the ground-form steps, the second gun's pass that waits for the tank's
// destruction, and the second wave's targets looked up on tiles that may be
// empty.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>

#include "maps/tutorial/Map_Tutorial2.h"
#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_Tutorial2;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of scenarios/Map_Tutorial2.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(12, 10);
  const sim::UnitSpec units[] = {
      unit(1, Units::TUT_X_INFANTRY_MG, 0, 0, 3, 7),
      unit(2, Units::TUT_X_INFANTRY_MG, 0, 0, 8, 7),
      unit(3, Units::TUT_X_ARTILLERY_HYBRID_AIR, 0, 0, 5, 6),
      unit(4, Units::TUT_X_ARTILLERY_HYBRID_AIR, 0, 0, 7, 6),
      unit(5, Units::TUT_X_INFANTRY_ENGI, 0, 0, 6, 4),
      unit(6, Units::TUT_X_PLANE_FIGHTER_HEAVY, 0, 0, 2, 7),
      unit(7, Units::TUT_X_PLANE_BOMBER_MEDIUM, 0, 0, 1, 7),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_Tutorial2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_Tutorial2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_Tutorial2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// The tutorials keep nothing through a save by design: they play straight.
INSTANTIATE_TEST_SUITE_P(Files, Map_Tutorial2_Scenario,
                         ::testing::Values(ScenarioCase{"scenarios/Map_Tutorial2.scn", false},
                                           ScenarioCase{"scenarios/Map_Tutorial2_touch.scn", false},
                                           ScenarioCase{"scenarios/Map_Tutorial2_controller.scn",
                                                        false}),
                         test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

// Ids of the units the engine creates, in order of creation.
constexpr int barrierId = 1000;
constexpr int nestId = 1001;
constexpr int matildaId = 1004;
constexpr int enemyMgId = 1005;

class Map_Tutorial2_Test : public test_support::MapSimTest {
 protected:
  Map_Tutorial2_Test()
      : MapSimTest("Map_Tutorial2", placeWorld, Map::missionIds::followInstructions) {}

  void settle() { ASSERT_TRUE(sim.settle()); }
  void ok(const sim::Outcome& outcome) { ASSERT_TRUE(outcome) << outcome.error; }
  std::optional<std::string> subtitle() const { return sim.world().subtitle; }
  bool marker(int x, int y) const { return sim.world().markers.count({x, y}) > 0; }

  // The first turn played through: trenches, camouflage, barrier and nest.
  void playFirstTurn() {
    startAndPlayIntro();
    for (auto [id, x, y] : {std::tuple{1, 4, 5}, std::tuple{2, 7, 5}}) {
      ok(sim.selectUnit(id));
      settle();
      ok(sim.moveUnit(id, x, y));
      settle();
    }
    for (int gun : {3, 4}) {
      ok(sim.selectUnit(gun));
      settle();
      ok(sim.selectButton(gun, InteractionButton::CAMOUFLAGE));
      settle();
    }
    ok(sim.selectUnit(5));
    settle();
    ok(sim.selectButton(5, InteractionButton::BUILDER + Units::TUT_N_BARRIER_METAL));
    settle();
    ok(sim.build(0, Units::TUT_N_BARRIER_METAL, 5, 5));
    settle();
    ok(sim.moveUnit(5, 8, 4));
    settle();
    ok(sim.selectButton(5, InteractionButton::BUILDER + Units::TUT_N_EMPLACEMENT_MG_NEST));
    settle();
    ok(sim.build(0, Units::TUT_N_EMPLACEMENT_MG_NEST, 9, 4));
    settle();
    ok(sim.occupy(nestId, 5));
    settle();
    ASSERT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR15);
  }
  // The first wave played in: the guns are prompted.
  void playToSecondTurn() {
    playFirstTurn();
    sim.endTurn();
    settle();
    ASSERT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR19);
  }
  // One gun selected and switched to its ground form.
  void switchGun(int gun) {
    ok(sim.selectUnit(gun));
    settle();
    ok(sim.selectButton(gun, InteractionButton::SWITCH + Units::TUT_X_ARTILLERY_HYBRID_LAND));
    settle();
  }
  // Both guns through, the tank destroyed, the machine gun suppressed: the second wave.
  void playToThirdTurn() {
    playToSecondTurn();
    switchGun(3);
    ok(sim.attack(3, matildaId));
    settle();
    switchGun(4);
    ok(sim.attack(4, matildaId, 100));
    settle();
    ok(sim.selectUnit(nestId));
    settle();
    ok(sim.selectButton(nestId, InteractionButton::SUPPRESS));
    settle();
  }
};

// Either gun can go first; the second prompt goes to the other gun, whichever attacked.
struct GunOrderCase {
  const char* name;
  int first;
  int second;
  sim::Tile secondTile;
};

class Map_Tutorial2_GunOrder : public Map_Tutorial2_Test,
                               public ::testing::WithParamInterface<GunOrderCase> {};

TEST_P(Map_Tutorial2_GunOrder, SecondPromptGoesToTheOtherGun) {
  const auto& c = GetParam();
  playToSecondTurn();
  switchGun(c.first);
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR22);
  ok(sim.attack(c.first, matildaId));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR23);
  EXPECT_TRUE(marker(c.secondTile.first, c.secondTile.second));
  EXPECT_TRUE(sim.world().enabledTiles == std::set<sim::Tile>{c.secondTile});
  ok(sim.selectUnit(c.second));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR21);
  EXPECT_EQ(scriptAs<Map>().counter, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, Map_Tutorial2_GunOrder,
                         ::testing::Values(GunOrderCase{"aa1First", 3, 4, {7, 6}},
                                           GunOrderCase{"aa2First", 4, 3, {5, 6}}),
                         test_support::ByName());

// The second gun's pass waits for the tank's destruction: an attack that leaves
// it alive leads nowhere.
TEST_F(Map_Tutorial2_Test, SecondGunWaitsForTheTankToGo) {
  playToSecondTurn();
  switchGun(3);
  ok(sim.attack(3, matildaId));
  settle();
  switchGun(4);
  ok(sim.attack(4, matildaId, 10));
  settle();
  EXPECT_EQ(subtitle(), std::nullopt);
  EXPECT_TRUE(marker(5, 3));
  EXPECT_FALSE(sim.journal().contains("displaySubtitle T_TUTORIAL2_PRIMARY_FLAVOR24"));
  ok(sim.attack(4, matildaId, 100));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR24);
  EXPECT_EQ(scriptAs<Map>().counter, 2);
}

// The second wave attacks whatever stands on the barrier's tile and the nest
// whatever stands on (7, 3); a tile left empty gives no attack, and the wave
// still arrives and the turn goes on.
struct WaveTargetCase {
  const char* name;
  bool barrierStands;
  bool enemyMgStands;
};

class Map_Tutorial2_WaveTargets : public Map_Tutorial2_Test,
                                  public ::testing::WithParamInterface<WaveTargetCase> {};

TEST_P(Map_Tutorial2_WaveTargets, EmptyTilesGiveNoAttack) {
  const auto& c = GetParam();
  playToThirdTurn();
  if (!c.barrierStands) ok(sim.destroyUnit(barrierId));
  if (!c.enemyMgStands) ok(sim.destroyUnit(enemyMgId));
  ok(sim.attack(nestId, c.enemyMgStands ? enemyMgId : 1003));
  settle();
  ASSERT_EQ(subtitle(), Text::T_TUTORIAL_TURN_END);
  const std::size_t from = sim.journal().size();
  sim.endTurn();
  settle();
  const auto& j = sim.journal();
  for (int attacker : {1006, 1007, 1008}) {
    EXPECT_EQ(j.contains("attackUnitEx " + std::to_string(attacker) + " 1000 true", from),
              c.barrierStands)
        << attacker;
  }
  EXPECT_EQ(j.contains("attackUnitEx 1001 1005 true", from), c.enemyMgStands);
  EXPECT_FALSE(j.contains("attackUnitEx 1001 -1", from));
  EXPECT_FALSE(j.contains(" -1 true", from));
  EXPECT_NE(sim.unit(1006), nullptr);
  EXPECT_TRUE(j.contains("attackUnitEx 1009 3 true", from));
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR30);
  EXPECT_EQ(sim.errorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tiles, Map_Tutorial2_WaveTargets,
                         ::testing::Values(WaveTargetCase{"bothStand", true, true},
                                           WaveTargetCase{"barrierGone", false, true},
                                           WaveTargetCase{"enemyMgGone", true, false}),
                         test_support::ByName());

// The barrier and nest steps go on for any metal barrier or nest created,
// whoever builds it, and the turn ends when any engineer enters an emplacement.
TEST_F(Map_Tutorial2_Test, BuildStepsLeadOnWhoeverBuilds) {
  startAndPlayIntro();
  for (auto [id, x, y] : {std::tuple{1, 4, 5}, std::tuple{2, 7, 5}}) {
    ok(sim.selectUnit(id));
    settle();
    ok(sim.moveUnit(id, x, y));
    settle();
  }
  for (int gun : {4, 3}) {
    ok(sim.selectUnit(gun));
    settle();
    ok(sim.selectButton(gun, InteractionButton::CAMOUFLAGE));
    settle();
  }
  ok(sim.selectUnit(5));
  settle();
  ok(sim.selectButton(5, InteractionButton::BUILDER + Units::TUT_N_BARRIER_METAL));
  settle();
  ok(sim.build(1, Units::TUT_N_BARRIER_METAL, 2, 2));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR12);
  ok(sim.moveUnit(5, 8, 4));
  settle();
  ok(sim.selectButton(5, InteractionButton::BUILDER + Units::TUT_N_EMPLACEMENT_MG_NEST));
  settle();
  ok(sim.build(1, Units::TUT_N_EMPLACEMENT_MG_NEST, 10, 8));
  settle();
  EXPECT_EQ(scriptAs<Map>().mgNestId, nestId);
  ok(sim.occupy(nestId, 5));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL2_PRIMARY_FLAVOR15);
  EXPECT_EQ(sim.journal().count("runForPlayer 1 skipEnemyTurn"), 1u);
}

}  // namespace
