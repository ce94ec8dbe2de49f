#include "sim/journal.h"

#include <cstdio>

namespace sim {

std::string JournalEntry::line() const {
  char head[64];
  std::snprintf(head, sizeof head, "[%9.2f t%d r%d] ", time, turn, round);
  std::string out = head;
  switch (kind) {
    case Kind::Operation: break;
    case Kind::Log: out += "log: "; break;
    case Kind::Error: out += "error: "; break;
    case Kind::Event: out += "> "; break;
  }
  out += text;
  return out;
}

void Journal::add(JournalEntry&& entry) {
  entries_.push_back(std::move(entry));
  if (listener_) listener_(entries_.back());
}

std::vector<const JournalEntry*> Journal::find(std::string_view fragment, std::size_t from) const {
  std::vector<const JournalEntry*> out;
  for (std::size_t i = from; i < entries_.size(); ++i)
    if (entries_[i].text.find(fragment) != std::string::npos) out.push_back(&entries_[i]);
  return out;
}

bool Journal::contains(std::string_view fragment, std::size_t from) const {
  for (std::size_t i = from; i < entries_.size(); ++i)
    if (entries_[i].text.find(fragment) != std::string::npos) return true;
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
