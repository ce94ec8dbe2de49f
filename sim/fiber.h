// One script call's own stack: a small class over Boost.Context's `fiber`.
//
// A fiber is a worker that runs one task at a time and is kept for the next:
// building a fiber costs a stack from the pool and a context; handing it a
// new task once the last one returned costs nothing more. `resume` runs the
// task until it returns or calls `suspend`; it may be called from the main
// stack or from inside another fiber (a callback that fires triggers starts
// their calls from its own).
//
//   sim::StackPool pool;
//   sim::Fiber f(pool);
//   f.start(&task, &context);  // task(&context) runs at the next resume
//   f.resume();                // runs to a suspend (or to the task's end)
//   f.resume();                // runs to the end; f.idle() is now true
//
// Destroying a fiber that is suspended unwinds its stack (destructors run).
// Under AddressSanitizer every switch is announced to the sanitizer.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <boost/context/fiber.hpp>
#include <boost/context/stack_context.hpp>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define SIM_ASAN 1
#endif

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

// Keeps released stacks for reuse. Must outlive every fiber built from it.
class StackPool {
 public:
  explicit StackPool(std::size_t stackSize = 256 * 1024, std::size_t keep = 256);
  ~StackPool();
  StackPool(const StackPool&) = delete;
  StackPool& operator=(const StackPool&) = delete;

  boost::context::stack_context allocate();
  void deallocate(boost::context::stack_context& stack) noexcept;
  std::size_t stackSize() const { return size_; }

 private:
  std::size_t size_;
  std::size_t keep_;
  std::vector<boost::context::stack_context> free_;
};

class Fiber {
 public:
  // A task must not let an exception escape, except the unwinding of a
  // destroyed fiber (see `unwinding`).
  using Task = void (*)(void* context);

  explicit Fiber(StackPool& pool);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Gives an idle fiber its next task, run from the next resume.
  void start(Task task, void* context);
  // Runs the task until it suspends or returns. Not on an idle fiber.
  // Inline, as suspend: every frame between a switch and the loop that
  // drives it costs a mispredicted return on the way back.
  void resume() {
    outer_ = current_;
    current_ = this;
    running_ = true;
    void* fake = nullptr;
    fiber_detail::startSwitch(&fake, static_cast<const char*>(stack_.sp) - stack_.size, stack_.size);
    self_ = std::move(self_).resume();
    fiber_detail::finishSwitch(fake, nullptr, nullptr);
    current_ = outer_;
  }
  // From inside the running task: back to whoever resumed it.
  void suspend() {
    running_ = false;
    void* fake = nullptr;
    fiber_detail::startSwitch(&fake, callerBottom_, callerSize_);
    caller_ = std::move(caller_).resume();
    fiber_detail::finishSwitch(fake, &callerBottom_, &callerSize_);
    running_ = true;
    if (unwinding_) throwUnwind();
  }
  // No task to run: the last one returned (or none was given yet).
  bool idle() const { return task_ == nullptr; }
  bool running() const { return running_; }
  // true while a destroyed fiber unwinds: a catch-all in a task must rethrow.
  bool unwinding() const { return unwinding_; }
  // The innermost running fiber, or nullptr on the main stack.
  static Fiber* current() { return current_; }

 private:
  struct Unwind {};  // thrown into a suspended fiber that is destroyed
  [[noreturn]] static void throwUnwind();

  static inline thread_local Fiber* current_ = nullptr;

  boost::context::fiber entry(boost::context::fiber&& caller);

  Task task_ = nullptr;
  void* context_ = nullptr;
  boost::context::fiber self_;    // this fiber while it is suspended
  boost::context::fiber caller_;  // who resumed it, while it runs
  boost::context::stack_context stack_{};
  Fiber* outer_ = nullptr;  // the fiber that was current when this one was resumed
  bool finished_ = false;   // the context has returned for good
  bool running_ = false;
  bool unwinding_ = false;
  // Sanitizer bookkeeping: the caller's stack, learnt at each switch in.
  const void* callerBottom_ = nullptr;
  std::size_t callerSize_ = 0;
};

}  // namespace sim
