// Map_L3_1 on the simulated engine: the two plane sources' timing (a taken
// spawn tile, the airfield's fall, a resume while they wait), the route and
// reinforcement counts (what counts, the clamp, a count full before its
// briefing), the airfield briefing after the airfield's fall or across a
// save, the base's twin triggers, and the two roads to victory.
#include "maps/allied/Map_L3_1.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/scenario.h"
#include "shared/constants.h"
#include "shared/units.h"
#include "sim/simulator.h"
#include "tests/support/map_sim.h"
#include "tests/support/scenario_run.h"

namespace {

using Map = maps::Map_L3_1;
using M = Map::missionIds;
using S = Map::enemySquadIds;

// Units of the world of scenarios/Map_L3_1.scn (see its header).
constexpr int kLeader = Map::PLAYER_LEADER_UNIT_ID;
constexpr int kInfantry = 52;
constexpr int kCruiser = 53;
constexpr int kEngineer = 54;
constexpr int kEnemyHq = Map::ENEMY_HQ_UNIT_ID;
constexpr int kAirfield = Map::ENEMY_AIRFIELD_UNIT_ID;
constexpr int kExtraWestern = 130;  // a sixth unit of squad 3, placed by the tests only

// The world of the scenario file but the unit left out (none for -1), plus
// one more western defender so that a kill past the route's target can be made.
void placeScenarioWorld(sim::Simulator& sim, int leftOut) {
  const cli::Scenario scenario =
      cli::parseScenarioFile(test_support::sourcePath("scenarios/Map_L3_1.scn"));
  sim.setMapSize(scenario.setup.width, scenario.setup.height);
  sim.setSeed(scenario.setup.seed);
  for (const cli::Placement& p : scenario.setup.placements) {
    if (p.id == leftOut) continue;
    ASSERT_TRUE(sim.placeUnit(test_support::unit(p))) << p.id;
  }
  ASSERT_TRUE(sim.placeUnit(
      test_support::unit(kExtraWestern, Units::X_INFANTRY_MG, 1, S::DEFENDER_RUINS, 6, 13)));
}

void placeWorld(sim::Simulator& sim) { placeScenarioWorld(sim, -1); }
void placeWorldWithoutHq(sim::Simulator& sim) { placeScenarioWorld(sim, kEnemyHq); }

class MapL3_1Test : public test_support::MapSimTest {
 protected:
  MapL3_1Test() : MapSimTest("Map_L3_1", placeWorld, M::CAPTURE_HQ) {}

