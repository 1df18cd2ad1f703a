#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kiv/engine/core/poly/solve_equation.h"
#include "kiv/engine/core/poly/square_free.h"
#include "poly_support.h"

namespace kiv {
namespace {

using polytest::poly;

// A coefficient as a user types them beside one another: small, zero, or a few digits times a
// large power of ten.
std::string mixed_size_coefficient(std::mt19937_64& rng) {
  const int kind = static_cast<int>(rng() % 4);
  const int sign = rng() % 2 == 0 ? 1 : -1;
  if (kind == 0) return "0";
  if (kind == 1) return std::to_string(sign * static_cast<int>(1 + rng() % 9));
  const int digits = static_cast<int>(1 + rng() % 999);
  const int power = static_cast<int>(3 + rng() % 15);
  return "(" + std::to_string(sign * digits) + " * 10^" + std::to_string(power) + ")";
}

std::string random_equation(std::mt19937_64& rng, int degree) {
  std::string text = std::to_string(1 + static_cast<int>(rng() % 9)) + " * x^" + std::to_string(degree);
  for (int i = degree - 1; i >= 0; --i)
    text += " + " + mixed_size_coefficient(rng) + " * x^" + std::to_string(i);
  return text + " = 0";
}

// The value a shown number stands for and half a unit of its last digit: "1,234.5678",
// "-1.0000e-8", "2/3" (exact, no half unit).
struct ShownNumber {
  mpq_class value;
  mpq_class half_unit;
};

mpq_class power_of_ten(long n) {
  mpz_class power;
  mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(n < 0 ? -n : n));
  return n < 0 ? mpq_class(mpz_class(1), power) : mpq_class(power);
}

ShownNumber read_shown(std::string text) {
  std::erase(text, ',');
  if (const size_t slash = text.find('/'); slash != std::string::npos) {
    mpq_class q(text);
    q.canonicalize();
    return {q, 0};
  }
  long exponent = 0;
  if (const size_t e = text.find('e'); e != std::string::npos) {
    exponent = std::stol(text.substr(e + 1));
    text.resize(e);
  }
  const size_t point = text.find('.');
  const long places = point == std::string::npos ? 0 : static_cast<long>(text.size() - point - 1);
  if (point != std::string::npos) text.erase(point, 1);
  const mpq_class digits{mpz_class(text, 10)};
  ShownNumber shown{digits * power_of_ten(exponent - places), power_of_ten(exponent - places) / 2};
  shown.value.canonicalize();
  return shown;
}

// Whether p, whose roots are simple, has a root in [low, high]: it changes sign there or vanishes
// at an end.
bool root_between(const PolyQ& p, const mpq_class& low, const mpq_class& high) {
  if (sgn(poly_eval(p, (low + high) / 2)) == 0) return true;  // a root shown exactly
  return sgn(poly_eval(p, low)) * sgn(poly_eval(p, high)) <= 0;
}

// Every real root shown stands for a true root of p within half a unit of its last digit (exact
// fractions exactly), and as many roots are listed as p has distinct ones. Where the equation's
// coefficients are irrational, p holds them to far more digits than any root shows, and every root
// shown is marked "≈" unless it is exact.
void expect_right_digits_in(const std::string& equation, const PolyQ& p, const EngineConfig& settings,
                            bool irrational) {
  SCOPED_TRACE(equation + (settings.exact_mode ? " (exact mode)" : " (decimal mode)"));
  const Result<PolyQ> common = poly_gcd(p, poly_derivative(p));
  ASSERT_TRUE(common.ok());
  // The square-free part has the same roots, each simple: it changes sign at every real one.
  const Result<std::pair<PolyQ, PolyQ>> divided = poly_divmod(p, *common);
  ASSERT_TRUE(divided.ok());
  const PolyQ& simple = divided->first;
  const uint64_t distinct = poly_degree(simple);
  Result<std::vector<std::string>> roots = solve_equation(equation, "x", settings);
  ASSERT_TRUE(roots.ok()) << eval_error_display(roots.error());
  EXPECT_EQ(roots->size(), distinct);
  for (const std::string& root : *roots) {
    ASSERT_TRUE(root.starts_with("x = ") || root.starts_with("x \u2248 ")) << root;
    const std::string number = root.substr(root.find(' ', 2) + 1);
    if (number.find('i') != std::string::npos) continue;
    const ShownNumber shown = read_shown(number);
    if (irrational && root.starts_with("x = ")) {
      EXPECT_EQ(poly_eval(simple, shown.value), 0) << root;
    }
    EXPECT_TRUE(root_between(simple, shown.value - shown.half_unit, shown.value + shown.half_unit))
        << root << " read as " << shown.value.get_str() << " ± " << shown.half_unit.get_str();
  }
}

// The same in exact mode and in Decimal mode.
void expect_right_digits(const std::string& equation, const PolyQ& p, bool irrational = false) {
  EngineConfig settings = engine_config_default();
  expect_right_digits_in(equation, p, settings, irrational);
  settings.exact_mode = false;
  expect_right_digits_in(equation, p, settings, irrational);
}

TEST(SolveRootsProperty, EveryDigitShownOfGeneratedPolynomialsIsRight) {
  std::mt19937_64 rng(71);
  for (int round = 0; round < 400; ++round) {
    const std::string equation = random_equation(rng, 1 + round % 4);
    const PolyQ p = poly(equation.substr(0, equation.size() - 4));
    expect_right_digits(equation, p);
  }
}

// π and √2 to 400 digits, from whole numbers alone: far more than any root shows, so that the sign of the
// polynomial at the ends of a shown digit's half unit is the sign with the true coefficients.
constexpr unsigned long kTruthDigits = 400;

mpz_class arctan_of_inverse_scaled(unsigned long n, const mpz_class& one) {
  mpz_class sum = 0, power = one / n;
  for (unsigned long k = 0; power != 0; ++k, power /= n * n) {
    if (k % 2 == 0) {
      sum += power / (2 * k + 1);
    } else {
      sum -= power / (2 * k + 1);
    }
  }
  return sum;
}

mpq_class pi_to_truth_digits() {
  const mpq_class one = power_of_ten(static_cast<long>(kTruthDigits));
  const mpz_class pi =
      16 * arctan_of_inverse_scaled(5, one.get_num()) - 4 * arctan_of_inverse_scaled(239, one.get_num());
  return mpq_class(pi) / one;
}

mpq_class root_two_to_truth_digits() {
  const mpq_class one = power_of_ten(static_cast<long>(kTruthDigits));
  mpz_class root;
  mpz_class square = 2 * one.get_num() * one.get_num();
  mpz_sqrt(root.get_mpz_t(), square.get_mpz_t());
  return mpq_class(root) / one;
}

const mpq_class kPi = pi_to_truth_digits();
const mpq_class kRootTwo = root_two_to_truth_digits();

// A coefficient with π, √2 or a power of ten whose digits no double holds (up to 10^±40), as typed
// and as a value.
struct TypedCoefficient {
  std::string text;
  mpq_class value;
};

TypedCoefficient irrational_coefficient(std::mt19937_64& rng) {
  const int sign = rng() % 2 == 0 ? 1 : -1;
  const int digits = sign * static_cast<int>(1 + rng() % 99);
  const long power = static_cast<long>(rng() % 81) - 40;
  const std::string scale =
      "10^" + std::string(power < 0 ? "(" : "") + std::to_string(power) + (power < 0 ? ")" : "");
  const mpq_class small(digits);
  switch (rng() % 6) {
    case 0: return {"0", 0};
    case 1: return {std::to_string(digits), small};
    case 2: return {"(" + std::to_string(digits) + " * pi)", small * kPi};
    case 3: return {"(" + std::to_string(digits) + " * sqrt(2))", small * kRootTwo};
    case 4:
      return {"(" + std::to_string(digits) + " * pi * " + scale + ")", small * kPi * power_of_ten(power)};
    default: return {"(" + std::to_string(digits) + " * " + scale + ")", small * power_of_ten(power)};
  }
}

TEST(SolveRootsProperty, RootsOfCoefficientsWithPiRootsAndHugePowersAreRight) {
  std::mt19937_64 rng(77);
  for (int round = 0; round < 300; ++round) {
    const int degree = 1 + round % 3;
    // The leading coefficient is never zero.
    TypedCoefficient leading = irrational_coefficient(rng);
    while (leading.value == 0) leading = irrational_coefficient(rng);
    std::string equation = leading.text + " * x^" + std::to_string(degree);
    PolyQ p = poly_monomial("x", leading.value, static_cast<uint64_t>(degree));
    for (int i = degree - 1; i >= 0; --i) {
      const TypedCoefficient c = irrational_coefficient(rng);
      equation += " + " + c.text + " * x^" + std::to_string(i);
      p = poly_add(p, poly_monomial("x", c.value, static_cast<uint64_t>(i)));
    }
    equation += " = 0";
    const bool irrational =
        equation.find("pi") != std::string::npos || equation.find("sqrt") != std::string::npos;
    expect_right_digits(equation, p, irrational);
  }
}

}  // namespace
}  // namespace kiv
