#pragma once

#include <string_view>

#include "kiv/engine/lexer/keyword_code.h"

namespace kiv {

// The code of an operation word of any sheet language ("plus", "más", "плюс", "加" all give Plus),
// or KeywordCode::None. The word is lower-cased with full Unicode case mapping and then matched
// exactly: nothing is trimmed and no prefix counts.
KeywordCode normalize_keyword(std::string_view word);
// The same for a word that is lower-cased already, as the tokenizer has it.
KeywordCode keyword_of_lowered(std::string_view lowered);

}  // namespace kiv
