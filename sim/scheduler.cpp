/*
 * Runs script calls on fibers against a virtual clock. A start takes a spare or new record, fills
 * it and resumes its fiber; a call that waits stays linked in the list with an entry in the queue,
 * and one that ends hands its record back. advanceTo pops due entries by time, then by sequence
 * number, and either resumes the call or resolves a name and starts it. A halt, once set, stops
 * further starts and resumes, and a running call leaves by a thrown Halt that body catches.
 */
#include "sim/scheduler.h"

#include <exception>
#include <string>
#include <utility>

namespace sim {

Scheduler::Scheduler(ErrorSink errors, Resolver resolver, Gate gate)
    : errors_(std::move(errors)), resolver_(std::move(resolver)), gate_(std::move(gate)) {}

// Ending a call may put its record among the spares, so the spares are freed last.
Scheduler::~Scheduler() {
  while (first_) endCall(*first_);
  while (spare_) {
    Call* c = spare_;
    spare_ = c->next;
    delete c;
  }
}

Scheduler::Call* Scheduler::newCall() {
  Call* call = spare_;
  if (call) {
    spare_ = call->next;
    --spareCount_;
  } else {
    call = new Call(pool_);
  }
  call->order = ++started_;
  return call;
}

void Scheduler::list(Call& call) {
  // Mostly the call started last; else it goes in before those started after it.
  Call* after = last_;
  while (after && after->order > call.order) after = after->prev;
  // If call 1 starts call 2 and call 2 waits first, call 1 is listed later but still goes in
  // front: the walk passes 2 and finds nothing before it.
  call.prev = after;
  call.next = after ? after->next : first_;
  (call.next ? call.next->prev : last_) = &call;
  (after ? after->next : first_) = &call;
  call.listed = true;
}

void Scheduler::finish(Call& call) {
  // The record may sit among the spares for long, so its units are let go here, and argv may point
  // at a list its caller no longer has.
  call.args.clear();
  call.argv = {};
  if (call.listed) {
    (call.prev ? call.prev->next : first_) = call.next;
    (call.next ? call.next->prev : last_) = call.prev;
    call.listed = false;
  }
  if (spareCount_ < kSpareCalls) {
    // `next` now links the spares, so the unlinking above has to be done first.
    call.next = spare_;
    spare_ = &call;
    ++spareCount_;
  } else {
    discard(call);
  }
}

void Scheduler::discard(Call& call) { delete &call; }

// Inline in its two callers: the return after the switch back is predicted.
[[gnu::always_inline]] inline void Scheduler::run(Call& call) {
  running_.push_back(&call);
  call.fiber.resume();
  running_.pop_back();
  // The record may be deleted here, so nothing may touch the call afterwards.
  if (call.fiber.idle()) finish(call);
}

void Scheduler::endCall(Call& call) {
  call.fiber.end();
  finish(call);
}

const std::string& Scheduler::currentName() const {
  static const std::string none;
  return running_.empty() ? none : running_.back()->callback->name();
}

void ArgBuffer::assign(engine::Args args) {
  // Must run while size_ still tells where the old values lie, inline or in spill_.
  clear();
  if (args.size() <= kInline) {
    std::uninitialized_copy(args.begin(), args.end(), data());
  } else {
    spill_.assign(args.begin(), args.end());
  }
  // Set last: if a copy throws, the size stays 0 and no unbuilt value gets destroyed.
  size_ = args.size();
}

void ArgBuffer::drop() {
  // Drops the objects held, so a finished call keeps no unit alive.
  if (size_ <= kInline) {
    std::destroy_n(data(), size_);
  } else {
    spill_.clear();
  }
  size_ = 0;
}

OperationLimit::OperationLimit()
    : std::runtime_error("more than " + std::to_string(Scheduler::kMaxOperations) +
                         " engine operations without returning or waiting") {}

void Scheduler::noteOperation(std::size_t journalIndex) {
  if (running_.empty()) return;
  Call& call = *running_.back();
  call.lastOperation = journalIndex + 1;
  if (!halt_.empty()) throw Halt{};
  // Operation 1,000,000 still passes; the next one throws.
  if (++call.operations > kMaxOperations) throw OperationLimit();
}

void Scheduler::halt(std::string why) {
  // The first reason stands; later ones are neither kept nor reported.
  if (!halt_.empty()) return;
  halt_ = std::move(why);
  errors_(halt_);
}

void Scheduler::unknownCallback(const std::string& name) {
  errors_("unknown callback '" + name + "'");
}

bool Scheduler::giveStack(Call& call, const std::string& name) {
  try {
    call.fiber.start(&Scheduler::body, &call);
    return true;
  } catch (const std::bad_alloc&) {
    // The record may be gone after this, so the message uses `name` and not the call.
    finish(call);
    halt("no stack could be allocated for a call of '" + name + "' (" +
         std::to_string(waitingCount_) + " calls waiting)");
    // Inside another call the caller ends as well; at the top there is nothing to unwind.
    if (!running_.empty()) throw Halt{};
    return false;
  }
}

void Scheduler::startAllowed(const std::string& name, const engine::Callback* callback,
                             engine::Args args) {
  if (!callback) return unknownCallback(name);
  Call& call = *newCall();
  // A kept record mostly kept its fiber's stack too; only a new stack may fail.
  if (call.fiber.hasStack()) {
    call.fiber.start(&Scheduler::body, &call);
  } else if (!giveStack(call, name)) {
    return;
  }
  // A reused record still holds the last call's counts, and body reads these fields once run()
  // resumes the fiber.
  call.waits = 0;
  call.operations = 0;
  call.waiting = false;
  call.lastOperation = 0;
  call.owner = this;
  call.callback = callback;
  if (callback->keepsArguments()) {
    call.args.assign(args);
    call.argv = call.args.view();
  } else {
    call.argv = args;
  }
  run(call);
}

void Scheduler::body(void* context) {
  Call& call = *static_cast<Call*>(context);
  const ErrorSink& errors_ = call.owner->errors_;
  try {
    engine::CallResult result = (*call.callback)(call.argv);
    if (!result) errors_(result.error);
  } catch (const Halt&) {
    // A stack being unwound has to pass its exception on; swallowing it would stop the unwinding.
    if (Fiber::current()->unwinding()) throw;
    // Already journaled once, as the reason of the halt.
  } catch (const std::exception& e) {
    if (Fiber::current()->unwinding()) throw;
    errors_("exception in '" + call.callback->name() + "': " + e.what());
  } catch (...) {
    if (Fiber::current()->unwinding()) throw;
    errors_("exception in '" + call.callback->name() + "'");
  }
}

void Scheduler::refuseWait(const Call& call) {
  if (halt_.empty()) {
    halt("more than " + std::to_string(kMaxWaiting) + " calls waiting at once (the last of '" +
         call.callback->name() + "'): calls pile up while the clock stands still");
  }
  throw Halt{};
}

void Scheduler::schedule(double delay, std::string name, std::string origin) {
  if (delay < 0) delay = 0;
  std::uint64_t seq = seq_++;
  // The name waits here under its sequence number; the queue entry carries just that number and no
  // call.
  starts_[seq] = ScheduledStart{now_ + delay, seq, std::move(name), std::move(origin)};
  queue_.push({now_ + delay, seq, nullptr});
}

bool Scheduler::next(double& time) const {
  if (queue_.empty()) return false;
  time = queue_.top().time;
  return true;
}

void Scheduler::advanceTo(double t) {
  while (!queue_.empty() && queue_.top().time <= t) {
    // Copied and popped before anything runs, as the call may push new entries. Those due by t are
    // taken in this same loop, a wait of 0 seconds included.
    Entry e = queue_.top();
    queue_.pop();
    if (e.time > now_) now_ = e.time;
    if (e.call) {
      e.call->waiting = false;
      --waitingCount_;
      if (!gate_() || halted()) continue;  // the call stays parked until dropped
      if (!e.call->fiber.canResume()) {
        // Only from inside a call: its fiber holds the stack of this one's frames.
        halt("the call of '" + e.call->callback->name() + "' cannot resume inside a running call");
        continue;
      }
      run(*e.call);
    } else {
      auto it = starts_.find(e.seq);
      if (it == starts_.end()) continue;
      std::string name = std::move(it->second.name);
      // Erased before the start, so a running call is no longer listed as scheduled.
      starts_.erase(it);
      start(name, resolver_(name), {});
    }
  }
  if (t > now_) now_ = t;
}

std::vector<Scheduler::Waiting> Scheduler::waiting() const {
  std::vector<Waiting> out;
  for (const Call* c = first_; c; c = c->next)
    if (c->waiting) out.push_back({c->callback->name(), c->since, c->until, c->waits, c->lastOperation});
  return out;
}

std::vector<ScheduledStart> Scheduler::scheduled() const {
  std::vector<ScheduledStart> out;
  for (const auto& [seq, s] : starts_) out.push_back(s);
  return out;
}

void Scheduler::dropWaits() {
  // Rebuild the queue without wake-ups, then unwind the calls.
  std::vector<Entry> keep;
  while (!queue_.empty()) {
    if (!queue_.top().call) keep.push_back(queue_.top());
    queue_.pop();
  }
  for (const Entry& e : keep) queue_.push(e);
  waitingCount_ = 0;
  for (Call* c = first_; c;) {
    // Read first, since finish reuses `next` for the spares.
    Call* next = c->next;
    if (!c->fiber.running()) endCall(*c);
    c = next;
  }
}

void Scheduler::dropAll() {
  starts_.clear();
  dropWaits();
  queue_.clear();
}

void Scheduler::restore(double now, const std::vector<ScheduledStart>& starts,
                        std::uint64_t nextSeq) {
  now_ = now;
  // With seq_ at 5 and a saved 12, numbering goes on from 12, clear of the restored starts.
  seq_ = std::max(seq_, nextSeq);
  for (const ScheduledStart& s : starts) {
    starts_[s.seq] = s;
    queue_.push({s.time, s.seq, nullptr});
  }
}

}  // namespace sim
