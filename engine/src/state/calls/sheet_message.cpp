#include "kiv/engine/state/calls/sheet_message.h"

#include <algorithm>
#include <span>
#include <utility>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/state/calls/line_records.h"

namespace kiv {
namespace {

// About what a plain line takes (its texts and one span a token): one allocation in most cases
// rather than one each time the buffer doubles.
std::vector<uint8_t> encoded_line(LineRecord&& record) {
  wire::LineResultDto line = line_result_to_dto(std::move(record));
  wire::WireWriter out(64 + line.raw.size() + line.result.size() + 32 * line.highlights.size());
  wire::wire_write(out, line);
  return out.take();
}

// The index is the record's first field.
void set_line_index(std::vector<uint8_t>& encoded, uint64_t index) {
  wire::WireWriter field(8);
  wire::wire_write(field, index);
  std::copy(field.bytes().begin(), field.bytes().end(), encoded.begin());
}

void append(std::vector<uint8_t>& message, std::span<const uint8_t> bytes) {
  message.insert(message.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> sheet_result_message(ResumedEvaluation&& resumed, DocumentMemo& memo) {
  DocumentEvaluation& evaluation = resumed.evaluation;
  // The lines evaluated anew have no encoding yet and their records come in order; a kept
  // encoding may carry the index its line had before lines above were inserted or deleted.
  size_t next = 0;
  for (size_t i = 0; i < memo.lines.size(); ++i) {
    std::vector<uint8_t>& encoded = memo.lines[i].encoded;
    if (encoded.empty()) {
      encoded = encoded_line(std::move(evaluation.lines[next++]));
    } else {
      set_line_index(encoded, i);
    }
  }
  memo.encoded = true;
  const size_t evaluated = next;
  std::vector<uint8_t> trailing;
  if (evaluation.lines.size() > evaluated) trailing = encoded_line(std::move(evaluation.lines[evaluated]));

  size_t line_bytes = trailing.size();
  for (const MemoLine& line : memo.lines) line_bytes += line.encoded.size();
  wire::WireWriter head(5);
  head.u8(static_cast<uint8_t>(wire::ResultStatus::Success));
  head.count(memo.lines.size() + (trailing.empty() ? 0 : 1));

  wire::WireWriter tail;
  const DocumentMetrics& m = evaluation.metrics;
  wire::wire_write(tail,
                   wire::DocumentMetricsDto{m.total_lines, m.calculated_lines, m.comment_lines, m.blank_lines,
                                            m.error_lines, m.eval_micros, m.memory_bytes});
  tail.count(evaluation.variables.size());
  for (DocumentVariable& variable : evaluation.variables) {
    wire::wire_write(tail, wire::VariableDto{std::move(variable.name), std::move(variable.text)});
  }

  std::vector<uint8_t> message;
  message.reserve(head.bytes().size() + line_bytes + tail.bytes().size());
  append(message, head.bytes());
  for (const MemoLine& line : memo.lines) append(message, line.encoded);
  append(message, trailing);
  append(message, tail.bytes());
  return message;
}

}  // namespace kiv
