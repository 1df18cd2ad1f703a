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

void send_settings(const std::string& json) {
  ASSERT_EQ(call(CallId::UpdateEngineConfigJson, args(json)), (Bytes{0, 1})) << json;
}

// The tests run with the rate service pointed at a closed local port, so a fetch fails at once.
TEST(ExchangeRateCalls, StatusAndRefreshSayWhatHappened) {
  Answer status(call(CallId::GetExchangeRateStatus));
  ASSERT_EQ(status.status(), 0);
  wire::FxStatusDto dto = status.read<wire::FxStatusDto>();
  EXPECT_GE(dto.currency_count, 16u);
  Answer refresh(call(CallId::RefreshExchangeRates));
  ASSERT_EQ(refresh.status(), 1) << "a failed fetch answers its reason";
  EXPECT_TRUE(refresh.read<std::string>().starts_with("Exchange rates not refreshed: HTTP request failed: "));
  Answer after(call(CallId::GetExchangeRateStatus));
  EXPECT_NE(after.read<wire::FxStatusDto>().source.find("(refresh failed: HTTP request failed: "),
            std::string::npos);
}

TEST(PinnedRates, PairsFromTheSettingsMessageDecideSheetLines) {
  send_settings(R"({"custom_rates":{"EUR/USD":1.25,"USD/JPY":100,"GBP":2}})");
  EXPECT_EQ(results_of("100 EUR in USD\n250 USD in EUR\n1 EUR in JPY\n3 JPY in USD\n1 GBP in EUR\n"
                       "5 EUR + 10 USD in USD\nEUR/USD"),
            (std::vector<std::string>{"125 USD", "200 EUR", "125 JPY", "0.03 USD", "1.6 EUR", "16.25 USD",
                                      "error: Unknown variable: EUR"}));
  send_settings(R"({"custom_rates":{}})");
}

}  // namespace
}  // namespace kiv::bridge_test
