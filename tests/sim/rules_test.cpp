// What the sim does with units beyond placing them: hiding, attacks and return
// fire, smoke, carriers leaving, mines, spawn ids; and the bounds that stop a
// runaway script.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shared/constants.h"
#include "shared/units.h"
#include "sim/scheduler.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/case_names.h"

namespace sim_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// -1 in one coordinate of an enter-tile trigger's own tile matches any value there.
TEST_F(SimTest, EnterTileWithMinusOneInOneCoordinateMatchesTheWholeColumnOrRow) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  start([](engine::ScriptManager& sm) {
    sm.addOnEnterTileTrigger(10, -1, 0, -1, -1, false, "onTile", "column");
    sm.addOnEnterTileTrigger(-1, 20, 0, -1, -1, false, "onTile", "row");
  });
  for (auto [x, y] : {std::pair{10, 3}, {11, 3}, {10, 25}, {4, 20}, {4, 21}}) ASSERT_TRUE(sim.moveUnit(1, x, y));
  EXPECT_THAT(logs(), ElementsAre("onTile 10 3", "onTile 10 25", "onTile 4 20"));
}

TEST_F(SimTest, CamouflageHidesAUnitUntilItMovesOrAttacks) {
  unit(1, Units::L_INFANTRY_MG, 0, 2, 2);
  unit(2, Units::L_INFANTRY_SNIPER, 0, 4, 4);
  unit(3, Units::X_INFANTRY_MG, 1, 6, 6);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.camouflageUnit(1);
    sm.camouflageUnit(2);
  });
  ASSERT_TRUE(sim.unit(1)->getIsHidden());
  ASSERT_TRUE(sim.unit(2)->getIsHidden());
  sim.endTurn(2);  // turns pass: it stays hidden
  EXPECT_TRUE(sim.unit(1)->getIsHidden());
  ASSERT_TRUE(sim.moveUnit(1, 3, 2));
  ASSERT_TRUE(sim.attack(2, 3, 10.0));
  EXPECT_FALSE(sim.unit(1)->getIsHidden());
  EXPECT_FALSE(sim.unit(2)->getIsHidden());
  // A scripted move gives it away too.
  inCall([](engine::ScriptManager& sm) {
    sm.camouflageUnit(1);
    sm.moveUnitEx(1, 8, 8, false);
  });
  EXPECT_FALSE(sim.unit(1)->getIsHidden());
}

// Unattackable: no damage from a single, an area or a scripted attack; the attack is still reported.
TEST_F(SimTest, AnUnattackableUnitTakesNoDamageHoweverAttacked) {
  unit(1, Units::L_TANK_DESTROYER, 0, 2, 2);
  unit(2, Units::X_BUILDING_HQ, 1, 5, 5);
  unit(3, Units::X_INFANTRY_MG, 1, 6, 5);
  sim.setScriptedAttackDamage(40);
  start([&](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnUnitHasAttackedTrigger(-1, -1, -1, "onAttack", "attacked");
    sim.interfaces().unit.getUnitById(2)->setIsAttackable(false);
  });
  ASSERT_TRUE(sim.attack(1, 2, 500.0));
  ASSERT_TRUE(sim.attack(1, 3, 30.0, {2, 3}));
  inCall([](engine::ScriptManager& sm) { sm.attackUnitEx(1, 2, true); });
  EXPECT_EQ(sim.unit(2)->health, 100);
  EXPECT_EQ(sim.unit(3)->health, 70);  // the area's other unit was hit
  EXPECT_THAT(logs(), ElementsAre("onAttack 1 0 2 1 1 hp 100", "onAttack 1 1 3 2 2 hp 70",
                                  "onAttack 1 0 2 1 1 hp 100"));
}

struct ReturnFireCase {
  const char* name;
  double damage, counter;
  bool returnFireOff;
  double attackerHp;  // as the has-attacked callback reads it
  bool attackerDestroyed, defenderDestroyed;
};
class ReturnFire : public SimTest, public ::testing::WithParamInterface<ReturnFireCase> {};

