// Utils: controller prompts and tutorial step aids.
#include "shared/constants.h"
#include "shared/text.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

// The pad is connected in SetUp, before a test calls start(), so the script never sees the world
// without one unless the test disconnects it first.
class ControllerTest : public UtilsTest {
 protected:
  void SetUp() override {
    UtilsTest::SetUp();
    sim.setControllerConnected(true);
  }
  bool graphicShown() const { return sim.world().controllerGraphic.has_value(); }
  // ASSERT_TRUE returns from the enclosing function, which must therefore be void. A failure here
  // leaves release() but not the test that called it.
  void release() { ASSERT_TRUE(sim.controllerButtonReleased(ControllerButton::FACE_DOWN)); }
};

struct PromptCase {
  const char* name;
  // A pointer to member lets one test body drive every preparation that takes a tile.
  void (Utils::*prepare)(int, int);
  int presses;
  bool cursorOnWhilePrompting;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class Prompt : public ControllerTest, public ::testing::WithParamInterface<PromptCase> {};

// The cursor reaches the prompted tile: markers and finger go, the cursor is
// off, the face button shows over the tile until released often enough.
TEST_P(Prompt, ShowsTheButtonUntilReleasedOftenEnough) {
  const PromptCase& c = GetParam();
  start();
  // The parentheses are required: a call binds tighter than .*, so without them the pointer itself
  // would be called.
  run([&] { (utils().*c.prepare)(6, 7); });
  EXPECT_TRUE(sim.world().markers.count({6, 7}));
  EXPECT_EQ(sim.world().controllerCursorEnabled, c.cursorOnWhilePrompting);
  EXPECT_FALSE(sim.world().allTilesEnabled);
  EXPECT_EQ(sim.world().enabledTiles, (std::set<sim::Tile>{{6, 7}}));

  ASSERT_TRUE(sim.controllerSelectTile(6, 7));
  EXPECT_TRUE(sim.world().markers.empty());
  EXPECT_FALSE(sim.world().finger.has_value());
  EXPECT_FALSE(sim.world().controllerCursorEnabled);
  ASSERT_TRUE(graphicShown());
  EXPECT_EQ(sim.world().controllerGraphic->button, ControllerButton::FACE_DOWN);
  EXPECT_EQ(sim.world().controllerGraphic->x, 6);
  EXPECT_EQ(sim.world().controllerGraphic->y, 7);

  // With presses at 2 the loop runs once and the button must survive that release; the one after
  // the loop takes it away. With presses at 1 the loop is skipped and the first release is already
  // the last.
  for (int i = 1; i < c.presses; ++i) {
    release();
    EXPECT_TRUE(graphicShown()) << "after release " << i;
  }
  release();
  EXPECT_FALSE(graphicShown());
  EXPECT_FALSE(sim.world().controllerCursorEnabled) << "the tile handlers leave the cursor off";
  EXPECT_EQ(utils().controllerButtonPressedCount, 0);

  // The tile trigger went with the first selection, the release trigger with the last release.
  mark = sim.journal().size();
  // The button is already hidden by now, so its state alone would prove little. Counting the
  // operations journalled since the mark shows that neither trigger reacted to a second round.
  ASSERT_TRUE(sim.controllerSelectTile(6, 7));
  release();
  EXPECT_EQ(opsSinceMark("showControllerButtonAtTile"), 0u);
  EXPECT_EQ(opsSinceMark("setControllerCursorEnabled"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Aids, Prompt,
    ::testing::Values(
        PromptCase{"Selection", &Utils::tutorialSelectionPreparation, 1, false},
        PromptCase{"SelectionNoFinger", &Utils::tutorialSelectionPreparationNoFinger, 1, false},
        PromptCase{"AttackOrMove", &Utils::tutorialAttackOrMovePreparation, 2, true},
        PromptCase{"AttackOrMoveNoFinger", &Utils::tutorialAttackOrMovePreparationNoFinger, 2,
                   true}),
    test_support::ByName());

class ReleaseCursor : public ControllerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReleaseCursor, EachReleaseSetsTheCursorAsThePromptAsked) {
  const bool enable = GetParam();
  start();
  run([&] { utils().showControllerButtonGfx(ControllerButton::FACE_DOWN, 2, 3, 3, enable); });
  // The cursor is put to the opposite value before each release, so the value seen afterwards can
  // only come from the release. With enable true it goes to off here and the release must turn it
  // on.
  run([&] { sm().setControllerCursorEnabled(!enable); });
  release();
  EXPECT_EQ(sim.world().controllerCursorEnabled, enable);
  EXPECT_TRUE(graphicShown());
  run([&] { sm().setControllerCursorEnabled(!enable); });
  release();
  EXPECT_EQ(sim.world().controllerCursorEnabled, enable);
  EXPECT_FALSE(graphicShown());

  // The next prompt counts from 0 again.
  run([&] { utils().cursorOverUnitSinglePress(4, 4, enable); });
  ASSERT_TRUE(graphicShown());
  release();
  EXPECT_FALSE(graphicShown());
}

INSTANTIATE_TEST_SUITE_P(EnableCursor, ReleaseCursor, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Enables" : "Disables"; });

TEST_F(ControllerTest, AddTileKeepsTheTilesOpenedBefore) {
  start();
  run([&] {
    utils().tutorialSelectionPreparation(3, 3);
    // The last argument decides the marker: (4, 4) opens without one and (5, 5) opens with one.
    // Either way the tile joins those already open instead of replacing them.
    utils().tutorialSelectionPreparationAddTile(4, 4, false);
    utils().tutorialAttackOrMovePreparationAddTile(5, 5, true);
  });
  EXPECT_EQ(sim.world().enabledTiles, (std::set<sim::Tile>{{3, 3}, {4, 4}, {5, 5}}));
  EXPECT_TRUE(sim.world().markers.count({3, 3}));
  EXPECT_FALSE(sim.world().markers.count({4, 4}));
  EXPECT_TRUE(sim.world().markers.count({5, 5}));
  // Each added tile answers the cursor too.
  ASSERT_TRUE(sim.controllerSelectTile(5, 5));
  EXPECT_TRUE(graphicShown());
}

TEST_F(ControllerTest, WithoutAGamePadTheFingerShowsTheWay) {
  // Undoes what SetUp did, and must come before start() so that the script runs without a pad from
  // its first turn.
  sim.setControllerConnected(false);
  start();
  run([&] { utils().tutorialSelectionPreparation(3, 4); });
  ASSERT_TRUE(sim.world().finger.has_value());
  EXPECT_EQ(*sim.world().finger, sim::Tile(3, 4));
  EXPECT_DOUBLE_EQ(sim.world().fingerClickInterval, 1.5);
  run([&] { utils().tutorialAttackOrMovePreparation(5, 6); });
  EXPECT_EQ(*sim.world().finger, sim::Tile(5, 6));
  EXPECT_FALSE(sim.world().controllerCursorEnabled);
  // Without a pad no tile trigger may be registered, since the finger alone guides the player.
  EXPECT_EQ(opsSinceMark("addOnControllerSelectedTileTrigger"), 0u);
}

struct InitCase {
  bool removeSubtitle;
  bool removeMarker;
  // Simulated time the call takes. Only removing the subtitle costs any, 0.25 seconds; the marker
  // goes without a wait.
  double seconds;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const InitCase& c, std::ostream* os) { *os << (c.removeSubtitle ? "removes the subtitle" : "keeps the subtitle") << (c.removeMarker ? ", removes the marker" : ", keeps the marker"); }

class StepInit : public ControllerTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(StepInit, ClosesTheTilesAndCleansUpAsAsked) {
  const InitCase& c = GetParam();
  start();
  run([&] {
    // A subtitle and a marker are both put up first, so each flag has something to remove and
    // something to leave alone.
    sm().displaySubtitle(Text::T_MISSION_VICTORY);
    utils().tutorialSelectionPreparation(3, 3);
  });
  const double t0 = sim.clock();
  // Nothing in this test registers that name. The journal check below requires that passing an
  // unknown one leaves no error entry.
  run([&] { utils().tutorialFunctionInit("neverRegistered", c.removeSubtitle, c.removeMarker); });
  ASSERT_TRUE(sim.settle());
  EXPECT_DOUBLE_EQ(sim.clock() - t0, c.seconds);
  EXPECT_TRUE(sim.journal().ofKind(sim::JournalEntry::Kind::Error).empty());
  // The set of open tiles is replaced by (0, 0) alone, which closes (3, 3) whatever the two flags
  // say.
  EXPECT_EQ(sim.world().enabledTiles, (std::set<sim::Tile>{{0, 0}}));
  EXPECT_EQ(sim.world().subtitle.has_value(), !c.removeSubtitle);
  EXPECT_EQ(sim.world().markers.empty(), c.removeMarker);
  ASSERT_TRUE(sim.controllerSelectTile(3, 3));
  EXPECT_FALSE(graphicShown()) << "the prompt's tile trigger is gone";
}

INSTANTIATE_TEST_SUITE_P(Flags, StepInit,
                         ::testing::Values(InitCase{false, false, 0}, InitCase{true, false, 0.25},
                                           InitCase{false, true, 0}, InitCase{true, true, 0.25}),
                         [](const auto& info) {
                           const InitCase& c = info.param;
                           const std::string subtitle =
                               c.removeSubtitle ? "RemoveSubtitle" : "KeepSubtitle";
                           return subtitle + (c.removeMarker ? "RemoveMarker" : "KeepMarker");
                         });

struct ButtonCase {
  const char* name;
  void (Utils::*aid)(int);
  sim::ButtonState expected;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class StepButton : public ControllerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(StepButton, SetsTheButtonState) {
  const ButtonCase& c = GetParam();
  const int button = InteractionButton::REINFORCEMENT + 4;
  start();
  run([&] {
    // Every case starts from a button that is blocked and highlighted, so an aid has to clear what
    // its expected state lacks; leaving the button untouched would not do.
    sm().blockInteractionButton(button);
    sm().startHighlightingInteractionButton(button);
    (utils().*c.aid)(button);
  });
  ASSERT_TRUE(sim.settle());
  // at() throws when the button has no entry, which fails the test instead of comparing against a
  // default state.
  const sim::ButtonState& state = sim.world().interactionButtons.at(button);
  EXPECT_EQ(state.enabled, c.expected.enabled);
  EXPECT_EQ(state.blocked, c.expected.blocked);
  EXPECT_EQ(state.highlighted, c.expected.highlighted);
}

INSTANTIATE_TEST_SUITE_P(
    Aids, StepButton,
    ::testing::Values(
        ButtonCase{"EnableAndHighlight", &Utils::tutorialEnableAndHighlightButton, {true, false, true}},
        ButtonCase{"EnableAndBlock", &Utils::tutorialEnableAndBlockButton, {true, true, true}},
        ButtonCase{"Disable", &Utils::tutorialDisableButton, {false, true, false}},
        ButtonCase{"Block", &Utils::tutorialBlockButton, {true, true, false}}),
    test_support::ByName());

}  // namespace
}  // namespace utils_test
