#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace kiv::net {

// The limits and trust of one HTTPS download. Only HTTPS is spoken, redirects included, and the
// peer's certificate and host name are always checked.
struct HttpsLimits {
  std::chrono::milliseconds connect_timeout{5000};
  std::chrono::milliseconds total_timeout{8000};
  std::size_t max_body_bytes = std::size_t{1} << 20;
  long max_redirects = 3;
  // An HTTP status of 400 or above is a failure with the client's description, not an answer.
  bool fail_on_http_error = false;
  // A certificate authority file to trust instead of the system's; tests only.
  std::string ca_file;
};

// What a server answered: its status and body, or why there is no answer (error not empty).
struct HttpsAnswer {
  std::optional<long> status;
  std::string body;
  std::string error;
};

// Sets up libcurl and its TLS library once; not thread-safe in libcurl itself, so every transfer
// calls it first. A service that outlives main() calls it before it exists, so that libcurl's
// clean-up at exit runs after the service's.
void init_curl_once();

// Downloads one address; blocks until the answer is complete, has failed, or *cancel turns true
// (error "stopped"), so callers run it off the interface thread. The connection is closed before
// it returns.
HttpsAnswer https_get(const std::string& address, const HttpsLimits& limits,
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace kiv::net
