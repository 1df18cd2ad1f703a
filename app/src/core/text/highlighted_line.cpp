#include "kiv/app/core/text/highlighted_line.h"

#include <algorithm>

#include "kiv/app/core/util/common_ends.h"

namespace kiv {
namespace {

// UTF-16 positions of a line's code points. Most lines have no surrogate pair, and then a code
// point and a UTF-16 unit are the same position, so no table is kept.
class CodePointIndex {
 public:
  explicit CodePointIndex(const QString& line) {
    const qsizetype units = line.size();
    bool hasPair = false;
    for (qsizetype i = 0; i + 1 < units && !hasPair; ++i) {
      hasPair = line.at(i).isHighSurrogate() && line.at(i + 1).isLowSurrogate();
    }
    if (!hasPair) {
      m_count = units;
      return;
    }
    for (qsizetype i = 0; i < units; ++i) {
      m_offsets.push_back(i);
      if (line.at(i).isHighSurrogate() && i + 1 < units && line.at(i + 1).isLowSurrogate()) ++i;
    }
    m_count = static_cast<qsizetype>(m_offsets.size());
    m_offsets.push_back(units);
  }

  qsizetype count() const { return m_count; }
  // The UTF-16 position of code point index, which lies in 0..count().
  qsizetype unitOf(qsizetype index) const {
    return m_offsets.empty() ? index : m_offsets[static_cast<size_t>(index)];
  }

 private:
  std::vector<qsizetype> m_offsets;  // one per code point, then the text's length
  qsizetype m_count = 0;
};

qsizetype clampedPosition(uint64_t position, qsizetype limit) {
  return position > static_cast<uint64_t>(limit) ? limit : static_cast<qsizetype>(position);
}

bool followedByCall(const QString& line, qsizetype from) {
  for (qsizetype i = from; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (c == u' ' || c == u'\t') continue;
    return c == u'(';
  }
  return false;
}

// Past this many characters a line keeps its text colour: a megabyte line of numbers would
// otherwise take a million formats, each splitting the text the layout shapes and draws, and the
// window would stop answering for a minute. The engine sends no spans past it either (it counts
// code points, at least one per UTF-16 unit, so it sends all that are coloured here).
constexpr auto kMostColouredCharacters = static_cast<qsizetype>(wire::kMostHighlightedCodePoints);

}  // namespace

std::vector<StyledRange> styledRanges(const QString& line, const std::vector<HighlightSpanDto>& spans) {
  std::vector<StyledRange> ranges;
  if (line.isEmpty() || spans.empty()) return ranges;
  const CodePointIndex index(line);
  const qsizetype length = index.count();
  qsizetype cursor = 0;
  for (const HighlightSpanDto& span : spans) {
    const qsizetype start = clampedPosition(span.start, length);
    const qsizetype end = std::max(start, clampedPosition(span.end, length));
    const qsizetype from = std::max(start, cursor);
    if (from >= length || from >= end) {
      cursor = std::max(cursor, std::min(from, length));
      continue;
    }
    SyntaxRole role = syntaxRoleForCategory(span.category);
    if (role == SyntaxRole::variable && followedByCall(line, index.unitOf(end))) role = SyntaxRole::function;
    const qsizetype unitStart = index.unitOf(from);
    if (unitStart >= kMostColouredCharacters) break;
    ranges.push_back({unitStart, index.unitOf(end) - unitStart, role});
    cursor = end;
  }
  return ranges;
}

HighlightedLine highlightedLine(const LineResultDto& line) {
  HighlightedLine highlighted;
  highlighted.text = qtText(line.raw);
  highlighted.isComment = line.is_comment;
  if (!line.is_comment) highlighted.ranges = styledRanges(highlighted.text, line.highlights);
  return highlighted;
}

std::vector<StyledRange> rangesForText(const HighlightedLine& highlighted, const QString& text) {
  if (text == highlighted.text) {
    if (highlighted.isComment && !text.isEmpty()) return {{0, text.size(), SyntaxRole::comment}};
    return highlighted.ranges;
  }
  if (highlighted.isComment) return {};
  const QString& old = highlighted.text;
  const qsizetype prefix = commonStart(old, text);
  const qsizetype suffix = commonEnd(old, text, std::min(old.size(), text.size()) - prefix);
  const qsizetype oldTailStart = old.size() - suffix;
  const qsizetype shift = text.size() - old.size();
  std::vector<StyledRange> kept;
  for (const StyledRange& range : highlighted.ranges) {
    if (range.start + range.length <= prefix) {
      kept.push_back(range);
    } else if (range.start >= oldTailStart) {
      kept.push_back({range.start + shift, range.length, range.role});
    }
  }
  return kept;
}

}  // namespace kiv
