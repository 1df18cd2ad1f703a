#include <algorithm>
#include <cfloat>
#include <cmath>

#include "kiv/engine/core/math/amount_balls.h"
#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/units/compound_units.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/word_meaning.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/primary_parser.h"
#include "kiv/engine/parser/slash_words.h"
#include "kiv/engine/parser/token_ops.h"

// Number literals with what may follow them: a percent sign, a unit, the imaginary unit.

namespace kiv {

namespace {

// A number token as the forms below read it.
struct NumberLiteral {
  double value = 0;                // the float view
  std::string_view text;           // the digits of a Number token
  const mpz_class* big = nullptr;  // the integer of a BigNumber token
};

}  // namespace

namespace {

// Whether the token after a '%' starts the right operand of a remainder: a number, a bracket, a
// bound name (also one the tokenizer read as a unit word or the article), a constant, a call, or
// the previous value or a line. Anything else, prose included ("15% tip"), leaves a percentage.
bool remainder_operand_after_percent(const Parser& p) {
  const Token& after = p.peek(1);
  if (is_number_token(after) || is_punct(after, U'(') || is_bound_word(p, after)) return true;
  if (is_keyword(after, KeywordCode::Prev) || is_keyword(after, KeywordCode::Line)) return true;
  const auto* word = after.kind.get_if<TokenKind::Identifier>();
  if (!word || is_word(after, "on") || is_word(after, "off") || is_word(after, "mod")) return false;
  return spells_constant(word->name) || p.names_are_variables || (p.known_name && p.known_name(word->name)) ||
         is_punct(p.peek(2), U'(');
}

// A number or "(" after a number's '%' makes it a remainder. A '%' written against its number is
// a percentage before anything else, a signed number too ("100 + 10% -5" takes 5 off 110). Written
// apart, it is the remainder by a name that holds a value ("15 % x") or by a signed number behind
// it ("7 % -2"), which would otherwise leave a percentage and a plain number that cannot mix; a
// signed percentage after it keeps the difference of two percentages ("50 % -10%").
bool remainder_operand_after_number(const Parser& p) {
  const Token& after = p.peek(1);
  if (is_number_token(after) || is_punct(after, U'(')) return true;
  const Token* number = p.previous();
  if (number && number->end == p.current().start) return false;
  // Written apart, before a name that holds a value, it is the remainder too ("15 % x").
  if (remainder_operand_after_percent(p)) return true;
  const Token* operand = operand_behind_sign_after_percent(p);
  if (operand && is_number_token(*operand)) return !is_percent_word(p.peek(3));
  return operand && is_punct(*operand, U'(');
}

// A unit word that writes its own power ("m²", "cm^3"), which a second power would not extend.
bool has_unit_power(std::string_view unit) {
  return unit.find('^') != std::string_view::npos || unit.ends_with("\u00b2") || unit.ends_with("\u00b3");
}

}  // namespace

bool take_percent_sign(Parser& p, bool after_number) {
  if (is_operator(p.current(), U'%')) {
    const bool remainder =
        after_number ? remainder_operand_after_number(p) : remainder_operand_after_percent(p);
    if (remainder) return false;
    p.consume();
    return true;
  }
  return match_keyword(p, KeywordCode::Percent);
}

namespace {

SymExpr imaginary_coefficient(const NumberLiteral& number) {
  if (number.big) return SymExpr::rational(mpq_class(*number.big));
  if (std::optional<Value> exact = parse_number_literal(number.text)) {
    return SymExpr::rational(exact_to_rational(*exact));
  }
  // "1e-5i", "1e-320i": an e-notation literal is the exact decimal it writes, here as everywhere.
  if (std::optional<mpq_class> written = parse_exact_decimal(number.text)) return SymExpr::rational(*written);
  if (std::isfinite(number.value)) return SymExpr::rational(bigrat_from_double(number.value));
  return SymExpr::number(number.value);
}

// "3i", "2.5 j": the number times the imaginary unit.
Value imaginary_value(const NumberLiteral& number) {
  return Value(
      simplify_expr(SymExpr::binary(SymKind::Mul, imaginary_coefficient(number), SymExpr::var("i"))));
}

// "6.022e23", "1.5e-3", "123456789012345678e0": the exact decimal an e-notation literal of a finite
// float writes, whatever its length, so that "1e3 / 3" is 1000/3 as "1000 / 3" is.
std::optional<Value> exponent_literal(const NumberLiteral& number) {
  const size_t e = number.text.find_first_of("eE");
  if (e == std::string_view::npos || !std::isfinite(number.value) || number.value == 0) return std::nullopt;
  std::optional<mpq_class> exact = parse_exact_decimal(number.text);
  if (!exact) return std::nullopt;
  return exact_from_rational(std::move(*exact));
}

// A plain decimal is exact: an integer or a ratio. So is an e-notation literal, and one too small or
// too large for a float ("1e-700", "1e400"): that is its exact value, so that it is taken neither for
// zero nor for infinity, or the overflow error when even that is too large to hold. Radix literals
// stay floats, which the bitwise operators cut to the width setting.
ParseResult exact_leaf(const NumberLiteral& number) {
  if (number.big) return literal_leaf(Value::BigInteger(*number.big));
  std::optional<ExactDecimal> exact = read_exact_decimal(number.text);
  if (!exact) {
    if (auto beyond = exact_decimal_beyond_double(number.text, number.value)) {
      if (!beyond->ok()) return std::move(*beyond).error();
      return literal_leaf(exact_from_rational(std::move(beyond->value())));
    }
    if (std::optional<Value> written = exponent_literal(number)) return literal_leaf(std::move(*written));
    return literal_leaf(Value::Number{number.value});
  }
  return std::visit([](auto& payload) { return literal_leaf(std::move(payload)); }, *exact);
}

// "2i²", "3i^-1": a power written after the imaginary unit of a number is the unit's alone, as in
// "2x²": the number times that power of i (-2, not (2i)² = -4). The current token is the power's
// sign.
ParseResult imaginary_power(Parser& p, const NumberLiteral& number) {
  const char32_t sign = p.current().kind.as<TokenKind::Operator>().op;
  Parsed unit = literal_leaf(Value(SymExpr::var("i")));
  Parsed power;
  if (is_superscript_power(sign)) {
    power = take_superscript_power(p, std::move(unit));
  } else {
    KIV_TRY(power, parse_binary(p, std::move(unit), kPowerPrecedence));
  }
  KIV_TRY(Parsed amount, exact_leaf(number));
  uint32_t depth = depth_over({amount.depth, power.depth});
  return Parsed{Expr::Binary{BinaryOp::Mul, boxed(amount), boxed(power)}, depth};
}

bool is_power_sign(const Token& token) {
  const auto* sign = token.kind.get_if<TokenKind::Operator>();
  return sign && (sign->op == U'^' || is_superscript_power(sign->op));
}

// "i" or "j" after a number. Glued to it ("4i") it is the imaginary unit whatever is bound, as "5m"
// stays metres with m bound; written apart it reads a name bound in that spelling or given by the
// context (a parameter i), which the number multiplies as it would any name.
bool is_imaginary_unit(const Parser& p, const Token& token) {
  const auto* word = token.kind.get_if<TokenKind::Identifier>();
  if (!word || !is_imaginary_unit_name(word->name)) return false;
  const Token* number = p.previous();
  if (number && number->end == token.start) return true;
  return !p.known_name || !p.known_name(word->name);
}

// "7.3%": the exact number written, as a plain literal is; a float for a radix literal.
Value::Percentage written_percentage(const NumberLiteral& number) {
  if (number.big) return exact_percentage(mpq_class(*number.big));
  if (std::isfinite(number.value)) {
    if (std::optional<mpq_class> exact = parse_exact_decimal(number.text))
      return exact_percentage(std::move(*exact));
  }
  return Value::Percentage{number.value};
}

// Every form below starts with a '%', a keyword, a unit or a word: after any other token (an
// operator, a bracket, the end of the line) the number stands alone.
bool stands_alone_before(const Token& token) {
  if (const auto* sign = token.kind.get_if<TokenKind::Operator>()) return sign->op != U'%';
  return token.kind.is<TokenKind::Punctuation>() || token.kind.is<TokenKind::Eof>();
}

bool is_whole_literal(const Token& token) {
  if (!token.kind.is<TokenKind::Number>() || token.text.empty()) return false;
  return std::all_of(token.text.begin(), token.text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every whole number up to here is a double.
constexpr double kLargestWholeDouble = 9007199254740992.0;

// An amount whose double lacks the exact number it writes: held as a ball about that number, which
// rides beside it where the ball is wider than a point.
void held_as_ball(Value::Quantity& quantity, const mpq_class& exact) {
  quantity.amount = ball_of_rational(exact);
  quantity.exact = quantity.amount.inexact() ? Box<mpq_class>(exact) : nullptr;
}

// "3/4 cup", as recipes write it: two whole numbers joined by a "/" without blanks, right before a
// unit, are that fraction of the unit. `numerator` was just consumed; on any other text nothing is.
std::optional<Parsed> take_unit_fraction(Parser& p, const Token& numerator) {
  const Token& slash = p.current();
  const Token& denominator = p.peek(1);
  if (!is_operator(slash, U'/') || !is_whole_literal(numerator) || !is_whole_literal(denominator) ||
      slash.start != numerator.end || denominator.start != slash.end) {
    return std::nullopt;
  }
  const double below = denominator.kind.as<TokenKind::Number>().value;
  if (below == 0) return std::nullopt;
  const size_t before = p.pos;
  p.consume();
  p.consume();
  if (std::optional<std::string> unit = parse_unit_after_number(p)) {
    const double above = numerator.kind.as<TokenKind::Number>().value;
    Value::Quantity quantity{std::move(*unit), above / below};
    // A fraction with no end in decimal is a ball about itself, known exactly beside it.
    if (std::fabs(above) < kLargestWholeDouble && std::fabs(below) < kLargestWholeDouble) {
      const mpq_class exact{mpz_class(above), mpz_class(below)};
      if (!is_short_decimal(exact)) held_as_ball(quantity, exact);
    }
    return literal_leaf(Value(std::move(quantity)));
  }
  p.pos = before;
  return std::nullopt;
}

// A number written before its unit: the amount is a double, or past a double's range ("1e-400 km")
// the float that keeps the value the digits write.
// From here on floats show their fifteen digits, and a whole double is marked as one a step may
// have rounded (2^49 < 10^15).
constexpr double kLeastWholeShownAsFloat = 0x1p49;

bool is_whole_past_float_digits(double x) {
  return std::fabs(x) >= kLeastWholeShownAsFloat && std::trunc(x) == x;
}

// Whether a literal writes more significant digits than a double shows, so that its double may be
// no longer the decimal it writes ("0.30000000000000004 m").
bool writes_long_decimal(std::string_view text) {
  constexpr size_t kShownDigits = 15;
  if (text.size() <= kShownDigits) return false;
  size_t digits = 0;
  for (const char c : text.substr(0, text.find_first_of("eE"))) {
    if (c >= '0' && c <= '9' && (digits > 0 || c != '0')) ++digits;
  }
  return digits > kShownDigits;
}

Parsed amount_leaf(std::string unit, const NumberLiteral& number) {
  Value::Quantity quantity{std::move(unit), number.value};
  if (auto beyond = exact_decimal_beyond_double(number.text, number.value); beyond && beyond->ok()) {
    // A whole amount keeps every digit it writes where a ball holds them all ("1e400 m + 1 m" keeps
    // its 1); a fraction, or a whole one past that, stands as the float of the decimal it writes.
    const mpq_class& written = beyond->value();
    const Value::Number whole = written.get_den() == 1 ? ball_of_rational(written) : Value::Number{};
    quantity.amount = written.get_den() == 1 && !whole.inexact() ? whole : number_of_rational(written);
    if (quantity.amount.inexact()) quantity.exact = Box<mpq_class>(written);
  } else if ((std::fabs(number.value) >= kLargestWholeDouble || is_whole_past_float_digits(number.value)) &&
             std::isfinite(number.value)) {
    // An amount past 2^53 keeps the digits its double leaves out: 175954177335144268 km is not
    // 175954177335144256 km, and a whole one of any length is exact, sixteen digits too.
    std::optional<mpq_class> exact =
        number.big ? std::optional<mpq_class>(mpq_class(*number.big)) : parse_exact_decimal(number.text);
    if (exact) held_as_ball(quantity, *exact);
  } else if (!number.big && std::isfinite(number.value) &&
             (writes_long_decimal(number.text) || (number.value != 0 && std::fabs(number.value) < DBL_MIN))) {
    // A decimal of more digits than its double holds, or one below the doubles' full precision
    // (2e-320), is a ball about itself, as one typed alone is exact, so that a later step shows the
    // digits it wrote.
    std::optional<mpq_class> exact = parse_exact_decimal(number.text);
    if (exact && *exact != bigrat_from_double(number.value)) held_as_ball(quantity, *exact);
  }
  return literal_leaf(Value(std::move(quantity)));
}

// Everything after a consumed number token.
ParseResult number_forms(Parser& p, const NumberLiteral& number, const Token& token) {
  if (std::optional<Parsed> fraction = take_unit_fraction(p, token)) return std::move(*fraction);
  if (stands_alone_before(p.current())) return exact_leaf(number);
  if (take_percent_sign(p, true)) return literal_leaf(written_percentage(number));
  // A unit word is the number's unit unless read_word_after_number finds it a name ("f(s) = 3s").
  const bool unit_word = p.current().kind.is<TokenKind::Unit>() || is_min_written(p.current());
  const bool named = unit_word && read_word_after_number(p) == WordAfterNumber::Product;
  if (std::optional<std::string> unit = named ? std::nullopt : parse_unit_after_number(p)) {
    return amount_leaf(std::move(*unit), number);
  }
  if (std::optional<Parsed> quotient = take_slash_quotient(p)) {
    // "1 km/m", "9.81 m/s²", "2r/w": the number times the quotient of the word's parts.
    ParseResult amount = exact_leaf(number);
    if (!amount.ok()) return std::move(amount).error();
    uint32_t depth = depth_over({amount->depth, quotient->depth});
    return Parsed{Expr::Binary{BinaryOp::Mul, boxed(*amount), boxed(*quotient)}, depth};
  }
  if (is_imaginary_unit(p, p.current())) {
    p.consume();
    if (is_power_sign(p.current())) return imaginary_power(p, number);
    return literal_leaf(imaginary_value(number));
  }
  const auto* word = p.current().kind.get_if<TokenKind::Identifier>();
  const Token& after = p.peek(1);
  const bool converted = is_keyword(after, KeywordCode::In) || is_keyword(after, KeywordCode::To);
  if (word && converted && read_word_after_number(p) != WordAfterNumber::Product) {
    // "100 btc to usd": a word before a conversion is the amount's unit, unless it is a name that
    // multiplies the number ("5 x in m" with x bound).
    std::string unit = word->name;
    p.consume();
    return literal_leaf(Value::Quantity{std::move(unit), number.value});
  }
  return exact_leaf(number);
}

// "5 in" is five inches unless the "in" starts a conversion ("5 in cm").
bool in_reads_as_inch(const Token& after) {
  if (is_eof(after) || is_keyword(after, KeywordCode::In) || is_keyword(after, KeywordCode::To)) return true;
  if (after.kind.is<TokenKind::Operator>()) return !is_operator(after, U'%');
  return is_punct(after, U')') || is_punct(after, U',') || is_punct(after, U';');
}

}  // namespace

std::optional<std::string> parse_unit_after_number(Parser& p) {
  const Token& token = p.current();
  std::optional<std::string> unit;
  if (const auto* named = token.kind.get_if<TokenKind::Unit>()) {
    unit = named->name;
  } else if (const auto* currency = token.kind.get_if<TokenKind::Currency>()) {
    // "10 €" is ten euros; in "5 $10" the sign belongs to the amount after it.
    if (is_number_token(p.peek(1))) return std::nullopt;
    unit.emplace();
    append_utf8(*unit, currency->sign);
    // "20 €/h": a price per unit of the table, written against the sign.
    const Token& slash = p.peek(1);
    const auto* per = p.peek(2).kind.get_if<TokenKind::Unit>();
    if (is_operator(slash, U'/') && slash.start == token.end && per && p.peek(2).start == slash.end &&
        find_unit(engine_unit_registry(), per->name)) {
      *unit += "/" + per->name;
      p.consume();
      p.consume();
    }
  } else if (is_keyword(token, KeywordCode::In) && in_reads_as_inch(p.peek(1))) {
    unit = "in";
  } else if (is_min_written(token) && !is_punct(p.peek(1), U'(')) {
    unit = "min";
  }
  if (!unit) return unit;
  // "5 m^2", "9.81 m/s^2", "5 s^-1": a power written against the unit word is the unit's, as "²" is.
  const std::optional<GluedPower> power = glued_power(p, token);
  if (power && power->value != 0 && !token.kind.is<TokenKind::Currency>() && !has_unit_power(*unit)) {
    std::string powered = *unit + "^" + std::to_string(power->value);
    take_word_and_power(p, *power);
    take_units_after_power(p, powered);
    // "m^3/m/m" is m, as "m³/m/m" is: a word written again meets its first power.
    if (auto powers = read_unit_powers(engine_unit_registry(), powered)) {
      std::vector<UnitPower> gathered = gather_unit_powers(*powers);
      powered = unit_powers_text(gathered.empty() ? *powers : gathered);
    }
    return powered;
  }
  p.consume();
  return unit;
}

std::optional<Parsed> take_lone_number(Parser& p) {
  const Token& token = p.current();
  const auto* number = token.kind.get_if<TokenKind::Number>();
  if (!number) return std::nullopt;
  const Token& after = p.peek(1);
  if (!stands_alone_before(after) || !ends_postfix_forms(after)) return std::nullopt;
  NumberLiteral literal{number->value, token.text};
  const size_t before = p.pos;
  p.consume();
  if (std::optional<Parsed> fraction = take_unit_fraction(p, token)) return std::move(*fraction);
  ParseResult lone = exact_leaf(literal);
  if (lone.ok()) return std::move(lone).value();
  p.pos = before;  // read again as a number primary, which says why it cannot be held
  return std::nullopt;
}

ParseResult parse_number_primary(Parser& p) {
  const Token& token = p.current();
  NumberLiteral number{token.kind.as<TokenKind::Number>().value, token.text};
  p.consume();
  return number_forms(p, number, token);
}

ParseResult parse_big_number_primary(Parser& p) {
  const mpz_class& integer = p.current().kind.as<TokenKind::BigNumber>().value;
  NumberLiteral number{bigint_to_double(integer), {}, &integer};
  const Token& token = p.current();
  p.consume();
  return number_forms(p, number, token);
}

namespace {

// The amount after a currency sign or code, consumed: an amount as one written before its unit is.
std::optional<Parsed> take_currency_amount(Parser& p, std::string unit) {
  const Token& token = p.current();
  std::optional<NumberLiteral> number;
  if (const auto* plain = token.kind.get_if<TokenKind::Number>()) {
    number = NumberLiteral{plain->value, token.text};
  } else if (const auto* big = token.kind.get_if<TokenKind::BigNumber>()) {
    number = NumberLiteral{bigint_to_double(big->value), {}, &big->value};
  } else {
    return std::nullopt;
  }
  p.consume();
  return amount_leaf(std::move(unit), *number);
}

bool is_ascii_letter_word(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

bool is_number_token(const Token& token) {
  return token.kind.is<TokenKind::Number>() || token.kind.is<TokenKind::BigNumber>();
}

ParseResult parse_currency_primary(Parser& p) {
  std::string sign;
  append_utf8(sign, p.current().kind.as<TokenKind::Currency>().sign);
  p.consume();
  std::optional<Parsed> amount = take_currency_amount(p, sign);
  if (!amount) return EvalError::syntax("Expected number following currency symbol '" + sign + "'");
  return std::move(*amount);
}

std::optional<Parsed> take_prefixed_amount(Parser& p) {
  const Token& token = p.current();
  const auto* unit = token.kind.get_if<TokenKind::Unit>();
  if (unit == nullptr || !is_number_token(p.peek(1))) return std::nullopt;
  // A currency written before its amount as the table writes its sign ("C$10", "₿2") or its code
  // ("EUR 10"); a lower-case word before a number ("try 5") is no amount, nor is a bound name.
  const UnitDef* row = find_unit(engine_unit_registry(), unit->name);
  if (row == nullptr || row->category != UnitCategory::Currency) return std::nullopt;
  if (unit->name != row->symbol && is_ascii_letter_word(unit->name)) return std::nullopt;
  if (p.known_name && p.known_name(unit->name)) return std::nullopt;
  std::string name = unit->name;
  p.consume();
  return take_currency_amount(p, std::move(name));
}

}  // namespace kiv
