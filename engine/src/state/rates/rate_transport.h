#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "kiv/net/https_get.h"

// How the rate service reaches the network: one GET of an address, answering the body or the
// reason it has none. The service works against this interface so that its logic can be tested
// with a fake; the real one is libcurl.
namespace kiv::rates {

struct FetchAnswer {
  std::optional<std::string> body;
  std::string error;  // why there is no body
};

class RateTransport {
 public:
  virtual ~RateTransport() = default;
  // Blocks until the answer is complete, has failed, or `cancel` turns true.
  virtual FetchAnswer get(const std::string& address, const std::atomic<bool>& cancel) = 0;
};

// The limits and trust of the libcurl transport.
using HttpsLimits = net::HttpsLimits;

class CurlTransport : public RateTransport {
 public:
  // libcurl is loaded and set up by the first download, on the thread that makes it (see
  // net::init_curl_once for the order of clean-ups at exit). An answer with an HTTP error status is
  // always a failure, whatever `limits` says: a rate document comes only from a good answer.
  explicit CurlTransport(HttpsLimits limits = {});
  FetchAnswer get(const std::string& address, const std::atomic<bool>& cancel) override;

 private:
  HttpsLimits limits_;
};

}  // namespace kiv::rates
