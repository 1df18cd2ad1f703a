/*
 * Pins how signs, currencies, notes, comments and quoted texts are cut into tokens. Each row pairs
 * a line with its expected tokens, written as the kind with its value in brackets, the token's
 * text in quotes, and a start and end where the end is exclusive. Positions count code points, and
 * the closing Eof is not written out. Where a typed sign stands for another, the brackets hold the
 * meaning and the quotes hold the sign.
 */
#include <gtest/gtest.h>

#include "line_tokens.h"

namespace kiv {
namespace {

using testing::expect_lines;

// The longer form has to be tried first, or "!=" would split into "!" and "=". In "<<<" the first
// two characters pair up and the third stands alone. A single "=" is punctuation, while "==" is an
// operator.
TEST(Operators, TwoCharacterFormsWinOverOneCharacterForms) {
  expect_lines({
      {"1!=2", "Number(1) '1' 0-1 | OperatorText(!=) '!=' 1-3 | Number(2) '2' 3-4"},
      {"<< <= < >= >> > == =",
       "OperatorText(<<) '<<' 0-2 | OperatorText(<=) '<=' 3-5 | Operator(<) '<' 6-7 | "
       "OperatorText(>=) '>=' 8-10 | OperatorText(>>) '>>' 11-13 | Operator(>) '>' 14-15 | "
       "OperatorText(==) '==' 16-18 | Punctuation(=) '=' 19-20"},
      {"!x", "Operator(!) '!' 0-1 | Identifier(x) 'x' 1-2"},
      {"<<<", "OperatorText(<<) '<<' 0-2 | Operator(<) '<' 2-3"},
  });
}

// Signs need no blanks between them. The "/" is followed by "^" because a second "/" would start a
// comment.
TEST(Operators, OneCharacterOperatorsAndPunctuation) {
  expect_lines({
      {"%&'*+-/^|~",
       "Operator(%) '%' 0-1 | Operator(&) '&' 1-2 | Operator(') ''' 2-3 | Operator(*) '*' 3-4 | "
       "Operator(+) '+' 4-5 | Operator(-) '-' 5-6 | Operator(/) '/' 6-7 | Operator(^) '^' 7-8 | "
       "Operator(|) '|' 8-9 | Operator(~) '~' 9-10"},
      {"([{}]),:;",
       "Punctuation(() '(' 0-1 | Punctuation([) '[' 1-2 | Punctuation({) '{' 2-3 | "
       "Punctuation(}) '}' 3-4 | Punctuation(]) ']' 4-5 | Punctuation()) ')' 5-6 | "
       "Punctuation(,) ',' 6-7 | Punctuation(:) ':' 7-8 | Punctuation(;) ';' 8-9"},
  });
}

// The prime and the curly quote both give the plain apostrophe as their kind, while the text keeps
// the character that was typed.
TEST(Operators, QuoteLookalikesReadAsTheApostropheOperator) {
  expect_lines({
      {"5′", "Number(5) '5' 0-1 | Operator(') '′' 1-2"},
      {"5’", "Number(5) '5' 0-1 | Operator(') '’' 1-2"},
  });
}

// Signs with an ASCII counterpart take its kind, so "×", "·" and "∗" are all "*", and the en dash
// is "-" like the true minus. "√", "²" and "³" have no such counterpart and stand for themselves.
TEST(Operators, TypedSignsReadAsTheOperatorsTheyWrite) {
  expect_lines({
      {"3 × 4", "Number(3) '3' 0-1 | Operator(*) '×' 2-3 | Number(4) '4' 4-5"},
      {"3·4", "Number(3) '3' 0-1 | Operator(*) '·' 1-2 | Number(4) '4' 2-3"},
      {"8 ÷ 2", "Number(8) '8' 0-1 | Operator(/) '÷' 2-3 | Number(2) '2' 4-5"},
      {"−3", "Operator(-) '−' 0-1 | Number(3) '3' 1-2"},
      {"√16", "Operator(√) '√' 0-1 | Number(16) '16' 1-3"},
      {"2²", "Number(2) '2' 0-1 | Operator(²) '²' 1-2"},
      {"(1)³", "Punctuation(() '(' 0-1 | Number(1) '1' 1-2 | Punctuation()) ')' 2-3 | Operator(³) '³' 3-4"},
      {"10 – 4", "Number(10) '10' 0-2 | Operator(-) '–' 3-4 | Number(4) '4' 5-6"},
      {"10 ∗ 4", "Number(10) '10' 0-2 | Operator(*) '∗' 3-4 | Number(4) '4' 5-6"},
      {"10 ∕ 4", "Number(10) '10' 0-2 | Operator(/) '∕' 3-4 | Number(4) '4' 5-6"},
  });
}

// The full-width forms of the ASCII signs are those signs; the token keeps the sign as written.
TEST(Operators, FullWidthSignsReadAsTheirAsciiForms) {
  // Digits differ from signs here: "１０" has the plain text '10'. Each full-width character is one
  // position, and "＜＝" still pairs into one operator at 1-3.
  expect_lines({
      {"１０＋４", "Number(10) '10' 0-2 | Operator(+) '＋' 2-3 | Number(4) '4' 3-4"},
      {"（１）＊２",
       "Punctuation(() '（' 0-1 | Number(1) '1' 1-2 | Punctuation()) '）' 2-3 | Operator(*) '＊' 3-4 | "
       "Number(2) '2' 4-5"},
      {"１＜＝２", "Number(1) '1' 0-1 | OperatorText(<=) '＜＝' 1-3 | Number(2) '2' 3-4"},
      {"＄５", "Currency($) '＄' 0-1 | Number(5) '5' 1-2"},
      {"５％", "Number(5) '5' 0-1 | Operator(%) '％' 1-2"},
  });
}

TEST(Operators, SuperscriptsEndANameButStayInUnits) {
  // A word that is a unit together with its power stays whole, and otherwise the power is cut off
  // a plain name. The word "in" alone is a keyword, so "in²" is found only if the power takes part
  // in the lookup. A word with a slash, such as "m/s²", is not cut even though it ends up as a
  // name.
  expect_lines({
      {"x²", "Identifier(x) 'x' 0-1 | Operator(²) '²' 1-2"},
      {"side³+1",
       "Identifier(side) 'side' 0-4 | Operator(³) '³' 4-5 | Operator(+) '+' 5-6 | Number(1) '1' 6-7"},
      {"5 m²", "Number(5) '5' 0-1 | Unit(m²) 'm²' 2-4"},
      {"2 cm³", "Number(2) '2' 0-1 | Unit(cm³) 'cm³' 2-5"},
      // Letters after the power are a word of their own, which the power does not join to the name.
      {"x²y", "Identifier(x) 'x' 0-1 | Operator(²) '²' 1-2 | Unit(y) 'y' 2-3"},
      {"x³²km/h",
       "Identifier(x) 'x' 0-1 | Operator(³) '³' 1-2 | Operator(²) '²' 2-3 | Unit(km/h) 'km/h' 3-7"},
      {"m/s²", "Identifier(m/s²) 'm/s²' 0-4"},
      {"in²", "Unit(in²) 'in²' 0-3"},
  });
}

// A superscript after a unit word the table has no power of is that word's power, as after a name.
TEST(Operators, SuperscriptsEndAUnitWordTheTableHasNoPowerOf) {
  // The table decides: "cm³" is one unit, but "kg³" falls back to "kg" at 2-4 and the power at
  // 4-5. As above, the slash keeps "km/h²" in one piece.
  expect_lines({
      {"s²", "Unit(s) 's' 0-1 | Operator(²) '²' 1-2"},
      {"2 kg³", "Number(2) '2' 0-1 | Unit(kg) 'kg' 2-4 | Operator(³) '³' 4-5"},
      {"h²+1", "Unit(h) 'h' 0-1 | Operator(²) '²' 1-2 | Operator(+) '+' 2-3 | Number(1) '1' 3-4"},
      {"km/h²", "Identifier(km/h²) 'km/h²' 0-5"},
      {"cm³", "Unit(cm³) 'cm³' 0-3"},
  });
}

// A sign of mathematics that no rule reads is an operator of its own, which no level of the grammar
// takes, so the line says it cannot read it; arrows are prose.
TEST(Operators, OtherMathSymbolsAreOperatorsNoRuleReads) {
  // The letter "x" between numbers is a name, unlike the sign "×", which multiplies.
  expect_lines({
      {"3 ± 4", "Number(3) '3' 0-1 | Operator(±) '±' 2-3 | Number(4) '4' 4-5"},
      {"left → right", "Identifier(left) 'left' 0-4 | Note(→) '→' 5-6 | Identifier(right) 'right' 7-12"},
      {"≈ 2", "Operator(≈) '≈' 0-1 | Number(2) '2' 2-3"},
      {"∑", "Operator(∑) '∑' 0-1"},
      {"¬1", "Operator(¬) '¬' 0-1 | Number(1) '1' 1-2"},
      {"2 x 3", "Number(2) '2' 0-1 | Identifier(x) 'x' 2-3 | Number(3) '3' 4-5"},
  });
}

TEST(QuestionMark, IsTheConditionalMarkOnlyBeforeALaterColon) {
  expect_lines({
      {"x ? 1 : 2",
       "Identifier(x) 'x' 0-1 | Punctuation(?) '?' 2-3 | Number(1) '1' 4-5 | Punctuation(:) ':' 6-7 | "
       "Number(2) '2' 8-9"},
      {"x?", "Identifier(x) 'x' 0-1 | Note(?) '?' 1-2"},
      {"x : z ?", "Identifier(x) 'x' 0-1 | Punctuation(:) ':' 2-3 | Identifier(z) 'z' 4-5 | Note(?) '?' 6-7"},
      {"?? :", "Punctuation(?) '?' 0-1 | Punctuation(?) '?' 1-2 | Punctuation(:) ':' 3-4"},
  });
}

// Signs that touch are still separate tokens, and a sign outside the table does not disturb the
// number after it.
TEST(Currencies, TheTableSignsAreCurrenciesAndOthersNotes) {
  expect_lines({
      {"$£¥€₹₿",
       "Currency($) '$' 0-1 | Currency(£) '£' 1-2 | Currency(¥) '¥' 2-3 | Currency(€) '€' 3-4 | "
       "Currency(₹) '₹' 4-5 | Currency(₿) '₿' 5-6"},
      {"₩5", "Note(₩) '₩' 0-1 | Number(5) '5' 1-2"},
  });
}

TEST(Notes, CharactersNoRuleTakesBecomeOneNoteEach) {
  // The explicit lengths keep the NUL, where a plain C string would end; "Note(\0) '\0' 0-1"
  // counts 15 characters with both NULs. The letter after \x01 is "z" because a hex digit there
  // would be read into the escape.
  expect_lines({
      {"@\\`", "Note(@) '@' 0-1 | Note(\\) '\\' 1-2 | Note(`) '`' 2-3"},
      {std::string("x\x01z", 3), "Identifier(x) 'x' 0-1 | Note(\x01) '\x01' 1-2 | Identifier(z) 'z' 2-3"},
      {std::string("\0", 1), std::string("Note(\0) '\0' 0-1", 15)},
      // A byte that is no UTF-8 reads as one replacement character.
      {"\xff+1", "Note(\uFFFD) '\uFFFD' 0-1 | Operator(+) '+' 1-2 | Number(1) '1' 2-3"},
  });
}

// Nothing after the marker is read, so neither the unfinished "0x" nor the open quote in the last
// row matters. The marker is part of the comment's text.
TEST(Comments, RunToTheEndOfTheLine) {
  expect_lines({
      {"5 # note", "Number(5) '5' 0-1 | Comment(# note) '# note' 2-8"},
      {"x // z", "Identifier(x) 'x' 0-1 | Comment(// z) '// z' 2-6"},
      {"#", "Comment(#) '#' 0-1"},
      {"// 0x \"open", "Comment(// 0x \"open) '// 0x \"open' 0-11"},
  });
}

TEST(QuotedTexts, BackslashKeepsTheNextCharacter) {
  // A backslash has no escape meanings: "\n" gives a plain "n". The dropped backslash counts
  // neither in the text nor in the range, so the six characters of the first row give 0-5. With
  // nothing after it, the backslash is kept.
  expect_lines({
      {"\"a\\\"b\"", "Text(a\"b) '\"a\"b\"' 0-5"},
      {"\"a\\nb\"", "Text(anb) '\"anb\"' 0-5"},
      {"\"ab\\", "Text(ab\\) '\"ab\\' 0-4"},
      {"\"\"", "Text() '\"\"' 0-2"},
  });
}

// A missing closing quote is no error. The "#" at position 3 of the second row is text, and only
// the one after the closing quote starts a comment.
TEST(QuotedTexts, OpenQuotesRunToTheEndAndHideMarkers) {
  expect_lines({
      {"\"abc", "Text(abc) '\"abc' 0-4"},
      {"\"a # b\" # c", "Text(a # b) '\"a # b\"' 0-7 | Comment(# c) '# c' 8-11"},
      {"\"é😀\"", "Text(é😀) '\"é😀\"' 0-4"},
  });
}

}  // namespace
}  // namespace kiv
