#pragma once

#include <gmpxx.h>

#include "kiv/engine/evaluator/operators/operator_stages.h"

namespace kiv {

// The exact share of a percentage: the binary value of the double, over a hundred (a non-finite
// percentage counts as 0). 0.1% is therefore not exactly 1/1000.
mpq_class exact_share_of(double percent);

// Two percentages: only a sum or a difference, itself a percentage.
StageOutcome two_percentages(BinaryOperands& ops);

}  // namespace kiv
