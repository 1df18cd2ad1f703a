#include "kiv/engine/core/symbolic/expand.h"

#include <cmath>
#include <memory>
#include <vector>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/core/symbolic/simplify.h"
#include "kiv/engine/core/symbolic/simplify_rules.h"
#include "kiv/engine/core/symbolic/term_sum.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Bounds that keep an expansion prompt: products of term pairs per distribution, terms of an
// expanded power, and the products an expanded power may take.
constexpr size_t kMaxDistributedProducts = 4096;
constexpr size_t kMaxPowerTerms = 10000;
// About a second of products: "(a + b + c)^64" takes 137,280.
constexpr size_t kMaxPowerWork = 140000;
// A product of terms that hold the imaginary unit costs about this many times one of plain
// variables: each is simplified again where i² becomes -1.
constexpr size_t kImaginaryProductWeight = 10;
constexpr int64_t kMaxExpandedExponent = 64;

// One expansion: the highest exponent multiplied out, and whether a part was left whole because
// multiplying it out would pass the bounds.
struct ExpandRun {
  int64_t max_exponent = kMaxExpandedExponent;
  bool refused = false;
};

// A sum seen as its left chain of terms, over a tree that the view keeps alive. Prefixes of the
// chain share the data.
struct Entry {
  bool subtract = false;
  const SymExpr* node = nullptr;
};
struct ChainData {
  std::shared_ptr<const SymExpr> owner;
  std::vector<Entry> entries;
};
struct Operand {
  std::shared_ptr<const ChainData> chain;
  size_t len = 1;
  bool negated = false;
  const SymExpr& entry(size_t i) const { return *chain->entries[i].node; }
};
enum class Top { Add, Sub, Neg, Other };

Operand view_of(std::shared_ptr<const SymExpr> owner, const SymExpr* node) {
  bool negated = false;
  while (node->kind() == SymKind::Neg) {
    negated = !negated;
    node = &node->arg();
  }
  auto data = std::make_shared<ChainData>();
  data->owner = std::move(owner);
  std::vector<const SymExpr*> spine;
  while (node->kind() == SymKind::Add || node->kind() == SymKind::Sub) {
    spine.push_back(node);
    node = &node->left();
  }
  data->entries.push_back(Entry{false, node});
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    data->entries.push_back(Entry{(*it)->kind() == SymKind::Sub, &(*it)->right()});
  }
  const size_t len = data->entries.size();
  return Operand{std::move(data), len, negated};
}

Operand view_of_tree(SymExpr tree) {
  auto owner = std::make_shared<const SymExpr>(std::move(tree));
  const SymExpr* root = owner.get();
  return view_of(std::move(owner), root);
}

Operand entry_view(const Operand& op, size_t i) {
  return view_of(op.chain->owner, op.chain->entries[i].node);
}

Top top_of(const Operand& op) {
  if (op.negated) return Top::Neg;
  if (op.len >= 2) return op.chain->entries[op.len - 1].subtract ? Top::Sub : Top::Add;
  return op.entry(0).kind() == SymKind::Neg ? Top::Neg : Top::Other;
}

Operand inner_of(const Operand& op) {
  if (op.negated) return Operand{op.chain, op.len, false};
  return view_of(op.chain->owner, &op.entry(0).arg());
}

size_t saturating_product(size_t a, size_t b) {
  if (a != 0 && b > static_cast<size_t>(-1) / a) return static_cast<size_t>(-1);
  return a * b;
}

bool is_sum_kind(SymKind kind) {
  return kind == SymKind::Add || kind == SymKind::Sub || kind == SymKind::Neg;
}

// A product of two plain monomials, collected directly: coefficient × normalised monomial.
std::optional<SumPart> collected_plain_product(const SymExpr& l, const SymExpr& r) {
  auto term = split_plain_monomial_product(l, r);
  if (!term) return std::nullopt;
  TermSum sum;
  sum.add(term->coefficient, std::move(term->expr));
  sum.close_step();
  return SumPart::sum(std::move(sum));
}

SumPart distribute(const Operand& left, const Operand& right, bool collected);
SumPart multiply_single_terms(SymExpr a, SymExpr b);

