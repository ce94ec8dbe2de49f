// BalancingHelper on the simulated engine: the faction averages of its two
// tables, the strength vote, and the two reports as they reach the log, with
// every figure worked out by hand from the tables.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/case_names.h"
#include "tests/support/map_sim.h"
#include "tests/support/sim_script.h"
#include "tools/BalancingHelper.h"

namespace {

using V = BalancingHelper::unitValueId;

// ctest lists a table's cases by their names, not by their bytes.
template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// A map script that loads the calculator, as a level designer's would.
class BalancingScript : public test_support::HookScript {
 public:
  explicit BalancingScript(const engine::EngineInterfaces& e)
      : HookScript("BalancingTest", e), balancing(e.scriptManager, e.unit) {
    exposeFunction("onGameStart", [this] { armHook(); });
  }
  BalancingHelper balancing;
};

struct Placed {
  int id;
  int templateId;
  int player;
  int squad;
};

class BalancingTest : public ::testing::Test {
 protected:
  // Places the units one to a tile, loads the script and starts the game.
  void start(const std::vector<Placed>& units) {
    sim.setMapSize(40, 40);
    int x = 0;
    for (const Placed& u : units) {
      ASSERT_TRUE(sim.placeUnit(test_support::unit(u.id, u.templateId, u.player, u.squad, x, 1)))
          << u.id;
      x += 2;
    }
    script = &sim.load<BalancingScript>();
    sim.startGame();
    ASSERT_TRUE(sim.settle());
  }
  // The log lines one report writes, as the journal keeps them (its own
  // trailing line breaks taken off).
  std::vector<std::string> report(const std::function<void(BalancingHelper&)>& ask) {
    const std::size_t from = sim.journal().size();
    test_support::runInCall(sim, *script, [this, ask] { ask(script->balancing); });
    std::vector<std::string> lines;
    const auto& entries = sim.journal().entries();
    for (std::size_t i = from; i < entries.size(); ++i) {
      if (entries[i].kind == sim::JournalEntry::Kind::Log) lines.emplace_back(entries[i].text());
    }
    return lines;
  }
  std::vector<std::string> army() {
    return report([](BalancingHelper& b) { b.compareUnitCompositionStats(); });
  }
  std::vector<std::string> squad(int squadId) {
    return report([squadId](BalancingHelper& b) { b.calcAverageStatsOfEnemySquadComposition(squadId); });
  }

