// Utils: cutscene pacing, subtitles, camera, markers, gold and unit info.
#include "shared/constants.h"
#include "shared/text.h"
#include "shared/units.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

using PresentationTest = UtilsTest;

struct PaceCase {
  const char* name;
  // A std::function is used because the calls take different arguments, so a single
  // pointer-to-member type would not fit them all.
  std::function<void(Utils&)> call;
  double seconds;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class Pacing : public PresentationTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(Pacing, HoldsTheCallerForItsTime) {
  const PaceCase& c = GetParam();
  start();
  // No real duration is negative, so a call that never returns leaves a value that fails the
  // comparison.
  double elapsed = -1;
  // run() can return while the body is still waiting, and the body holds references to elapsed and
  // c. The settle() below lets it finish before those locals go out of scope.
  run([&] {
    const double t0 = sim.clock();
    c.call(utils());
    elapsed = sim.clock() - t0;
  });
  ASSERT_TRUE(sim.settle());
  EXPECT_DOUBLE_EQ(elapsed, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(
        PaceCase{"AntiRush", [](Utils& u) { u.antiRush(); }, 1},
        PaceCase{"HideDialogue", [](Utils& u) { u.hideDialogue(); }, 1},
        PaceCase{"StartCutscene", [](Utils& u) { u.startCutscene(); }, 1},
        PaceCase{"EndCutscene", [](Utils& u) { u.endCutscene(); }, 1},
        PaceCase{"SubtitleWithDuration",
                 [](Utils& u) { u.displaySubtitleWithDuration(Text::T_MISSION_VICTORY, 4); }, 5},
        PaceCase{"SubtitleWithCamMove",
                 [](Utils& u) { u.displaySubtitleWithCamMove(Text::T_MISSION_VICTORY, 5, 6, 1, 3); },
                 5},
        PaceCase{"AbilityHighlight",
                 [](Utils& u) {
                   u.highlightGlobalAbilityButtonWithDuration(GlobalAbility::AIRSTRIKE, 2);
                 },
                 2},
        PaceCase{"HighlightUnitBlocking", [](Utils& u) { u.highlightUnit(5, 6, 2, true, 0); }, 2},
        PaceCase{"HighlightUnitNotBlocking", [](Utils& u) { u.highlightUnit(5, 6, 2, false, 0); },
                 0},
        PaceCase{"MarkUnit", [](Utils& u) { u.markUnit(5, 6, 2, 3, 0); }, 3}),
    test_support::ByName());

TEST_F(PresentationTest, SubtitleWithDurationIsGoneWhenItReturns) {
  start();
  // Starts as true so that only the body, reading the world after the call has returned, can make
  // it false.
  bool shownAtEnd = true;
  run([&] {
    utils().displaySubtitleWithDuration(Text::T_MISSION_VICTORY, 4);
    shownAtEnd = sim.world().subtitle.has_value();
  });
  // The subtitle was asked for 4 seconds, so it must still be up at 3.9. The call itself returns
  // at 5, as the pacing cases show, and the text has to be gone by then.
  sim.runFor(3.9);
  ASSERT_TRUE(sim.world().subtitle.has_value());
  EXPECT_EQ(*sim.world().subtitle, "T_MISSION_VICTORY");
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(shownAtEnd);
}

TEST_F(PresentationTest, MarkUnitTakesBackOnlyItsOwnMarkerAndTheFog) {
  start();
  run([&] {
    // A marker on another tile must survive, which tells removing one marker from clearing them
    // all.
    sm().showMarkerAt(1, 1);
    utils().markUnit(5, 6, 2, 3, 0);
  });
  // One second into the three that markUnit holds, both the marker and the lifted fog must be
  // there.
  sim.runFor(1);
  EXPECT_TRUE(sim.world().markers.count({5, 6}));
  EXPECT_TRUE(sim.world().fogRevealed.count({5, 6}));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.world().markers.count({5, 6}));
  EXPECT_TRUE(sim.world().markers.count({1, 1}));
  EXPECT_FALSE(sim.world().fogRevealed.count({5, 6}));
}

struct MarkerCase {
  int size;
  // Marker scale expected for the size. Size 5 is outside the known ones and falls back to 1, the
  // same as size 0.
  double scale;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const MarkerCase& c, std::ostream* os) { *os << "size " << c.size; }

class MarkerSize : public PresentationTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerSize, HighlightUnitMarksTheTileAtOnceWithoutWaitingWhenNotBlocking) {
  start();
  run([&] { utils().highlightUnit(7, 8, 2, false, GetParam().size); });
  // Checked before any settle(), so the marker may not wait for the camera. The camera position is
  // read only after settling, once the move is over.
  ASSERT_TRUE(sim.world().markers.count({7, 8}));
  EXPECT_DOUBLE_EQ(sim.world().markers.at({7, 8}), GetParam().scale);
  EXPECT_TRUE(sim.world().fogRevealed.empty()) << "highlightUnit reveals no fog";
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.world().camera.x, 7);
  EXPECT_EQ(sim.world().camera.y, 8);
  EXPECT_DOUBLE_EQ(sim.world().camera.zoom, 0.8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MarkerSize,
                         ::testing::Values(MarkerCase{0, 1}, MarkerCase{1, 1.3875},
                                           MarkerCase{2, 1.75}, MarkerCase{5, 1}),
                         [](const auto& info) { return "Size" + std::to_string(info.param.size); });

