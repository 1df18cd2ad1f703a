#include "kiv/engine/evaluator/document_memo.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/evaluator/line.h"
#include "kiv/engine/evaluator/roll_cache.h"
#include "kiv/engine/evaluator/value_footprint.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/outside_reads.h"

namespace kiv {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Checkpoints are taken at least this many lines apart, and at most about this many in a sheet...
constexpr size_t kMemoCheckpointSpacing = 16;
constexpr size_t kMemoCheckpointsPerSheet = 128;
// ...after at least this many times as long evaluating lines as the last checkpoint took to take,
// so that they cost a small share of an evaluation whatever the context holds...
constexpr int64_t kMemoCheckpointCostShare = 8;
// ...and while what they hold stays within this many bytes.
constexpr size_t kMemoCheckpointBytes = size_t{64} << 20;
// The values of a sheet's lines are kept between evaluations up to this many bytes; a sheet of
// larger values is evaluated afresh each time rather than holding on to them.
constexpr size_t kMemoValueBytes = size_t{128} << 20;
// A rough size of a user function in a checkpoint.
constexpr size_t kMemoFunctionBytes = 512;

struct MemoInputs {
  uint64_t rates_generation = 0;
  uint64_t rolls_generation = 0;
};

MemoInputs current_memo_inputs() {
  return {exchange_rate_store()->generation.load(std::memory_order_acquire), roll_cache_generation()};
}

bool memo_matches(const DocumentMemo& memo, const EngineConfig& settings,
                  const std::vector<CustomFunction>& saved_functions, const MemoInputs& inputs) {
  return memo.valid && memo.rates_generation == inputs.rates_generation &&
         memo.rolls_generation == inputs.rolls_generation && memo.settings == settings &&
         memo.saved_functions == saved_functions && memo.entries.size() == memo.lines.size();
}

// The first line that may give another record than the memo's: the first whose text changed or
// that read something outside its text.
size_t first_line_to_evaluate(const DocumentMemo& memo, const std::vector<std::string_view>& pieces) {
  const size_t common = std::min(memo.entries.size(), pieces.size());
  for (size_t i = 0; i < common; ++i) {
    if (memo.lines[i].outside || memo.entries[i].text != pieces[i]) return i;
  }
  return common;
}

size_t checkpoint_footprint(const ContextCheckpoint& checkpoint) {
  FootprintTally tally;
  for (const auto& [name, value] : checkpoint.variables) tally.add(value);
  return tally.bytes() + checkpoint.functions.size() * kMemoFunctionBytes;
}

ContextCheckpoint checkpoint_of(const Evaluator& ev, size_t line) {
  ContextCheckpoint checkpoint{line,     ev.variables,  ev.functions,  ev.piecewise_name,
                               ev.prior, ev.call_depth, ev.steps_left, ev.piecewise_matched};
  checkpoint.bytes = checkpoint_footprint(checkpoint);
  return checkpoint;
}

void restore_checkpoint(const ContextCheckpoint& checkpoint, Evaluator& ev) {
  ev.variables = checkpoint.variables;
  ev.functions = checkpoint.functions;
  ev.piecewise_name = checkpoint.piecewise_name;
  ev.prior = checkpoint.prior;
  ev.call_depth = checkpoint.call_depth;
  ev.steps_left = checkpoint.steps_left;
  ev.piecewise_matched = checkpoint.piecewise_matched;
}

// Takes checkpoints while the lines of one evaluation go by.
class CheckpointTaker {
 public:
  CheckpointTaker(DocumentMemo& memo, size_t sheet_lines, bool enabled)
      : memo_(memo),
        spacing_(std::max(kMemoCheckpointSpacing, sheet_lines / kMemoCheckpointsPerSheet)),
        enabled_(enabled) {}

  // Stops for good: the context now holds something read outside the text.
  void disable() { enabled_ = false; }

  // Before line `line` is evaluated.
  void before_line(size_t line, const Evaluator& ev) {
    if (!enabled_) return;
    if (!memo_.checkpoints.empty()) {
      const size_t last = memo_.checkpoints.back().line;
      if (line < last + spacing_ || memo_.checkpoint_bytes >= kMemoCheckpointBytes) return;
      if (SteadyClock::now() - since_ < kMemoCheckpointCostShare * last_cost_) return;
    }
    const auto start = SteadyClock::now();
    memo_.checkpoints.push_back(checkpoint_of(ev, line));
    memo_.checkpoint_bytes += memo_.checkpoints.back().bytes;
    since_ = SteadyClock::now();
    last_cost_ = since_ - start;
  }

