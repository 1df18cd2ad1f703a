#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/theme/ui_fonts.h"

class QPainter;

namespace kiv {

// Colours that carry a meaning in every theme.
namespace badge_colors {
inline QColor indigo() {
  return QColor(0x63, 0x66, 0xF1);
}
inline QColor lightIndigo() {
  return QColor(0x81, 0x8C, 0xF8);
}
inline QColor amber() {
  return QColor(0xFB, 0xBF, 0x24);
}
inline QColor deepAmber() {
  return QColor(0xF5, 0x9E, 0x0B);
}
inline QColor red() {
  return QColor(0xEF, 0x44, 0x44);
}
// The coin's faces: gold for heads, slate for tails.
inline QColor coinHeads() {
  return QColor(0xEA, 0xB3, 0x08);
}
inline QColor coinTails() {
  return QColor(0x94, 0xA3, 0xB8);
}
// Light marks on coloured fills: a switch knob, a swatch's rim, the fumble tag's text.
inline QColor onFillWhite() {
  return QColor(0xFF, 0xFF, 0xFF);
}
// The critical tag's text on its amber fill.
inline QColor onAmberBlack() {
  return QColor(0x00, 0x00, 0x00);
}
// The dice: a white die with dark pips, a deep indigo gem with white numbers.
inline QColor dieWhite() {
  return QColor(0xFF, 0xFF, 0xFF);
}
inline QColor dieInk() {
  return QColor(0x0F, 0x17, 0x2A);
}
inline QColor gemIndigo() {
  return QColor(0x4F, 0x46, 0xE5);
}
}  // namespace badge_colors

// The label chip's and the value text's fonts of the control badges at the column's font size.
QFont chipFont(double fontSize);
QFont valueFont(double fontSize);

double textAdvance(const QFont& font, const QString& text);

// The label chip: its text on an indigo wash. Its width for a text, and its painting at x,
// vertically centred in rowRect; answers the chip's right edge.
double chipWidth(double fontSize, const QString& text);
double paintChip(QPainter& painter, double x, const QRectF& rowRect, double fontSize, const QString& text);

// The capsule every control badge sits in: fully rounded, a 1 px border; hovered, the hover
// surface with an indigo border.
void paintCapsule(QPainter& painter, const QRectF& rect, bool hovered);

// A number as the slider and stepper show it: whole numbers without decimals, any other with
// exactly two.
QString formatBadgeValue(double value);

// The clock of every badge animation in milliseconds, and whether animations run at all. Tests
// replace the clock with one they move by hand and switch animations off to see final states.
qint64 badgeClockMs();
void setBadgeClockForTests(MillisClock clock);
bool badgeAnimationsEnabled();
void setBadgeAnimationsEnabled(bool enabled);

// An animation from 0 to 1 over a duration on the badge clock. The badge repaints itself while
// it runs (see BadgeTicker); value() is 1 when it does not run.
class BadgeAnimation {
 public:
  explicit BadgeAnimation(qint64 durationMs, double idleValue = 1.0)
      : m_durationMs(durationMs), m_idleValue(idleValue) {}
  void start() { m_startMs = badgeClockMs(); }
  void stop(double value) {
    m_startMs = -1;
    m_idleValue = value;
  }
  bool isRunning() const;
  double value() const;
  qint64 durationMs() const { return m_durationMs; }

 private:
  qint64 m_durationMs;
  double m_idleValue;
  qint64 m_startMs = -1;
};

double easeOutCubic(double x);

}  // namespace kiv
