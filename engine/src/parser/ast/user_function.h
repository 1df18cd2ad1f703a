#pragma once

#include <string>
#include <vector>

#include "kiv/engine/parser/ast/expr.h"

namespace kiv {

// A function defined in a sheet, as the evaluator keeps it. Copies deep-copy the body.
struct UserFunction {
  std::vector<std::string> params;
  Expr body;
};

}  // namespace kiv
