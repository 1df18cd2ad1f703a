#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// The readings of a function's body where it is called (the evaluator's).
class BodyReadings;

// A function defined in a sheet, as the evaluator keeps it. Copies deep-copy the body and share
// the readings.
struct UserFunction {
  std::vector<std::string> params;
  // The body as read at the definition; a call reads it again from `readings` where they are kept.
  Expr body;
  std::shared_ptr<BodyReadings> readings = {};
};

}  // namespace kiv
