// What the parse of a whole line leaves unread: nothing, a note, or maths that makes the line an
// error quoting it; and the parse trees of a percent sign or a unit after a bracket or a bound name.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/parser/line_rest.h"
#include "kiv/engine/parser/statement_parser.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

struct RestRow {
  const char* line;
  size_t note_from, note_to;  // the tokens shown as note text
  const char* error;          // the error's display, or "" for none
};

std::string error_text(const LineRest& rest) {
  return rest.error ? eval_error_display(*rest.error) : "";
}

TEST(LineRest, TellsWhatWasNotRead) {
  const RestRow rows[] = {
      {"1 + 2", 0, 0, ""},
      // Descriptive words after the last value show as note text too.
      {"5 apples", 1, 2, ""},
      {"5 + 3 // eight", 0, 0, ""},
      {"5 is enough", 1, 3, ""},
      {"5 is enough // c", 1, 3, ""},
      {"2 3", 1, 2, "Syntax error: Could not read '3'"},
      {"350 000$ * 20%", 1, 6, "Syntax error: Could not read '000$ * 20%'"},
      {"5 \\ 2", 1, 3, "Syntax error: Could not read '\\ 2'"},
      {"1 2   // c", 1, 2, "Syntax error: Could not read '2'"},
      {"1 km/m", 0, 0, ""},
      {"1 apples/m", 1, 2, "Unknown unit: 'apples'"},
      {"3 apples last week", 1, 4, ""},
      // A unit word after descriptive words is prose too.
      {"5 apples kg", 1, 3, ""},
      {"5 kg m", 2, 3, "Syntax error: Could not read 'm'"},
  };
  for (const RestRow& row : rows) {
    SCOPED_TRACE(row.line);
    std::vector<Token> tokens = tokens_of(row.line);
    Parser parser(tokens);
    ASSERT_TRUE(parse_line(parser).ok());
    const LineRest rest = line_rest(parser, row.line);
    EXPECT_EQ(rest.note_from, row.note_from);
    EXPECT_EQ(rest.note_to, row.note_to);
    EXPECT_EQ(error_text(rest), row.error);
  }
}

TEST(LineRest, PercentAndUnitAfterABracketOrABoundName) {
  expect_parses({
      {"(10 + 2)%", "Percent(Add(10, 2))"},
      {"(10 + 2) percent", "Percent(Add(10, 2))"},
      {"(10 + 20)km", "Mul(Add(10, 20), qty(1, km))"},
      {"(10) % 3", "Mod(10, 3)"},
  });
  expect_parses(
      {
          {"x%", "Percent(x)"},
          {"x km", "Mul(x, qty(1, km))"},
          {"x % 3", "Mod(x, 3)"},
      },
      {"x"});
}

TEST(LineRest, BoundNamesSlashWordsAndRemaindersParseAsWritten) {
  expect_parses(
      {
          {"p % q", "Mod(p, q)"},
          {"(p + 1) % q", "Mod(Add(p, 1), q)"},
          {"p % q + 1", "Add(Mod(p, q), 1)"},
          {"p% of q", "PercentOf(Percent(p), q)"},
          {"3a + 1", "Add(Mul(3, a), 1)"},
          {"p mod y", "Mod(p, y)"},
          {"y m", "Mul(y, qty(1, m))"},
          {"p €", "Mul(p, qty(1, €))"},
          {"2r/w", "Mul(2, Div(r, w))"},
          {"6/r/w", "Div(Div(6, r), w)"},
          {"1 km/m", "Mul(1, Div(qty(1, km), qty(1, m)))"},
          {"9.81 m/s²", "Mul(981/100, Div(qty(1, m), qty(1, s²)))"},
      },
      {"p", "q", "a", "y", "r", "w"});
}

// Lines glued from pieces at random: whatever the parse leaves, the rest it reports stays within
// the line and never covers its end.
constexpr auto kRestPieces = std::to_array<const char*>({
    "1",  "2.5", "x", "apples", "km",     "km/m", "Mb/s", "^",   "%",    "percent", "+",     "-",   "*", "/",
    "(",  ")",   "[", "]",      ",",      "=",    "is",   "per", "in",   "to",      "then",  "$",   "€", "⋅",
    "\\", "@",   "→", "min",    "# note", "// c", "sum",  "of",  "when", "3pm",     "\"t\"", "d20",
});

std::string random_rest_line(std::mt19937_64& rng) {
  std::uniform_int_distribution<size_t> count(0, 12);
  std::uniform_int_distribution<size_t> pick(0, kRestPieces.size() - 1);
  std::bernoulli_distribution space(0.6);
  std::string line;
  for (size_t n = count(rng); n > 0; --n) {
    line += kRestPieces[pick(rng)];
    if (space(rng)) line += ' ';
  }
  return line;
}

TEST(LineRest, RandomLinesKeepTheRestWithinTheLine) {
  bool ran = run_with_stack(256u << 20, [] {
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < 3000; ++i) {
      const std::string line = random_rest_line(rng);
      std::vector<Token> tokens = tokens_of(line);
      for (bool knowing : {false, true}) {
        Parser parser(tokens);
        if (knowing) parser.known_name = [](std::string_view) { return true; };
        if (!parse_line(parser).ok()) continue;
        const LineRest rest = line_rest(parser, line);
        ASSERT_LE(rest.note_from, rest.note_to) << line;
        ASSERT_LT(rest.note_to, tokens.size()) << line;  // the end of the line is never a note
        if (rest.note_from == rest.note_to && !rest.error) {
          // Read whole, up to a comment.
          const Token& next = parser.current();
          ASSERT_TRUE(is_eof(next) || next.kind.is<TokenKind::Comment>()) << line;
        }
      }
    }
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kiv::test
