#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/fraction.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// Trees without variables that may hold the imaginary unit (3 + 4i, e^(iπ), √(1 + i)), computed as
// Arb complex balls, so that each part keeps the digits it is sure of.

// The number of such a tree, its parts balls computed at more bits than any double holds and at
// more again while they are short of a double's sure bits (π^(10^100·i) places 10^100 in its
// turn); none for a tree the balls do not take, one that names anything but i, e and π or holds a
// float. A tree is refused with an error where its ball has no finite value, or no digit it could
// show, or still holds zero as widely as a unit's part at the most bits (its angle has too many
// digits to find its place in the turn).
std::optional<Result<Complex>> sym_complex_ball_value(const SymExpr& expr);

// sym_complex_ball_value's number; none where it refuses one.
std::optional<Complex> sym_complex_ball(const SymExpr& expr);

// The number of a tree without variables: sym_complex_ball_value's, and the numeric evaluation in
// doubles (sym_eval_complex), with that evaluation's error, only for a tree the balls do not take.
Result<Complex> sym_complex_value(const SymExpr& expr);

// The text of such a tree as Decimal mode shows it, computed at more bits until both parts show sure
// digits; a part that stays about zero at the most bits counts as zero (e^(iπ) is -1). None as for
// sym_complex_ball.
std::optional<std::string> sym_complex_ball_text(const SymExpr& expr, const EngineConfig& config);

// A line's number as constant trees joined by the operations and by what the trees cannot write,
// a complex number's magnitude and parts: abs(i·sin(π/20)·10^17), re(π·10^20 + 2i) - 314159….
struct ComplexLineTree {
  enum class Op : uint8_t { Leaf, Add, Sub, Mul, Div, Pow, Neg, Abs, Re, Im, Conj };
  Op op = Op::Leaf;
  // The constant tree of a leaf.
  std::optional<SymExpr> leaf = std::nullopt;
  std::vector<ComplexLineTree> args = {};
};

// The text of such a line as sym_complex_ball_text shows a tree, a real one as a real number; none
// where a leaf names anything but i, e and π or a step has no finite value.
std::optional<std::string> complex_line_tree_text(const ComplexLineTree& tree, const EngineConfig& config);

}  // namespace kiv
