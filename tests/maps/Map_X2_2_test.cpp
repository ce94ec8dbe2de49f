// Map_X2_2 on the simulated engine: its scenarios (victory, defeat, a resume
// in the middle, each also resumed at every turn), the ten-round schedule and
// the squads it forms, the attacker count against the attackers actually
// placed, which losses count and when they are reported, the battery's
// switch-back and the city reveal, the reinforcements and their gold, the
// depot's mission at victory, and the endings that no further loss would
// bring (the mop-up with nobody left, a victory due at a save).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "maps/axis/Map_X2_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Ids = maps::Map_X2_2::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kLeaderCar = 100;
constexpr int kDepot = 101;
constexpr int kAirfield = 102;

// The world of scenarios/Map_X2_2.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(20, 26);
  sim.setSeed(1);
  const sim::UnitSpec units[] = {
      unit(kLeaderCar, Units::X_LEADER_CAR, 0, 1, 14, 12),
      unit(kDepot, Units::N_BUILDING_OCCUPIED, 0, 0, 8, 13),
      unit(kAirfield, Units::X_BUILDING_AIRFIELD, 0, 0, 12, 12),
      unit(103, Units::X_TANK_MEDIUM_PANZER_III, 0, 2, 10, 12),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X2_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X2_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X2_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X2_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X2_2.scn", false},
                      ScenarioCase{"scenarios/Map_X2_2.scn", true},
                      ScenarioCase{"scenarios/Map_X2_2_defeat.scn", false},
                      ScenarioCase{"scenarios/Map_X2_2_defeat.scn", true},
                      ScenarioCase{"scenarios/Map_X2_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X2_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X2_2_Test : public test_support::MapSimTest {
 protected:
  Map_X2_2_Test() : MapSimTest("Map_X2_2", placeWorld, Ids::survive) {}

  // On to the start of the given turn, with everything it started played out.
  void playToTurn(int turn) {
    if (!started_) {
      startAndPlayIntro();
      started_ = true;
    }
    ASSERT_LE(sim.currentTurn(), turn);
    while (sim.currentTurn() < turn) {
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
  }
  int progress() { return sim.mission(Ids::defeatAttackers)->progress; }
  std::vector<int> computerUnits() {
    std::vector<int> ids;
    for (const auto& [id, u] : sim.world().units) {
      if (u->alive && u->player == 1) ids.push_back(id);
    }
    return ids;
  }
  void destroyAllAttackers() {
    for (int id : computerUnits()) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  // The rounds, in journal order from the mark on, of the entries holding the text.
  std::vector<int> roundsOf(const std::string& text, std::size_t mark = 0) {
    std::vector<int> rounds;
    for (const sim::JournalEntry* e : sim.journal().find(text, mark)) rounds.push_back(e->round);
    return rounds;
  }
  // The schedule played out with each wave destroyed in the computer's turn it
  // came, the last one (round 9) left standing: the player's turn of round 10,
  // the mop-up played.
  void playScheduleLeavingTheLastWave() {
    playToTurn(0);
    for (int round = 0; round <= 9; ++round) {
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
      if (round < 9) destroyAllAttackers();
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
    ASSERT_EQ(sim.missionStatus(Ids::defeatAttackers), MissionStatus::IN_PROGRESS);
  }

 private:
  bool started_ = false;
};

// ---- Wave schedule --------------------------------------------------------------------------

// Every wave's first order, by round and squad: south before north in the
// rounds that have both, squad ids counting up by side, nothing after round 9.
// Each wave is one of its side's four tables, in spawn order.
TEST_F(Map_X2_2_Test, TheTenRoundsSendTheirWavesInOrder) {
  const auto& map = scriptAs<maps::Map_X2_2>();
  const std::vector<std::vector<int>> north{map.enemyWave1N, map.enemyWave2N, map.enemyWave3N,
                                            map.enemyWave4N};
  const std::vector<std::vector<int>> south{map.enemyWave1S, map.enemyWave2S, map.enemyWave3S,
                                            map.enemyWave4S};
  playToTurn(0);
  for (int turn = 1; turn <= 26; ++turn) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    if (turn % 2 == 0) continue;
    for (int squad = 1; squad <= 12; ++squad) {
      std::vector<int> templates;
      for (int id : sim.squadUnits(squad)) templates.push_back(sim.unit(id)->templateId);
      if (templates.empty()) continue;
      const auto& side = squad % 2 == 1 ? north : south;
      EXPECT_NE(std::find(side.begin(), side.end(), templates), side.end()) << "squad " << squad;
    }
    destroyAllAttackers();
  }
  std::vector<std::pair<int, int>> sent;
  for (const sim::JournalEntry* e : sim.journal().find("addOrder ")) {
    std::istringstream in{std::string(e->text())};
    std::string op;
    int squad, x, y;
    in >> op >> squad >> x >> y;
    if (x == 8 && y == 13) sent.emplace_back(e->round, squad);
  }
  const std::vector<std::pair<int, int>> expected{
      {0, 2}, {0, 1}, {1, 3}, {2, 4}, {3, 5}, {4, 6},
      {5, 8}, {5, 7}, {6, 10}, {7, 9}, {8, 12}, {9, 11},
  };
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(sim.dictValue("nextSquadN")->asInt(), 13);
  EXPECT_EQ(sim.dictValue("nextSquadS")->asInt(), 14);
  EXPECT_EQ(roundsOf("addOrder 14 3 11 -1 1 " + std::to_string(AiOrder::MOVE)),
            (std::vector<int>{3}));
}

// The count follows the computer's units actually on the map, wave after
// wave and the battery's three guns, also when the waves pile up at the edges
// and some spawns find no free tile.
TEST_F(Map_X2_2_Test, TheCountMatchesTheAttackersPlaced) {
  playToTurn(0);
  for (int round = 0; round <= 9; ++round) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(progress(), static_cast<int>(computerUnits().size())) << "round " << round;
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_TRUE(sim.journal().contains("-> nothing")) << "no spawn was refused: the case is untried";
  EXPECT_EQ(sim.squadUnits(14).size(), 3u);
}

// ---- Which losses count, and when they are reported -----------------------------------------

struct LossCase {
  const char* name;
  int squad;        // of the computer unit destroyed
  bool afterMopUp;  // destroyed once the mop-up cutscene has played
  int change;       // of the count
  bool reported;    // a progress popup queued
};

class Map_X2_2_Losses : public Map_X2_2_Test, public ::testing::WithParamInterface<LossCase> {};

TEST_P(Map_X2_2_Losses, OnlySquadsUpTo14CountAndOnlyTheMopUpReports) {
  const auto& c = GetParam();
  if (c.afterMopUp) {
    playScheduleLeavingTheLastWave();
  } else {
    playToTurn(3);
  }
  sim::UnitSpec extra = unit(50, Units::L_INFANTRY_MG, 1, c.squad, 2, 2);
  ASSERT_TRUE(sim.placeUnit(extra));
  const int before = progress();
  const int statusBefore = sim.missionStatus(Ids::defeatAttackers);
  const std::size_t mark = sim.journal().size();
  ASSERT_TRUE(sim.destroyUnit(50));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(progress(), before + c.change);
  EXPECT_EQ(sim.missionStatus(Ids::defeatAttackers), statusBefore);
  EXPECT_EQ(sim.journal().contains("added mission progress: 2", mark), c.reported);
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Squads, Map_X2_2_Losses,
    ::testing::Values(LossCase{"BatteryBeforeMopUp", 14, false, -1, false},
                      LossCase{"WaveBeforeMopUp", 1, false, -1, false},
                      LossCase{"Squad15BeforeMopUp", 15, false, 0, false},
                      LossCase{"BatteryInMopUp", 14, true, -1, true},
                      LossCase{"Squad15InMopUp", 15, true, 0, false}),
    test_support::ByName());

// A count brought to 0 before the mop-up does not end the map.
TEST_F(Map_X2_2_Test, ACountAtZeroBeforeTheMopUpIsNoVictory) {
  playToTurn(1);
  destroyAllAttackers();
  ASSERT_EQ(progress(), 0);
  playToTurn(4);
  EXPECT_FALSE(sim.gameOver());
  EXPECT_EQ(sim.missionStatus(Ids::defeatAttackers), MissionStatus::NOT_STARTED);
}

// ---- Artillery battery ----------------------------------------------------------------------

// Switched back exactly one computer turn after its spawn, not in the turn
// start that registered the switch; the city is lifted from the fog at every
// computer turn start from round 5 and put back at every computer turn end
// from round 4.
TEST_F(Map_X2_2_Test, TheBatterySetsUpOneTurnLaterAndTheCityIsRevealedFromRound5) {
  playToTurn(24);
  EXPECT_EQ(roundsOf("removeTrigger switchArty"), (std::vector<int>{4}));
  EXPECT_EQ(roundsOf("revealFogOfWar 9 12 3 true"),
            (std::vector<int>{5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(roundsOf("revealFogOfWar 9 12 3 false"),
            (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
  for (const sim::JournalEntry* e : sim.journal().find("revealFogOfWar")) {
    EXPECT_EQ(e->turn % 2, 1) << e->line();
  }
  const auto orders = sim.orders(14);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
  EXPECT_EQ(orders[0].radius, 6);
}

// The guns come towed and are back in their firing form after the switch-back.
TEST_F(Map_X2_2_Test, TheBatteryIsTowedInAndSetUp) {
  playToTurn(7);
  const auto& map = scriptAs<maps::Map_X2_2>();
  const auto gunTemplates = [this] {
    std::vector<int> templates;
    for (int id : sim.squadUnits(14)) templates.push_back(sim.unit(id)->templateId);
    return templates;
  };
  EXPECT_EQ(gunTemplates(), std::vector<int>(3, Units::L_TRUCK_PRIME_MOVER));
  playToTurn(9);
  EXPECT_EQ(gunTemplates(), map.artyWave);
}

// The defend centre is gun 1's tile; with gun 1 lost before the switch-back,
// the tile of the first gun still standing; with none, the position the
// battery was sent to. The battery is set up all the same.
struct CentreCase {
  const char* name;
  std::vector<int> gunsLost;  // 1 to 3
  int x, y;
};

class Map_X2_2_BatteryCentre : public Map_X2_2_Test,
                               public ::testing::WithParamInterface<CentreCase> {};

TEST_P(Map_X2_2_BatteryCentre, TheDefendOrderStandsWhereAGunIs) {
  const auto& c = GetParam();
  playToTurn(7);
  ASSERT_EQ(sim.currentRound(), 3);
  for (int gun : c.gunsLost) {
    const int id = sim.dictValue("arty" + std::to_string(gun))->asInt();
    ASSERT_TRUE(sim.destroyUnit(id));
  }
  if (c.gunsLost.empty()) {
    ASSERT_TRUE(sim.moveUnit(sim.dictValue("arty1")->asInt(), 2, 9));
  }
  playToTurn(9);
  const auto orders = sim.orders(14);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
  EXPECT_EQ(orders[0].x, c.x);
  EXPECT_EQ(orders[0].y, c.y);
  EXPECT_TRUE(sim.journal().contains("addOnTurnEndTrigger 1 -1 -1 hideCity hideCity"));
}

INSTANTIATE_TEST_SUITE_P(
    Guns, Map_X2_2_BatteryCentre,
    ::testing::Values(CentreCase{"Gun1Moved", {}, 2, 9},
                      CentreCase{"Gun1Lost", {1}, 0, 11},
                      CentreCase{"Guns1And2Lost", {1, 2}, 0, 12},
                      CentreCase{"AllLost", {1, 2, 3}, 3, 11}),
    test_support::ByName());

// ---- Player reinforcements ------------------------------------------------------------------

// Spawned only when their queued entry plays in the player's turn after the
// computer turn that queued them; after the cutscene each brings the bonus of
// 300, its animation at the camera centre (where the cutscene left it).
TEST_F(Map_X2_2_Test, ReinforcementsArriveInThePlayersTurnWithTheirGold) {
  playToTurn(8);
  sim.endTurn();  // round 4, the computer's turn: queued only
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.unitAt(19, 14), nullptr);
  EXPECT_EQ(sim.gold(0), 750);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  const sim::UnitRecord* first = sim.unitAt(19, 14);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->player, 0);
  EXPECT_EQ(first->templateId, Units::X_TRUCK_MOBILE_AA);
  // Every unit but the first is switched into its other form: the infantry
  // mounted on motorcycles.
  EXPECT_FALSE(sim.journal().contains("switchUnit " + std::to_string(first->id) + " "));
  for (int id = first->id + 1; id <= first->id + 3; ++id) {
    EXPECT_TRUE(sim.journal().contains("switchUnit " + std::to_string(id) + " ")) << id;
  }
  ASSERT_NE(sim.unitAt(19, 13), nullptr);
  EXPECT_EQ(sim.unitAt(19, 13)->templateId, Units::X_TRUCK_INFANTRY_MOUNT);
  EXPECT_EQ(sim.gold(0), 750 + 300);
  EXPECT_EQ(roundsOf("showGoldAnimation 19 14 300"), (std::vector<int>{5}));
  playToTurn(16);
  EXPECT_EQ(sim.unitAt(19, 14)->templateId, Units::X_TRUCK_MOBILE_AA);  // the first group's
  EXPECT_EQ(sim.gold(0), 750 + 300 + 300);
  EXPECT_EQ(roundsOf("showGoldAnimation 19 14 300"), (std::vector<int>{5, 8}));
}

// ---- Depot and airfield at victory ----------------------------------------------------------

// A lost depot stays FAILED at victory, also one lost before the briefing
// that opens its mission; an intact one is accomplished.
struct DepotCase {
  const char* name;
  int lostInTurn;  // -1: never
  int depotAtVictory;
};

class Map_X2_2_Depot : public Map_X2_2_Test, public ::testing::WithParamInterface<DepotCase> {};

TEST_P(Map_X2_2_Depot, TheDepotsMissionAtVictory) {
  const auto& c = GetParam();
  playToTurn(0);
  for (int round = 0; round <= 9; ++round) {
    for (int side = 0; side < 2; ++side) {
      if (sim.currentTurn() == c.lostInTurn) {
        ASSERT_TRUE(sim.destroyUnit(kDepot));
      }
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
      if (side == 0 && round < 9) destroyAllAttackers();
    }
  }
  ASSERT_EQ(sim.missionStatus(Ids::defeatAttackers), MissionStatus::IN_PROGRESS);
  destroyAllAttackers();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(Ids::defDepot), c.depotAtVictory);
  EXPECT_EQ(sim.missionStatus(Ids::defAirfield), MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, Map_X2_2_Depot,
    ::testing::Values(DepotCase{"Intact", -1, MissionStatus::ACCOMPLISHED},
                      DepotCase{"LostBeforeTheBriefing", 0, MissionStatus::FAILED},
                      DepotCase{"LostInTheComputersTurn", 5, MissionStatus::FAILED}),
    test_support::ByName());

// ---- Endings no further loss would bring ----------------------------------------------------

// Every attacker gone before the mop-up cutscene plays: the cutscene itself
// ends the map, as no counted loss is left to do it.
TEST_F(Map_X2_2_Test, AMopUpWithNobodyLeftEndsInVictory) {
  playToTurn(19);
  ASSERT_EQ(sim.currentRound(), 9);
  destroyAllAttackers();
  ASSERT_EQ(progress(), 0);
  playToTurn(20);
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(Ids::defeatAttackers), MissionStatus::ACCOMPLISHED);
}

// The last attacker falls in the computer's turn and the game is saved before
// the player's turn: the victory queued then waits in the saved queue. A count
// still above 0 queues nothing.
struct SaveCase {
  const char* name;
  bool lastOneLeft;
  bool victory;
};

class Map_X2_2_SavedInMopUp : public Map_X2_2_Test,
                              public ::testing::WithParamInterface<SaveCase> {};

TEST_P(Map_X2_2_SavedInMopUp, TheVictoryDueAtTheSaveStillComes) {
  const auto& c = GetParam();
  playScheduleLeavingTheLastWave();
  sim.endTurn();  // round 10, the computer's turn
  ASSERT_TRUE(sim.settle());
  std::vector<int> left = computerUnits();
  ASSERT_FALSE(left.empty());
  if (c.lastOneLeft) left.pop_back();
  for (int id : left) ASSERT_TRUE(sim.destroyUnit(id));
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  EXPECT_TRUE(sim.dictValue("showProgress")->asBool());
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.victory(), c.victory);
  EXPECT_EQ(sim.gameOver(), c.victory);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, Map_X2_2_SavedInMopUp,
    ::testing::Values(SaveCase{"CountAtZero", false, true},
                      SaveCase{"OneAttackerLeft", true, false}),
    test_support::ByName());

// The player ends the turn while the intro plays: the first waves placed then
// stay counted, and the second briefing waits for the player's next turn, after the intro.
TEST_F(Map_X2_2_Test, ATurnEndedDuringTheIntroKeepsTheWavesCounted) {
  sim.startGame();
  sim.runFor(2);
  ASSERT_EQ(sim.missionStatus(Ids::survive), MissionStatus::NOT_STARTED);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  const int placed = static_cast<int>(computerUnits().size());
  ASSERT_GT(placed, 0);
  EXPECT_EQ(sim.missionStatus(Ids::survive), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(progress(), placed);
  EXPECT_EQ(sim.missionStatus(Ids::defDepot), MissionStatus::NOT_STARTED);
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::defDepot), MissionStatus::IN_PROGRESS);
  const auto& s = sim.world().subtitlesShown;
  const auto intro = std::find(s.begin(), s.end(), "T_CAMP_X2_2_INTRO_FLAVOR4");
  const auto briefing = std::find(s.begin(), s.end(), "T_CAMP_X2_2_SECONDARY1_FLAVOR1");
  ASSERT_NE(briefing, s.end());
  EXPECT_LT(intro, briefing);
}

// Saved where the computer's turn ends, before the player's turn start, and
// again once it has played: what the computer's turn queued plays once.
struct SavedAtTurnEndCase {
  const char* name;
  int round;
  bool loseDepot;
  bool (*played)(sim::Simulator&);
};

class Map_X2_2_SavedAtTheComputersTurnEnd
    : public Map_X2_2_Test,
      public ::testing::WithParamInterface<SavedAtTurnEndCase> {};

TEST_P(Map_X2_2_SavedAtTheComputersTurnEnd, WhatItQueuedPlaysOnce) {
  const auto& c = GetParam();
  playToTurn(2 * c.round + 1);
  destroyAllAttackers();
  if (c.loseDepot) {
    ASSERT_TRUE(sim.destroyUnit(kDepot));
  }
  ASSERT_TRUE(sim.settle());
  sim.endTurn(1, [&] { saveAndResume(); });
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  EXPECT_TRUE(c.played(sim));
  playToTurn(2 * c.round + 4);
  EXPECT_TRUE(c.played(sim));
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, Map_X2_2_SavedAtTheComputersTurnEnd,
    ::testing::Values(
        SavedAtTurnEndCase{"DepotLost", 1, true,
                           [](sim::Simulator& s) {
                             return s.missionStatus(Ids::defDepot) == MissionStatus::FAILED;
                           }},
        SavedAtTurnEndCase{"FirstReinforcementsPaidOnce", 4, false,
                           [](sim::Simulator& s) { return s.gold(0) == 750 + 300; }}),
    test_support::ByName());

// A damaged save's squad counter reads back within the waves' squads.
TEST_F(Map_X2_2_Test, ASquadCounterOutOfRangeIsClamped) {
  playToTurn(2);
  sim.interfaces().scriptManager.storeToDict("nextSquadN", engine::DictValue(-7));
  saveAndResume();
  playToTurn(3);
  EXPECT_TRUE(sim.journal().contains("saved value nextSquadN out of range: -7, read as 1"));
  EXPECT_EQ(sim.dictValue("nextSquadN")->asInt(), 3);
}

// ---- Values that survive a resume -----------------------------------------------------------

// A game saved in the computer's turn, after its start queued an entry for
// the player: resumed, the entry still plays at the player's next turn.
struct QueuedAtSaveCase {
  const char* name;
  int round;
  bool (*played)(sim::Simulator&);
};

class Map_X2_2_SavedInTheComputersTurn
    : public Map_X2_2_Test,
      public ::testing::WithParamInterface<QueuedAtSaveCase> {};

TEST_P(Map_X2_2_SavedInTheComputersTurn, WhatItsStartQueuedStillPlays) {
  const auto& c = GetParam();
  playToTurn(2 * c.round + 1);
  destroyAllAttackers();
  saveAndResume();
  ASSERT_FALSE(c.played(sim)) << "played before the player's turn";
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(c.played(sim));
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, Map_X2_2_SavedInTheComputersTurn,
    ::testing::Values(
        QueuedAtSaveCase{"Briefing", 0,
                         [](sim::Simulator& s) {
                           return s.missionStatus(Ids::defDepot) == MissionStatus::IN_PROGRESS &&
                                  s.missionStatus(Ids::defAirfield) == MissionStatus::IN_PROGRESS;
                         }},
        QueuedAtSaveCase{"FirstReinforcements", 4,
                         [](sim::Simulator& s) { return s.gold(0) == 750 + 300; }},
        QueuedAtSaveCase{"SecondReinforcements", 7,
                         [](sim::Simulator& s) { return s.gold(0) == 750 + 300 + 300; }},
        QueuedAtSaveCase{"MopUp", 9,
                         [](sim::Simulator& s) { return s.dictValue("showProgress")->asBool(); }}),
    test_support::ByName());

// Saved in the computer's turn of round 4, after the switch-back was
// registered: the waves after the resume keep their squad ids, and the
// battery's reveal goes on.
TEST_F(Map_X2_2_Test, TheSquadCountersAndTheRevealSurviveAResume) {
  playToTurn(9);
  destroyAllAttackers();
  saveAndResume();
  const std::size_t mark = sim.journal().size();
  playToTurn(11);
  EXPECT_EQ(sim.squadUnits(8).empty(), false);
  EXPECT_EQ(sim.squadUnits(7).empty(), false);
  EXPECT_EQ(sim.dictValue("nextSquadN")->asInt(), 9);
  EXPECT_EQ(sim.dictValue("nextSquadS")->asInt(), 10);
  EXPECT_EQ(roundsOf("revealFogOfWar 9 12 3 false", mark), (std::vector<int>{4}));
  EXPECT_EQ(roundsOf("revealFogOfWar 9 12 3 true", mark), (std::vector<int>{5}));
}

}  // namespace
