#include "sim/fiber.h"

#include <boost/context/protected_fixedsize_stack.hpp>
#include <memory>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define SIM_ASAN 1
#endif

namespace sim {

namespace {

thread_local Fiber* currentFiber = nullptr;

// Hands boost the stack we already took from the pool, and gives it back there.
struct PooledStack {
  StackPool* pool;
  boost::context::stack_context stack;
  boost::context::stack_context allocate() { return stack; }
  void deallocate(boost::context::stack_context& s) noexcept { pool->deallocate(s); }
};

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

}  // namespace

StackPool::StackPool(std::size_t stackSize, std::size_t keep) : size_(stackSize), keep_(keep) {}

StackPool::~StackPool() {
  boost::context::protected_fixedsize_stack alloc(size_);
  for (auto& s : free_) alloc.deallocate(s);
}

boost::context::stack_context StackPool::allocate() {
  if (!free_.empty()) {
    auto s = free_.back();
    free_.pop_back();
    return s;
  }
  return boost::context::protected_fixedsize_stack(size_).allocate();
}

void StackPool::deallocate(boost::context::stack_context& stack) noexcept {
  if (free_.size() < keep_) {
    try {
      free_.push_back(stack);
      return;
    } catch (...) {
    }
  }
  boost::context::protected_fixedsize_stack(size_).deallocate(stack);
}

Fiber::Fiber(StackPool& pool) {
  stack_ = pool.allocate();
  self_ = boost::context::fiber(
      std::allocator_arg, PooledStack{&pool, stack_},
      [this](boost::context::fiber&& caller) { return entry(std::move(caller)); });
}

Fiber::~Fiber() {
  if (self_ && !finished_ && !running_) {
    // Unwind the suspended stack ourselves, so the switch is announced like any other.
    unwinding_ = true;
    resume();
  }
}

void Fiber::start(Task task, void* context) {
  task_ = task;
  context_ = context;
}

Fiber* Fiber::current() { return currentFiber; }

boost::context::fiber Fiber::entry(boost::context::fiber&& caller) {
  caller_ = std::move(caller);
  finishSwitch(nullptr, &callerBottom_, &callerSize_);
  try {
    // One task per round; between tasks the fiber waits, idle, for the next.
    while (!unwinding_) {
      task_(context_);
      task_ = nullptr;
      suspend();
    }
  } catch (const boost::context::detail::forced_unwind&) {
    throw;  // boost's own unwinding must reach its frame
  } catch (const Unwind&) {
  }
  finished_ = true;
  running_ = false;
  startSwitch(nullptr, callerBottom_, callerSize_);  // this stack is done
  return std::move(caller_);
}

void Fiber::resume() {
  outer_ = currentFiber;
  currentFiber = this;
  running_ = true;
  void* fake = nullptr;
  const void* bottom = static_cast<const char*>(stack_.sp) - stack_.size;
  startSwitch(&fake, bottom, stack_.size);
  self_ = std::move(self_).resume();
  finishSwitch(fake, nullptr, nullptr);
  currentFiber = outer_;
}

void Fiber::suspend() {
  running_ = false;
  void* fake = nullptr;
  startSwitch(&fake, callerBottom_, callerSize_);
  caller_ = std::move(caller_).resume();
  finishSwitch(fake, &callerBottom_, &callerSize_);
  running_ = true;
  if (unwinding_) throw Unwind{};
}

}  // namespace sim
