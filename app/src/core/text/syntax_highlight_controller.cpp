#include "kiv/app/core/text/syntax_highlight_controller.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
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
  restyleAllBlocks();
}

void SyntaxHighlightController::updateHighlights(const std::vector<LineResultDto>& lines,
                                                 const ResultLinesChange& change) {
  const size_t before = m_lines.size();
  std::vector<size_t> changed;
  if (!change.whole && change.spliceAt <= before && change.removed <= before - change.spliceAt &&
      before - change.removed + change.inserted == lines.size()) {
    // The lines below the splice keep their conversions at their new places; their blocks moved
    // with their formats.
    const auto at = static_cast<std::ptrdiff_t>(change.spliceAt);
    if (change.inserted > change.removed) {
      const size_t more = change.inserted - change.removed;
      m_lines.insert(m_lines.begin() + at + static_cast<std::ptrdiff_t>(change.removed), more,
                     HighlightedLine{});
      m_sources.insert(m_sources.begin() + at + static_cast<std::ptrdiff_t>(change.removed), more,
                       LineSource{});
    } else if (change.removed > change.inserted) {
      const auto from = at + static_cast<std::ptrdiff_t>(change.inserted);
      const auto to = at + static_cast<std::ptrdiff_t>(change.removed);
      m_lines.erase(m_lines.begin() + from, m_lines.begin() + to);
      m_sources.erase(m_sources.begin() + from, m_sources.begin() + to);
    }
    // A spliced-in line is converted afresh, whatever its entry held. The changed lines come in
    // ascending order.
    const size_t insertedEnd = change.spliceAt + change.inserted;
    for (size_t i : change.changed) {
      if (i >= lines.size()) break;
      const bool known = i < change.spliceAt || i >= insertedEnd;
      if (convertLine(i, lines[i], known)) changed.push_back(i);
    }
    rehighlightBlocks(changed);
    return;
  }
  // A line whose text and spans are those of the last results keeps its converted colours: on a
  // long sheet, converting every line again would cost more than the evaluation itself.
  m_lines.resize(lines.size());
  m_sources.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (convertLine(i, lines[i], i < before)) changed.push_back(i);
  }
  for (size_t i = lines.size(); i < before; ++i) changed.push_back(i);
  rehighlightBlocks(changed);
}

bool SyntaxHighlightController::convertLine(size_t i, const LineResultDto& line, bool known) {
  LineSource& source = m_sources[i];
  if (known && source.raw == line.raw && source.isComment == line.is_comment &&
      source.spans == line.highlights)
    return false;
  HighlightedLine converted = highlightedLine(line);
  const bool differs = !known || converted != m_lines[i];
  m_lines[i] = std::move(converted);
  source = LineSource{line.raw, line.is_comment, line.highlights};
  return differs;
}

void SyntaxHighlightController::rehighlightBlocks(const std::vector<size_t>& changed) {
  if (!document() || changed.empty()) return;
  // Each block re-formatted alone costs a relayout of its own; past a few dozen, one pass over
  // the whole document is cheaper.
  if (changed.size() > kSingleBlockLimit) {
    restyleAllBlocks();
    return;
  }
  QTextDocument* doc = document();
  for (size_t index : changed) {
    const QTextBlock block = doc->findBlockByNumber(static_cast<int>(index));
    if (!block.isValid()) break;  // the rest lies beyond the document's end
    // A block whose formats come out as they stand is not laid out again: an answer for a line
    // being typed into usually colours nothing anew, and a megabyte line costs a layout.
    if (restyleBlock(block, index)) doc->markContentsDirty(block.position(), block.length());
  }
}

bool SyntaxHighlightController::restyleBlock(const QTextBlock& block, size_t number) {
  QTextLayout* layout = block.layout();
  // Text being composed by an input method keeps the toolkit's handling of its formats.
  if (!layout->preeditAreaText().isEmpty()) {
    rehighlightBlock(block);
    return false;
  }
  QList<QTextLayout::FormatRange> ranges = formatRanges(number, block.text());
  if (ranges == layout->formats()) return false;
  layout->setFormats(ranges);
  return true;
}

void SyntaxHighlightController::restyleAllBlocks() {
  m_restyling = true;
  restylePart(++m_restylePass, 0);
}

void SyntaxHighlightController::restylePart(uint64_t pass, int firstBlock) {
  QTextDocument* doc = document();
  if (!doc || pass != m_restylePass) return;
  QTextBlock block = doc->findBlockByNumber(firstBlock);
  if (!block.isValid()) {
    m_restyling = false;
    return;
  }
  const int from = block.position();
  int end = from;
  auto number = static_cast<size_t>(firstBlock);
  for (int count = 0; block.isValid() && count < kRestyleBlocksPerPart;
       block = block.next(), ++number, ++count) {
    end = block.position() + block.length();
    restyleBlock(block, number);
  }
  doc->markContentsDirty(from, std::min(end, doc->characterCount()) - from);
  if (block.isValid()) {
    QTimer::singleShot(0, this, [this, pass, next = static_cast<int>(number)] { restylePart(pass, next); });
  } else {
    m_restyling = false;
  }
}

QList<QTextLayout::FormatRange> SyntaxHighlightController::formatRanges(size_t number,
                                                                        const QString& text) const {
  QList<QTextLayout::FormatRange> ranges;
  if (number >= m_lines.size()) return ranges;
  // One format per character up to the last coloured one, later ranges over earlier ones, then
  // runs of one format joined.
  const HighlightedLine& line = m_lines[number];
  const std::vector<StyledRange> styled = rangesForText(line, text);
  qsizetype colouredEnd = 0;
  for (const StyledRange& range : styled) colouredEnd = std::max(colouredEnd, range.start + range.length);
  std::vector<const QTextCharFormat*> perCharacter(static_cast<size_t>(std::min(colouredEnd, text.size())),
                                                   nullptr);
  for (const StyledRange& range : styled) {
    const QTextCharFormat* format =
        line.isComment ? &m_commentLineFormat : &m_formats[static_cast<size_t>(range.role)];
    const size_t end = std::min(perCharacter.size(), static_cast<size_t>(range.start + range.length));
    for (size_t i = static_cast<size_t>(range.start); i < end; ++i) perCharacter[i] = format;
  }
  for (size_t i = 0; i < perCharacter.size();) {
    const QTextCharFormat* format = perCharacter[i];
    size_t end = i + 1;
    while (end < perCharacter.size() && perCharacter[end] && format && *perCharacter[end] == *format) ++end;
    if (format) ranges.append({static_cast<int>(i), static_cast<int>(end - i), *format});
    i = end;
  }
  return ranges;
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
