/*
 * Paints the results next to an editor, one pill or plot badge for each row the editor shows, and
 * handles the pointer over them. setResults takes in the records, updates the error tracker, syncs
 * the badge host and then repaints as little as it can. Painting, hovering, tooltips and presses
 * all go through rowsInView, splitRow and layoutOf again, so they agree on the geometry without a
 * stored layout. The visible rows, line height and font size come from the editor, whose scroll
 * and metrics signals trigger a repaint and a badge sync.
 */
#include "kiv/app/features/editor/results/results_column.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "kiv/app/core/plots/plot_badge.h"
#include "kiv/app/core/services/feature_windows.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/features/editor/results/badges/badge_host.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "kiv/app/features/editor/results/result_pill_painter.h"
#include "kiv/app/features/editor/results/result_view_choice.h"
#include "kiv/app/features/editor/views/editor_text_field.h"

namespace kiv {

namespace {

// Gives null without results or for a line outside them. The pointer leads into the record list,
// so use it at once and do not keep it across setResults.
const LineResultDto* resultsColumnRecord(const ResultsColumn::LineResults& lines, int line) {
  if (!lines || line < 0 || line >= static_cast<int>(lines->size())) return nullptr;
  return &(*lines)[static_cast<size_t>(line)];
}

}  // namespace

ResultsColumn::ResultsColumn(EditorTextField& editor, QWidget* parent) : QWidget(parent), m_editor(&editor) {
  // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, move events would arrive only while a button is held, and hovering would not
  // work.
  setMouseTracking(true);
  connect(&editor, &EditorTextField::scrolled, this, qOverload<>(&QWidget::update));
  connect(&editor, &EditorTextField::metricsChanged, this, qOverload<>(&QWidget::update));
  // Creates m_errors, which layoutOf and the tracking methods consult.
  setErrorTimers(makeQtSingleShotTimer);
  m_matrixCopyDelay.setSingleShot(true);
  // Carries out the copy that mousePressEvent put off. If the line has left the view, nothing is
  // copied.
  connect(&m_matrixCopyDelay, &QTimer::timeout, this, [this] {
    // The row is looked up again: the results may have changed meanwhile.
    for (const RowInView& row : rowsInView()) {
      if (row.line != m_matrixCopyLine) continue;
      if (const std::optional<SplitRow> split = splitRow(row.line)) {
        // The point is the one stored at the press. If the rows have scrolled since and it no
        // longer lies on this row's pill, the hit test finds nothing and the press has no effect.
        pressResultPill(this, layoutOf(row, *split, currentStyle()), *split, m_matrixCopyPoint,
                        PillPress::primary, {}, m_saveFunction);
      }
    }
  });
  m_badges = std::make_unique<BadgeHost>(
      *this, BadgeHost::Sinks{
                 [this](int line, const QVariant& value) {
                   // The results may have become shorter since the badge was made; a change for a
                   // line past the end is dropped.
                   if (!m_lines || line >= static_cast<int>(m_lines->size())) return;
                   emit controlChanged(line, controlLabelOf((*m_lines)[static_cast<size_t>(line)]), value);
                 },
                 [this](int line) { emit rerollRequested(line); },
                 [this](int line) { showRollHistory(line); }, [this](int line) { inspectStream(line); }});
  m_badges->setServices(BadgeServices::forApplication());
  connect(&editor, &EditorTextField::scrolled, this, &ResultsColumn::syncBadges);
  connect(&editor, &EditorTextField::metricsChanged, this, &ResultsColumn::syncBadges);
  // The orbit follows the preference. It is synced once by hand because the changed signal reports
  // later changes only.
  const auto syncOrbit = [this] {
    m_orbit.setRunning(SettingsController::instance().preferences().orbit3dSidePanel);
  };
  syncOrbit();
  connect(&SettingsController::instance(), &SettingsController::changed, this, syncOrbit);
  // One update repaints the whole column, so the loop stops at the first visible 3D plot. With
  // none in view a tick repaints nothing.
  connect(&m_orbit, &Plot3dBadgeOrbit::ticked, this, [this] {
    for (const RowInView& row : rowsInView()) {
      const LineResultDto* record = resultsColumnRecord(m_lines, row.line);
      if (record && record->plot3d()) return update();
    }
  });
}

void ResultsColumn::setBadgeServices(BadgeServices services) {
  m_badges->setServices(std::move(services));
}

ResultBadge* ResultsColumn::badge(int line) const {
  return m_badges->badge(line);
}

// Joins the raw text of all lines with newlines; without results it is empty.
QString ResultsColumn::sheetText() const {
  QStringList lines;
  if (m_lines) {
    for (const LineResultDto& line : *m_lines) lines << qtText(line.raw);
  }
  return lines.join(u'\n');
}

// Hands the badge host the visible rows that carry an attachment, with their boxes. It has to run
// whenever those boxes can change: on scrolling, new metrics, resizing and new results.
void ResultsColumn::syncBadges() {
  if (!m_badges || !m_editor) return;
  std::vector<BadgeHost::Row> rows;
  for (const RowInView& row : rowsInView()) {
    const std::optional<SplitRow> split = splitRow(row.line);
    if (split && split->attachment) rows.push_back({row.line, row.box, *split->attachment});
  }
  m_badges->sync(
      rows,
      [this](int line) -> const LineResultDto* {
        if (!m_lines || line < 0 || line >= static_cast<int>(m_lines->size())) return nullptr;
        return &(*m_lines)[static_cast<size_t>(line)];
      },
      m_editor->lineHeight(), m_editor->fontSize());
}

void ResultsColumn::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  syncBadges();
}

