#pragma once

#include <cstdint>
#include <optional>

#include "kiv/engine/lexer/token.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// Each match consumes the current token and answers true when it is the one asked for; otherwise
// it consumes nothing.
bool match_keyword(Parser& p, KeywordCode code);
bool match_percent_sign(Parser& p);
bool match_punct(Parser& p, char32_t mark);

// A deep copy of a token: text, kind with its payload, positions.
Token clone_token(const Token& token);

// A whole count written after a word ("total 3", "line 7"): a Number above 0 without fraction
// (saturated to 64 bits) or a BigNumber that fits in 64 bits, consumed; nothing otherwise.
std::optional<uint64_t> take_whole_number(Parser& p);

// Looks at the token after the current one: ':' gives `colon`, '=' gives 1, anything else 0.
uint8_t peek_binding_sign(const Parser& p, uint8_t colon);

// Whether a token can start an operand; decides whether "on", "off", "mod" and '%' are operators.
bool can_start_operand(const Token& token);

// Tokens that are maths, not prose: numbers (dates, clock times and dice among them), currency signs,
// unit words, operator signs and brackets.
bool is_maths_token(const Token& token);

// The keyword min written as the three letters of the minute ("5 min"), not as a call ("min(2, 3)")
// nor in another language's word.
bool is_min_written(const Token& token);

// A BigNumber's value when it fits in 64 bits.
std::optional<uint64_t> big_count(const mpz_class& value);

// A Number token's value as a count: truncated toward zero, negative and NaN as 0, saturated.
uint64_t saturating_count(double value);

}  // namespace kiv
