#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// The keywords that stand for a value of their own: the aggregates (total, sum, avg, average,
// grand total, min, max, median, count) and the previous line's value (prev, ans, last). Each, in
// whatever spelling, may be bound as a name or a parameter, and is then that binding.
bool is_value_keyword(const Token& token);

// The mark that closes a postfix form: "]" of an index or a list, "!" of a factorial, "²" or "³".
bool closes_postfix_form(const Token& token);

// "line7", "L12": a reference to another line by its number, counted from 1, from the word
// lower-cased; nothing for any other word.
std::optional<uint64_t> line_reference(std::string_view lower);

// A BigNumber's value when it fits in 64 bits.
std::optional<uint64_t> big_count(const mpz_class& value);

// A Number token's value as a count: truncated toward zero, negative and NaN as 0, saturated.
uint64_t saturating_count(double value);

}  // namespace kiv
