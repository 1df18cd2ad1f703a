/*
 * Implements the slider and stepper controls, which share one range rule and one way of holding a
 * value. Each keeps a local number beside the last record, so user input shows at once and is
 * passed to the changed callback without waiting for an evaluation. Mouse and wheel input computes
 * a new number, drops it if nothing changed, and otherwise stores it, repaints and reports it.
 * Painting and hit testing both derive their geometry from the same rect methods, so what is drawn
 * and what reacts stay aligned.
 */
#include "kiv/app/features/editor/results/badges/slider_badges.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/features/editor/results/badges/badge_kit.h"

namespace kiv {
namespace {

constexpr double kSliderInner = 4;
constexpr double kSliderGap = 4;
constexpr double kMinSliderWidth = 160;
constexpr double kMaxSliderWidth = 220;
constexpr double kTrackHeight = 2.5;
constexpr double kThumbRadius = 4.5;
constexpr int kMaxDivisions = 500;

// std::clamp needs low <= high, so callers pass a range from controlRange() rather than the
// record's raw limits.
double clampTo(double value, const ControlRange& range) {
  return std::clamp(value, range.low, range.high);
}

// The wheel's direction: up adds, anything else (down, or sideways only) subtracts.
bool wheelUp(const QWheelEvent* event) {
  return event->angleDelta().y() > 0 || event->pixelDelta().y() > 0;
}

}  // namespace

// Reversed limits are swapped and the upper one widened by 1: (10, 0) gives 0..11. Equal limits
// (5, 5) give 5..6, which keeps the span from being zero where it is used as a divisor.
ControlRange controlRange(double minimum, double maximum) {
  const double low = minimum < maximum ? minimum : maximum;
  const double high = maximum > minimum ? maximum : minimum + 1;
  return {low, high};
}

std::optional<int> sliderDivisions(const ControlRange& range, double step) {
  // Written as a negation so that a NaN step is refused along with zero and negative ones.
  if (!(step > 0)) return std::nullopt;
  // The division count is whole, so the real spacing may differ from the step: 0..10 with step 3
  // gives 3 divisions, about 3.33 apart.
  const double divisions = std::round((range.high - range.low) / step);  // halves away from zero
  // The bounds are checked on the double, before the cast, because converting an out-of-range
  // double or NaN to int is undefined. A 0..1 range with step 0.001 would need 1000 divisions and
  // so stays continuous.
  if (!(divisions >= 1 && divisions <= kMaxDivisions)) return std::nullopt;
  return static_cast<int>(divisions);
}

// ---- Slider -----------------------------------------------------------------------------------

void SliderBadge::setRecord(const LineResultDto& line) {
  if (!line.slider()) return;
  // The local number gives way only when the record's value differs from the previous record's, so
  // this comparison must come before m_data is replaced. If the record said 5 and the user dragged
  // to 7, another record with 5 leaves 7 in place, while one with 6 takes over.
  if (!m_hasRecord || line.slider()->value != m_data.value) m_current = line.slider()->value;
  m_data = *line.slider();
  m_hasRecord = true;
  update();
}

QString SliderBadge::chipText() const {
  return m_data.label.empty() ? QStringLiteral("param") : qtText(m_data.label);
}

double SliderBadge::shownValue() const {
  return clampTo(m_current, controlRange(m_data.min, m_data.max));
}

QString SliderBadge::formatValueText() const {
  return formatBadgeValue(shownValue());
}

// Reserves room for both ends of the range, so the track keeps its length while the number changes
// between them. The present text is measured as well, since a fraction can be wider than either
// end.
double SliderBadge::valueWidth() const {
  const ControlRange range = controlRange(m_data.min, m_data.max);
  const QFont font = valueFont(fontSize());
  return std::max({textAdvance(font, formatBadgeValue(range.low)),
                   textAdvance(font, formatBadgeValue(range.high)), textAdvance(font, formatValueText())});
}

double SliderBadge::preferredWidth() const {
  const double fixed = 2 * kSliderInner + chipWidth(fontSize(), chipText()) + 2 * kSliderGap + valueWidth();
  // Of the 110 added, the thumb's radius at both ends takes 9, which leaves a track of 101 when
  // the clamp does not apply.
  return std::clamp(fixed + 110, kMinSliderWidth, kMaxSliderWidth);
}

QRectF SliderBadge::trackRect() const {
  // The track is inset by the thumb's radius, so the thumb at either end does not cover the chip
  // or the number.
  const double left = kSliderInner + chipWidth(fontSize(), chipText()) + kSliderGap + kThumbRadius;
  const double right = width() - kSliderInner - valueWidth() - kSliderGap - kThumbRadius;
  return QRectF(left, height() / 2.0 - kTrackHeight / 2, std::max(0.0, right - left), kTrackHeight);
}

void SliderBadge::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box = rect();
  paintCapsule(painter, box, isHovered());
  paintChip(painter, kSliderInner, box, fontSize(), chipText());

