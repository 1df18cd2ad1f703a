#pragma once

#include <QStringView>

namespace kiv {

// The length of the longest common start of two texts. Compared block by block first, as memcmp
// is many times faster than a loop over the characters: a sheet of megabytes is compared on every
// keystroke.
qsizetype commonStart(QStringView a, QStringView b);

// The length of the longest common end of two texts, at most `limit` units long.
qsizetype commonEnd(QStringView a, QStringView b, qsizetype limit);

}  // namespace kiv
