#include "kiv/engine/evaluator/sheet/document_memo.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/evaluator/runtime/value_footprint.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/outside_reads.h"

namespace kiv {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Checkpoints are taken at least this many lines apart, and at most about this many in a sheet
// (the lines between a checkpoint and an edit below it are kept, writing again what they wrote,
// which costs far less than a checkpoint copying the whole context)...
constexpr size_t kMemoCheckpointSpacing = 256;
constexpr size_t kMemoCheckpointsPerSheet = 32;
// ...after at least this many times as long evaluating lines as the last checkpoint took to take,
// so that they cost a small share of an evaluation whatever the context holds...
constexpr int64_t kMemoCheckpointCostShare = 32;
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
  return memo.valid && memo.encoded && memo.rates_generation == inputs.rates_generation &&
         memo.rolls_generation == inputs.rolls_generation && memo.settings == settings &&
         memo.saved_functions == saved_functions && memo.entries.size() == memo.lines.size();
}

// How the lines of the new text stand to those of the memo: the first `prefix` and the last
// `suffix` are the same texts; those between were changed, inserted or deleted.
struct Alignment {
  size_t prefix = 0;
  size_t suffix = 0;
  size_t old_count = 0;
  size_t new_count = 0;

  size_t new_region_end() const { return new_count - suffix; }
  size_t old_region_end() const { return old_count - suffix; }
  bool changed() const { return prefix < new_region_end() || prefix < old_region_end(); }
  // The memo's line of the same text at the same place from the end or the start.
  std::optional<size_t> counterpart(size_t line) const {
    if (line < prefix) return line;
    if (line >= new_region_end()) return line - new_region_end() + old_region_end();
    return std::nullopt;
  }
};

// The length of the longest common start (or, `from_end`, end) of two texts, at most `limit`.
size_t common_bytes(std::string_view a, std::string_view b, size_t limit, bool from_end) {
  constexpr size_t kBlock = 4096;
  size_t same = 0;
  auto at = [&](std::string_view text, size_t offset, size_t length) {
    return from_end ? text.data() + text.size() - offset - length : text.data() + offset;
  };
  // Whole blocks by memcmp, then the rest byte by byte.
  while (same + kBlock <= limit && std::memcmp(at(a, same, kBlock), at(b, same, kBlock), kBlock) == 0)
    same += kBlock;
  while (same < limit && *at(a, same, 1) == *at(b, same, 1)) ++same;
  return same;
}

// How the lines of the new text stand to those of the memo, from the bytes the two texts share at
// their start and at their end: a line is the same when its bytes are shared and the memo's text
// cuts a line at the same places.
Alignment align_lines(std::string_view old_text, size_t old_count, std::string_view text,
                      const std::vector<std::string_view>& pieces) {
  const size_t count = pieces.size();
  Alignment alignment{0, 0, old_count, count};
  if (old_text == text) {
    alignment.prefix = count;
    return alignment;
  }
  const size_t common = std::min(old_count, count);
  const size_t shorter = std::min(old_text.size(), text.size());
  const size_t head = common_bytes(old_text, text, shorter, false);
  auto offset = [&](std::string_view piece) { return static_cast<size_t>(piece.data() - text.data()); };
  auto old_line_ends_at = [&](size_t at) {
    return at == old_text.size() || old_text[at] == '\n' ||
           (old_text[at] == '\r' && at + 1 < old_text.size() && old_text[at + 1] == '\n');
  };
  while (alignment.prefix < common) {
    const size_t end = offset(pieces[alignment.prefix]) + pieces[alignment.prefix].size();
    if (end > head || !old_line_ends_at(end)) break;
    ++alignment.prefix;
  }
  const size_t tail = common_bytes(old_text, text, shorter - head, true);
  while (alignment.suffix < common - alignment.prefix) {
    const size_t start = offset(pieces[count - 1 - alignment.suffix]);
    if (start < text.size() - tail) break;
    const size_t old_start = old_text.size() - (text.size() - start);
    if (old_start != 0 && old_text[old_start - 1] != '\n') break;
    ++alignment.suffix;
  }
  return alignment;
}

