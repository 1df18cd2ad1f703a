#pragma once

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The plot lines: sample the plotted expressions over their variables and return a Plot or a Plot3d
// value. A sample that fails is a gap (NaN), and the ranges come from the finite samples; a plot
// fails when the line's step budget is spent, and a plot met while another samples is refused, as
// is the plot it stands in.
EvalResult eval_plot(const Expr::Plot& node, Evaluator& ev);
EvalResult eval_plot3d(const Expr::Plot3d& node, Evaluator& ev);

// The same samples without that check, for a plot that turns into another kind of plot.
EvalResult sample_plot(const Expr::Plot& node, Evaluator& ev);
EvalResult sample_plot3d(const Expr::Plot3d& node, Evaluator& ev);

}  // namespace kiv
