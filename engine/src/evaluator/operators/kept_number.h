#pragma once

#include <optional>

#include "kiv/engine/model/value.h"

namespace kiv {

// The float of a plain value with all that a float keeps, so that a step with it loses nothing: a
// float as it is; an exact integer as its nearest float with the part the double leaves out
// (175954177335144268 is 175954177335144256 and 12), a fraction as its double; a constant (π, √2) as its
// float, inexact, past a double's range too; a percentage as its share; any other numeric view as its double.
// None for a value without a numeric view.
std::optional<Value::Number> kept_number(const Value& value);

}  // namespace kiv
