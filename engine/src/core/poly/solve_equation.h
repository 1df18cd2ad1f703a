#pragma once

#include <string>
#include <vector>

#include "kiv/engine/model/eval_error.h"

namespace kiv {

// The values of `variable` that satisfy the equation text ("x^2 = 4", "t == 3", or an expression
// whose zeros are sought), each as "x = 2", or the single statement "all real numbers" or
// "no solution". Degrees 1 and 2 are solved from three samples, with complex roots when there is no
// real one; higher degrees by the exact factoring, then numerically, giving their real roots (their
// complex roots only when none is real). Every root of degree 3 and above is checked by putting it
// back into the equation. Numbers are written under the default settings. An equation that is no
// polynomial of a supported degree fails with kNotSupportedPolynomial.
Result<std::vector<std::string>> solve_equation(const std::string& equation, const std::string& variable);

}  // namespace kiv
