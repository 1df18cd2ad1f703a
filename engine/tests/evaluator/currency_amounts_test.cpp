#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kiv/engine/core/units/currency_rates.h"
#include "sheet_support.h"

// Currency signs and codes written before or after an amount, and as the target of a conversion.
// The rates are the table's fixed ones (the tests reach no rate service).

namespace kiv {
namespace {

using test::expect_sheets;

TEST(CurrencyAmounts, ASignAfterTheNumberIsTheAmountsCurrency) {
  expect_sheets({
      {{"10 € in $"}, {"10.8 USD"}},
      {{"10 €"}, {"€10"}},
      {{"5 € + 3 €"}, {"€8"}},
      {{"10 € + 5 $"}, {"\u2248 €14.6296"}},
      {{"2 £ in €"}, {"\u2248 2.359 EUR"}},
      {{"1,000 ₹ in $"}, {"\u2248 11.9048 USD"}},
      {{"3 ₿ in $"}, {"200,000 USD"}},
      {{"x = 4 €", "x * 2"}, {"€4", "€8"}},
  });
}

TEST(CurrencyAmounts, SignsAndCodesOfTheTableBeforeTheNumber) {
  expect_sheets({
      {{"C$10"}, {"10 C$"}},
      {{"R$10"}, {"10 R$"}},
      {{"A$5"}, {"5 A$"}},
      {{"C$10 in USD"}, {"\u2248 7.2993 USD"}},
      {{"₿2 in $"}, {"\u2248 133,333.3333 USD"}},
      {{"EUR 10"}, {"10 EUR"}},
      {{"EUR 10 in USD"}, {"10.8 USD"}},
      {{"USD 5 + 5 USD"}, {"10 USD"}},
      {{"10 C$ in A$"}, {"\u2248 11.0949 AUD"}},
  });
}

TEST(CurrencyAmounts, TargetsAfterInAndTo) {
  expect_sheets({
      {{"10 USD in EUR"}, {"\u2248 9.2593 EUR"}},
      {{"10 USD to €"}, {"\u2248 9.2593 EUR"}},
      {{"$10 in €"}, {"\u2248 9.2593 EUR"}},
      {{"10 EUR in £"}, {"8.478 GBP"}},
      {{"100 btc to usd"}, {"\u2248 6,666,666.6667 USD"}},
      {{"10 in $"}, {"10 USD"}},
      {{"10 EUR in$"}, {"10.8 USD"}},
      {{"10 USD in C$"}, {"13.7 CAD"}},
  });
}

// The currency words a speaker of Arabic or Darija writes, and a Thai word whose tone marks belong
// to it, in both modes.
TEST(CurrencyAmounts, WordsOfOtherLanguages) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"120 دولار في يورو"}, {"\u2248 111.1111 EUR"}},
            {{"10 يورو في الدولار"}, {"10.8 USD"}},
            {{"5 سيرفرات * 120 دولار + 15% ضريبة في يورو"}, {"\u2248 638.8889 EUR"}},
            {{"5 ديال السيرفورات * 120 دولار + 15% في الأورو"}, {"\u2248 638.8889 EUR"}},
            {{"5 เซิร์ฟเวอร์ * 120 USD + 15% ภาษี เป็น EUR"}, {"\u2248 638.8889 EUR"}},
            {{"x = 2", "X = 3", "x * 120 دولار في اليورو", "X * 10 USD เป็น EUR"},
             {"2", "3", "\u2248 222.2222 EUR", "\u2248 27.7778 EUR"}},
        },
        options);
  }
}

// Finnish writes the currency wanted as one word ("euroina": as euros), in both modes.
TEST(CurrencyAmounts, AFinnishCurrencyWordConverts) {
  for (const test::SheetOptions& options : {test::SheetOptions{}, test::decimal_mode()}) {
    expect_sheets(
        {
            {{"5 palvelinta * 120 EUR + 15% vero euroina"}, {"690 EUR"}},
            {{"54 USD euroina", "54 usd Euroina"}, {"50 EUR", "50 EUR"}},
            {{"100 EUR dollareina"}, {"108 USD"}},
            {{"x = 2", "X = 3", "x * 27 USD euroina", "X * 100 EUR dollareina"},
             {"2", "3", "50 EUR", "324 USD"}},
        },
        options);
  }
}

// A line and the text it shows at 4, 10 and 15 places, the same in both modes.
struct PlacesRow {
  std::string line;
  std::string at4, at10, at15;
};

