#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kiv/codec/call_table.h"

namespace kiv::wire {
namespace {

// The first 23 calls keep their alphabetical numbers; a call added later comes after them, so no
// call made before it changes its number.
TEST(CallTable, NumbersTheFirstTwentyThreeCallsInAlphabeticalOrderAndAppendsTheRest) {
  ASSERT_EQ(kCalls.size(), 26u);
  for (size_t i = 0; i < kCalls.size(); ++i) {
    EXPECT_EQ(static_cast<int32_t>(kCalls[i].id), static_cast<int32_t>(i + 1)) << kCalls[i].name;
    if (i > 0 && i < 23) {
      EXPECT_LT(kCalls[i - 1].name, kCalls[i].name);
    }
  }
  EXPECT_EQ(kCalls[23].name, "forget_document");
  EXPECT_EQ(kCalls[24].name, "evaluate_document_delta");
  EXPECT_EQ(kCalls[25].name, "evaluate_document_splice");
}

TEST(CallTable, OnlyInitAppIsAsynchronous) {
  for (const CallInfo& call : kCalls) {
    EXPECT_EQ(call.entry == CallEntry::Async, call.id == CallId::InitApp) << call.name;
  }
}

// The application's sheet evaluations are queued on the engine's worker; the engine's own tests and
// the benchmarks still make them synchronously.
TEST(CallTable, OnlyTheSheetEvaluationsAreMadeEitherWay) {
  for (const CallInfo& call : kCalls) {
    EXPECT_EQ(call.entry == CallEntry::Either, call.id == CallId::EvaluateDocumentScoped ||
                                                   call.id == CallId::EvaluateDocumentDelta ||
                                                   call.id == CallId::EvaluateDocumentSplice)
        << call.name;
  }
}

TEST(CallTable, TheApplicationSendsSixteenCalls) {
  std::vector<std::string> sent;
  for (const CallInfo& call : kCalls) {
    if (call.sent_by_app) sent.emplace_back(call.name);
  }
  const std::vector<std::string> expected = {
      "activity_command",           "delete_global_function", "evaluate_document_scoped",
      "get_exchange_rate_status",   "get_roll_history",       "get_stream_slice",
      "get_supported_units",        "import_functions_json",  "init_app",
      "list_global_functions_json", "refresh_exchange_rates", "reroll_scoped_line",
      "update_engine_config_json",  "forget_document",        "evaluate_document_delta",
      "evaluate_document_splice"};
  EXPECT_EQ(sent, expected);
}

TEST(CallTable, FindsKnownIdsOnly) {
  ASSERT_NE(find_call(5), nullptr);
  EXPECT_EQ(find_call(5)->name, "evaluate_document_scoped");
  EXPECT_EQ(find_call(23)->name, "update_engine_config_json");
  EXPECT_EQ(find_call(24)->name, "forget_document");
  EXPECT_EQ(find_call(25)->name, "evaluate_document_delta");
  EXPECT_EQ(find_call(26)->name, "evaluate_document_splice");
  for (int32_t outside : {0, -1, 27, 1000, INT32_MIN}) EXPECT_EQ(find_call(outside), nullptr) << outside;
}

// The application compares this constant with the engine's at start-up. A change here means a
// call's declaration or a record it carries changed: both sides must be rebuilt together.
TEST(InterfaceHash, IsPinned) {
  static_assert(kInterfaceHash == interface_hash(AllCalls{}));
  EXPECT_EQ(kInterfaceHash, 0xE5CAF528u);
}

}  // namespace
}  // namespace kiv::wire
