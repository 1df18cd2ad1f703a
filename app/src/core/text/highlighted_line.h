#pragma once

#include <QString>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/theme/syntax_colors.h"

namespace kiv {

// Characters past which a line is too long for the toolkit's passes over a whole block, which take
// it apart on every key: the editor lays it out by rows of its own, and the highlighter restyles its
// edits from the line's ranges.
inline constexpr int kLongLineLength = 10000;

// A coloured stretch of one line, in UTF-16 positions of the line's text.
struct StyledRange {
  qsizetype start = 0;
  qsizetype length = 0;
  SyntaxRole role = SyntaxRole::text;

  bool operator==(const StyledRange&) const = default;
};

// One line as the engine saw it, with its colours converted once to the text's own positions.
struct HighlightedLine {
  QString text;
  bool isComment = false;  // the whole line in the comment colour, italic
  std::vector<StyledRange> ranges;

  bool operator==(const HighlightedLine&) const = default;
};

// The ranges of a line from the engine's spans, which count code points. Spans are clamped into
// the line and used in their order; the part of a span that an earlier one already covered is
// dropped. An "identifier" followed (after spaces and tabs) by "(" is a function. Only the first
// 10,000 characters of a line are coloured.
std::vector<StyledRange> styledRanges(const QString& line, const std::vector<HighlightSpanDto>& spans);

HighlightedLine highlightedLine(const LineResultDto& line);

// The ranges of highlighted that still fit text. For the text the engine saw, all of them. For a
// line edited since (the engine's answer has not come back yet), only the ranges wholly before or
// wholly after the changed stretch, moved with the text, so that no colour lands on a character
// it was not computed for; a comment line's colour is kept only while its text is unchanged.
std::vector<StyledRange> rangesForText(const HighlightedLine& highlighted, const QString& text);

}  // namespace kiv
