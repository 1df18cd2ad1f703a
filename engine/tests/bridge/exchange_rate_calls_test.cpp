#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_helpers.h"

namespace kiv::bridge_test {
namespace {

using wire::CallId;

std::vector<std::string> results_of(const std::string& sheet) {
  Answer answer(call(CallId::EvaluateDocument, args(sheet)));
  EXPECT_EQ(answer.status(), 0);
  std::vector<std::string> results;
  for (const wire::LineResultDto& line : answer.read<wire::DocumentEvaluationResultDto>().lines) {
    results.push_back(line.is_error ? "error: " + line.error_message.value_or("") : line.result);
  }
  return results;
}

// Sends a complete settings record, as the application does, with these custom rates.
void send_settings(const std::string& rates) {
  const std::string json =
      R"({"decimal_places":4,"rounding_mode":"HalfUp","thousands_separator":",","decimal_separator":".",)"
      R"("angle_unit":"deg","bitwise_width":32,"auto_currency_sync":false,"sync_interval_mins":60,)"
      R"("custom_rates":)" +
      rates + R"(,"exact_mode":true,"factor_domain":"complex"})";
  ASSERT_EQ(call(CallId::UpdateEngineConfigJson, args(json)), (Bytes{0, 1})) << json;
}

// The tests run with the rate service pointed at a closed local port, so a fetch fails. A refresh
// answers true at once all the same, and the failed fetch leaves the status as it was.
TEST(ExchangeRateCalls, ARefreshAnswersTrueAtOnceAndTheStatusShowsWhatTheFetchDid) {
  Answer status(call(CallId::GetExchangeRateStatus));
  ASSERT_EQ(status.status(), 0);
  wire::FxStatusDto dto = status.read<wire::FxStatusDto>();
  EXPECT_GE(dto.currency_count, 16u);
  EXPECT_EQ(call(CallId::RefreshExchangeRates), (Bytes{0, 1}));
  EXPECT_EQ(call(CallId::RefreshExchangeRates), (Bytes{0, 1})) << "a fetch under way is joined";
  Answer after(call(CallId::GetExchangeRateStatus));
  EXPECT_EQ(after.read<wire::FxStatusDto>(), dto);
}

TEST(PinnedRates, PairsFromTheSettingsMessageDecideSheetLines) {
  const std::string sheet =
      "100 EUR in USD\n250 USD in EUR\n1 EUR in JPY\n3 JPY in USD\n1 GBP in EUR\n5 EUR + 10 USD in USD\n"
      "2 EUR in CHF\n1 JPY in EUR";
  send_settings(R"({"EUR/USD":1.25,"USD/JPY":100,"GBP":2})");
  EXPECT_EQ(results_of(sheet), (std::vector<std::string>{"125 USD", "200 EUR", "125 JPY", "0.03 USD",
                                                         "1.6 EUR", "16.25 USD", "2.2125 CHF", "0.008 EUR"}));
  // A pair only decides the conversions of the currencies it names; its key is no word of a line:
  // written in one, it is the quotient of the two currencies at the rate in force.
  const std::string words = "EUR/USD\n1 CHF in CAD";
  send_settings("{}");
  const std::vector<std::string> unpinned = results_of(words);
  ASSERT_EQ(unpinned.size(), 2u);
  EXPECT_EQ(unpinned[0], "1.08");
  send_settings(R"({"EUR/USD":1.25})");
  EXPECT_EQ(results_of(words), (std::vector<std::string>{"1.25", unpinned[1]}));
  send_settings("{}");
}

}  // namespace
}  // namespace kiv::bridge_test
