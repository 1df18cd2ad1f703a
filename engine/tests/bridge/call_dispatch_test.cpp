/*
 * Drives the engine's binary call interface from the caller's side: a test encodes arguments into
 * bytes, dispatches them under a numeric id, and checks the reply, whose first byte is a status.
 * Synchronous calls return their reply directly; asynchronous ones post it to a numbered port,
 * where a process-wide mailbox keeps it until the test looks for it. The roll cache, settings,
 * post function and mailbox outlive a single test, so tests use their own sheet names and ports.
 * Buffer tests compare the number of live buffers before and after. The last test goes beneath the
 * bridge and cancels the evaluator directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "call_helpers.h"
#include "kiv/codec/records.h"
#include "kiv/engine/bridge/bridge_handler.h"
#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv::bridge_test {
namespace {

using wire::CallId;

// Values of the first byte of a reply. What follows depends on it: the call's own result after a
// success, a text after a panic.
constexpr uint8_t kSuccess = 0;
constexpr uint8_t kError = 1;
constexpr uint8_t kPanic = 3;
// The decoder's text when a field needs more bytes than the buffer holds. Asynchronous replies may
// append a stack trace to it, so there it is compared as a prefix.
constexpr const char* kEndOfData = "unexpected end of data: failed to fill whole buffer";

// Every synchronous call with arguments that decode: the answer depends on the body alone.
struct WellFormedCall {
  CallId id;
  // Encoded in the order of the call's parameters, with no names or types in the bytes; empty for
  // a call without parameters.
  Bytes arguments;
};

// Built anew for each caller, which may look up one call by id or run them in list order. InitApp
// is left out because the synchronous entry refuses it. The load and save paths cannot be opened,
// so those calls run their bodies without leaving a file behind.
std::vector<WellFormedCall> well_formed_calls() {
  const std::string text = "1 + 1";
  const std::vector<std::string> none;
  return {
      {CallId::ActivityCommand, args(std::string("1"), int32_t{2})},
      {CallId::ClearRollCache, {}},
      {CallId::DeleteGlobalFunction, args(std::string("tip"))},
      {CallId::EvaluateDocument, args(text)},
      {CallId::EvaluateDocumentScoped, args(text, std::string("page_1"))},
      {CallId::ExportFunctionsJson, {}},
      {CallId::GetEngineConfigJson, {}},
      {CallId::GetExchangeRateStatus, {}},
      {CallId::GetRollHistory, args(std::string("page_1"), uint64_t{0})},
      {CallId::GetStreamSlice, args(text, uint64_t{0}, uint64_t{0}, uint64_t{50})},
      {CallId::GetSupportedUnits, {}},
      {CallId::GetSystemTelemetry, {}},
      {CallId::Greet, args(std::string("Kiv"))},
      {CallId::ImportFunctionsJson, args(std::string("[]"))},
      {CallId::ListGlobalFunctionsJson, {}},
      {CallId::LoadDocument, args(std::string("/nonexistent/sheet.kiv"))},
      {CallId::RefreshExchangeRates, {}},
      {CallId::RerollLine, args(uint64_t{3})},
      {CallId::RerollScopedLine, args(std::string("page_1"), uint64_t{3})},
      {CallId::SaveDocument, args(std::string("/dev/null/out.txt"), text, none, std::string("txt"),
                                  std::optional<double>(), std::optional<double>())},
      {CallId::SaveGlobalFunction, args(std::string("half"), std::vector<std::string>{"x"},
                                        std::string("x / 2"), std::optional<std::string>(), false)},
      {CallId::UpdateEngineConfigJson, args(std::string("{}"))},
      {CallId::ForgetDocument, args(std::string("page_1"))},
      {CallId::EvaluateDocumentDelta, args(text, std::string("page_1"), uint64_t{0})},
      {CallId::EvaluateDocumentSplice,
       args(std::string("page_1"), uint64_t{1}, uint64_t{0}, uint64_t{0}, text)},
  };
}

TEST(CallAnswers, GreetAndTelemetryAnswerFixedBytes) {
  // A text travels as a four-byte little-endian length and then its bytes: status 0, length 11,
  // and the 7 + 3 + 1 characters of "Hello, Ada!".
  EXPECT_EQ(call(CallId::Greet, args(std::string("Ada"))),
            (Bytes{0, 11, 0, 0, 0, 'H', 'e', 'l', 'l', 'o', ',', ' ', 'A', 'd', 'a', '!'}));
  // An empty name is a text of length zero, not a missing argument, so the greeting is still made.
  Answer empty_name(call(CallId::Greet, args(std::string())));
  EXPECT_EQ(empty_name.read<std::string>(), "Hello, !");

  // Status 0, the five-character text "0.1.0", then 96 as an eight-byte little-endian integer, the
  // same number as the units counted in the next test. The second call must give the same bytes,
  // so asking changes nothing.
  const Bytes telemetry = {0, 5, 0, 0, 0, '0', '.', '1', '.', '0', 96, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(call(CallId::GetSystemTelemetry), telemetry);
  EXPECT_EQ(call(CallId::GetSystemTelemetry), telemetry);
}

TEST(CallAnswers, SupportedUnitsListTheWholeTableInOrder) {
  Answer answer(call(CallId::GetSupportedUnits));
  ASSERT_EQ(answer.status(), kSuccess);
  auto units = answer.read<std::vector<wire::UnitInfoDto>>();
  // Bytes left over here would mean that the encoder and this record layout disagree, even if the
  // units read so far look right.
  EXPECT_TRUE(answer.fully_read());
  // Must stop the test on a mismatch: front() and back() on an empty vector are undefined.
  ASSERT_EQ(units.size(), 96u);
  EXPECT_EQ(units.front().name, "meter");
  EXPECT_EQ(units.front().category, "Length");
  EXPECT_EQ(units.back().name, "foot_per_second");
}

TEST(CallAnswers, SettingsUpdateAnswersABoolAndTheTextReflectsIt) {
  // Text that is not JSON is no failure of the call: the status is success and the bool after it
  // is false.
  Answer refused(call(CallId::UpdateEngineConfigJson, args(std::string("not json"))));
  EXPECT_EQ(refused.bytes, (Bytes{0, 0}));
  Answer accepted(call(CallId::UpdateEngineConfigJson, args(std::string(R"({"angle_unit":"rad"})"))));
  EXPECT_EQ(accepted.bytes, (Bytes{0, 1}));
  Answer text(call(CallId::GetEngineConfigJson));
  ASSERT_EQ(text.status(), kSuccess);
  EXPECT_NE(text.read<std::string>().find(R"("angle_unit":"rad")"), std::string::npos);
  // Settings stay in force after the call that made them, so without this step later tests in the
  // same process would run with radians.
  ASSERT_EQ(call(CallId::UpdateEngineConfigJson, args(std::string(R"({"angle_unit":"deg"})"))),
            (Bytes{0, 1}));
}

TEST(CallAnswers, ActivityAndRollHistoryCallsAnswerFromTheRegistry) {
  std::vector<WellFormedCall> calls = well_formed_calls();
  for (CallId id : {CallId::ActivityCommand, CallId::GetRollHistory}) {
    auto found =
        std::find_if(calls.begin(), calls.end(), [id](const WellFormedCall& c) { return c.id == id; });
    ASSERT_NE(found, calls.end());
    // The status may be success or error, since both show that the arguments decoded and the body
    // ran to its end; a panic is what the test excludes.
    Answer answer(call(id, found->arguments));
    EXPECT_NE(answer.status(), static_cast<uint8_t>(wire::ResultStatus::Panic)) << static_cast<int>(id);
  }
}

// Whether the roll cache still holds a coin for the line of that sheet.
bool remembers_flip(const std::string& scope, uint64_t line) {
  // The evaluator is new on each query, so a coin found after the replay came from the cache and
  // not from an earlier query.
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  roll_cache_replay(scope, line, "flip", ev);
  return ev.coin_state.has_value();
}

TEST(CallAnswers, RollCacheCallsForgetRememberedRollsAndAnswerUnit) {
  for (const char* scope : {"calls-a", "calls-b"}) {
    for (uint64_t line : {3, 4}) roll_cache_store(scope, line, "flip", {}, true);
  }
  EXPECT_EQ(call(CallId::RerollScopedLine, args(std::string("calls-a"), uint64_t{3})), (Bytes{0}));
  EXPECT_FALSE(remembers_flip("calls-a", 3));
  EXPECT_TRUE(remembers_flip("calls-b", 3));
  EXPECT_TRUE(remembers_flip("calls-a", 4));

  EXPECT_EQ(call(CallId::RerollLine, args(uint64_t{4})), (Bytes{0}));
  EXPECT_FALSE(remembers_flip("calls-a", 4));
  EXPECT_FALSE(remembers_flip("calls-b", 4));
  EXPECT_TRUE(remembers_flip("calls-b", 3));

  EXPECT_EQ(call(CallId::ClearRollCache), (Bytes{0}));
  EXPECT_FALSE(remembers_flip("calls-b", 3));
}

// A stream slice is evaluated on the large evaluation stack, like the sheet it comes from: a long
// chain that the caller's stack could not hold still gives its elements.
TEST(CallAnswers, StreamSliceEvaluatesWithTheSheetsStack) {
  // The upper bound is a sum of 8,999 ones and a final one, so the line means 0..9000, written as
  // a chain of 9,000 terms.
  std::string line = "0..(";
  for (int i = 0; i < 8999; ++i) line += "1+";
  line += "1)";
  Answer answer(call(CallId::GetStreamSlice, args(line, uint64_t{0}, uint64_t{8999}, uint64_t{5})));
  ASSERT_EQ(answer.status(), kSuccess);
  EXPECT_EQ(answer.read<std::vector<std::string>>(), (std::vector<std::string>{"8,999", "9,000"}));
}

TEST(CallArguments, ArgumentsMustEndExactlyAtTheDataLength) {
  // One stray byte after a call without parameters.
  EXPECT_EQ(panic_text(call(CallId::GetSystemTelemetry, Bytes{0})),
            "assertion `data length == read position` failed: data length 1, read position 0");
  // A u64 needs eight bytes.
  EXPECT_EQ(panic_text(call(CallId::RerollLine, Bytes(7, 0))), kEndOfData);
  // get_stream_slice: 4 + n + 24 bytes, and one byte fewer fails.
  Bytes slice = args(std::string("abc"), uint64_t{0}, uint64_t{0}, uint64_t{1});
  // A length of 4 bytes, 3 characters and three u64 values make 31 bytes. With 30, the text and
  // two numbers still decode and the last number fails.
  EXPECT_EQ(slice.size(), 4u + 3 + 24);
  slice.pop_back();
  EXPECT_EQ(panic_text(call(CallId::GetStreamSlice, slice)), kEndOfData);
}

TEST(CallArguments, SpareCapacityIsAllowedAndTextsPastTheDataLengthFailTheEndCheck) {
  Bytes name = args(std::string("Ada"));
  // The buffer is 16 bytes larger than its data. Decoding must end at the data length, not at the
  // capacity, so the spare room does no harm.
  EXPECT_EQ(Answer(sync_call_message(13, engine_arguments(name, 16))).status(), kSuccess);

  // The text's length reaches past the data length but not past the capacity.
  Bytes short_data = {5, 0, 0, 0, 'A', 'd', 'a'};
  // Seven data bytes and four spare ones give a capacity of 11. The text claims 5 bytes after its
  // 4-byte length, so reading ends at 9: inside the capacity, but past the data length of 7.
  ArgumentMessage message = engine_arguments(short_data, 4);
  EXPECT_EQ(panic_text(sync_call_message(13, message)),
            "assertion `data length == read position` failed: data length 7, read position 9");
  // Past the capacity too.
  EXPECT_EQ(panic_text(call(CallId::Greet, short_data)), kEndOfData);
}

TEST(CallArguments, OptionalsAndBoolsDecodeInWireOrder) {
  // save_document without totals carries two single 0 bytes after the format; the body then runs.
  // The path lies under a plain file: the body runs and the save fails, answering false.
  Bytes without_totals =
      args(std::string("/dev/null/p"), std::string("c"), std::vector<std::string>{"1"}, std::string("md"));
  // An absent optional is a single 0 byte with no value after it, so two of them complete the
  // arguments.
  without_totals.push_back(0);
  without_totals.push_back(0);
  // Success followed by false: the arguments decoded and the save itself failed. A decoding
  // mistake would show as a panic status instead.
  EXPECT_EQ(call(CallId::SaveDocument, without_totals), (Bytes{0, 0}));
  Bytes with_sum = args(std::string("/dev/null/p"), std::string("c"), std::vector<std::string>{},
                        std::string("md"), std::optional<double>(2.5), std::optional<double>());
  // A present optional is a 1 and then its value: 2.5 is 0x4004000000000000, stored low byte
  // first. With the closing 0 for the absent average that makes 1 + 8 + 1 = 10 bytes, the tail
  // compared below.
  const Bytes sum_then_absent_average = {1, 0, 0, 0, 0, 0, 0, 4, 0x40, 0};
  EXPECT_EQ(Bytes(with_sum.end() - 10, with_sum.end()), sum_then_absent_average);
  EXPECT_EQ(call(CallId::SaveDocument, with_sum), (Bytes{0, 0}));

  // Name, empty parameter list and body are encoded here; the optional and the bool are appended
  // as raw bytes to pin down their width of one byte each.
  Bytes function = args(std::string("k"), std::vector<std::string>{}, std::string("2"));
  function.push_back(0);  // no description
  function.push_back(1);  // a constant
  EXPECT_EQ(Answer(call(CallId::SaveGlobalFunction, function)).status(), kSuccess);
}

TEST(CallArguments, MalformedArgumentsAnswerPanicBeforeAnyBodyRuns) {
  // The first length reads as -1 and is refused before the missing bytes are noticed. The second
  // text has one byte, 0x80, which cannot begin a UTF-8 character, so nothing before it is valid.
  // The third lacks even its length.
  const std::pair<Bytes, std::string> cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF}, "capacity overflow"},
      {{1, 0, 0, 0, 0x80}, "text is not valid UTF-8: bytes [128], valid up to 0, bad sequence of 1 byte(s)"},
      {{}, kEndOfData},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(panic_text(call(CallId::UpdateEngineConfigJson, bytes)), text);
  }
  // The number decodes as a plain int32 and fails when it is turned into a command, so the message
  // can show the value, negative ones included.
  EXPECT_EQ(panic_text(call(CallId::ActivityCommand, args(std::string("1"), int32_t{3}))),
            "internal error: entered unreachable code: Invalid variant for ActivityCommand: 3");
  EXPECT_EQ(panic_text(call(CallId::ActivityCommand, args(std::string("1"), int32_t{-1}))),
            "internal error: entered unreachable code: Invalid variant for ActivityCommand: -1");
  // Two sound texts come first, so that decoding reaches the list; its count of -1 fails in the
  // same way as a negative text length.
  Bytes negative_list = args(std::string("p"), std::string("c"));
  negative_list.insert(negative_list.end(), {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(panic_text(call(CallId::SaveDocument, negative_list)), "capacity overflow");
}

TEST(CallIds, IdsOutsideTheTableAnswerPanicAndTheProcessGoesOn) {
  // Raw integers, since most of these values name no call. Id 15 does name one, so its message
  // points to the other entry instead of denying that it exists.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "internal error: entered unreachable code: no engine call has the id 0"},
      {-1, "internal error: entered unreachable code: no engine call has the id -1"},
      {27, "internal error: entered unreachable code: no engine call has the id 27"},
      {INT32_MIN, "internal error: entered unreachable code: no engine call has the id -2147483648"},
      {15,
       "internal error: entered unreachable code: init_app is reached only through the asynchronous entry"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(panic_text(call(id, args(std::string("x")))), text);
  // An ordinary call must still work after the panics, which shows that they were turned into
  // replies and did not end the process.
  EXPECT_EQ(call(CallId::Greet, args(std::string("again")))[0], kSuccess);
}

TEST(CallBuffers, EveryPathFreesTheArgumentBufferAndResultsFreeCleanly) {
  // Taken before the first dispatch and compared as a difference, because buffers from elsewhere
  // in the process may be alive already.
  int64_t before = live_engine_buffers();
  for (const WellFormedCall& c : well_formed_calls()) {
    // Dispatching hands over the argument buffer, which the test does not free; the result belongs
    // to the caller and must be freed once.
    KivSyncResult result = dispatch_sync_call(static_cast<int32_t>(c.id), engine_arguments(c.arguments));
    // Both checks must end the test on failure, since the next lines read the first byte.
    ASSERT_NE(result.data, nullptr);
    ASSERT_GT(result.length, 0);
    // An activity command answers an error when its activity does not exist.
    const bool may_fail = c.id == CallId::ActivityCommand;
    EXPECT_TRUE(result.data[0] == kSuccess || result.data[0] == kPanic ||
                (may_fail && result.data[0] == kError));
    free_result_buffer(result);
  }
  // These ids never reach a body, yet their argument buffers must be released and their panic
  // replies freed like other results.
  for (int32_t id : {0, 15, 99}) free_result_buffer(dispatch_sync_call(id, engine_arguments({1, 2, 3})));
  free_result_buffer(dispatch_sync_call(13, engine_arguments({0xFF, 0xFF, 0xFF, 0xFF})));
  // A message without a buffer still gets a reply that has to be freed.
  free_result_buffer(dispatch_sync_call(13, ArgumentMessage{nullptr, 0, 0}));
  // Returns no result, but takes over its buffer as the dispatch calls do.
  deliver_callback_output(42, engine_arguments({1, 2, 3}));
  EXPECT_EQ(live_engine_buffers(), before);
}

TEST(CallBuffers, UnitAndBoolResultsHaveTheirExactSize) {
  KivSyncResult result = dispatch_sync_call(23, engine_arguments(args(std::string("{}"))));
  // The length counts the status and the bool and nothing more, so a caller can rely on it as the
  // end of the data.
  EXPECT_EQ(Bytes(result.data, result.data + result.length), (Bytes{0, 1}));
  free_result_buffer(result);
}

TEST(CallBuffers, ResizingKeepsContentAndZeroesNewBytes) {
  uint8_t* buffer = new_engine_buffer(2);
  buffer[0] = 7;
  buffer[1] = 8;
  // Growing may move the buffer, so the returned pointer replaces the old one. The four new bytes
  // must read as zero.
  buffer = resize_engine_buffer(buffer, 2, 6);
  EXPECT_EQ(Bytes(buffer, buffer + 6), (Bytes{7, 8, 0, 0, 0, 0}));
  buffer = resize_engine_buffer(buffer, 6, 1);
  EXPECT_EQ(buffer[0], 7);
  // A negative size gives null and leaves the old buffer with the caller, who still frees it
  // below. Assigning this result to `buffer` would lose it.
  EXPECT_EQ(resize_engine_buffer(buffer, 1, -1), nullptr);
  EXPECT_EQ(new_engine_buffer(-5), nullptr);
  free_engine_buffer(buffer);
}

// Collects the messages posted to reply ports.
struct PostedMessages {
  // Guards `messages`, which the engine's worker fills while a test thread searches it.
  std::mutex mutex;
  std::condition_variable arrived;
  // Entries are not removed, and a search returns the first match, so a port number used twice in
  // one process would yield the old reply.
  std::vector<std::pair<int64_t, Bytes>> messages;

  // Static, so that it can be passed as a plain function pointer. It copies the bytes, so nothing
  // kept here points into the sender's buffer.
  static bool post(int64_t port, const uint8_t* message, int32_t length) {
    PostedMessages& posted = instance();
    std::lock_guard hold(posted.mutex);
    posted.messages.emplace_back(port, Bytes(message, message + length));
    // Wakes all waiters, since the one woken alone might be waiting for a different port.
    posted.arrived.notify_all();
    return true;
  }
  static PostedMessages& instance() {
    static PostedMessages posted;
    return posted;
  }
  // Waits without a limit, so a reply that does not come hangs the test. Use the overload with a
  // limit where that is a likely failure.
  Bytes wait_for(int64_t port) {
    std::unique_lock hold(mutex);
    auto has_port = [&] {
      return std::any_of(messages.begin(), messages.end(), [&](const auto& m) { return m.first == port; });
    };
    // The condition is tested before sleeping too, so a reply posted before this call is found at
    // once.
    arrived.wait(hold, has_port);
    auto found =
        std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.first == port; });
    return found->second;
  }
  // The message of a port, or none when it has not come within `limit`.
  std::optional<Bytes> wait_for(int64_t port, std::chrono::seconds limit) {
    std::unique_lock hold(mutex);
    auto found = [&] {
      return std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.first == port; });
    };
    // False means that the message was still absent at the last test after the time ran out; one
    // arriving right at the limit still counts.
    if (!arrived.wait_for(hold, limit, [&] { return found() != messages.end(); })) return std::nullopt;
    return found()->second;
  }
};

TEST(AsyncCalls, InitAppAnswersUnitOnItsReplyPortAndOtherIdsAnswerPanic) {
  // Must come before the first dispatch, as replies reach the mailbox through this function.
  BridgeHandler::instance().set_post_function(&PostedMessages::post);
  int64_t before = live_engine_buffers();

  dispatch_async_call(15, 1001, engine_arguments({}, 8));
  EXPECT_EQ(PostedMessages::instance().wait_for(1001), (Bytes{0}));

  dispatch_async_call(4, 1002, engine_arguments({}));
  EXPECT_EQ(panic_text(PostedMessages::instance().wait_for(1002)),
            "internal error: entered unreachable code: only init_app and the sheet evaluations are "
            "asynchronous, not the call id 4");

  // init_app has run, so the panic of an argument message that does not decode carries its trace.
  dispatch_async_call(15, 1003, engine_arguments({0}));
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test;
  // the trace after it differs from run to run.
  EXPECT_EQ(panic_text(PostedMessages::instance().wait_for(1003))
                .rfind("assertion `data length == read position` failed: data length 1, read position 0\n"
                       "stack backtrace:",
                       0),
            0u);
  // Compared after the last reply has arrived, when this test has no request under way.
  EXPECT_EQ(live_engine_buffers(), before);
}

wire::DocumentEvaluationResultDto evaluation_of(const Bytes& message) {
  Answer answer(message);
  // EXPECT, because ASSERT cannot be used in a function that returns a value. A failure therefore
  // yields an empty result, and callers check the size or use at() before relying on a line.
  EXPECT_EQ(answer.status(), kSuccess) << panic_text(message);
  if (answer.status() != kSuccess) return {};
  return answer.read<wire::DocumentEvaluationResultDto>();
}

void evaluate_async(int64_t port, const std::string& text, const std::string& scope) {
  // Returns without an answer; the reply has to be fetched from the mailbox under `port`.
  dispatch_async_call(static_cast<int32_t>(CallId::EvaluateDocumentScoped), port,
                      engine_arguments(args(text, scope)));
}

// A sheet that keeps the worker busy for many minutes unless it is cancelled: every line
// multiplies two 1000 x 1000 matrices.
std::string endless_sheet() {
  std::string sheet;
  // The product has 1000 in every cell, so its trace is 1,000,000. The added number makes each
  // line's text different from the others.
  for (int i = 0; i < 1000; ++i) sheet += "trace(ones(1000) * ones(1000)) + " + std::to_string(i) + "\n";
  return sheet;
}

// Carried by a reply with the panic status, so a cancelled evaluation still answers its port.
constexpr const char* kSuperseded = "the evaluation was cancelled";

TEST(AsyncCalls, ASheetEvaluationAnswersItsRecordsOnItsReplyPort) {
  BridgeHandler::instance().set_post_function(&PostedMessages::post);
  int64_t before = live_engine_buffers();
  // The second line uses the variable of the first, so the 6 shows that the lines were evaluated
  // as one sheet.
  evaluate_async(1101, "a = 2\na * 3", "page_async");
  const wire::DocumentEvaluationResultDto result = evaluation_of(PostedMessages::instance().wait_for(1101));
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[1].result, "6");

  // The argument is a bare integer 1, which reads as the length of a text whose one byte is
  // missing.
  dispatch_async_call(static_cast<int32_t>(CallId::EvaluateDocumentScoped), 1102, engine_arguments(args(1)));
  // A stack trace follows the text when init_app has run before in this process.
  EXPECT_EQ(panic_text(PostedMessages::instance().wait_for(1102)).rfind(kEndOfData, 0), 0u);
  EXPECT_EQ(live_engine_buffers(), before);
}

// The worker serves one request at a time. A newer request of a sheet cancels the one running
// (stopped inside its matrix product) and the one queued; requests of other sheets are left alone.
TEST(AsyncCalls, ANewerEvaluationOfASheetCancelsItsRunningAndQueuedOnes) {
  BridgeHandler::instance().set_post_function(&PostedMessages::post);
  PostedMessages& posted = PostedMessages::instance();
  // The third request cancels this one and the fourth cancels the third, while page_other keeps
  // its place in between. The waits below need not follow the order of the replies, because the
  // mailbox holds them all.
  evaluate_async(1201, endless_sheet(), "page_superseded");
  evaluate_async(1202, "1 + 1", "page_other");
  evaluate_async(1203, endless_sheet(), "page_superseded");
  evaluate_async(1204, "2 + 2", "page_superseded");

  // Minutes of work if the evaluations were not cancelled; the bound only stops a broken build.
  const std::chrono::seconds limit{60};
  std::optional<Bytes> running = posted.wait_for(1201, limit);
  ASSERT_TRUE(running) << "the superseded evaluation was not cancelled";
  EXPECT_EQ(panic_text(*running), kSuperseded);
  std::optional<Bytes> queued = posted.wait_for(1203, limit);
  ASSERT_TRUE(queued);
  EXPECT_EQ(panic_text(*queued), kSuperseded);
  std::optional<Bytes> other = posted.wait_for(1202, limit);
  ASSERT_TRUE(other);
  // at() throws if the evaluation failed and came back empty, where indexing would be undefined.
  EXPECT_EQ(evaluation_of(*other).lines.at(0).result, "2");
  std::optional<Bytes> newest = posted.wait_for(1204, limit);
  ASSERT_TRUE(newest);
  EXPECT_EQ(evaluation_of(*newest).lines.at(0).result, "4");
}

// Whether the evaluation of `scope` has rolled the dice of its line `line`.
bool rolled(const std::string& scope, uint64_t line) {
  // The records are read after a success alone, as another status is followed by a different
  // layout.
  Answer answer(call(CallId::GetRollHistory, args(scope, line)));
  return answer.status() == kSuccess && !answer.read<wire::RollHistoryDto>().records.empty();
}

// A newer edit of a sheet stops the edit running, which answers for itself: with nothing, the
// engine left at the version the caller holds (not the status of a failure, which tells the caller
// nothing of that version); the newer edit, made against that version, answers as a delta of it.
TEST(AsyncCalls, AnEditStoppedByANewerOneAnswersNothingAndTheNewerOneADeltaOfTheVersionHeld) {
  using Delta = wire::DocumentEvaluationDeltaDto;
  BridgeHandler::instance().set_post_function(&PostedMessages::post);
  PostedMessages& posted = PostedMessages::instance();
  const std::string scope = "page_edit_superseded";
  const std::string text = "a = 2\n";
  // Sends the whole text to set up the sheet and learn its version, the base that both edits below
  // name.
  Answer whole(call(CallId::EvaluateDocumentDelta, args(text, scope, uint64_t{0})));
  ASSERT_EQ(whole.status(), kSuccess);
  const uint64_t version = whole.read<Delta>().version;

  // The dice on the edit's first line show that it runs; the lines after it run until stopped.
  dispatch_async_call(static_cast<int32_t>(CallId::EvaluateDocumentSplice), 1301,
                      engine_arguments(args(scope, version, uint64_t{text.size()}, uint64_t{0},
                                            "attack = 2d6\n" + endless_sheet())));
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!rolled(scope, 1) && std::chrono::steady_clock::now() < patience)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(rolled(scope, 1)) << "the edit did not start";
  dispatch_async_call(
      static_cast<int32_t>(CallId::EvaluateDocumentSplice), 1302,
      engine_arguments(args(scope, version, uint64_t{0}, uint64_t{0}, std::string("b = 3\n"))));

  const std::optional<Bytes> stopped = posted.wait_for(1301, std::chrono::seconds(60));
  ASSERT_TRUE(stopped) << "the superseded edit was not stopped";
  Answer nothing(*stopped);
  ASSERT_EQ(nothing.status(), kSuccess) << panic_text(*stopped);
  // A success with an absent delta, unlike the cancelled whole-sheet evaluations above, which
  // answer with a panic status.
  EXPECT_FALSE(nothing.read<std::optional<Delta>>());
  Answer newer(posted.wait_for(1302));
  ASSERT_EQ(newer.status(), kSuccess);
  const std::optional<Delta> delta = newer.read<std::optional<Delta>>();
  ASSERT_TRUE(delta) << "the newer edit asked for the whole text";
  // The stopped edit must not have become a version of its own; otherwise the delta could not be
  // based on the one held here.
  EXPECT_EQ(delta->base_version, version);
  EXPECT_EQ(delta->lines.at(0).result, "3");
}

// A raised mark ends an evaluation where it counts steps and inside its long loops; without a
// mark, or before it is raised, nothing changes.
TEST(CancelMarks, ARaisedMarkStopsStepsLoopsAndTheLinesOfADocument) {
  const UnitRegistry& units = engine_unit_registry();
  const EngineConfig settings;
  const Matrix square = matrix_from_data(2, 2, {1, 2, 3, 4}).value();
  // Declared outside the block, so it outlives the scope that points to it.
  CancelMark mark;
  {
    CancelMarkScope marked(&mark);
    // An installed mark that is not raised must change nothing, which the checks before raise()
    // establish.
    EXPECT_TRUE(cancel_check().ok());
    EXPECT_TRUE(matrix_multiply(square, square).ok());
    mark.raise();
    EXPECT_EQ(eval_error_display(matrix_multiply(square, square).error()),
              "Evaluation error: Evaluation cancelled: a newer edit replaced it");
    EXPECT_FALSE(cancel_check().ok());

    Evaluator ev = evaluator_new(settings, units);
    // A sum of 40 numbers has no matrix loop, so here the mark has to be noticed by the counting
    // of steps.
    std::string sum = "1";
    for (int i = 2; i <= 40; ++i) sum += " + " + std::to_string(i);
    EXPECT_EQ(evaluate_line(sum, 0, ev).error_message,
              "Evaluation error: Evaluation cancelled: a newer edit replaced it");
    // A cancelled document gives no lines at all, neither the finished part nor lines with errors.
    EXPECT_TRUE(evaluate_document_text(settings, units, "1 + 1\n2 + 2", {}, "").lines.empty());
  }
  // The mark is still raised here; it has no effect because leaving the block uninstalled it. The
  // same text then gives both its lines.
  EXPECT_FALSE(evaluation_cancelled()) << "the mark belongs to the scope that installed it";
  EXPECT_EQ(evaluate_document_text(settings, units, "1 + 1\n2 + 2", {}, "").lines.size(), 2u);
}

}  // namespace
}  // namespace kiv::bridge_test
