// Map_L1_1 on the simulated engine: its scenario files as mission-sim plays
// them, the three roads to victory, the squad count carried into a late
// briefing (also across a save), both defeats with something still queued,
// and the edge cases of the scouts, the squad count, the crates and the
// standing orders.
#include "maps/allied/Map_L1_1.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L1_1;
using M = Map::missionIds;
using test_support::ScenarioCase;

// Units of the world of scenarios/Map_L1_1.scn (see its header).
constexpr int kPlayerHq = 2;
constexpr int kInfantry = 20;  // the player's, used to select and to walk in
constexpr int kCruiser = 21;
constexpr int kDepot = Map::ENEMY_HQ_UNIT_ID;
constexpr int kCrates = Map::SUPPLY_CRATE_ID;
constexpr int kDepotGuard = 26;  // of squad 8
constexpr int kReinforcement = 40;  // squad 9, placed by the tests only

// The world of the scenario file, read from its own set-up, plus one unit of
// squad 9 so that the squad the map never orders is on the map.
void placeWorld(sim::Simulator& sim) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L1_1.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
  ASSERT_TRUE(sim.placeUnit(test_support::unit(kReinforcement, Units::X_INFANTRY_MG, 1,
                                               Map::enemySquadIds::ENEMY_REINFORCEMENTS, 23, 0)));
}

class MapL1_1Test : public test_support::MapSimTest {
 protected:
  MapL1_1Test() : MapSimTest("Map_L1_1", placeWorld, M::SEARCH_SCOUTS) {}

  // The first selection: the briefing opens mission 2.
  void openBriefing() {
    ASSERT_TRUE(sim.selectUnit(kInfantry));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::DESTROY_SQUADS), MissionStatus::IN_PROGRESS);
  }
  // Walks into the scouts' area; the scout cutscene plays out.
  void findScouts() {
    ASSERT_TRUE(sim.moveUnit(kInfantry, 3, 9));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(M::SEARCH_SCOUTS), MissionStatus::ACCOMPLISHED);
  }
  void destroySquads(std::initializer_list<int> squads) {
    for (int squad : squads) {
      for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
    }
  }
  const sim::Mission& mission(int id) {
    const sim::Mission* m = sim.mission(id);
    EXPECT_NE(m, nullptr) << id;
    static const sim::Mission none;
    return m ? *m : none;
  }
  Map& script() { return scriptAs<Map>(); }
  // The turn of the first journal entry containing the fragment, or -1.
  int turnOf(std::string_view fragment) {
    auto found = sim.journal().find(fragment);
    return found.empty() ? -1 : found.front()->turn;
  }
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

