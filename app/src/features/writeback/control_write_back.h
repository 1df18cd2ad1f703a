#pragma once

#include <QVariant>
#include <optional>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/features/writeback/line_update.h"

namespace kiv {

class DocumentController;
enum class EditorPane;

// The interactive controls whose value a line's text holds.
enum class ControlKind { slider, stepper, toggle, choice, rating, color };

// The control a line's record carries, none when it carries none.
std::optional<ControlKind> controlKindOf(const LineResultDto& line);

// The rewrite that writes a control's new value into its call: a double for a slider or stepper,
// a bool for a toggle, the option text for a choice, the number of stars for a rating, "#rrggbb"
// for a colour. None when the value has another type.
std::optional<LineRewrite> controlRewrite(ControlKind kind, const QVariant& value);

// Writes a control's value back into line `line` of a pane's sheet, the control being the one
// that line's last result carries (record). Nothing happens without a record or a control.
bool writeBackControl(DocumentController& controller, EditorPane pane, const LineResultDto* record, int line,
                      const QVariant& value);

}  // namespace kiv
