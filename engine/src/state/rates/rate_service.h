#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/state/rates/rate_document.h"
#include "kiv/engine/state/rates/rate_transport.h"
#include "kiv/engine/state/settings/engine_settings.h"

// Keeps the exchange-rate store filled: the cache file when the service starts, then documents
// fetched from the rate service by one background thread, periodically while automatic sync is on
// and whenever a refresh is asked for. The thread is stopped and joined when the service goes away,
// so it never outlives the library.
namespace kiv::rates {

struct RateServiceOptions {
  std::vector<std::string> addresses;               // tried in order until one answers
  std::optional<std::filesystem::path> cache_path;  // nothing: no cache file is read or written
  std::chrono::milliseconds minute{60000};          // one step of the periodic wait
  std::chrono::milliseconds answer_wait{2000};      // how long refresh() waits for its fetch
  std::function<uint64_t()> clock;                  // Unix seconds; the system clock when empty
  // Run once on the service's thread before its first fetch, e.g. to set up the transport there.
  std::function<void()> before_first_fetch;
};

// What a fetch did, or what a refresh call found.
struct RefreshOutcome {
  enum class Kind { kRefreshed, kFailed, kRunning };
  Kind kind = Kind::kRunning;
  std::string reason;  // for kFailed
};

class RateService {
 public:
  RateService(std::shared_ptr<ExchangeRateStore> store, const RateSyncValues& sync,
              std::unique_ptr<RateTransport> transport, RateServiceOptions options);
  ~RateService();
  RateService(const RateService&) = delete;
  RateService& operator=(const RateService&) = delete;

  // Loads the cache file and starts the thread, once; later calls do nothing. With automatic sync
  // off the thread does not fetch until sync is turned on (at its next one-minute check) or a
  // refresh is asked for.
  void start();

  // Asks for a fetch, or joins the one under way, and returns at once: the caller never waits for
  // the network. What the fetch brings shows in status().
  void request_refresh();

  // Asks for a fetch as request_refresh() does and waits a short while for it: refreshed, failed
  // with the reason, or still running when the wait ends first.
  RefreshOutcome refresh();

  // The store's state. Its source is the word of where the rates come from ("Offline Built-in",
  // "Disk Cached", "Live"); why a refresh failed is the answer of refresh().
  wire::FxStatusDto status() const;

  // Stops the thread (a fetch under way is cancelled) and joins it; the service then fetches no more.
  void stop();
  // How many fetches and one-minute steps the thread has done; for tests.
  uint64_t fetches_done() const;
  uint64_t minutes_waited() const;

 private:
  void run();
  RefreshOutcome fetch_once();
  uint64_t ask_for_fetch();
  std::map<std::string, CachedRate> merged_with_cache_file(const RateDocument& document, uint64_t time) const;
  uint64_t now() const;

  std::shared_ptr<ExchangeRateStore> store_;
  const RateSyncValues& sync_;
  std::unique_ptr<RateTransport> transport_;
  RateServiceOptions options_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<bool> stopping_{false};
  bool started_ = false;
  bool fetching_ = false;
  bool refresh_asked_ = false;
  uint64_t fetches_done_ = 0;
  uint64_t minutes_waited_ = 0;
  std::optional<RefreshOutcome> last_outcome_;
  std::thread thread_;
};

// The addresses of the rate service, primary then mirror. The environment variable
// KIV_RATES_ADDRESS replaces both, but only when it names a loopback host over HTTPS, so tests can
// point the engine at a local server and nothing else can redirect it.
std::vector<std::string> rate_service_addresses();
bool is_loopback_https_address(std::string_view address);

// The process-wide service over the process-wide store and settings.
RateService& rate_service();

}  // namespace kiv::rates
