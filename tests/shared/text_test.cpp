#include "shared/text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Key {
    std::string_view name;
    std::string_view value;
};

const std::vector<Key>& allKeys() {
    static const std::vector<Key> list = {
#define MISSION_TEXT_KEY(name) {#name, Text::name},
#include "shared/text.inc"
#undef MISSION_TEXT_KEY
    };
    return list;
}

TEST(Text, EveryKeyHoldsItsOwnNameOnce) {
    const auto& keys = allKeys();
    EXPECT_EQ(keys.size(), 850u);
    std::set<std::string_view> seen;
    for (const Key& k : keys) {
        EXPECT_EQ(k.value, k.name);
        EXPECT_TRUE(k.name.starts_with("T_")) << k.name;
        EXPECT_TRUE(seen.insert(k.name).second) << "duplicate " << k.name;
    }
}

// The engine's spellings, misspellings included; naming them here also makes
// this file fail to compile if one goes missing.
TEST(Text, MisspelledAndIrregularKeysAreKeptAsSpelt) {
    EXPECT_EQ(Text::T_MISSION_DESTROY_OUTPOSt, "T_MISSION_DESTROY_OUTPOSt");
    EXPECT_EQ(Text::T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR1, "T_CAMP_L2_3_PEPARE_ESCAPE_FLAVOR1");
    EXPECT_EQ(Text::T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR4, "T_CAMP_L2_3_ALTERNATIV_VICTORY_FLAVOR4");
    EXPECT_EQ(Text::T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR4, "T_CAMP_L3_2_ALTERNATIVE_VICTORY_FLAVOR4");
    EXPECT_EQ(Text::T_CAMP_L2_3_HIDDEN_SECONDARY1, "T_CAMP_L2_3_HIDDEN_SECONDARY1");
    EXPECT_EQ(Text::T_TUTORIAL1_VICTORY_FLAVOR, "T_TUTORIAL1_VICTORY_FLAVOR");
    EXPECT_EQ(Text::T_TUTORIAL1_PRIMARY_FLAVOR4_PC, "T_TUTORIAL1_PRIMARY_FLAVOR4_PC");
}

// Cutscene lines of one group are numbered from 1 without gaps, so a missing
// key in the middle of a group shows up here.
TEST(Text, CutsceneLineGroupsAreNumberedFromOneWithoutGaps) {
    std::map<std::string, std::set<int>> groups;
    for (const Key& k : allKeys()) {
        const std::size_t at = k.name.rfind("_FLAVOR");
        if (at == std::string_view::npos) continue;
        const std::string_view digits = k.name.substr(at + 7);
        int number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc{} || end != digits.data() + digits.size()) continue;  // no number, or a _PC variant
        groups[std::string(k.name.substr(0, at))].insert(number);
    }
    EXPECT_GT(groups.size(), 100u);
    for (const auto& [group, numbers] : groups) {
        int expected = 1;
        for (int n : numbers) EXPECT_EQ(n, expected++) << group;
    }
}

}  // namespace