  sim::Simulator sim;
  BalancingScript* script = nullptr;
};

// ---- The stat tables ------------------------------------------------------------------------

struct FactionAverage {
  const char* name;
  int column;
  int allies;
  int axis;
};

class FactionAverages : public ::testing::TestWithParam<FactionAverage> {};

TEST_P(FactionAverages, OverAllRowsOfEachTable) {
  const FactionAverage& c = GetParam();
  std::vector<int> allied, axis;
  for (int t = Units::L_INFANTRY_MG; t <= Units::L_PLANE_BOMBER_MEDIUM; ++t) allied.push_back(t);
  for (int t = Units::X_INFANTRY_MG; t <= Units::X_PLANE_BOMBER_MEDIUM; ++t) axis.push_back(t);
  const auto a = BalancingHelper::calcAverageStats(allied, BalancingHelper::alliesUnits,
                                                   BalancingHelper::ALLIES_UNIT_LIST_OFF_SET);
  const auto x = BalancingHelper::calcAverageStats(axis, BalancingHelper::axisUnits,
                                                   BalancingHelper::AXIS_UNIT_LIST_OFF_SET);
  EXPECT_EQ(BalancingHelper::stat(a, c.column), c.allies);
  EXPECT_EQ(BalancingHelper::stat(x, c.column), c.axis);
}

// Health, damage and defence are weighted by 10 before they are averaged.
INSTANTIATE_TEST_SUITE_P(Columns, FactionAverages,
                         ::testing::Values(FactionAverage{"Cost", V::COST, 644, 642},
                                           FactionAverage{"HealthTimesTen", V::HEALTH_MAX, 1060, 1035},
                                           FactionAverage{"ActionPoints", V::ACTIONPOINTS, 5, 5},
                                           FactionAverage{"AttackRange", V::ATK_RANGE_MAX, 2, 2},
                                           FactionAverage{"Ammo", V::AMMO_RESSOURCE_MAX, 4, 4},
                                           FactionAverage{"Fuel", V::FUEL_MAX, 16, 17},
                                           FactionAverage{"DamageTimesTen", V::AVERAGE_DAMAGE, 381, 372},
                                           FactionAverage{"DefenceTimesTen", V::AVERAGE_DEFENSE, 597, 589}),
                         test_support::ByName());

struct Vote {
  const char* name;
  std::vector<int> allied;  // templates, counted on the Allied table
  int strength;
};

class StrengthVote : public ::testing::TestWithParam<Vote> {};

TEST_P(StrengthVote, OneClassAboveEveryOther) {
  const Vote& c = GetParam();
  EXPECT_EQ(BalancingHelper::calcStrengthOfUnitComposition(
                c.allied, BalancingHelper::alliesUnits, BalancingHelper::ALLIES_UNIT_LIST_OFF_SET),
            c.strength);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StrengthVote,
    ::testing::Values(
        Vote{"Empty", {}, BalancingHelper::VERSUS_NONE},
        Vote{"InfantryAgainstMachineryTies", {Units::L_INFANTRY_MG, Units::L_INFANTRY_AT},
             BalancingHelper::VERSUS_NONE},
        Vote{"TwoInfantryOutvoteOne",
             {Units::L_INFANTRY_MG, Units::L_INFANTRY_SNIPER, Units::L_INFANTRY_AT},
             BalancingHelper::VERSUS_INFANTRY},
        Vote{"PlanesAlone", {Units::L_TRUCK_MOBILE_AA}, BalancingHelper::VERSUS_PLANE},
        Vote{"ClasslessMajority",
             {Units::L_TANK_CRUISER_CRUSADER, Units::L_TANK_MEDIUM_GRANT, Units::L_INFANTRY_MG},
             BalancingHelper::VERSUS_NONE},
        Vote{"BuildingsAheadOfTwoSingles",
             {Units::L_INFANTRY_FLAME, Units::L_INFANTRY_ENGINEER, Units::L_INFANTRY_MG,
              Units::L_TANK_MEDIUM_SHERMAN},
             BalancingHelper::VERSUS_BUILDING}),
    test_support::ByName());

// ---- The army report ------------------------------------------------------------------------

// One machine-gun squad of an Allied player, nothing of the computer's: every
// line of the report, the faction's averages behind each "/".
TEST_F(BalancingTest, ArmyReportOfOneInfantryUnit) {
  start({{0, Units::GOD_ALMIGHTY, 0, 0},     // a test unit: passed over
         {1, Units::L_BUILDING_HQ, 0, 0},    // decides the faction, counts in no list
         {2, Units::L_INFANTRY_MG, 0, 1},
         {201, Units::X_TANK_HEAVY, 1, 4}}); // above id 200: never seen
  EXPECT_EQ(army(), (std::vector<std::string>{
                        "PLAYER IS ALLIES!",
                        "Number of player units: \t1\t/\tNumber of enemy units: \t0\t",
                        "##########_____DMG\t\tP:\t250\t=\t65\t%\tE:\t0\t=\t0\t%",
                        "##########_____HEALTH\t\tP:\t1380\t=\t81\t%\tE:\t0\t=\t0\t%",
                        "##########_____AP\t\tP:\t4\t/\t5\tE:\t0\t/\t5",
                        "##########_____ATK_RANGE\tP:\t2\t/\t2\tE:\t0\t/\t2",
                        "##########_____AMMO_RSC\tP:\t6\t/\t4\tE:\t0\t/\t4",
                        "##########_____FUEL\t\tP:\t0\t/\t16\tE:\t0\t/\t17",
                        "##########_____COST\t\tP:\t200\t/\t644\tE:\t0\t/\t642",
                        "##########_____Player Unit composition strong against: INFANTRY",
                        "##########_____Enemy Unit composition strong against: NONE",
                        "",
                    }));
  EXPECT_EQ(script->balancing.getPlayerFraction(), BalancingHelper::ALLIES_ID);
  EXPECT_EQ(script->balancing.getFractionUnitListOffSet(), 0);
}

struct ArmyCase {
  const char* name;
  std::vector<Placed> units;
  std::vector<std::string> lines;  // each must be one of the report's lines
};

class ArmyReport : public BalancingTest, public ::testing::WithParamInterface<ArmyCase> {};

TEST_P(ArmyReport, WritesTheseLines) {
  const ArmyCase& c = GetParam();
  start(c.units);
  const std::vector<std::string> lines = army();
  for (const std::string& want : c.lines) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end())
        << "missing: " << want << "\nreport:\n" << ::testing::PrintToString(lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, ArmyReport,
    ::testing::Values(
        // The tables and ranges swap: the player's army on the Axis table, the enemy's on the Allied.
        ArmyCase{"AxisPlayer",
                 {{3, Units::X_INFANTRY_MG, 0, 1}, {4, Units::L_INFANTRY_MG, 1, 2}},
                 {"PLAYER IS AXIS!",
                  "Number of player units: \t1\t/\tNumber of enemy units: \t1\t",
                  "##########_____DMG\t\tP:\t250\t=\t67\t%\tE:\t250\t=\t65\t%",
                  "##########_____HEALTH\t\tP:\t1400\t=\t85\t%\tE:\t1380\t=\t81\t%",
                  "##########_____FUEL\t\tP:\t0\t/\t17\tE:\t0\t/\t16",
                  "##########_____COST\t\tP:\t200\t/\t642\tE:\t200\t/\t644"}},
        // Every computer unit of the enemy's side counts, whatever its squad; its
        // headquarters, Allied templates and neutral buildings do not.
        ArmyCase{"EveryEnemySquadCounts",
                 {{0, Units::L_INFANTRY_MG, 0, 1},
                  {1, Units::X_INFANTRY_MG, 1, 0},
                  {2, Units::X_INFANTRY_AT, 1, 3},
                  {3, Units::X_TANK_HEAVY, 1, 7},
                  {4, Units::X_BUILDING_HQ, 1, 0},
                  {5, Units::L_INFANTRY_MG, 1, 3},
                  {6, Units::N_BUILDING_CRATES, 1, 0}},
                 {"Number of player units: \t1\t/\tNumber of enemy units: \t3\t",
                  "##########_____DMG\t\tP:\t250\t=\t65\t%\tE:\t430\t=\t115\t%",
                  "##########_____HEALTH\t\tP:\t1380\t=\t81\t%\tE:\t1672\t=\t101\t%",
                  "##########_____AMMO_RSC\tP:\t6\t/\t4\tE:\t5\t/\t4",
                  "##########_____FUEL\t\tP:\t0\t/\t16\tE:\t10\t/\t17",
                  "##########_____COST\t\tP:\t200\t/\t644\tE:\t650\t/\t642",
                  "##########_____Enemy Unit composition strong against: NONE"}},
        // No unit decides the faction and neither side has a counted unit: zero
        // counts and NONE, with no division by an empty list.
        ArmyCase{"NothingOnTheMap",
                 {{0, Units::N_BUILDING_CRATES, 0, 0}},
                 {"Number of player units: \t0\t/\tNumber of enemy units: \t0\t",
                  "##########_____DMG\t\tP:\t0\t=\t0\t%\tE:\t0\t=\t0\t%",
                  "##########_____HEALTH\t\tP:\t0\t=\t0\t%\tE:\t0\t=\t0\t%",
                  "##########_____AP\t\tP:\t0\t/\t5\tE:\t0\t/\t5",
                  "##########_____Player Unit composition strong against: NONE",
                  "##########_____Enemy Unit composition strong against: NONE"}}),
    test_support::ByName());

TEST_F(BalancingTest, NoFactionLineWhenNoUnitDecides) {
  start({{0, Units::X_INFANTRY_MG, 1, 1}});
  const auto lines = army();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Number of player units: \t0\t/\tNumber of enemy units: \t1\t");
  EXPECT_EQ(script->balancing.getPlayerFraction(), -1);
}

// Each comparison finds the faction again and rebuilds both armies.
TEST_F(BalancingTest, RepeatedComparisonsReportTheMapAsItStands) {
  start({{0, Units::X_INFANTRY_MG, 0, 1}, {1, Units::L_INFANTRY_MG, 1, 2}, {2, Units::L_INFANTRY_AT, 1, 2}});
  const auto first = army();
  EXPECT_EQ(army(), first);

  // The Axis unit gone, the player's faction is undetermined again: the offset
  // returns to 0 instead of counting the Allied units as the player's.
  ASSERT_TRUE(sim.destroyUnit(0));
  const auto after = army();
  EXPECT_EQ(script->balancing.getFractionUnitListOffSet(), 0);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "Number of player units: \t0\t/\tNumber of enemy units: \t0\t");
}