// The product of two single terms. The operands are parts of expanded trees, so
// expanding them again would change nothing that collecting the result can see; it is not done,
// which keeps a product that was too large to expand from being attempted again at every level.
SumPart multiply_terms(const Operand& left, const Operand& right, bool collected) {
  const SymExpr& l = left.entry(0);
  const SymExpr& r = right.entry(0);
  if (collected) {
    if (auto plain = collected_plain_product(l, r)) return std::move(*plain);
  }
  return multiply_single_terms(l, r);
}

bool left_rule_applies(Top left, Top right) {
  return left == Top::Add || (left == Top::Sub && right != Top::Add);
}
bool right_rule_applies(Top left, Top right) {
  return right == Top::Add || (right == Top::Sub && left != Top::Sub);
}

Top prefix_top(const Operand& op, size_t len) {
  return op.chain->entries[len - 1].subtract ? Top::Sub : Top::Add;
}

// (p ± q)·R = p·R ± q·R, folded over the chain of the left operand.
SumPart distribute_left(const Operand& left, const Operand& right, Top right_top) {
  size_t base = left.len - 1;
  while (base >= 2 && left_rule_applies(prefix_top(left, base), right_top)) --base;
  SumPart acc = distribute(Operand{left.chain, base, false}, right, true);
  for (size_t i = base; i < left.len; ++i) {
    acc.combine(distribute(entry_view(left, i), right, true), left.chain->entries[i].subtract);
  }
  return acc;
}

// L·(p ± q) = L·p ± L·q, folded over the chain of the right operand.
SumPart distribute_right(const Operand& left, const Operand& right, Top left_top) {
  size_t base = right.len - 1;
  while (base >= 2 && right_rule_applies(left_top, prefix_top(right, base))) --base;
  SumPart acc = distribute(left, Operand{right.chain, base, false}, true);
  for (size_t i = base; i < right.len; ++i) {
    acc.combine(distribute(left, entry_view(right, i), true), right.chain->entries[i].subtract);
  }
  return acc;
}

// Callers bound the work first: distribution_fits for a product, power_expansion_fits for a power.
SumPart distribute(const Operand& left, const Operand& right, bool collected) {
  throw_if_cancelled();
  const Top lt = top_of(left);
  const Top rt = top_of(right);
  if (left_rule_applies(lt, rt)) return distribute_left(left, right, rt);
  if (right_rule_applies(lt, rt)) return distribute_right(left, right, lt);
  if (rt == Top::Neg) {
    if (lt == Top::Neg) return distribute(inner_of(left), inner_of(right), collected);
    SumPart part = distribute(left, inner_of(right), collected);
    part.negate();
    return part;
  }
  if (lt == Top::Neg) {
    SumPart part = distribute(inner_of(left), right, collected);
    part.negate();
    return part;
  }
  return multiply_terms(left, right, collected);
}

// Two single terms multiplied (a repeated variable becomes a square), which are moved rather than copied: a
// long product is expanded one factor at a time.
SumPart multiply_single_terms(SymExpr a, SymExpr b) {
  if (a.kind() == SymKind::Var && b.kind() == SymKind::Var && a.var_name() == b.var_name()) {
    return SumPart::tree(simplify_power(std::move(a), SymExpr::integer(2)));
  }
  return SumPart::tree(simplify_product(std::move(a), std::move(b)));
}

std::optional<int64_t> expandable_exponent(const SymExpr& x);

bool is_single_term(const SumPart& part) {
  return !part.is_sum() && !is_sum_kind(part.as_tree().kind());
}

// Terms that multiplying out would make, at most; saturating.
size_t expansion_estimate(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Add:
    case SymKind::Sub: {
      const size_t a = expansion_estimate(e.left());
      const size_t b = expansion_estimate(e.right());
      return a > static_cast<size_t>(-1) - b ? static_cast<size_t>(-1) : a + b;
    }
    case SymKind::Neg: return expansion_estimate(e.arg());
    case SymKind::Mul: return saturating_product(expansion_estimate(e.left()), expansion_estimate(e.right()));
    case SymKind::Pow: {
      const auto n = expandable_exponent(e.right());
      if (!n || *n < 2 || *n > kMaxExpandedExponent) return 1;
      const size_t base = expansion_estimate(e.left());
      size_t total = 1;
      for (int64_t i = 0; i < *n && total <= kMaxDistributedProducts; ++i)
        total = saturating_product(total, base);
      return total;
    }
    default: return 1;
  }
}

