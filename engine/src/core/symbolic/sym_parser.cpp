/*
 * Turns symbolic text into a SymExpr by recursive descent: sum calls product, then power, unary
 * and primary, and primary goes back to sum for brackets and call arguments. The levels share one
 * SymParser, whose position only moves forward. After each successful level its depth field
 * describes the tree just returned, so a binary level must save it before reading the right
 * operand. Nesting limits the recursion while depth limits the tree, since a long chain of
 * operators deepens the tree without nesting. Number tokens become exact rationals where they can
 * be held, otherwise doubles or an error.
 */
#include "kiv/engine/core/symbolic/sym_parser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "kiv/engine/core/text/number_text.h"

namespace kiv {
namespace {

// Written exponents are applied exactly only while the value keeps within about a million digits.
constexpr int64_t kMaxExactDecimalDigits = 1000000;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
// Plain ASCII comparisons do not depend on the locale and are well defined for bytes above 0x7F,
// where char may be negative. The bytes of "π" are no letters here, so the grammar tests for that
// sign separately.
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_name_char(char c) {
  return is_letter(c) || is_digit(c) || c == '_';
}

void skip_space(SymParser& p) {
  while (p.pos < p.text.size() && is_space(p.text[p.pos])) ++p.pos;
}

bool at_end(const SymParser& p) {
  return p.pos >= p.text.size();
}
// Requires a character at `pos`: callers check at_end first or already know that one follows.
char peek(const SymParser& p) {
  return p.text[p.pos];
}

EvalError fail(std::string message) {
  return EvalError::message(std::move(message));
}
EvalError too_deep() {
  return fail("Expression is nested too deeply");
}

// Holds one level of nesting for as long as it lives.
class NestingGuard {
 public:
  // The level is counted before too_deep() is asked, so level 256 is still accepted and 257 is
  // refused. The destructor gives the level back on error returns too.
  explicit NestingGuard(SymParser& p) : p_(p) { ++p_.nesting; }
  ~NestingGuard() { --p_.nesting; }
  bool too_deep() const { return p_.nesting > kMaxSymbolicNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  SymParser& p_;
};

// The character that starts at `pos`, whole: one to four bytes of UTF-8.
std::string_view character_at(std::string_view text, size_t pos) {
  // The cast matters where char is signed: a lead byte such as 0xCF would compare as negative and
  // be taken for a single byte.
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 1;
  if (lead >= 0xF0)
    length = 4;
  else if (lead >= 0xE0)
    length = 3;
  else if (lead >= 0xC0)
    length = 2;
  // A sequence cut off by the end of the text is shortened to what is there.
  return text.substr(pos, std::min(length, text.size() - pos));
}

// Builds a binary node whose depth is one more than its deeper child.
Result<SymExpr> join(SymParser& p, SymKind kind, SymExpr left, size_t left_depth, SymExpr right) {
  // On entry p.depth belongs to the right operand. For "1+2+3" the leaves have depth 1, the first
  // sum max(1, 1) + 1 = 2 and the second max(2, 1) + 1 = 3.
  const size_t depth = std::max(left_depth, p.depth) + 1;
  if (depth > kMaxSymbolicTreeDepth) return too_deep();
  p.depth = depth;
  return SymExpr::binary(kind, std::move(left), std::move(right));
}

// Must run while p.depth still describes `arg`, before anything else is parsed.
Result<SymExpr> wrap(SymParser& p, SymKind kind, SymExpr arg) {
  if (p.depth + 1 > kMaxSymbolicTreeDepth) return too_deep();
  ++p.depth;
  return SymExpr::unary(kind, std::move(arg));
}

std::optional<mpz_class> parse_decimal_integer(std::string_view digits) {
  // Empty digits count as zero so that ".5" and "5." can be read; where an empty text is no
  // number, the caller has to refuse it.
  if (digits.empty()) return mpz_class(0);
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
  }
  // Nineteen digits always fit a machine word: most numbers written are read without GMP's parser.
  constexpr size_t kWordDigits = 19;
  // The largest such number, 10^19 - 1, is below 2^64, about 1.8·10^19, while twenty digits can
  // exceed it. The loop relies on an unsigned long of 64 bits.
  if (digits.size() <= kWordDigits) {
    unsigned long value = 0;
    for (char c : digits) value = value * 10 + static_cast<unsigned long>(c - '0');
    return mpz_class(value);
  }
  // The base is given because GMP's default detects it from the prefix and would read a leading
  // zero as octal.
  return mpz_class(std::string(digits), 10);
}

std::optional<int32_t> parse_exponent(std::string_view text) {
  // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text == "-") return std::nullopt;
  const size_t digits_from = text[0] == '-' ? 1 : 0;
  for (size_t i = digits_from; i < text.size(); ++i) {
    if (!is_digit(text[i])) return std::nullopt;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An exponent outside int32_t is reported by from_chars as an error and gives nothing here, not
  // a wrapped value.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The result grows with the exponent, so a written exponent must be bounded before it gets here.
mpz_class power_of_ten(uint64_t exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, exponent);
  return result;
}

// A number token: digits, one point, separators between digits, an exponent.
std::string read_number_token(SymParser& p) {
  std::string buffer;
  bool seen_point = false;
  while (!at_end(p)) {
    const char c = peek(p);
    const bool next_is_digit = p.pos + 1 < p.text.size() && is_digit(p.text[p.pos + 1]);
    if (is_digit(c)) {
      buffer += c;
      ++p.pos;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      buffer += c;
      ++p.pos;
    } else if ((c == ',' || c == '_') && next_is_digit) {
      // A separator is dropped only when a digit follows: "1,000" becomes "1000", while "1, 2"
      // ends the token at the comma.
      ++p.pos;
    } else if ((c == 'e' || c == 'E') && p.pos + 1 < p.text.size() &&
               (p.text[p.pos + 1] == '+' || p.text[p.pos + 1] == '-' || next_is_digit)) {
      // The "e" belongs to the number only before a digit or a sign. "2e3" is 2000 and "2e+1" is
      // 20, but "2exp(x)" ends the token after 2 and leaves a product with a call.
      buffer += c;
      ++p.pos;
      if (peek(p) == '+' || peek(p) == '-') {
        buffer += peek(p);
        ++p.pos;
      }
    } else {
      break;
    }
  }
  return buffer;
}

Result<SymExpr> parse_number(SymParser& p) {
  const size_t start = p.pos;
  const std::string buffer = read_number_token(p);
  p.depth = 1;
  // Has to be caught before parse_exact_decimal, which would read a lone point as 0 because either
  // side of the point may be empty.
  if (buffer == ".")
    return fail("Invalid number in symbolic expression at position " + std::to_string(start));
  // The buffer is not empty, since the primary level calls this only at a digit or a point.
  if (std::all_of(buffer.begin(), buffer.end(), is_digit)) {
    return SymExpr::rational(mpq_class(mpz_class(buffer, 10)));
  }
  // The order matters: the exact value is preferred, and a double is tried only for a token that
  // reading refuses. If that double is then 0 or infinite although the mantissa is not zero,
  // KIV_TRY returns the overflow error.
  if (auto exact = parse_exact_decimal(buffer)) return SymExpr::rational(std::move(*exact));
  if (auto value = parse_double(buffer)) {
    if (auto beyond = exact_decimal_beyond_double(buffer, *value)) {
      KIV_TRY(mpq_class exact, std::move(*beyond));
      return SymExpr::rational(std::move(exact));
    }
    return SymExpr::number(*value);
  }
  return fail("Invalid number in symbolic expression: '" + buffer + "'");
}

Result<SymExpr> parse_call(SymParser& p, const std::string& name) {
  // The guard lives until the call returns, so the level stays counted while the argument is
  // parsed.
  NestingGuard guard(p);
  if (guard.too_deep()) return too_deep();
  ++p.pos;  // "("
  KIV_TRY(SymExpr argument, parse_symbolic_sum(p));
  skip_space(p);
  if (at_end(p) || peek(p) != ')') return fail("Unclosed function call in symbolic expression");
  ++p.pos;
  static constexpr std::pair<std::string_view, SymKind> kFunctions[] = {
      {"sin", SymKind::Sin}, {"cos", SymKind::Cos}, {"tan", SymKind::Tan},
      {"exp", SymKind::Exp}, {"ln", SymKind::Ln},   {"sqrt", SymKind::Sqrt},
  };
  // The name is looked up only after the argument and its bracket are read, so an error inside the
  // argument is reported before an unknown function.
  for (const auto& [function_name, kind] : kFunctions) {
    if (name == function_name) return wrap(p, kind, std::move(argument));
  }
  return fail("Unknown symbolic function: " + name);
}

Result<SymExpr> parse_name(SymParser& p) {
  // A name runs as far as letters, digits and underscores go: "xy" and "x2" are single variables,
  // not products.
  const size_t start = p.pos;
  while (!at_end(p) && is_name_char(peek(p))) ++p.pos;
  std::string name(p.text.substr(start, p.pos - start));
  // Spaces may stand before the bracket, so "x (y)" is a call of "x" and fails as an unknown
  // function; it is not an implicit product.
  skip_space(p);
  if (!at_end(p) && peek(p) == '(') return parse_call(p, name);
  p.depth = 1;
  // "pi" and "e" stay the exact constants, the variables the evaluator and printers know as such.
  return SymExpr::var(std::move(name));
}

// "π", as the printers write the constant pi.
constexpr std::string_view kPiSign = "\u03c0";

// `pos` may equal the text's size, where substr is empty and the test is false; beyond that substr
// would throw.
bool at_pi_sign(const SymParser& p) {
  return p.text.substr(p.pos).starts_with(kPiSign);
}

Result<SymExpr> parse_pi_sign(SymParser& p) {
  p.pos += kPiSign.size();
  p.depth = 1;
  // The sign gets the name "pi", so both spellings build the same tree.
  return SymExpr::var("pi");
}

Result<SymExpr> parse_parenthesised(SymParser& p) {
  // Brackets add a level of nesting but no node, so p.depth remains that of the inner tree.
  NestingGuard guard(p);
  if (guard.too_deep()) return too_deep();
  ++p.pos;  // "("
  KIV_TRY(SymExpr inner, parse_symbolic_sum(p));
  skip_space(p);
  if (at_end(p) || peek(p) != ')') return fail("Unclosed parenthesis in symbolic expression");
  ++p.pos;
  return inner;
}

}  // namespace

Result<SymExpr> parse_symbolic(std::string_view text) {
  SymParser parser{text};
  KIV_TRY(SymExpr tree, parse_symbolic_sum(parser));
  skip_space(parser);
  // The grammar levels stop at a character they cannot use and leave it in place, so leftovers
  // such as the ")" in "x)" are found only here.
  if (!at_end(parser)) {
    return fail("Unexpected trailing token in symbolic expression: '" + std::string(text.substr(parser.pos)) +
                "'");
  }
  return tree;
}

Result<SymExpr> parse_symbolic_sum(SymParser& p) {
  KIV_TRY(SymExpr tree, parse_symbolic_product(p));
  while (true) {
    skip_space(p);
    if (at_end(p) || (peek(p) != '+' && peek(p) != '-')) return tree;
    const SymKind kind = peek(p) == '+' ? SymKind::Add : SymKind::Sub;
    ++p.pos;
    // Saved now because parsing the right operand overwrites p.depth.
    const size_t left_depth = p.depth;
    KIV_TRY(SymExpr right, parse_symbolic_product(p));
    // Joining onto the tree so far makes the operators group to the left: "a-b-c" is (a-b)-c.
    KIV_TRY(tree, join(p, kind, std::move(tree), left_depth, std::move(right)));
  }
}

Result<SymExpr> parse_symbolic_product(SymParser& p) {
  KIV_TRY(SymExpr tree, parse_symbolic_power(p));
  while (true) {
    skip_space(p);
    if (at_end(p)) return tree;
    const char c = peek(p);
    // An implicit product binds exactly like a written "*" and groups to the left, so "1/2x" is
    // (1/2)*x, not 1/(2x).
    SymKind kind = SymKind::Mul;
    if (c == '*' || c == '/') {
      kind = c == '*' ? SymKind::Mul : SymKind::Div;
      ++p.pos;
    } else if (!is_letter(c) && c != '(' && !at_pi_sign(p)) {
      return tree;  // an implicit product starts only with a letter, "π" or "("
    }
    const size_t left_depth = p.depth;
    KIV_TRY(SymExpr right, parse_symbolic_power(p));
    KIV_TRY(tree, join(p, kind, std::move(tree), left_depth, std::move(right)));
  }
}

Result<SymExpr> parse_symbolic_power(SymParser& p) {
  // The base comes from the unary level, so a sign binds tighter than "^": "-2^2" is read as
  // (-2)^2.
  KIV_TRY(SymExpr base, parse_symbolic_unary(p));
  skip_space(p);
  if (at_end(p) || peek(p) != '^') return base;
  ++p.pos;
  // Taken only once a "^" is seen, so an operand without an exponent uses up no nesting level.
  NestingGuard guard(p);
  if (guard.too_deep()) return too_deep();
  const size_t base_depth = p.depth;
  // Recursing into this same level groups powers to the right: "2^3^2" is 2^(3^2) = 2^9. It also
  // lets an exponent carry a sign, as in "2^-3".
  KIV_TRY(SymExpr exponent, parse_symbolic_power(p));
  return join(p, SymKind::Pow, std::move(base), base_depth, std::move(exponent));
}

Result<SymExpr> parse_symbolic_unary(SymParser& p) {
  // A run of "+" signs builds nothing, so it is skipped in a loop.
  while (true) {
    skip_space(p);
    if (at_end(p) || peek(p) != '+') break;
    ++p.pos;
  }
  if (at_end(p) || peek(p) != '-') return parse_symbolic_primary(p);
  ++p.pos;
  NestingGuard guard(p);
  if (guard.too_deep()) return too_deep();
  // Each minus sign recurses and adds its own Neg node, so "--x" becomes two of them; nothing is
  // cancelled here.
  KIV_TRY(SymExpr operand, parse_symbolic_unary(p));
  return wrap(p, SymKind::Neg, std::move(operand));
}

Result<SymExpr> parse_symbolic_primary(SymParser& p) {
  skip_space(p);
  if (at_end(p)) return fail("Unexpected end of symbolic expression");
  const char c = peek(p);
  if (c == '(') return parse_parenthesised(p);
  if (is_digit(c) || c == '.') return parse_number(p);
  if (is_letter(c) || c == '_') return parse_name(p);
  if (at_pi_sign(p)) return parse_pi_sign(p);
  return fail("Unexpected character in symbolic expression: '" + std::string(character_at(p.text, p.pos)) +
              "'");
}

std::optional<Result<mpq_class>> exact_decimal_beyond_double(std::string_view text, double value) {
  // A finite, nonzero double is accepted as a reading of the literal, so only 0 and non-finite
  // values go further.
  if (std::isfinite(value) && value != 0) return std::nullopt;
  const size_t e_at = text.find_first_of("eE");
  if (e_at == std::string_view::npos) return std::nullopt;
  // A mantissa of zeros is zero whatever the exponent.
  const std::string_view mantissa = text.substr(0, e_at);
  if (mantissa.find_first_of("123456789") == std::string_view::npos) return std::nullopt;
  if (std::optional<mpq_class> exact = parse_exact_decimal(text)) return Result<mpq_class>(std::move(*exact));
  // When the exact reading is refused too, an error is returned so that 0 or infinity does not
  // stand in for the number.
  return Result<mpq_class>(EvalError(EvalError::Overflow{}));
}

std::optional<mpq_class> parse_exact_decimal(std::string_view text) {
  const size_t e_at = text.find_first_of("eE");
  if (e_at != std::string_view::npos) {
    // The part before the first "e" holds no exponent, so this recursion goes only one level deep.
    auto mantissa = parse_exact_decimal(text.substr(0, e_at));
    const auto exponent = parse_exponent(text.substr(e_at + 1));
    if (!mantissa || !exponent) return std::nullopt;
    // Widened before the sign is changed, because the negative of the smallest int32_t does not
    // fit in an int32_t.
    const int64_t magnitude = *exponent < 0 ? -static_cast<int64_t>(*exponent) : *exponent;
    // e_at is the length of the mantissa text and so bounds its digits. "1e999999" gives 999999 +
    // 1 and just passes; "1e1000000" is one over. The check must come before the power of ten is
    // built.
    if (magnitude + static_cast<int64_t>(e_at) > kMaxExactDecimalDigits) return std::nullopt;
    const mpz_class scale = power_of_ten(static_cast<uint64_t>(magnitude));
    mpq_class value = *mantissa;
    if (*exponent >= 0) {
      value *= scale;
    } else {
      // For "2.5e-3" the mantissa is 5/2 and the scale 1000, giving 1/400.
      value /= scale;
    }
    return value;
  }
  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  const size_t point = body.find('.');
  std::optional<mpq_class> value;
  if (point != std::string_view::npos) {
    const auto whole = parse_decimal_integer(body.substr(0, point));
    const std::string_view fraction_digits = body.substr(point + 1);
    const auto fraction = parse_decimal_integer(fraction_digits);
    if (!whole || !fraction) return std::nullopt;
    const mpz_class scale = power_of_ten(fraction_digits.size());
    // Both sides of the point are put over one power of ten: "1.25" has whole 1, fraction 25 and
    // scale 100, so 125/100.
    value = mpq_class(*whole * scale + *fraction, scale);
    // The constructor does not reduce the fraction, and GMP's rational arithmetic and comparison
    // expect reduced operands; 125/100 becomes 5/4.
    value->canonicalize();
  } else {
    // Refuses "" and a bare sign, which parse_decimal_integer would read as 0.
    if (body.empty()) return std::nullopt;
    const auto whole = parse_decimal_integer(body);
    if (!whole) return std::nullopt;
    value = mpq_class(*whole);
  }
  // The sign is applied last so that it covers the fraction as well: "-1.5" is -(3/2), not -1 +
  // 1/2.
  if (negative) *value = -*value;
  return value;
}

}  // namespace kiv
