/*
 * Works out dot products and matrix product entries as exact rationals when floats and exact
 * values are mixed. Both product routines rely on entry_forms, which sorts entries by how they may
 * enter a sum: zeros drop their term, a ball in a remaining term makes the exact result none, and
 * other entries are read back through matrix_exact_entry.
 */
#include "kiv/engine/core/matrix/matrix_exact_terms.h"

#include "kiv/engine/core/matrix/matrix_numbers.h"

namespace kiv {

bool has_exact_forms(const Matrix& m) {
  return (m.numbers && !m.numbers->exact_entries.empty()) || m.exact;
}

bool holds_exact_form(const Matrix& m, size_t i) {
  return m.exact || kept_exact_form(m, i);
}

std::optional<mpq_class> exact_step(BallStep step, const mpq_class& x, const mpq_class& y) {
  switch (step) {
    case BallStep::Add: return x + y;
    case BallStep::Sub: return x - y;
    case BallStep::Mul: return x * y;
    // GMP raises a divide error on a zero divisor, so the sign is tested first.
    case BallStep::Div: return sgn(y) == 0 ? std::nullopt : std::optional<mpq_class>(x / y);
  }
  return std::nullopt;
}

std::vector<EntryForm> entry_forms(const Matrix& m) {
  std::vector<EntryForm> forms;
  forms.reserve(m.entries.size());
  for (size_t i = 0; i < m.entries.size(); ++i) {
    if (m.exact && i < m.exact->size()) {
      // Nonzero entries of an exact matrix count as kept even when whole, so a 2 here is
      // KeptExact, not Exact.
      forms.push_back(sgn((*m.exact)[i]) == 0 ? EntryForm::Zero : EntryForm::KeptExact);
      continue;
    }
    if (kept_exact_form(m, i)) {
      forms.push_back(EntryForm::KeptExact);
      continue;
    }
    const Value::Number x = matrix_entry_number(m, i);
    // A wide entry can show ±0 as its double without being zero, hence the is_wide test.
    if (!x.inexact() && !x.is_wide() && x.value() == 0) {
      forms.push_back(EntryForm::Zero);
    } else {
      forms.push_back(matrix_exact_entry(m, i) ? EntryForm::Exact : EntryForm::Ball);
    }
  }
  return forms;
}

std::optional<mpq_class> exact_product_entry(const Matrix& a, const Matrix& b,
                                             const std::vector<EntryForm>& fa,
                                             const std::vector<EntryForm>& fb, size_t i, size_t j) {
  const size_t inner = a.cols, cols = b.cols;
  bool kept = false;
  for (size_t k = 0; k < inner; ++k) {
    const EntryForm x = fa[i * inner + k], y = fb[k * cols + j];
    // Zero is tested before Ball, since an exact zero cancels even an inexact factor.
    if (x == EntryForm::Zero || y == EntryForm::Zero) continue;
    if (x == EntryForm::Ball || y == EntryForm::Ball) return std::nullopt;
    kept = kept || x == EntryForm::KeptExact || y == EntryForm::KeptExact;
  }
  // Terms of plain whole floats alone, such as 2 · 3 + 1 · 4, give none, as does a sum with no
  // terms left.
  if (!kept) return std::nullopt;
  mpq_class sum;
  for (size_t k = 0; k < inner; ++k) {
    if (fa[i * inner + k] == EntryForm::Zero || fb[k * cols + j] == EntryForm::Zero) continue;
    // Both optionals hold a value, because the first pass returned on any Ball outside a zero
    // term.
    sum += *matrix_exact_entry(a, i * inner + k) * *matrix_exact_entry(b, k * cols + j);
  }
  return sum;
}

std::optional<Result<mpq_class>> kept_exact_dot(const Matrix& a, const Matrix& b) {
  if (!has_exact_forms(a) && !has_exact_forms(b)) return std::nullopt;
  if (!matrix_keeps_numbers(a) && !matrix_keeps_numbers(b)) return std::nullopt;
  if (!matrix_is_vector(a) || !matrix_is_vector(b) || a.entries.size() != b.entries.size())
    return std::nullopt;
  const std::vector<EntryForm> fa = entry_forms(a), fb = entry_forms(b);
  mpq_class sum;
  for (size_t i = 0; i < fa.size(); ++i) {
    if (fa[i] == EntryForm::Zero || fb[i] == EntryForm::Zero) continue;
    if (fa[i] == EntryForm::Ball || fb[i] == EntryForm::Ball) return std::nullopt;
    sum += *matrix_exact_entry(a, i) * *matrix_exact_entry(b, i);
  }
  // Unlike exact_product_entry, no kept term is required: [exp(1), 1/3] · [0, 0] gives an exact 0.
  return Result<mpq_class>(std::move(sum));
}

}  // namespace kiv
