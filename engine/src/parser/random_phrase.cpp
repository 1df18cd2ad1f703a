/*
 * Turns a phrase such as "random integer between 1 and 6" into a call expression, here randint(1,
 * 6). An optional number word is read first and may switch the call to randint; the token after it
 * then picks the form: two bounds, an upper bound alone, or no bounds. Bounds become the call's
 * arguments in written order.
 */
#include <array>
#include <string_view>
#include <vector>

#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/literal_parsers.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// Words after "random" that ask for a whole number, in the sheet languages.
constexpr std::array<std::string_view, 7> kIntegerWords = {"int",      "integer", "entier", "entero",
                                                           "ganzzahl", "整数",    "целое"};
// Words after "random" that only say "number".
constexpr std::array<std::string_view, 9> kNumberWords = {"number", "nombre", "numero", "número", "数",
                                                          "数字",   "رقم",    "число",  "номер"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::string_view listed_word : words) {
    if (listed_word == word) return true;
  }
  return false;
}

// "random integer …" asks for a whole number; "random number …" changes nothing.
void read_number_word(Parser& p, bool& integer) {
  // The flag is only ever raised, so "number" after a randint keyword keeps the whole-number call.
  const auto* word = p.current().kind.get_if<TokenKind::Identifier>();
  if (!word) return;
  std::string lower = unicode_lower(word->name);
  if (listed(kIntegerWords, lower)) {
    integer = true;
    p.consume();
  } else if (listed(kNumberWords, lower)) {
    p.consume();
  }
}

// The call sits one level above its deepest bound: depths 2 and 3 give 4, and no bounds give 1.
Parsed random_call(bool integer, std::vector<Parsed> bounds) {
  std::vector<Expr> args;
  uint32_t depth = 0;
  for (Parsed& bound : bounds) {
    depth = std::max(depth, bound.depth);
    args.push_back(std::move(bound.expr()));
  }
  return Parsed{Expr::Call{integer ? "randint" : "random", std::move(args)}, depth + 1};
}

// "between 1 and 6", "from 1 to 6": two unary-level bounds around the separator.
ParseResult read_two_bounds(Parser& p, bool integer, KeywordCode separator, const char* missing) {
  p.consume();
  KIV_TRY(Parsed low, parse_unary(p));
  if (!match_keyword(p, separator)) return EvalError::syntax(missing);
  KIV_TRY(Parsed high, parse_unary(p));
  std::vector<Parsed> bounds;
  bounds.push_back(std::move(low));
  bounds.push_back(std::move(high));
  return random_call(integer, std::move(bounds));
}

}  // namespace

// The current token must be the keyword that starts the phrase, since it is consumed unchecked.
ParseResult parse_random_expr(Parser& p, bool integer) {
  // A bound can itself be a random phrase, so the recursion is counted against the nesting limit.
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  read_number_word(p, integer);
  if (is_keyword(p.current(), KeywordCode::Between)) {
    return read_two_bounds(p, integer, KeywordCode::And,
                           "Expected 'and' between bounds in random expression");
  }
  if (is_keyword(p.current(), KeywordCode::From)) {
    return read_two_bounds(p, integer, KeywordCode::To, "Expected 'to' between bounds in random expression");
  }
  // Both words are checked before either is consumed, so an "up" without "to" stays for the
  // caller.
  bool up_to = is_word(p.current(), "up") && is_keyword(p.peek(1), KeywordCode::To);
  if (up_to || is_keyword(p.current(), KeywordCode::To)) {
    if (up_to) p.consume();
    p.consume();
    KIV_TRY(Parsed high, parse_unary(p));
    std::vector<Parsed> bounds;
    bounds.push_back(std::move(high));
    return random_call(integer, std::move(bounds));
  }
  // With no bounds the argument list is empty: "random integer" becomes randint().
  return random_call(integer, {});
}

}  // namespace kiv
