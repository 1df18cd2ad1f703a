#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// The plotted expression with each part that does not depend on the axes computed once and put in
// as its value: a plot samples its expression a hundred times or more, and "sum((1 .. 100000)^5) * x"
// would otherwise sum the range at every sample. A part is computed once only where its value is
// the same at every sample: it names no axis (in any case) nor a user function (whose body
// may read the axis where it is called), draws nothing, reads no clock and binds nothing. A part
// that fails is left as it was; where the whole expression fails with it (the operand of an
// operator or an argument of a user function, up to the top), it fails at every sample, which
// `fails_everywhere` says. Run with the sampling's settings in force (the radian setting of a curve).
struct ConstantPartsOf {
  Expr expr;
  bool fails_everywhere = false;
};
ConstantPartsOf with_constant_parts(const Expr& expr, std::initializer_list<std::string_view> axes,
                                    Evaluator& ev);

// One plotted expression as it is sampled: its constant parts computed once (with_constant_parts),
// no sample taken where it fails at every sample, and where its first sample reads no axis (in any case, in a
// body it calls too), draws nothing, reads no clock and writes nothing, that sample stands for every other. A
// whole expression without the axis, a recurrence or a refused computation included, costs the line once, as
// the line alone. Made with the sampling's settings in force.
class PlottedExpr {
 public:
  PlottedExpr(const Expr& written, std::initializer_list<std::string_view> axes, Evaluator& ev);

  // The sample value (sample_value) with the axes as they are bound now.
  double sample(Evaluator& ev);

 private:
  PlottedExpr(ConstantPartsOf parts, std::initializer_list<std::string_view> axes);
  double first_sample(Evaluator& ev);

  Expr expr_;
  std::vector<uint64_t> axis_keys_;  // the axes' read keys
  bool sampled_ = false;
  std::optional<double> everywhere_;
};

}  // namespace kiv
