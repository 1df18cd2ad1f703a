/*
 * Compares two snapshots field by field, going through their counts in order, so the same counts
 * in another order are unequal.
 */
#include "kiv/engine/model/activity_snapshot.h"

#include <algorithm>

namespace kiv {
namespace {

bool count_eq(const ActivityCount& a, const ActivityCount& b) {
  // Shares compare exactly, without tolerance; a NaN share makes an entry unequal even to itself.
  return a.name == b.name && a.count == b.count && a.share == b.share;
}

}  // namespace

bool activity_snapshot_eq(const ActivitySnapshot& a, const ActivitySnapshot& b) {
  return a.id == b.id && a.kind == b.kind && a.label == b.label && a.items == b.items &&
         std::equal(a.counts.begin(), a.counts.end(), b.counts.begin(), b.counts.end(), count_eq) &&
         a.remaining == b.remaining && a.revision == b.revision && a.selected_index == b.selected_index &&
         a.running == b.running && a.done == b.done && a.progress == b.progress;
}

}  // namespace kiv
