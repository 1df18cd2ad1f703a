#include "kiv/app/core/text/syntax_highlight_controller.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "kiv/app/core/theme/theme_controller.h"

namespace kiv {

SyntaxHighlightController::SyntaxHighlightController(QTextDocument* document, ThemeController* theme)
    : QSyntaxHighlighter(document), m_theme(theme ? *theme : ThemeController::instance()) {
  m_formats = buildFormats();
  m_commentLineFormat = m_formats[static_cast<size_t>(SyntaxRole::comment)];
  m_commentLineFormat.setFontItalic(true);
  connect(&m_theme, &ThemeController::changed, this, &SyntaxHighlightController::onThemeChanged);
  m_restyleTimer.setSingleShot(true);
  m_restyleTimer.setInterval(0);
  connect(&m_restyleTimer, &QTimer::timeout, this, [this] { restylePart(kRestylePartMs); });
  // Edits reach the toolkit's pass through onContentsChange, which leaves out a whole text being
  // written anew (coloured afterwards, in parts), and restyles an edit inside a long block from the
  // line's ranges: the toolkit's own pass makes and compares a format for every character of the
  // block on each key.
  if (document) {
    disconnect(document, SIGNAL(contentsChange(int, int, int)), this, SLOT(_q_reformatBlocks(int, int, int)));
    m_contentsChange =
        connect(document, &QTextDocument::contentsChange, this, &SyntaxHighlightController::onContentsChange);
    connect(document, &QTextDocument::documentLayoutChanged, this, [this] { m_layoutReplaced = true; });
  }
}

SyntaxHighlightController::~SyntaxHighlightController() {
  // The toolkit's part clears the blocks' formats as it goes, an edit this part no longer follows.
  disconnect(m_contentsChange);
}

void SyntaxHighlightController::onContentsChange(int from, int charsRemoved, int charsAdded) {
  if (m_writingWhole) return;
  // The toolkit's pass would make a format for every character of the document, a second or more
  // for a line of a megabyte before the editor first shows it.
  if (std::exchange(m_layoutReplaced, false) && from == 0 && charsRemoved == 0 && document() &&
      charsAdded == document()->characterCount()) {
    markAllDue();
    restyleDue(0, false);
    return;
  }
  QTextDocument* doc = document();
  const QTextBlock block = doc ? doc->findBlock(from) : QTextBlock();
  if (block.isValid() && block.length() > kLongLineLength && doc->findBlock(from + charsAdded) == block &&
      block.layout()->preeditAreaText().isEmpty()) {
    const QList<QTextLayout::FormatRange> ranges =
        formatRanges(static_cast<size_t>(block.blockNumber()), block.text());
    if (ranges != block.layout()->formats()) block.layout()->setFormats(ranges);
    return;
  }
  QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, from),
                            Q_ARG(int, charsRemoved), Q_ARG(int, charsAdded));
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

namespace {

// Whether two records of a line give it the same colours.
bool sameColours(const LineResultDto& a, const LineResultDto& b) {
  return a.is_comment == b.is_comment && a.raw == b.raw && a.highlights == b.highlights;
}

}  // namespace

void SyntaxHighlightController::updateHighlights(const AnswerLines& lines, const ResultLinesChange& change) {
  followLines(std::make_shared<const AnswerLines>(lines), change);
}

