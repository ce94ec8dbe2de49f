/*
 * Appends entries to a journal, searches them and prints them. Texts and entries lie in separate
 * 64 KiB blocks, drawn from a store of freed blocks on the thread and given back when the journal
 * goes. Adding copies the text first, then builds the entry that points at the copy, then tells
 * the listener. Searches walk the entries in the order they were added and return pointers that
 * end with the journal.
 */
#include "sim/journal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace sim {

static_assert(sizeof(JournalEntry) == 32, "an entry is a small record; the text lies in the blocks");
static_assert(std::is_trivially_destructible_v<JournalEntry>, "pages of entries are freed as they are");
static_assert(detail::kJournalBlockBytes % sizeof(JournalEntry) == 0, "a page holds whole entries");

namespace detail {

namespace {

// At most 512 blocks of 64 KiB wait here; what comes beyond that is deleted.
constexpr std::size_t kKeptBytes = 32u << 20;

// False once this thread's store is gone (a journal outliving it frees plainly).
thread_local bool keeping = true;

struct KeptMemory {
  std::vector<void*> blocks;
  std::size_t bytes = 0;
  ~KeptMemory() {
    // Cleared before the blocks go, so a journal destroyed later on this thread does not touch the
    // dead store.
    keeping = false;
    for (void* p : blocks) ::operator delete(p);
  }
  std::vector<void*>* listFor(std::size_t size) {
    return size == kJournalBlockBytes ? &blocks : nullptr;
  }
};
thread_local KeptMemory kept;

}  // namespace

void* journalTake(std::size_t bytes) {
  std::vector<void*>* list = keeping ? kept.listFor(bytes) : nullptr;
  if (!list || list->empty()) return ::operator new(bytes);
  void* p = list->back();
  list->pop_back();
  kept.bytes -= bytes;
  return p;
}

void journalGive(void* p, std::size_t bytes) noexcept {
  std::vector<void*>* list = keeping ? kept.listFor(bytes) : nullptr;
  if (list && kept.bytes + bytes <= kKeptBytes) {
    // Growing the list may throw, and this function must not: the block is then deleted below.
    try {
      list->push_back(p);
      kept.bytes += bytes;
      return;
    } catch (...) {
    }
  }
  ::operator delete(p);
}

}  // namespace detail

JournalEntries::~JournalEntries() {
  // Entries hold nothing to destroy: their pages go back as they are.
  for (JournalEntry* page : pages_) detail::journalGive(page, detail::kJournalBlockBytes);
}

void JournalEntries::newPage() {
  // Room in the list comes first: once the page is taken, push_back cannot throw and lose it.
  pages_.reserve(pages_.size() + 1);
  next_ = static_cast<JournalEntry*>(detail::journalTake(detail::kJournalBlockBytes));
  pages_.push_back(next_);
  pageEnd_ = next_ + kPerPage;
}

Journal::~Journal() {
  for (const Block& b : blocks_) detail::journalGive(b.data, b.size);
}

std::string JournalEntry::line() const {
  // The clock is bounded (kMaxClock), so the head fits; a longer one (a clock
  // set by hand past the bound) is formatted whole, never cut or overrun.
  char head[64];
  const int n = std::snprintf(head, sizeof head, "[%9.2f t%d r%d] ", time, turn, round);
  if (n < 0) return std::string(text());
  std::string out;
  if (static_cast<std::size_t>(n) < sizeof head) {
    // 7 is the length of "error: ", the longest prefix added below.
    out.reserve(static_cast<std::size_t>(n) + 7 + size_);
    out.append(head, static_cast<std::size_t>(n));
  } else {
    // One more byte for the terminating zero snprintf writes; the second resize drops it.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data(), out.size(), "[%9.2f t%d r%d] ", time, turn, round);
    out.resize(static_cast<std::size_t>(n));
  }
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
  // A text over 64 KiB gets a block of its own size, which is never kept for reuse. The rest of
  // the previous block stays unused.
  const std::size_t size = std::max(kBlockSize, atLeast);
  blocks_.reserve(blocks_.size() + 1);
  blocks_.push_back({static_cast<char*>(detail::journalTake(size)), size});
  free_ = blocks_.back().data;
  room_ = size;
}

std::string_view Journal::store(std::string_view text) {
  if (text.size() > room_) newBlock(text.size());
  char* at = free_;
  // Before the first block `at` is null, and memcpy must not be given null even for zero bytes.
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  free_ += text.size();
  room_ -= text.size();
  return {at, text.size()};
}

void Journal::add(JournalEntry::Kind kind, double time, int turn, int round, std::string_view text) {
  // Counts what is used, not whole blocks: a text of 10 bytes adds 42.
  bytes_ += sizeof(JournalEntry) + text.size();
  entries_.emplace_back(kind, time, turn, round, store(text));
  if (listener_) listener_(entries_.back());
}

std::vector<const JournalEntry*> Journal::find(std::string_view fragment, std::size_t from) const {
  std::vector<const JournalEntry*> out;
  // A `from` past the end finds nothing; an empty fragment matches every entry.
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
