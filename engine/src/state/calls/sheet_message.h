#pragma once

#include <cstdint>
#include <vector>

#include "kiv/engine/evaluator/document_memo.h"

namespace kiv {

// The result message of a sheet evaluation resumed from the sheet's memo: the status byte, the
// line results, the counters and the variables, exactly as the whole result record would be
// encoded. The lines the evaluation kept are copied from their encodings in the memo; the others
// are encoded once and their encodings kept in the memo for the next evaluation.
std::vector<uint8_t> sheet_result_message(ResumedEvaluation&& resumed, DocumentMemo& memo);

}  // namespace kiv
