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
  explicit ExactSource(uint32_t seed) : random_(seed) {}

  mpq_class next() {
    const int kind = pick(0, 2);
    mpz_class n = digits(kind == 0 ? pick(1, 4) : pick(15, 26));
    if (pick(0, 1) == 1) n = -n;
    if (kind != 2) return mpq_class(n);
    mpq_class q(n, digits(pick(1, 6)) + 1);
    q.canonicalize();
    return q;
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  mpz_class digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + pick(i == 0 ? 1 : 0, 9));
    return mpz_class(text);
  }

  std::mt19937 random_;
};

// How a line writes an exact number: "(-3/7)", "(12345678901234567890)".
std::string written(const mpq_class& q) {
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
  if (const auto* number = value->get_if<Value::Number>(); number && std::isfinite(number->value)) {
    return bigrat_from_double(number->value);
  }
  return std::nullopt;
}

// The exact elements of a matrix value.
std::optional<std::vector<mpq_class>> exact_entries(const std::optional<Value>& value) {
  const auto* m = value ? value->get_if<Value::Matrix>() : nullptr;
  if (!m || !m->exact) return std::nullopt;
  return *m->exact;
}

void expect_exact(const std::string& line, const mpq_class& expected) {
  const std::optional<mpq_class> got = exact_value(test_support::last_line_value(line));
  ASSERT_TRUE(got) << line;
  EXPECT_EQ(*got, expected) << line;
}

mpq_class median_of(std::vector<mpq_class> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  return (values[middle - 1] + values[middle]) / 2;
}

TEST(ExactFoldsProperty, AggregatesOfExactArgumentsAgreeWithRationals) {
  ExactSource source(20261216);
  for (int round = 0; round < 60; ++round) {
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
        for (int k = 0; k < 3; ++k) product[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
      }
    }
    const std::string line = literal(a) + " * " + literal(b);
    EXPECT_EQ(exact_entries(test_support::last_line_value(line)), product) << line;
    std::vector<mpq_class> square(9);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        for (int k = 0; k < 3; ++k) square[i * 3 + j] += a[i * 3 + k] * a[k * 3 + j];
      }
    }
    EXPECT_EQ(exact_entries(test_support::last_line_value(literal(a) + " ^ 2")), square) << literal(a);
  }
}

}  // namespace
}  // namespace kiv
