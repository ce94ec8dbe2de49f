// Map_X2_1 on the simulated engine: its scenarios (victory, defeat, saves and
// resumes, each also resumed at every turn), and the cases where the outposts
// and the repairs must hold: who finds a broken tank, what each supply adds,
// the button lock, calls for help, early contact from either side, scenes
// from a drop or the queue, objectives reached before their scene, healths
// lowered once per game, and copies known again after a resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cli/scenario.h"
#include "maps/axis/Map_X2_1.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X2_1;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Units of the scenario's world the cases name.
constexpr int kLeaderCar = Map::leaderId;
constexpr int kTruck = 20;
constexpr int kEngineer = 21;
constexpr int kPanzer = 22;
constexpr int kInfantry = 23;
constexpr int kInfantry2 = 24;
constexpr int kDepot = Map::rebuildOutpost;
constexpr int kSecondOutpost = Map::captureOutpost;
constexpr int kFirstTank = 3;  // full health 80, at (7, 8)
constexpr int kDefender = 30;  // squad 1
constexpr int kCityGrant = 38;  // squad 5
constexpr int kCampRuins = 41;  // squad 6
constexpr int kGarrison = 50;   // squad 10
constexpr int kBunker = 55;     // no squad
constexpr int kFirstSpawn = 1000;

// The world of scenarios/Map_X2_1.scn, read from its own set-up.
void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_X2_1.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    sim::UnitSpec u = unit(p);
    u.health = p.hp;
    u.capturable = !p.uncapturable;
    if (p.mine) {
      ASSERT_TRUE(sim.placeMine(u)) << p.id;
    } else {
      ASSERT_TRUE(sim.placeUnit(u)) << p.id;
    }
  }
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X2_1_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X2_1_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X2_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X2_1_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X2_1.scn", false},
                      ScenarioCase{"scenarios/Map_X2_1.scn", true},
                      ScenarioCase{"scenarios/Map_X2_1_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X2_1_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X2_1_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X2_1_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X2_1_Test : public test_support::MapSimTest {
 protected:
  Map_X2_1_Test() : MapSimTest("Map_X2_1", placeWorld, Ids::scoutOutposts) {}

  const sim::UnitRecord& live(int id) {
    const sim::UnitRecord* u = sim.unit(id);
    EXPECT_NE(u, nullptr) << "unit " << id;
    static const sim::UnitRecord none;
    return u ? *u : none;
  }
  bool componentOff(int id, int component) {
    return live(id).disabledComponents.count({component, 0}) > 0;
  }
  bool buttonEnabled(int button) const {
    const auto& buttons = sim.world().interactionButtons;
    const auto it = buttons.find(button);
    return it == buttons.end() || it->second.enabled;
  }
  bool lockedButtonsEnabled() const {
    for (int b : Map::lockedButtons) {
      if (!buttonEnabled(b)) return false;
    }
    return true;
  }
  bool shown(const std::string& key) const {
    const auto& s = sim.world().subtitlesShown;
    return std::find(s.begin(), s.end(), key) != s.end();
  }
  int progress(int missionId) const { return sim.mission(missionId)->progress; }
  engine::IntList dictList(const std::string& key) const {
    const auto v = sim.dictValue(key);
    return v ? v->asList() : engine::IntList{};
  }
  void settle() { ASSERT_TRUE(sim.settle()); }
  void ok(const sim::Outcome& o) { ASSERT_TRUE(o) << o.error; }
  // The player finds the first tank; its copy is the first unit spawned.
  void findFirstTank() {
    ok(sim.sight(kPanzer, kFirstTank));
    settle();
    ASSERT_NE(sim.unit(kFirstSpawn), nullptr);
  }
  // The defenders all destroyed, in the player's turn.
  void destroyDefenders() {
    for (int squad = 1; squad <= 5; ++squad) {
      for (int id : sim.squadUnits(squad)) ok(sim.destroyUnit(id));
    }
    settle();
  }
};

// ---- Broken tanks: found ----------------------------------------------------------------------

// A tank changes hands only when a unit of the player sights it.
struct FindCase {
  const char* name;
  int discoverer;
  bool handedOver;
};

