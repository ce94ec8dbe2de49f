// requeueReachedEnding: which missions get their ending queued again, against
// the simulated engine.
#include "shared/resume_requeue.h"

#include <ostream>

#include "shared/constants.h"
#include "shared/text.h"
#include "tests/shared/utils_fixture.h"

namespace utils_test {
namespace {

struct RequeueCase {
  const char* name;
  int status;
  int progress;
  int maximum;
  bool queued;
};

void PrintTo(const RequeueCase& c, std::ostream* os) { *os << c.name; }

class RequeueTest : public UtilsTest, public ::testing::WithParamInterface<RequeueCase> {};

// In the computer's turn, so that nothing plays and the queue can be read.
TEST_P(RequeueTest, QueuesOnlyAReachedCountOfAnOpenMission) {
  const auto& c = GetParam();
  start();
  sim.endTurn();
  bool queued = false;
  run([&] {
    utils().createMissions({{1, true, Text::T_MISSION_CAP_BASE, 100}});
    sm().setMissionStatus(1, c.status);
    utils().setMissionProgress(1, c.progress, c.maximum);
    utils().addProgressToQueue(1);
    queued = requeueReachedEnding(sm(), utils(), 1, Cutscene("ending", [] {}));
  });
  EXPECT_EQ(queued, c.queued);
  EXPECT_EQ(utils().queuedCutscenes().size(), c.queued ? 1u : 0u);
  // The ending drops the popup it ends; without it the popup stays.
  EXPECT_EQ(utils().queuedPopups().size(), c.queued ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, RequeueTest,
    ::testing::Values(RequeueCase{"Reached", MissionStatus::IN_PROGRESS, 3, 3, true},
                      RequeueCase{"Passed", MissionStatus::IN_PROGRESS, 4, 3, true},
                      RequeueCase{"NotStartedButReached", MissionStatus::NOT_STARTED, 3, 3, true},
                      RequeueCase{"ShortOfIt", MissionStatus::IN_PROGRESS, 2, 3, false},
                      RequeueCase{"AlreadyAccomplished", MissionStatus::ACCOMPLISHED, 3, 3, false},
                      RequeueCase{"Failed", MissionStatus::FAILED, 3, 3, false},
                      RequeueCase{"CountingDown", MissionStatus::IN_PROGRESS, 0, 0, false}),
    test_support::ByName());

// In the player's turn the queued ending plays at once.
TEST_F(UtilsTest, ARequeuedEndingPlaysAtOnceInThePlayersTurn) {
  start();
  run([&] {
    utils().createMissions({{1, true, Text::T_MISSION_CAP_BASE, 100}});
    utils().setMissionProgress(1, 2, 2);
    requeueReachedEnding(sm(), utils(), 1, Cutscene("ending", [this] { sm().log("ended"); }));
  });
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.journal().contains("ended"));
}

}  // namespace
}  // namespace utils_test
