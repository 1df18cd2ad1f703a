/*
 * Runs rows of input text through expect_parses, each paired with the tree dump or error text it
 * must give, for postfix operators and for the word phrases that make coins and dice. The expected
 * column is plain text, so a change in how trees are dumped breaks rows just as a change in
 * parsing does.
 */
#include <gtest/gtest.h>

#include "parse_support.h"

namespace kiv::test {
namespace {

// Postfix forms nest from left to right: v[1][2] puts the first Index inside the second. An empty
// v[] is an index with no entries, and a dangling "r." reads as r alone; neither is an error.
TEST(PostfixForms, IndexingTranspositionFactorialAndFields) {
  expect_parses({
      {"v[1]", "Index(v, [1])"},
      {"v[1, 2]", "Index(v, [1, 2])"},
      {"v[]", "Index(v, [])"},
      {"v[1][2]", "Index(Index(v, [1]), [2])"},
      {"v'", "call(transpose, v)"},
      {"5!", "call(factorial, 5)"},
      {"5!!", "call(factorial, call(factorial, 5))"},
      {"r.price", "Field(r, price)"},
      {"r.items[0]", "Index(Field(r, items), [0])"},
      // A keyword's spelling after "." is a field's name.
      {"r.a", "Field(r, a)"},
      {"r.total + r.in", "Add(Field(r, total), Field(r, in))"},
      {"r.", "r"},
      {"v'[1]", "Index(call(transpose, v), [1])"},
  });
}

// -5! negates 120 instead of taking the factorial of -5, and 2^3! raises 2 to the 6th.
TEST(PostfixForms, BindTighterThanPrefixAndBinaryOperators) {
  expect_parses({
      {"-5!", "Neg(call(factorial, 5))"},
      {"2^3!", "Pow(2, call(factorial, 3))"},
  });
}

TEST(PostfixForms, UnclosedIndex) {
  expect_parses({{"v[1", "syntax: Missing closing ']' in index expression"}});
}

TEST(CoinPhrases, SidesAndWordOrders) {
  expect_parses({
      {"flip a coin", "Coin()"},
      {"coin flip", "Coin()"},
      {"flip coin", "Coin()"},
      {"flip coin heads", "Coin(heads)"},
      {"flip heads", "Coin(heads)"},
      {"flip(heads)", "Coin(heads)"},
      {"flip(H)", "Coin(heads)"},
      {"flip(Kopf)", "Coin(heads)"},
      {"flip(\"tail\")", "Coin(tails)"},
      {"flip to tails", "Coin(tails)"},
      {"flip(cruz)", "Coin(tails)"},
      {"flip()", "Coin()"},
      {"flip x", "Coin()"},
  });
}

// The same x that is passed over in "flip x" is an error once parentheses promise a side.
TEST(CoinPhrases, BadSides) {
  expect_parses({
      {"flip(x)", "message: Invalid coin side 'x'. Expected 'heads' or 'tails'"},
      {"flip(5)", "syntax: Expected closing ')' in coin expression"},
      {"flip(heads", "syntax: Expected closing ')' in coin expression"},
  });
}

TEST(RollPhrases, NumbersBecomeOneDie) {
  expect_parses({
      {"roll 6", "Dice(1f, 6f)"},
      {"roll 0x6", "Dice(1f, 6f)"},
      {"roll 2.5", "Dice(1f, 2.5f)"},
      {"roll with advantage 20", "Dice(1f, 20f, adv)"},
      {"roll 20 with disadvantage", "Dice(1f, 20f, dis)"},
  });
}

TEST(RollPhrases, DiceLiteralsKeepTheirOwnParts) {
  expect_parses({
      {"roll d20", "Dice(1f, 20f)"},
      {"roll a d20", "Dice(1f, 20f)"},
      {"roll with disadvantage 2d6", "Dice(2f, 6f, dis)"},
      {"roll x", "x"},
      {"roll(3, 6)", "call(roll, 3, 6)"},
  });
}

// "drop highest" and "drop lowest" give the same drop=1. A count of 0 is raised to 1, and an
// unreadable option such as kx leaves the dice without one.
TEST(DiceOptions, WordsAndShortForms) {
  expect_parses({
      {"4d6 drop lowest", "Dice(4f, 6f, drop=1)"},
      {"4d6 drop 2", "Dice(4f, 6f, drop=2)"},
      {"4d6 kh3", "Dice(4f, 6f, keep=3)"},
      {"4d6 k3", "Dice(4f, 6f, keep=3)"},
      {"4d6 dl1", "Dice(4f, 6f, drop=1)"},
      {"4d6 keep highest 2 drop 1", "Dice(4f, 6f, keep=2, drop=1)"},
      {"d20 with advantage", "Dice(1f, 20f, adv)"},
      {"4d6 drop highest", "Dice(4f, 6f, drop=1)"},
      {"d6 k0", "Dice(1f, 6f, keep=1)"},
      {"d6 kx", "Dice(1f, 6f)"},
      {"d6 with", "Dice(1f, 6f)"},
  });
}

}  // namespace
}  // namespace kiv::test
