#include "sim/fiber.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <unordered_map>

#if !defined(__x86_64__) || !defined(__ELF__)
#error "the stack switch and the reading of suspended frames are written for x86-64 ELF"
#endif

// The switch, and the start of a task on an empty stack: sim_fiber_run saves
// the caller as the switch does, moves to the stack's top and calls the
// task's entry there. A task that returns without a wait goes back by plain
// returns, each one predicted: its start and end cost no switch. One that
// waited went back to whoever resumed it, so at its end it returns to the
// context saved last (the switch saves there too), giving nullptr. Unwinders
// stop at the call: nothing lies above a task's first frame.
extern "C" void* sim_fiber_run(void** save, void* top, void (*entry)(void*), void* data) noexcept;
asm(R"(
  # The registers a call must keep (the System V ABI's), saved on the stack
  # left and taken back from the stack entered.
  .macro sim_push_kept
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  .endm
  .macro sim_pop_kept
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  .endm

  .text
  .p2align 4
  .globl sim_fiber_switch
  .hidden sim_fiber_switch
  .type sim_fiber_switch, @function
sim_fiber_switch:
  sim_push_kept
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  movq %rdx, %rax
  sim_pop_kept
  ret
  .size sim_fiber_switch, .-sim_fiber_switch

  .p2align 4
  .globl sim_fiber_run
  .hidden sim_fiber_run
  .type sim_fiber_run, @function
sim_fiber_run:
  .cfi_startproc
  .cfi_undefined rip
  sim_push_kept
  movq %rsp, (%rdi)
  movq %rdi, %rbx
  movq %rsi, %rsp
  xorl %ebp, %ebp
  movq %rcx, %rdi
  callq *%rdx
  movq (%rbx), %rsp
  xorl %eax, %eax
  sim_pop_kept
  ret
  .cfi_endproc
  .size sim_fiber_run, .-sim_fiber_run
)");

namespace sim {

namespace {

// ---- stacks -------------------------------------------------------------------------------

// Stacks of pools gone, kept on this thread for the next pool: a test or a
// scenario run builds many games one after another.
constexpr std::size_t kKeptStacks = 64;
thread_local bool keeping = true;  // false once this thread's store is gone

std::size_t pageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

struct KeptStacks {
  std::vector<char*> bases;
  std::vector<char*> mapped;  // every stack mapped on this thread and not unmapped
  ~KeptStacks() {
    keeping = false;
    for (char* b : bases) munmap(b - pageSize(), StackPool::kStackSize + pageSize());
  }
};
thread_local KeptStacks kept;

// A stack with a guard page below it, so running off its end faults.
char* mapStack() {
  if (keeping && !kept.bases.empty()) {
    char* b = kept.bases.back();
    kept.bases.pop_back();
    return b;
  }
  const std::size_t guard = pageSize();
  void* p = mmap(nullptr, StackPool::kStackSize + guard, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  if (mprotect(p, guard, PROT_NONE) != 0) {
    munmap(p, StackPool::kStackSize + guard);
    throw std::bad_alloc();
  }
  char* base = static_cast<char*>(p) + guard;
  if (keeping) {
    try {
      kept.mapped.push_back(base);
    } catch (...) {
      munmap(p, StackPool::kStackSize + guard);
      throw;
    }
  }
  return base;
}

void unmapStack(char* base) noexcept {
  if (keeping && kept.bases.size() < kKeptStacks) {
    try {
      kept.bases.push_back(base);
      return;
    } catch (...) {
    }
  }
  if (keeping) {
    auto it = std::find(kept.mapped.begin(), kept.mapped.end(), base);
    if (it != kept.mapped.end()) kept.mapped.erase(it);
  }
  munmap(base - pageSize(), StackPool::kStackSize + pageSize());
}

// A stack taken over by other frames: the sanitizer's marks of the frames
// that were there mean nothing now.
void forgetFrames([[maybe_unused]] char* base) {
#ifdef SIM_ASAN
  __asan_unpoison_memory_region(base, StackPool::kStackSize);
#endif
}

// ---- what a suspended task's frames hold ---------------------------------------------------
//
// Unwinding a suspended task costs a C++ throw: tens of thousands of
// instructions for the unwinder to read each frame's call frame information
// and ask its language-specific data, twice. Most suspended calls hold
// nothing that unwinding would run: no destructor is pending and no catch
// encloses the call each frame is in. That is read here from the same tables
// the unwinder reads, once per return address (then kept), by a walk over the
// saved return addresses: from the suspension up to the task's own frame.
// Anything this reader does not follow (an unusual rule, no tables, a
// personality of another language) counts as holding something, and the task
// is unwound.

struct EhBases {  // libgcc's dwarf_eh_bases
  void* tbase;
  void* dbase;
  void* func;
};

}  // namespace
}  // namespace sim

extern "C" const void* _Unwind_Find_FDE(void* pc, sim::EhBases* bases);
extern "C" int __gxx_personality_v0(...);

namespace sim {
namespace {

constexpr int kRbp = 6, kRsp = 7;

// What unwinding one frame needs, for the return address that resumes it.
struct FrameRule {
  bool known = false;    // rules this reader follows
  bool clean = false;    // no landing pad at the call: unwinding runs nothing here
  int cfaRegister = kRsp;  // the frame's canonical address: register + offset
  std::int64_t cfaOffset = 0;
  bool rbpSaved = false;  // the caller's rbp is saved at cfa + rbpOffset
  std::int64_t rbpOffset = 0;
  const void* function = nullptr;  // start of the function the address lies in
};

struct Reader {
  const std::uint8_t* p;
  bool ok = true;

