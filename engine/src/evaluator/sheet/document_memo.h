#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/codec/wire_writer.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/evaluator/sheet/document.h"
#include "kiv/engine/evaluator/sheet/document_steps.h"
#include "kiv/engine/evaluator/sheet/held_variables.h"
#include "kiv/engine/evaluator/sheet/line_blocks.h"
#include "kiv/engine/evaluator/sheet/read_counts.h"
#include "kiv/engine/model/box.h"

namespace kiv {

// The context between two lines of a sheet: what an evaluation needs to go on from that line as
// if it had evaluated every line above it.
struct ContextCheckpoint {
  size_t line = 0;  // the lines evaluated before it
  NameMap<NameBinding> variables;
  NameMap<UserFunction> functions;
  std::optional<std::string> piecewise_name;
  std::optional<Value> prior;
  uint64_t call_depth = 0;
  bool piecewise_matched = false;
  size_t bytes = 0;  // a rough measure of what it holds
};

using FunctionWrites = std::vector<std::pair<std::string, std::optional<UserFunction>>>;

// What a line left in the context beside its variables: the functions it wrote and the open
// multi-line definition after it.
struct LineDefinitions {
  FunctionWrites functions;
  std::optional<std::string> piecewise_name;
  bool piecewise_matched = false;
};

// A name a line wrote (lower-cased) and its binding after the line. Most lines bind the name they
// write, spelt in lower case, to the line's own value: such a binding is made again from the line's
// entry when it is needed, and only marked here; any other is held whole.
struct WrittenVariable {
  std::string name;
  Box<NameBinding> binding;  // held whole; none, and no mark: unbound after the line
  bool line_value = false;   // bound in the spelling `name` to the value in the line's entry

  bool bound() const { return line_value || binding.has_value(); }
  // The binding after the line, `entry` being the line's entry (a marked one is made from it).
  NameBinding binding_after(const LineEntry& entry) const;
};

// The names a line wrote, each with its binding after the line. Nearly every line writes one
// name: it is held in place, and only a line that writes more holds a list of them all.
class WrittenVariables {
 public:
  using Item = WrittenVariable;

  const Item* begin() const { return more_ ? more_->data() : one_ ? &*one_ : nullptr; }
  const Item* end() const { return begin() + size(); }
  size_t size() const { return more_ ? more_->size() : one_ ? 1 : 0; }
  const Item& operator[](size_t k) const { return begin()[k]; }

  void push_back(Item item) {
    if (!one_ && !more_) {
      one_.emplace(std::move(item));
      return;
    }
    if (one_) {
      more_ = Box<std::vector<Item>>(std::vector<Item>{});
      more_->push_back(std::move(*one_));
      one_.reset();
    }
    more_->push_back(std::move(item));
  }

 private:
  std::optional<Item> one_;
  Box<std::vector<Item>> more_;  // every name, when there are several
};

// What a line left in the context: the binding of every name it wrote, the functions it wrote and
// the open multi-line definition after it. Most lines of a long sheet write one variable and
// nothing else: the rest is held apart, only by the lines that have it.
struct LineWrites {
  WrittenVariables variables;
  std::unique_ptr<const LineDefinitions> definitions;  // none: no function, no open definition

  // Inline, over constants that need no guard: the walk past an edit asks them of every line below.
  const FunctionWrites& functions() const { return definitions ? definitions->functions : no_functions; }
  const std::optional<std::string>& piecewise_name() const {
    return definitions ? definitions->piecewise_name : no_piecewise_name;
  }
  bool piecewise_matched() const { return definitions && definitions->piecewise_matched; }

  static const FunctionWrites no_functions;
  static const std::optional<std::string> no_piecewise_name;
};

// What a line wrote, as its memo line holds it. Most lines of a long sheet bind one name, in its
// lower case, to their own value and write nothing else: that name is held in place, and only a
// line that writes more holds its writes apart (shared, never changed once made).
class HeldWrites {
 public:
  HeldWrites() = default;
  // One name bound to the line's own value (`own.line_value`), and nothing else.
  explicit HeldWrites(WrittenVariable own) : held_(std::move(own)) {}
  explicit HeldWrites(std::shared_ptr<const LineWrites> apart) : held_(std::move(apart)) {}

  // It wrote something, or a definition is open after it.
  explicit operator bool() const { return held_.index() != 0; }
  std::span<const WrittenVariable> variables() const {
    if (const WrittenVariable* own = std::get_if<WrittenVariable>(&held_)) return {own, 1};
    if (const LineWrites* writes = apart().get())
      return {writes->variables.begin(), writes->variables.size()};
    return {};
  }
  const FunctionWrites& functions() const {
    const LineWrites* writes = apart().get();
    return writes ? writes->functions() : LineWrites::no_functions;
  }
  const std::optional<std::string>& piecewise_name() const {
    const LineWrites* writes = apart().get();
    return writes ? writes->piecewise_name() : LineWrites::no_piecewise_name;
  }
  bool piecewise_matched() const {
    const LineWrites* writes = apart().get();
    return writes && writes->piecewise_matched();
  }
  bool defines() const {
    const LineWrites* writes = apart().get();
    return writes && writes->definitions;
  }
  // The writes held apart; none when the line wrote nothing or only its own name.
  const std::shared_ptr<const LineWrites>& apart() const {
    const auto* apart = std::get_if<std::shared_ptr<const LineWrites>>(&held_);
    return apart ? *apart : kNoneApart;
  }

