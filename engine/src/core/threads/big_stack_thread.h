#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kiv {

// Deep recursion (evaluating, copying or releasing deep trees) needs more stack than a thread gets
// by default, and std::thread cannot ask for more.

// Runs `work` on a new thread with a stack of `stack_bytes` (and the thread name `name`, when
// given, cut to the 15 bytes the system keeps) and waits for it. An exception thrown by `work` is
// thrown again here. Returns false, without having run `work`, when no such thread can be started;
// the caller then decides whether to run it on its own stack.
bool run_with_stack(size_t stack_bytes, const std::function<void()>& work, const char* name = nullptr);

// The lowest usable address of the calling thread's stack (the stack grows down towards it); 0
// when the system does not tell.
uintptr_t thread_stack_floor();

}  // namespace kiv
