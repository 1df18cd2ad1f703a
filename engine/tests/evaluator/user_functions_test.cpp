/*
 * Runs small sheets through the evaluator and compares the text shown for each line, so a row's
 * later lines depend on the definitions and bindings its earlier lines left. The last test builds
 * an evaluator and a call expression directly, because it also inspects the scope and call depth
 * after a failure.
 */
#include <gtest/gtest.h>

#include "kiv/engine/evaluator/evaluator.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::expect_sheets;

TEST(UserFunctions, AreDefinedAndCalledInAnyLetterCase) {
  expect_sheets({
      {{"f(x) = x * 2", "f(3)", "F(4)"}, {"fn f(x)", "6", "8"}},
      {{"Area(W, H) = W * H", "area(3, 4)"}, {"fn Area(W, H)", "12"}},
      {{"Rect(Width, Height) = width * height", "RECT(3, 4)"}, {"fn Rect(Width, Height)", "12"}},
      {{"f(x) = 1", "f(x) = 2", "f(0)"}, {"fn f(x)", "fn f(x)", "2"}},
  });
}

TEST(UserFunctions, BindParametersOnlyForTheCall) {
  expect_sheets({
      // The caller's x is back afterwards...
      {{"x = 5", "f(x) = x * 2", "f(3)", "x"}, {"5", "fn f(x)", "6", "5"}},
      // ...and an unbound parameter name is unbound again.
      {{"f(q) = q", "f(1)", "q"}, {"fn f(q)", "1", "error: Undefined variable: 'q'"}},
      // The body sees the caller's variables (dynamic binding).
      {{"f(y) = x + y", "x = 1", "f(2)"}, {"fn f(y)", "1", "3"}},
  });
}

TEST(UserFunctions, CheckTheArgumentCountBeforeEvaluatingAny) {
  // An evaluated 'nope' would give an undefined variable error, so the count message proves the
  // check came first. In the second row the count is right and the argument fails, which must
  // leave x unbound.
  expect_sheets({
      {{"f(x) = x", "f(1, nope)"},
       {"fn f(x)", "error: Evaluation error: Function 'f' expects 1 argument(s), got 2"}},
      {{"f(x) = x", "f(nope)", "x"},
       {"fn f(x)", "error: Undefined variable: 'nope'", "error: Undefined variable: 'x'"}},
  });
}

TEST(UserFunctions, RefuseDirectSelfReference) {
  // F matches f despite its case. The refused definition stores nothing, so the call finds no
  // function.
  expect_sheets({
      {{"f(x) = F(x) + 1", "f(1)"},
       {"error: Evaluation error: Recursion error: function 'f' contains direct self-reference",
        "error: Evaluation error: Unknown function 'f'"}},
  });
}

TEST(UserFunctions, StopMutualRecursionAtTheDepthLimit) {
  // f is accepted before g exists, so this cycle shows up only when called.
  expect_sheets({
      {{"f(x) = g(x)", "g(x) = f(x)", "f(1)", "g(2)"},
       {"fn f(x)", "fn g(x)",
        "error: Evaluation error: Maximum function recursion depth exceeded (cycle detected)",
        "error: Evaluation error: Maximum function recursion depth exceeded (cycle detected)"}},
  });
}

TEST(UserFunctions, RestoreTheCallersBindingsAfterAFailure) {
  Evaluator ev = evaluator_new(engine_config_default(), engine_unit_registry());
  scope_set(ev, "x", Value::number(5));
  // The body fails after X is bound to 1; a leftover binding would differ from 5.
  scope_define_function(ev, "f", {"X"}, Expr::identifier("missing"));
  EvalResult result = eval_expr(Expr(Expr::Call{"f", {Expr::literal(Value::number(1))}}), ev);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(eval_error_display(result.error()), "Undefined variable: 'missing'");
  ASSERT_TRUE(scope_get(ev, "x"));
  EXPECT_TRUE(value_eq(*scope_get(ev, "x"), Value::number(5)));
  // Depth left raised by failures would bring later calls closer to the recursion limit.
  EXPECT_EQ(ev.call_depth, 0u);
}

}  // namespace
}  // namespace kiv
