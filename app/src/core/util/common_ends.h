#pragma once

#include <QStringView>

namespace kiv {

// The length of the longest common start of two texts. Compared block by block first, as memcmp
// is many times faster than a loop over the characters: a sheet of megabytes is compared on every
// keystroke.
qsizetype commonStart(QStringView a, QStringView b);

// The length of the longest common end of two texts, at most `limit` units long.
qsizetype commonEnd(QStringView a, QStringView b, qsizetype limit);

// How many units two texts are known to share at their start and at their end, at least: what an
// edit left alone need not be compared again. The two stretches may overlap.
struct KnownEnds {
  qsizetype start = 0;
  qsizetype end = 0;
};

// As above, comparing only past what is known to be shared: the same lengths, at the cost of the
// unknown part.
qsizetype commonStart(QStringView a, QStringView b, qsizetype known);
qsizetype commonEnd(QStringView a, QStringView b, qsizetype limit, qsizetype known);

}  // namespace kiv
