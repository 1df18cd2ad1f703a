// Loads libkiv_core.so the way the application does, by path with dlopen, and drives it only
// through its exported C entries.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kiv/codec/call_table.h"
#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/kiv_core.h"
#include "wire_printers.h"

#ifndef KIV_CORE_LIBRARY_PATH
#error "KIV_CORE_LIBRARY_PATH names the built libkiv_core.so"
#endif

namespace kiv::wire {
namespace {

using Bytes = std::vector<uint8_t>;

// A missing name is recorded as a test failure but still returned as null. The function returns a
// value, so it has to use EXPECT, because ASSERT works only in functions that return void.
template <class Fn>
Fn resolve(void* library, const char* name) {
  void* symbol = dlsym(library, name);
  EXPECT_NE(symbol, nullptr) << name;
  return reinterpret_cast<Fn>(symbol);
}

// The engine's entries as a separate program sees them.
struct Engine {
  // Each test builds its own Engine, but the static handle means dlopen runs once per process, so
  // all of them share one library and its state. RTLD_NOW makes an unresolved symbol fail the load
  // here instead of at a later call, and RTLD_LOCAL keeps the library's symbols from serving later
  // loads.
  Engine() {
    // Loaded once and never unloaded, as the application does: the engine's worker may be running.
    static void* const library = dlopen(KIV_CORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    handle = library;
    // A failed load leaves every entry pointer null. SetUp checks the handle before a test body
    // can call through them.
    if (!handle) return;
    call_sync = resolve<KivCallSyncFn>(handle, "engine_call_sync");
    call_async = resolve<KivCallAsyncFn>(handle, "engine_call_async");
    interface_hash = resolve<KivInterfaceHashFn>(handle, "engine_interface_hash");
    deliver_callback_output = resolve<KivDeliverCallbackOutputFn>(handle, "engine_deliver_callback_output");
    buffer_new = resolve<KivBufferNewFn>(handle, "engine_buffer_new");
    buffer_resize = resolve<KivBufferResizeFn>(handle, "engine_buffer_resize");
    buffer_free = resolve<KivBufferFreeFn>(handle, "engine_buffer_free");
    free_sync_result = resolve<KivFreeSyncResultFn>(handle, "engine_free_sync_result");
    store_post_function = resolve<KivStorePostFunctionFn>(handle, "engine_store_post_function");
    init_host_api = resolve<KivInitHostApiFn>(handle, "engine_init_host_api");
    create_shutdown_callback =
        resolve<KivCreateShutdownCallbackFn>(handle, "engine_create_shutdown_callback");
  }

  // Writes the arguments into an engine buffer that starts at 8 bytes and grows by doubling, as
  // the application does, and calls the engine.
  Bytes call(CallId id, const Bytes& arguments) const {
    // The capacity stays strictly above the argument size. The 30-character name in the greeting
    // test takes 4 length bytes plus 30, so 34 bytes, and the buffer grows 8, 16, 32, 64. An
    // argument of exactly 16 bytes ends in a buffer of 32.
    int32_t capacity = 8;
    uint8_t* buffer = buffer_new(capacity);
    while (static_cast<int32_t>(arguments.size()) >= capacity) {
      // The block may move when it grows, so the returned pointer replaces the old one.
      buffer = buffer_resize(buffer, capacity, capacity * 2);
      capacity *= 2;
    }
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!arguments.empty()) std::memcpy(buffer, arguments.data(), arguments.size());
    KivSyncResult result =
        call_sync(static_cast<int32_t>(id), buffer, capacity, static_cast<int32_t>(arguments.size()));
    // The answer has to be copied out before free_sync_result, since its bytes belong to the
    // engine's result.
    Bytes message(result.data, result.data + result.length);
    free_sync_result(result);
    return message;
  }