  std::uint64_t uleb() {
    std::uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      const std::uint8_t b = *p++;
      if (shift < 64) v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) break;
    }
    return v;
  }
  std::int64_t sleb() {
    std::int64_t v = 0;
    int shift = 0;
    std::uint8_t b;
    do {
      b = *p++;
      if (shift < 64) v |= static_cast<std::int64_t>(b & 0x7f) << shift;
      shift += 7;
    } while (b & 0x80);
    if (shift < 64 && (b & 0x40)) v |= -(static_cast<std::int64_t>(1) << shift);
    return v;
  }
  template <class T>
  T fixed() {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
  }
  // A pointer in one of the encodings of exception tables.
  std::uint64_t encoded(std::uint8_t enc, const EhBases& bases) {
    if (enc == 0xff) return 0;  // omitted
    const std::uint8_t* at = p;
    std::uint64_t v = 0;
    switch (enc & 0x0f) {
      case 0x00: v = fixed<std::uint64_t>(); break;
      case 0x01: v = uleb(); break;
      case 0x02: v = fixed<std::uint16_t>(); break;
      case 0x03: v = fixed<std::uint32_t>(); break;
      case 0x04: v = fixed<std::uint64_t>(); break;
      case 0x09: v = static_cast<std::uint64_t>(sleb()); break;
      case 0x0a: v = static_cast<std::uint64_t>(static_cast<std::int64_t>(fixed<std::int16_t>())); break;
      case 0x0b: v = static_cast<std::uint64_t>(static_cast<std::int64_t>(fixed<std::int32_t>())); break;
      case 0x0c: v = fixed<std::uint64_t>(); break;
      default: ok = false; return 0;
    }
    switch (enc & 0x70) {
      case 0x00: break;
      case 0x10: v += reinterpret_cast<std::uintptr_t>(at); break;
      case 0x20: v += reinterpret_cast<std::uintptr_t>(bases.tbase); break;
      case 0x30: v += reinterpret_cast<std::uintptr_t>(bases.dbase); break;
      case 0x40: v += reinterpret_cast<std::uintptr_t>(bases.func); break;
      default: ok = false; return 0;
    }
    if (enc & 0x80) std::memcpy(&v, reinterpret_cast<const void*>(v), sizeof v);  // indirect
    return v;
  }
};

// The row of the call frame table that holds at `pc`: only the canonical
// frame address and rbp, the registers a walk over saved return addresses
// needs. Anything else that would change them is not followed.
struct Row {
  int cfaRegister = kRsp;
  std::int64_t cfaOffset = 0;
  bool rbpSaved = false;
  std::int64_t rbpOffset = 0;
};

bool runCfa(Reader r, const std::uint8_t* end, std::uint64_t loc, std::uint64_t pc, std::uint64_t codeAlign,
            std::int64_t dataAlign, Row& row, const Row& initial, const EhBases& bases, std::uint8_t fdeEnc) {
  std::vector<Row> remembered;
  auto rbpRule = [&](std::uint64_t reg, std::int64_t offset) {
    if (reg == kRbp) {
      row.rbpSaved = true;
      row.rbpOffset = offset;
    }
  };
  auto restoreReg = [&](std::uint64_t reg) {
    if (reg == kRbp) {
      row.rbpSaved = initial.rbpSaved;
      row.rbpOffset = initial.rbpOffset;
    }
  };
  while (r.p < end && r.ok) {
    const std::uint8_t op = *r.p++;
    const std::uint8_t low = op & 0x3f;
    std::uint64_t advance = 0;
    switch (op & 0xc0) {
      case 0x40: advance = low * codeAlign; break;
      case 0x80: rbpRule(low, static_cast<std::int64_t>(r.uleb()) * dataAlign); continue;
      case 0xc0: restoreReg(low); continue;
      default: break;
    }
    if (!advance) {
      switch (op) {
        case 0x00: continue;  // nop
        case 0x01: {          // set_loc
          const std::uint64_t to = r.encoded(fdeEnc, bases);
          if (to > pc) return r.ok;
          loc = to;
          continue;
        }
        case 0x02: advance = r.fixed<std::uint8_t>() * codeAlign; break;
        case 0x03: advance = r.fixed<std::uint16_t>() * codeAlign; break;
        case 0x04: advance = r.fixed<std::uint32_t>() * codeAlign; break;
        case 0x05: {  // offset_extended
          const std::uint64_t reg = r.uleb();
          rbpRule(reg, static_cast<std::int64_t>(r.uleb()) * dataAlign);
          continue;
        }
        case 0x06: restoreReg(r.uleb()); continue;  // restore_extended
        case 0x07:                                   // undefined
        case 0x08: {                                 // same_value
          const std::uint64_t reg = r.uleb();
          if (reg == kRbp) row.rbpSaved = false;
          continue;
        }
        case 0x09: {  // register: rbp kept in another register is not followed
          const std::uint64_t reg = r.uleb();
          r.uleb();
          if (reg == kRbp) return false;
          continue;
        }
        case 0x0a: remembered.push_back(row); continue;
        case 0x0b:
          if (remembered.empty()) return false;
          row = remembered.back();
          remembered.pop_back();
          continue;
        case 0x0c:  // def_cfa
          row.cfaRegister = static_cast<int>(r.uleb());
          row.cfaOffset = static_cast<std::int64_t>(r.uleb());
          continue;
        case 0x0d: row.cfaRegister = static_cast<int>(r.uleb()); continue;
        case 0x0e: row.cfaOffset = static_cast<std::int64_t>(r.uleb()); continue;
        case 0x10:    // expression
        case 0x16: {  // val_expression
          const std::uint64_t reg = r.uleb();
          const std::uint64_t size = r.uleb();
          if (reg == kRbp) return false;
          r.p += size;
          continue;
        }
        case 0x11: {  // offset_extended_sf
          const std::uint64_t reg = r.uleb();
          rbpRule(reg, r.sleb() * dataAlign);
          continue;
        }
        case 0x12:  // def_cfa_sf
          row.cfaRegister = static_cast<int>(r.uleb());
          row.cfaOffset = r.sleb() * dataAlign;
          continue;
        case 0x13: row.cfaOffset = r.sleb() * dataAlign; continue;  // def_cfa_offset_sf
        case 0x14:                                                  // val_offset
        case 0x15: {                                                // val_offset_sf
          const std::uint64_t reg = r.uleb();
          if (op == 0x14) {
            r.uleb();
          } else {
            r.sleb();
          }
          if (reg == kRbp) return false;
          continue;
        }
        case 0x2e: r.uleb(); continue;  // GNU_args_size
        case 0x2f: {                    // GNU_negative_offset_extended
          const std::uint64_t reg = r.uleb();
          rbpRule(reg, -static_cast<std::int64_t>(r.uleb()) * dataAlign);
          continue;
        }
        default: return false;  // def_cfa_expression and anything unknown
      }
    }
    if (loc + advance > pc) return r.ok;
    loc += advance;
  }
  return r.ok;
}

// Whether the call at `ip` (a return address less one) lies in a region with
// a landing pad, by the table gcc's C++ personality reads.
bool callIsClean(const std::uint8_t* lsda, const EhBases& bases, std::uint64_t ip) {
  Reader r{lsda};
  const std::uint8_t lpStartEnc = *r.p++;
  if (lpStartEnc != 0xff) r.encoded(lpStartEnc, bases);
  const std::uint8_t typeEnc = *r.p++;
  if (typeEnc != 0xff) r.uleb();
  const std::uint8_t siteEnc = *r.p++;
  if (siteEnc & 0x70) return false;
  const std::uint64_t length = r.uleb();
  const std::uint8_t* end = r.p + length;
  const std::uint64_t offset = ip - reinterpret_cast<std::uintptr_t>(bases.func);
  while (r.p < end && r.ok) {
    const std::uint64_t start = r.encoded(siteEnc, bases);
    const std::uint64_t size = r.encoded(siteEnc, bases);
    const std::uint64_t pad = r.encoded(siteEnc, bases);
    r.uleb();  // action
    if (offset < start) break;
    if (offset < start + size) return r.ok && pad == 0;
  }
  return false;  // no entry: the unwinder would terminate; let it
}

FrameRule readRule(std::uintptr_t returnAddress) {
  FrameRule rule;
  const std::uint64_t pc = returnAddress - 1;  // inside the call
  EhBases bases{};
  const auto* fde = static_cast<const std::uint8_t*>(_Unwind_Find_FDE(reinterpret_cast<void*>(pc), &bases));
  if (!fde) return rule;
  Reader r{fde};
  const std::uint32_t fdeLength = r.fixed<std::uint32_t>();
  if (fdeLength == 0 || fdeLength == 0xffffffffu) return rule;
  const std::uint8_t* fdeEnd = fde + 4 + fdeLength;
  const std::uint8_t* cieField = r.p;
  const std::uint32_t ciePointer = r.fixed<std::uint32_t>();
  const std::uint8_t* cie = cieField - ciePointer;

  Reader c{cie};
  const std::uint32_t cieLength = c.fixed<std::uint32_t>();
  if (cieLength == 0 || cieLength == 0xffffffffu) return rule;
  const std::uint8_t* cieEnd = cie + 4 + cieLength;
  if (c.fixed<std::uint32_t>() != 0) return rule;  // not a CIE
  const std::uint8_t version = *c.p++;
  if (version != 1 && version != 3) return rule;
  const char* augmentation = reinterpret_cast<const char*>(c.p);
  c.p += std::strlen(augmentation) + 1;
  const std::uint64_t codeAlign = c.uleb();
  const std::int64_t dataAlign = c.sleb();
  if (version == 1) {
    ++c.p;
  } else {
    c.uleb();
  }
  std::uint8_t fdeEnc = 0, lsdaEnc = 0xff;
  bool cxx = true;
  if (augmentation[0] == 'z') {
    const std::uint64_t size = c.uleb();
    const std::uint8_t* data = c.p;
    for (const char* a = augmentation + 1; *a; ++a) {
      switch (*a) {
        case 'P': {
          const std::uint8_t enc = *c.p++;
          const std::uint64_t personality = c.encoded(enc, bases);
          cxx = personality == reinterpret_cast<std::uintptr_t>(&__gxx_personality_v0);
          break;
        }
        case 'L': lsdaEnc = *c.p++; break;
        case 'R': fdeEnc = *c.p++; break;
        default: return rule;  // a signal frame or anything else unusual
      }
    }
    c.p = data + size;
  } else if (augmentation[0] != '\0') {
    return rule;
  }
  if (!c.ok) return rule;

  const std::uint64_t begin = r.encoded(fdeEnc, bases);
  const std::uint64_t range = r.encoded(fdeEnc & 0x0f, bases);
  if (!r.ok || pc < begin || pc >= begin + range) return rule;
  const std::uint8_t* lsda = nullptr;
  if (augmentation[0] == 'z') {
    const std::uint64_t size = r.uleb();
    const std::uint8_t* data = r.p;
    if (lsdaEnc != 0xff) lsda = reinterpret_cast<const std::uint8_t*>(r.encoded(lsdaEnc, bases));
    r.p = data + size;
  }
  if (!r.ok) return rule;

  Row initial;
  if (!runCfa(c, cieEnd, begin, ~std::uint64_t{0}, codeAlign, dataAlign, initial, initial, bases, fdeEnc))
    return rule;
  Row row = initial;
  if (!runCfa(r, fdeEnd, begin, pc, codeAlign, dataAlign, row, initial, bases, fdeEnc)) return rule;
  if (row.cfaRegister != kRsp && row.cfaRegister != kRbp) return rule;

  rule.cfaRegister = row.cfaRegister;
  rule.cfaOffset = row.cfaOffset;
  rule.rbpSaved = row.rbpSaved;
  rule.rbpOffset = row.rbpOffset;
  rule.function = bases.func;
  if (!lsda) {
    rule.clean = true;
  } else {
    rule.clean = cxx && callIsClean(lsda, bases, pc);
  }
  rule.known = true;
  return rule;
}

const FrameRule& ruleFor(std::uintptr_t returnAddress) {
  thread_local std::unordered_map<std::uintptr_t, FrameRule> rules;
  auto it = rules.find(returnAddress);
  if (it == rules.end()) it = rules.emplace(returnAddress, readRule(returnAddress)).first;
  return it->second;
}

// The suspended frames, [low, high) of the stack, read where they lie now
// (the sanitizer's marks on a stack are not about these words).
struct Frames {
  std::uintptr_t low, high;
  const char* at;  // the byte at `low`
  __attribute__((no_sanitize("address"))) bool read(std::uintptr_t address, std::uintptr_t& out) const {
    if (address < low || address + sizeof out > high || (address & 7)) return false;
    out = *reinterpret_cast<const std::uintptr_t*>(at + (address - low));
    return true;
  }
};

// A stack saved by sim_fiber_switch: r15, r14, r13, r12, rbx, rbp, then the
// return address of the switch; past it, the stack pointer once it returns.
constexpr std::uintptr_t kSavedRbp = 40, kSavedReturn = 48, kContextSize = 56;

}  // namespace