// Each row in both modes at 4, 10 and 15 places, with the zorkmid at 0.3 US dollars and the custom
// rates given.
void expect_at_every_places(const std::vector<PlacesRow>& rows,
                            const std::map<std::string, double>& rates = {}) {
  for (const test::SheetOptions& mode : {test::SheetOptions{}, test::decimal_mode()}) {
    for (const int places : {4, 10, 15}) {
      test::SheetOptions options = mode;
      options.settings.decimal_places = static_cast<uint8_t>(places);
      options.settings.custom_rates["zorkmid"] = 0.3;  // US dollars per zorkmid
      for (const auto& [key, rate] : rates) options.settings.custom_rates[key] = rate;
      std::vector<test::SheetRow> sheets;
      for (const PlacesRow& row : rows)
        sheets.push_back({{row.line}, {places == 4 ? row.at4 : places == 10 ? row.at10 : row.at15}});
      SCOPED_TRACE(places);
      expect_sheets(sheets, options);
    }
  }
}

// Rates are the decimals they are written as, custom, pinned and the table's alike: an exact amount
// converts to its exact result, a result with no end in decimal is marked, and an amount that is
// unsure stays a ball about the exact product.
TEST(CurrencyAmounts, RatesAreTheDecimalsTheyAreWrittenAs) {
  expect_at_every_places(
      {
          {"77777777.7 USD in zorkmid", "259,259,259 zorkmid", "259,259,259 zorkmid", "259,259,259 zorkmid"},
          {"1 zorkmid in USD", "0.3 USD", "0.3 USD", "0.3 USD"},
          {"10 USD in zorkmid", "≈ 33.3333 zorkmid", "≈ 33.3333333333 zorkmid", "≈ 33.333333333333 zorkmid"},
          {"pi USD in zorkmid", "≈ 10.472 zorkmid", "≈ 10.471975512 zorkmid", "≈ 10.471975511966 zorkmid"},
          {"77777777.7 EUR in GBP", "23,333,333.31 GBP", "23,333,333.31 GBP", "23,333,333.31 GBP"},
          {"77777777.7 GBP in EUR", "259,259,259 EUR", "259,259,259 EUR", "259,259,259 EUR"},
          {"5 zorkmid in EUR", "3.925 EUR", "3.925 EUR", "3.925 EUR"},
          {"77777777.7 USD in JPY", "11,861,111,099.25 JPY", "11,861,111,099.25 JPY",
           "11,861,111,099.25 JPY"},
          {"54 USD in CHF", "47.79 CHF", "47.79 CHF", "47.79 CHF"},
      },
      {{"EUR/GBP", 0.3}});  // 1 EUR = 0.3 GBP
}

// The built-in rates are exact fractions: the euro, quoted at 1.08 dollars, is 25/27 of a euro per
// dollar, so 27 USD is 25 EUR exactly, and a custom rate beside it converts as exactly.
TEST(CurrencyAmounts, TheTableRatesAreExactFractions) {
  expect_at_every_places({
      {"27 USD in EUR", "25 EUR", "25 EUR", "25 EUR"},
      {"1 EUR in USD", "1.08 USD", "1.08 USD", "1.08 USD"},
      {"100 USD in EUR", "≈ 92.5926 EUR", "≈ 92.5925925926 EUR", "≈ 92.592592592593 EUR"},
      {"20 USD in MAD", "199 MAD", "199 MAD", "199 MAD"},
      {"50 EUR in JPY", "8,235 JPY", "8,235 JPY", "8,235 JPY"},
      {"10.8 zorkmid in EUR", "3 EUR", "3 EUR", "3 EUR"},
      {"1 EUR in zorkmid", "3.6 zorkmid", "3.6 zorkmid", "3.6 zorkmid"},
  });
}

// Where the rate store lacks a currency, its unit table factor converts, exactly as the other units'
// factors do: the dirham's 1 / 9.95 dollars is 20/199.
TEST(CurrencyAmounts, TheUnitTableFactorsAreExactToo) {
  const std::shared_ptr<ExchangeRateStore> store = exchange_rate_store();
  {
    std::unique_lock writing(store->lock);
    store->cache.rates = {{"usd", 1}};
    store->generation.fetch_add(1, std::memory_order_acq_rel);
  }
  expect_sheets({
      {{"199 MAD in USD"}, {"20 USD"}},
      {{"1 EUR in MAD"}, {"10.746 MAD"}},
      {{"100 USD in MAD"}, {"995 MAD"}},
  });
  std::unique_lock writing(store->lock);
  store->cache = builtin_exchange_rates();
  store->generation.fetch_add(1, std::memory_order_acq_rel);
}

TEST(CurrencyAmounts, WhatIsNoCurrencyOfTheTableStaysAsItWas) {
  expect_sheets({
      {{"$10"}, {"$10"}},
      {{"5 apples"}, {"5"}},
      // A code in lower case before a number is a name.
      {{"try 5"}, {"error: Syntax error: Could not read '5'"}},
      {{"eur 10"}, {"error: Syntax error: Could not read '10'"}},
      {{"€ apples"}, {"error: Syntax error: Expected number following currency symbol '€'"}},
  });
}

}  // namespace
}  // namespace kiv
