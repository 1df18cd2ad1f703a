#include "kiv/engine/core/math/numerical_methods.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/core/symbolic/print_numbers.h"

namespace kiv {
namespace {

Result<double> finite(double x) {
  if (std::isnan(x)) return undefined_result_error();
  if (std::isinf(x)) return EvalError::Overflow{};
  return x;
}

// Inputs are checked in order; the first NaN or infinite one is the routine's error.
std::optional<EvalError> first_non_finite(std::initializer_list<double> inputs) {
  for (double x : inputs) {
    if (auto checked = finite(x); !checked.ok()) return checked.error();
  }
  return std::nullopt;
}

// A sample of f that is NaN or infinite fails like the guarded arithmetic.
Result<double> sample(const PointFunction& f, double x) {
  KIV_TRY(const double y, f(x));
  return finite(y);
}

// One panel of the 15-point Gauss-Kronrod rule: its estimate, its error estimate and the integral
// of |f| over it (the scale that rounding is measured against).
struct KronrodPanel {
  double a, b, value, error, magnitude;
};

bool operator<(const KronrodPanel& x, const KronrodPanel& y) {
  return x.error < y.error;
}

constexpr double kKronrodNodes[8] = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                                     0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                                     0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                                     0.207784955007898467600689403773245, 0.0};
constexpr double kKronrodWeights[8] = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// The embedded 7-point Gauss rule uses the Kronrod nodes 1, 3, 5 and the centre.
constexpr double kGaussWeights[4] = {0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
                                     0.381830050505118944950369775488975,
                                     0.417959183673469387755102040816327};

// What the panel's sum may be off because its nodes are doubles: each lies up to half a unit in
// its last place from where the weights assume it, which moves its sample by about the slope there
// times that distance. Nothing for a smooth integrand; x^(10^9) near 1 changes by a part in 10^7
// over a double's step there, far more than the tolerance.
double node_rounding(const double (&nodes)[15], const double (&values)[15], double half) {
  double error = 0;
  for (int j = 0; j < 15; ++j) {
    double slope = 0;
    for (const int k : {j - 1, j + 1}) {
      if (k < 0 || k > 14 || nodes[k] == nodes[j]) continue;
      slope = std::max(slope, std::fabs((values[k] - values[j]) / (nodes[k] - nodes[j])));
    }
    const double weight = kKronrodWeights[j < 8 ? j : 14 - j];
    const double step =
        std::nextafter(std::fabs(nodes[j]), std::numeric_limits<double>::infinity()) - std::fabs(nodes[j]);
    error += weight * slope * step / 2;
  }
  return error * std::fabs(half);
}

Result<KronrodPanel> kronrod_panel(const PointFunction& f, double a, double b) {
  const double centre = (a + b) / 2;
  const double half = (b - a) / 2;
  double nodes[15];
  double values[15];
  nodes[7] = centre;
  for (int j = 0; j < 7; ++j) {
    nodes[j] = centre - half * kKronrodNodes[j];
    nodes[14 - j] = centre + half * kKronrodNodes[j];
  }
  KIV_TRY(values[7], sample(f, centre));
  for (int j = 0; j < 7; ++j) {
    KIV_TRY(values[j], sample(f, nodes[j]));
    KIV_TRY(values[14 - j], sample(f, nodes[14 - j]));
  }
  double kronrod = kKronrodWeights[7] * values[7];
  double gauss = kGaussWeights[3] * values[7];
  double magnitude = std::fabs(kronrod);
  for (int j = 0; j < 7; ++j) {
    const double pair = values[j] + values[14 - j];
    kronrod += kKronrodWeights[j] * pair;
    magnitude += kKronrodWeights[j] * (std::fabs(values[j]) + std::fabs(values[14 - j]));
    if (j % 2 == 1) gauss += kGaussWeights[j / 2] * pair;
  }
  const double mean = kronrod / 2;
  double spread = kKronrodWeights[7] * std::fabs(values[7] - mean);
  for (int j = 0; j < 7; ++j) {
    spread += kKronrodWeights[j] * (std::fabs(values[j] - mean) + std::fabs(values[14 - j] - mean));
  }
  const double width = std::fabs(half);
  double error = std::fabs((kronrod - gauss) * half);
  spread *= width;
  // The usual sharpening of the Kronrod-Gauss difference, and a floor at the rounding of the sum.
  if (spread != 0 && error != 0) error = spread * std::min(1.0, std::pow(200 * error / spread, 1.5));
  magnitude *= width;
  const double rounding = 50 * std::numeric_limits<double>::epsilon() * magnitude;
  if (rounding > error) error = rounding;
  error = std::max(error, node_rounding(nodes, values, half));
  return KronrodPanel{a, b, kronrod * half, error, magnitude};
}

// The error a panel beside an end may hide when the end's value dwarfs every sample the panel
// took: the end value over the panel's width, else nothing.
double unseen_end(const KronrodPanel& panel, double end_value) {
  constexpr double kDwarfed = 1e3;
  const double width = std::fabs(panel.b - panel.a);
  const double sampled = panel.magnitude / width;  // the mean of |f| over the nodes
  if (!(std::fabs(end_value) > kDwarfed * sampled)) return 0;
  return std::fabs(end_value) * width;
}

// The error an answer shown at `places` decimal places may carry and still show right digits: a
// tenth of half a unit in the last significant digit shown (places + 1 of them in scientific
// notation, more in fixed notation above 1); none when the answer shows all a double holds.
double shown_error(double value, int places) {
  if (places < 0) return 0;
  int digits = places + 1;
  const double size = std::fabs(value);
  if (size >= 1) digits = std::max(digits, static_cast<int>(std::floor(std::log10(size))) + 1 + places);
  if (digits >= 15) return 0;
  return 0.05 * std::pow(10.0, -digits) * size;
}

EvalError integral_not_converged() {
  return EvalError::message("Integral did not converge");
}

std::string root_bracket_message(double fa, double fb, double a, double b) {
  return "Root finding error: f(a)=" + plain_float_text(fa) + " and f(b)=" + plain_float_text(fb) +
         " do not bracket a zero on [" + plain_float_text(a) + ", " + plain_float_text(b) + "]";
}

struct Bracket {
  double a, fa, b, fb;
};

// The bracket Brent starts from: (a, b) when the ends differ in sign, else the first interior
// scan point that does.
Result<Bracket> find_bracket(const PointFunction& f, double a, double fa, double b, double fb) {
  if (!(fa * fb > 0)) return Bracket{a, fa, b, fb};
  const double step = std::fabs(b - a) / 20;
  for (int k = 1; k <= 19; ++k) {
    const double x = a + k * step;
    KIV_TRY(const double fx, sample(f, x));
    if (fa * fx <= 0) return Bracket{a, fa, x, fx};
    if (fb * fx <= 0) return Bracket{x, fx, b, fb};
  }
  return EvalError::message(root_bracket_message(fa, fb, a, b));
}

bool strictly_between(double s, double lo_end, double hi_end) {
  return lo_end < hi_end ? (s > lo_end && s < hi_end) : (s > hi_end && s < lo_end);
}

}  // namespace