// Does nothing when no history service is set or when the fetch fails.
void ResultsColumn::showRollHistory(int line) {
  const auto& fetch = m_badges->services().rollHistory;
  if (!fetch) return;
  EngineResult<RollHistoryDto> history = fetch(m_scopeId, line);
  if (history) showRollHistoryDialog(this, history.value());
}

void ResultsColumn::inspectStream(int line) {
  if (!m_lines || line < 0 || line >= static_cast<int>(m_lines->size())) return;
  const LineResultDto& record = (*m_lines)[static_cast<size_t>(line)];
  // The line number comes from a badge, so the record is checked again for still holding a stream.
  if (!record.stream()) return;
  StreamInspectorDialog::show(this, line, sheetText(), *record.stream(), m_badges->services().streamSlice);
}

ResultsColumn::~ResultsColumn() = default;

void ResultsColumn::setErrorTimers(ErrorRevealTracker::TimerFactory makeTimer) {
  // A new tracker knows no rows, so trackErrors feeds it every line at once. Its callback repaints
  // the column when the tracker reports a row.
  m_errors = std::make_unique<ErrorRevealTracker>([this](size_t) { update(); }, std::move(makeTimer));
  trackErrors();
}

// Takes over a record list with its row count and caret row. When the caller has altered the
// shared list in place, change says which lines differ; otherwise the old and new lists are
// compared.
void ResultsColumn::setResults(LineResults lines, int rowCount, int activeRow,
                               const ResultLinesChange& change) {
  // Decided before the exchange below, which moves lines away and replaces m_lines. Equality here
  // means the very same list, not equal contents.
  const bool inPlace = !change.whole && lines && lines == m_lines;
  // The old list stays alive in before, so its records can still be compared after the swap.
  LineResults before = std::exchange(m_lines, std::move(lines));
  const int activeRowBefore = std::exchange(m_activeRow, activeRow);
  m_rowCount = rowCount;
  if (inPlace) {
    trackErrorsOf(change, activeRowBefore);
  } else {
    trackErrors();
  }
  syncBadges();
  if (inPlace) {
    repaintChangedRows(change, activeRowBefore);
  } else {
    repaintChangedRows(before, activeRowBefore);
  }
}

// Typing changes the records of a few rows: only those are painted again. Rows out of view are
// painted when they scroll in.
void ResultsColumn::repaintChangedRows(const LineResults& before, int activeRowBefore) {
  const std::vector<RowInView> rows = rowsInView();
  // m_paintedRows is what the last paint showed. If rows have moved since, or the caret band has
  // to change place, repainting single rows would leave stale ones behind.
  if (!before || !m_lines || rows != m_paintedRows || activeRowBefore != m_activeRow) {
    update();
    return;
  }
  // The same record with any line changed: it was brought up to date in place by an answer whose
  // lines could not be told apart, so nothing is left to compare against.
  if (before == m_lines) {
    update();
    return;
  }
  for (const RowInView& row : rows) {
    const LineResultDto* old = resultsColumnRecord(before, row.line);
    const LineResultDto* now = resultsColumnRecord(m_lines, row.line);
    // A record missing on either side counts as a change, so the row is painted again.
    if (old && now && *old == *now) continue;
    // The box is rounded outwards to whole pixels and widened by one above and below, to take in
    // edges drawn just outside it. A box from 10.4 to 30.4 becomes 10 to 31, then 9 to 32.
    update(QRectF(0, row.box.top(), width(), row.box.height()).toAlignedRect().adjusted(0, -1, 0, 1));
  }
}

