// Map_X1_3 on the simulated engine: its scenarios (both roads to victory,
// both defeats, a resume in the middle, each also resumed at every turn), the
// schedule of the raids and ground waves and the squads they form, the kills
// from trenches, the airfields counted once each, missions whose count is
// reached before they open, the leader's cutscene without the leader, and
// saves in the computer's turn.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "maps/axis/Map_X1_3.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Ids = maps::Map_X1_3::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Units of the world below that the tests name.
constexpr int kOwnHq = 100;
constexpr int kLeaderCar = 101;
constexpr int kOwnAirfield = 102;
constexpr int kTrenchMg = 103;     // entrenched
constexpr int kOpenAt = 104;       // in the open
constexpr int kArmoredCar = 105;   // the capturer
constexpr int kEastAirfield = 0;
constexpr int kWestAirfield = 1;
constexpr int kAlliedHq = 2;
constexpr int kLeader = 40;
constexpr int kMatilda = 41;

// The world of scenarios/Map_X1_3.scn.
void placeWorld(sim::Simulator& sim) {
  sim.setMapSize(20, 25);
  sim.setSeed(1);
  sim::UnitSpec trench = unit(kTrenchMg, Units::X_INFANTRY_MG, 0, 2, 6, 8);
  trench.entrenched = true;
  const sim::UnitSpec units[] = {
      unit(kOwnHq, Units::X_BUILDING_HQ, 0, 0, 4, 3),
      unit(kLeaderCar, Units::X_LEADER_CAR, 0, 1, 6, 5),
      unit(kOwnAirfield, Units::X_BUILDING_AIRFIELD, 0, 0, 2, 3),
      trench,
      unit(kOpenAt, Units::X_INFANTRY_AT, 0, 2, 7, 8),
      unit(kArmoredCar, Units::X_TANK_ARMORED_CAR, 0, 3, 10, 10),
      unit(kEastAirfield, Units::L_BUILDING_AIRFIELD, 1, 0, 16, 17),
      unit(kWestAirfield, Units::L_BUILDING_AIRFIELD, 1, 0, 3, 22),
      unit(kAlliedHq, Units::L_BUILDING_HQ, 1, 0, 7, 21),
      unit(kLeader, Units::L_LEADER_TANK, 1, 4, 12, 19),
      unit(kMatilda, Units::L_TANK_INFANTRY_MATILDA, 1, 5, 12, 20),
      unit(10, Units::L_INFANTRY_MG, 1, 1, 8, 19),
      unit(11, Units::L_INFANTRY_MG, 1, 6, 4, 16),
      unit(12, Units::L_INFANTRY_AT, 1, 6, 5, 16),
      unit(13, Units::L_INFANTRY_MG, 1, 7, 9, 14),
      unit(14, Units::L_INFANTRY_AT, 1, 7, 10, 14),
      unit(15, Units::L_INFANTRY_SNIPER, 1, 8, 13, 11),
      unit(16, Units::L_INFANTRY_MG, 1, 8, 14, 11),
      unit(29, Units::L_TANK_ARMORED_CAR, 1, 29, 6, 10),
      unit(30, Units::L_TANK_INFANTRY_VALENTINE, 1, 30, 12, 8),
  };
  for (const auto& u : units) ASSERT_TRUE(sim.placeUnit(u)) << u.id;
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X1_3_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X1_3_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X1_3", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X1_3_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X1_3.scn", false},
                      ScenarioCase{"scenarios/Map_X1_3.scn", true},
                      ScenarioCase{"scenarios/Map_X1_3_hq_first.scn", false},
                      ScenarioCase{"scenarios/Map_X1_3_hq_first.scn", true},
                      ScenarioCase{"scenarios/Map_X1_3_defeat_hq.scn", false},
                      ScenarioCase{"scenarios/Map_X1_3_defeat_hq.scn", true},
                      ScenarioCase{"scenarios/Map_X1_3_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X1_3_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X1_3_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X1_3_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X1_3_Test : public test_support::MapSimTest {
 protected:
  Map_X1_3_Test() : MapSimTest("Map_X1_3", placeWorld, Ids::destroyLeader) {}

  // On to the start of the given turn (the game started and the intro played
  // first if need be), with everything it started played out.
  void playToTurn(int turn) {
    if (!started_) {
      startAndPlayIntro();
      started_ = true;
    }
    ASSERT_LE(sim.currentTurn(), turn);
    sim.endTurn(turn - sim.currentTurn());
    ASSERT_TRUE(sim.settle());
  }
  void expectMission(int id, int status, int progress, int maximum) {
    const sim::Mission* m = sim.mission(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->status, status) << "mission " << id;
    EXPECT_EQ(m->progress, progress) << "mission " << id;
    EXPECT_EQ(m->maximum, maximum) << "mission " << id;
  }
  void attack(int attacker, int defender, double damage, std::vector<int> area = {}) {
    auto done = sim.attack(attacker, defender, damage, std::move(area));
    ASSERT_TRUE(done) << done.error;
  }
  void capture(int capturer, int captured) {
    auto done = sim.capture(capturer, captured);
    ASSERT_TRUE(done) << done.error;
  }
  int dictInt(const char* key) {
    auto v = sim.dictValue(key);
    return v ? v->asInt() : -100;
  }

  // (round, squad) of every MOVE order on the base's two target tiles from the
  // journal's mark on: who was sent at the base, and when.
  std::vector<std::pair<int, int>> attacksOnTheBase(std::size_t mark = 0) {
    std::vector<std::pair<int, int>> sent;
    for (const sim::JournalEntry* e : sim.journal().find("addOrder ", mark)) {
      std::istringstream in{std::string(e->text())};
      std::string op;
      int squad, x, y, target, radius, kind;
      in >> op >> squad >> x >> y >> target >> radius >> kind;
      const bool base = (x == 5 && y == 4) || (x == 6 && y == 3);
      if (base && kind == AiOrder::MOVE) sent.emplace_back(e->round, squad);
    }
    return sent;
  }

 private:
  bool started_ = false;
};

