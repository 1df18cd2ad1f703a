#pragma once

#include <vector>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// Sums, means, medians and extremes of floats by the steps every float takes (tracked_float_step,
// wide_compare), so that a fold keeps all a float keeps: a size past a double's range (the sum of
// exp(-1000) and exp(-1000)), the part of a value its double leaves out (exp(36.428) and
// -6614231431412456 sum to 0.654…), and whether, and how much, it is unsure. The folds of lines
// and of arguments, and the elements of matrices, are computed so.

// The sum, 0 for none.
Result<Value::Number> numbers_total(const std::vector<Value::Number>& numbers);

// The sum over the count; `numbers` is not empty.
Result<Value::Number> numbers_mean(const std::vector<Value::Number>& numbers);

// The middle value, or the mean of the two middle ones; `numbers` is not empty.
Result<Value::Number> numbers_median(std::vector<Value::Number> numbers);

// The position of the smallest (or largest) value; a NaN is never chosen before a number. `numbers`
// is not empty.
size_t numbers_extreme_at(const std::vector<Value::Number>& numbers, bool largest);

// Ascending order, a strict weak one: a NaN comes after every number.
bool numbers_in_order(const Value::Number& a, const Value::Number& b);

// a + b, and a op b for the few steps folds take.
Result<Value::Number> numbers_add(const Value::Number& a, const Value::Number& b);
Result<Value::Number> numbers_halved(const Value::Number& a);

}  // namespace kiv