// ---- the pool -----------------------------------------------------------------------------

std::size_t StackPool::residentStackBytes() {
  const std::size_t page = pageSize();
  std::vector<unsigned char> in(kStackSize / page);
  std::size_t bytes = 0;
  for (char* base : kept.mapped) {
    if (mincore(base, kStackSize, in.data()) != 0) continue;
    for (unsigned char c : in) bytes += (c & 1) ? page : 0;
  }
  return bytes;
}

StackPool::StackPool(std::size_t resident) : resident_(std::max<std::size_t>(resident, 1)) {}

StackPool::~StackPool() {
  for (Stack* s : stacks_) {
    unmapStack(s->base);
    delete s;
  }
}

StackPool::Stack* StackPool::victim() {
  // An idle fiber first: it gives its stack up for nothing.
  Stack* suspended = nullptr;
  for (std::size_t n = 0; n < stacks_.size(); ++n) {
    Stack* s = stacks_[hand_];
    hand_ = (hand_ + 1) % stacks_.size();
    Fiber* f = s->occupant;
    if (!f || f->running_) continue;
    if (f->idle()) return s;
    if (!suspended) suspended = s;
  }
  return suspended;  // nullptr: every stack runs a fiber
}

StackPool::Stack* StackPool::acquire(Fiber& fiber) {
  Stack* s = nullptr;
  if (!free_.empty()) {
    s = free_.back();
    free_.pop_back();
  } else if (stacks_.size() >= resident_ && (s = victim()) != nullptr) {
    Fiber& occupant = *s->occupant;
    if (occupant.idle()) {
      occupant.leaveStack();
    } else {
      evict(occupant);
    }
  } else {
    stacks_.reserve(stacks_.size() + 1);
    free_.reserve(stacks_.size() + 1);
    auto owned = std::make_unique<Stack>();
    owned->base = mapStack();
    s = owned.release();
    stacks_.push_back(s);
  }
  if (s->occupant != nullptr || !s->base) std::terminate();
  forgetFrames(s->base);
  s->occupant = &fiber;
  return s;
}

