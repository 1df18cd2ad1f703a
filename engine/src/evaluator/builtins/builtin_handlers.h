#pragma once

#include "kiv/engine/evaluator/builtins/builtin_call.h"

namespace kiv {

// The bodies of the built-ins, by family. Each one is reached through the name table once its
// argument count has been accepted, and evaluates its own arguments.

// Logarithms, exponentials, roots and the absolute value (elementary.cpp).
EvalResult builtin_ln(const BuiltinCall& call);
EvalResult builtin_log10(const BuiltinCall& call);
EvalResult builtin_log2(const BuiltinCall& call);
EvalResult builtin_exp(const BuiltinCall& call);
EvalResult builtin_sqrt(const BuiltinCall& call);
EvalResult builtin_cbrt(const BuiltinCall& call);
EvalResult builtin_abs(const BuiltinCall& call);

// Trigonometric and hyperbolic functions (trigonometric.cpp).
EvalResult builtin_sin(const BuiltinCall& call);
EvalResult builtin_cos(const BuiltinCall& call);
EvalResult builtin_tan(const BuiltinCall& call);
EvalResult builtin_asin(const BuiltinCall& call);
EvalResult builtin_acos(const BuiltinCall& call);
EvalResult builtin_atan(const BuiltinCall& call);
EvalResult builtin_atan2(const BuiltinCall& call);
EvalResult builtin_sinh(const BuiltinCall& call);
EvalResult builtin_cosh(const BuiltinCall& call);
EvalResult builtin_tanh(const BuiltinCall& call);

// Rounding and the fraction constructor (rounding.cpp).
EvalResult builtin_round(const BuiltinCall& call);
EvalResult builtin_floor(const BuiltinCall& call);
EvalResult builtin_ceil(const BuiltinCall& call);
EvalResult builtin_trunc(const BuiltinCall& call);
EvalResult builtin_fraction(const BuiltinCall& call);

// Divisors and multiples (integer.cpp).
EvalResult builtin_gcd(const BuiltinCall& call);
EvalResult builtin_lcm(const BuiltinCall& call);

// Factorials, combinations and permutations (combinatorial.cpp).
EvalResult builtin_factorial(const BuiltinCall& call);
EvalResult builtin_combinations(const BuiltinCall& call);
EvalResult builtin_permutations(const BuiltinCall& call);

// Complex numbers (complex.cpp).
EvalResult builtin_real(const BuiltinCall& call);
EvalResult builtin_imag(const BuiltinCall& call);
EvalResult builtin_conj(const BuiltinCall& call);
EvalResult builtin_arg(const BuiltinCall& call);
EvalResult builtin_polar(const BuiltinCall& call);
EvalResult builtin_cartesian(const BuiltinCall& call);
EvalResult builtin_complex(const BuiltinCall& call);

// Folds over arguments and streams (aggregates.cpp).
EvalResult builtin_sum(const BuiltinCall& call);
EvalResult builtin_avg(const BuiltinCall& call);
EvalResult builtin_median(const BuiltinCall& call);
EvalResult builtin_min(const BuiltinCall& call);
EvalResult builtin_max(const BuiltinCall& call);

// Counting and picking elements (list_access.cpp).
EvalResult builtin_count(const BuiltinCall& call);
EvalResult builtin_first(const BuiltinCall& call);
EvalResult builtin_last(const BuiltinCall& call);
EvalResult builtin_delta(const BuiltinCall& call);

// Matrix construction and shape (matrix_construction.cpp).
EvalResult builtin_matrix(const BuiltinCall& call);
EvalResult builtin_zeros(const BuiltinCall& call);
EvalResult builtin_ones(const BuiltinCall& call);
EvalResult builtin_identity(const BuiltinCall& call);
EvalResult builtin_diag(const BuiltinCall& call);
EvalResult builtin_randmatrix(const BuiltinCall& call);
EvalResult builtin_reshape(const BuiltinCall& call);
EvalResult builtin_flatten(const BuiltinCall& call);
EvalResult builtin_rows(const BuiltinCall& call);
EvalResult builtin_cols(const BuiltinCall& call);
EvalResult builtin_dim(const BuiltinCall& call);
EvalResult builtin_row(const BuiltinCall& call);
EvalResult builtin_col(const BuiltinCall& call);

// Linear algebra (linear_algebra.cpp).
EvalResult builtin_det(const BuiltinCall& call);
EvalResult builtin_inv(const BuiltinCall& call);
EvalResult builtin_transpose(const BuiltinCall& call);
EvalResult builtin_trace(const BuiltinCall& call);
EvalResult builtin_rank(const BuiltinCall& call);
EvalResult builtin_rref(const BuiltinCall& call);
EvalResult builtin_norm(const BuiltinCall& call);
EvalResult builtin_dot(const BuiltinCall& call);
EvalResult builtin_cross(const BuiltinCall& call);
EvalResult builtin_eigenvalues(const BuiltinCall& call);
EvalResult builtin_linsolve(const BuiltinCall& call);

// Polynomial fits and interpolation (fitting.cpp).
EvalResult builtin_polyfit(const BuiltinCall& call);
EvalResult builtin_interp(const BuiltinCall& call);

// Base tags, digits in any base and digit texts read back (base_conversion.cpp).
EvalResult builtin_hex(const BuiltinCall& call);
EvalResult builtin_bin(const BuiltinCall& call);
EvalResult builtin_oct(const BuiltinCall& call);
EvalResult builtin_dec(const BuiltinCall& call);
EvalResult builtin_uint(const BuiltinCall& call);
EvalResult builtin_to_base(const BuiltinCall& call);
EvalResult builtin_from_hex(const BuiltinCall& call);
EvalResult builtin_from_bin(const BuiltinCall& call);
EvalResult builtin_from_oct(const BuiltinCall& call);
EvalResult builtin_from_base(const BuiltinCall& call);

// Bitwise folds over the arguments (bitwise_folds.cpp).
EvalResult builtin_and(const BuiltinCall& call);
EvalResult builtin_or(const BuiltinCall& call);
EvalResult builtin_xor(const BuiltinCall& call);
EvalResult builtin_nand(const BuiltinCall& call);
EvalResult builtin_nor(const BuiltinCall& call);
EvalResult builtin_xnor(const BuiltinCall& call);

// Complement, shifts, rotations, counts and single bits at a width (bit_builtins.cpp).
EvalResult builtin_not(const BuiltinCall& call);
EvalResult builtin_shl(const BuiltinCall& call);
EvalResult builtin_shr(const BuiltinCall& call);
EvalResult builtin_sar(const BuiltinCall& call);
EvalResult builtin_rol(const BuiltinCall& call);
EvalResult builtin_ror(const BuiltinCall& call);
EvalResult builtin_popcount(const BuiltinCall& call);
EvalResult builtin_parity(const BuiltinCall& call);
EvalResult builtin_clz(const BuiltinCall& call);
EvalResult builtin_ctz(const BuiltinCall& call);
EvalResult builtin_bswap(const BuiltinCall& call);
EvalResult builtin_reverse_bits(const BuiltinCall& call);
EvalResult builtin_set_bit(const BuiltinCall& call);
EvalResult builtin_clear_bit(const BuiltinCall& call);
EvalResult builtin_toggle_bit(const BuiltinCall& call);
EvalResult builtin_test_bit(const BuiltinCall& call);

// Bit masks (bit_mask.cpp).
EvalResult builtin_mask(const BuiltinCall& call);

// Random values, drawn afresh at every evaluation (random_values.cpp).
EvalResult builtin_random(const BuiltinCall& call);
EvalResult builtin_randint(const BuiltinCall& call);
EvalResult builtin_pick(const BuiltinCall& call);

// Dice and coins, through the dice and coin nodes (dice_and_coins.cpp).
EvalResult builtin_roll(const BuiltinCall& call);
EvalResult builtin_advantage(const BuiltinCall& call);
EvalResult builtin_disadvantage(const BuiltinCall& call);
EvalResult builtin_coin(const BuiltinCall& call);

// Interactive controls (controls.cpp).
EvalResult builtin_slider(const BuiltinCall& call);
EvalResult builtin_stepper(const BuiltinCall& call);
EvalResult builtin_toggle(const BuiltinCall& call);
EvalResult builtin_choice(const BuiltinCall& call);
EvalResult builtin_rating(const BuiltinCall& call);
EvalResult builtin_color(const BuiltinCall& call);

// Differentiation, expansion, simplification, factoring and solving (symbolic_algebra.cpp).
EvalResult builtin_diff(const BuiltinCall& call);
EvalResult builtin_expand(const BuiltinCall& call);
EvalResult builtin_simplify(const BuiltinCall& call);
EvalResult builtin_factor(const BuiltinCall& call);
EvalResult builtin_factor_rational(const BuiltinCall& call);
EvalResult builtin_factor_real(const BuiltinCall& call);
EvalResult builtin_factor_complex(const BuiltinCall& call);
EvalResult builtin_solve(const BuiltinCall& call);

// Numerical calculus over a function named or written inline (calculus.cpp).
EvalResult builtin_integral(const BuiltinCall& call);
EvalResult builtin_root(const BuiltinCall& call);
EvalResult builtin_ode(const BuiltinCall& call);

}  // namespace kiv
