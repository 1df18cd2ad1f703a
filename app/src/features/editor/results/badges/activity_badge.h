#pragma once

#include <QTimer>

#include "kiv/app/features/editor/results/badges/badge_kit.h"
#include "kiv/app/features/editor/results/badges/result_badge.h"

namespace kiv {

// The resting angle of a wheel in turns: the middle of the selected sector under the top pointer.
double activityRestingTurns(const ActivitySnapshotDto& snapshot);
// "Draw cards", "Spin the wheel", … and for a clock "Pause" or "Start / resume".
QString activityActionLabel(const ActivitySnapshotDto& snapshot);
QString activityTooltip(const ActivitySnapshotDto& snapshot);
bool isClockActivity(ActivityKind kind);
bool isCollectionActivity(ActivityKind kind);

// An activity line's badge (cards, wheel, 8-ball, bag, shuffle, countdown, stopwatch). A click
// activates it, a right click or the reset glyph resets it; both go to the engine and then reroll
// the line. Non-clock activations animate for 1100 ms; a running clock is refreshed every 250 ms.
class ActivityBadge : public ResultBadge {
  Q_OBJECT

 public:
  using Command = std::function<EngineResult<ActivitySnapshotDto>(const std::string&, ActivityCommand)>;
  static constexpr int kAnimationMs = 1100;
  static constexpr int kPollMs = 250;

  ActivityBadge(Command command, QWidget* parent = nullptr);

  void setRecord(const LineResultDto& line) override;
  double preferredWidth() const override;

  const ActivitySnapshotDto& current() const { return m_current; }
  double animationValue() const { return m_animation.value(); }
  bool isSpinning() const { return m_animation.isRunning(); }
  bool isPolling() const { return m_poll.isActive(); }
  double spinFromTurns() const { return m_spinFrom; }
  double spinToTurns() const { return m_spinTo; }
  // The wheel's angle in radians at the present animation value.
  double wheelAngle() const;
  QString labelText() const;
  QRectF resetRect() const;

  void send(ActivityCommand command);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool isAnimating() const override { return m_animation.isRunning(); }

 private:
  void updatePolling();
  void paintEmblem(QPainter& painter, const QRectF& box, double t) const;

  Command m_command;
  ActivitySnapshotDto m_current;
  bool m_hasRecord = false;
  BadgeAnimation m_animation{kAnimationMs, 1.0};
  QTimer m_poll;
  double m_spinFrom = 0;
  double m_spinTo = 0;
};

// Draws the prize wheel: n sectors of the palette turned by angle, an outline and a top pointer.
void paintActivityWheel(QPainter& painter, const QRectF& box, int items, double angle, const QColor& ink);

}  // namespace kiv