void StackPool::release(Stack& stack) {
  stack.occupant = nullptr;
  free_.push_back(&stack);  // room reserved when the stack was made
}

void StackPool::evict(Fiber& fiber) {
  Stack& home = *fiber.stack_;
  const char* low = static_cast<const char*>(fiber.ctx_);
  const std::size_t size = static_cast<std::size_t>(home.top() - low);
  char* copy = static_cast<char*>(::operator new(size));
  forgetFrames(home.base);
  std::memcpy(copy, low, size);
  fiber.copy_ = copy;
  fiber.copySize_ = size;
  home.occupant = nullptr;
  ++counts_.evicted;
}

bool StackPool::restore(Fiber& fiber) {
  Stack& home = *fiber.stack_;
  if (Fiber* occupant = home.occupant) {
    if (occupant->running_) return false;
    if (occupant->idle()) {
      occupant->leaveStack();
      free_.pop_back();  // the stack leaveStack just gave back
    } else {
      evict(*occupant);
    }
  } else {
    free_.erase(std::find(free_.begin(), free_.end(), &home));
  }
  forgetFrames(home.base);
  std::memcpy(home.top() - fiber.copySize_, fiber.copy_, fiber.copySize_);
  ::operator delete(fiber.copy_);
  fiber.copy_ = nullptr;
  fiber.copySize_ = 0;
  home.occupant = &fiber;
  ++counts_.restored;
  return true;
}

