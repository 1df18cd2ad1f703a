#pragma once

#include <gmpxx.h>

#include <optional>
#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Sums, means, medians and extremes of floats, so that a fold keeps all a float keeps: a size past
// a double's range (the sum of exp(-1000) and exp(-1000)), the part of a value its double leaves out
// (exp(36.428) and -6614231431412456 sum to 0.654…), and a rigorous bound of how unsure it is: where
// a value is unsure or precise the fold is computed with balls (ball_folds.h), else by the steps of
// exact doubles. The folds of lines and of arguments, and the elements of matrices, are computed so.

// The float a fold reads for a value with all it keeps (kept_number): a fraction as a ball about it
// rather than its double. None for a value without a numeric view.
std::optional<Value::Number> fold_number(const Value& value);

// The sum, 0 for none.
Result<Value::Number> numbers_total(const std::vector<Value::Number>& numbers);

// The sum over the count; `numbers` is not empty.
Result<Value::Number> numbers_mean(const std::vector<Value::Number>& numbers);

// Folds of floats beside exact values that would each need a ball of their own (1/3, 2^60 + 1):
// those are summed exactly, and their sum enters the fold as one ball.
// The sum of the floats and the exact values.
Result<Value::Number> numbers_total(const std::vector<Value::Number>& numbers,
                                    const std::vector<mpq_class>& exact);
// That sum over `count`, above 0.
Result<Value::Number> numbers_mean(const std::vector<Value::Number>& numbers,
                                   const std::vector<mpq_class>& exact, size_t count);

// The sum of floats, exact values and real constant trees (24√15), over `count` unless it is 0,
// each tree read as its ball; none where a tree has none, to be read as a float instead.
std::optional<Result<Value::Number>> numbers_total_with_trees(const std::vector<Value::Number>& numbers,
                                                              const std::vector<mpq_class>& exact,
                                                              const std::vector<const SymExpr*>& trees,
                                                              size_t count);

// x over a count above 0, as a mean divides its sum.
Result<Value::Number> number_over_count(const Value::Number& x, size_t count);

// A value chosen among numbers: the position of the one it is where their balls settle which, else
// none, and then a ball that holds every value it may be.
struct NumberChoice {
  std::optional<size_t> at;
  Value::Number value;
};

// The middle value, or the mean of the two middle ones; `numbers` is not empty.
Result<NumberChoice> numbers_median(std::vector<Value::Number> numbers);

// The smallest (or largest) value; a NaN is never chosen before a number. `numbers` is not empty.
NumberChoice numbers_extreme(const std::vector<Value::Number>& numbers, bool largest);

// a + b.
Result<Value::Number> numbers_add(const Value::Number& a, const Value::Number& b);

}  // namespace kiv
