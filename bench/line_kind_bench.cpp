// The cost of one line by what it holds: a thousand lines of one kind evaluated cold through the
// bridge (every line new to the engine), and on the calling thread cold and unchanged (every line
// served from the line cache; no memo of the sheet), whose ratio is what an unchanged line saves.
// Reported per line, as the minimum and median of repeated runs.

#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "kiv/engine/evaluator/sheet/document.h"
#include "line_kinds.h"

namespace {

using kiv::bench::with_padding;

std::vector<uint8_t> scoped_arguments(const std::string& text, const std::string& scope) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  return out.take();
}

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

size_t evaluate_on_caller(const std::string& text) {
  return kiv::run_with_large_stack([&] {
    return kiv::evaluate_document_text(kiv::engine_config_default(), kiv::engine_unit_registry(), text, {},
                                       "bench_kinds")
        .lines.size();
  });
}

const std::vector<kiv::bench::LineKind>& kinds() {
  static const std::vector<kiv::bench::LineKind> all = kiv::bench::line_kinds();
  return all;
}

double minimum(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}

// Time per line: the call's time over its thousand lines.
void per_line(benchmark::State& state) {
  state.counters["line"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void cold_through_bridge(benchmark::State& state, size_t kind) {
  std::vector<std::vector<uint8_t>> rounds;
  for (size_t round = 0; round < 64; ++round)
    rounds.push_back(scoped_arguments(with_padding(kinds()[kind].sheet, round), "bench_kinds_cold"));
  size_t round = 0;
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_through_bridge(rounds[round++ % rounds.size()]));
  per_line(state);
}

void cold_on_caller(benchmark::State& state, size_t kind) {
  std::vector<std::string> rounds;
  for (size_t round = 0; round < 64; ++round) rounds.push_back(with_padding(kinds()[kind].sheet, round));
  size_t round = 0;
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_on_caller(rounds[round++ % rounds.size()]));
  per_line(state);
}

void unchanged_on_caller(benchmark::State& state, size_t kind) {
  const std::string& sheet = kinds()[kind].sheet;
  evaluate_on_caller(sheet);
  for (auto _ : state) benchmark::DoNotOptimize(evaluate_on_caller(sheet));
  per_line(state);
}

void register_all() {
  for (size_t kind = 0; kind < kinds().size(); ++kind) {
    const std::string name = kinds()[kind].name;
    for (auto [label, run] : {std::pair{"cold_through_bridge/", &cold_through_bridge},
                              std::pair{"cold_on_caller/", &cold_on_caller},
                              std::pair{"unchanged_on_caller/", &unchanged_on_caller}}) {
      benchmark::RegisterBenchmark((label + name).c_str(), run, kind)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(9)
          ->ComputeStatistics("min", minimum)
          ->ReportAggregatesOnly(true);
    }
  }
}

const int registered = (register_all(), 0);

}  // namespace
