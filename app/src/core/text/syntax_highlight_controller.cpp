#include "kiv/app/core/text/syntax_highlight_controller.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

#include "kiv/app/core/theme/theme_controller.h"

namespace kiv {

SyntaxHighlightController::SyntaxHighlightController(QTextDocument* document, ThemeController* theme)
    : QSyntaxHighlighter(document), m_theme(theme ? *theme : ThemeController::instance()) {
  m_formats = buildFormats();
  m_commentLineFormat = m_formats[static_cast<size_t>(SyntaxRole::comment)];
  m_commentLineFormat.setFontItalic(true);
  connect(&m_theme, &ThemeController::changed, this, &SyntaxHighlightController::onThemeChanged);
}

QTextCharFormat SyntaxHighlightController::formatFor(SyntaxRole role) const {
  return m_formats[static_cast<size_t>(role)];
}

SyntaxHighlightController::Formats SyntaxHighlightController::buildFormats() const {
  Formats formats;
  for (size_t i = 0; i < kRoleCount; ++i) {
    // A coloured token is drawn at normal weight whatever the editor's own weight.
    formats[i].setForeground(syntaxRoleColor(static_cast<SyntaxRole>(i), m_theme.currentTheme()));
    formats[i].setFontWeight(QFont::Normal);
  }
  return formats;
}

void SyntaxHighlightController::onThemeChanged() {
  Formats formats = buildFormats();
  if (formats == m_formats) return;  // a change of font or precision colours nothing anew
  m_formats = std::move(formats);
  m_commentLineFormat = m_formats[static_cast<size_t>(SyntaxRole::comment)];
  m_commentLineFormat.setFontItalic(true);
  rehighlight();
}

void SyntaxHighlightController::updateHighlights(const std::vector<LineResultDto>& lines) {
  // A line whose text and spans are those of the last results keeps its converted colours: on a
  // long sheet, converting every line again would cost more than the evaluation itself.
  const size_t before = m_lines.size();
  std::vector<size_t> changed;
  m_lines.resize(lines.size());
  m_sources.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineResultDto& line = lines[i];
    LineSource& source = m_sources[i];
    if (i < before && source.raw == line.raw && source.isComment == line.is_comment &&
        source.spans == line.highlights)
      continue;
    HighlightedLine converted = highlightedLine(line);
    if (i >= before || converted != m_lines[i]) changed.push_back(i);
    m_lines[i] = std::move(converted);
    source = LineSource{line.raw, line.is_comment, line.highlights};
  }
  for (size_t i = lines.size(); i < before; ++i) changed.push_back(i);
  rehighlightBlocks(changed);
}

void SyntaxHighlightController::rehighlightBlocks(const std::vector<size_t>& changed) {
  if (!document() || changed.empty()) return;
  // Each block re-formatted alone costs a relayout of its own; past a few dozen, one pass over
  // the whole document is cheaper.
  if (changed.size() > kSingleBlockLimit) {
    rehighlight();
    return;
  }
  for (size_t index : changed) {
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(index));
    if (!block.isValid()) break;  // the rest lies beyond the document's end
    rehighlightBlock(block);
  }
}

void SyntaxHighlightController::highlightBlock(const QString& text) {
  const int number = currentBlock().blockNumber();
  if (number < 0 || static_cast<size_t>(number) >= m_lines.size()) return;
  const HighlightedLine& line = m_lines[static_cast<size_t>(number)];
  for (const StyledRange& range : rangesForText(line, text)) {
    const QTextCharFormat& format =
        line.isComment ? m_commentLineFormat : m_formats[static_cast<size_t>(range.role)];
    setFormat(static_cast<int>(range.start), static_cast<int>(range.length), format);
  }
}

}  // namespace kiv
