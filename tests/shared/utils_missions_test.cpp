// Utils: missions, progress and input, against the simulated engine.
#include "shared/constants.h"
#include "shared/text.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

using MissionsTest = UtilsTest;

// Each row gives the id, whether the mission is primary, the text key and the experience reward.
// The two rows differ in every column, so mixed-up rows or fields show.
const MissionTable kMissions = {
    {1, true, Text::T_MISSION_CAP_BASE, 100},
    {2, false, Text::T_MISSION_CAP_AIRFIELD, 50},
};

TEST_F(MissionsTest, CreateMissionsCreatesEachRowWithItsRewardAndAnEmptyTableNothing) {
  start();
  // The empty table comes first, while the world has no missions yet, so anything it created would
  // be visible.
  run([&] { utils().createMissions({}); });
  EXPECT_TRUE(sim.world().missions.empty());

  run([&] { utils().createMissions(kMissions); });
  ASSERT_EQ(sim.world().missions.size(), 2u);
  const sim::Mission* first = sim.mission(1);
  const sim::Mission* second = sim.mission(2);
  // A mission that was not created would give a null pointer, so the test stops here before
  // reading through it.
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->primary);
  EXPECT_EQ(first->textKey, "T_MISSION_CAP_BASE");
  EXPECT_EQ(first->experience, 100);
  EXPECT_FALSE(second->primary);
  EXPECT_EQ(second->experience, 50);
  EXPECT_EQ(first->status, MissionStatus::NOT_STARTED);
}

struct ProgressCase {
  const char* name;
  int progress;
  int maximum;
  int step;  // +1 increment, -1 decrement
  int expected;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.name; }

class ProgressStep : public MissionsTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressStep, IsNotClamped) {
  const ProgressCase& c = GetParam();
  start();
  run([&] {
    utils().createMissions(kMissions);
    utils().setMissionProgress(1, c.progress, c.maximum);
    // Only the sign of step matters; each case makes exactly one call.
    if (c.step > 0) {
      utils().incrementMissionProgress(1);
    } else {
      utils().decrementMissionProgress(1);
    }
  });
  // Starting at 3 of 3, an increment must give 4, and starting at 0, a decrement must give -1. The
  // status stays NOT_STARTED throughout, so reaching or passing the maximum does not accomplish
  // the mission by itself.
  EXPECT_EQ(sim.mission(1)->progress, c.expected);
  EXPECT_EQ(sim.mission(1)->maximum, c.maximum);
  EXPECT_EQ(sim.mission(1)->status, MissionStatus::NOT_STARTED);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressStep,
                         ::testing::Values(ProgressCase{"PastTheMaximum", 3, 3, +1, 4},
                                           ProgressCase{"BelowZero", 0, 3, -1, -1},
                                           ProgressCase{"CountdownBelowZero", 0, 0, -1, -1},
                                           ProgressCase{"Ordinary", 1, 3, +1, 2}),
                         test_support::ByName());

struct StatusCase {
  const char* name;
  int before;
  int after;
  // Counts journalled setMissionStatus operations. The status alone could not tell whether an
  // already accomplished mission was left alone or set to the same value again.
  std::size_t setterCalls;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class Accomplish : public MissionsTest, public ::testing::WithParamInterface<StatusCase> {};

// Only an open mission becomes ACCOMPLISHED, in one step.
TEST_P(Accomplish, SetsOnlyOpenMissions) {
  const StatusCase& c = GetParam();
  start();
  run([&] {
    utils().createMissions(kMissions);
    // New missions are already NOT_STARTED, so that case needs no preparation.
    if (c.before != MissionStatus::NOT_STARTED) utils().setMissionStatus(1, c.before);
  });
  // Moves the mark past the preparation, whose own status change would otherwise be counted as a
  // setter call.
  mark = sim.journal().size();
  run([&] { utils().missionCheckerAccomplish(1); });
  EXPECT_EQ(sim.missionStatus(1), c.after);
  EXPECT_EQ(opsSinceMark("setMissionStatus"), c.setterCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Accomplish,
    ::testing::Values(
        StatusCase{"NotStarted", MissionStatus::NOT_STARTED, MissionStatus::ACCOMPLISHED, 1},
        StatusCase{"InProgress", MissionStatus::IN_PROGRESS, MissionStatus::ACCOMPLISHED, 1},
        StatusCase{"Failed", MissionStatus::FAILED, MissionStatus::FAILED, 0},
        StatusCase{"Accomplished", MissionStatus::ACCOMPLISHED, MissionStatus::ACCOMPLISHED, 0}),
    test_support::ByName());

TEST_F(MissionsTest, CheckSetterCallsNoSetterForTheCurrentStatus) {
  start();
  run([&] {
    utils().createMissions(kMissions);
    utils().setMissionStatus(1, MissionStatus::IN_PROGRESS);
  });
  mark = sim.journal().size();
  run([&] { utils().missionCheckSetter(1, MissionStatus::IN_PROGRESS); });
  EXPECT_EQ(opsSinceMark("setMissionStatus"), 0u);
  run([&] { utils().missionCheckSetter(1, MissionStatus::FAILED); });
  // The mark is unchanged since the first check, so this total of 1 belongs entirely to the second
  // call.
  EXPECT_EQ(opsSinceMark("setMissionStatus"), 1u);
  EXPECT_EQ(sim.missionStatus(1), MissionStatus::FAILED);
}

TEST_F(MissionsTest, OneEnableFreesInputBlockedTwice) {
  start();
  run([&] {
    utils().disablePlayerInteraction();
    utils().disablePlayerInteraction();
  });
  EXPECT_TRUE(sim.world().inputBlocked);
  // Blocking does not nest: two calls to disable are undone by one call to enable, so callers
  // cannot count on an outer block outliving an inner enable.
  run([&] { utils().enablePlayerInteraction(); });
  EXPECT_FALSE(sim.world().inputBlocked);
}

TEST_F(MissionsTest, StatusAndProgressHoldInputForTwoSeconds) {
  start();
  run([&] {
    utils().createMissions(kMissions);
    utils().setMissionStatusAndProgress(1, MissionStatus::IN_PROGRESS, 2, 7);
  });
  // The call is still waiting at this point, so status and progress must be set before the wait
  // and not after it.
  EXPECT_EQ(sim.missionStatus(1), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.mission(1)->progress, 2);
  EXPECT_EQ(sim.mission(1)->maximum, 7);
  // Samples both sides of the two seconds: at 1.9 input is still held, and at 2.1 it is free
  // again.
  sim.runFor(1.9);
  EXPECT_TRUE(sim.world().inputBlocked);
  sim.runFor(0.2);
  EXPECT_FALSE(sim.world().inputBlocked);
}

TEST_F(MissionsTest, UpdateMissionProgressIsReachableByName) {
  start();
  run([&] {
    utils().createMissions(kMissions);
    utils().setMissionProgress(1, 5, 3);
  });
  // The second value is a signed change, not a new total: 5 - 7 gives -2. The start of 5 over a
  // maximum of 3 shows again that neither end is clamped.
  const engine::Value args[] = {1, -7};
  // Goes through the script by function name instead of calling the Utils object, so this fails if
  // the name is not registered.
  ASSERT_TRUE(script->call("updateMissionProgress", args));
  EXPECT_EQ(sim.mission(1)->progress, -2);
}

TEST_F(MissionsTest, EndGameEndsTheGame) {
  start();
  run([&] { utils().endGame(); });
  EXPECT_TRUE(sim.gameOver());
}

}  // namespace
}  // namespace utils_test
