#include "sim/save_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace sim::save {

namespace dom = simdjson::dom;

namespace {

std::string numberText(double v) {
  char buffer[32];
  return std::string(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer));
}

std::string lineAndColumn(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  const std::string_view before = text.substr(0, at);
  const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t lineStart = before.rfind('\n');
  const std::size_t column = at - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Reads the text again, only to tell where it goes wrong: the fast parser
// says what, not where. Numbers are checked as the fast parser reads them
// (a whole number within 64 bits, any other within a double's range).
struct Locator {
  std::string why;
  bool Null() { return true; }
  bool Bool(bool) { return true; }
  bool Int(int) { return true; }
  bool Uint(unsigned) { return true; }
  bool Int64(std::int64_t) { return true; }
  bool Uint64(std::uint64_t) { return true; }
  bool Double(double) { return true; }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
    const char* end = s + n;
    if (std::find_first_of(s, end, ".eE", ".eE" + 3) == end) {
      std::int64_t i;
      std::uint64_t u;
      const bool fits = *s == '-' ? std::from_chars(s, end, i).ec == std::errc() : std::from_chars(s, end, u).ec == std::errc();
      if (!fits) why = "a whole number beyond 64 bits";
    } else {
      double d;
      const auto r = std::from_chars(s, end, d);
      if (r.ec != std::errc() || !std::isfinite(d)) why = "a number beyond a double's range";
    }
    return why.empty();
  }
  bool String(const char*, rapidjson::SizeType, bool) { return true; }
  bool Key(const char*, rapidjson::SizeType, bool) { return true; }
  bool StartObject() { return true; }
  bool EndObject(rapidjson::SizeType) { return true; }
  bool StartArray() { return true; }
  bool EndArray(rapidjson::SizeType) { return true; }
};

// How deep a file may nest before the parser needs room for more: far
// deeper than a save, which nests six levels.
constexpr std::size_t kUsualDepth = simdjson::DEFAULT_MAX_DEPTH;

}  // namespace

std::string Document::parse(std::string_view text) {
  // The parser would stop at a NUL inside a text, or take it for the end.
  if (const void* nul = std::memchr(text.data(), 0, text.size())) {
    return lineAndColumn(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data())) +
           ": a NUL character";
  }
  padded_.assign(text);
  padded_.append(simdjson::SIMDJSON_PADDING, '\0');
  simdjson::error_code error = simdjson::SUCCESS;
  // Back to the usual room after a deep file.
  if (parser_.max_depth() != kUsualDepth) error = parser_.allocate(text.size(), kUsualDepth);
  if (!error) error = parser_.parse(padded_.data(), text.size(), false).get(root_);
  if (error == simdjson::DEPTH_ERROR) {
    // Nested deeper: given the room, for the reading to refuse by the field
    // where the file went wrong. A file of n characters nests at most n / 2.
    error = parser_.allocate(text.size(), text.size() / 2 + 1);
    if (!error) error = parser_.parse(padded_.data(), text.size(), false).get(root_);
  }
  if (!error) return {};

  Locator locator;
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(stream);
  rapidjson::Reader reader;
  constexpr unsigned kFlags =
      rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseNumbersAsStringsFlag;
  const rapidjson::ParseResult result = reader.Parse<kFlags>(in, locator);
  if (result.IsError()) {
    return lineAndColumn(text, result.Offset()) + ": " +
           (locator.why.empty() ? std::string(rapidjson::GetParseError_En(result.Code())) : locator.why);
  }
  return simdjson::error_message(error);
}

Field Document::root() const {
  Field f;
  f.node_ = root_;
  return f;
}

Field Field::child(dom::element node, Step step) const {
  Field f;
  f.node_ = node;
  std::memcpy(f.steps_, steps_, sizeof steps_);  // whole, a fixed size: quicker than the depth's
  f.depth_ = depth_;
  f.elided_ = elided_;
  if (f.depth_ < kDepth) {
    f.steps_[f.depth_++] = step;
  } else {
    f.elided_ = true;
    f.steps_[kDepth - 1] = step;
  }
  return f;
}

std::string Field::path() const {
  std::string out;
  for (int i = 0; i < depth_; ++i) {
    if (elided_ && i == kDepth - 1) out += "...";
    const Step& s = steps_[i];
    if (s.key) {
      if (!out.empty()) out += '.';
      out.append(s.key, s.keySize);
    } else {
      out += '[' + std::to_string(s.index) + ']';
    }
  }
  return out.empty() ? "the file" : out;
}

void Field::refuse(const std::string& why) const { throw Refusal(path() + ": " + why); }

namespace {

// Sizes saturate in the parser's tape: past that, counted.
template <class Container>
std::size_t sizeOf(const Container& c) {
  const std::size_t n = c.size();
  if (n < 0xFFFFFF) return n;
  return static_cast<std::size_t>(std::distance(c.begin(), c.end()));
}

}  // namespace