// The first line that may give another record than the memo's: the first whose text changed or
// that read something outside its text.
size_t first_line_to_evaluate(const DocumentMemo& memo, const Alignment& alignment) {
  return std::min(memo.first_outside, alignment.prefix);
}

// The names whose bindings, and the line entries whose values, may differ from what the memo's
// lines read at the same point. A line that reads none of them gives the same record again.
class ChangedReads {
 public:
  void variable(const std::string& name) { add(variables_, name, ReadKind::Variable); }
  void function(const std::string& name) { add(functions_, name, ReadKind::Function); }
  void line(size_t index) {
    if (index >= lines_.size()) lines_.resize(index + 1);
    lines_[index] = true;
    any_line_ = true;
  }
  // Written again as the memo's line wrote it: the same binding as at the same point before.
  void settled_variable(const std::string& name) { remove(variables_, name, ReadKind::Variable); }
  void settled_function(const std::string& name) { remove(functions_, name, ReadKind::Function); }

  // Everything the line wrote, before or now, may differ.
  void writes_of(const MemoLine& line) {
    if (!line.writes) return;
    for (const auto& [name, value] : line.writes->variables) variable(name);
    for (const auto& [name, function] : line.writes->functions) this->function(name);
  }

  bool any_of(const uint64_t* keys, size_t count) const {
    if (keys_.empty() && !any_line_) return false;
    for (size_t i = 0; i < count; ++i) {
      const uint64_t key = keys[i];
      if (key & kLineReadBit) {
        const uint64_t index = key & ~kLineReadBit;
        if (index < lines_.size() && lines_[index]) return true;
      } else if (keys_.contains(key)) {
        return true;
      }
    }
    return false;
  }

 private:
  using Names = std::unordered_set<std::string>;
  void add(Names& names, const std::string& name, ReadKind kind) {
    if (names.insert(name).second) ++keys_[read_key(kind, name)];
  }
  void remove(Names& names, const std::string& name, ReadKind kind) {
    if (names.erase(name) == 0) return;
    auto found = keys_.find(read_key(kind, name));
    if (--found->second == 0) keys_.erase(found);
  }

  Names variables_;
  Names functions_;
  std::unordered_map<uint64_t, uint32_t> keys_;  // of names; two names may share a key: counted
  std::vector<bool> lines_;                      // by the line's index
  bool any_line_ = false;
};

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

// The counters of the whole sheet, from the memo's lines.
void finish_result(const DocumentMemo& memo, std::string_view text, SteadyClock::time_point start,
                   DocumentEvaluation& result) {
  for (const MemoLine& line : memo.lines) count_line(line.count, result.metrics);
  finish_document(text, memo.lines.size(), start, result);
}

// Where the memo's encoding buffer holds a line's record.
std::span<const uint8_t> encoding_of(const MemoLine& line, const DocumentMemo& memo) {
  return std::span<const uint8_t>(memo.encoding).subspan(line.encoded_at, line.encoded_size);
}

// Every line's record is the memo's: only the trailing blank record may be new.
ResumedEvaluation kept_whole(const DocumentMemo& memo, std::string_view text, SteadyClock::time_point start,
                             LineSink& sink) {
  const size_t count = memo.lines.size();
  sink.begin(LineShift{count, count, count});
  for (size_t i = 0; i < memo.lines.size(); ++i) sink.kept(i, encoding_of(memo.lines[i], memo));
  ResumedEvaluation resumed;
  resumed.kept = memo.lines.size();
  resumed.evaluation.variables = memo.variables;
  finish_result(memo, text, start, resumed.evaluation);
  return resumed;
}

// Moves a memo line to the memo being made, with its read keys.
void hand_on(MemoLine&& line, const std::vector<uint64_t>& reads, DocumentMemo& to) {
  const auto first = reads.begin() + line.reads_begin;
  line.reads_begin = static_cast<uint32_t>(to.reads.size());
  to.reads.insert(to.reads.end(), first, first + line.reads_count);
  to.value_bytes += line.value_bytes;
  to.lines.push_back(std::move(line));
}