// ---- Raids and waves ------------------------------------------------------------------------

// Sixteen rounds with nothing taken and no plane lost: the east raid at the
// first computer turn, the side attack at round 2, the west raid at round 3;
// the headquarters every 5 rounds from 0 and the leader's area every 6 from 3,
// both at round 15 with the headquarters first. Every wave forms a squad of
// its own, and the placed attackers 29 and 30 keep the orders they were given.
TEST_F(Map_X1_3_Test, TheWholeScheduleOfAttacksOnTheBase) {
  playToTurn(32);
  const std::vector<std::pair<int, int>> expected{
      {0, 23}, {0, 27}, {0, 29}, {2, 30}, {3, 22}, {3, 28}, {5, 31},
      {9, 32}, {10, 33}, {15, 35}, {15, 34},
  };
  EXPECT_EQ(attacksOnTheBase(), expected);
  EXPECT_EQ(sim.orderCount(29), 2);
  EXPECT_EQ(sim.orderCount(30), 2);
  EXPECT_EQ(dictInt("numberOfWavesSpawnedHq"), 8);
  EXPECT_EQ(dictInt("numberOfWavesSpawnedL"), 6);
  EXPECT_EQ(dictInt("lastAttackersHqSpawnedInRound"), 15);
  EXPECT_EQ(dictInt("lastAttackersLSpawnedInRound"), 15);
}

// Each raid lost sends the next one its interval later; a side whose airfield
// has fallen sends none, a raid pending or in the air included (that one goes
// on with its orders).
struct RaidCase {
  const char* name;
  int squad;
  int airfield;     // -1: none taken
  int takenInTurn;  // the player's turn it is captured in
  int lostInTurn;   // the computer's turn the raid is shot down in; -1: never
  std::vector<int> raidRounds;
};

