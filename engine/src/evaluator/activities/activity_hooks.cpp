/*
 * Forwards activity creation and roll recording to two process-wide function pointers that
 * install_activity_hooks sets.
 */
#include "kiv/engine/evaluator/activities/activity_hooks.h"

#include <atomic>
#include <utility>

#include "kiv/engine/model/outside_reads.h"

namespace kiv {
namespace {

std::atomic<CreateActivityHook> g_create{nullptr};
std::atomic<RecordRollHook> g_record_roll{nullptr};

}  // namespace

void install_activity_hooks(CreateActivityHook create, RecordRollHook record_roll) {
  g_create.store(create);
  g_record_roll.store(record_roll);
}

Result<wire::ActivitySnapshotDto> create_line_activity(std::string_view document_id, uint64_t line_index,
                                                       ActivitySpec spec) {
  note_outside_read();  // a running activity's snapshot changes with time
  // Loaded once into a local, so the null test and the call use the same pointer even if another
  // thread installs hooks in between.
  CreateActivityHook create = g_create.load();
  if (!create) return EvalError::message("Activity state unavailable");
  return create(document_id, line_index, std::move(spec));
}

void record_line_roll(std::string_view document_id, uint64_t line_index, const RollState& roll) {
  if (RecordRollHook record = g_record_roll.load()) record(document_id, line_index, roll);
}

}  // namespace kiv
