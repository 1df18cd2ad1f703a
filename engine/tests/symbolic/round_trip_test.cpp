#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/symbolic/sym_eval.h"
#include "kiv/engine/core/symbolic/sym_parser.h"
#include "kiv/engine/core/symbolic/sym_print.h"
#include "sym_test_util.h"

namespace kiv {
namespace {

using namespace symtest;

// Random trees over x and i, with a fixed seed and a bounded size.
class TreeGenerator {
 public:
  // `exact_leaves`: rationals of any sign and fractions, and finite floats; otherwise only the
  // leaves that the parser itself builds (whole numbers, variables).
  TreeGenerator(uint64_t seed, bool exact_leaves, bool with_roots)
      : random_(seed), exact_leaves_(exact_leaves), with_roots_(with_roots) {}

  SymExpr tree(int depth) {
    if (depth == 0 || pick(4) == 0) return leaf();
    const int choice = pick(12);
    if (choice < 5) {
      static constexpr SymKind kBinary[] = {SymKind::Add, SymKind::Sub, SymKind::Mul, SymKind::Div,
                                            SymKind::Pow};
      const SymKind kind = kBinary[choice];
      // Small exponents keep the values in range.
      SymExpr right = kind == SymKind::Pow ? small_exponent() : tree(depth - 1);
      return SymExpr::binary(kind, tree(depth - 1), std::move(right));
    }
    if (choice < 8) return SymExpr::unary(SymKind::Neg, tree(depth - 1));
    static constexpr SymKind kFunctions[] = {SymKind::Sin, SymKind::Cos, SymKind::Exp, SymKind::Sqrt};
    SymKind kind = kFunctions[pick(with_roots_ ? 4 : 3)];
    return SymExpr::unary(kind, tree(depth - 1));
  }

 private:
  int pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

  SymExpr small_exponent() {
    if (exact_leaves_ && pick(3) == 0) return R(pick(5) - 2, 1 + pick(3));
    return pick(2) == 0 ? R(pick(4)) : V("x");
  }

  SymExpr leaf() {
    switch (pick(exact_leaves_ ? 5 : 3)) {
      case 0: return V("x");
      case 1: return pick(4) == 0 ? V("i") : V("x");
      case 2: return R(pick(10));
      case 3: return R(pick(19) - 9, 1 + pick(6));
      default: return F((pick(2000) - 1000) / 64.0);
    }
  }

  std::mt19937_64 random_;
  bool exact_leaves_;
  bool with_roots_;
};

testing::AssertionResult evaluate_alike(const SymExpr& a, const SymExpr& b) {
  for (double x : {0.7, -1.3, 2.1}) {
    const auto va = sym_eval_complex(a, "x", Complex{x, 0});
    const auto vb = sym_eval_complex(b, "x", Complex{x, 0});
    if (va.ok() != vb.ok()) {
      return testing::AssertionFailure() << "one evaluates and the other fails at x = " << x;
    }
    if (!va.ok()) continue;
    const double scale = std::max({1.0, std::fabs(va->re), std::fabs(va->im)});
    if (std::fabs(va->re - vb->re) > 1e-7 * scale || std::fabs(va->im - vb->im) > 1e-7 * scale) {
      return testing::AssertionFailure() << "values differ at x = " << x << ": " << va->re << "+" << va->im
                                         << "i against " << vb->re << "+" << vb->im << "i";
    }
  }
  return testing::AssertionSuccess();
}

// A parsed tree: what the parser makes of the display text of a generated tree. Generated trees
// can hold shapes that no text parses to (a sum as the right operand of a sum), which print without
// brackets because the value does not need them.
SymExpr parsed_from(const SymExpr& generated, const EngineConfig& settings) {
  auto reread = parse_symbolic(sym_display(generated, 0, settings));
  if (!reread.ok()) throw std::runtime_error(sym_display(generated, 0, settings));
  return std::move(reread).value();
}

void check_display_round_trip(TreeGenerator& generator, int count) {
  const EngineConfig settings;
  for (int n = 0; n < count; ++n) {
    const SymExpr generated = generator.tree(5);
    // Floats are shown rounded to the settings' places: only exact leaves keep their value.
    if (sym_display(generated, 0, settings).find('.') != std::string::npos) continue;
    const SymExpr tree = parsed_from(generated, settings);
    const std::string text = sym_display(tree, 0, settings);
    const auto reread = parse_symbolic(text);
    ASSERT_TRUE(reread.ok()) << text;
    EXPECT_EQ(sym_display(*reread, 0, settings), text) << dump(tree);
    EXPECT_TRUE(evaluate_alike(generated, tree)) << text << "  from " << dump(generated);
    EXPECT_TRUE(evaluate_alike(tree, *reread)) << text;
  }
}

TEST(SymbolicRoundTrip, DisplayTextReadsBackToTheSameTextAndValue) {
  TreeGenerator generator(20240611, false, true);
  check_display_round_trip(generator, 400);
}

TEST(SymbolicRoundTrip, DisplayOfSignedFractionsReadsBackToTheSameTextAndValue) {
  TreeGenerator generator(77, true, true);
  check_display_round_trip(generator, 400);
}

TEST(SymbolicRoundTrip, CompactTextReadsBackAsTheSameValue) {
  TreeGenerator generator(4242, true, false);
  for (int n = 0; n < 400; ++n) {
    const SymExpr tree = generator.tree(5);
    const std::string text = sym_pretty(tree, 0);
    const auto reread = parse_symbolic(text);
    ASSERT_TRUE(reread.ok()) << text << "  from " << dump(tree);
    EXPECT_TRUE(evaluate_alike(tree, *reread)) << text << "  from " << dump(tree);
  }
}

}  // namespace
}  // namespace kiv
