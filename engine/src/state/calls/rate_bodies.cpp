// The exchange-rate calls: the store's status and a refresh on demand.

#include "kiv/engine/state/calls/call_bodies.h"
#include "kiv/engine/state/rates/rate_service.h"

namespace kiv {

wire::FxStatusDto api_exchange_rate_status() {
  rates::RateService& service = rates::rate_service();
  service.start();
  return service.status();
}

// The application's thread never waits for the network: the fetch runs on the rate service's
// thread, and what it brings shows in the status.
bool api_refresh_exchange_rates() {
  rates::rate_service().request_refresh();
  return true;
}

}  // namespace kiv
