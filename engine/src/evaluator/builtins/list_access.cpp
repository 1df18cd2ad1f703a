/*
 * Reads the ends, the length and the net change of a matrix or stream, and treats a plain value as
 * its own single element. First and last share one path that evaluates the argument, tells its
 * kind and picks the end; the net change reads both ends of a stream through the same helper. An
 * empty matrix or stream has an Empty value at its ends, not an error.
 */
#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/builtins/builtin_handlers.h"
#include "kiv/engine/evaluator/operators/operators.h"
#include "kiv/engine/model/big_convert.h"
#include "kiv/engine/model/stream.h"

namespace kiv {
namespace {

enum class End { First, Last };

Value matrix_end(const Value::Matrix& m, End end) {
  if (m.entries.empty()) return Value::Empty{};
  // Exact entries come first, then kept numbers, then bare doubles, so an exact 1/3 is returned as
  // a fraction and not as its rounded double.
  if (m.exact) return exact_from_rational(end == End::First ? m.exact->front() : m.exact->back());
  if (matrix_keeps_numbers(m)) return matrix_entry_number(m, end == End::First ? 0 : m.entries.size() - 1);
  return Value::number(end == End::First ? m.entries.front() : m.entries.back());
}

Value stream_end(const Stream& stream, End end) {
  const uint64_t length = stream_len(stream);
  // Must precede length - 1, which would wrap around for an unsigned 0.
  if (length == 0) return Value::Empty{};
  std::optional<Value> element = stream_element(stream, end == End::First ? 0 : length - 1);
  return element ? std::move(*element) : Value(Value::Empty{});
}

EvalResult end_element(const BuiltinCall& call, End end) {
  KIV_TRY(Value x, call.arg(0));
  if (const auto* m = x.get_if<Value::Matrix>()) return matrix_end(*m, end);
  if (const auto* stream = x.get_if<Value::Stream>()) return stream_end(stream_of(*stream), end);
  return x;
}

}  // namespace

EvalResult builtin_count(const BuiltinCall& call) {
  // Anything but one argument is counted as written, without evaluating: count(a, b, c) is 3.
  if (call.count() != 1) return Value::number(static_cast<double>(call.count()));
  KIV_TRY(Value x, call.arg(0));
  if (const auto* stream = x.get_if<Value::Stream>()) {
    return Value::number(static_cast<double>(stream_len(stream_of(*stream))));
  }
  if (const auto* m = x.get_if<Value::Matrix>()) return Value::number(static_cast<double>(m->rows * m->cols));
  return Value::number(1);
}

EvalResult builtin_first(const BuiltinCall& call) {
  return end_element(call, End::First);
}

EvalResult builtin_last(const BuiltinCall& call) {
  return end_element(call, End::Last);
}

EvalResult builtin_delta(const BuiltinCall& call) {
  KIV_TRY(Value x, call.arg(0));
  const auto* stream_value = x.get_if<Value::Stream>();
  if (!stream_value) return EvalError::message("delta() expects a stream argument");
  const Stream& stream = stream_of(*stream_value);
  const uint64_t length = stream_len(stream);
  // Also keeps an empty stream from reaching the subtraction with Empty operands.
  if (length < 2) return Value::number(0);
  // Only the two ends are read: the net change, by the ordinary subtraction rules of their kinds.
  Value first = stream_end(stream, End::First);
  Value last = stream_end(stream, End::Last);
  // Last minus first: a stream running from 3 to 10 gives 7, whatever lies between.
  return apply_binary_op(std::move(last), BinaryOp::Sub, std::move(first), call.ev);
}

}  // namespace kiv
