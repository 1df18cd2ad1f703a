/*
 * Finds exchange rates pinned in the settings and converts amounts by them. Both lookups walk
 * custom_rates afresh, skip entries whose rate or key is unfit, and take the first that matches,
 * so iteration order decides between rivals. Codes passed in are compared as they stand and must
 * already be normalised.
 */
#include "kiv/engine/evaluator/units/pinned_rates.h"

#include <limits>
#include <utility>

#include "kiv/engine/core/units/currency_rates.h"

namespace kiv {
namespace {

struct PairCodes {
  std::string from, to;
};

// Exactly one slash is accepted: "a/b/c" gives nothing, as does an empty side or a code paired
// with itself.
std::optional<PairCodes> pair_codes(std::string_view key) {
  const auto slash = key.find('/');
  if (slash == std::string_view::npos || key.find('/', slash + 1) != std::string_view::npos)
    return std::nullopt;
  PairCodes codes{normalize_currency_code(key.substr(0, slash)),
                  normalize_currency_code(key.substr(slash + 1))};
  if (codes.from.empty() || codes.to.empty() || codes.from == codes.to) return std::nullopt;
  return codes;
}

// NaN fails the first comparison, so it is refused along with zero, negatives and infinity;
// callers divide by the rate.
bool usable(double rate) {
  return rate > 0 && rate < std::numeric_limits<double>::infinity();
}

}  // namespace

bool is_pinned_pair_key(std::string_view key) {
  return key.find('/') != std::string_view::npos;
}

std::optional<std::string> pinned_currency_code(const UnitDef* unit) {
  if (!unit || unit->category != UnitCategory::Currency) return std::nullopt;
  return normalize_currency_code(unit->symbol);
}

std::optional<PinnedPair> pinned_pair(const EngineConfig& settings, const std::string& from,
                                      const std::string& to) {
  for (const auto& [key, rate] : settings.custom_rates) {
    if (!usable(rate)) continue;
    auto codes = pair_codes(key);
    if (!codes) continue;
    if (codes->from == from && codes->to == to) return PinnedPair{rate, false};
    if (codes->from == to && codes->to == from) return PinnedPair{rate, true};
  }
  return std::nullopt;
}

std::optional<double> convert_by_pinned_pair(const EngineConfig& settings, double amount,
                                             const std::string& from, const std::string& to) {
  const std::optional<PinnedPair> pair = pinned_pair(settings, from, to);
  if (!pair) return std::nullopt;
  // With "EUR/USD" at 1.25, 10 eur becomes 12.5 usd and 10 usd becomes 8 eur.
  return pair->inverse ? amount / pair->rate : amount * pair->rate;
}

std::optional<PinnedValue> pinned_value(const EngineConfig& settings, const std::string& code) {
  for (const auto& [key, rate] : settings.custom_rates) {
    if (!usable(rate)) continue;
    auto codes = pair_codes(key);
    if (!codes) continue;
    if (codes->from == code && code != "usd") return PinnedValue{codes->to, rate, rate, false};
    // "USD/JPY" at 160 values jpy at 0.00625 dollars. The dollar itself matches neither test,
    // since pair_codes refuses usd against usd.
    if (codes->from == "usd" && codes->to == code) return PinnedValue{"usd", 1 / rate, rate, true};
  }
  return std::nullopt;
}

}  // namespace kiv