std::string Field::shown() const {
  // Lists and records by their size only: printing one nested deep would go as deep.
  if (node_.is_array()) {
    const std::size_t n = sizeOf(node_.get_array().value_unsafe());
    return n == 0 ? "[]" : "a list of " + std::to_string(n);
  }
  if (node_.is_object()) {
    const std::size_t n = sizeOf(node_.get_object().value_unsafe());
    return n == 0 ? "{}" : "a record of " + std::to_string(n) + " keys";
  }
  std::string text = node_.is_double() ? numberText(node_.get_double().value_unsafe()) : simdjson::minify(node_);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

void Field::expected(std::string_view what) const {
  refuse("expected " + std::string(what) + ", found " + shown());
}

Field Field::at(std::string_view key) const {
  if (!node_.is_object()) expected("a record");
  const dom::object record = node_.get_object().value_unsafe();
  const dom::object::iterator end = record.end();
  // Read in the written order, each key is found at once (and a key written
  // twice is read at its first place).
  dom::object::iterator found = end;
  if (hasNextKey_ && nextKey_ != end && nextKey_.key_equals(key)) {
    found = nextKey_;
  } else {
    for (dom::object::iterator it = record.begin(); it != end; ++it) {
      if (it.key_equals(key)) {
        found = it;
        break;
      }
    }
  }
  if (found == end) child(node_, {key.data(), static_cast<std::uint32_t>(key.size()), 0}).refuse("missing");
  nextKey_ = found;
  ++nextKey_;
  hasNextKey_ = true;
  return child(found.value(), {key.data(), static_cast<std::uint32_t>(key.size()), 0});
}

bool Field::has(std::string_view key) const {
  if (!node_.is_object()) return false;
  const dom::object record = node_.get_object().value_unsafe();
  if (hasNextKey_ && nextKey_ != record.end() && nextKey_.key_equals(key)) return true;
  for (dom::object::iterator it = record.begin(); it != record.end(); ++it)
    if (it.key_equals(key)) return true;
  return false;
}

Field Field::operator[](std::size_t index) const {
  if (!node_.is_array()) expected("a list");
  const dom::array list = node_.get_array().value_unsafe();
  if (!hasCursor_ || index < cursorIndex_) {
    cursor_ = list.begin();
    cursorIndex_ = 0;
    hasCursor_ = true;
  }
  while (cursorIndex_ < index && cursor_ != list.end()) {
    ++cursor_;
    ++cursorIndex_;
  }
  if (cursor_ == list.end()) {
    refuse("a list of " + std::to_string(sizeOf(list)) + ", element " + std::to_string(index) + " missing");
  }
  return child(*cursor_, {nullptr, 0, static_cast<std::uint32_t>(index)});
}

std::size_t Field::size() const {
  if (!node_.is_array()) expected("a list");
  return sizeOf(node_.get_array().value_unsafe());
}

std::size_t Field::sizeExactly(std::size_t n) const {
  if (size() != n) expected("a list of " + std::to_string(n));
  return n;
}

std::vector<std::string_view> Field::keys() const {
  if (!node_.is_object()) expected("a record");
  std::vector<std::string_view> out;
  const dom::object record = node_.get_object().value_unsafe();
  for (dom::object::iterator it = record.begin(); it != record.end(); ++it) out.push_back(it.key());
  return out;
}

bool Field::isNull() const { return node_.is_null(); }
bool Field::isText() const { return node_.is_string(); }
bool Field::isWhole() const { return node_.type() == dom::element_type::INT64; }

long long Field::wholeNumber(long long low, long long high) const {
  const dom::element_type type = node_.type();
  if (type == dom::element_type::INT64) {
    const std::int64_t v = node_.get_int64().value_unsafe();
    if (v < low || v > high) {
      refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
    }
    return v;
  }
  if (type != dom::element_type::UINT64) expected("a whole number");
  // Above 2^63: out of any range a long long gives, and never wrapped.
  refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
}

int Field::integer(long long low, long long high) const {
  return static_cast<int>(wholeNumber(std::max<long long>(low, INT_MIN), std::min<long long>(high, INT_MAX)));
}

std::uint64_t Field::count(std::uint64_t low, std::uint64_t high) const {
  const dom::element_type type = node_.type();
  std::uint64_t v = 0;
  if (type == dom::element_type::UINT64) {
    v = node_.get_uint64().value_unsafe();
  } else if (type == dom::element_type::INT64 && node_.get_int64().value_unsafe() >= 0) {
    v = static_cast<std::uint64_t>(node_.get_int64().value_unsafe());
  } else {
    expected("a whole number of 0 or more");
  }
  if (v < low || v > high) {
    refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
  }
  return v;
}

double Field::number(double low, double high) const {
  // A number the writer could not write (infinite or not a number) reads as null.
  double v = 0;
  switch (node_.type()) {
    case dom::element_type::INT64: v = static_cast<double>(node_.get_int64().value_unsafe()); break;
    case dom::element_type::UINT64: v = static_cast<double>(node_.get_uint64().value_unsafe()); break;
    case dom::element_type::DOUBLE: v = node_.get_double().value_unsafe(); break;
    default: expected("a number");
  }
  if (!std::isfinite(v) || v < low || v > high) {
    auto text = [](double b) {
      return std::abs(b) < 1e15 && b == std::floor(b) ? std::to_string(static_cast<long long>(b)) : numberText(b);
    };
    refuse(shown() + " is out of range (" + text(low) + " to " + text(high) + ")");
  }
  return v;
}

bool Field::boolean() const {
  if (!node_.is_bool()) expected("true or false");
  return node_.get_bool().value_unsafe();
}

std::string Field::text() const {
  if (!node_.is_string()) expected("a text");
  return std::string(node_.get_string().value_unsafe());
}

std::vector<int> Field::integers(long long low, long long high) const {
  std::vector<int> out;
  out.reserve(size());
  // Read straight from the list; a value out of place is refused through its field.
  low = std::max<long long>(low, INT_MIN);
  high = std::min<long long>(high, INT_MAX);
  const dom::array list = node_.get_array().value_unsafe();
  for (dom::element e : list) {
    if (e.type() != dom::element_type::INT64) break;
    const std::int64_t v = e.get_int64().value_unsafe();
    if (v < low || v > high) break;
    out.push_back(static_cast<int>(v));
  }
  for (std::size_t i = out.size(), n = size(); i < n; ++i) out.push_back((*this)[i].integer(low, high));
  return out;
}

}  // namespace sim::save
