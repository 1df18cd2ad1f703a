#include "kiv/engine/evaluator/runtime/stack_headroom.h"

#include <cstddef>
#include <cstdint>

#include "kiv/engine/core/threads/big_stack_thread.h"

namespace kiv {
namespace {

// Room kept free below the deepest evaluation frame, for the callees of a node (formatting,
// numeric routines, the C library).
constexpr uintptr_t kReserveBytes = 256 * 1024;

// The lowest address the evaluation may reach, found once per thread; 0 (no check) when the
// system does not tell where the stack ends.
uintptr_t find_stack_floor() {
  const uintptr_t base = thread_stack_floor();
  return base == 0 ? 0 : base + kReserveBytes;
}

// Marks a thread that has not yet looked up its floor (no real floor lies at the top of memory).
constexpr uintptr_t kNotLookedUp = UINTPTR_MAX;

}  // namespace

bool stack_nearly_exhausted() {
  // Constant-initialised and filled in on the thread's first check, so that the many later checks
  // read it without the guard of a dynamically initialised thread-local.
  thread_local uintptr_t floor = kNotLookedUp;
  if (floor == kNotLookedUp) floor = find_stack_floor();
  char probe = 0;
  auto here = reinterpret_cast<uintptr_t>(&probe);
  return floor != 0 && here < floor;
}

EvalError nested_too_deeply_to_evaluate() {
  return EvalError::message("Expression is nested too deeply");
}

}  // namespace kiv
