/*
 * Checks currency conversion at two levels. convert_currency works on a rate cache handed to it
 * and gives nullopt when it has no usable pair of rates. convert_units reads the process-wide
 * store instead, and falls back to the factors of the unit table when the store cannot answer.
 * Tests that change that store share the LiveRates fixture, which restores the built-in rates
 * after each of them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include "kiv/engine/core/text/number_text.h"
#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/core/units/units.h"

namespace kiv {
namespace {

// A misspelling such as "Eruo" passes through as "eruo" without an error; it only shows later,
// when no rate is found for it.
TEST(CurrencyCode, SignsAndWordsMapToCodesOtherTextIsTrimmedAndLowerCased) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"$", "usd"},
      {"Dollars", "usd"},
      {"€", "eur"},
      {"EURO", "eur"},
      {"£", "gbp"},
      {"pound", "gbp"},
      {"Pound_Sterling", "gbp"},
      {"¥", "jpy"},
      {"₹", "inr"},
      {"Rupees", "inr"},
      {"R$", "brl"},
      {"C$", "cad"},
      {"A$", "aud"},
      {" Eur ", "eur"},
      {"CHF", "chf"},
      {"pound sterling", "pound sterling"},
      {"US$", "us$"},
      {"$$", "$$"},
      {"Eruo", "eruo"},
      {" \t\u00A0", ""},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(normalize_currency_code(text), code) << "text: '" << text << "'";
  }
}

// The codes are compared after normalizing, so "USD" and "$" are equal. The cache is empty to show
// that no rate is needed.
TEST(CurrencyConversion, EqualCodesGiveTheAmountWithoutALookup) {
  ExchangeRateCache empty;
  EXPECT_EQ(convert_currency(empty, 42, "USD", "$"), 42.0);
  EXPECT_EQ(convert_currency(empty, 7.5, "€", " eur"), 7.5);
  EXPECT_EQ(convert_currency(empty, 3, "btc", "BTC"), 3.0);
}

// Rates count units per dollar: 100 EUR in yen is 100 * (150 / 0.92), about 16304.35.
TEST(CurrencyConversion, ScalesByTargetRateOverSourceRate) {
  ExchangeRateCache store;
  store.rates = {{"usd", 1}, {"eur", 0.92}, {"jpy", 150}};
  EXPECT_EQ(convert_currency(store, 100, "USD", "EUR"), 92.0);
  EXPECT_EQ(convert_currency(store, 100, "€", "¥"), 16304.347826086956);
  EXPECT_EQ(convert_currency(store, 2500, "yen", "dollars"), 16.666666666666668);
}

// A zero or negative rate counts as missing, on the source side as well as the target side. A zero
// source rate would otherwise be a divisor.
TEST(CurrencyConversion, NoAnswerWithoutTwoPositiveRates) {
  ExchangeRateCache store;
  store.rates = {{"usd", 1}, {"eur", 0.92}, {"xau", 0}, {"bad", -3}};
  ExchangeRateCache empty;
  EXPECT_EQ(convert_currency(empty, 100, "USD", "EUR"), std::nullopt);
  EXPECT_EQ(convert_currency(store, 100, "USD", "GBP"), std::nullopt);
  EXPECT_EQ(convert_currency(store, 100, "GBP", "USD"), std::nullopt);
  EXPECT_EQ(convert_currency(store, 100, "XAU", "USD"), std::nullopt);
  EXPECT_EQ(convert_currency(store, 100, "EUR", "bad"), std::nullopt);
}

TEST(CurrencyConversion, BuiltInTableConvertsThroughTheDollar) {
  const ExchangeRateCache builtin = builtin_exchange_rates();
  EXPECT_EQ(builtin.status, "Offline Built-in");
  EXPECT_EQ(builtin.rates.size(), 16u);
  EXPECT_EQ(builtin.last_updated, 0u);
  EXPECT_FALSE(builtin.is_live);
  EXPECT_EQ(shortest_double_text(*convert_currency(builtin, 100, "usd", "eur")), "92.59259259259258");
  EXPECT_EQ(convert_currency(builtin, 1, "eur", "usd"), 1.08);
  // The quotient of the rates is formed before the amount is multiplied.
  EXPECT_EQ(convert_currency(builtin, 50, "eur", "jpy"), 8235.0);
  EXPECT_EQ(convert_currency(builtin, 5, "xyz", "usd"), std::nullopt);
  // The code has no rate, yet converting it to itself succeeds, because equal codes are settled
  // before any lookup.
  EXPECT_EQ(convert_currency(builtin, 5, "XYZ", " xyz"), 5.0);
}

// NaN compares unequal to every number, so a failed conversion fails the EXPECT_EQ of its caller
// without reading a missing value.
double convert_or_nan(double amount, std::string_view from, std::string_view to) {
  Result<double> got = convert_units(engine_unit_registry(), amount, from, to);
  return got.ok() ? *got : std::numeric_limits<double>::quiet_NaN();
}

// Replaces the process-wide rates for one test and puts the built-in table back afterwards.
class LiveRates : public ::testing::Test {
 protected:
  void set_rates(std::initializer_list<std::pair<const std::string, double>> rates, bool poisoned = false) {
    // The lock lives inside the store, so the handle is declared first: locals are destroyed in
    // reverse order, which unlocks before the handle goes.
    auto store = exchange_rate_store();
    std::unique_lock writing(store->lock);
    store->cache.rates = rates;
    store->poisoned = poisoned;
  }
  // Runs even when the test body stopped at a failed assertion. Without it the changed rates or
  // the poisoned flag would leak into later tests of the same process.
  void TearDown() override {
    auto store = exchange_rate_store();
    std::unique_lock writing(store->lock);
    store->cache = builtin_exchange_rates();
    store->poisoned = false;
  }
};

TEST_F(LiveRates, TheStoreStartsWithTheBuiltInTable) {
  EXPECT_EQ(convert_or_nan(1, "EUR", "USD"), 1.08);
  EXPECT_EQ(convert_or_nan(50, "€", "yen"), 8235);
  EXPECT_EQ(shortest_double_text(convert_or_nan(1, "BTC", "USD")), "66666.66666666667");
}

// An empty rate list leaves only the table, where one EUR is worth 1.08 USD. "pounds" means the
// currency here, not the weight.
TEST_F(LiveRates, WithoutRatesCurrencyUnitsUseTheTableFactors) {
  set_rates({});
  EXPECT_EQ(shortest_double_text(convert_or_nan(100, "EUR", "USD")), "108");
  EXPECT_EQ(shortest_double_text(convert_or_nan(1, "pounds", "usd")), "1.28");
  EXPECT_EQ(shortest_double_text(convert_or_nan(1000, "JPY", "EUR")), "6.203703703703703");
  EXPECT_EQ(shortest_double_text(convert_or_nan(1, "dirham", "$")), "0.10050251256281408");
}

// Compared exactly: scaling 0.1 by a factor and dividing again could change its last digit.
TEST_F(LiveRates, TheSameCurrencyWrittenTwoWaysKeepsTheAmount) {
  EXPECT_EQ(convert_or_nan(100, "USD", "$"), 100);
  EXPECT_EQ(convert_or_nan(0.1, "€", "euros"), 0.1);
}

// The rate of 0.5 gives 100 * (1 / 0.5) = 200, where the table would give 108.
TEST_F(LiveRates, StoreAnswerWinsOverTheTable) {
  set_rates({{"usd", 1}, {"eur", 0.5}});
  EXPECT_EQ(convert_or_nan(100, "EUR", "USD"), 200);
  EXPECT_EQ(convert_or_nan(100, "$", "euro"), 50);
}

TEST_F(LiveRates, MissingRateFallsBackToTheTable) {
  set_rates({{"usd", 1}, {"eur", 0.5}});
  EXPECT_EQ(shortest_double_text(convert_or_nan(100, "GBP", "USD")), "128");
}

// These are the rates that gave 200 above; once the store is poisoned they are ignored and the
// table's 108 returns.
TEST_F(LiveRates, PoisonedStoreFallsBackToTheTable) {
  set_rates({{"usd", 1}, {"eur", 0.5}}, /*poisoned=*/true);
  EXPECT_EQ(shortest_double_text(convert_or_nan(100, "EUR", "USD")), "108");
}

}  // namespace
}  // namespace kiv
