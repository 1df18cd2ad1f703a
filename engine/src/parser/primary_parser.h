#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// One operand: a literal, a name, a call, a line reference, a value keyword or phrase, a group, a
// record or matrix, a date, a clock time, a text or a dice literal.
ParseResult parse_primary(Parser& p);

// The argument list of a call, from its '('.
ParseResult parse_call_args(Parser& p, std::string name);

// "15%", "15 percent" after a value: the percent sign or word, consumed. After a name or a bracket
// a '%' before an operand (a number, a '(', a bound name, a constant, a call) is the remainder and
// stays ("p % q"); after a number literal only a number or a '(' makes it one ("15 % 4"), and
// "10% discount" is a percentage whatever is bound.
bool take_percent_sign(Parser& p, bool after_number = false);

// The unit after a number ("5 km", "5 in", "5 min"), consumed only when one is found.
std::optional<std::string> parse_unit_after_number(Parser& p);

// A number token that nothing after it extends, as parse_postfix would read it: no percent sign,
// unit, imaginary unit, postfix form or filler word follows it. Its literal, consumed; nothing,
// with nothing consumed, for any other token. Most operands are such numbers.
std::optional<Parsed> take_lone_number(Parser& p);

// Whether a call of this name reads its arguments as algebra in free names ("diff", "solve",
// "integral", …), case-blind.
bool reads_algebra(std::string_view name);

// A Number or BigNumber token.
bool is_number_token(const Token& token);

// A currency written before its amount as a word ("EUR 10", "C$10"): the amount, consumed; nothing,
// with nothing consumed, otherwise.
std::optional<Parsed> take_prefixed_amount(Parser& p);

// The parts of parse_primary, one per kind of token.
ParseResult parse_number_primary(Parser& p);
ParseResult parse_big_number_primary(Parser& p);
ParseResult parse_currency_primary(Parser& p);
ParseResult parse_identifier_primary(Parser& p);
ParseResult parse_keyword_primary(Parser& p);
// A date, with the clock time and the zone that may follow it.
ParseResult parse_date_primary(Parser& p);
// "9:30", "3pm tokyo": a clock time in the zone named after it, else in UTC. A word in the zone's
// place that names no zone, before "in" or "to", is the unknown-city error.
ParseResult parse_time_primary(Parser& p);

// "Unexpected token in expression: '…'" for the current token.
EvalError unexpected_token(const Parser& p);

}  // namespace kiv
