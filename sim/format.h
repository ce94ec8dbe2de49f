// Journal text of engine operations: one word per argument, numbers without
// trailing zeros, booleans as true/false, an empty text as "".
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/value.h"

namespace sim::detail {

inline std::string fmtNumber(double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) {
    return std::to_string(static_cast<long long>(v));
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

inline std::string piece(int v) { return std::to_string(v); }
inline std::string piece(double v) { return fmtNumber(v); }
inline std::string piece(bool v) { return v ? "true" : "false"; }
inline std::string piece(std::string_view v) { return v.empty() ? "\"\"" : std::string(v); }
inline std::string piece(const char* v) { return piece(std::string_view(v)); }
inline std::string piece(const engine::IntList& l) {
  std::string out = "{";
  for (std::size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + std::to_string(l[i]);
  return out + "}";
}
inline std::string piece(const engine::DictValue& v) {
  if (v.isBool()) return piece(v.asBool());
  if (v.isList()) return piece(v.asList());
  if (v.isText()) return "\"" + v.asText() + "\"";
  return fmtNumber(v.asNumber());
}

// Appends one argument; whole numbers go straight into the line, with no
// string of their own (every journaled operation passes here).
inline void append(std::string& out, int v) {
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
inline void append(std::string& out, double v) {
  if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v)).ptr);
  } else {
    out += fmtNumber(v);
  }
}
inline void append(std::string& out, bool v) { out += v ? "true" : "false"; }
inline void append(std::string& out, std::string_view v) {
  if (v.empty()) {
    out += "\"\"";
  } else {
    out += v;
  }
}
inline void append(std::string& out, const char* v) { append(out, std::string_view(v)); }
template <class T>
inline void append(std::string& out, const T& v) {
  out += piece(v);
}

// The same written straight into a buffer, for the arguments of known width
// (whole numbers, numbers, booleans, texts): `bound` is the most `put` writes.
template <class T>
inline constexpr bool kPlainArgument =
    std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, bool> ||
    (!std::is_arithmetic_v<T> && std::is_convertible_v<const T&, std::string_view>);

template <class T>
inline std::size_t bound(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return 5;
  } else if constexpr (std::is_same_v<T, int>) {
    return 11;
  } else if constexpr (std::is_same_v<T, double>) {
    return 32;  // 20 digits of a whole number, or "%.6g" and its terminating zero
  } else {
    const std::string_view text(v);
    return text.empty() ? 2 : text.size();
  }
}

template <class T>
inline char* put(char* at, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    const std::string_view text = v ? "true" : "false";
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  } else if constexpr (std::is_same_v<T, int>) {
    return std::to_chars(at, at + 11, v).ptr;
  } else if constexpr (std::is_same_v<T, double>) {
    if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
      return std::to_chars(at, at + 32, static_cast<long long>(v)).ptr;
    return at + std::snprintf(at, 32, "%.6g", v);
  } else {
    std::string_view text(v);
    if (text.empty()) text = "\"\"";
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
}

template <class... A>
inline std::string line(std::string_view name, const A&... args) {
  std::string out(name);  // short lines stay in the string itself
  ((out += ' ', append(out, args)), ...);
  return out;
}

}  // namespace sim::detail