// ---- the fiber ----------------------------------------------------------------------------

Fiber::~Fiber() {
  if (running_) std::terminate();  // destroyed from inside its own task
  if (!idle()) end();
  if (ctx_) leaveStack();
}

void Fiber::begin() {
  stack_ = pool_->acquire(*this);
  ctx_ = stack_->top();  // a stack with no frames on it
}

void Fiber::leaveStack() {
  // Idle: no frames lie on the stack.
  pool_->release(*stack_);
  stack_ = nullptr;
  ctx_ = nullptr;
}

void Fiber::cannotResume() {
  // Its frames' stack is held by a running fiber: the scheduler resumes calls
  // only from outside every call, so this is never.
  std::terminate();
}

void Fiber::entry(void* fiber) {
  Fiber* self = static_cast<Fiber*>(fiber);
  fiber_detail::finishSwitch(nullptr, &self->callerBottom_, &self->callerSize_);
  try {
    self->task_(self->context_);
  } catch (const Unwind&) {
  }
  self->running_ = false;
  self->unwinding_ = false;
  // The task is over: its frames (and the sanitizer's fake ones) are gone.
  fiber_detail::startSwitch(nullptr, self->callerBottom_, self->callerSize_);
}

void Fiber::throwUnwind() { throw Unwind{}; }