void ResultsColumn::repaintChangedRows(const ResultLinesChange& change, int activeRowBefore) {
  const std::vector<RowInView> rows = rowsInView();
  if (rows != m_paintedRows || activeRowBefore != m_activeRow) {
    update();
    return;
  }
  for (const RowInView& row : rows) {
    const auto line = static_cast<size_t>(row.line);
    const bool moved = change.shifts() && line >= change.spliceAt;
    // The binary search needs change.changed in ascending order.
    if (!moved && !std::binary_search(change.changed.begin(), change.changed.end(), line)) continue;
    update(QRectF(0, row.box.top(), width(), row.box.height()).toAlignedRect().adjusted(0, -1, 0, 1));
  }
}

// Builds the row that the views are chosen from. It is empty for a line without a record, which
// happens when the row count and the record list differ.
std::optional<SplitRow> ResultsColumn::splitRow(int line) const {
  if (!m_lines || !m_editor || line < 0 || line >= static_cast<int>(m_lines->size())) return std::nullopt;
  return splitRowFor((*m_lines)[static_cast<size_t>(line)], static_cast<size_t>(line), m_editor->lineHeight(),
                     m_editor->fontSize(), line == m_activeRow, m_scopeId);
}

// Every row's error state follows each new result and caret move, shown or not.
void ResultsColumn::trackErrors() {
  if (!m_errors) return;
  const size_t count = m_lines ? m_lines->size() : 0;
  // Drops the state of lines past the new end before the rest are updated.
  m_errors->truncate(count);
  for (size_t i = 0; i < count; ++i) trackErrorOf(i);
}

// Lines brought up to date in place: the rows that did not change, and did not gain or lose the
// caret, would tell the tracker what it knows already.
void ResultsColumn::trackErrorsOf(const ResultLinesChange& change, int activeRowBefore) {
  if (!m_errors) return;
  const size_t count = m_lines ? m_lines->size() : 0;
  // The splice comes first: the indices used below are line numbers after the change, so the
  // tracker's states must have moved to their new places by then.
  if (change.shifts()) m_errors->splice(change.spliceAt, change.removed, change.inserted);
  m_errors->truncate(count);
  for (size_t i : change.changed) {
    if (i < count) trackErrorOf(i);
  }
  size_t caretBefore = 0;
  // The line the caret left may have moved as well; movedPlace supplies its new number. It is
  // tracked again because an error there is no longer held back for the caret.
  if (activeRowBefore >= 0 && change.movedPlace(static_cast<size_t>(activeRowBefore), caretBefore) &&
      caretBefore < count)
    trackErrorOf(caretBefore);
  // The caret's line may have gained the caret without any change to its record, so it would not
  // be in change.changed.
  if (m_activeRow >= 0 && static_cast<size_t>(m_activeRow) < count)
    trackErrorOf(static_cast<size_t>(m_activeRow));
}

// Needs an index within m_lines, which its callers check.
void ResultsColumn::trackErrorOf(size_t i) {
  const LineResultDto& line = (*m_lines)[i];
  const bool active = static_cast<int>(i) == m_activeRow;
  // Only error rows and the caret row need the whole row; the rest just tell the tracker.
  if (!line.is_error && !active) {
    m_errors->updateQuiet(i);
    return;
  }
  if (std::optional<SplitRow> row = splitRow(static_cast<int>(i))) m_errors->update(i, *row);
}

// Lists the rows the editor shows now, in this widget's coordinates and set in at both sides.
// m_rowCount is kept apart from the record list, so a row found here may have no record.
std::vector<ResultsColumn::RowInView> ResultsColumn::rowsInView() const {
  std::vector<RowInView> rows;
  if (!m_editor) return rows;
  const double height = m_editor->lineHeight();
  const double boxWidth = std::max(0.0, width() - 2 * kRowSideInset);
  for (const RowSlot& slot : m_editor->visibleRows(m_rowCount, this->height())) {
    rows.push_back({slot.line, QRectF(kRowSideInset, slot.top, boxWidth, height)});
  }
  return rows;
}

// The strips at the sides lie outside each box, so a point there belongs to no row.
std::optional<ResultsColumn::RowInView> ResultsColumn::rowAt(const QPointF& point) const {
  for (const RowInView& row : rowsInView()) {
    if (row.box.contains(point)) return row;
  }
  return std::nullopt;
}

std::optional<QRectF> ResultsColumn::rowBox(int line) const {
  for (const RowInView& row : rowsInView()) {
    if (row.line == line) return row.box;
  }
  return std::nullopt;
}

