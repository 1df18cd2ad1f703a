/*
 * Paints result rows level with an editor's text lines and hands clicks on them to a callback.
 * Painting, clicking and box lookup take their rows from the same query on the editor's line
 * height, scroll offset and visual line counts, so a click lands on the row that was drawn. Row
 * positions are worked out anew each time; editor scrolls and metric changes merely schedule a
 * repaint.
 */
#include "features/editor/views/results_column.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "core/theme/app_tokens.h"
#include "core/theme/theme_controller.h"
#include "features/editor/views/editor_text_field.h"
#include "features/editor/views/row_geometry.h"

namespace kiv {

ResultsColumn::ResultsColumn(EditorTextField& editor, QWidget* parent) : QWidget(parent), m_editor(&editor) {
  // Qt no longer clears the background, so paintEvent must fill the whole rectangle itself, even
  // when the editor is gone.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  connect(&editor, &EditorTextField::scrolled, this, qOverload<>(&QWidget::update));
  connect(&editor, &EditorTextField::metricsChanged, this, qOverload<>(&QWidget::update));
}

void ResultsColumn::setResults(LineResults lines, int rowCount, int activeRow) {
  m_lines = std::move(lines);
  m_rowCount = rowCount;
  m_activeRow = activeRow;
  update();
}

ResultRowContext ResultsColumn::contextOf(int line) const {
  ResultRowContext context;
  context.line = line;
  // Points into the shared list, so it is valid only while that list lives; a line past its end
  // keeps a null result.
  if (m_lines && line >= 0 && line < static_cast<int>(m_lines->size())) context.result = &(*m_lines)[line];
  if (m_editor) {
    context.rowHeight = m_editor->lineHeight();
    context.fontSize = m_editor->fontSize();
  }
  context.isActive = line == m_activeRow;
  return context;
}

std::vector<RowSlot> ResultsColumn::rowsInView() const {
  if (!m_editor) return {};
  return visibleRows(RowGrid{m_editor->lineHeight()}, m_rowCount, m_editor->scrollOffset(), height(),
                     m_editor->visualLineCounts());
}

QRectF ResultsColumn::boxOf(const RowSlot& row) const {
  // Reads m_editor unchecked: callers pass slots from rowsInView, which is empty without an
  // editor. A column 200 wide gives a box 176 wide.
  return QRectF(rowSideInset, row.top, std::max(0.0, width() - 2 * rowSideInset), m_editor->lineHeight());
}

std::optional<QRectF> ResultsColumn::rowBox(int line) const {
  for (const RowSlot& row : rowsInView()) {
    if (row.line == line) return boxOf(row);
  }
  return std::nullopt;
}

void ResultsColumn::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.fillRect(rect(), tokens.bgSecondary());
  if (!m_editor) return;

  const QColor activeBand = ThemeController::instance().currentTheme().activeLine;
  for (const RowSlot& row : rowsInView()) {
    const QRectF box = boxOf(row);
    const ResultRowContext context = contextOf(row.line);
    if (context.isActive) painter.fillRect(box, activeBand);
    if (context.result && m_painter) {
      // Keeps one row's pen, clip or transform from leaking into the next.
      painter.save();
      m_painter(painter, box, context);
      painter.restore();
    }
  }
}

void ResultsColumn::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_editor || !m_click) return;
  const QPointF at = event->position();
  for (const RowSlot& row : rowsInView()) {
    const QRectF box = boxOf(row);
    if (!box.contains(at)) continue;
    const ResultRowContext context = contextOf(row.line);
    // A row without a result makes no callback, yet still ends the search.
    if (context.result) m_click(box, at, event->button(), context);
    update();
    return;
  }
}

void ResultsColumn::wheelEvent(QWheelEvent* event) {
  // The pane scrolls as one piece: the editor's scroller takes the wheel.
  if (m_editor) QApplication::sendEvent(m_editor->viewport(), event);
}

}  // namespace kiv
