// The guard that no sheet's cost per line grows with the lines above it: costs of the same work at
// two sizes, measured in one run, must keep the ratio linear work gives. Ratios of CPU times, each
// the least of a few runs, so that neither the machine's speed nor its load decides the outcome.
//
//   the realistic sheet, cold, cost per line at 100,000 lines / at 10,000 lines   at most 2.5
//   a keystroke in the middle of 100,000 lines / at the end, as the splice call makes it   at most 3
//   the same where every line calls saved functions   at most 3
//   the same where lines read sums of their blocks, prev, or lines by number   at most 3
//   the first key in the middle of 100,000 names just opened, against opening them   at most 1/20
//   simplify of a division chain of 8,000 names / of 2,000 names   at most 8 (linear: 4, quadratic: 16)
//   solve of a polynomial whose constant has 8,000 terms with π / 4,000 terms   at most 3 (linear: 2)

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

// The CPU time of a whole evaluation, taken on the evaluation thread itself; the padding keeps
// every line out of the line cache.
double cold_evaluation_seconds(const std::string& text, size_t padding) {
  const std::string padded = kiv::bench::with_padding(text, padding);
  return kiv::run_with_large_stack([&] {
    const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    kiv::evaluate_document_text(kiv::engine_config_default(), kiv::engine_unit_registry(), padded, {},
                                "scaling_guard");
    return cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
  });
}

struct Least {
  double small = 1e300;
  double large = 1e300;
};

// The least cold costs of two texts, evaluated in turn, so that a spell of load on the machine
// falls on both alike.
Least cold_in_turn(const std::string& small, const std::string& large, int runs) {
  Least least;
  for (int run = 0; run < runs; ++run) {
    // Paddings of their own: the one text may begin with the other's lines.
    const auto padding = 2 * static_cast<size_t>(run) + 1;
    least.small = std::min(least.small, cold_evaluation_seconds(small, padding));
    least.large = std::min(least.large, cold_evaluation_seconds(large, padding + 1));
  }
  return least;
}

// The saved functions the lines of saved_call_sheet call.
std::vector<kiv::CustomFunction> saved_call_functions() {
  auto saved = [](std::string name, std::vector<std::string> params, std::string body) {
    kiv::CustomFunction function;
    function.name = std::move(name);
    function.params = std::move(params);
    function.body = std::move(body);
    return function;
  };
  return {saved("vat", {"x"}, "x * 0.20"), saved("tip", {"bill", "pct"}, "bill * (pct / 100)"),
          saved("scaled", {"x"}, "x rate")};
}

// A sheet the engine holds, with its memo, and a character typed at a place of it.
struct TypedSheet {
  const std::string& text;
  std::string typed;
  std::vector<kiv::CustomFunction> saved;
  kiv::DocumentMemo memo;
  uint64_t version = 0;

  TypedSheet(const std::string& sheet, size_t at, std::vector<kiv::CustomFunction> functions = {})
      : text(sheet), typed(sheet.substr(0, at) + "1" + sheet.substr(at)), saved(std::move(functions)) {
    evaluate(text);
  }

  // One evaluation going on from the memo and answered with the delta of the version before, as
  // the splice call makes it; its CPU time, taken on the evaluation thread.
  double evaluate(const std::string& sheet) {
    return kiv::run_with_large_stack([&] {
      const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
      kiv::SheetMessage message(memo, version);
      kiv::ResumedEvaluation resumed =
          kiv::evaluate_document_resuming(kiv::engine_config_default(), kiv::engine_unit_registry(), sheet,
                                          saved, "scaling_guard", memo, message);
      const std::vector<uint8_t> answer = std::move(message).finish(std::move(resumed), memo);
      version = kiv::bench::answer_version(answer.data());
      return cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
    });
  }

  // The character typed and taken away again: the time of one keystroke.
  double keystroke() { return (evaluate(typed) + evaluate(text)) / 2; }
};

// The least costs of a keystroke at the two places, typed in turn.
Least keystrokes_in_turn(const std::string& sheet, size_t small_at, size_t large_at, int runs,
                         const std::vector<kiv::CustomFunction>& saved = {}) {
  TypedSheet small(sheet, small_at, saved);
  TypedSheet large(sheet, large_at, saved);
  Least least;
  for (int run = 0; run < runs; ++run) {
    least.small = std::min(least.small, small.keystroke());
    least.large = std::min(least.large, large.keystroke());
  }
  return least;
}