ResultPillStyle ResultsColumn::currentStyle() const {
  // Without an editor the size falls back to 14.5, the default of ResultPillStyle.
  return resultPillStyle(AppTokens::current(), AppTypography::current(),
                         m_editor ? m_editor->fontSize() : 14.5);
}

ResultPillLayout ResultsColumn::layoutOf(const RowInView& row, const SplitRow& split,
                                         const ResultPillStyle& style) const {
  const bool showError = m_errors && m_errors->showError(static_cast<size_t>(row.line));
  // Hover is all or nothing here; the layout could also take values in between.
  const double hover = m_hoveredRow == row.line ? 1.0 : 0.0;
  return layoutResultPill(split, showError, row.box, hover, style);
}

// Empty for a line that is out of view as well as for one without a record.
std::optional<ResultPillLayout> ResultsColumn::rowLayout(int line) const {
  const std::optional<QRectF> box = rowBox(line);
  const std::optional<SplitRow> split = splitRow(line);
  if (!box || !split) return std::nullopt;
  return layoutOf(RowInView{line, *box}, *split, currentStyle());
}

void ResultsColumn::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.fillRect(rect(), tokens.bgSecondary());
  if (!m_editor) return;

  const QColor activeBand = ThemeController::instance().currentTheme().activeLine;
  const ResultPillStyle style = currentStyle();
  // Remembered so that repaintChangedRows can tell whether the rows still lie where they were last
  // painted.
  m_paintedRows = rowsInView();
  for (const RowInView& row : m_paintedRows) {
    // Painted before the pill, so the caret's band lies beneath it.
    if (row.line == m_activeRow) painter.fillRect(row.box, activeBand);
    // While a row is busy the mark stands in for its result, so neither pill nor plot is drawn.
    if (row.line == m_busyRow) {
      painter.setPen(tokens.textMuted());
      painter.drawText(row.box.adjusted(kRowSideInset, 0, -kRowSideInset, 0),
                       Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf16(kBusyMark));
      continue;
    }
    const std::optional<SplitRow> split = splitRow(row.line);
    if (!split) continue;
    // A plot takes precedence: when the line has a plot badge, no pill is painted for it.
    if (const std::optional<PlotBadgeLayout> badge = plotBadgeAt(row.line, row.box)) {
      paintPlotBadge(painter, *badge, devicePixelRatioF());
      continue;
    }
    painter.save();
    paintResultPill(painter, layoutOf(row, *split, style), devicePixelRatioF());
    painter.restore();
  }
}

// An unchanged value returns early, which spares a repaint of the whole column.
void ResultsColumn::setBusyRow(std::optional<int> line) {
  if (line == m_busyRow) return;
  m_busyRow = line;
  update();
}

void ResultsColumn::setHoveredRow(std::optional<int> line) {
  if (line == m_hoveredRow) return;
  m_hoveredRow = line;
  update();
}

void ResultsColumn::mouseMoveEvent(QMouseEvent* event) {
  // The pointer is stored first, because plotBadgeAt reads it to choose between the resting and
  // the hovered badge.
  setPointer(event->position());
  const std::optional<RowInView> row = rowAt(event->position());
  std::optional<SplitRow> split = row ? splitRow(row->line) : std::nullopt;
  bool clickable = false;
  if (row && split) {
    const ResultPillLayout layout = layoutOf(*row, *split, currentStyle());
    // The hand cursor shows over the pill's box only, although the row counts as hovered along its
    // whole width.
    clickable = layout.clickCursor && layout.box.contains(event->position());
    if (const std::optional<PlotBadgeLayout> badge = plotBadgeAt(row->line, row->box))
      clickable = badge->box.contains(event->position());
  }
  setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // A row without a record is not treated as hovered.
  setHoveredRow(row && split ? std::optional<int>(row->line) : std::nullopt);
}

void ResultsColumn::leaveEvent(QEvent* /*event*/) {
  // Clearing the pointer returns a hovered plot badge to its resting look.
  setPointer(std::nullopt);
  setHoveredRow(std::nullopt);
}

namespace {

std::optional<PillPress> pressOf(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return PillPress::primary;
  if (button == Qt::RightButton) return PillPress::secondary;
  // Other buttons give no press, and mousePressEvent then ignores them.
  return std::nullopt;
}

}  // namespace

