// The bodies that read and drive the activity registry: the roll history of a dice line and the
// commands of an activity line.

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/state/activities/activity_registry.h"
#include "kiv/engine/state/calls/call_bodies.h"

namespace kiv {

wire::RollHistoryDto api_roll_history(const calls::GetRollHistory::Args& args) {
  return roll_history(args.scope_id, args.line_index);
}

Result<wire::ActivitySnapshotDto> api_activity_command(const calls::ActivityCommand::Args& args) {
  return run_activity_command(args.activity_id, args.command);
}

}  // namespace kiv
