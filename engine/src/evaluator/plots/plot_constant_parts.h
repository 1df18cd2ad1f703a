#pragma once

#include <initializer_list>
#include <string_view>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The plotted expression with each part that does not depend on the axes computed once and put in
// as its value: a plot samples its expression a hundred times or more, and "sum((1 .. 100000)^5) * x"
// would otherwise sum the range at every sample. A part is computed once only where its value is
// the same at every sample: it names no axis (in any case) nor a user function (whose body
// may read the axis where it is called), draws nothing, reads no clock and binds nothing. A part
// that fails is left as it was, to fail at each sample as before. Run with the sampling's settings
// in force (the radian setting of a curve).
Expr with_constant_parts(const Expr& expr, std::initializer_list<std::string_view> axes, Evaluator& ev);

}  // namespace kiv
