#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "kiv/engine/core/poly/algebraic_number.h"
#include "kiv/engine/core/poly/poly_q.h"

namespace kiv {

// One factor of a factorisation in the variable x, by kind:
//   0 Variable            x
//   1 Linear              A·x − B (whole A and B; the root is B/A)
//   2 AlgebraicLinear     x − (re + im·i)
//   3 AlgebraicQuadratic  x² + p·x + q
//   4 Polynomial          a polynomial kept whole
//   5 ComplexLinear       x − (re + im·i) with rational parts
struct PolyFactor {
  struct Variable {
    std::string variable;
  };
  struct Linear {
    mpz_class a;
    mpz_class b;
    std::string variable;
  };
  struct AlgebraicLinear {
    AlgebraicNumber re;
    AlgebraicNumber im;
    std::string variable;
  };
  struct AlgebraicQuadratic {
    AlgebraicNumber p;
    AlgebraicNumber q;
    std::string variable;
  };
  struct Polynomial {
    PolyQ poly;
  };
  struct ComplexLinear {
    mpq_class re;
    mpq_class im;
    std::string variable;
  };

  std::variant<Variable, Linear, AlgebraicLinear, AlgebraicQuadratic, Polynomial, ComplexLinear> data;

  // The kind number 0 to 5.
  uint8_t kind() const { return static_cast<uint8_t>(data.index()); }
};

// constant × Π factor^multiplicity, the factors in their final order; multiplicities are at least 1.
struct Factorization {
  std::vector<std::pair<PolyFactor, uint64_t>> factors;
  mpq_class constant;
};

}  // namespace kiv
