#pragma once

#include <optional>

#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

struct Evaluator;

// The exact value of a product, quotient or power that came out an unsure float although its
// constant tree is a rational (2^0.5 · 2^0.5, 10^log(5), e^ln(7)); none otherwise. The float must
// lie near a rational of a small denominator first, so that the common unsure float costs no walk.
// A symbolic result that is such a product is read as it stands.
std::optional<Value> exact_power_step(const Expr::Binary& node, const Value& result, const Evaluator& ev);

}  // namespace kiv
