#include "kiv/engine/parser/expression_parser.h"

#include "kiv/engine/core/time/time_zones.h"
#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/primary_parser.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// "1 then x*2 over 5", "1 then x*2 until x > 100"; unfinished recurrences are no error.
ParseResult parse_recurrence(Parser& p, Parsed seed) {
  p.consume();
  if (p.at_end()) return leaf(Expr::IncompleteRecurrence{});
  KIV_TRY(Parsed step, parse_conditional(p));
  RecurrenceMode mode;
  if (match_keyword(p, KeywordCode::Over)) {
    mode = RecurrenceMode::over();
  } else if (match_keyword(p, KeywordCode::Until)) {
    mode = RecurrenceMode::until(10000);
  } else {
    return leaf(Expr::IncompleteRecurrence{});
  }
  if (p.at_end()) return leaf(Expr::IncompleteRecurrence{});
  KIV_TRY(Parsed limit, parse_conditional(p));
  uint32_t depth = depth_over({seed.depth, step.depth, limit.depth});
  return Parsed{Expr::Recurrence{boxed(seed), boxed(step), mode, boxed(limit)}, depth};
}

Parsed conditional(Parsed value, Parsed condition, Parsed otherwise) {
  uint32_t depth = depth_over({value.depth, condition.depth, otherwise.depth});
  return Parsed{Expr::Conditional{boxed(value), boxed(condition), boxed(otherwise)}, depth};
}

// "a when b otherwise c"; without "otherwise" the value is empty when the condition fails.
ParseResult parse_when(Parser& p, Parsed value) {
  p.consume();
  KIV_TRY(Parsed condition, parse_conditional(p));
  if (!match_keyword(p, KeywordCode::Otherwise)) {
    return conditional(std::move(value), std::move(condition), literal_leaf(Value()));
  }
  KIV_TRY(Parsed otherwise, parse_conditional(p));
  return conditional(std::move(value), std::move(condition), std::move(otherwise));
}

ParseResult parse_ternary(Parser& p, Parsed condition) {
  p.consume();
  KIV_TRY(Parsed then, parse_conditional(p));
  if (!match_punct(p, U':')) return EvalError::syntax("Expected ':' in ternary expression");
  KIV_TRY(Parsed otherwise, parse_conditional(p));
  return conditional(std::move(then), std::move(condition), std::move(otherwise));
}

// "==" as one token, or a single "=". A second "=" written apart starts no operand, so "2x = = 4"
// is a syntax error rather than an equation.
bool match_equals_sign(Parser& p) {
  if (is_operator_text(p.current(), "==")) {
    p.consume();
    return true;
  }
  return match_punct(p, U'=');
}

Parsed as_percent_of(Parsed part, Parsed whole) {
  uint32_t depth = depth_over({part.depth, whole.depth});
  return Parsed{Expr::AsPercentOf{boxed(part), boxed(whole)}, depth};
}

// "50 to 75 in %": nothing, and the right side dropped, when no "in"/"as" follows it.
std::optional<ParseResult> try_percent_change(Parser& p, Parsed& left) {
  p.consume();
  ParseResult right = parse_percent_phrase(p);
  if (!right) return right;
  if (!is_in_or_as(p.current())) return std::nullopt;
  p.consume();
  match_keyword(p, KeywordCode::A);
  if (!match_percent_sign(p)) match_keyword(p, KeywordCode::Percent);
  uint32_t depth = depth_over({left.depth, right->depth});
  return ParseResult(Parsed{Expr::PercentChange{boxed(left), boxed(*right)}, depth});
}

bool starts_date_range(const Token& token) {
  return token.kind.is<TokenKind::Date>() || is_keyword(token, KeywordCode::Today) ||
         is_keyword(token, KeywordCode::Now) || is_keyword(token, KeywordCode::Tomorrow) ||
         is_keyword(token, KeywordCode::Yesterday);
}

// "today to tomorrow in hours".
ParseResult parse_date_range(Parser& p, Parsed left) {
  p.consume();
  KIV_TRY(Parsed right, parse_unary(p));
  std::string unit = "days";
  if (match_keyword(p, KeywordCode::In) || match_keyword(p, KeywordCode::As)) {
    if (std::optional<std::string> word = unit_word(p.current())) {
      unit = std::move(*word);
      p.consume();
    }
  }
  uint32_t depth = depth_over({left.depth, right.depth});
  return Parsed{Expr::Between{std::move(unit), boxed(left), boxed(right)}, depth};
}

// The node of a conversion into `target`: a zone, a timestamp, a date, or any other format.
Expr conversion_node(Parsed& left, std::string target) {
  if (target == "timestamp") return Expr::Timestamp{boxed(left)};
  if (target == "date") return Expr::DateOf{boxed(left)};
  if (parse_time_zone(target)) return Expr::ConvertUnit{std::move(target), boxed(left)};
  return Expr::ConvertFormat{std::move(target), boxed(left)};
}

// The conversion of `left` into `target`; an arithmetic tail applies to the converted value.
ParseResult converted_with_tail(Parser& p, Parsed left, std::string target) {
  const uint32_t depth = left.depth + 1;
  Parsed converted{conversion_node(left, std::move(target)), depth};
  if (p.at_end()) return converted;
  return parse_binary(p, std::move(converted), 0);
}

