#include "sim/journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim {

static_assert(sizeof(JournalEntry) == 32, "an entry is a small record; the text lies in the blocks");

std::string JournalEntry::line() const {
  char head[64];
  const int n = std::snprintf(head, sizeof head, "[%9.2f t%d r%d] ", time, turn, round);
  std::string out;
  out.reserve(static_cast<std::size_t>(n) + 7 + size_);
  out.append(head, static_cast<std::size_t>(n));
  switch (kind) {
    case Kind::Operation: break;
    case Kind::Log: out += "log: "; break;
    case Kind::Error: out += "error: "; break;
    case Kind::Event: out += "> "; break;
  }
  out += text();
  return out;
}

void Journal::newBlock(std::size_t atLeast) {
  const std::size_t size = std::max(kBlockSize, atLeast);
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
  free_ = blocks_.back().get();
  room_ = size;
}

std::string_view Journal::store(std::string_view text) {
  if (text.size() > room_) newBlock(text.size());
  char* at = free_;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  free_ += text.size();
  room_ -= text.size();
  return {at, text.size()};
}

void Journal::add(JournalEntry::Kind kind, double time, int turn, int round, std::string_view text) {
  entries_.emplace_back(kind, time, turn, round, store(text));
  if (listener_) listener_(entries_.back());
}

std::vector<const JournalEntry*> Journal::find(std::string_view fragment, std::size_t from) const {
  std::vector<const JournalEntry*> out;
  for (std::size_t i = from; i < entries_.size(); ++i)
    if (entries_[i].text().find(fragment) != std::string_view::npos) out.push_back(&entries_[i]);
  return out;
}

bool Journal::contains(std::string_view fragment, std::size_t from) const {
  for (std::size_t i = from; i < entries_.size(); ++i)
    if (entries_[i].text().find(fragment) != std::string_view::npos) return true;
  return false;
}

std::size_t Journal::count(std::string_view fragment, std::size_t from) const {
  return find(fragment, from).size();
}

std::vector<const JournalEntry*> Journal::ofKind(JournalEntry::Kind kind) const {
  std::vector<const JournalEntry*> out;
  for (const auto& e : entries_)
    if (e.kind == kind) out.push_back(&e);
  return out;
}

std::string Journal::text() const {
  std::string out;
  for (const auto& e : entries_) {
    out += e.line();
    out += '\n';
  }
  return out;
}

}  // namespace sim
