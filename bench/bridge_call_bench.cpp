// The same thousand-line sheet evaluated the way the application asks for it: one synchronous
// evaluate_document_scoped call with its argument buffer, answered with an encoded result message.

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"

namespace {

using kiv::bench::read_fixture;
using kiv::bench::ten_thousand_lines;
using kiv::bench::with_padding;

std::vector<uint8_t> scoped_arguments(const std::string& text, const std::string& scope) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  return out.take();
}

// One call as the application makes it: the arguments copied into an engine buffer, the answer
// in an engine buffer that the caller frees.
size_t evaluate_through_bridge(const std::vector<uint8_t>& arguments) {
  const auto length = static_cast<int32_t>(arguments.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, arguments.data(), arguments.size());
  const auto id = static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentScoped);
  KivSyncResult result = kiv::dispatch_sync_call(id, kiv::ArgumentMessage{buffer, length, length});
  if (result.data == nullptr || result.data[0] != 0) throw std::runtime_error("evaluation call failed");
  const size_t size = static_cast<size_t>(result.length);
  kiv::free_result_buffer(result);
  return size;
}

void BM_SheetUnchangedThroughBridge(benchmark::State& state) {
  const auto arguments = scoped_arguments(read_fixture("household_budget.kiv"), "page_bench");
  evaluate_through_bridge(arguments);
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_through_bridge(arguments));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SheetUnchangedThroughBridge)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TenThousandLinesUnchangedThroughBridge(benchmark::State& state) {
  const auto arguments = scoped_arguments(ten_thousand_lines(), "page_bench_10k");
  evaluate_through_bridge(arguments);
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_through_bridge(arguments));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandLinesUnchangedThroughBridge)->UseRealTime()->Unit(benchmark::kMillisecond);

// A sheet of a few lines, unchanged between calls: what a call costs beyond its lines' work.
void BM_SmallSheetThroughBridge(benchmark::State& state) {
  const auto arguments = scoped_arguments("x = 3\nx km\ny = x * 2 + 1\n", "page_bench_small");
  evaluate_through_bridge(arguments);
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_through_bridge(arguments));
}
BENCHMARK(BM_SmallSheetThroughBridge)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A job that does nothing, handed to the large-stack evaluation thread and waited for.
void BM_EmptyJobOnEvaluationThread(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kiv::run_with_large_stack([] { return 1; }));
}
BENCHMARK(BM_EmptyJobOnEvaluationThread)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A character typed in the middle of the sheet and taken away again, one call each.
void typing_midway_through_bridge(benchmark::State& state, const std::string& text,
                                  const std::string& scope) {
  const size_t at = text.find('\n', text.size() / 2);
  const auto typed = scoped_arguments(text.substr(0, at) + "1" + text.substr(at), scope);
  const auto untyped = scoped_arguments(text, scope);
  evaluate_through_bridge(untyped);
  bool flip = false;
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_through_bridge((flip = !flip) ? typed : untyped));
}
BENCHMARK_CAPTURE(typing_midway_through_bridge, thousand_lines, read_fixture("household_budget.kiv"),
                  "page_typed_1k")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(typing_midway_through_bridge, ten_thousand_lines, ten_thousand_lines(), "page_typed_10k")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Every line new to the engine: each round takes the next of 64 paddings, which keeps every line a
// cache miss. Timed by the clock: the work happens on the evaluation thread, not the caller's. The
// budget sheet is a realistic mix (names, units, totals, functions); the arithmetic one holds only
// plain arithmetic lines.
std::vector<std::vector<uint8_t>> cold_rounds(const char* fixture) {
  const std::string sheet = read_fixture(fixture);
  std::vector<std::vector<uint8_t>> rounds;
  for (size_t round = 0; round < 64; ++round) {
    rounds.push_back(scoped_arguments(with_padding(sheet, round), "page_bench_cold"));
  }
  return rounds;
}

void sheet_cold_through_bridge(benchmark::State& state, const char* fixture) {
  const auto rounds = cold_rounds(fixture);
  size_t round = 0;
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_through_bridge(rounds[round++ % rounds.size()]));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_CAPTURE(sheet_cold_through_bridge, budget, "household_budget.kiv")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sheet_cold_through_bridge, plain_arithmetic, "plain_arithmetic.kiv")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
