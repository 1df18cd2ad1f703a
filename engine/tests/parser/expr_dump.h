#pragma once

#include <string>

#include "kiv/engine/parser/ast/expr.h"

namespace kiv::test {

// A compact, one-line text of a tree for table tests: "Add(2, Mul(3, 4))", "call(sin, x)",
// "qty(5, km)". Exact integers print bare ("2"), ratios as "5/2", floats with "f" ("2.5f").
std::string dump(const Expr& expr);

}  // namespace kiv::test
