#include "kiv/engine/state/panic_trace.h"

#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr int kMaxFrames = 64;

thread_local std::optional<std::string> trace_slot;
std::atomic<EnginePanicHook> previous_hook{nullptr};

bool capture_disabled() {
  const char* setting = std::getenv(kBacktraceVariable);
  return setting == nullptr || std::strcmp(setting, "0") == 0;
}

std::string capture_trace() {
  if (capture_disabled()) return "\nstack backtrace: disabled (set KIV_BACKTRACE=1)";
  void* frames[kMaxFrames];
  int depth = backtrace(frames, kMaxFrames);
  std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, depth), &std::free);
  if (!names) return "\nstack backtrace: unsupported";
  std::string trace = "\nstack backtrace:";
  for (int i = 0; i < depth; ++i) {
    trace += "\n  ";
    trace += std::to_string(i);
    trace += ": ";
    trace += names.get()[i];
  }
  return trace;
}

void trace_hook() {
  try {
    record_panic_trace();
  } catch (...) {
    // A trace is a courtesy; a failure to take one must not replace the panic being raised.
  }
  if (EnginePanicHook chained = previous_hook.load(std::memory_order_acquire)) chained();
}

}  // namespace

void record_panic_trace() {
  trace_slot = capture_trace();
}

std::optional<std::string> take_panic_trace() {
  std::optional<std::string> trace = std::move(trace_slot);
  trace_slot.reset();
  return trace;
}

void install_panic_trace_hook() {
  // overwrite = 0: a value already set, whatever it is, stays.
  setenv(kBacktraceVariable, "1", 0);
  EnginePanicHook current = engine_panic_hook.load(std::memory_order_acquire);
  do {
    if (current == &trace_hook) return;  // installed before: chaining it to itself would loop
    previous_hook.store(current, std::memory_order_release);
  } while (!engine_panic_hook.compare_exchange_weak(current, &trace_hook, std::memory_order_acq_rel));
}

}  // namespace kiv
