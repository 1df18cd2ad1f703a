/*
 * Reads a constant tree into a sign and a list of positive bases with rational exponents, then
 * decides exactly what that product comes to. product_of walks the tree and hands exponents to
 * power_of, which can undo a logarithm by asking product_logarithm for the logarithm of the base.
 * settled turns the list into one rational under a single root, from which rational_power_product
 * takes an exact root and product_logarithm an exact logarithm. A step that cannot be proven, or
 * that passes the limits, gives none, and that none reaches the caller.
 */
#include "kiv/engine/evaluator/builtins/power_products.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "kiv/engine/evaluator/builtins/rational_tree.h"

namespace kiv {
namespace {

// Past these a product is no proof worth its cost: the root degree of its exponents, its factors,
// its depth, and the bits of the whole power whose root it is.
constexpr unsigned long kMostRootDegree = 64;
constexpr size_t kMostFactors = 32;
constexpr int kMostDepth = 24;
constexpr size_t kMostPowerBits = 1 << 14;

// base^exponent; no base stands for e.
struct PowerFactor {
  // A rational base here is always positive: rational_product moves the sign out, and the argument
  // of a logarithm is checked before it becomes a base. Multiplying exponents in power_of relies
  // on this, since (b^p)^q = b^(p·q) need not hold for a negative b.
  std::optional<mpq_class> base;
  mpq_class exponent;
};

// sign · the product of its factors.
struct PowerProduct {
  int sign = 1;
  std::vector<PowerFactor> factors;
};

// scale · ln(of) / ln(base); no base stands for e.
struct ScaledLogarithm {
  mpq_class scale;
  mpq_class of;
  std::optional<mpq_class> base;
};

// sign · e^e_exponent · power^(1/degree): a product with its rational bases gathered into one power.
struct SettledProduct {
  int sign = 1;
  mpq_class e_exponent;
  mpq_class power;
  unsigned long degree = 1;
};

using Product = std::optional<PowerProduct>;

std::optional<mpq_class> positive_tree_rational(const SymExpr& e) {
  std::optional<mpq_class> q = rational_tree_value(e);
  if (!q || sgn(*q) <= 0) return std::nullopt;
  return q;
}

std::optional<ScaledLogarithm> scaled_logarithm(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Ln: {
      const std::optional<mpq_class> of = positive_tree_rational(e.arg());
      if (!of) return std::nullopt;
      return ScaledLogarithm{mpq_class(1), *of, std::nullopt};
    }
    case SymKind::Neg: {
      std::optional<ScaledLogarithm> inner = scaled_logarithm(e.arg());
      if (inner) inner->scale = -inner->scale;
      return inner;
    }
    case SymKind::Mul: {
      const bool rational_left = e.left().kind() != SymKind::Ln && e.left().kind() != SymKind::Div;
      const SymExpr& factor = rational_left ? e.left() : e.right();
      std::optional<ScaledLogarithm> inner = scaled_logarithm(rational_left ? e.right() : e.left());
      const std::optional<mpq_class> scale = inner ? rational_tree_value(factor) : std::nullopt;
      if (!scale) return std::nullopt;
      inner->scale *= *scale;
      return inner;
    }
    case SymKind::Div: {
      std::optional<ScaledLogarithm> inner = scaled_logarithm(e.left());
      if (!inner) return std::nullopt;
      // ln(a) / ln(b), as log writes it.
      if (e.right().kind() == SymKind::Ln) {
        const std::optional<mpq_class> base = positive_tree_rational(e.right().arg());
        // ln(1) is zero and cannot divide, and a quotient that already has a base cannot take a
        // second.
        if (!base || *base == 1 || inner->base) return std::nullopt;
        inner->base = *base;
        return inner;
      }
      const std::optional<mpq_class> divisor = rational_tree_value(e.right());
      if (!divisor || sgn(*divisor) == 0) return std::nullopt;
      inner->scale /= *divisor;
      return inner;
    }
    default: return std::nullopt;
  }
}

// Two passes: the first finds the common root degree, the second raises each rational base to a
// whole count over that degree. 2^(1/2) · 3^(1/3) has degree 6, so the counts are 3 and 2 and the
// power is 2^3 · 3^2 = 72.
std::optional<SettledProduct> settled(const PowerProduct& p) {
  SettledProduct s;
  s.sign = p.sign;
  for (const PowerFactor& f : p.factors) {
    if (!f.base) {
      s.e_exponent += f.exponent;
      continue;
    }
    const unsigned long den = f.exponent.get_den().fits_ulong_p() ? f.exponent.get_den().get_ui() : 0;
    if (den == 0) return std::nullopt;
    s.degree = std::lcm(s.degree, den);
    if (s.degree > kMostRootDegree) return std::nullopt;
  }
  s.power = 1;
  size_t bits = 0;
  for (const PowerFactor& f : p.factors) {
    if (!f.base) continue;
    const mpz_class whole_count = f.exponent.get_num() * (s.degree / f.exponent.get_den().get_ui());
    if (!whole_count.fits_slong_p()) return std::nullopt;
    const long n = whole_count.get_si();
    if (n > static_cast<long>(kMostPowerBits) || n < -static_cast<long>(kMostPowerBits)) return std::nullopt;
    // The size is estimated from the bits of the bases before the power is computed, so an
    // oversized one is refused without being built.
    bits += (mpz_sizeinbase(f.base->get_num_mpz_t(), 2) + mpz_sizeinbase(f.base->get_den_mpz_t(), 2)) *
            static_cast<size_t>(n < 0 ? -n : n);
    if (bits > kMostPowerBits) return std::nullopt;
    const std::optional<mpq_class> power = whole_power(*f.base, n);
    if (!power) return std::nullopt;
    s.power *= *power;
  }
  return s;
}

// log_base of a product, base none for e.
std::optional<mpq_class> product_logarithm(const PowerProduct& p, const std::optional<mpq_class>& base) {
  const std::optional<SettledProduct> s = settled(p);
  if (!s || s->sign < 0) return std::nullopt;
  if (!base) {
    // To base e the rational part must vanish: e^3 · 2^(1/2) · 2^(-1/2) gathers to power 1 and
    // gives 3.
    if (s->power != 1) return std::nullopt;
    return s->e_exponent;
  }
  if (sgn(s->e_exponent) != 0) return std::nullopt;
  std::optional<mpq_class> k = whole_logarithm(s->power, *base);
  // The product is power^(1/degree), so its logarithm is that of the power over the degree:
  // 1000^(1/2) to base 10 gives 3/2.
  if (k) *k /= s->degree;
  return k;
}

Product product_of(const SymExpr& e, int depth);

// x^y: a rational y scales every exponent; y = c·ln(a)/ln(b) with x a power of b gives a power of a.
Product power_of(PowerProduct x, const SymExpr& y) {
  if (const std::optional<mpq_class> r = rational_tree_value(y)) {
    if (x.sign < 0) {
      // A negative product takes only whole exponents, so (-8)^(1/3) gives none; an even exponent
      // makes the result positive and an odd one keeps the sign.
      if (r->get_den() != 1) return std::nullopt;
      if (mpz_even_p(r->get_num_mpz_t())) x.sign = 1;
    }
    for (PowerFactor& f : x.factors) f.exponent *= *r;
    return x;
  }
  const std::optional<ScaledLogarithm> log = scaled_logarithm(y);
  if (!log) return std::nullopt;
  // With x = b^t, x^(c · ln(a) / ln(b)) is a^(t · c). For 100^(3 · ln(5) / ln(10)) t is 2 and the
  // scale is 3, so the result is 5^6.
  const std::optional<mpq_class> t = product_logarithm(x, log->base);
  if (!t) return std::nullopt;
  PowerProduct result;
  result.factors.push_back(PowerFactor{log->of, mpq_class(*t * log->scale)});
  return result;
}

Product joined(Product a, Product b, bool divide) {
  if (!a || !b || a->factors.size() + b->factors.size() > kMostFactors) return std::nullopt;
  a->sign *= b->sign;
  for (PowerFactor& f : b->factors) {
    if (divide) f.exponent = -f.exponent;
    a->factors.push_back(std::move(f));
  }
  return a;
}

Product rational_product(const mpq_class& q) {
  // Zero is refused because it has no logarithm and cannot be divided by; 1 and -1 add no factor,
  // so they leave an empty product with only a sign.
  if (sgn(q) == 0) return std::nullopt;
  PowerProduct p;
  p.sign = sgn(q);
  if (abs(q) != 1) p.factors.push_back(PowerFactor{mpq_class(abs(q)), mpq_class(1)});
  return p;
}

Product product_of(const SymExpr& e, int depth) {
  if (depth > kMostDepth) return std::nullopt;
  switch (e.kind()) {
    case SymKind::Var: {
      if (e.var_name() != "e") return std::nullopt;
      PowerProduct p;
      p.factors.push_back(PowerFactor{std::nullopt, mpq_class(1)});
      return p;
    }
    case SymKind::Neg: {
      Product p = product_of(e.arg(), depth + 1);
      if (p) p->sign = -p->sign;
      return p;
    }
    case SymKind::Mul:
    case SymKind::Div:
      return joined(product_of(e.left(), depth + 1), product_of(e.right(), depth + 1),
                    e.kind() == SymKind::Div);
    case SymKind::Pow: {
      Product base = product_of(e.left(), depth + 1);
      if (!base) return std::nullopt;
      return power_of(std::move(*base), e.right());
    }
    case SymKind::Sqrt: {
      Product base = product_of(e.arg(), depth + 1);
      if (!base) return std::nullopt;
      return power_of(std::move(*base), SymExpr::rational(mpq_class(1, 2)));
    }
    case SymKind::Exp: {
      PowerProduct e_power;
      e_power.factors.push_back(PowerFactor{std::nullopt, mpq_class(1)});
      return power_of(std::move(e_power), e.arg());
    }
    default: {
      // Numbers, sums and differences must come to a single rational, so (1 + 1)^(1/2) is read
      // with base 2.
      const std::optional<mpq_class> q = rational_tree_value(e);
      return q ? rational_product(*q) : std::nullopt;
    }
  }
}

}  // namespace

