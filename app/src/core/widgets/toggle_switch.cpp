/*
 * Draws a check box as a switch whose knob slides to each new state. Both state hooks compare
 * isChecked() with m_shownChecked, the end the knob is heading for, and call startSlide() when
 * they differ. The knob's place is not stored but worked out from the slide's start time, its
 * starting point and the clock; the timer merely asks for repaints until the time is up.
 */
#include "kiv/app/core/widgets/toggle_switch.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"

namespace kiv {
namespace {

// Starts fast and settles gently, as a physical switch does.
double toggleEaseOut(double t) {
  // Halfway through the time, t = 0.5 gives 1 - 0.125 = 0.875 of the way.
  const double u = 1 - t;
  return 1 - u * u * u;
}

}  // namespace

ToggleSwitch::ToggleSwitch(QWidget* parent, Clock clock) : QCheckBox(parent), m_clock(std::move(clock)) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_frames.setInterval(16);
  connect(&m_frames, &QTimer::timeout, this, [this] {
    // The update still follows the stop, so the last frame paints the knob at its end.
    if (!isSliding()) m_frames.stop();
    update();
  });
}

QSize ToggleSwitch::sizeHint() const {
  // Room around the track for the focus ring.
  return kTrackSize + QSize(4, 4);
}

QSize ToggleSwitch::minimumSizeHint() const {
  return sizeHint();
}

bool ToggleSwitch::isSliding() const {
  // An invalid start time means that no slide has begun, or that it was skipped while hidden.
  return m_slideStart.isValid() && m_slideStart.msecsTo(m_clock()) < kSlideMs;
}

double ToggleSwitch::knobPosition() const {
  const double target = m_shownChecked ? 1 : 0;
  if (!m_slideStart.isValid()) return target;
  // The clamp holds the knob at an end once the time is over, or if the clock steps back before
  // the start.
  const double t = std::clamp(static_cast<double>(m_slideStart.msecsTo(m_clock())) / kSlideMs, 0.0, 1.0);
  return m_slideFrom + (target - m_slideFrom) * toggleEaseOut(t);
}

// Qt tells of a new state once it is set: the knob still stands where the state shown so far put it.
void ToggleSwitch::checkStateSet() {
  QCheckBox::checkStateSet();
  if (isChecked() != m_shownChecked) startSlide();
}

void ToggleSwitch::nextCheckState() {
  QCheckBox::nextCheckState();
  // Covers clicks and the space key. If checkStateSet() has already taken up the change, the
  // states match and no second slide starts.
  if (isChecked() != m_shownChecked) startSlide();
}

void ToggleSwitch::startSlide() {
  // Must be read before m_shownChecked changes, as that sets the target. A switch turned back at
  // 0.875 slides from there to 0 instead of jumping to an end.
  const double from = knobPosition();
  m_shownChecked = isChecked();
  // A switch nobody sees yet stands at its end at once.
  if (!isVisible()) {
    m_slideStart = QDateTime();
    update();
    return;
  }
  m_slideFrom = std::clamp(from, 0.0, 1.0);
  m_slideStart = m_clock();
  m_frames.start();
  update();
}

QRectF ToggleSwitch::trackRect() const {
  QRectF track(QPointF(0, 0), QSizeF(kTrackSize));
  track.moveCenter(QRectF(rect()).center());
  return track;
}

QRectF ToggleSwitch::knobRect() const {
  const QRectF track = trackRect();
  // With the 34 by 18 track the inset is 2 and the travel 16, so the knob's left edge goes from 2
  // to 18 within the track.
  const double inset = (track.height() - kKnobDiameter) / 2;
  const double travel = track.width() - 2 * inset - kKnobDiameter;
  double position = knobPosition();
  if (layoutDirection() == Qt::RightToLeft) position = 1 - position;
  return {track.left() + inset + travel * position, track.top() + inset, double(kKnobDiameter),
          double(kKnobDiameter)};
}

bool ToggleSwitch::hitButton(const QPoint& pos) const {
  // The whole widget takes clicks, not just the area a check box style would give its mark and
  // text.
  return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  const double on = knobPosition();
  const QColor accentTrack = withAlpha(tokens.syntaxResult(), 77);
  const QColor track = blendColors(tokens.surfaceActive(), accentTrack, on);
  const QColor border = blendColors(tokens.hairlineBorder(), accentTrack, on);
  const QColor knob = blendColors(tokens.textMuted(), tokens.syntaxResult(), on);

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set before any drawing, so track, knob and border all fade together.
  if (!isEnabled()) painter.setOpacity(0.45);
  const QRectF trackBox = trackRect().adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = trackBox.height() / 2;
  painter.setPen(QPen(border, 1));
  painter.setBrush(track);
  painter.drawRoundedRect(trackBox, radius, radius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(knob);
  painter.drawEllipse(knobRect());
  // The ring shows for focus that came from the keyboard, as the toolkit's own controls do.
  if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(tokens.syntaxResult(), 1.5));
    const QRectF ring = trackRect().adjusted(-1.5, -1.5, 1.5, 1.5);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
  }
}

}  // namespace kiv

#include "moc_toggle_switch.cpp"
