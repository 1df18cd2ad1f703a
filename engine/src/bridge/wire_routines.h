#pragma once

#include <cstdint>
#include <vector>

#include "kiv/codec/call_table.h"
#include "kiv/engine/bridge/call_arguments.h"

namespace kiv {

// A synchronous call's wire work: decode the arguments in wire order, run the end check (which
// frees the argument buffer), run the body and write the result message.
using WireRoutine = std::vector<uint8_t> (*)(CallArguments& arguments);

// The routine of a synchronous call; null for init_app, which only the asynchronous entry runs.
WireRoutine sync_wire_routine(wire::CallId id);

}  // namespace kiv
