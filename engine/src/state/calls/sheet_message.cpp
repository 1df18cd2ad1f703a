#include "kiv/engine/state/calls/sheet_message.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/state/calls/line_records.h"

namespace kiv {
namespace {

// Each answer of a delta call gets a version of its own, unique in the process.
uint64_t next_answer_version() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Whether a kept encoding still carries `index`: the record's first field, little-endian.
bool carries_index(std::span<const uint8_t> encoding, uint64_t index) {
  for (size_t i = 0; i < sizeof(uint64_t); ++i) {
    if (encoding[i] != static_cast<uint8_t>(index >> (8 * i))) return false;
  }
  return true;
}

// The same record but for the line index in front.
bool same_but_index(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  return a.size() == b.size() && a.size() >= sizeof(uint64_t) &&
         std::memcmp(a.data() + sizeof(uint64_t), b.data() + sizeof(uint64_t), a.size() - sizeof(uint64_t)) ==
             0;
}

void write_variables(wire::WireWriter& out, const std::vector<DocumentVariable>& variables) {
  out.count(variables.size());
  for (const DocumentVariable& variable : variables) {
    out.text(variable.name);
    out.text(variable.text);
  }
}

// The lines' encodings a delta left behind in the memo are copied together again once they hold
// as much again as is alive, so that the memo stays within twice what it needs.
void compact_encodings(DocumentMemo& memo) {
  if (memo.encoding.size() <= 2 * memo.encoded_bytes + (size_t{64} << 10)) return;
  wire::WireBytes compacted;
  compacted.reserve(memo.encoded_bytes);
  for (MemoLine& line : memo.lines) {
    const size_t at = compacted.size();
    compacted.resize(at + line.encoded_size);
    std::memcpy(compacted.data() + at, memo.encoding.data() + line.encoded_at, line.encoded_size);
    line.encoded_at = at;
  }
  memo.encoding = std::move(compacted);
}

}  // namespace

SheetMessage::SheetMessage(size_t expected_bytes) : out_(expected_bytes + 128) {
  out_.u8(static_cast<uint8_t>(wire::ResultStatus::Success));
  count_at_ = out_.size();
  out_.count(0);  // set by finish
  lines_start_ = out_.size();
}

size_t SheetMessage::expected_bytes(const DocumentMemo& memo, std::string_view text) {
  // A sheet of short lines of figures answers in about a dozen bytes per byte of its text; the room
  // past the answer is never touched, and growing by doubling instead would copy the answer and
  // fault in fresh pages several times over.
  constexpr size_t kAnswerBytesPerTextByte = 16;
  if (!memo.encoding.empty()) return memo.encoding.size();
  return text.size() * kAnswerBytesPerTextByte;
}

SheetMessage::SheetMessage(DocumentMemo& memo, uint64_t known_version, bool optional,
                           std::optional<size_t> expected_bytes)
    : form_(Form::DeltaOfEvery),
      memo_(&memo),
      known_version_(known_version),
      holds_version_(known_version != 0 && memo.valid && memo.encoded && memo.version == known_version),
      out_(holds_version_ ? 4096 : expected_bytes.value_or(memo.encoding.size()) + 128) {
  out_.u8(static_cast<uint8_t>(wire::ResultStatus::Success));
  if (optional) out_.u8(1);  // present
  header_at_ = out_.size();
  for (int i = 0; i < 6; ++i) out_.u64(0);  // version, base, the splice and the count: set by finish
  count_at_ = out_.size();
  out_.count(0);
  lines_start_ = out_.size();
}

void SheetMessage::begin(const std::optional<LineShift>& shift) {
  if (form_ == Form::Whole) return;
  if (shift && holds_version_) {
    form_ = Form::DeltaOfChanged;
    shift_ = *shift;
  } else {
    form_ = Form::DeltaOfEvery;
  }
}

void SheetMessage::fresh(const LineRecord& record, const LineEntry& entry, std::span<const uint8_t> before) {
  ++fresh_count_;
  if (form_ == Form::DeltaOfChanged) return fresh_of_changed(record, entry, before);
  flush_kept();
  write_line_result(out_, record, entry.text, entry.value);
  ends_.push_back(out_.size() - lines_start_);
}

// The line goes into the memo's encodings, and into the message only when its record differs from
// the one the caller holds at that place.
void SheetMessage::fresh_of_changed(const LineRecord& record, const LineEntry& entry,
                                    std::span<const uint8_t> before) {
  const size_t at = out_.size();
  write_line_result(out_, record, entry.text, entry.value);
  const std::span<const uint8_t> encoding = out_.bytes().subspan(at);
  MemoLine& line = memo_->lines[record.line_index];
  if (same_but_index(encoding, before)) {
    // The caller holds this record already, and the memo keeps the encoding it had (with the line
    // index it was made with, as a kept line's).
    line.encoded_at = static_cast<size_t>(before.data() - memo_->encoding.data());
    line.encoded_size = before.size();
    memo_->encoded_bytes += line.encoded_size;
    out_.truncate(at);
    return;
  }
  line.encoded_at = memo_->encoding.size();
  line.encoded_size = encoding.size();
  memo_->encoded_bytes += line.encoded_size;
  memo_->encoding.resize(line.encoded_at + encoding.size());  // room left unfilled, then copied into
  std::memcpy(memo_->encoding.data() + line.encoded_at, encoding.data(), encoding.size());
  ++sent_;
}

void SheetMessage::kept(size_t index, std::span<const uint8_t> encoding) {
  // In a delta the caller holds the line already (moved with the lines around it).
  if (form_ == Form::DeltaOfChanged) return;
  if (encoding.size() < sizeof(uint64_t)) throw EnginePanic("a kept line has no encoding");
  if (carries_index(encoding, index)) {
    // Kept lines that follow each other in the memo and kept their indexes are copied in one go.
    if (encoding.data() != kept_.data() + kept_.size()) {
      flush_kept();
      kept_ = encoding;
    } else {
      kept_ = std::span<const uint8_t>(kept_.data(), kept_.size() + encoding.size());
    }
  } else {
    // The line moved: lines above it were inserted or deleted.
    flush_kept();
    wire::wire_write(out_, uint64_t{index});
    out_.append(encoding.subspan(sizeof(uint64_t)));
  }
  ends_.push_back(out_.size() + kept_.size() - lines_start_);
}

void SheetMessage::flush_kept() {
  out_.append(kept_);
  kept_ = {};
}

// The counters and the variables after the lines. A delta of the changed lines sends only the
// variables that changed, when the evaluation knows which.
void SheetMessage::write_tail(const DocumentEvaluation& evaluation,
                              const std::vector<DocumentVariable>& variables,
                              const std::optional<VariableChanges>& changes) {
  const DocumentMetrics& m = evaluation.metrics;
  wire::wire_write(out_,
                   wire::DocumentMetricsDto{m.total_lines, m.calculated_lines, m.comment_lines, m.blank_lines,
                                            m.error_lines, m.eval_micros, m.memory_bytes});
  if (form_ == Form::Whole) return write_variables(out_, variables);
  const bool whole = form_ != Form::DeltaOfChanged || !changes;
  out_.boolean(whole);
  if (whole) write_variables(out_, variables);
  write_variables(out_, whole ? std::vector<DocumentVariable>{} : changes->bound);
  const std::vector<std::string> none;
  const std::vector<std::string>& unbound = whole ? none : changes->unbound;
  out_.count(unbound.size());
  for (const std::string& name : unbound) out_.text(name);
}

std::vector<uint8_t> SheetMessage::finish(ResumedEvaluation&& resumed, DocumentMemo& memo) && {
  if (form_ == Form::DeltaOfChanged) return std::move(*this).finish_changed(std::move(resumed), memo);
  flush_kept();
  if (ends_.size() != memo.lines.size()) throw EnginePanic("a line of the sheet was not encoded");
  size_t begin = 0;
  for (size_t i = 0; i < memo.lines.size(); ++i) {
    memo.lines[i].encoded_at = lines_start_ + begin;
    memo.lines[i].encoded_size = ends_[i] - begin;
    begin = ends_[i];
  }
  memo.encoded_bytes = begin;

  // The evaluation's records hold at most the trailing blank record: the sink took every other.
  DocumentEvaluation& evaluation = resumed.evaluation;
  for (const LineRecord& record : evaluation.lines) write_line_result(out_, record, record.raw, record.value);
  const size_t count = memo.lines.size() + evaluation.lines.size();
  out_.count_at(count_at_, count);
  if (form_ == Form::DeltaOfEvery) {
    memo.version = next_answer_version();
    out_.u64_at(header_at_, memo.version);
    out_.u64_at(header_at_ + 24, count);  // base 0, spliced at 0, none removed, every line inserted
    out_.u64_at(header_at_ + 40, count);
  }
  write_tail(evaluation, memo.variables, resumed.variable_changes);
  // The memo keeps the message the lines' encodings are in (the kept ones were read from the one
  // it held), and the caller is handed a copy.
  memo.encoding = out_.take_bytes();
  memo.encoded = true;
  if (form_ == Form::Whole) memo.version = next_answer_version();  // no delta caller holds it
  return std::vector<uint8_t>(memo.encoding.begin(), memo.encoding.end());
}

std::vector<uint8_t> SheetMessage::finish_changed(ResumedEvaluation&& resumed, DocumentMemo& memo) && {
  // The trailing blank record, if any, is always sent: the delta's count of lines adds or drops it.
  DocumentEvaluation& evaluation = resumed.evaluation;
  for (const LineRecord& record : evaluation.lines) write_line_result(out_, record, record.raw, record.value);
  out_.count_at(count_at_, sent_ + evaluation.lines.size());
  const uint64_t base = known_version_;
  memo.version = next_answer_version();
  out_.u64_at(header_at_, memo.version);
  out_.u64_at(header_at_ + 8, base);
  out_.u64_at(header_at_ + 16, shift_.prefix);
  out_.u64_at(header_at_ + 24, shift_.old_end - shift_.prefix);
  out_.u64_at(header_at_ + 32, shift_.new_end - shift_.prefix);
  out_.u64_at(header_at_ + 40, memo.lines.size() + evaluation.lines.size());
  write_tail(evaluation, memo.variables, resumed.variable_changes);
  memo.encoded = true;
  compact_encodings(memo);
  return out_.take();
}

}  // namespace kiv
