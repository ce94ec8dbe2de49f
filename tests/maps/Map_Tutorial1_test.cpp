// Map_Tutorial1 on the simulated engine: its scenarios, the three input paths
// of the first steps, the infantry loop in any order, the anti-tank picks that
// decide who takes the depot and who the crates, and the controller prompts.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "maps/tutorial/Map_Tutorial1.h"
#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_Tutorial1;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The world of scenarios/Map_Tutorial1.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(14, 14);
  const sim::UnitSpec units[] = {
      unit(0, Units::TUT_L_BUILDING_HQ, 1, 0, 9, 6),
      unit(1, Units::TUT_X_TANK_MEDIUM_PANZER_IV, 0, 0, 3, 4),
      unit(2, Units::TUT_X_INFANTRY_MG, 0, 0, 3, 8),
      unit(3, Units::TUT_X_INFANTRY_AT, 0, 0, 3, 7),
      unit(4, Units::TUT_X_INFANTRY_AT, 0, 0, 4, 5),
      unit(5, Units::TUT_L_INFANTRY_MG, 1, 0, 8, 7),
      unit(6, Units::TUT_L_TANK_INFANTRY_MATILDA, 1, 0, 10, 4),
      unit(7, Units::TUT_L_INFANTRY_MG, 1, 0, 10, 9),
      unit(8, Units::N_BUILDING_CRATES, 1, 0, 10, 7),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_Tutorial1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_Tutorial1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_Tutorial1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// The tutorials keep nothing through a save by design: they play straight.
INSTANTIATE_TEST_SUITE_P(Files, Map_Tutorial1_Scenario,
                         ::testing::Values(ScenarioCase{"scenarios/Map_Tutorial1.scn", false},
                                           ScenarioCase{"scenarios/Map_Tutorial1_touch.scn", false},
                                           ScenarioCase{"scenarios/Map_Tutorial1_controller.scn",
                                                        false}),
                         test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_Tutorial1_Test : public test_support::MapSimTest {
 protected:
  Map_Tutorial1_Test()
      : MapSimTest("Map_Tutorial1", placeWorld, Map::missionIds::followInstructions) {}

  void settle() { ASSERT_TRUE(sim.settle()); }
  void ok(const sim::Outcome& outcome) { ASSERT_TRUE(outcome) << outcome.error; }

  std::optional<std::string> subtitle() const { return sim.world().subtitle; }
  bool marker(int x, int y) const { return sim.world().markers.count({x, y}) > 0; }
  std::optional<sim::Tile> finger() const { return sim.world().finger; }

  // The tank selected, moved to (6, 6), its attack and fortify done: the infantry loop.
  void playToInfantryLoop() {
    startAndPlayIntro();
    playFromIntroToInfantryLoop();
  }
  void playFromIntroToInfantryLoop() {
    ok(sim.selectUnit(1));
    settle();
    ok(sim.selectTile(0, 7, 6));
    settle();
    ok(sim.moveUnit(1, 6, 6));
    settle();
    ok(sim.selectUnit(5));
    settle();
    ok(sim.attack(1, 5, 100));
    settle();
    ok(sim.selectButton(1, InteractionButton::FORTIFY));
    settle();
  }
  // One infantry unit picked, moved to its tile and fortified.
  void moveInfantry(int id, int x, int y) {
    ok(sim.selectUnit(id));
    settle();
    ok(sim.moveUnit(id, x, y));
    settle();
    ok(sim.selectButton(id, InteractionButton::FORTIFY));
    settle();
  }
  // On to the second turn's anti-tank loop, after the machine gun's attack.
  void playToAntiTankLoop() {
    playToInfantryLoop();
    moveInfantry(3, 6, 7);
    moveInfantry(4, 6, 5);
    moveInfantry(2, 6, 8);
    sim.endTurn();
    settle();
    ok(sim.selectUnit(2));
    settle();
    ok(sim.selectButton(2, InteractionButton::INSTANT_SUPPLY_SINGLE));
    settle();
    ok(sim.attack(2, 7));
    settle();
  }
};

// The first three steps on each input path: which texts, finger and marker the
// player sees, and whether the game pad's tile registration is made.
struct InputPathCase {
  const char* name;
  bool mouse;
  bool controller;
  const char* selectText;    // firstExplanations
  const char* moveText;      // firstSelection
  const char* previewText;   // movePreviewExplanation
  bool fingerOnTank;
  bool fingerOnTarget;       // in firstSelection and in the preview step
  bool previewMarker;        // a marker on (7, 6) in the preview step
};

class Map_Tutorial1_InputPath : public Map_Tutorial1_Test,
                                public ::testing::WithParamInterface<InputPathCase> {};

TEST_P(Map_Tutorial1_InputPath, FirstStepsShowWhatThePathNeeds) {
  const auto& c = GetParam();
  sim.setMouseControl(c.mouse);
  sim.setControllerConnected(c.controller);
  startAndPlayIntro();
  EXPECT_EQ(subtitle(), c.selectText);
  EXPECT_TRUE(marker(3, 4));
  EXPECT_EQ(finger().has_value(), c.fingerOnTank);

  ok(sim.selectUnit(1));
  settle();
  EXPECT_EQ(subtitle(), c.moveText);
  EXPECT_TRUE(marker(7, 6));
  EXPECT_EQ(finger() == sim::Tile(7, 6), c.fingerOnTarget);

  ok(sim.selectTile(0, 7, 6));
  settle();
  EXPECT_EQ(subtitle(), c.previewText);
  EXPECT_EQ(marker(7, 6), c.previewMarker);
  EXPECT_EQ(finger() == sim::Tile(7, 6), c.fingerOnTarget);
  EXPECT_FALSE(sim.world().inputBlocked);

  // Only the game pad's cursor answers on the target tile.
  ok(sim.controllerSelectTile(7, 6));
  EXPECT_EQ(sim.world().controllerGraphic.has_value(), c.controller);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Map_Tutorial1_InputPath,
    ::testing::Values(
        InputPathCase{"mouse", true, false, "T_TUTORIAL1_PRIMARY_FLAVOR2_PC",
                      "T_TUTORIAL1_PRIMARY_FLAVOR3_PC", "T_TUTORIAL1_PRIMARY_FLAVOR4_PC", false,
                      false, true},
        InputPathCase{"touch", false, false, "T_TUTORIAL1_PRIMARY_FLAVOR2",
                      "T_TUTORIAL1_PRIMARY_FLAVOR3", "T_TUTORIAL1_PRIMARY_FLAVOR4", true, true,
                      false},
        InputPathCase{"controller", false, true, "T_TUTORIAL1_PRIMARY_FLAVOR2",
                      "T_TUTORIAL1_PRIMARY_FLAVOR3", "T_TUTORIAL1_PRIMARY_FLAVOR4", true, false,
                      false},
        InputPathCase{"controllerWithMouse", true, true, "T_TUTORIAL1_PRIMARY_FLAVOR2_PC",
                      "T_TUTORIAL1_PRIMARY_FLAVOR3_PC", "T_TUTORIAL1_PRIMARY_FLAVOR4_PC", false,
                      false, false}),
    test_support::ByName());

// Picking (7, 6) once starts the preview once; a second pick confirms the move
// and starts nothing; letting go of the tile takes markers, finger and text off
// but the chain goes on when the tank arrives.
TEST_F(Map_Tutorial1_Test, MovePreviewRunsOnceAndLettingGoKeepsTheTileOpen) {
  sim.setMouseControl(false);
  startAndPlayIntro();
  ok(sim.selectUnit(1));
  settle();
  ok(sim.selectTile(0, 7, 6));
  settle();
  ok(sim.selectTile(0, 7, 6));
  settle();
  EXPECT_EQ(sim.journal().count("removeTrigger movePreviewExplanation"), 1u);

  ok(sim.deselectTile(0, 7, 6));
  settle();
  EXPECT_FALSE(finger().has_value());
  EXPECT_TRUE(sim.world().markers.empty());
  EXPECT_EQ(subtitle(), std::nullopt);
  EXPECT_FALSE(sim.world().allTilesEnabled);
  EXPECT_TRUE(sim.world().enabledTiles.count({7, 6}));

  ok(sim.moveUnit(1, 6, 6));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR6);
}

// The three infantry units in each order: the second pick shows FLAVOR11, the
// third FLAVOR12, and each pick withdraws the others' markers until the loop
// head offers them again.
struct InfantryOrderCase {
  const char* name;
  std::vector<int> order;
};

class Map_Tutorial1_InfantryOrder : public Map_Tutorial1_Test,
                                    public ::testing::WithParamInterface<InfantryOrderCase> {};

TEST_P(Map_Tutorial1_InfantryOrder, AnyOrderEndsTheTurn) {
  const sim::Tile firstMove[] = {{0, 0}, {0, 0}, {6, 8}, {6, 7}, {6, 5}};  // by instance id
  const sim::Tile start[] = {{0, 0}, {0, 0}, {3, 8}, {3, 7}, {4, 5}};
  const char* pickText[] = {nullptr, Text::T_TUTORIAL1_PRIMARY_FLAVOR11.data(),
                            Text::T_TUTORIAL1_PRIMARY_FLAVOR12.data()};
  playToInfantryLoop();
  std::vector<int> waiting = {2, 3, 4};
  for (std::size_t i = 0; i < GetParam().order.size(); ++i) {
    const int id = GetParam().order[i];
    for (int w : waiting) EXPECT_TRUE(marker(start[w].first, start[w].second)) << w;
    ok(sim.selectUnit(id));
    settle();
    if (pickText[i] == nullptr) {
      EXPECT_EQ(subtitle(), std::nullopt);
    } else {
      EXPECT_EQ(subtitle(), pickText[i]);
    }
    for (int w : waiting) EXPECT_FALSE(marker(start[w].first, start[w].second)) << w;
    EXPECT_TRUE(marker(firstMove[id].first, firstMove[id].second));
    ok(sim.moveUnit(id, firstMove[id].first, firstMove[id].second));
    settle();
    ok(sim.selectButton(id, InteractionButton::FORTIFY));
    settle();
    std::erase(waiting, id);
  }
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR13);
  EXPECT_TRUE(sim.journal().contains("moveCameraEx 6 6 0.7 3 false"));  // not waited for
  EXPECT_TRUE(sim.world().endTurnButton.highlighted);
  EXPECT_EQ(sim.journal().count("runForPlayer 1 skipFirstEnemyTurn"), 1u);
  // The enemy's turn is ended by script as soon as it begins.
  sim.endTurn();
  settle();
  EXPECT_EQ(sim.currentPlayer(), 0);
  EXPECT_EQ(sim.currentRound(), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, Map_Tutorial1_InfantryOrder,
                         ::testing::Values(InfantryOrderCase{"mgFirst", {2, 3, 4}},
                                           InfantryOrderCase{"at2First", {4, 2, 3}},
                                           InfantryOrderCase{"at1First", {3, 4, 2}}),
                         test_support::ByName());

// A unit that already stands on its first-move tile is neither marked nor
// counted, so the first pick already reads as the second of three.
TEST_F(Map_Tutorial1_Test, InfantryAlreadyInPlaceIsNotOffered) {
  startAndPlayIntro();
  ok(sim.moveUnit(4, 6, 5));
  playFromIntroToInfantryLoop();
  EXPECT_TRUE(marker(3, 8));
  EXPECT_TRUE(marker(3, 7));
  EXPECT_FALSE(marker(4, 5));
  EXPECT_FALSE(marker(6, 5));
  EXPECT_EQ(scriptAs<Map>().counter, 2);
  ok(sim.selectUnit(3));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR11);
}

