#pragma once

#include <QCheckBox>
#include <QDateTime>
#include <QTimer>

#include "kiv/app/core/services/clock.h"

namespace kiv {

// An on/off switch painted as a rounded track with a round knob that slides between its ends.
// It is a check box underneath: it toggles on a click anywhere on it and on the space key, takes
// keyboard focus, and reports itself as a check box to assistive tools (give it an accessible
// name, as it shows no text). On: knob in the accent, track in the accent at 30 %; off: a muted
// knob on the active surface with a hairline border.
class ToggleSwitch : public QCheckBox {
  Q_OBJECT

 public:
  static constexpr int kSlideMs = 150;
  static constexpr QSize kTrackSize{34, 18};
  static constexpr int kKnobDiameter = 14;

  // The clock times the slide of the knob; tests pass one they can step.
  explicit ToggleSwitch(QWidget* parent = nullptr, Clock clock = systemClock());

  // Where the knob stands now: 0 at the off end, 1 at the on end, in between while it slides.
  double knobPosition() const;
  bool isSliding() const;
  // The knob's circle in widget coordinates at the current position.
  QRectF knobRect() const;
  QRectF trackRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void checkStateSet() override;
  void nextCheckState() override;
  bool hitButton(const QPoint& pos) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void startSlide();

  Clock m_clock;
  QDateTime m_slideStart;
  double m_slideFrom = 0;
  bool m_shownChecked = false;
  QTimer m_frames;
};

}  // namespace kiv