class MapL1_1Scenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(MapL1_1Scenario, EveryExpectationHolds) {
  const auto& c = GetParam();
  const auto run = test_support::playScenarioFile(c.file, "Map_L1_1", c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Files, MapL1_1Scenario,
    ::testing::Values(ScenarioCase{"scenarios/Map_L1_1.scn", false, "Victory"},
                      ScenarioCase{"scenarios/Map_L1_1.scn", true, "VictoryResumedEachTurn"},
                      ScenarioCase{"scenarios/Map_L1_1_resume.scn", false, "SavedMidGame"},
                      ScenarioCase{"scenarios/Map_L1_1_resume.scn", true,
                                   "SavedMidGameResumedEachTurn"},
                      ScenarioCase{"scenarios/Map_L1_1_defeat_hq.scn", false, "HeadquartersLost"},
                      ScenarioCase{"scenarios/Map_L1_1_defeat_depot.scn", true,
                                   "DepotDestroyedResumedEachTurn"}),
    test_support::scenarioCaseName);

// The command the level designer types: the map's own scenario by default.
TEST(MapL1_1Command, PlaysItsOwnScenarioToVictory) {
  const std::string scenario = test_support::sourcePath("scenarios/Map_L1_1.scn");
  const auto run = test_support::runMissionSim({"play", "Map_L1_1", scenario, "--quiet"});
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// ---- Three roads to victory -----------------------------------------------------------------

// The last primary mission falls in the computer's turn. The depot and the
// scouts play the victory at once, inside their callbacks; the seventh squad
// hands its end step to the queue, which plays in the player's next turn.
enum class LastMission { Depot, Scouts, SeventhSquad };

struct RoadCase {
  const char* name;
  LastMission last;
  bool wonInTheComputersTurn;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1Road : public MapL1_1Test, public ::testing::WithParamInterface<RoadCase> {
 protected:
  void complete(LastMission which) {
    switch (which) {
      case LastMission::Depot:
        ASSERT_TRUE(sim.capture(kCruiser, kDepot));
        break;
      case LastMission::Scouts:
        ASSERT_TRUE(sim.moveUnit(kInfantry, 3, 9));
        break;
      case LastMission::SeventhSquad:
        destroySquads({1, 2, 3, 4, 5, 6, 7});
        break;
    }
  }
};

TEST_P(MapL1_1Road, TheLastPrimaryMissionWinsTheMap) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  for (LastMission other : {LastMission::Depot, LastMission::Scouts, LastMission::SeventhSquad}) {
    if (other == c.last) continue;
    complete(other);
    ASSERT_TRUE(sim.settle());
  }
  ASSERT_FALSE(sim.gameOver());

  sim.endTurn();
  complete(c.last);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gameOver(), c.wonInTheComputersTurn);
  if (!c.wonInTheComputersTurn) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }

  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  for (int id : {M::SEARCH_SCOUTS, M::DESTROY_SQUADS, M::FIND_AND_CAPTURE_DEPOT}) {
    EXPECT_EQ(sim.missionStatus(id), MissionStatus::ACCOMPLISHED) << id;
  }
  // The secondary mission does not count.
  EXPECT_NE(sim.missionStatus(M::CAPTURE_OUTPOST), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_EQ(turnOf("displaySubtitle T_CAMP_L1_1_VICTORY_FLAVOR1"),
            c.wonInTheComputersTurn ? 1 : 2);
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_MISSION_VICTORY"));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MapL1_1Road,
    ::testing::Values(RoadCase{"DepotCaptured", LastMission::Depot, true},
                      RoadCase{"ScoutsFound", LastMission::Scouts, true},
                      RoadCase{"SeventhSquadDestroyed", LastMission::SeventhSquad, false}),
    test_support::ByName());

// ---- The count carried into a late briefing -------------------------------------------------

// Squads destroyed before the first selection count at once (a popup each);
// the briefing opens mission 2 with the count, read back from the save
// dictionary when the game was resumed in between. With all seven gone the
// briefing itself hands the end step to the queue: no squad is left to do it.
struct LateBriefingCase {
  const char* name;
  std::vector<int> before;  // squads destroyed before the first selection
  bool resumedBeforeBriefing;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const LateBriefingCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1LateBriefing : public MapL1_1Test,
                            public ::testing::WithParamInterface<LateBriefingCase> {};

TEST_P(MapL1_1LateBriefing, OpensMissionTwoWithTheSquadsAlreadyDestroyed) {
  const auto& c = GetParam();
  const int counted = static_cast<int>(c.before.size());
  startAndPlayIntro();
  for (int squad : c.before) destroySquads({squad});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), MissionStatus::NOT_STARTED);
  EXPECT_EQ(mission(M::DESTROY_SQUADS).progress, counted);
  EXPECT_GE(mission(M::DESTROY_SQUADS).popupsShown, 1);
  EXPECT_EQ(sim.dictValue("enemySquadsDestroyed"), engine::DictValue(counted));

