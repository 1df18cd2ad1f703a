/*
 * Checks how a rational number is written as a decimal, and the test on its denominator that tells
 * whether the expansion ends. Rows give the rational as text, ratio reduces it, and
 * expect_expansions compares what format_rational_decimal returns under the row's places and
 * rounding rule. An expansion that fits the places is expected plain; one that is cut gets a
 * leading "≈". The last test does the same for a number of two thousand digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/core/bignum/bignum.h"

namespace kiv {
namespace {

// Reading a text does not reduce the fraction, and GMP's rational functions expect the reduced
// form with a positive denominator, hence the canonicalize call.
mpq_class ratio(const char* text) {
  mpq_class q(text);
  q.canonicalize();
  return q;
}

// Any prime factor other than 2 and 5 makes the expansion endless: 12 fails through its 3 and 70
// through its 7. The sign plays no part, and zero counts as not terminating.
TEST(TerminatingDecimal, OnlyTwosAndFivesTerminate) {
  const std::pair<mpz_class, bool> rows[] = {
      {1, true},
      {8, true},
      {20, true},
      {1024, true},
      {-4, true},
      {0, false},
      {3, false},
      {12, false},
      {70, false},
      {-3, false},
      {mpz_class("10000000000000000000000000000000000000000"), true},
      {mpz_class("30000000000000000000000000000000000000000"), false},
  };
  for (const auto& [d, expected] : rows) EXPECT_EQ(has_terminating_decimal(d), expected) << d.get_str();
}

struct ExpansionRow {
  const char* rational;
  uint8_t places;
  std::string expected;
  // Rows that do not name a rule get HalfUp, which lets most tables leave it out.
  RoundingRule rule = RoundingRule::HalfUp;
};

void expect_expansions(const ExpansionRow* begin, const ExpansionRow* end, std::string_view thousands = ",",
                       std::string_view point = ".") {
  for (const auto* row = begin; row != end; ++row) {
    // The places are a uint8_t, which a stream would print as a character, so the message converts
    // them to int.
    EXPECT_EQ(format_rational_decimal(ratio(row->rational), thousands, point, row->places, row->rule),
              row->expected)
        << row->rational << " with " << int(row->places) << " places, rule " << int(row->rule);
  }
}

// 1/1024 is 0.0009765625, ten digits, so ten places are just enough to write it unmarked. Spare
// places are not filled with zeros: 1/8 stays 0.125 at four.
TEST(RationalDecimal, ExactExpansionsAreWrittenPlain) {
  const ExpansionRow rows[] = {
      {"1/8", 4, "0.125"},
      {"-7/2", 4, "-3.5"},
      {"1234567/2", 4, "617,283.5"},
      {"3/2", 1, "1.5"},
      {"10000001/10", 4, "1,000,000.1"},
      {"-1234567/1", 4, "-1,234,567"},
      {"0/1", 4, "0"},
      {"1/1024", 10, "0.0009765625"},
      {"1/1024", 80, "0.0009765625"},
  };
  expect_expansions(std::begin(rows), std::end(rows));
}

// The places are held between 1 and 50, so 0 acts like 1, and 80 or 255 like 50. Zeros at the end
// are dropped after rounding: 1/1024 at four places is 0.0010 and is written 0.001.
TEST(RationalDecimal, CutExpansionsAreRoundedAndMarked) {
  const ExpansionRow rows[] = {
      {"1/3", 4, "≈ 0.3333"},
      {"2/3", 4, "≈ 0.6667"},
      {"1/15", 4, "≈ 0.0667"},
      {"170/291", 4, "≈ 0.5842"},
      {"1/1024", 4, "≈ 0.001"},
      {"1/7", 0, "≈ 0.1"},   // at least one digit
      {"5/4", 1, "≈ 1.3"},   // terminating, but needs two digits; the half goes up
      {"1/1000", 2, "≈ 0"},  // every written digit was a zero
      {"-1/1000", 2, "≈ -0"},
      {"-22/7", 3, "≈ -3.143"},
      {"99999/100000", 4, "≈ 1"},  // the carry reaches the whole part
      {"-199999/100000", 4, "≈ -2"},
      {"1/3", 50, "≈ 0." + std::string(50, '3')},
      {"1/3", 80, "≈ 0." + std::string(50, '3')},  // at most fifty digits
      {"1/3", 255, "≈ 0." + std::string(50, '3')},
      {"2/3", 80, "≈ 0." + std::string(49, '6') + "7"},
      {"12345679/3", 2, "≈ 4,115,226.33"},
  };
  expect_expansions(std::begin(rows), std::end(rows));
}

// Ceil and Floor follow the number line and not the magnitude, so -1/3 goes up to -0.3333 and down
// to -0.3334. For HalfEven, 1.25 goes to 1.2 and 1.75 to 1.8, since 2 and 8 are the even digits.
TEST(RationalDecimal, TheRoundingRuleDecidesTheLastDigit) {
  const ExpansionRow rows[] = {
      {"2/3", 4, "≈ 0.6666", RoundingRule::Trunc},
      {"-2/3", 4, "≈ -0.6666", RoundingRule::Trunc},
      {"2/3", 4, "≈ 0.6667", RoundingRule::HalfEven},
      {"1/3", 4, "≈ 0.3334", RoundingRule::Ceil},
      {"-1/3", 4, "≈ -0.3333", RoundingRule::Ceil},
      {"-1/3", 4, "≈ -0.3334", RoundingRule::Floor},
      {"1/3", 4, "≈ 0.3333", RoundingRule::Floor},
      // An exact tie: halves away from zero, or to the even neighbour.
      {"5/4", 1, "≈ 1.3", RoundingRule::HalfUp},
      {"5/4", 1, "≈ 1.2", RoundingRule::HalfEven},
      {"-5/4", 1, "≈ -1.3", RoundingRule::HalfUp},
      {"-5/4", 1, "≈ -1.2", RoundingRule::HalfEven},
      {"7/4", 1, "≈ 1.8", RoundingRule::HalfEven},
      // An exact expansion is never rounded, whatever the rule.
      {"1/8", 4, "0.125", RoundingRule::Ceil},
  };
  expect_expansions(std::begin(rows), std::end(rows));
}

TEST(RationalDecimal, UsesTheGivenSeparators) {
  const ExpansionRow rows[] = {
      {"1234567/2", 4, "617.283,5"},
      {"-1/3", 2, "≈ -0,33"},
  };
  expect_expansions(std::begin(rows), std::end(rows), ".", ",");
  // An empty thousands separator turns grouping off. Separators are strings and may take several
  // bytes, as "·" does in UTF-8 on the next line.
  EXPECT_EQ(format_rational_decimal(ratio("1234567/2"), "", ".", 4, RoundingRule::HalfUp), "617283.5");
  EXPECT_EQ(format_rational_decimal(ratio("1234567/2"), "'", "·", 4, RoundingRule::HalfUp), "617'283·5");
}

TEST(RationalDecimal, HugeNumbersStayWithinTheDigitLimit) {
  mpz_class numerator;
  mpz_ui_pow_ui(numerator.get_mpz_t(), 10, 2000);
  // 10^2000 + 1 leaves the remainder 2 when divided by 3, so the number stays a fraction: 2000
  // threes, then endless sixes.
  numerator += 1;
  mpq_class r(numerator, mpz_class(3));
  r.canonicalize();
  const std::string text = format_rational_decimal(r, "", ".", 50, RoundingRule::HalfUp);
  // The sign "≈" takes three bytes and the space one, so eight bytes reach exactly four digits
  // into the number.
  EXPECT_EQ(text.substr(0, 8), "≈ 3333");
  EXPECT_EQ(text.size(), std::string("≈ ").size() + 2000 + 1 + 50);
}

}  // namespace
}  // namespace kiv
