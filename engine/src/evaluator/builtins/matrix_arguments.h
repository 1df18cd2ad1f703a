#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/evaluator/builtins/builtin_call.h"

namespace kiv {

// Argument readers shared by the matrix built-ins.

// A row, column or size count from 0 to 1000; `name` is the built-in named in the messages.
Result<uint64_t> matrix_dimension_arg(const Value& value, std::string_view name);

// A 1-based row or column index; `name` is "row" or "col".
Result<uint64_t> check_index_arg(const Value& value, std::string_view name);

// The number a matrix built-in takes in place of a matrix: a Number, or an exact integer or
// rational of the same value. None for every other kind.
inline std::optional<double> matrix_scalar(const Value& value) {
  return plain_number(value);
}

// A matrix result as a value.
EvalResult matrix_value(Result<Matrix> m);

}  // namespace kiv
