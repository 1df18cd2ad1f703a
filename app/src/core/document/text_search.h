#pragma once

#include <QList>
#include <QString>

#include "kiv/app/core/document/text_positions.h"

namespace kiv {

// Non-overlapping occurrences of query in text, left to right, as ranges of text itself. Without
// case-sensitivity the comparison folds letter case character by character on the original text
// (never on a lower-cased copy, whose length can differ: "İ" lower-cases to two code units), so
// every range covers exactly the characters that matched. An empty query finds nothing.
QList<TextRange> findTextMatches(const QString& text, const QString& query, bool caseSensitive);

// Whether candidate equals query under the same comparison.
bool textMatchesQuery(QStringView candidate, const QString& query, bool caseSensitive);

// text with every range (sorted, non-overlapping) replaced by replacement.
QString replaceRanges(const QString& text, const QList<TextRange>& ranges, const QString& replacement);

}  // namespace kiv
