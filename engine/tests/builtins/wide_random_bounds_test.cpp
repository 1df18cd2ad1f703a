#include <gtest/gtest.h>

#include <gmpxx.h>

#include <optional>
#include <set>
#include <string>

#include "kiv/engine/core/random/random.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::last_line_value;

constexpr int kWideDraws = 40;

struct WideCase {
  const char* line;
  const char* low;
  const char* high;
};

// Bounds past the 64-bit range draw exact integers from the whole range between them.
TEST(WideRandomBounds, DrawExactIntegersBetweenTheBounds) {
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

TEST(WideRandomBounds, BoundsWithin64BitsKeepTheirDraws) {
  seed_thread_random(21);
  for (const char* line : {"random(1, 6)", "randint(1e18, 2e18)", "random(9223372036854775807)"}) {
    std::optional<Value> value = last_line_value(line);
    ASSERT_TRUE(value) << line;
    EXPECT_TRUE(value->is<Value::Number>()) << line;
  }
  // A negative bound outside whole mode still draws a real number between it and zero.
  std::optional<Value> real = last_line_value("random(-1e20)");
  ASSERT_TRUE(real && real->is<Value::Number>());
  EXPECT_LE(real->as<Value::Number>().value, 0);
  EXPECT_GE(real->as<Value::Number>().value, -1e20);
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
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(random_bigint_inclusive(low, low), low);
}

}  // namespace
}  // namespace kiv
