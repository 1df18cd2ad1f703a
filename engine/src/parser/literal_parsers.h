#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "kiv/engine/parser/parsed.h"
#include "kiv/engine/parser/parser.h"

namespace kiv {

// The exact value of a plain decimal literal, an integer or a ratio ("2.50" is 5/2, ".5" is 1/2),
// as the kind of Value that holds it; nothing for a text with an exponent, a radix prefix or any
// other character, which then stays a float.
using ExactDecimal = std::variant<Value::BigInteger, Value::BigRational>;
std::optional<ExactDecimal> read_exact_decimal(std::string_view text);

// read_exact_decimal as a Value.
std::optional<Value> parse_number_literal(std::string_view text);

// A matrix after its '[': "[1, 2; 3, 4]", "[1 2; 3 4]" or "[[1, 2], [3, 4]]".
ParseResult parse_matrix_literal(Parser& p);

// The spoken random phrases from the keyword Random or Randint: "random number between 1 and 6",
// "randint from 1 to 6", "random int up to 100".
ParseResult parse_random_expr(Parser& p, bool integer);

struct DiceOptions {
  std::optional<uint64_t> drop_lowest;
  std::optional<uint64_t> keep_highest;
  bool advantage = false;
  bool disadvantage = false;
};

// The options written after dice: "drop lowest", "kh3", "dl1", "with advantage". Never fails;
// what it does not understand is left in place.
DiceOptions parse_dice_options(Parser& p);

}  // namespace kiv
