/*
 * Maps each spelling of a built-in to its handler and to the argument counts it accepts. The
 * constant array is the single source: a hash index over it is built on the first lookup and holds
 * pointers into it, not copies. A call goes through find_builtin with the lower-case name, then
 * check_arg_count with the entry found, and only then to the handler, which evaluates the
 * arguments itself. Aliases are separate rows that share a handler, so a change to one spelling's
 * count or message has to be repeated on its sibling rows.
 */
#include "kiv/engine/evaluator/builtins/builtin_table.h"

#include <array>
#include <string>
#include <unordered_map>

#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/nodes/user_functions.h"

namespace kiv {
namespace {

// The texts reported when a call's argument count is out of range. They are named constants so
// that the rows of one built-in's aliases give the same text and the table rows stay short. A text
// states the range in words and does not follow the numbers in its rows: when a between() bound
// changes, the text has to change with it.
constexpr const char* kRoundCount = "round expects 1 or 2 arguments";
constexpr const char* kPolarCount = "polar expects 1 or 2 arguments";
// The shift and rotation texts are shared by two spellings each and name only one of them:
// lshift(1) has one argument where two are the minimum, and the error speaks of shl. The brackets
// mark the optional width, which is why the rows accept 2 or 3.
constexpr const char* kShlCount = "shl expects 2 or 3 arguments: shl(val, shift, [width])";
constexpr const char* kShrCount = "shr expects 2 or 3 arguments: shr(val, shift, [width])";
constexpr const char* kSarCount = "sar expects 2 or 3 arguments: sar(val, shift, [width])";
constexpr const char* kRolCount = "rol expects 2 or 3 arguments: rol(val, shift, [width])";
constexpr const char* kRorCount = "ror expects 2 or 3 arguments: ror(val, shift, [width])";
// For the five texts from here to reverse_bits the value alone is enough, so the rows start at 1
// and the optional width raises the limit to 2. parity and not follow the same 1 to 2 range with
// their texts written directly in the rows.
constexpr const char* kClzCount = "clz expects 1 or 2 arguments: clz(val, [width])";
constexpr const char* kCtzCount = "ctz expects 1 or 2 arguments: ctz(val, [width])";
constexpr const char* kPopcountCount = "popcount expects 1 or 2 arguments: popcount(val, [width])";
constexpr const char* kBswapCount = "bswap expects 1 or 2 arguments: bswap(val, [width])";
constexpr const char* kReverseBitsCount = "reverse_bits expects 1 or 2 arguments: reverse_bits(val, [width])";
// Two call forms share one range: mask(n) takes 1 argument and mask(start, len, [width]) takes 2
// or 3. Together they cover 1 to 3 without a gap, so the range check alone accepts exactly the
// counts listed here.
constexpr const char* kMaskCount = "mask expects 1, 2, or 3 arguments: mask(n) or mask(start, len, [width])";
// The single-bit built-ins need both a value and a bit position, hence a minimum of 2. They have
// the most spellings to keep in step: the test_bit text, for one, serves five rows.
constexpr const char* kSetBitCount = "set_bit expects 2 or 3 arguments: set_bit(val, bit, [width])";
constexpr const char* kClearBitCount = "clear_bit expects 2 or 3 arguments: clear_bit(val, bit, [width])";
constexpr const char* kToggleBitCount = "toggle_bit expects 2 or 3 arguments: toggle_bit(val, bit, [width])";
constexpr const char* kTestBitCount = "test_bit expects 2 or 3 arguments: test_bit(val, bit, [width])";
// Zero is a valid count for roll and dice, so this text can appear only when more than 2 arguments
// are given.
constexpr const char* kRollCount = "roll expects 0, 1, or 2 arguments";
// The optional min is written before the required max, so the lower bound is 1 and not 2. The
// count check cannot tell which argument is which; it passes slider(10) and slider(0, 10) alike
// and leaves their meaning to the handler.
constexpr const char* kSliderCount = "slider expects 1 to 4 arguments: slider([min], max, [val], [step])";
constexpr const char* kStepperCount = "stepper expects 1 to 4 arguments: stepper([min], max, [val], [step])";
// The wording is "at most" because the rows allow 0 to 2 arguments: toggle() passes, and only a
// third argument brings up this text.
constexpr const char* kToggleCount = "toggle expects at most 2 arguments: toggle([enabled], [label])";
// The rows use at_least(1), with no upper limit given, so this text answers an empty choice() and
// nothing is said here about extra arguments.
constexpr const char* kChoiceCount = "choice expects options: choice([\"A\", \"B\"], [selected])";
constexpr const char* kRatingCount = "rating expects 1 or 2 arguments: rating(max, [val])";
// The two forms take 1 argument, or 3 to 4, but the row can hold only one continuous range, 1 to
// 4. A call with 2 arguments therefore passes the count check and reaches the handler.
constexpr const char* kColorCount = "color expects: color(\"#hex\") or color(r, g, b, [a])";

// clang-format off
constexpr std::array kBuiltins = std::to_array<BuiltinEntry>({
    // Base conversion.
    {"hex", builtin_hex, exactly(1)},
    {"tohex", builtin_hex, exactly(1)},
    {"to_hex", builtin_hex, exactly(1)},
    {"hexadecimal", builtin_hex, exactly(1)},
    {"bin", builtin_bin, exactly(1)},
    {"tobin", builtin_bin, exactly(1)},
    {"to_bin", builtin_bin, exactly(1)},
    {"binary", builtin_bin, exactly(1)},
    {"oct", builtin_oct, exactly(1)},
    {"octe", builtin_oct, exactly(1)},
    {"octal", builtin_oct, exactly(1)},
    {"tooct", builtin_oct, exactly(1)},
    {"to_oct", builtin_oct, exactly(1)},
    {"dec", builtin_dec, exactly(1)},
    {"todec", builtin_dec, exactly(1)},
    {"to_dec", builtin_dec, exactly(1)},
    {"decimal", builtin_dec, exactly(1)},
    {"uint", builtin_uint, exactly(1)},
    {"udec", builtin_uint, exactly(1)},
    {"touint", builtin_uint, exactly(1)},
    {"to_uint", builtin_uint, exactly(1)},
    {"unsigned", builtin_uint, exactly(1)},
    {"to_base", builtin_to_base, exactly(2)},
    {"from_hex", builtin_from_hex, exactly(1)},
    {"from_bin", builtin_from_bin, exactly(1)},
    {"from_oct", builtin_from_oct, exactly(1)},
    {"from_base", builtin_from_base, exactly(2)},

    // Elementary functions.
    {"abs", builtin_abs, exactly(1)},
    {"sqrt", builtin_sqrt, exactly(1), kApproximates},
    {"cbrt", builtin_cbrt, exactly(1), kApproximates},
    {"exp", builtin_exp, exactly(1), kApproximates},
    {"ln", builtin_ln, exactly(1), kApproximates},
    {"log", builtin_log10, exactly(1), kApproximates},
    {"log10", builtin_log10, exactly(1), kApproximates},
    {"log2", builtin_log2, exactly(1), kApproximates},
    {"sin", builtin_sin, exactly(1), kApproximates},
    {"cos", builtin_cos, exactly(1), kApproximates},
    {"tan", builtin_tan, exactly(1), kApproximates},
    {"asin", builtin_asin, exactly(1), kApproximates},
    {"acos", builtin_acos, exactly(1), kApproximates},
    {"atan", builtin_atan, exactly(1), kApproximates},
    {"atan2", builtin_atan2, exactly(2), kApproximates},
    {"sinh", builtin_sinh, exactly(1), kApproximates},
    {"cosh", builtin_cosh, exactly(1), kApproximates},
    {"tanh", builtin_tanh, exactly(1), kApproximates},

    // Rounding, integers and combinatorics.
    {"round", builtin_round, between(1, 2, kRoundCount)},
    {"floor", builtin_floor, exactly(1)},
    {"ceil", builtin_ceil, exactly(1)},
    {"trunc", builtin_trunc, exactly(1)},
    {"frac", builtin_fraction, exactly(2)},
    {"fraction", builtin_fraction, exactly(2)},
    {"fact", builtin_factorial, exactly(1)},
    {"factorial", builtin_factorial, exactly(1)},
    {"ncr", builtin_combinations, exactly(2)},
    {"comb", builtin_combinations, exactly(2)},
    {"combinations", builtin_combinations, exactly(2)},
    {"npr", builtin_permutations, exactly(2)},
    {"perm", builtin_permutations, exactly(2)},
    {"permutations", builtin_permutations, exactly(2)},
    {"gcd", builtin_gcd, exactly(2)},
    {"lcm", builtin_lcm, exactly(2)},

    // Bitwise operators.
    {"and", builtin_and, at_least(1, "and expects at least 1 argument")},
    {"bitand", builtin_and, at_least(1, "and expects at least 1 argument")},
    {"or", builtin_or, at_least(1, "or expects at least 1 argument")},
    {"bitor", builtin_or, at_least(1, "or expects at least 1 argument")},
    {"xor", builtin_xor, at_least(1, "xor expects at least 1 argument")},
    {"bitxor", builtin_xor, at_least(1, "xor expects at least 1 argument")},
    {"not", builtin_not, between(1, 2, "not expects 1 or 2 arguments")},
    {"bnot", builtin_not, between(1, 2, "not expects 1 or 2 arguments")},
    {"bitnot", builtin_not, between(1, 2, "not expects 1 or 2 arguments")},
    {"nand", builtin_nand, at_least(2, "nand expects at least 2 arguments")},
    {"bitnand", builtin_nand, at_least(2, "nand expects at least 2 arguments")},
    {"nor", builtin_nor, at_least(2, "nor expects at least 2 arguments")},
    {"bitnor", builtin_nor, at_least(2, "nor expects at least 2 arguments")},
    {"xnor", builtin_xnor, at_least(2, "xnor expects at least 2 arguments")},
    {"nxor", builtin_xnor, at_least(2, "xnor expects at least 2 arguments")},
    {"bitxnor", builtin_xnor, at_least(2, "xnor expects at least 2 arguments")},
    {"shl", builtin_shl, between(2, 3, kShlCount)},
    {"lshift", builtin_shl, between(2, 3, kShlCount)},
    {"shr", builtin_shr, between(2, 3, kShrCount)},
    {"rshift", builtin_shr, between(2, 3, kShrCount)},
    {"sar", builtin_sar, between(2, 3, kSarCount)},
    {"ashr", builtin_sar, between(2, 3, kSarCount)},
    {"rol", builtin_rol, between(2, 3, kRolCount)},
    {"rotl", builtin_rol, between(2, 3, kRolCount)},
    {"ror", builtin_ror, between(2, 3, kRorCount)},
    {"rotr", builtin_ror, between(2, 3, kRorCount)},

    // Bit manipulation.
    {"clz", builtin_clz, between(1, 2, kClzCount)},
    {"leading_zeros", builtin_clz, between(1, 2, kClzCount)},
    {"count_leading_zeros", builtin_clz, between(1, 2, kClzCount)},
    {"ctz", builtin_ctz, between(1, 2, kCtzCount)},
    {"trailing_zeros", builtin_ctz, between(1, 2, kCtzCount)},
    {"count_trailing_zeros", builtin_ctz, between(1, 2, kCtzCount)},
    {"popcount", builtin_popcount, between(1, 2, kPopcountCount)},
    {"bitcount", builtin_popcount, between(1, 2, kPopcountCount)},
    {"bit_count", builtin_popcount, between(1, 2, kPopcountCount)},
    {"count_ones", builtin_popcount, between(1, 2, kPopcountCount)},
    {"parity", builtin_parity, between(1, 2, "parity expects 1 or 2 arguments: parity(val, [width])")},
    {"bswap", builtin_bswap, between(1, 2, kBswapCount)},
    {"byteswap", builtin_bswap, between(1, 2, kBswapCount)},
    {"swap_bytes", builtin_bswap, between(1, 2, kBswapCount)},
    {"bitrev", builtin_reverse_bits, between(1, 2, kReverseBitsCount)},
    {"revbits", builtin_reverse_bits, between(1, 2, kReverseBitsCount)},
    {"reverse_bits", builtin_reverse_bits, between(1, 2, kReverseBitsCount)},
    {"mask", builtin_mask, between(1, 3, kMaskCount)},
    {"bitmask", builtin_mask, between(1, 3, kMaskCount)},
    {"bit_mask", builtin_mask, between(1, 3, kMaskCount)},
    {"setbit", builtin_set_bit, between(2, 3, kSetBitCount)},
    {"set_bit", builtin_set_bit, between(2, 3, kSetBitCount)},
    {"clr", builtin_clear_bit, between(2, 3, kClearBitCount)},
    {"clearbit", builtin_clear_bit, between(2, 3, kClearBitCount)},
    {"clear_bit", builtin_clear_bit, between(2, 3, kClearBitCount)},
    {"flipbit", builtin_toggle_bit, between(2, 3, kToggleBitCount)},
    {"flip_bit", builtin_toggle_bit, between(2, 3, kToggleBitCount)},
    {"togglebit", builtin_toggle_bit, between(2, 3, kToggleBitCount)},
    {"toggle_bit", builtin_toggle_bit, between(2, 3, kToggleBitCount)},
    {"bit", builtin_test_bit, between(2, 3, kTestBitCount)},
    {"getbit", builtin_test_bit, between(2, 3, kTestBitCount)},
    {"testbit", builtin_test_bit, between(2, 3, kTestBitCount)},
    {"get_bit", builtin_test_bit, between(2, 3, kTestBitCount)},
    {"test_bit", builtin_test_bit, between(2, 3, kTestBitCount)},

    // Complex numbers.
    {"re", builtin_real, exactly(1)},
    {"real", builtin_real, exactly(1)},
    {"im", builtin_imag, exactly(1)},
    {"imag", builtin_imag, exactly(1)},
    {"conj", builtin_conj, exactly(1)},
    {"conjugate", builtin_conj, exactly(1)},
    {"arg", builtin_arg, exactly(1)},
    {"phase", builtin_arg, exactly(1)},
    {"angle", builtin_arg, exactly(1)},
    {"polar", builtin_polar, between(1, 2, kPolarCount)},
    {"cartesian", builtin_cartesian, exactly(1)},
    {"complex", builtin_complex, exactly(2)},

    // Symbolic algebra.
    {"diff", builtin_diff, any_count(), kApproximates},
    {"derivative", builtin_diff, any_count(), kApproximates},
    {"expand", builtin_expand, exactly(1)},
    {"simplify", builtin_simplify, exactly(1)},
    {"factor", builtin_factor, any_count()},
    {"qfactor", builtin_factor_rational, any_count()},
    {"factor_rational", builtin_factor_rational, any_count()},
    {"rfactor", builtin_factor_real, any_count()},
    {"factor_real", builtin_factor_real, any_count()},
    {"cfactor", builtin_factor_complex, any_count()},
    {"factor_complex", builtin_factor_complex, any_count()},
    {"solve", builtin_solve, any_count()},

    // Numerical calculus.
    {"integral", builtin_integral, exactly(3), kApproximates},
    {"root", builtin_root, exactly(3), kApproximates},
    {"fzero", builtin_root, exactly(3), kApproximates},
    {"ode", builtin_ode, exactly(4)},
    {"ode45", builtin_ode, exactly(4)},

    // Matrix construction and shape.
    {"matrix", builtin_matrix, any_count()},
    {"zeros", builtin_zeros, any_count()},
    {"ones", builtin_ones, any_count()},
    {"eye", builtin_identity, exactly(1)},
    {"identity", builtin_identity, exactly(1)},
    {"diag", builtin_diag, any_count()},
    {"randmat", builtin_randmatrix, any_count()},
    {"randmatrix", builtin_randmatrix, any_count()},
    {"row", builtin_row, exactly(2)},
    {"col", builtin_col, exactly(2)},
    {"rows", builtin_rows, exactly(1)},
    {"cols", builtin_cols, exactly(1)},
    {"dim", builtin_dim, exactly(1)},
    {"size", builtin_dim, exactly(1)},
    {"shape", builtin_dim, exactly(1)},
    {"reshape", builtin_reshape, exactly(3)},
    {"flatten", builtin_flatten, exactly(1)},

    // Linear algebra.
    {"det", builtin_det, exactly(1)},
    {"determinant", builtin_det, exactly(1)},
    {"inv", builtin_inv, exactly(1)},
    {"inverse", builtin_inv, exactly(1)},
    {"trans", builtin_transpose, exactly(1)},
    {"transpose", builtin_transpose, exactly(1)},
    {"trace", builtin_trace, exactly(1)},
    {"rank", builtin_rank, exactly(1)},
    {"rref", builtin_rref, exactly(1)},
    {"norm", builtin_norm, exactly(1)},
    {"dot", builtin_dot, exactly(2)},
    {"cross", builtin_cross, exactly(2)},
    {"eig", builtin_eigenvalues, exactly(1)},
    {"eigenvalues", builtin_eigenvalues, exactly(1)},
    {"linsolve", builtin_linsolve, exactly(2)},

    // Fitting.
    {"polyfit", builtin_polyfit, any_count()},
    {"interp", builtin_interp, exactly(3)},
    {"interp1", builtin_interp, exactly(3)},

    // Aggregates.
    {"sum", builtin_sum, at_least(1, "sum expects at least 1 argument"), kBounded},
    {"total", builtin_sum, at_least(1, "sum expects at least 1 argument"), kBounded},
    {"avg", builtin_avg, at_least(1, "avg expects at least 1 argument"), kBounded},
    {"average", builtin_avg, at_least(1, "avg expects at least 1 argument"), kBounded},
    {"median", builtin_median, at_least(1, "median expects at least 1 argument"), kBounded},
    {"min", builtin_min, at_least(1, "min expects at least 1 argument"), kBounded},
    {"max", builtin_max, at_least(1, "max expects at least 1 argument"), kBounded},
    {"len", builtin_count, any_count()},
    {"count", builtin_count, any_count()},
    {"length", builtin_count, any_count()},
    {"first", builtin_first, exactly(1, "first() expects 1 argument (stream or matrix)")},
    {"last", builtin_last, exactly(1, "last() expects 1 argument (stream or matrix)")},
    {"delta", builtin_delta, exactly(1, "delta() expects 1 argument (stream)")},

    // Random values.
    {"rand", builtin_random, any_count()},
    {"random", builtin_random, any_count()},
    {"randint", builtin_randint, any_count()},
    {"rand_int", builtin_randint, any_count()},
    {"pick", builtin_pick, any_count()},
    {"choose", builtin_pick, any_count()},

    // Dice and coins.
    {"roll", builtin_roll, between(0, 2, kRollCount)},
    {"dice", builtin_roll, between(0, 2, kRollCount)},
    {"flip", builtin_coin, any_count()},
    {"coin", builtin_coin, any_count()},
    {"adv", builtin_advantage, any_count()},
    {"advantage", builtin_advantage, any_count()},
    {"dis", builtin_disadvantage, any_count()},
    {"disadvantage", builtin_disadvantage, any_count()},

    // Interactive controls.
    {"slide", builtin_slider, between(1, 4, kSliderCount)},
    {"slider", builtin_slider, between(1, 4, kSliderCount)},
    {"stepper", builtin_stepper, between(1, 4, kStepperCount)},
    {"counter", builtin_stepper, between(1, 4, kStepperCount)},
    {"toggle", builtin_toggle, between(0, 2, kToggleCount)},
    {"switch", builtin_toggle, between(0, 2, kToggleCount)},
    {"checkbox", builtin_toggle, between(0, 2, kToggleCount)},
    {"choice", builtin_choice, at_least(1, kChoiceCount)},
    {"select", builtin_choice, at_least(1, kChoiceCount)},
    {"picker", builtin_choice, at_least(1, kChoiceCount)},
    {"dropdown", builtin_choice, at_least(1, kChoiceCount)},
    {"stars", builtin_rating, between(1, 2, kRatingCount)},
    {"rating", builtin_rating, between(1, 2, kRatingCount)},
    {"color", builtin_color, between(1, 4, kColorCount)},
});
// clang-format on

using BuiltinIndex = std::unordered_map<std::string_view, const BuiltinEntry*>;

// Builds the name index from the table. The keys are the names as the rows spell them, all in
// lower case, and the values point at the rows themselves.
BuiltinIndex build_index() {
  BuiltinIndex index;
  // The final size is known, so reserving it avoids rehashing while the rows are added.
  index.reserve(kBuiltins.size());
  // The loop variable must stay a reference: the address of a by-value copy would dangle after
  // each step, while the array's elements live as long as the program. emplace keeps the first of
  // two equal names, so a repeated name further down the table would be silently unreachable
  // through the index.
  for (const BuiltinEntry& entry : kBuiltins) index.emplace(entry.name, &entry);
  return index;
}

}  // namespace

// Exposes the rows in the order they are written, aliases included, which the unordered index
// could not offer. The span owns nothing, but it stays valid throughout because the array has
// static storage.
std::span<const BuiltinEntry> builtin_table() {
  return kBuiltins;
}

// Finds the row of a name, or returns null when no built-in has it, so the caller has to test the
// result before using it. The comparison is exact: "sin" is found and "Sin" is not, which makes
// lowering the name the caller's duty.
const BuiltinEntry* find_builtin(std::string_view lowered_name) {
  // Built once, on the first call; the language makes the initialization of a local static safe
  // when several threads arrive together. After that the index is only read.
  static const BuiltinIndex index = build_index();
  auto found = index.find(lowered_name);
  return found == index.end() ? nullptr : found->second;
}

// Returns an error when the count is refused and nullopt when it is accepted, so an empty result
// is the good outcome. It looks only at the number of arguments, which lets a wrong count be
// reported before any argument is evaluated. typed_name is kept apart from entry.name so that the
// error can repeat what the user wrote.
std::optional<EvalError> check_arg_count(const BuiltinEntry& entry, std::string_view typed_name,
                                         size_t given) {
  const ArgCount& count = entry.count;
  // Both bounds are inclusive. For round, with 1 to 2, counts 1 and 2 pass, while 0 and 3 go on to
  // the error below.
  if (given >= count.min && given <= count.max) return std::nullopt;
  // A row's own text wins over the general one and is used as it stands, so neither the typed
  // spelling nor the given count appears in it.
  if (count.message) return EvalError::message(count.message);
  // The general error receives only the minimum as the expected number. That is enough where
  // minimum and maximum agree, as for hex, where a call with 2 arguments gives typed name, 2 and
  // 1. A row with a real range should carry its own message, since its upper bound would be lost
  // here.
  return arity_error(std::string(typed_name), given, count.min);
}

}  // namespace kiv
