#pragma once

#include <QColor>
#include <QString>

#include "kiv/app/core/theme/brand_colors.h"

class QLabel;
class QWidget;

namespace kiv {

class AppTokens;
class EllipsisLabel;

// The colour roles of the interface's texts; each takes its colour from the current theme's
// tokens, and its labels follow a change of theme.
enum class TextRole {
  primary,       // titles, names and values
  secondary,     // body text
  muted,         // captions, hints and section headings
  accent,        // highlighted values and headings: the theme's result colour
  indigo,        // highlights: the light indigo in dark themes, the full indigo in light ones
  error,         // error messages, red in every theme
  keyword,       // category names: the keyword colour of the sheet
  mathOperator,  // operators and prompts: the operator colour of the sheet
  unit,          // units: the unit colour of the sheet
};

// The light indigo of highlighted texts on dark backgrounds (TextRole::indigo picks the full indigo
// in light themes, where the light one does not read).
inline constexpr QColor kLightIndigoText = kBrandIndigoLight;

// The name of a role as the label's "role" property holds it ("primary", "muted", …).
QString textRoleName(TextRole role);
QColor textRoleColor(TextRole role, const AppTokens& tokens);

// The font of a label: logical pixels, weight (400, 500, 600, 700), the interface font or the
// user's editor font, and the finer settings.
struct TextLook {
  double size = 12;
  int weight = 400;
  bool mono = false;
  bool wrap = false;
  double letterSpacing = 0;
};

// A label with a role's colour, shown as it stands: plain text, and a "&" in it is never a
// keyboard mnemonic.
QLabel* textLabel(const QString& text, TextRole role, const TextLook& look, QWidget* parent = nullptr);
// The same on one line that cuts its text with an ellipsis, and then shows it whole as a tooltip,
// when the label gets less than the text's width (look.wrap is not used).
EllipsisLabel* ellipsisTextLabel(const QString& text, TextRole role, const TextLook& look,
                                 QWidget* parent = nullptr);
// Gives a label of textLabel another role (and its colour).
void setTextRole(QLabel& label, TextRole role);

}  // namespace kiv