struct GoldCase {
  const char* name;
  int amount, x, y;
  const char* platform;
  int bonus;
  long long gained;
  // Compared with the journal text after the operation name, so "12 5 500" means that 500 was
  // shown over tile (12, 5).
  const char* animation;  // "x y total", or "" for none
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const GoldCase& c, std::ostream* os) { *os << c.name; }

class GainGold : public PresentationTest, public ::testing::WithParamInterface<GoldCase> {};

// The camera is centred on (12, 5).
TEST_P(GainGold, GrantsAndAnimatesOnlyAPositiveTotal) {
  const GoldCase& c = GetParam();
  start();
  // Gives the fallback a known position. A tile of (-1, -1) takes the camera centre, and so does x
  // = 0, whatever y holds: (0, 7) still animates at (12, 5).
  run([&] { sm().moveCameraEx(12, 5, 1, 0, false); });
  ASSERT_TRUE(sim.settle());
  mark = sim.journal().size();
  run([&] { utils().gainGold(c.amount, c.x, c.y, c.platform, c.bonus); });
  // The bonus counts only when a platform is named. 200 with a bonus of -300 totals -100, so
  // nothing is granted or animated, and 0 with a bonus of 750 but no platform stays 0.
  EXPECT_EQ(sim.gold(0), c.gained);
  const auto animations = sim.journal().find("showGoldAnimation", mark);
  if (*c.animation == '\0') {
    EXPECT_TRUE(animations.empty());
  } else {
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0]->text(), std::string("showGoldAnimation ") + c.animation);
  }
  // The log line depends on the platform name alone, so it is expected even when the total is
  // negative and no gold is given.
  const bool bonusLine = sim.journal().contains("bonus platform gold added", mark);
  EXPECT_EQ(bonusLine, *c.platform != '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GainGold,
    ::testing::Values(GoldCase{"PlainAtCameraCentre", 500, -1, -1, "", 0, 500, "12 5 500"},
                      GoldCase{"ZeroDoesNothing", 0, -1, -1, "", 0, 0, ""},
                      GoldCase{"XZeroIgnoresY", 0, 0, 7, "steam", 750, 750, "12 5 750"},
                      GoldCase{"AtTheGivenTile", 100, 3, 4, "", 0, 100, "3 4 100"},
                      GoldCase{"NegativeAmount", -200, 3, 4, "", 0, 0, ""},
                      GoldCase{"NegativeTotalWithBonus", 200, 3, 4, "steam", -300, 0, ""},
                      GoldCase{"BonusIgnoredWithoutPlatform", 0, 3, 4, "", 750, 0, ""}),
    test_support::ByName());

TEST_F(PresentationTest, PrintUnitInfoWritesWholeNumbers) {
  sim::UnitSpec placed = test_support::unit(7, Units::X_TANK_MEDIUM_PANZER_IV, 1, 3, 4, 4);
  // The fraction is cut off, not rounded: 55.7 must print as 55, where rounding would give 56.
  placed.health = 55.7;
  placed.fuel = 20;
  ASSERT_TRUE(sim.placeUnit(placed));
  start();
  run([&] { utils().printUnitInfo(unitObject(7)); });
  EXPECT_EQ(logsSinceMark(),
            std::vector<std::string>{"unitId: 7; squadID: 3; templateId: 44; hp: 55; fuel: 20;"});
}

}  // namespace
}  // namespace utils_test
