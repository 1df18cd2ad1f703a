/*
 * Evaluates calculator lines that draw random numbers and checks the kind, the range and the
 * variety of what comes back. Each test seeds the thread's generator before its first draw, so
 * that a run can be repeated. Lines go through last_line_value, and the last test calls
 * random_bigint_inclusive directly. Bounds are inclusive at both ends, and the expected low and
 * high are in rising order even where a line names them the other way round.
 */
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kiv/engine/core/random/random.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::last_line_value;

// Enough repeats that a working draw cannot plausibly repeat one value: over the four integers
// from 10^20 to 10^20 + 3, forty uniform draws agree with a chance of 4^-39.
constexpr int kWideDraws = 40;

// The bounds are decimal text because 10^20 fits no 64-bit integer literal; mpz_class reads them
// exactly.
struct WideCase {
  const char* line;
  const char* low;
  const char* high;
};

// Bounds past the 64-bit range draw exact integers from the whole range between them.
TEST(WideRandomBounds, DrawExactIntegersBetweenTheBounds) {
  // A single bound n stands for 1 to n when positive and for n to 0 when negative. The row with 1
  // - 10^30 spans two neighbouring integers only, so an endpoint lost to rounding would show up as
  // a single repeated value.
  const WideCase cases[] = {
      {"random(1e20, 2e20)", "100000000000000000000", "200000000000000000000"},
      {"random(2e20, 1e20)", "100000000000000000000", "200000000000000000000"},
      {"randint(1e20, 2e20)", "100000000000000000000", "200000000000000000000"},
      {"random(10^20, 10^20 + 3)", "100000000000000000000", "100000000000000000003"},
      {"random(-(10^30), 1 - 10^30)", "-1000000000000000000000000000000", "-999999999999999999999999999999"},
      {"random(1, 10^25)", "1", "10000000000000000000000000"},
      {"random(1e20)", "1", "100000000000000000000"},
      {"randint(-1e20)", "-100000000000000000000", "0"},
  };
  seed_thread_random(20);
  for (const WideCase& row : cases) {
    const mpz_class low(row.low), high(row.high);
    std::set<std::string> seen;
    for (int i = 0; i < kWideDraws; ++i) {
      std::optional<Value> value = last_line_value(row.line);
      // The kind matters as much as the size: doubles near 10^20 lie 16384 apart, so a Number
      // could never hold 10^20 + 1.
      ASSERT_TRUE(value && value->is<Value::BigInteger>()) << row.line;
      const mpz_class& n = value->as<Value::BigInteger>().value();
      EXPECT_TRUE(n >= low && n <= high) << row.line << " drew " << n.get_str();
      seen.insert(n.get_str());
    }
    EXPECT_GT(seen.size(), 1u) << row.line << " drew one value only";
  }
  // The draws spread over the range, not at its ends: the 64-bit draw stopped at 2^63.
  std::optional<Value> value = last_line_value("random(1e20, 2e20)");
  ASSERT_TRUE(value && value->is<Value::BigInteger>());
  EXPECT_NE(value->as<Value::BigInteger>().value(), mpz_class("9223372036854775807"));
}

// Narrow bounds must go on giving plain numbers, so the exact path may not take over every draw.
// The second line's bounds are about 1.65e18 and 3.3e18, below 2^63, and 2^53 is a bound that a
// double holds exactly.
TEST(WideRandomBounds, BoundsWithin64BitsKeepTheirDraws) {
  seed_thread_random(21);
  for (const char* line : {"random(1, 6)", "randint(1e18 * exp(0.5), 2e18 * exp(0.5))", "random(2^53)"}) {
    std::optional<Value> value = last_line_value(line);
    ASSERT_TRUE(value) << line;
    EXPECT_TRUE(value->is<Value::Number>()) << line;
  }
  // A negative bound outside whole mode still draws a real number between it and zero.
  std::optional<Value> real = last_line_value("random(-1e20)");
  // The same bound in randint gives a BigInteger in the first test; random gives a Number here.
  ASSERT_TRUE(real && real->is<Value::Number>());
  EXPECT_LE(real->as<Value::Number>().value(), 0);
  EXPECT_GE(real->as<Value::Number>().value(), -1e20);
}

