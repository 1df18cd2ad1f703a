#include "kiv/engine/bridge/call_dispatch.h"

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "kiv/codec/call_table.h"
#include "kiv/codec/result_message.h"
#include "kiv/engine/bridge/bridge_handler.h"
#include "kiv/engine/bridge/engine_buffers.h"
#include "kiv/engine/bridge/freed_memory.h"
#include "kiv/engine/bridge/panic_guard.h"
#include "kiv/engine/bridge/wire_routines.h"
#include "kiv/engine/state/calls/call_bodies.h"

namespace kiv {
namespace {

// A call id outside the table breaks the contract the interface hash guards. It is answered, not
// fatal: the process goes on. Plain exceptions, so the report carries no stack trace.
constexpr std::string_view kUnreachable = "internal error: entered unreachable code: ";

// The last resort when even the panic report cannot be built (no memory for its text).
std::vector<uint8_t> bare_panic_message() {
  return {static_cast<uint8_t>(wire::ResultStatus::Panic), 0, 0, 0, 0};
}

// Never throws: whatever escapes the guard itself becomes the bare panic message.
template <class Routine>
std::vector<uint8_t> guarded_message(const Routine& routine) noexcept {
  try {
    return run_guarded(routine);
  } catch (...) {
    try {
      return bare_panic_message();
    } catch (...) {
      return {};
    }
  }
}

std::vector<uint8_t> sync_routine_message(int32_t call_id, ArgumentMessage message) {
  CallArguments arguments(message);  // owns the buffer from here on, whatever follows
  const wire::CallInfo* call = wire::find_call(call_id);
  if (!call) {
    throw std::invalid_argument(std::string(kUnreachable) + "no engine call has the id " +
                                std::to_string(call_id));
  }
  WireRoutine routine = sync_wire_routine(call->id);
  if (!routine) {
    throw std::invalid_argument(std::string(kUnreachable) + std::string(call->name) +
                                " is reached only through the asynchronous entry");
  }
  return routine(arguments);
}

std::vector<uint8_t> init_app_message() {
  api_init_app();
  return wire::unit_success_message();
}

void queue_on_worker(std::function<void()> job) {
  if (!BridgeHandler::instance().workers().queue(std::move(job)))
    throw std::runtime_error("the engine's worker pool has shut down");
}

// Checks the empty argument message and queues the start-up job.
void queue_init_app(int64_t reply_port, CallArguments& arguments) {
  arguments.finish();
  queue_on_worker([reply_port] {
    std::vector<uint8_t> answer = guarded_message([] { return init_app_message(); });
    BridgeHandler::instance().post(reply_port, answer);
  });
}

std::vector<uint8_t> superseded_message() {
  return wire::panic_message("the evaluation was cancelled");
}

// Whether a superseded evaluation that ran answers for itself. An edit does: it answers nothing
// when it stopped, the engine left at the version the caller holds, and its delta when it ran to
// the end before it saw the mark; the caller, which checks the version each delta is made
// against, goes on from that version instead of sending the whole text, which the engine's newer
// version would answer with every line.
template <class Call>
constexpr bool kSupersededAnswersForItself = std::is_same_v<Call, calls::EvaluateDocumentSplice>;

// Queues a sheet evaluation that the next request of its scope supersedes: one still queued then
// answers at once, one running stops at its next check of the cancel mark. Either way its answer
// is the panic status, never records of an old text (but for kSupersededAnswersForItself).
template <class Call>
void queue_sheet_evaluation(int64_t reply_port, CallArguments& arguments) {
  auto args = arguments.read<typename Call::Args>();
  arguments.finish();
  std::string scope = args.scope_id;
  std::shared_ptr<CancelMark> mark = BridgeHandler::instance().latest_requests().supersede(scope);
  queue_on_worker([reply_port, args = std::move(args), scope = std::move(scope), mark]() mutable {
    size_t answered = 0;
    {
      std::vector<uint8_t> answer;
      const bool ran = !mark->raised();
      if (ran) {
        answer = guarded_message(
            [&] { return api_evaluate_document_superseded_by(std::move(args), *mark).message; });
      }
      if (mark->raised() && !(ran && kSupersededAnswersForItself<Call>))
        answer = guarded_message([] { return superseded_message(); });
      BridgeHandler::instance().latest_requests().finished(scope, mark);
      BridgeHandler::instance().post(reply_port, answer);
      answered = answer.size();
    }
    return_freed_memory_after(answered);  // the evaluation's values and its answer are gone by now
  });
}

// Queues an asynchronous call; an empty answer means queued.
std::vector<uint8_t> queue_async_call(int32_t call_id, int64_t reply_port, ArgumentMessage message) {
  keep_large_buffers_in_arenas();
  CallArguments arguments(message);  // owns the buffer from here on, whatever follows
  const wire::CallInfo* call = wire::find_call(call_id);
  if (call && call->id == wire::CallId::InitApp) {
    queue_init_app(reply_port, arguments);
  } else if (call && call->id == wire::CallId::EvaluateDocumentScoped) {
    queue_sheet_evaluation<calls::EvaluateDocumentScoped>(reply_port, arguments);
  } else if (call && call->id == wire::CallId::EvaluateDocumentDelta) {
    queue_sheet_evaluation<calls::EvaluateDocumentDelta>(reply_port, arguments);
  } else if (call && call->id == wire::CallId::EvaluateDocumentSplice) {
    queue_sheet_evaluation<calls::EvaluateDocumentSplice>(reply_port, arguments);
  } else {
    throw std::invalid_argument(std::string(kUnreachable) +
                                "only init_app and the sheet evaluations are asynchronous, not the call id " +
                                std::to_string(call_id));
  }
  return {};
}

}  // namespace

std::vector<uint8_t> sync_call_message(int32_t call_id, ArgumentMessage arguments) {
  BridgeHandler::instance();
  keep_large_buffers_in_arenas();
  return guarded_message([&] { return sync_routine_message(call_id, arguments); });
}

KivSyncResult dispatch_sync_call(int32_t call_id, ArgumentMessage arguments) {
  KivSyncResult result{};
  {
    std::vector<uint8_t> message = sync_call_message(call_id, arguments);
    if (message.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      message = guarded_message([] { return wire::panic_message("the result does not fit in one message"); });
    }
    result = result_buffer(message);
  }
  return_freed_memory();  // an evaluation made by the call has freed its values
  return result;
}

void dispatch_async_call(int32_t call_id, int64_t reply_port, ArgumentMessage arguments) {
  BridgeHandler& handler = BridgeHandler::instance();
  std::vector<uint8_t> refusal =
      guarded_message([&] { return queue_async_call(call_id, reply_port, arguments); });
  if (!refusal.empty()) handler.post(reply_port, refusal);
}

void deliver_callback_output(int32_t call_number, ArgumentMessage output) {
  size_t length = output.data && output.length > 0 && output.length <= output.capacity
                      ? static_cast<size_t>(output.length)
                      : 0;
  try {
    BridgeHandler::instance().deliver_callback_output(call_number, output.data, length);
  } catch (...) {
    // The waiting task's own failure is its business; the buffer is still freed below.
  }
  free_engine_buffer(output.data);
}

}  // namespace kiv