  if (c.resumedBeforeBriefing) {
    saveAndResume();
    EXPECT_EQ(script().getEnemySquadsDestroyed(), counted);
  }
  const auto briefing = sim.journal().size();
  ASSERT_TRUE(sim.selectUnit(kInfantry));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(M::DESTROY_SQUADS).progress, counted);
  EXPECT_EQ(mission(M::DESTROY_SQUADS).maximum, Map::SQUADS_TO_DESTROY);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), counted >= Map::SQUADS_TO_DESTROY
                                                      ? MissionStatus::ACCOMPLISHED
                                                      : MissionStatus::IN_PROGRESS);
  EXPECT_FALSE(sim.journal().contains("showMissionStatus", briefing));

  for (int squad = 1; squad <= Map::SQUADS_TO_DESTROY; ++squad) {
    if (!sim.squadUnits(squad).empty()) destroySquads({squad});
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(mission(M::DESTROY_SQUADS).progress, Map::SQUADS_TO_DESTROY);
  EXPECT_EQ(sim.dictValue("enemySquadsDestroyed"), engine::DictValue(Map::SQUADS_TO_DESTROY));
  EXPECT_EQ(sim.journal().count("removeTrigger onEnemySquadDestroyed"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, MapL1_1LateBriefing,
    ::testing::Values(LateBriefingCase{"ThreeSameGame", {1, 2, 3}, false},
                      LateBriefingCase{"ThreeResumedInBetween", {1, 2, 3}, true},
                      LateBriefingCase{"AllSevenSameGame", {1, 2, 3, 4, 5, 6, 7}, false},
                      LateBriefingCase{"AllSevenResumedInBetween", {1, 2, 3, 4, 5, 6, 7}, true}),
    test_support::ByName());

// ---- Defeats --------------------------------------------------------------------------------

// In the computer's turn a squad's popup and a headquarters warning are queued,
// then the headquarters or the depot falls: the defeat shows at the player's
// next turn and nothing queued plays any more. The depot destroyed once it is
// the player's is no defeat.
struct DefeatCase {
  const char* name;
  int destroyed;
  bool capturedFirst;
  bool defeat;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const DefeatCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1Defeat : public MapL1_1Test, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(MapL1_1Defeat, LosingTheHeadquartersOrTheAxisDepotLosesTheMap) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  if (c.capturedFirst) {
    ASSERT_TRUE(sim.capture(kCruiser, c.destroyed));
    ASSERT_TRUE(sim.settle());
  }
  sim.endTurn();
  destroySquads({1});
  ASSERT_TRUE(sim.attack(kDepotGuard, kPlayerHq));
  ASSERT_TRUE(sim.destroyUnit(c.destroyed));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  const auto mark = sim.journal().size();

  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.gameOver(), c.defeat);
  EXPECT_FALSE(sim.victory());
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_MISSION_FAILED", mark), c.defeat);
  // What was queued in the computer's turn plays only when the map goes on.
  EXPECT_EQ(sim.journal().contains("showMissionStatus", mark), !c.defeat);
  EXPECT_EQ(sim.journal().contains("T_MISSION_BUILDING_ATTACKED_WARNING", mark), !c.defeat);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, MapL1_1Defeat,
    ::testing::Values(DefeatCase{"Headquarters", kPlayerHq, false, true},
                      DefeatCase{"AxisDepot", kDepot, false, true},
                      DefeatCase{"DepotAfterItsCapture", kDepot, true, false}),
    test_support::ByName());

// ---- The scouts: area, drop rectangle, ambush, taken spawn tiles ----------------------------

// One way in: the player's infantry walks onto a tile, or a paratrooper lands on one.
struct ScoutStep {
  enum Kind { Walk, Drop } kind;
  int x, y;
  bool findsScouts;  // the scouts are found by this step
};

struct ScoutCase {
  const char* name;
  std::vector<int> removedFirst;     // ambush units taken off before
  std::vector<ScoutStep> steps;
  std::vector<std::string> attacks;  // "attacker target" of each scripted attack
  int cameraX, cameraY;              // where the cutscene leaves the camera
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const ScoutCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1Scouts : public MapL1_1Test, public ::testing::WithParamInterface<ScoutCase> {};

TEST_P(MapL1_1Scouts, FoundOnceWithTheAmbushThatCanPlay) {
  const auto& c = GetParam();
  startAndPlayIntro();
  for (int id : c.removedFirst) ASSERT_TRUE(sim.removeUnit(id)) << id;
  for (const ScoutStep& step : c.steps) {
    auto happened = step.kind == ScoutStep::Walk
                        ? sim.moveUnit(kInfantry, step.x, step.y)
                        : sim.drop(0, Units::L_INFANTRY_MG, step.x, step.y, step.x, step.y);
    ASSERT_TRUE(happened) << happened.error;
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.missionStatus(M::SEARCH_SCOUTS) == MissionStatus::ACCOMPLISHED,
              step.findsScouts)
        << "after the step to " << step.x << "," << step.y;
  }

  // The cutscene played to its end, whatever the ambush could do.
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_OUTPOST), MissionStatus::IN_PROGRESS);
  EXPECT_FALSE(sim.world().cutscene);
  EXPECT_EQ(sim.world().camera.x, c.cameraX);
  EXPECT_EQ(sim.world().camera.y, c.cameraY);
  EXPECT_TRUE(sim.journal().ofKind(sim::JournalEntry::Kind::Error).empty())
      << sim.journal().text();
  EXPECT_EQ(sim.journal().count("attackUnitEx"), c.attacks.size());
  for (const std::string& attack : c.attacks) {
    EXPECT_TRUE(sim.journal().contains("attackUnitEx " + attack)) << attack;
    // The attacked scout's second attack per turn lasts only for the ambush.
    const auto* scout = sim.unit(std::stoi(attack.substr(attack.find(' ') + 1)));
    ASSERT_NE(scout, nullptr) << attack;
    EXPECT_EQ(scout->attacksPerTurn, 1) << attack;
  }
  EXPECT_EQ(sim.journal().count("retainUnit"), c.attacks.size());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_1_PRIMARY1_FLAVOR1"), 1u);
  for (int ambusher : {Map::scoutCutsceneEnemySquadIds::INFANTRY_MG,
                       Map::scoutCutsceneEnemySquadIds::TANK_LIGHT}) {
    if (const auto* unit = sim.unit(ambusher)) {
      EXPECT_FALSE(unit->retained) << ambusher;
    }
  }
  // The outpost's defenders hold no longer: one free defence order.
  const auto orders = sim.orders(Map::enemySquadIds::OUTPOST_DEFENDER);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].radius, 3);
  EXPECT_TRUE(orders[0].flags.empty());
}