  void destroySquad(int squad) {
    for (int id : sim.squadUnits(squad)) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  void destroySome(int squad, int count) {
    const std::vector<int> ids = sim.squadUnits(squad);
    ASSERT_GE(static_cast<int>(ids.size()), count) << squad;
    for (int i = 0; i < count; ++i) ASSERT_TRUE(sim.destroyUnit(ids[i])) << ids[i];
  }
  void enterCrossroad() {
    ASSERT_TRUE(sim.moveUnit(kInfantry, 10, 5));
    ASSERT_TRUE(sim.settle());
  }
  void enterBase() {
    ASSERT_TRUE(sim.moveUnit(kInfantry, 14, 30));
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.squadUnits(S::REINFORCEMENTS).size(), 5u);
  }
  // Ends turns until the given turn has started and settled.
  void playToTurn(int turn) {
    while (sim.currentTurn() < turn) {
      sim.endTurn();
      ASSERT_TRUE(sim.settle());
    }
  }
  Map& script() { return scriptAs<Map>(); }
  const sim::Mission& mission(int id) {
    const sim::Mission* m = sim.mission(id);
    EXPECT_NE(m, nullptr) << id;
    static const sim::Mission none;
    return m ? *m : none;
  }
  // The rounds in which journal lines with the fragment were written.
  std::vector<int> roundsOf(std::string_view fragment) {
    std::vector<int> rounds;
    for (const auto* e : sim.journal().find(fragment)) rounds.push_back(e->round);
    return rounds;
  }
};

// ---- The scenario files, as mission-sim plays them ------------------------------------------

TEST(MapL3_1Command, PlaysItsOwnScenarioToVictory) {
  const std::string scenario = test_support::sourcePath("scenarios/Map_L3_1.scn");
  const auto run = test_support::runMissionSim({"play", "Map_L3_1", scenario, "--quiet"});
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
}

// Map data without the Axis headquarters: the script starts and plays its
// intro instead of failing on the missing unit.
class MapL3_1WithoutHq : public test_support::MapSimTest {
 protected:
  MapL3_1WithoutHq() : MapSimTest("Map_L3_1", placeWorldWithoutHq, M::CAPTURE_HQ) {}
};

TEST_F(MapL3_1WithoutHq, StartsAndPlaysTheIntro) {
  startAndPlayIntro();
  EXPECT_EQ(sim.errorCount(), 0u);
  EXPECT_TRUE(sim.journal().contains("displaySubtitle T_CAMP_L3_1_PRIMARY1_FLAVOR4"));
}

// ---- The plane sources ----------------------------------------------------------------------

// What happens to the sources at the start of a turn (after it settled).
enum class SourceEvent {
  ShootDownWest,
  ShootDownEast,
  BlockWestTile,    // the cruiser parks on the western plane's tile
  UnblockWestTile,
  CaptureAirfield,
  DestroyAirfield,
  DestroyOtherSquad,  // a squad-destroyed report for a placed squad
  SaveAndResume,
};

struct SourceCase {
  const char* name;
  std::multimap<int, SourceEvent> events;  // by turn
  std::vector<int> westernRounds;          // rounds in which a western plane was placed
  std::vector<int> easternRounds;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1Sources : public MapL3_1Test, public ::testing::WithParamInterface<SourceCase> {
 protected:
  void apply(SourceEvent e) {
    switch (e) {
      case SourceEvent::ShootDownWest:
        destroySquad(S::AIRCRAFT_WAVE_AIRFIELD_WEST);
        break;
      case SourceEvent::ShootDownEast:
        destroySquad(S::AIRCRAFT_WAVE_AIRFIELD_EAST);
        break;
      case SourceEvent::BlockWestTile:
        ASSERT_TRUE(sim.moveUnit(kCruiser, 2, 33));
        break;
      case SourceEvent::UnblockWestTile:
        ASSERT_TRUE(sim.moveUnit(kCruiser, 17, 0));
        break;
      case SourceEvent::CaptureAirfield:
        ASSERT_TRUE(sim.capture(kEngineer, kAirfield));
        break;
      case SourceEvent::DestroyAirfield:
        ASSERT_TRUE(sim.destroyUnit(kAirfield));
        break;
      case SourceEvent::DestroyOtherSquad:
        destroySquad(S::DEFENDER_DRY_LAKE);
        break;
      case SourceEvent::SaveAndResume:
        saveAndResume();
        break;
    }
    ASSERT_TRUE(sim.settle());
  }
};

TEST_P(MapL3_1Sources, SendOneWaveAnIntervalAfterTheStampOrTheLastWavesEnd) {
  const auto& c = GetParam();
  startAndPlayIntro();
  constexpr int kLastTurn = 2 * 12 + 1;  // the computer's turn of round 12
  for (int turn = 0; turn <= kLastTurn; ++turn) {
    playToTurn(turn);
    auto [from, to] = c.events.equal_range(turn);
    for (auto it = from; it != to; ++it) apply(it->second);
  }
  EXPECT_EQ(roundsOf("spawnUnit 1 57 2 33 41"), c.westernRounds);
  EXPECT_EQ(roundsOf("spawnUnit 1 58 3 34 42"), c.easternRounds);
  // Every wave comes at the computer's turn start.
  for (const auto* e : sim.journal().find("spawnUnit 1 5")) EXPECT_EQ(e->turn % 2, 1) << e->text();
}

INSTANTIATE_TEST_SUITE_P(
    Timing, MapL3_1Sources,
    ::testing::Values(
        // Both first waves in round 3; a wave never shot down keeps its source quiet.
        SourceCase{"FirstWavesTogetherInRoundThree", {}, {3}, {3}},
        // Shot down in round 7 (turn 14): the next western wave in round 10; the
        // eastern one, shot down in round 4, comes back in round 7.
        SourceCase{"EachSourceRestampedByItsOwnWave",
                   {{14, SourceEvent::ShootDownWest}, {8, SourceEvent::ShootDownEast}},
                   {3, 10},
                   {3, 7}},
        // Shot down in the computer's turn of round 3 itself: the next wave in round 6.
        SourceCase{"ShotDownInTheTurnItCame",
                   {{7, SourceEvent::ShootDownWest}},
                   {3, 6},
                   {3}},
        // The airfield taken while both wait: no plane ever.
        SourceCase{"AirfieldCapturedWhileWaiting", {{4, SourceEvent::CaptureAirfield}}, {}, {}},
        // Destroyed while the eastern wave is out: it flies on; shot down, no
        // new eastern wave follows.
        SourceCase{"AirfieldDestroyedWhileAWaveIsOut",
                   {{8, SourceEvent::DestroyAirfield}, {10, SourceEvent::ShootDownEast}},
                   {3},
                   {3}},
        // Another squad's end leaves both sources as they were.
        SourceCase{"OtherSquadsDoNotRestamp",
                   {{8, SourceEvent::ShootDownWest}, {12, SourceEvent::DestroyOtherSquad}},
                   {3, 7},
                   {3}},
        // Saved and resumed while both wait: the same rounds as without.
        SourceCase{"ResumedWhileWaiting",
                   {{2, SourceEvent::SaveAndResume},
                    {8, SourceEvent::ShootDownWest},
                    {10, SourceEvent::SaveAndResume}},
                   {3, 7},
                   {3}},
        // A taken spawn tile places nothing and the source is not out: it
        // tries again an interval later.
        SourceCase{"TakenTileTriesAgainLater",
                   {{6, SourceEvent::BlockWestTile}, {8, SourceEvent::UnblockWestTile}},
                   {6},
                   {3}}),
    test_support::ByName());

TEST_F(MapL3_1Test, AWaveOnATakenTileIsNotOut) {
  startAndPlayIntro();
  playToTurn(6);
  ASSERT_TRUE(sim.moveUnit(kCruiser, 2, 33));
  playToTurn(7);
  EXPECT_TRUE(sim.squadUnits(S::AIRCRAFT_WAVE_AIRFIELD_WEST).empty());
  EXPECT_EQ(sim.dictValue("westernAirfieldPlaneWaveIsAlive"), engine::DictValue(false));
  EXPECT_EQ(sim.dictValue("westernAirfieldRoundOfPlaneWaveInitiation"), engine::DictValue(3));
  EXPECT_EQ(sim.dictValue("easternAirfieldPlaneWaveIsAlive"), engine::DictValue(true));
  EXPECT_EQ(sim.unitAt(2, 33)->id, kCruiser);
}

// ---- Kill counting --------------------------------------------------------------------------

struct KillCase {
  const char* name;
  int squad;
  int player;
  int countedFor;  // mission id, or 0 for none
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1Kills : public MapL3_1Test, public ::testing::WithParamInterface<KillCase> {};

TEST_P(MapL3_1Kills, EachRouteCountsItsOwnSquadsOnly) {
  const auto& c = GetParam();
  startAndPlayIntro();
  enterCrossroad();
  int victim = -1;
  if (c.player == 0) {
    victim = kCruiser;
  } else {
    victim = sim.squadUnits(c.squad).front();
  }
  ASSERT_TRUE(sim.destroyUnit(victim));
  ASSERT_TRUE(sim.settle());
  for (int id : {M::CLEAR_WESTERN_ROUTE, M::CLEAR_EASTERN_ROUTE, M::DESTROY_ENEMY_REINFORCEMENTS}) {
    EXPECT_EQ(mission(id).progress, id == c.countedFor ? 1 : 0) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Squads, MapL3_1Kills,
    ::testing::Values(KillCase{"RuinsDefender", S::DEFENDER_RUINS, 1, M::CLEAR_WESTERN_ROUTE},
                      KillCase{"RuinsSniper", S::SNIPER_RUINS, 1, M::CLEAR_WESTERN_ROUTE},
                      KillCase{"CanyonDefender", S::DEFENDER_CANYON, 1, M::CLEAR_EASTERN_ROUTE},
                      KillCase{"CanyonHowitzer", S::ARTILLERY_CANYON_HOWITZER_ONE, 1,
                               M::CLEAR_EASTERN_ROUTE},
                      KillCase{"Crossroad", S::DEFENDER_CROSSROAD, 1, 0},
                      KillCase{"VillageSouth", S::DEFENDER_VILLAGE_SOUTH, 1, 0},
                      KillCase{"DryLake", S::DEFENDER_DRY_LAKE, 1, 0},
                      KillCase{"HqEntrance", S::DEFENDER_HQ_ENTRANCE, 1, 0},
                      KillCase{"AirfieldDefender", S::DEFENDER_AIRFIELD, 1, 0},
                      KillCase{"HqDefender", S::DEFENDER_HQ, 1, 0},
                      KillCase{"MgNest", S::MG_NEST_AIRFIELD, 1, 0},
                      KillCase{"TruckAa", S::ARTILLERY_TRUCK_AA, 1, 0},
                      KillCase{"HqAa", S::ARTILLERY_HQ_AA, 1, 0},
                      KillCase{"HqAt", S::ARTILLERY_HQ_AT, 1, 0},
                      KillCase{"PlayersOwnUnit", 0, 0, 0}),
    test_support::ByName());

// A sixth western kill raises the engine's progress; the saved copy stays at
// the target and the route stays accomplished.
TEST_F(MapL3_1Test, KillsPastTheTargetAreClampedInTheSavedCount) {
  startAndPlayIntro();
  enterCrossroad();
  destroySquad(S::SNIPER_RUINS);
  destroySome(S::DEFENDER_RUINS, 3);
  ASSERT_TRUE(sim.settle());
  ASSERT_EQ(sim.missionStatus(M::CLEAR_WESTERN_ROUTE), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.destroyUnit(kExtraWestern));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(mission(M::CLEAR_WESTERN_ROUTE).progress, 6);
  EXPECT_EQ(sim.dictValue("enemiesOfWesternRouteDestroyed"), engine::DictValue(5));
  EXPECT_EQ(script().getEnemiesOfWesternRouteDestroyed(), 5);
  EXPECT_EQ(sim.missionStatus(M::CLEAR_WESTERN_ROUTE), MissionStatus::ACCOMPLISHED);
}

// Kills before the crossroad are carried into the routes when they open; a
// route already full ends at its opening (nothing is left on it to count).
struct BriefingCase {
  const char* name;
  int western;  // kills before the crossroad
  int eastern;
  bool resumedBefore;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const BriefingCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1LateBriefing : public MapL3_1Test,
                            public ::testing::WithParamInterface<BriefingCase> {};

TEST_P(MapL3_1LateBriefing, RoutesOpenWithTheKillsAlreadyMade) {
  const auto& c = GetParam();
  startAndPlayIntro();
  const int sniperKills = c.western < 2 ? c.western : 2;
  destroySome(S::SNIPER_RUINS, sniperKills);
  destroySome(S::DEFENDER_RUINS, c.western - sniperKills);
  const int howitzerKills = c.eastern < 3 ? c.eastern : 3;
  destroySome(S::ARTILLERY_CANYON_HOWITZER_ONE, howitzerKills);
  destroySome(S::DEFENDER_CANYON, c.eastern - howitzerKills);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.missionStatus(M::CLEAR_WESTERN_ROUTE), MissionStatus::NOT_STARTED);
  if (c.resumedBefore) {
    saveAndResume();
    EXPECT_EQ(script().getEnemiesOfWesternRouteDestroyed(), c.western);
    EXPECT_EQ(script().getEnemiesOfEasternRouteDestroyed(), c.eastern);
  }
  enterCrossroad();
  EXPECT_EQ(mission(M::CLEAR_WESTERN_ROUTE).progress, c.western);
  EXPECT_EQ(mission(M::CLEAR_WESTERN_ROUTE).maximum, Map::ENEMIES_OF_WESTERN_ROUTE_TO_DESTROY);
  EXPECT_EQ(mission(M::CLEAR_EASTERN_ROUTE).progress, c.eastern);
  EXPECT_EQ(mission(M::CLEAR_EASTERN_ROUTE).maximum, Map::ENEMIES_OF_EASTERN_ROUTE_TO_DESTROY);
  EXPECT_EQ(sim.missionStatus(M::CLEAR_WESTERN_ROUTE),
            c.western >= 5 ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
  EXPECT_EQ(sim.missionStatus(M::CLEAR_EASTERN_ROUTE),
            c.eastern >= 7 ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, MapL3_1LateBriefing,
    ::testing::Values(BriefingCase{"NoneYet", 0, 0, false},
                      BriefingCase{"SomeOfEach", 3, 4, false},
                      BriefingCase{"WesternFull", 5, 2, false},
                      BriefingCase{"BothFull", 5, 7, false},
                      BriefingCase{"SomeOfEachResumed", 3, 4, true},
                      BriefingCase{"BothFullResumed", 5, 7, true}),
    test_support::ByName());

// ---- The airfield briefing ------------------------------------------------------------------

// The first attack by a fighter or dive bomber queues the briefing; a medium
// bomber's does not. The briefing plays at the player's turn start.
struct AttackerCase {
  const char* name;
  int templateId;
  bool briefs;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const AttackerCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1Attacker : public MapL3_1Test, public ::testing::WithParamInterface<AttackerCase> {};

TEST_P(MapL3_1Attacker, OnlyFightersAndDiveBombersBriefTheAirfield) {
  const auto& c = GetParam();
  ASSERT_TRUE(sim.placeUnit(test_support::unit(140, c.templateId, 1, 0, 17, 3)));
  startAndPlayIntro();
  sim.endTurn();
  ASSERT_TRUE(sim.attack(140, kInfantry));
  ASSERT_TRUE(sim.settle());
  EXPECT_FALSE(sim.journal().contains("T_CAMP_L3_1_SECONDARY2_FLAVOR1"));
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().contains("displaySubtitle T_CAMP_L3_1_SECONDARY2_FLAVOR1"), c.briefs);
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_DESTROY_AIRFIELD),
            c.briefs ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  EXPECT_EQ(sim.dictValue("cutsceneAirfieldMissionHasShown"), engine::DictValue(c.briefs));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MapL3_1Attacker,
    ::testing::Values(AttackerCase{"Folgore", Units::X_PLANE_FIGHTER_LIGHT_FOLGORE, true},
                      AttackerCase{"Me109", Units::X_PLANE_FIGHTER_LIGHT_ME109, true},
                      AttackerCase{"HeavyFighter", Units::X_PLANE_FIGHTER_HEAVY, true},
                      AttackerCase{"DiveBomber", Units::X_PLANE_BOMBER_DIVE, true},
                      AttackerCase{"MediumBomber", Units::X_PLANE_BOMBER_MEDIUM, false},
                      AttackerCase{"AaGun", Units::X_ARTILLERY_HYBRID_AIR, false}),
    test_support::ByName());

// The briefing queued in the computer's turn, with the airfield already fallen
// or the game saved before it played: it plays once, and an airfield taken
// before it stays accomplished.
struct BriefingLossCase {
  const char* name;
  bool airfieldFirst;
  bool savedBeforeItPlays;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const BriefingLossCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1AirfieldBriefing : public MapL3_1Test,
                                public ::testing::WithParamInterface<BriefingLossCase> {};

TEST_P(MapL3_1AirfieldBriefing, PlaysOnceAndKeepsAnAirfieldTakenBefore) {
  const auto& c = GetParam();
  startAndPlayIntro();
  playToTurn(7);  // the first planes are out
  const int plane = sim.squadUnits(S::AIRCRAFT_WAVE_AIRFIELD_EAST).front();
  if (c.airfieldFirst) {
    ASSERT_TRUE(sim.capture(kEngineer, kAirfield));
  }
  ASSERT_TRUE(sim.attack(plane, kInfantry));
  ASSERT_TRUE(sim.settle());
  if (c.savedBeforeItPlays) saveAndResume();
  sim.endTurn();
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_1_SECONDARY2_FLAVOR3"), 1u);
  EXPECT_EQ(sim.missionStatus(M::CAPTURE_DESTROY_AIRFIELD),
            c.airfieldFirst ? MissionStatus::ACCOMPLISHED : MissionStatus::IN_PROGRESS);
  // A later plane attack briefs nothing again.
  ASSERT_TRUE(sim.attack(sim.squadUnits(S::AIRCRAFT_WAVE_AIRFIELD_WEST).front(), kInfantry));
  sim.endTurn(2);
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_1_SECONDARY2_FLAVOR3"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MapL3_1AirfieldBriefing,
    ::testing::Values(BriefingLossCase{"Plain", false, false},
                      BriefingLossCase{"AirfieldTakenFirst", true, false},
                      BriefingLossCase{"SavedInTheComputersTurn", false, true}),
    test_support::ByName());

// ---- The base: walked into, or reached by paratroopers --------------------------------------

struct BaseCase {
  const char* name;
  bool walk;
  int targetX, targetY;  // the drop's aimed tile
  int landX, landY;
  bool reinforces;
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1Base : public MapL3_1Test, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(MapL3_1Base, TheFirstWayInBringsTheReinforcementOnce) {
  const auto& c = GetParam();
  startAndPlayIntro();
  if (c.walk) {
    ASSERT_TRUE(sim.moveUnit(kInfantry, 14, 30));
  } else {
    ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, c.targetX, c.targetY, c.landX, c.landY));
  }
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(S::REINFORCEMENTS).size(), c.reinforces ? 5u : 0u);
  EXPECT_EQ(sim.triggerRegistered("onUnitDropped"), !c.reinforces);
  EXPECT_EQ(sim.triggerRegistered("onPlayerEnterEnemyBase"), !c.reinforces);
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_REINFORCEMENTS),
            c.reinforces ? MissionStatus::IN_PROGRESS : MissionStatus::NOT_STARTED);
  // A drop on the base afterwards: the reinforcement comes once in all.
  ASSERT_TRUE(sim.drop(0, Units::L_INFANTRY_MG, 14, 32, 12, 30));
  ASSERT_TRUE(sim.settle());
  EXPECT_EQ(sim.squadUnits(S::REINFORCEMENTS).size(), 5u);
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_1_PRIMARY2_FLAVOR1"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    WaysIn, MapL3_1Base,
    ::testing::Values(BaseCase{"Walked", true, 0, 0, 0, 0, true},
                      BaseCase{"DropAimedAtTheHeadquarters", false, 13, 32, 12, 31, true},
                      BaseCase{"DropAimedAtTheRectanglesCorner", false, 15, 34, 12, 31, true},
                      BaseCase{"DropAimedOutsideLandingFar", false, 10, 20, 10, 20, false},
                      BaseCase{"DropAimedBesideTheRectangle", false, 16, 33, 10, 20, false}),
    test_support::ByName());

TEST_F(MapL3_1Test, TheReinforcementDrivesToItsTilesAndIsSavedInOrder) {
  startAndPlayIntro();
  enterBase();
  const std::vector<std::pair<int, int>> tiles{{14, 25}, {15, 24}, {15, 25}, {16, 24}, {16, 25}};
  const std::vector<int> ids = sim.squadUnits(S::REINFORCEMENTS);
  ASSERT_EQ(ids.size(), tiles.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto* u = sim.unit(ids[i]);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->x, tiles[i].first) << ids[i];
    EXPECT_EQ(u->y, tiles[i].second) << ids[i];
  }
  EXPECT_EQ(sim.dictValue("_enemyReinforcementUnits"), engine::DictValue(engine::IntList(ids)));
}

// ---- Two roads to victory -------------------------------------------------------------------

// The headquarters captured last wins inside the capture, even in the
// computer's turn; the fifth reinforcement kill last wins through its end
// step, which in the computer's turn waits for the player's.
struct RoadCase {
  const char* name;
  bool headquartersLast;
  bool inTheComputersTurn;
  int victoryTurn;  // relative to the turn of the last event
  bool savedBeforeThePlayersTurn = false;  // saved and resumed after the last event
};

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class MapL3_1Road : public MapL3_1Test, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(MapL3_1Road, BothPrimaryMissionsWinTheMap) {
  const auto& c = GetParam();
  startAndPlayIntro();
  enterBase();
  if (c.headquartersLast) {
    destroySquad(S::REINFORCEMENTS);
  } else {
    ASSERT_TRUE(sim.capture(kEngineer, kEnemyHq));
  }
  ASSERT_TRUE(sim.settle());
  ASSERT_FALSE(sim.gameOver());
  if (c.inTheComputersTurn) sim.endTurn();
  const int lastTurn = sim.currentTurn();
  if (c.headquartersLast) {
    ASSERT_TRUE(sim.capture(kEngineer, kEnemyHq));
  } else {
    destroySquad(S::REINFORCEMENTS);
  }
  ASSERT_TRUE(sim.settle());
  if (c.savedBeforeThePlayersTurn) saveAndResume();
  if (!sim.gameOver()) {
    sim.endTurn();
    ASSERT_TRUE(sim.settle());
  }
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("displaySubtitle T_CAMP_L3_1_VICTORY_FLAVOR1"), 1u);
  EXPECT_EQ(sim.journal().count("is not among the map's queueable cutscenes"), 0u);
  const auto found = sim.journal().find("displaySubtitle T_CAMP_L3_1_VICTORY_FLAVOR1");
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found.front()->turn, lastTurn + c.victoryTurn);
  // The secondary missions do not count.
  EXPECT_EQ(sim.missionStatus(M::CLEAR_WESTERN_ROUTE), MissionStatus::NOT_STARTED);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MapL3_1Road,
    ::testing::Values(RoadCase{"HeadquartersLast", true, false, 0},
                      RoadCase{"HeadquartersLastInTheComputersTurn", true, true, 0},
                      RoadCase{"ReinforcementLast", false, false, 0},
                      RoadCase{"ReinforcementLastInTheComputersTurn", false, true, 1},
                      RoadCase{"ReinforcementLastInTheComputersTurnThenASave", false, true, 1,
                               true}),
    test_support::ByName());

