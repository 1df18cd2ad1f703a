// The bodies that rest on engine state this engine does not hold yet: roll histories and
// activities. Each answers through feature_unavailable until its state exists; none fakes a result.

#include "kiv/engine/model/seams.h"
#include "kiv/engine/state/calls/call_bodies.h"

namespace kiv {

wire::RollHistoryDto api_roll_history(const calls::GetRollHistory::Args&) {
  feature_unavailable(seams::kRollHistory);
}

Result<wire::ActivitySnapshotDto> api_activity_command(const calls::ActivityCommand::Args&) {
  feature_unavailable(seams::kActivities);
}

}  // namespace kiv
