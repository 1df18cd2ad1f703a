// The bodies that read and drive the activity registry: the roll history of a dice line, the
// commands of an activity line and the forgetting of a whole sheet's state.

#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/state/activities/activity_registry.h"
#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/memos/sheet_memos.h"

namespace kiv {

wire::RollHistoryDto api_roll_history(const calls::GetRollHistory::Args& args) {
  return roll_history(args.scope_id, args.line_index);
}

Result<wire::ActivitySnapshotDto> api_activity_command(const calls::ActivityCommand::Args& args) {
  return run_activity_command(args.activity_id, args.command);
}

// Every store is emptied whatever the others answer: a scope may hold remembered rolls without
// any activity or history.
bool api_forget_document(const calls::ForgetDocument::Args& args) {
  const bool forgot_activities = forget_document_activities(args.scope_id);
  const bool forgot_rolls = roll_cache_forget_document(args.scope_id);
  forget_sheet_memo(args.scope_id);
  return forgot_activities || forgot_rolls;
}

}  // namespace kiv