class Map_X1_3_Raids : public Map_X1_3_Test, public ::testing::WithParamInterface<RaidCase> {};

TEST_P(Map_X1_3_Raids, RaidsComeInTheRoundsDue) {
  const auto& c = GetParam();
  playToTurn(0);
  for (int turn = 1; turn <= 40; ++turn) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
    if (turn == c.takenInTurn) capture(kArmoredCar, c.airfield);
    if (turn == c.lostInTurn) {
      ASSERT_FALSE(sim.squadUnits(c.squad).empty()) << "no raid in the air at turn " << turn;
      for (int id : sim.squadUnits(c.squad)) destroy({id});
    }
  }
  std::vector<int> rounds;
  for (const auto& [round, squad] : attacksOnTheBase()) {
    if (squad == c.squad) rounds.push_back(round);
  }
  EXPECT_EQ(rounds, c.raidRounds);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, Map_X1_3_Raids,
    ::testing::Values(
        // Shot down in round 2: back at round 8, which stays in the air.
        RaidCase{"EastLostInRound2", 23, -1, -1, 5, {0, 8}},
        RaidCase{"WestLostInRound4", 22, -1, -1, 9, {3, 9}},
        RaidCase{"WestTakenBeforeItsFirstRaid", 22, kWestAirfield, 2, -1, {}},
        // Taken while the raid is in the air, which is then lost: nothing more.
        RaidCase{"EastTakenWhileItsRaidFlies", 23, kEastAirfield, 2, 3, {0}},
        RaidCase{"EastTakenWithARaidPending", 23, kEastAirfield, 6, 3, {0}}),
    test_support::ByName());

// A source sends nothing from the computer turn after its mission is done:
// the headquarters as soon as it is taken, the leader's area only once the
// player's turn after the leader's destruction has closed its mission.
struct SourceStopCase {
  const char* name;
  int turn;  // when the target falls
  int target;
  bool capture;
  int squad;  // the wave that no longer comes
};

class Map_X1_3_SourceStops : public Map_X1_3_Test,
                             public ::testing::WithParamInterface<SourceStopCase> {};

TEST_P(Map_X1_3_SourceStops, NoWaveAfterTheMissionIsDone) {
  const auto& c = GetParam();
  playToTurn(c.turn);
  if (c.capture) {
    capture(kArmoredCar, c.target);
  } else {
    destroy({c.target});
  }
  ASSERT_TRUE(sim.settle());
  playToTurn(24);
  for (const auto& [round, squad] : attacksOnTheBase()) EXPECT_NE(squad, c.squad) << round;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, Map_X1_3_SourceStops,
    ::testing::Values(
        SourceStopCase{"HqCapturedInRound4", 8, kAlliedHq, true, 31},
        SourceStopCase{"HqDestroyedInTheComputersTurn", 9, kAlliedHq, false, 31},
        // Destroyed in the computer's turn of round 2: closed in round 3's player turn.
        SourceStopCase{"LeaderDestroyedBeforeItsFirstWave", 5, kLeader, false, 28}),
    test_support::ByName());

// ---- Kills from trenches --------------------------------------------------------------------

// One call per exchange, after the damage both ways: an enemy at 0 health or
// less counts when the player's unit in it is entrenched, whichever side
// attacked; an area attack counts once, through its defender.
struct TrenchCase {
  const char* name;
  int attacker;
  int defender;
  double damage;
  double enemyHealthBefore;  // of the Allied unit; 0: killed by counter-fire
  std::vector<int> area;
  int counted;
};

class Map_X1_3_Trench : public Map_X1_3_Test, public ::testing::WithParamInterface<TrenchCase> {};

