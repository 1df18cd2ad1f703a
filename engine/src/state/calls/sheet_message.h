#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_writer.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"

namespace kiv {

// The result message of a sheet evaluation resumed from the sheet's memo: the status byte, then
// either the whole result record (the line results, the counters and the variables, exactly as the
// whole record would be encoded) or the delta of the caller's version: only the lines whose records
// differ from those of the version the caller holds. The evaluation hands it each line in order as
// it settles it: a line evaluated anew is encoded there and then (records encoded after the whole
// sheet were read back from memory that the later lines had pushed out of the processor's cache), a
// kept line is unfolded from its encoding in the memo, or, in a delta, left out. The memo keeps every
// line's encoding for the next evaluation, folded (zero_runs.h) and without its line index: the
// memo of a long sheet is held as long as the sheet is open.
class SheetMessage final : public LineSink {
 public:
  // The whole result record. `expected_bytes`: about what the lines will take (the last message's
  // size does well).
  explicit SheetMessage(size_t expected_bytes);
  // About how long the answer to `text` will be: a little longer than the memo's last one, or for a
  // sheet the memo holds no answer of, as long as the text's lines take (each token takes a few
  // dozen bytes).
  static size_t expected_bytes(const DocumentMemo& memo, std::string_view text);
  // A delta record (DocumentEvaluationDeltaDto) for a caller that holds the answer of version
  // `known_version` (0: none): only the lines that differ when `memo` made that answer and the
  // evaluation goes on from it, otherwise every line. `memo` is the one the evaluation goes on from.
  // `optional`: the reply is declared as an optional delta record, so a presence byte precedes it.
  // `expected_bytes`: about how long the whole answer will be (by default the memo's last one).
  SheetMessage(DocumentMemo& memo, uint64_t known_version, bool optional = false,
               std::optional<size_t> expected_bytes = std::nullopt);

  void begin(const std::optional<LineShift>& shift) override;
  void fresh(const LineRecord& record, const LineEntry& entry, std::span<const uint8_t> before) override;
  void kept(size_t index, std::span<const uint8_t> encoding) override;
  bool takes_kept() const override { return form_ != Form::DeltaOfChanged; }

  // The lines evaluated anew so far.
  size_t fresh_count() const { return fresh_count_; }
  // The whole message, once the evaluation handed on every line; the memo takes the lines'
  // encodings and the answer's version.
  std::vector<uint8_t> finish(ResumedEvaluation&& resumed, DocumentMemo& memo) &&;

 private:
  enum class Form : uint8_t { Whole, DeltaOfEvery, DeltaOfChanged };

  void fresh_of_changed(const LineRecord& record, const LineEntry& entry, std::span<const uint8_t> before);
  std::vector<uint8_t> finish_changed(ResumedEvaluation&& resumed, DocumentMemo& memo) &&;
  void write_tail(const DocumentEvaluation& evaluation, const HeldVariables& variables,
                  const std::optional<VariableChanges>& changes);

  Form form_ = Form::Whole;
  DocumentMemo* memo_ = nullptr;  // delta forms: the memo the lines' encodings are kept in
  uint64_t known_version_ = 0;
  bool holds_version_ = false;  // the memo made the answer the caller holds
  wire::WireWriter out_;
  size_t header_at_ = 0;      // a delta's six numbers before its lines
  size_t count_at_ = 0;       // where the count of line results goes
  size_t lines_start_ = 0;    // where the first line's encoding starts
  std::vector<size_t> ends_;  // where each line's encoding ends, from `lines_start_`
  // Each line's record as the memo keeps it, where the line was kept (empty: evaluated anew): the
  // memo keeps it again as it is, instead of folding it anew.
  std::vector<std::span<const uint8_t>> kept_records_;
  LineShift shift_;
  size_t fresh_count_ = 0;
  size_t sent_ = 0;  // lines in a delta of the changed lines
};

}  // namespace kiv
