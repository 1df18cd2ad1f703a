/*
 * Draws random exact numbers from fixed seeds, writes them as sheet source, and compares the
 * engine's answers with the same results computed here in GMP rationals. ExactSource supplies the
 * numbers, the text helpers turn them into lines, and the expect helpers evaluate a line in both
 * modes and convert its value back to rationals. Comparison is by exact equality, so one lost
 * digit fails. The last test compares displayed text between the modes instead of values.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kiv/engine/model/big_convert.h"
#include "sheet.h"

namespace kiv {
namespace {

// Random exact numbers: integers past 2^53 as often as small ones, and fractions.
class ExactSource {
 public:
  // The seed fixes the sequence, and every draw advances it, so an added or reordered draw changes
  // all later numbers of that test.
  explicit ExactSource(uint32_t seed) : random_(seed) {}

  // Kind 0 gives an integer of 1 to 4 digits, kind 1 one of 15 to 26 digits, and kind 2 a
  // numerator of that longer size over a denominator from 2 to 1,000,000. The result is never
  // zero.
  mpq_class next() {
    const int kind = pick(0, 2);
    mpz_class n = digits(kind == 0 ? pick(1, 4) : pick(15, 26));
    if (pick(0, 1) == 1) n = -n;
    if (kind != 2) return mpq_class(n);
    mpq_class q(n, digits(pick(1, 6)) + 1);
    // GMP compares and computes correctly only with rationals in lowest terms, and the constructor
    // does not reduce them. A fraction may reduce to a whole number here.
    q.canonicalize();
    return q;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  mpz_class digits(int count) {
    std::string text;
    // The first digit is 1 to 9: it keeps the length at count, and a leading zero would make GMP
    // read the text as octal.
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + pick(i == 0 ? 1 : 0, 9));
    return mpz_class(text);
  }

  std::mt19937 random_;
};

// How a line writes an exact number: "(-3/7)", "(12345678901234567890)".
std::string written(const mpq_class& q) {
  // The parentheses keep a sign and a fraction bar together as one operand, whatever operator the
  // caller puts beside it.
  return "(" + q.get_str() + ")";
}

std::string joined(const std::vector<mpq_class>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + written(values[i]);
  return text;
}

// The exact number a shown value stands for: an exact integer or ratio, or a float that holds it.
std::optional<mpq_class> exact_value(const std::optional<Value>& value) {
  if (!value) return std::nullopt;
  if (is_exact_number(*value)) return exact_to_rational(*value);
  // Every finite double is a rational, so a float 1.5 equals 3/2 here, while a rounded 1/3 does
  // not equal the true one. Infinity and NaN have no rational and give nothing.
  if (const auto* number = value->get_if<Value::Number>(); number && std::isfinite(number->value())) {
    return bigrat_from_double(number->value());
  }
  return std::nullopt;
}

// The exact elements of a matrix value.
std::optional<std::vector<mpq_class>> exact_entries(const std::optional<Value>& value) {
  const auto* m = value ? value->get_if<Value::Matrix>() : nullptr;
  // A matrix without exact elements gives nothing rather than converted floats, so it cannot pass
  // as exact.
  if (!m || !m->exact) return std::nullopt;
  return *m->exact;
}

// Exact mode, and Decimal mode as the application starts in it.
std::vector<EngineConfig> both_modes() {
  EngineConfig decimal = engine_config_default();
  decimal.exact_mode = false;
  decimal.rounding_mode = "half_up";
  // Decimal mode comes last; the test of whole matrices picks it with back().
  return {engine_config_default(), decimal};
}

void expect_exact(const std::string& line, const mpq_class& expected) {
  for (const EngineConfig& settings : both_modes()) {
    const std::optional<mpq_class> got = exact_value(test_support::last_line_value(line, settings));
    // The assertion must precede the dereference below. On failure it leaves only this helper, so
    // the other mode is skipped but the calling test goes on.
    ASSERT_TRUE(got) << line << (settings.exact_mode ? "" : " (Decimal mode)");
    EXPECT_EQ(*got, expected) << line << (settings.exact_mode ? "" : " (Decimal mode)");
  }
}

void expect_entries(const std::string& line, const std::vector<mpq_class>& expected) {
  for (const EngineConfig& settings : both_modes()) {
    // An empty optional differs from any vector, so an inexact result fails without a check of its
    // own. Only the flat list of elements is compared, not the shape.
    EXPECT_EQ(exact_entries(test_support::last_line_value(line, settings)), expected)
        << line << (settings.exact_mode ? "" : " (Decimal mode)");
  }
}

// "[(1), (2); (3), (4)]" of row-major values.
std::string matrix_literal(const std::vector<mpq_class>& values, size_t cols) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    // A new row starts at each multiple of cols: six values with cols 3 put "; " before index 3
    // and ", " elsewhere. Passing the full size as cols gives a single row.
    if (i > 0) text += i % cols == 0 ? "; " : ", ";
    text += written(values[i]);
  }
  return text + "]";
}

// Takes a copy because it sorts, and needs at least one value. For 4, 1, 3, 2 the middle index is
// 2, so the result is (2 + 3) / 2 = 5/2.
mpq_class median_of(std::vector<mpq_class> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

TEST(ExactFoldsProperty, AggregatesOfExactArgumentsAgreeWithRationals) {
  ExactSource source(20261216);
  for (int round = 0; round < 60; ++round) {
    // The count runs from 1 to 6 and repeats, so the median meets odd and even lists and the folds
    // meet a single argument.
    std::vector<mpq_class> values(static_cast<size_t>(1 + round % 6));
    for (mpq_class& v : values) v = source.next();
    mpq_class sum;
    for (const mpq_class& v : values) sum += v;
    const std::string args = joined(values);
    expect_exact("sum(" + args + ")", sum);
    expect_exact("avg(" + args + ")", sum / static_cast<long>(values.size()));
    expect_exact("median(" + args + ")", median_of(values));
    expect_exact("min(" + args + ")", *std::min_element(values.begin(), values.end()));
    expect_exact("max(" + args + ")", *std::max_element(values.begin(), values.end()));
    std::string lines;
    // The same values on lines of their own must total to what sum gives for them as arguments.
    for (const mpq_class& v : values) lines += written(v) + "\n";
    expect_exact(lines + "total", sum);
  }
}

TEST(ExactFoldsProperty, MatrixOperationsOnExactElementsAgreeWithRationals) {
  ExactSource source(53);
  for (int round = 0; round < 40; ++round) {
    std::vector<mpq_class> a(9), b(9);
    for (mpq_class& v : a) v = source.next();
    for (mpq_class& v : b) v = source.next();
    auto literal = [](const std::vector<mpq_class>& m) {
      return "[" + written(m[0]) + ", " + written(m[1]) + ", " + written(m[2]) + "; " + written(m[3]) + ", " +
             written(m[4]) + ", " + written(m[5]) + "; " + written(m[6]) + ", " + written(m[7]) + ", " +
             written(m[8]) + "]";
    };
    // Cofactor expansion along the first row, with a[0] to a[2] as that row.
    const mpq_class det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                          a[2] * (a[3] * a[7] - a[4] * a[6]);
    expect_exact("det(" + literal(a) + ")", det);
    expect_exact("trace(" + literal(a) + ")", a[0] + a[4] + a[8]);
    mpq_class total;
    for (const mpq_class& v : a) total += v;
    expect_exact("sum(" + literal(a) + ")", total);

    std::vector<mpq_class> product(9);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        // New rationals start at zero, so the products can be added directly.
        for (int k = 0; k < 3; ++k) product[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
      }
    }
    expect_entries(literal(a) + " * " + literal(b), product);
    std::vector<mpq_class> square(9);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) square[i * 3 + j] += a[i * 3 + k] * a[k * 3 + j];
      }
    }
    expect_entries(literal(a) + " ^ 2", square);
  }
}

// The matrix built-ins move, pick and combine exact elements exactly, in both modes.
TEST(ExactFoldsProperty, MatrixBuiltinsOnExactElementsAgreeWithRationals) {
  ExactSource source(71);
  for (int round = 0; round < 30; ++round) {
    std::vector<mpq_class> a(6), v(3), w(3);
    for (mpq_class& x : a) x = source.next();
    for (mpq_class& x : v) x = source.next();
    for (mpq_class& x : w) x = source.next();
    const std::string m = matrix_literal(a, 3);  // 2 x 3
    const std::string vt = matrix_literal(v, 3), wt = matrix_literal(w, 3);

    expect_entries("matrix(2, 3, " + joined(a) + ")", a);
    // Reshaping and flattening keep the row-major order, so the expected list is a itself.
    expect_entries("reshape(" + m + ", 3, 2)", a);
    expect_entries("flatten(" + m + ")", a);
    // Rows and columns count from 1: row 2 starts at a[3], and column 3 is a[2] and a[5].
    expect_entries("row(" + m + ", 2)", {a[3], a[4], a[5]});
    expect_entries("col(" + m + ", 3)", {a[2], a[5]});
    expect_entries("trans(" + m + ")", {a[0], a[3], a[1], a[4], a[2], a[5]});
    expect_entries("matrix(2, 2, " + written(v[0]) + ")", {v[0], v[0], v[0], v[0]});
    expect_entries("diag(" + vt + ")", {v[0], 0, 0, 0, v[1], 0, 0, 0, v[2]});
    expect_entries("diag(" + joined(v) + ")", {v[0], 0, 0, 0, v[1], 0, 0, 0, v[2]});
    // Given a square matrix instead of a vector, diag picks the diagonal. The argument is the left
    // 2 x 2 block of m.
    expect_entries("diag(" + matrix_literal({a[0], a[1], a[3], a[4]}, 2) + ")", {a[0], a[4]});
    expect_entries("cross(" + vt + ", " + wt + ")",
                   {v[1] * w[2] - v[2] * w[1], v[2] * w[0] - v[0] * w[2], v[0] * w[1] - v[1] * w[0]});
    expect_exact("dot(" + vt + ", " + wt + ")", v[0] * w[0] + v[1] * w[1] + v[2] * w[2]);
    expect_exact("trace(" + matrix_literal({a[0], a[1], a[3], a[4]}, 2) + ")", a[0] + a[4]);
    expect_exact("det(" + written(v[0]) + ")", v[0]);
    // A Pythagorean vector has a rational length.
    const mpq_class k = v[0];
    // The length is sqrt(9k² + 16k²) = 5|k|; k may be negative, hence abs. For k = -2 the vector
    // is (-6, -8) and its length 10.
    expect_exact("norm([" + written(3 * k) + ", " + written(4 * k) + "])", 5 * abs(k));
  }
}

// Matrices of whole numbers show the same digits in Decimal mode as in exact mode.
TEST(ExactFoldsProperty, WholeMatricesShowTheSameInBothModes) {
  ExactSource source(1071);
  EngineConfig decimal = both_modes().back();
  for (int round = 0; round < 40; ++round) {
    std::vector<mpq_class> a(4), b(4);
    // Taking the numerator makes every element whole, as a fraction would be shown differently in
    // the two modes.
    for (mpq_class& x : a) x = mpq_class(source.next().get_num());
    for (mpq_class& x : b) x = mpq_class(source.next().get_num());
    for (const std::string& line :
         {matrix_literal(a, 2) + " * " + matrix_literal(b, 2), matrix_literal(a, 2) + " ^ 3",
          "det(" + matrix_literal(a, 2) + ")",
          "dot(" + matrix_literal(a, 4) + ", " + matrix_literal(b, 4) + ")", "sum(" + joined(a) + ")"}) {
      // The second call uses the default settings, so their text is the reference for Decimal
      // mode.
      EXPECT_EQ(test_support::last_line_text(line, decimal), test_support::last_line_text(line)) << line;
    }
  }
}

}  // namespace
}  // namespace kiv
