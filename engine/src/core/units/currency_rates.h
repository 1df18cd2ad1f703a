#pragma once

#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kiv {

// The process-wide exchange rates: lower-case currency code to the units of that currency per one US
// dollar, guarded by a read-write lock.
struct ExchangeRateStore {
  mutable std::shared_mutex lock;
  bool poisoned = false;  // a writer failed while holding the lock; readers then get no answer
  std::unordered_map<std::string, double> rates;
};

// The lower-case code a currency text stands for: trimmed and lower-cased, with the signs and words of
// the common currencies mapped to their codes ("€" and "euros" to "eur"); any other text comes back
// trimmed and lower-cased.
std::string normalize_currency_code(std::string_view text);

// Converts an amount between two currencies named by code, sign or word. Equal codes give the amount
// unchanged; otherwise none when either rate is missing or not above zero. The caller holds the store's
// read lock.
std::optional<double> convert_currency(const ExchangeRateStore& store, double amount, std::string_view source,
                                       std::string_view target);

// Creates the store. It starts with an empty table: nothing fills it yet, so a conversion between two
// different currencies answers none and callers use their own fallback factors.
std::shared_ptr<ExchangeRateStore> init_rate_store();

// The process-wide store, created on first use.
std::shared_ptr<ExchangeRateStore> exchange_rate_store();

// convert_currency on the process-wide store under its read lock; none when the lock is poisoned.
std::optional<double> convert_with_exchange_rates(double amount, std::string_view source,
                                                  std::string_view target);

}  // namespace kiv
