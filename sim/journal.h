// The journal: one line for every engine operation a script called, every log
// line, every error the engine reported (unknown callback, bad arguments, an
// exception escaping a call, a misplaced wait) and every event a test or a
// scenario caused. Each entry carries the clock time, turn and round.
//
//   sim.journal().setListener([](const sim::JournalEntry& e) { std::cout << e.line() << '\n'; });
//   EXPECT_TRUE(sim.journal().contains("setMissionStatus 1 3"));
//
// The same inputs give the same journal, byte for byte.
//
// Every event and operation is journaled, so adding an entry must be cheap:
// the texts are packed one after another in large blocks owned by the
// journal, and an entry is a small record holding a view of its text. An
// entry's text lives as long as the journal it came from.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Journal;

namespace detail {

// Memory of journals gone, kept on this thread for the next journal: a test
// or a scenario run builds many games one after another, and a fresh journal
// would otherwise touch pages the allocator handed back to the system when
// the last one was dropped. Only the journal's block size is kept (of its
// texts and of its entries alike), up to a bound; anything else goes
// straight to operator new and delete.
inline constexpr std::size_t kJournalBlockBytes = 64 * 1024;
void* journalTake(std::size_t bytes);
void journalGive(void* p, std::size_t bytes) noexcept;

}  // namespace detail

class JournalEntry {
 public:
  enum class Kind : std::uint8_t { Operation, Log, Error, Event };

  JournalEntry(Kind kind, double time, int turn, int round, std::string_view text)
      : time(time), turn(turn), round(round), text_(text.data()),
        size_(static_cast<std::uint32_t>(text.size())), kind(kind) {}

  double time = 0;
  int turn = 0;
  int round = 0;

 private:
  const char* text_;  // here, between the fields, so the entry packs into 32 bytes
  std::uint32_t size_;

 public:
  Kind kind = Kind::Operation;

  // "displaySubtitle T_INTRO_1", "log: squad #3 needs new orders" is a Log
  // entry of text "squad #3 needs new orders".
  std::string_view text() const { return {text_, size_}; }
  // "[   12.50 t3 r1] displaySubtitle T_INTRO_1"
  std::string line() const;
};

// The entries in pages of a fixed size that never move: adding one is a
// store and a compare, and an entry's address stays good as the journal grows.
class JournalEntries {
 public:
  static constexpr std::size_t kPerPage = detail::kJournalBlockBytes / sizeof(JournalEntry);

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = JournalEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = const JournalEntry*;
    using reference = const JournalEntry&;
    const_iterator() = default;
    const_iterator(const JournalEntries* of, std::size_t at) : of_(of), at_(at) {}
    reference operator*() const { return (*of_)[at_]; }
    pointer operator->() const { return &(*of_)[at_]; }
    reference operator[](difference_type n) const { return (*of_)[at_ + static_cast<std::size_t>(n)]; }
    const_iterator& operator++() { ++at_; return *this; }
    const_iterator operator++(int) { const_iterator t = *this; ++at_; return t; }
    const_iterator& operator--() { --at_; return *this; }
    const_iterator operator--(int) { const_iterator t = *this; --at_; return t; }
    const_iterator& operator+=(difference_type n) { at_ += static_cast<std::size_t>(n); return *this; }
    const_iterator& operator-=(difference_type n) { at_ -= static_cast<std::size_t>(n); return *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }

   private:
    const JournalEntries* of_ = nullptr;
    std::size_t at_ = 0;
  };
  using iterator = const_iterator;

  JournalEntries() = default;
  JournalEntries(const JournalEntries&) = delete;
  JournalEntries& operator=(const JournalEntries&) = delete;
  ~JournalEntries();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const JournalEntry& operator[](std::size_t i) const { return pages_[i / kPerPage][i % kPerPage]; }
  const JournalEntry& front() const { return (*this)[0]; }
  const JournalEntry& back() const { return next_[-1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  template <class... A>
  JournalEntry& emplace_back(A&&... a) {
    if (next_ == pageEnd_) newPage();
    JournalEntry* e = ::new (static_cast<void*>(next_)) JournalEntry(std::forward<A>(a)...);
    ++next_;
    ++size_;
    return *e;
  }

 private:
  void newPage();
  std::vector<JournalEntry*> pages_;
  JournalEntry* next_ = nullptr;  // where the next entry goes in the last page
  JournalEntry* pageEnd_ = nullptr;
  std::size_t size_ = 0;
};

class Journal {
 public:
  using Listener = std::function<void(const JournalEntry&)>;

  Journal() = default;
  // Entries point into the journal's own text blocks: a journal is not copied.
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  ~Journal();

  // Keeps a copy of the text.
  void add(JournalEntry::Kind kind, double time, int turn, int round, std::string_view text);
  // Writes the text in place, with no string between: `write(char* at)` puts at
  // most maxSize bytes there and gives the end of what it wrote.
  template <class Write>
  [[gnu::always_inline]] inline void addWritten(JournalEntry::Kind kind, double time, int turn, int round, std::size_t maxSize,
                  Write&& write) {
    if (maxSize > room_) newBlock(maxSize);
    char* at = free_;
    const std::size_t size = static_cast<std::size_t>(write(at) - at);
    free_ += size;
    room_ -= size;
    bytes_ += sizeof(JournalEntry) + size;
    entries_.emplace_back(kind, time, turn, round, std::string_view(at, size));
    if (listener_) listener_(entries_.back());
  }
  // Called for every entry as it is added (one listener; an empty one removes it).
  void setListener(Listener listener) { listener_ = std::move(listener); }

  // Entries stay put as the journal grows (pointers from `find` stay good).
  using Entries = JournalEntries;
  const Entries& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  // What the entries and their texts take, in bytes: the engine bounds it (kMaxJournalBytes).
  std::size_t bytes() const { return bytes_; }
  // Entries whose text contains the fragment, from index `from` on.
  std::vector<const JournalEntry*> find(std::string_view fragment, std::size_t from = 0) const;
  bool contains(std::string_view fragment, std::size_t from = 0) const;
  std::size_t count(std::string_view fragment, std::size_t from = 0) const;
  // Entries of one kind (all errors, all log lines, ...).
  std::vector<const JournalEntry*> ofKind(JournalEntry::Kind kind) const;
  // Every line joined by '\n', for printing and byte-for-byte comparison.
  std::string text() const;

 private:
  // Copies the text into the current block (a new one when it is full) and
  // gives its place; blocks never move.
  std::string_view store(std::string_view text);
  void newBlock(std::size_t atLeast);

  static constexpr std::size_t kBlockSize = detail::kJournalBlockBytes;
  // Blocks, not one array: a long game's journal grows without copying itself.
  Entries entries_;
  struct Block {
    char* data;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  char* free_ = nullptr;   // the unused rest of the last block
  std::size_t room_ = 0;
  std::size_t bytes_ = 0;
  Listener listener_;
};

}  // namespace sim
