#pragma once

#include "kiv/engine/model/eval_error.h"
#include "kiv/engine/model/value.h"

namespace kiv {

// A copy of `value` that a superseded evaluation can stop: a large matrix (up to eight megabytes
// of elements, whose fresh pages alone can take tens of milliseconds to map) is copied in chunks
// with a check of the cancel mark before each, and the copy fails with the cancelled error once
// the mark is raised. Every other value is copied as it is.
Result<Value> copy_value_checked(const Value& value);

}  // namespace kiv
