/*
 * Merges coefficient × term pairs into one ordered sum without rebuilding a tree each time.
 * TermSum folds numbers into a running constant and looks up other terms by hash, adding to a
 * match or opening a new group. close_step must follow each batch of additions, since the readers
 * would still emit a group whose coefficient reached zero. SumPart holds a plain tree until
 * combine turns it into such a sum, and keeps an outer negation as a flag.
 */
#include "kiv/engine/core/symbolic/term_sum.h"

#include <bit>
#include <cmath>
#include <functional>
#include <utility>

#include "kiv/engine/core/symbolic/exact_limits.h"
#include "kiv/engine/core/symbolic/like_terms.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

size_t mix(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

size_t hash_double(double x) {
  if (x == 0) x = 0;  // 0.0 and -0.0 are equal
  return std::hash<uint64_t>{}(std::bit_cast<uint64_t>(x));
}

// Other leaf kinds add nothing, as symbolic_hash has already mixed in the kind. A collision costs
// only a comparison, because find_group confirms matches with symbolic_node_eq.
size_t leaf_hash(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Float: return mix(1, hash_double(e.float_value()));
    // Equal rationals have equal nearest doubles, whatever their written form.
    case SymKind::Rational: return mix(2, hash_double(bigrat_to_double(e.rational_value())));
    case SymKind::Var: return mix(3, std::hash<std::string>{}(e.var_name()));
    default: return 0;
  }
}

// The sign goes outside as Neg so that build can turn it into a subtraction: -3/2 on x gives
// Neg(Mul(3/2, x)).
SymExpr group_node(const mpq_class& c, const SymExpr& term) {
  if (c == 1) return term;
  if (c == -1) return SymExpr::unary(SymKind::Neg, term);
  if (sgn(c) > 0) return SymExpr::binary(SymKind::Mul, SymExpr::rational(c), term);
  return SymExpr::unary(SymKind::Neg, SymExpr::binary(SymKind::Mul, SymExpr::rational(abs(c)), term));
}

// Needs a non-zero value: zero would come out as Neg(0), so callers test the sign first.
SymExpr constant_node(const mpq_class& c) {
  if (sgn(c) > 0) return SymExpr::rational(c);
  return SymExpr::unary(SymKind::Neg, SymExpr::rational(abs(c)));
}

}  // namespace

// Recurses into left operands only; right operands and unary arguments continue the loop.
size_t symbolic_hash(const SymExpr& expr) {
  size_t seed = 0;
  const SymExpr* node = &expr;
  while (true) {
    seed = mix(seed, static_cast<size_t>(node->kind()));
    if (!node->is_binary() && !node->is_unary()) return mix(seed, leaf_hash(*node));
    if (node->is_binary()) {
      seed = mix(seed, symbolic_hash(node->left()));
      node = &node->right();
    } else {
      node = &node->arg();
    }
  }
}

SymExpr negate_simplified(SymExpr x) {
  switch (x.kind()) {
    case SymKind::Float: return SymExpr::number(-x.float_value());
    case SymKind::Rational: return SymExpr::rational(-x.rational_value());
    case SymKind::Neg: return x.take_arg();
    default: return SymExpr::unary(SymKind::Neg, std::move(x));
  }
}

// ---- TermSum

TermSum::Group* TermSum::find_group(const SymExpr& term, size_t hash) {
  // The pointer returned is good only until groups_ grows, so add uses it before any append.
  auto [first, last] = by_hash_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    Group& group = groups_[it->second];
    if (group.alive && symbolic_node_eq(group.term, term)) return &group;
  }
  return nullptr;
}

void TermSum::append_group(const mpq_class& coefficient, SymExpr term, size_t hash) {
  const size_t index = groups_.size();
  buckets_[term_sort_key(term)].push_back(index);
  by_hash_.emplace(hash, index);
  groups_.push_back(Group{coefficient, std::move(term), hash, true});
  // A term may arrive with a zero coefficient, so even a new group has to be checked by
  // close_step.
  touched_.push_back(index);
}