// The writes of a line just evaluated, read from its log and the context after it.
std::shared_ptr<const LineWrites> writes_of(LineReads& log, const Evaluator& ev, FootprintTally& tally) {
  if (log.variables_written.empty() && log.functions_written.empty() && !ev.piecewise_name &&
      !ev.piecewise_matched)
    return nullptr;
  auto writes = std::make_shared<LineWrites>();
  auto distinct = [](std::vector<std::string>& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
  };
  distinct(log.variables_written);
  distinct(log.functions_written);
  for (std::string& name : log.variables_written) {
    auto found = ev.variables.find(name);
    std::optional<Value> value;
    if (found != ev.variables.end()) {
      tally.add(found->second);
      value = found->second;
    }
    writes->variables.emplace_back(std::move(name), std::move(value));
  }
  for (std::string& name : log.functions_written) {
    auto found = ev.functions.find(name);
    std::optional<UserFunction> function;
    if (found != ev.functions.end()) function = found->second;
    writes->functions.emplace_back(std::move(name), std::move(function));
  }
  writes->piecewise_name = ev.piecewise_name;
  writes->piecewise_matched = ev.piecewise_matched;
  return writes;
}

// Binds each name as a kept line left it, or unbinds it.
template <class Bindings, class Writes, class Settled>
void write_again(Bindings& bindings, const Writes& writes, Settled settled) {
  for (const auto& [name, value] : writes) {
    if (value) {
      bindings.insert_or_assign(name, *value);
    } else {
      bindings.erase(name);
    }
    settled(name);
  }
}

// One evaluation that goes on from a memo (or from nothing): each line either keeps the memo's
// record and writes again what it wrote, or is evaluated with its reads noted.
class ResumingPass {
 public:
  ResumingPass(DocumentMemo&& previous, const std::vector<std::string_view>& pieces,
               const Alignment& alignment, DocumentMemo& memo, Evaluator& ev, bool checkpoints,
               LineSink& sink)
      : old_(std::move(previous)),
        pieces_(pieces),
        alignment_(alignment),
        memo_(memo),
        ev_(ev),
        checkpoints_(memo, pieces.size(), checkpoints),
        sink_(sink) {
    ev_.reads = &log_;
  }
  ResumingPass(const ResumingPass&) = delete;
  ResumingPass& operator=(const ResumingPass&) = delete;
  ~ResumingPass() { ev_.reads = nullptr; }

  // Lines [from, end); false when superseded.
  bool run(size_t from, ResumedEvaluation& resumed) {
    from_ = from;
    const bool changed = alignment_.changed();
    resumed.kept = from;
    for (size_t i = from; i < pieces_.size(); ++i) {
      if (evaluation_cancelled()) return false;
      if (changed && i == alignment_.prefix) {
        for (size_t j = alignment_.prefix; j < alignment_.old_region_end(); ++j)
          changed_.writes_of(old_.lines[j]);
      }
      // A block that ran across lines now deleted ran across other lines before.
      if (changed && i == alignment_.new_region_end() && i > 0)
        changed_upto_ = std::max(changed_upto_.value_or(0), i - 1);
      checkpoints_.before_line(i, ev_);
      const std::optional<size_t> j = alignment_.counterpart(i);
      if (j && keeps_record(i, *j)) {
        keep(i, *j);
        if (resumed.kept == i) ++resumed.kept;
        continue;
      }
      evaluate(i, j);
    }
    return true;
  }

 private:
  // The line gives the record it gave before, and writes the same, when it reads nothing that differs.
  bool keeps_record(size_t i, size_t j) const {
    const MemoLine& line = old_.lines[j];
    if (line.outside || (line.position && i != j)) return false;
    // Past the end of the budget a line is refused at its first step whatever it holds; a line
    // that ran out of it on the way may run out at another step.
    const bool refused_again = line.started_spent && ev_.steps_left == 0;
    if (line.budget_spent && !refused_again) return false;
    if (line.lines_back > 0 &&
        (line.lines_back > i || (changed_upto_ && i - line.lines_back <= *changed_upto_)))
      return false;
    if (!refused_again && ev_.steps_left < line.steps_needed) return false;
    if (!same_definition_open(j)) return false;
    return !changed_.any_of(old_.reads.data() + line.reads_begin, line.reads_count);
  }

  // Some line from `i` on has a line of the memo that it may keep.
  bool keeps_remain(size_t i) const { return i < alignment_.prefix || alignment_.suffix > 0; }

