#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/roll_state.h"

namespace kiv {

// The process-wide memory of each line's last dice roll and coin flip, keyed by (document id,
// 0-based line index), so that a line keeps its random results while its text stays the same.

// Puts the stored roll and coin of the line into the context when the stored text equals `raw`
// byte for byte; otherwise empties both.
void roll_cache_replay(std::string_view document_id, uint64_t line_index, std::string_view raw,
                       Evaluator& ev);

// Remembers the line's results (the roll of each dice term, in order) with its text, replacing an
// earlier entry.
void roll_cache_store(std::string_view document_id, uint64_t line_index, std::string_view raw,
                      std::vector<RollState> rolls, std::optional<bool> coin);

// One line of one sheet rolls anew...
void roll_cache_remove(std::string_view document_id, uint64_t line_index);
// ...every line of one sheet, answering whether it had any...
bool roll_cache_forget_document(std::string_view document_id);
// ...that line index in every sheet...
void forget_line_rolls(uint64_t line_index);
// ...or every line.
void clear_roll_entries();

// Raised by every removal above: records kept from before it may show a roll that is gone.
uint64_t roll_cache_generation();

}  // namespace kiv
