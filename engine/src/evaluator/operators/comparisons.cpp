#include "kiv/engine/evaluator/operators/comparisons.h"

#include <cmath>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr double kEqualityTolerance = 1e-12;

}  // namespace

bool compare_doubles(BinaryOp op, double a, double b) {
  const double distance = std::fabs(a - b);
  switch (op) {
    case BinaryOp::Eq: return distance < kEqualityTolerance;
    case BinaryOp::Neq: return distance >= kEqualityTolerance;
    case BinaryOp::Lt: return a < b;
    case BinaryOp::Lte: return a <= b;
    case BinaryOp::Gt: return a > b;
    case BinaryOp::Gte: return a >= b;
    default: throw EnginePanic("comparison asked for a non-comparison operator");
  }
}

bool compare_ordering(BinaryOp op, int ordering) {
  switch (op) {
    case BinaryOp::Eq: return ordering == 0;
    case BinaryOp::Neq: return ordering != 0;
    case BinaryOp::Lt: return ordering < 0;
    case BinaryOp::Lte: return ordering <= 0;
    case BinaryOp::Gt: return ordering > 0;
    case BinaryOp::Gte: return ordering >= 0;
    default: throw EnginePanic("comparison asked for a non-comparison operator");
  }
}

bool compare_numbers(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  if (a.is_wide() || b.is_wide()) return compare_ordering(op, wide_compare(a, b));
  // Floats whose doubles are equal differ by the parts the doubles leave out (10^16·e is above
  // 27182818284590452, which is its double).
  const bool ordered = op != BinaryOp::Eq && op != BinaryOp::Neq;
  if (ordered && a.value == b.value && a.tail != b.tail)
    return compare_ordering(op, a.tail < b.tail ? -1 : 1);
  return compare_doubles(op, a.value, b.value);
}

}  // namespace kiv
