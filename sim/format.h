// Journal text of engine operations: one word per argument, numbers without
// trailing zeros, booleans as true/false, an empty text as "".
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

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

template <class... A>
inline std::string line(std::string_view name, const A&... args) {
  std::string out(name);
  ((out += ' ', out += piece(args)), ...);
  return out;
}

}  // namespace sim::detail
