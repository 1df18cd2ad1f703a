#include "kiv/engine/core/matrix/matrix_numbers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "kiv/engine/core/math/ball.h"
#include "kiv/engine/core/matrix/matrix_exact.h"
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

namespace {

// A float of radius 0 that holds a whole number, exactly: its double, or the midpoint held past
// it. None for a ball, and for a fraction a float holds, which stays a float beside exact values
// (a fraction known exactly is kept as its exact form).
std::optional<mpq_class> exact_float_value(const Value::Number& x) {
  if (x.inexact()) return std::nullopt;
  if (x.precise()) {
    if (!arf_is_int(arb_midref(x.precise()->get()))) return std::nullopt;
    return rational_of_arf(arb_midref(x.precise()->get()));
  }
  if (!std::isfinite(x.value()) || std::trunc(x.value()) != x.value()) return std::nullopt;
  return mpq_class(x.value());
}

// Every entry exactly, where each is known exactly (a float of radius 0, or one whose exact form is
// kept) and they are few enough for an exact matrix; none otherwise.
std::optional<std::vector<mpq_class>> every_entry_exactly(const std::vector<Value::Number>& numbers,
                                                          const std::vector<ExactEntry>& exact) {
  if (numbers.size() > kMaxExactMatrixElements) return std::nullopt;
  size_t next = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (next < exact.size() && exact[next].at == i) {
      ++next;
    } else if (numbers[i].inexact() ||
               (!numbers[i].precise() && std::trunc(numbers[i].value()) != numbers[i].value())) {
      return std::nullopt;
    }
  }
  std::vector<mpq_class> values;
  values.reserve(numbers.size());
  next = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (next < exact.size() && exact[next].at == i) {
      values.push_back(exact[next++].value);
      continue;
    }
    std::optional<mpq_class> q = exact_float_value(numbers[i]);
    if (!q) return std::nullopt;
    values.push_back(std::move(*q));
  }
  return values;
}

}  // namespace

const mpq_class* kept_exact_form(const Matrix& m, size_t i) {
  if (!m.numbers) return nullptr;
  const std::vector<ExactEntry>& forms = m.numbers->exact_entries;
  const auto at = std::lower_bound(forms.begin(), forms.end(), static_cast<uint64_t>(i),
                                   [](const ExactEntry& e, uint64_t position) { return e.at < position; });
  return at != forms.end() && at->at == i ? &at->value : nullptr;
}

std::optional<mpq_class> matrix_exact_entry(const Matrix& m, size_t i) {
  if (m.exact && i < m.exact->size()) return (*m.exact)[i];
  if (const mpq_class* q = kept_exact_form(m, i)) return *q;
  return exact_float_value(m.numbers ? (*m.numbers)[i] : Value::Number{m.entries[i]});
}

void KeptEntries::push_exact(const mpq_class& q) {
  Value::Number x = kept_exact_entry(q);
  // A whole number past 2^53 too, which a float shows in e-notation: an exact one shows its digits.
  constexpr size_t kDoubleWholeBits = 53;
  if (x.inexact() || q.get_den() != 1 || mpz_sizeinbase(q.get_num_mpz_t(), 2) > kDoubleWholeBits)
    exact_.push_back(ExactEntry{numbers_.size(), q});
  numbers_.push_back(std::move(x));
}

void KeptEntries::push_entry_of(const Matrix& m, size_t i) {
  if (m.exact && i < m.exact->size()) return push_exact((*m.exact)[i]);
  if (const mpq_class* q = kept_exact_form(m, i)) exact_.push_back(ExactEntry{numbers_.size(), *q});
  numbers_.push_back(matrix_entry_number(m, i));
}

Result<Matrix> KeptEntries::matrix(uint64_t rows, uint64_t cols) && {
  // No more exact forms than an exact matrix keeps entries: past that the floats stand alone, as
  // each form costs some three floats' memory.
  if (exact_.size() > kMaxExactMatrixElements) exact_.clear();
  return matrix_of_numbers(rows, cols, std::move(numbers_), std::move(exact_));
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

Result<Matrix> matrix_of_numbers(uint64_t rows, uint64_t cols, std::vector<Value::Number> numbers,
                                 std::vector<ExactEntry> exact) {
  std::vector<double> doubles;
  doubles.reserve(numbers.size());
  for (const Value::Number& x : numbers) doubles.push_back(x.is_wide() ? 0.0 : x.value());
  const bool keeps = std::any_of(numbers.begin(), numbers.end(), keeps_more_than_double);
  KIV_TRY(Matrix m, matrix_from_data(rows, cols, std::move(doubles)));
  if (!keeps || m.entries.empty()) return m;
  // Floats that are all exact values (the exact entries of a mixed matrix, where the float ones
  // went) make an exact matrix.
  if (std::optional<std::vector<mpq_class>> values = every_entry_exactly(numbers, exact)) {
    if (std::optional<Result<Matrix>> exact_matrix = matrix_from_exact(m.rows, m.cols, std::move(*values)))
      return std::move(*exact_matrix);
  }
  // A wide entry's double is what code that reads only doubles sees: ±infinity, or ±0 below.
  for (size_t i = 0; i < numbers.size(); ++i) m.entries[i] = numbers[i].value();
  m.numbers = std::make_shared<const Value::Matrix::KeptNumbers>(std::move(numbers), std::move(exact));
  return m;
}

Result<Matrix> matrix_marked_unsure(Result<Matrix> m) {
  if (!m.ok() || m->exact || m->entries.empty()) return m;
  std::vector<Value::Number> numbers = matrix_entry_numbers(*m);
  for (Value::Number& x : numbers) x = x.losing_digits(0);
  m->numbers = std::make_shared<const Value::Matrix::KeptNumbers>(std::move(numbers));
  return m;
}

}  // namespace kiv
