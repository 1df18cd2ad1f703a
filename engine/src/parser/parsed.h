#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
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
  Parsed(Expr expr, uint32_t depth) : tree(std::move(expr)), depth(depth) {}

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

inline Parsed leaf(Expr expr) {
  return Parsed(std::move(expr), 1);
}

// A literal, its value moved straight into the tree's own node.
inline Parsed literal_leaf(Value&& value) {
  Parsed parsed;
  parsed.tree = make_box<Expr>(Expr::Literal{std::move(value)});
  parsed.depth = 1;
  return parsed;
}

inline Parsed number_leaf(double value) {
  return literal_leaf(Value::number(value));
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

}  // namespace kiv