// Scout ids: a landed paratrooper takes the next id before the scouts do.
INSTANTIATE_TEST_SUITE_P(
    Ways, MapL1_1Scouts,
    ::testing::Values(
        ScoutCase{"WalkedIntoTheArea", {}, {{ScoutStep::Walk, 3, 9, true}},
                  {"8 1000", "10 1002"}, 3, 9},
        ScoutCase{"DroppedOnTheRectanglesCorner", {}, {{ScoutStep::Drop, 8, 8, true}},
                  {"8 1001", "10 1003"}, 8, 8},
        ScoutCase{"DroppedEastOfTheRectangle",
                  {},
                  {{ScoutStep::Drop, 9, 3, false}, {ScoutStep::Drop, 8, 8, true}},
                  {"8 1002", "10 1004"}, 8, 8},
        ScoutCase{"DroppedSouthOfTheRectangle",
                  {},
                  {{ScoutStep::Drop, 3, 9, false}, {ScoutStep::Walk, 2, 8, true}},
                  {"8 1001", "10 1003"}, 2, 8},
        ScoutCase{"AmbushUnitsGone", {8, 10}, {{ScoutStep::Walk, 3, 9, true}}, {}, 3, 9},
        ScoutCase{"LightTankGone", {10}, {{ScoutStep::Walk, 3, 9, true}}, {"8 1000"}, 3, 9},
        // A scout's own tile taken: that scout stands on the nearest free
        // tile instead and the whole ambush plays.
        ScoutCase{"InfantryTileTakenByAParatrooper", {}, {{ScoutStep::Drop, 3, 6, true}},
                  {"8 1001", "10 1003"}, 3, 6},
        ScoutCase{"CruiserTileTakenByTheWalker", {}, {{ScoutStep::Walk, 5, 6, true}},
                  {"8 1000", "10 1002"}, 5, 6}),
    test_support::ByName());

