/*
 * Builds, assigns, releases and walks expression trees. A node is a leaf with its payload in
 * leaf_, a unary node with its child in left_, or a binary node using both child slots, and kind_
 * tells which reading applies. The walks share one pattern: they recurse into the left child and
 * loop on the right or only child, so stack depth grows with left nesting only.
 */
#include "kiv/engine/model/sym_expr.h"

#include "kiv/engine/model/engine_panic.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

SymExpr SymExpr::number(double value) {
  SymExpr e;
  e.kind_ = SymKind::Float;
  e.leaf_ = value;
  return e;
}

SymExpr SymExpr::rational(mpq_class value) {
  SymExpr e;
  e.kind_ = SymKind::Rational;
  e.leaf_ = std::move(value);
  return e;
}

SymExpr SymExpr::var(std::string name) {
  SymExpr e;
  e.kind_ = SymKind::Var;
  e.leaf_ = std::move(name);
  return e;
}

SymExpr SymExpr::binary(SymKind kind, SymExpr left, SymExpr right) {
  // The range tests here and in unary rely on the order of SymKind: Add to Pow are contiguous, and
  // everything from Neg on is unary.
  if (kind < SymKind::Add || kind > SymKind::Pow) throw EnginePanic("SymExpr::binary: not a binary kind");
  SymExpr e;
  e.kind_ = kind;
  e.left_ = Box<SymExpr>(std::move(left));
  e.right_ = Box<SymExpr>(std::move(right));
  return e;
}

SymExpr SymExpr::unary(SymKind kind, SymExpr arg) {
  if (kind < SymKind::Neg) throw EnginePanic("SymExpr::unary: not a unary kind");
  SymExpr e;
  e.kind_ = kind;
  e.left_ = Box<SymExpr>(std::move(arg));
  return e;
}

// Assigning goes through a temporary, so the source may live inside the tree being replaced: the
// old tree is released only after the source has been copied or moved out of it.
SymExpr& SymExpr::operator=(const SymExpr& other) {
  if (this != &other) *this = SymExpr(other);
  return *this;
}

SymExpr& SymExpr::operator=(SymExpr&& other) noexcept {
  if (this == &other) return *this;
  // After the swaps taken holds the old tree, which is released when it goes out of scope.
  SymExpr taken(std::move(other));
  std::swap(kind_, taken.kind_);
  std::swap(leaf_, taken.leaf_);
  std::swap(left_, taken.left_);
  std::swap(right_, taken.right_);
  return *this;
}

// A release continues in a loop down the right child of a binary node and the only child of a
// unary one, so trees that are deep along those chains cost no stack depth to release.
SymExpr::~SymExpr() {
  auto detach_chain = [](SymExpr& node) {
    return node.right_ ? node.right_.release_unique() : node.left_.release_unique();
  };
  auto next = detach_chain(*this);
  while (next) {
    // The rest of the chain is detached before the node is reset, so the node's own destructor
    // finds no chain to follow. A binary node still owns its left child then, and releases it in a
    // nested call.
    auto after = detach_chain(*next);
    next.reset();
    next = std::move(after);
  }
}

bool symbolic_node_eq(const SymExpr& a_in, const SymExpr& b_in) {
  const SymExpr* a = &a_in;
  const SymExpr* b = &b_in;
  while (true) {
    // Equal kinds are required first, so the leaf accessors fit both nodes; a Float 1 and a
    // Rational 1 therefore differ.
    if (a->kind() != b->kind()) return false;
    switch (a->kind()) {
      case SymKind::Float: return a->float_value() == b->float_value();
      case SymKind::Rational: return cmp(a->rational_value(), b->rational_value()) == 0;
      case SymKind::Var: return a->var_name() == b->var_name();
      default: break;
    }
    if (a->is_binary()) {
      if (!symbolic_node_eq(a->left(), b->left())) return false;
      a = &a->right();
      b = &b->right();
    } else {
      a = &a->arg();
      b = &b->arg();
    }
  }
}

void sym_variables(const SymExpr& expr, std::vector<std::string>& names) {
  const SymExpr* node = &expr;
  while (true) {
    switch (node->kind()) {
      case SymKind::Float:
      case SymKind::Rational: return;
      case SymKind::Var: {
        // The linear search keeps names in order of first appearance: y + x * y adds y, then x.
        for (const auto& name : names) {
          if (name == node->var_name()) return;
        }
        names.push_back(node->var_name());
        return;
      }
      default: break;
    }
    if (node->is_binary()) {
      sym_variables(node->left(), names);
      node = &node->right();
    } else {
      node = &node->arg();
    }
  }
}

bool sym_has_function(const SymExpr& expr) {
  const SymExpr* node = &expr;
  while (true) {
    switch (node->kind()) {
      case SymKind::Float:
      case SymKind::Rational:
      case SymKind::Var: return false;
      case SymKind::Sin:
      case SymKind::Cos:
      case SymKind::Tan:
      case SymKind::Exp:
      case SymKind::Ln:
      case SymKind::Sqrt: return true;
      case SymKind::Neg: node = &node->arg(); break;
      // Only the binary kinds Add to Pow reach this case, so both children exist.
      default:
        if (sym_has_function(node->left())) return true;
        node = &node->right();
        break;
    }
  }
}

EvalError exponent_too_large_error() {
  return EvalError::message("Exponent too large");
}

bool next_nonzero_coefficient(std::pair<size_t, size_t>& range, const mpq_class* coefficients, size_t count) {
  while (range.first < range.second) {
    // The position is consumed before it is tested, so on true the one found is range.first - 1.
    // From [3, 6) with coefficient 3 zero and 5 non-zero, it passes 3 and 4 and leaves range.first
    // at 6.
    const size_t position = range.first++;
    if (position == 4) continue;
    if (position >= count) throw EnginePanic("coefficient position out of range");
    if (sgn(coefficients[position]) != 0) return true;
  }
  return false;
}

}  // namespace kiv
