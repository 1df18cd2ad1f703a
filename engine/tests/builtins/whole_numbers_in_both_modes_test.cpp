/*
 * Evaluates the same sheet lines in exact mode and with the application's Decimal settings, and
 * compares the text shown. Whole numbers must keep their digits in both modes, also past 2^53,
 * where doubles skip integers; fractions turn into decimals in Decimal mode, and floats must not
 * look exact. Small GMP helpers compute the large expected values independently of the engine.
 * Matrix rows matter most here, because a detour through doubles in one builtin would show as a
 * changed last digit.
 */
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/random/random.h"
#include "line_table.h"

namespace kiv {
namespace {

using test_support::last_line_text;
using test_support::last_line_value;

// The settings the application starts with: Decimal mode, four places, halves rounded up.
EngineConfig application_defaults() {
  // Fields not set below keep their engine defaults. Turning exact_mode off is what makes
  // fractions show as decimals.
  EngineConfig settings = engine_config_default();
  settings.exact_mode = false;
  settings.decimal_places = 4;
  settings.rounding_mode = "half_up";
  settings.thousands_separator = ",";
  settings.decimal_separator = ".";
  return settings;
}

// One line and what it shows in exact mode and in Decimal mode; no Decimal text means the same.
struct ModeCase {
  const char* line;
  const char* exact;
  // Left null when both modes must show the same text, which is how most whole-number rows are
  // written.
  const char* decimal = nullptr;
};

// Runs a row twice, first with the engine's default settings and then with application_defaults().
// A mismatch does not stop the table, and the message names the mode and the line.
void expect_both_modes(std::initializer_list<ModeCase> cases) {
  for (const ModeCase& row : cases) {
    EXPECT_EQ(last_line_text(row.line), row.exact) << "exact mode: " << row.line;
    EXPECT_EQ(last_line_text(row.line, application_defaults()), row.decimal ? row.decimal : row.exact)
        << "Decimal mode: " << row.line;
  }
}

// Groups with the comma that both modes use, so one expected string serves for either.
std::string grouped(const mpz_class& n) {
  return format_big_decimal(n, ",");
}

// Takes unsigned arguments; a negative bound is made by negating the result, as in -power(2, 70).
mpz_class power(unsigned long base, unsigned long exponent) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
  return result;
}

TEST(WholeNumbersInBothModes, MatricesOfWholeNumbersAreExact) {
  // Squaring a 3 by 3 matrix of ones gives three times that matrix, so its 40th power holds 3^39
  // in all nine places.
  const std::string three = grouped(power(3, 39));
  const std::string row = "[" + three + ", " + three + ", " + three + "]";
  // 2^53 + 1 is the first whole number a double cannot hold; rounded on the way, it would show as
  // …992 instead of …993.
  expect_both_modes({
      {"[2^53, 1] * [1; 1]", "[9,007,199,254,740,993]"},
      {"[9007199254740993]", "[9,007,199,254,740,993]"},
      {"[123456789, 987654321] * [987654321; 123456789]", "[243,865,262,225,270,538]"},
      {"[2, 0; 0, 2]^64", "[18,446,744,073,709,551,616, 0; 0, 18,446,744,073,709,551,616]"},
      {"(ones(3, 3) ^ 40)[1, 1]", "4,052,555,153,018,976,267"},
      {"[2^60 + 1, 2] - [1, 2]", "[1,152,921,504,606,846,976, 0]"},
      {"[2^60, 3] * 3", "[3,458,764,513,820,540,928, 9]"},
      {"[2, 1; 1, 1]^-1", "[1, -1; -1, 2]"},
      {"2^53 + 1", "9,007,199,254,740,993"},
  });
  // Joins three copies of the row into one matrix text: the first loses its closing bracket, the
  // middle one both, the last its opening one.
  EXPECT_EQ(last_line_text("ones(3,3) ^ 40"),
            row.substr(0, row.size() - 1) + "; " + row.substr(1, row.size() - 2) + "; " + row.substr(1));
  EXPECT_EQ(last_line_text("ones(3,3) ^ 40", application_defaults()), last_line_text("ones(3,3) ^ 40"));
}

// Only fractions become decimals in Decimal mode, and a decimal shown is the fraction's own.
TEST(WholeNumbersInBothModes, DecimalModeShowsTheDecimalsOfFractions) {
  // Near 5 * 10^15 doubles lie a whole unit apart, so the .5 in the first row survives only if the
  // fraction itself is converted. Decimals that end within four places are shown in full without a
  // mark; 0.123456789012345678 is longer and gets "≈". Numerators and denominators in exact mode
  // are not grouped.
  expect_both_modes({
      {"(10^16 + 1)/2", "10000000000000001/2", "5,000,000,000,000,000.5"},
      {"(2^60 + 1)/4", "1152921504606846977/4", "288,230,376,151,711,744.25"},
      {"[2^60 + 1/2]", "[2305843009213693953/2]", "[1,152,921,504,606,846,976.5]"},
      {"[1/4, 3]", "[1/4, 3]", "[0.25, 3]"},
      {"[1/2, 0; 0, 1]^3", "[1/8, 0; 0, 1]", "[0.125, 0; 0, 1]"},
      {"1/4 + 1/4", "1/2", "0.5"},
      {"0.05 * 3", "3/20", "0.15"},
      {"0.123456789012345678", "61728394506172839/500000000000000000", "≈ 0.1235"},
  });
}

TEST(WholeNumbersInBothModes, MatrixBuiltinsKeepExactElements) {
  // Many entries are chosen so that rounding them to doubles changes the answer. [2^53, 2^53 + 1;
  // 1, 1] has determinant -1 and rank 2, but as doubles its columns would be equal and the rank 1.
  // The first system has determinant (2^106 - 1) - 2^106 = -1, which gives 1 and -1. The det row
  // equals 987654321 - 123456789 = 864197532, a small difference of two large products.
  expect_both_modes({
      {"dot([123456789, 987654321], [987654321, 123456789])", "243,865,262,225,270,538"},
      {"det(matrix(2, 2, 123456789, 987654321, 123456788, 987654320))", "864,197,532"},
      {"trace(diag(2^53, 1))", "9,007,199,254,740,993"},
      // A linear system of entries past 2^53 is solved from its exact entries.
      {"solve([2^53 + 1, 2^53; 2^53, 2^53 - 1], [1; 1])", "[1; -1]"},
      {"linsolve([2^60 + 1, 2^60; 2^60, 2^60 - 1], [1/2; 1/2])", "[1/2; -1/2]", "[0.5; -0.5]"},
      {"linsolve([1/3, 1; 1, 1/7], [1; 2])", "[39/20; 7/20]", "[1.95; 0.35]"},
      {"linsolve([2^1100, 1; 1, 1], [1; 1])", "[0; 1]"},
      {"inv([2^53 + 1, 2^53, 0; 2^53, 2^53 - 1, 0; 0, 0, 2])",
       "[-9,007,199,254,740,991, 9,007,199,254,740,992, 0; 9,007,199,254,740,992, -9,007,199,254,740,993, 0; "
       "0, "
       "0, 1/2]",
       "[-9,007,199,254,740,991, 9,007,199,254,740,992, 0; 9,007,199,254,740,992, -9,007,199,254,740,993, 0; "
       "0, "
       "0, 0.5]"},
      {"inv([1/3, 1; 1, 1/7])", "[-3/20, 21/20; 21/20, -7/20]", "[-0.15, 1.05; 1.05, -0.35]"},
      {"inv([1, 1; 1, 1.00000000000001])",
       "[100,000,000,000,001, -100,000,000,000,000; -100,000,000,000,000, 100,000,000,000,000]"},
      {"rank([2^53, 2^53 + 1; 1, 1])", "2"},
      {"rref([2^53, 2^53 + 1; 1, 1])", "[1, 0; 0, 1]"},
      {"rref([2^60, 2^60 + 2; 1, 1])", "[1, 0; 0, 1]"},
      {"rank([2^60 + 1, 2^60 + 1; 1, 1])", "1"},
      // A small eigenvalue beside a large one keeps its digits.
      {"eigenvalues([2^60, 0; 0, 1])", "[1,152,921,504,606,846,976, 1]"},
      // The larger is 1 + 1/(10^16 + 1) + …: near 1, not 1.
      {"eigenvalues([-(10^16), 1; 1, 1])", "[≈ 1, ≈ -1.0000e16]"},
      {"linsolve([1, 2; 2, 4], [1; 2])",
       "Evaluation error: Coefficient matrix A is singular; unique solution does not exist"},
      {"matrix(1, 2, 1/3)", "[1/3, 1/3]", "[\u2248 0.3333, \u2248 0.3333]"},
      {"matrix(2, 2, 2^60 + 1)",
       "[1,152,921,504,606,846,977, 1,152,921,504,606,846,977; 1,152,921,504,606,846,977, "
       "1,152,921,504,606,846,977]"},
      {"matrix(2, 2, 2^60, 1, 2, 1/4)", "[1,152,921,504,606,846,976, 1; 2, 1/4]",
       "[1,152,921,504,606,846,976, 1; 2, 0.25]"},
      {"matrix(2^60 + 1)", "[1,152,921,504,606,846,977]"},
      {"matrix(1, 2, [2^60 + 1, 2])", "[1,152,921,504,606,846,977, 2]"},
      {"diag([2^60 + 1, 1/2])", "[1,152,921,504,606,846,977, 0; 0, 1/2]",
       "[1,152,921,504,606,846,977, 0; 0, 0.5]"},
      {"diag([2^60 + 1, 2; 3, 4])", "[1,152,921,504,606,846,977, 4]"},
      {"diag(2^60 + 1, 3)", "[1,152,921,504,606,846,977, 0; 0, 3]"},
      {"reshape([2^60 + 1, 2, 3, 1/4], 2, 2)", "[1,152,921,504,606,846,977, 2; 3, 1/4]",
       "[1,152,921,504,606,846,977, 2; 3, 0.25]"},
      {"flatten([2^60 + 1, 2; 3, 4])", "[1,152,921,504,606,846,977, 2, 3, 4]"},
      {"flatten(2^60 + 1)", "[1,152,921,504,606,846,977]"},
      {"row([1, 2; 2^60 + 1, 4], 2)", "[1,152,921,504,606,846,977, 4]"},
      {"col([2^60 + 1, 2; 3, 4], 1)", "[1,152,921,504,606,846,977; 3]"},
      {"cross([2^60, 1, 0], [0, 1, 2^60])",
       "[1,152,921,504,606,846,976, -1,329,227,995,784,915,872,903,807,060,280,344,576, "
       "1,152,921,504,606,846,976]"},
      {"cross([2^53 + 1; 2; 3], [4; 5; 6])", "[-3; -54,043,195,528,445,946; 45,035,996,273,704,957]"},
      {"norm([3, 4])", "5"},
      {"norm([2^60, 0, 0])", "1,152,921,504,606,846,976"},
      {"norm([1, 1])", "\u221a2", "\u2248 1.4142"},
      {"norm(-(2^60 + 1))", "1,152,921,504,606,846,977"},
      {"trans([2^60 + 1, 2])", "[1,152,921,504,606,846,977; 2]"},
      {"det(2^60)", "1,152,921,504,606,846,976"},
      {"trans(2^60)", "1,152,921,504,606,846,976"},
      {"trace(2^60 + 1)", "1,152,921,504,606,846,977"},
      {"round(2^60, 2)", "1,152,921,504,606,846,976"},
      {"round(2^64, 1)", "18,446,744,073,709,551,616"},
      {"round(10^20 + 1/2, 0)", "100,000,000,000,000,000,001"},
      // Rounded to more digits than a double shows, the places stay exact.
      {"round(10^20 / 3, 2)", "3333333333333333333333/100", "33,333,333,333,333,333,333.33"},
      {"round(0 - 2^60 / 3, 1)", "-3843071682022823253/10", "-384,307,168,202,282,325.3"},
      {"round(2/3, 2)", "0.67"},
      {"round(1/3, 20)", "≈ 0.3333"},
      {"slider(2^60, 2^61)", "1,152,921,504,606,846,976"},
      {"stepper(2^60, 2^61)", "1,152,921,504,606,846,976"},
  });
  // The same elements show the same, however the matrix was made.
  for (const EngineConfig& settings : {engine_config_default(), application_defaults()}) {
    // 1/3 has no finite decimal, so in Decimal mode the "≈" and the cut digits must agree too, not
    // just the value.
    EXPECT_EQ(last_line_text("matrix(1, 2, 1/3)", settings), last_line_text("[1/3, 1/3]", settings));
    EXPECT_EQ(last_line_text("diag(1/3, 2)", settings), last_line_text("[1/3, 0; 0, 2]", settings));
  }
}

TEST(WholeNumbersInBothModes, RadixAndExponentLiteralsAreExact) {
  // The double nearest to 1e23 is not 10^23, so dec, to_base and gcd would show wrong digits if
  // the literal passed through a float. Hex and binary literals join whole-number arithmetic
  // exactly, 2^60 + 5 in the first row, but 0x10 / 3 is an approximation in both modes, whereas
  // 1e3 / 3 stays 1000/3. Amounts with a unit or currency are approximate too.
  expect_both_modes({
      {"sum(0b101, 2^60)", "1,152,921,504,606,846,981"},
      {"0xFF + 2^60", "1,152,921,504,606,847,231"},
      {"2^60 - 0x1", "1,152,921,504,606,846,975"},
      {"0b11 * 2^60", "3,458,764,513,820,540,928"},
      {"max(0x10, 2^60 + 1)", "1,152,921,504,606,846,977"},
      {"lcm(1e23, 2)", "100,000,000,000,000,000,000,000"},
      {"gcd(1e23, 10^23)", "100,000,000,000,000,000,000,000"},
      {"dec(1e23)", "100000000000000000000000"},
      {"to_base(1e23, 36)", "GA894A06AC6PV5S"},
      {"fraction(1e23, 4)", "25,000,000,000,000,000,000,000"},
      {"fraction(1e23, 3)", "100000000000000000000000/3", "\u2248 33,333,333,333,333,333,333,333.3333"},
      {"0.05 * 6.022e23", "30,110,000,000,000,000,000,000"},
      {"1.5e-3 * 2", "3/1000", "0.003"},
      // Every e-notation literal of up to 17 significant digits is the decimal it writes, also one
      // a float holds.
      {"1e3 / 3", "1000/3", "\u2248 333.3333"},
      {"x = 1.5e3\nx / 7", "1500/7", "\u2248 214.2857"},
      {"2.5e0 * 2", "5"},
      {"1e0 / 3", "1/3", "\u2248 0.3333"},
      {"1.25e-1 / 3", "1/24", "\u2248 0.0417"},
      {"0.1e1 + 0.2e0 - 1.2", "0"},
      {"12345678901234567e0 / 3", "12345678901234567/3", "\u2248 4,115,226,300,411,522.3333"},
      {"1.5e3 m / 7", "≈ 214.2857 m"},
      {"1e3 $ / 3", "≈ $333.3333"},
      {"0x10 / 3", "≈ 5.3333"},
      {"0b11 / 2", "1.5"},
      {"[1e20, 1] * [1; 1]", "[100,000,000,000,000,000,001]"},
      // Past the doubles too: no float holds it, so it is never an infinity.
      {"1e400 / 1e399", "10"},
      {"-1.5e400 / 1e399", "-15"},
      {"(1e400 + 1) - 10^400", "1"},
  });
}

// Draws lie within exact bounds, however far past the doubles, and vary.
TEST(WholeNumbersInBothModes, RandomMatricesDrawWithinExactBounds) {
  // A fixed seed makes the draws repeatable, so the check on distinct values does not depend on
  // chance between runs.
  seed_thread_random(71);
  struct Bounds {
    const char* line;
    mpz_class low, high;
  };
  const mpz_class two53 = power(2, 53), two60 = power(2, 60);
  // Both ends are allowed values, and the third row gives its bounds in reverse order yet expects
  // the same range. Just above 2^60 doubles lie 256 apart, so a draw made in floats could not
  // reach the values between 2^60 and 2^60 + 10.
  const Bounds rows[] = {
      {"randmatrix(2, 2, 2^53, 2^53 + 3)", two53, two53 + 3},
      {"randmatrix(1, 4, 2^60, 2^60 + 10)", two60, two60 + 10},
      {"randmatrix(1, 4, 2^60 + 10, 2^60)", two60, two60 + 10},
      {"randmatrix(3, 1, -(2^70), -(2^70) + 5)", -power(2, 70), -power(2, 70) + 5},
  };
  for (const EngineConfig& settings : {engine_config_default(), application_defaults()}) {
    for (const Bounds& row : rows) {
      // Declared inside the row loop, so the values of one range do not count towards the variety
      // of the next.
      std::set<mpz_class> seen;
      for (int draw = 0; draw < 20; ++draw) {
        const std::optional<Value> value = last_line_value(row.line, settings);
        const auto* m = value ? value->get_if<Value::Matrix>() : nullptr;
        // The exact element list must be present, since the loop below reads it through the
        // pointer.
        ASSERT_TRUE(m && m->exact) << row.line;
        for (const mpq_class& e : *m->exact) {
          // A denominator of 1 means a whole number; with that settled, comparing the numerator
          // with the bounds is enough.
          ASSERT_EQ(e.get_den(), 1) << row.line;
          EXPECT_TRUE(e.get_num() >= row.low && e.get_num() <= row.high)
              << row.line << " drew " << e.get_str();
          seen.insert(e.get_num());
        }
      }
      // The narrowest range holds four values and is drawn from 80 times, so a constant or
      // two-valued generator fails here.
      EXPECT_GT(seen.size(), 2u) << row.line;
    }
  }
}

// GMP counts from F(0) = 0 and F(1) = 1, which fixes the indices used in the matrix checks.
mpz_class fibonacci(unsigned long n) {
  mpz_class f;
  mpz_fib_ui(f.get_mpz_t(), n);
  return f;
}

// Integer matrix powers are exact up to the size cap of exact results; past it a float shows as a
// float, never as digits that look exact.
TEST(WholeNumbersInBothModes, IntegerMatrixPowersAreExactWithinTheSizeCap) {
  for (const EngineConfig& settings : {engine_config_default(), application_defaults()}) {
    // 2^1100 lies beyond the largest double, about 2^1024, so a float path would overflow instead
    // of giving digits.
    const std::string two1100 = last_line_text("2^1100", settings);
    EXPECT_EQ(two1100, grouped(power(2, 1100)));
    EXPECT_EQ(last_line_text("[2, 0; 0, 2]^1100", settings), "[" + two1100 + ", 0; 0, " + two1100 + "]");
    // The nth power of [1, 1; 1, 0] is [F(n+1), F(n); F(n), F(n-1)], hence 1501, 1500 and 1499
    // around n = 1500.
    EXPECT_EQ(last_line_text("[1, 1; 1, 0]^1500", settings),
              "[" + grouped(fibonacci(1501)) + ", " + grouped(fibonacci(1500)) + "; " +
                  grouped(fibonacci(1500)) + ", " + grouped(fibonacci(1499)) + "]");
    EXPECT_EQ(last_line_text("([1, 1; 1, 0]^10000)[1, 2]", settings), grouped(fibonacci(10000)));
    EXPECT_EQ(last_line_text("([3, 0; 0, 1]^2000)[1, 1]", settings), grouped(power(3, 2000)));
    // A 4 by 4 matrix of ones multiplies itself by 4 per step, so the 100th power holds 4^99.
    EXPECT_EQ(last_line_text("(ones(4, 4)^100)[4, 4]", settings), grouped(power(4, 99)));
    // Exact entries past the doubles: exact operations go on (the inverse too), float eliminations refuse
    // them.
    EXPECT_EQ(last_line_text("det([2^1100, 1; 1, 1])", settings), grouped(power(2, 1100) - 1));
    // Too long to show as a fraction: its decimals, cut.
    EXPECT_EQ(last_line_text("inv([2^1100])", settings), "[\u2248 7.3622e-332]");
    // Getting exactly 1 back shows that the inverse is held as the fraction 1/2^1100 and that the
    // cut applies to its display alone.
    EXPECT_EQ(last_line_text("inv([2^1100]) * 2^1100", settings), "[1]");
    EXPECT_EQ(last_line_text("rank([2^1100, 1; 1, 1])", settings), "Mathematical overflow occurred");
    // Past the cap: the float power, written as floats.
    const std::string big = last_line_text("ones(100, 100) ^ 40", settings);
    EXPECT_EQ(big.substr(0, 22), "[1.0000e78, 1.0000e78,") << big.substr(0, 80);
    // A run of six zeros would mean the floats had been written out as long whole numbers.
    EXPECT_EQ(big.find("000000"), std::string::npos);
    // The entries would be 10^9999, too large for the exact result and for a double as well.
    EXPECT_EQ(last_line_text("ones(10, 10)^10000", settings), "Mathematical overflow occurred");
  }
}

// A float past 2^53 is marked "≈" before the whole number it holds, or in scientific notation.
TEST(WholeNumbersInBothModes, FloatsShowOnlyTheDigitsTheyHold) {
  // Up to about 10^18 a lone float is written in grouped digits behind "≈"; exp(50), near 5 *
  // 10^21, switches to scientific notation, and inside a matrix exp(40) already does. The root of
  // 10^16 + 1 is slightly above 100,000,000, so that whole reading still carries the mark.
  expect_both_modes({
      {"exp(40)", "≈ 235,385,266,837,019,985.4079"},
      {"2^60 * exp(0.5)", "≈ 1,900,846,208,092,904,393.4487"},
      {"exp(50)", "≈ 5.1847e21"},
      {"[exp(40), 1]", "[≈ 2.3539e17, 1]"},
      {"exp(30)", "≈ 10,686,474,581,524.4621"},
      // A surd whose reading is a whole float is grouped as any whole float is, marked where cut.
      {"sqrt(10^16 + 1)", "\u221a10000000000000001", "≈ 100,000,000"},
      {"sqrt(4 * 10^16 + 1) + 1", "\u221a40000000000000001 + 1", "≈ 200,000,001"},
  });
}

}  // namespace
}  // namespace kiv
