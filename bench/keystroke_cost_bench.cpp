// What one keystroke costs in long sheets: the sheet evaluated again unchanged through the bridge,
// a character typed at the top of a plain sheet (and taken away again), and the same in sheets with
// a total line every fifty lines.

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_fixture.h"
#include "bridge_calls.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/bridge/call_dispatch.h"
#include "kiv/engine/bridge/engine_buffers.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "scaling_sheets.h"

namespace {

using kiv::bench::answer_version;
using kiv::bench::delta_through_bridge;
using kiv::bench::read_fixture;
using kiv::bench::splice_through_bridge;

// The thousand plain arithmetic lines repeated to `lines` lines.
std::string plain_sheet(size_t lines) {
  const std::string plain = read_fixture("plain_arithmetic.kiv");
  std::string text;
  for (size_t i = 0; i < lines / 1000; ++i) text += plain;
  return text;
}

// Plain lines in blocks of fifty whose last line sums the block; with `grand`, the block's last two
// lines are its total and the grand total of the sheet so far.
std::string totals_sheet(size_t lines, bool grand) {
  const std::string plain = read_fixture("plain_arithmetic.kiv");
  std::string text;
  size_t at = 0;
  for (size_t i = 0; i < lines; ++i) {
    const size_t in_block = i % 50;
    if (in_block == 49) {
      text += grand ? "grand total\n" : "total\n";
    } else if (grand && in_block == 48) {
      text += "total\n";
    } else {
      const size_t end = plain.find('\n', at);
      text.append(plain, at, end + 1 - at);
      at = end + 1 == plain.size() ? 0 : end + 1;
    }
  }
  return text;
}

std::string typed_at_top(const std::string& text) {
  return "1" + text;
}

std::vector<uint8_t> scoped_arguments(const std::string& text, const std::string& scope) {
  kiv::wire::WireWriter out;
  kiv::wire::wire_write(out, text);
  kiv::wire::wire_write(out, scope);
  return out.take();
}

// The size of a call's answer.
size_t call_through_bridge(kiv::wire::CallId call, const std::vector<uint8_t>& arguments) {
  return kiv::bench::call_through_bridge(call, arguments, [](const uint8_t*, size_t size) { return size; });
}

// The full answer, as the application asked for it before it held versions.
void unchanged_full_through_bridge(benchmark::State& state, size_t lines) {
  const auto arguments = scoped_arguments(plain_sheet(lines), "bench_unchanged_full");
  call_through_bridge(kiv::wire::CallId::EvaluateDocumentScoped, arguments);
  size_t bytes = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(bytes =
                                 call_through_bridge(kiv::wire::CallId::EvaluateDocumentScoped, arguments));
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(unchanged_full_through_bridge, plain_100k, 100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The delta of the version the caller holds: nothing changed, so no line.
void unchanged_delta_through_bridge(benchmark::State& state, size_t lines) {
  const std::string text = plain_sheet(lines);
  uint64_t version = delta_through_bridge(text, "bench_unchanged_delta", 0).first;
  size_t bytes = 0;
  for (auto _ : state)
    std::tie(version, bytes) = delta_through_bridge(text, "bench_unchanged_delta", version);
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(unchanged_delta_through_bridge, plain_100k, 100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same unchanged sheet, the caller sending an empty edit instead of the text.
void unchanged_splice_through_bridge(benchmark::State& state, size_t lines) {
  uint64_t version = delta_through_bridge(plain_sheet(lines), "bench_unchanged_splice", 0).first;
  size_t bytes = 0;
  for (auto _ : state)
    std::tie(version, bytes) = splice_through_bridge("bench_unchanged_splice", version, 0, 0, "");
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(unchanged_splice_through_bridge, plain_100k, 100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A character typed at the top of a plain sheet and taken away again, the whole text sent each time.
void keystroke_top_text_through_bridge(benchmark::State& state, size_t lines) {
  const std::string text = plain_sheet(lines);
  const std::string typed = typed_at_top(text);
  uint64_t version = delta_through_bridge(text, "bench_keystroke_text", 0).first;
  bool flip = false;
  for (auto _ : state)
    version = delta_through_bridge((flip = !flip) ? typed : text, "bench_keystroke_text", version).first;
}
BENCHMARK_CAPTURE(keystroke_top_text_through_bridge, plain_100k, 100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same keystroke sent as an edit of the text the engine holds.
void keystroke_top_splice_through_bridge(benchmark::State& state, size_t lines) {
  uint64_t version = delta_through_bridge(plain_sheet(lines), "bench_keystroke_splice", 0).first;
  bool flip = false;
  for (auto _ : state) {
    version = (flip = !flip) ? splice_through_bridge("bench_keystroke_splice", version, 0, 0, "1").first
                             : splice_through_bridge("bench_keystroke_splice", version, 0, 1, "").first;
  }
}
BENCHMARK_CAPTURE(keystroke_top_splice_through_bridge, plain_100k, 100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// `typed` put in at byte `at` of `text` and taken away again, key after key, through the splice
// call of the sheet `scope`.
void typed_and_taken_away(benchmark::State& state, const std::string& text, const std::string& scope,
                          size_t at, const std::string& typed) {
  uint64_t version = delta_through_bridge(text, scope, 0).first;
  bool flip = false;
  for (auto _ : state) {
    version = (flip = !flip) ? splice_through_bridge(scope, version, at, 0, typed).first
                             : splice_through_bridge(scope, version, at, typed.size(), "").first;
  }
}

// A character typed and taken away again through the splice call at a fraction of the 100,000
// assignment lines (1: the end of the last line).
void keystroke_splice_at(benchmark::State& state, double fraction) {
  const std::string text = kiv::bench::assignment_sheet(100000);
  const size_t at =
      fraction >= 1 ? text.size() - 1 : text.find('\n', static_cast<size_t>(text.size() * fraction));
  typed_and_taken_away(state, text, "bench_keystroke_at_" + std::to_string(fraction), at, "1");
}
BENCHMARK_CAPTURE(keystroke_splice_at, assignments_100k_top, 0.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_splice_at, assignments_100k_middle, 0.5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_splice_at, assignments_100k_end, 1.0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Return at the end of the middle line of `lines` assignment lines, and the Backspace that joins
// the two lines again, through the splice call: every line below moves one place down and back.
void return_in_middle_splice(benchmark::State& state, size_t lines) {
  const std::string text = kiv::bench::assignment_sheet(lines);
  typed_and_taken_away(state, text, "bench_return_in_middle_" + std::to_string(lines),
                       text.find('\n', text.size() / 2), "\n");
}
BENCHMARK_CAPTURE(return_in_middle_splice, assignments_10k, 10000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(return_in_middle_splice, assignments_100k, 100000)
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// The same keystroke in the realistic sheet of 100,000 lines, the whole text sent each time.
void keystroke_text_at(benchmark::State& state, double fraction) {
  const std::string text = kiv::bench::realistic_sheet(100000);
  const std::string scope = "bench_keystroke_text_at_" + std::to_string(fraction);
  const size_t at = fraction == 0 ? 0 : text.find('\n', static_cast<size_t>(text.size() * fraction));
  const std::string typed = text.substr(0, at) + "1" + text.substr(at);
  uint64_t version = delta_through_bridge(text, scope, 0).first;
  bool flip = false;
  for (auto _ : state) version = delta_through_bridge((flip = !flip) ? typed : text, scope, version).first;
}
BENCHMARK_CAPTURE(keystroke_text_at, realistic_100k_top, 0.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_text_at, realistic_100k_middle, 0.5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One evaluation in the engine going on from the sheet's memo, answered with the delta of
// `known_version`; answers the answer's version.
uint64_t evaluate_delta_message(const std::string& text, kiv::DocumentMemo& memo, uint64_t known_version) {
  return kiv::run_with_large_stack([&] {
    kiv::SheetMessage message(memo, known_version);
    kiv::ResumedEvaluation resumed =
        kiv::evaluate_document_resuming(kiv::engine_config_default(), kiv::engine_unit_registry(), text, {},
                                        "bench_keystroke", memo, message);
    const std::vector<uint8_t> answer = std::move(message).finish(std::move(resumed), memo);
    return answer_version(answer.data());
  });
}

void keystroke_top_delta(benchmark::State& state, const std::string& text) {
  const std::string typed = typed_at_top(text);
  kiv::DocumentMemo memo;
  uint64_t version = evaluate_delta_message(text, memo, 0);
  bool flip = false;
  for (auto _ : state) version = evaluate_delta_message((flip = !flip) ? typed : text, memo, version);
}
BENCHMARK_CAPTURE(keystroke_top_delta, plain_10k, plain_sheet(10000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_delta, plain_100k, plain_sheet(100000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_delta, total_every_50_16k, totals_sheet(16000, false))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_delta, total_every_50_64k, totals_sheet(64000, false))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_delta, grand_total_every_50_16k, totals_sheet(16000, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_delta, grand_total_every_50_64k, totals_sheet(64000, true))
    ->Unit(benchmark::kMillisecond);

// One evaluation in the engine going on from the sheet's memo, its full message written.
void evaluate_full_message(const std::string& text, kiv::DocumentMemo& memo) {
  kiv::run_with_large_stack([&] {
    kiv::SheetMessage message(memo.encoding.size());
    kiv::ResumedEvaluation resumed =
        kiv::evaluate_document_resuming(kiv::engine_config_default(), kiv::engine_unit_registry(), text, {},
                                        "bench_keystroke", memo, message);
    benchmark::DoNotOptimize(std::move(message).finish(std::move(resumed), memo));
    return 0;
  });
}

void keystroke_top_full(benchmark::State& state, const std::string& text) {
  const std::string typed = typed_at_top(text);
  kiv::DocumentMemo memo;
  evaluate_full_message(text, memo);
  bool flip = false;
  for (auto _ : state) evaluate_full_message((flip = !flip) ? typed : text, memo);
}
BENCHMARK_CAPTURE(keystroke_top_full, plain_10k, plain_sheet(10000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_full, plain_100k, plain_sheet(100000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_full, total_every_50_16k, totals_sheet(16000, false))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_full, total_every_50_64k, totals_sheet(64000, false))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_full, grand_total_every_50_16k, totals_sheet(16000, true))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(keystroke_top_full, grand_total_every_50_64k, totals_sheet(64000, true))
    ->Unit(benchmark::kMillisecond);

}  // namespace
