// Map_X1_2 on the simulated engine: its scenarios (victory, defeat, saves and
// resumes, each also resumed at every turn), and the cases where the air
// scouting, the ambush groups, the mine briefing and the counts must hold:
// sightings by each kind of unit, attacks on and by every squad of a group,
// a group's whole life, counts made while the intro plays and games saved in
// the computer's turn.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/scenario.h"
#include "maps/axis/Map_X1_2.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_X1_2;
using Ids = Map::missionIds;
using test_support::ScenarioCase;
using test_support::unit;

template <class Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Units of the scenario's world the cases name.
constexpr int kLeaderCar = 0;
constexpr int kPanzer = 1;
constexpr int kHeavyTank = 2;
constexpr int kInfantry = 3;
constexpr int kHowitzer = 6;
constexpr int kFighter = 7;
constexpr int kDiveBomber = 8;
constexpr int kEngineer = Map::engineerId;
constexpr int kChurchill[] = {30, 32, 34, 36};  // one in each heavy squad, 1 to 4
constexpr int kAmbush1 = 50;                     // squad 8
constexpr int kAmbush1AT = 52;                   // squad 9
constexpr int kAmbush3Squads[] = {55, 56, 57, 58};  // one unit each of squads 11 to 14
// Placed by the tests only: a Churchill of an ambush squad.
constexpr int kStrayChurchill = 60;

// The world of scenarios/Map_X1_2.scn, read from its own set-up, and a
// Churchill outside the heavy squads.
void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_X1_2.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    if (p.mine) {
      ASSERT_TRUE(sim.placeMine(unit(p))) << p.id;
    } else {
      ASSERT_TRUE(sim.placeUnit(unit(p))) << p.id;
    }
  }
  ASSERT_TRUE(sim.placeUnit(unit(kStrayChurchill, Units::L_TANK_HEAVY_CHURCHILL, 1,
                                 Map::enemySquadIds::ambush4, 20, 11)));
}

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class Map_X1_2_Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(Map_X1_2_Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_X1_2", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, Map_X1_2_Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_X1_2.scn", false},
                      ScenarioCase{"scenarios/Map_X1_2.scn", true},
                      ScenarioCase{"scenarios/Map_X1_2_defeat_leader.scn", false},
                      ScenarioCase{"scenarios/Map_X1_2_defeat_leader.scn", true},
                      ScenarioCase{"scenarios/Map_X1_2_resume.scn", false},
                      ScenarioCase{"scenarios/Map_X1_2_resume.scn", true}),
    test_support::scenarioCaseName);

// ---- The map played from C++ ----------------------------------------------------------------

class Map_X1_2_Test : public test_support::MapSimTest {
 protected:
  Map_X1_2_Test() : MapSimTest("Map_X1_2", placeWorld, Ids::destroyHeavySquads) {}

  // On to the player's second turn: every squad has its standing order, the
  // main ambush squads are held, and the mine briefing has played.
  void playToSecondTurn() {
    startAndPlayIntro();
    sim.endTurn(2);
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(Ids::disarmMines), MissionStatus::IN_PROGRESS);
  }
  int dictInt(const std::string& key) const {
    const auto v = sim.dictValue(key);
    return v ? v->asInt() : -1;
  }
  engine::IntList discovered() const {
    const auto v = sim.dictValue("heavySquadsDiscovered");
    return v ? v->asList() : engine::IntList{};
  }
  void sight(int discoverer, int discovered) {
    auto seen = sim.sight(discoverer, discovered);
    ASSERT_TRUE(seen) << discoverer << " sights " << discovered << ": " << seen.error;
  }
  void expectMission(int id, int status, int progress, int maximum) {
    const sim::Mission* m = sim.mission(id);
    ASSERT_NE(m, nullptr) << id;
    EXPECT_EQ(m->status, status) << "mission " << id;
    EXPECT_EQ(m->progress, progress) << "mission " << id;
    EXPECT_EQ(m->maximum, maximum) << "mission " << id;
  }
};

// ---- Air scouting ---------------------------------------------------------------------------

// Only a heavy squad not found yet is looked at; found first by a plane it
// counts, found first by anything else the scouting fails for good.
struct SightingCase {
  const char* name;
  std::vector<std::pair<int, int>> sightings;  // (discoverer, discovered), in order
  int status;
  int progress;
  engine::IntList flags;
};

