/*
 * Compares two rolls field by field; the vectors are order-sensitive, so equal dice in another
 * order differ.
 */
#include "kiv/engine/model/roll_state.h"

namespace kiv {

bool roll_state_eq(const RollState& a, const RollState& b) {
  return a.expression == b.expression && a.rolls == b.rolls && a.kept == b.kept && a.dropped == b.dropped &&
         a.total == b.total && a.count == b.count && a.sides == b.sides && a.critical == b.critical &&
         a.fumble == b.fumble;
}

}  // namespace kiv
