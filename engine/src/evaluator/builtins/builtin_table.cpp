#include "kiv/engine/evaluator/builtins/builtin_table.h"

#include <array>
#include <string>
#include <unordered_map>

#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/user_functions.h"

namespace kiv {
namespace {

constexpr const char* kRoundCount = "round expects 1 or 2 arguments";
constexpr const char* kPolarCount = "polar expects 1 or 2 arguments";

// clang-format off
constexpr std::array kBuiltins = std::to_array<BuiltinEntry>({
    // Base conversion.
    {"hex", pending_base_conversion, any_count()},
    {"tohex", pending_base_conversion, any_count()},
    {"to_hex", pending_base_conversion, any_count()},
    {"hexadecimal", pending_base_conversion, any_count()},
    {"bin", pending_base_conversion, any_count()},
    {"tobin", pending_base_conversion, any_count()},
    {"to_bin", pending_base_conversion, any_count()},
    {"binary", pending_base_conversion, any_count()},
    {"oct", pending_base_conversion, any_count()},
    {"octe", pending_base_conversion, any_count()},
    {"octal", pending_base_conversion, any_count()},
    {"tooct", pending_base_conversion, any_count()},
    {"to_oct", pending_base_conversion, any_count()},
    {"dec", pending_base_conversion, any_count()},
    {"todec", pending_base_conversion, any_count()},
    {"to_dec", pending_base_conversion, any_count()},
    {"decimal", pending_base_conversion, any_count()},
    {"uint", pending_base_conversion, any_count()},
    {"udec", pending_base_conversion, any_count()},
    {"touint", pending_base_conversion, any_count()},
    {"to_uint", pending_base_conversion, any_count()},
    {"unsigned", pending_base_conversion, any_count()},
    {"to_base", pending_base_conversion, any_count()},
    {"from_hex", pending_base_conversion, any_count()},
    {"from_bin", pending_base_conversion, any_count()},
    {"from_oct", pending_base_conversion, any_count()},
    {"from_base", pending_base_conversion, any_count()},

    // Elementary functions.
    {"abs", builtin_abs, exactly(1)},
    {"sqrt", builtin_sqrt, exactly(1)},
    {"cbrt", builtin_cbrt, exactly(1)},
    {"exp", builtin_exp, exactly(1)},
    {"ln", builtin_ln, exactly(1)},
    {"log", builtin_log10, exactly(1)},
    {"log10", builtin_log10, exactly(1)},
    {"log2", builtin_log2, exactly(1)},
    {"sin", builtin_sin, exactly(1)},
    {"cos", builtin_cos, exactly(1)},
    {"tan", builtin_tan, exactly(1)},
    {"asin", builtin_asin, exactly(1)},
    {"acos", builtin_acos, exactly(1)},
    {"atan", builtin_atan, exactly(1)},
    {"atan2", builtin_atan2, exactly(2)},
    {"sinh", builtin_sinh, exactly(1)},
    {"cosh", builtin_cosh, exactly(1)},
    {"tanh", builtin_tanh, exactly(1)},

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
    {"and", pending_bitwise, any_count()},
    {"bitand", pending_bitwise, any_count()},
    {"or", pending_bitwise, any_count()},
    {"bitor", pending_bitwise, any_count()},
    {"xor", pending_bitwise, any_count()},
    {"bitxor", pending_bitwise, any_count()},
    {"not", pending_bitwise, any_count()},
    {"bnot", pending_bitwise, any_count()},
    {"bitnot", pending_bitwise, any_count()},
    {"nand", pending_bitwise, any_count()},
    {"bitnand", pending_bitwise, any_count()},
    {"nor", pending_bitwise, any_count()},
    {"bitnor", pending_bitwise, any_count()},
    {"xnor", pending_bitwise, any_count()},
    {"nxor", pending_bitwise, any_count()},
    {"bitxnor", pending_bitwise, any_count()},
    {"shl", pending_bitwise, any_count()},
    {"lshift", pending_bitwise, any_count()},
    {"shr", pending_bitwise, any_count()},
    {"rshift", pending_bitwise, any_count()},
    {"sar", pending_bitwise, any_count()},
    {"ashr", pending_bitwise, any_count()},
    {"rol", pending_bitwise, any_count()},
    {"rotl", pending_bitwise, any_count()},
    {"ror", pending_bitwise, any_count()},
    {"rotr", pending_bitwise, any_count()},

    // Bit manipulation.
    {"clz", pending_bitwise, any_count()},
    {"leading_zeros", pending_bitwise, any_count()},
    {"count_leading_zeros", pending_bitwise, any_count()},
    {"ctz", pending_bitwise, any_count()},
    {"trailing_zeros", pending_bitwise, any_count()},
    {"count_trailing_zeros", pending_bitwise, any_count()},
    {"popcount", pending_bitwise, any_count()},
    {"bitcount", pending_bitwise, any_count()},
    {"bit_count", pending_bitwise, any_count()},
    {"count_ones", pending_bitwise, any_count()},
    {"parity", pending_bitwise, any_count()},
    {"bswap", pending_bitwise, any_count()},
    {"byteswap", pending_bitwise, any_count()},
    {"swap_bytes", pending_bitwise, any_count()},
    {"bitrev", pending_bitwise, any_count()},
    {"revbits", pending_bitwise, any_count()},
    {"reverse_bits", pending_bitwise, any_count()},
    {"mask", pending_bitwise, any_count()},
    {"bitmask", pending_bitwise, any_count()},
    {"bit_mask", pending_bitwise, any_count()},
    {"setbit", pending_bitwise, any_count()},
    {"set_bit", pending_bitwise, any_count()},
    {"clr", pending_bitwise, any_count()},
    {"clearbit", pending_bitwise, any_count()},
    {"clear_bit", pending_bitwise, any_count()},
    {"flipbit", pending_bitwise, any_count()},
    {"flip_bit", pending_bitwise, any_count()},
    {"togglebit", pending_bitwise, any_count()},
    {"toggle_bit", pending_bitwise, any_count()},
    {"bit", pending_bitwise, any_count()},
    {"getbit", pending_bitwise, any_count()},
    {"testbit", pending_bitwise, any_count()},
    {"get_bit", pending_bitwise, any_count()},
    {"test_bit", pending_bitwise, any_count()},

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
    {"diff", pending_symbolic_algebra, any_count()},
    {"derivative", pending_symbolic_algebra, any_count()},
    {"expand", pending_symbolic_algebra, any_count()},
    {"simplify", pending_symbolic_algebra, any_count()},
    {"factor", pending_symbolic_algebra, any_count()},
    {"qfactor", pending_symbolic_algebra, any_count()},
    {"factor_rational", pending_symbolic_algebra, any_count()},
    {"rfactor", pending_symbolic_algebra, any_count()},
    {"factor_real", pending_symbolic_algebra, any_count()},
    {"cfactor", pending_symbolic_algebra, any_count()},
    {"factor_complex", pending_symbolic_algebra, any_count()},
    {"solve", pending_symbolic_algebra, any_count()},

    // Numerical calculus.
    {"integral", pending_calculus, any_count()},
    {"root", pending_calculus, any_count()},
    {"fzero", pending_calculus, any_count()},
    {"ode", pending_calculus, any_count()},
    {"ode45", pending_calculus, any_count()},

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
    {"sum", builtin_sum, at_least(1, "sum expects at least 1 argument")},
    {"total", builtin_sum, at_least(1, "sum expects at least 1 argument")},
    {"avg", builtin_avg, at_least(1, "avg expects at least 1 argument")},
    {"average", builtin_avg, at_least(1, "avg expects at least 1 argument")},
    {"median", builtin_median, at_least(1, "median expects at least 1 argument")},
    {"min", builtin_min, at_least(1, "min expects at least 1 argument")},
    {"max", builtin_max, at_least(1, "max expects at least 1 argument")},
    {"len", builtin_count, any_count()},
    {"count", builtin_count, any_count()},
    {"length", builtin_count, any_count()},
    {"first", builtin_first, exactly(1, "first() expects 1 argument (stream or matrix)")},
    {"last", builtin_last, exactly(1, "last() expects 1 argument (stream or matrix)")},
    {"delta", builtin_delta, exactly(1, "delta() expects 1 argument (stream)")},

    // Random values.
    {"rand", pending_random_values, any_count()},
    {"random", pending_random_values, any_count()},
    {"randint", pending_random_values, any_count()},
    {"rand_int", pending_random_values, any_count()},
    {"pick", pending_random_values, any_count()},
    {"choose", pending_random_values, any_count()},

    // Dice and coins.
    {"roll", pending_dice, any_count()},
    {"dice", pending_dice, any_count()},
    {"flip", pending_dice, any_count()},
    {"coin", pending_dice, any_count()},
    {"adv", pending_dice, any_count()},
    {"advantage", pending_dice, any_count()},
    {"dis", pending_dice, any_count()},
    {"disadvantage", pending_dice, any_count()},

    // Interactive controls.
    {"slide", pending_interactive_values, any_count()},
    {"slider", pending_interactive_values, any_count()},
    {"stepper", pending_interactive_values, any_count()},
    {"counter", pending_interactive_values, any_count()},
    {"toggle", pending_interactive_values, any_count()},
    {"switch", pending_interactive_values, any_count()},
    {"checkbox", pending_interactive_values, any_count()},
    {"choice", pending_interactive_values, any_count()},
    {"select", pending_interactive_values, any_count()},
    {"picker", pending_interactive_values, any_count()},
    {"dropdown", pending_interactive_values, any_count()},
    {"stars", pending_interactive_values, any_count()},
    {"rating", pending_interactive_values, any_count()},
    {"color", pending_interactive_values, any_count()},
});
// clang-format on

using BuiltinIndex = std::unordered_map<std::string_view, const BuiltinEntry*>;

BuiltinIndex build_index() {
  BuiltinIndex index;
  index.reserve(kBuiltins.size());
  for (const BuiltinEntry& entry : kBuiltins) index.emplace(entry.name, &entry);
  return index;
}

}  // namespace

std::span<const BuiltinEntry> builtin_table() {
  return kBuiltins;
}

const BuiltinEntry* find_builtin(std::string_view lowered_name) {
  static const BuiltinIndex index = build_index();
  auto found = index.find(lowered_name);
  return found == index.end() ? nullptr : found->second;
}

std::optional<EvalError> check_arg_count(const BuiltinEntry& entry, std::string_view typed_name,
                                         size_t given) {
  const ArgCount& count = entry.count;
  if (given >= count.min && given <= count.max) return std::nullopt;
  if (count.message) return EvalError::message(count.message);
  return arity_error(std::string(typed_name), given, count.min);
}

}  // namespace kiv