 private:
  DocumentMemo& memo_;
  size_t spacing_;
  bool enabled_;
  SteadyClock::time_point since_ = SteadyClock::now();
  SteadyClock::duration last_cost_{};
};

// Keeps the checkpoints at or before `line`, which stay true for the new text.
void keep_checkpoints_until(DocumentMemo& memo, size_t line) {
  auto after = std::find_if(memo.checkpoints.begin(), memo.checkpoints.end(),
                            [line](const ContextCheckpoint& checkpoint) { return checkpoint.line > line; });
  memo.checkpoints.erase(after, memo.checkpoints.end());
  memo.checkpoint_bytes = 0;
  for (const ContextCheckpoint& checkpoint : memo.checkpoints) memo.checkpoint_bytes += checkpoint.bytes;
}

void finish_metrics(const DocumentMemo& memo, std::string_view text, DocumentEvaluation& result) {
  for (const MemoLine& line : memo.lines) count_line(line.count, result.metrics);
  if (text.ends_with('\n')) ++result.metrics.blank_lines;
}

// Every line's record is the memo's: only the trailing blank record may be new.
ResumedEvaluation kept_whole(DocumentMemo& memo, std::string_view text, SteadyClock::time_point start) {
  ResumedEvaluation resumed;
  resumed.kept = memo.lines.size();
  DocumentEvaluation& result = resumed.evaluation;
  if (text.ends_with('\n')) result.lines.push_back(trailing_blank_record(memo.lines.size()));
  memo.trailing_feed = text.ends_with('\n');
  finish_metrics(memo, text, result);
  result.metrics.eval_micros = elapsed_micros(start);
  result.variables = memo.variables;
  result.metrics.total_lines = memo.lines.size() + result.lines.size();
  result.metrics.memory_bytes = text.size() + kBytesPerLineEstimate * result.metrics.total_lines;
  return resumed;
}

}  // namespace

ResumedEvaluation evaluate_document_resuming(const EngineConfig& settings, const UnitRegistry& units,
                                             std::string_view text,
                                             const std::vector<CustomFunction>& saved_functions,
                                             std::string_view scope_id, DocumentMemo& memo, Clock clock,
                                             LocalZone zone) {
  const auto start = SteadyClock::now();
  const MemoInputs inputs = current_memo_inputs();
  const std::vector<std::string_view> pieces = split_document_lines(text);
  Evaluator ev = document_context(settings, units, scope_id, std::move(clock), std::move(zone));

  size_t resume = 0;
  const ContextCheckpoint* from = nullptr;
  if (memo_matches(memo, settings, saved_functions, inputs)) {
    const size_t first = first_line_to_evaluate(memo, pieces);
    if (first == pieces.size() && first == memo.lines.size()) return kept_whole(memo, text, start);
    for (const ContextCheckpoint& checkpoint : memo.checkpoints) {
      if (checkpoint.line <= first) from = &checkpoint;
    }
  }

  bool outside_seen = false;
  if (from) {
    resume = from->line;
    restore_checkpoint(*from, ev);
    ev.lines.reserve(pieces.size());
    std::move(memo.entries.begin(), memo.entries.begin() + static_cast<std::ptrdiff_t>(resume),
              std::back_inserter(ev.lines));
    keep_checkpoints_until(memo, resume);
    memo.lines.resize(resume);
    memo.value_bytes = 0;
    for (const MemoLine& line : memo.lines) memo.value_bytes += line.value_bytes;
  } else {
    memo = DocumentMemo{};
    const uint64_t reads = outside_reads();
    bind_saved_functions(saved_functions, ev);
    outside_seen = outside_reads() != reads;  // a saved constant that reads the clock or draws
    ev.lines.reserve(pieces.size());
  }
  memo.valid = false;  // until this evaluation is complete
  memo.entries.clear();

  ResumedEvaluation resumed;
  resumed.kept = resume;
  DocumentEvaluation& result = resumed.evaluation;
  result.lines.reserve(pieces.size() - resume + 1);
  memo.lines.reserve(pieces.size());
  CheckpointTaker checkpoints(memo, pieces.size(), !outside_seen);
  for (size_t i = resume; i < pieces.size(); ++i) {
    if (evaluation_cancelled()) break;  // superseded: the records will be dropped
    checkpoints.before_line(i, ev);
    const uint64_t reads = outside_reads();
    ev.line_number = i + 1;
    LineRecord record = evaluate_line(pieces[i], i, ev);
    const bool outside = outside_reads() != reads;
    if (outside) checkpoints.disable();
    size_t value_bytes = 0;
    if (record.value) {
      FootprintTally tally;
      tally.add(*record.value);
      value_bytes = tally.bytes();
    }
    if (!push_line_entry(ev, record, pieces[i], i + 1)) break;  // superseded while copying a large value
    memo.value_bytes += value_bytes;
    memo.lines.push_back(MemoLine{line_count_of(record), outside, {}, value_bytes});
    result.lines.push_back(std::move(record));
  }
  if (!evaluation_cancelled()) result.variables = sorted_variables(ev);
  if (evaluation_cancelled()) {
    memo = DocumentMemo{};
    return resumed;
  }
  if (text.ends_with('\n')) result.lines.push_back(trailing_blank_record(pieces.size()));
  finish_metrics(memo, text, result);
  result.metrics.eval_micros = elapsed_micros(start);
  result.metrics.total_lines = pieces.size() + (text.ends_with('\n') ? 1 : 0);
  result.metrics.memory_bytes = text.size() + kBytesPerLineEstimate * result.metrics.total_lines;

  memo.settings = settings;
  memo.saved_functions = saved_functions;
  memo.rates_generation = inputs.rates_generation;
  memo.rolls_generation = inputs.rolls_generation;
  memo.trailing_feed = text.ends_with('\n');
  memo.entries = std::move(ev.lines);
  memo.variables = result.variables;
  memo.valid = memo.value_bytes + memo.checkpoint_bytes <= kMemoValueBytes;
  if (!memo.valid) memo.checkpoints.clear();
  return resumed;
}

}  // namespace kiv
