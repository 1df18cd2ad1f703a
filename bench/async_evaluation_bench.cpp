// The application's sheet evaluation as it is made now: queued on the engine's worker through the
// asynchronous entry and answered on a reply port. Measures how soon a newer edit of the same
// sheet frees the worker from a slow evaluation it supersedes (the superseded answer posted), and
// the round trip of an ordinary thousand-line sheet.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_fixture.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/bridge_handler.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"

namespace {

using Clock = std::chrono::steady_clock;

// The reply ports of the run: when each message arrived and its status byte.
struct Replies {
  std::mutex mutex;
  std::condition_variable arrived;
  std::map<int64_t, std::pair<Clock::time_point, uint8_t>> messages;

  static Replies& instance() {
    static Replies replies;
    return replies;
  }
  static bool post(int64_t port, const uint8_t* message, int32_t length) {
    Replies& replies = instance();
    std::lock_guard hold(replies.mutex);
    replies.messages[port] = {Clock::now(), length > 0 ? message[0] : uint8_t{255}};
    replies.arrived.notify_all();
    return true;
  }
  std::pair<Clock::time_point, uint8_t> wait_for(int64_t port) {
    std::unique_lock hold(mutex);
    arrived.wait(hold, [&] { return messages.count(port) != 0; });
    auto answer = messages[port];
    messages.erase(port);
    return answer;
  }
};

void evaluate_async(int64_t port, const std::string& text, const std::string& scope) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  const std::vector<uint8_t> bytes = out.take();
  const auto length = static_cast<int32_t>(bytes.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, bytes.data(), bytes.size());
  kiv::dispatch_async_call(static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentScoped), port,
                           kiv::ArgumentMessage{buffer, length, length});
}

int64_t next_port() {
  static int64_t port = 0;
  return ++port;
}

// The line that makes the matrix the matrix cases read.
constexpr const char* kMatrixSheet = "m = ones(1000) + identity(1000)\n";
// The functions the calculus cases integrate.
constexpr const char* kFunctionSheet =
    "f(t) = sin(t)^2 + cos(t)^3 + 1/(1 + t^2)\ng(t) = f(t) + f(t/2) + f(t/3)\n";

// A sheet of `lines` copies of a slow line, after the lines it reads.
std::string slow_sheet(const char* first_lines, const char* line, int lines) {
  std::string sheet = first_lines;
  for (int i = 0; i < lines; ++i) sheet += std::string(line) + "\n";
  return sheet;
}

// From the newer request to the superseded answer, the slow evaluation having run for 20 ms.
void cancel_latency(benchmark::State& state, const char* first_lines, const char* line) {
  kiv::BridgeHandler::instance().set_post_function(&Replies::post);
  const std::string slow = slow_sheet(first_lines, line, 200);
  double worst = 0;
  for (auto _ : state) {
    const int64_t superseded = next_port();
    evaluate_async(superseded, slow, "page_bench_cancel");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int64_t newer = next_port();
    const Clock::time_point asked = Clock::now();
    evaluate_async(newer, "1 + 1", "page_bench_cancel");
    const auto [answered, status] = Replies::instance().wait_for(superseded);
    const double latency = std::chrono::duration<double>(answered - asked).count();
    state.SetIterationTime(latency);
    worst = std::max(worst, latency * 1000);
    if (status != 3) state.SkipWithError("the slow evaluation was not superseded");
    Replies::instance().wait_for(newer);
  }
  state.counters["worst_ms"] = worst;  // the longest wait of the run
}

#define KIV_CANCEL_CASE(name, first_lines, line)             \
  BENCHMARK_CAPTURE(cancel_latency, name, first_lines, line) \
      ->UseManualTime()                                      \
      ->Unit(benchmark::kMillisecond)                        \
      ->Iterations(30)

// Each family of slow work, one line of it repeated 200 times.
KIV_CANCEL_CASE(matrix_products, kMatrixSheet, "trace(m * m)");
KIV_CANCEL_CASE(determinants, kMatrixSheet, "det(m)");
KIV_CANCEL_CASE(matrices_made_per_line, kMatrixSheet, "trace(ones(1000) * ones(1000))");
// Matrices made, drawn, transposed and combined, without a product.
KIV_CANCEL_CASE(matrices_built, "", "rows(transpose(randmat(1000)) - ones(1000))");
// A million-element matrix result, copied into the line's entry and written out.
KIV_CANCEL_CASE(matrices_shown, "", "transpose(identity(1000))");
KIV_CANCEL_CASE(huge_powers, "", "99999^99999");
KIV_CANCEL_CASE(huge_factorials, "", "fact(10000)^8");
KIV_CANCEL_CASE(long_sums, "", "sum((1..99999) * 3)");
KIV_CANCEL_CASE(integrals_of_user_functions, kFunctionSheet, "integral(g, 0, 5)");
KIV_CANCEL_CASE(expansions, "", "expand((x + y + 1)^40)");
KIV_CANCEL_CASE(factoring, "", "factor(x^20 + x^19 + x + 3)");
KIV_CANCEL_CASE(polynomial_roots, "", "solve(x^7 + 3*x^2 + 1 = 0, x)");

// Request to answer of the thousand-line sheet, unchanged between requests.
void BM_SheetRoundTripAsync(benchmark::State& state) {
  kiv::BridgeHandler::instance().set_post_function(&Replies::post);
  const std::string sheet = kiv::bench::read_fixture("household_budget.kiv");
  for (auto _ : state) {
    const int64_t port = next_port();
    evaluate_async(port, sheet, "page_bench_round_trip");
    if (Replies::instance().wait_for(port).second != 0) state.SkipWithError("evaluation failed");
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SheetRoundTripAsync)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
