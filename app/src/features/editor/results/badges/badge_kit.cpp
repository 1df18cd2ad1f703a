/*
 * Supplies the measuring, painting and timing that the badges share. Text is measured with the
 * same font functions that paint it, so a width computed for layout matches what paintChip draws.
 * Animations hold only a start time and derive their progress from badgeClockMs(), which makes
 * them follow a replaced clock without further wiring.
 */
#include "kiv/app/features/editor/results/badges/badge_kit.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/text_style.h"
#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

constexpr double kChipPadding = 5;

// An empty function here means that no override is set and the steady clock is used.
MillisClock& clockOverride() {
  static MillisClock clock;
  return clock;
}

bool& animationsOn() {
  static bool on = true;
  return on;
}

}  // namespace

// Three quarters of the column's size, held between 10 and 12: size 14 gives 10.5, size 20 gives
// 12.
QFont chipFont(double fontSize) {
  return monospaceFont(std::clamp(fontSize * 0.75, 10.0, 12.0), 600);
}

QFont valueFont(double fontSize) {
  return monospaceFont(std::clamp(fontSize * 0.85, 11.0, 13.0), 600);
}

double textAdvance(const QFont& font, const QString& text) {
  return QFontMetricsF(font).horizontalAdvance(text);
}

double chipWidth(double fontSize, const QString& text) {
  return textAdvance(chipFont(fontSize), text) + 2 * kChipPadding;
}

double paintChip(QPainter& painter, double x, const QRectF& rowRect, double fontSize, const QString& text) {
  const QFont font = chipFont(fontSize);
  const double width = chipWidth(fontSize, text);
  // At least 3 px stay free above and below: in a 22 px row a text 14 px high gets a chip of 16,
  // not 18.
  const double height = std::min(rowRect.height() - 6, QFontMetricsF(font).height() + 4);
  const QRectF chip(x, rowRect.center().y() - height / 2, width, height);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(badge_colors::indigo(), 38));
  painter.drawRoundedRect(chip, 4, 4);
  painter.setFont(font);
  painter.setPen(badge_colors::indigo());
  painter.drawText(chip, Qt::AlignCenter, text);
  return chip.right();
}

void paintCapsule(QPainter& painter, const QRectF& rect, bool hovered) {
  const AppTokens tokens = AppTokens::current();
  // Half a pixel inwards, so the 1 px border falls on whole pixels and is not cut off at the
  // widget's edge.
  const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = box.height() / 2;
  QColor fill = hovered ? tokens.surfaceHover() : tokens.bgSecondary();
  // Scales the theme colour's own alpha, so a translucent surface stays proportionally
  // translucent.
  if (!hovered) fill.setAlphaF(fill.alphaF() * 0.8);
  painter.setBrush(fill);
  painter.setPen(QPen(hovered ? withAlpha(badge_colors::indigo(), 128) : tokens.hairlineBorder(), 1));
  painter.drawRoundedRect(box, radius, radius);
}

QString formatBadgeValue(double value) {
  // 3.0 takes this branch, 2.5 becomes "2.50"; infinities and NaN go on to the two-decimal call.
  if (std::isfinite(value) && value == std::round(value)) return fixedDecimals(value, 0);
  return fixedDecimals(value, 2);
}

// Start times are compared with later readings of this clock, so a swap belongs before an
// animation starts.
qint64 badgeClockMs() {
  static const MillisClock steady = steadyMillisClock();
  return clockOverride() ? clockOverride()() : steady();
}

void setBadgeClockForTests(MillisClock clock) {
  clockOverride() = std::move(clock);
}

bool badgeAnimationsEnabled() {
  return animationsOn();
}

void setBadgeAnimationsEnabled(bool enabled) {
  animationsOn() = enabled;
}

// A negative start marks an animation as not started or stopped. Started at 5000 with 1100 ms, it
// runs until 6099 and is over at 6100 without a call to stop().
bool BadgeAnimation::isRunning() const {
  return m_startMs >= 0 && badgeClockMs() - m_startMs < m_durationMs;
}

// The idle value counts only before start() or after stop(); an animation that has run out stays
// at 1. Halfway, 550 of 1100 ms, it gives 0.5.
double BadgeAnimation::value() const {
  if (m_startMs < 0) return m_idleValue;
  const double elapsed = static_cast<double>(badgeClockMs() - m_startMs);
  return std::clamp(elapsed / static_cast<double>(m_durationMs), 0.0, 1.0);
}

// Fast at first, then slowing: 0.5 maps to 0.875.
double easeOutCubic(double x) {
  return 1 - std::pow(1 - x, 3);
}

}  // namespace kiv
