#include "kiv/engine/state/rates/rate_service.h"

#include <algorithm>
#include <cstdlib>
#include <shared_mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "kiv/engine/state/rates/rate_document.h"
#include "kiv/engine/state/storage/data_folder.h"
#include "kiv/engine/state/storage/text_file.h"

namespace kiv::rates {
namespace {

// A public service that publishes the rates of all currencies against the US dollar, and its mirror.
constexpr std::string_view kPrimaryAddress =
    "https://cdn.jsdelivr.net/npm/@fawazahmed0/currency-api@latest/v1/currencies/usd.json";
constexpr std::string_view kMirrorAddress = "https://latest.currency-api.pages.dev/v1/currencies/usd.json";

uint64_t system_seconds() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

}  // namespace

RateService::RateService(std::shared_ptr<ExchangeRateStore> store, const RateSyncValues& sync,
                         std::unique_ptr<RateTransport> transport, RateServiceOptions options)
    : store_(std::move(store)), sync_(sync), transport_(std::move(transport)), options_(std::move(options)) {}

RateService::~RateService() {
  stop();
}

void RateService::stop() {
  {
    std::lock_guard locked(mutex_);
    stopping_.store(true);
  }
  changed_.notify_all();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void RateService::start() {
  std::lock_guard locked(mutex_);
  if (started_) return;
  if (options_.cache_path) {
    storage::remove_stale_temp_files(*options_.cache_path);
    load_rate_cache(*store_, *options_.cache_path);
  }
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error& e) {
    throw std::runtime_error(std::string("failed to spawn thread: ") + e.what());
  }
  started_ = true;
}

uint64_t RateService::now() const {
  return options_.clock ? options_.clock() : system_seconds();
}

void RateService::run() {
  std::unique_lock locked(mutex_);
  // With automatic sync off nothing is fetched, not even at start-up; a refresh still fetches.
  bool due = sync_.enabled.load(std::memory_order_relaxed);
  uint32_t minutes = 0;
  while (!stopping_.load()) {
    if (due || refresh_asked_) {
      due = false;
      refresh_asked_ = false;
      fetching_ = true;
      locked.unlock();
      RefreshOutcome outcome = fetch_once();
      locked.lock();
      fetching_ = false;
      last_outcome_ = std::move(outcome);
      ++fetches_done_;
      minutes = 0;
      changed_.notify_all();
      continue;
    }
    if (changed_.wait_for(locked, options_.minute, [this] { return stopping_.load() || refresh_asked_; })) {
      continue;
    }
    ++minutes_waited_;
    ++minutes;
    // The interval is read afresh at every step, so lowering it ends a long wait at the next step.
    const uint32_t interval =
        std::max(kMinRateSyncMinutes, sync_.interval_mins.load(std::memory_order_relaxed));
    if (minutes >= interval) {
      minutes = 0;
      due = sync_.enabled.load(std::memory_order_relaxed);
    }
    changed_.notify_all();
  }
}

RefreshOutcome RateService::fetch_once() {
  if (options_.before_first_fetch) {
    options_.before_first_fetch();
    options_.before_first_fetch = nullptr;
  }
  std::string reason = "no rate service address";
  for (const std::string& address : options_.addresses) {
    FetchAnswer answer = transport_->get(address, stopping_);
    if (!answer.body) {
      reason = std::move(answer.error);
      continue;
    }
    RateDocumentRead read = read_rate_document(*answer.body);
    if (!read.document) {
      reason = std::move(read.error);
      continue;
    }
    // An answer without a single rate is no live source: the rates stay where they came from.
    if (read.document->rates.empty()) {
      reason = std::string(kNoSoundRates);
      continue;
    }
    const uint64_t time = now();
    merge_live_rates(*store_, *read.document, time);
    // Only this thread writes the file, so two fetches never interleave their writes; a file that
    // cannot be written leaves the table updated all the same. A partly broken answer leaves the file
    // as it was.
    if (options_.cache_path && read.document->complete) {
      (void)storage::write_text_file(*options_.cache_path,
                                     rate_cache_text(merged_with_cache_file(*read.document, time), time));
    }
    return {RefreshOutcome::Kind::kRefreshed, ""};
  }
  return {RefreshOutcome::Kind::kFailed, reason};
}

// The cached currencies the answer does not name keep their rates and their own fetch times in the
// file too, so a short answer never empties the cache nor makes old rates look new. The fetched
// rates come first when the cap leaves no room for all.
std::map<std::string, CachedRate> RateService::merged_with_cache_file(const RateDocument& document,
                                                                      uint64_t time) const {
  std::map<std::string, CachedRate> rates;
  for (const auto& [code, rate] : document.rates) rates[code] = {rate, time};
  storage::FileText file = storage::read_text_file(*options_.cache_path, kMaxDocumentBytes);
  if (file.status != storage::FileText::Status::kRead) return rates;
  RateDocumentRead cached = read_rate_document(file.text);
  if (!cached.document) return rates;
  for (const auto& [code, kept] : cached_rates(*cached.document)) {
    if (rates.size() >= kMaxRates) break;
    rates.emplace(code, kept);
  }
  return rates;
}

// Called with the mutex held; answers the number of fetches done once the asked one is.
uint64_t RateService::ask_for_fetch() {
  // A fetch under way started no earlier than this request was made, so it answers it too.
  if (!fetching_) refresh_asked_ = true;
  changed_.notify_all();
  return fetches_done_ + 1;
}

void RateService::request_refresh() {
  start();
  std::lock_guard locked(mutex_);
  (void)ask_for_fetch();
}

RefreshOutcome RateService::refresh() {
  start();
  std::unique_lock locked(mutex_);
  const uint64_t awaited = ask_for_fetch();
  const bool done = changed_.wait_for(locked, options_.answer_wait,
                                      [&] { return stopping_.load() || fetches_done_ >= awaited; });
  if (!done || !last_outcome_ || fetches_done_ < awaited) return {RefreshOutcome::Kind::kRunning, ""};
  return *last_outcome_;
}

wire::FxStatusDto RateService::status() const {
  std::shared_lock reading(store_->lock);
  if (store_->poisoned) return {false, 0, "Cache lock error", 0};
  const ExchangeRateCache& cache = store_->cache;
  return {cache.is_live, cache.last_updated, cache.status, cache.rates.size()};
}

uint64_t RateService::fetches_done() const {
  std::lock_guard locked(mutex_);
  return fetches_done_;
}

uint64_t RateService::minutes_waited() const {
  std::lock_guard locked(mutex_);
  return minutes_waited_;
}

bool is_loopback_https_address(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (!address.starts_with(kScheme)) return false;
  std::string_view rest = address.substr(kScheme.size());
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  if (host.starts_with("[")) {
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::vector<std::string> rate_service_addresses() {
  if (const char* override_address = std::getenv("KIV_RATES_ADDRESS")) {
    if (is_loopback_https_address(override_address)) return {override_address};
  }
  return {std::string(kPrimaryAddress), std::string(kMirrorAddress)};
}

RateService& rate_service() {
  // Destroyed when the process ends or the library is unloaded, which stops and joins the thread.
  static RateService service(exchange_rate_store(), rate_sync_values(), std::make_unique<CurlTransport>(),
                             [] {
                               RateServiceOptions options;
                               options.addresses = rate_service_addresses();
                               options.cache_path = storage::data_file("currency_rates.json");
                               options.before_first_fetch = [] {
                                 // Setting libcurl up registers its TLS library's clean-up at exit,
                                 // later than this service's own: the thread, which may be in the
                                 // middle of a download then, is stopped by a clean-up registered
                                 // later still, so it runs first.
                                 net::init_curl_once();
                                 std::atexit([] { rate_service().stop(); });
                               };
                               return options;
                             }());
  return service;
}

}  // namespace kiv::rates