  // The multi-line definition open before the memo's line `j` is the one open now. Before the
  // first line the pass holds, the context is the checkpoint's, taken before that very line.
  bool same_definition_open(size_t j) const {
    if (j == 0) return !ev_.piecewise_name && !ev_.piecewise_matched;
    if (j <= from_) return true;
    const LineWrites* before = old_.lines[j - 1].writes.get();
    if (!before) return !ev_.piecewise_name && !ev_.piecewise_matched;
    return ev_.piecewise_name == before->piecewise_name && ev_.piecewise_matched == before->piecewise_matched;
  }

  void keep(size_t i, size_t j) {
    MemoLine& line = old_.lines[j];
    if (line.writes) {
      write_again(ev_.variables, line.writes->variables,
                  [this](const std::string& name) { changed_.settled_variable(name); });
      write_again(ev_.functions, line.writes->functions,
                  [this](const std::string& name) { changed_.settled_function(name); });
    }
    ev_.piecewise_name = line.writes ? line.writes->piecewise_name : std::nullopt;
    ev_.piecewise_matched = line.writes && line.writes->piecewise_matched;
    ev_.steps_left -= line.steps_used;

    LineEntry& entry = old_.entries[j];
    entry.line_number = i + 1;
    ev_.lines.push_back(std::move(entry));
    hand_on(std::move(line), old_.reads, memo_);
    line.writes = memo_.lines.back().writes;  // still read as the state before the next line
    sink_.kept(i, encoding_of(memo_.lines.back(), memo_));
  }

  // Evaluates the line with its reads noted and hands its record to the sink.
  void evaluate(size_t i, std::optional<size_t> j) {
    log_.clear();
    const uint32_t steps_before = ev_.steps_left;
    const uint64_t outside_before = outside_reads();
    ev_.line_number = i + 1;
    LineRecord record = evaluate_line(pieces_[i], i, ev_);
    const bool outside = outside_reads() != outside_before;
    if (outside) checkpoints_.disable();
    FootprintTally tally;
    if (record.value) tally.add(*record.value);
    // The record's text and value move to the line's entry, where the encoding reads them.
    move_line_entry(ev_, record, i + 1);

    MemoLine line;
    line.count = line_count_of(record);
    line.outside = outside;
    line.position = log_.position;
    line.budget_spent = log_.budget_spent;
    line.started_spent = log_.budget_spent && steps_before == 0;
    line.reads_begin = static_cast<uint32_t>(memo_.reads.size());
    line.reads_count = static_cast<uint32_t>(log_.names.size());
    memo_.reads.insert(memo_.reads.end(), log_.names.begin(), log_.names.end());
    if (log_.lines_from) line.lines_back = i - *log_.lines_from;
    line.steps_used = steps_before - ev_.steps_left;
    if (log_.fewest_steps <= steps_before) line.steps_needed = steps_before - log_.fewest_steps + 1;
    line.writes = writes_of(log_, ev_, tally);
    line.value_bytes = tally.bytes();

    // With no line of the memo left to keep below, what changed no longer matters.
    if (i + 1 < pieces_.size() && keeps_remain(i + 1)) {
      if (j) changed_.writes_of(old_.lines[*j]);
      changed_.writes_of(line);
      changed_.line(i);
    }
    changed_upto_ = i;
    memo_.value_bytes += line.value_bytes;
    memo_.lines.push_back(std::move(line));
    sink_.fresh(record, ev_.lines.back(),
                j ? encoding_of(old_.lines[*j], memo_) : std::span<const uint8_t>{});
  }

  DocumentMemo old_;
  const std::vector<std::string_view>& pieces_;
  Alignment alignment_;
  DocumentMemo& memo_;
  Evaluator& ev_;
  CheckpointTaker checkpoints_;
  LineReads log_;
  ChangedReads changed_;
  std::optional<size_t> changed_upto_;  // line entries up to this one may differ from the memo's
  size_t from_ = 0;                     // the memo's lines before it were handed on before the pass
  LineSink& sink_;
};

}  // namespace