std::optional<mpq_class> whole_logarithm(const mpq_class& q, const mpq_class& base) {
  if (sgn(q) <= 0) return std::nullopt;
  if (q == 1) return mpq_class(0);
  // A base of 1/n gives the negated logarithm to base n: 8 to base 1/2 is -3.
  if (base.get_num() == 1 && base.get_den() > 1) {
    std::optional<mpq_class> k = whole_logarithm(q, mpq_class(base.get_den()));
    if (k) *k = -*k;
    return k;
  }
  if (base.get_den() != 1 || base.get_num() < 2)
    return q == base ? std::optional<mpq_class>(1) : std::nullopt;
  const bool whole = q.get_den() == 1;
  if (!whole && q.get_num() != 1) return std::nullopt;
  mpz_class rest;
  // mpz_remove strips each factor of the base and counts them: 1/1000 to base 10 strips three from
  // the denominator, leaves 1 and gives -3, while 50 leaves 5 and gives none.
  const mp_bitcnt_t count =
      mpz_remove(rest.get_mpz_t(), whole ? q.get_num_mpz_t() : q.get_den_mpz_t(), base.get_num_mpz_t());
  if (rest != 1) return std::nullopt;
  const mpq_class k(static_cast<unsigned long>(count));
  return whole ? k : mpq_class(-k);
}