Result<IntegralEstimate> integrate(const PointFunction& f, double a, double b, double tolerance,
                                   uint32_t max_panels, int shown_places) {
  if (auto bad = first_non_finite({a, b, tolerance})) return *bad;
  // Only an interval of no width has no integral: 10^-100 wide is as much an interval as 1.
  if (a == b) return IntegralEstimate{};
  // The ends and the middle are sampled first, so that an integrand undefined there says so.
  KIV_TRY(const double fa, sample(f, a));
  KIV_TRY(const double fb, sample(f, b));
  KIV_TRY(const double fm, sample(f, (a + b) / 2));
  (void)fm;
  std::vector<KronrodPanel> panels;
  panels.reserve(max_panels + 1);
  constexpr int kFirstPanels = 8;
  for (int k = 0; k < kFirstPanels; ++k) {
    const double lo = k == 0 ? a : a + (b - a) * k / kFirstPanels;
    const double hi = k + 1 == kFirstPanels ? b : a + (b - a) * (k + 1) / kFirstPanels;
    KIV_TRY(KronrodPanel panel, kronrod_panel(f, lo, hi));
    panels.push_back(panel);
  }
  // A panel at an end whose samples all miss what the integrand does there (x^(10^9) is 0 at every
  // node and 1 at the end) has not seen it: its error is at least what the end value could add.
  panels.front().error = std::max(panels.front().error, unseen_end(panels.front(), fa));
  panels.back().error = std::max(panels.back().error, unseen_end(panels.back(), fb));
  std::make_heap(panels.begin(), panels.end());
  while (true) {
    double value = 0, error = 0, magnitude = 0;
    for (const KronrodPanel& p : panels) {
      value += p.value;
      error += p.error;
      magnitude += p.magnitude;
    }
    const auto estimate = [&](double answer, double allowed) -> Result<IntegralEstimate> {
      KIV_TRY(const double checked, finite(answer));
      return IntegralEstimate{checked, allowed};
    };
    if (error <= tolerance * std::fabs(value)) return estimate(value, error);
    // An integral that cancels to nothing beside the integral of |f|, error included, is zero:
    // what is left of it is rounding.
    if (std::fabs(value) + error <= 1e-13 * magnitude) return estimate(0, std::fabs(value) + error);
    // Where no more panels help, the answer stands only if its error is below what it shows.
    const auto at_its_end = [&]() -> Result<IntegralEstimate> {
      if (error > 0 && error <= shown_error(value, shown_places)) return estimate(value, error);
      return integral_not_converged();
    };
    if (panels.size() >= max_panels) return at_its_end();
    std::pop_heap(panels.begin(), panels.end());
    const KronrodPanel worst = panels.back();
    panels.pop_back();
    const double middle = (worst.a + worst.b) / 2;
    // A panel too narrow to halve in doubles cannot get any better.
    if (middle == worst.a || middle == worst.b) return at_its_end();
    KIV_TRY(KronrodPanel left, kronrod_panel(f, worst.a, middle));
    KIV_TRY(KronrodPanel right, kronrod_panel(f, middle, worst.b));
    if (worst.a == a) left.error = std::max(left.error, unseen_end(left, fa));
    if (worst.b == b) right.error = std::max(right.error, unseen_end(right, fb));
    panels.push_back(left);
    std::push_heap(panels.begin(), panels.end());
    panels.push_back(right);
    std::push_heap(panels.begin(), panels.end());
  }
}

