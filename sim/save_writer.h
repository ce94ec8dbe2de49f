// Save games written straight as JSON text, without building a document:
// one space per level, short lists of plain values kept on one line.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim::save {

class Writer {
 public:
  // Writes one record or list after what `out` holds; `out` is whole once it is closed.
  explicit Writer(std::string& out) : out_(out), used_(out.size()) {}

  void beginObject() { open('{', false); }
  void endObject() { close('}'); }
  void beginArray() { open('[', false); }
  // An array on one line: for short runs of plain values.
  void beginLine() { open('[', true); }
  void endArray() { close(']'); }
  void key(std::string_view k) {
    element();
    frames_.back().key = k;
    string(k, ": ");
    keyed_ = true;
  }

  void value(std::nullptr_t) { element(); put("null"); }
  void value(bool b) { element(); put(b ? std::string_view("true") : std::string_view("false")); }
  void value(int v) { integer(v); }
  void value(long long v) { integer(v); }
  void value(unsigned long long v) { integer(v); }
  void value(unsigned long v) { integer(v); }
  void value(double v) {
    element();
    // JSON has no infinity nor NaN: written as null, and the first one named for the refusal.
    if (!std::isfinite(v)) {
      if (nonFinite_.empty()) nonFinite_ = path();
      put("null");
      return;
    }
    char* at = room(32 + 2);
    // Whole numbers below 10^5 are their digits in the shortest form too
    // (the form with an exponent is no shorter); -0 is not.
    if (v == std::trunc(v) && std::abs(v) < 1e5 && !(v == 0 && std::signbit(v))) {
      const std::size_t n =
          static_cast<std::size_t>(std::to_chars(at, at + 32, static_cast<int>(v)).ptr - at);
      std::memcpy(at + n, ".0", 2);
      used_ += n + 2;
      return;
    }
    const std::size_t n = static_cast<std::size_t>(std::to_chars(at, at + 32, v).ptr - at);
    // Kept a number of its kind when read back by a person.
    const bool whole = std::string_view(at, n).find_first_of(".e") == std::string_view::npos;
    if (whole) std::memcpy(at + n, ".0", 2);
    used_ += n + (whole ? 2 : 0);
  }
  void value(std::string_view s) { element(); string(s); }
  void value(const std::string& s) { value(std::string_view(s)); }
  void value(const char* s) { value(std::string_view(s)); }
  template <class A, class B>
  void value(const std::pair<A, B>& p) {
    beginLine();
    value(p.first);
    value(p.second);
    endArray();
  }
  template <class T>
  void value(const std::optional<T>& v) {
    if (v) value(*v);
    else value(nullptr);
  }
  void value(const std::vector<int>& v) { line(v); }
  void value(const std::set<int>& v) { line(v); }
  template <class A, class B>
  void value(const std::set<std::pair<A, B>>& v) {
    beginArray();
    for (const auto& e : v) value(e);
    endArray();
  }
  // Several values as one array on one line.
  template <class... T>
  void tuple(const T&... v) {
    beginLine();
    (value(v), ...);
    endArray();
  }
  template <class T>
  void field(std::string_view k, const T& v) {
    key(k);
    value(v);
  }

  // Where the first number that is not finite lies ("world.camera[2]"); empty when none.
  const std::string& nonFinite() const { return nonFinite_; }

 private:
  struct Frame {
    bool array = false, oneLine = false;
    std::size_t count = 0;
    std::string_view key;
  };

