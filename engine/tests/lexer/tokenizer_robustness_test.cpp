/*
 * Throws random and very long lines at the tokenizer and checks rules that hold for whatever comes
 * back, instead of comparing with exact tokens. Three generators draw from one seeded engine, so
 * each line depends on the draws before it, and they all feed the same soundness check. Fixed long
 * lines then test depth and length with that check. The last test raises a cancel mark first and
 * expects long lines to end in the cancelled error.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/cancel_mark.h"
#include "line_tokens.h"

namespace kiv {
namespace {

using testing::test_units;

// What must hold for any line: a result or an InvalidNumber error; tokens in order, inside the
// line, each with a category word, and one final Eof at the end.
void expect_sound_tokens(const std::string& line) {
  auto result = tokenize_line(line, test_units());
  if (!result.ok()) {
    EXPECT_TRUE(result.error().is<EvalError::InvalidNumber>()) << eval_error_display(result.error());
    return;
  }
  const auto& tokens = *result;
  // Token positions count code points, not bytes, so "😀" adds one here although it takes four
  // bytes.
  const uint64_t length = code_point_count(line);
  // back() on an empty vector is undefined, so the helper returns here. An ASSERT leaves only this
  // helper, and the caller carries on.
  ASSERT_FALSE(tokens.empty());
  // A token before the Eof covers at least one code point, and the Eof adds one more. An empty
  // line therefore allows a single token.
  ASSERT_LE(tokens.size(), length + 1);
  uint64_t previous_end = 0;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    const Token& token = tokens[i];
    EXPECT_FALSE(token.kind.is<TokenKind::Eof>());
    EXPECT_FALSE(token.text.empty());
    // A gap between tokens is fine, since blanks give no token, but an overlap is not.
    EXPECT_LE(previous_end, token.start);
    EXPECT_LT(token.start, token.end);
    EXPECT_LE(token.end, length);
    EXPECT_FALSE(token_category_word(token.kind).empty());
    // The fragments can put "d" and "0" side by side; whatever that becomes, it must not be a die
    // without sides.
    if (const auto* dice = token.kind.get_if<TokenKind::Dice>()) {
      EXPECT_GE(dice->sides, 1u);
    }
    if (const auto* time = token.kind.get_if<TokenKind::Time>()) {
      EXPECT_LE(time->hour, 23u);
      EXPECT_LE(time->minute, 59u);
      EXPECT_LE(time->second, 59u);
    }
    previous_end = token.end;
  }
  EXPECT_TRUE(tokens.back().kind.is<TokenKind::Eof>());
  EXPECT_EQ(tokens.back().start, length);
  EXPECT_EQ(tokens.back().end, length);
}

// Fragments that reach every rule of the tokenizer, and some that sit on their edges.
const std::vector<std::string> kFragments = {
    "(",      ")",    "[",     "]",     "{",     "}",    "\"",   "\\",     "#",      "//", "/",  "0",
    "1",      "9",    ",",     ".",     "..",    "e",    "E",    "+",      "-",      "0x", "0b", "0o",
    "_",      "d",    "D",     "%",     ":",     "?",    "am",   "pm",     " ",      "  ", "\t", "sq",
    "square", "feet", "grand", "total", "sub",   "sar",  "xor",  "km/h",   "x",      "€",  "$",  "😀",
    "²",      "±",    "é",     "加",    "плюс",  "'",    "’",    "!",      "=",      "<",  ">",  "2024-02-29",
    "9:05",   "12",   "3pm",   "d20",   "1,234", "\x01", "\x7f", "\u00A0", "\u2028", "٣",  "ª",
};

std::string random_fragment_line(std::mt19937_64& random) {
  // Both bounds of the distribution are inclusive, so size() itself would index past the end.
  std::uniform_int_distribution<size_t> fragment(0, kFragments.size() - 1);
  std::uniform_int_distribution<int> count(0, 40);
  std::string line;
  // Fragments join without a separator, so neighbours such as "0x" and "_" form words that no
  // single fragment holds. A count of zero gives the empty line.
  for (int n = count(random); n > 0; --n) line += kFragments[fragment(random)];
  return line;
}

// Any Unicode scalar value, weighted towards ASCII.
std::string random_code_point_line(std::mt19937_64& random) {
  std::uniform_int_distribution<int> count(0, 30);
  std::uniform_int_distribution<uint32_t> ascii(0, 0x7F);
  std::uniform_int_distribution<uint32_t> any(0x80, 0x10FFFF);
  std::bernoulli_distribution pick_ascii(0.6);
  std::u32string chars;
  for (int n = count(random); n > 0; --n) {
    char32_t c = pick_ascii(random) ? ascii(random) : any(random);
    // The range crosses the surrogates, which are not scalar values and have no UTF-8 form.
    if (c >= 0xD800 && c <= 0xDFFF) c = U'?';
    chars.push_back(c);
  }
  return encode_utf8(chars);
}

// Bytes that need not be UTF-8 at all.
std::string random_byte_line(std::mt19937_64& random) {
  std::uniform_int_distribution<int> count(0, 30);
  // The standard does not define this distribution for char types, so it draws an int and narrows
  // it afterwards.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string line;
  for (int n = count(random); n > 0; --n) line.push_back(static_cast<char>(byte(random)));
  return line;
}

TEST(TokenizerRobustness, RandomLinesGiveSoundTokens) {
  std::mt19937_64 random(20240229);
  for (int i = 0; i < 3000; ++i) {
    expect_sound_tokens(random_fragment_line(random));
    expect_sound_tokens(random_code_point_line(random));
    expect_sound_tokens(random_byte_line(random));
    // Failures in the helper do not end this loop; without the check one defect could be reported
    // for up to 9000 lines.
    if (::testing::Test::HasFailure()) return;
  }
}

std::string repeated(const std::string& fragment, size_t times) {
  std::string out;
  out.reserve(fragment.size() * times);
  for (size_t i = 0; i < times; ++i) out += fragment;
  return out;
}

TEST(TokenizerRobustness, LongAndDeepLinesFinish) {
  // There is no time limit: a rule that rescans the rest of the line for each token, say for a
  // colon after every "?", would show as a very long run.
  const std::vector<std::string> lines = {
      repeated("(", 100000) + "1" + repeated(")", 100000),
      repeated("?", 200000),
      repeated("?", 100000) + ":",
      "1" + repeated(",000", 50000),
      repeated("9", 100000),
      "0x" + repeated("f_", 50000),
      "\"" + repeated("\\\"", 100000),
      repeated("x", 200000),
      repeated("square ", 50000) + "feet",
      repeated("3 pm ", 20000),
      repeated("1d6+", 30000),
      repeated("😀", 100000),
      repeated("\x01\x02\x03", 50000),
      repeated("\xff\xfe", 50000),
      repeated("1e", 50000),
  };
  for (const auto& line : lines) expect_sound_tokens(line);
}

// A superseded evaluation stops reading a line of a megabyte instead of reading it to its end; a
// line of a few hundred tokens is still read whole.
TEST(TokenizerRobustness, ASupersededEvaluationStopsReadingALongLine) {
  // The scope is given the mark's address, so the mark is declared first and destroyed last.
  CancelMark mark;
  mark.raise();
  CancelMarkScope marked(&mark);
  for (const std::string& line :
       {"1" + repeated("+1", 500000), repeated("x ", 500000), repeated("(", 100000)}) {
    auto result = tokenize_line(line, test_units());
    ASSERT_FALSE(result.ok()) << line.substr(0, 10);
    EXPECT_EQ(result.error(), cancelled_error()) << line.substr(0, 10);
  }
  auto short_line = tokenize_line("1" + repeated("+1", 300), test_units());
  ASSERT_TRUE(short_line.ok());
  // One number, 300 pairs of "+" and "1", and the Eof make 602. The mark is still raised here.
  EXPECT_EQ(short_line->size(), 602u);
}

}  // namespace
}  // namespace kiv
