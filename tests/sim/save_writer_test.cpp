// The save writer's text read back by the save reader: every text and number
// as it was, and the first number that is not finite named by its path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/save_reader.h"
#include "sim/save_writer.h"

namespace {

TEST(SaveWriter, TextsAndNumbersReadBackAsWritten) {
  const std::string texts[] = {"", "plain", "a \"quoted\" word", "back\\slash", "line\nbreak\ttab\r",
                               std::string("nul\0and\x01\x1f", 9), "\xc3\xa9t\xc3\xa9"};
  const double numbers[] = {0.0, -0.5, 30.0, 1e300, 0.1, -1e-300, 123456789.125};
  std::string out;
  sim::save::Writer w(out);
  w.beginObject();
  w.key("texts");
  w.beginArray();
  for (const std::string& t : texts) w.value(t);
  w.endArray();
  w.key("numbers");
  w.beginLine();
  for (double d : numbers) w.value(d);
  w.endArray();
  w.field("big", 18446744073709551615ull);
  w.field("low", -2147483647 - 1);
  w.endObject();
  ASSERT_TRUE(w.nonFinite().empty());

  sim::save::Document doc;
  ASSERT_EQ(doc.parse(out), "") << out;
  const sim::save::Field root = doc.root();
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(root.at("texts")[i].text(), texts[i]) << i;
  for (std::size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(root.at("numbers")[i].number(), numbers[i]) << i;
  EXPECT_EQ(root.at("big").count(0, ~std::uint64_t{0}), ~std::uint64_t{0});
  EXPECT_EQ(root.at("low").integer(), -2147483647 - 1);
  // A number stays a number of its kind: 30.0 is not read as a whole number.
  EXPECT_THROW(root.at("numbers")[2].integer(), sim::save::Refusal);
}

// Texts are checked several characters at a time: a character to escape is
// found at any place, in texts of any length.
TEST(SaveWriter, ACharacterToEscapeIsFoundAtAnyPlace) {
  std::vector<std::string> texts;
  for (std::size_t length = 1; length <= 20; ++length)
    for (std::size_t at = 0; at < length; ++at)
      for (char c : {'"', '\\', '\n', '\x01'}) {
        std::string t(length, 'a');
        t[at] = c;
        texts.push_back(t);
      }
  std::string out;
  sim::save::Writer w(out);
  w.beginArray();
  for (const std::string& t : texts) w.value(t);
  w.endArray();
  sim::save::Document doc;
  ASSERT_EQ(doc.parse(out), "");
  const sim::save::Field root = doc.root();
  ASSERT_EQ(root.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(root[i].text(), texts[i]) << i;
}

// A number is written in its shortest form, kept a number of its kind.
TEST(SaveWriter, NumbersAreWrittenInTheirShortestForm) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.0"},         {-0.0, "-0.0"},       {4.0, "4.0"},           {-20000.0, "-20000.0"},
      {99999.0, "99999.0"}, {100000.0, "1e+05"},  {1000000.0, "1e+06"},   {123456.0, "123456.0"},
      {0.5, "0.5"},         {-1.25, "-1.25"},     {1e300, "1e+300"},      {2.5e-7, "2.5e-07"}};
  for (const auto& [v, text] : cases) {
    std::string out;
    sim::save::Writer w(out);
    w.beginLine();
    w.value(v);
    w.endArray();
    EXPECT_EQ(out, std::string("[") + text + "]") << v;
  }
}

TEST(SaveWriter, TheFirstNumberNotFiniteIsNamedAndWrittenAsNull) {
  std::string out;
  sim::save::Writer w(out);
  w.beginObject();
  w.key("world");
  w.beginObject();
  w.field("width", 3);
  w.key("camera");
  w.tuple(1, 2, std::numeric_limits<double>::infinity());
  w.field("zoom", std::nan(""));
  w.endObject();
  w.endObject();
  EXPECT_EQ(w.nonFinite(), "world.camera[2]");
  EXPECT_NE(out.find("[1, 2, null]"), std::string::npos) << out;
}

}  // namespace
