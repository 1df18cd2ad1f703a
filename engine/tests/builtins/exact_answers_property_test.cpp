/*
 * Builds random calculator lines from fixed seeds, has the engine evaluate them, and checks the
 * answers against GMP rationals with no tolerance. ExactInputs hands out each number twice, as a
 * rational for the expected answer and as text for the line, so both sides start from the same
 * value. Solve answers are checked through the shown text, which shown_roots splits and
 * read_shown_number turns back into rationals; random draws and inverses are checked mainly
 * through the returned Value. Inputs come from one generator per test, so an added or removed draw
 * changes the inputs that follow it.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/random/random.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::last_line_text;
using test_support::last_line_value;

// The exact number a shown root stands for: "12,345", "-7/3", "1.5e-40".
std::optional<mpq_class> read_shown_number(std::string text) {
  std::erase(text, ',');
  if (text.empty()) return std::nullopt;
  // Scientific form is rebuilt from whole numbers, never through a double: "1.5e-40" gives the
  // digits 15 with one decimal place, so the shift is -40 - 1 = -41 and the value is 15/10^41.
  if (const size_t e = text.find('e'); e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    const long exponent = std::stol(text.substr(e + 1));
    long places = 0;
    if (const size_t point = mantissa.find('.'); point != std::string::npos) {
      places = static_cast<long>(mantissa.size() - point - 1);
      mantissa.erase(point, 1);
    }
    // Base 10 is spelled out because GMP's default reads a leading zero as octal, and "0.5"
    // becomes "05" once its point is gone.
    mpq_class value(mpz_class(mantissa, 10));
    mpz_class scale;
    const long shift = exponent - places;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(shift)));
    if (shift >= 0) {
      value *= scale;
    } else {
      value /= scale;
    }
    return value;
  }
  mpq_class value(text, 10);
  // GMP does not reduce a fraction it parses, and its comparisons expect lowest terms with a
  // positive denominator.
  value.canonicalize();
  return value;
}

// Whether an exact number has more digits than a fraction is shown with.
bool too_long_for_a_fraction(const mpq_class& x) {
  // Digits of numerator and denominator are counted together, sign left out; a whole number still
  // counts one digit for its denominator 1. For base 10 GMP may report one digit too many for
  // either part.
  return mpz_sizeinbase(x.get_num_mpz_t(), 10) + mpz_sizeinbase(x.get_den_mpz_t(), 10) > 100;
}

// "x = " and the text the number shows on a plain line, or "x ≈ " and its cut decimals.
std::string root_line(const mpq_class& x) {
  const std::string text = format_exact_number(x, engine_config_default());
  if (text.starts_with("\u2248 ")) return "x " + text;
  return "x = " + text;
}

// The roots of a solve line, read back exactly; none when any root is not an exact number.
std::optional<std::vector<mpq_class>> shown_roots(const std::string& shown) {
  std::vector<mpq_class> roots;
  size_t at = 0;
  while (at < shown.size()) {
    if (shown.compare(at, 4, "x = ") != 0) return std::nullopt;
    at += 4;
    // Searching for ", x = " rather than a bare comma keeps grouped digits such as "12,345" in one
    // piece. After the last root find returns npos, which min cuts to the length. In "x = 1, x =
    // 2" the first root ends at 5 and the next pass starts at 7.
    const size_t end = std::min(shown.find(", x = ", at), shown.size());
    auto value = read_shown_number(shown.substr(at, end - at));
    if (!value) return std::nullopt;
    roots.push_back(*value);
    at = end == shown.size() ? end : end + 2;
  }
  return roots;
}

class ExactInputs {
 public:
  explicit ExactInputs(uint32_t seed) : random_(seed) {}

  // A non-zero rational of a random size: small fractions, long integers, and decimals with
  // exponents far below the doubles, written as a line would write it. (A literal above the
  // doubles is an overflow on any line.)
  std::pair<mpq_class, std::string> number() {
    // Two of the four outcomes fall to the default case, so about half the numbers are in
    // scientific form. Only the fraction case can be negative, which is why callers flip signs
    // with coin().
    switch (random_() % 4) {
      case 0: {
        // n runs from -1000 to 999, and a zero is replaced by 1 in both the rational and the text,
        // since callers divide by these numbers. The parentheses keep the fraction a single
        // operand in front of "*x".
        const long n = static_cast<long>(random_() % 2000) - 1000;
        const long d = static_cast<long>(random_() % 97) + 1;
        mpq_class q(n == 0 ? 1 : n, d);
        q.canonicalize();
        return {q, "(" + std::to_string(n == 0 ? 1 : n) + "/" + std::to_string(d) + ")"};
      }
      case 1: {
        std::string digits = std::to_string(random_() % 9 + 1);
        const int length = static_cast<int>(random_() % 40);
        for (int i = 0; i < length; ++i) digits += std::to_string(random_() % 10);
        return {mpq_class(mpz_class(digits, 10)), digits};
      }
      default: {
        const long mantissa = static_cast<long>(random_() % 999) + 1;
        // Exponents run from -700 to 299, so the largest literal, 999e299, still fits a double
        // while the smallest lie far below one.
        const long exponent = static_cast<long>(random_() % 1000) - 700;
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(std::labs(exponent)));
        mpq_class q(mantissa);
        if (exponent >= 0) {
          q *= scale;
        } else {
          q /= scale;
        }
        return {q, std::to_string(mantissa) + "e" + std::to_string(exponent)};
      }
    }
  }

  bool coin() { return random_() % 2 == 0; }

 private:
  std::mt19937 random_;
};

TEST(ExactAnswersProperty, LinearEquationsSolveToTheirExactRoot) {
  ExactInputs inputs(65);
  for (int round = 0; round < 150; ++round) {
    const auto [a, a_text] = inputs.number();
    const auto [b, b_text] = inputs.number();
    const auto [c, c_text] = inputs.number();
    const std::string line = "solve(" + a_text + "*x + " + b_text + " = " + c_text + ")";
    const mpq_class expected = (c - b) / a;
    const std::string shown = last_line_text(line);
    // Cut decimals cannot be read back to the exact root, so here the text itself is compared.
    if (too_long_for_a_fraction(expected)) {
      // Shown by its decimals, as the plain line of the same number is.
      EXPECT_EQ(shown, root_line(expected)) << line;
      continue;
    }
    auto roots = shown_roots(shown);
    ASSERT_TRUE(roots && roots->size() == 1) << line << " shows " << shown;
    EXPECT_EQ(roots->front(), expected) << line << " shows " << shown;
  }
}

TEST(ExactAnswersProperty, QuadraticsWithRationalRootsSolveToThem) {
  ExactInputs inputs(66);
  for (int round = 0; round < 100; ++round) {
    // The type is named rather than auto because a GMP product is an expression that refers to its
    // operands, and these temporaries end with the statement.
    const mpq_class r1 = inputs.number().first * (inputs.coin() ? 1 : -1);
    const mpq_class r2 = inputs.number().first * (inputs.coin() ? 1 : -1);
    // (x - r1)(x - r2) = x^2 - (r1 + r2)x + r1·r2, its coefficients written as exact fractions.
    const mpq_class sum = r1 + r2, product = r1 * r2;
    const std::string line = "solve(x^2 - (" + sum.get_str() + ")*x + (" + product.get_str() + ") = 0)";
    // Order and count are checked too: roots ascend and a double root is listed once. Roots 3 and
    // -2 give sum 1 and product -6, and the answer must read -2, then 3.
    std::vector<mpq_class> expected{std::min(r1, r2), std::max(r1, r2)};
    if (r1 == r2) expected.pop_back();
    const std::string shown = last_line_text(line);
    auto roots = shown_roots(shown);
    ASSERT_TRUE(roots) << line << " shows " << shown;
    EXPECT_EQ(*roots, expected) << line << " shows " << shown;
  }
}

TEST(ExactAnswersProperty, RandomDrawsStayWithinTheirExactBounds) {
  ExactInputs inputs(67);
  seed_thread_random(68);
  EngineConfig decimal_mode = engine_config_default();
  decimal_mode.exact_mode = false;
  for (int round = 0; round < 200; ++round) {
    // Taking the numerator alone makes the bound whole: -7/3 gives -7, and 3e-5 gives 3.
    mpz_class low = inputs.number().first.get_num() * (inputs.coin() ? 1 : -1);
    // The remainder keeps the sign of its dividend, so high can lie below low or equal it. With
    // low 5 and numerator -3, high is 2 and a draw from 2 to 5 passes, hence the min and max
    // below.
    mpz_class high = low + mpz_class(inputs.number().first.get_num()) % 1000;
    const std::string line = "random(" + low.get_str() + ", " + high.get_str() + ")";
    std::optional<Value> value =
        last_line_value(line, round % 2 == 0 ? engine_config_default() : decimal_mode);
    ASSERT_TRUE(value) << line;
    mpz_class drawn;
    if (const auto* n = value->get_if<Value::Number>()) {
      // Converting a double to mpz_class drops its fraction, so wholeness has to be checked first
      // or a draw of 2.5 would pass as 2.
      ASSERT_EQ(n->value(), std::trunc(n->value())) << line;
      drawn = mpz_class(n->value());
    } else {
      ASSERT_TRUE(value->is<Value::BigInteger>()) << line;
      drawn = value->as<Value::BigInteger>().value();
    }
    EXPECT_TRUE(drawn >= std::min(low, high) && drawn <= std::max(low, high))
        << line << " drew " << drawn.get_str();
  }
}

TEST(ExactAnswersProperty, RandomMatricesStayWithinTheirExactBounds) {
  ExactInputs inputs(69);
  seed_thread_random(70);
  EngineConfig decimal_mode = engine_config_default();
  decimal_mode.exact_mode = false;
  for (int round = 0; round < 100; ++round) {
    mpz_class low = inputs.number().first.get_num() * (inputs.coin() ? 1 : -1);
    mpz_class high = low + mpz_class(inputs.number().first.get_num()) % 1000;
    const std::string line = "randmatrix(2, 3, " + low.get_str() + ", " + high.get_str() + ")";
    std::optional<Value> value =
        last_line_value(line, round % 2 == 0 ? engine_config_default() : decimal_mode);
    const auto* m = value ? value->get_if<Value::Matrix>() : nullptr;
    ASSERT_TRUE(m && m->exact) << line;
    for (const mpq_class& drawn : *m->exact) {
      EXPECT_TRUE(drawn.get_den() == 1 && drawn >= std::min(low, high) && drawn <= std::max(low, high))
          << line << " drew " << drawn.get_str();
    }
  }
}

// The rank of a square matrix of rationals, by elimination.
size_t exact_rank(std::vector<mpq_class> a, size_t n) {
  size_t rank = 0;
  for (size_t column = 0; column < n && rank < n; ++column) {
    // Rows above rank already hold their pivots, so the search starts at rank. A column with no
    // pivot is skipped without raising it.
    size_t pivot = rank;
    while (pivot < n && a[pivot * n + column] == 0) ++pivot;
    if (pivot == n) continue;
    for (size_t k = 0; k < n; ++k) std::swap(a[pivot * n + k], a[rank * n + k]);
    for (size_t row = rank + 1; row < n; ++row) {
      // The factor is stored before the loop, which overwrites the entry it comes from. For [1, 2;
      // 2, 4] it is 2, the second row becomes zeros, and the rank stays 1.
      const mpq_class factor = a[row * n + column] / a[rank * n + column];
      for (size_t k = 0; k < n; ++k) a[row * n + k] -= factor * a[rank * n + k];
    }
    ++rank;
  }
  return rank;
}

// The inverse of a matrix of exact entries of every size is exact: times the matrix it gives the
// identity exactly, in both modes; a singular one is refused.
TEST(ExactAnswersProperty, InversesOfExactMatricesAreExact) {
  ExactInputs inputs(77);
  EngineConfig decimal_mode = engine_config_default();
  decimal_mode.exact_mode = false;
  for (int round = 0; round < 120; ++round) {
    const size_t n = 1 + static_cast<size_t>(round % 3);
    std::vector<mpq_class> a;
    std::string line = "inv([";
    for (size_t i = 0; i < n * n; ++i) {
      line += i == 0 ? "" : (i % n == 0 ? "; " : ", ");
      // Zeros now and then make singular matrices as well.
      if (inputs.coin() && inputs.coin() && inputs.coin()) {
        a.emplace_back(0);
        line += "0";
        continue;
      }
      auto [value, text] = inputs.number();
      a.push_back(value);
      line += text;
    }
    line += "])";
    for (const EngineConfig& settings : {engine_config_default(), decimal_mode}) {
      std::optional<Value> value = last_line_value(line, settings);
      // Singularity is decided by the test's own elimination, not by the engine's answer; continue
      // moves on to the other mode with the same matrix.
      if (exact_rank(a, n) < n) {
        EXPECT_EQ(last_line_text(line, settings),
                  "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted")
            << line;
        continue;
      }
      const auto* inverse = value ? value->get_if<Value::Matrix>() : nullptr;
      ASSERT_TRUE(inverse && inverse->exact) << line << " shows " << last_line_text(line, settings);
      const std::vector<mpq_class>& b = *inverse->exact;
      for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
          mpq_class product = 0;
          // Both matrices are stored row by row. For square matrices a product equal to the
          // identity on one side proves the inverse on both, so a times b is enough.
          for (size_t k = 0; k < n; ++k) product += a[i * n + k] * b[k * n + j];
          EXPECT_EQ(product, i == j ? 1 : 0) << line << " element " << i << ", " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kiv
