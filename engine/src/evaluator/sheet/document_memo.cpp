#include "kiv/engine/evaluator/sheet/document_memo.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "kiv/codec/list_room.h"
#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/evaluator/runtime/value_footprint.h"
#include "kiv/engine/evaluator/sheet/context_journal.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/evaluator/sheet/line_reads.h"
#include "kiv/engine/evaluator/sheet/roll_cache.h"
#include "kiv/engine/lexer/keyword_table.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/float_ball_tree.h"
#include "kiv/engine/model/outside_reads.h"
#include "kiv/engine/parser/ast/expr_source.h"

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
// Whether the evaluation was superseded is looked at before each line evaluated anew and once
// every this many lines.
constexpr size_t kMemoCancelLookEvery = 64;
// Past the spacing, whether a checkpoint is due is looked at once every this many lines.
constexpr size_t kMemoCheckpointLookEvery = 64;
// A checkpoint moves down to the line an evaluation changed when it lies at least this many lines
// below it: typing on a line then goes on from just above it.
constexpr size_t kMemoCheckpointMoveDistance = 16;
// A line readied at least this many lines below the checkpoint above it, with one below it, has
// the one below brought up to it instead: moved down, the one above would come to hold every name
// it passed beside the one below, which holds them already.
constexpr size_t kMemoCheckpointBringUpFrom = 1024;
// Past an edit, the lines are kept one by one for this many lines, for the names it changed to
// settle, before every line below is looked over for what reads them.
constexpr size_t kMemoSettleLines = 256;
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

// How the new text differs from the memo's: the lines as they stand to each other, the bytes the
// texts share at their start and at their end, and the new text's lines between the shared ones.
struct TextEdit {
  Alignment lines;
  size_t head = 0;
  size_t tail = 0;
  // What the memo's anchor becomes with the new text: where its changed lines begin.
  size_t anchor_byte = 0;
  size_t anchor_line = 0;
  std::vector<std::string_view> pieces;  // the new text's lines [prefix, new_region_end())
};

size_t line_feeds(std::string_view text, size_t from, size_t to) {
  return count_line_feeds(text.substr(from, to - from));
}

// A text's last line has no line feed of its own.
size_t open_last_line(std::string_view text) {
  return !text.empty() && text.back() != '\n' ? 1 : 0;
}

// Where the line after the one starting at `start` starts (the text's end after the last one).
size_t next_line_start(std::string_view text, size_t start) {
  const size_t feed = text.find('\n', start);
  return feed == std::string_view::npos ? text.size() : feed + 1;
}

// How the lines of the new text stand to those of the memo, from the bytes the two texts share at
// their start and at their end: a line is the same when its bytes are shared and the memo's text
// cuts a line at the same places. Only the bytes between the shared ones are split into lines;
// those they share are only counted, and only as far as it takes.
// The lines that end before byte `at` of the memo's text, counted from the nearest of its start,
// its end and its anchor, at the cost of the bytes between (an anchor that does not start a line of
// the text is passed over). The first key after a sheet opened, most often at its end, counts
// from there.
size_t lines_before(const DocumentMemo& memo, size_t at) {
  const std::string_view text = memo.text;
  const size_t anchor = memo.anchor_byte;
  const bool anchored = anchor <= text.size() && (anchor == 0 || text[anchor - 1] == '\n') &&
                        memo.anchor_line <= memo.entries.size();
  const size_t from_anchor = anchored ? (anchor <= at ? at - anchor : anchor - at) : SIZE_MAX;
  // Every line but an open last one ends with a line feed.
  const size_t open = open_last_line(text);
  const size_t from_end = memo.entries.size() >= open ? text.size() - at : SIZE_MAX;
  if (from_anchor <= std::min(at, from_end)) {
    if (anchor <= at) return memo.anchor_line + line_feeds(text, anchor, at);
    return memo.anchor_line - line_feeds(text, at, anchor);
  }
  if (from_end < at) return memo.entries.size() - open - line_feeds(text, at, text.size());
  return line_feeds(text, 0, at);
}

// The change fits the two texts: what it keeps of the memo's text is as long as the new text
// leaves around what it inserted.
bool change_fits(const TextChange& change, std::string_view old_text, std::string_view text) {
  return change.start <= old_text.size() && change.removed <= old_text.size() - change.start &&
         change.start <= text.size() && change.inserted <= text.size() - change.start &&
         old_text.size() - change.removed == text.size() - change.inserted;
}

TextEdit align_text(const DocumentMemo& memo, std::string_view text,
                    const std::optional<TextChange>& change) {
  const std::string_view old_text = memo.text;
  const size_t old_count = memo.entries.size();
  TextEdit edit;
  Alignment& lines = edit.lines;
  lines.old_count = old_count;
  const bool known = change && change_fits(*change, old_text, text);
  if (known ? change->removed == 0 && change->inserted == 0 : old_text == text) {
    lines.prefix = lines.new_count = old_count;
    edit.head = text.size();
    edit.anchor_byte = memo.anchor_byte;
    edit.anchor_line = memo.anchor_line;
    return edit;
  }
  if (known) {
    // The bytes around the change are the same in both: the lines they hold are only counted.
    edit.head = change->start;
    edit.tail = old_text.size() - change->start - change->removed;
  } else {
    const size_t shorter = std::min(old_text.size(), text.size());
    edit.head = common_bytes(old_text, text, shorter, false);
    edit.tail = common_bytes(old_text, text, shorter - edit.head, true);
  }
  const size_t head = edit.head;
  const size_t middle_end = text.size() - edit.tail;  // where the shared end starts in the new text
  // The texts differ only between the shared bytes, and so do their line feeds.
  lines.new_count = old_count + line_feeds(text, head, middle_end) -
                    line_feeds(old_text, head, old_text.size() - edit.tail) - open_last_line(old_text) +
                    open_last_line(text);
  const size_t common = std::min(old_count, lines.new_count);

  // Every line that ends before the last line feed within the shared start is shared whole...
  const size_t last_feed = head == 0 ? std::string_view::npos : text.rfind('\n', head - 1);
  size_t start = last_feed == std::string_view::npos ? 0 : last_feed + 1;
  lines.prefix = lines_before(memo, start);  // the texts are the same up to `start`
  // ...and so is the one after it, when it ends within the shared bytes where the memo's ends too.
  if (lines.prefix < common && start < text.size()) {
    const size_t feed = text.find('\n', start);
    size_t end = feed == std::string_view::npos ? text.size() : feed;
    if (feed != std::string_view::npos && end > start && text[end - 1] == '\r') --end;
    auto old_ends_at = [&](size_t at) {
      return at == old_text.size() || old_text[at] == '\n' ||
             (old_text[at] == '\r' && at + 1 < old_text.size() && old_text[at + 1] == '\n');
    };
    if (end <= head && old_ends_at(end)) {
      ++lines.prefix;
      start = next_line_start(text, start);
    }
  }

  // The lines from there on up to the first that starts within the shared end, where the memo's
  // text starts a line too, are the changed ones; there are at least as many as the new text has
  // more lines than the lines both have.
  const size_t region_start = start;
  const size_t fewest = lines.new_count - common;
  size_t region = 0;
  while (lines.prefix + region < lines.new_count) {
    if (region >= fewest && start >= middle_end) {
      const size_t old_start = old_text.size() - (text.size() - start);
      if (old_start == 0 || old_text[old_start - 1] == '\n') break;
    }
    ++region;
    start = next_line_start(text, start);
  }
  lines.suffix = lines.new_count - lines.prefix - region;
  edit.anchor_byte = region_start;
  edit.anchor_line = lines.prefix;
  edit.pieces = split_document_lines(text, region_start, region);
  return edit;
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
  // A name left unbound, as a failed assignment leaves it: to an aggregate word, it is what the
  // aggregate lines of its kind below find. Never settled, as a kept line that writes the word
  // again may not have failed.
  void unbound(const std::string& name) {
    const uint8_t kind = aggregate_kind_from_keyword(static_cast<uint8_t>(keyword_of_lowered(name)));
    if (kind != kNoAggregateKind && aggregate_kinds_.insert(kind).second) ++keys_[aggregate_read_key(kind)];
  }
  void function(const std::string& name) { add(functions_, name, ReadKind::Function); }
  void line(size_t index) {
    if (index >= lines_.size()) lines_.resize(index + 1);
    if (!lines_[index]) changed_lines_.push_back(index);
    lines_[index] = true;
    any_line_ = true;
  }

  // No more names and lines changed than when `verdict` was found.
  bool within(const RestVerdict& verdict) const {
    for (const auto& [key, count] : keys_) {
      if (!std::binary_search(verdict.keys.begin(), verdict.keys.end(), key)) return false;
    }
    return std::all_of(changed_lines_.begin(), changed_lines_.end(), [&](size_t line) {
      return std::binary_search(verdict.lines.begin(), verdict.lines.end(), line);
    });
  }
  // Notes in `verdict` the names and lines changed now.
  void note_in(RestVerdict& verdict) const {
    verdict.keys.clear();
    for (const auto& [key, count] : keys_) verdict.keys.push_back(key);
    std::sort(verdict.keys.begin(), verdict.keys.end());
    verdict.lines = changed_lines_;
    std::sort(verdict.lines.begin(), verdict.lines.end());
  }
  // Written again as the memo's line wrote it: the same binding as at the same point before.
  void settled_variable(const std::string& name) { remove(variables_, name, ReadKind::Variable); }
  void settled_function(const std::string& name) { remove(functions_, name, ReadKind::Function); }

  void settled_writes_of(const HeldWrites& writes) {
    for (const WrittenVariable& written : writes.variables()) settled_variable(written.name);
    for (const auto& [name, function] : writes.functions()) settled_function(name);
  }

  // Everything the line wrote, before or now, may differ.
  void writes_of(const HeldWrites& writes) {
    for (const WrittenVariable& written : writes.variables()) {
      variable(written.name);
      if (!written.bound()) unbound(written.name);
    }
    for (const auto& [name, function] : writes.functions()) this->function(name);
  }

  // No name's binding may differ (line entries aside).
  bool names_settled() const { return keys_.empty(); }
  // No line reads a name that may differ but those `fresh` counts (of those `all` counts).
  bool read_only_by(const ReadCounts& fresh, const ReadCounts& all) const {
    return std::all_of(keys_.begin(), keys_.end(),
                       [&](const auto& key) { return all.of(key.first) <= fresh.of(key.first); });
  }
  // The names whose bindings may differ.
  const std::unordered_set<std::string>& variables() const { return variables_; }
  const std::unordered_set<std::string>& functions() const { return functions_; }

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
  std::unordered_set<uint8_t> aggregate_kinds_;
  std::unordered_map<uint64_t, uint32_t> keys_;  // of names; two names may share a key: counted
  std::vector<bool> lines_;                      // by the line's index
  std::vector<size_t> changed_lines_;            // the same, listed
  bool any_line_ = false;
};