TEST_P(Map_X1_3_Trench, KillsCountFromTheTrenchOnly) {
  const auto& c = GetParam();
  playToTurn(2);
  const int enemy = c.attacker == kTrenchMg || c.attacker == kOpenAt ? c.defender : c.attacker;
  ASSERT_TRUE(sim.setUnitField(enemy, sim::UnitField::Health, c.enemyHealthBefore));
  attack(c.attacker, c.defender, c.damage, c.area);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::destroyInDefenses)->progress, c.counted);
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, Map_X1_3_Trench,
    ::testing::Values(
        TrenchCase{"TrenchKillsTheDefender", kTrenchMg, 11, 200, 100, {}, 1},
        TrenchCase{"TheDefenderSurvives", kTrenchMg, 11, 10, 100, {}, 0},
        TrenchCase{"KillInTheOpen", kOpenAt, 11, 200, 100, {}, 0},
        TrenchCase{"AttackerDiesToTheCounterFire", 11, kTrenchMg, 10, 0, {}, 1},
        TrenchCase{"AttackerSurvives", 11, kTrenchMg, 10, 100, {}, 0},
        TrenchCase{"AttackerDiesAttackingTheOpen", 11, kOpenAt, 10, 0, {}, 0},
        TrenchCase{"AreaAttackKillingTwoCountsOnce", kTrenchMg, 11, 200, 100, {11, 12}, 1}),
    test_support::ByName());

// An armoured car dug in is no infantry: its kills are not the mission's.
TEST_F(Map_X1_3_Test, OnlyInfantryKillsCount) {
  playToTurn(2);
  ASSERT_TRUE(sim.setUnitField(kArmoredCar, sim::UnitField::Entrenched, 1));
  attack(kArmoredCar, 13, 200);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.mission(Ids::destroyInDefenses)->progress, 0);
}

// ---- Airfields ------------------------------------------------------------------------------

// An airfield the Allies take back and lose again counts once; the second
// airfield ends the mission with its cutscene.
TEST_F(Map_X1_3_Test, EachAirfieldCountsOnce) {
  playToTurn(2);
  capture(kArmoredCar, kWestAirfield);
  capture(kMatilda, kWestAirfield);
  capture(kArmoredCar, kWestAirfield);
  capture(kMatilda, kWestAirfield);
  destroy({kWestAirfield});
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::getAirfields, MissionStatus::NOT_STARTED, 1, 2);
  EXPECT_EQ(sim.journal().count("removeTrigger spawnPlaneWaveWest"), 1u);

  const auto mark = sim.journal().size();
  destroy({kEastAirfield});
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::getAirfields, MissionStatus::ACCOMPLISHED, 2, 2);
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_3_PRIMARY3_FLAVOR3", mark));
  EXPECT_EQ(dictInt("spawnPlaneIndicatorWest"), 0);
  EXPECT_EQ(dictInt("spawnPlaneIndicatorEast"), 0);
}

// ---- Missions reached before they open ------------------------------------------------------

// Planes, airfields and trench kills count from the start; a mission whose
// count is done, or the own airfield lost, before its briefing keeps that
// result when the briefing opens the others.
struct EarlyCase {
  const char* name;
  void (*reach)(sim::Simulator&);  // in the player's first turn
  int mission;
  int status;
};

class Map_X1_3_Early : public Map_X1_3_Test, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(Map_X1_3_Early, TheBriefingKeepsTheResult) {
  const auto& c = GetParam();
  playToTurn(0);
  c.reach(sim);
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(c.mission), c.status);
  // The second briefing, then the first plane fight.
  playToTurn(3);
  auto plane = sim.build(1, Units::L_PLANE_BOMBER_DIVE, 1, 14);
  ASSERT_TRUE(plane) << plane.error;
  attack(plane.unitId, kArmoredCar, 0);
  playToTurn(4);
  ASSERT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_3_PRIMARY4_FLAVOR3"));
  ASSERT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_3_PRIMARY3_FLAVOR2"));
  EXPECT_EQ(sim.missionStatus(c.mission), c.status);
  EXPECT_EQ(sim.missionStatus(Ids::defBase), MissionStatus::IN_PROGRESS);
}

