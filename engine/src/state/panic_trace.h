#pragma once

#include <optional>
#include <string>

namespace kiv {

// The environment switch of stack traces in panic reports: "0" turns capture off.
inline constexpr const char* kBacktraceVariable = "KIV_BACKTRACE";

// Sets the switch to "1" unless the environment already sets it, and installs, once, the hook that
// records a stack trace in the raising thread's slot whenever an EnginePanic is made. The hook runs
// the hook that was installed before it.
void install_panic_trace_hook();

// Takes and empties this thread's slot.
std::optional<std::string> take_panic_trace();

// Fills this thread's slot with the stack as it stands now (or the marker of a disabled capture).
void record_panic_trace();

}  // namespace kiv
