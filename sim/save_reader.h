// Reading a save game field by field. Each read states the kind and the range
// of the value it takes, and a refusal names the field's path in the file:
//
//   save::Document document;
//   if (std::string why = document.parse(text); !why.empty()) ...  // "line 3, column 5: ..."
//   save::Field world = document.root().at("world");
//   int width = world.at("width").integer(1, kMaxMapSide);
//   // throws save::Refusal("world.width: 5000 is out of range (1 to 4096)")
//
// The reading code sees fields, never the parser's document or its errors: a
// field holds a view of its value and its path (kept inline, built into text
// only for a refusal), so reading the whole file costs no string per field.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

namespace sim::save {

// A save refused: the message starts with the field's path.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Field;

// A save's text parsed. Kept from one parse to the next, it allocates little;
// its fields are good until the next parse.
class Document {
 public:
  // Empty when the text is well-formed JSON; otherwise why not, from the line
  // and column where that can be told ("line 3, column 5: a NUL character").
  std::string parse(std::string_view text);
  // The whole document; its fields are named from the top ("world.width").
  Field root() const;

 private:
  std::string padded_;  // the text and the parser's padding after it
  simdjson::dom::parser parser_;
  simdjson::dom::element root_;
};

class Field {
 public:
  // A key the record must have. The key must outlive the field: a literal,
  // or a key from keys().
  Field at(std::string_view key) const;
  bool has(std::string_view key) const;
  // The element of a list (refused past its end).
  Field operator[](std::size_t index) const;
  // A list's length; anything else (null included) is refused.
  std::size_t size() const;
  // A list of exactly n elements.
  std::size_t sizeExactly(std::size_t n) const;
  // The keys of a record, in the file's order.
  std::vector<std::string_view> keys() const;

  bool isNull() const;
  bool isText() const;
  // A whole number a long long holds.
  bool isWhole() const;
  // A whole number within [low, high]: 2^32 + 5 is out of range, never 5.
  int integer(long long low = INT_MIN, long long high = INT_MAX) const;
  long long wholeNumber(long long low, long long high) const;
  std::uint64_t count(std::uint64_t low, std::uint64_t high) const;
  // A finite number (whole or not) within [low, high].
  double number(double low = -1.7976931348623157e308, double high = 1.7976931348623157e308) const;
  bool boolean() const;
  std::string text() const;
  // A list of whole numbers within [low, high].
  std::vector<int> integers(long long low = INT_MIN, long long high = INT_MAX) const;

  // Calls f(element) for each element of a list.
  template <class F>
  void forEach(F&& f) const {
    const std::size_t n = size();
    for (std::size_t i = 0; i < n; ++i) f((*this)[i]);
  }

  // Throws a Refusal naming this field.
  [[noreturn]] void refuse(const std::string& why) const;
  std::string path() const;

 private:
  struct Step {
    const char* key;  // nullptr: an index
    std::uint32_t keySize;
    std::uint32_t index;
  };
  static constexpr int kDepth = 7;  // deeper paths than the format's are shortened

  friend class Document;
  Field child(simdjson::dom::element node, Step step) const;
  // The value as written, shortened, for messages.
  std::string shown() const;
  [[noreturn]] void expected(std::string_view what) const;

  simdjson::dom::element node_;
  // Where the next key is looked for first: a record is mostly read in the
  // order it was written.
  mutable simdjson::dom::object::iterator nextKey_;
  mutable bool hasNextKey_ = false;
  // Where the last element read lies: a list is mostly read in order, and
  // the parser finds an element only by walking to it.
  mutable simdjson::dom::array::iterator cursor_;
  mutable std::size_t cursorIndex_ = 0;
  mutable bool hasCursor_ = false;
  Step steps_[kDepth];  // the first depth_ are set
  int depth_ = 0;
  bool elided_ = false;
};

}  // namespace sim::save