 private:
  inline static const std::shared_ptr<const LineWrites> kNoneApart;
  // The one name in place, or the writes apart: a line holds one or the other.
  std::variant<std::monostate, WrittenVariable, std::shared_ptr<const LineWrites>> held_;
};

// One evaluated line as the next evaluation of its sheet may keep it: its record as it was sent,
// what it read and what it wrote. The line gives the same record again, and leaves the same
// context, when its text is the same and nothing it read differs.
// A memo holds one per line: the counts are held narrow (narrow_count), packed beside the flags.
struct MemoLine {
  LineCount count = LineCount::Blank;
  // The line read the clock, drew a random value or read a running activity: evaluated again
  // with the same text it may give another record.
  bool outside = false;
  bool position = false;      // it read its own line number or the number of lines above it
  bool budget_spent = false;  // a step was refused: it ran out of its budget
  uint32_t value_bytes = 0;   // a rough measure of the line's value and of what it wrote
  // Where the memo's `encoding` holds the record as it crosses to the application, kept compact by
  // the call layer that fills it (none yet: size 0).
  size_t encoded_at = 0;
  size_t encoded_size = 0;
  uint32_t reads_begin = 0;  // its read keys in the memo's `reads`
  uint32_t reads_count = 0;
  uint32_t lines_back = 0;  // it read the entries of this many lines above it (0: none)
  // None: it wrote nothing and no definition is open after it.
  HeldWrites writes;
};

// A count held in a memo line: one past 32 bits stays the most it holds, still far above any bound
// it is checked against (a value of gigabytes is too large to keep; no sheet has that many lines).
inline uint32_t narrow_count(size_t count) {
  return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

// Every line from `from` to the end was found to keep its record while no more than these names
// (their read keys) and these lines had changed: the next key on the same line asks the same, and
// is answered without looking the lines over again. Held only while those lines stay as they were
// and no line comes or goes.
struct RestVerdict {
  size_t from = SIZE_MAX;  // none
  size_t line_count = 0;
  std::vector<uint64_t> keys;
  std::vector<size_t> lines;  // sorted
  size_t changed_upto = 0;    // line entries up to this one differed

  bool held() const { return from != SIZE_MAX; }
  void clear() { *this = RestVerdict{}; }
};

// What one evaluation of a sheet leaves for the next evaluation of the same sheet: its inputs,
// its lines (as the lines below saw them, and as they were sent) and contexts at checkpoints. A
// line whose text is the same gives the same record again when nothing it read differs and
// everything else it could read is the same: the settings, the saved functions, the exchange
// rates and the remembered rolls.
struct DocumentMemo {
  bool valid = false;
  bool encoded = false;      // every line's encoding is filled
  wire::WireBytes encoding;  // holds the lines' encodings, each as the call layer keeps it
  uint64_t version = 0;      // of the last answer made from the memo (0: none)
  size_t answer_bytes = 0;   // the size of the last answer that held every line (0: none)
  EngineConfig settings;
  std::vector<CustomFunction> saved_functions;
  uint64_t rates_generation = 0;
  uint64_t rolls_generation = 0;
  std::string text;  // the sheet's text
  // A line of `text` whose place is known: line `anchor_line` starts at byte `anchor_byte`. The
  // lines above the next edit are counted from it (or from the text's start or end, when nearer),
  // so that an edit costs the bytes between it and the last one rather than the text above it. It
  // is where the last edit's lines began.
  size_t anchor_byte = 0;
  size_t anchor_line = 0;
  // One per line, texts included. The lists of lines are held in blocks, and no line holds its own
  // place: a line that comes or goes moves one block of each, however long the sheet.
  LineBlocks<LineEntry> entries;
  // The failed assignments taken in from the entries, kept with them so that an edit does not take
  // in every entry above it again.
  FailedAssignments failed_assignments;
  // One per line. An evaluation going on from the memo updates these lists in place: the lines
  // it keeps stay where they are, and only the lines edited, and those evaluated anew, are written.
  LineBlocks<MemoLine> lines;
  size_t first_outside = 0;  // the first line that read outside its text (or the count)
  // The lines' read keys (line_reads.h), each line's together; keys of lines evaluated since are
  // left behind until they outnumber the others.
  std::vector<uint64_t> reads;
  size_t reads_alive = 0;                      // the lines' keys in `reads`
  ReadCounts read_counts;                      // of the lines' keys in `reads`
  std::vector<ContextCheckpoint> checkpoints;  // by line, ascending
  size_t checkpoint_bytes = 0;                 // a rough measure of what the checkpoints hold
  size_t value_bytes = 0;                      // the same of the lines' values
  size_t encoded_bytes = 0;                    // the lines' encodings in `encoding`
  // The lines that read more than names: outside their text, their place, other lines' entries,
  // or that ran out of their budget. With none, a line below an edit keeps its record when no
  // name it reads differs.
  size_t reaching_lines = 0;
  RestVerdict rest_verdict;  // of the lines below the last edit
  DocumentMetrics counts;    // the lines counted as calculated, comment, blank, error
  HeldVariables variables;
  // The names of `variables` bound in a spelling other than their lower case, or in two.
  CasedSpellings variables_cased;
};

// How the lines of a sheet stand to the lines of the memo an evaluation goes on from: the memo's
// lines [prefix, old_end) gave way to the sheet's lines [prefix, new_end); the lines before have
// the same places in both, the lines after moved by new_end - old_end places.
struct LineShift {
  size_t prefix = 0;
  size_t old_end = 0;
  size_t new_end = 0;
};

// Takes each line of a sheet in order as the evaluation settles it, so that the records are encoded
// line by line, while what a fresh record refers to (its spans, its texts) is still in the
// processor's cache, instead of after the whole sheet.
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Before the first line: how the sheet's lines stand to the memo's; none when the evaluation
  // does not go on from the memo (every line is evaluated anew).
  virtual void begin(const std::optional<LineShift>& shift) = 0;
  // A line evaluated anew; `entry` holds its text and value, which have moved out of the record,
  // and the memo's line at the record's index is its own (its encoding not yet filled). `before`:
  // the encoding of the memo's line it took the place of (empty when none), as the sink kept it.
  virtual void fresh(const LineRecord& record, const LineEntry& entry, std::span<const uint8_t> before) = 0;
  // Line `index` keeps its record: `encoding` is the record as the sink kept it in the memo, made
  // when the line may have had another index.
  virtual void kept(size_t index, std::span<const uint8_t> encoding) = 0;
  // After begin: false when kept lines need not be handed over (their records are held already).
  virtual bool takes_kept() const { return true; }
};

// Where a sheet's text differs from the text its memo holds, as the caller that made the edit
// knows it: the bytes [start, start + removed) of the memo's text gave way to `inserted` bytes.
struct TextChange {
  size_t start = 0;
  size_t removed = 0;
  size_t inserted = 0;
};

// An evaluation that kept the records of the lines that would give the same records again.
struct ResumedEvaluation {
  // The trailing blank record, if the text ends with one (the sink took every other line), and the
  // counters of the whole sheet. The variables of the whole sheet are the memo's.
  DocumentEvaluation evaluation;
  size_t kept = 0;  // the leading lines whose records are the memo's
  // How the memo's variables differ from those it held before; none when they were written anew
  // (the evaluation did not go on from the memo).
  std::optional<VariableChanges> variable_changes;
  // Superseded before every line was settled: nothing of it stands, and the memo is the one it went
  // on from, as it was (or empty when it went on from none).
  bool superseded = false;
};

// Evaluates the sheet as evaluate_document_text does, going on from the latest checkpoint of the
// memo before the first line that may give another record, and from there on evaluating only the
// lines whose text changed or that read something that did; the others keep their records and
// only write again what they wrote. Leaves the memo ready for the next evaluation: when this one
// was superseded, the memo it went on from as it was (none when it went on from none); cleared
// when its values are too large to keep between evaluations. One that goes on from the memo is no
// longer superseded once every line is settled. The
// memo's encodings are for the sink to fill: those of the lines kept lie in the encoding buffer
// taken over from the memo the evaluation went on from, as the sink kept them.
// `change`, when given, says where the text differs from the memo's, which then is not looked for
// by comparing the two (one that does not fit the texts is passed over).
// Every line goes to the sink, in order. The records, the memo's variables and the counters (but
// the time) are those of a full evaluation of the same text, except that a line evaluated anew has
// its text and value in its entry in the memo instead of in its record.
ResumedEvaluation evaluate_document_resuming(const EngineConfig& settings, const UnitRegistry& units,
                                             std::string_view text,
                                             const std::vector<CustomFunction>& saved_functions,
                                             std::string_view scope_id, DocumentMemo& memo, LineSink& sink,
                                             Clock clock = {}, LocalZone zone = {},
                                             std::optional<TextChange> change = std::nullopt);

// Brings the memo's checkpoint above line `line` down to it, writing again what the lines between
// wrote, while the sheet waits for the user: the first key on that line then goes on from there,
// instead of keeping every line between. Stops above a line that may give another record, and when
// superseded. Far below the checkpoint above it, the checkpoint below the line is brought up to it
// instead, binding again as they were there the names the lines between wrote. Answers the lines
// it went past (0: no checkpoint lies far enough above the line, or none was moved).
size_t ready_memo_line(DocumentMemo& memo, size_t line);

// The same for the line that holds byte `at` of the memo's text, where the caret stands; lines are
// counted from there by the next edit.
size_t ready_memo_at(DocumentMemo& memo, size_t at);

}  // namespace kiv