void SyntaxHighlightController::followLines(LineRecords lines, const ResultLinesChange& change) {
  if (!lines) lines = std::make_shared<const AnswerLines>();
  const LineRecords earlier = std::exchange(m_records, std::move(lines));
  const AnswerLines& records = *m_records;
  const size_t before = m_lines.size();
  std::vector<size_t> changed;
  if (!change.whole && change.spliceAt <= before && change.removed <= before - change.spliceAt &&
      before - change.removed + change.inserted == records.size()) {
    // The lines below the splice keep their conversions at their new places; their blocks moved
    // with their formats.
    const auto at = static_cast<std::ptrdiff_t>(change.spliceAt);
    const auto kept = at + static_cast<std::ptrdiff_t>(std::min(change.removed, change.inserted));
    if (change.inserted > change.removed) {
      const size_t more = change.inserted - change.removed;
      m_lines.insert(static_cast<size_t>(kept), more);
    } else if (change.removed > change.inserted) {
      const auto to = at + static_cast<std::ptrdiff_t>(change.removed);
      m_lines.erase(static_cast<size_t>(kept), static_cast<size_t>(to));
    }
    // A running pass looks again from the splice on: the blocks below it moved.
    if (change.shifts()) m_restyleFrom = std::min(m_restyleFrom, change.spliceAt);
    // A spliced-in line is converted afresh, whatever its entry held. The changed lines come in
    // ascending order.
    const size_t insertedEnd = change.spliceAt + change.inserted;
    for (size_t i : change.changed) {
      if (i >= records.size()) break;
      const bool known = i < change.spliceAt || i >= insertedEnd;
      if (takeLine(i, known)) changed.push_back(i);
    }
    rehighlightBlocks(changed);
    return;
  }
  // A line whose record gives the colours of the last results keeps its converted colours: on a
  // long sheet, converting every line again would cost more than the evaluation itself. Records
  // brought up to date in place leave nothing to compare with: every line is coloured anew.
  const AnswerLines* previous = earlier && earlier != m_records ? earlier.get() : nullptr;
  const size_t comparable = previous ? std::min(before, previous->size()) : 0;
  m_lines.resize(records.size());
  // The changed lines are listed while they are few; past that their blocks are marked due at
  // once, the list of a quarter of a million lines never made.
  bool many = false;
  for (size_t i = 0; i < records.size(); ++i) {
    if (i < comparable && sameColours((*previous)[i], records[i])) continue;
    m_lines[i].colours.reset();
    if (many) {
      setDue(i, true);
    } else if (changed.size() < kSingleBlockLimit) {
      changed.push_back(i);
    } else {
      many = true;
      for (size_t k : changed) setDue(k, true);
      setDue(i, true);
    }
  }
  if (many) {
    // The blocks past the last line lose their formats as the pass reaches them.
    restyleDue(changed.front());
    return;
  }
  for (size_t i = records.size(); i < before; ++i) changed.push_back(i);
  rehighlightBlocks(changed);
}

bool SyntaxHighlightController::takeLine(size_t i, bool known) {
  ConvertedLine& converted = m_lines[i].colours;
  if (!known || !converted) {
    converted.reset();
    return !known || !isDue(i);
  }
  HighlightedLine fresh = highlightedLine((*m_records)[i]);
  if (fresh == *converted) return false;
  *converted = std::move(fresh);
  return true;
}

const HighlightedLine& SyntaxHighlightController::lineAt(size_t i) {
  ConvertedLine& converted = m_lines[i].colours;
  if (converted) return *converted;
  // Records brought up to date in place before their change is told may hold fewer lines for a
  // moment: a line past them has no colours yet.
  static const HighlightedLine kUncoloured;
  if (!m_records || i >= m_records->size()) return kUncoloured;
  converted = std::make_unique<HighlightedLine>(highlightedLine((*m_records)[i]));
  return *converted;
}

std::vector<HighlightedLine> SyntaxHighlightController::highlightedLines() {
  std::vector<HighlightedLine> lines;
  lines.reserve(m_lines.size());
  for (size_t i = 0; i < m_lines.size(); ++i) lines.push_back(lineAt(i));
  return lines;
}

void SyntaxHighlightController::markAllDue() {
  m_lines.for_each([](LineState& line) { line.due = true; });
}

