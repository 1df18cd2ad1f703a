// A plot of a plot is refused: the inner plot would be drawn at every sample of the outer one, and
// its value has no number to draw.

#include <utility>

#include "kiv/engine/evaluator/plots/plot_nodes.h"

namespace kiv {
namespace {

EvalError plot_in_plot_error() {
  return EvalError::message("A plot cannot be plotted");
}

// Marks the context as sampling a plot while the outermost plot runs; a plot that starts inside it
// marks the outer one refused.
class PlotNesting {
 public:
  explicit PlotNesting(Evaluator& ev) : ev_(ev), inner_(ev.plotting) {
    if (inner_) {
      ev_.plot_in_plot = true;
      return;
    }
    ev_.plotting = true;
    ev_.plot_in_plot = false;
  }
  ~PlotNesting() {
    if (!inner_) ev_.plotting = false;
  }
  PlotNesting(const PlotNesting&) = delete;
  PlotNesting& operator=(const PlotNesting&) = delete;

  bool inner() const { return inner_; }
  bool met_a_plot() const { return ev_.plot_in_plot; }

 private:
  Evaluator& ev_;
  bool inner_;
};

template <class Node, class Sample>
EvalResult plot_once(const Node& node, Evaluator& ev, Sample sample) {
  PlotNesting nesting(ev);
  if (nesting.inner()) return plot_in_plot_error();
  EvalResult plot = sample(node, ev);
  if (nesting.met_a_plot()) return plot_in_plot_error();
  return plot;
}

}  // namespace

EvalResult eval_plot(const Expr::Plot& node, Evaluator& ev) {
  return plot_once(node, ev, sample_plot);
}

EvalResult eval_plot3d(const Expr::Plot3d& node, Evaluator& ev) {
  return plot_once(node, ev, sample_plot3d);
}

}  // namespace kiv
