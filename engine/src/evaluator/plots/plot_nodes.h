#pragma once

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The plot lines: sample the plotted expressions over their variables and return a Plot or a Plot3d
// value. They never fail: a sample that fails is a gap (NaN), and the ranges come from the finite
// samples.
EvalResult eval_plot(const Expr::Plot& node, Evaluator& ev);
EvalResult eval_plot3d(const Expr::Plot3d& node, Evaluator& ev);

}  // namespace kiv
