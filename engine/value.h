// Values that cross the engine boundary.
//
// The engine calls a script function by name with a short list of `Value`s
// (the arguments of the trigger that fired), and the save dictionary keeps
// `DictValue`s. Lookups hand out shared pointers to engine objects; a null
// pointer is the engine's "nothing".
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Unit;
class HexTile;
class ObjectList;

using UnitPtr = std::shared_ptr<Unit>;
using TilePtr = std::shared_ptr<HexTile>;
using ObjectListPtr = std::shared_ptr<ObjectList>;
using IntList = std::vector<int>;

// An argument of a call by name: nothing, whole number, number, boolean, text,
// list of whole numbers, unit object, tile object or list object.
using Value = std::variant<std::monostate, int, double, bool, std::string, IntList, UnitPtr,
                           TilePtr, ObjectListPtr>;
using Args = std::span<const Value>;

// Human-readable kind of a value, for error messages ("whole number", "unit", ...).
std::string_view valueKindName(const Value& value);

// A value kept in the save dictionary: a whole number, a number, a boolean, a
// list of whole numbers or a text. A key never written reads as the number -1.
class DictValue {
 public:
  using Storage = std::variant<int, double, bool, IntList, std::string>;

  DictValue() : v_(-1) {}
  DictValue(int v) : v_(v) {}                      // NOLINT: implicit on purpose
  DictValue(double v) : v_(v) {}                   // NOLINT
  DictValue(bool v) : v_(v) {}                     // NOLINT
  DictValue(IntList v) : v_(std::move(v)) {}       // NOLINT
  DictValue(std::string v) : v_(std::move(v)) {}   // NOLINT
  DictValue(std::string_view v) : v_(std::string(v)) {}  // NOLINT
  DictValue(const char* v) : v_(std::string(v)) {}       // NOLINT: never taken as a bool

  const Storage& storage() const { return v_; }
  bool isInt() const { return std::holds_alternative<int>(v_); }
  bool isNumber() const { return isInt() || std::holds_alternative<double>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isList() const { return std::holds_alternative<IntList>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  // -1, the mark of a value never written or set back.
  bool isUnset() const { return isNumber() && asNumber() == -1; }

  // Conversions are lenient the way script values are: a number reads as a
  // boolean when it is not 0, a boolean as 1 or 0, anything else as 0/empty.
  int asInt() const;
  double asNumber() const;
  bool asBool() const;
  IntList asList() const;
  std::string asText() const;

  friend bool operator==(const DictValue&, const DictValue&) = default;

 private:
  Storage v_;
};

}  // namespace engine