__attribute__((no_sanitize("address"))) bool Fiber::holdsNothing() const {
  const auto low = reinterpret_cast<std::uintptr_t>(ctx_);
  const auto high = reinterpret_cast<std::uintptr_t>(stack_->top());
  const Frames frames{low, high, copy_ ? copy_ : static_cast<const char*>(ctx_)};
  std::uintptr_t ip = 0, rbp = 0;
  if (!frames.read(low + kSavedReturn, ip) || !frames.read(low + kSavedRbp, rbp)) return false;
  std::uintptr_t rsp = low + kContextSize;
  const void* const entryFunction = reinterpret_cast<const void*>(&Fiber::entry);
  const void* const task = reinterpret_cast<const void*>(task_);
  const FrameRule* rule = &ruleFor(ip);
  for (int depth = 0; depth < 256; ++depth) {
    if (!rule->known || rule->function == entryFunction) return false;
    const std::uintptr_t cfa =
        (rule->cfaRegister == kRsp ? rsp : rbp) + static_cast<std::uintptr_t>(rule->cfaOffset);
    if (cfa <= rsp) return false;
    if (rule->rbpSaved && !frames.read(cfa + static_cast<std::uintptr_t>(rule->rbpOffset), rbp)) return false;
    if (!frames.read(cfa - 8, ip)) return false;
    rsp = cfa;
    const FrameRule* caller = &ruleFor(ip);
    // The frame entry called: the task's own holds nothing by contract; any
    // other (the task went on into it by a tail call) is read as the rest.
    if (caller->known && caller->function == entryFunction) return rule->function == task || rule->clean;
    if (!rule->clean) return false;
    rule = caller;
  }
  return false;
}

void Fiber::drop() {
  if (copy_) {
    ::operator delete(copy_);
    copy_ = nullptr;
    copySize_ = 0;
    stack_ = nullptr;  // the stack serves another fiber, or waits in the pool
    ctx_ = nullptr;
  } else {
    leaveStack();
  }
  task_ = nullptr;
  ++pool_->counts_.dropped;
}

void Fiber::end() {
  if (idle() || running_) return;
  if (holdsNothing()) {
    drop();
    return;
  }
  ++pool_->counts_.unwound;
  unwinding_ = true;
  resume();
}

}  // namespace sim