// Bounded by the terms that multiplying out would make, counting products inside the operands
// that were too large to multiply out: those are not attempted again at every further factor.
bool distribution_fits(const SumPart& left, const SumPart& right) {
  if (is_single_term(left) && is_single_term(right)) return true;  // nothing is distributed
  const size_t l = expansion_estimate(left.is_sum() ? left.to_tree() : left.as_tree());
  const size_t r = expansion_estimate(right.is_sum() ? right.to_tree() : right.as_tree());
  return saturating_product(l, r) <= kMaxDistributedProducts;
}

// expand_products(Mul(L, R)) for expanded operands whose distribution fits.
SumPart multiply_expanded(SumPart left, SumPart right) {
  if (is_single_term(left) && is_single_term(right)) {
    return multiply_single_terms(std::move(left).take_tree(), std::move(right).take_tree());
  }
  return distribute(view_of_tree(std::move(left).take_tree()), view_of_tree(std::move(right).take_tree()),
                    false);
}

// The same, or nothing when the distribution is too large.
std::optional<SumPart> multiply_parts(SumPart left, SumPart right) {
  if (!distribution_fits(left, right)) return std::nullopt;
  return multiply_expanded(std::move(left), std::move(right));
}

// The whole value n of an exponent that can be multiplied out.
std::optional<int64_t> expandable_exponent(const SymExpr& x) {
  if (x.kind() == SymKind::Rational) {
    const mpq_class& q = x.rational_value();
    if (!bigrat_is_integer(q) || sgn(q) <= 0) return std::nullopt;
    return bigint_to_i64(q.get_num());
  }
  if (x.kind() == SymKind::Float) {
    const double v = x.float_value();
    if (!(v > 0) || !std::isfinite(v) || v != std::trunc(v)) return std::nullopt;
    return v >= 9.2e18 ? std::optional<int64_t>(INT64_MAX) : std::optional<int64_t>(static_cast<int64_t>(v));
  }
  return std::nullopt;
}

size_t max_number_bits(const SymExpr& e) {
  size_t bits = 0;
  std::vector<const SymExpr*> pending{&e};
  while (!pending.empty()) {
    const SymExpr* node = pending.back();
    pending.pop_back();
    if (node->kind() == SymKind::Rational) bits = std::max(bits, rational_bits(node->rational_value()));
    if (node->kind() == SymKind::Float) bits = std::max<size_t>(bits, 2200);  // a double's exact value
    if (node->is_binary()) {
      pending.push_back(&node->left());
      pending.push_back(&node->right());
    } else if (node->is_unary()) {
      pending.push_back(&node->arg());
    }
  }
  return bits;
}

// Whether base^n, with `terms` terms in the base, stays within the bounds: the terms of the result
// (at most the multisets of n terms), the products on the way (an estimate of the time they take,
// checked before any is made), and the size of the coefficients.
bool power_expansion_fits(const SymExpr& base, size_t terms, uint64_t n) {
  const size_t weight = contains_imaginary_unit(base) ? kImaginaryProductWeight : 1;
  size_t work = 0;
  size_t count = 1;  // terms of base^m, estimated as C(m + t − 1, t − 1)
  for (uint64_t m = 1; m <= n; ++m) {
    count = saturating_product(count, m + terms - 1) / m;
    if (count > kMaxPowerTerms) return false;
    if (m < n) work += saturating_product(saturating_product(count, terms), weight);
    if (work > kMaxPowerWork) return false;
  }
  const size_t per_factor =
      max_number_bits(base) + static_cast<size_t>(std::log2(static_cast<double>(terms))) + 1;
  return saturating_product(per_factor, n) <= kMaxExactBits;
}

// The whole power is bounded up front, so its steps are not bounded again one by one.
std::optional<SumPart> expand_power_part(const SymExpr& base, uint64_t n) {
  if (!power_expansion_fits(base, expansion_estimate(base), n)) return std::nullopt;
  const SumPart factor = SumPart::tree(base);
  SumPart product = factor;
  for (uint64_t i = 1; i < n; ++i) product = multiply_expanded(std::move(product), factor);
  return product;
}