void fiveTrenchKills(sim::Simulator& sim) {
  for (int id : {11, 12, 13, 14, 15}) sim.attack(kTrenchMg, id, 200);
}
void threePlanes(sim::Simulator& sim) {
  for (int x : {1, 2, 3}) {
    auto built = sim.build(1, Units::L_PLANE_FIGHTER_LIGHT_SPITFIRE, x, 12);
    sim.destroyUnit(built.unitId);
  }
}
void bothAirfields(sim::Simulator& sim) {
  sim.capture(kArmoredCar, kWestAirfield);
  sim.destroyUnit(kEastAirfield);
}
void ownAirfieldLost(sim::Simulator& sim) { sim.destroyUnit(kOwnAirfield); }

INSTANTIATE_TEST_SUITE_P(
    Counts, Map_X1_3_Early,
    ::testing::Values(EarlyCase{"TrenchKills", fiveTrenchKills, Ids::destroyInDefenses,
                                MissionStatus::ACCOMPLISHED},
                      EarlyCase{"Planes", threePlanes, Ids::destroyPlanes,
                                MissionStatus::ACCOMPLISHED},
                      EarlyCase{"Airfields", bothAirfields, Ids::getAirfields,
                                MissionStatus::ACCOMPLISHED},
                      EarlyCase{"OwnAirfield", ownAirfieldLost, Ids::defAirfield,
                                MissionStatus::FAILED}),
    test_support::ByName());

// ---- The leader -----------------------------------------------------------------------------

// Sighted in the computer's turn, the leader is shown at the player's turn; if
// it is gone by then, the text plays alone, the camera still returns to the
// unit that found it, and the hold on it is let go.
TEST_F(Map_X1_3_Test, TheLeaderCutsceneWithoutTheLeader) {
  playToTurn(1);
  ASSERT_TRUE(sim.sight(kArmoredCar, kLeader));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("T_CAMP_X1_3_PRIMARY1_FLAVOR2"));
  ASSERT_TRUE(sim.moveUnit(kArmoredCar, 11, 11));
  ASSERT_TRUE(sim.removeUnit(kLeader));

  const auto mark = sim.journal().size();
  playToTurn(2);
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_3_PRIMARY1_FLAVOR2", mark));
  EXPECT_FALSE(sim.journal().contains("showMarkerAt", mark));
  EXPECT_TRUE(sim.journal().contains("moveCameraEx 10 10 0.7 2 true", mark));
  EXPECT_TRUE(sim.journal().contains("releaseUnit 40", mark));
  EXPECT_TRUE(sim.journal().find("exception", mark).empty());
  EXPECT_FALSE(sim.world().cutscene);
  EXPECT_FALSE(sim.world().inputBlocked);
}

// ---- Saved in the computer's turn -----------------------------------------------------------

// The cutscene queue is not saved. Resumed in the computer's turn, the map
// queues again what the missions show as due and not played, and the player's
// next turn plays it once.
class Map_X1_3_SavedInTheComputersTurn;
struct PendingCase {
  const char* name;
  void (Map_X1_3_SavedInTheComputersTurn::*play)();  // on to the computer's turn
  const char* played;  // nullptr: an ending without a cutscene
  int mission;
  int status;
};

class Map_X1_3_SavedInTheComputersTurn : public Map_X1_3_Test,
                                         public ::testing::WithParamInterface<PendingCase> {
 public:
  void briefingQueued() { playToTurn(1); }
  void trenchCountReached() {
    playToTurn(2);
    for (int id : {11, 12, 13, 14}) attack(kTrenchMg, id, 200);
    playToTurn(3);
    ASSERT_TRUE(sim.setUnitField(15, sim::UnitField::Health, 0));
    attack(15, kTrenchMg, 10);
  }
  void airfieldsReached() {
    playToTurn(2);
    capture(kArmoredCar, kWestAirfield);
    playToTurn(3);
    destroy({kEastAirfield});
  }
};

