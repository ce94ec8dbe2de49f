// Fibers on a pool of few stacks: suspended frames moved to the heap and back
// intact, and suspended tasks ended by unwinding them or, when their frames
// hold nothing to destroy, by dropping them.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sim/fiber.h"

namespace {

using sim::Fiber;
using sim::StackPool;

// ---- frames moved off their stacks ----------------------------------------------------------

struct Keeper {
  int id = 0;
  int rounds = 0;
  std::vector<std::string>* seen = nullptr;
};

// A frame that points into itself across suspensions: it is only right if it
// comes back to the very addresses it left.
[[gnu::noinline]] void keep(Keeper& k) {
  std::array<int, 200> local;
  local.fill(k.id);
  int* inside = &local[150];
  for (int r = 0; r < k.rounds; ++r) {
    Fiber::current()->suspend();
    long sum = 0;
    for (int v : local) sum += v;
    k.seen->push_back(std::to_string(k.id) + ":" + std::to_string(*inside) + ":" +
                      std::to_string(sum / static_cast<long>(local.size())));
  }
}
void keeperTask(void* context) { keep(*static_cast<Keeper*>(context)); }

TEST(Fibers, FramesMovedOffTheirStacksComeBackIntactInAnyOrder) {
  StackPool pool(2);
  const StackPool::Counts before = StackPool::counts();
  std::vector<std::string> seen;
  std::vector<Keeper> keepers(8);
  std::vector<std::unique_ptr<Fiber>> fibers;
  for (int i = 0; i < 8; ++i) {
    keepers[i] = {i + 1, 2, &seen};
    fibers.push_back(std::make_unique<Fiber>(pool));
    fibers[i]->start(&keeperTask, &keepers[i]);
    fibers[i]->resume();  // to its first suspension
  }
  EXPECT_EQ(pool.stacks(), 2u);  // eight suspended tasks on two stacks
  for (int round = 0; round < 2; ++round) {
    for (int i = 7; i >= 0; --i) {  // last in first, then the same again
      ASSERT_TRUE(fibers[i]->canResume());
      fibers[i]->resume();
    }
  }
  std::vector<std::string> expected;
  for (int round = 0; round < 2; ++round)
    for (int id = 8; id >= 1; --id) expected.push_back(std::to_string(id) + ":" + std::to_string(id) + ":" + std::to_string(id));
  EXPECT_EQ(seen, expected);
  for (const auto& f : fibers) EXPECT_TRUE(f->idle());
  EXPECT_GT(StackPool::counts().evicted, before.evicted);
  EXPECT_GT(StackPool::counts().restored, before.restored);
  EXPECT_EQ(pool.stacks(), 2u);
}

// ---- ending suspended tasks ----------------------------------------------------------------

int destroyed = 0, caught = 0, ranOn = 0;

struct Guard {
  ~Guard() { ++destroyed; }
};

[[gnu::noinline]] void holdsNothing() {
  int counter = 3;
  Fiber::current()->suspend();
  ranOn += counter;  // never, once ended
}
[[gnu::noinline]] void holdsAString() {
  std::string text(100, 'x');  // memory that only its destructor gives back
  Guard guard;
  Fiber::current()->suspend();
  ranOn += static_cast<int>(text.size());
}
[[gnu::noinline]] void catchesAll() {
  try {
    Fiber::current()->suspend();
    ++ranOn;
  } catch (...) {
    ++caught;  // the handler runs while the task is ended, and rethrows
    throw;
  }
}

struct EndCase {
  const char* name;
  void (*body)();
  bool movedToHeap;  // another task took the stack before the end
  bool dropped;      // ended without being unwound
  int destroyed, caught;
};
[[maybe_unused]] void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class EndingASuspendedTask : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndingASuspendedTask, RunsWhatUnwindingWouldRunAndNothingMore) {
  const EndCase& c = GetParam();
  destroyed = caught = ranOn = 0;
  StackPool pool(1);
  const StackPool::Counts before = StackPool::counts();
  auto task = [](void* body) { reinterpret_cast<void (*)()>(body)(); };
  {
    Fiber fiber(pool);
    fiber.start(task, reinterpret_cast<void*>(c.body));
    fiber.resume();
    ASSERT_FALSE(fiber.idle());
    Fiber other(pool);  // another task, suspended too
    if (c.movedToHeap) {
      other.start(task, reinterpret_cast<void*>(&holdsNothing));
      other.resume();
      EXPECT_EQ(StackPool::counts().evicted, before.evicted + 1);
    }
    fiber.end();
    EXPECT_TRUE(fiber.idle());
  }
  EXPECT_EQ(ranOn, 0);
  EXPECT_EQ(destroyed, c.destroyed);
  EXPECT_EQ(caught, c.caught);
  const StackPool::Counts& after = StackPool::counts();
  const std::uint64_t others = c.movedToHeap ? 1 : 0;  // `other` holds nothing
  EXPECT_EQ(after.dropped - before.dropped, (c.dropped ? 1u : 0u) + others);
  EXPECT_EQ(after.unwound - before.unwound, c.dropped ? 0u : 1u);
  EXPECT_EQ(pool.stacks(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EndingASuspendedTask,
    ::testing::Values(EndCase{"HoldsNothing", &holdsNothing, false, true, 0, 0},
                      EndCase{"HoldsAString", &holdsAString, false, false, 1, 0},
                      EndCase{"CatchesAll", &catchesAll, false, false, 0, 1},
                      EndCase{"HoldsNothingOnTheHeap", &holdsNothing, true, true, 0, 0},
                      EndCase{"HoldsAStringOnTheHeap", &holdsAString, true, false, 1, 0},
                      EndCase{"CatchesAllOnTheHeap", &catchesAll, true, false, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fibers, AStackHeldByARunningFiberIsNotTakenForAnother) {
  // Nested tasks hold their stacks while they run, even past the pool's bound.
  StackPool pool(1);
  struct Nest {
    StackPool* pool;
    int depth;
    int* deepest;
  };
  static void (*task)(void*) = [](void* context) {
    Nest& n = *static_cast<Nest*>(context);
    *n.deepest = std::max(*n.deepest, n.depth);
    if (n.depth == 4) return;
    Nest inner{n.pool, n.depth + 1, n.deepest};
    Fiber f(*n.pool);
    f.start(task, &inner);
    f.resume();
  };
  int deepest = 0;
  Nest outer{&pool, 1, &deepest};
  Fiber f(pool);
  f.start(task, &outer);
  f.resume();
  EXPECT_TRUE(f.idle());
  EXPECT_EQ(deepest, 4);
  EXPECT_EQ(pool.stacks(), 4u);
}

}  // namespace

// ---- where a task ends ----------------------------------------------------------------------

TEST(Fibers, ATaskEndsInWhoeverResumedItLast) {
  // A task started on the main stack, suspended, then resumed from inside
  // another fiber's task: its end goes back into that task, which goes on.
  StackPool pool;
  std::vector<std::string> steps;
  struct Ctx {
    std::vector<std::string>* steps;
    Fiber* waiter;
  };
  static void (*waiter)(void*) = [](void* c) {
    auto& ctx = *static_cast<Ctx*>(c);
    ctx.steps->push_back("waiter starts");
    Fiber::current()->suspend();
    ctx.steps->push_back("waiter ends");
  };
  static void (*waker)(void*) = [](void* c) {
    auto& ctx = *static_cast<Ctx*>(c);
    ctx.steps->push_back("waker resumes the waiter");
    ctx.waiter->resume();
    ctx.steps->push_back(ctx.waiter->idle() ? "waker goes on, the waiter idle" : "waiter not over");
  };
  Fiber a(pool), b(pool);
  Ctx ctx{&steps, &a};
  a.start(waiter, &ctx);
  a.resume();
  b.start(waker, &ctx);
  b.resume();
  EXPECT_TRUE(b.idle());
  EXPECT_EQ(Fiber::current(), nullptr);
  EXPECT_EQ(steps, (std::vector<std::string>{"waiter starts", "waker resumes the waiter", "waiter ends",
                                             "waker goes on, the waiter idle"}));
  // Each fiber keeps its stack, and the next task starts from its top again,
  // whichever way the last one ended: the same again with the roles swapped.
  const std::size_t stacks = pool.stacks();
  for (int round = 0; round < 3; ++round) {
    Fiber& w = round % 2 ? a : b;
    Fiber& k = round % 2 ? b : a;
    ctx.waiter = &w;
    w.start(waiter, &ctx);
    w.resume();
    k.start(waker, &ctx);
    k.resume();
    EXPECT_TRUE(w.idle());
    EXPECT_TRUE(k.idle());
  }
  EXPECT_EQ(steps.size(), 4u * 4);
  EXPECT_EQ(steps.back(), "waker goes on, the waiter idle");
  EXPECT_EQ(pool.stacks(), stacks);
}
