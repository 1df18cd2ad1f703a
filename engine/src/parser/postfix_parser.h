#pragma once

#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// An operand with its postfix forms: indexing "m[1, 2]", transposition "m'", factorial "5!" and
// field access "r.price", repeatable and applied left to right.
ParseResult parse_postfix(Parser& p);

// An operator that writes no postfix form, a mark other than '[' and '.', or the end of the line:
// no postfix form or filler word starts here (they start with '[', '.', a word, a keyword, a note
// or one of the signs of powers, transposition and factorial).
bool ends_postfix_forms(const Token& token);

// "x²", "2³": the operand to the power the superscript sign writes.
Parsed superscript_power(Parsed operand, char32_t sign);
// "x²", "2³²": the operand to the power that the run of "²" and "³" written against each other from
// the current token writes, read as the digits of one exponent ("2³²" is 2^32); the run is consumed.
Parsed take_superscript_power(Parser& p, Parsed operand);

// Whether a unit token after a bound name, a plot's letter or a bracket may scale it ("x km", "y
// m"): a word of one or two letters only as the table writes its unit's symbol or name, so that in
// "cost go" the "go" is no gigabyte.
bool unit_word_scales(const Token& unit);

// At a '%' before a sign written against the next token ("% -2"), that token; null elsewhere.
const Token* operand_behind_sign_after_percent(const Parser& p);

// A call of the built-in `name` with the one argument `operand`: "5!" is factorial(5).
Parsed call_of(const char* name, Parsed operand);

// The coin phrases, from the introducing "flip" or "coin": "flip a coin", "coin flip", "flip(heads)".
ParseResult parse_coin(Parser& p);

// The roll phrases, from the keyword Roll: "roll 6", "roll with advantage d20", "roll a d20".
ParseResult parse_roll(Parser& p);

}  // namespace kiv
