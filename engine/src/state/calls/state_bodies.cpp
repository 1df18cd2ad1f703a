// The bodies that rest on engine state this engine does not hold yet: roll histories, activities
// and exchange rates. Each answers through feature_unavailable
// until its state exists; none fakes a result.

#include "kiv/engine/model/seams.h"
#include "kiv/engine/state/calls/call_bodies.h"

namespace kiv {

wire::RollHistoryDto api_roll_history(const calls::GetRollHistory::Args&) {
  feature_unavailable(seams::kRollHistory);
}

Result<wire::ActivitySnapshotDto> api_activity_command(const calls::ActivityCommand::Args&) {
  feature_unavailable(seams::kActivities);
}

wire::FxStatusDto api_exchange_rate_status() {
  feature_unavailable(seams::kExchangeRates);
}
bool api_refresh_exchange_rates() {
  feature_unavailable(seams::kExchangeRates);
}

}  // namespace kiv
