/*
 * Gives the studio's fields, scroll areas, rules and dialogs their common look. The styling
 * functions read the theme's tokens when called and write the colours into a style sheet as text,
 * so a widget has to be styled again after a change of theme or of its error state. Both add the
 * thin scroll bar rules to their own.
 */
#include "kiv/app/features/functions/studio/studio_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/widgets/dialog_parts.h"

namespace kiv {

namespace {

QFont studioFont(double size, int weight, bool mono) {
  TextStyle style = mono ? AppTokens::current().editorCode(size) : AppTypography::current().label();
  // Size and weight are set for both families, so code and label text differ in their base style
  // but follow the same arguments.
  style.size = size;
  style.weight = weight;
  return style.font();
}

}  // namespace

void styleField(QWidget* field, double size, bool mono, bool error) {
  const AppTokens tokens = AppTokens::current();
  field->setFont(studioFont(size, 400, mono));
  const QColor border = error ? errorRed() : tokens.hairlineBorder();
  // The rules name the field's own kinds: bare rules would reach its scroll bars too, and a scroll
  // bar given a fill and a border falls back to the toolkit's plain look.
  field->setStyleSheet(
      QStringLiteral("QLineEdit, QAbstractScrollArea { background: %1; color: %2; border: 1px solid %3;"
                     " border-radius: 6px; padding: 4px 6px; selection-background-color: %4; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.textPrimary()), cssColor(border),
               cssColor(kStudioAccent)) +
      thinScrollBarStyleSheet(tokens));
}

void styleScrollArea(QScrollArea* area) {
  const AppTokens tokens = AppTokens::current();
  area->setFrameShape(QFrame::NoFrame);
  area->viewport()->setAutoFillBackground(false);
  // QScrollArea turns on the fill of a widget handed to setWidget(), so this has to run after the
  // content is set; without content the step is skipped.
  if (area->widget()) area->widget()->setAutoFillBackground(false);
  area->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }") +
      thinScrollBarStyleSheet(tokens));
}

QWidget* hairline(bool vertical) {
  QWidget* line = dialog_parts::hairlineRule();
  if (vertical) {
    line->setFixedWidth(1);
  } else {
    line->setFixedHeight(1);
  }
  return line;
}

ModalBarrierOptions studioDialogOptions() {
  ModalBarrierOptions options;
  options.insets = QMargins(24, 20, 24, 20);
  options.escapeBeforeFields = true;
  return options;
}

}  // namespace kiv
