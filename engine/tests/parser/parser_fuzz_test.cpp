/*
 * Feeds random lines to the parser and asks only that each parse comes back; the trees and errors
 * are dropped. Lines are built either from pieces of the sheet language or from raw characters,
 * and each is parsed twice with different parser settings. The work runs through run_with_stack
 * with 256 << 20 bytes, which leaves room for deep recursion, and each test checks that the run
 * took place. Fixed seeds make a failure repeatable with the same standard library, though another
 * library's distributions may build other lines.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "kiv/engine/core/threads/big_stack_thread.h"
#include "kiv/engine/parser/statement_parser.h"
#include "parse_support.h"

namespace kiv::test {
namespace {

// Pieces of sheet language, glued at random into lines that are mostly nonsense.
constexpr auto kPieces = std::to_array<const char*>({
    "1",           "2.5",        "0x1f",     "9007199254740993",
    "1e3",         "x",          "z",        "price",
    "km",          "in",         "to",       "as",
    "of",          "is",         "what",     "%",
    "percent",     "+",          "-",        "*",
    "/",           "^",          "(",        ")",
    "[",           "]",          "{",        "}",
    ",",           ";",          ":",        "=",
    "==",          "!=",         "<",        ">=",
    "..",          "<<",         "'",        "!",
    ".",           "|",          "&",        "~",
    "?",           "not",        "and",      "or",
    "xor",         "mod",        "on",       "off",
    "then",        "over",       "until",    "when",
    "otherwise",   "plot",       "plot3d",   "from",
    "between",     "days",       "sum",      "total",
    "grand total", "average",    "line",     "line3",
    "prev",        "today",      "now",      "random",
    "randint",     "roll",       "flip",     "coin",
    "heads",       "a",          "d20",      "4d6",
    "kh3",         "drop",       "lowest",   "with",
    "advantage",   "$",          "€",        "3pm",
    "9:30",        "2024-01-01", "\"text\"", "# note",
    "// c",        "prior",      "det",      "f",
    "@",
});

// A count of zero gives an empty line. About three joins in ten have no space, so pieces can merge
// into new tokens: "2.5" followed by "1e3" reads as "2.51e3". Adding a piece or another random
// draw changes the lines a seed produces.
std::string random_line(std::mt19937_64& rng, size_t max_pieces) {
  std::uniform_int_distribution<size_t> count(0, max_pieces);
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  std::bernoulli_distribution space(0.7);
  std::string line;
  for (size_t n = count(rng); n > 0; --n) {
    line += kPieces[pick(rng)];
    if (space(rng)) line += ' ';
  }
  return line;
}

std::string random_bytes(std::mt19937_64& rng, size_t max_length) {
  std::uniform_int_distribution<size_t> length(0, max_length);
  // The range leaves out NUL and everything above 127, so the line is plain ASCII, control
  // characters and newlines included. The draw is an int because the standard distribution does
  // not support char types.
  std::uniform_int_distribution<int> byte(1, 127);
  std::string line;
  for (size_t n = length(rng); n > 0; --n) line += static_cast<char>(byte(rng));
  return line;
}

// Parsing any line ends with a tree or an error; with a known-name test that knows every word,
// so that implicit products are taken wherever they can be.
void parse_both_ways(const std::string& line) {
  std::vector<Token> tokens = tokens_of(line);
  // Both parsers start from the same list, so it must not be moved into the first one.
  Parser plain(tokens);
  (void)parse_line(plain);
  // This parser also has a bound evaluator, so plot ranges are evaluated here but not in the plain
  // parse.
  Parser knowing(
      tokens, [](std::string_view) { return true; }, literal_bounds());
  (void)parse_line(knowing);
}

TEST(ParserFuzz, RandomPiecesNeverCrash) {
  bool ran = run_with_stack(256u << 20, [] {
    std::mt19937_64 rng(20240611);
    for (int i = 0; i < 3000; ++i) parse_both_ways(random_line(rng, 24));
  });
  EXPECT_TRUE(ran);
}

TEST(ParserFuzz, LongRandomLinesNeverCrash) {
  bool ran = run_with_stack(256u << 20, [] {
    std::mt19937_64 rng(7);
    // Few lines are enough here: lengths are spread evenly up to 20,000 pieces, so twenty lines
    // average about 200,000 pieces in total, against some 36,000 for the 3000 short lines above.
    for (int i = 0; i < 20; ++i) parse_both_ways(random_line(rng, 20000));
  });
  EXPECT_TRUE(ran);
}

TEST(ParserFuzz, RandomCharactersNeverCrash) {
  bool ran = run_with_stack(256u << 20, [] {
    std::mt19937_64 rng(99);
    // When the characters do not tokenize, tokens_of gives an empty list, so the parser is also
    // run with no tokens at all.
    for (int i = 0; i < 3000; ++i) parse_both_ways(random_bytes(rng, 60));
  });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kiv::test