bool near_small_fraction(double x) {
  // The continued fraction of x, cut where its denominators pass q: any x lies within 1/q² of a
  // fraction over q, so q² · |x| · 2^-44 is held some thousand times below one, which leaves most
  // doubles out; a double that came to a rational by a few rounded steps lies within some ulps of it.
  constexpr double kNear = 0x1p-44;
  const double target = std::fabs(x);
  // Written as a negated test so that NaN, which fails both comparisons, is turned away too.
  if (!(target > 0x1p-20 && target < 0x1p34)) return false;
  // The bound keeps q² · x at or below 2^34, and past an x of about 172 it falls below ten
  // thousand: at 2^24 it is 32.
  const double most_denominator = std::min(1e4, std::sqrt(0x1p34 / target));
  double rest = target;
  // p0/q0 and p1/q1 are the last two convergents, started from 1/0 and the whole part; 0.75 goes
  // through 0/1 and 1/1 to 3/4.
  double p0 = 1, q0 = 0, p1 = std::floor(rest), q1 = 1;
  for (int steps = 0; steps < 40; ++steps) {
    if (std::fabs(p1 / q1 - target) <= kNear * target) return true;
    const double fraction = rest - std::floor(rest);
    if (fraction <= 0) return false;
    rest = 1 / fraction;
    const double a = std::floor(rest);
    const double p2 = a * p1 + p0;
    const double q2 = a * q1 + q0;
    if (q2 > most_denominator) return false;
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
  }
  return false;
}

std::optional<mpq_class> rational_power_product(const SymExpr& tree) {
  const Product p = product_of(tree, 0);
  const std::optional<SettledProduct> s = p ? settled(*p) : std::nullopt;
  if (!s || sgn(s->e_exponent) != 0) return std::nullopt;
  mpz_class num, den;
  // mpz_root returns zero for an inexact root. The numerator and denominator share no factor, so
  // both roots must be exact: 8^(1/2) · 2^(1/2) gathers to 16 with degree 2 and gives 4.
  if (mpz_root(num.get_mpz_t(), s->power.get_num_mpz_t(), s->degree) == 0) return std::nullopt;
  if (mpz_root(den.get_mpz_t(), s->power.get_den_mpz_t(), s->degree) == 0) return std::nullopt;
  mpq_class q(num, den);
  q.canonicalize();
  return s->sign < 0 ? mpq_class(-q) : q;
}

std::optional<mpq_class> power_product_logarithm(const SymExpr& tree, unsigned base) {
  const Product p = product_of(tree, 0);
  if (!p) return std::nullopt;
  return product_logarithm(*p, base == 0 ? std::nullopt : std::optional<mpq_class>(mpq_class(base)));
}

}  // namespace kiv
