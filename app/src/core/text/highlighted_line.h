#pragma once

#include <QString>
#include <span>
#include <string_view>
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

// An engine span with its category read as a role: what a line's colours are converted from. A
// long sheet's highlighter holds a few of them a line, so the role shares a word with the end:
// positions past the end's 24 bits are held there, and as only a line's first 10,000 code points
// are coloured, they colour what the engine's own positions would.
struct RoleSpan {
  static constexpr uint32_t kMostEnd = (uint32_t{1} << 24) - 1;

  uint32_t start = 0;  // code points, as the engine counts them
  uint32_t end : 24 = 0;
  SyntaxRole role : 8 = SyntaxRole::text;

  bool operator==(const RoleSpan&) const = default;
};
RoleSpan roleSpan(const HighlightSpanDto& span);

// The ranges of a line from the engine's spans, which count code points. Spans are clamped into
// the line and used in their order; the part of a span that an earlier one already covered is
// dropped. An "identifier" followed (after spaces and tabs) by "(" is a function. Only the first
// 10,000 characters of a line are coloured.
std::vector<StyledRange> styledRanges(const QString& line, const std::vector<HighlightSpanDto>& spans);
std::vector<StyledRange> styledRanges(const QString& line, std::span<const RoleSpan> spans);

HighlightedLine highlightedLine(const LineResultDto& line);
HighlightedLine highlightedLine(std::string_view raw, bool isComment, std::span<const RoleSpan> spans);

// The ranges of highlighted that still fit text. For the text the engine saw, all of them. For a
// line edited since (the engine's answer has not come back yet), only the ranges wholly before or
// wholly after the changed stretch, moved with the text, so that no colour lands on a character
// it was not computed for; a comment line's colour is kept only while its text is unchanged.
std::vector<StyledRange> rangesForText(const HighlightedLine& highlighted, const QString& text);

}  // namespace kiv
