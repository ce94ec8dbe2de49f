// The journal: one line for every engine operation a script called, every log
// line, every error the engine reported (unknown callback, bad arguments, an
// exception escaping a call, a misplaced wait) and every event a test or a
// scenario caused. Each entry carries the clock time, turn and round.
//
//   sim.journal().setListener([](const sim::JournalEntry& e) { std::cout << e.line() << '\n'; });
//   EXPECT_TRUE(sim.journal().contains("setMissionStatus 1 3"));
//
// The same inputs give the same journal, byte for byte.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct JournalEntry {
  enum class Kind { Operation, Log, Error, Event };
  Kind kind = Kind::Operation;
  double time = 0;
  int turn = 0;
  int round = 0;
  std::string text;  // "displaySubtitle T_INTRO_1", "log: squad #3 needs new orders"

  // "[   12.50 t3 r1] displaySubtitle T_INTRO_1"
  std::string line() const;
};

class Journal {
 public:
  using Listener = std::function<void(const JournalEntry&)>;

  void add(JournalEntry&& entry);
  void add(const JournalEntry& entry) { add(JournalEntry(entry)); }
  // Called for every entry as it is added (one listener; an empty one removes it).
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // Entries stay put as the journal grows (pointers from `find` stay good).
  const std::deque<JournalEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  // Entries whose text contains the fragment, from index `from` on.
  std::vector<const JournalEntry*> find(std::string_view fragment, std::size_t from = 0) const;
  bool contains(std::string_view fragment, std::size_t from = 0) const;
  std::size_t count(std::string_view fragment, std::size_t from = 0) const;
  // Entries of one kind (all errors, all log lines, ...).
  std::vector<const JournalEntry*> ofKind(JournalEntry::Kind kind) const;
  // Every line joined by '\n', for printing and byte-for-byte comparison.
  std::string text() const;

 private:
  // Blocks, not one array: a long game's journal grows without copying itself.
  std::deque<JournalEntry> entries_;
  Listener listener_;
};

}  // namespace sim