class Map_X1_2_Sighting : public Map_X1_2_Test,
                          public ::testing::WithParamInterface<SightingCase> {};

TEST_P(Map_X1_2_Sighting, ScoutingCountsFirstPlaneSightingsOnly) {
  const auto& c = GetParam();
  startAndPlayIntro();
  for (auto [discoverer, discovered] : c.sightings) sight(discoverer, discovered);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::scoutAll, c.status, c.progress, Map::heavySquadsToDestroy);
  EXPECT_EQ(discovered(), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Sightings, Map_X1_2_Sighting,
    ::testing::Values(
        SightingCase{"APlaneFindsOne", {{kFighter, 30}}, MissionStatus::IN_PROGRESS, 1,
                     {1, 0, 0, 0}},
        SightingCase{"ASquadFoundTwiceCountsOnce",
                     {{kFighter, 32}, {kDiveBomber, 32}, {kPanzer, 32}},
                     MissionStatus::IN_PROGRESS, 1, {0, 1, 0, 0}},
        SightingCase{"GroundFirstAfterThreePlanesFails",
                     {{kFighter, 30}, {kFighter, 32}, {kFighter, 34}, {kPanzer, 36},
                      {kFighter, 36}},
                     MissionStatus::FAILED, 3, {1, 1, 1, 0}},
        SightingCase{"AChurchillOutsideTheHeavySquadsIsNoMatter",
                     {{kPanzer, kStrayChurchill}, {kFighter, kStrayChurchill}},
                     MissionStatus::IN_PROGRESS, 0, {0, 0, 0, 0}},
        SightingCase{"AllFourByPlane",
                     {{kFighter, 30}, {kDiveBomber, 32}, {kFighter, 34}, {kDiveBomber, 36}},
                     MissionStatus::ACCOMPLISHED, 4, {1, 1, 1, 1}}),
    test_support::ByName());

// The five Axis plane templates count as scouts, and nothing else does: not
// the neighbours of their block, nor an Allied plane.
struct ScoutCase {
  const char* name;
  int templateId;
  bool plane;
};

class Map_X1_2_Scout : public Map_X1_2_Test, public ::testing::WithParamInterface<ScoutCase> {};

TEST_P(Map_X1_2_Scout, OnlyTheFiveAxisPlanesScout) {
  const auto& c = GetParam();
  startAndPlayIntro();
  auto built = sim.build(0, c.templateId, 10, 20);
  ASSERT_TRUE(built) << built.error;
  sight(built.unitId, 34);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(Map::checkForPlane(c.templateId), c.plane);
  EXPECT_EQ(sim.missionStatus(Ids::scoutAll),
            c.plane ? MissionStatus::IN_PROGRESS : MissionStatus::FAILED);
  EXPECT_EQ(sim.mission(Ids::scoutAll)->progress, c.plane ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, Map_X1_2_Scout,
    ::testing::Values(ScoutCase{"Folgore", Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, true},
                      ScoutCase{"Me109", Units::X_PLANE_FIGHTER_LIGHT_ME109, true},
                      ScoutCase{"HeavyFighter", Units::X_PLANE_FIGHTER_HEAVY, true},
                      ScoutCase{"DiveBomber", Units::X_PLANE_BOMBER_DIVE, true},
                      ScoutCase{"MediumBomber", Units::X_PLANE_BOMBER_MEDIUM, true},
                      ScoutCase{"Howitzer", Units::X_ARTILLERY_HOWITZER, false},
                      ScoutCase{"Headquarters", Units::X_BUILDING_HQ, false},
                      ScoutCase{"AlliedPlane", Units::L_PLANE_FIGHTER_HEAVY, false},
                      ScoutCase{"Infantry", Units::X_INFANTRY_MG, false}),
    test_support::ByName());

// The flags come back from the save: a squad found before the save is not
// counted again, nor does seeing it from the ground afterwards fail anything.
TEST_F(Map_X1_2_Test, FoundSquadsStayFoundAcrossAResume) {
  startAndPlayIntro();
  sight(kFighter, 30);
  sight(kFighter, 32);
  ASSERT_TRUE(sim.settle());
  saveAndResume();
  sight(kDiveBomber, 30);
  sight(kPanzer, 32);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::scoutAll, MissionStatus::IN_PROGRESS, 2, 4);
  sight(kFighter, 34);
  sight(kFighter, 36);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(Ids::scoutAll), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(discovered(), (engine::IntList{1, 1, 1, 1}));
}