// Whichever anti-tank unit attacks first takes the depot (and is prompted on
// its own tile), the other one the crates.
struct AntiTankOrderCase {
  const char* name;
  int first;
  int second;
  sim::Tile firstTile;
  sim::Tile secondTile;
};

class Map_Tutorial1_AntiTankOrder : public Map_Tutorial1_Test,
                                    public ::testing::WithParamInterface<AntiTankOrderCase> {};

TEST_P(Map_Tutorial1_AntiTankOrder, FirstAttackerTakesTheDepotTheOtherTheCrates) {
  const auto& c = GetParam();
  playToAntiTankLoop();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR20);
  ok(sim.selectUnit(c.first));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR20);  // still up while the first attacks
  EXPECT_FALSE(marker(c.secondTile.first, c.secondTile.second));
  ok(sim.attack(c.first, 6));
  settle();
  EXPECT_FALSE(marker(c.firstTile.first, c.firstTile.second));  // no attacks left: not offered
  EXPECT_TRUE(marker(c.secondTile.first, c.secondTile.second));
  ok(sim.selectUnit(c.second));
  settle();
  ok(sim.attack(c.second, 6));
  settle();
  EXPECT_EQ(sim.journal().count("displaySubtitle T_TUTORIAL1_PRIMARY_FLAVOR20"), 1u);
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR21);
  EXPECT_TRUE(marker(c.firstTile.first, c.firstTile.second));
  EXPECT_EQ(scriptAs<Map>().firstSelectedAt, c.first);
  EXPECT_EQ(scriptAs<Map>().otherAt, c.second);

  // Depot, supply, truck and tank supply, then the crates prompt.
  ok(sim.selectUnit(c.first));
  settle();
  ok(sim.moveUnit(c.first, 8, 6));
  ok(sim.capture(c.first, 0));
  settle();
  ok(sim.selectUnit(0));
  settle();
  ok(sim.selectButton(0, InteractionButton::SUPPLY));
  settle();
  ok(sim.supply(0, c.first));
  settle();
  ok(sim.selectButton(0, InteractionButton::REINFORCEMENT + Units::TUT_X_TRUCK_SUPPLY));
  settle();
  const auto truck = sim.build(0, Units::TUT_X_TRUCK_SUPPLY, 8, 7);
  ok(truck);
  ok(sim.deselectUnit(0));
  settle();
  ok(sim.supply(truck.unitId, 1));
  settle();
  EXPECT_EQ(subtitle(), Text::T_TUTORIAL1_PRIMARY_FLAVOR31);
  EXPECT_TRUE(marker(c.secondTile.first, c.secondTile.second));
  EXPECT_FALSE(marker(c.firstTile.first, c.firstTile.second));
  ok(sim.selectUnit(c.second));
  settle();
  ok(sim.capture(c.second, 8));
  settle();
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Map_Tutorial1_AntiTankOrder,
    ::testing::Values(AntiTankOrderCase{"at1First", 3, 4, {6, 7}, {6, 5}},
                      AntiTankOrderCase{"at2First", 4, 3, {6, 5}, {6, 7}}),
    test_support::ByName());

