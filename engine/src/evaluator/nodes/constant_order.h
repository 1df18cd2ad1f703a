#pragma once

#include <optional>

#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// The truth of an order comparison whose sides are constant trees (cos(pi/7) * 10^16 <=
// 9009688679024191), from the sign of their difference computed at as many bits as it takes; none
// where a side is no constant tree.
std::optional<bool> order_by_constant_trees(const Expr::Binary& node, const Evaluator& ev);

}  // namespace kiv
