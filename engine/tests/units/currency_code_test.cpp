/*
 * Checks normalize_currency_code alone: known signs and words become a three-letter code, and
 * other text comes back trimmed and lower-cased.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "kiv/engine/core/units/currency_rates.h"

namespace kiv {
namespace {

// Every sign and word the table knows, each in the letter cases and spacing a sheet may give it.
TEST(CurrencyCode, EverySpellingOfTheTableGivesItsCode) {
  // The whole text is matched, so "R$", "C$" and "A$" are not taken for the dollar by their last
  // character. Trimming covers Unicode spaces such as U+2003 and U+3000.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"$", "usd"},
      {"dollar", "usd"},
      {"Dollar", "usd"},
      {"dollars", "usd"},
      {"DOLLARS", "usd"},
      {"€", "eur"},
      {"euro", "eur"},
      {"Euro", "eur"},
      {"euros", "eur"},
      {"EUROS", "eur"},
      {"£", "gbp"},
      {"pound", "gbp"},
      {"POUND", "gbp"},
      {"pounds", "gbp"},
      {"Pounds", "gbp"},
      {"pound_sterling", "gbp"},
      {"POUND_STERLING", "gbp"},
      {"¥", "jpy"},
      {"yen", "jpy"},
      {"YEN", "jpy"},
      {"₹", "inr"},
      {"rupee", "inr"},
      {"Rupee", "inr"},
      {"rupees", "inr"},
      {"r$", "brl"},
      {"R$", "brl"},
      {"c$", "cad"},
      {"C$", "cad"},
      {"a$", "aud"},
      {"A$", "aud"},
      {"\t € \n", "eur"},
      {"\u2003yen\u3000", "jpy"},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(normalize_currency_code(text), code) << "text: '" << text << "'";
  }
}

// Nothing is rejected here, so a result need not be a real code. "pound sterling" with a space is
// not the table's "pound_sterling" and stays as it is. Lower-casing reaches beyond ASCII, as Ñ
// shows.
TEST(CurrencyCode, OtherTextComesBackTrimmedAndLowerCased) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"EUR", "eur"},     {" Eur ", "eur"}, {"pound sterling", "pound sterling"},
      {"US$", "us$"},     {"€€", "€€"},     {"dollarz", "dollarz"},
      {"CNY", "cny"},     {"", ""},         {" \u00A0\t", ""},
      {"ÑAIRA", "ñaira"},
  };
  for (const auto& [text, code] : cases) {
    EXPECT_EQ(normalize_currency_code(text), code) << "text: '" << text << "'";
  }
  // The yen sign is also in common use for the yuan; the table gives it to the yen alone.
  EXPECT_NE(normalize_currency_code("¥"), "cny");
}

}  // namespace
}  // namespace kiv
