#include "kiv/engine/state/calls/sheet_message.h"

#include <span>
#include <utility>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/state/calls/line_records.h"

namespace kiv {
namespace {

// A little more than a plain line takes (its texts, about 50 bytes of other fields and one span of
// about 26 bytes a token), so that the message is rarely grown.
size_t fresh_line_bytes(const LineRecord& record, std::string_view raw) {
  return 64 + raw.size() + record.result.size() + 28 * record.tokens.size();
}

}  // namespace

std::vector<uint8_t> sheet_result_message(ResumedEvaluation&& resumed, DocumentMemo& memo) {
  DocumentEvaluation& evaluation = resumed.evaluation;
  // The lines evaluated anew have no encoding yet and their records come in order (their texts
  // and values are the memo's entries'), then the trailing blank record if there is one.
  size_t evaluated = 0;
  size_t bytes = 64;
  for (size_t i = 0; i < memo.lines.size(); ++i) {
    const MemoLine& line = memo.lines[i];
    bytes += line.encoded_size == 0 ? fresh_line_bytes(evaluation.lines[evaluated++], memo.entries[i].text)
                                    : line.encoded_size;
  }
  const bool trailing = evaluation.lines.size() > evaluated;
  if (trailing) bytes += fresh_line_bytes(evaluation.lines[evaluated], "");

  wire::WireWriter out(bytes);
  out.u8(static_cast<uint8_t>(wire::ResultStatus::Success));
  out.count(memo.lines.size() + (trailing ? 1 : 0));
  size_t next = 0;
  for (size_t i = 0; i < memo.lines.size(); ++i) {
    MemoLine& line = memo.lines[i];
    const size_t at = out.size();
    if (line.encoded_size == 0) {
      const LineEntry& entry = memo.entries[i];
      write_line_result(out, evaluation.lines[next++], entry.text, entry.value);
    } else {
      // A kept encoding may carry the index its line had before lines above were inserted or
      // deleted; the index is the record's first field.
      const auto kept = std::span<const uint8_t>(memo.encoding).subspan(line.encoded_at, line.encoded_size);
      wire::wire_write(out, uint64_t{i});
      out.append(kept.subspan(sizeof(uint64_t)));
    }
    line.encoded_at = at;
    line.encoded_size = out.size() - at;
  }
  if (trailing) {
    const LineRecord& record = evaluation.lines[evaluated];
    write_line_result(out, record, record.raw, record.value);
  }

  const DocumentMetrics& m = evaluation.metrics;
  wire::wire_write(out,
                   wire::DocumentMetricsDto{m.total_lines, m.calculated_lines, m.comment_lines, m.blank_lines,
                                            m.error_lines, m.eval_micros, m.memory_bytes});
  out.count(evaluation.variables.size());
  for (DocumentVariable& variable : evaluation.variables) {
    wire::wire_write(out, wire::VariableDto{std::move(variable.name), std::move(variable.text)});
  }
  // The memo keeps the message the lines' encodings are in (the kept ones were read from the one
  // it held), and the caller is handed a copy.
  memo.encoding = out.take_bytes();
  memo.encoded = true;
  return std::vector<uint8_t>(memo.encoding.begin(), memo.encoding.end());
}

}  // namespace kiv
