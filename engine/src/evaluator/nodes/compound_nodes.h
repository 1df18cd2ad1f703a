#pragma once

// The nodes that build or take apart compound values: matrix literals, indexing, fields and
// record literals.

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

EvalResult eval_matrix_literal(const Expr::MatrixLiteral& node, Evaluator& ev);
EvalResult eval_index(const Expr::Index& node, Evaluator& ev);
EvalResult eval_field(const Expr::Field& node, Evaluator& ev);
EvalResult eval_record_literal(const Expr::RecordLiteral& node, Evaluator& ev);

}  // namespace kiv
