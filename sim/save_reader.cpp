#include "sim/save_reader.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace sim::save {

using nlohmann::json;

Field Field::root(const json& document) {
  Field f;
  f.node_ = &document;
  return f;
}

Field Field::child(const json* node, Step step) const {
  Field f = *this;
  f.node_ = node;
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

std::string Field::shown() const {
  // Lists and records by their size only: printing one nested deep would go as deep.
  if (node_->is_array()) return node_->empty() ? "[]" : "a list of " + std::to_string(node_->size());
  if (node_->is_object()) return node_->empty() ? "{}" : "a record of " + std::to_string(node_->size()) + " keys";
  std::string text = node_->dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

void Field::expected(std::string_view what) const {
  refuse("expected " + std::string(what) + ", found " + shown());
}

Field Field::at(std::string_view key) const {
  if (!node_->is_object()) expected("a record");
  auto it = node_->find(key);
  if (it == node_->end()) {
    child(node_, {key.data(), static_cast<std::uint32_t>(key.size()), 0}).refuse("missing");
  }
  return child(&*it, {key.data(), static_cast<std::uint32_t>(key.size()), 0});
}

bool Field::has(std::string_view key) const { return node_->is_object() && node_->contains(key); }

Field Field::operator[](std::size_t index) const {
  if (!node_->is_array()) expected("a list");
  if (index >= node_->size()) {
    refuse("a list of " + std::to_string(node_->size()) + ", element " + std::to_string(index) + " missing");
  }
  return child(&(*node_)[index], {nullptr, 0, static_cast<std::uint32_t>(index)});
}

std::size_t Field::size() const {
  if (!node_->is_array()) expected("a list");
  return node_->size();
}

std::size_t Field::sizeExactly(std::size_t n) const {
  if (size() != n) expected("a list of " + std::to_string(n));
  return n;
}

std::vector<std::string_view> Field::keys() const {
  if (!node_->is_object()) expected("a record");
  std::vector<std::string_view> out;
  for (const auto& [key, value] : node_->items()) out.emplace_back(key);
  return out;
}

bool Field::isNull() const { return node_->is_null(); }

long long Field::wholeNumber(long long low, long long high) const {
  if (!node_->is_number_integer()) expected("a whole number");
  // Kept unsigned when not negative: compare so, and 2^63 and above do not wrap.
  const bool fits = node_->is_number_unsigned()
                        ? high >= 0 && node_->get<std::uint64_t>() <= static_cast<std::uint64_t>(high) &&
                              (low <= 0 || node_->get<std::uint64_t>() >= static_cast<std::uint64_t>(low))
                        : node_->get<std::int64_t>() >= low && node_->get<std::int64_t>() <= high;
  if (!fits) {
    refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
  }
  return node_->get<std::int64_t>();
}

int Field::integer(long long low, long long high) const {
  return static_cast<int>(wholeNumber(std::max<long long>(low, INT_MIN), std::min<long long>(high, INT_MAX)));
}

std::uint64_t Field::count(std::uint64_t low, std::uint64_t high) const {
  if (!node_->is_number_unsigned()) expected("a whole number of 0 or more");
  const std::uint64_t v = node_->get<std::uint64_t>();
  if (v < low || v > high) {
    refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
  }
  return v;
}

double Field::number(double low, double high) const {
  // A number the writer could not write (infinite or not a number) reads as null.
  if (!node_->is_number()) expected("a number");
  const double v = node_->get<double>();
  if (!std::isfinite(v) || v < low || v > high) {
    auto text = [](double b) {
      return std::abs(b) < 1e15 && b == std::floor(b) ? std::to_string(static_cast<long long>(b)) : json(b).dump();
    };
    refuse(shown() + " is out of range (" + text(low) + " to " + text(high) + ")");
  }
  return v;
}

bool Field::boolean() const {
  if (!node_->is_boolean()) expected("true or false");
  return node_->get<bool>();
}

std::string Field::text() const {
  if (!node_->is_string()) expected("a text");
  return node_->get<std::string>();
}

std::vector<int> Field::integers(long long low, long long high) const {
  std::vector<int> out;
  out.reserve(size());
  forEach([&](const Field& e) { out.push_back(e.integer(low, high)); });
  return out;
}

}  // namespace sim::save
