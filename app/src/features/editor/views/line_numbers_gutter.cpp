/*
 * Paints the column of row numbers beside an editor, asking the editor for row positions, line
 * height and font size at each paint, so it keeps no scroll position of its own. The editor's
 * scroll and metrics signals cause repaints, and setRows supplies the row count and the active
 * row. If the editor has been destroyed, painting ends after the background and border, and wheel
 * events are dropped.
 */
#include "kiv/app/features/editor/views/line_numbers_gutter.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/results/row_geometry.h"
#include "kiv/app/features/editor/views/editor_text_field.h"

namespace kiv {
namespace {

constexpr double kNumberRightInset = 8;

}  // namespace

LineNumbersGutter::LineNumbersGutter(EditorTextField& editor, QWidget* parent)
    : QWidget(parent), m_editor(&editor) {
  // Qt no longer clears the background first, so paintEvent has to fill the whole rectangle, even
  // when no numbers show.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&editor, &EditorTextField::scrolled, this, qOverload<>(&QWidget::update));
  connect(&editor, &EditorTextField::metricsChanged, this, qOverload<>(&QWidget::update));
}

void LineNumbersGutter::setRows(int rowCount, int activeRow, bool showNumbers) {
  if (rowCount == m_rowCount && activeRow == m_activeRow && showNumbers == m_showNumbers) return;
  m_rowCount = rowCount;
  m_activeRow = activeRow;
  m_showNumbers = showNumbers;
  update();
}

void LineNumbersGutter::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.fillRect(rect(), tokens.bgSecondary());
  painter.setPen(tokens.hairlineBorder());
  painter.drawLine(QPointF(width() - 0.5, 0), QPointF(width() - 0.5, height()));
  if (!m_editor || !m_showNumbers) return;

  const double lineHeight = m_editor->lineHeight();
  const double fontSize = m_editor->fontSize();
  TextStyle numberStyle = tokens.editorCode(fontSize * 0.85);
  const QFont normal = numberStyle.font();
  numberStyle.weight = 600;
  const QFont bold = numberStyle.font();
  const QColor activeBand = ThemeController::instance().currentTheme().activeLine;

  for (const RowSlot& row : m_editor->visibleRows(m_rowCount, height())) {
    // One pixel narrower than the widget, so the active row's band leaves the border line visible.
    const QRectF box(0, row.top, width() - 1, lineHeight);
    const bool active = row.line == m_activeRow;
    if (active) painter.fillRect(box, activeBand);
    painter.setFont(active ? bold : normal);
    painter.setPen(active ? tokens.textPrimary() : tokens.textMuted());
    // Rows count from zero, so row 0 shows as 1; the inset keeps the digits off the border.
    painter.drawText(box.adjusted(0, 0, -kNumberRightInset, 0), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(row.line + 1));
  }
}

void LineNumbersGutter::wheelEvent(QWheelEvent* event) {
  // The pane scrolls as one piece: the editor's scroller takes the wheel.
  if (m_editor) QApplication::sendEvent(m_editor->viewport(), event);
}

}  // namespace kiv

#include "moc_line_numbers_gutter.cpp"