// The attacker takes the return fire before the callbacks run, and either side
// at 0 or less is destroyed after them.
TEST_P(ReturnFire, IsDealtBeforeTheCallbacksAndKillsAfterThem) {
  const ReturnFireCase& c = GetParam();
  unit(1, Units::L_TANK_DESTROYER, 0, 2, 2);
  unit(2, Units::X_INFANTRY_MG, 1, 3, 2);
  start([&](engine::ScriptManager& sm) {
    sm.addOnUnitHasAttackedTrigger(0, -1, -1, "callHook", "attacked");
    sm.addOnUnitDestroyedTrigger(-1, -1, -1, "onUnit", "destroyed");
    if (c.returnFireOff) sim.interfaces().unit.getUnitById(2)->setAllowCounterAttack(false);
  });
  ProbeScript::onCall = [&](engine::ScriptManager& sm) {
    sm.log("attacker hp " + std::to_string(static_cast<int>(sim.interfaces().unit.getUnitById(1)->getHealth())));
  };
  ASSERT_TRUE(sim.attack(1, 2, c.damage, {}, c.counter));
  std::vector<std::string> expected = {"attacker hp " + std::to_string(static_cast<int>(c.attackerHp))};
  if (c.defenderDestroyed) expected.push_back("onUnit 2");
  if (c.attackerDestroyed) expected.push_back("onUnit 1");
  EXPECT_EQ(logs(), expected);
  EXPECT_EQ(sim.unit(1) == nullptr, c.attackerDestroyed);
  EXPECT_EQ(sim.unit(2) == nullptr, c.defenderDestroyed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnFire,
    ::testing::Values(ReturnFireCase{"Wounds", 10, 30, false, 70, false, false},
                      ReturnFireCase{"KillsTheAttacker", 10, 100, false, 0, true, false},
                      ReturnFireCase{"OffByTheDefender", 10, 100, true, 100, false, false},
                      ReturnFireCase{"BothSidesFall", 100, 120, false, -20, true, true},
                      ReturnFireCase{"NoneAsked", 100, 0, false, 100, false, true}),
    test_support::ByName());

// A smoke round smokes its target and the listed units' tiles until the start
// of the firing player's next turn, a saved game included; set-up smoke stays.
TEST_F(SimTest, FiredSmokeClearsAtTheFiringPlayersNextTurnSetUpSmokeStays) {
  unit(1, Units::L_ARTILLERY_MORTAR, 0, 2, 2);
  unit(2, Units::L_INFANTRY_MG, 0, 7, 7);
  ASSERT_TRUE(sim.placeSmoke(1, 1));
  start();
  ASSERT_TRUE(sim.smokeRound(1, 5, 5, {2}));
  ASSERT_TRUE(sim.smokeRound(1, 1, 1, {}));
  auto smoked = [&](int x, int y) { return sim.world().smoke->count({x, y}) != 0; };
  EXPECT_TRUE(smoked(5, 5));
  EXPECT_TRUE(smoked(7, 7));
  sim.endTurn();  // the computer's turn: still there
  EXPECT_TRUE(smoked(5, 5));
  EXPECT_TRUE(smoked(7, 7));
  const std::string path = (std::filesystem::temp_directory_path() / "sim_rules_smoke.json").string();
  ASSERT_TRUE(sim.save(path));
  ASSERT_TRUE(sim.resume(path));
  std::remove(path.c_str());
  sim.endTurn();  // player 0's next turn
  EXPECT_FALSE(smoked(5, 5));
  EXPECT_FALSE(smoked(7, 7));
  EXPECT_TRUE(smoked(1, 1));
  EXPECT_FALSE(sim.unit(2)->getCurrentHexTile()->hasSmoke());
}

// A carrier removed takes its units along: no lookup finds them, nothing fires.
TEST_F(SimTest, RemovingACarrierRemovesTheUnitsInsideFiringNothing) {
  unit(1, Units::X_INFANTRY_MG, 1, 9, 9);
  unit(2, Units::N_EMPLACEMENT_BUNKER, 1, 12, 12);
  unit(3, Units::X_INFANTRY_MG, 1, 13, 12, 4);
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnUnitDestroyedTrigger(-1, -1, -1, "onUnit", "destroyed");
    sm.addOnSquadDestroyedTrigger(-1, "onSquad", "squad");
    sm.spawnUnitWithTransporter(1, Units::X_TRUCK_INFANTRY_MOUNT, Units::X_INFANTRY_AT, 5, 5, 0);
  });
  ASSERT_TRUE(sim.occupy(2, 3));
  inCall([&](engine::ScriptManager& sm) {
    sm.removeUnitEx(1000, false);
    sm.log(sim.interfaces().unit.getUnitById(1001) ? "cargo found" : "cargo gone");
  });
  ASSERT_TRUE(sim.removeUnit(2));
  EXPECT_EQ(sim.unit(3), nullptr);
  inCall([](engine::ScriptManager& sm) {
    sm.removeUnit(1, "", false);
    sm.log(sm.noUnitsLeftExt({1}) ? "none left" : "some left");
  });
  EXPECT_THAT(logs(), ElementsAre("cargo gone", "none left"));
}

