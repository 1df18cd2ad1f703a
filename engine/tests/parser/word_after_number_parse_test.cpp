#include <gtest/gtest.h>

#include "parse_support.h"

// A word after a number: a unit of the table whatever is bound, else a known name or a call that
// multiplies, else a word passed over.

namespace kiv {
namespace {

using test::expect_parses;

TEST(WordAfterNumberParse, AUnitOfTheTableStaysTheUnitWhateverIsBound) {
  expect_parses(
      {
          {"3 m", "qty(3, m)"},
          {"3m", "qty(3, m)"},
          {"2 m/s²", "Mul(2, Div(qty(1, m), qty(1, s²)))"},
          {"100 mi/h * 2 h", "Mul(Mul(100, Div(qty(1, mi), qty(1, h))), qty(2, h))"},
          {"2r/w", "Mul(2, Div(r, w))"},
      },
      {"m", "s", "h", "r", "w"});
}

TEST(WordAfterNumberParse, AKnownNameOrACallMultiplies) {
  expect_parses(
      {
          {"3 x + 1", "Add(Mul(3, x), 1)"},
          {"3 q", "3"},
          {"2 sin(30)", "Mul(2, call(sin, 30))"},
          {"2 foo (3)", "Mul(2, call(foo, 3))"},
          {"pi m", "Mul(pi, qty(1, m))"},
      },
      {"x"});
}

TEST(WordAfterNumberParse, PercentagesFractionsAndPer) {
  expect_parses(
      {
          // A known name after the percentage multiplies it; a word of prose is passed over.
          {"100 - 10% discount", "Sub(100, Mul(10%, discount))"},
          {"100 - 10% apples", "Sub(100, 10%)"},
          {"15 % discount", "Mod(15, discount)"},
          {"15 % 4", "Mod(15, 4)"},
          {"15 % (4)", "Mod(15, 4)"},
          {"p % q", "Mod(p, q)"},
          {"½ of 10", "Mul(1/2, 10)"},
          {"0.5 of 10", "PercentOf(1/2, 10)"},
          {"85 EUR per hour", "Div(qty(85, EUR), qty(1, hour))"},
          {"$12 per person", "qty(12, $)"},
      },
      {"discount", "p", "q"});
}

}  // namespace
}  // namespace kiv
