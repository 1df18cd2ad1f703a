#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"

namespace kiv {

// A matrix's entries as the floats that keep all a Number keeps (Value::Matrix::numbers): a float
// matrix keeps them only where one entry holds more than its double, so that the dense double
// routines stay as they were for every other matrix.

// Whether a float holds more than its double: a size past its range, a tail, or unsureness.
bool keeps_more_than_double(const Value::Number& x);

// An exact number as a matrix entry beside floats: exactly where its bits allow (a whole number of
// any size, a binary fraction), else a ball around it (1/3).
Value::Number kept_exact_entry(const mpq_class& q);

// Whether any entry of the matrix is held as such a float.
inline bool matrix_keeps_numbers(const Matrix& m) {
  return m.numbers != nullptr;
}

// An exact entry kept beside floats (Value::Matrix::exact_entries).
using ExactEntry = Value::Matrix::ExactEntry;

// The exact form kept beside floats for entry i, an exact fraction (1/3, 0.1, 1/2) or a whole
// number past a double's whole numbers; null for any other entry.
const mpq_class* kept_exact_form(const Matrix& m, size_t i);

// Entry i exactly, where it is an exact value: an exact matrix's entry, an exact form kept beside
// floats, or a float of radius 0 holding a whole number; none for a ball or another float.
std::optional<mpq_class> matrix_exact_entry(const Matrix& m, size_t i);

// The entries of a matrix being built from floats, with the exact form of each exact fraction among
// them, so that 1/3 beside exp(1) stays 1/3.
class KeptEntries {
 public:
  void reserve(size_t n) { numbers_.reserve(n); }
  void push(Value::Number x) { numbers_.push_back(std::move(x)); }
  // An exact number: its float (kept_exact_entry), and its exact form where it is no whole number
  // a double holds.
  void push_exact(const mpq_class& q);
  // Entry i of m as m keeps it.
  void push_entry_of(const Matrix& m, size_t i);
  const Value::Number& back() const { return numbers_.back(); }
  // The matrix of them, as matrix_of_numbers makes it; past as many exact forms as an exact matrix
  // keeps entries, without them.
  Result<Matrix> matrix(uint64_t rows, uint64_t cols) &&;

 private:
  std::vector<Value::Number> numbers_;
  std::vector<ExactEntry> exact_;
};

// Whether an entry lies past a double's range: a wide float, or an exact entry whose double is
// infinite, or zero or subnormal for a number that is not zero.
bool matrix_holds_wide_entries(const Matrix& m);

// Entry i (row-major, from 0) as a float: as kept, or an exact entry as kept_exact_entry holds it,
// or its double.
Value::Number matrix_entry_number(const Matrix& m, size_t i);

// Every entry so.
std::vector<Value::Number> matrix_entry_numbers(const Matrix& m);

// A rows x cols matrix of floats, keeping them where one holds more than its double; the shape is
// checked as matrix_from_data checks it, and a NaN or an infinity that is no wide value is refused
// by the element guard.
// `exact` holds the exact forms of its exact fractions, by ascending position. Where every entry is
// an exact value (matrix_exact_entry) the result is an exact matrix.
Result<Matrix> matrix_of_numbers(uint64_t rows, uint64_t cols, std::vector<Value::Number> numbers,
                                 std::vector<ExactEntry> exact = {});

// A matrix computed by a float routine (eigenvalues by iteration) as one whose entries are unsure,
// so that each is shown as a float result is; an exact matrix, or an error, as it is.
Result<Matrix> matrix_marked_unsure(Result<Matrix> m);

}  // namespace kiv
