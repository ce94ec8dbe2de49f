// A map of the registry on the simulated engine, for the tests of the
// campaign maps: the world each test file places, the map loaded on it, the
// intro played, and a save that is resumed with a fresh script.
//
//   class Map_X1_1_Test : public test_support::MapSimTest {
//    protected:
//     Map_X1_1_Test() : MapSimTest("Map_X1_1", placeWorld, Ids::keepReinforcements) {}
//   };
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <unistd.h>

#include "cli/scenario.h"
#include "maps/all_maps.h"
#include "shared/constants.h"
#include "sim/simulator.h"
#include "tests/support/unit_spec.h"

namespace test_support {

// The unit of a scenario's set-up, by id, template, owner, squad and tile.
inline sim::UnitSpec unit(const cli::Placement& p) {
  return unit(p.id, p.templateId, p.player, p.squad, p.x, p.y);
}

// A save file in the temporary directory named after the running test, so
// that tests running side by side never share one.
inline std::string testSavePath(const std::string& prefix) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = prefix + test->name() + "_" + std::to_string(::getpid()) + ".save";
  for (char& ch : name) {
    if (ch == '/') ch = '_';
  }
  return (std::filesystem::temp_directory_path() / name).string();
}

// A count a damaged save holds out of range: stored under its key, read back
// as readAs (and logged so), and what the map then holds, through `read` (a
// member function or a data member of the map).
template <class Map, class Read>
struct SavedRangeCase {
  const char* name;
  const char* key;
  int stored;
  int readAs;
  Read read;
};

class MapSimTest : public ::testing::Test {
 protected:
  using PlaceWorld = void (*)(sim::Simulator&);

  // The map by its registry name, the world it is loaded on, and the mission
  // its intro leaves open.
  MapSimTest(std::string map, PlaceWorld placeWorld, int introMission)
      : map_(std::move(map)), placeWorld_(placeWorld), introMission_(introMission) {}

  void SetUp() override {
    placeWorld_(sim);
    ASSERT_TRUE(sim.loadMap(maps::allMaps(), map_));
  }
  void TearDown() override { std::filesystem::remove(savePath()); }

  // The game started and the intro played out: the player's first turn.
  void startAndPlayIntro() {
    sim.startGame();
    ASSERT_TRUE(sim.settle());
    ASSERT_EQ(sim.missionStatus(introMission_), MissionStatus::IN_PROGRESS);
  }
  void saveAndResume() {
    ASSERT_TRUE(sim.save(savePath()));
    auto resumed = sim.resume(savePath());
    ASSERT_TRUE(resumed) << resumed.error;
  }
  std::string savePath() const { return testSavePath(map_ + "_"); }
  // A damaged save: value stored under the key, then a save and resume. True when the
  // map logged that it read the value back as readAs.
  bool resumedWithSavedValue(const std::string& key, int value, int readAs) {
    sim.interfaces().scriptManager.storeToDict(key, engine::DictValue(value));
    saveAndResume();
    if (!sim.settle()) return false;
    return sim.journal().contains("saved value " + key + " out of range: " + std::to_string(value) +
                                  ", read as " + std::to_string(readAs));
  }
  template <class Map, class Read>
  void expectReadBackInRange(const SavedRangeCase<Map, Read>& c) {
    EXPECT_TRUE(resumedWithSavedValue(c.key, c.stored, c.readAs));
    EXPECT_EQ(std::invoke(c.read, scriptAs<Map>()), c.readAs);
  }
  // Ends the computer's turn; with saved, saves and resumes where it has ended and
  // player 0's turn has not begun (what the computer's turn queued must survive that).
  void endComputerTurn(bool saved) {
    if (saved) {
      sim.endTurn(1, [&] { saveAndResume(); });
    } else {
      sim.endTurn();
    }
  }
  void destroy(std::initializer_list<int> ids) {
    for (int id : ids) ASSERT_TRUE(sim.destroyUnit(id)) << id;
  }
  template <class Script>
  Script& scriptAs() {
    return dynamic_cast<Script&>(*sim.script());
  }

  sim::Simulator sim;

 private:
  std::string map_;
  PlaceWorld placeWorld_;
  int introMission_;
};

}  // namespace test_support
