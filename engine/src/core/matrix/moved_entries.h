#pragma once

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "kiv/engine/core/matrix/matrix_exact.h"
#include "kiv/engine/core/matrix/matrix_numbers.h"

namespace kiv {

// A matrix whose kept floats hold its entries, with every double that is no finite value (the
// infinity of an entry past a double's range) set to 0, so that the double routines that only move
// elements take it; its kept floats say what each entry is.
Matrix finite_stand_in(const Matrix& m);

// The result of an operation that only moves elements (transpose, reshape, flatten, a row, a column,
// a diagonal), done by `move` on the doubles, with all that `source` keeps beside them: its exact
// entries, and its floats that keep more than their doubles with the exact forms kept beside them (a size
// past a double's range, the part of the value a double leaves out, unsureness). pick(i) is the index into
// the source of the result's element i, or none for a zero the operation adds.
template <class Move, class Pick>
Result<Matrix> move_entries(const Matrix& source, Move move, Pick pick) {
  if (!matrix_keeps_numbers(source)) {
    KIV_TRY(Matrix shaped, move(source));
    return with_moved_exact_entries(std::move(shaped), source, pick);
  }
  KIV_TRY(const Matrix shaped, move(finite_stand_in(source)));
  KeptEntries moved;
  moved.reserve(shaped.entries.size());
  for (size_t i = 0; i < shaped.entries.size(); ++i) {
    const std::optional<size_t> from = pick(i);
    if (from) {
      moved.push_entry_of(source, *from);
    } else {
      moved.push(matrix_entry_number(shaped, i));
    }
  }
  return std::move(moved).matrix(shaped.rows, shaped.cols);
}

}  // namespace kiv
