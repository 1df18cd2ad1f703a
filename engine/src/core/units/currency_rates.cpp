/*
 * Turns currency words into codes and converts amounts through rates counted in units per US
 * dollar, so any two currencies meet by way of the dollar. The functions that take a cache do no
 * locking; the two that use the shared store hold its lock for reading around them. Beside the
 * rates as doubles, a pair carries exact fractions for those that are still the built-in ones.
 */
#include "kiv/engine/core/units/currency_rates.h"

#include <array>
#include <mutex>
#include <utility>

#include "kiv/engine/core/math/amount_balls.h"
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

// Units per one US dollar, each the exact quotient of two decimals as written: `units` per `dollars`
// dollars, so the euro, quoted the other way round at 1.08 dollars, is exactly 1 / 1.08 = 25/27 of a
// euro per dollar. The store keeps the quotient of their doubles.
struct BuiltinRate {
  std::string_view code;
  double units;
  double dollars = 1;
};
constexpr std::array<BuiltinRate, 16> kBuiltinRates = {{
    {"usd", 1},
    {"eur", 1, 1.08},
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

// The cache is filled with this quotient and builtin_exact_rate later compares against it for
// equality, so both have to use the same division.
double builtin_rate_double(const BuiltinRate& rate) {
  return rate.units / rate.dollars;
}

std::optional<double> positive_rate(const ExchangeRateCache& cache, const std::string& code) {
  auto found = cache.rates.find(code);
  // Written as "not above zero" so that a NaN rate is refused along with zero and negative ones.
  if (found == cache.rates.end() || !(found->second > 0)) return std::nullopt;
  return found->second;
}

}  // namespace

ExchangeRateCache builtin_exchange_rates() {
  ExchangeRateCache cache;
  for (const BuiltinRate& rate : kBuiltinRates) cache.rates.emplace(rate.code, builtin_rate_double(rate));
  return cache;
}

std::string normalize_currency_code(std::string_view text) {
  std::string lowered = unicode_lower(unicode_trim(text));
  for (const auto& [word, code] : kCurrencyWords) {
    if (lowered == word) return std::string(code);
  }
  // Text that is no known word comes back trimmed and lower-cased, not as a failure; whether it is
  // a currency shows only when its rate is looked up.
  return lowered;
}

std::optional<mpq_class> builtin_exact_rate(const ExchangeRateCache& cache, const std::string& code) {
  // A rate counts as built in only if no origin is recorded for its code and its double still
  // equals the table's. For "gbp" the result is then 0.785 / 1 = 157/200; for a replaced rate
  // there is none, and only the double remains.
  if (cache.origins.contains(code)) return std::nullopt;
  const auto found = cache.rates.find(code);
  if (found == cache.rates.end()) return std::nullopt;
  for (const BuiltinRate& builtin : kBuiltinRates) {
    if (builtin.code != code || builtin_rate_double(builtin) != found->second) continue;
    const std::optional<mpq_class> units = written_decimal(builtin.units);
    const std::optional<mpq_class> dollars = written_decimal(builtin.dollars);
    if (!units || !dollars || sgn(*dollars) == 0) return std::nullopt;
    return mpq_class(*units / *dollars);
  }
  return std::nullopt;
}

std::optional<LiveRatePair> live_rate_pair(const ExchangeRateCache& cache, std::string_view source,
                                           std::string_view target) {
  std::string from = normalize_currency_code(source);
  std::string to = normalize_currency_code(target);
  // Equal codes are settled before any lookup, so a currency without a rate can still be converted
  // to itself.
  if (from == to) return LiveRatePair{};
  auto from_rate = positive_rate(cache, from);
  auto to_rate = positive_rate(cache, to);
  if (!from_rate || !to_rate) return std::nullopt;
  return LiveRatePair{*from_rate, *to_rate, builtin_exact_rate(cache, from), builtin_exact_rate(cache, to)};
}

std::optional<double> convert_currency(const ExchangeRateCache& cache, double amount, std::string_view source,
                                       std::string_view target) {
  auto rates = live_rate_pair(cache, source, target);
  if (!rates) return std::nullopt;
  if (rates->from == rates->to) return amount;
  // Both rates are above zero here, so the division is defined. 100 euros in pounds are 100 *
  // (0.785 / (1 / 1.08)), about 84.78.
  return amount * (rates->to / rates->from);
}

std::shared_ptr<ExchangeRateStore> init_rate_store() {
  return std::make_shared<ExchangeRateStore>();
}

std::shared_ptr<ExchangeRateStore> exchange_rate_store() {
  // A local static is initialized once even when several threads arrive together, so all callers
  // share one store; calling init_rate_store directly makes a separate one.
  static const std::shared_ptr<ExchangeRateStore> store = init_rate_store();
  return store;
}

std::optional<LiveRatePair> live_exchange_rate_pair(std::string_view source, std::string_view target) {
  std::shared_ptr<ExchangeRateStore> store = exchange_rate_store();
  // The lock is held until the result has been built from the cache, and other readers may hold it
  // at the same time.
  std::shared_lock reading(store->lock);
  if (store->poisoned) return std::nullopt;
  return live_rate_pair(store->cache, source, target);
}

std::optional<double> convert_with_exchange_rates(double amount, std::string_view source,
                                                  std::string_view target) {
  std::shared_ptr<ExchangeRateStore> store = exchange_rate_store();
  std::shared_lock reading(store->lock);
  // The flag is read under the lock and comes first, so a poisoned store refuses even a conversion
  // between equal currencies.
  if (store->poisoned) return std::nullopt;
  return convert_currency(store->cache, amount, source, target);
}

}  // namespace kiv