  const ControlRange range = controlRange(m_data.min, m_data.max);
  const QRectF track = trackRect();
  const double fraction = (shownValue() - range.low) / (range.high - range.low);
  // A fraction that is NaN or infinite would put the thumb at no usable position, so it is drawn
  // at the left end instead.
  const double thumbX = track.left() + track.width() * (std::isfinite(fraction) ? fraction : 0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokens.hairlineBorder());
  painter.drawRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
  painter.setBrush(badge_colors::indigo());
  painter.drawRoundedRect(QRectF(track.left(), track.top(), thumbX - track.left(), track.height()),
                          kTrackHeight / 2, kTrackHeight / 2);
  if (m_dragging) {
    painter.setBrush(withAlpha(badge_colors::indigo(), 38));
    painter.drawEllipse(QPointF(thumbX, track.center().y()), 8, 8);
  }
  painter.setBrush(badge_colors::indigo());
  painter.drawEllipse(QPointF(thumbX, track.center().y()), kThumbRadius, kThumbRadius);

  painter.setFont(valueFont(fontSize()));
  painter.setPen(tokens.syntaxResult());
  painter.drawText(QRectF(width() - kSliderInner - valueWidth(), 0, valueWidth(), height()),
                   Qt::AlignRight | Qt::AlignVCenter, formatValueText());
}

// Turns an x in badge coordinates into a number and reports it. Positions beyond the track count
// as its ends, so a drag may leave the badge.
void SliderBadge::moveTo(double x) {
  const ControlRange range = controlRange(m_data.min, m_data.max);
  const QRectF track = trackRect();
  const double fraction = track.width() > 0 ? std::clamp((x - track.left()) / track.width(), 0.0, 1.0) : 0;
  double next = range.low + fraction * (range.high - range.low);
  if (const std::optional<int> divisions = sliderDivisions(range, m_data.step)) {
    // Snaps to the nearest division: in 0..10 with step 2.5 there are 4, so a fraction of 0.6
    // gives 2.4, rounds to 2 and yields 5.
    const double k = std::round(fraction * *divisions);
    next = range.low + k * (range.high - range.low) / *divisions;
  }
  // While a drag stays within one division the number is unchanged, so nothing is reported again.
  if (next == m_current) return;
  m_current = next;
  update();
  report(next);
}

void SliderBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragging = true;
  moveTo(event->position().x());
}

void SliderBadge::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking also delivers moves with no button held, so both the drag flag and the button
  // are checked.
  if (m_dragging && (event->buttons() & Qt::LeftButton)) moveTo(event->position().x());
}

void SliderBadge::mouseReleaseEvent(QMouseEvent* /*event*/) {
  m_dragging = false;
  update();
}

void SliderBadge::wheelEvent(QWheelEvent* event) {
  // Accepted even when the number is already at its end, so the event does not pass on to the
  // parent widget.
  event->accept();
  const double delta = m_data.step > 0 ? m_data.step : 1;
  // The step starts from the local number, not from the nearest division: 5 with step 2 goes to 7,
  // and 9 in 0..10 stops at 10.
  const double next =
      clampTo(m_current + (wheelUp(event) ? delta : -delta), controlRange(m_data.min, m_data.max));
  if (next == m_current) return;
  m_current = next;
  update();
  report(next);
}

// ---- Stepper ----------------------------------------------------------------------------------

void StepperBadge::setRecord(const LineResultDto& line) {
  if (!line.stepper()) return;
  // As with the slider, a record that repeats the previous value leaves the user's local number
  // alone.
  if (!m_hasRecord || line.stepper()->value != m_data.value) m_value = line.stepper()->value;
  m_data = *line.stepper();
  m_hasRecord = true;
  update();
}

QString StepperBadge::chipText() const {
  return m_data.label.empty() ? QStringLiteral("step") : qtText(m_data.label);
}

QString StepperBadge::valueText() const {
  return formatBadgeValue(m_value);
}

