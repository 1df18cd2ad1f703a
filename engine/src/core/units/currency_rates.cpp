#include "kiv/engine/core/units/currency_rates.h"

#include <array>
#include <mutex>
#include <utility>

#include "kiv/engine/model/unicode.h"

namespace kiv {
namespace {

// Signs and English words of the common currencies, as they read after lower-casing.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kCurrencyWords = {{
    {"$", "usd"},
    {"dollar", "usd"},
    {"dollars", "usd"},
    {"€", "eur"},
    {"euro", "eur"},
    {"euros", "eur"},
    {"£", "gbp"},
    {"pound", "gbp"},
    {"pounds", "gbp"},
    {"pound_sterling", "gbp"},
    {"¥", "jpy"},
    {"yen", "jpy"},
    {"₹", "inr"},
    {"rupee", "inr"},
    {"rupees", "inr"},
    {"r$", "brl"},
    {"c$", "cad"},
    {"a$", "aud"},
}};

// Units per one US dollar.
constexpr std::array<std::pair<std::string_view, double>, 16> kBuiltinRates = {{
    {"usd", 1},
    {"eur", 1 / 1.08},
    {"mad", 9.95},
    {"gbp", 0.785},
    {"cad", 1.37},
    {"jpy", 152.5},
    {"chf", 0.885},
    {"aed", 3.6725},
    {"sar", 3.75},
    {"brl", 5.65},
    {"try", 34.2},
    {"btc", 0.000015},
    {"eth", 0.00038},
    {"aud", 1.52},
    {"cny", 7.15},
    {"inr", 84},
}};

std::optional<double> positive_rate(const ExchangeRateCache& cache, const std::string& code) {
  auto found = cache.rates.find(code);
  if (found == cache.rates.end() || !(found->second > 0)) return std::nullopt;
  return found->second;
}

}  // namespace

ExchangeRateCache builtin_exchange_rates() {
  ExchangeRateCache cache;
  for (const auto& [code, rate] : kBuiltinRates) cache.rates.emplace(code, rate);
  return cache;
}

std::string normalize_currency_code(std::string_view text) {
  std::string lowered = unicode_lower(unicode_trim(text));
  for (const auto& [word, code] : kCurrencyWords) {
    if (lowered == word) return std::string(code);
  }
  return lowered;
}

std::optional<LiveRatePair> live_rate_pair(const ExchangeRateCache& cache, std::string_view source,
                                           std::string_view target) {
  std::string from = normalize_currency_code(source);
  std::string to = normalize_currency_code(target);
  if (from == to) return LiveRatePair{};
  auto from_rate = positive_rate(cache, from);
  auto to_rate = positive_rate(cache, to);
  if (!from_rate || !to_rate) return std::nullopt;
  return LiveRatePair{*from_rate, *to_rate};
}

std::optional<double> convert_currency(const ExchangeRateCache& cache, double amount, std::string_view source,
                                       std::string_view target) {
  auto rates = live_rate_pair(cache, source, target);
  if (!rates) return std::nullopt;
  if (rates->from == rates->to) return amount;
  return amount * (rates->to / rates->from);
}

std::shared_ptr<ExchangeRateStore> init_rate_store() {
  return std::make_shared<ExchangeRateStore>();
}

std::shared_ptr<ExchangeRateStore> exchange_rate_store() {
  static const std::shared_ptr<ExchangeRateStore> store = init_rate_store();
  return store;
}

std::optional<LiveRatePair> live_exchange_rate_pair(std::string_view source, std::string_view target) {
  std::shared_ptr<ExchangeRateStore> store = exchange_rate_store();
  std::shared_lock reading(store->lock);
  if (store->poisoned) return std::nullopt;
  return live_rate_pair(store->cache, source, target);
}

std::optional<double> convert_with_exchange_rates(double amount, std::string_view source,
                                                  std::string_view target) {
  std::shared_ptr<ExchangeRateStore> store = exchange_rate_store();
  std::shared_lock reading(store->lock);
  if (store->poisoned) return std::nullopt;
  return convert_currency(store->cache, amount, source, target);
}

}  // namespace kiv
