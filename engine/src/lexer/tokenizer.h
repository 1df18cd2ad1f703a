#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/token.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The tokens of one line of sheet text, always ending in one Eof token whose empty span sits at the
// end of the line. Words are keywords first (in every sheet language), then units of `units`, then
// `extra_unit_words` (compared without ASCII case; the custom exchange-rate names), then identifiers.
// The decimal point is always "." and "," is only ever a digit-grouping sign or punctuation,
// whatever the settings say. The only failure is InvalidNumber with the offending literal's text;
// everything else (stray characters, open quotes, unbalanced brackets) is left to the parser.
Result<std::vector<Token>> tokenize_line(std::string_view line, const UnitRegistry& units,
                                         std::span<const std::string> extra_unit_words = {});

// Gives a line's tokens back once nothing reads them: the next line tokenized on this thread is
// read into their list, which it need not allocate.
void give_back_tokens(std::vector<Token>&& tokens) noexcept;

}  // namespace kiv
