// Save games written straight as JSON text, without building a document:
// one space per level, short lists of plain values kept on one line.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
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
    string(k);
    out_ += ": ";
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
    if (f.count++ > 0) out_ += f.oneLine ? ", " : ",";
    if (!f.oneLine) newline(frames_.size());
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
  void string(std::string_view s) {
    out_ += '"';
    // Plain runs copied whole; only quotes, backslashes and control characters escaped.
    std::size_t from = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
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
