#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// The expression grammar, from the loosest level to the tightest. Each level returns what it has
// read and leaves the rest of the line unread; the first error travels up unchanged.

// "then … over/until" recurrences, "when … otherwise", "? :", and equations with "=".
ParseResult parse_conditional(Parser& p);
// A value with its "when … otherwise" or "? :" condition, or a "then … over/until" recurrence, but
// no equation: the body of a function definition, so that "f(n) = 2 when n > 3 otherwise 7" is one
// piecewise body and "s(n) = 1 then prior * 2 over n" one recurrence.
ParseResult parse_guarded_value(Parser& p);
// "in"/"to" conversions, percent displays, percent changes and date ranges.
ParseResult parse_conversion(Parser& p);
// "A is B of what", "A is what % of B", "A as % of B".
ParseResult parse_percent_phrase(Parser& p);
// One operand with every binary operator after it.
ParseResult parse_operand(Parser& p);
// Binary operators of precedence `min` and above after `left`, with "of", "on", "off" and
// implicit multiplication.
ParseResult parse_binary(Parser& p, Parsed left, uint8_t min);
// The binding strength of "^" among the binary operators: parse_binary from it reads a power.
inline constexpr uint8_t kPowerPrecedence = 4;
// Prefix minus, plus, tilde and "not".
ParseResult parse_unary(Parser& p);

// The target word after "in" or "to": a unit, a currency, a base or a format word.
Result<std::string> parse_conversion_target(Parser& p);
// The target of the current word when it is a conversion by itself, where a language inflects the
// currency instead of writing "in" before it ("euroina": as euros); nothing for any other token and
// for a bound name of that spelling.
std::optional<std::string> conversion_word_target(const Parser& p);
// A unit word after "in" or "to": a word, or a keyword that also names a unit ("min").
std::optional<std::string> unit_word(const Token& token);
// A time-zone or city name of up to three words, consumed only when one is found.
std::optional<std::string> parse_zone_words(Parser& p);
// Where the zone of a clock time stands and no zone was read: a word converted with "in" or "to"
// ("3:45 pm Atlantis in London"), or a place of the time-zone database that the table lacks, at the
// end or before maths ("10:00 Cairo"), is meant as the time's zone: the unknown-city error, as read
// as UTC it would give a wrong time without a word. Nothing for anything else ("3pm meeting").
std::optional<EvalError> unknown_zone_after_time(const Parser& p);

}  // namespace kiv