SumPart expand_part(const SymExpr& expr, ExpandRun& run);

SumPart expand_chain(const SymExpr& expr, ExpandRun& run) {
  std::vector<const SymExpr*> spine;
  const SymExpr* node = &expr;
  while (node->kind() == SymKind::Add || node->kind() == SymKind::Sub) {
    spine.push_back(node);
    node = &node->left();
  }
  SumPart part = expand_part(*node, run);
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    part.combine(expand_part((*it)->right(), run), (*it)->kind() == SymKind::Sub);
  }
  return part;
}

SumPart expand_power(const SymExpr& expr, ExpandRun& run) {
  SymExpr base = expand_part(expr.left(), run).to_tree();
  SymExpr exponent = expand_part(expr.right(), run).to_tree();
  const auto n = expandable_exponent(exponent);
  // Past the usual exponents only a sum is multiplied out: the power of one term simplifies.
  const bool wanted =
      n && *n >= 2 && *n <= run.max_exponent && (*n <= kMaxExpandedExponent || expansion_estimate(base) > 1);
  if (wanted) {
    if (auto product = expand_power_part(base, static_cast<uint64_t>(*n))) {
      if (product->is_sum()) return std::move(*product);
      return SumPart::tree(simplify_expr(product->as_tree()));
    }
    run.refused = true;
  } else if (!n && run.max_exponent > kMaxExpandedExponent && expansion_estimate(base) > 1 &&
             exponent.kind() == SymKind::Rational && bigrat_is_integer(exponent.rational_value()) &&
             sgn(exponent.rational_value()) > 0) {
    run.refused = true;  // a whole exponent beyond 64 bits
  }
  return SumPart::tree(simplify_power(std::move(base), std::move(exponent)));
}

SumPart expand_part(const SymExpr& expr, ExpandRun& run) {
  switch (expr.kind()) {
    case SymKind::Add:
    case SymKind::Sub: return expand_chain(expr, run);
    case SymKind::Neg: {
      const SymExpr* node = &expr;
      size_t negations = 0;
      while (node->kind() == SymKind::Neg) {
        ++negations;
        node = &node->arg();
      }
      SumPart part = expand_part(*node, run);
      for (size_t i = 0; i < negations; ++i) part.negate();
      return part;
    }
    case SymKind::Mul: {
      SumPart left = expand_part(expr.left(), run);
      SumPart right = expand_part(expr.right(), run);
      if (!distribution_fits(left, right)) {
        // Too large to multiply out: the product stays.
        run.refused = true;
        return SumPart::tree(simplify_product(std::move(left).take_tree(), std::move(right).take_tree()));
      }
      return multiply_expanded(std::move(left), std::move(right));
    }
    case SymKind::Pow: return expand_power(expr, run);
    default: return SumPart::tree(simplify_expr(expr));
  }
}

SumPart expand_part(const SymExpr& expr) {
  ExpandRun run;
  return expand_part(expr, run);
}

}  // namespace

bool expansion_fits(const SymExpr& a, const SymExpr& b) {
  return saturating_product(expansion_estimate(a), expansion_estimate(b)) <= kMaxDistributedProducts;
}

SymExpr expand_products(const SymExpr& expr) {
  return expand_part(expr).to_tree();
}

Result<SymExpr> expand_fully(const SymExpr& expr) {
  ExpandRun run;
  run.max_exponent = INT64_MAX;
  SymExpr expanded = expand_part(expr, run).to_tree();
  if (run.refused) return EvalError::message(kExpansionTooLarge);
  return expanded;
}

std::optional<SymExpr> expand_product_bounded(const SymExpr& a, const SymExpr& b) {
  auto product = multiply_parts(expand_part(a), expand_part(b));
  if (!product) return std::nullopt;
  return product->to_tree();
}

std::optional<SymExpr> expand_power_bounded(const SymExpr& base, uint64_t n) {
  auto product = expand_power_part(expand_products(base), n);
  if (!product) return std::nullopt;
  if (product->is_sum()) return product->to_tree();
  return simplify_expr(product->as_tree());
}

}  // namespace kiv