// "5 km in m", "x to hex", "now in new york".
ParseResult parse_converted(Parser& p, Parsed left) {
  p.consume();
  // A zone or city of several words is taken whole before any single word is read as a target.
  std::optional<std::string> target = parse_zone_words(p);
  if (!target) {
    KIV_TRY(std::string word, parse_conversion_target(p));
    target = std::move(word);
  }
  return converted_with_tail(p, std::move(left), std::move(*target));
}

// "√16", "√(x + 1)": the square root of the operand after the sign.
ParseResult parse_root_sign(Parser& p) {
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  KIV_TRY(Parsed operand, parse_unary(p));
  return call_of("sqrt", std::move(operand));
}

}  // namespace

ParseResult parse_conditional(Parser& p) {
  DepthGuard guard = enter_chain(p);
  if (!guard.ok()) return chain_too_long();
  KIV_TRY(Parsed left, parse_conversion(p));
  if (p.at_end()) return left;
  const Token& token = p.current();
  if (is_keyword(token, KeywordCode::Then)) return parse_recurrence(p, std::move(left));
  if (is_keyword(token, KeywordCode::When)) return parse_when(p, std::move(left));
  if (is_punct(token, U'?')) return parse_ternary(p, std::move(left));
  if (!match_equals_sign(p)) return left;
  KIV_TRY(Parsed right, parse_conditional(p));
  uint32_t depth = depth_over({left.depth, right.depth});
  return Parsed{Expr::Equation{boxed(left), boxed(right)}, depth};
}

ParseResult parse_guarded_value(Parser& p) {
  DepthGuard guard = enter_chain(p);
  if (!guard.ok()) return chain_too_long();
  KIV_TRY(Parsed value, parse_conversion(p));
  if (p.at_end()) return value;
  if (is_keyword(p.current(), KeywordCode::Then)) return parse_recurrence(p, std::move(value));
  if (is_keyword(p.current(), KeywordCode::When)) return parse_when(p, std::move(value));
  if (is_punct(p.current(), U'?')) return parse_ternary(p, std::move(value));
  return value;
}

ParseResult parse_conversion(Parser& p) {
  KIV_TRY(Parsed left, parse_percent_phrase(p));
  while (!p.at_end()) {
    if (left.depth > kMaxTreeDepth) return chain_too_long();
    const Token& token = p.current();
    if (is_in_or_as(token) && is_percent_word(p.peek(1)) && !is_keyword(p.peek(2), KeywordCode::Of)) {
      p.consume();
      p.consume();
      left = as_percent_of(std::move(left), number_leaf(1.0));
      continue;
    }
    if (is_keyword(token, KeywordCode::To) && p.percent_display_after(p.pos)) {
      if (auto change = try_percent_change(p, left)) return std::move(*change);
    }
    if (is_keyword(p.current(), KeywordCode::To) && starts_date_range(p.peek(1))) {
      return parse_date_range(p, std::move(left));
    }
    if (std::optional<std::string> target = conversion_word_target(p)) {
      p.consume();
      KIV_TRY(left, converted_with_tail(p, std::move(left), std::move(*target)));
      continue;
    }
    if (!is_keyword(p.current(), KeywordCode::In) && !is_keyword(p.current(), KeywordCode::To)) break;
    KIV_TRY(left, parse_converted(p, std::move(left)));
  }
  return left;
}

ParseResult parse_operand(Parser& p) {
  KIV_TRY(Parsed operand, parse_unary(p));
  return parse_binary(p, std::move(operand), 0);
}

ParseResult parse_unary(Parser& p) {
  if (std::optional<Parsed> number = take_lone_number(p)) return std::move(*number);
  const Token& token = p.current();
  UnaryOp op;
  if (is_operator(token, kSquareRoot)) return parse_root_sign(p);
  if (is_keyword(token, KeywordCode::Not)) {
    if (is_punct(p.peek(1), U'(')) return parse_postfix(p);  // "not(x)" is a call
    op = UnaryOp::BitNot;
  } else if (is_operator(token, U'-')) {
    op = UnaryOp::Neg;
  } else if (is_operator(token, U'+')) {
    op = UnaryOp::Plus;
  } else if (is_operator(token, U'~')) {
    op = UnaryOp::BitNot;
  } else {
    return parse_postfix(p);
  }
  DepthGuard guard = enter_nesting(p);
  if (!guard.ok()) return nested_too_deeply();
  p.consume();
  const bool bracketed = is_punct(p.current(), U'(');
  KIV_TRY(Parsed operand, parse_unary(p));
  // The power binds first where its base is a name, a call or a bracket ("-x^2", "-sin(x)^2",
  // "-(x+1)^2" negate the power), and in algebra whatever the base; a literal keeps its sign
  // ("-2^2" is 4).
  const bool literal_base =
      !bracketed && !operand.expr().is<Expr::Identifier>() && !operand.expr().is<Expr::Call>();
  if (op == UnaryOp::Neg && (p.negation_below_powers || !literal_base) && is_operator(p.current(), U'^')) {
    KIV_TRY(operand, parse_binary(p, std::move(operand), kPowerPrecedence));
  }
  uint32_t depth = operand.depth + 1;
  return Parsed{Expr::Unary{op, boxed(operand)}, depth};
}

}  // namespace kiv
