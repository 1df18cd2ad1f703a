#include "kiv/engine/core/math/double_pair.h"

#include <arf.h>

namespace kiv {
namespace {

// Past 2^-1000 in magnitude a double's rounding nears the subnormals.
constexpr long kLeastPairExponent = -1000;

class PairArf {
 public:
  PairArf() { arf_init(v_); }
  PairArf(const PairArf&) = delete;
  PairArf& operator=(const PairArf&) = delete;
  ~PairArf() { arf_clear(v_); }
  arf_ptr get() { return v_; }

 private:
  arf_t v_;
};

void set_pair(arf_ptr out, DoublePair x) {
  PairArf low;
  arf_set_d(out, x.high);
  arf_set_d(low.get(), x.low);
  arf_add(out, out, low.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
}

// Nonzero and too small to round as a normal double.
bool near_subnormal(arf_srcptr x) {
  return !arf_is_zero(x) && arf_cmpabs_2exp_si(x, kLeastPairExponent) < 0;
}

}  // namespace

std::optional<DoublePair> exact_pair_step(PairStep op, DoublePair a, DoublePair b) {
  PairArf x, y;
  set_pair(x.get(), a);
  set_pair(y.get(), b);
  if (!arf_is_finite(x.get()) || !arf_is_finite(y.get())) return std::nullopt;
  switch (op) {
    case PairStep::Add: arf_add(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN); break;
    case PairStep::Sub: arf_sub(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN); break;
    case PairStep::Mul: arf_mul(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN); break;
  }
  if (near_subnormal(x.get())) return std::nullopt;
  DoublePair r;
  r.high = arf_get_d(x.get(), ARF_RND_NEAR);
  arf_set_d(y.get(), r.high);
  if (!arf_is_finite(y.get())) return r;
  arf_sub(x.get(), x.get(), y.get(), ARF_PREC_EXACT, ARF_RND_DOWN);
  if (near_subnormal(x.get())) return std::nullopt;
  r.low = arf_get_d(x.get(), ARF_RND_NEAR);
  return r;
}

}  // namespace kiv
