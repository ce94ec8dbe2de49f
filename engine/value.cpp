/*
 * Names the kind of a script value for messages and reads saved dictionary values leniently,
 * trying each stored type in turn and falling back to 0, false or empty.
 */
#include "engine/value.h"

#include <cmath>

namespace engine {

std::string_view valueKindName(const Value& value) {
  // Indexed by variant position, so the order must match the alternatives of Value: a UnitPtr has
  // index 6 and gives "unit".
  static constexpr std::string_view kNames[] = {"nothing", "whole number", "number",
                                                "boolean", "text",         "list of whole numbers",
                                                "unit",    "tile",         "list"};
  return kNames[value.index()];
}

int DictValue::asInt() const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  // Rounds down, not toward zero: -2.5 reads as -3, where a bare cast would give -2.
  if (auto* d = std::get_if<double>(&v_)) return static_cast<int>(std::floor(*d));
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return 0;
}

double DictValue::asNumber() const {
  if (auto* i = std::get_if<int>(&v_)) return *i;
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  return 0;
}

bool DictValue::asBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (isNumber()) return asNumber() != 0;
  return false;
}

IntList DictValue::asList() const {
  if (auto* l = std::get_if<IntList>(&v_)) return *l;
  return {};
}

std::string DictValue::asText() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  return {};
}

}  // namespace engine
