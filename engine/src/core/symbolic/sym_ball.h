#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kiv/engine/core/bignum/bignum.h"
#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Trees without variables (e and π, rationals, roots, powers, exp, ln, sin, cos, tan) computed as
// Arb balls, at more bits until the digits shown are sure.

// The text of a real constant tree as Decimal mode shows it: every digit one the ball guarantees,
// marked "≈" unless the tree is that number exactly; where the most bits leave the ball too wide,
// only its sure digits ("≈ 3" for a value equal to 3 to a thousand digits). None for a tree that
// names anything but e and π or has no finite real value.
std::optional<std::string> sym_ball_text(const SymExpr& expr, const EngineConfig& config);

// The text of a line whose value is a real constant tree, from the text the display wrote for its
// float: that text where the tree's ball, at as many bits as it takes to tell, lies within its last
// digit (ball_within_text), marked unless the tree may equal the number it writes (0.5 for
// sin(π/6)); else the digits the ball guarantees, as sym_ball_text. None for a tree sym_ball_text
// has no value for.
std::optional<std::string> sym_ball_line_text(const SymExpr& expr, std::string text,
                                              const EngineConfig& config);

// The whole number a real constant tree rounds to by the rule, from a ball that settles it: floor
// of 10^20·π has all of its 21 digits right. None where the tree has no finite real value, names
// anything but e and π, or has an integer part past about 40,000 digits. A value that the most bits
// leave on both sides of a whole number equals it to a thousand digits and floors to it.
std::optional<mpz_class> sym_ball_whole(const SymExpr& expr, RoundingRule rule);

// A real constant tree as a float that keeps the part of its value its double leaves out (the tail,
// from a ball far narrower than a double's last place): 10^20·π less 314159265358979323846 keeps
// its 0.26; past a double's range it keeps its size (10^400·π). None for a ball about zero, or for
// a tree sym_ball_text has no value for.
std::optional<Value::Number> sym_ball_number(const SymExpr& expr);

// The sum of floats, exact values (summed exactly) and real constant trees (24√15 beside 0.1 and
// 1/3), over `count` unless it is 0: each tree enters as the ball sym_ball_number holds, made no
// float first. None where a tree has no such ball.
std::optional<Value::Number> sym_balls_total(std::span<const FloatBall> values,
                                             std::span<const mpq_class> exact,
                                             std::span<const SymExpr* const> trees, size_t count);

// The sign of a real constant tree (-1, 0 or 1), at as many bits as it takes to tell: the order of
// cos(π/7)·10^16 and 9009688679024191. A tree the most bits leave about zero equals zero to a
// thousand digits and counts as 0. None for a tree sym_ball_text has no value for.
std::optional<int> sym_ball_sign(const SymExpr& expr);

}  // namespace kiv
