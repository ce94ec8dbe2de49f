// Script functions reached by name.
//
// The engine calls a script function by its name with a list of `Value`s. A
// `CallbackTable` maps each name to a typed function and unpacks the
// arguments into its parameters. A function may declare fewer parameters than
// it is passed (the rest are dropped); a missing argument, an argument of the
// wrong kind or an unknown name is reported by name in the `CallResult`,
// never a crash. Resolve a name once with `find` and keep the `Callback*`:
// entries stay put for the table's lifetime.
//
//   table.add("onEnemySquadDestroyed", this, &Map::onEnemySquadDestroyed);
//   table.call("onEnemySquadDestroyed", args);
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/value.h"

namespace engine {

struct CallResult {
  bool ok = true;
  std::string error;  // names the callback and what went wrong

  static CallResult failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

namespace detail {

// Converts one argument to a parameter type: `accepts` tells whether it can,
// `get` converts (only called once `accepts` said yes). Numbers convert
// between whole and fractional where nothing is lost; objects accept nothing
// (a null pointer).
template <class T>
struct ArgConverter;

template <>
struct ArgConverter<int> {
  static constexpr std::string_view kind = "whole number";
  static bool accepts(const Value& v) {
    if (std::holds_alternative<int>(v)) return true;
    auto* d = std::get_if<double>(&v);
    return d && std::floor(*d) == *d;
  }
  static int get(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    return static_cast<int>(std::get<double>(v));
  }
};

template <>
struct ArgConverter<double> {
  static constexpr std::string_view kind = "number";
  static bool accepts(const Value& v) {
    return std::holds_alternative<double>(v) || std::holds_alternative<int>(v);
  }
  static double get(const Value& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    return std::get<double>(v);
  }
};

// Parameters taken exactly as one alternative of Value.
template <class T, class Stored = T>
struct ExactConverter {
  static bool accepts(const Value& v) { return std::holds_alternative<Stored>(v); }
  static T get(const Value& v) { return T(std::get<Stored>(v)); }
};
template <>
struct ArgConverter<bool> : ExactConverter<bool> {
  static constexpr std::string_view kind = "boolean";
};
template <>
struct ArgConverter<std::string> : ExactConverter<std::string> {
  static constexpr std::string_view kind = "text";
};
template <>
struct ArgConverter<std::string_view> : ExactConverter<std::string_view, std::string> {
  static constexpr std::string_view kind = "text";
};
template <>
struct ArgConverter<IntList> : ExactConverter<IntList> {
  static constexpr std::string_view kind = "list of whole numbers";
};

template <class Obj>
struct ObjectConverter {
  using Ptr = std::shared_ptr<Obj>;
  static bool accepts(const Value& v) {
    return std::holds_alternative<Ptr>(v) || std::holds_alternative<std::monostate>(v);
  }
  static Ptr get(const Value& v) {
    if (auto* p = std::get_if<Ptr>(&v)) return *p;
    return nullptr;
  }
};
template <>
struct ArgConverter<UnitPtr> : ObjectConverter<Unit> {
  static constexpr std::string_view kind = "unit";
};
template <>
struct ArgConverter<TilePtr> : ObjectConverter<HexTile> {
  static constexpr std::string_view kind = "tile";
};
template <>
struct ArgConverter<ObjectListPtr> : ObjectConverter<ObjectList> {
  static constexpr std::string_view kind = "list";
};

template <>
struct ArgConverter<Value> {
  static constexpr std::string_view kind = "value";
  static bool accepts(const Value&) { return true; }
  static const Value& get(const Value& v) { return v; }
};

template <class T>
using Param = std::remove_cvref_t<T>;

// Unpacks args into the parameters P... and calls fn; reports the first bad argument.
template <class... P, class F, std::size_t... I>
CallResult invokeUnpacked(std::string_view name, F& fn, Args args, std::index_sequence<I...>) {
  constexpr std::size_t count = sizeof...(P);
  if (args.size() < count) {
    return CallResult::failure("callback '" + std::string(name) + "' expects " +
                               std::to_string(count) + " arguments, got " +
                               std::to_string(args.size()));
  }
  // The usual case, every argument of its parameter's kind, makes no text.
  // The call comes before any local of this frame: a call suspended inside fn
  // then holds nothing here, and ends without being unwound.
  if ((ArgConverter<Param<P>>::accepts(args[I]) && ...)) {
    std::invoke(fn, ArgConverter<Param<P>>::get(args[I])...);
    return {};
  }
  std::string error;
  [[maybe_unused]] auto check = [&](std::size_t index, bool ok, std::string_view expected) {
    if (!ok && error.empty()) {
      error = "callback '" + std::string(name) + "': argument " + std::to_string(index + 1) +
              " is " + std::string(valueKindName(args[index])) + ", expected " +
              std::string(expected);
    }
  };
  (check(I, ArgConverter<Param<P>>::accepts(args[I]), ArgConverter<Param<P>>::kind), ...);
  return CallResult::failure(std::move(error));
}

// Parameters that refer into the argument list rather than copy out of it.
template <class T>
inline constexpr bool kRefersToArgument =
    std::is_same_v<Param<T>, Value> || std::is_same_v<Param<T>, std::string_view>;

template <class Sig>
struct Signature;
template <class R, class... P>
struct Signature<R(P...)> {
  static constexpr bool kKeepsArguments = (kRefersToArgument<P> || ...);
  template <class F>
  static std::function<CallResult(std::string_view, Args)> wrap(F fn) {
    return [fn = std::move(fn)](std::string_view name, Args args) mutable {
      return invokeUnpacked<P...>(name, fn, args, std::index_sequence_for<P...>{});
    };
  }
};

template <class F>
struct CallableSignature : CallableSignature<decltype(&F::operator())> {};
template <class C, class R, class... P>
struct CallableSignature<R (C::*)(P...) const> {
  using type = R(P...);
};
template <class C, class R, class... P>
struct CallableSignature<R (C::*)(P...)> {
  using type = R(P...);
};

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace detail

// One script function reachable by name.
class Callback {
 public:
  Callback(std::string name, std::function<CallResult(std::string_view, Args)> invoke,
           bool keepsArguments = true)
      : name_(std::move(name)), invoke_(std::move(invoke)), keepsArguments_(keepsArguments) {}

