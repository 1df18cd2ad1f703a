#pragma once

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The plot lines: sample the plotted expressions over their variables and return a Plot or a Plot3d
// value. A sample that fails is a gap (NaN), and the ranges come from the finite samples; a plot
// fails only when the line's step budget is spent.
EvalResult eval_plot(const Expr::Plot& node, Evaluator& ev);
EvalResult eval_plot3d(const Expr::Plot3d& node, Evaluator& ev);

}  // namespace kiv
