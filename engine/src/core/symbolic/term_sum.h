#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <map>
#include <unordered_map>
#include <vector>

#include "kiv/engine/core/symbolic/exact_values.h"
#include "kiv/engine/model/sym_expr.h"

namespace kiv {

// A canonical sum under construction: the groups and the constant of `build_sum`, kept so that
// further terms can be merged without rebuilding and collecting the sum again. Adding the terms of
// one rebuild and then closing the step gives exactly what `build_sum` gives for the collected sum
// plus those terms; like terms are found by a structural hash instead of a scan.
class TermSum {
 public:
  // One term (coefficient × term) of a rebuild.
  void add(const mpq_class& coefficient, SymExpr term);
  // Drops the groups that the step left with a zero coefficient.
  void close_step();
  // Every coefficient and the constant change sign.
  void negate();

  // How many nodes the rebuilt sum has (groups and the constant).
  size_t node_count() const;
  // The signed nodes of the rebuilt sum, in order: t, Neg(t), Mul(c, t), Neg(Mul(|c|, t)) and the
  // constant before the first imaginary term.
  std::vector<SymExpr> nodes() const;
  // The rebuilt sum, "0" when empty.
  SymExpr build() const;
  // The terms that collecting the rebuilt sum gives, appended with their coefficients × sign.
  void append_terms(std::vector<SymTerm>& terms, int sign) const;
  // The largest size, in bits, of a coefficient or the constant.
  size_t max_coefficient_bits() const;

 private:
  struct Group {
    mpq_class coefficient;
    SymExpr term;
    size_t hash = 0;
    bool alive = true;
  };
  struct KeyOrder {
    bool operator()(const TermSortKey& a, const TermSortKey& b) const {
      if (a.rank != b.rank) return a.rank > b.rank;
      return a.name < b.name;
    }
  };

  Group* find_group(const SymExpr& term, size_t hash);
  void append_group(const mpq_class& coefficient, SymExpr term, size_t hash);
  template <class Visit>
  void for_each_live_group(Visit visit) const;

  mpq_class constant_;
  std::vector<Group> groups_;
  // Groups by key, in the order of sorting; within a key, by first appearance.
  std::map<TermSortKey, std::vector<size_t>, KeyOrder> buckets_;
  std::unordered_multimap<size_t, size_t> by_hash_;
  std::vector<size_t> touched_;
};

// A hash that agrees with `symbolic_node_eq`: equal trees hash alike.
size_t symbolic_hash(const SymExpr& expr);

// Simplification of negation on an already simplified operand: a number changes sign, Neg(y) gives
// y, anything else is wrapped in Neg.
SymExpr negate_simplified(SymExpr x);

// A simplified value met while folding a sum: either a tree, or a sum that has been collected but not
// rebuilt yet (possibly under one negation).
class SumPart {
 public:
  static SumPart tree(SymExpr e);
  static SumPart sum(TermSum s);

  bool is_sum() const { return is_sum_; }
  bool negated() const { return negated_; }
  const SymExpr& as_tree() const { return tree_; }
  const TermSum& as_sum() const { return sum_; }

  // Simplification of Neg(this).
  void negate();
  // Simplification of Add(this, other) or Sub(this, other).
  void combine(const SumPart& other, bool subtract);
  // The value as a tree.
  SymExpr to_tree() const;
  SymExpr take_tree() &&;
  // The terms that collecting the value gives.
  void append_terms(std::vector<SymTerm>& terms, int sign) const;
  // Terms of the value seen as a chain of sums and differences (one for anything else).
  size_t term_count() const;

 private:
  bool is_sum_ = false;
  bool negated_ = false;
  SymExpr tree_ = SymExpr::integer(0);
  TermSum sum_;
};

}  // namespace kiv