// With a game pad the depot's supply prompt waits for two presses of the face
// button, the purchase prompt for one.
TEST_F(Map_Tutorial1_Test, ControllerDepotPromptsCountTheirPresses) {
  sim.setControllerConnected(true);
  playToAntiTankLoop();
  for (int id : {3, 4}) {
    ok(sim.selectUnit(id));
    settle();
    ok(sim.attack(id, 6));
    settle();
  }
  ok(sim.selectUnit(3));
  settle();
  ok(sim.moveUnit(3, 8, 6));
  ok(sim.capture(3, 0));
  settle();
  ok(sim.selectUnit(0));
  settle();
  ASSERT_TRUE(sim.world().controllerGraphic.has_value());
  EXPECT_EQ(sim.world().controllerGraphic->button, ControllerButton::FACE_DOWN);
  ok(sim.controllerButtonReleased(ControllerButton::FACE_DOWN));
  EXPECT_TRUE(sim.world().controllerGraphic.has_value());
  ok(sim.controllerButtonReleased(ControllerButton::FACE_DOWN));
  EXPECT_FALSE(sim.world().controllerGraphic.has_value());

  ok(sim.selectButton(0, InteractionButton::SUPPLY));
  settle();
  ok(sim.supply(0, 3));
  settle();
  ASSERT_TRUE(sim.world().controllerGraphic.has_value());
  ok(sim.controllerButtonReleased(ControllerButton::FACE_DOWN));
  EXPECT_FALSE(sim.world().controllerGraphic.has_value());
}

}  // namespace
