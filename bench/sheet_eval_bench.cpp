// Evaluation of a realistic sheet of a thousand lines: cold (no line parsed before) and unchanged
// (every line served from the line cache, as after a keystroke elsewhere in the sheet).

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench_fixture.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "scaling_sheets.h"

namespace {

using kiv::bench::read_fixture;
using kiv::bench::with_padding;

const std::string& budget_sheet() {
  static const std::string text = read_fixture("household_budget.kiv");
  return text;
}

kiv::DocumentEvaluation evaluate_here(const std::string& text) {
  return kiv::evaluate_document_text(kiv::engine_config_default(), kiv::engine_unit_registry(), text, {},
                                     "bench");
}

kiv::DocumentEvaluation evaluate(const std::string& text) {
  return kiv::run_with_large_stack([&] { return evaluate_here(text); });
}

void BM_SheetCold(benchmark::State& state) {
  // The line cache holds a few thousand lines: a new padding every round of 64 keeps every line a miss.
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = with_padding(budget_sheet(), round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SheetCold)->Unit(benchmark::kMillisecond);

void BM_SheetUnchanged(benchmark::State& state) {
  evaluate(budget_sheet());
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(budget_sheet()));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SheetUnchanged)->Unit(benchmark::kMillisecond);

// The parts of the figures above: handing an empty job to the evaluation thread, and the unchanged
// sheet evaluated on the calling thread (whose stack is large enough for this sheet).
void BM_EvalThreadRoundTrip(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(kiv::run_with_large_stack([] { return 1; }));
}
BENCHMARK(BM_EvalThreadRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_SheetUnchangedOnCaller(benchmark::State& state) {
  evaluate_here(budget_sheet());
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_here(budget_sheet()));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SheetUnchangedOnCaller)->Unit(benchmark::kMillisecond);

const std::string& ten_thousand_lines() {
  static const std::string text = kiv::bench::ten_thousand_lines();
  return text;
}

void BM_TenThousandLinesCold(benchmark::State& state) {
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = with_padding(ten_thousand_lines(), round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandLinesCold)->Unit(benchmark::kMillisecond);

// The realistic sheet of ten kinds of line, cold, at 10,000 and 100,000 lines: the cost per line
// (items per second) must not fall with the length.
void realistic_cold(benchmark::State& state, size_t lines) {
  const std::string sheet = kiv::bench::realistic_sheet(lines);
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = with_padding(sheet, round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines));
}
BENCHMARK_CAPTURE(realistic_cold, lines_10k, 10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(realistic_cold, lines_100k, 100000)->Unit(benchmark::kMillisecond);

// Ten thousand float lines in Decimal mode, cold: what every inexact number's ball costs a line.
void BM_FloatLinesDecimalCold(benchmark::State& state) {
  kiv::EngineConfig settings = kiv::engine_config_default();
  settings.exact_mode = false;
  const std::string sheet = kiv::bench::float_sheet(10000);
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = with_padding(sheet, round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(kiv::run_with_large_stack([&] {
      return kiv::evaluate_document_text(settings, kiv::engine_unit_registry(), text, {}, "bench");
    }));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FloatLinesDecimalCold)->Unit(benchmark::kMillisecond);

void BM_TenThousandLinesUnchanged(benchmark::State& state) {
  evaluate(ten_thousand_lines());
  for (auto _ : state) benchmark::DoNotOptimize(evaluate(ten_thousand_lines()));
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandLinesUnchanged)->Unit(benchmark::kMillisecond);

// Evaluations that go on from what the last evaluation of the sheet left: the sheet unchanged, and
// a character typed and taken away again at a given fraction of the sheet (the lines above it are
// kept, the lines from it down are evaluated again).
// Each evaluation writes its result message as the application's call does: a memo resumes only
// from lines whose encodings it holds.
size_t resumed_lines(const std::string& text, kiv::DocumentMemo& memo) {
  return kiv::run_with_large_stack([&] {
    kiv::SheetMessage message(memo.encoding.size());
    kiv::ResumedEvaluation resumed = kiv::evaluate_document_resuming(
        kiv::engine_config_default(), kiv::engine_unit_registry(), text, {}, "bench_resumed", memo, message);
    const size_t kept = resumed.kept;
    benchmark::DoNotOptimize(std::move(message).finish(std::move(resumed), memo));
    return kept;
  });
}

void resumed_unchanged(benchmark::State& state, const std::string& text) {
  kiv::DocumentMemo memo;
  resumed_lines(text, memo);
  for (auto _ : state) benchmark::DoNotOptimize(resumed_lines(text, memo));
}
BENCHMARK_CAPTURE(resumed_unchanged, thousand_lines, budget_sheet())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(resumed_unchanged, ten_thousand_lines, ten_thousand_lines())->Unit(benchmark::kMicrosecond);

std::string typed_at(const std::string& text, double fraction) {
  size_t at = static_cast<size_t>(static_cast<double>(text.size()) * fraction);
  at = text.find('\n', at);
  return text.substr(0, at) + "1" + text.substr(at);
}

void resumed_after_typing(benchmark::State& state, const std::string& text, double fraction) {
  const std::string typed = typed_at(text, fraction);
  kiv::DocumentMemo memo;
  resumed_lines(text, memo);
  bool flip = false;
  for (auto _ : state) benchmark::DoNotOptimize(resumed_lines((flip = !flip) ? typed : text, memo));
}
BENCHMARK_CAPTURE(resumed_after_typing, thousand_lines_middle, budget_sheet(), 0.5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resumed_after_typing, ten_thousand_lines_middle, ten_thousand_lines(), 0.5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resumed_after_typing, ten_thousand_lines_near_end, ten_thousand_lines(), 0.95)
    ->Unit(benchmark::kMillisecond);

}  // namespace