void add_binding(FootprintTally& tally, const NameBinding& binding) {
  tally.add(binding.value);
  for (const auto& [spelling, value] : binding.hidden()) tally.add(value);
}

size_t binding_footprint(const NameBinding& binding) {
  FootprintTally tally;
  add_binding(tally, binding);
  return tally.bytes();
}

size_t binding_footprint(const UserFunction&) {
  return kMemoFunctionBytes;
}

size_t checkpoint_footprint(const ContextCheckpoint& checkpoint) {
  FootprintTally tally;
  for (const auto& [name, binding] : checkpoint.variables) add_binding(tally, binding);
  return tally.bytes() + checkpoint.functions.size() * kMemoFunctionBytes;
}

ContextCheckpoint checkpoint_of(const Evaluator& ev, size_t line) {
  ContextCheckpoint checkpoint{line,     ev.variables,  ev.functions,        ev.piecewise_name,
                               ev.prior, ev.call_depth, ev.piecewise_matched};
  checkpoint.bytes = checkpoint_footprint(checkpoint);
  return checkpoint;
}

// The evaluation goes on from the checkpoint's context, taken over rather than copied (it may hold
// every name of the sheet); `journal` notes what the evaluation writes, so that the pass can hand
// the checkpoint's context back.
void take_over_checkpoint(ContextCheckpoint& checkpoint, Evaluator& ev, ContextJournal& journal) {
  ev.variables = std::move(checkpoint.variables);
  ev.functions = std::move(checkpoint.functions);
  ev.piecewise_name = checkpoint.piecewise_name;
  ev.prior = checkpoint.prior;
  ev.call_depth = checkpoint.call_depth;
  ev.piecewise_matched = checkpoint.piecewise_matched;
  ev.journal = &journal;
}

// The bindings of `names` in `bindings` made as they are in `now`; `bytes`, the rough measure of
// what the bindings hold, follows them, at the cost of those names alone.
template <class Map>
void bound_as_now(Map& bindings, const Map& now, const std::unordered_set<std::string>& names,
                  size_t& bytes) {
  for (const std::string& name : names) {
    if (auto held = bindings.find(name); held != bindings.end())
      bytes -= std::min(bytes, binding_footprint(held->second));
    auto found = now.find(name);
    if (found == now.end()) {
      bindings.erase(name);
    } else {
      bindings.insert_or_assign(name, found->second);
      bytes += binding_footprint(found->second);
    }
  }
}

// Binds `name` to `binding`, or unbinds it (none), keeping `bytes`, the rough measure of what the
// bindings hold, in step.
template <class T>
void rebind_counted(NameMap<T>& bindings, const std::string& name, std::optional<T> binding, size_t& bytes) {
  if (!binding) {
    auto found = bindings.find(name);
    if (found == bindings.end()) return;
    bytes -= std::min(bytes, binding_footprint(found->second));
    bindings.erase(found);
    return;
  }
  bytes += binding_footprint(*binding);
  auto [held, added] = bindings.try_emplace(name, std::move(*binding));
  if (added) return;
  bytes -= std::min(bytes, binding_footprint(held->second));
  held->second = std::move(*binding);  // not moved from: try_emplace leaves it when the name is held
}

// A kept line writes again the variables and functions it wrote, `entry` being its entry.
void write_again(const MemoLine& line, const LineEntry& entry, NameMap<NameBinding>& variables,
                 NameMap<UserFunction>& functions, size_t& bytes) {
  for (const WrittenVariable& written : line.writes.variables()) {
    rebind_counted(variables, written.name,
                   written.bound() ? std::optional(written.binding_after(entry)) : std::nullopt, bytes);
  }
  for (const auto& [name, function] : line.writes.functions())
    rebind_counted(functions, name, function, bytes);
}

// Takes checkpoints while the lines of one evaluation go by.
class CheckpointTaker {
 public:
  CheckpointTaker(DocumentMemo& memo, size_t sheet_lines, bool enabled)
      : memo_(memo),
        spacing_(std::max(kMemoCheckpointSpacing, sheet_lines / kMemoCheckpointsPerSheet)),
        enabled_(enabled),
        next_look_(memo.checkpoints.empty() ? 0 : memo.checkpoints.back().line + spacing_) {}

  // Stops for good: the context now holds something read outside the text.
  void disable() { enabled_ = false; }
  // A checkpoint comes down to line `line`: the next one is due a spacing below it. Taken there
  // too, a copy would hold every name bound above the line beside the checkpoint that moved.
  void moved_to(size_t line) { next_look_ = std::max(next_look_, line + spacing_); }
  bool enabled() const { return enabled_; }

  // Before line `line` is evaluated.
  void before_line(size_t line, const Evaluator& ev) {
    if (!enabled_ || line < next_look_) return;
    // Lines kept from the memo go by so fast that the time it takes to earn a checkpoint may span
    // many of them: the clock is read once every so many lines, not at each.
    next_look_ = line + kMemoCheckpointLookEvery;
    if (!memo_.checkpoints.empty()) {
      if (memo_.checkpoint_bytes >= kMemoCheckpointBytes) return;
      if (SteadyClock::now() - since_ < kMemoCheckpointCostShare * last_cost_) return;
    }
    const auto start = SteadyClock::now();
    memo_.checkpoints.push_back(checkpoint_of(ev, line));
    memo_.checkpoint_bytes += memo_.checkpoints.back().bytes;
    since_ = SteadyClock::now();
    last_cost_ = since_ - start;
    next_look_ = line + spacing_;
  }

 private:
  DocumentMemo& memo_;
  size_t spacing_;
  bool enabled_;
  size_t next_look_;  // the first line that may take the next checkpoint
  SteadyClock::time_point since_ = SteadyClock::now();
  SteadyClock::duration last_cost_{};
};

// Keeps the checkpoints at or before `line`, which stay true for the new text; answers the later
// ones, which hold again past the point where the new context is the memo's once more.
std::vector<ContextCheckpoint> keep_checkpoints_until(DocumentMemo& memo, size_t line) {
  auto after = std::find_if(memo.checkpoints.begin(), memo.checkpoints.end(),
                            [line](const ContextCheckpoint& checkpoint) { return checkpoint.line > line; });
  std::vector<ContextCheckpoint> later(std::make_move_iterator(after),
                                       std::make_move_iterator(memo.checkpoints.end()));
  memo.checkpoints.erase(after, memo.checkpoints.end());
  memo.checkpoint_bytes = 0;
  for (const ContextCheckpoint& checkpoint : memo.checkpoints) memo.checkpoint_bytes += checkpoint.bytes;
  return later;
}

