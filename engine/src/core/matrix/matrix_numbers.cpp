#include "kiv/engine/core/matrix/matrix_numbers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/model/float_ball_arb.h"

namespace kiv {

Value::Number kept_exact_entry(const mpq_class& q) {
  if (q.get_den() == 1 && mpz_sizeinbase(q.get_num_mpz_t(), 2) <= 53) return Value::Number{q.get_d()};
  const slong bits = std::min<slong>(
      std::max<slong>(128, static_cast<slong>(mpz_sizeinbase(q.get_num_mpz_t(), 2))), kMostBallBits);
  Ball ball;
  set_ball_rational(ball.get(), q, bits);
  return float_ball_of_arb(ball.get());
}

bool keeps_more_than_double(const Value::Number& x) {
  return x.precise() != nullptr || x.inexact();
}

bool matrix_holds_wide_entries(const Matrix& m) {
  if (m.numbers)
    return std::any_of(m.numbers->begin(), m.numbers->end(), [](const auto& x) { return x.is_wide(); });
  if (!m.exact) return false;
  for (size_t i = 0; i < m.entries.size() && i < m.exact->size(); ++i) {
    const double x = m.entries[i];
    if (std::isinf(x) || ((x == 0 || std::fpclassify(x) == FP_SUBNORMAL) && sgn((*m.exact)[i]) != 0))
      return true;
  }
  return false;
}

Value::Number matrix_entry_number(const Matrix& m, size_t i) {
  if (m.numbers) return (*m.numbers)[i];
  if (m.exact && i < m.exact->size()) return kept_exact_entry((*m.exact)[i]);
  return Value::Number{m.entries[i]};
}

std::vector<Value::Number> matrix_entry_numbers(const Matrix& m) {
  if (m.numbers) return *m.numbers;
  std::vector<Value::Number> numbers;
  numbers.reserve(m.entries.size());
  for (size_t i = 0; i < m.entries.size(); ++i) numbers.push_back(matrix_entry_number(m, i));
  return numbers;
}

Result<Matrix> matrix_of_numbers(uint64_t rows, uint64_t cols, std::vector<Value::Number> numbers) {
  std::vector<double> doubles;
  doubles.reserve(numbers.size());
  for (const Value::Number& x : numbers) doubles.push_back(x.is_wide() ? 0.0 : x.value());
  const bool keeps = std::any_of(numbers.begin(), numbers.end(), keeps_more_than_double);
  KIV_TRY(Matrix m, matrix_from_data(rows, cols, std::move(doubles)));
  if (!keeps || m.entries.empty()) return m;
  // A wide entry's double is what code that reads only doubles sees: ±infinity, or ±0 below.
  for (size_t i = 0; i < numbers.size(); ++i) m.entries[i] = numbers[i].value();
  m.numbers = std::make_shared<const std::vector<Value::Number>>(std::move(numbers));
  return m;
}

Result<Matrix> matrix_marked_unsure(Result<Matrix> m) {
  if (!m.ok() || m->exact || m->entries.empty()) return m;
  std::vector<Value::Number> numbers = matrix_entry_numbers(*m);
  for (Value::Number& x : numbers) x = x.losing_digits(0);
  m->numbers = std::make_shared<const std::vector<Value::Number>>(std::move(numbers));
  return m;
}

}  // namespace kiv
