#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

#include "kiv/engine/model/box.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// A parsed subtree with its depth (a leaf counts one). Long chains built in loops are refused by
// their depth while they are built, before they can grow too deep to walk or release. The tree
// lives on the heap, where it is going anyway as a child, so that a parse level's frame stays small.
struct Parsed {
  Parsed() = default;  // holds no tree; only inside a failed ParseResult
  // The node is made from `node` (a tree or one kind of node) right where the tree keeps it.
  template <class Node>
  requires std::is_constructible_v<Expr, Node&&> Parsed(Node&& node, uint32_t depth)
      : tree(make_box<Expr>(std::forward<Node>(node))), depth(depth) {}

  Expr& expr() { return *tree; }
  const Expr& expr() const { return *tree; }

  Box<Expr> tree;
  uint32_t depth = 0;
};

// A Parsed or an EvalError in a few words. The grammar recurses once per level of nesting and
// keeps these on the stack, so their size decides how deep a line fits in the evaluation stack.
class [[nodiscard]] ParseResult {
 public:
  ParseResult(Parsed parsed) : parsed_(std::move(parsed)) {}
  ParseResult(EvalError error) : error_(std::make_unique<EvalError>(std::move(error))) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }

  Parsed& value() & { return parsed_; }
  Parsed&& value() && { return std::move(parsed_); }
  Parsed& operator*() { return parsed_; }
  Parsed* operator->() { return &parsed_; }

  const EvalError& error() const& { return *error_; }
  EvalError error() && { return std::move(*error_); }

 private:
  Parsed parsed_;
  std::unique_ptr<EvalError> error_;
};

template <class Node>
Parsed leaf(Node&& node) {
  return Parsed(std::forward<Node>(node), 1);
}

// A literal of a value made from `payload` (a Value or one of its kinds) inside the literal that
// the tree's node takes over: the value moves once on its way into the tree.
template <class Payload>
Parsed literal_leaf(Payload&& payload) {
  return leaf(Expr::Literal{Value(std::forward<Payload>(payload))});
}

inline Parsed number_leaf(double value) {
  return literal_leaf(Value::Number{value});
}

// The depth of a node whose children have these depths.
inline uint32_t depth_over(std::initializer_list<uint32_t> children) {
  return (children.size() == 0 ? 0 : std::max(children)) + 1;
}

// The tree, to become a child of a new node.
inline Box<Expr> boxed(Parsed& parsed) {
  return std::move(parsed.tree);
}

inline EvalError nested_too_deeply() {
  return EvalError::syntax("Expression is nested too deeply");
}

// Brackets nest at most 256 levels, so a tree only grows past the depth limit along a chain of
// operators, conversions or postfix forms ("1+1+…+1"): that is what the line is told.
inline EvalError chain_too_long() {
  return EvalError::syntax("Expression is too long (more than 10,000 operations in one chain)");
}

}  // namespace kiv
