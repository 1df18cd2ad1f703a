#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kiv/codec/wire_writer.h"
#include "kiv/engine/evaluator/sheet/document_memo.h"

namespace kiv {

// The result message of a sheet evaluation resumed from the sheet's memo: the status byte, the
// line results, the counters and the variables, exactly as the whole result record would be
// encoded. The evaluation hands it each line in order as it settles it: a line evaluated anew is
// encoded there and then (records encoded after the whole sheet were read back from memory that
// the later lines had pushed out of the processor's cache), a kept line is copied from its
// encoding in the memo. The memo keeps every line's encoding for the next evaluation.
class SheetMessage final : public LineSink {
 public:
  // `expected_bytes`: about what the lines will take (the last message's size does well).
  explicit SheetMessage(size_t expected_bytes);

  void fresh(const LineRecord& record, const LineEntry& entry) override;
  void kept(size_t index, std::span<const uint8_t> encoding) override;

  // The lines evaluated anew so far.
  size_t fresh_count() const { return fresh_count_; }
  // The whole message, once the evaluation handed on every line; the memo takes the lines'
  // encodings.
  std::vector<uint8_t> finish(ResumedEvaluation&& resumed, DocumentMemo& memo) &&;

 private:
  void flush_kept();

  wire::WireWriter out_;
  std::span<const uint8_t> kept_;  // kept encodings not yet copied, one after another in the memo
  size_t count_at_ = 0;            // where the count of line results goes
  size_t lines_start_ = 0;         // where the first line's encoding starts
  std::vector<size_t> ends_;       // where each line's encoding ends, from `lines_start_`
  size_t fresh_count_ = 0;
};

}  // namespace kiv