// ---- Ambush groups --------------------------------------------------------------------------

// Where an attack leaves each of the four groups, all held beforehand.
enum class Group { Held, Released, SentOut };
// Where each group falls back to, beside its heavy squad.
const std::pair<int, int> kFallback[] = {{13, 26}, {21, 24}, {11, 11}, {15, 3}};

struct AttackCase {
  const char* name;
  std::optional<std::pair<int, std::pair<int, int>>> moveFirst;  // unit to a tile
  int attacker;
  int defender;
  std::vector<int> areaHits;  // an area attack when not empty
  std::array<Group, 4> groups;
  std::pair<int, int> strikeTile = {-1, -1};  // where a group sent out strikes
};

class Map_X1_2_Attack : public Map_X1_2_Test, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(Map_X1_2_Attack, TheGroupsReactAsTheFightSays) {
  const auto& c = GetParam();
  playToSecondTurn();
  std::array<int, 4> held{};
  for (std::size_t g = 0; g < 4; ++g) {
    held[g] = dictInt(std::string(Map::ambushGroups[g].orderKey));
    ASSERT_GE(held[g], 0) << "group " << g + 1 << " is not armed";
  }
  if (c.moveFirst) {
    const auto& [id, tile] = *c.moveFirst;
    ASSERT_TRUE(sim.moveUnit(id, tile.first, tile.second));
  }
  ASSERT_TRUE(sim.attack(c.attacker, c.defender, std::nullopt, c.areaHits));

  for (std::size_t g = 0; g < 4; ++g) {
    const Map::AmbushGroup& group = Map::ambushGroups[g];
    const auto orders = sim.orders(group.mainSquad);
    const int key = dictInt(std::string(group.orderKey));
    SCOPED_TRACE("group " + std::to_string(g + 1));
    if (c.groups[g] == Group::SentOut) {
      EXPECT_EQ(key, Map::groupSentOut);
      ASSERT_EQ(orders.size(), 2u);
      EXPECT_EQ(orders[0].aiOrder, AiOrder::ATTACK);
      EXPECT_EQ(std::make_pair(orders[0].x, orders[0].y), c.strikeTile);
      EXPECT_EQ(orders[0].radius, 4);
      EXPECT_EQ(orders[0].flags, std::set<int>{AiOrderFlag::FLAG_KILL_ALL_AT_WAY});
      EXPECT_EQ(orders[1].aiOrder, AiOrder::DEFEND);
      EXPECT_EQ(std::make_pair(orders[1].x, orders[1].y), kFallback[g]);
      EXPECT_EQ(orders[1].radius, 3);
      EXPECT_TRUE(orders[1].flags.empty());
    } else {
      EXPECT_EQ(key, held[g]);
      ASSERT_EQ(orders.size(), 1u);
      EXPECT_EQ(orders[0].id, held[g]);
      EXPECT_EQ(orders[0].flags.count(AiOrderFlag::FLAG_DONT_MOVE),
                c.groups[g] == Group::Held ? 1u : 0u);
    }
  }
}

constexpr auto H = Group::Held;
constexpr auto R = Group::Released;
constexpr auto S = Group::SentOut;

INSTANTIATE_TEST_SUITE_P(
    Fights, Map_X1_2_Attack,
    ::testing::Values(
        AttackCase{"TankOnHeavySquad2", {{kHeavyTank, {18, 20}}}, kHeavyTank, 32, {},
                   {H, S, H, H}, {18, 20}},
        AttackCase{"HeavySquad3FiresAtAPlayerUnit", {{kPanzer, {9, 14}}}, 34, kPanzer, {},
                   {H, H, S, H}, {9, 14}},
        AttackCase{"HeavySquad4Attacked", std::nullopt, kHowitzer, 37, {}, {H, H, H, S},
                   {3, 21}},
        AttackCase{"OnSquad11", std::nullopt, kHowitzer, kAmbush3Squads[0], {}, {H, H, R, H}},
        AttackCase{"OnSquad12", std::nullopt, kHowitzer, kAmbush3Squads[1], {}, {H, H, R, H}},
        AttackCase{"OnSquad13", std::nullopt, kHowitzer, kAmbush3Squads[2], {}, {H, H, R, H}},
        AttackCase{"OnSquad14", std::nullopt, kHowitzer, kAmbush3Squads[3], {}, {H, H, R, H}},
        AttackCase{"BySquad14", std::nullopt, kAmbush3Squads[3], kInfantry, {}, {H, H, R, H}},
        AttackCase{"BySupportOfGroup1", std::nullopt, kAmbush1AT, kLeaderCar, {}, {R, H, H, H}},
        AttackCase{"OnAStrayChurchillOfGroup4", std::nullopt, kHowitzer, kStrayChurchill, {},
                   {H, H, H, R}},
        AttackCase{"ComputerOnAPlayerPlane", std::nullopt, 30, kFighter, {}, {H, H, H, H}},
        AttackCase{"PlayerPlaneOnAHeavySquad", std::nullopt, kDiveBomber, 30, {}, {H, H, H, H}},
        AttackCase{"PlayerPlaneAreaAttack", std::nullopt, kDiveBomber, 30, {30, kAmbush1},
                   {H, H, H, H}},
        AttackCase{"AreaAttackOverGroups1And3", std::nullopt, kHowitzer, 34, {34, kAmbush1},
                   {R, H, S, H}, {3, 21}},
        AttackCase{"AMineGoingOff", std::nullopt, 40, kInfantry, {}, {H, H, H, H}}),
    test_support::ByName());

