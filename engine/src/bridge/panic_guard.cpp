#include "kiv/engine/bridge/panic_guard.h"

#include <exception>
#include <optional>
#include <string>

#include "kiv/codec/result_message.h"
#include "kiv/engine/state/panic_trace.h"

namespace kiv {
namespace {

std::vector<uint8_t> panic_report(std::string text) {
  // The slot holds the trace of the panic just caught: it was emptied when the call began.
  if (std::optional<std::string> trace = take_panic_trace()) text += *trace;
  return wire::panic_message(text);
}

}  // namespace

std::vector<uint8_t> run_guarded(const std::function<std::vector<uint8_t>()>& routine) {
  take_panic_trace();  // a trace left by a panic that engine code caught itself is not this call's
  try {
    return routine();
  } catch (const std::exception& failure) {
    return panic_report(failure.what());
  } catch (...) {
    return panic_report(std::string(kOpaquePanicText));
  }
}

}  // namespace kiv
