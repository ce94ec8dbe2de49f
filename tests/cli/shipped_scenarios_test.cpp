// Every scenario in scenarios/ played on the map it names, straight and (but
// for the tutorials') resumed each turn: each must hold every check and leave
// no script error in the journal (a map that silently never ran a step fails
// here).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scenario_run.h"

namespace {

struct ShippedCase {
  std::string file;  // from the source root
  bool resumeEachTurn = false;
  std::string name;
};

std::vector<ShippedCase> shippedScenarios() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(test_support::sourcePath("scenarios"))) {
    if (e.path().extension() == ".scn") files.push_back(e.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<ShippedCase> out;
  for (const std::string& f : files) {
    std::string stem = std::filesystem::path(f).stem().string();
    // The tutorials keep nothing through a save by design: they play straight only.
    const bool straightOnly = stem.starts_with("Map_Tutorial");
    for (bool resume : {false, true}) {
      if (resume && straightOnly) continue;
      std::string name = stem;
      std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      out.push_back({"scenarios/" + f, resume, name + (resume ? "_ResumedEachTurn" : "_Straight")});
    }
  }
  return out;
}

// Printed by what it tries, not by its bytes.
[[maybe_unused]] void PrintTo(const ShippedCase& c, std::ostream* os) { *os << c.name; }

class ShippedScenario : public ::testing::TestWithParam<ShippedCase> {};

TEST_P(ShippedScenario, HoldsWithACleanJournal) {
  const ShippedCase& c = GetParam();
  cli::Scenario scenario = cli::parseScenarioFile(test_support::sourcePath(c.file));
  ASSERT_FALSE(scenario.setup.map.empty()) << c.file << " names no map";
  EXPECT_FALSE(scenario.setup.allowErrors) << c.file << " should not need `allow errors`";
  auto run = test_support::playScenarioFile(c.file, scenario.setup.map, c.resumeEachTurn);
  EXPECT_EQ(run.status, cli::kAllHeld) << run.output();
  EXPECT_EQ(run.out.find("script errors"), std::string::npos) << run.output();
}

INSTANTIATE_TEST_SUITE_P(All, ShippedScenario, ::testing::ValuesIn(shippedScenarios()), test_support::ByName());

}  // namespace