// An area attack reacts once per hit unit, in list order.
TEST_F(Map_X1_2_Test, AnAreaAttackReactsPerHitUnitInListOrder) {
  playToSecondTurn();
  const auto mark = sim.journal().size();
  ASSERT_TRUE(sim.attack(kHowitzer, 34, std::nullopt, {34, kAmbush1, 30}));
  std::vector<std::string> reads;
  for (const sim::JournalEntry* e : sim.journal().find("readFromDict ambush", mark)) {
    reads.emplace_back(e->text().substr(13, 12));
  }
  // Group 3 is sent out (and its key read back), group 1 released, then sent out.
  EXPECT_EQ(reads, (std::vector<std::string>{"ambush3Order", "ambush3Order", "ambush1Order",
                                             "ambush1Order", "ambush1Order"}));
  EXPECT_EQ(dictInt("ambush1Order"), Map::groupSentOut);
  EXPECT_EQ(dictInt("ambush3Order"), Map::groupSentOut);
}

// A group's life: not armed before its first standing order, held, released
// (keeping its key, so its heavy squad still sends it out), out, deaf while
// out, and held again once it has worked off its orders.
TEST_F(Map_X1_2_Test, AGroupIsArmedReleasedSentOutAndReArmed) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.attack(kHowitzer, kAmbush1));
  ASSERT_TRUE(sim.attack(kHowitzer, 30));
  EXPECT_EQ(sim.orderCount(8), 0);
  EXPECT_EQ(dictInt("ambush1Order"), -1);

  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  const int held = dictInt("ambush1Order");
  ASSERT_GE(held, 0);
  ASSERT_TRUE(sim.attack(kHowitzer, kAmbush1AT));
  EXPECT_EQ(sim.orders(8)[0].flags.count(AiOrderFlag::FLAG_DONT_MOVE), 0u);
  EXPECT_EQ(dictInt("ambush1Order"), held);

  ASSERT_TRUE(sim.attack(kHowitzer, 30));
  ASSERT_EQ(sim.orderCount(8), 2);
  EXPECT_EQ(dictInt("ambush1Order"), Map::groupSentOut);

  const auto mark = sim.journal().size();
  ASSERT_TRUE(sim.attack(kHowitzer, kAmbush1));
  ASSERT_TRUE(sim.attack(kHowitzer, kAmbush1AT));
  ASSERT_TRUE(sim.attack(kHeavyTank, 31));
  EXPECT_EQ(sim.orderCount(8), 2);
  EXPECT_FALSE(sim.journal().contains("disableOrderFlag", mark));
  EXPECT_FALSE(sim.journal().contains("removeAllOrders", mark));

  // Still out while an order is left; held again once both are done.
  ASSERT_TRUE(sim.completeOrder(8));
  sim.endTurn();
  EXPECT_EQ(dictInt("ambush1Order"), Map::groupSentOut);
  ASSERT_TRUE(sim.completeOrder(8));
  sim.endTurn(2);
  const int rearmed = dictInt("ambush1Order");
  EXPECT_GT(rearmed, held);
  ASSERT_EQ(sim.orderCount(8), 1);
  EXPECT_EQ(sim.orders(8)[0].id, rearmed);
  EXPECT_EQ(std::make_pair(sim.orders(8)[0].x, sim.orders(8)[0].y), std::make_pair(5, 21));
  EXPECT_EQ(sim.orders(8)[0].flags, std::set<int>{AiOrderFlag::FLAG_DONT_MOVE});

  ASSERT_TRUE(sim.attack(kHowitzer, 30));
  EXPECT_EQ(sim.orderCount(8), 2);
  EXPECT_EQ(dictInt("ambush1Order"), Map::groupSentOut);
}

