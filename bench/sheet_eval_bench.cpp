// Evaluation of a realistic sheet of a thousand lines: cold (no line parsed before) and unchanged
// (every line served from the line cache, as after a keystroke elsewhere in the sheet).

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "bench_fixture.h"
#include "kiv/engine/evaluator/document.h"
#include "kiv/engine/evaluator/eval_thread.h"

namespace {

using kiv::bench::read_fixture;

const std::string& budget_sheet() {
  static const std::string text = read_fixture("household_budget.kiv");
  return text;
}

// The sheet with `spaces` trailing spaces on every line: the same parse under new cache keys.
std::string with_trailing_spaces(const std::string& text, size_t spaces) {
  const std::string pad(spaces, ' ');
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    if (c == '\n') out += pad;
    out += c;
  }
  return out;
}

kiv::DocumentEvaluation evaluate_here(const std::string& text) {
  return kiv::evaluate_document_text(kiv::engine_config_default(), kiv::engine_unit_registry(), text, {},
                                     "bench");
}

kiv::DocumentEvaluation evaluate(const std::string& text) {
  return kiv::run_with_large_stack([&] { return evaluate_here(text); });
}

void BM_SheetCold(benchmark::State& state) {
  // The cache holds four thousand lines: a new padding every round keeps every line a miss.
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = with_trailing_spaces(budget_sheet(), 1 + round++ % 64);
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

}  // namespace
