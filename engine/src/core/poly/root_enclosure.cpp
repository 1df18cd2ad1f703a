#include "kiv/engine/core/poly/root_enclosure.h"

#include <algorithm>
#include <cmath>

#include "kiv/engine/core/poly/numeric_roots.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

struct WideComplex {
  mpf_class re, im;
};

WideComplex wide_complex(mp_bitcnt_t bits) {
  return {mpf_class(0, bits), mpf_class(0, bits)};
}

WideComplex wide_times(const WideComplex& a, const WideComplex& b, mp_bitcnt_t bits) {
  WideComplex r = wide_complex(bits);
  r.re = a.re * b.re - a.im * b.im;
  r.im = a.re * b.im + a.im * b.re;
  return r;
}

// a / b for b ≠ 0.
WideComplex wide_over(const WideComplex& a, const WideComplex& b, mp_bitcnt_t bits) {
  mpf_class size(b.re * b.re + b.im * b.im, bits);
  WideComplex r = wide_complex(bits);
  r.re = (a.re * b.re + a.im * b.im) / size;
  r.im = (a.im * b.re - a.re * b.im) / size;
  return r;
}

mpf_class wide_modulus(const WideComplex& a, mp_bitcnt_t bits) {
  mpf_class square(a.re * a.re + a.im * a.im, bits);
  return mpf_class(sqrt(square), bits);
}

bool wide_is_zero(const WideComplex& a) {
  return sgn(a.re) == 0 && sgn(a.im) == 0;
}

// p(z) and p'(z) by Horner's rule, coefficients lowest degree first.
void wide_horner(const std::vector<mpf_class>& c, const WideComplex& z, WideComplex& value,
                 WideComplex& slope, mp_bitcnt_t bits) {
  value = wide_complex(bits);
  value.re = c.back();
  slope = wide_complex(bits);
  for (size_t i = c.size() - 1; i-- > 0;) {
    slope = wide_times(slope, z, bits);
    slope.re += value.re;
    slope.im += value.im;
    value = wide_times(value, z, bits);
    value.re += c[i];
  }
}

// Σ |c_i|·r^i and Σ i·|c_i|·r^(i−1): how large the terms of p(z) and p'(z) are at |z| = r, which
// bounds the rounding of their evaluation.
void term_sizes(const std::vector<mpf_class>& c, const mpf_class& r, mpf_class& size, mpf_class& slope_size,
                mp_bitcnt_t bits) {
  size = mpf_class(abs(c.back()), bits);
  slope_size = mpf_class(0, bits);
  for (size_t i = c.size() - 1; i-- > 0;) {
    slope_size = slope_size * r + size;
    size = size * r + abs(c[i]);
  }
}

mpf_class wide_of(const mpq_class& q, mp_bitcnt_t bits) {
  mpf_class x(0, bits);
  mpf_set_q(x.get_mpf_t(), q.get_mpq_t());
  return x;
}

