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

// Loads libcurl and sets it up with its TLS library, once: the first download does it, and so does
// this. The library is not linked with the program but opened when it is first needed. Setting up
// registers the TLS library's clean-up at exit: a service whose thread may be downloading when the
// process ends stops that thread in a clean-up of its own registered after this call (so it runs
// first). False when libcurl cannot be loaded or set up; downloads then fail with that reason.
bool init_curl_once();

// Downloads one address; blocks until the answer is complete, has failed, or *cancel turns true
// (error "stopped"), so callers run it off the interface thread. The connection is closed before
// it returns.
HttpsAnswer https_get(const std::string& address, const HttpsLimits& limits,
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace kiv::net
