// What the keystroke right after a cold evaluation of a long sheet costs (the memory the cold
// evaluation left behind, and what it freed, must not make the next call pay again), and what a
// line feed typed at the top of a long sheet costs: every line below moves down one place.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_fixture.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/state/calls/sheet_message.h"

namespace {

std::string plain_lines(size_t lines) {
  const std::string plain = kiv::bench::read_fixture("plain_arithmetic.kiv");
  std::string text;
  for (size_t i = 0; i < lines / 1000; ++i) text += plain;
  return text;
}

// A delta call through the bridge, as the application makes it; answers the answer's version.
uint64_t delta_call(const std::string& text, const std::string& scope, uint64_t known_version) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  kiv::wire::wire_write(out, known_version);
  const std::vector<uint8_t> arguments = out.take();
  const auto length = static_cast<int32_t>(arguments.size());
  uint8_t* buffer = kiv::new_engine_buffer(length);
  std::memcpy(buffer, arguments.data(), arguments.size());
  KivSyncResult result =
      kiv::dispatch_sync_call(static_cast<int32_t>(kiv::wire::CallId::EvaluateDocumentDelta),
                              kiv::ArgumentMessage{buffer, length, length});
  if (result.data == nullptr || result.data[0] != 0) throw std::runtime_error("evaluation call failed");
  uint64_t version = 0;
  std::memcpy(&version, result.data + 1, sizeof version);
  kiv::free_result_buffer(result);
  return version;
}

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Each round evaluates the sheet cold under a scope of its own (not timed), then times the call
// of the character typed at its top.
void next_keystroke_after_cold_through_bridge(benchmark::State& state, size_t lines) {
  const std::string text = plain_lines(lines);
  const std::string typed = "1" + text;
  int round = 0;
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string scope = "bench_after_cold_" + std::to_string(round++);
    const uint64_t version = delta_call(text, scope, 0);
    const long before = minor_faults();
    state.ResumeTiming();
    benchmark::DoNotOptimize(delta_call(typed, scope, version));
    faults += minor_faults() - before;
  }
  // The pages the process touched for the first time during the timed calls, per call.
  state.counters["page_faults"] =
      benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(next_keystroke_after_cold_through_bridge, plain_100k, 100000)
    ->UseRealTime()
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);

uint64_t delta_in_engine(const std::string& text, kiv::DocumentMemo& memo, uint64_t known_version) {
  return kiv::run_with_large_stack([&] {
    kiv::SheetMessage message(memo, known_version);
    kiv::ResumedEvaluation resumed =
        kiv::evaluate_document_resuming(kiv::engine_config_default(), kiv::engine_unit_registry(), text, {},
                                        "bench_line_feed", memo, message);
    const std::vector<uint8_t> answer = std::move(message).finish(std::move(resumed), memo);
    uint64_t version = 0;
    std::memcpy(&version, answer.data() + 1, sizeof version);
    return version;
  });
}

// A line feed typed at the top and taken away again, in the engine.
void line_feed_at_top_delta(benchmark::State& state, size_t lines) {
  const std::string text = plain_lines(lines);
  const std::string typed = "\n" + text;
  kiv::DocumentMemo memo;
  uint64_t version = delta_in_engine(text, memo, 0);
  bool flip = false;
  for (auto _ : state) version = delta_in_engine((flip = !flip) ? typed : text, memo, version);
}
BENCHMARK_CAPTURE(line_feed_at_top_delta, plain_100k, 100000)->Unit(benchmark::kMillisecond);

}  // namespace