// The last primary mission other than the scouts falls while the scout
// cutscene still waits (mission 1 is already accomplished then): the victory
// plays at once, and the cutscene's own test at its end plays no second one.
struct DuringScoutsCase {
  const char* name;
  bool depotLast;  // else the seventh squad, whose end step the queue plays at once
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const DuringScoutsCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1VictoryDuringScouts : public MapL1_1Test,
                                   public ::testing::WithParamInterface<DuringScoutsCase> {};

TEST_P(MapL1_1VictoryDuringScouts, PlaysOnce) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  if (c.depotLast) {
    destroySquads({1, 2, 3, 4, 5, 6, 7});
  } else {
    destroySquads({1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(sim.capture(kCruiser, kDepot));
  }
  ASSERT_TRUE(sim.settle());
  ASSERT_FALSE(sim.gameOver());

  ASSERT_TRUE(sim.moveUnit(kInfantry, 3, 9));
  sim.runFor(5);  // inside the ambush
  ASSERT_TRUE(sim.world().cutscene);
  if (c.depotLast) {
    ASSERT_TRUE(sim.capture(kCruiser, kDepot));
  } else {
    destroySquads({7});
  }
  ASSERT_TRUE(sim.settle());

  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_MISSION_VICTORY"), 1u);
}

INSTANTIATE_TEST_SUITE_P(LastMission, MapL1_1VictoryDuringScouts,
                         ::testing::Values(DuringScoutsCase{"DepotCaptured", true},
                                           DuringScoutsCase{"SeventhSquadDestroyed", false}),
                         test_support::ByName());

// With no ambush to play the subtitle stays about two seconds before it goes.
TEST_F(MapL1_1Test, WithTheAmbushUnitsGoneTheSubtitleStillShowsForTwoSeconds) {
  startAndPlayIntro();
  ASSERT_TRUE(sim.removeUnit(8));
  ASSERT_TRUE(sim.removeUnit(10));
  findScouts();
  const auto& entries = sim.journal().entries();
  double shown = -1, dismissed = -1;
  for (const auto& e : entries) {
    if (shown < 0 && e.text().find("displaySubtitle T_CAMP_L1_1_PRIMARY1_FLAVOR1") == 0) {
      shown = e.time;
    } else if (shown >= 0 && e.text().find("dismissSubtitle") == 0) {
      dismissed = e.time;
      break;
    }
  }
  ASSERT_GE(shown, 0);
  EXPECT_DOUBLE_EQ(dismissed - shown, 2.0);
}

// ---- The squad count ------------------------------------------------------------------------

struct CountCase {
  const char* name;
  std::vector<int> squads;  // destroyed in this order, in the player's turn
  int progress;
  int status;  // of mission 2
  bool popup;  // a progress popup of mission 2 showed
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1Count : public MapL1_1Test, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MapL1_1Count, OnlySquadsOneToSevenCount) {
  const auto& c = GetParam();
  startAndPlayIntro();
  openBriefing();
  for (int squad : c.squads) destroySquads({squad});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(M::DESTROY_SQUADS).progress, c.progress);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), c.status);
  EXPECT_EQ(sim.dictValue("enemySquadsDestroyed"), engine::DictValue(c.progress));
  EXPECT_EQ(sim.journal().contains("mission progress to show for missionId: 2"), c.popup);
  EXPECT_FALSE(sim.gameOver());  // the scouts and the depot are still open
}

INSTANTIATE_TEST_SUITE_P(
    Squads, MapL1_1Count,
    ::testing::Values(
        CountCase{"DepotGuardAndReinforcements", {8, 9}, 0, MissionStatus::IN_PROGRESS, false},
        CountCase{"First", {1}, 1, MissionStatus::IN_PROGRESS, true},
        CountCase{"Sixth", {7, 6, 5, 4, 3, 2}, 6, MissionStatus::IN_PROGRESS, true},
        // All at once: the end step, queued before the first popup played, drops it.
        CountCase{"SeventhAfterTheDepotGuard", {8, 1, 2, 3, 4, 5, 6, 7}, 7,
                  MissionStatus::ACCOMPLISHED, false}),
    test_support::ByName());

// Counted in the computer's turn, the popups and the end step wait for the
// player's turn; the end step runs once and stops the count.
TEST_F(MapL1_1Test, TheEndStepWaitsForThePlayersTurnAndRunsOnce) {
  startAndPlayIntro();
  openBriefing();
  destroySquads({1, 2, 3, 4, 5});
  ASSERT_TRUE(sim.settle());
  sim.endTurn();
  destroySquads({6, 7});
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(M::DESTROY_SQUADS).progress, 7);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), MissionStatus::IN_PROGRESS);
  EXPECT_FALSE(sim.journal().contains("removeTrigger onEnemySquadDestroyed"));

  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("removeTrigger onEnemySquadDestroyed"), 1u);
  EXPECT_EQ(sim.dictValue("enemySquadsDestroyed"), engine::DictValue(7));
}

// ---- The crates -----------------------------------------------------------------------------

struct CrateCase {
  const char* name;
  bool captured;      // else destroyed while still the computer's
  bool beforeScouts;  // settled before the scout cutscene opens mission 4
  int status;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const CrateCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1Crates : public MapL1_1Test, public ::testing::WithParamInterface<CrateCase> {};

TEST_P(MapL1_1Crates, TheFirstCaptureOrDestructionDecidesMissionFour) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (!c.beforeScouts) findScouts();
  ASSERT_TRUE(c.captured ? sim.capture(kInfantry, kCrates) : sim.destroyUnit(kCrates));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_OUTPOST), c.status);
  if (c.beforeScouts) {
    // The scout cutscene opens mission 4 only when it is not decided already.
    findScouts();
    EXPECT_EQ(sim.missionStatus(M::CAPTURE_OUTPOST), c.status);
  }
  if (c.captured) {
    // Destroyed after the capture it is no loss of the crates.
    ASSERT_TRUE(sim.destroyUnit(kCrates));
    ASSERT_TRUE(sim.settle());
    EXPECT_EQ(sim.missionStatus(M::CAPTURE_OUTPOST), c.status);
  }
  EXPECT_FALSE(sim.gameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MapL1_1Crates,
    ::testing::Values(CrateCase{"Captured", true, false, MissionStatus::ACCOMPLISHED},
                      CrateCase{"DestroyedWhileAxis", false, false, MissionStatus::FAILED},
                      CrateCase{"CapturedBeforeTheScouts", true, true,
                                MissionStatus::ACCOMPLISHED},
                      CrateCase{"DestroyedBeforeTheScouts", false, true,
                                MissionStatus::FAILED}),
    test_support::ByName());

