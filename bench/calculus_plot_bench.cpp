// A sheet of ten plot lines, five integrals and a 3-D surface, evaluated cold: every line parsed
// anew, every plot sampled and every integral refined.

#include <benchmark/benchmark.h>

#include <string>

#include "bench_fixture.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"

namespace {

using kiv::bench::read_fixture;

const std::string& plot_sheet() {
  static const std::string text = read_fixture("plots_and_calculus.kiv");
  return text;
}

// A new padding every round gives every line a new cache key.
std::string padded(const std::string& text, size_t spaces) {
  const std::string pad(spaces, ' ');
  std::string out;
  for (char c : text) {
    if (c == '\n') out += pad;
    out += c;
  }
  return out;
}

kiv::DocumentEvaluation evaluate(const std::string& text,
                                 const kiv::EngineConfig& settings = kiv::engine_config_default()) {
  return kiv::run_with_large_stack(
      [&] { return kiv::evaluate_document_text(settings, kiv::engine_unit_registry(), text, {}, "bench"); });
}

void BM_PlotsAndIntegralsCold(benchmark::State& state) {
  // Every line must do its work: a failing line would make the figure meaningless.
  for (const kiv::LineRecord& line : evaluate(plot_sheet()).lines) {
    if (line.is_error) state.SkipWithError(("line fails: " + line.raw).c_str());
  }
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = padded(plot_sheet(), 1 + round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text));
  }
}
BENCHMARK(BM_PlotsAndIntegralsCold)->Unit(benchmark::kMillisecond);

// The single heaviest line of the sheet alone: an integral of a user function.
void BM_IntegralOfUserFunction(benchmark::State& state) {
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = padded("f(x) = x^3 - 2x\nintegral(f, 0, 2)\n", 1 + round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text));
  }
}
BENCHMARK(BM_IntegralOfUserFunction)->Unit(benchmark::kMillisecond);

// An integrand with 777 jumps: the quadrature refines around each, tens of thousands of points of
// a user function, each one an evaluation on the same working context.
void BM_DeepIntegralOfUserFunction(benchmark::State& state) {
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = padded("g(u) = floor(777*u)\nintegral(g, 0, 1)\n", 1 + round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text));
  }
}
BENCHMARK(BM_DeepIntegralOfUserFunction)->Unit(benchmark::kMillisecond);

// A plot of a fold over a range that grows with x: a hundred samples, each folding up to 100,000
// whole numbers. The range 0 is exact mode, 1 Decimal mode; the work runs on the evaluation
// thread, so the time is wall time.
void plot_of_fold(benchmark::State& state, const std::string& line) {
  kiv::EngineConfig settings = kiv::engine_config_default();
  settings.exact_mode = state.range(0) == 0;
  const kiv::DocumentEvaluation first = evaluate(line + "\n", settings);
  if (first.lines.front().is_error) state.SkipWithError(("line fails: " + line).c_str());
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = padded(line + "\n", 1 + round++ % 64);
    state.ResumeTiming();
    benchmark::DoNotOptimize(evaluate(text, settings));
  }
}

void BM_PlotOfRunningSum(benchmark::State& state) {
  plot_of_fold(state, "plot sum(1 .. x) from 1 to 100000");
}
BENCHMARK(BM_PlotOfRunningSum)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlotOfRunningMean(benchmark::State& state) {
  plot_of_fold(state, "plot avg(1 .. x) from 1 to 100000");
}
BENCHMARK(BM_PlotOfRunningMean)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
