// The guard that no sheet's cost per line grows with the lines above it: costs of the same work at
// two sizes, measured in one run, must keep the ratio linear work gives. Ratios of CPU times, each
// the least of a few runs, so that neither the machine's speed nor its load decides the outcome.
//
//   the realistic sheet, cold, cost per line at 100,000 lines / at 10,000 lines   at most 2.5
//   a keystroke in the middle of 100,000 lines / at the end, as the splice call makes it   at most 3
//   simplify of a division chain of 8,000 names / of 4,000 names   at most 3 (linear: 2)

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_fixture.h"
#include "bridge_calls.h"
#include "kiv/engine/evaluator/runtime/eval_thread.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"
#include "kiv/engine/state/calls/sheet_message.h"
#include "scaling_sheets.h"

namespace {

double cpu_seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The least CPU time of a whole evaluation, taken on the evaluation thread itself; a new padding
// every run keeps every line out of the line cache.
double cold_evaluation_seconds(const std::string& text, int runs) {
  double least = 1e300;
  for (int run = 0; run < runs; ++run) {
    const std::string padded = kiv::bench::with_padding(text, static_cast<size_t>(run) + 1);
    const double spent = kiv::run_with_large_stack([&] {
      const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
      kiv::evaluate_document_text(kiv::engine_config_default(), kiv::engine_unit_registry(), padded, {},
                                  "scaling_guard");
      return cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
    });
    least = std::min(least, spent);
  }
  return least;
}

// A character typed at `at` and taken away again, each evaluation going on from the sheet's memo
// and answered with the delta of the version before, as the splice call does: the least time of
// one keystroke, taken on the evaluation thread.
double keystroke(const std::string& text, size_t at, int runs) {
  const std::string typed = text.substr(0, at) + "1" + text.substr(at);
  kiv::DocumentMemo memo;
  uint64_t version = 0;
  auto evaluate = [&](const std::string& sheet) {
    return kiv::run_with_large_stack([&] {
      const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
      kiv::SheetMessage message(memo, version);
      kiv::ResumedEvaluation resumed =
          kiv::evaluate_document_resuming(kiv::engine_config_default(), kiv::engine_unit_registry(), sheet,
                                          {}, "scaling_guard", memo, message);
      const std::vector<uint8_t> answer = std::move(message).finish(std::move(resumed), memo);
      version = kiv::bench::answer_version(answer.data());
      return cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
    });
  };
  evaluate(text);
  double least = 1e300;
  for (int run = 0; run < runs; ++run) least = std::min(least, (evaluate(typed) + evaluate(text)) / 2);
  return least;
}

bool check(const char* what, double small, double large, double most) {
  const double ratio = large / small;
  const bool holds = ratio <= most;
  std::printf("%-58s %9.3f ms %9.3f ms  ratio %5.2f (at most %.1f)  %s\n", what, small * 1e3, large * 1e3,
              ratio, most, holds ? "ok" : "FAILED");
  return holds;
}

}  // namespace

int main() {
  bool holds = true;

  const double per_line_10k = cold_evaluation_seconds(kiv::bench::realistic_sheet(10000), 5) / 10000;
  const double per_line_100k = cold_evaluation_seconds(kiv::bench::realistic_sheet(100000), 2) / 100000;
  holds &= check("realistic sheet, cold, per 1,000 lines: 10,000 -> 100,000", per_line_10k * 1000,
                 per_line_100k * 1000, 2.5);

  const std::string sheet = kiv::bench::assignment_sheet(100000);
  const size_t middle = sheet.find('\n', sheet.size() / 2);
  const double end = keystroke(sheet, sheet.size() - 1, 15);
  const double in_middle = keystroke(sheet, middle, 15);
  holds &= check("keystroke, the memo going on: end -> middle of 100,000", end, in_middle, 3.0);

  const double chain_4000 = cold_evaluation_seconds(kiv::bench::division_chain(4000), 3);
  const double chain_8000 = cold_evaluation_seconds(kiv::bench::division_chain(8000), 3);
  holds &= check("simplify of a division chain: 4,000 -> 8,000 names", chain_4000, chain_8000, 3.0);

  return holds ? 0 : 1;
}
