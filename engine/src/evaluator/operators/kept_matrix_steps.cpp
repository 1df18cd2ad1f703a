#include "kiv/engine/evaluator/operators/kept_matrix_steps.h"

#include <vector>

#include "kiv/engine/core/matrix/matrix_numbers.h"
#include "kiv/engine/evaluator/builtins/number_folds.h"
#include "kiv/engine/evaluator/operators/float_arithmetic.h"
#include "kiv/engine/model/cancel_mark.h"

namespace kiv {
namespace {

// Products above this many entry steps go on in doubles: a step that keeps everything costs some
// tens of times a double's.
constexpr uint64_t kMostKeptProductSteps = uint64_t{1} << 20;

// Checks for a superseded evaluation this often while stepping through entries.
constexpr size_t kKeptStepsBetweenChecks = 4096;

Result<std::monostate> kept_steps_cancelled(size_t i) {
  if (i % kKeptStepsBetweenChecks == kKeptStepsBetweenChecks - 1) return cancel_check();
  return std::monostate{};
}

bool same_shape(const Matrix& a, const Matrix& b) {
  return a.rows == b.rows && a.cols == b.cols && a.entries.size() == b.entries.size();
}

Result<Matrix> entrywise(BinaryOp op, const Matrix& a, const Matrix& b) {
  std::vector<Value::Number> out;
  out.reserve(a.entries.size());
  for (size_t i = 0; i < a.entries.size(); ++i) {
    KIV_TRY(auto going, kept_steps_cancelled(i));
    (void)going;
    KIV_TRY(Value::Number x, tracked_float_step(op, matrix_entry_number(a, i), matrix_entry_number(b, i)));
    out.push_back(x);
  }
  return matrix_of_numbers(a.rows, a.cols, std::move(out));
}

Result<Matrix> product(const Matrix& a, const Matrix& b) {
  const std::vector<Value::Number> left = matrix_entry_numbers(a);
  const std::vector<Value::Number> right = matrix_entry_numbers(b);
  std::vector<Value::Number> out;
  out.reserve(a.rows * b.cols);
  std::vector<Value::Number> terms(a.cols);
  for (uint64_t i = 0; i < a.rows; ++i) {
    for (uint64_t j = 0; j < b.cols; ++j) {
      KIV_TRY(auto going, kept_steps_cancelled(out.size()));
      (void)going;
      for (uint64_t k = 0; k < a.cols; ++k) {
        KIV_TRY(terms[k], tracked_float_step(BinaryOp::Mul, left[i * a.cols + k], right[k * b.cols + j]));
      }
      KIV_TRY(Value::Number sum, numbers_total(terms));
      out.push_back(sum);
    }
  }
  return matrix_of_numbers(a.rows, b.cols, std::move(out));
}

}  // namespace

std::optional<Result<Matrix>> kept_matrices_step(BinaryOp op, const Matrix& a, const Matrix& b) {
  if (!matrix_keeps_numbers(a) && !matrix_keeps_numbers(b)) return std::nullopt;
  if (!matrix_has_elements(a) || !matrix_has_elements(b)) return std::nullopt;
  if (op == BinaryOp::Add || op == BinaryOp::Sub) {
    if (!same_shape(a, b)) return std::nullopt;
    return entrywise(op, a, b);
  }
  if (op != BinaryOp::Mul || a.cols != b.rows) return std::nullopt;
  if (a.rows * a.cols * b.cols > kMostKeptProductSteps) return std::nullopt;
  return product(a, b);
}

std::optional<Result<Matrix>> kept_matrix_scalar_step(BinaryOp op, const Matrix& m, const Value::Number& x,
                                                      bool matrix_first) {
  if (!matrix_keeps_numbers(m) && !keeps_more_than_double(x)) return std::nullopt;
  if (!matrix_has_elements(m)) return std::nullopt;
  const bool divides_by_entry = op == BinaryOp::Div && !matrix_first;
  if (op == BinaryOp::Div && matrix_first && !x.is_wide() && x.value == 0) return std::nullopt;
  std::vector<Value::Number> out;
  out.reserve(m.entries.size());
  for (size_t i = 0; i < m.entries.size(); ++i) {
    KIV_TRY(auto going, kept_steps_cancelled(i));
    (void)going;
    const Value::Number entry = matrix_entry_number(m, i);
    if (divides_by_entry && !entry.is_wide() && entry.value == 0) return std::nullopt;
    Result<Value::Number> r =
        matrix_first ? tracked_float_step(op, entry, x) : tracked_float_step(op, x, entry);
    if (!r.ok()) return Result<Matrix>(std::move(r).error());
    out.push_back(*r);
  }
  return matrix_of_numbers(m.rows, m.cols, std::move(out));
}

std::optional<Result<Value::Number>> kept_dot(const Matrix& a, const Matrix& b) {
  if (!matrix_keeps_numbers(a) && !matrix_keeps_numbers(b)) return std::nullopt;
  if (!matrix_is_vector(a) || !matrix_is_vector(b) || a.entries.size() != b.entries.size())
    return std::nullopt;
  std::vector<Value::Number> terms;
  terms.reserve(a.entries.size());
  for (size_t i = 0; i < a.entries.size(); ++i) {
    Result<Value::Number> term =
        tracked_float_step(BinaryOp::Mul, matrix_entry_number(a, i), matrix_entry_number(b, i));
    if (!term.ok()) return Result<Value::Number>(std::move(term).error());
    terms.push_back(*term);
  }
  return numbers_total(terms);
}

}  // namespace kiv
