// Complex numbers with each other and with real numbers; the real side joins as (x, 0).

#include <algorithm>
#include <cmath>
#include <optional>

#include "kiv/engine/core/math/guarded_math.h"
#include "kiv/engine/evaluator/operators/exact_arithmetic.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/evaluator/operators/operator_stages.h"
#include "kiv/engine/model/big_convert.h"

namespace kiv {
namespace {

// The real kinds that meet a complex number: plain, exact integer, exact rational.
std::optional<double> real_part_of(const Value& v) {
  if (const auto* n = v.get_if<Value::Number>()) return n->value;
  if (const auto* n = v.get_if<Value::BigInteger>()) return bigint_to_double(*n);
  if (const auto* q = v.get_if<Value::BigRational>()) return bigrat_to_double(*q);
  return std::nullopt;
}

// A real number joins with what its float keeps: an exact one that a double does not hold carries
// the part it leaves out.
Result<Complex> as_complex(const Value& v) {
  if (const auto* z = v.get_if<Value::Complex>()) return *z;
  const Value real = is_exact_number(v) ? exact_as_number(v) : v;
  const auto* x = real.get_if<Value::Number>();
  if (!x || x->is_wide()) return complex_new_checked(*real_part_of(v), 0);
  KIV_TRY(const Complex z, complex_new_checked(x->value, 0));
  return Complex::of_parts(*x, z.im);
}

Value::Number real_part(const Complex& z) {
  return z.parts()[0];
}

Value::Number imaginary_part(const Complex& z) {
  return z.parts()[1];
}

// A sum or difference part by part, as floats are added: what the parts carry is kept, and a
// cancellation leaves its digits unsure. None where a part leaves a double's range.
std::optional<Complex> tracked_complex_sum(BinaryOp op, const Complex& z, const Complex& w) {
  const Result<Value::Number> re = tracked_float_step(op, real_part(z), real_part(w));
  const Result<Value::Number> im = tracked_float_step(op, imaginary_part(z), imaginary_part(w));
  if (!re.ok() || !im.ok() || re->is_wide() || im->is_wide()) return std::nullopt;
  if (!std::isfinite(re->value) || !std::isfinite(im->value)) return std::nullopt;
  return Complex::of_parts(*re, *im);
}

Result<Complex> complex_arithmetic(BinaryOp op, Complex z, Complex w) {
  if (z.inexact() || w.inexact()) {
    if (op == BinaryOp::Add || op == BinaryOp::Sub) {
      if (std::optional<Complex> sum = tracked_complex_sum(op, z, w)) return *sum;
    }
  }
  Result<Complex> r = [&] {
    switch (op) {
      case BinaryOp::Add: return complex_add(z, w);
      case BinaryOp::Sub: return complex_sub(z, w);
      case BinaryOp::Mul: return complex_mul(z, w);
      case BinaryOp::Div: return complex_div(z, w);
      default: return complex_pow(z, w);
    }
  }();
  // A product, quotient or power of an inexact operand is inexact, with the digits it lost.
  if (r.ok() && (z.inexact() || w.inexact()))
    *r = r->losing_digits(std::max(z.lost_digits(), w.lost_digits()));
  return r;
}

bool is_complex_pair(const Value& left, const Value& right) {
  if (left.is<Value::Complex>()) return right.is<Value::Complex>() || real_part_of(right).has_value();
  return right.is<Value::Complex>() && real_part_of(left).has_value();
}

}  // namespace

StageOutcome complex_number_stage(BinaryOperands& ops, const Evaluator&) {
  if (!is_complex_pair(ops.left, ops.right)) return StageOutcome::declined();
  KIV_TRY(const Complex z, as_complex(ops.left));
  KIV_TRY(const Complex w, as_complex(ops.right));
  if (!is_arithmetic(ops.op) || ops.op == BinaryOp::Mod) {
    return operator_message("Unsupported operator '{}' on complex numbers", ops.op);
  }
  KIV_TRY(const Complex result, complex_arithmetic(ops.op, z, w));
  return Value(result);  // stays complex, even on the real axis
}

}  // namespace kiv