// ---- The squad report -----------------------------------------------------------------------

struct SquadCase {
  const char* name;
  bool compareFirst;
  int squadId;
  std::vector<std::string> lines;  // the whole report
};

class SquadReport : public BalancingTest, public ::testing::WithParamInterface<SquadCase> {};

TEST_P(SquadReport, AgainstTheComputersArmy) {
  const SquadCase& c = GetParam();
  start({{0, Units::L_INFANTRY_MG, 0, 3},  // the player's squad 3: not the computer's
         {1, Units::X_INFANTRY_MG, 1, 3},
         {2, Units::X_INFANTRY_AT, 1, 3},
         {3, Units::X_TANK_HEAVY, 1, 4},
         {4, Units::X_BUILDING_HQ, 1, 4}});
  if (c.compareFirst) army();
  EXPECT_EQ(squad(c.squadId), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Squads, SquadReport,
    ::testing::Values(
        // The army's averages: damage 430, H 1672.308, AP 4, range 2, ammo 5, fuel 10, cost 650.
        SquadCase{"InfantryTie", true, 3,
                  {"##########_____NUMBER_OF_UNITS_IN_SQUAD \t3\t: \t2",
                   "##########_____DMG\t\t290\t=\t67\t%",
                   "##########_____HEALTH\t\t1400\t=\t83\t%",
                   "##########_____AP\t\t4\t/\t4",
                   "##########_____ATK_RANGE\t2\t/\t2",
                   "##########_____AMMO_RSC\t6\t/\t5",
                   "##########_____FUEL\t\t0\t/\t10",
                   "##########_____COST\t\t225\t/\t650",
                   "##########_____Enemy Squad composition strong against: NONE",
                   ""}},
        SquadCase{"HeavyTankAboveTheArmy", true, 4,
                  {"##########_____NUMBER_OF_UNITS_IN_SQUAD \t4\t: \t1",
                   "##########_____DMG\t\t710\t=\t165\t%",
                   "##########_____HEALTH\t\t2282\t=\t136\t%",
                   "##########_____AP\t\t6\t/\t4",
                   "##########_____ATK_RANGE\t3\t/\t2",
                   "##########_____AMMO_RSC\t5\t/\t5",
                   "##########_____FUEL\t\t30\t/\t10",
                   "##########_____COST\t\t1500\t/\t650",
                   "##########_____Enemy Squad composition strong against: NONE",
                   ""}},
        SquadCase{"NoCountedUnit", true, 9,
                  {"##########_____NUMBER_OF_UNITS_IN_SQUAD \t9\t: \t0",
                   "##########_____DMG\t\t0\t=\t0\t%",
                   "##########_____HEALTH\t\t0\t=\t0\t%",
                   "##########_____AP\t\t0\t/\t4",
                   "##########_____ATK_RANGE\t0\t/\t2",
                   "##########_____AMMO_RSC\t0\t/\t5",
                   "##########_____FUEL\t\t0\t/\t10",
                   "##########_____COST\t\t0\t/\t650",
                   "##########_____Enemy Squad composition strong against: NONE",
                   ""}},
        // Asked before any comparison: measured against an empty army, without dividing by it.
        SquadCase{"BeforeAnyComparison", false, 4,
                  {"##########_____NUMBER_OF_UNITS_IN_SQUAD \t4\t: \t1",
                   "##########_____DMG\t\t710\t=\t0\t%",
                   "##########_____HEALTH\t\t2282\t=\t0\t%",
                   "##########_____AP\t\t6\t/\t0",
                   "##########_____ATK_RANGE\t3\t/\t0",
                   "##########_____AMMO_RSC\t5\t/\t0",
                   "##########_____FUEL\t\t30\t/\t0",
                   "##########_____COST\t\t1500\t/\t0",
                   "##########_____Enemy Squad composition strong against: NONE",
                   ""}}),
    test_support::ByName());

// The report itself changes nothing in the game and keeps nothing in the save dictionary.
TEST_F(BalancingTest, ReportsLeaveTheGameAlone) {
  start({{0, Units::L_INFANTRY_MG, 0, 1}, {1, Units::X_INFANTRY_MG, 1, 2}});
  const std::size_t from = sim.journal().size();
  army();
  squad(2);
  for (std::size_t i = from; i < sim.journal().size(); ++i) {
    const auto& e = sim.journal().entries()[i];
    EXPECT_NE(e.kind, sim::JournalEntry::Kind::Operation) << e.line();
  }
  EXPECT_TRUE(sim.world().dictionary.empty());
}

}  // namespace