// The least costs of the first key typed in the middle of a sheet right after it opened (small) and
// of opening it, its first answer (large), each round on a memo of its own.
Least first_key_after_opening(const std::string& sheet, size_t at, int runs) {
  Least least;
  for (int run = 0; run < runs; ++run) {
    kiv::DocumentMemo memo;
    uint64_t version = 0;
    const std::string typed = sheet.substr(0, at) + "1" + sheet.substr(at);
    const auto answer = [&](const std::string& text) {
      return kiv::run_with_large_stack([&] {
        const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        kiv::SheetMessage message(memo, version);
        kiv::ResumedEvaluation resumed =
            kiv::evaluate_document_resuming(kiv::engine_config_default(), kiv::engine_unit_registry(), text,
                                            {}, "scaling_guard", memo, message);
        version = kiv::bench::answer_version(std::move(message).finish(std::move(resumed), memo).data());
        return cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start;
      });
    };
    least.large = std::min(least.large, answer(sheet));
    least.small = std::min(least.small, answer(typed));
  }
  return least;
}

bool check(const char* what, double small, double large, double most) {
  const double ratio = large / small;
  const bool holds = ratio <= most;
  std::printf("%-58s %9.3f ms %9.3f ms  ratio %5.2f (at most %.2f)  %s\n", what, small * 1e3, large * 1e3,
              ratio, most, holds ? "ok" : "FAILED");
  return holds;
}

}  // namespace

int main() {
  bool holds = true;

  const Least sheets =
      cold_in_turn(kiv::bench::realistic_sheet(10000), kiv::bench::realistic_sheet(100000), 3);
  holds &= check("realistic sheet, cold, per 1,000 lines: 10,000 -> 100,000", sheets.small / 10,
                 sheets.large / 100, 2.5);

  const std::string sheet = kiv::bench::assignment_sheet(100000);
  const size_t middle = sheet.find('\n', sheet.size() / 2);
  const Least keys = keystrokes_in_turn(sheet, sheet.size() - 1, middle, 21);
  holds &= check("keystroke, the memo going on: end -> middle of 100,000", keys.small, keys.large, 3.0);

  // Every line calls saved functions, whose bodies are read where they are called.
  const std::string calls = kiv::bench::saved_call_sheet(100000);
  const size_t calls_middle = calls.find('\n', calls.size() / 2);
  const Least call_keys =
      keystrokes_in_turn(calls, calls.size() - 1, calls_middle, 21, saved_call_functions());
  holds &= check("keystroke, saved calls on every line: end -> middle of 100,000", call_keys.small,
                 call_keys.large, 3.0);

  // Sheets whose lines read the lines above them: a figure's block ("sum"), the line above ("prev"),
  // a line by its number; a key reaches the few lines that read it, not every line below.
  for (const auto& [what, reaching] :
       {std::pair{"keystroke, sums of blocks: end -> middle of 100,000", kiv::bench::block_sum_sheet(100000)},
        std::pair{"keystroke, prev and line numbers: end -> middle of 100,000",
                  kiv::bench::prev_and_line_sheet(100000)}}) {
    const size_t at = reaching.find('\n', reaching.size() / 2);
    const Least reaching_keys = keystrokes_in_turn(reaching, reaching.size() - 1, at, 21);
    holds &= check(what, reaching_keys.small, reaching_keys.large, 3.0);
  }

  // The first key in the middle of a sheet just opened, far below the checkpoints its first answer
  // took, against that answer: it goes over the lines above it only to write their names again.
  const std::string names = kiv::bench::distinct_names_sheet(100000);
  const Least first_key = first_key_after_opening(names, names.find('\n', names.size() / 2), 3);
  holds &= check("first key in the middle of 100,000 names: opening -> key", first_key.large, first_key.small,
                 0.05);

  // Four times the names rather than twice: the chain's nodes come and go through the allocator, whose
  // cost on a busy machine grows with the memory they span, and a quadratic path is still told apart.
  const Least chain = cold_in_turn(kiv::bench::division_chain(2000), kiv::bench::division_chain(8000), 15);
  holds &= check("simplify of a division chain: 2,000 -> 8,000 names", chain.small, chain.large, 8.0);

  const Least constants = cold_in_turn(kiv::bench::constant_chain(4000), kiv::bench::constant_chain(8000), 5);
  holds &= check("solve with π in every term: 4,000 -> 8,000 terms", constants.small, constants.large, 3.0);

  return holds ? 0 : 1;
}