// The counters of the whole sheet, from the memo's.
void finish_result(const DocumentMemo& memo, std::string_view text, SteadyClock::time_point start,
                   DocumentEvaluation& result) {
  result.metrics.calculated_lines = memo.counts.calculated_lines;
  result.metrics.comment_lines = memo.counts.comment_lines;
  result.metrics.blank_lines = memo.counts.blank_lines;
  result.metrics.error_lines = memo.counts.error_lines;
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
  if (sink.takes_kept()) {
    for (size_t i = 0; i < memo.lines.size(); ++i) sink.kept(i, encoding_of(memo.lines[i], memo));
  }
  ResumedEvaluation resumed;
  resumed.kept = memo.lines.size();
  resumed.variable_changes.emplace();
  finish_result(memo, text, start, resumed.evaluation);
  return resumed;
}

void uncount_line(LineCount count, DocumentMetrics& metrics) {
  switch (count) {
    case LineCount::Comment: --metrics.comment_lines; break;
    case LineCount::Blank: --metrics.blank_lines; break;
    case LineCount::Error: --metrics.error_lines; break;
    case LineCount::Calculated: --metrics.calculated_lines; break;
  }
}

// The line reads more than names (DocumentMemo::reaching_lines).
bool reaches_past_names(const MemoLine& line, const DocumentMemo& memo) {
  if (line.outside || line.position || line.budget_spent || line.lines_back > 0) return true;
  const uint64_t* keys = memo.reads.data() + line.reads_begin;
  return std::any_of(keys, keys + line.reads_count, [](uint64_t key) { return (key & kLineReadBit) != 0; });
}

// What the memo's totals hold of a line: added as the line comes, taken away as it goes.
void add_line_totals(const MemoLine& line, DocumentMemo& memo) {
  count_line(line.count, memo.counts);
  memo.value_bytes += line.value_bytes;
  memo.encoded_bytes += line.encoded_size;
  memo.reads_alive += line.reads_count;
  memo.read_counts.add(memo.reads.data() + line.reads_begin, line.reads_count);
  if (reaches_past_names(line, memo)) ++memo.reaching_lines;
}

void remove_line_totals(const MemoLine& line, DocumentMemo& memo) {
  uncount_line(line.count, memo.counts);
  memo.value_bytes -= line.value_bytes;
  memo.encoded_bytes -= line.encoded_size;
  memo.reads_alive -= line.reads_count;
  memo.read_counts.remove(memo.reads.data() + line.reads_begin, line.reads_count);
  if (reaches_past_names(line, memo)) --memo.reaching_lines;
}

// What an evaluation going on from a memo changed in its lines and entries, kept until it ends so
// that a superseded evaluation can put the memo back as the last answer left it: the next key then
// goes on from there instead of from nothing. It costs what the evaluation changed.
class MemoRollback {
 public:
  // The memo's lines and entries [at, at + lines.size()) gave way to `inserted` new ones.
  void note_splice(size_t at, size_t inserted, std::vector<MemoLine> lines, std::vector<LineEntry> entries) {
    splice_at_ = at;
    inserted_ = inserted;
    lines_given_way_ = std::move(lines);
    entries_given_way_ = std::move(entries);
  }
  // Before line `i` is evaluated anew: its entry, moved out of the list; answers it where it stays.
  const LineEntry& note_entry(size_t i, LineEntry& entry) {
    return entries_.emplace_back(i, std::move(entry)).second;
  }
  // The entry of the `k`th of the memo's lines that gave way (none past them).
  const LineEntry* given_way_entry(size_t k) const {
    return k < entries_given_way_.size() ? &entries_given_way_[k] : nullptr;
  }
  // Before the memo's line `i` gives way to a line evaluated anew; `counted`: the memo's totals
  // hold it.
  void note_line(size_t i, const MemoLine& line, bool counted) { lines_.push_back({i, line, counted}); }

  // Puts the lines and entries back; `reached`: the lines the evaluation had reached.
  void undo(DocumentMemo& memo, LineBlocks<LineEntry>& entries) {
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
      MemoLine& now = memo.lines[line->index];
      remove_line_totals(now, memo);
      now = std::move(line->before);
      if (line->counted) add_line_totals(now, memo);
    }
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry)
      entries[entry->first] = std::move(entry->second);
    for (const MemoLine& line : lines_given_way_) add_line_totals(line, memo);
    memo.lines.replace(splice_at_, inserted_, std::move(lines_given_way_));
    entries.replace(splice_at_, inserted_, std::move(entries_given_way_));
  }

 private:
  struct SavedLine {
    size_t index = 0;
    MemoLine before;
    bool counted = false;
  };
  size_t splice_at_ = 0;
  size_t inserted_ = 0;
  std::vector<MemoLine> lines_given_way_;
  std::vector<LineEntry> entries_given_way_;
  std::vector<SavedLine> lines_;
  std::deque<std::pair<size_t, LineEntry>> entries_;  // a deque: what note_entry answers stays put
};

// The same value to every reader: the same kind and the same bits, for the plain kinds a sheet
// assigns most; any other kind counts as another value.
bool same_plain_value(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  // A float bound from a constant is read again at more bits from its tree: another tree is another
  // value, whatever the ball.
  if (const auto* x = a.get_if<Value::Number>())
    return x->identical(b.as<Value::Number>()) && same_float_ball_tree(*x, b.as<Value::Number>());
  if (a.is<Value::BigInteger>() || a.is<Value::BigRational>()) return value_eq(a, b);
  if (const auto* x = a.get_if<Value::Quantity>()) {
    const auto& y = b.as<Value::Quantity>();
    return x->unit == y.unit && x->amount.identical(y.amount);
  }
  return false;
}

// The same value in every field, for the plain kinds a sheet assigns most: a binding to it may be
// made again from the other.
bool identical_plain_value(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  if (const auto* x = a.get_if<Value::Number>())
    return x->identical(b.as<Value::Number>()) && same_float_ball_tree(*x, b.as<Value::Number>());
  if (a.is<Value::BigInteger>() || a.is<Value::BigRational>()) return value_eq(a, b);
  return false;
}

// A written name's binding when it is one spelling bound to one value, nothing hidden beneath
// (none: unbound, of another shape, or its line's entry is not at hand).
std::optional<std::pair<std::string_view, const Value*>> plain_binding(const WrittenVariable& written,
                                                                       const LineEntry* entry) {
  if (written.line_value) {
    if (!entry || !entry->value) return std::nullopt;
    return std::pair<std::string_view, const Value*>(written.name, &*entry->value);
  }
  if (!written.binding || !written.binding->hidden().empty()) return std::nullopt;
  return std::pair<std::string_view, const Value*>(written.binding->spelling(written.name),
                                                   &written.binding->value);
}

bool same_written(const WrittenVariable& a, const LineEntry* a_entry, const WrittenVariable& b,
                  const LineEntry* b_entry) {
  if (a.name != b.name || a.bound() != b.bound()) return false;
  if (!a.bound()) return true;
  const auto x = plain_binding(a, a_entry);
  const auto y = plain_binding(b, b_entry);
  return x && y && x->first == y->first && same_plain_value(*x->second, *y->second);
}

// Two lines wrote the same: the same names bound to the same values, no function and no open
// definition. `a_entry` and `b_entry`: the lines' entries (none: not at hand).
bool same_line_writes(const HeldWrites& a, const LineEntry* a_entry, const HeldWrites& b,
                      const LineEntry* b_entry) {
  if (!a || !b) return !a && !b;
  const std::span<const WrittenVariable> x = a.variables();
  const std::span<const WrittenVariable> y = b.variables();
  if (a.defines() || b.defines() || x.size() != y.size()) return false;
  for (size_t k = 0; k < x.size(); ++k) {
    if (!same_written(x[k], a_entry, y[k], b_entry)) return false;
  }
  return true;
}

