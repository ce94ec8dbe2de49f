#include "sim/fiber.h"

#include <boost/context/protected_fixedsize_stack.hpp>
#include <memory>
#include <utility>

namespace sim {

namespace {

// Hands boost the stack we already took from the pool, and gives it back there.
struct PooledStack {
  StackPool* pool;
  boost::context::stack_context stack;
  boost::context::stack_context allocate() { return stack; }
  void deallocate(boost::context::stack_context& s) noexcept { pool->deallocate(s); }
};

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

boost::context::fiber Fiber::entry(boost::context::fiber&& caller) {
  caller_ = std::move(caller);
  fiber_detail::finishSwitch(nullptr, &callerBottom_, &callerSize_);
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
  fiber_detail::startSwitch(nullptr, callerBottom_, callerSize_);  // this stack is done
  return std::move(caller_);
}

void Fiber::throwUnwind() { throw Unwind{}; }

}  // namespace sim
