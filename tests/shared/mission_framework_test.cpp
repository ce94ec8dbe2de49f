// The template map played on the simulated engine: its scenarios, victory and
// defeat across a save, and the standard entry points of MissionScript that
// every campaign map shares (queue trigger, defeat in the player's turn, the
// standing-orders test, the attack-warning filter).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shared/constants.h"
#include "shared/mission_framework.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Ids = MissionFramework::MissionIds;
using test_support::ScenarioCase;
using test_support::unit;

// The world of scenarios/mission_framework.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(24, 16);
  const sim::UnitSpec units[] = {
      unit(0, Units::L_BUILDING_HQ, 0, 0, 2, 8),
      unit(2, Units::L_INFANTRY_MG, 0, 0, 3, 8),
      unit(3, Units::L_TANK_CRUISER_CRUSADER, 0, 0, 4, 8),
      unit(1, Units::X_BUILDING_HQ, 1, 0, 20, 8),
      unit(10, Units::X_INFANTRY_MG, 1, 1, 10, 6),
      unit(11, Units::X_INFANTRY_AT, 1, 1, 11, 6),
      unit(12, Units::X_TANK_LIGHT_PANZER_II, 1, 2, 12, 8),
      unit(13, Units::X_INFANTRY_MG, 1, 3, 19, 8),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

class MissionFrameworkTest : public test_support::MapSimTest {
 protected:
  MissionFrameworkTest() : MapSimTest("mission_framework", placeWorld, Ids::destroyOutpost) {}

  MissionFramework& script() { return scriptAs<MissionFramework>(); }
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class MissionFrameworkScenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(MissionFrameworkScenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "mission_framework", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissionFrameworkScenario,
    ::testing::Values(ScenarioCase{"scenarios/mission_framework.scn", false},
                      ScenarioCase{"scenarios/mission_framework.scn", true},
                      ScenarioCase{"scenarios/mission_framework_defeat.scn", false},
                      ScenarioCase{"scenarios/mission_framework_defeat.scn", true}),
    test_support::scenarioCaseName);

// ---- Victory and defeat across a save -------------------------------------------------------

TEST_F(MissionFrameworkTest, SavedMidGameItPlaysOnToVictory) {
  startAndPlayIntro();
  destroy({10, 11});
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  EXPECT_EQ(script().outpostSquadsDestroyed, 1);
  EXPECT_EQ(sim.mission(Ids::destroyOutpost)->progress, 1);

  destroy({12});
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(Ids::destroyOutpost), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.dictValue("outpostSquadsDestroyed"), engine::DictValue(2));
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_MISSION_VICTORY"));
}

// The defeat asked for in the computer's turn waits for the player's turn, also
// across a save (runForPlayer is kept), and the game is not won.
TEST_F(MissionFrameworkTest, SavedAfterTheKeyUnitFellItPlaysOnToDefeat) {
  startAndPlayIntro();
  sim.endTurn();
  destroy({0});
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  saveAndResume();
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());

  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_FALSE(sim.victory());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_MISSION_FAILED"));
}

// ---- Edge cases of the standard entry points -----------------------------------------------

// A save made the moment the player first can: the fresh script reads the
// starting values back, not the -1 of a key never written.
TEST_F(MissionFrameworkTest, SavedRightAfterTheStartResumesWithStartingValues) {
  startAndPlayIntro();
  saveAndResume();
  EXPECT_EQ(script().outpostSquadsDestroyed, 0);
  EXPECT_EQ(sim.dictValue("outpostSquadsDestroyed"), engine::DictValue(0));
  EXPECT_EQ(sim.mission(Ids::destroyOutpost)->progress, 0);
}

// A popup queued in the computer's turn would play at the player's next turn;
// after transitionToFail it never does, and the defeat shows only then.
TEST_F(MissionFrameworkTest, DefeatInTheComputersTurnShowsInThePlayersTurnAndDropsTheQueue) {
  startAndPlayIntro();
  sim.endTurn();
  destroy({10, 11});  // a progress popup waits for the player's turn
  destroy({0});
  ASSERT_TRUE(sim.settle());
  const auto mark = sim.journal().size();
  EXPECT_FALSE(sim.gameOver());
  EXPECT_FALSE(sim.journal().contains("T_MISSION_FAILED"));

  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_MISSION_FAILED", mark));
  EXPECT_FALSE(sim.journal().contains("showMissionStatus", mark));
  EXPECT_EQ(sim.missionStatus(Ids::destroyOutpost), MissionStatus::IN_PROGRESS);
}

