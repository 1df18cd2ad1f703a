#pragma once

#include <gmpxx.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kiv {

// Where the rates of the store come from.
inline constexpr std::string_view kRatesBuiltIn = "Offline Built-in";
inline constexpr std::string_view kRatesDiskCached = "Disk Cached";
inline constexpr std::string_view kRatesLive = "Live";

// Where one rate of the table comes from, and the Unix seconds of the fetch that gave it (0 when
// it is built in or its time is not known).
struct RateOrigin {
  std::string_view source = kRatesBuiltIn;
  uint64_t fetched_at = 0;
};

// What the rate store holds: lower-case currency code to the units of that currency per one US
// dollar, where each rate comes from, and the status of the last load (the cache file or a fetch).
// A code without an origin is built in.
struct ExchangeRateCache {
  std::string status{kRatesBuiltIn};  // the source of the last load
  std::unordered_map<std::string, double> rates;
  std::unordered_map<std::string, RateOrigin> origins;
  uint64_t last_updated = 0;  // Unix seconds of the last load; 0 when none is recorded
  bool is_live = false;       // true once the cache file or a fetch has loaded
};

// The sixteen rates every store starts from, with the status "Offline Built-in".
ExchangeRateCache builtin_exchange_rates();

// The process-wide exchange rates, guarded by a read-write lock. The engine state fills it from its
// cache file and the rate service; everything else only reads it.
struct ExchangeRateStore {
  mutable std::shared_mutex lock;
  bool poisoned = false;  // a writer failed while holding the lock; readers then get no answer
  ExchangeRateCache cache = builtin_exchange_rates();
  // Raised by every write of the rates: results computed with older rates are out of date.
  std::atomic<uint64_t> generation{0};
};

// The lower-case code a currency text stands for: trimmed and lower-cased, with the signs and words of
// the common currencies mapped to their codes ("€" and "euros" to "eur"); any other text comes back
// trimmed and lower-cased.
std::string normalize_currency_code(std::string_view text);

// The exact units per dollar of a code's rate where the cache still holds the built-in one (the
// euro's 25/27, whose double is 1 / 1.08); none for a rate the cache file or a fetch gave, which is
// the decimal it was written as, and for a code the cache lacks.
std::optional<mpq_class> builtin_exact_rate(const ExchangeRateCache& cache, const std::string& code);

// The live rates of two codes (units per dollar), where both are known and positive, with the exact
// fraction of each that is still a built-in rate.
struct LiveRatePair {
  double from = 1, to = 1;
  std::optional<mpq_class> exact_from = mpq_class(1), exact_to = mpq_class(1);
};
std::optional<LiveRatePair> live_rate_pair(const ExchangeRateCache& cache, std::string_view source,
                                           std::string_view target);

// Converts an amount between two currencies named by code, sign or word. Equal codes give the amount
// unchanged; otherwise none when either rate is missing or not above zero. The caller holds the store's
// read lock.

std::optional<double> convert_currency(const ExchangeRateCache& cache, double amount, std::string_view source,
                                       std::string_view target);

// Creates a store holding the built-in table.
std::shared_ptr<ExchangeRateStore> init_rate_store();

// The process-wide store, created on first use.
std::shared_ptr<ExchangeRateStore> exchange_rate_store();

// live_rate_pair on the process-wide store under its read lock; none when the lock is poisoned.
std::optional<LiveRatePair> live_exchange_rate_pair(std::string_view source, std::string_view target);

// convert_currency on the process-wide store under its read lock; none when the lock is poisoned.
std::optional<double> convert_with_exchange_rates(double amount, std::string_view source,
                                                  std::string_view target);

}  // namespace kiv
