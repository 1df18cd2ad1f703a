/*
 * Works on a copy, so the source keeps its infinities and NaNs.
 */
#include "kiv/engine/core/matrix/moved_entries.h"

namespace kiv {

Matrix finite_stand_in(const Matrix& m) {
  Matrix finite = m;
  for (double& x : finite.entries) {
    if (!std::isfinite(x)) x = 0;
  }
  return finite;
}

}  // namespace kiv
