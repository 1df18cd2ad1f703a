/*
 * Converts between UTF-16 offsets and lines or columns by scanning for line feeds, with no state
 * kept between calls. Selection offsets are clamped into the text before they index it.
 * caretLineOffset settles which line a caret belongs to, and lineFeedsBefore turns that offset
 * into a line number.
 */
#include "kiv/app/core/document/text_positions.h"

#include <algorithm>

namespace kiv {

int lineStartOffset(const QString& text, int n) {
  qsizetype offset = 0;
  for (int line = 0; line < n; ++line) {
    const qsizetype feed = text.indexOf(QLatin1Char('\n'), offset);
    if (feed < 0) return static_cast<int>(text.size());
    offset = feed + 1;
  }
  return static_cast<int>(offset);
}

int lineFeedsBefore(const QString& text, int offset) {
  const int end = std::clamp(offset, 0, static_cast<int>(text.size()));
  return static_cast<int>(QStringView(text).first(end).count(QLatin1Char('\n')));
}

int caretLineOffset(const QString& text, const TextSelection& selection) {
  int offset = selection.extent >= 0 ? selection.extent : selection.base;
  if (offset <= 0 || text.isEmpty()) return 0;
  offset = std::min(offset, static_cast<int>(text.size()));
  if (selection.upstream && text.at(offset - 1) == QLatin1Char('\n')) --offset;
  return offset;
}

int caretLineOf(const QString& text, const TextSelection& selection) {
  return lineFeedsBefore(text, caretLineOffset(text, selection));
}

int caretColumnOf(const QString& text, const TextSelection& selection) {
  const int caret = selection.isValid() ? std::clamp(selection.extent, 0, static_cast<int>(text.size())) : 0;
  if (caret == 0) return 0;
  // Starts at caret - 1 because a feed at the caret ends the caret's own line. With none found, -1
  // + 1 makes the column the caret itself.
  const qsizetype lastFeed = text.lastIndexOf(QLatin1Char('\n'), caret - 1);
  return caret - static_cast<int>(lastFeed + 1);
}

LineSpan selectedLinesOf(const QString& text, const TextSelection& selection) {
  const int length = static_cast<int>(text.size());
  int a = 0;
  int b = 0;
  if (selection.isValid()) {
    a = std::clamp(selection.start(), 0, length);
    b = std::clamp(selection.end(), 0, length);
  }
  const int first = lineFeedsBefore(text, a);
  int last = lineFeedsBefore(text, b);
  // Selecting 0 to 3 in "ab\ncd" gives last 1, taken back to 0.
  if (a < b && b > 0 && text.at(b - 1) == QLatin1Char('\n')) --last;
  return {first, std::max(first, last)};
}

int caretAfterHistoryStep(const QString& current, const QString& restored) {
  const qsizetype n = std::min(current.size(), restored.size());
  qsizetype prefix = 0;
  while (prefix < n && current.at(prefix) == restored.at(prefix)) ++prefix;
  qsizetype suffix = 0;
  // Capped at n - prefix so that no character counts in both ends: from "aa" to "aaa" the prefix
  // is 2, the suffix 0 and the caret 3.
  while (suffix < n - prefix &&
         current.at(current.size() - 1 - suffix) == restored.at(restored.size() - 1 - suffix)) {
    ++suffix;
  }
  return static_cast<int>(std::clamp(restored.size() - suffix, prefix, restored.size()));
}

}  // namespace kiv
