#include "kiv/engine/state/calls/sheet_message.h"

#include <utility>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/state/calls/line_records.h"

namespace kiv {

SheetMessage::SheetMessage(size_t expected_bytes) : out_(expected_bytes + 128) {
  out_.u8(static_cast<uint8_t>(wire::ResultStatus::Success));
  count_at_ = out_.size();
  out_.count(0);  // set by finish
  lines_start_ = out_.size();
}

namespace {

// Whether a kept encoding still carries `index`: the record's first field, little-endian.
bool carries_index(std::span<const uint8_t> encoding, uint64_t index) {
  for (size_t i = 0; i < sizeof(uint64_t); ++i) {
    if (encoding[i] != static_cast<uint8_t>(index >> (8 * i))) return false;
  }
  return true;
}

}  // namespace

void SheetMessage::fresh(const LineRecord& record, const LineEntry& entry) {
  flush_kept();
  write_line_result(out_, record, entry.text, entry.value);
  ends_.push_back(out_.size() - lines_start_);
  ++fresh_count_;
}

void SheetMessage::kept(size_t index, std::span<const uint8_t> encoding) {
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

std::vector<uint8_t> SheetMessage::finish(ResumedEvaluation&& resumed, DocumentMemo& memo) && {
  flush_kept();
  if (ends_.size() != memo.lines.size()) throw EnginePanic("a line of the sheet was not encoded");
  size_t begin = 0;
  for (size_t i = 0; i < memo.lines.size(); ++i) {
    memo.lines[i].encoded_at = lines_start_ + begin;
    memo.lines[i].encoded_size = ends_[i] - begin;
    begin = ends_[i];
  }

  // The evaluation's records hold at most the trailing blank record: the sink took every other.
  DocumentEvaluation& evaluation = resumed.evaluation;
  for (const LineRecord& record : evaluation.lines) write_line_result(out_, record, record.raw, record.value);
  out_.count_at(count_at_, memo.lines.size() + evaluation.lines.size());

  const DocumentMetrics& m = evaluation.metrics;
  wire::wire_write(out_,
                   wire::DocumentMetricsDto{m.total_lines, m.calculated_lines, m.comment_lines, m.blank_lines,
                                            m.error_lines, m.eval_micros, m.memory_bytes});
  out_.count(evaluation.variables.size());
  for (DocumentVariable& variable : evaluation.variables) {
    wire::wire_write(out_, wire::VariableDto{std::move(variable.name), std::move(variable.text)});
  }
  // The memo keeps the message the lines' encodings are in (the kept ones were read from the one
  // it held), and the caller is handed a copy.
  memo.encoding = out_.take_bytes();
  memo.encoded = true;
  return std::vector<uint8_t>(memo.encoding.begin(), memo.encoding.end());
}

}  // namespace kiv
