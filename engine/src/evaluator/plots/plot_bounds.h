#pragma once

#include "kiv/engine/parser/parser.h"

namespace kiv {

// Evaluates the bounds of a plot while its line is parsed: on a private context with the default
// settings, so the sheet's own settings and variables never reach them.
PlotBoundEvaluator default_plot_bound_evaluator();

}  // namespace kiv