class Map_X2_1_Find : public Map_X2_1_Test, public ::testing::WithParamInterface<FindCase> {};

TEST_P(Map_X2_1_Find, OnlyThePlayerFindsATank) {
  const auto& c = GetParam();
  startAndPlayIntro();
  const double hp = live(kFirstTank).health;
  ok(sim.sight(c.discoverer, kFirstTank));
  settle();
  if (!c.handedOver) {
    EXPECT_EQ(live(kFirstTank).player, 1);
    EXPECT_EQ(sim.unit(kFirstSpawn), nullptr);
    EXPECT_EQ(dictList("brokenTankIds"), (engine::IntList{3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(sim.dictValue("firstTankFound")->asBool(), false);
    EXPECT_EQ(sim.missionStatus(Ids::findTanks), MissionStatus::NOT_STARTED);
    return;
  }
  EXPECT_EQ(sim.unit(kFirstTank), nullptr);
  const sim::UnitRecord& copy = live(kFirstSpawn);
  EXPECT_EQ(copy.player, 0);
  EXPECT_EQ(copy.templateId, Units::X_TANK_MEDIUM_PANZER_III);
  EXPECT_EQ(std::make_pair(copy.x, copy.y), std::make_pair(7, 8));
  EXPECT_EQ(copy.squad, 0);
  EXPECT_EQ(copy.health, hp);
  EXPECT_EQ(copy.fuel, 0);
  EXPECT_EQ(copy.ammo, 0);
  EXPECT_FALSE(copy.attackable);
  for (int component : Map::tankComponents) EXPECT_TRUE(componentOff(kFirstSpawn, component));
  EXPECT_EQ(dictList("brokenTankIds"), (engine::IntList{kFirstSpawn, 4, 5, 6, 7, 8}));
  EXPECT_EQ(sim.missionStatus(Ids::findTanks), MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(Discoverers, Map_X2_1_Find,
                         ::testing::Values(FindCase{"ByThePlayersTank", kPanzer, true},
                                           FindCase{"ByThePlayersInfantry", kInfantry, true},
                                           FindCase{"ByADefender", kDefender, false},
                                           FindCase{"ByTheGarrison", kGarrison, false}),
                         test_support::ByName());

// The computer seeing a tank first leaves it to be found by the player later.
TEST_F(Map_X2_1_Test, ATankSeenByTheComputerCanStillBeFound) {
  startAndPlayIntro();
  ok(sim.sight(kCampRuins, kFirstTank));
  settle();
  findFirstTank();
  EXPECT_TRUE(shown("T_CAMP_X2_1_SECONDARY1_FLAVOR1"));
  EXPECT_EQ(sim.dictValue("firstTankFound")->asBool(), true);
}

// The first find briefs in three lines; later ones only glide the camera.
TEST_F(Map_X2_1_Test, OnlyTheFirstFindBriefs) {
  startAndPlayIntro();
  findFirstTank();
  ok(sim.sight(kPanzer, 4));
  settle();
  int briefings = 0;
  for (const auto& s : sim.world().subtitlesShown) {
    if (s == "T_CAMP_X2_1_SECONDARY1_FLAVOR1") ++briefings;
  }
  EXPECT_EQ(briefings, 1);
  EXPECT_EQ(sim.world().camera.x, 8);
  EXPECT_EQ(sim.world().camera.y, 4);
  EXPECT_EQ(dictList("brokenTankIds"), (engine::IntList{kFirstSpawn, kFirstSpawn + 1, 5, 6, 7, 8}));
}

// ---- Broken tanks: repaired -------------------------------------------------------------------

// A supply of a copy: an engineer's adds 25 health, anything else nothing; the
// copy is repaired once its health reaches the full health recorded (80).
struct TankSupplyCase {
  const char* name;
  int supplier;
  double healthBefore;
  double healthAfter;
  bool repaired;
};

class Map_X2_1_TankSupply : public Map_X2_1_Test,
                            public ::testing::WithParamInterface<TankSupplyCase> {};

TEST_P(Map_X2_1_TankSupply, TheCopyIsRepairedAtItsFullHealth) {
  const auto& c = GetParam();
  startAndPlayIntro();
  findFirstTank();
  ok(sim.setUnitField(kFirstSpawn, sim::UnitField::Health, c.healthBefore));
  ok(sim.supply(c.supplier, kFirstSpawn));
  settle();
  const sim::UnitRecord& copy = live(kFirstSpawn);
  EXPECT_EQ(copy.health, c.healthAfter);
  EXPECT_EQ(copy.fuel, c.repaired ? 100 : 0);
  EXPECT_EQ(copy.ammo, c.repaired ? 100 : 0);
  EXPECT_EQ(copy.attackable, c.repaired);
  for (int component : Map::tankComponents) {
    EXPECT_EQ(componentOff(kFirstSpawn, component), !c.repaired) << component;
  }
  EXPECT_EQ(progress(Ids::findTanks), c.repaired ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Supplies, Map_X2_1_TankSupply,
    ::testing::Values(TankSupplyCase{"EngineerShortOfFull", kEngineer, 30, 55, false},
                      TankSupplyCase{"EngineerJustShort", kEngineer, 54, 79, false},
                      TankSupplyCase{"EngineerToExactlyFull", kEngineer, 55, 80, true},
                      TankSupplyCase{"EngineerPastFull", kEngineer, 70, 95, true},
                      TankSupplyCase{"TruckAddsNothing", kTruck, 79, 79, false},
                      TankSupplyCase{"TruckOnAFullCopy", kTruck, 80, 80, true},
                      TankSupplyCase{"InfantryAddsNothing", kInfantry, 60, 60, false}),
    test_support::ByName());

// A repaired copy counts once: later supplies no longer reach the repair.
TEST_F(Map_X2_1_Test, ARepairedCopyCountsOnceAndIsNoLongerLocked) {
  startAndPlayIntro();
  findFirstTank();
  ok(sim.selectUnit(kFirstSpawn));
  EXPECT_FALSE(lockedButtonsEnabled());
  ok(sim.deselectUnit(kFirstSpawn));
  EXPECT_TRUE(lockedButtonsEnabled());

  ok(sim.setUnitField(kFirstSpawn, sim::UnitField::Health, 79));
  ok(sim.supply(kEngineer, kFirstSpawn));
  settle();
  ok(sim.supply(kEngineer, kFirstSpawn));
  settle();
  EXPECT_EQ(progress(Ids::findTanks), 1);
  EXPECT_EQ(live(kFirstSpawn).health, 104);
  EXPECT_EQ(live(kFirstSpawn).fuel, 100);

  ok(sim.selectUnit(kFirstSpawn));
  EXPECT_TRUE(lockedButtonsEnabled());
}

// The six repaired tanks accomplish the mission through the queue, also when
// the sixth is repaired after a resume.
TEST_F(Map_X2_1_Test, SixRepairsAccomplishTheMissionAcrossAResume) {
  startAndPlayIntro();
  for (int tank = 3; tank <= 8; ++tank) ok(sim.sight(kPanzer, tank));
  settle();
  const engine::IntList copies{1000, 1001, 1002, 1003, 1004, 1005};
  ASSERT_EQ(dictList("brokenTankIds"), copies);
  for (int i = 0; i < 5; ++i) {
    ok(sim.setUnitField(copies[i], sim::UnitField::Health, 100));
    ok(sim.supply(kEngineer, copies[i]));
  }
  settle();
  EXPECT_EQ(progress(Ids::findTanks), 5);
  saveAndResume();
  // 75 recorded for the last: 49 and an engineer's 25 fall one short, a second supply repairs it.
  ok(sim.setUnitField(1005, sim::UnitField::Health, 49));
  ok(sim.supply(kEngineer, 1005));
  settle();
  EXPECT_EQ(progress(Ids::findTanks), 5);
  ok(sim.supply(kEngineer, 1005));
  settle();
  EXPECT_EQ(sim.missionStatus(Ids::findTanks), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(progress(Ids::findTanks), 6);
}

// ---- Healths lowered once per game ----------------------------------------------------------

TEST_F(Map_X2_1_Test, HealthsAreLoweredAtTheStartAndNotAgainOnResume) {
  startAndPlayIntro();
  EXPECT_EQ(dictList("brokenTankMaxHp"), (engine::IntList{80, 90, 60, 70, 100, 75}));
  EXPECT_EQ(sim.dictValue("depotMaxHp")->asNumber(), 100);
  EXPECT_EQ(live(kDepot).health, 25);
  EXPECT_EQ(live(kDepot).supply, 0);
  std::vector<double> lowered;
  for (int tank = 3; tank <= 8; ++tank) {
    const double hp = live(tank).health;
    EXPECT_GE(hp, 5) << tank;
    EXPECT_LE(hp, 20) << tank;
    lowered.push_back(hp);
  }
  // Every value is back, none of the healths is touched again.
  for (int i = 0; i < 2; ++i) {
    saveAndResume();
    settle();
    EXPECT_EQ(live(kDepot).health, 25);
    for (int tank = 3; tank <= 8; ++tank) EXPECT_EQ(live(tank).health, lowered[tank - 3]);
    EXPECT_EQ(dictList("brokenTankMaxHp"), (engine::IntList{80, 90, 60, 70, 100, 75}));
    EXPECT_EQ(dictList("brokenTankIds"), (engine::IntList{3, 4, 5, 6, 7, 8}));
    auto& script = scriptAs<Map>();
    EXPECT_EQ(script.depotMaxHp, 100);
    EXPECT_EQ(script.brokenTankIds, (engine::IntList{3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(script.nearFirstOutpostSeen);
    EXPECT_FALSE(script.firstTankFound);
  }
  // Resumed before any find, the finds work as in a new game.
  findFirstTank();
  EXPECT_TRUE(shown("T_CAMP_X2_1_SECONDARY1_FLAVOR1"));
  EXPECT_EQ(live(kFirstSpawn).health, lowered[0]);
}

// ---- The depot --------------------------------------------------------------------------------

// Each supply truck's supply adds 20 to the depot's 25; it is repaired at 100.
struct DepotCase {
  const char* name;
  std::vector<int> suppliers;
  double health;
  bool repaired;
};

class Map_X2_1_Depot : public Map_X2_1_Test, public ::testing::WithParamInterface<DepotCase> {};

TEST_P(Map_X2_1_Depot, TrucksRepairTheDepot) {
  const auto& c = GetParam();
  startAndPlayIntro();
  ok(sim.moveUnit(kInfantry, 11, 13));
  settle();
  ASSERT_EQ(sim.missionStatus(Ids::rebuild1), MissionStatus::IN_PROGRESS);
  for (int component : Map::depotComponents) EXPECT_TRUE(componentOff(kDepot, component));
  destroyDefenders();
  ok(sim.capture(kInfantry, kDepot));
  for (int supplier : c.suppliers) ok(sim.supply(supplier, kDepot));
  settle();
  EXPECT_EQ(live(kDepot).health, c.health);
  EXPECT_EQ(sim.missionStatus(Ids::rebuild1),
            c.repaired ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
  for (int component : Map::depotComponents) {
    EXPECT_EQ(componentOff(kDepot, component), !c.repaired) << component;
  }
  // The supply load: what the supplies brought (from 0), or 30 once repaired.
  EXPECT_EQ(live(kDepot).supply,
            c.repaired ? Map::depotRepairedSupplyLoad : static_cast<double>(c.suppliers.size()));
  ok(sim.selectUnit(kDepot));
  EXPECT_EQ(lockedButtonsEnabled(), c.repaired);
}

INSTANTIATE_TEST_SUITE_P(
    Supplies, Map_X2_1_Depot,
    ::testing::Values(DepotCase{"OneTruck", {kTruck}, 45, false},
                      DepotCase{"ThreeTrucks", {kTruck, kTruck, kTruck}, 85, false},
                      DepotCase{"FourTrucks", {kTruck, kTruck, kTruck, kTruck}, 105, true},
                      DepotCase{"EngineersAddNothing", {kEngineer, kEngineer, kTruck}, 45, false}),
    test_support::ByName());

// A depot repaired before its mission opened stays repaired when the first
// outpost is reached afterwards: its supply trigger is gone, a reopened
// mission could never end.
TEST_F(Map_X2_1_Test, ADepotRepairedEarlyStaysRepaired) {
  startAndPlayIntro();
  destroyDefenders();
  ASSERT_TRUE(shown("T_CAMP_X2_1_PRIMARY2_FLAVOR5"));
  ok(sim.capture(kInfantry, kDepot));
  for (int i = 0; i < 4; ++i) ok(sim.supply(kTruck, kDepot));
  settle();
  ASSERT_EQ(sim.missionStatus(Ids::rebuild1), MissionStatus::ACCOMPLISHED);
  ok(sim.moveUnit(kInfantry2, 11, 13));
  settle();
  EXPECT_TRUE(shown("T_CAMP_X2_1_PRIMARY1_FLAVOR3"));
  EXPECT_EQ(sim.missionStatus(Ids::rebuild1), MissionStatus::ACCOMPLISHED);
  for (int component : Map::depotComponents) EXPECT_FALSE(componentOff(kDepot, component));
  ok(sim.selectUnit(kDepot));
  EXPECT_TRUE(lockedButtonsEnabled());
}

// ---- The first outpost's defenders and the depot's scene ------------------------------------

// Whichever comes first, the defenders' end or the depot's scene, the repair
// mission starts once and the depot is capturable only after the defenders.
struct FirstOutpostCase {
  const char* name;
  bool defendersFirst;
  std::vector<const char*> subtitles;
};

class Map_X2_1_FirstOutpost : public Map_X2_1_Test,
                              public ::testing::WithParamInterface<FirstOutpostCase> {};

TEST_P(Map_X2_1_FirstOutpost, TheRepairMissionStartsEitherWay) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.defendersFirst) {
    destroyDefenders();
    EXPECT_EQ(sim.missionStatus(Ids::rebuild1), MissionStatus::NOT_STARTED);
    EXPECT_TRUE(live(kDepot).capturable);
  }
  ok(sim.moveUnit(kInfantry, 11, 13));
  settle();
  EXPECT_EQ(sim.missionStatus(Ids::rebuild1), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(live(kDepot).capturable, c.defendersFirst);
  if (!c.defendersFirst) destroyDefenders();
  EXPECT_TRUE(live(kDepot).capturable);
  EXPECT_EQ(sim.missionStatus(Ids::destroyDefenders), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(Ids::rebuild1), MissionStatus::IN_PROGRESS);
  for (const char* key : c.subtitles) EXPECT_TRUE(shown(key)) << key;
  EXPECT_EQ(progress(Ids::scoutOutposts), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Map_X2_1_FirstOutpost,
    ::testing::Values(
        FirstOutpostCase{"DefendersFirst",
                         true,
                         {"T_CAMP_X2_1_PRIMARY2_FLAVOR3", "T_CAMP_X2_1_PRIMARY2_FLAVOR5",
                          "T_CAMP_X2_1_PRIMARY1_FLAVOR3"}},
        FirstOutpostCase{"DepotFirst",
                         false,
                         {"T_CAMP_X2_1_PRIMARY1_FLAVOR2", "T_CAMP_X2_1_PRIMARY2_FLAVOR3"}}),
    test_support::ByName());

// Kills while the intro plays count: the intro keeps them.
TEST_F(Map_X2_1_Test, CountsMadeDuringTheIntroAreKept) {
  sim.startGame();
  sim.runFor(2);
  ASSERT_EQ(sim.missionStatus(Ids::scoutOutposts), MissionStatus::NOT_STARTED);
  ok(sim.destroyUnit(kDefender));
  ok(sim.destroyUnit(kGarrison));
  ok(sim.bunkerCleared(kInfantry, kBunker));
  settle();
  EXPECT_EQ(progress(Ids::destroyDefenders), 1);
  EXPECT_EQ(progress(Ids::clear3), 2);
  EXPECT_EQ(sim.mission(Ids::clear3)->maximum, Map::enemiesToDestroy);
}

// ---- Help orders ------------------------------------------------------------------------------

// Only the first outpost's city squad brings the trench squads, every time it calls.
struct HelpCase {
  const char* name;
  int squad;
  bool trenchesCome;
};

class Map_X2_1_Help : public Map_X2_1_Test, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(Map_X2_1_Help, OnlyTheCitySquadBringsTheTrenches) {
  const auto& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  for (int call = 0; call < 2; ++call) {
    ok(sim.defendHelp(c.squad));
    for (int squad = 1; squad <= 4; ++squad) {
      const auto orders = sim.orders(squad);
      if (!c.trenchesCome || squad == 4) {
        ASSERT_EQ(orders.size(), 1u) << squad;
        EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
        continue;
      }
      ASSERT_EQ(orders.size(), 2u) << squad;
      EXPECT_EQ(orders[0].aiOrder, AiOrder::ATTACK);
      EXPECT_EQ(orders[1].aiOrder, AiOrder::DEFEND);
      for (const auto& o : orders) {
        EXPECT_EQ(std::make_pair(o.x, o.y), std::make_pair(10, 13));
        EXPECT_EQ(o.radius, 3);
        EXPECT_EQ(o.targetUnit, -1);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Squads, Map_X2_1_Help,
                         ::testing::Values(HelpCase{"CitySquad", 5, true},
                                           HelpCase{"TrenchSquad", 1, false},
                                           HelpCase{"TrenchArtillery", 4, false},
                                           HelpCase{"SecondOutpostCamp", 7, false},
                                           HelpCase{"Garrison", 10, false}),
                         test_support::ByName());

// The standing orders: the two guards of an outpost building guard it first.
TEST_F(Map_X2_1_Test, GuardsWatchTheirOutpostBuildingFirst) {
  startAndPlayIntro();
  sim.endTurn();
  for (auto [squad, building, x, y, radius] :
       {std::tuple{5, kDepot, 10, 13, 3}, std::tuple{7, kSecondOutpost, 19, 7, 2}}) {
    const auto orders = sim.orders(squad);
    ASSERT_EQ(orders.size(), 2u) << squad;
    EXPECT_EQ(orders[0].targetUnit, building);
    EXPECT_EQ(std::make_pair(orders[0].x, orders[0].y), std::make_pair(-1, -1));
    EXPECT_EQ(orders[0].radius, radius);
    EXPECT_EQ(std::make_pair(orders[1].x, orders[1].y), std::make_pair(x, y));
    EXPECT_EQ(orders[1].targetUnit, -1);
  }
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::mines), 0);
}

// ---- Early contact --------------------------------------------------------------------------

// A fight with the defenders or the garrison before their scene plays that
// scene through the queue: at once in the player's turn, at the player's next
// turn from the computer's; the camera then returns to the leader car.
struct ContactCase {
  const char* name;
  int attacker;
  int defender;
  bool computersTurn;
  int mission;  // the mission the scene opens, or 0 for none
};

class Map_X2_1_Contact : public Map_X2_1_Test,
                         public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Map_X2_1_Contact, AFightPlaysTheOutpostsScene) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.computersTurn) sim.endTurn();
  ok(sim.attack(c.attacker, c.defender));
  settle();
  if (c.computersTurn) {
    EXPECT_EQ(sim.missionStatus(Ids::destroyDefenders), MissionStatus::NOT_STARTED);
    EXPECT_EQ(sim.missionStatus(Ids::clear3), MissionStatus::NOT_STARTED);
    sim.endTurn();
    settle();
  }
  for (int mission : {Ids::destroyDefenders, Ids::clear3}) {
    EXPECT_EQ(sim.missionStatus(mission), mission == c.mission ? MissionStatus::IN_PROGRESS
                                                               : MissionStatus::NOT_STARTED)
        << mission;
  }
  EXPECT_EQ(progress(Ids::scoutOutposts), c.mission == Ids::clear3 ? 1 : 0);
  if (c.mission != 0) {
    EXPECT_EQ(std::make_pair(sim.world().camera.x, sim.world().camera.y),
              std::make_pair(3, 5));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fights, Map_X2_1_Contact,
    ::testing::Values(
        ContactCase{"PlayerAttacksADefender", kPanzer, kDefender, false, Ids::destroyDefenders},
        ContactCase{"DefenderAttacksInItsTurn", kCityGrant, kPanzer, true, Ids::destroyDefenders},
        ContactCase{"PlayerAttacksTheGarrison", kPanzer, kGarrison, false, Ids::clear3},
        ContactCase{"GarrisonAttacksInItsTurn", kGarrison, kInfantry, true, Ids::clear3},
        ContactCase{"ASquadBetweenTheOutposts", kPanzer, kCampRuins, false, 0},
        ContactCase{"ItAttacksInItsTurn", kCampRuins, kPanzer, true, 0}),
    test_support::ByName());

// With the leader car gone, a scene from the queue returns the camera to (3, 4).
TEST_F(Map_X2_1_Test, AQueuedSceneWithoutTheLeaderCarReturnsToTheFallback) {
  startAndPlayIntro();
  ok(sim.removeUnit(kLeaderCar));
  ok(sim.attack(kPanzer, kGarrison));
  settle();
  EXPECT_EQ(std::make_pair(sim.world().camera.x, sim.world().camera.y),
            std::make_pair(Map::fallbackX, Map::fallbackY));
}

// The third outpost's scene counts once, however it comes: reached after a
// fight queued and played it, the area no longer fires; fought after, nothing.
TEST_F(Map_X2_1_Test, TheThirdOutpostCountsOnce) {
  startAndPlayIntro();
  ok(sim.attack(kPanzer, kGarrison));
  settle();
  ok(sim.moveUnit(kInfantry2, 27, 6));
  settle();
  ok(sim.attack(kGarrison, kInfantry2));
  settle();
  sim.endTurn(2);
  settle();
  EXPECT_EQ(progress(Ids::scoutOutposts), 1);
}

// ---- Scenes from a drop, and objectives reached before their scene ----------------------------

// A drop into an outpost's area plays its scene at once; its enter area is gone.
struct DropCase {
  const char* name;
  int targetX, targetY;
  int landX, landY;
  int enterX, enterY;  // a tile of the enter area that no longer fires
  int mission;
  int scouted;
};

class Map_X2_1_Drop : public Map_X2_1_Test, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Map_X2_1_Drop, ADropPlaysTheScene) {
  const auto& c = GetParam();
  startAndPlayIntro();
  ok(sim.drop(0, Units::X_INFANTRY_MG, c.targetX, c.targetY, c.landX, c.landY));
  settle();
  EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(progress(Ids::scoutOutposts), c.scouted);
  ok(sim.moveUnit(kInfantry2, c.enterX, c.enterY));
  settle();
  EXPECT_EQ(progress(Ids::scoutOutposts), c.scouted);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, Map_X2_1_Drop,
    ::testing::Values(
        DropCase{"DefendersArea", 6, 9, 6, 10, 7, 10, Ids::destroyDefenders, 0},
        DropCase{"Depot", 10, 13, 9, 14, 11, 13, Ids::rebuild1, 1},
        DropCase{"SecondOutpost", 19, 8, 18, 9, 18, 5, Ids::capture2, 1},
        DropCase{"ThirdOutpost", 29, 6, 29, 7, 27, 6, Ids::clear3, 1},
        // The row 0 edge of the third outpost's area is a tile like any other.
        DropCase{"ThirdOutpostEdge", 29, 1, 29, 1, 27, 6, Ids::clear3, 1}),
    test_support::ByName());

// The camera returns to where the drop was aimed.
TEST_F(Map_X2_1_Test, ADropSceneReturnsToTheTarget) {
  startAndPlayIntro();
  ok(sim.drop(0, Units::X_INFANTRY_MG, 29, 1, 29, 1));
  settle();
  EXPECT_EQ(std::make_pair(sim.world().camera.x, sim.world().camera.y), std::make_pair(29, 1));
}

// The capture and the eighth count may come before the outpost's scene; the
// scene then keeps the mission accomplished and the victory still comes.
TEST_F(Map_X2_1_Test, OutpostsTakenBeforeTheirScenesStayTaken) {
  startAndPlayIntro();
  ok(sim.capture(kPanzer, kSecondOutpost));
  for (int id : {50, 51, 53, 54}) ok(sim.destroyUnit(id));
  for (int id : {52, 55, 56}) ok(sim.bunkerCleared(kPanzer, id));
  ok(sim.destroyUnit(52));
  settle();
  ASSERT_EQ(sim.missionStatus(Ids::clear3), MissionStatus::ACCOMPLISHED);
  ASSERT_EQ(sim.missionStatus(Ids::capture2), MissionStatus::ACCOMPLISHED);
  ok(sim.moveUnit(kInfantry, 18, 5));
  ok(sim.moveUnit(kInfantry2, 27, 6));
  settle();
  EXPECT_EQ(sim.missionStatus(Ids::capture2), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(Ids::clear3), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(progress(Ids::scoutOutposts), 2);

  ok(sim.moveUnit(kPanzer, 11, 13));
  destroyDefenders();
  ok(sim.capture(kPanzer, kDepot));
  for (int i = 0; i < 4; ++i) ok(sim.supply(kTruck, kDepot));
  settle();
  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
}

// A fight by the garrison while the third outpost's scene from its area still
// plays queues the scene no more: the outpost counts once, the scene plays once.
TEST_F(Map_X2_1_Test, AFightDuringTheAreasSceneQueuesItNoMore) {
  startAndPlayIntro();
  ok(sim.moveUnit(kInfantry2, 27, 6));
  sim.runFor(1);
  ok(sim.attack(kGarrison, kInfantry2));
  settle();
  sim.endTurn(2);
  settle();
  EXPECT_EQ(progress(Ids::scoutOutposts), 1);
  const auto& s = sim.world().subtitlesShown;
  EXPECT_EQ(std::count(s.begin(), s.end(), "T_CAMP_X2_1_PRIMARY1_FLAVOR6"), 1);
}

// A count met while the intro played (before the mission had its maximum)
// ends the mission as soon as its scene opens it.
struct MetBeforeSceneCase {
  const char* name;
  std::vector<int> kills;
  std::vector<int> bunkers;
  int enterX, enterY;
  int mission;
};

class Map_X2_1_MetBeforeScene : public Map_X2_1_Test,
                                public ::testing::WithParamInterface<MetBeforeSceneCase> {};

TEST_P(Map_X2_1_MetBeforeScene, TheSceneEndsTheMission) {
  const auto& c = GetParam();
  sim.startGame();
  sim.runFor(2);
  for (int id : c.bunkers) ok(sim.bunkerCleared(kPanzer, id));
  for (int id : c.kills) ok(sim.destroyUnit(id));
  settle();
  ASSERT_EQ(sim.missionStatus(c.mission), MissionStatus::NOT_STARTED);
  ASSERT_EQ(progress(c.mission), sim.mission(c.mission)->maximum);
  ok(sim.moveUnit(kInfantry2, c.enterX, c.enterY));
  settle();
  EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, Map_X2_1_MetBeforeScene,
    ::testing::Values(
        MetBeforeSceneCase{"Defenders",
                           {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40},
                           {},
                           7, 10,
                           Ids::destroyDefenders},
        MetBeforeSceneCase{"Garrison", {50, 51, 52, 53, 54}, {55, 56, 52}, 27, 6, Ids::clear3}),
    test_support::ByName());

// ---- Ends due at a save in the computer's turn ----------------------------------------------

// An ending reached in the computer's turn waits in the saved queue: it plays
// after a resume all the same.
struct DueEndingCase {
  const char* name;
  int mission;
  std::vector<int> kills;
  std::vector<int> bunkers;
};

class Map_X2_1_DueEnding : public Map_X2_1_Test,
                           public ::testing::WithParamInterface<DueEndingCase> {};

TEST_P(Map_X2_1_DueEnding, AnEndingDueAtASavePlaysAfterTheResume) {
  const auto& c = GetParam();
  startAndPlayIntro();
  sim.endTurn();
  for (int id : c.kills) ok(sim.destroyUnit(id));
  for (int id : c.bunkers) ok(sim.bunkerCleared(kCityGrant, id));
  ASSERT_NE(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
  saveAndResume();
  sim.endTurn();
  settle();
  EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, Map_X2_1_DueEnding,
    ::testing::Values(
        DueEndingCase{"Defenders", Ids::destroyDefenders,
                      {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, {}},
        DueEndingCase{"Garrison", Ids::clear3, {50, 51, 52, 53, 54}, {55, 56, 55}}),
    test_support::ByName());

}  // namespace
