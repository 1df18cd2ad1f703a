#include "kiv/app/core/widgets/text_button.h"

#include <QPushButton>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/kit_text.h"

namespace kiv {
namespace {

AppButtonVariant variantOf(ButtonRole role) {
  switch (role) {
    case ButtonRole::primary: return AppButtonVariant::primary;
    case ButtonRole::secondary: return AppButtonVariant::secondary;
    case ButtonRole::danger: return AppButtonVariant::danger;
    case ButtonRole::text:
    case ButtonRole::link: return AppButtonVariant::ghost;
  }
  return AppButtonVariant::primary;
}

QString linkSize(double size) {
  return QString::number(size, 'g', 4);
}

}  // namespace

AppButton* textButton(const QString& text, ButtonRole role, std::function<void()> onPressed, QWidget* parent,
                      const TextButtonOptions& options) {
  AppButtonOptions made;
  made.label = text;
  made.icon = options.icon;
  made.onPressed = std::move(onPressed);
  made.variant = variantOf(role);
  made.tooltip = options.tooltip;
  made.compact = options.compact;
  auto* button = new AppButton(std::move(made), parent);
  if (!options.objectName.isEmpty()) button->setObjectName(options.objectName);
  return button;
}

QPushButton* linkButton(const QString& text, TextRole role, const LinkLook& look, QWidget* parent) {
  const AppTokens tokens = AppTokens::current();
  auto* button = new QPushButton(literalLabel(text), parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  if (!look.takesFocus) button->setFocusPolicy(Qt::NoFocus);
  QString sheet = QStringLiteral(
                      "QPushButton { border: none; background: transparent; padding: %1px %2px %3px %4px;"
                      " color: %5; font-size: %6px;")
                      .arg(look.padding.top())
                      .arg(look.padding.right())
                      .arg(look.padding.bottom())
                      .arg(look.padding.left())
                      .arg(cssColor(textRoleColor(role, tokens)), linkSize(look.text.size));
  if (look.text.weight != 400) sheet += QStringLiteral(" font-weight: %1;").arg(look.text.weight);
  sheet += QStringLiteral(" }");
  if (look.hoverFill) {
    sheet += QStringLiteral(" QPushButton:hover { background: %1; border-radius: 4px; }")
                 .arg(cssColor(tokens.surfaceHover()));
  }
  button->setStyleSheet(sheet);
  return button;
}

}  // namespace kiv
