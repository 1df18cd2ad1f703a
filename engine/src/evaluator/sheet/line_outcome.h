#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/evaluator/sheet/line_record.h"

namespace kiv {

// What a cached line gave when its evaluation read nothing that can differ while its text, its
// signature and the settings stay the same: no bound variable, no line above, not its position,
// not the clock nor a random draw, and no user function while none was defined. It is kept beside
// the line's parse, so that the next evaluation of the same line under the same settings makes its
// record from it instead of evaluating the statement and formatting the value again.
struct LineOutcome {
  // What the result depends on besides the line's text and signature.
  std::shared_ptr<const EngineConfig> settings;
  const UnitRegistry* units = nullptr;
  size_t element_wise_exact_bits = 0;
  uint64_t rates_generation = 0;
  // The step budget the evaluation drew on: it took `steps_used` and needed `steps_needed` left.
  uint32_t steps_used = 0;
  uint32_t steps_needed = 0;
  // It asked for user functions (none were defined), so it stands only while none are.
  bool reads_functions = false;
  // The names noted while the statement was evaluated, noted again for the sheet's memo.
  std::vector<uint64_t> reads;
  // The record's own fields.
  std::string result;
  std::optional<std::string> detail;
  std::optional<double> numeric_value;
  Value value;
};

// Follows one line's evaluation from before its signature is built, on the context's log of reads
// (or, when the context keeps none, on a log of the thread's own for the line's duration), to tell
// whether the line's outcome may be kept, and whether a kept one stands for it now.
class LineOutcomeWatch {
 public:
  explicit LineOutcomeWatch(Evaluator& ev);
  ~LineOutcomeWatch();
  LineOutcomeWatch(const LineOutcomeWatch&) = delete;
  LineOutcomeWatch& operator=(const LineOutcomeWatch&) = delete;

  // The signature was built: the names noted so far are the line's identifiers, in its order.
  void signature_done(std::string_view signature);

  // The cached statement is about to be evaluated, or its kept outcome to stand for it.
  void before_statement();
  // The kept outcome gives this line's record now.
  bool stands(const LineOutcome& outcome) const;
  // The record made from a kept outcome that stands, charged to the budget and noted as the
  // evaluation would have.
  LineRecord record_from(const LineOutcome& outcome, std::string_view raw, uint64_t line_index,
                         LineSpans spans, bool is_subtotal, bool is_grand_total);

  // After the statement was evaluated: its outcome when it may be kept for later evaluations.
  std::shared_ptr<const LineOutcome> outcome_of(const LineRecord& record, const Expr& statement) const;

 private:
  Evaluator& ev_;
  LineReads* log_ = nullptr;  // none: nothing is kept or taken for this line
  bool own_log_ = false;
  uint32_t steps_before_ = 0;
  uint64_t outside_before_ = 0;
  uint64_t rates_before_ = 0;
  size_t signature_reads_ = 0;  // the names noted while the signature was built
  std::string_view
      signature_pattern_;  // of the line's signature: one digit per name noted for it, 1 when bound
};

}  // namespace kiv