ResumedEvaluation evaluate_document_resuming(const EngineConfig& settings, const UnitRegistry& units,
                                             std::string_view text,
                                             const std::vector<CustomFunction>& saved_functions,
                                             std::string_view scope_id, DocumentMemo& memo, LineSink& sink,
                                             Clock clock, LocalZone zone) {
  const auto start = SteadyClock::now();
  const MemoInputs inputs = current_memo_inputs();
  // The same text again, and no line that reads outside it: every line keeps its record.
  if (memo_matches(memo, settings, saved_functions, inputs) && memo.text == text &&
      memo.first_outside == memo.lines.size())
    return kept_whole(memo, text, start, sink);
  const std::vector<std::string_view> pieces = split_document_lines(text);
  Evaluator ev = document_context(settings, units, scope_id, std::move(clock), std::move(zone));

  DocumentMemo previous;
  Alignment alignment{0, 0, 0, pieces.size()};
  const ContextCheckpoint* from = nullptr;
  if (memo_matches(memo, settings, saved_functions, inputs)) {
    alignment = align_lines(memo.text, memo.entries.size(), text, pieces);
    const size_t first = first_line_to_evaluate(memo, alignment);
    if (first == pieces.size() && first == memo.lines.size()) return kept_whole(memo, text, start, sink);
    for (const ContextCheckpoint& checkpoint : memo.checkpoints) {
      if (checkpoint.line <= first) from = &checkpoint;
    }
  }

  std::string text_buffer = std::move(memo.text);  // its room holds the new text at the end
  size_t resume = 0;
  bool outside_seen = false;
  if (from) {
    sink.begin(LineShift{alignment.prefix, alignment.old_region_end(), alignment.new_region_end()});
    resume = from->line;
    restore_checkpoint(*from, ev);
    keep_checkpoints_until(memo, resume);
    previous = std::move(memo);
    memo = DocumentMemo{};
    memo.checkpoints = std::move(previous.checkpoints);
    memo.checkpoint_bytes = previous.checkpoint_bytes;
    memo.encoding = std::move(previous.encoding);  // the kept lines' encodings
    ev.lines.reserve(pieces.size());
    for (size_t i = 0; i < resume; ++i) ev.lines.push_back(std::move(previous.entries[i]));
    memo.lines.reserve(pieces.size());
    for (size_t i = 0; i < resume; ++i) {
      hand_on(std::move(previous.lines[i]), previous.reads, memo);
      sink.kept(i, encoding_of(memo.lines.back(), memo));
    }
  } else {
    sink.begin(std::nullopt);
    memo = DocumentMemo{};
    alignment = Alignment{0, 0, 0, pieces.size()};
    const uint64_t reads = outside_reads();
    bind_saved_functions(saved_functions, ev);
    outside_seen = outside_reads() != reads;  // a saved constant that reads the clock or draws
    ev.lines.reserve(pieces.size());
    memo.lines.reserve(pieces.size());
  }

  ResumedEvaluation resumed;
  DocumentEvaluation& result = resumed.evaluation;
  bool complete = false;
  {
    ResumingPass pass(std::move(previous), pieces, alignment, memo, ev, !outside_seen, sink);
    complete = pass.run(resume, resumed);
  }
  if (complete && !evaluation_cancelled()) result.variables = sorted_variables(ev);
  if (!complete || evaluation_cancelled()) {
    memo = DocumentMemo{};
    return resumed;
  }
  finish_result(memo, text, start, result);

  memo.settings = settings;
  memo.saved_functions = saved_functions;
  memo.rates_generation = inputs.rates_generation;
  memo.rolls_generation = inputs.rolls_generation;
  memo.entries = std::move(ev.lines);
  memo.first_outside = static_cast<size_t>(
      std::find_if(memo.lines.begin(), memo.lines.end(), [](const MemoLine& line) { return line.outside; }) -
      memo.lines.begin());
  text_buffer.assign(text);
  memo.text = std::move(text_buffer);
  memo.variables = result.variables;
  // A saved constant that reads the clock or draws is read anew every time.
  memo.valid = !outside_seen && memo.value_bytes + memo.checkpoint_bytes <= kMemoValueBytes;
  if (!memo.valid) memo.checkpoints.clear();
  return resumed;
}

}  // namespace kiv
