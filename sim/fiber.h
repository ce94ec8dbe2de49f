// One script call's own stack, and the switch between stacks.
//
// A fiber runs one task at a time on a stack of its pool. `resume` runs the
// task until it returns or calls `suspend`; it may be called from the main
// stack or from inside another fiber (a callback that fires triggers starts
// their calls from its own). Once the task returns the fiber keeps its empty
// stack for the next task, until the pool needs the stack for another. A task
// starts at the stack's top by a call, and one that never suspends returns
// the same way: only a suspension switches stacks.
//
//   sim::StackPool pool;
//   sim::Fiber f(pool);
//   f.start(&task, &context);  // task(&context) runs at the next resume
//   f.resume();                // runs to a suspend (or to the task's end)
//   f.resume();                // runs to the end; f.idle() is now true
//
// The pool keeps a few stacks mapped and reuses them (from pool to pool on a
// thread, too), so starting, suspending and ending a task make no system call. Past that many stacks, a suspended
// task's frames move to the heap (just the bytes in use), and its stack
// serves the next task; they move back when it is resumed, to the same
// addresses.
//
// Ending a suspended task (`end`, or destroying its fiber) runs the
// destructors of its frames: it is resumed and unwound by an exception. When
// the frames between the suspension and the task's own frame have no landing
// pad at their call (nothing to destroy, no catch), the frames are dropped
// instead, as unwinding would do nothing but cost microseconds: see
// fiber.cpp. Under AddressSanitizer every switch is announced to the sanitizer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define SIM_ASAN 1
#endif

// Saves the callee-saved registers on this stack, stores the stack pointer
// in *save, continues on the stack `to` was saved from, and there returns
// `data`. It ends in a return, not a jump, so the processor's prediction of
// returns stays in step: a switch costs one mispredicted return, not one per
// frame returned through after it. (x86-64 only; the floating-point control
// words are left alone, as nothing here changes them.)
extern "C" void* sim_fiber_switch(void** save, void* to, void* data) noexcept;
// Starts entry(data) at the top of an empty stack (see fiber.cpp).
extern "C" void* sim_fiber_run(void** save, void* top, void (*entry)(void*), void* data) noexcept;

namespace sim {

namespace fiber_detail {
inline void startSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                        [[maybe_unused]] std::size_t size) {
#ifdef SIM_ASAN
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}
inline void finishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottom,
                         [[maybe_unused]] std::size_t* size) {
#ifdef SIM_ASAN
  __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#endif
}
}  // namespace fiber_detail

class Fiber;

// The stacks fibers run on. Must outlive every fiber built from it.
class StackPool {
 public:
  static constexpr std::size_t kStackSize = 256 * 1024;

  // At most `resident` stacks are held at once (more only while that many
  // fibers are running, nested in one another).
  explicit StackPool(std::size_t resident = 32);
  ~StackPool();
  StackPool(const StackPool&) = delete;
  StackPool& operator=(const StackPool&) = delete;

  std::size_t stacks() const { return stacks_.size(); }
  // Counts of every pool on this thread, for tests and benchmarks: suspended
  // tasks moved to the heap and back, ended tasks dropped without unwinding
  // and ended tasks unwound.
  struct Counts {
    std::uint64_t evicted = 0, restored = 0, dropped = 0, unwound = 0;
  };
  static const Counts& counts() { return counts_; }
  // Bytes of memory in the stacks mapped on this thread, in pools or kept
  // for the next (asks the system which pages are in memory: for benchmarks).
  static std::size_t residentStackBytes();

 private:
  friend class Fiber;
  struct Stack {
    char* base = nullptr;  // lowest usable byte, above the guard page
    Fiber* occupant = nullptr;
    char* top() const { return base + kStackSize; }
  };

  Stack* acquire(Fiber& fiber);  // a stack for a new task of the fiber
  void release(Stack& stack);    // its task is over
  // Puts the fiber's frames back on its stack; false when a running fiber holds it.
  bool restore(Fiber& fiber);
  void evict(Fiber& fiber);
  Stack* victim();

  std::vector<Stack*> stacks_;  // every stack held
  std::vector<Stack*> free_;
  std::size_t resident_;
  std::size_t hand_ = 0;  // where the search for a fiber to move out goes on
  static thread_local Counts counts_;
};

inline thread_local StackPool::Counts StackPool::counts_;

