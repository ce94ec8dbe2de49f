// Map_Tutorial3 on the simulated engine: its scenarios, the attack loop in
// any order with each unit against its own enemy, the towed guns switched in
// either order, and the airstrike that leads on only with the tutorial
// ability on its tile.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "maps/tutorial/Map_Tutorial3.h"
#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_Tutorial3;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of scenarios/Map_Tutorial3.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(14, 14);
  const sim::UnitSpec units[] = {
      unit(0, Units::TUT_X_TANK_ARMORED_CAR, 0, 0, 3, 7),
      unit(1, Units::TUT_X_INFANTRY_AT, 0, 0, 4, 5),
      unit(2, Units::TUT_X_INFANTRY_ENGI, 0, 0, 3, 5),
      unit(3, Units::TUT_X_TANK_DESTROYER, 0, 0, 1, 9),
      unit(4, Units::TUT_X_LEADER_CAR, 0, 0, 4, 6),
      unit(5, Units::TUT_X_ARTILLERY_AT, 0, 0, 2, 8),
      unit(6, Units::TUT_X_ARTILLERY_AT, 0, 0, 2, 7),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_Tutorial3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_Tutorial3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_Tutorial3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// The tutorials keep nothing through a save by design: they play straight.
INSTANTIATE_TEST_SUITE_P(Files, Map_Tutorial3_Scenario,
                         ::testing::Values(ScenarioCase{"scenarios/Map_Tutorial3.scn", false},
                                           ScenarioCase{"scenarios/Map_Tutorial3_touch.scn", false},
                                           ScenarioCase{"scenarios/Map_Tutorial3_controller.scn",
                                                        false}),
                         test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

// Ids of the units the engine creates: the mine, the column in row order, the nest.
constexpr int matildaId = 1001;
constexpr int nestId = 1008;

class Map_Tutorial3_Test : public test_support::MapSimTest {
 protected:
  Map_Tutorial3_Test()
      : MapSimTest("Map_Tutorial3", placeWorld, Map::missionIds::followInstructions) {}

  void settle() { ASSERT_TRUE(sim.settle()); }
  void ok(const sim::Outcome& outcome) { ASSERT_TRUE(outcome) << outcome.error; }
  std::optional<std::string> subtitle() const { return sim.world().subtitle; }
  bool marker(int x, int y) const { return sim.world().markers.count({x, y}) > 0; }

  void selectAndSettle(int id) {
    ok(sim.selectUnit(id));
    settle();
  }
  void moveAndSettle(int id, int x, int y) {
    ok(sim.moveUnit(id, x, y));
    settle();
  }
  void pressAndSettle(int id, int button) {
    ok(sim.selectButton(id, button));
    settle();
  }

  // The first turn played through, in the chain's fixed order.
  void playFirstTurn() {
    startAndPlayIntro();
    selectAndSettle(0);
    moveAndSettle(0, 6, 7);
    moveAndSettle(0, 8, 9);
    pressAndSettle(0, InteractionButton::CAMOUFLAGE);
    selectAndSettle(4);
    moveAndSettle(4, 7, 5);
    moveAndSettle(4, 7, 3);
    pressAndSettle(4, InteractionButton::CAMOUFLAGE);
    selectAndSettle(1);
    pressAndSettle(1, InteractionButton::SWITCH + Units::TUT_X_TRUCK_INFANTRY_MOUNT);
    moveAndSettle(1, 8, 3);
    selectAndSettle(6);
    moveAndSettle(6, 5, 4);
    selectAndSettle(5);
    moveAndSettle(5, 5, 8);
    selectAndSettle(3);
    moveAndSettle(3, 5, 3);
    pressAndSettle(3, InteractionButton::CAMOUFLAGE);
    selectAndSettle(2);
    moveAndSettle(2, 7, 6);
    pressAndSettle(2, InteractionButton::LAY_MINES);
    ok(sim.build(0, Units::TUT_N_MINE_LAND, 7, 7));
    settle();
    ASSERT_EQ(subtitle(), Text::T_TUTORIAL_TURN_END);
  }
  // The column in, the nest built and manned, the infantry dismounted: the gun loop.
  void playToGunLoop() {
    playFirstTurn();
    sim.endTurn();
    settle();
    selectAndSettle(2);
    pressAndSettle(2, InteractionButton::BUILDER + Units::TUT_N_EMPLACEMENT_MG_NEST);
    ok(sim.build(0, Units::TUT_N_EMPLACEMENT_MG_NEST, 6, 5));
    settle();
    ok(sim.occupy(nestId, 2));
    settle();
    selectAndSettle(1);
    pressAndSettle(1, InteractionButton::SWITCH + Units::TUT_X_INFANTRY_AT);
    pressAndSettle(1, InteractionButton::CAMOUFLAGE);
    ASSERT_EQ(subtitle(), Text::T_TUTORIAL3_PRIMARY_FLAVOR30);
  }
  void switchGun(int id) {
    selectAndSettle(id);
    pressAndSettle(id, InteractionButton::SWITCH + Units::TUT_X_ARTILLERY_AT);
    pressAndSettle(id, InteractionButton::CAMOUFLAGE);
  }
  // Both guns switched, the column advanced: the attack loop's first pass.
  void playToAttackLoop() {
    playToGunLoop();
    switchGun(6);
    switchGun(5);
    sim.endTurn();
    settle();
    ASSERT_EQ(subtitle(), Text::T_TUTORIAL3_PRIMARY_FLAVOR32);
  }
};

// Either towed gun first; a gun in gun form is not offered again, and the turn
// ends once neither is towed. The loop never switches the game pad's cursor on.
struct GunOrderCase {
  const char* name;
  int first;
  int second;
  sim::Tile secondTile;
};

class Map_Tutorial3_GunOrder : public Map_Tutorial3_Test,
                               public ::testing::WithParamInterface<GunOrderCase> {};

TEST_P(Map_Tutorial3_GunOrder, EitherGunFirstThenTheOther) {
  const auto& c = GetParam();
  sim.setControllerConnected(true);
  sim.setMouseControl(false);
  playToGunLoop();
  const std::size_t loopStart = sim.journal().size();
  EXPECT_EQ(scriptAs<Map>().counter, 2);
  switchGun(c.first);
  EXPECT_EQ(scriptAs<Map>().counter, 1);
  EXPECT_EQ(sim.world().markers.size(), 1u);
  EXPECT_TRUE(marker(c.secondTile.first, c.secondTile.second));
  EXPECT_FALSE(sim.journal().contains("setControllerCursorEnabled true", loopStart));
  switchGun(c.second);
  EXPECT_EQ(scriptAs<Map>().counter, 0);
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL_TURN_END);
  EXPECT_EQ(sim.journal().count("runForPlayer 1 skipEnemyTurn"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Orders, Map_Tutorial3_GunOrder,
                         ::testing::Values(GunOrderCase{"atGun1First", 6, 5, {5, 8}},
                                           GunOrderCase{"atGun2First", 5, 6, {5, 4}}),
                         test_support::ByName());

// Each unit is prompted against its own enemy whatever the order of picks; the
// first pick's text shows once and goes with the next pass; the second truck
// is never a target; the manned nest stands for the engineer.
struct AttackOrderCase {
  const char* name;
  std::vector<int> order;
};

class Map_Tutorial3_AttackOrder : public Map_Tutorial3_Test,
                                  public ::testing::WithParamInterface<AttackOrderCase> {};

TEST_P(Map_Tutorial3_AttackOrder, EachUnitAgainstItsOwnEnemy) {
  struct Assignment {
    int attacker;
    int target;
    sim::Tile tile;
  };
  const Assignment assignments[] = {
      {0, 1006, {10, 6}}, {4, 1007, {9, 5}},      {1, 1004, {9, 6}},     {6, matildaId, {7, 7}},
      {5, 1002, {8, 6}},  {3, matildaId, {7, 7}}, {nestId, 1003, {8, 7}},
  };
  playToAttackLoop();
  bool first = true;
  for (int attacker : GetParam().order) {
    const Assignment* a = nullptr;
    for (const auto& candidate : assignments) {
      if (candidate.attacker == attacker) a = &candidate;
    }
    ASSERT_NE(a, nullptr);
    selectAndSettle(attacker);
    EXPECT_EQ(sim.world().markers.size(), 1u) << attacker;
    EXPECT_TRUE(marker(a->tile.first, a->tile.second)) << attacker;
    EXPECT_FALSE(marker(9, 7));
    if (first) {
      EXPECT_EQ(subtitle(), Text::T_TUTORIAL3_PRIMARY_FLAVOR33);
    } else {
      EXPECT_EQ(subtitle(), std::nullopt) << attacker;
    }
    ok(sim.attack(attacker, a->target));
    settle();
    if (first) {
      EXPECT_EQ(subtitle(), std::nullopt);
    }
    first = false;
  }
  EXPECT_EQ(sim.journal().count("displaySubtitle T_TUTORIAL3_PRIMARY_FLAVOR33"), 1u);
  EXPECT_EQ(sim.journal().count("removeTrigger preparePlayerAttack"), 8u);
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL3_PRIMARY_FLAVOR35);
  EXPECT_FALSE(sim.world().endTurnButton.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Map_Tutorial3_AttackOrder,
    ::testing::Values(AttackOrderCase{"slotOrder", {0, 4, 1, 6, 5, 3, nestId}},
                      AttackOrderCase{"nestFirstThenBackwards", {nestId, 3, 5, 6, 1, 4, 0}},
                      AttackOrderCase{"bothOnTheMatildaFirst", {3, 6, 0, nestId, 5, 1, 4}}),
    test_support::ByName());

// The airstrike leads on only when the tutorial ability strikes (9, 6); the
// tile pick takes the marker off at once.
struct AirstrikeCase {
  const char* name;
  int ability;
  int x;
  int y;
  bool wins;
};

class Map_Tutorial3_Airstrike : public Map_Tutorial3_Test,
                                public ::testing::WithParamInterface<AirstrikeCase> {};

TEST_P(Map_Tutorial3_Airstrike, OnlyTheTutorialStrikeOnItsTileWins) {
  const auto& c = GetParam();
  playToAttackLoop();
  const std::pair<int, int> attacks[] = {{0, 1006}, {4, 1007}, {1, 1004}, {6, matildaId},
                                         {5, 1002}, {3, matildaId}, {nestId, 1003}};
  for (auto [attacker, target] : attacks) {
    selectAndSettle(attacker);
    ok(sim.attack(attacker, target));
    settle();
  }
  pressAndSettle(0, GlobalAbility::AIRSTRIKE_TUT);
  ASSERT_TRUE(marker(9, 6));
  ok(sim.airstrike(0, c.x, c.y, 1, c.ability));
  settle();
  EXPECT_EQ(sim.gameOver(), c.wins);
  EXPECT_EQ(sim.victory(), c.wins);
  if (!c.wins) {
    EXPECT_EQ(sim.missionStatus(Map::missionIds::followInstructions), MissionStatus::IN_PROGRESS);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strikes, Map_Tutorial3_Airstrike,
    ::testing::Values(AirstrikeCase{"tutorialStrikeOnItsTile", GlobalAbility::AIRSTRIKE_TUT, 9, 6,
                                    true},
                      AirstrikeCase{"standardStrike", GlobalAbility::AIRSTRIKE, 9, 6, false},
                      AirstrikeCase{"otherTile", GlobalAbility::AIRSTRIKE_TUT, 9, 7, false}),
    test_support::ByName());

// The first step waits for any unit of the player, though only the car's tile is open.
TEST_F(Map_Tutorial3_Test, FirstStepLeadsOnForAnyOwnUnit) {
  startAndPlayIntro();
  EXPECT_EQ(sim.world().enabledTiles, (std::set<sim::Tile>{{3, 7}}));
  selectAndSettle(4);
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL3_PRIMARY_FLAVOR2);
  EXPECT_TRUE(marker(6, 7));
}

}  // namespace