Result<double> find_root(const PointFunction& f, double a, double b, double tolerance,
                         uint32_t max_iterations) {
  if (auto bad = first_non_finite({a, b})) return *bad;
  KIV_TRY(const double fa0, sample(f, a));
  KIV_TRY(const double fb0, sample(f, b));
  KIV_TRY(Bracket br, find_bracket(f, a, fa0, b, fb0));
  if (std::fabs(br.fb) > std::fabs(br.fa)) {
    std::swap(br.a, br.b);
    std::swap(br.fa, br.fb);
  }
  double c = br.a, fc = br.fa, d = 0;
  bool bisected = true;
  // The bracket is narrowed until it is `tolerance` of the root's own size, or as narrow as
  // doubles near it allow: never to a width of the interval's scale, nor to a fixed size of f, so
  // that a root of 10^-100 found on [0, 1] is not cut short. A root at zero ends where f is zero or
  // the bracket lies below the normal doubles.
  const double relative = std::max(tolerance, 4 * std::numeric_limits<double>::epsilon());
  for (uint32_t i = 0; i < max_iterations; ++i) {
    const double width = relative * std::fabs(br.b) + std::numeric_limits<double>::min();
    if (br.fb == 0 || std::fabs(br.b - br.a) <= width) return br.b;
    double s;
    if (br.fa != fc && br.fb != fc) {
      s = br.a * br.fb * fc / ((br.fa - br.fb) * (br.fa - fc)) +
          br.b * br.fa * fc / ((br.fb - br.fa) * (br.fb - fc)) +
          c * br.fa * br.fb / ((fc - br.fa) * (fc - br.fb));
    } else {
      s = br.b - br.fb * (br.b - br.a) / (br.fb - br.fa);
    }
    const bool bisect = !strictly_between(s, (3 * br.a + br.b) / 4, br.b) ||
                        (bisected && std::fabs(s - br.b) >= std::fabs(br.b - c) / 2) ||
                        (!bisected && std::fabs(s - br.b) >= std::fabs(c - d) / 2) ||
                        (bisected && std::fabs(br.b - c) < width) || (!bisected && std::fabs(c - d) < width);
    if (bisect) s = (br.a + br.b) / 2;
    bisected = bisect;
    KIV_TRY(const double fs, sample(f, s));
    d = c;
    c = br.b;
    fc = br.fb;
    if (br.fa * fs < 0) {
      br.b = s;
      br.fb = fs;
    } else {
      br.a = s;
      br.fa = fs;
    }
    if (std::fabs(br.fa) < std::fabs(br.fb)) {
      std::swap(br.a, br.b);
      std::swap(br.fa, br.fb);
    }
  }
  return EvalError::message("Root finding did not converge");
}

Result<std::vector<std::pair<double, double>>> solve_ode(const OdeFunction& f, double y0, double t0,
                                                         double t1, uint32_t steps) {
  if (auto bad = first_non_finite({y0, t0, t1})) return *bad;
  const uint32_t n = steps < 3 ? 2 : (steps > 2000 ? 2000 : steps);
  const double h = (t1 - t0) / n;
  std::vector<std::pair<double, double>> points;
  points.reserve(n + 1);
  points.emplace_back(t0, y0);
  double t = t0, y = y0;
  for (uint32_t i = 0; i < n; ++i) {
    KIV_TRY(const double k1, f(t, y));
    KIV_TRY(const double k2, f(t + h / 2, y + (h / 2) * k1));
    KIV_TRY(const double k3, f(t + h / 2, y + (h / 2) * k2));
    t = t + h;
    KIV_TRY(const double k4, f(t, y + h * k3));
    y = y + ((k1 + 2 * k2) + 2 * k3 + k4) * (h / 6);
    KIV_TRY(y, finite(y));
    points.emplace_back(t, y);
  }
  return points;
}

}  // namespace kiv
