#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "kiv/engine/core/matrix/matrix.h"
#include "kiv/engine/core/matrix/matrix_balls.h"

namespace kiv {

// The exact terms of a step on matrices whose floats hold exact entries beside them (1/3 beside
// exp(1)): which entries are exact, and the step's exact value where every term of it is, so that
// exact entries stay exact through the ball steps (matrix_balls.h).

// Whether a matrix holds exact entries a ball may hold only around them: its exact forms beside
// kept floats, or an exact matrix's entries.
bool has_exact_forms(const Matrix& m);

// Whether entry i is one of them.
bool holds_exact_form(const Matrix& m, size_t i);

// x step y exactly; none for a division by zero.
std::optional<mpq_class> exact_step(BallStep step, const mpq_class& x, const mpq_class& y);

// How an entry takes part in an exact product: a float (a ball, or a fraction a double holds), an
// exact zero (no term), a whole number a float holds exactly, or an exact value kept as such.
enum class EntryForm : unsigned char { Ball, Zero, Exact, KeptExact };

std::vector<EntryForm> entry_forms(const Matrix& m);

// Entry (i, j) of a · b exactly, where every term is exact and one holds an exact value kept as
// such; none where a float decides it. `fa` and `fb` are the entry forms of a and b.
std::optional<mpq_class> exact_product_entry(const Matrix& a, const Matrix& b,
                                             const std::vector<EntryForm>& fa,
                                             const std::vector<EntryForm>& fb, size_t i, size_t j);

// The sum of the products of two vectors' entries exactly, where an operand keeps floats, one holds
// exact forms, and every product is exact or has an exact zero factor ([exp(1), 1/3] · [0, 3] is 1); none
// otherwise.
std::optional<Result<mpq_class>> kept_exact_dot(const Matrix& a, const Matrix& b);

}  // namespace kiv