void SyntaxHighlightController::rehighlightBlocks(const std::vector<size_t>& changed) {
  if (!document() || changed.empty()) return;
  if (changed.size() > kSingleBlockLimit) {
    for (size_t index : changed) {
      setDue(index, true);
    }
    restyleDue(changed.front());
    return;
  }
  QTextDocument* doc = document();
  for (size_t index : changed) {
    const QTextBlock block = doc->findBlockByNumber(static_cast<int>(index));
    if (!block.isValid()) break;  // the rest lies beyond the document's end
    setDue(index, false);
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
  markAllDue();
  restyleDue(0);
}

void SyntaxHighlightController::replaceText(const std::function<void()>& write) {
  // The toolkit would colour every block of the new text in the stretch that writes it; the
  // blocks are coloured here afterwards, part by part, as that pass would colour them.
  m_writingWhole = true;
  // Cleared again also when the write throws.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_writingWhole};
  write();
  // The blocks past the last line are new and hold no formats.
  markAllDue();
  restyleDue(0, false);
}

void SyntaxHighlightController::restyleDue(size_t from, bool clearPast) {
  m_clearPast = m_restyling ? (m_clearPast || clearPast) : clearPast;
  m_restyleFrom = m_restyling ? std::min(m_restyleFrom, from) : from;
  m_restyling = true;
  m_restyleTimer.stop();
  restylePart(kFirstPartMs);
}

void SyntaxHighlightController::setLinesInView(size_t first, size_t last) {
  m_viewFirst = first;
  m_viewLast = std::max(first, last);
  if (QTextDocument* doc = document()) restyleLinesInView(*doc);
}

void SyntaxHighlightController::restyleLinesInView(QTextDocument& doc) {
  const size_t end = std::min({m_viewLast + 1, m_viewFirst + kMostLinesInView, m_lines.size()});
  size_t number = m_viewFirst;
  while (number < end && !isDue(number)) ++number;
  if (number >= end) return;
  int dirtyFrom = -1;
  int dirtyEnd = -1;
  for (QTextBlock block = doc.findBlockByNumber(static_cast<int>(number)); block.isValid() && number < end;
       block = block.next(), ++number) {
    if (!isDue(number)) continue;
    setDue(number, false);
    if (!restyleBlock(block, number)) continue;
    if (dirtyFrom < 0) dirtyFrom = block.position();
    dirtyEnd = block.position() + block.length();
  }
  if (dirtyFrom >= 0) doc.markContentsDirty(dirtyFrom, std::min(dirtyEnd, doc.characterCount()) - dirtyFrom);
}

void SyntaxHighlightController::restylePart(int budgetMs) {
  QTextDocument* doc = document();
  if (!doc) {
    m_restyling = false;
    return;
  }
  restyleLinesInView(*doc);
  // The other due lines wait until they are shown: coloured all at once, a long sheet would hold a
  // layout, its formats and a converted line for every line it has. What is left to do here is
  // taking the formats from the blocks past the last line.
  if (!m_clearPast) {
    m_restyling = false;
    return;
  }
  QElapsedTimer clock;
  clock.start();
  size_t number = std::max(m_restyleFrom, m_lines.size());
  QTextBlock block = doc->findBlockByNumber(static_cast<int>(std::min<size_t>(number, INT_MAX)));
  int dirtyFrom = -1;
  int dirtyEnd = -1;
  for (int count = 1; block.isValid(); ++count) {
    if (restyleBlock(block, number)) {
      const int position = block.position();
      if (dirtyFrom < 0) dirtyFrom = position;
      dirtyEnd = position + block.length();
    }
    block = block.next();
    ++number;
    if (count >= kRestyleBlocksPerPart || (count % 64 == 0 && clock.elapsed() >= budgetMs)) break;
  }
  m_restyleFrom = number;
  if (dirtyFrom >= 0)
    doc->markContentsDirty(dirtyFrom, std::min(dirtyEnd, doc->characterCount()) - dirtyFrom);
  if (block.isValid()) {
    m_restyleTimer.start();
  } else {
    m_restyling = false;
  }
}

QList<QTextLayout::FormatRange> SyntaxHighlightController::formatRanges(size_t number, const QString& text) {
  QList<QTextLayout::FormatRange> ranges;
  if (number >= m_lines.size()) return ranges;
  // One format per character up to the last coloured one, later ranges over earlier ones, then
  // runs of one format joined.
  const HighlightedLine& line = lineAt(number);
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
  const HighlightedLine& line = lineAt(static_cast<size_t>(number));
  for (const StyledRange& range : rangesForText(line, text)) {
    const QTextCharFormat& format =
        line.isComment ? m_commentLineFormat : m_formats[static_cast<size_t>(range.role)];
    setFormat(static_cast<int>(range.start), static_cast<int>(range.length), format);
  }
}

}  // namespace kiv

#include "moc_syntax_highlight_controller.cpp"
