// Exact integers and ratios are held in machine words whenever both parts have a magnitude below
// 2^63, by a GMP number otherwise. These tables hold the two forms to one another: a number has one
// form however it was made, and equality, order, doubles and texts read both alike.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kiv/engine/core/display/value_display.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/core/values/numeric_views.h"
#include "kiv/engine/model/big_convert.h"
#include "value_builders.h"

namespace kiv {
namespace {

using namespace testing_values;

struct WordCase {
  const char* ratio;  // as GMP writes it: "-7", "1/3"
  bool small;         // held in machine words
};

// At, inside and just past the 64-bit edges, with both signs, and ratios that are integers.
const std::vector<WordCase> kWordCases = {
    {"0", true},
    {"1", true},
    {"-1", true},
    {"9223372036854775807", true},                      // 2^63 - 1
    {"-9223372036854775807", true},                     // -(2^63 - 1)
    {"-9223372036854775808", false},                    // -2^63: no 64-bit magnitude
    {"9223372036854775808", false},                     // 2^63
    {"-9223372036854775809", false},                    // below the signed range
    {"85070591730234615847396907784232501249", false},  // (2^63 - 1)^2
    {"1/3", true},
    {"-1/3", true},
    {"1/9223372036854775807", true},
    {"-9223372036854775807/2", true},
    {"9223372036854775806/9223372036854775807", true},
    {"1/9223372036854775808", false},   // denominator 2^63
    {"-9223372036854775808/3", false},  // numerator -2^63
    {"9223372036854775809/2", false},   // numerator past 64 bits
};

mpq_class ratio_of(const char* text) {
  mpq_class q(text, 10);
  q.canonicalize();
  return q;
}

std::string texts_of(const Value& value) {
  EngineConfig exact = engine_config_default();
  exact.exact_mode = true;
  return format_value(value, engine_config_default()) + " | " + format_value(value, exact);
}

TEST(ExactWords, EachNumberHasOneFormHoweverItWasMade) {
  for (const WordCase& row : kWordCases) {
    SCOPED_TRACE(row.ratio);
    const mpq_class q = ratio_of(row.ratio);
    const Value::BigRational as_ratio{q};
    EXPECT_EQ(as_ratio.small().has_value(), row.small);
    EXPECT_EQ(as_ratio.value(), q);
    EXPECT_EQ(as_ratio.sign(), sgn(q));
    if (q.get_den() == 1) {
      const Value::BigInteger as_integer{q.get_num()};
      EXPECT_EQ(as_integer.small().has_value(), row.small);
      EXPECT_EQ(as_integer.value(), q.get_num());
      EXPECT_EQ(as_integer.sign(), sgn(q));
      // An integer n and the ratio n/1 are equal as values, in either form.
      EXPECT_TRUE(value_eq(Value(as_integer), Value(as_ratio)));
      EXPECT_TRUE(value_eq(Value(as_ratio), Value(as_integer)));
    }
    if (!q.get_num().fits_slong_p() || !q.get_den().fits_slong_p()) continue;
    // Made from machine words: the same form, value, double and texts as made through GMP.
    const Fraction parts{q.get_num().get_si(), q.get_den().get_si()};
    const Value from_words = exact_from_fraction(parts);
    const Value from_gmp = exact_from_rational(q);
    EXPECT_EQ(from_words.kind(), from_gmp.kind());
    EXPECT_TRUE(value_eq(from_words, from_gmp));
    EXPECT_EQ(exact_to_rational(from_words), q);
    EXPECT_EQ(texts_of(from_words), texts_of(from_gmp));
    EXPECT_EQ(*value_as_f64(from_words), bigrat_to_double(q));
    if (const auto* integer = from_words.get_if<Value::BigInteger>()) {
      EXPECT_EQ(integer->small().has_value(), row.small);
      EXPECT_EQ(bigint_to_i64(*integer), bigint_to_i64(q.get_num()));
    } else {
      EXPECT_EQ(from_words.as<Value::BigRational>().small().has_value(), row.small);
    }
  }
}

TEST(ExactWords, EqualityAndOrderAgreeWithGmpAcrossTheForms) {
  for (const WordCase& a : kWordCases) {
    for (const WordCase& b : kWordCases) {
      SCOPED_TRACE(std::string(a.ratio) + " vs " + b.ratio);
      const mpq_class x = ratio_of(a.ratio);
      const mpq_class y = ratio_of(b.ratio);
      const Value::BigRational p{x};
      const Value::BigRational q{y};
      EXPECT_EQ(exact_eq(p, q), x == y);
      EXPECT_EQ(exact_cmp(p, q), (x > y) - (x < y));
      EXPECT_EQ(value_eq(exact_from_rational(x), exact_from_rational(y)), x == y);
      if (x.get_den() == 1 && y.get_den() == 1) {
        const Value::BigInteger m{x.get_num()};
        const Value::BigInteger n{y.get_num()};
        EXPECT_EQ(exact_eq(m, n), x == y);
        EXPECT_EQ(exact_cmp(m, n), (x > y) - (x < y));
      }
    }
  }
}

TEST(ExactWords, MachineIntegersOfEveryWidthReadWhole) {
  EXPECT_EQ(Value::BigInteger{int64_t{LONG_MAX}}.small(), LONG_MAX);
  EXPECT_EQ(Value::BigInteger{-7}.small(), -7);
  EXPECT_FALSE(Value::BigInteger{int64_t{LONG_MIN}}.small());
  EXPECT_EQ(Value::BigInteger{int64_t{LONG_MIN}}.value(), mpz_class(LONG_MIN));
  // An unsigned machine integer goes through GMP, which reads all of its 64 bits.
  EXPECT_EQ(Value::integer(uint64_t{ULONG_MAX}).as<Value::BigInteger>().value(), mpz_class(ULONG_MAX));
  const Value::BigRational most_negative(Fraction{LONG_MIN, 3});
  EXPECT_FALSE(most_negative.small());
  EXPECT_EQ(most_negative.value(), mpq_class(mpz_class(LONG_MIN), mpz_class(3)));
}

}  // namespace
}  // namespace kiv