class Fiber {
 public:
  // A task must not let an exception escape, except the unwinding of an ended
  // fiber (see `unwinding`). Its own frame must hold nothing to destroy across
  // the calls that may suspend, and its catch-alls must rethrow while
  // unwinding: it is the frame an ended task is dropped up to.
  using Task = void (*)(void* context);

  explicit Fiber(StackPool& pool) : pool_(&pool) {}
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Gives an idle fiber its next task, run from the next resume, and a stack
  // for it unless it kept its own (std::bad_alloc when none can be had).
  void start(Task task, void* context) {
    if (!ctx_) begin();
    task_ = task;
    context_ = context;
    fresh_ = true;
  }
  // Runs the task until it suspends or returns. Not on an idle fiber, nor on
  // one that cannot resume (see canResume). Inline, as suspend: every frame
  // between a switch and the loop that drives it costs a mispredicted return.
  void resume() {
    if (copy_ && !pool_->restore(*this)) cannotResume();
    outer_ = current_;
    current_ = this;
    running_ = true;
    void* fake = nullptr;
    fiber_detail::startSwitch(&fake, stack_->base, StackPool::kStackSize);
    void* state;
    if (fresh_) {
      fresh_ = false;
      state = sim_fiber_run(&caller_, stack_->top(), &Fiber::entry, this);
    } else {
      state = sim_fiber_switch(&caller_, ctx_, this);
    }
    fiber_detail::finishSwitch(fake, nullptr, nullptr);
    current_ = outer_;
    if (!state) {  // the task returned: idle, its stack empty
      task_ = nullptr;
      ctx_ = stack_->top();
    }
  }
  // From inside the running task: back to whoever resumed it.
  void suspend() {
    running_ = false;
    void* fake = nullptr;
    fiber_detail::startSwitch(&fake, callerBottom_, callerSize_);
    sim_fiber_switch(&ctx_, caller_, this);  // this: suspended, not idle
    fiber_detail::finishSwitch(fake, &callerBottom_, &callerSize_);
    running_ = true;
    if (unwinding_) throwUnwind();
  }
  // Ends a suspended task (nothing on an idle fiber): its frames' destructors
  // run, or the frames are dropped when they hold nothing.
  void end();

  // It holds a stack, idle or not: start then takes none and cannot fail.
  bool hasStack() const { return ctx_ != nullptr; }
  // No task under way: the last one returned (or none was given yet).
  bool idle() const { return task_ == nullptr; }
  bool running() const { return running_; }
  // false while its frames are on the heap and a running fiber holds their stack.
  bool canResume() const { return !copy_ || !stack_->occupant || !stack_->occupant->running_; }
  // true while an ended fiber unwinds: a catch-all in a task must rethrow.
  bool unwinding() const { return unwinding_; }
  // The innermost running fiber, or nullptr on the main stack.
  static Fiber* current() { return current_; }

 private:
  friend class StackPool;
  struct Unwind {};  // thrown into a suspended fiber that is ended
  [[noreturn]] static void throwUnwind();
  static void entry(void* self);  // runs the task, on the stack sim_fiber_run gave it
  [[noreturn]] static void cannotResume();
  void begin();           // takes a stack
  void leaveStack();      // an idle fiber gives its stack up
  // Whether the suspended frames up to the task's own hold nothing to destroy.
  bool holdsNothing() const;
  void drop();

  static inline thread_local Fiber* current_ = nullptr;

  StackPool* pool_;
  Task task_ = nullptr;
  void* context_ = nullptr;
  StackPool::Stack* stack_ = nullptr;  // while a task is under way, or idle on it
  // The saved stack pointer while suspended or idle; nullptr: no stack.
  void* ctx_ = nullptr;
  void* caller_ = nullptr;  // whoever resumed it, while it runs
  // The suspended frames, from ctx_ to the stack's top, while they are on the heap.
  char* copy_ = nullptr;
  std::size_t copySize_ = 0;
  Fiber* outer_ = nullptr;  // the fiber that was current when this one was resumed
  bool running_ = false;
  bool unwinding_ = false;
  bool fresh_ = false;  // started, not yet resumed: the next resume runs it from the top
  // Sanitizer bookkeeping: the caller's stack, learnt at each switch in.
  const void* callerBottom_ = nullptr;
  std::size_t callerSize_ = 0;
};

}  // namespace sim
