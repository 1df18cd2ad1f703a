#pragma once

#include "kiv/engine/core/settings/engine_config.h"
#include "kiv/engine/evaluator/evaluator.h"
#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"
#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// The value of `left op right` for every pair of value kinds. Consumes both operands; never changes
// the evaluator, which supplies the settings (bit width, exact mode) and unit conversion.
EvalResult apply_binary_op(Value&& left, BinaryOp op, Value&& right, const Evaluator& ev);

// Negation, plus and bitwise not of one value; the bit width applies to not of plain numbers.
EvalResult apply_unary_op(UnaryOp op, Value operand, const EngineConfig& settings);

// "P of B": P read as an exact share of a hundred, times B.
EvalResult percent_of_values(Value percent, Value base, bool exact_mode);
// "A as % of W": the part over the whole as a percentage; two quantities meet in W's unit.
EvalResult as_percent_of_values(Value part, Value whole, const Evaluator& ev);
// "from O to N in %": the change relative to the magnitude of the old value.
EvalResult percent_change_values(Value from, Value to, const Evaluator& ev);

// The nodes: each evaluates its operands, first to last, then applies the rule above. (The binary
// node is the evaluator's own: it calls apply_binary_op.)
EvalResult eval_unary(const Expr::Unary& node, Evaluator& ev);
EvalResult eval_percent_of(const Expr::PercentOf& node, Evaluator& ev);
EvalResult eval_as_percent_of(const Expr::AsPercentOf& node, Evaluator& ev);
EvalResult eval_percent_change(const Expr::PercentChange& node, Evaluator& ev);

}  // namespace kiv