// Standing orders come only when a squad's list is empty: a second planning
// with orders left gives nothing and writes nothing.
TEST_F(MissionFrameworkTest, SquadsWithOrdersLeftGetNothingAndWriteNothing) {
  startAndPlayIntro();
  sim.endTurn();  // the computer plans: every squad is served once
  for (int squad : {1, 2, 3}) {
    EXPECT_TRUE(sim.journal().contains("squad #" + std::to_string(squad) + " needs new orders"));
    EXPECT_EQ(sim.orderCount(squad), 1) << squad;
  }
  EXPECT_EQ(sim.journal().count("received"), 3u);

  const auto mark = sim.journal().size();
  sim.endTurn(2);  // the computer plans again, every list still holding its order
  EXPECT_FALSE(sim.journal().contains("needs new orders", mark));
  EXPECT_FALSE(sim.journal().contains("received", mark));
  EXPECT_FALSE(sim.journal().contains("addOrder", mark));
  for (int squad : {1, 2, 3}) EXPECT_EQ(sim.orderCount(squad), 1) << squad;

  ASSERT_TRUE(sim.completeOrder(1));
  const auto second = sim.journal().size();
  sim.endTurn(2);
  EXPECT_EQ(sim.journal().count("needs new orders", second), 1u);
  EXPECT_TRUE(sim.journal().contains("squad #1 needs new orders", second));
  EXPECT_EQ(sim.orderCount(1), 1);
}

// The warning is registered for attacks by player 1 on the headquarters'
// template: only the computer's attack on it is shown, in the player's turn.
struct AttackCase {
  const char* name;
  int attacker;
  int defender;
  bool warned;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.name; }

class MissionFrameworkWarning : public MissionFrameworkTest,
                                public ::testing::WithParamInterface<AttackCase> {};

TEST_P(MissionFrameworkWarning, OnlyTheComputersAttacksOnTheHeadquartersWarn) {
  const auto& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  auto attacked = sim.attack(c.attacker, c.defender);
  ASSERT_TRUE(attacked) << attacked.error;
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("T_MISSION_BUILDING_ATTACKED_WARNING"));
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_MISSION_BUILDING_ATTACKED_WARNING"),
            c.warned);
  EXPECT_FALSE(sim.journal().contains("T_MISSION_UNIT_ATTACKED_WARNING"));
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, MissionFrameworkWarning,
    ::testing::Values(AttackCase{"ComputerOnHeadquarters", 13, 0, true},
                      AttackCase{"PlayerOnOwnHeadquarters", 3, 0, false},
                      AttackCase{"HeadquartersOnComputer", 0, 13, false},
                      AttackCase{"ComputerOnOtherUnit", 13, 3, false}),
    test_support::ByName());

// ---- The saving conventions of MissionScript -----------------------------------------------

// A map that keeps one value of each kind, through the base's helpers.
class SavingScript : public MissionScript {
 public:
  explicit SavingScript(const engine::EngineInterfaces& e) : MissionScript("saving", e) {
    expose("onGameStart", &SavingScript::onGameStart);
    expose("loadValues", &SavingScript::loadValues);
  }
  void onGameStart() {
    addLoadValuesTrigger();
    count = storeValue("count", 0);
    alarm = storeValue("alarm", false);
    storeIntList("lostIds", lostIds);
    storeIntList("guardIds", {4, 7, 5});
    writeThrough("count", count, 3);
  }
  void loadValues() {
    count = readValue<int>("count");
    alarm = readValue<bool>("alarm");
    lostIds = readIntList("lostIds");
    guardIds = readIntList("guardIds");
    spyId = readValue<int>("spyId");
  }

  int count = UNSET;
  bool alarm = true;
  engine::IntList lostIds;
  engine::IntList guardIds;
  int spyId = 0;
};

TEST(MissionScriptSaving, ValuesComeBackAsWrittenAndUnsetKeysAsMinusOne) {
  sim::Simulator sim;
  sim.setMapSize(8, 8);
  sim.load<SavingScript>();
  sim.startGame();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.dictValue("count"), engine::DictValue(3));

  const auto path = test_support::testSavePath("mission_script_saving_");
  ASSERT_TRUE(sim.save(path));
  auto resumed = sim.resume(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(resumed) << resumed.error;

  auto& script = dynamic_cast<SavingScript&>(*sim.script());
  EXPECT_EQ(script.count, 3);
  EXPECT_FALSE(script.alarm);
  EXPECT_TRUE(script.lostIds.empty());
  EXPECT_EQ(script.guardIds, (engine::IntList{4, 7, 5}));
  EXPECT_EQ(script.spyId, MissionScript::UNSET);
}

}  // namespace
