/*
 * Checks how one unevaluated argument becomes either digit text or an exact integer, without
 * running the real evaluator. A test builds expression nodes and hands them with a fake context to
 * a helper, which calls arg_text_or_int and compares a one-line description of the result. The
 * context answers variable lookups and counts evaluations, so a test can also prove which
 * arguments are read straight from the expression. Variables and the count persist across calls on
 * the same context, so each test makes its own.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "../values/value_builders.h"
#include "kiv/engine/evaluator/builtins/argument_digits.h"

namespace kiv {
namespace {

using namespace testing_values;

// Stands in for the evaluator: named variables, and evaluation of literals and of a unary plus
// around anything it can evaluate.
class FakeContext : public ArgumentContext {
 public:
  // The transparent comparator lets scope_get search with a string_view without building a
  // std::string.
  std::map<std::string, Value, std::less<>> variables;
  int evaluations = 0;

  const Value* scope_get(std::string_view name) const override {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : &it->second;
  }

  // The count rises before the node is inspected, so failed attempts count too, and a unary plus
  // around a literal counts twice, once per recursive call. A quoted TextLiteral has no branch
  // here and would end in the message at the bottom, so a quoted text must be read without this
  // call.
  EvalResult eval_expr(const Expr& expr) override {
    ++evaluations;
    if (const auto* literal = expr.get_if<Expr::Literal>()) return literal->value;
    if (const auto* identifier = expr.get_if<Expr::Identifier>()) {
      if (const Value* bound = scope_get(identifier->name)) return *bound;
      return EvalError::UndefinedVariable{identifier->name};
    }
    if (const auto* unary = expr.get_if<Expr::Unary>()) return eval_expr(*unary->operand);
    return EvalError::message("cannot evaluate this here");
  }
};

Expr plus(Expr operand) {
  return Expr::unary(UnaryOp::Plus, std::move(operand));
}

struct DigitsCase {
  std::string what;
  Expr arg;
  std::string expected;  // "text:…", "integer:…" or "error:…"
};

// The prefix keeps the text 255 apart from the integer 255, which would otherwise print alike. The
// error is tested first because a failed result holds no value to inspect.
std::string describe(const Result<TextOrInteger>& result) {
  if (!result.ok()) return "error:" + eval_error_display(result.error());
  if (result->is<TextOrInteger::Integer>())
    return "integer:" + result->as<TextOrInteger::Integer>().value.get_str();
  return "text:" + result->as<TextOrInteger::Text>().text;
}

void expect_digits(FakeContext& context, const std::vector<DigitsCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(arg_text_or_int(c.arg, context, "from_hex")), c.expected);
  }
}

TEST(ArgumentDigits, LiteralsGiveTheirDigits) {
  FakeContext context;
  // Fractions are cut toward zero, so -25/2, which is -12.5, gives -12 and not -13. A double
  // beyond the 64-bit range stops at 2^63 - 1, while an exact 2^70 keeps all its digits as an
  // integer.
  expect_digits(context,
                {
                    {"12.9", Expr::literal(Value::number(12.9)), "text:12"},
                    {"-12.9", Expr::literal(Value::number(-12.9)), "text:-12"},
                    {"1e300 saturates", Expr::literal(Value::number(1e300)), "text:9223372036854775807"},
                    {"big integer", Expr::literal(integer(pow2(70))), "integer:1180591620717411303424"},
                    {"hex integer", Expr::literal(based(255, IntegerForm::Hex)), "integer:255"},
                    {"text literal value", Expr::literal(Value::text("ff")), "text:ff"},
                    {"exact -25/2", Expr::literal(Value(Value::BigRational{mpq_class(-25, 2)})), "text:-12"},
                    {"scientific 1e3", Expr::literal(Value(Value::Scientific{1e3})), "text:1000"},
                    {"quoted text", Expr(Expr::TextLiteral{"1010"}), "text:1010"},
                });
  EXPECT_EQ(context.evaluations, 0) << "literals with digits are read without evaluation";
}

TEST(ArgumentDigits, ABareWordIsItsOwnDigitsUnlessItNamesANumberOrText) {
  FakeContext context;
  // This must run before ff is bound below, since the same word then gives 255.
  expect_digits(context, {{"ff with no variable ff", Expr::identifier("ff"), "text:ff"}});
  context.variables.emplace("ff", Value::number(255));
  context.variables.emplace("big", integer(pow2(64)));
  context.variables.emplace("word", Value::text("7f"));
  context.variables.emplace("flag", Value::boolean(true));
  expect_digits(context,
                {
                    {"ff = 255", Expr::identifier("ff"), "text:255"},
                    {"bound to a big integer", Expr::identifier("big"), "integer:18446744073709551616"},
                    {"bound to a text", Expr::identifier("word"), "text:7f"},
                    {"bound to a flag", Expr::identifier("flag"), "text:flag"},
                });
  EXPECT_EQ(context.evaluations, 0) << "names are looked up, not evaluated";
}

TEST(ArgumentDigits, OtherArgumentsAreEvaluated) {
  FakeContext context;
  // A bare nope would be its own digits, as ff was above; under a plus it is evaluated, so the
  // lookup error comes through unchanged.
  expect_digits(
      context,
      {
          {"true", Expr::literal(Value::boolean(true)),
           "error:Evaluation error: from_hex expects a string or number"},
          {"a formatted text literal", Expr::literal(Value::FormattedText{"zz"}), "text:zz"},
          {"+3.7", plus(Expr::literal(Value::number(3.7))), "text:3"},
          {"+NaN", plus(Expr::literal(Value::number(std::numeric_limits<double>::quiet_NaN()))), "text:0"},
          {"+big integer", plus(Expr::literal(integer(pow2(60)))), "integer:1152921504606846976"},
          {"+text", plus(Expr::literal(Value::text("abc"))), "text:abc"},
          {"+percentage", plus(Expr::literal(percent(5))),
           "error:Evaluation error: from_hex expects a string or number"},
          {"a failing evaluation", plus(Expr::identifier("nope")), "error:Undefined variable: 'nope'"},
      });
}

}  // namespace
}  // namespace kiv
