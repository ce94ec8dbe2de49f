// Unit forms, start values and scripted draws as the script sees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "shared/constants.h"
#include "shared/units.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/case_names.h"

namespace sim_test {
namespace {

int templateOf(const sim::Simulator& sim, int id) { return sim.unit(id)->templateId; }

struct FormCase {
  const char* name;
  int from;
  int switched;  // after one switchUnit; a second one goes back to `from`
};

[[maybe_unused]] void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class BuiltInForm : public SimTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(BuiltInForm, SwitchesThereAndBackUnderTheSameId) {
  const FormCase& c = GetParam();
  unit(1, c.from, 0, 2, 2);
  start(hook);
  inCall([](engine::ScriptManager& sm) { sm.switchUnit(1, 0, true); });
  EXPECT_EQ(templateOf(sim, 1), c.switched);
  inCall([](engine::ScriptManager& sm) { sm.switchUnit(1, 0, true); });
  EXPECT_EQ(templateOf(sim, 1), c.from);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, BuiltInForm,
    ::testing::Values(FormCase{"GunToTowed", Units::X_ARTILLERY_HOWITZER, Units::X_TRUCK_PRIME_MOVER},
                      FormCase{"MortarToTowed", Units::L_ARTILLERY_MORTAR, Units::L_TRUCK_PRIME_MOVER},
                      FormCase{"TutorialTowedToGun", Units::TUT_X_TRUCK_PRIME_MOVER, Units::TUT_X_ARTILLERY_AT},
                      FormCase{"AntiAircraftToLand", Units::TUT_X_ARTILLERY_HYBRID_AIR,
                               Units::TUT_X_ARTILLERY_HYBRID_LAND},
                      FormCase{"InfantryToMotorcycle", Units::X_INFANTRY_AT, Units::X_TRUCK_INFANTRY_MOUNT},
                      FormCase{"EngineerOffItsTruck", Units::L_TRUCK_INFANTRY_MOUNT, Units::L_INFANTRY_ENGINEER}),
    test_support::ByName());

// Two guns share one towed form; each comes back as the gun it was, after a save too.
TEST_F(SimTest, GunsSharingATowedFormComeBackAsTheirOwnThroughASave) {
  unit(1, Units::X_ARTILLERY_AT, 1, 2, 2);
  unit(2, Units::X_ARTILLERY_HYBRID_LAND, 1, 3, 2);
  unit(3, Units::X_LEADER_CAR, 1, 4, 2);
  start(hook);
  inCall([](engine::ScriptManager& sm) {
    sm.switchUnit(1, 0, true);
    sm.switchUnit(2, 0, true);
    sm.switchUnit(3, 0, true);  // no form: it stays
  });
  EXPECT_EQ(templateOf(sim, 1), Units::X_TRUCK_PRIME_MOVER);
  EXPECT_EQ(templateOf(sim, 2), Units::X_TRUCK_PRIME_MOVER);
  EXPECT_EQ(templateOf(sim, 3), Units::X_LEADER_CAR);
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("forms-" + std::to_string(::getpid()) + ".save")).string();
  ASSERT_TRUE(sim.save(file));
  ASSERT_TRUE(sim.resume(file));
  std::filesystem::remove(file);
  inCall([](engine::ScriptManager& sm) {
    sm.switchUnit(2, 0, true);
    sm.switchUnit(1, 0, true);
  });
  EXPECT_EQ(templateOf(sim, 1), Units::X_ARTILLERY_AT);
  EXPECT_EQ(templateOf(sim, 2), Units::X_ARTILLERY_HYBRID_LAND);
  EXPECT_EQ(sim.errorCount(), 0u);
}

TEST_F(SimTest, TemplateStatsGiveStartValuesAndTurnStartsGiveThemBack) {
  sim::TemplateStats stats;
  stats.health = 40;
  stats.actionPoints = 7;
  stats.attacks = 3;
  sim.setTemplateStats(Units::X_INFANTRY_MG, stats);
  sim::UnitSpec own;
  own.id = 1;
  own.templateId = Units::X_INFANTRY_MG;
  own.player = 1;
  own.x = 1;
  own.y = 1;
  own.health = 90;  // its own value comes first
  ASSERT_TRUE(sim.placeUnit(own));
  start(hook);
  int spawned = -1;
  inCall([&](engine::ScriptManager& sm) { spawned = sm.spawnUnit(1, Units::X_INFANTRY_MG, 5, 5, 2)->getId(); });
  const sim::UnitRecord* u = sim.unit(spawned);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->health, 40);
  EXPECT_EQ(u->fuel, 100);
  EXPECT_EQ(sim.unit(1)->health, 90);
  EXPECT_EQ(sim.unit(1)->actionPoints, 7);
  ASSERT_TRUE(sim.setUnitField(spawned, sim::UnitField::ActionPoints, 0));
  sim.endTurn();  // the computer's turn starts
  EXPECT_EQ(sim.unit(spawned)->actionPoints, 7);
  EXPECT_EQ(sim.unit(spawned)->attacksPerTurn, 3);
}

TEST_F(SimTest, ScriptedDrawsComeFirstThenTheSeededSource) {
  sim.setRandomValues({6, 1, 0});
  start(hook);
  std::vector<int> got;
  inCall([&](engine::ScriptManager& sm) {
    for (int i = 0; i < 5; ++i) got.push_back(sm.randomInt(1, 6));
  });
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], 6);
  EXPECT_EQ(got[1], 1);
  EXPECT_EQ(got[2], 0);  // given as asked, and journaled as an error
  EXPECT_EQ(sim.errorCount(), 1u);
  // Then the draws of an unscripted game of the same seed, from its first.
  std::mt19937 rng(0);
  EXPECT_EQ(got[3], std::uniform_int_distribution<int>(1, 6)(rng));
  EXPECT_EQ(got[4], std::uniform_int_distribution<int>(1, 6)(rng));
}

// What counts as a script error and what is the engine refusing.
TEST_F(SimTest, ScriptErrorsAreCountedAndRefusalsAreNot) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  unit(2, Units::L_INFANTRY_MG, 0, 3, 2);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnUnitSelectedTrigger(-1, -1, -1, "noSuchCallback", "typo");  // 1: at registration
  });
  EXPECT_EQ(sim.errorCount(), 1u);
  ASSERT_TRUE(sim.selectUnit(1));  // 2: at the event
  inCall([](engine::ScriptManager& sm) { sm.sleep(0, "thrower"); });
  sim.runFor(1);  // 3: the exception
  const std::size_t before = sim.journal().size();
  // A scripted move onto a held tile is the engine's refusal, whatever it journals.
  inCall([](engine::ScriptManager& sm) { sm.moveUnitEx(2, 2, 2, true); });
  EXPECT_EQ(sim.errorCount(), 3u);
  EXPECT_EQ(sim.errorCount(before), 0u);
}

}  // namespace
}  // namespace sim_test
