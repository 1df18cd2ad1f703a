/*
 * Line commands as plain functions: each clamps the span to the lines, edits a copy of the list
 * and returns it with the caret's new line. Indexes count from 0 and a span includes its last
 * line.
 */
#include "kiv/app/core/document/line_commands.h"

#include <algorithm>

namespace kiv {
namespace {

// The span held within the lines.
LineSpan clampedSpan(const QStringList& lines, LineSpan span) {
  const int lastIndex = std::max(0, static_cast<int>(lines.size()) - 1);
  const int first = std::clamp(span.first, 0, lastIndex);
  // Using first as the lower bound turns a reversed span into a single line.
  return {first, std::clamp(span.last, first, lastIndex)};
}

}  // namespace

QStringList splitLines(const QString& text) {
  return text.split(QLatin1Char('\n'));
}

LineEdit deleteLineSpan(const QStringList& lines, LineSpan span) {
  span = clampedSpan(lines, span);
  QStringList kept = lines;
  kept.remove(span.first, span.last - span.first + 1);
  if (kept.isEmpty()) kept.append(QString());
  return {kept, std::min(span.first, static_cast<int>(kept.size()) - 1)};
}

LineEdit duplicateLineSpan(const QStringList& lines, LineSpan span) {
  span = clampedSpan(lines, span);
  const QStringList block = lines.mid(span.first, span.last - span.first + 1);
  QStringList result = lines;
  for (qsizetype i = 0; i < block.size(); ++i) result.insert(span.last + 1 + i, block.at(i));
  return {result, span.last + static_cast<int>(block.size())};
}

std::optional<LineEdit> moveLineSpan(const QStringList& lines, LineSpan span, bool up) {
  span = clampedSpan(lines, span);
  const int count = static_cast<int>(lines.size());
  if (up ? span.first <= 0 : span.last >= count - 1) return std::nullopt;
  const int blockSize = span.last - span.first + 1;
  QStringList result = lines;
  const QStringList block = result.mid(span.first, blockSize);
  result.remove(span.first, blockSize);
  const int newFirst = span.first + (up ? -1 : 1);
  for (int i = 0; i < blockSize; ++i) result.insert(newFirst + i, block.at(i));
  return LineEdit{result, newFirst + blockSize - 1};
}

}  // namespace kiv
