#include "kiv/engine/state/calls/sheet_message.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "kiv/codec/list_room.h"
#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/state/calls/line_records.h"
#include "kiv/engine/state/calls/zero_runs.h"

namespace kiv {
namespace {

// Each answer of a delta call gets a version of its own, unique in the process.
uint64_t next_answer_version() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A line's record as the memo keeps it: folded, without the line index in front, which the line
// takes from its place whenever it is sent.
void keep_folded(std::span<const uint8_t> record, wire::WireBytes& kept) {
  if (record.size() < sizeof(uint64_t)) throw EnginePanic("a line's record has no line index");
  fold_zero_runs(record.subspan(sizeof(uint64_t)), kept);
}

// Makes room for one more record at the end of the memo's records. The room grows by an eighth at
// a time, not by doubling: an edit adds a line or two, and the store is compacted once it holds as
// much again as is alive. The records move into the new room with the old one given back behind
// them: a key that re-encodes many lines does not hold the store twice.
void room_for_record(wire::WireBytes& kept, size_t record_bytes) {
  const size_t most = most_folded_bytes(record_bytes);
  if (kept.capacity() - kept.size() >= most) return;
  wire::move_into_room(kept, kept.size() + most + std::max(kept.size() / 8, size_t{64} << 10), kept.size());
}

void write_variables(wire::WireWriter& out, const std::vector<DocumentVariable>& variables) {
  out.count(variables.size());
  for (const DocumentVariable& variable : variables) {
    out.text(variable.name);
    out.text(variable.text);
  }
}

void write_variables(wire::WireWriter& out, const HeldVariables& variables) {
  out.count(variables.size());
  for (const HeldVariables::Item& variable : variables.items()) {
    out.text(variable.name());
    out.text(variable.text());
  }
}

// The lines' encodings a delta left behind in the memo are copied together again once they hold
// as much again as is alive, so that the memo stays within twice what it needs.
void compact_encodings(DocumentMemo& memo) {
  if (memo.encoding.size() <= 2 * memo.encoded_bytes + (size_t{64} << 10)) return;
  wire::WireBytes compacted;
  compacted.reserve(memo.encoded_bytes + wire::list_spare_room(memo.encoded_bytes) + (size_t{64} << 10));
  for (MemoLine& line : memo.lines) {
    const size_t at = compacted.size();
    compacted.resize(at + line.encoded_size);
    std::memcpy(compacted.data() + at, memo.encoding.data() + line.encoded_at, line.encoded_size);
    line.encoded_at = at;
  }
  memo.encoding = std::move(compacted);
}

// A message this long answers a long sheet evaluated from its start. The values and the per-line
// work of that evaluation lie freed in the arenas by the time it is finished, resident however
// little of them the next allocations reuse: they are given back before the message's own copies
// (the memo's records, the message handed over, the host's copy of it) are made, so that these
// land on free pages instead of on top of them.
constexpr size_t kLongMessageBytes = size_t{4} << 20;

void give_back_freed_pages(size_t message_bytes) {
#if defined(__GLIBC__)
  if (message_bytes >= kLongMessageBytes) malloc_trim(0);
#else
  (void)message_bytes;
#endif
}

}  // namespace

SheetMessage::SheetMessage(size_t expected_bytes) : out_(expected_bytes + 128) {
  out_.u8(static_cast<uint8_t>(wire::ResultStatus::Success));
  count_at_ = out_.size();
  out_.count(0);  // set by finish
  lines_start_ = out_.size();
}

size_t SheetMessage::expected_bytes(const DocumentMemo& memo, std::string_view text) {
  // A sheet of short lines that bind names answers in about sixteen bytes per byte of its text,
  // its variables included; the room past the answer is never touched, so it is asked for twice
  // over: growing would copy the answer, the old and the new buffer resident at once, at the
  // sheet's peak.
  constexpr size_t kAnswerBytesPerTextByte = 32;
  // The last answer's size, and an eighth more for a sheet that grew since: the room is only
  // written as far as the answer goes.
  if (memo.answer_bytes != 0) return memo.answer_bytes + memo.answer_bytes / 8 + (size_t{64} << 10);
  return text.size() * kAnswerBytesPerTextByte;
}

SheetMessage::SheetMessage(DocumentMemo& memo, uint64_t known_version, bool optional,
                           std::optional<size_t> expected_bytes)
    : form_(Form::DeltaOfEvery),
      memo_(&memo),
      known_version_(known_version),
      holds_version_(known_version != 0 && memo.valid && memo.encoded && memo.version == known_version),
      out_(holds_version_ ? 4096 : expected_bytes.value_or(memo.answer_bytes) + 128) {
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
  write_line_result(out_, record, entry.text, entry.value);
  ends_.push_back(out_.size() - lines_start_);
  kept_records_.emplace_back();
}

// The line goes into the memo's encodings, and into the message only when its record differs from
// the one the caller holds at that place.
void SheetMessage::fresh_of_changed(const LineRecord& record, const LineEntry& entry,
                                    std::span<const uint8_t> before) {
  const size_t at = out_.size();
  write_line_result(out_, record, entry.text, entry.value);
  MemoLine& line = memo_->lines[record.line_index];
  wire::WireBytes& kept = memo_->encoding;
  const size_t before_at = before.empty() ? 0 : static_cast<size_t>(before.data() - kept.data());
  room_for_record(kept, out_.size() - at);
  line.encoded_at = kept.size();
  keep_folded(out_.bytes().subspan(at), kept);
  line.encoded_size = kept.size() - line.encoded_at;
  if (line.encoded_size == before.size() &&
      std::memcmp(kept.data() + line.encoded_at, kept.data() + before_at, before.size()) == 0) {
    // The caller holds this record already, and the memo keeps the encoding it had.
    kept.resize(line.encoded_at);
    line.encoded_at = before_at;
    out_.truncate(at);
  } else {
    ++sent_;
  }
  memo_->encoded_bytes += line.encoded_size;
}

void SheetMessage::kept(size_t index, std::span<const uint8_t> encoding) {
  // In a delta the caller holds the line already (moved with the lines around it).
  if (form_ == Form::DeltaOfChanged) return;
  wire::wire_write(out_, uint64_t{index});
  unfold_zero_runs(encoding, out_);
  ends_.push_back(out_.size() - lines_start_);
  kept_records_.push_back(encoding);
}

// The counters and the variables after the lines. A delta of the changed lines sends only the
// variables that changed, when the evaluation knows which.
void SheetMessage::write_tail(const DocumentEvaluation& evaluation, const HeldVariables& variables,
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
  if (ends_.size() != memo.lines.size()) throw EnginePanic("a line of the sheet was not encoded");
  give_back_freed_pages(out_.size());
  // The memo keeps each line's record folded, for the next evaluation to send again or compare: a
  // kept line's as it held it, a line evaluated anew's folded now.
  const std::span<const uint8_t> lines = out_.bytes().subspan(lines_start_);
  // A record folds to about half its size: room for a little more is made at once, and grows
  // only when a sheet's records fold less. The kept records are read from the memo's store until
  // the new one takes its place.
  wire::WireBytes kept;
  kept.resize(lines.size() / 8 * 5 + (size_t{64} << 10));  // unfilled room, written once
  size_t folded = 0;
  size_t begin = 0;
  for (size_t i = 0; i < memo.lines.size(); ++i) {
    const std::span<const uint8_t> record = lines.subspan(begin, ends_[i] - begin);
    if (record.size() < sizeof(uint64_t)) throw EnginePanic("a line's record has no line index");
    const std::span<const uint8_t> held = kept_records_[i];
    const size_t most = held.empty() ? most_folded_bytes(record.size()) : held.size();
    if (kept.size() - folded < most) kept.resize(std::max(folded + most, kept.size() + kept.size() / 8));
    MemoLine& line = memo.lines[i];
    line.encoded_at = folded;
    if (held.empty()) {
      line.encoded_size = fold_zero_runs(record.subspan(sizeof(uint64_t)), kept.data() + folded);
    } else {
      std::memcpy(kept.data() + folded, held.data(), held.size());
      line.encoded_size = held.size();
    }
    folded += line.encoded_size;
    begin = ends_[i];
  }
  kept.resize(folded);
  // Room left over past an eighth is given back, but for room for the records of the next keys,
  // so that the first of them does not copy every record.
  if (kept.capacity() - kept.size() > kept.size() / 8 + (size_t{64} << 10)) {
    wire::move_into_room(kept, kept.size() + wire::list_spare_room(kept.size()) + (size_t{64} << 10),
                         kept.size());
  }
  memo.encoding = std::move(kept);
  memo.encoded_bytes = folded;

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
  memo.encoded = true;
  memo.answer_bytes = out_.size();
  if (form_ == Form::Whole) memo.version = next_answer_version();  // no delta caller holds it
  return out_.take();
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
