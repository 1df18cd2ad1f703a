#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "api/bridge_records.h"
#include "features/editor/views/row_geometry.h"

namespace kiv {

class EditorTextField;

// What one row of the results column shows: the line's record (none when the text has more
// lines than the last result) and where it stands.
struct ResultRowContext {
  int line = 0;  // 0-based
  const LineResultDto* result = nullptr;
  double rowHeight = 0;
  double fontSize = 0;
  bool isActive = false;
};

// The column of result rows beside an editor: one row per grid row, level with its text line and
// scrolled with the editor. Only the rows in view are painted; each row's content is drawn by the
// row view handed in.
class ResultsColumn : public QWidget {
  Q_OBJECT

 public:
  static constexpr double rowSideInset = 12;

  using LineResults = std::shared_ptr<const std::vector<LineResultDto>>;
  // Draws a row's content inside its box (already inset and H high).
  using RowPainter = std::function<void(QPainter&, const QRectF& box, const ResultRowContext&)>;
  // A click on a row's box at a point inside it; the column repaints afterwards.
  using RowClick = std::function<void(const QRectF& box, QPointF at, Qt::MouseButton, const ResultRowContext&)>;

  explicit ResultsColumn(EditorTextField& editor, QWidget* parent = nullptr);

  void setResults(LineResults lines, int rowCount, int activeRow);
  void setRowPainter(RowPainter painter) { m_painter = std::move(painter); }
  void setRowClick(RowClick click) { m_click = std::move(click); }

  int rowCount() const { return m_rowCount; }
  int activeRow() const { return m_activeRow; }
  const LineResults& lines() const { return m_lines; }
  // The box of row `line` in the column's coordinates, when it is in view.
  std::optional<QRectF> rowBox(int line) const;
  ResultRowContext contextOf(int line) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  std::vector<RowSlot> rowsInView() const;
  QRectF boxOf(const RowSlot& row) const;

  QPointer<EditorTextField> m_editor;
  LineResults m_lines;
  int m_rowCount = 1;
  int m_activeRow = 0;
  RowPainter m_painter;
  RowClick m_click;
};

}  // namespace kiv
