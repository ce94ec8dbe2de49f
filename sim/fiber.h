// One script call's own stack: a small class over Boost.Context's `fiber`.
//
// `resume` runs the fiber until its body returns or calls `suspend`; it may be
// called from the main stack or from inside another fiber (a callback that
// fires triggers starts their fibers from its own). Stacks come from a pool
// of guard-paged stacks, so a call costs no mmap once the pool is warm.
//
//   sim::Fiber f(pool, [&] { ...; sim::Fiber::current()->suspend(); ... });
//   f.resume();   // runs to the suspend
//   f.resume();   // runs to the end; f.finished() is now true
//
// Destroying a fiber that is suspended unwinds its stack (destructors run).
// Under AddressSanitizer every switch is announced to the sanitizer.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <boost/context/fiber.hpp>
#include <boost/context/stack_context.hpp>

namespace sim {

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
  Fiber(StackPool& pool, std::function<void()> body);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the fiber until it suspends or ends. Not on a finished fiber.
  void resume();
  // From inside the running fiber: back to whoever resumed it.
  void suspend();
  bool finished() const { return finished_; }
  bool running() const { return running_; }
  // true while a destroyed fiber unwinds: a catch-all in the body must rethrow.
  bool unwinding() const { return unwinding_; }
  // The innermost running fiber, or nullptr on the main stack.
  static Fiber* current();

 private:
  struct Unwind {};  // thrown into a suspended fiber that is destroyed

  boost::context::fiber entry(boost::context::fiber&& caller);

  std::function<void()> body_;
  boost::context::fiber self_;    // this fiber while it is suspended
  boost::context::fiber caller_;  // who resumed it, while it runs
  boost::context::stack_context stack_{};
  Fiber* outer_ = nullptr;  // the fiber that was current when this one was resumed
  bool finished_ = false;
  bool running_ = false;
  bool unwinding_ = false;
  // Sanitizer bookkeeping: the caller's stack, learnt at each switch in.
  const void* callerBottom_ = nullptr;
  std::size_t callerSize_ = 0;
};

}  // namespace sim
