// The one script thread: the virtual clock, the queue of wake-ups and of
// calls scheduled by name, and the fibers every script call runs on.
//
// `start` runs a call at once on a new fiber (also from inside another call:
// a callback's engine operation may fire triggers); the call runs until it
// returns or waits. `wait` suspends the running call until the clock reaches
// its wake-up time. `advanceTo` moves the clock, waking calls and starting
// scheduled ones in order of time, ties in order of scheduling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/callback_table.h"
#include "sim/fiber.h"

namespace sim {

// A call scheduled by name (sleep, runForPlayer at once): saved with the game.
struct ScheduledStart {
  double time = 0;
  std::uint64_t seq = 0;
  std::string name;
  std::string origin;  // "sleep", "runForPlayer"
};

// A call's arguments, kept while the call runs or waits. Events pass at most
// six, so they live inline: starting a call allocates nothing.
class ArgBuffer {
 public:
  ArgBuffer() = default;
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  ~ArgBuffer() { clear(); }

  void assign(engine::Args args);
  void clear() {
    if (size_ != 0) drop();
  }
  engine::Args view() const {
    return size_ <= kInline ? engine::Args(data(), size_) : engine::Args(spill_);
  }

 private:
  static constexpr std::size_t kInline = 6;
  engine::Value* data() { return std::launder(reinterpret_cast<engine::Value*>(inline_)); }
  const engine::Value* data() const {
    return std::launder(reinterpret_cast<const engine::Value*>(inline_));
  }

  void drop();
  // Raw room for the values: copied in when a call starts, destroyed when it ends.
  alignas(engine::Value) unsigned char inline_[kInline * sizeof(engine::Value)];
  std::vector<engine::Value> spill_;  // only for longer lists
  std::size_t size_ = 0;
};

// Thrown out of a script call at its next engine operation once the call has
// made more than Scheduler::kMaxOperations without returning or waiting.
class OperationLimit : public std::runtime_error {
 public:
  OperationLimit();
};

class Scheduler {
 public:
  // Bounds that end a script that runs away.
  static constexpr std::size_t kMaxWaiting = 10000;  // calls suspended in wait at once
  static constexpr std::uint64_t kMaxOperations = 1000000;  // per call, between waits

  // Reports an error of a call (unknown callback, bad arguments, an exception).
  using ErrorSink = std::function<void(const std::string&)>;
  // Finds a script function by name (the script may change at a resume).
  using Resolver = std::function<const engine::Callback*(const std::string&)>;
  // Whether calls may run (false once the game is over).
  using Gate = std::function<bool()>;

  Scheduler(ErrorSink errors, Resolver resolver, Gate gate);
  ~Scheduler();

  double now() const { return now_; }
  void setNow(double t) { now_ = t; }

  // Runs the function on a fiber of its own until it returns or waits. The
  // arguments are copied for a function that keeps them (see
  // engine::Callback::keepsArguments); others read them before this returns.
  void start(const std::string& name, const engine::Callback* callback, engine::Args args) {
    if (gate_() && !halted()) startAllowed(name, callback, args);
  }
  // The same, once the caller knows calls may run (the gate is open, no halt):
  // an event's dispatch checks that before each call anyway.
  void startAllowed(const std::string& name, const engine::Callback* callback, engine::Args args);
  // From inside a call: suspends it for that many seconds. false outside a call.
  bool wait(double seconds);
  // Schedules a call by name after that many seconds.
  void schedule(double delay, std::string name, std::string origin);
  // Runs everything due up to time t, then sets the clock to t.
  void advanceTo(double t);
  // Runs what is due now.
  void runDue() {
    if (!queue_.empty() && queue_.top().time <= now_) advanceTo(now_);
  }
  // Time of the next wake-up or scheduled call, if any.
  bool next(double& time) const;

  bool inCall() const { return !running_.empty(); }
  // The name of the running call ("" outside a call).
  const std::string& currentName() const;
  // Notes the running call's latest engine operation (for listing waits): its
  // position in the journal. Throws OperationLimit past kMaxOperations, and
  // ends the call once the run is halted.
  void noteOperation(std::size_t journalIndex);

  // Set when the run cannot go on (too many waits, no stack for a call): no
  // call starts or resumes any more. The message says why.
  const std::string& haltReason() const { return halt_; }
  bool halted() const { return !halt_.empty(); }
  // Halts the run for a reason found outside the scheduler (a counter at its
  // limit, a full journal); the running call ends at its next operation.
  void halt(std::string why);

  struct Waiting {
    std::string callback;
    double since, until;
    int waitNumber;
    std::size_t lastOperation;  // journal position + 1; 0: none yet
  };
  std::vector<Waiting> waiting() const;
  std::size_t waitingCount() const { return waitingCount_; }
  std::vector<ScheduledStart> scheduled() const;
  // The stacks the calls run on (their counts, for tests and benchmarks).
  const StackPool& stacks() const { return pool_; }
  std::size_t scheduledCount() const { return starts_.size(); }

