#pragma once

#include <cstdint>
#include <vector>

#include "kiv/engine/bridge/call_arguments.h"
#include "kiv/kiv_core.h"

namespace kiv {

// The bodies of the exported entries. They never throw and never end the process: an id outside
// the call table, malformed arguments and failures inside a call all answer the panic status with
// a text. The argument buffer is freed on every path.

// The result message of one synchronous call, run on this thread.
std::vector<uint8_t> sync_call_message(int32_t call_id, ArgumentMessage arguments);

// sync_call_message in an engine buffer of exactly its size.
KivSyncResult dispatch_sync_call(int32_t call_id, ArgumentMessage arguments);

// Queues init_app, or a sheet evaluation (evaluate_document_scoped), on the worker pool; its result
// message goes to the reply port. A newer evaluation of the same scope supersedes a queued or
// running one, which then answers the panic status. Another id, or malformed arguments, post the
// panic status at once.
void dispatch_async_call(int32_t call_id, int64_t reply_port, ArgumentMessage arguments);

// Hands callback output to the task waiting for it, if any, and frees the buffer.
void deliver_callback_output(int32_t call_number, ArgumentMessage output);

}  // namespace kiv