  const std::string& name() const { return name_; }
  CallResult operator()(Args args) const { return invoke_(name_, args); }
  // Whether the function reads its argument list after it began (a parameter
  // that is a Value or a text view refers into it). When not, the list need
  // only last until the function's parameters are made.
  bool keepsArguments() const { return keepsArguments_; }

 private:
  std::string name_;
  std::function<CallResult(std::string_view, Args)> invoke_;
  bool keepsArguments_;
};

class CallbackTable {
 public:
  // Any callable with typed parameters (a lambda, a function pointer).
  template <class F>
  void add(std::string name, F fn) {
    using Sig = typename detail::CallableSignature<std::decay_t<F>>::type;
    insert(std::move(name), detail::Signature<Sig>::wrap(std::move(fn)),
           detail::Signature<Sig>::kKeepsArguments);
  }
  template <class R, class... P>
  void add(std::string name, R (*fn)(P...)) {
    insert(std::move(name), detail::Signature<R(P...)>::wrap(fn),
           detail::Signature<R(P...)>::kKeepsArguments);
  }
  // A member function of obj.
  template <class C, class R, class... P>
  void add(std::string name, C* obj, R (C::*fn)(P...)) {
    insert(std::move(name), detail::Signature<R(P...)>::wrap(
                                [obj, fn](P... p) { (obj->*fn)(std::forward<P>(p)...); }),
           detail::Signature<R(P...)>::kKeepsArguments);
  }
  template <class C, class R, class... P>
  void add(std::string name, const C* obj, R (C::*fn)(P...) const) {
    insert(std::move(name), detail::Signature<R(P...)>::wrap(
                                [obj, fn](P... p) { (obj->*fn)(std::forward<P>(p)...); }),
           detail::Signature<R(P...)>::kKeepsArguments);
  }

  // The entry of that name, or nullptr. The pointer stays valid while the table lives.
  const Callback* find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
  }
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  CallResult call(std::string_view name, Args args = {}) const {
    const Callback* cb = find(name);
    if (!cb) return CallResult::failure("unknown callback '" + std::string(name) + "'");
    return (*cb)(args);
  }

  std::vector<std::string> names() const;

 private:
  void insert(std::string name, std::function<CallResult(std::string_view, Args)> invoke,
              bool keepsArguments);

  std::unordered_map<std::string, Callback, detail::StringHash, std::equal_to<>> entries_;
};

}  // namespace engine