void ResultsColumn::mousePressEvent(QMouseEvent* event) {
  const std::optional<PillPress> press = pressOf(event->button());
  const std::optional<RowInView> row = rowAt(event->position());
  if (!press || !row) return;
  // On a row with a plot badge the press ends here, even beside the badge or with the right
  // button, so it never reaches the pill code.
  if (const std::optional<PlotBadgeLayout> badge = plotBadgeAt(row->line, row->box)) {
    if (*press == PillPress::primary && badge->box.contains(event->position()))
      openPlotOfLine(this, (*m_lines)[static_cast<size_t>(row->line)]);
    return;
  }
  if (const std::optional<SplitRow> split = splitRow(row->line)) {
    const ResultPillLayout layout = layoutOf(*row, *split, currentStyle());
    // A single click on a matrix copies and a double click inspects, so the copy waits for the
    // double-click interval to pass. The grid icon gives inspectMatrix instead and acts at once.
    if (*press == PillPress::primary && isMatrixResult(split->result) &&
        hitTestResultPill(layout, event->position()) == PillHit::copyResult) {
      m_matrixCopyLine = row->line;
      m_matrixCopyPoint = event->position();
      m_matrixCopyDelay.start(QApplication::doubleClickInterval());
      return;
    }
    pressResultPill(this, layout, *split, event->position(), *press, event->globalPosition().toPoint(),
                    m_saveFunction);
  }
}

void ResultsColumn::mouseDoubleClickEvent(QMouseEvent* event) {
  const std::optional<RowInView> row = rowAt(event->position());
  if (event->button() != Qt::LeftButton || !row) return;
  // Cancels the copy started by the first click, so a double click opens the inspector without
  // touching the clipboard.
  m_matrixCopyDelay.stop();
  if (const std::optional<SplitRow> split = splitRow(row->line)) {
    // No function saver is passed, because saving answers to a primary press only.
    pressResultPill(this, layoutOf(*row, *split, currentStyle()), *split, event->position(),
                    PillPress::doubleClick, event->globalPosition().toPoint());
  }
}

bool ResultsColumn::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<RowInView> row = rowAt(help->pos());
    const std::optional<SplitRow> split = row ? splitRow(row->line) : std::nullopt;
    QString tip =
        split ? resultPillTooltipAt(layoutOf(*row, *split, currentStyle()), help->pos()) : QString();
    // A plot badge's tooltip replaces the pill's, and beside the badge there is none.
    if (const std::optional<PlotBadgeLayout> badge = row ? plotBadgeAt(row->line, row->box) : std::nullopt)
      tip = badge->box.contains(help->pos()) ? badge->tooltip : QString();
    if (tip.isEmpty()) {
      QToolTip::hideText();
      // Even an ignored tooltip event returns true, which keeps it from the base class.
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
  }
  return QWidget::event(event);
}

// Lays out the plot badge of a line, or gives nothing if the line has no record or no plot. The
// yaw comes from the shared orbit, so visible 3D plots turn together.
std::optional<PlotBadgeLayout> ResultsColumn::plotBadgeAt(int line, const QRectF& box) const {
  const LineResultDto* record = resultsColumnRecord(m_lines, line);
  if (!record || !m_editor) return std::nullopt;
  // The badge's hover state depends on where it lies, so lay it out once to find out.
  const auto layout = [&](bool hovered) {
    return plotBadgeForLine(*record, box, m_editor->lineHeight(), m_editor->fontSize(), hovered,
                            m_orbit.yaw());
  };
  std::optional<PlotBadgeLayout> resting = layout(false);
  // The resting box alone decides whether the badge is hovered, so a different box in the hovered
  // look could not make it flicker at the edge.
  if (!resting || !m_pointer || !resting->box.contains(*m_pointer)) return resting;
  return layout(true);
}

void ResultsColumn::setPointer(std::optional<QPointF> point) {
  // Only a change of the hovered badge repaints.
  const auto hoveredBadge = [this]() -> std::optional<int> {
    if (!m_pointer) return std::nullopt;
    const std::optional<RowInView> row = rowAt(*m_pointer);
    if (!row) return std::nullopt;
    const std::optional<PlotBadgeLayout> badge = plotBadgeAt(row->line, row->box);
    if (!badge || !badge->box.contains(*m_pointer)) return std::nullopt;
    return row->line;
  };
  // Has to be taken before m_pointer changes, since the lambda reads the stored pointer. Moving
  // within one badge gives the same line twice and repaints nothing.
  const std::optional<int> before = hoveredBadge();
  m_pointer = point;
  if (hoveredBadge() != before) update();
}

void ResultsColumn::wheelEvent(QWheelEvent* event) {
  // The pane scrolls as one piece: the editor's scroller takes the wheel.
  if (m_editor) QApplication::sendEvent(m_editor->viewport(), event);
}

}  // namespace kiv

#include "moc_results_column.cpp"
