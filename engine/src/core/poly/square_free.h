#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "kiv/engine/core/poly/poly_q.h"
#include "kiv/engine/model/eval_error.h"

namespace kiv {

// p = scale × Σ integers[i]·x^i with integers whose greatest common divisor is 1 and whose last
// entry is positive. The zero polynomial is (0, no integers).
struct PolyIntegerForm {
  mpq_class scale;
  std::vector<mpz_class> integers;
};
PolyIntegerForm poly_integer_form(const PolyQ& p);

// The integers of the integer form as a polynomial in p's variable, each over 1.
PolyQ poly_primitive(const PolyQ& p);

// The monic greatest common divisor, in a's variable; gcd(a, 0) is the monic form of a and
// gcd(0, 0) the zero polynomial.
Result<PolyQ> poly_gcd(const PolyQ& a, const PolyQ& b);

// The square-free decomposition of a monic f: (factor, multiplicity) pairs in increasing
// multiplicity whose product is f, the factors square-free, pairwise coprime and monic. A constant
// or square-free f comes back as the single pair (f, 1), unchanged.
Result<std::vector<std::pair<PolyQ, uint64_t>>> poly_decompose(const PolyQ& f);

// Entry j is a copy of rows[first_row + j][indices[j]].
std::vector<mpz_class> pick_per_row(const std::vector<std::vector<mpz_class>>& rows, size_t first_row,
                                    const std::vector<size_t>& indices);

}  // namespace kiv