  // The text is written into out_ beyond used_, grown ahead, and cut to what
  // was written when the outermost record or list closes.
  char* room(std::size_t n) {
    if (used_ + n > out_.size()) [[unlikely]] widen(n);
    return out_.data() + used_;
  }
  [[gnu::noinline]] void widen(std::size_t n) { out_.resize(std::max(out_.size() * 2, used_ + n + 1024)); }
  void put(std::string_view text) {
    if (text.empty()) return;  // its data may be null
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  void put(char c) {
    *room(1) = c;
    ++used_;
  }

  template <class T>
  void integer(T v) {
    element();
    char* at = room(24);
    used_ += static_cast<std::size_t>(std::to_chars(at, at + 24, v).ptr - at);
  }
  template <class C>
  void line(const C& c) {
    beginLine();
    for (int v : c) value(v);
    endArray();
  }
  // Before a key, an element of an array or the whole document.
  void element() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (frames_.empty()) return;
    Frame& f = frames_.back();
    if (f.oneLine) {
      if (f.count++ > 0) put(", ");
      return;
    }
    // A comma after the element before, then the new line and its indent, in one step.
    const std::size_t comma = f.count++ > 0 ? 1 : 0;
    newline(frames_.size(), comma);
  }
  void open(char bracket, bool oneLine) {
    element();
    put(bracket);
    frames_.push_back({bracket == '[', oneLine || (!frames_.empty() && frames_.back().oneLine), 0, {}});
  }
  void close(char bracket) {
    const Frame f = frames_.back();
    frames_.pop_back();
    if (f.count > 0 && !f.oneLine) newline(frames_.size(), 0);
    put(bracket);
    if (frames_.empty()) out_.resize(used_);
  }
  void newline(std::size_t depth, std::size_t comma) {
    // Sixteen spaces stored at once, of which the indent keeps `depth`.
    static constexpr char kSpaces[16] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                         ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    char* at = room(comma + 1 + std::max<std::size_t>(depth, sizeof kSpaces));
    if (comma) *at++ = ',';
    *at++ = '\n';
    if (depth <= sizeof kSpaces) std::memcpy(at, kSpaces, sizeof kSpaces);
    else std::memset(at, ' ', depth);
    used_ += comma + 1 + depth;
  }
  // Whether no character needs an escape: eight at a time (the last eight,
  // or two overlapping fours, for the rest), as texts mostly need none.
  static bool plain(std::string_view s) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    auto needs = [&](std::uint64_t w) {
      const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;  // a byte below 0x20
      return (control | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\'))) != 0;
    };
    const char* p = s.data();
    const std::size_t n = s.size();
    std::uint64_t w;
    if (n >= 8) {
      for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (needs(w)) return false;
      }
      std::memcpy(&w, p + n - 8, 8);
      return !needs(w);
    }
    if (n >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + n - 4, 4);
      return !needs(low | (std::uint64_t{high} << 32));
    }
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] == '"' || p[i] == '\\' || static_cast<unsigned char>(p[i]) < 0x20) return false;
    return true;
  }
  // The text quoted, then `after`.
  void string(std::string_view s, std::string_view after = {}) {
    if (plain(s)) {
      char* at = room(s.size() + 2 + after.size());
      *at++ = '"';
      if (!s.empty()) std::memcpy(at, s.data(), s.size());
      at += s.size();
      *at++ = '"';
      if (!after.empty()) std::memcpy(at, after.data(), after.size());
      used_ += s.size() + 2 + after.size();
      return;
    }
    put('"');
    // Plain runs copied whole; only quotes, backslashes and control characters escaped.
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c != '"' && c != '\\' && c >= 0x20) continue;
      put(s.substr(from, i - from));
      from = i + 1;
      static constexpr char kHex[] = "0123456789abcdef";
      switch (c) {
        case '"': put("\\\""); break;
        case '\\': put("\\\\"); break;
        case '\n': put("\\n"); break;
        case '\t': put("\\t"); break;
        case '\r': put("\\r"); break;
        case '\b': put("\\b"); break;
        case '\f': put("\\f"); break;
        default: put("\\u00"); put(kHex[c >> 4]); put(kHex[c & 15]);
      }
    }
    put(s.substr(from));
    put('"');
    put(after);
  }
  std::string path() const {
    std::string p;
    for (const Frame& f : frames_) {
      if (f.array) {
        p += "[" + std::to_string(f.count - 1) + "]";
      } else if (!f.key.empty()) {
        if (!p.empty()) p += '.';
        p += f.key;
      }
    }
    return p;
  }

  std::string& out_;
  std::size_t used_;  // what out_ holds of the text
  std::vector<Frame> frames_;
  bool keyed_ = false;  // a key was written: its value follows on the same line
  std::string nonFinite_;
};

}  // namespace sim::save
