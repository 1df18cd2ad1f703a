#pragma once

#include <gmpxx.h>

#include <string>
#include <vector>

namespace kiv {

// A polynomial over the rationals in one named variable. Coefficients run lowest degree first and
// the last one is never zero: the zero polynomial is the empty list.
struct PolyQ {
  std::string variable;
  std::vector<mpq_class> coefficients;
};

}  // namespace kiv
