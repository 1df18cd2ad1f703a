#pragma once

#include <gmpxx.h>

#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {

// The exact share of a percentage: the number written before its sign over a hundred, so that 0.1%
// is exactly 1/1000; for one computed from floats, the binary value of its double (a non-finite
// percentage counts as 0).
mpq_class exact_share_of(const Value::Percentage& percent);

// Two percentages: only a sum or a difference, itself a percentage.
StageOutcome two_percentages(BinaryOperands& ops);

}  // namespace kiv
