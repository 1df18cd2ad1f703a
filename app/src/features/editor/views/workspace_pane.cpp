/*
 * Places the gutter, editor, divider and results column by hand and gives the gutter and the
 * results the same row count and active row. Edits, caret moves and new results all lead to
 * refreshRows, which works out the rows, while relayout turns the split ratio into geometry.
 * Dragging the divider only emits a new ratio; the columns move once setSplitRatio is called with
 * it.
 */
#include "kiv/app/features/editor/views/workspace_pane.h"

#include <QTextBlock>
#include <QTextDocument>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/micro_scrollbar.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/line_numbers_gutter.h"
#include "kiv/app/features/editor/views/pane_geometry.h"
#include "kiv/app/features/editor/views/split_divider.h"

namespace kiv {

WorkspacePane::WorkspacePane(EditorPaneKind kind, QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_editor(new EditorTextField(kind, this)),
      m_gutter(new LineNumbersGutter(*m_editor, this)),
      m_results(new ResultsColumn(*m_editor, this)),
      m_divider(new SplitDivider(SplitDivider::Kind::results, this)) {
  m_scrollbar = new MicroScrollbar(*m_editor);
  // A sheet is formulas: its lines and results read left to right in every interface language,
  // also when the window around it is laid out right to left.
  setLayoutDirection(Qt::LeftToRight);
  connect(m_editor, &QTextEdit::cursorPositionChanged, this, &WorkspacePane::onCaretMoved);
  connect(m_divider, &SplitDivider::dragged, this, [this](double dx) {
    const double available = availableWidth();
    // Turns pixels into a share of the width: at ratio 0.6 with 800 available, a drag of 40 emits
    // 0.65. The ratio is not limited here, since relayout clamps the widths, and the test above
    // avoids a division by zero.
    if (available > 0) emit splitRatioDragged(m_ratio + dx / available);
  });
  connect(m_divider, &SplitDivider::resetRequested, this, &WorkspacePane::splitRatioReset);
  setFontSize(m_fontSize);
}

WorkspacePane::~WorkspacePane() = default;

void WorkspacePane::setDocument(QTextDocument* document) {
  m_editor->showDocument(document);
  // The unique connection keeps a document that is shown again from calling the slot twice. It
  // works with member functions only, so these slots cannot become lambdas.
  connect(document, &QTextDocument::blockCountChanged, this, &WorkspacePane::onBlockCountChanged,
          Qt::UniqueConnection);
  // A whole new text (a new or cleared sheet) moves the caret without telling the field.
  connect(document, &QTextDocument::contentsChanged, this, &WorkspacePane::onCaretMoved,
          Qt::UniqueConnection);
  // Called explicitly because onCaretMoved returns early when the new document's caret is on the
  // same line number as before.
  refreshRows();
  onCaretMoved();
}

double WorkspacePane::lineHeight() const {
  return m_editor->lineHeight();
}

void WorkspacePane::setFontSize(double fontSize) {
  m_fontSize = fontSize;
  m_editor->setMetrics(fontSize, layoutLineHeight(AppTokens::current().computeLineHeight(fontSize)));
  // The gutter's width depends on the font size, so the columns are placed again.
  relayout();
}

void WorkspacePane::setResults(ResultsColumn::LineResults lines, const ResultLinesChange& change) {
  m_lines = std::move(lines);
  refreshRows(change);
}

void WorkspacePane::setSplitRatio(double ratio) {
  if (ratio == m_ratio) return;
  m_ratio = ratio;
  relayout();
}

void WorkspacePane::setShowLineNumbers(bool show) {
  if (show == m_showLineNumbers) return;
  m_showLineNumbers = show;
  refreshRows();
  relayout();
}

void WorkspacePane::setWrapping(bool wrap) {
  m_editor->setWrapping(wrap);
}

double WorkspacePane::availableWidth() const {
  // A pane narrower than its divider yields 0 rather than a negative width.
  return std::max(0.0, width() - PaneMetrics::kResultsDividerWidth);
}

void WorkspacePane::refreshRows(const ResultLinesChange& change) {
  const int resultCount = m_lines ? static_cast<int>(m_lines->size()) : 0;
  const int previousCount = m_rowCount;
  // Twelve lines of text with nine results make 12 rows; an empty sheet without results still has
  // one.
  m_rowCount = std::max({1, resultCount, m_editor->document()->blockCount()});
  const int activeRow = clampedActiveRow(m_activeLine, m_rowCount);
  m_gutter->setRows(m_rowCount, activeRow, m_showLineNumbers);
  m_results->setResults(m_lines, m_rowCount, activeRow, change);
  // The gutter widens when the row count gains a digit.
  if (previousCount != m_rowCount) relayout();
}

// The text gained or lost lines; the results stay those shown until the next answer.
void WorkspacePane::onBlockCountChanged() {
  refreshRows(ResultLinesChange::none());
}

void WorkspacePane::onCaretMoved() {
  const int line = m_editor->textCursor().blockNumber();
  // This slot also runs on each change of the contents, so typing within a line stops here and
  // emits nothing.
  if (line == m_activeLine) return;
  // Stored before refreshRows, which reads it to mark the active row.
  m_activeLine = line;
  m_editor->setActiveLine(line);
  refreshRows(ResultLinesChange::none());
  emit activeLineChanged(line);
}

void WorkspacePane::resizeEvent(QResizeEvent* /*event*/) {
  relayout();
}

void WorkspacePane::relayout() {
  const bool detached = m_kind == EditorPaneKind::detached;
  const double available = availableWidth();
  const double editorPart = clampPaneWidth(
      detached ? PaneMetrics::kDetachedEditorMinimum : PaneMetrics::kMainEditorMinimum,
      detached ? PaneMetrics::kDetachedResultsMinimum : PaneMetrics::kMainResultsMinimum, m_ratio, available);
  // In a very narrow pane the gutter is cut to the editor's part, so it cannot run over the
  // divider.
  const double gutter = std::min(editorPart, gutterWidthFor(m_rowCount, m_fontSize, m_showLineNumbers));
  const int h = height();
  const int gutterWidth = qRound(gutter);
  // Edges are rounded, not widths, so neighbours meet exactly. A gutter of 40.4 and an editor part
  // of 480.6 give edges 40 and 481 and an editor 441 wide; rounding the difference of 440.2 would
  // leave a gap of one pixel.
  const int editorEnd = qRound(editorPart);
  const int dividerWidth = m_divider->dividerWidth();
  m_gutter->setGeometry(0, 0, gutterWidth, h);
  m_editor->setGeometry(gutterWidth, 0, std::max(0, editorEnd - gutterWidth), h);
  m_divider->setGeometry(editorEnd, 0, dividerWidth, h);
  m_results->setGeometry(editorEnd + dividerWidth, 0, std::max(0, width() - editorEnd - dividerWidth), h);
}

}  // namespace kiv

#include "moc_workspace_pane.cpp"
