#pragma once

#include <QPointF>
#include <QString>
#include <Qt>
#include <optional>

namespace kiv {

// A number of a line that a scrub can change: where it stands, its value, and how it is written.
struct ScrubTarget {
  int start = 0;  // the first character, the minus sign of a negative number included
  int end = 0;    // just after the last digit
  double value = 0;
  int decimals = 0;      // digits after the point as written
  int integerWidth = 1;  // digits before the point: kept when written with leading zeros ("05")
  QString text;          // the number as written
};

// The running drag on a number. A record is never changed: each step makes a new one.
struct NumberScrubState {
  int line = 0;
  ScrubTarget target;
  int end = 0;  // follows the length of the text last written
  double startX = 0;
  double currentValue = 0;
  QPointF pointer;
};

// Dragging a number of the text with Alt: each 6 pixels sideways is one step of the number's last
// written decimal (1 for a whole number; Shift ten steps at once, Ctrl a tenth of one), measured
// from where the drag began.
namespace NumberScrub {

constexpr double kPixelsPerStep = 6;
constexpr int kMaxDistance = 8;  // characters between the press and the nearest number
// More digits than a double holds exactly could not be written back unchanged.
constexpr int kMaxSignificantDigits = 15;

// The number nearest to column (a caret position in line) within kMaxDistance characters: digits
// with an optional point and digits; a minus sign just before them belongs to the number when it
// is not a subtraction (nothing, an operator, an opening bracket, a comma or "=" before it).
// Digits that end a name ("x2", "m2") are not numbers. When two are equally near, the first.
std::optional<ScrubTarget> targetAt(const QString& line, int column);

// The value after a drag of dx pixels, with the modifiers held now.
double valueAfter(const ScrubTarget& target, double dx, Qt::KeyboardModifiers modifiers);

// How a value is written in place of the target: with the target's decimals and at least its
// integer width, the sign in front. The target's own text while the drag has not left it.
QString textFor(const ScrubTarget& target, double value);

}  // namespace NumberScrub

}  // namespace kiv
