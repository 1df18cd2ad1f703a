/*
 * Short functions for building syntax trees by hand, so that tests need no parser. Operands are
 * taken by value and moved into the new node, so a named tree can be reused across rows by passing
 * copies. The operator helpers go through bin, and nodes with owned children wrap them with box.
 */
#pragma once

#include <gmpxx.h>

#include <string>
#include <utility>
#include <vector>

#include "kiv/engine/parser/ast/expr.h"

namespace kiv::display_test {

// Short builders, so that a table row reads like the tree it stands for.
inline Expr id(std::string name) {
  return Expr::identifier(std::move(name));
}
// Makes a literal from a double; exact numbers, percentages and other values go through lit.
inline Expr num(double x) {
  return Expr::literal(Value::number(x));
}
inline Expr lit(Value value) {
  return Expr::literal(std::move(value));
}
inline Expr bin(BinaryOp op, Expr left, Expr right) {
  return Expr::binary(op, std::move(left), std::move(right));
}
inline Expr add(Expr a, Expr b) {
  return bin(BinaryOp::Add, std::move(a), std::move(b));
}
inline Expr sub(Expr a, Expr b) {
  return bin(BinaryOp::Sub, std::move(a), std::move(b));
}
inline Expr mul(Expr a, Expr b) {
  return bin(BinaryOp::Mul, std::move(a), std::move(b));
}
inline Expr div(Expr a, Expr b) {
  return bin(BinaryOp::Div, std::move(a), std::move(b));
}
inline Expr pow(Expr a, Expr b) {
  return bin(BinaryOp::Pow, std::move(a), std::move(b));
}
inline Expr neg(Expr e) {
  return Expr::unary(UnaryOp::Neg, std::move(e));
}
inline Expr plus(Expr e) {
  return Expr::unary(UnaryOp::Plus, std::move(e));
}
inline Expr bit_not(Expr e) {
  return Expr::unary(UnaryOp::BitNot, std::move(e));
}

inline Box<Expr> box(Expr e) {
  return Box<Expr>(std::move(e));
}

inline Expr call(std::string name, std::vector<Expr> args) {
  return Expr::Call{std::move(name), std::move(args)};
}
// The arguments follow the printed order: conditional(a, c, b) reads "a when c otherwise b".
inline Expr conditional(Expr value, Expr condition, Expr alternative) {
  return Expr::Conditional{box(std::move(value)), box(std::move(condition)), box(std::move(alternative))};
}
inline Expr equation(Expr left, Expr right) {
  return Expr::Equation{box(std::move(left)), box(std::move(right))};
}

// A syntax tree and the text it prints as.
struct TreeRow {
  // The tree is held by value, so a row does not depend on the variables it was built from.
  Expr tree;
  std::string expected;
};

}  // namespace kiv::display_test
