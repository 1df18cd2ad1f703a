#pragma once

#include <string_view>

#include "kiv/engine/lexer/keyword_code.h"

namespace kiv {

// The code of an operation word of any sheet language ("plus", "más", "плюс", "加" all give Plus),
// or KeywordCode::None. The word is lower-cased with full Unicode case mapping and then matched
// exactly: nothing is trimmed and no prefix counts.
KeywordCode normalize_keyword(std::string_view word);

}  // namespace kiv
