#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <initializer_list>
#include <optional>

namespace kiv {

// A call of one of a control's function names found in a line: where the name starts, the
// parentheses that open and close the call, the name as written and the top-level arguments.
struct ControlCall {
  int start = 0;
  int open = 0;
  int close = 0;
  QString name;
  QStringList arguments;
};

// Rewrites the call of an interactive value in one line of a sheet so that the line holds the
// value the user chose in its control. The call is found by reading the line: the first call of
// one of the control's names (any letter case, not inside a quoted text, not the tail of a longer
// name), its closing parenthesis and its top-level arguments. A line without such a call, or
// whose call cannot hold the value, comes back unchanged.
class InteractiveSourceRewriter {
 public:
  // slider(min, max, value[, step]) and its short name slide; a one-argument slider(max) gets
  // its minimum 0 written out so the value has its place.
  static QString replaceSliderValue(const QString& line, double value);
  // stepper(min, max, value[, step]) and counter, as for the slider.
  static QString replaceStepperValue(const QString& line, double value);
  // toggle(state[, caption]), switch and checkbox: the state becomes true or false.
  static QString replaceToggleValue(const QString& line, bool value);
  // choice(options, selected), dropdown, select and picker; options written as separate
  // arguments become one list.
  static QString replaceChoiceSelection(const QString& line, const QString& value);
  // rating(max, value) and stars.
  static QString replaceRatingValue(const QString& line, int value);
  // color(...): the whole call becomes color("#rrggbb").
  static QString replaceColorValue(const QString& line, const QString& hex);

  // The text of a slider or stepper number: a whole value without a point, any other with two
  // decimals; none for a value that is not finite.
  static std::optional<QString> controlNumberText(double value);

  // The first call of one of names (lower case) in line.
  static std::optional<ControlCall> findControlCall(const QString& line,
                                                    std::initializer_list<QStringView> names);
  // The index of the parenthesis that closes the one at open, skipping quoted texts; none when
  // the text ends first.
  static std::optional<int> findCallEnd(const QString& text, int open);
  // The arguments of a call: split at commas outside brackets and quotes, each trimmed. Only
  // white space gives no arguments; a trailing comma gives a last, empty one.
  static QStringList splitTopLevelArguments(QStringView text);
};

}  // namespace kiv
