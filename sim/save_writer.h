// Save games written straight as JSON text, without building a document:
// one space per level, short lists of plain values kept on one line.
#pragma once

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
  explicit Writer(std::string& out) : out_(out) {}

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

  void value(std::nullptr_t) { element(); out_ += "null"; }
  void value(bool b) { element(); out_ += b ? "true" : "false"; }
  void value(int v) { integer(v); }
  void value(long long v) { integer(v); }
  void value(unsigned long long v) { integer(v); }
  void value(unsigned long v) { integer(v); }
  void value(double v) {
    element();
    // JSON has no infinity nor NaN: written as null, and the first one named for the refusal.
    if (!std::isfinite(v)) {
      if (nonFinite_.empty()) nonFinite_ = path();
      out_ += "null";
      return;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out_ += text;
    // Kept a number of its kind when read back by a person.
    if (text.find_first_of(".e") == std::string_view::npos) out_ += ".0";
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

  template <class T>
  void integer(T v) {
    element();
    char buffer[24];
    out_.append(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer));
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
      if (f.count++ > 0) out_ += ", ";
      return;
    }
    // A comma after the element before, then the new line and its indent, in one step.
    const std::size_t comma = f.count++ > 0 ? 1 : 0;
    char* at = grow(comma + 1 + frames_.size());
    if (comma) *at++ = ',';
    *at++ = '\n';
    std::memset(at, ' ', frames_.size());
  }
  void open(char bracket, bool oneLine) {
    element();
    out_ += bracket;
    frames_.push_back({bracket == '[', oneLine || (!frames_.empty() && frames_.back().oneLine), 0, {}});
  }
  void close(char bracket) {
    const Frame f = frames_.back();
    frames_.pop_back();
    if (f.count > 0 && !f.oneLine) newline(frames_.size());
    out_ += bracket;
  }
  void newline(std::size_t depth) {
    out_ += '\n';
    out_.append(depth, ' ');
  }
  // Room for n more characters at the end of the text.
  char* grow(std::size_t n) {
    const std::size_t size = out_.size();
    out_.resize(size + n);
    return out_.data() + size;
  }
  // How many characters from the start need no escape: eight at a time, as
  // texts mostly need none.
  static std::size_t plainPrefix(std::string_view s) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto zeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHighs;  // a byte below 0x20
      if (control | zeroByte(w ^ (kOnes * '"')) | zeroByte(w ^ (kOnes * '\\'))) break;
    }
    while (i < s.size() && s[i] != '"' && s[i] != '\\' && static_cast<unsigned char>(s[i]) >= 0x20) ++i;
    return i;
  }
  // The text quoted, then `after`.
  void string(std::string_view s, std::string_view after = {}) {
    const std::size_t plain = plainPrefix(s);
    if (plain == s.size()) {
      char* at = grow(s.size() + 2 + after.size());
      *at++ = '"';
      std::memcpy(at, s.data(), s.size());
      at += s.size();
      *at++ = '"';
      if (!after.empty()) std::memcpy(at, after.data(), after.size());
      return;
    }
    out_ += '"';
    // Plain runs copied whole; only quotes, backslashes and control characters escaped.
    std::size_t from = 0;
    for (std::size_t i = plain; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      if (c != '"' && c != '\\' && c >= 0x20) continue;
      out_.append(s.data() + from, i - from);
      from = i + 1;
      static constexpr char kHex[] = "0123456789abcdef";
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\t': out_ += "\\t"; break;
        case '\r': out_ += "\\r"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        default: out_ += "\\u00"; out_ += kHex[c >> 4]; out_ += kHex[c & 15];
      }
    }
    out_.append(s.data() + from, s.size() - from);
    out_ += '"';
    out_ += after;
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
  std::vector<Frame> frames_;
  bool keyed_ = false;  // a key was written: its value follows on the same line
  std::string nonFinite_;
};

}  // namespace sim::save