// Every squad of the table gets its standing order once its list is empty,
// the mines none; a squad with an order left gets nothing.
TEST_F(Map_X1_2_Test, StandingOrdersForEverySquadButTheMines) {
  struct Expected {
    int squad, x, y, radius;
    const char* heldUnder;  // the main ambush squads' key; nullptr for the others
  };
  const Expected expected[] = {
      {1, 13, 26, 2, nullptr},         {2, 20, 24, 3, nullptr},
      {3, 11, 11, 3, nullptr},         {4, 16, 4, 2, nullptr},
      {8, 5, 21, 3, "ambush1Order"},   {9, 7, 27, 4, nullptr},
      {10, 20, 16, 3, "ambush2Order"}, {11, 8, 6, 3, "ambush3Order"},
      {12, 7, 7, 4, nullptr},          {13, 8, 6, 6, nullptr},
      {14, 8, 5, 4, nullptr},          {15, 19, 11, 3, "ambush4Order"},
      {16, 12, 5, 3, nullptr},         {17, 14, 8, 3, nullptr},
  };
  startAndPlayIntro();
  sim.endTurn();
  for (const Expected& e : expected) {
    SCOPED_TRACE("squad " + std::to_string(e.squad));
    const auto orders = sim.orders(e.squad);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND);
    EXPECT_EQ(std::make_pair(orders[0].x, orders[0].y), std::make_pair(e.x, e.y));
    EXPECT_EQ(orders[0].radius, e.radius);
    EXPECT_EQ(orders[0].targetUnit, -1);
    if (e.heldUnder != nullptr) {
      EXPECT_EQ(orders[0].flags, std::set<int>{AiOrderFlag::FLAG_DONT_MOVE});
      EXPECT_EQ(dictInt(e.heldUnder), orders[0].id);
    } else {
      EXPECT_TRUE(orders[0].flags.empty());
    }
  }
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::mines), 0);

  const auto mark = sim.journal().size();
  sim.endTurn(2);
  EXPECT_FALSE(sim.journal().contains("needs new orders", mark));
  EXPECT_FALSE(sim.journal().contains("addOrder", mark));
}

// ---- Mine briefing --------------------------------------------------------------------------

// The briefing shows the engineer where he stands, row and column 0 included;
// with him gone it looks at the fallback tile without a marker. Either way it
// opens the mines.
struct BriefingCase {
  const char* name;
  std::optional<std::pair<int, int>> moveTo;  // nullopt with gone: destroyed
  bool gone;
  std::pair<int, int> camera;
  bool marker;
};

class Map_X1_2_Briefing : public Map_X1_2_Test,
                          public ::testing::WithParamInterface<BriefingCase> {};

TEST_P(Map_X1_2_Briefing, ShowsTheEngineerWhereHeIs) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.moveTo) {
    ASSERT_TRUE(sim.moveUnit(kEngineer, c.moveTo->first, c.moveTo->second));
  }
  if (c.gone) destroy({kEngineer});
  ASSERT_TRUE(sim.settle());
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  const auto [x, y] = c.camera;
  EXPECT_TRUE(sim.journal().contains("moveCameraEx " + std::to_string(x) + " " +
                                     std::to_string(y) + " 0.7 4 false"));
  EXPECT_EQ(sim.journal().contains("showMarkerAt " + std::to_string(x) + " " +
                                   std::to_string(y)),
            c.marker);
  EXPECT_TRUE(sim.world().markers.empty());
  EXPECT_TRUE(sim.journal().contains("retainUnit 11"));
  EXPECT_TRUE(sim.journal().contains("releaseUnit 11"));
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_X1_2_SECONDARY3_FLAVOR2"));
  EXPECT_EQ(sim.missionStatus(Ids::disarmMines), MissionStatus::IN_PROGRESS);
  EXPECT_FALSE(sim.world().cutscene);
}

