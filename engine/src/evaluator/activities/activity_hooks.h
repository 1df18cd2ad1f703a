#pragma once

#include <cstdint>
#include <string_view>

#include "kiv/engine/evaluator/activities/activity_spec.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/roll_state.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The activity registry and the roll histories live in the engine's state, above the evaluator.
// The state installs these entries before it evaluates anything; the evaluator calls them through
// here. Plain function pointers, read and written atomically.

// Finds or creates the activity of a line of a document and answers its snapshot.
using CreateActivityHook = Result<wire::ActivitySnapshotDto> (*)(std::string_view document_id,
                                                                 uint64_t line_index, ActivitySpec spec);
// Adds a fresh dice roll to the line's history.
using RecordRollHook = void (*)(std::string_view document_id, uint64_t line_index, const RollState& roll);

void install_activity_hooks(CreateActivityHook create, RecordRollHook record_roll);

// Without an installed registry an activity line fails with "Activity state unavailable".
Result<wire::ActivitySnapshotDto> create_line_activity(std::string_view document_id, uint64_t line_index,
                                                       ActivitySpec spec);
// Does nothing without an installed registry.
void record_line_roll(std::string_view document_id, uint64_t line_index, const RollState& roll);

}  // namespace kiv