mpf_class wide_power_of_two(long exponent, mp_bitcnt_t bits) {
  mpf_class x(1, bits);
  if (exponent >= 0) {
    mpf_mul_2exp(x.get_mpf_t(), x.get_mpf_t(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpf_div_2exp(x.get_mpf_t(), x.get_mpf_t(), static_cast<mp_bitcnt_t>(-exponent));
  }
  return x;
}

}  // namespace

RootEncloser::RootEncloser(const PolyQ& p) : p_(p) {}

void RootEncloser::set_precision(mp_bitcnt_t bits) {
  bits_ = bits;
  coefficients_.clear();
  for (const mpq_class& c : p_.coefficients) coefficients_.push_back(wide_of(c, bits));
  for (Point& z : z_) {
    z.re.set_prec(bits);
    z.im.set_prec(bits);
  }
}

void RootEncloser::start_points() {
  const uint64_t n = poly_degree(p_);
  const mp_bitcnt_t bits = bits_;
  if (n == 2) {
    // The quadratic formula, the smaller root by Vieta's so that it does not cancel away.
    const mpq_class& a = p_.coefficients[2];
    const mpq_class& b = p_.coefficients[1];
    const mpq_class& c = p_.coefficients[0];
    const mpq_class discriminant = b * b - 4 * a * c;
    const mpf_class root(sqrt(abs(wide_of(discriminant, bits))), bits);
    if (sgn(discriminant) < 0) {
      const mpf_class re(wide_of(-b / (2 * a), bits), bits);
      const mpf_class im(root / abs(wide_of(2 * a, bits)), bits);
      z_ = {{re, im}, {re, mpf_class(-im, bits)}};
      return;
    }
    const mpf_class q((wide_of(-b, bits) - (sgn(b) >= 0 ? root : mpf_class(-root, bits))) / 2, bits);
    z_ = {{mpf_class(q / wide_of(a, bits), bits), mpf_class(0, bits)},
          {mpf_class(wide_of(c, bits) / q, bits), mpf_class(0, bits)}};
    return;
  }
  z_.clear();
  // Fujiwara's bound 2·max |c_i/c_n|^(1/(n − i)) on the roots' size, as a power of two.
  double log2_bound = -1e300;
  for (size_t i = 0; i + 1 < coefficients_.size(); ++i) {
    if (sgn(coefficients_[i]) == 0) continue;
    const mpf_class ratio(abs(coefficients_[i] / coefficients_.back()), bits);
    long exponent = 0;
    const double mantissa = mpf_get_d_2exp(&exponent, ratio.get_mpf_t());
    log2_bound = std::max(log2_bound, (std::log2(mantissa) + double(exponent)) / double(n - i));
  }
  if (log2_bound < -1e9) log2_bound = 0;  // no term below the leading one
  const long radius_exponent = static_cast<long>(std::ceil(log2_bound)) + 1;
  // The double-precision roots, where they settled within the bound.
  if (std::optional<std::vector<Complex>> found = numeric_roots(p_)) {
    const double limit = std::ldexp(1.0, static_cast<int>(std::min<long>(radius_exponent + 1, 1000)));
    bool inside = true;
    for (Complex z : *found) inside = inside && std::hypot(z.re, z.im) <= limit;
    if (inside) {
      for (Complex z : *found) z_.push_back({mpf_class(z.re, bits), mpf_class(z.im, bits)});
      return;
    }
  }
  // Otherwise points on a circle of the bound, turned off the axes.
  const mpf_class radius = wide_power_of_two(radius_exponent, bits);
  for (uint64_t k = 0; k < n; ++k) {
    const double angle = 2 * M_PI * (double(k) + 0.25) / double(n) + 0.4;
    z_.push_back({mpf_class(radius * std::cos(angle), bits), mpf_class(radius * std::sin(angle), bits)});
  }
}

void RootEncloser::iterate() {
  const mp_bitcnt_t bits = bits_;
  const size_t n = z_.size();
  const mpf_class tolerance = wide_power_of_two(-static_cast<long>(bits) + 8, bits);
  const size_t rounds = 100 + 4 * n;
  for (size_t round = 0; round < rounds; ++round) {
    throw_if_cancelled();
    bool settled = true;
    for (size_t k = 0; k < n; ++k) {
      const WideComplex z{z_[k].re, z_[k].im};
      WideComplex value, slope;
      wide_horner(coefficients_, z, value, slope, bits);
      if (wide_is_zero(value)) continue;
      if (wide_is_zero(slope)) {
        settled = false;
        continue;
      }
      const WideComplex ratio = wide_over(value, slope, bits);
      WideComplex repulsion = wide_complex(bits);
      const WideComplex one{mpf_class(1, bits), mpf_class(0, bits)};
      for (size_t j = 0; j < n; ++j) {
        if (j == k) continue;
        const WideComplex gap{mpf_class(z.re - z_[j].re, bits), mpf_class(z.im - z_[j].im, bits)};
        if (wide_is_zero(gap)) continue;
        const WideComplex inverse = wide_over(one, gap, bits);
        repulsion.re += inverse.re;
        repulsion.im += inverse.im;
      }
      WideComplex denominator = wide_times(ratio, repulsion, bits);
      denominator.re = 1 - denominator.re;
      denominator.im = -denominator.im;
      const WideComplex step = wide_is_zero(denominator) ? ratio : wide_over(ratio, denominator, bits);
      z_[k].re -= step.re;
      z_[k].im -= step.im;
      const WideComplex moved{z_[k].re, z_[k].im};
      if (wide_modulus(step, bits) > tolerance * wide_modulus(moved, bits)) settled = false;
    }
    if (settled) return;
  }
}

std::optional<std::vector<RootEnclosure>> RootEncloser::enclosures() const {
  const mp_bitcnt_t bits = bits_;
  const size_t n = z_.size();
  // The rounding of a Horner evaluation stays within (2n + 2)·u of the size of its terms; twice that
  // leaves room for the rounding of the coefficients and of the complex products.
  const mpf_class rounding(wide_power_of_two(-static_cast<long>(bits), bits) * (4 * n + 4), bits);
  std::vector<RootEnclosure> roots;
  for (const Point& point : z_) {
    const WideComplex z{point.re, point.im};
    WideComplex value, slope;
    wide_horner(coefficients_, z, value, slope, bits);
    mpf_class size(0, bits), slope_size(0, bits);
    term_sizes(coefficients_, wide_modulus(z, bits), size, slope_size, bits);
    const mpf_class below(wide_modulus(slope, bits) - rounding * slope_size, bits);
    if (sgn(below) <= 0) return std::nullopt;
    const mpf_class radius((wide_modulus(value, bits) + rounding * size) * n / below, bits);
    roots.push_back({point.re, point.im, radius, false});
  }
  auto apart = [&](const mpf_class& re, const mpf_class& im, size_t j, const mpf_class& radius) {
    const WideComplex gap{mpf_class(re - roots[j].re, bits), mpf_class(im - roots[j].im, bits)};
    return wide_modulus(gap, bits) > radius + roots[j].radius;
  };
  for (size_t k = 0; k < n; ++k) {
    for (size_t j = k + 1; j < n; ++j) {
      if (!apart(roots[k].re, roots[k].im, j, roots[k].radius)) return std::nullopt;
    }
  }
  // A disk that meets the real axis holds a real root when its mirror image meets no other disk:
  // the mirror image of its root is a root too, and it can only be the same one.
  for (size_t k = 0; k < n; ++k) {
    RootEnclosure& root = roots[k];
    if (abs(root.im) > root.radius) continue;
    const mpf_class mirror(-root.im, bits);
    for (size_t j = 0; j < n; ++j) {
      if (j != k && !apart(root.re, mirror, j, root.radius)) return std::nullopt;
    }
    root.real = true;
    root.im = 0;
  }
  return roots;
}

std::optional<std::vector<RootEnclosure>> RootEncloser::enclose(mp_bitcnt_t bits) {
  const uint64_t n = poly_degree(p_);
  if (n < 2 || n > kMaxNumericRootDegree) return std::nullopt;
  set_precision(bits);
  if (z_.empty()) start_points();
  iterate();
  return enclosures();
}

}  // namespace kiv
