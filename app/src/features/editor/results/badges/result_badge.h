#pragma once

#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/api/engine_error.h"
#include "kiv/app/features/editor/results/split_row.h"

namespace kiv {

// What the badges of one results column reach outside themselves. The column fills it; tests
// hand in their own.
struct BadgeServices {
  // The engine's activity command; answers the new snapshot or the engine's text.
  std::function<EngineResult<ActivitySnapshotDto>(const std::string& id, ActivityCommand command)>
      activityCommand;
  // The roll history of a line (0-based) of a scope.
  std::function<EngineResult<RollHistoryDto>(const QString& scopeId, int line)> rollHistory;
  // Elements [offset, offset + count) of the stream of a line (0-based) of a whole sheet text.
  std::function<EngineResult<std::vector<std::string>>(const QString& sheet, int line, uint64_t offset,
                                                       uint64_t count)>
      streamSlice;

  // The engine client of the running application.
  static BadgeServices forApplication();
};

// What a badge reports; the column binds each to the row's present line and record.
struct BadgeCallbacks {
  std::function<void(const QVariant&)> changed;  // a control's new value
  std::function<void()> reroll;                  // activities, dice and coins
  std::function<void()> showHistory;             // dice
  std::function<void()> inspect;                 // the stream chip
};

// A view of one result row drawn by a widget of its own over the results column: the controls,
// activities, dice, coins and the stream chip. It is exactly one row high, sits at the row's
// right end, and keeps its own state between evaluations (each kind says which).
class ResultBadge : public QWidget {
  Q_OBJECT

 public:
  explicit ResultBadge(QWidget* parent = nullptr);

  void setMetrics(double rowHeight, double fontSize);
  double rowHeight() const { return m_rowHeight; }
  double fontSize() const { return m_fontSize; }
  void setCallbacks(BadgeCallbacks callbacks) { m_callbacks = std::move(callbacks); }
  bool isHovered() const { return m_hovered; }

  // The line's new record (of this badge's kind) after an evaluation.
  virtual void setRecord(const LineResultDto& line) = 0;
  // The width the badge wants in a row of the column.
  virtual double preferredWidth() const = 0;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  virtual void onHoverChanged() {}
  // While it is true the badge repaints itself every frame.
  virtual bool isAnimating() const { return false; }
  void keepAnimating();
  const BadgeCallbacks& callbacks() const { return m_callbacks; }
  void report(const QVariant& value) const {
    if (m_callbacks.changed) m_callbacks.changed(value);
  }
  void reroll() const {
    if (m_callbacks.reroll) m_callbacks.reroll();
  }

 private:
  double m_rowHeight = 24;
  double m_fontSize = 14.5;
  bool m_hovered = false;
  BadgeCallbacks m_callbacks;
  QTimer m_frames;
};

// True for the views drawn by a ResultBadge.
bool isBadgeView(ResultView view);
// A new badge of a kind (isBadgeView), with no record yet.
std::unique_ptr<ResultBadge> makeResultBadge(ResultView view, const BadgeServices& services, QWidget* parent);

}  // namespace kiv
