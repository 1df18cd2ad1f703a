/*
 * Turns a new value of a line's interactive control into an edit of that line's source text.
 * writeBackControl finds which control the line's last record carries, has controlRewrite check
 * the value's type and wrap it in a function over the line's text, and hands that function to
 * updateEditorLine. An empty optional at either step ends the path with false before the document
 * is touched.
 */
#include "kiv/app/features/writeback/control_write_back.h"

#include <cmath>

#include "kiv/app/core/text/interactive_source_rewriter.h"

namespace kiv {
namespace {

bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
  }
}

}  // namespace

std::optional<ControlKind> controlKindOf(const LineResultDto& line) {
  // The order matters only for a record with several controls: the first match wins.
  if (line.slider()) return ControlKind::slider;
  if (line.stepper()) return ControlKind::stepper;
  if (line.toggle()) return ControlKind::toggle;
  if (line.choice()) return ControlKind::choice;
  if (line.rating()) return ControlKind::rating;
  if (line.color()) return ControlKind::color;
  return std::nullopt;
}

std::optional<LineRewrite> controlRewrite(ControlKind kind, const QVariant& value) {
  using R = InteractiveSourceRewriter;
  switch (kind) {
    case ControlKind::slider:
    case ControlKind::stepper: {
      if (!isNumber(value)) return std::nullopt;
      const double number = value.toDouble();
      // The closures hold copies of the value, so they stay valid after the QVariant is gone.
      if (kind == ControlKind::slider)
        return [number](const QString& line) { return R::replaceSliderValue(line, number); };
      return [number](const QString& line) { return R::replaceStepperValue(line, number); };
    }
    case ControlKind::toggle: {
      if (value.typeId() != QMetaType::Bool) return std::nullopt;
      const bool on = value.toBool();
      return [on](const QString& line) { return R::replaceToggleValue(line, on); };
    }
    case ControlKind::choice: {
      if (value.typeId() != QMetaType::QString) return std::nullopt;
      const QString option = value.toString();
      return [option](const QString& line) { return R::replaceChoiceSelection(line, option); };
    }
    case ControlKind::rating: {
      if (!isNumber(value)) return std::nullopt;
      const double stars = value.toDouble();
      // Only whole numbers pass: 4.0 becomes 4, while 3.5 and NaN give none. The bound of 1e9
      // keeps the cast within int, outside which it would be undefined.
      if (!std::isfinite(stars) || stars != std::round(stars) || std::abs(stars) > 1e9) return std::nullopt;
      const int count = static_cast<int>(stars);
      return [count](const QString& line) { return R::replaceRatingValue(line, count); };
    }
    case ControlKind::color: {
      if (value.typeId() != QMetaType::QString) return std::nullopt;
      const QString hex = value.toString();
      return [hex](const QString& line) { return R::replaceColorValue(line, hex); };
    }
  }
  return std::nullopt;
}

bool writeBackControl(DocumentController& controller, EditorPane pane, const LineResultDto* record, int line,
                      const QVariant& value) {
  if (!record) return false;
  const std::optional<ControlKind> kind = controlKindOf(*record);
  if (!kind) return false;
  const std::optional<LineRewrite> rewrite = controlRewrite(*kind, value);
  return rewrite && updateEditorLine(controller, pane, line, *rewrite);
}

}  // namespace kiv