// The memo's lines and entries make room, in place, for the changed lines of the new text; answers
// what the memo's lines that gave way wrote.
std::vector<HeldWrites> splice_changed_lines(DocumentMemo& memo, LineBlocks<LineEntry>& entries,
                                             const Alignment& alignment, MemoRollback& rollback) {
  const size_t removed = alignment.old_region_end() - alignment.prefix;
  const size_t inserted = alignment.new_region_end() - alignment.prefix;
  std::vector<HeldWrites> writes;
  writes.reserve(removed);
  for (size_t j = alignment.prefix; j < alignment.old_region_end(); ++j) {
    remove_line_totals(memo.lines[j], memo);
    writes.push_back(memo.lines[j].writes);
  }
  rollback.note_splice(alignment.prefix, inserted, memo.lines.splice(alignment.prefix, removed, inserted),
                       entries.splice(alignment.prefix, removed, inserted));
  return writes;
}

// The read keys of lines no longer in the memo are dropped once they outnumber the others.
void compact_reads(DocumentMemo& memo) {
  if (memo.reads.size() <= 2 * memo.reads_alive + 4096) return;
  std::vector<uint64_t> reads;
  reads.reserve(memo.reads_alive);
  for (MemoLine& line : memo.lines) {
    const auto first = memo.reads.begin() + line.reads_begin;
    line.reads_begin = static_cast<uint32_t>(reads.size());
    reads.insert(reads.end(), first, first + line.reads_count);
  }
  memo.reads = std::move(reads);
}

// The name (lower-cased) a line just evaluated wrote, and its binding after the line, from the
// context after it; `entry`: the line's entry, holding its value.
WrittenVariable written_variable(std::string name, const Evaluator& ev, const LineEntry& entry,
                                 FootprintTally& tally) {
  WrittenVariable written;
  written.name = std::move(name);
  auto found = ev.variables.find(written.name);
  if (found != ev.variables.end()) {
    const NameBinding& binding = found->second;
    add_binding(tally, binding);
    // "x = 3 * 4": the binding is the line's value under the name as written.
    written.line_value = binding.plain() && entry.value && identical_plain_value(binding.value, *entry.value);
    if (!written.line_value) written.binding = Box<NameBinding>(binding);
  }
  return written;
}

// The writes of a line just evaluated, read from its log and the context after it; `entry`: the
// line's entry, holding its value.
HeldWrites writes_of(LineReads& log, const Evaluator& ev, const LineEntry& entry, FootprintTally& tally) {
  const bool defines = !log.functions_written.empty() || ev.piecewise_name || ev.piecewise_matched;
  if (log.variables_written.empty() && !defines) return HeldWrites();
  auto distinct = [](std::vector<std::string>& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
  };
  distinct(log.variables_written);
  auto writes = std::make_shared<LineWrites>();
  for (std::string& name : log.variables_written) {
    WrittenVariable written = written_variable(std::move(name), ev, entry, tally);
    // The line bound its own value and wrote nothing else: held in place.
    if (log.variables_written.size() == 1 && !defines && written.line_value)
      return HeldWrites(std::move(written));
    writes->variables.push_back(std::move(written));
  }
  if (!defines) return HeldWrites(std::move(writes));
  distinct(log.functions_written);
  auto definitions = std::make_unique<LineDefinitions>();
  for (std::string& name : log.functions_written) {
    auto found = ev.functions.find(name);
    std::optional<UserFunction> function;
    if (found != ev.functions.end()) function = found->second;
    definitions->functions.emplace_back(std::move(name), std::move(function));
  }
  definitions->piecewise_name = ev.piecewise_name;
  definitions->piecewise_matched = ev.piecewise_matched;
  writes->definitions = std::move(definitions);
  return HeldWrites(std::move(writes));
}

// Binds each function as a kept line left it, or unbinds it.
template <class Settled>
void write_again(NameMap<UserFunction>& functions, const FunctionWrites& writes, Settled settled) {
  for (const auto& [name, function] : writes) {
    if (function) {
      functions.insert_or_assign(name, *function);
    } else {
      functions.erase(name);
    }
    settled(name);
  }
}

// Binds each name as a kept line left it, or unbinds it; `entry`: the line's entry.
template <class Settled>
void write_again(NameMap<NameBinding>& variables, std::span<const WrittenVariable> writes,
                 const LineEntry& entry, Settled settled) {
  for (const WrittenVariable& written : writes) {
    if (written.bound()) {
      variables.insert_or_assign(written.name, written.binding_after(entry));
    } else {
      variables.erase(written.name);
    }
    settled(written.name);
  }
}

// The texts of the lines to evaluate: the new text's pieces from line `first` on; any other line's
// text is `kept`, that of its entry in the memo (its text is the same).
struct LinePieces {
  std::vector<std::string_view> pieces;
  size_t first = 0;

  std::string_view at(size_t line, std::string_view kept) const {
    if (line >= first && line - first < pieces.size()) return pieces[line - first];
    return kept;
  }
};

// The context before the last line of a sheet evaluated from nothing, made from the context after
// it and the last line's writes undone: the first key, which most often goes to the last line,
// then goes on from there instead of keeping every line below the checkpoint above it. It costs
// the last line's writes, and holds the context the evaluation would otherwise let go of.
class LastLineContext {
 public:
  // Before line `line`, the last, is evaluated.
  void before(Evaluator& ev, size_t line) {
    journal_.emplace(ev);
    ev.journal = &*journal_;
    state_.line = line;
    state_.piecewise_name = ev.piecewise_name;
    state_.prior = ev.prior;
    state_.call_depth = ev.call_depth;
    state_.piecewise_matched = ev.piecewise_matched;
  }

  // After the pass: the memo takes the context before the last line as a checkpoint, when one is
  // due there, in the place of the last checkpoint but the first (the first key at the end would
  // have taken that one down to the last line): the memo holds no more than that key leaves. The
  // context of `ev` is taken over.
  void keep(Evaluator& ev, DocumentMemo& memo) {
    if (!journal_) return;
    ev.journal = nullptr;
    const size_t last = memo.checkpoints.empty() ? 0 : memo.checkpoints.back().line;
    if (state_.line < last + kMemoCheckpointMoveDistance || memo.checkpoint_bytes >= kMemoCheckpointBytes)
      return;
    if (memo.checkpoints.size() > 1) {
      memo.checkpoint_bytes -= std::min(memo.checkpoint_bytes, memo.checkpoints.back().bytes);
      memo.checkpoints.pop_back();
    }
    journal_->undo(ev);
    state_.variables = std::move(ev.variables);
    state_.functions = std::move(ev.functions);
    state_.bytes = checkpoint_footprint(state_);
    memo.checkpoint_bytes += state_.bytes;
    memo.checkpoints.push_back(std::move(state_));
  }

 private:
  std::optional<ContextJournal> journal_;
  ContextCheckpoint state_;
};

// One evaluation that goes on from a memo (or from nothing), updating it in place: each line
// either keeps the memo's record where it stands and writes again what it wrote, or is evaluated
// with its reads noted and takes the place of the memo's line.
class ResumingPass {
 public:
  ResumingPass(const Alignment& alignment, LinePieces pieces, std::vector<HeldWrites> region_writes,
               std::vector<ContextCheckpoint> later_checkpoints, DocumentMemo& memo, Evaluator& ev,
               bool checkpoints, LineSink& sink, MemoRollback* rollback)
      : pieces_(std::move(pieces)),
        alignment_(alignment),
        region_writes_(std::move(region_writes)),
        later_checkpoints_(std::move(later_checkpoints)),
        memo_(memo),
        ev_(ev),
        checkpoints_(memo, alignment.new_count, checkpoints),
        sink_(sink),
        sink_takes_kept_(sink.takes_kept()),
        rollback_(rollback) {
    ev_.reads = &log_;
    for (const HeldWrites& writes : region_writes_) note_given_way(writes);
  }
  ResumingPass(const ResumingPass&) = delete;
  ResumingPass& operator=(const ResumingPass&) = delete;
  ~ResumingPass() { ev_.reads = nullptr; }

  // The pass goes on from the memo's checkpoint `index`, its context taken over.
  void went_on_from(size_t index) { checkpoint_index_ = index; }