void TermSum::add(const mpq_class& coefficient, SymExpr term) {
  throw_if_cancelled();  // a sum of many terms is where long expansions spend their time
  const mpq_class* number = nullptr;
  mpq_class float_value;
  if (term.kind() == SymKind::Rational) {
    number = &term.rational_value();
  } else if (term.kind() == SymKind::Float && std::isfinite(term.float_value())) {
    // Finite floats join the constant as rationals; infinities and nan have no rational value and
    // go on as ordinary terms.
    float_value = bigrat_from_double(term.float_value());
    number = &float_value;
  }
  // A constant too large to add exactly stays a term of its own.
  if (number && exact_product_fits(coefficient, *number) &&
      exact_product_fits(constant_, coefficient * *number)) {
    constant_ += coefficient * *number;
    return;
  }
  const size_t hash = symbolic_hash(term);
  Group* group = find_group(term, hash);
  // When the size check refuses the merge, a second group with the same term is opened, so equal
  // terms can stand side by side.
  if (group && exact_product_fits(group->coefficient, coefficient)) {
    group->coefficient += coefficient;
    touched_.push_back(static_cast<size_t>(group - groups_.data()));
    return;
  }
  append_group(coefficient, std::move(term), hash);
}

void TermSum::close_step() {
  for (size_t index : touched_) {
    Group& group = groups_[index];
    // Zero is tested only at the end of the step: x - x + x within one step keeps its group and
    // place, while an x added after a closed x - x gets a new group at the end of its bucket.
    if (!group.alive || sgn(group.coefficient) != 0) continue;
    group.alive = false;
    auto [first, last] = by_hash_.equal_range(group.hash);
    for (auto it = first; it != last; ++it) {
      // Other groups may share the hash, so only the entry with this index goes; erasing
      // invalidates the iterator, hence the break.
      if (it->second == index) {
        by_hash_.erase(it);
        break;
      }
    }
    group.term = SymExpr::integer(0);  // the group keeps its place in its bucket, but no memory
  }
  touched_.clear();
}

// Hashes and sort keys come from the terms alone, so both indexes stay valid.
void TermSum::negate() {
  constant_ = -constant_;
  for (Group& group : groups_) group.coefficient = -group.coefficient;
}

template <class Visit>
void TermSum::for_each_live_group(Visit visit) const {
  for (const auto& [key, indices] : buckets_) {
    for (size_t index : indices) {
      if (groups_[index].alive) visit(key, groups_[index]);
    }
  }
}

size_t TermSum::node_count() const {
  size_t count = sgn(constant_) != 0 ? 1 : 0;
  for_each_live_group([&](const TermSortKey&, const Group&) { ++count; });
  return count;
}

std::vector<SymExpr> TermSum::nodes() const {
  std::vector<SymExpr> result;
  // A zero constant counts as placed, so no 0 is emitted. Ranks come in falling order, so the
  // first negative one marks the spot; without one the constant goes last.
  bool constant_placed = sgn(constant_) == 0;
  for_each_live_group([&](const TermSortKey& key, const Group& group) {
    if (!constant_placed && key.rank < 0) {
      result.push_back(constant_node(constant_));
      constant_placed = true;
    }
    result.push_back(group_node(group.coefficient, group.term));
  });
  if (!constant_placed) result.push_back(constant_node(constant_));
  return result;
}

SymExpr TermSum::build() const {
  std::vector<SymExpr> parts = nodes();
  if (parts.empty()) return SymExpr::integer(0);
  SymExpr sum = std::move(parts.front());
  for (size_t i = 1; i < parts.size(); ++i) {
    // The nodes x, Neg(Mul(2, y)), 3 become Add(Sub(x, Mul(2, y)), 3); a Neg in first place stays
    // as it is.
    if (parts[i].kind() == SymKind::Neg) {
      sum = SymExpr::binary(SymKind::Sub, std::move(sum), parts[i].take_arg());
    } else {
      sum = SymExpr::binary(SymKind::Add, std::move(sum), std::move(parts[i]));
    }
  }
  return sum;
}

