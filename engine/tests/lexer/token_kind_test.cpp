/*
 * Checks the token kind as a value type: equality, copying, and the category word and index of
 * each kind. The equality tests build pairs that differ in one respect, such as kind, payload,
 * sign or letter case, and ask token_kind_eq about them. No line is tokenized here, so a failure
 * points at the kind type itself and not at the reading of text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kiv/engine/lexer/token.h"

namespace kiv {
namespace {

using K = TokenKind;

TEST(TokenKindEquality, ComparesKindAndPayloadOnly) {
  EXPECT_TRUE(token_kind_eq(K::Keyword{KeywordCode::Plus}, K::Keyword{KeywordCode::Plus}));
  EXPECT_FALSE(token_kind_eq(K::Keyword{KeywordCode::Plus}, K::Keyword{KeywordCode::Minus}));
  EXPECT_TRUE(token_kind_eq(K::Punctuation{U'('}, K::Punctuation{U'('}));
  // The same character under two kinds is unequal: the kind is compared as well as the payload.
  EXPECT_FALSE(token_kind_eq(K::Punctuation{U'('}, K::Operator{U'('}));
  EXPECT_TRUE(token_kind_eq(K::Eof{}, K::Eof{}));
  EXPECT_TRUE(token_kind_eq(K::Time{9, 5, 0}, K::Time{9, 5, 0}));
  EXPECT_FALSE(token_kind_eq(K::Time{9, 5, 0}, K::Time{9, 5, 1}));
  EXPECT_TRUE(token_kind_eq(K::Date{19000}, K::Date{19000}));
  EXPECT_TRUE(token_kind_eq(K::OperatorText{"<="}, K::OperatorText{"<="}));
  EXPECT_FALSE(token_kind_eq(K::OperatorText{"<="}, K::OperatorText{">="}));
}

// Spelling alone does not make two tokens equal: "km" as an identifier differs from "km" as a
// unit.
TEST(TokenKindEquality, TextsCompareWithLetterCase) {
  EXPECT_FALSE(token_kind_eq(K::Identifier{"Rate"}, K::Identifier{"rate"}));
  EXPECT_TRUE(token_kind_eq(K::Identifier{"rate"}, K::Identifier{"rate"}));
  EXPECT_FALSE(token_kind_eq(K::Identifier{"km"}, K::Unit{"km"}));
  EXPECT_TRUE(token_kind_eq(K::Text{"a\"b"}, K::Text{"a\"b"}));
}

TEST(TokenKindEquality, NumbersCompareAsFloats) {
  // Equality follows floating-point rules, not bits: the two zeros are equal although their sign
  // bits differ, and NaN differs from itself.
  EXPECT_TRUE(token_kind_eq(K::Number{0.0}, K::Number{-0.0}));
  EXPECT_FALSE(token_kind_eq(K::Number{NAN}, K::Number{NAN}));
  EXPECT_TRUE(token_kind_eq(K::BigNumber{mpz_class("9007199254740993")},
                            K::BigNumber{mpz_class("9007199254740993")}));
  EXPECT_FALSE(token_kind_eq(K::BigNumber{mpz_class("9007199254740993")},
                             K::BigNumber{mpz_class("-9007199254740993")}));
  // Both sides stand for ten to the sixteenth, yet they differ, because a Number is never equal to
  // a BigNumber of the same value.
  EXPECT_FALSE(token_kind_eq(K::Number{1e16}, K::BigNumber{mpz_class("10000000000000000")}));
}

// An absent count is a state of its own and is not read as 1, so "d20" and "1d20" stay distinct
// tokens.
TEST(TokenKindEquality, DiceWithoutCountDiffersFromDiceWithCountOne) {
  EXPECT_FALSE(token_kind_eq(K::Dice{std::nullopt, 20}, K::Dice{1u, 20}));
  EXPECT_TRUE(token_kind_eq(K::Dice{std::nullopt, 20}, K::Dice{std::nullopt, 20}));
  EXPECT_TRUE(token_kind_eq(K::Dice{2u, 6}, K::Dice{2u, 6}));
  EXPECT_FALSE(token_kind_eq(K::Dice{2u, 6}, K::Dice{2u, 8}));
}

TEST(TokenKindCopy, CopiesOwnTheirPayload) {
  K original = K::BigNumber{mpz_class("123456789012345678901234567890")};
  K copy = original;
  // Overwriting the original before the copy is read shows that the copy does not lean on the
  // original's big integer.
  original = K::Eof{};
  ASSERT_TRUE(copy.is<K::BigNumber>());
  EXPECT_EQ(copy.as<K::BigNumber>().value, mpz_class("123456789012345678901234567890"));
}

TEST(TokenCategories, EachKindHasItsHighlightWord) {
  // Several kinds may share a word: both number kinds give "number", and Operator and OperatorText
  // both give "operator".
  const std::vector<std::pair<K, std::string_view>> cases = {
      {K::Number{1}, "number"},
      {K::BigNumber{mpz_class(1)}, "number"},
      {K::Currency{U'$'}, "currency"},
      {K::Identifier{"x"}, "identifier"},
      {K::Keyword{KeywordCode::Of}, "keyword"},
      {K::Unit{"km"}, "unit"},
      {K::Operator{U'+'}, "operator"},
      {K::OperatorText{".."}, "operator"},
      {K::Punctuation{U','}, "punctuation"},
      {K::Comment{"# x"}, "comment"},
      {K::Note{"@"}, "note"},
      {K::Date{0}, "date"},
      {K::Time{1, 2, 3}, "time"},
      {K::Text{"t"}, "string"},
      {K::Dice{std::nullopt, 6}, "dice"},
      {K::Eof{}, "eof"},
  };
  for (const auto& [kind, word] : cases) {
    EXPECT_EQ(token_category_word(kind), word) << "kind index " << static_cast<int>(kind.tag());
  }
  // The index of a kind is part of the contract with the application.
  EXPECT_EQ(static_cast<int>(K(K::Number{1}).tag()), 0);
  // These pins catch a shift in the order: a kind inserted before Keyword moves it off 4, and one
  // inserted anywhere before Eof moves Eof off 15.
  EXPECT_EQ(static_cast<int>(K(K::Keyword{KeywordCode::Of}).tag()), 4);
  EXPECT_EQ(static_cast<int>(K(K::Text{""}).tag()), 13);
  EXPECT_EQ(static_cast<int>(K(K::Eof{}).tag()), 15);
}

}  // namespace
}  // namespace kiv