TEST_F(SimTest, MineDisarmedWithAMineTakesItOffBeforeTheCallbacks) {
  sim::UnitSpec mine;
  mine.id = 5;
  mine.templateId = Units::N_MINE_LAND;
  mine.player = 1;
  mine.x = mine.y = 4;
  ASSERT_TRUE(sim.placeMine(mine));
  start([](engine::ScriptManager& sm) { sm.addOnMineDisamedTrigger(0, "callHook", "disarmed"); });
  ProbeScript::onCall = [&](engine::ScriptManager& sm) { sm.log(sim.interfaces().unit.getMineAt(4, 4) ? "mine there" : "mine gone"); };
  ASSERT_TRUE(sim.mineDisarmed(0));
  ASSERT_TRUE(sim.mineDisarmed(0, 5));
  sim::Outcome again = sim.mineDisarmed(0, 5);
  EXPECT_FALSE(again);
  EXPECT_THAT(again.error, HasSubstr("mine 5"));
  EXPECT_THAT(logs(), ElementsAre("mine there", "mine gone"));
}

TEST_F(SimTest, FirstSpawnIdNumbersTheEnginesUnitsAndBoundsThePlacedOnes) {
  unit(7, Units::L_INFANTRY_MG, 0, 2, 2);
  EXPECT_FALSE(sim.setFirstSpawnId(7));
  ASSERT_TRUE(sim.setFirstSpawnId(50));
  sim::UnitSpec late;
  late.id = 60;
  EXPECT_FALSE(sim.placeUnit(late));
  engine::UnitPtr spawned;
  start([&](engine::ScriptManager& sm) { spawned = sm.spawnUnit(1, Units::X_INFANTRY_MG, 9, 9, 0); });
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->getId(), 50);
}

// ---- Runaway scripts -------------------------------------------------------------------------

// A call past the bound is thrown out at its next operation, journaled as an
// error; a wait starts the count again; the game goes on.
TEST_F(SimTest, ACallOfEndlessOperationsIsEndedAndAWaitResetsTheCount) {
  start(hook);
  inCall([](engine::ScriptManager& sm) {
    for (int i = 0; i < 600000; ++i) sm.removeAllMarkers();
    sm.wait(0);
    for (int i = 0; i < 600000; ++i) sm.removeAllMarkers();
    sm.log("waiting call done");
  });
  sim.runFor(1);
  EXPECT_EQ(sim.errorCount(), 0u);
  inCall([](engine::ScriptManager& sm) {
    for (;;) sm.removeAllMarkers();
  });
  EXPECT_THAT(errors(), ElementsAre(HasSubstr("more than 1000000 engine operations")));
  EXPECT_EQ(sim.errorCount(), 1u);
  EXPECT_FALSE(sim.halted());
  inCall([](engine::ScriptManager& sm) { sm.log("still playing"); });
  EXPECT_THAT(logs(), ElementsAre("waiting call done", "still playing"));
}

// Calls left waiting while the clock stands still halt the run at the bound:
// no call runs any more, events do nothing, and it ends cleanly.
TEST_F(SimTest, TooManyCallsWaitingAtOnceHaltTheRun) {
  start([](engine::ScriptManager& sm) { sm.addOnTurnStartTrigger(-1, -1, -1, "waitA", "everyTurn"); });
  sim.endTurn(sim::Scheduler::kMaxWaiting + 5);
  ASSERT_TRUE(sim.halted());
  EXPECT_THAT(sim.haltReason(), HasSubstr("calls waiting at once"));
  EXPECT_EQ(sim.errorCount(), 1u);
  EXPECT_EQ(sim.currentTurn(), static_cast<int>(sim::Scheduler::kMaxWaiting));
  const std::size_t journal = sim.journal().size();
  sim.runFor(10);
  EXPECT_TRUE(sim.idle());
  EXPECT_EQ(sim.journal().count("A ends", journal), 0u);
}

// Every kind of script fault counts; the game goes on after each.
TEST_F(SimTest, ErrorCountCountsScriptFaults) {
  start([](engine::ScriptManager& sm) {
    hook(sm);
    sm.addOnTurnEndTrigger(-1, -1, -1, "noSuchFunction", "bad");  // at registration and at the event
    sm.sleep(0, "thrower");
  });
  sim.endTurn();
  sim.runFor(1);
  inCall([](engine::ScriptManager& sm) { sm.moveUnitEx(99, 1, 1, false); });  // no such unit: a refusal
  EXPECT_EQ(sim.errorCount(), 3u) << sim.journal().text();
}

}  // namespace
}  // namespace sim_test
