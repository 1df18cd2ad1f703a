#pragma once

#include <QString>

namespace kiv {

// A text shown in a right-to-left window with its left-to-right runs (Latin words, numbers and
// what lies between them, such as "16 FX" or "1 error") set apart by directional isolates, so each
// keeps its own order while the whole still reads right to left: "1 error" stays "1 error" rather
// than "error 1". A text without any right-to-left letter is one such run. Punctuation at the edge of
// a run next to right-to-left text (the ": " after "FX", the brackets round "16 FX") stays outside
// and follows the window's direction.
QString isolateLeftToRightRuns(const QString& text);

}  // namespace kiv