// ---- Standing orders ------------------------------------------------------------------------

// Every squad of the table gets its order when its list is empty; the
// outpost's is a hold; squad 9 is noticed and given nothing. Squad 2's free
// defence after the scouts, once done, gives way to the hold again.
TEST_F(MapL1_1Test, EmptyOrderListsGetTheStandingOrders) {
  startAndPlayIntro();
  sim.endTurn();
  for (int squad = 1; squad <= 8; ++squad) {
    const auto orders = sim.orders(squad);
    ASSERT_EQ(orders.size(), 1u) << squad;
    EXPECT_EQ(orders[0].aiOrder, AiOrder::DEFEND) << squad;
    EXPECT_EQ(orders[0].targetUnit, -1) << squad;
  }
  const auto hold = sim.orders(Map::enemySquadIds::OUTPOST_DEFENDER)[0];
  EXPECT_EQ(hold.x, 4);
  EXPECT_EQ(hold.y, 4);
  EXPECT_EQ(hold.radius, 2);
  EXPECT_EQ(hold.flags, std::set<int>{AiOrderFlag::FLAG_DONT_MOVE});
  EXPECT_TRUE(sim.journal().contains("squad #9 needs new orders"));
  EXPECT_EQ(sim.journal().count("received"), 8u);
  EXPECT_EQ(sim.orderCount(Map::enemySquadIds::ENEMY_REINFORCEMENTS), 0);

  sim.endTurn();
  findScouts();
  ASSERT_TRUE(sim.completeOrder(Map::enemySquadIds::OUTPOST_DEFENDER));
  sim.endTurn();
  const auto again = sim.orders(Map::enemySquadIds::OUTPOST_DEFENDER);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].radius, 2);
  EXPECT_EQ(again[0].flags, std::set<int>{AiOrderFlag::FLAG_DONT_MOVE});
}

// ---- Orders of events a real game produces ---------------------------------------------------

// The scouts found while the intro still plays (the intro opens mission 1 after
// the scout cutscene accomplished it), and the seventh squad destroyed in the
// computer's turn with a save before the player's next turn: the map is still
// won, once, with the end step read back from the saved queue.
struct OrderCase {
  const char* name;
  bool scoutsDuringIntro;
  bool savedAtComputerTurnEnd;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class MapL1_1Order : public MapL1_1Test, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MapL1_1Order, TheMapIsStillWonOnce) {
  const auto& c = GetParam();
  sim.startGame();
  if (c.scoutsDuringIntro) {
    sim.runFor(2);
    ASSERT_TRUE(sim.moveUnit(kInfantry, 3, 9));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::SEARCH_SCOUTS), c.scoutsDuringIntro
                                                     ? MissionStatus::ACCOMPLISHED
                                                     : MissionStatus::IN_PROGRESS);
  openBriefing();
  if (!c.scoutsDuringIntro) findScouts();
  ASSERT_TRUE(sim.capture(kCruiser, kDepot));
  ASSERT_TRUE(sim.settle());

  sim.endTurn();
  destroySquads({1, 2, 3, 4, 5, 6, 7});
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.gameOver());
  endComputerTurn(c.savedAtComputerTurnEnd);
  ASSERT_TRUE(sim.settle());

  EXPECT_TRUE(sim.gameOver());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.missionStatus(M::SEARCH_SCOUTS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_SQUADS), MissionStatus::ACCOMPLISHED);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L1_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_FALSE(sim.journal().contains("is not among the map's queueable cutscenes"));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MapL1_1Order,
    ::testing::Values(OrderCase{"ScoutsFoundDuringTheIntro", true, false},
                      OrderCase{"SeventhSquadSavedAtTheComputersTurnEnd", false, true},
                      OrderCase{"BothTogether", true, true}),
    test_support::ByName());

}  // namespace