TEST_P(Map_X1_3_SavedInTheComputersTurn, TheResumedGamePlaysWhatWasDue) {
  const auto& c = GetParam();
  (this->*c.play)();
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.currentPlayer(), 1);
  saveAndResume();
  const auto mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  if (c.played != nullptr) {
    EXPECT_EQ(sim.journal().count(std::string("displaySubtitle ") + c.played, mark), 1u);
  }
  EXPECT_EQ(sim.missionStatus(c.mission), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Queued, Map_X1_3_SavedInTheComputersTurn,
    ::testing::Values(
        PendingCase{"SecondBriefing", &Map_X1_3_SavedInTheComputersTurn::briefingQueued,
                    "T_CAMP_X1_3_PRIMARY4_FLAVOR1", Ids::defBase, MissionStatus::IN_PROGRESS},
        PendingCase{"TrenchKills", &Map_X1_3_SavedInTheComputersTurn::trenchCountReached,
                    nullptr, Ids::destroyInDefenses,
                    MissionStatus::ACCOMPLISHED},
        PendingCase{"Airfields", &Map_X1_3_SavedInTheComputersTurn::airfieldsReached,
                    "T_CAMP_X1_3_PRIMARY3_FLAVOR3", Ids::getAirfields,
                    MissionStatus::ACCOMPLISHED}),
    test_support::ByName());

// ---- Warnings -------------------------------------------------------------------------------

// An attack by the computer on the leader car, the headquarters or the own
// airfield warns of it once, at the player's next turn.
struct WarningCase {
  const char* name;
  int defender;
  const char* subtitle;
};

class Map_X1_3_Warning : public Map_X1_3_Test, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(Map_X1_3_Warning, AttacksByTheComputerWarn) {
  const auto& c = GetParam();
  playToTurn(3);
  attack(29, c.defender, 1);
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains(c.subtitle));
  playToTurn(4);
  EXPECT_EQ(sim.journal().count(std::string("displaySubtitle ") + c.subtitle), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Map_X1_3_Warning,
    ::testing::Values(WarningCase{"LeaderCar", kLeaderCar, "T_MISSION_UNIT_ATTACKED_WARNING"},
                      WarningCase{"Headquarters", kOwnHq, "T_MISSION_BUILDING_ATTACKED_WARNING"},
                      WarningCase{"Airfield", kOwnAirfield,
                                  "T_MISSION_BUILDING_ATTACKED_WARNING"}),
    test_support::ByName());

}  // namespace

namespace {

// A raid whose spawn tiles and every tile near them are held places no plane: no
// squad is there to lose, so the side tries again an interval later.
TEST_F(Map_X1_3_Test, ARaidThatPlacedNoPlaneTriesAgainAnIntervalLater) {
  std::vector<int> blockers;
  for (int x = 11; x <= 18; ++x) {
    for (int y = 14; y <= 22; ++y) {
      if (sim.placeUnit(unit(500 + x * 30 + y, Units::L_INFANTRY_MG, 1, 60, x, y))) {
        blockers.push_back(500 + x * 30 + y);
      }
    }
  }
  playToTurn(1);  // the east's first raid, in round 0
  EXPECT_TRUE(sim.squadUnits(23).empty());
  EXPECT_TRUE(sim.triggerRegistered("spawnPlaneWaveEast"));
  for (int id : blockers) ASSERT_TRUE(sim.removeUnit(id));
  playToTurn(11);  // round 5: not yet
  EXPECT_TRUE(sim.squadUnits(23).empty());
  playToTurn(13);  // round 6
  EXPECT_FALSE(sim.squadUnits(23).empty());
}

}  // namespace
