/*
 * Fetches text over HTTPS and turns a failed request into an answer without a body, its error text
 * prefixed.
 */
#include <utility>

#include "kiv/engine/state/rates/rate_transport.h"

namespace kiv::rates {

CurlTransport::CurlTransport(HttpsLimits limits) : limits_(std::move(limits)) {
  // Set last, so it overrides the caller's own choice.
  limits_.fail_on_http_error = true;
}

FetchAnswer CurlTransport::get(const std::string& address, const std::atomic<bool>& cancel) {
  net::HttpsAnswer answer = net::https_get(address, limits_, &cancel);
  if (!answer.error.empty()) return {std::nullopt, "HTTP request failed: " + answer.error};
  return {std::move(answer.body), ""};
}

}  // namespace kiv::rates
