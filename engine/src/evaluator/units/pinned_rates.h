#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/units/units.h"

// Pinned exchange rates: settings keys "AAA/BBB" with a rate r, meaning 1 AAA = r BBB (the form the
// application's settings send). They sit beside the single-code custom rates, which give a value in
// US dollars, and are never unit words of their own.
namespace kiv {

// True for a settings key of the pair form.
bool is_pinned_pair_key(std::string_view key);

// The code a currency unit is pinned by: its symbol, normalised ("eur"); nothing for a unit that is
// no currency.
std::optional<std::string> pinned_currency_code(const UnitDef* unit);

// The rate of a pair pinned between the two codes, as the settings write it: an amount converts
// as amount × rate, or amount ÷ rate where the pair runs the other way.
struct PinnedPair {
  double rate = 1;
  bool inverse = false;
};
std::optional<PinnedPair> pinned_pair(const EngineConfig& settings, const std::string& from,
                                      const std::string& to);

// An amount converted by a pair pinned between the two codes: amount × r one way, amount ÷ r the
// other; nothing without such a pair.
std::optional<double> convert_by_pinned_pair(const EngineConfig& settings, double amount,
                                             const std::string& from, const std::string& to);

// A pair that values the code against another currency: "CODE/OTHER" = r values it at r OTHER; for
// the dollar, "USD/CODE" = r values it at 1/r dollars. Nothing when no pair does.
struct PinnedValue {
  std::string other;  // the code the rate is in ("usd" for the dollar case)
  double rate = 0;    // units of `other` per one unit of the code
  // The settings' rate as written: `rate` itself, or for the dollar case its inverse.
  double written = 0;
  bool inverse = false;
};
std::optional<PinnedValue> pinned_value(const EngineConfig& settings, const std::string& code);

}  // namespace kiv
