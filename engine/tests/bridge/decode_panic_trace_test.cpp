/*
 * Sends argument messages that cannot be decoded and checks the panic text that comes back, with
 * trace capture on and off. Each test sets the trace variable, runs start_up and then makes
 * synchronous calls. The start-up answer comes through a posting function instead: StartUpReplies
 * records it under its port and wakes the waiting test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../state/state_support.h"
#include "call_helpers.h"
#include "kiv/engine/bridge/bridge_handler.h"
#include "kiv/engine/state/panic_trace.h"

namespace kiv::bridge_test::decode_trace {
namespace {

using wire::CallId;

// The answers posted to reply ports.
struct StartUpReplies {
  std::mutex mutex;
  std::condition_variable arrived;
  std::map<int64_t, Bytes> messages;

  // The posting function is a plain function pointer without a context argument, so it finds the
  // shared replies through this single instance.
  static StartUpReplies& instance() {
    static StartUpReplies replies;
    return replies;
  }
  static bool post(int64_t port, const uint8_t* message, int32_t length) {
    StartUpReplies& replies = instance();
    std::lock_guard hold(replies.mutex);
    replies.messages[port] = Bytes(message, message + length);
    replies.arrived.notify_all();
    return true;
  }
  bool answered(int64_t port) {
    std::unique_lock hold(mutex);
    // The predicate is tested before waiting, so an answer posted earlier is still found.
    return arrived.wait_for(hold, std::chrono::seconds(10), [&] { return messages.contains(port); });
  }
};

// Runs init_app as the application does, through the asynchronous entry.
void start_up() {
  // Set before the dispatch, so that the answer has somewhere to go.
  BridgeHandler::instance().set_post_function(&StartUpReplies::post);
  dispatch_async_call(static_cast<int32_t>(CallId::InitApp), 4101, engine_arguments({}, 8));
  ASSERT_TRUE(StartUpReplies::instance().answered(4101));
}

struct DecodeCase {
  CallId id;
  Bytes arguments;
  std::string message;
};

// Argument messages that do not decode: too short, one byte too many, an enum index out of range.
const std::vector<DecodeCase>& undecodable_calls() {
  // For Greet, "ab" takes a four-byte length and two characters, so reading stops at 6, while the
  // extra uint8_t makes the message 7 bytes long.
  static const std::vector<DecodeCase> cases = {
      {CallId::SaveGlobalFunction, {}, "unexpected end of data: failed to fill whole buffer"},
      {CallId::GetSystemTelemetry,
       {0},
       "assertion `data length == read position` failed: data length 1, read position 0"},
      {CallId::Greet, args(std::string("ab"), uint8_t{7}),
       "assertion `data length == read position` failed: data length 7, read position 6"},
      {CallId::ActivityCommand, args(std::string("1"), int32_t{3}),
       "internal error: entered unreachable code: Invalid variant for ActivityCommand: 3"},
  };
  return cases;
}

TEST(DecodePanicTrace, AfterStartUpAnArgumentMessageThatDoesNotDecodeReportsItsStackTrace) {
  test::ScopedVariable traces(kBacktraceVariable, "1");
  start_up();
  for (const DecodeCase& c : undecodable_calls()) {
    const std::string text = panic_text(call(c.id, c.arguments));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the frames after "0: " vary with the build and are left open.
    EXPECT_EQ(text.rfind(c.message + "\nstack backtrace:\n  0: ", 0), 0u) << text;
  }
}

TEST(DecodePanicTrace, WithCaptureSwitchedOffTheReportCarriesTheMarker) {
  test::ScopedVariable traces(kBacktraceVariable, "0");
  start_up();
  for (const DecodeCase& c : undecodable_calls()) {
    EXPECT_EQ(panic_text(call(c.id, c.arguments)),
              c.message + "\nstack backtrace: disabled (set KIV_BACKTRACE=1)");
  }
}

TEST(DecodePanicTrace, ACallThatDecodesAndACallIdOutsideTheTableCarryNoTrace) {
  test::ScopedVariable traces(kBacktraceVariable, "1");
  start_up();
  EXPECT_EQ(panic_text(call(77)), "internal error: entered unreachable code: no engine call has the id 77");
  // Success without a payload is the status byte 0 alone.
  EXPECT_EQ(call(CallId::ClearRollCache), (Bytes{0}));
  // The trace of a failed decode is the report's alone: the next panic reports only its own.
  panic_text(call(CallId::SaveGlobalFunction));
  // Equality over the whole text makes a trace left from the failed decode show up here.
  EXPECT_EQ(panic_text(call(78)), "internal error: entered unreachable code: no engine call has the id 78");
}

}  // namespace
}  // namespace kiv::bridge_test::decode_trace