  // Null when the library did not load; the entry pointers below are then null too.
  void* handle = nullptr;
  KivCallSyncFn call_sync = nullptr;
  KivCallAsyncFn call_async = nullptr;
  KivInterfaceHashFn interface_hash = nullptr;
  KivDeliverCallbackOutputFn deliver_callback_output = nullptr;
  KivBufferNewFn buffer_new = nullptr;
  KivBufferResizeFn buffer_resize = nullptr;
  KivBufferFreeFn buffer_free = nullptr;
  KivFreeSyncResultFn free_sync_result = nullptr;
  KivStorePostFunctionFn store_post_function = nullptr;
  KivInitHostApiFn init_host_api = nullptr;
  KivCreateShutdownCallbackFn create_shutdown_callback = nullptr;
};

// Encodes one text as a 4-byte little-endian length followed by its UTF-8 bytes.
Bytes text_argument(const std::string& text) {
  WireWriter out;
  out.text(text);
  return out.take();
}

// The first byte of an answer is its status and the text follows it. With another status the
// function returns a marker such as "<status 3>", so the caller's comparison fails and prints the
// status that came; an empty message gives "<status -1>".
std::string text_answer(const Bytes& message, uint8_t status) {
  EXPECT_FALSE(message.empty());
  if (message.empty() || message[0] != status) {
    return "<status " + std::to_string(message.empty() ? -1 : message[0]) + ">";
  }
  WireReader in(message.data() + 1, message.size() - 1);
  return in.text();
}

// Collects the messages the engine posts for asynchronous calls. The mutex guards the list because
// a post can arrive from the engine's worker while the test thread is searching.
struct Replies {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::pair<int64_t, Bytes>> messages;