// A defeat that comes while the victory plays is ignored: one ending per game.
TEST_F(MapL3_1Test, TheLeaderLostDuringTheVictoryEndsNothing) {
  startAndPlayIntro();
  enterBase();
  destroySquad(S::REINFORCEMENTS);
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.capture(kEngineer, kEnemyHq));
  sim.runFor(3);  // the victory cutscene plays
  ASSERT_FALSE(sim.gameOver());
  ASSERT_TRUE(sim.destroyUnit(kLeader));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
  EXPECT_EQ(sim.journal().count("T_MISSION_FAILED"), 0u);
  EXPECT_EQ(sim.journal().count("defeat ignored"), 1u);
}

// A reinforcement with every tile around its spawn taken places nobody: nothing is
// left to destroy, so its mission ends at its opening instead of waiting at 0 of 5.
TEST_F(MapL3_1Test, AReinforcementThatPlacesNobodyEndsItsMissionAtOnce) {
  startAndPlayIntro();
  int id = 900;
  for (int x = 14; x <= 19; ++x) {
    for (int y = 22; y <= 27; ++y) {
      if (sim.unitAt(x, y)) continue;
      ASSERT_TRUE(sim.placeUnit(test_support::unit(id++, Units::X_INFANTRY_MG, 1, 60, x, y)));
    }
  }
  ASSERT_TRUE(sim.moveUnit(kInfantry, 14, 30));
  ASSERT_TRUE(sim.settle());
  ASSERT_TRUE(sim.squadUnits(S::REINFORCEMENTS).empty());
  EXPECT_EQ(sim.missionStatus(M::DESTROY_ENEMY_REINFORCEMENTS), MissionStatus::ACCOMPLISHED);
  ASSERT_TRUE(sim.capture(kEngineer, kEnemyHq));
  ASSERT_TRUE(sim.settle());
  EXPECT_TRUE(sim.victory());
}

}  // namespace
