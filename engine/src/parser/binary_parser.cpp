#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/parser/binary_operators.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/slash_words.h"
#include "kiv/engine/parser/token_ops.h"

// Level 4 of the grammar: binary operators by precedence climbing.

namespace kiv {

namespace {

// Operators read between two looks at the cancel mark: a superseded evaluation stops reading a
// chain of a hundred thousand terms.
constexpr size_t kCancelLookOperators = 1024;

struct FoundOperator {
  BinaryOperator op;
  bool implicit = false;  // a multiplication that no token spells
};

// Implicit multiplication: "2(3+4)", "(a)(b)", "2pi", "2√3", and "3x" when x is a known name, also
// where the tokenizer read the name as a unit word or the article ("3a" with a bound a), and a call
// of a function whose name is a unit word ("4 f(3)").
std::optional<FoundOperator> implicit_product(const Parser& p, uint8_t min) {
  if (min >= 4) return std::nullopt;
  const Token& token = p.current();
  const auto* word = token.kind.get_if<TokenKind::Identifier>();
  // "x m²" with m bound multiplies by m squared: the name is the one before the power.
  std::string_view name = powered_unit_name(token);
  if (name.empty() || holds_value(p, token.text)) name = token.text;
  // A unit word with slashes away from a number divides its parts when one is bound ("q km/h").
  const bool bound_quotient =
      token.kind.is<TokenKind::Unit>() && !follows_number(p) && bound_slash_word(p, token.text);
  if (is_punct(token, U'(') || is_operator(token, kSquareRoot) ||
      (word && implicit_product_follows(p, word->name)) ||
      (bound_quotient && implicit_product_follows(p, token.text)) ||
      ((is_bound_word(p, token) || calls_known_function(p)) && implicit_product_follows(p, name))) {
    return FoundOperator{BinaryOperator{BinaryOp::Mul, 3, true}, true};
  }
  return std::nullopt;
}

std::optional<FoundOperator> operator_at(const Parser& p, uint8_t min) {
  std::optional<BinaryOperator> op = binary_operator_of(p.current());
  // '%' and "mod" are the remainder only before something that can start an operand.
  if (op && op->op == BinaryOp::Mod && !starts_operand(p, p.peek(1))) op.reset();
  if (op) return FoundOperator{*op};
  return implicit_product(p, min);
}

// The right side of "of", "on" and "off": one operand with its postfix forms, raised to a power
// when one follows ("20% of 10^2" is 20% of 100). Every other operator applies to the phrase.
ParseResult parse_percent_base(Parser& p) {
  KIV_TRY(Parsed base, parse_unary(p));
  if (!is_operator(p.current(), U'^')) return base;
  return parse_binary(p, std::move(base), kPowerPrecedence);
}

Parsed percent_of(Parsed percent, Parsed base) {
  uint32_t depth = depth_over({percent.depth, base.depth});
  return Parsed{Expr::PercentOf{boxed(percent), boxed(base)}, depth};
}

// "15% off 80" is 80 - 15% of 80; "5% on 200" is 200 + 5% of 200.
Parsed percent_on_off(BinaryOp op, Parsed left, Parsed base) {
  Parsed copy{base.expr(), base.depth};
  Parsed share = percent_of(std::move(left), std::move(base));
  uint32_t depth = depth_over({copy.depth, share.depth});
  return Parsed{Expr::Binary{op, boxed(copy), boxed(share)}, depth};
}

// A number written with a vulgar fraction ("½", "1¾"): before "of" it is that fraction of the base.
bool written_as_vulgar_fraction(const Token* token) {
  if (!token || !token->kind.is<TokenKind::Number>()) return false;
  for (char32_t c : decode_utf8(token->text)) {
    if (vulgar_fraction(c)) return true;
  }
  return false;
}

// "of", "on" and "off", which bind tighter than every operator. Nothing when none stands here.
std::optional<ParseResult> try_percent_word(Parser& p, Parsed& left) {
  const Token& token = p.current();
  if (is_keyword(token, KeywordCode::Of)) {
    const bool fraction = written_as_vulgar_fraction(p.previous());
    p.consume();
    KIV_TRY(Parsed base, parse_percent_base(p));
    if (fraction) {  // "½ of 10" is 5
      uint32_t depth = depth_over({left.depth, base.depth});
      return ParseResult(Parsed{Expr::Binary{BinaryOp::Mul, boxed(left), boxed(base)}, depth});
    }
    return ParseResult(percent_of(std::move(left), std::move(base)));
  }
  if (!token.kind.is<TokenKind::Identifier>()) return std::nullopt;
  bool on = is_word(token, "on");
  if ((!on && !is_word(token, "off")) || !starts_operand(p, p.peek(1))) return std::nullopt;
  p.consume();
  KIV_TRY(Parsed base, parse_percent_base(p));
  return ParseResult(percent_on_off(on ? BinaryOp::Add : BinaryOp::Sub, std::move(left), std::move(base)));
}

// Whether parse_binary(p, operand, min) would give the operand back as it is, having read nothing:
// the line ends, or an operator that binds looser than `min` follows (a token that spells an
// operator is no "of", "on" or "off"). A level it would refuse as too deep is left to it.
bool operand_complete(const Parser& p, const Parsed& operand, uint8_t min) {
  if (operand.depth > kMaxTreeDepth || p.chain >= kMaxTreeDepth) return false;
  if (p.at_end()) return true;
  std::optional<BinaryOperator> op = binary_operator_of(p.current());
  return op && op->precedence < min;
}

void consume_operator(Parser& p, const FoundOperator& found) {
  if (found.implicit) return;
  bool divided =
      is_keyword(p.current(), KeywordCode::Divided) || is_keyword(p.current(), KeywordCode::Divide);
  p.consume();
  if (divided && is_word(p.current(), "by")) p.consume();  // "3 divided by 4"
}

}  // namespace

ParseResult parse_binary(Parser& p, Parsed left, uint8_t min) {
  DepthGuard guard = enter_chain(p);
  if (!guard.ok()) return chain_too_long();
  for (size_t read = 1; !p.at_end(); ++read) {
    if (left.depth > kMaxTreeDepth) return chain_too_long();
    if (read % kCancelLookOperators == 0 && evaluation_cancelled()) return cancelled_error();
    if (min <= 4) {
      if (auto phrase = try_percent_word(p, left)) {
        KIV_TRY(left, std::move(*phrase));
        continue;
      }
    }
    std::optional<FoundOperator> found = operator_at(p, min);
    if (!found || found->op.precedence < min) return left;
    consume_operator(p, *found);
    if (found->op.op == BinaryOp::Div) {
      // "6/r/w" divides by each part in turn, as if the word's slashes were written apart.
      if (std::optional<std::vector<SlashPart>> parts = take_slash_parts(p)) {
        for (SlashPart& part : *parts) {
          Parsed divisor = slash_part_leaf(std::move(part));
          uint32_t depth = depth_over({left.depth, divisor.depth});
          left = Parsed{Expr::Binary{BinaryOp::Div, boxed(left), boxed(divisor)}, depth};
        }
        continue;
      }
    }
    KIV_TRY(Parsed right, parse_unary(p));
    uint8_t next = found->op.left_associative ? found->op.precedence + 1 : found->op.precedence;
    if (!operand_complete(p, right, next)) {
      KIV_TRY(right, parse_binary(p, std::move(right), next));
    }
    uint32_t depth = depth_over({left.depth, right.depth});
    left = Parsed{Expr::Binary{found->op.op, boxed(left), boxed(right)}, depth};
  }
  return left;
}

}  // namespace kiv
