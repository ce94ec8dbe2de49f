#include "sim/save_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace sim::save {

using rapidjson::Value;

namespace {

std::string numberText(double v) {
  char buffer[32];
  return std::string(buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + sizeof buffer, v).ptr - buffer));
}

}  // namespace

Field Field::root(const Value& document) {
  Field f;
  f.node_ = &document;
  return f;
}

Field Field::child(const Value* node, Step step) const {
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
  if (node_->IsArray()) return node_->Empty() ? "[]" : "a list of " + std::to_string(node_->Size());
  if (node_->IsObject()) {
    return node_->ObjectEmpty() ? "{}" : "a record of " + std::to_string(node_->MemberCount()) + " keys";
  }
  std::string text;
  if (node_->IsDouble()) {
    text = numberText(node_->GetDouble());
  } else {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    node_->Accept(writer);
    text.assign(buffer.GetString(), buffer.GetSize());
  }
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

void Field::expected(std::string_view what) const {
  refuse("expected " + std::string(what) + ", found " + shown());
}

namespace {

bool named(const Value& name, std::string_view key) {
  return name.GetStringLength() == key.size() && std::memcmp(name.GetString(), key.data(), key.size()) == 0;
}

}  // namespace

Field Field::at(std::string_view key) const {
  if (!node_->IsObject()) expected("a record");
  const auto begin = node_->MemberBegin();
  const std::uint32_t count = node_->MemberCount();
  // Read in the written order, each key is found at once (and a key written
  // twice is read at its first place).
  std::uint32_t found = count;
  if (nextKey_ < count && named(begin[nextKey_].name, key)) {
    found = nextKey_;
  } else {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (named(begin[i].name, key)) {
        found = i;
        break;
      }
    }
  }
  if (found == count) child(node_, {key.data(), static_cast<std::uint32_t>(key.size()), 0}).refuse("missing");
  nextKey_ = found + 1;
  return child(&begin[found].value, {key.data(), static_cast<std::uint32_t>(key.size()), 0});
}

bool Field::has(std::string_view key) const {
  if (!node_->IsObject()) return false;
  const Value name(rapidjson::StringRef(key.data(), static_cast<rapidjson::SizeType>(key.size())));
  return node_->FindMember(name) != node_->MemberEnd();
}

Field Field::operator[](std::size_t index) const {
  if (!node_->IsArray()) expected("a list");
  if (index >= node_->Size()) {
    refuse("a list of " + std::to_string(node_->Size()) + ", element " + std::to_string(index) + " missing");
  }
  return child(&(*node_)[static_cast<rapidjson::SizeType>(index)], {nullptr, 0, static_cast<std::uint32_t>(index)});
}

std::size_t Field::size() const {
  if (!node_->IsArray()) expected("a list");
  return node_->Size();
}

std::size_t Field::sizeExactly(std::size_t n) const {
  if (size() != n) expected("a list of " + std::to_string(n));
  return n;
}

std::vector<std::string_view> Field::keys() const {
  if (!node_->IsObject()) expected("a record");
  std::vector<std::string_view> out;
  for (auto it = node_->MemberBegin(); it != node_->MemberEnd(); ++it) {
    out.emplace_back(it->name.GetString(), it->name.GetStringLength());
  }
  return out;
}

bool Field::isNull() const { return node_->IsNull(); }
bool Field::isText() const { return node_->IsString(); }

long long Field::wholeNumber(long long low, long long high) const {
  if (!node_->IsInt64() && !node_->IsUint64()) expected("a whole number");
  // Kept unsigned when not negative: compare so, and 2^63 and above do not wrap.
  const bool fits = node_->IsUint64()
                        ? high >= 0 && node_->GetUint64() <= static_cast<std::uint64_t>(high) &&
                              (low <= 0 || node_->GetUint64() >= static_cast<std::uint64_t>(low))
                        : node_->GetInt64() >= low && node_->GetInt64() <= high;
  if (!fits) {
    refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
  }
  return node_->IsUint64() ? static_cast<long long>(node_->GetUint64()) : node_->GetInt64();
}

int Field::integer(long long low, long long high) const {
  return static_cast<int>(wholeNumber(std::max<long long>(low, INT_MIN), std::min<long long>(high, INT_MAX)));
}

std::uint64_t Field::count(std::uint64_t low, std::uint64_t high) const {
  if (!node_->IsUint64()) expected("a whole number of 0 or more");
  const std::uint64_t v = node_->GetUint64();
  if (v < low || v > high) {
    refuse(shown() + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")");
  }
  return v;
}

double Field::number(double low, double high) const {
  // A number the writer could not write (infinite or not a number) reads as null.
  if (!node_->IsNumber()) expected("a number");
  const double v = node_->GetDouble();
  if (!std::isfinite(v) || v < low || v > high) {
    auto text = [](double b) {
      return std::abs(b) < 1e15 && b == std::floor(b) ? std::to_string(static_cast<long long>(b)) : numberText(b);
    };
    refuse(shown() + " is out of range (" + text(low) + " to " + text(high) + ")");
  }
  return v;
}

bool Field::boolean() const {
  if (!node_->IsBool()) expected("true or false");
  return node_->GetBool();
}

std::string Field::text() const {
  if (!node_->IsString()) expected("a text");
  return std::string(node_->GetString(), node_->GetStringLength());
}

std::vector<int> Field::integers(long long low, long long high) const {
  std::vector<int> out;
  out.reserve(size());
  forEach([&](const Field& e) { out.push_back(e.integer(low, high)); });
  return out;
}

}  // namespace sim::save
