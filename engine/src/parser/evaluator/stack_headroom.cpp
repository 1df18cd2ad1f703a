#include "parser/evaluator/stack_headroom.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace kiv {
namespace {

// Room kept free below the deepest evaluation frame, for the callees of a node (formatting,
// numeric routines, the C library).
constexpr uintptr_t kReserveBytes = 256 * 1024;

// The lowest usable stack address of the calling thread (the stack grows down), found once per
// thread; 0 when the system does not tell, which turns the check off.
uintptr_t find_stack_floor() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &base, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0 || base == nullptr) return 0;
  return reinterpret_cast<uintptr_t>(base) + kReserveBytes;
}

}  // namespace

bool stack_nearly_exhausted() {
  thread_local const uintptr_t floor = find_stack_floor();
  char probe = 0;
  auto here = reinterpret_cast<uintptr_t>(&probe);
  return floor != 0 && here < floor;
}

EvalError nested_too_deeply_to_evaluate() { return EvalError::message("Expression is nested too deeply"); }

}  // namespace kiv