  // Lines [from, end); false when superseded.
  bool run(size_t from, ResumedEvaluation& resumed) {
    first_outside_ = alignment_.new_count;
    const bool changed = alignment_.changed();
    if (changed && from > 0 && checkpoint_index_ && alignment_.prefix >= from + kMemoCheckpointMoveDistance) {
      const bool complete = skip_to_changed_lines(from);
      from = memo_.checkpoints[*checkpoint_index_].line;
      if (!complete) return false;
    }
    from_ = from;
    // The checkpoint the pass went on from moves down to the first changed line when that lies far
    // below it, unless a checkpoint was taken in between: none is, or each key would take it down
    // only one spacing at a time, going over the lines between again.
    const size_t no_checkpoint_before =
        ev_.journal && from > 0 && changed && alignment_.prefix >= from + kMemoCheckpointMoveDistance
            ? alignment_.prefix
            : 0;
    resumed.kept = from;
    for (size_t i = from; i < alignment_.new_count; ++i) {
      // Kept lines go by fast: a superseded evaluation is noticed within a few of them.
      if (i % kMemoCancelLookEvery == 0 && evaluation_cancelled()) return false;
      if (changed && i == alignment_.prefix) {
        note_moved_checkpoint(i);
        for (const HeldWrites& writes : region_writes_) changed_.writes_of(writes);
        // The memo's line after the changed ones came after the last of those that gave way.
        if (!region_writes_.empty()) {
          old_before_held_ = region_writes_.back().apart();
          old_before_ = old_before_held_.get();
        }
      }
      // A block that ran across lines now deleted ran across other lines before.
      if (changed && i == alignment_.new_region_end() && i > 0)
        changed_upto_ = std::max(changed_upto_.value_or(0), i - 1);
      const std::optional<size_t> j = alignment_.counterpart(i);
      if (j && rest_stays(i, *j)) {
        keep_rest(i, *j, resumed);
        return true;
      }
      if (i >= no_checkpoint_before) checkpoints_.before_line(i, ev_);
      if (j && keeps_record(i, *j)) {
        keep(i);
        if (resumed.kept == i) ++resumed.kept;
        continue;
      }
      if (evaluation_cancelled()) return false;
      if (last_line_ && i + 1 == alignment_.new_count) last_line_->before(ev_, i);
      evaluate(i, j);
      // A line the evaluation was superseded in may hold what stopping it left.
      if (evaluation_cancelled()) return false;
    }
    return true;
  }

  // The first line that read outside its text (or the count).
  size_t first_outside() const { return first_outside_; }

  // The lines from the checkpoint down to the first changed line keep their records, as nothing
  // above them changed: they are only written again, unjournalled, and the checkpoint comes down
  // with them to the last of them. The first key far below a checkpoint, as right after a sheet
  // opened, then costs a small share of keeping those lines one by one. Stops at a line that may
  // give another record (it read outside its text or ran out of its budget), and when superseded
  // (false): the checkpoint then stands there, true of the memo's text as well, whose lines above
  // it are the same.
  bool skip_to_changed_lines(size_t from) {
    ContextCheckpoint& checkpoint = memo_.checkpoints[*checkpoint_index_];
    const size_t bytes_before = checkpoint.bytes;
    size_t bytes = checkpoint.bytes;
    size_t i = from;
    bool complete = true;
    for (; i < alignment_.prefix; ++i) {
      const MemoLine& line = memo_.lines[i];
      if (line.outside || line.budget_spent) break;
      if (i % kMemoCancelLookEvery == 0 && evaluation_cancelled()) {
        complete = false;
        break;
      }
      write_again(line, ev_.lines[i], ev_.variables, ev_.functions, bytes);
      ev_.piecewise_name = line.writes.piecewise_name();
      ev_.piecewise_matched = line.writes.piecewise_matched();
      ev_.lines.show_next();
      if (sink_takes_kept_) sink_.kept(i, encoding_of(line, memo_));
    }
    if (i > from) {
      checkpoint.line = i;
      checkpoint.bytes = bytes;
      memo_.checkpoint_bytes =
          memo_.checkpoint_bytes - std::min(memo_.checkpoint_bytes, bytes_before) + bytes;
      checkpoint.piecewise_name = ev_.piecewise_name;
      checkpoint.piecewise_matched = ev_.piecewise_matched;
      checkpoint.prior = ev_.prior;
      checkpoint.call_depth = ev_.call_depth;
      old_before_ = memo_.lines[i - 1].writes.apart().get();
      checkpoints_.moved_to(i);
    }
    return complete;
  }

  // Notes the context before the sheet's last line, for a pass from nothing.
  void note_last_line(LastLineContext& last) { last_line_ = &last; }
  // The lines from some point on were kept whole: the context after the last line is the memo's
  // but for these names.
  bool kept_rest() const { return kept_rest_; }
  const std::unordered_set<std::string>& changed_variables() const { return changed_.variables(); }
  // The names written by the memo's lines that were evaluated anew or gave way.
  const std::vector<std::string>& variables_given_way() const { return given_way_; }

  // Puts the context of the checkpoint the pass went on from (taken over under `journal`) back in
  // the memo's checkpoint `index`: as it was, or moved down to the first changed line when the
  // pass began far above it and took no checkpoint in between, so that the next key on that line
  // does not evaluate the lines between again. The checkpoint at the first line never moves.
  void hand_back(size_t index, ContextJournal& journal) {
    ContextCheckpoint& checkpoint = memo_.checkpoints[index];
    ev_.journal = nullptr;
    const bool moves = moved_journal_ && checkpoint.line > 0 &&
                       std::all_of(memo_.checkpoints.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                                   memo_.checkpoints.end(), [this](const ContextCheckpoint& later) {
                                     return later.line > moved_.line;
                                   });
    if (moves) {
      moved_journal_->undo(ev_);
      checkpoint.line = moved_.line;
      checkpoint.piecewise_name = std::move(moved_.piecewise_name);
      checkpoint.prior = std::move(moved_.prior);
      checkpoint.call_depth = moved_.call_depth;
      checkpoint.piecewise_matched = moved_.piecewise_matched;
    } else {
      journal.undo(ev_);
    }
    checkpoint.variables = std::move(ev_.variables);
    checkpoint.functions = std::move(ev_.functions);
    if (moves) {
      // It now holds what the lines down to its new place bound: counted, so that the caps on
      // the memo's memory see it.
      memo_.checkpoint_bytes -= std::min(memo_.checkpoint_bytes, checkpoint.bytes);
      checkpoint.bytes = checkpoint_footprint(checkpoint);
      memo_.checkpoint_bytes += checkpoint.bytes;
    }
  }

  // After a superseded pass: the memo as it was before it, the checkpoint the pass went on from
  // (taken over under `journal`, at `index`) and the later ones included. Its lines and entries
  // come back in the entries' list.
  void roll_back(size_t index, ContextJournal& journal) {
    ev_.journal = nullptr;
    journal.undo(ev_);
    memo_.checkpoints.erase(memo_.checkpoints.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                            memo_.checkpoints.end());
    ContextCheckpoint& checkpoint = memo_.checkpoints[index];
    checkpoint.variables = std::move(ev_.variables);
    checkpoint.functions = std::move(ev_.functions);
    for (ContextCheckpoint& later : later_checkpoints_) memo_.checkpoints.push_back(std::move(later));
    later_checkpoints_.clear();
    memo_.checkpoint_bytes = 0;
    for (const ContextCheckpoint& kept : memo_.checkpoints) memo_.checkpoint_bytes += kept.bytes;
    if (rollback_) rollback_->undo(memo_, ev_.lines.items());
  }

 private:
  // The line gives the record it gave before, and writes the same, when it reads nothing that
  // differs. The memo's line `j` stands at `i`.
  bool keeps_record(size_t i, size_t j) const { return stays(i, j) && same_definition_open(j); }

  // What keeps_record asks besides the open definition.
  bool stays(size_t i, size_t j) const {
    const MemoLine& line = memo_.lines[i];
    if (line.outside || (line.position && i != j)) return false;
    // A line that ran out of its steps is evaluated again rather than trusted to run out again.
    if (line.budget_spent) return false;
    if (line.lines_back > 0 &&
        (line.lines_back > i || (changed_upto_ && i - line.lines_back <= *changed_upto_)))
      return false;
    if (!same_definition_open(j)) return false;
    return !changed_.any_of(memo_.reads.data() + line.reads_begin, line.reads_count);
  }

  // Past the changed lines, every line from `i` to the end keeps its record when none reads (or
  // writes) a name or a line entry that may differ, its position or outside its text. The look
  // runs once past each line that stopped it, so that it costs the pass at most one more walk
  // over the lines.
  bool rest_stays(size_t i, size_t j) {
    if (i < alignment_.new_region_end() || i < look_from_ || !same_definition_open(j)) return false;
    // No line reads more than names, and no name differs or only the lines evaluated anew read
    // those that do: nothing below can read what changed.
    if (memo_.reaching_lines == 0 &&
        (changed_.names_settled() || changed_.read_only_by(fresh_reads_, memo_.read_counts)))
      return true;
    // A name that differs is most often written again a few lines below, where it settles: the
    // lines are kept one by one that far before every line below is looked over.
    if (memo_.reaching_lines == 0) {
      if (!walk_from_) walk_from_ = i + kMemoSettleLines;
      if (i < *walk_from_) return false;
    }
    // Typing on one line asks the same of the same lines below it key after key.
    RestVerdict& verdict = memo_.rest_verdict;
    const bool same_places = i == j && alignment_.new_count == alignment_.old_count;
    const size_t end = same_places && verdict.held() && verdict.line_count == alignment_.new_count &&
                               changed_upto_.value_or(0) <= verdict.changed_upto && changed_.within(verdict)
                           ? std::max(i, verdict.from)
                           : alignment_.new_count;
    for (size_t k = i; k < end; ++k) {
      if (!stays(k, k - i + j)) {
        look_from_ = k + 1;
        return false;
      }
    }
    if (same_places) {
      verdict.from = i;
      verdict.line_count = alignment_.new_count;
      verdict.changed_upto = changed_upto_.value_or(0);
      changed_.note_in(verdict);
    }
    return true;
  }