  // Ends every suspended call (their stacks unwind) and, with all, the scheduled
  // ones too. Not from inside a call.
  void dropWaits();
  void dropAll();
  // Restores saved scheduled calls (after dropAll).
  void restore(double now, const std::vector<ScheduledStart>& starts, std::uint64_t nextSeq);
  std::uint64_t nextSeq() const { return seq_; }

 private:
  // A call's record, kept with its fiber for the next call once it ends.
  struct Call {
    explicit Call(StackPool& pool) : fiber(pool) {}
    Scheduler* owner = nullptr;
    // The script's function; its name is the call's (it lives as long as the
    // script, and calls never outlive the script they run in).
    const engine::Callback* callback = nullptr;
    // The call's arguments: the caller's own list, when the function does not
    // read it once its parameters are made, else a copy kept in `args`.
    engine::Args argv;
    ArgBuffer args;
    Fiber fiber;
    // The calls that have waited and not ended, in order of starting (a call
    // that runs to its end without a wait is never listed); `next` also
    // links the spare records.
    Call* prev = nullptr;
    Call* next = nullptr;
    std::uint64_t order = 0;  // when it started, among the calls
    bool listed = false;
    double since = 0, until = 0;
    int waits = 0;
    std::uint64_t operations = 0;  // since the call started or last woke
    bool waiting = false;
    std::size_t lastOperation = 0;
  };
  struct Entry {
    double time;
    std::uint64_t seq;
    Call* call;  // nullptr: a scheduled start, found in starts_ by seq
    bool operator>(const Entry& o) const {
      return time != o.time ? time > o.time : seq > o.seq;
    }
  };
  // The wake-ups and starts, earliest first (ties by seq): a binary heap
  // moving a hole rather than swapping, inline, as a wait costs little else.
  class Queue {
   public:
    bool empty() const { return size_ == 0; }
    const Entry& top() const { return heap_[0]; }
    void push(const Entry& e) {
      if (size_ == heap_.size()) grow();
      std::size_t i = size_++;
      while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(heap_[parent] > e)) break;
        heap_[i] = heap_[parent];
        i = parent;
      }
      heap_[i] = e;
    }
    void pop() {
      const std::size_t n = --size_;
      if (n == 0) return;
      const Entry last = heap_[n];
      std::size_t i = 0;
      for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= n) break;
        if (child + 1 < n && heap_[child] > heap_[child + 1]) ++child;
        if (!(last > heap_[child])) break;
        heap_[i] = heap_[child];
        i = child;
      }
      heap_[i] = last;
    }
    void clear() { size_ = 0; }

   private:
    void grow() { heap_.resize(heap_.empty() ? 16 : 2 * heap_.size()); }
    std::vector<Entry> heap_;  // the first size_ are the queue
    std::size_t size_ = 0;
  };

  void run(Call& call);
  [[noreturn]] void refuseWait(const Call& call);
  static void body(void* call);
  struct Halt {};  // thrown out of a call when the run halts
  Call* newCall();
  void finish(Call& call);  // unlinks an ended call and keeps its record
  void list(Call& call);    // lists a call at its first wait
  // The rare ends of a start, kept out of its way.
  [[gnu::cold]] void unknownCallback(const std::string& name);
  [[gnu::cold]] bool giveStack(Call& call, const std::string& name);  // false: none to be had
  void discard(Call& call);  // an ended record past the spares kept
  void endCall(Call& call);  // ends a suspended call (its stack unwinds)

  ErrorSink errors_;
  Resolver resolver_;
  Gate gate_;
  StackPool pool_;  // before the calls: their fibers go first
  double now_ = 0;
  std::uint64_t seq_ = 1;
  Call* first_ = nullptr;  // the calls listed (see Call)
  Call* last_ = nullptr;
  std::uint64_t started_ = 0;
  Call* spare_ = nullptr;  // ended calls kept for reuse, linked by next
  std::size_t spareCount_ = 0;
  std::vector<Call*> running_;
  // Reused calls: their records are built once.
  static constexpr std::size_t kSpareCalls = 64;
  Queue queue_;
  std::map<std::uint64_t, ScheduledStart> starts_;
  std::size_t waitingCount_ = 0;
  std::string halt_;
};

// Inline, as the fiber's switches: a frame between the script and the switch
// costs a mispredicted return at every wake-up.
inline bool Scheduler::wait(double seconds) {
  if (running_.empty()) return false;
  Call& call = *running_.back();
  if (!halt_.empty() || waitingCount_ >= kMaxWaiting) refuseWait(call);
  if (seconds < 0) seconds = 0;
  call.since = now_;
  call.until = now_ + seconds;
  ++call.waits;
  call.waiting = true;
  ++waitingCount_;
  if (!call.listed) list(call);
  queue_.push({call.until, seq_++, &call});
  call.fiber.suspend();
  call.operations = 0;
  return true;
}

}  // namespace sim
