#pragma once

#include <atomic>
#include <stdexcept>
#include <string>

namespace kiv {

// Runs on the raising thread as each EnginePanic is made. Null until the bridge's start-up call
// installs one that records a stack trace for the panic report.
using EnginePanicHook = void (*)();
inline std::atomic<EnginePanicHook> engine_panic_hook{nullptr};

// A broken invariant inside the engine. It ends the current engine call; the bridge's call entry
// catches it and answers with the panic status and this text. Never thrown for bad user input:
// that is an EvalError.
class EnginePanic : public std::runtime_error {
 public:
  explicit EnginePanic(const std::string& what) : std::runtime_error(what) {
    if (EnginePanicHook hook = engine_panic_hook.load(std::memory_order_acquire)) hook();
  }
};

}  // namespace kiv