  // Keeps every line from `i` on as the memo holds it: the context after them is the memo's but
  // for the names that differ, which no line below writes; so are the memo's checkpoints past its
  // line `j`, with those names as they are now.
  void keep_rest(size_t i, size_t j, ResumedEvaluation& resumed) {
    if (sink_takes_kept_) {
      for (size_t k = i; k < alignment_.new_count; ++k) sink_.kept(k, encoding_of(memo_.lines[k], memo_));
    }
    // The entries take their numbers from their places: those moved need no renumbering.
    ev_.lines.show_rest();
    if (resumed.kept == i) resumed.kept = alignment_.new_count;
    for (ContextCheckpoint& checkpoint : later_checkpoints_) {
      if (!checkpoints_.enabled() || checkpoint.line < j) continue;
      checkpoint.line = checkpoint.line - j + i;
      bound_as_now(checkpoint.variables, ev_.variables, changed_.variables(), checkpoint.bytes);
      bound_as_now(checkpoint.functions, ev_.functions, changed_.functions(), checkpoint.bytes);
      memo_.checkpoint_bytes += checkpoint.bytes;
      memo_.checkpoints.push_back(std::move(checkpoint));
    }
    kept_rest_ = true;
  }

  // What the memo's line in the place of line `i` wrote: its counterpart's, or in a region of
  // changed lines that kept its length, the line's at the same place in it (none: unknown).
  std::optional<const HeldWrites*> writes_before(size_t i, std::optional<size_t> j) const {
    if (j) return &memo_.lines[i].writes;
    const size_t removed = alignment_.old_region_end() - alignment_.prefix;
    if (removed != alignment_.new_region_end() - alignment_.prefix || i < alignment_.prefix)
      return std::nullopt;
    return &region_writes_.at(i - alignment_.prefix);
  }

  // The entry of the memo's line writes_before answers the writes of, where it is at hand:
  // `given_way`, the entry line `i` took the place of, or one of the changed lines that gave way.
  const LineEntry* entry_before(size_t i, std::optional<size_t> j, const LineEntry* given_way) const {
    if (j) return given_way;
    return rollback_ ? rollback_->given_way_entry(i - alignment_.prefix) : nullptr;
  }

  // Some line from `i` on has a line of the memo that it may keep.
  bool keeps_remain(size_t i) const { return i < alignment_.prefix || alignment_.suffix > 0; }

  // The multi-line definition open before the memo's line `j` is the one open now. Before the
  // first line the pass holds, the context is the checkpoint's, taken before that very line.
  bool same_definition_open(size_t j) const {
    if (j == 0) return !ev_.piecewise_name && !ev_.piecewise_matched;
    if (j <= from_) return true;
    if (!old_before_) return !ev_.piecewise_name && !ev_.piecewise_matched;
    return ev_.piecewise_name == old_before_->piecewise_name() &&
           ev_.piecewise_matched == old_before_->piecewise_matched();
  }

  void keep(size_t i) {
    const MemoLine& line = memo_.lines[i];
    if (line.writes && ev_.journal) {
      for (const WrittenVariable& written : line.writes.variables())
        ev_.journal->before_variable_write(ev_, written.name);
      for (const auto& [name, function] : line.writes.functions())
        ev_.journal->before_function_write(ev_, name);
    }
    if (line.writes) {
      write_again(ev_.variables, line.writes.variables(), ev_.lines[i],
                  [this](const std::string& name) { changed_.settled_variable(name); });
      write_again(ev_.functions, line.writes.functions(),
                  [this](const std::string& name) { changed_.settled_function(name); });
    }
    ev_.piecewise_name = line.writes.piecewise_name();
    ev_.piecewise_matched = line.writes.piecewise_matched();
    ev_.lines.show_next();
    old_before_ = line.writes.apart().get();  // the line stays, and so do its writes
    if (sink_takes_kept_) sink_.kept(i, encoding_of(line, memo_));
  }

  // Evaluates the line with its reads noted, puts it in its place in the memo and hands its record
  // to the sink.
  void evaluate(size_t i, std::optional<size_t> j) {
    if (i >= memo_.rest_verdict.from) memo_.rest_verdict.clear();
    log_.clear();
    const uint64_t outside_before = outside_reads();
    start_line(ev_, i);
    // The entry it takes the place of is kept aside, its text read there.
    const LineEntry* given_way = rollback_ ? &rollback_->note_entry(i, ev_.lines.items()[i]) : nullptr;
    const std::string_view kept_text = given_way ? std::string_view(given_way->text) : std::string_view();
    LineRecord record = evaluate_line(pieces_.at(i, kept_text), i, ev_);
    const bool outside = outside_reads() != outside_before;
    if (outside) {
      checkpoints_.disable();
      first_outside_ = std::min(first_outside_, i);
    }
    FootprintTally tally;
    if (record.value) tally.add(*record.value);
    // The record's text and value move to the line's entry, where the encoding reads them.
    move_line_entry(ev_, record);

    MemoLine line;
    line.count = line_count_of(record);
    line.outside = outside;
    line.position = log_.position;
    line.budget_spent = log_.budget_spent;
    log_.settle_names();
    line.reads_begin = static_cast<uint32_t>(memo_.reads.size());
    line.reads_count = static_cast<uint32_t>(log_.names.size());
    memo_.reads.insert(memo_.reads.end(), log_.names.begin(), log_.names.end());
    // A pass from nothing keeps no line of the memo below: it never asks.
    if (rollback_) fresh_reads_.add(log_.names.data(), log_.names.size());
    if (log_.lines_from) line.lines_back = narrow_count(i - *log_.lines_from);
    line.writes = writes_of(log_, ev_, ev_.lines.back(), tally);
    line.value_bytes = narrow_count(tally.bytes());

    // With no line of the memo left to keep below, what changed no longer matters.
    const bool noted = i + 1 < alignment_.new_count && keeps_remain(i + 1);
    std::span<const uint8_t> before;
    // A line that writes what the memo's line wrote leaves the context as the memo's was after
    // it: the names it wrote are settled rather than changed ("x = 5" typed over "x = 5").
    const std::optional<const HeldWrites*> wrote = writes_before(i, j);
    const bool same_writes =
        wrote && same_line_writes(line.writes, &ev_.lines.back(), **wrote, entry_before(i, j, given_way));
    if (rollback_) rollback_->note_line(i, memo_.lines[i], j.has_value());
    if (j) {
      MemoLine& old = memo_.lines[i];
      before = encoding_of(old, memo_);
      remove_line_totals(old, memo_);
      note_given_way(old.writes);
      if (noted && !same_writes) changed_.writes_of(old.writes);
      old_before_held_ = old.writes.apart();  // read as the state before the next line
      old_before_ = old_before_held_.get();
    }
    if (noted) {
      if (same_writes) {
        changed_.settled_writes_of(line.writes);
      } else {
        changed_.writes_of(line.writes);
      }
      changed_.line(i);
    }
    changed_upto_ = i;
    add_line_totals(line, memo_);
    if (i < memo_.lines.size()) {
      memo_.lines[i] = std::move(line);
    } else {
      memo_.lines.push_back(std::move(line));
    }
    sink_.fresh(record, ev_.lines.back(), before);
  }

  // Before the first changed line, far enough below the line the pass began at: the context from
  // here on is journalled too, so that the checkpoint may move here.
  void note_moved_checkpoint(size_t line) {
    if (!ev_.journal || line < from_ + kMemoCheckpointMoveDistance) return;
    moved_journal_.emplace(ev_);
    ev_.journal->nest(*moved_journal_);
    if (from_ > 0) checkpoints_.moved_to(line);  // the checkpoint at the first line stays
    moved_.line = line;
    moved_.piecewise_name = ev_.piecewise_name;
    moved_.prior = ev_.prior;
    moved_.call_depth = ev_.call_depth;
    moved_.piecewise_matched = ev_.piecewise_matched;
  }

