/*
 * Drives the parser, simplifier, expander, printers, evaluators and differentiation with very
 * long, very large and very deep expressions. The checks look at what kind of node comes back or
 * how many terms it has: work within the bounds is done in full, and beyond them a power or
 * product stays as it is or the parser refuses. The tests do this work inside on_large_stack,
 * because the trees are deep.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/symbolic/differentiate.h"
#include "kiv/engine/core/symbolic/expand.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// These cases check that large inputs are bounded rather than timing them: a runaway shows as the
// test program's time-out, and speed itself is measured by the benchmarks.

size_t term_count(const SymExpr& sum) {
  // Counts the terms of the flattened sum; the top node alone has just two operands.
  std::vector<SymTerm> terms;
  collect_terms(sum, mpq_class(1), terms);
  return terms.size();
}

// chain("x", " + ", "v", 3) gives "x + v0 + v1 + v2". The running number makes each name distinct,
// so terms do not merge; with "x*" as next it makes multiples of x, which do.
std::string chain(const std::string& first, const std::string& op, const std::string& next, int count) {
  std::string text = first;
  for (int i = 0; i < count; ++i) text += op + next + std::to_string(i);
  return text;
}

TEST(SymbolicLimits, LongChainsGoThroughEveryStagePromptly) {
  const EngineConfig settings;
  // The power chain is much shorter than the others because ^ groups to the right and each link
  // nests one level deeper in the parser, which has a far lower bound for nesting than for flat
  // chains.
  for (const std::string& text :
       {chain("x", " + ", "v", 9000), chain("x", " * ", "v", 9000), chain("x", " - ", "x*", 9000),
        chain("1", " / ", "v", 9000), chain("i", " / ", "v", 9000), chain("x", "^", "v", 200)}) {
    on_large_stack([&] {
      const SymExpr tree = parsed(text);
      const SymExpr simple = simplify_expr(tree);
      const SymExpr expanded = expand_products(tree);
      // The printed texts must not be empty. The three results after them are discarded, since an
      // error is acceptable there; what matters is that the calls return.
      EXPECT_FALSE(sym_display(simple, 0, settings).empty());
      EXPECT_FALSE(sym_pretty(expanded, 0).empty());
      (void)sym_eval_complex(tree, "x", Complex{1, 0});
      (void)sym_value_text(tree, settings);
      (void)differentiate(tree, "x");
    });
  }
}

TEST(SymbolicLimits, LongSumsCollectTheirTerms) {
  on_large_stack([] {
    std::string cancelling = "0";
    // Even steps add x and odd steps subtract it, 2000 of each, so the sum must cancel to exactly
    // 0.
    for (int i = 0; i < 4000; ++i) cancelling += i % 2 == 0 ? " + x" : " - x";
    EXPECT_TRUE(same_tree(simplify_expr(parsed(cancelling)), R(0)));
    EXPECT_EQ(term_count(simplify_expr(parsed(chain("x", " + ", "v", 9000)))), 9001u);
  });
}

TEST(SymbolicLimits, PowersExpandUpToTheirBounds) {
  on_large_stack([] {
    // A power of three names has C(66, 2) = 2145 different terms. The next product has degree 65
    // in two names and so 66 terms, none of which cancels. Six names to the 64th would need C(69,
    // 5), more than eleven million.
    EXPECT_EQ(term_count(expand_products(parsed("(a + b + c)^64"))), 2145u);
    EXPECT_EQ(term_count(expand_products(parsed("(x + y)^64 * (x - y)"))), 66u);
    // Too many terms: the power stays.
    EXPECT_EQ(expand_products(parsed("(a + b + c + d + e + f)^64")).kind(), SymKind::Pow);
    // Coefficients beyond a million digits: the power stays.
    const std::string big = "(x + 1" + std::string(20000, '0') + ")^64";
    // The constant is 10^20000, so its 64th power would have 1280001 digits.
    EXPECT_EQ(expand_products(parsed(big)).kind(), SymKind::Pow);
    // 2^20 terms in a product of sums are too many: part of the product stays.
    std::string product = "1";
    // Appends factors such as (a1 + a2), each with two names of its own, so no two terms of the
    // full expansion could merge.
    for (char c = 'a'; c < 'a' + 20; ++c) product += std::string(" * (") + c + "1 + " + c + "2)";
    EXPECT_LT(term_count(expand_products(parsed(product))), size_t{1} << 20);
    EXPECT_LT(term_count(simplify_expr(parsed(product + " + 1"))), size_t{1} << 20);
  });
}

TEST(SymbolicLimits, ImaginaryPowersExpandWithinBounds) {
  on_large_stack([] {
    // (1 + i)^2 is 2i, so the 32nd power is (2i)^16 = 2^16 = 65536.
    EXPECT_TRUE(same_tree(simplify_expr(parsed("(1 + i)^32")), R(65536)));
    EXPECT_EQ(simplify_expr(parsed("(a + b + c + d + e + f + g + h + i)^32")).kind(), SymKind::Pow);
    // Products of terms that hold i cost more: a power that would take seconds stays a power.
    EXPECT_EQ(expand_products(parsed("(x + y + i)^60")).kind(), SymKind::Pow);
    // The term count is not the only bound: the 60th power above has at most 1891 terms, fewer
    // than the 2145 accepted for (a + b + c)^64, yet it stays. The 20th has at most 231 and is
    // expanded.
    EXPECT_NE(expand_products(parsed("(x + y + i)^20")).kind(), SymKind::Pow);
  });
}

TEST(SymbolicLimits, HugeExactNumbersAreNotComputed) {
  on_large_stack([] {
    // This product is 10^20000 and is computed. The cube of 10^400000 would pass a million digits
    // and stays a power; the product of four such numbers stays a product for the same reason.
    EXPECT_EQ(simplify_expr(parsed("(10^100)^100 * (10^100)^100")).kind(), SymKind::Rational);
    const SymExpr huge = parsed("1" + std::string(400000, '0'));
    const SymExpr cubed = simplify_expr(power(huge, R(3)));
    EXPECT_EQ(cubed.kind(), SymKind::Pow);
    EXPECT_EQ(simplify_expr(times(times(huge, huge), times(huge, huge))).kind(), SymKind::Mul);
    EXPECT_EQ(parsed("1e999999").kind(), SymKind::Rational);
    EXPECT_FALSE(parse_symbolic("1e1000001").ok());
  });
}

TEST(SymbolicLimits, DeepNestingWithinTheParserBoundIsWalkedSafely) {
  const EngineConfig settings;
  std::string text = "x";
  // Each pass wraps the text once more: sin(x + 1)^2, then sin(sin(x + 1)^2 + 1)^2, and so on for
  // 250 levels.
  for (int i = 0; i < 250; ++i) text = "sin(" + text + " + 1)^2";
  on_large_stack([&] {
    const SymExpr tree = parsed(text);
    EXPECT_FALSE(sym_display(simplify_expr(tree), 0, settings).empty());
    EXPECT_TRUE(sym_eval_real(tree, "x", 0.5).ok());
    // The derivative may succeed or be refused with a message; another kind of error fails the
    // test.
    const auto d = differentiate(tree, "x");
    EXPECT_TRUE(d.ok() || d.error().is<EvalError::Message>());
  });
}

}  // namespace
}  // namespace kiv