  // The post function is a plain function pointer without a context argument, so it reaches the
  // collection through this one instance, which all tests share.
  static Replies& instance() {
    static Replies replies;
    return replies;
  }
  // Copies the message, so a waiting test does not depend on the engine's pointer once this has
  // returned.
  static bool post(int64_t port, const uint8_t* message, int32_t length) {
    Replies& replies = instance();
    std::lock_guard hold(replies.mutex);
    replies.messages.emplace_back(port, Bytes(message, message + length));
    replies.arrived.notify_all();
    return true;
  }
  // Searches the list before sleeping, so a reply posted before the wait began is found. Messages
  // are never removed and the first match wins, so each call needs a port number no other test
  // uses. There is no time limit: a reply that never comes blocks the test.
  Bytes wait_for(int64_t port) {
    std::unique_lock hold(mutex);
    for (;;) {
      for (const auto& [from, bytes] : messages) {
        if (from == port) return bytes;
      }
      // Releases the mutex while sleeping and takes it again before the next search. Since it is
      // held from the search up to this point, a post cannot slip in between unnoticed.
      arrived.wait(hold);
    }
  }
};

// The engine's settings, stored post function and worker belong to the process-wide library, not
// to the fixture, so what one test changes stays for the next. The order of the tests matters: the
// first expects default settings and the last shuts the worker down.
class SharedLibrary : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so null entry pointers are not called.
  void SetUp() override { ASSERT_NE(engine.handle, nullptr) << dlerror(); }
  Engine engine;
};

// The library's own state is separate from that of any other copy of the engine in this program,
// so its settings are still the defaults when this runs first.
TEST_F(SharedLibrary, AnswersCallsThroughItsEntries) {
  EXPECT_EQ(engine.interface_hash(), kInterfaceHash);

  std::string defaults = text_answer(engine.call(CallId::GetEngineConfigJson, {}), 0);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix and
  // leaves the rest of the settings open.
  EXPECT_EQ(defaults.rfind(R"({"decimal_places":4,"rounding_mode":"HalfUp",)", 0), 0u) << defaults;

  EXPECT_EQ(text_answer(engine.call(CallId::Greet, text_argument("a longer name than eight bytes")), 0),
            "Hello, a longer name than eight bytes!");

  // The answer is status 0 followed by the single byte 1. The new width stays set in the library
  // for the tests that follow.
  EXPECT_EQ(engine.call(CallId::UpdateEngineConfigJson, text_argument(R"({"bitwise_width":16})")),
            (Bytes{0, 1}));
  EXPECT_NE(text_answer(engine.call(CallId::GetEngineConfigJson, {}), 0).find(R"("bitwise_width":16)"),
            std::string::npos);

  EXPECT_EQ(text_answer(engine.call(static_cast<CallId>(77), {}), 3),
            "internal error: entered unreachable code: no engine call has the id 77");
  EXPECT_EQ(text_answer(engine.call(CallId::SaveGlobalFunction, {}), 3),
            "unexpected end of data: failed to fill whole buffer");
  EXPECT_EQ(engine.call(CallId::GetSystemTelemetry, {}).size(), 18u);
}

// The texts follow each other without a separator, each with its own length: "1 + 1" and "page"
// take 4 + 5 + 4 + 4 = 17 bytes, the figure the malformed-argument test relies on.
Bytes evaluation_arguments(const std::string& text, const std::string& scope) {
  WireWriter out;
  out.text(text);
  out.text(scope);
  return out.take();
}

// Returns an empty result after recording a failure, so a caller must check the number of lines
// before indexing them. The check on the remaining bytes catches a record whose layout is shorter
// than what the engine wrote.
DocumentEvaluationResultDto evaluation_answer(const Bytes& message) {
  EXPECT_FALSE(message.empty());
  if (message.empty() || message[0] != 0) {
    ADD_FAILURE() << "status " << (message.empty() ? -1 : message[0]);
    return {};
  }
  WireReader in(message.data() + 1, message.size() - 1);
  DocumentEvaluationResultDto result = wire_read<DocumentEvaluationResultDto>(in);
  EXPECT_EQ(in.remaining(), 0u);
  return result;
}

// One line as the results column shows it, with its numeric value, unit and flags.
struct ShownLine {
  std::string result;
  // Compared exactly, without a tolerance.
  std::optional<double> number;
  std::optional<std::string> detail;
  std::string flags;  // c(omment) b(lank) e(rror) s(kip in totals)
  std::optional<std::string> error;
  bool operator==(const ShownLine&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ShownLine. Absent values print as "-".
void PrintTo(const ShownLine& line, std::ostream* out) {
  *out << "{\"" << line.result << "\", " << (line.number ? std::to_string(*line.number) : "-") << ", "
       << line.detail.value_or("-") << ", \"" << line.flags << "\", " << line.error.value_or("-") << "}";
}

// Letters are added in the fixed order c, b, e, s, so equal flags always give equal strings.
ShownLine shown(const LineResultDto& line) {
  std::string flags;
  if (line.is_comment) flags += 'c';
  if (line.is_blank) flags += 'b';
  if (line.is_error) flags += 'e';
  if (line.skip_in_totals) flags += 's';
  return {line.result, line.numeric_value, line.detail.optional(), flags, line.error_message.optional()};
}

TEST_F(SharedLibrary, EvaluatesASheetIntoExactRecords) {
  // The line feed after the eleventh line opens a twelfth, blank line, which the answer carries as
  // well.
  const std::string sheet =
      "# Budget\n"
      "rent = 1200\n"
      "food = 350.5\n"
      "rent + food\n"
      "total\n"
      "\n"
      "trip = 12 km\n"
      "20%\n"
      "label = \"naïve 😀\"\n"
      "1 +\n"
      "1..4\n";
  DocumentEvaluationResultDto result = evaluation_answer(
      engine.call(CallId::EvaluateDocumentScoped, evaluation_arguments(sheet, "page_shared")));
  // Fatal, because the loop and the fixed indices below read both lists up to index 11.
  ASSERT_EQ(result.lines.size(), 12u);

  // Fractions stay exact: 350.5 shows as 701/2 and 1200 + 350.5 as 3101/2. The total adds 1200 +
  // 350.5 + 1550.5 = 3101 and is itself marked to be skipped in totals.
  const std::vector<ShownLine> expected = {
      {"", {}, {}, "c", {}},
      {"1,200", 1200.0, {}, "", {}},
      {"701/2", 350.5, {}, "", {}},
      {"3101/2", 1550.5, {}, "", {}},
      {"3,101", 3101.0, {}, "s", {}},
      {"", {}, {}, "b", {}},
      {"12 km", 12.0, "km", "", {}},
      {"20%", 0.2, "%", "", {}},
      {"naïve 😀", {}, {}, "", {}},
      {"", {}, {}, "e", "Syntax error: Expected a value after '+'"},
      {"[1 -> 4 (4)]", 4.0, {}, "", {}},
      {"", {}, {}, "b", {}},
  };
  for (size_t i = 0; i < result.lines.size(); ++i) {
    EXPECT_EQ(result.lines[i].line_index, i);
    EXPECT_EQ(shown(result.lines[i]), expected[i]) << "line " << i << ": " << result.lines[i].raw;
  }
  EXPECT_EQ(result.lines[8].raw, "label = \"naïve 😀\"");

  // Positions count code points: the text literal ends at 17 although the line has 21 bytes.
  const std::vector<HighlightSpanDto> label_spans = {
      {0, 5, "identifier"}, {6, 7, "punctuation"}, {8, 17, "string"}, {17, 17, "eof"}};
  EXPECT_EQ(result.lines[8].highlights, label_spans);
  // Spans leave out the spaces between tokens, and each list ends with an empty "eof" span at the
  // line's length, here 12.
  const std::vector<HighlightSpanDto> trip_spans = {
      {0, 4, "identifier"}, {5, 6, "punctuation"}, {7, 9, "number"}, {10, 12, "unit"}, {12, 12, "eof"}};
  EXPECT_EQ(result.lines[6].highlights, trip_spans);
  EXPECT_EQ(result.lines[0].highlights.back().category, "eof");
  // A line with a syntax error still gets its spans, whereas the blank lines below get none, not
  // even "eof".
  EXPECT_EQ(result.lines[9].highlights.back(), (HighlightSpanDto{3, 3, "eof"}));
  EXPECT_TRUE(result.lines[5].highlights.empty());
  EXPECT_TRUE(result.lines[11].highlights.empty());

  // Fatal, because the stream is dereferenced right after.
  ASSERT_TRUE(result.lines[10].stream());
  EXPECT_EQ(result.lines[10].stream()->length, 4u);
  EXPECT_EQ(result.lines[10].stream()->first_text, "1");
  EXPECT_EQ(result.lines[10].stream()->last_text, "4");
  for (const LineResultDto& line : result.lines) {
    EXPECT_FALSE(line.plot() || line.slider() || line.dice_roll() || line.coin_flip || line.activity())
        << line.raw;
  }

  DocumentMetricsDto metrics = result.metrics;
  metrics.eval_micros = 0;  // the one counter that depends on the machine
  // The counts add up: 8 lines with a value, 1 comment, 2 blank and 1 error make 12. The last
  // figure is the sheet's size in bytes plus 128 for each of the 12 lines.
  EXPECT_EQ(metrics, (DocumentMetricsDto{12, 8, 1, 2, 1, 0, sheet.size() + 12 * 128}));

  // The saved constants (the starter g_force among them) are variables of every sheet; the sheet's
  // own variables are these.
  const auto saved = nlohmann::json::parse(text_answer(engine.call(CallId::ExportFunctionsJson, {}), 0));
  std::vector<VariableDto> own = result.variables;
  // Drops a variable only if a saved entry is a constant and has the same name; a saved function
  // that is not a constant leaves it in.
  std::erase_if(own, [&saved](const VariableDto& variable) {
    for (const auto& function : saved.at("functions")) {
      if (function.at("is_constant") == true && function.at("name") == variable.name) return true;
    }
    return false;
  });
  // Proves that the filter removed something, so saved constants really are among the sheet's
  // variables.
  EXPECT_LT(own.size(), result.variables.size());
  // The expected order is by name, not by where the sheet defines them: rent comes first in the
  // sheet but third here.
  const std::vector<VariableDto> variables = {
      {"food", "701/2"}, {"label", "naïve 😀"}, {"rent", "1,200"}, {"trip", "12 km"}};
  EXPECT_EQ(own, variables);
}

TEST_F(SharedLibrary, EvaluationCallsAnswerTheSameForTheEmptyScope) {
  WireWriter text_only;
  text_only.text("a = 2\na * 3");
  DocumentEvaluationResultDto unscoped =
      evaluation_answer(engine.call(CallId::EvaluateDocument, text_only.take()));
  DocumentEvaluationResultDto scoped = evaluation_answer(
      engine.call(CallId::EvaluateDocumentScoped, evaluation_arguments("a = 2\na * 3", "")));
  // The time taken differs between runs, so it is cleared on both sides before the whole records
  // are compared.
  unscoped.metrics.eval_micros = scoped.metrics.eval_micros = 0;
  EXPECT_EQ(unscoped, scoped);
  ASSERT_EQ(scoped.lines.size(), 2u);
  EXPECT_EQ(scoped.lines[1].result, "6");
}

TEST_F(SharedLibrary, StreamSliceAnswersTheTextsOfAWindow) {
  // Line and offset both count from 0. The status must be 0 in every case, so a window with
  // nothing to show is an empty list and not an error.
  auto slice = [&](const std::string& text, uint64_t line, uint64_t offset, uint64_t count) {
    WireWriter out;
    out.text(text);
    out.u64(line);
    out.u64(offset);
    out.u64(count);
    Bytes message = engine.call(CallId::GetStreamSlice, out.take());
    EXPECT_EQ(message.at(0), 0);
    WireReader in(message.data() + 1, message.size() - 1);
    return wire_read<std::vector<std::string>>(in);
  };
  using Texts = std::vector<std::string>;
  // Offset 990 is the 991st element, and only 10 of the 50 requested remain.
  EXPECT_EQ(slice("1..1000", 0, 990, 50),
            (Texts{"991", "992", "993", "994", "995", "996", "997", "998", "999", "1,000"}));
  EXPECT_EQ(slice("x = 1\n(1..5) * 2 m", 1, 1, 2), (Texts{"4 m", "6 m"}));
  // Offset 3 plus this count would wrap around to 2 in 64 bits, so the answer holds only if the
  // count is limited to the elements left.
  EXPECT_EQ(slice("1..5", 0, 3, UINT64_MAX), (Texts{"4", "5"}));
  // The empty windows in turn: an offset at the stream's end, a count of zero, a line past the
  // end, a blank line, a plain number and a line with an error.
  EXPECT_EQ(slice("1..5", 0, 5, 1), Texts{});
  EXPECT_EQ(slice("1..5", 0, 0, 0), Texts{});
  EXPECT_EQ(slice("1..5", 1, 0, 9), Texts{});
  EXPECT_EQ(slice("1..5\n", 1, 0, 9), Texts{});
  EXPECT_EQ(slice("42", 0, 0, 9), Texts{});
  EXPECT_EQ(slice("1 +", 0, 0, 9), Texts{});
}

TEST_F(SharedLibrary, MalformedEvaluationArgumentsAnswerPanic) {
  // Cut inside the scope's length, and inside the scope's bytes (still within the capacity).
  Bytes no_scope = evaluation_arguments("1 + 1", "page");
  // 4 + 5 + 2 bytes, which cuts the scope's length in half. The buffer holds 16 bytes, and even a
  // scope of 4 bytes would end at 17, so the read itself runs out.
  no_scope.resize(11);
  EXPECT_EQ(text_answer(engine.call(CallId::EvaluateDocumentScoped, no_scope), 3),
            "unexpected end of data: failed to fill whole buffer");
  Bytes cut = evaluation_arguments("1 + 1", "page");
  // The 16 bytes left travel in a buffer of 32, so the read reaches position 17 without running
  // out, and the comparison with the data length is what refuses it.
  cut.pop_back();
  EXPECT_EQ(text_answer(engine.call(CallId::EvaluateDocumentScoped, cut), 3),
            "assertion `data length == read position` failed: data length 16, read position 17");
  Bytes extra = evaluation_arguments("1 + 1", "page");
  extra.push_back(0);
  EXPECT_EQ(text_answer(engine.call(CallId::EvaluateDocumentScoped, extra), 3),
            "assertion `data length == read position` failed: data length 18, read position 17");
  // 0xC3 opens a two-byte character, but 0x28 cannot continue one. The length of 2 and the empty
  // scope after it are well formed, so only the encoding is at fault.
  Bytes bad_text = {2, 0, 0, 0, 0xC3, 0x28, 0, 0, 0, 0};
  EXPECT_EQ(text_answer(engine.call(CallId::EvaluateDocumentScoped, bad_text), 3)
                .rfind("text is not valid UTF-8", 0),
            0u);
}

TEST_F(SharedLibrary, InitAppAnswersOnTheReplyPort) {
  // Set before the first asynchronous call, because the replies arrive through this function.
  engine.store_post_function(&Replies::post);
  EXPECT_EQ(engine.init_host_api(nullptr), 0);
  // A buffer is passed even though there are no arguments: capacity 8, length 0.
  engine.call_async(static_cast<int32_t>(CallId::InitApp), 7001, engine.buffer_new(8), 8, 0);
  EXPECT_EQ(Replies::instance().wait_for(7001), (Bytes{0}));
  // A call that is not asynchronous is still answered on its port, with status 3, so a caller
  // waiting there is not left hanging.
  engine.call_async(static_cast<int32_t>(CallId::Greet), 7002, engine.buffer_new(8), 8, 0);
  EXPECT_EQ(text_answer(Replies::instance().wait_for(7002), 3),
            "internal error: entered unreachable code: only init_app and the sheet evaluations are "
            "asynchronous, not the call id 13");
}

TEST_F(SharedLibrary, CallbackOutputAndUnusedBuffersAreFreed) {
  engine.deliver_callback_output(5, engine.buffer_new(16), 16, 16);
  // The buffer is given back with the same capacity it was created with.
  engine.buffer_free(engine.buffer_new(32), 32);
  EXPECT_EQ(engine.buffer_new(-1), nullptr);
}

// Stays the last test of the fixture: the shutdown holds for the whole process, and asynchronous
// start-up is refused from then on.
TEST_F(SharedLibrary, AfterShutdownStartUpIsRefusedOnTheReplyPort) {
  engine.store_post_function(&Replies::post);
  // An evaluation of many minutes is running: the shutdown cancels it instead of waiting for it.
  std::string endless;
  for (int i = 0; i < 1000; ++i) endless += "trace(ones(1000) * ones(1000))\n";
  const Bytes arguments = evaluation_arguments(endless, "page_closing");
  // Allocated at the exact size, so capacity and length are equal, unlike the doubled buffers of
  // Engine::call.
  uint8_t* buffer = engine.buffer_new(static_cast<int32_t>(arguments.size()));
  std::memcpy(buffer, arguments.data(), arguments.size());
  const auto length = static_cast<int32_t>(arguments.size());
  engine.call_async(static_cast<int32_t>(CallId::EvaluateDocumentScoped), 7004, buffer, length, length);
  KivShutdownCallback shut_down = engine.create_shutdown_callback();
  ASSERT_NE(shut_down, nullptr);
  shut_down(nullptr);
  // The cancelled evaluation still posts a reply. Without the cancellation this wait would last as
  // long as the evaluation.
  EXPECT_EQ(text_answer(Replies::instance().wait_for(7004), 3), "the evaluation was cancelled");
  engine.call_async(static_cast<int32_t>(CallId::InitApp), 7003, engine.buffer_new(8), 8, 0);
  EXPECT_EQ(text_answer(Replies::instance().wait_for(7003), 3), "the engine's worker pool has shut down");
  // The synchronous entry does not go through the refusal above; both calls have to return the
  // same bytes.
  EXPECT_EQ(engine.call(CallId::Greet, text_argument("still")),
            engine.call(CallId::Greet, text_argument("still")));
}

// Compares the library's dynamic symbol table with a fixed list, so an extra export fails as much
// as a missing one. A new C entry has to be added to the list.
TEST(ExportedSymbols, OnlyTheCEntriesAreExported) {
  std::string command = std::string("nm -D --defined-only ") + KIV_CORE_LIBRARY_PATH + " 2>/dev/null";
  // The deleter closes the pipe on every way out, including the early returns of ASSERT_NE and
  // GTEST_SKIP.
  std::unique_ptr<FILE, int (*)(FILE*)> listing(popen(command.c_str(), "r"), &pclose);
  ASSERT_NE(listing, nullptr);
  std::set<std::string> names;
  std::array<char, 4096> line{};
  while (std::fgets(line.data(), static_cast<int>(line.size()), listing.get())) {
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // nm prints the name last, after the address and the type letter, so what follows the last
    // space is the symbol.
    size_t last_space = text.rfind(' ');
    names.insert(last_space == std::string::npos ? text : text.substr(last_space + 1));
  }
  // popen starts a shell and succeeds even when nm is missing. The error text is discarded, so an
  // empty listing is the only sign of it.
  if (names.empty()) GTEST_SKIP() << "nm is not available";
  const std::set<std::string> expected = {
      "engine_buffer_free",
      "engine_buffer_new",
      "engine_buffer_resize",
      "engine_call_async",
      "engine_call_sync",
      "engine_create_shutdown_callback",
      "engine_deliver_callback_output",
      "engine_free_sync_result",
      "engine_init_host_api",
      "engine_interface_hash",
      "engine_store_post_function",
  };
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace kiv::wire
