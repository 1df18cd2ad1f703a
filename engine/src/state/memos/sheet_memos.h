#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/evaluator/sheet/document_memo.h"

namespace kiv {

// The memos of the sheets evaluated last, by scope id, so that the next evaluation of a sheet
// evaluates only what may have changed. At most kKeptSheetMemos sheets keep one; the sheet
// evaluated longest ago loses its memo first.
inline constexpr size_t kKeptSheetMemos = 8;

// Takes the sheet's memo out (an empty one when it has none, or when it was kept under other
// settings writes): an evaluation of the same sheet that starts meanwhile evaluates from scratch.
// Memos forgotten since the last call are released here, on the evaluating thread, whose stack is
// deep enough for any tree they hold.
DocumentMemo take_sheet_memo(std::string_view scope_id, uint64_t settings_writes);
// Puts the memo back after a complete evaluation made under `settings_writes`.
void keep_sheet_memo(std::string_view scope_id, DocumentMemo memo, uint64_t settings_writes);
// The sheet evaluates from scratch next time.
void forget_sheet_memo(std::string_view scope_id);

}  // namespace kiv
