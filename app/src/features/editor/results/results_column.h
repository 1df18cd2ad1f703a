#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/result_lines_change.h"
#include "kiv/app/core/plots/plot3d_preview.h"
#include "kiv/app/core/plots/plot_badge.h"
#include "kiv/app/features/editor/results/error_reveal_tracker.h"
#include "kiv/app/features/editor/results/result_pill_layout.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/editor/results/row_geometry.h"

namespace kiv {

class BadgeHost;
class EditorTextField;
class ResultBadge;
struct BadgeServices;

// The column of result rows beside an editor: one row per grid row, level with its text line and
// scrolled with the editor. Each row shows its line's result pill; only the rows in view are laid
// out and painted. Clicks copy results, a secondary click opens the copy menu.
class ResultsColumn : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kRowSideInset = 12;

  using LineResults = std::shared_ptr<const AnswerLines>;

  explicit ResultsColumn(EditorTextField& editor, QWidget* parent = nullptr);
  ~ResultsColumn() override;

  // `change`: how `lines` stand to the lines shown before, when they are the same record brought
  // up to date in place (or the same lines with only the caret row moved).
  void setResults(LineResults lines, int rowCount, int activeRow, const ResultLinesChange& change = {});
  // The engine scope key of the sheet shown (its page id, or "detached").
  void setScopeId(const QString& scopeId) { m_scopeId = scopeId; }
  // The timers of the error reveal; tests hand in timers they drive.
  void setErrorTimers(ErrorRevealTracker::TimerFactory makeTimer);

  // The row whose evaluation is still working: it shows kBusyMark instead of its last result.
  void setBusyRow(std::optional<int> line);
  const std::optional<int>& busyRow() const { return m_busyRow; }
  static constexpr const char16_t* kBusyMark = u"\u22EF";

  int rowCount() const { return m_rowCount; }
  int activeRow() const { return m_activeRow; }
  const LineResults& lines() const { return m_lines; }
  // The box of row `line` in the column's coordinates, when it is in view.
  std::optional<QRectF> rowBox(int line) const;
  // What row `line` shows now, when it is in view and has a result.
  std::optional<ResultPillLayout> rowLayout(int line) const;
  std::optional<SplitRow> splitRow(int line) const;
  // The plot badge of row `line` inside box, when its record carries a plot or a surface.
  std::optional<PlotBadgeLayout> plotBadgeAt(int line, const QRectF& box) const;

  // The badge (control, activity, dice, coin, stream chip) of row `line`, when it is in view.
  ResultBadge* badge(int line) const;
  // The engine calls of the badges; tests hand in their own.
  void setBadgeServices(BadgeServices services);
  // What a click on a function badge saves through; tests hand in their own.
  void setFunctionSaver(FunctionSaver saver) { m_saveFunction = std::move(saver); }
  // The text of the sheet the results came from.
  QString sheetText() const;

 signals:
  // A control of a row reported a new value: the row's 0-based line, the record's label as
  // received, and the value (a double, bool, option text, star count or "#rrggbb" colour).
  void controlChanged(int line, const QString& label, const QVariant& value);
  // An activity, dice or coin badge of row `line` asks for the line to be rolled again.
  void rerollRequested(int line);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct RowInView {
    int line = 0;
    QRectF box;
    bool operator==(const RowInView&) const = default;
  };

  std::vector<RowInView> rowsInView() const;
  std::optional<RowInView> rowAt(const QPointF& point) const;
  ResultPillLayout layoutOf(const RowInView& row, const SplitRow& split, const ResultPillStyle& style) const;
  ResultPillStyle currentStyle() const;
  void trackErrors();
  void trackErrorsOf(const ResultLinesChange& change, int activeRowBefore);
  void trackErrorOf(size_t line);
  void setHoveredRow(std::optional<int> line);
  void setPointer(std::optional<QPointF> point);
  void syncBadges();
  void showRollHistory(int line);
  void inspectStream(int line);

  QPointer<EditorTextField> m_editor;
  // Repaints the rows whose record differs from the one painted, or the whole column when the
  // rows in view moved since the last paint.
  void repaintChangedRows(const LineResults& before, int activeRowBefore);
  // The same for lines brought up to date in place: the rows `change` names, or every row from
  // the splice down when it moved the lines below.
  void repaintChangedRows(const ResultLinesChange& change, int activeRowBefore);

  LineResults m_lines;
  std::vector<RowInView> m_paintedRows;  // the rows in view at the last paint
  int m_rowCount = 1;
  int m_activeRow = 0;
  QString m_scopeId;
  std::optional<int> m_hoveredRow;
  std::optional<int> m_busyRow;
  std::optional<QPointF> m_pointer;  // over the column
  std::unique_ptr<ErrorRevealTracker> m_errors;
  std::unique_ptr<BadgeHost> m_badges;
  FunctionSaver m_saveFunction = saveFunctionToLibrary;
  // A click that copies a matrix result waits out the double-click time: a double click opens the
  // inspector instead and drops the copy.
  QTimer m_matrixCopyDelay;
  int m_matrixCopyLine = -1;
  QPointF m_matrixCopyPoint;
  Plot3dBadgeOrbit m_orbit;  // turns the 3-D previews while the setting is on
};

}  // namespace kiv
