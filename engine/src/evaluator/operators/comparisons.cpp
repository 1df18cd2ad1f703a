/*
 * Turns the six comparison operators into truth values, either from two doubles or from the sign
 * of a three-way ordering. compare_numbers picks the most exact source that applies: the balls,
 * then the wide comparison, then the plain doubles. sure_compare_numbers puts a guard before it
 * and returns no answer where an order between unsure values stays open.
 */
#include "kiv/engine/evaluator/operators/comparisons.h"

#include <cmath>
#include <string>
#include <string_view>

#include "kiv/engine/core/math/wide_float.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

// Only Eq and Neq use the tolerance: 1 and 1 + 1e-13 count as equal, yet Lt still holds between
// them.
constexpr double kEqualityTolerance = 1e-12;

// Also serves as the identity of the error: is_undecided_order recognises it by this exact text.
constexpr std::string_view kUndecidedOrder =
    "Cannot tell which is larger: the values agree in every digit they are known to";

bool is_order(BinaryOp op) {
  return op == BinaryOp::Lt || op == BinaryOp::Lte || op == BinaryOp::Gt || op == BinaryOp::Gte;
}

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
  // Floats that keep more than their doubles are ordered by their balls where these settle it:
  // ln(2)*10^17 lies above 69314718055994530, though its double does not.
  if (const std::optional<int> order = sure_ball_order(a, b)) return compare_ordering(op, *order);
  // An ordering of 0 is needed for equality here; the tolerance applies only to the doubles below.
  if (a.is_wide() || b.is_wide()) return compare_ordering(op, wide_compare(a, b));
  return compare_doubles(op, a.value(), b.value());
}

std::optional<bool> sure_compare_numbers(BinaryOp op, const Value::Number& a, const Value::Number& b) {
  const bool unsure = a.inexact() || b.inexact() || a.precise() || b.precise();
  // Eq and Neq leave here even for unsure values, so only the four order operators can end
  // undecided.
  if (!is_order(op) || !unsure || a.is_wide() || b.is_wide()) return compare_numbers(op, a, b);
  if (const std::optional<int> order = sure_ball_order(a, b)) return compare_ordering(op, *order);
  // The same ball twice is one value compared with itself: x <= x.
  if (a.identical(b)) return compare_ordering(op, 0);
  // A NaN settles the order as false instead of leaving it undecided.
  if (std::isnan(a.value()) || std::isnan(b.value())) return false;
  return std::nullopt;
}

EvalError undecided_order_error() {
  return EvalError::message(std::string(kUndecidedOrder));
}

bool is_undecided_order(const EvalError& error) {
  const auto* message = error.get_if<EvalError::Message>();
  return message && message->message == kUndecidedOrder;
}

}  // namespace kiv