  void note_given_way(const HeldWrites& writes) {
    for (const WrittenVariable& written : writes.variables()) given_way_.push_back(written.name);
  }

  LinePieces pieces_;
  Alignment alignment_;
  std::vector<HeldWrites> region_writes_;             // of the memo's lines that gave way
  std::vector<ContextCheckpoint> later_checkpoints_;  // the memo's, past the line the pass began at
  DocumentMemo& memo_;
  Evaluator& ev_;
  CheckpointTaker checkpoints_;
  LineReads log_;
  ChangedReads changed_;
  ReadCounts fresh_reads_;              // the read keys of the lines evaluated anew
  std::optional<size_t> changed_upto_;  // line entries up to this one may differ from the memo's
  size_t from_ = 0;                     // the memo's lines before it were kept before the pass
  size_t first_outside_ = 0;
  size_t look_from_ = 0;             // the first line where the rest may be kept whole
  std::optional<size_t> walk_from_;  // the first line where the rest is looked over line by line
  bool kept_rest_ = false;
  std::vector<std::string> given_way_;
  std::optional<ContextJournal> moved_journal_;  // the writes from the first changed line on
  ContextCheckpoint moved_;                      // the context there but for the bindings
  // What the memo's line before the counterpart of the line at hand wrote; held here when that
  // line gave way.
  const LineWrites* old_before_ = nullptr;
  std::shared_ptr<const LineWrites> old_before_held_;
  LineSink& sink_;
  bool sink_takes_kept_;
  std::optional<size_t> checkpoint_index_;  // the memo's checkpoint the pass went on from
  MemoRollback* rollback_;                  // none when the pass does not go on from a memo
  LastLineContext* last_line_ = nullptr;
};

}  // namespace

const FunctionWrites LineWrites::no_functions;
const std::optional<std::string> LineWrites::no_piecewise_name;

NameBinding WrittenVariable::binding_after(const LineEntry& entry) const {
  if (!line_value) return *binding;
  if (!entry.value) throw EnginePanic("a kept line's entry has lost the value its binding reads");
  return NameBinding(name, name, *entry.value);
}

ResumedEvaluation evaluate_document_resuming(const EngineConfig& settings, const UnitRegistry& units,
                                             std::string_view text,
                                             const std::vector<CustomFunction>& saved_functions,
                                             std::string_view scope_id, DocumentMemo& memo, LineSink& sink,
                                             Clock clock, LocalZone zone, std::optional<TextChange> change) {
  const auto start = SteadyClock::now();
  const MemoInputs inputs = current_memo_inputs();
  const bool matches = memo_matches(memo, settings, saved_functions, inputs);
  // The same text again, and no line that reads outside it: every line keeps its record.
  if (matches && memo.text == text && memo.first_outside == memo.lines.size())
    return kept_whole(memo, text, start, sink);
  Evaluator ev = document_context(settings, units, scope_id, std::move(clock), std::move(zone));
  std::optional<ContextJournal> journal;

  TextEdit edit;
  const ContextCheckpoint* from = nullptr;
  if (matches) {
    edit = align_text(memo, text, change);
    const size_t first = first_line_to_evaluate(memo, edit.lines);
    if (first == edit.lines.new_count && first == memo.lines.size()) {
      // No line changed, yet the text may have: a line feed after the last line came or went. The
      // memo holds the new text, which the next edit is made against.
      memo.text.assign(text);
      memo.anchor_byte = memo.anchor_line = 0;
      return kept_whole(memo, text, start, sink);
    }
    for (const ContextCheckpoint& checkpoint : memo.checkpoints) {
      if (checkpoint.line <= first) from = &checkpoint;
    }
  }

  Alignment alignment;
  LinePieces pieces;
  std::vector<HeldWrites> region_writes;
  std::vector<ContextCheckpoint> later_checkpoints;
  MemoRollback rollback;
  size_t resume = 0;
  size_t from_index = 0;
  bool outside_seen = false;
  if (from) {
    // The memo is updated in place from here on: the lines before `resume` stay as they are.
    alignment = edit.lines;
    // Lines that come or go move the lines below, and what they read.
    if (alignment.new_count != alignment.old_count) memo.rest_verdict.clear();
    sink.begin(LineShift{alignment.prefix, alignment.old_region_end(), alignment.new_region_end()});
    from_index = static_cast<size_t>(from - memo.checkpoints.data());
    resume = from->line;
    later_checkpoints = keep_checkpoints_until(memo, resume);
    journal.emplace(ev);
    take_over_checkpoint(memo.checkpoints[from_index], ev, *journal);
    memo.valid = false;
    memo.encoded = false;
    ev.lines.adopt(std::move(memo.entries), resume);
    // The failed assignments the memo took in above that line stand; those below it are dropped.
    ev.failed_assignments = std::move(memo.failed_assignments);
    ev.failed_assignments.catch_up(ev.lines);
    region_writes = splice_changed_lines(memo, ev.lines.items(), alignment, rollback);
    if (sink.takes_kept()) {
      for (size_t i = 0; i < resume; ++i) sink.kept(i, encoding_of(memo.lines[i], memo));
    }
    pieces = LinePieces{std::move(edit.pieces), alignment.prefix};
  } else {
    sink.begin(std::nullopt);
    std::string text_buffer = std::move(memo.text);  // its room holds the new text at the end
    memo = DocumentMemo{};
    memo.text = std::move(text_buffer);
    pieces = LinePieces{split_document_lines(text), 0};
    alignment = Alignment{0, 0, 0, pieces.pieces.size()};
    const uint64_t reads = outside_reads();
    bind_saved_functions(saved_functions, ev);
    outside_seen = outside_reads() != reads;  // a saved constant that reads the clock or draws
    // Room for the lines a first key adds, so that it moves none of those the sheet has.
    ev.lines.reserve(alignment.new_count);
    memo.lines.reserve(alignment.new_count);
  }

  ResumedEvaluation resumed;
  DocumentEvaluation& result = resumed.evaluation;
  bool complete = false;
  size_t first_outside = 0;
  // Once every line of an evaluation that went on from the memo is settled, it is no longer
  // stopped: what is left costs what it changed, far less than evaluating the sheet again would.
  std::optional<CancelMarkScope> uninterrupted;
  LastLineContext last_line;
  {
    ResumingPass pass(alignment, std::move(pieces), std::move(region_writes), std::move(later_checkpoints),
                      memo, ev, !outside_seen, sink, from ? &rollback : nullptr);
    if (from) {
      pass.went_on_from(from_index);
    } else {
      pass.note_last_line(last_line);
    }
    try {
      complete = pass.run(resume, resumed);
    } catch (const EvaluationCancelled&) {
      complete = false;  // superseded deep in a line
    }
    if (!complete) {
      resumed.superseded = true;
      if (!journal || from_index >= memo.checkpoints.size()) {
        memo = DocumentMemo{};
        return resumed;
      }
      // The memo goes back to what the last answer left, so that the next evaluation goes on from it.
      pass.roll_back(from_index, *journal);
      LineBlocks<LineEntry> entries = std::move(ev.lines.items());
      ev.lines.adopt(std::move(entries), resume);
      ev.failed_assignments.catch_up(ev.lines);  // those taken in below `resume` are dropped
      memo.failed_assignments = std::move(ev.failed_assignments);
      memo.entries = std::move(ev.lines.items());
      memo.valid = true;
      memo.encoded = true;
      return resumed;
    }
    first_outside = pass.first_outside();
    if (!journal) {
      memo.variables = held_variables(ev, &memo.variables_cased);
      if (evaluation_cancelled()) {  // superseded while writing a huge value
        resumed.superseded = true;
        memo = DocumentMemo{};
        return resumed;
      }
      if (!outside_seen && first_outside == alignment.new_count) last_line.keep(ev, memo);
    } else {
      uninterrupted.emplace(nullptr);
      // Only the names the evaluation wrote, or the lines it replaced had written, may be bound
      // otherwise than before; with the rest of the lines kept, only those the pass found changed.
      std::vector<std::string> names;
      if (pass.kept_rest()) {
        names.assign(pass.changed_variables().begin(), pass.changed_variables().end());
      } else {
        names = journal->variables_written();
        names.insert(names.end(), pass.variables_given_way().begin(), pass.variables_given_way().end());
      }
      resumed.variable_changes = rebind_variables(memo.variables, memo.variables_cased, std::move(names), ev);
    }
    if (journal && from_index < memo.checkpoints.size()) pass.hand_back(from_index, *journal);
  }

  finish_result(memo, text, start, result);

  memo.settings = settings;
  memo.saved_functions = saved_functions;
  memo.rates_generation = inputs.rates_generation;
  memo.rolls_generation = inputs.rolls_generation;
  // Taken in now, while the sheet opens, rather than by the first key.
  if (!from) ev.failed_assignments.catch_up(ev.lines);
  memo.entries = ev.lines.release();
  memo.failed_assignments = std::move(ev.failed_assignments);
  memo.first_outside = first_outside;
  if (from) {
    const size_t old_middle = memo.text.size() - edit.tail - edit.head;
    wire::reserve_list_room(memo.text, text.size());
    memo.text.replace(edit.head, old_middle, text.substr(edit.head, text.size() - edit.tail - edit.head));
    // The next edit, most often near this one, counts its lines from where this one's began.
    memo.anchor_byte = edit.anchor_byte;
    memo.anchor_line = edit.anchor_line;
  } else {
    wire::reserve_list_room(memo.text, text.size());
    memo.text.assign(text);
    memo.anchor_byte = memo.anchor_line = 0;
  }
  compact_reads(memo);
  // A saved constant that reads the clock or draws is read anew every time.
  memo.valid = !outside_seen && memo.value_bytes + memo.checkpoint_bytes <= kMemoValueBytes;
  if (!memo.valid) memo.checkpoints.clear();
  return resumed;
}