INSTANTIATE_TEST_SUITE_P(
    Engineer, Map_X1_2_Briefing,
    ::testing::Values(BriefingCase{"AtHisPost", std::nullopt, false, {3, 18}, true},
                      BriefingCase{"OnColumn0", {{0, 17}}, false, {0, 17}, true},
                      BriefingCase{"OnRow0", {{5, 0}}, false, {5, 0}, true},
                      BriefingCase{"Gone", std::nullopt, true, {3, 17}, false}),
    test_support::ByName());

// Mines disarmed before the briefing count; the briefing plays anyway and the
// mission stays as the count left it, ended or still open.
struct EarlyMinesCase {
  const char* name;
  int mines;
  bool inTheComputersTurn;
  int status;
};

class Map_X1_2_EarlyMines : public Map_X1_2_Test,
                            public ::testing::WithParamInterface<EarlyMinesCase> {};

TEST_P(Map_X1_2_EarlyMines, CountBeforeTheBriefing) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.inTheComputersTurn) sim.endTurn();
  for (int i = 0; i < c.mines; ++i) ASSERT_TRUE(sim.mineDisarmed(1));
  ASSERT_TRUE(sim.settle());
  if (!c.inTheComputersTurn) sim.endTurn();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_X1_2_SECONDARY3_FLAVOR1"), 1u);
  expectMission(Ids::disarmMines, c.status, c.mines, Map::minesToDisarm);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_X1_2_SECONDARY3_FLAVOR3"),
            c.status == MissionStatus::ACCOMPLISHED ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Mines, Map_X1_2_EarlyMines,
    ::testing::Values(
        EarlyMinesCase{"TwoInTheFirstTurn", 2, false, MissionStatus::IN_PROGRESS},
        EarlyMinesCase{"ThreeInTheFirstTurn", 3, false, MissionStatus::ACCOMPLISHED},
        EarlyMinesCase{"ThreeInTheComputersTurn", 3, true, MissionStatus::ACCOMPLISHED}),
    test_support::ByName());

// ---- Heavy squads ---------------------------------------------------------------------------

// Only squads 1 to 4 count: the ambush squads and the mines do not.
TEST_F(Map_X1_2_Test, OnlyTheHeavySquadsCount) {
  playToSecondTurn();
  for (int id : {50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 69, 70, 71, kStrayChurchill}) {
    destroy({id});
  }
  for (int id : {40, 41, 42, 43}) destroy({id});
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::destroyHeavySquads, MissionStatus::IN_PROGRESS, 0, 4);
  destroy({30, 31, 32, 33, 34, 35, 36});
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  destroy({37});
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  // The secondary missions keep what they reached.
  EXPECT_EQ(sim.missionStatus(Ids::scoutAll), MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.missionStatus(Ids::disarmMines), MissionStatus::IN_PROGRESS);
}

// Input is free while the intro plays: what is counted then is kept when the
// intro sets the counts, and a scouting failed then stays failed.
TEST_F(Map_X1_2_Test, CountsMadeDuringTheIntroAreKept) {
  sim.startGame();
  sim.runFor(5);
  ASSERT_EQ(sim.missionStatus(Ids::destroyHeavySquads), MissionStatus::NOT_STARTED);
  sight(kFighter, 30);
  destroy({30, 31});
  ASSERT_TRUE(sim.mineDisarmed(1));
  sight(kPanzer, 32);
  ASSERT_TRUE(sim.settle());
  expectMission(Ids::destroyHeavySquads, MissionStatus::IN_PROGRESS, 1, 4);
  expectMission(Ids::scoutAll, MissionStatus::FAILED, 1, 4);
  expectMission(Ids::disarmMines, MissionStatus::NOT_STARTED, 1, 3);

  // The three other heavy squads are enough.
  destroy({32, 33, 34, 35, 36});
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  destroy({37});
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
}

// ---- Saved in the computer's turn -----------------------------------------------------------

// A game saved in the computer's turn loses the cutscene queue. Resumed, the
// script queues again what the missions show as due and not played, and the
// player's next turn plays it; with nothing due it plays nothing.
class Map_X1_2_SavedInTheComputersTurn;
struct PendingCase {
  const char* name;
  void (Map_X1_2_SavedInTheComputersTurn::*play)();  // on to the computer's turn
  const char* played;                                 // nullptr: no cutscene
  int mission;
  int status;
};

