/*
 * Counts the UTF-16 units two texts share at their start or end. Whole blocks go through memcmp
 * until one differs or too little is left, then a loop over single units finds the exact place.
 * The overloads with a known length skip that stretch and pass the rest to the plain ones.
 */
#include "kiv/app/core/util/common_ends.h"

#include <algorithm>
#include <cstring>

namespace kiv {
namespace {

constexpr qsizetype kCompareBlock = 1024;

}  // namespace

qsizetype commonStart(QStringView a, QStringView b) {
  const qsizetype limit = std::min(a.size(), b.size());
  qsizetype at = 0;
  while (at + kCompareBlock <= limit &&
         std::memcmp(a.data() + at, b.data() + at, kCompareBlock * sizeof(QChar)) == 0)
    at += kCompareBlock;
  while (at < limit && a[at] == b[at]) ++at;
  return at;
}

qsizetype commonEnd(QStringView a, QStringView b, qsizetype limit) {
  limit = std::min({limit, a.size(), b.size()});
  const QChar* aEnd = a.data() + a.size();
  const QChar* bEnd = b.data() + b.size();
  qsizetype at = 0;
  while (at + kCompareBlock <= limit && std::memcmp(aEnd - at - kCompareBlock, bEnd - at - kCompareBlock,
                                                    kCompareBlock * sizeof(QChar)) == 0)
    at += kCompareBlock;
  while (at < limit && aEnd[-at - 1] == bEnd[-at - 1]) ++at;
  return at;
}

qsizetype commonStart(QStringView a, QStringView b, qsizetype known) {
  // Clamped because sliced() needs a position inside both texts.
  const qsizetype skipped = std::clamp<qsizetype>(known, 0, std::min(a.size(), b.size()));
  return skipped + commonStart(a.sliced(skipped), b.sliced(skipped));
}

qsizetype commonEnd(QStringView a, QStringView b, qsizetype limit, qsizetype known) {
  // A negative limit becomes 0 here, as std::clamp needs an upper bound no lower than its lower
  // one.
  limit = std::max<qsizetype>(0, std::min({limit, a.size(), b.size()}));
  const qsizetype skipped = std::clamp<qsizetype>(known, 0, limit);
  return skipped + commonEnd(a.first(a.size() - skipped), b.first(b.size() - skipped), limit - skipped);
}

}  // namespace kiv