// The number itself may lie outside the range: 15 in 0..10 disables plus but leaves minus enabled,
// and one press then lands on 10. NaN disables both buttons.
bool StepperBadge::minusEnabled() const {
  return !std::isnan(m_value) && m_value > controlRange(m_data.min, m_data.max).low;
}

bool StepperBadge::plusEnabled() const {
  return !std::isnan(m_value) && m_value < controlRange(m_data.min, m_data.max).high;
}

double StepperBadge::buttonSide() const {
  // The button follows the row height within 14..18: a row of 22 gives 16, and a row of 24 or more
  // gives 18.
  return std::clamp(rowHeight() - 6, 14.0, 18.0);
}

double StepperBadge::preferredWidth() const {
  return 2 * kSliderInner + chipWidth(fontSize(), chipText()) + 3 * kSliderGap + 2 * buttonSide() +
         textAdvance(valueFont(fontSize()), valueText()) + 6;
}

QRectF StepperBadge::minusRect() const {
  const double side = buttonSide();
  return QRectF(kSliderInner + chipWidth(fontSize(), chipText()) + kSliderGap, height() / 2.0 - side / 2,
                side, side);
}

QRectF StepperBadge::plusRect() const {
  const double side = buttonSide();
  return QRectF(width() - kSliderInner - side, height() / 2.0 - side / 2, side, side);
}

// Shared by presses and the wheel. The clamp can shorten the last step, and at the end of the
// range it returns the same number, so nothing is reported.
void StepperBadge::stepBy(double delta) {
  const double next = clampTo(m_value + delta, controlRange(m_data.min, m_data.max));
  if (next == m_value) return;
  m_value = next;
  update();
  report(next);
}

void StepperBadge::paintButton(QPainter& painter, const QRectF& rect, bool plus, bool enabled) const {
  const AppTokens tokens = AppTokens::current();
  // An empty optional equals neither true nor false, so with no button under the pointer neither
  // one is highlighted.
  const bool hovered = enabled && m_hoveredButton == plus;
  QColor fill = enabled ? (hovered ? withAlpha(badge_colors::indigo(), 64) : tokens.surfaceActive())
                        : withAlpha(tokens.bgPrimary(), 77);
  QColor ink = enabled ? (hovered ? badge_colors::indigo() : tokens.textPrimary())
                       : withAlpha(tokens.textMuted(), 102);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(rect, 4, 4);
  // Half the length of a stroke, scaled with the button: a side of 18 gives about 4.7.
  const double arm = rect.width() * 0.75 / 2 * 0.7;
  painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
  const QPointF c = rect.center();
  painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
  if (plus) painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

void StepperBadge::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintCapsule(painter, rect(), isHovered());
  paintChip(painter, kSliderInner, rect(), fontSize(), chipText());
  paintButton(painter, minusRect(), false, minusEnabled());
  paintButton(painter, plusRect(), true, plusEnabled());
  painter.setFont(valueFont(fontSize()));
  painter.setPen(AppTokens::current().syntaxResult());
  painter.drawText(QRectF(minusRect().right(), 0, plusRect().left() - minusRect().right(), height()),
                   Qt::AlignCenter, valueText());
}

void StepperBadge::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (minusRect().contains(event->position()) && minusEnabled()) stepBy(-effectiveStep());
  if (plusRect().contains(event->position()) && plusEnabled()) stepBy(effectiveStep());
}

void StepperBadge::mouseMoveEvent(QMouseEvent* event) {
  // Three states: empty for neither button, false for minus, true for plus.
  std::optional<bool> over;
  if (minusRect().contains(event->position())) over = false;
  if (plusRect().contains(event->position())) over = true;
  const bool clickable = over && (*over ? plusEnabled() : minusEnabled());
  // Replaces the hand cursor set by the base class, so the chip, the number and a disabled button
  // show an arrow.
  setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (over != m_hoveredButton) {
    m_hoveredButton = over;
    update();
  }
}

void StepperBadge::onHoverChanged() {
  // No move event arrives once the pointer has left, so the highlight is cleared here; the base
  // class repaints right after this hook.
  if (!isHovered()) m_hoveredButton.reset();
}

void StepperBadge::wheelEvent(QWheelEvent* event) {
  event->accept();
  stepBy(wheelUp(event) ? effectiveStep() : -effectiveStep());
}

}  // namespace kiv

#include "moc_slider_badges.cpp"