class Map_X1_2_SavedInTheComputersTurn : public Map_X1_2_Test,
                                         public ::testing::WithParamInterface<PendingCase> {
 public:
  void briefingQueued() {
    startAndPlayIntro();
    sim.endTurn();
  }
  void minesDone() {
    playToSecondTurn();
    sim.endTurn();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(sim.mineDisarmed(1));
  }
  void scoutingDone() {
    playToSecondTurn();
    sim.endTurn();
    for (int id : kChurchill) sight(kFighter, id);
  }
  void victoryQueued() {
    playToSecondTurn();
    sim.endTurn();
    destroy({30, 31, 32, 33, 34, 35, 36, 37});
  }
  void nothingQueued() {
    playToSecondTurn();
    sim.endTurn();
    destroy({30, 31});
  }
};

TEST_P(Map_X1_2_SavedInTheComputersTurn, TheResumedGamePlaysWhatWasDue) {
  const auto& c = GetParam();
  (this->*c.play)();
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.currentPlayer(), 1);
  saveAndResume();
  const auto mark = sim.journal().size();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  if (c.played == nullptr) {
    EXPECT_FALSE(sim.journal().contains("startCutscene", mark));
  } else {
    EXPECT_EQ(sim.journal().count(std::string("displaySubtitle ") + c.played, mark), 1u);
  }
  EXPECT_EQ(sim.missionStatus(c.mission), c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Queued, Map_X1_2_SavedInTheComputersTurn,
    ::testing::Values(
        PendingCase{"MineBriefing", &Map_X1_2_SavedInTheComputersTurn::briefingQueued,
                    "T_CAMP_X1_2_SECONDARY3_FLAVOR2", Ids::disarmMines,
                    MissionStatus::IN_PROGRESS},
        PendingCase{"Mines", &Map_X1_2_SavedInTheComputersTurn::minesDone,
                    "T_CAMP_X1_2_SECONDARY3_FLAVOR3", Ids::disarmMines,
                    MissionStatus::ACCOMPLISHED},
        PendingCase{"Scouting", &Map_X1_2_SavedInTheComputersTurn::scoutingDone,
                    "T_CAMP_X1_2_SECONDARY1_FLAVOR1", Ids::scoutAll,
                    MissionStatus::ACCOMPLISHED},
        PendingCase{"Victory", &Map_X1_2_SavedInTheComputersTurn::victoryQueued,
                    "T_MISSION_VICTORY", Ids::destroyHeavySquads, MissionStatus::ACCOMPLISHED},
        PendingCase{"Nothing", &Map_X1_2_SavedInTheComputersTurn::nothingQueued, nullptr,
                    Ids::destroyHeavySquads, MissionStatus::IN_PROGRESS}),
    test_support::ByName());

}  // namespace

namespace {

// A count met while the intro plays ends its mission when the intro opens it,
// through its ending (all four heavy squads destroyed: the victory).
struct MetDuringIntroCase {
  const char* name;
  void (*during)(Map_X1_2_Test&);
  int mission;
  bool victory;
};

class Map_X1_2_MetDuringIntro : public Map_X1_2_Test,
                                public ::testing::WithParamInterface<MetDuringIntroCase> {
 public:
  void destroyAll(std::initializer_list<int> ids) { destroy(ids); }
  void sightAll() {
    for (int id : {30, 32, 34, 36}) sight(kFighter, id);
  }
};

TEST_P(Map_X1_2_MetDuringIntro, TheOpeningEndsIt) {
  const auto& c = GetParam();
  sim.startGame();
  sim.runFor(5);
  ASSERT_EQ(sim.missionStatus(c.mission), MissionStatus::NOT_STARTED);
  c.during(*this);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(c.mission), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.victory(), c.victory);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Map_X1_2_MetDuringIntro,
    ::testing::Values(
        MetDuringIntroCase{"AllHeavySquadsDestroyed",
                           [](Map_X1_2_Test& t) {
                             static_cast<Map_X1_2_MetDuringIntro&>(t).destroyAll(
                                 {30, 31, 32, 33, 34, 35, 36, 37});
                           },
                           Ids::destroyHeavySquads, true},
        MetDuringIntroCase{"AllHeavySquadsScouted",
                           [](Map_X1_2_Test& t) {
                             static_cast<Map_X1_2_MetDuringIntro&>(t).sightAll();
                           },
                           Ids::scoutAll, false}),
    test_support::ByName());

}  // namespace
