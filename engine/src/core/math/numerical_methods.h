#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The numerical routines behind integral, root and ode. Each receives its function as a point
// evaluator and knows nothing of how the function is written; the first error a point returns ends
// the routine and is returned unchanged. A point whose value is NaN or infinite ends integrate and
// find_root with "Result is undefined (NaN)" or the overflow error, so a non-finite sample never
// turns into a numeric result.

using PointFunction = std::function<Result<double>(double x)>;
using OdeFunction = std::function<Result<double>(double t, double y)>;

// The definite integral of f from a to b by globally adaptive Gauss-Kronrod quadrature, to
// `tolerance` relative to the integral; one that cancels to within 1e-13 of the integral of |f|
// is 0. b < a gives the negated value, a = b gives 0 without evaluating f. The ends and the middle
// are sampled first, and a panel beside an end whose samples miss a far larger end value is not
// taken as converged. Where `max_panels` panels (or panels as narrow as doubles allow) do not reach
// the tolerance the answer is the error "Integral did not converge", never a number, unless
// `shown_places` (when not negative) says how many decimal places the answer is shown at and the
// error is far below the last digit that shows: then the digits shown are right.
// The answer comes with the error the method allows it (0 only for an interval of no width).
struct IntegralEstimate {
  double value = 0;
  double error = 0;
};
Result<IntegralEstimate> integrate(const PointFunction& f, double a, double b, double tolerance,
                                   uint32_t max_panels, int shown_places = -1);

// A zero of f: a sign-change scan of 19 interior points when f(a) and f(b) share a sign, then
// Brent's method on the bracket, until the bracket is `tolerance` of the root's own magnitude (at
// least what doubles allow) or f is zero there. Running out of iterations first is the error
// "Root finding did not converge".
Result<double> find_root(const PointFunction& f, double a, double b, double tolerance,
                         uint32_t max_iterations);

// y' = f(t, y) from (t0, y0) to t1 by the classical Runge-Kutta method in `steps` equal steps
// (at least 2, at most 2000): steps + 1 points (t, y), t accumulated step by step.
Result<std::vector<std::pair<double, double>>> solve_ode(const OdeFunction& f, double y0, double t0,
                                                         double t1, uint32_t steps);

}  // namespace kiv
