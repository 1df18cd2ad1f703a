#pragma once

#include <QColor>
#include <QString>

#include "kiv/app/core/theme/brand_colors.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/modal_barrier.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QWidget;

namespace kiv {

// The accent of selection and focus (its light form for text is kLightIndigoText).
inline constexpr QColor kStudioAccent = kBrandIndigo;

// A field in the current theme; its border turns red while error is set.
void styleField(QWidget* field, double size, bool mono, bool error = false);
// A scroll area without a frame or fill of its own, with thin scroll bars in the theme.
void styleScrollArea(QScrollArea* area);
// The studio's dialogs keep 24 by 20 px to the window's edges, and Esc closes them from any field.
ModalBarrierOptions studioDialogOptions();
// A horizontal or vertical hairline.
QWidget* hairline(bool vertical = false);

}  // namespace kiv
