#pragma once

#include <gmpxx.h>

namespace kiv {

// The exact number a unit's factor stands for: the decimal it is written as (0.0254, 1609.344), or
// where its double shows more digits than a written decimal has, the simplest fraction that rounds
// to it (1 / 3.6 is 5/18). A conversion between units of the table is then exact wherever the
// amount is: 333836177189028601771 km is 333836177189028601771000 m.
mpq_class exact_factor(double factor);

}  // namespace kiv