namespace {

// The checkpoint at `index` brought up to line `line`, above it: each name the lines between wrote
// is bound as the last line above `line` that wrote it left it, or unbound where none did. Answers
// the lines it came up by; 0 when a line above that may give another record bound a name, the
// checkpoint then being dropped rather than left neither here nor there. A key does not stop it:
// it costs a look at each line between and above, and stopped, it would leave the key no
// checkpoint near its line.
// The names the memo's lines [from, to) write, each once, in order: looked up as the lines above
// go by. A list rather than a table of tens of thousands of entries, made for one pass.
template <class Names>
std::vector<std::string_view> written_names(const DocumentMemo& memo, size_t from, size_t to,
                                            Names&& names_of) {
  std::vector<std::string_view> names;
  for (size_t i = from; i < to; ++i) names_of(memo.lines[i].writes, names);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The names of a list not yet met on the way up.
class NamesToMeet {
 public:
  explicit NamesToMeet(std::vector<std::string_view> names)
      : names_(std::move(names)), met_(names_.size(), false), left_(names_.size()) {}
  bool done() const { return left_ == 0; }
  // Whether `name` is on the list and not met yet; it is met from now on.
  bool meet(std::string_view name) {
    const auto found = std::lower_bound(names_.begin(), names_.end(), name);
    if (found == names_.end() || *found != name) return false;
    const auto at = static_cast<size_t>(found - names_.begin());
    if (met_[at]) return false;
    met_[at] = true;
    --left_;
    return true;
  }
  template <class Each>
  void for_each_left(Each&& each) const {
    for (size_t k = 0; k < names_.size(); ++k) {
      if (!met_[k]) each(names_[k]);
    }
  }

 private:
  std::vector<std::string_view> names_;
  std::vector<bool> met_;
  size_t left_;
};

// The checkpoint at `index` brought up to line `line`, above it: each name the lines between wrote
// is bound as the last line above `line` that wrote it left it, or unbound where none did. Answers
// the lines it came up by; 0 when a line above that may give another record bound a name, the
// checkpoint then being dropped rather than left neither here nor there. A key does not stop it:
// it costs a look at each line between and above, and stopped, it would leave the key no
// checkpoint near its line.
size_t bring_checkpoint_up(DocumentMemo& memo, size_t index, size_t line) {
  ContextCheckpoint& checkpoint = memo.checkpoints[index];
  NamesToMeet variables(written_names(memo, line, checkpoint.line, [](const HeldWrites& writes, auto& names) {
    for (const WrittenVariable& written : writes.variables()) names.push_back(written.name);
  }));
  NamesToMeet functions(written_names(memo, line, checkpoint.line, [](const HeldWrites& writes, auto& names) {
    for (const auto& [name, function] : writes.functions()) names.push_back(name);
  }));
  size_t bytes = checkpoint.bytes;
  bool complete = true;
  for (size_t i = line; i-- > 0 && !(variables.done() && functions.done());) {
    const MemoLine& kept = memo.lines[i];
    if (kept.outside || kept.budget_spent) {
      complete = false;
      break;
    }
    // The last write of a name in a line is the one that holds after it.
    const std::span<const WrittenVariable> written = kept.writes.variables();
    for (auto each = written.rbegin(); each != written.rend(); ++each) {
      if (!variables.meet(each->name)) continue;
      rebind_counted(checkpoint.variables, each->name,
                     each->bound() ? std::optional(each->binding_after(memo.entries[i])) : std::nullopt,
                     bytes);
    }
    const FunctionWrites& defined = kept.writes.functions();
    for (auto each = defined.rbegin(); each != defined.rend(); ++each) {
      if (functions.meet(each->first)) rebind_counted(checkpoint.functions, each->first, each->second, bytes);
    }
  }
  memo.checkpoint_bytes -= std::min(memo.checkpoint_bytes, checkpoint.bytes);
  if (!complete) {
    memo.checkpoints.erase(memo.checkpoints.begin() + static_cast<std::ptrdiff_t>(index));
    return 0;
  }
  variables.for_each_left([&](std::string_view name) {
    rebind_counted(checkpoint.variables, std::string(name), std::optional<NameBinding>(), bytes);
  });
  functions.for_each_left([&](std::string_view name) {
    rebind_counted(checkpoint.functions, std::string(name), std::optional<UserFunction>(), bytes);
  });
  const size_t came_up = checkpoint.line - line;
  const HeldWrites& above = memo.lines[line - 1].writes;
  checkpoint.piecewise_name = above.piecewise_name();
  checkpoint.piecewise_matched = above.piecewise_matched();
  checkpoint.line = line;
  checkpoint.bytes = bytes;
  memo.checkpoint_bytes += bytes;
  return came_up;
}

}  // namespace

size_t ready_memo_line(DocumentMemo& memo, size_t line) {
  if (!memo.valid || line >= memo.lines.size() || memo.entries.size() != memo.lines.size()) return 0;
  ContextCheckpoint* checkpoint = nullptr;
  size_t below = memo.checkpoints.size();
  for (size_t k = 0; k < memo.checkpoints.size(); ++k) {
    if (memo.checkpoints[k].line <= line) {
      checkpoint = &memo.checkpoints[k];
    } else if (below == memo.checkpoints.size()) {
      below = k;
    }
  }
  // One near the line is near enough.
  if (checkpoint && line < checkpoint->line + kMemoCheckpointMoveDistance) return 0;
  if (below < memo.checkpoints.size() &&
      line >= (checkpoint ? checkpoint->line : 0) + kMemoCheckpointBringUpFrom)
    return bring_checkpoint_up(memo, below, line);
  // The checkpoint at the first line never moves.
  if (!checkpoint || checkpoint->line == 0) return 0;
  const size_t from = checkpoint->line;
  size_t bytes = checkpoint->bytes;
  size_t i = from;
  for (; i < line; ++i) {
    const MemoLine& kept = memo.lines[i];
    // Such a line may give another record at the next evaluation: the checkpoint stays above it.
    if (kept.outside || kept.budget_spent) break;
    if (i % kMemoCancelLookEvery == 0 && evaluation_cancelled()) break;
    write_again(kept, memo.entries[i], checkpoint->variables, checkpoint->functions, bytes);
    checkpoint->piecewise_name = kept.writes.piecewise_name();
    checkpoint->piecewise_matched = kept.writes.piecewise_matched();
  }
  checkpoint->line = i;
  memo.checkpoint_bytes = memo.checkpoint_bytes - std::min(memo.checkpoint_bytes, checkpoint->bytes) + bytes;
  checkpoint->bytes = bytes;
  return i - from;
}

size_t ready_memo_at(DocumentMemo& memo, size_t at) {
  if (!memo.valid || at > memo.text.size() || memo.entries.size() != memo.lines.size()) return 0;
  const size_t feed = at == 0 ? std::string_view::npos : std::string_view(memo.text).rfind('\n', at - 1);
  const size_t start = feed == std::string_view::npos ? 0 : feed + 1;
  const size_t line = lines_before(memo, start);
  // The next key most often lands here: its lines are counted from this one rather than from the
  // text's start or end.
  memo.anchor_byte = start;
  memo.anchor_line = line;
  return ready_memo_line(memo, line);
}

}  // namespace kiv