// An exact bound past 2^53 is no double: its draw keeps to the exact range and reaches all of it.
TEST(WideRandomBounds, ExactBoundsPastTheDoublesDrawFromTheExactRange) {
  // 2^53 + 1 is the first whole number that a double cannot hold, and 2^63 - 1 fits a signed
  // 64-bit integer but rounds to 2^63 as a double. 2^1100 is past the largest double altogether;
  // its adjacent string pieces join into one decimal number.
  const WideCase cases[] = {
      {"random(2^53, 2^53 + 3)", "9007199254740992", "9007199254740995"},
      {"random(2^60, 2^60 + 10)", "1152921504606846976", "1152921504606846986"},
      {"random(2^60 + 10, 2^60)", "1152921504606846976", "1152921504606846986"},
      {"randint(2^53 + 1)", "1", "9007199254740993"},
      {"random(9223372036854775807)", "1", "9223372036854775807"},
      {"random(2^1100)", "1",
       "1358298529049385849277351428359266778603493846931744549748519669727813092754241848720539"
       "2083207560592298578262953847383475038725543234929971155548342800628721885763499406390331"
       "7828641441646807307668371605262231765127984357721299565533552860322030803807757597323201"
       "98985094884004069116123084147875437183658467465148948790552744165376"},
  };
  seed_thread_random(23);
  for (const WideCase& row : cases) {
    const mpz_class low(row.low), high(row.high);
    std::set<std::string> seen;
    for (int i = 0; i < kWideDraws; ++i) {
      std::optional<Value> value = last_line_value(row.line);
      ASSERT_TRUE(value && value->is<Value::BigInteger>()) << row.line;
      const mpz_class& n = value->as<Value::BigInteger>().value();
      EXPECT_TRUE(n >= low && n <= high) << row.line << " drew " << n.get_str();
      seen.insert(n.get_str());
    }
    EXPECT_GT(seen.size(), 1u) << row.line << " drew one value only";
  }
}

// Quantities, percentages and matrices with whole bounds past the 64-bit range draw from the whole
// range between them, not from its 64-bit cut.
TEST(WideRandomBounds, EveryKindOfBoundDrawsWithinItsRange) {
  // Doubles are enough for the bounds here, as the drawn amounts, percentages and matrix entries
  // are themselves compared as doubles.
  struct KindCase {
    const char* line;
    double low, high;
  };
  const KindCase cases[] = {
      {"random(1e20 kg, 2e20 kg)", 1e20, 2e20},
      {"random(2e20 kg, 1e20 kg)", 1e20, 2e20},
      {"random(1e20%, 2e20%)", 1e20, 2e20},
      {"randmatrix(1, 3, 1e20, 2e20)", 1e20, 2e20},
      {"random(1e20 m)", 1, 1e20},
      {"randint(-1e20 m)", -1e20, 0},
      {"random(0, 1e20 kg)", 0, 1e20},
      {"random(1e20%)", 1, 1e20},
      {"random(1e3 kg, 2e3 kg)", 1e3, 2e3},
  };
  seed_thread_random(24);
  for (const KindCase& row : cases) {
    // Reset for each row, so that one row's large draw cannot vouch for another.
    bool past_the_64_bit_limit = false;
    for (int i = 0; i < kWideDraws; ++i) {
      std::optional<Value> value = last_line_value(row.line);
      ASSERT_TRUE(value) << row.line;
      std::vector<double> drawn;
      // A value has one kind, so at most one of these three lines fills the list. Any other kind
      // leaves it empty and fails the assertion below.
      if (const auto* q = value->get_if<Value::Quantity>()) drawn.push_back(q->amount.value());
      if (const auto* p = value->get_if<Value::Percentage>()) drawn.push_back(p->value.value());
      if (const auto* m = value->get_if<Value::Matrix>()) drawn = m->entries;
      ASSERT_FALSE(drawn.empty()) << row.line;
      for (double x : drawn) {
        EXPECT_TRUE(x >= row.low && x <= row.high) << row.line << " drew " << x;
        // Every double from 2^52 up is whole, so this tells most in the row from 1e3 kg to 2e3 kg.
        EXPECT_EQ(x, std::trunc(x)) << row.line;
        // The limit lies just above 2^63, which is about 9.22e18, so a draw cut to 64 bits cannot
        // pass it.
        if (std::fabs(x) > 9.3e18) past_the_64_bit_limit = true;
      }
    }
    // Only the row from 1e3 kg to 2e3 kg has a smaller span than 5e19 and skips this check.
    if (row.high - row.low > 1e20 / 2) {
      EXPECT_TRUE(past_the_64_bit_limit) << row.line;
    }
  }
}

TEST(WideRandomBounds, TheExactDrawIsUniformOverSmallSpans) {
  seed_thread_random(22);
  const mpz_class low("100000000000000000000");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const mpz_class n = random_bigint_inclusive(low, low + 2);
    ASSERT_TRUE(n >= low && n <= low + 2);
    seen.insert(n.get_str());
  }
  // Two hundred uniform draws miss one of the three values with a chance of about 10^-35.
  EXPECT_EQ(seen.size(), 3u);
  // Equal bounds are valid input and give back that one value.
  EXPECT_EQ(random_bigint_inclusive(low, low), low);
}

}  // namespace
}  // namespace kiv