void TermSum::append_terms(std::vector<SymTerm>& terms, int sign) const {
  bool constant_placed = sgn(constant_) == 0;
  auto place_constant = [&] {
    terms.push_back(SymTerm{sign * constant_, SymExpr::integer(1)});
    constant_placed = true;
  };
  for_each_live_group([&](const TermSortKey& key, const Group& group) {
    if (!constant_placed && key.rank < 0) place_constant();
    terms.push_back(SymTerm{sign * group.coefficient, group.term});
  });
  if (!constant_placed) place_constant();
}

size_t TermSum::max_coefficient_bits() const {
  size_t bits = rational_bits(constant_);
  for (const Group& group : groups_) {
    if (group.alive) bits = std::max(bits, rational_bits(group.coefficient));
  }
  return bits;
}

// ---- SumPart

SumPart SumPart::tree(SymExpr e) {
  SumPart part;
  part.tree_ = std::move(e);
  return part;
}

SumPart SumPart::sum(TermSum s) {
  SumPart part;
  part.is_sum_ = true;
  part.sum_ = std::move(s);
  return part;
}

void SumPart::negate() {
  if (!is_sum_) {
    tree_ = negate_simplified(std::move(tree_));
    return;
  }
  if (negated_) {
    negated_ = false;  // Neg(Neg(sum)) is the sum
    return;
  }
  // A rebuilt sum of one node is a leaf, a Neg or a number: negation works on that node.
  if (sum_.node_count() <= 1) {
    tree_ = negate_simplified(sum_.build());
    is_sum_ = false;
    sum_ = TermSum();
    return;
  }
  // With two or more nodes the signs are left alone: -(x + 1) reads back as Neg(Add(x, 1)).
  negated_ = true;
}

void SumPart::combine(const SumPart& other, bool subtract) {
  if (!is_sum_) {
    std::vector<SymTerm> own;
    collect_terms(tree_, mpq_class(1), own);
    sum_ = TermSum();
    // No close_step yet: these terms and those of the other part form one step, so a group that
    // cancels here can still be refilled in its place.
    for (SymTerm& term : own) sum_.add(term.coefficient, std::move(term.expr));
    is_sum_ = true;
    tree_ = SymExpr::integer(0);
  } else if (negated_) {
    // For -(x + 1) + 3 the sum first becomes -x - 1, then the 3 brings the constant to 2.
    sum_.negate();
    negated_ = false;
  }
  std::vector<SymTerm> added;
  other.append_terms(added, subtract ? -1 : 1);
  for (SymTerm& term : added) sum_.add(term.coefficient, std::move(term.expr));
  sum_.close_step();
}

SymExpr SumPart::to_tree() const {
  if (!is_sum_) return tree_;
  SymExpr built = sum_.build();
  return negated_ ? SymExpr::unary(SymKind::Neg, std::move(built)) : built;
}

SymExpr SumPart::take_tree() && {
  if (!is_sum_) return std::move(tree_);
  return to_tree();
}

void SumPart::append_terms(std::vector<SymTerm>& terms, int sign) const {
  if (!is_sum_) {
    collect_terms(tree_, mpq_class(sign), terms);
    return;
  }
  sum_.append_terms(terms, negated_ ? -sign : sign);
}

size_t SumPart::term_count() const {
  // An empty sum builds to 0, which is one term.
  if (is_sum_) return std::max<size_t>(sum_.node_count(), 1);
  const SymExpr* node = &tree_;
  while (node->kind() == SymKind::Neg) node = &node->arg();
  size_t count = 1;
  // Follows left operands only: Add(Sub(a, b), c) counts 3, while a sum on the right counts as
  // one.
  for (; node->kind() == SymKind::Add || node->kind() == SymKind::Sub; node = &node->left()) ++count;
  return count;
}

}  // namespace kiv
