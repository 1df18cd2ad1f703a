// The exchange-rate calls: the store's status and a refresh on demand.

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/rates/rate_service.h"

namespace kiv {

wire::FxStatusDto api_exchange_rate_status() {
  rates::RateService& service = rates::rate_service();
  service.start();
  return service.status();
}

Result<bool> api_refresh_exchange_rates() {
  rates::RefreshOutcome outcome = rates::rate_service().refresh();
  switch (outcome.kind) {
    case rates::RefreshOutcome::Kind::kRefreshed: return true;
    case rates::RefreshOutcome::Kind::kRunning: return false;
    case rates::RefreshOutcome::Kind::kFailed: break;
  }
  return EvalError::message("Exchange rates not refreshed: " + outcome.reason);
}

}  // namespace kiv
