#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/sym_expr.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// The numeric view of a value, or none when it has none. Never fails.
std::optional<double> value_as_f64(const Value& value);

// The float view of a value that keeps a value past a double's exponent range: a number as it is,
// an exact number or a constant symbolic value (10^400·π) as its nearest float, wide where it lies
// past a double; any other kind as value_as_f64 reads it.
std::optional<Value::Number> value_as_number(const Value& value);

// The integer view: exact integers when they fit 64 bits, every other view truncated toward zero
// and saturated (NaN gives 0).
std::optional<int64_t> value_as_i64(const Value& value);

// The exact integer of a value for the integer built-ins; "<name> expects integer arguments" else.
Result<mpz_class> value_to_bigint(const Value& value, std::string_view name);

// The plainest exact value of a simplified symbolic expression.
Value normalize_exact(SymExpr expr);

// A plain number when every integer of its range is exact as a double, else a big integer.
Value bigint_to_value(mpz_class n);

// The value as a symbolic expression, so that it can meet a symbolic operand; none when it has no
// exact form.
std::optional<SymExpr> value_to_symbolic(const Value& value);

}  // namespace kiv
