#include "kiv/app/core/widgets/text_button.h"

#include <QPushButton>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/kit_icons.h"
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

// The source of a push button's icon and the colour it is drawn in, kept to draw it again.
constexpr char kPushIconProperty[] = "pushButtonIcon";
constexpr char kPushInkProperty[] = "pushButtonInk";
constexpr int kPushIconSize = 16;
// How much less padding a compact push button has above and below.
constexpr int kCompactInset = 2;

// How a push button of a role looks; a border or a focus ring of width 0 is none.
struct PushLook {
  QColor fill;
  QColor ink;
  int border = 0;
  QMargins padding;
  int weight = 0;
  bool hoverFill = false;
  int ring = 1;
  QColor ringColor;
};

PushLook pushLook(ButtonRole role, bool muted, const AppTokens& tokens) {
  const QColor accent = tokens.syntaxResult();
  switch (role) {
    case ButtonRole::primary:
      return {accent, tokens.textInverse(), 0, {14, 6, 14, 6}, 600, false, 2, tokens.textPrimary()};
    case ButtonRole::secondary:
      return {tokens.surfaceActive(), tokens.textPrimary(), 1, {10, 5, 10, 5}, 0, false, 2, accent};
    case ButtonRole::danger: return {Qt::transparent, tokens.danger(), 0, {8, 4, 8, 4}, 0, true, 1, accent};
    case ButtonRole::text:
    case ButtonRole::link: break;
  }
  return {Qt::transparent, muted ? tokens.textMuted() : tokens.textSecondary(), 0, {8, 4, 8, 4}, 0, true, 1,
          accent};
}

QString pushSheet(ButtonRole role, const PushLook& look, const AppTokens& tokens) {
  const QString border =
      look.border > 0
          ? QStringLiteral("%1px solid %2").arg(look.border).arg(cssColor(tokens.hairlineBorder()))
          : QStringLiteral("none");
  QString sheet = QStringLiteral(
                      "QPushButton { background: %1; color: %2; border: %3; border-radius: 6px;"
                      " padding: %4px %5px;")
                      .arg(cssColor(look.fill), cssColor(look.ink), border)
                      .arg(look.padding.top())
                      .arg(look.padding.left());
  if (look.weight > 0) sheet += QStringLiteral(" font-weight: %1;").arg(look.weight);
  sheet += QStringLiteral(" }");
  if (look.hoverFill)
    sheet += QStringLiteral(" QPushButton:hover { background: %1; }").arg(cssColor(tokens.surfaceHover()));
  sheet += QStringLiteral(" QPushButton:disabled { color: %1;").arg(cssColor(tokens.textMuted()));
  if (role == ButtonRole::primary)
    sheet += QStringLiteral(" background: %1;").arg(cssColor(tokens.surfaceActive()));
  sheet += QStringLiteral(" }");
  // The ring takes the place of the border and its room from the padding, so nothing moves.
  const int inset = look.ring - look.border;
  sheet += QStringLiteral(" QPushButton:focus { border: %1px solid %2; padding: %3px %4px; }")
               .arg(look.ring)
               .arg(cssColor(look.ringColor))
               .arg(look.padding.top() - inset)
               .arg(look.padding.left() - inset);
  return sheet;
}

void stylePushButton(QPushButton& button, ButtonRole role, const PushButtonOptions& options) {
  const AppTokens tokens = AppTokens::current();
  PushLook look = pushLook(role, options.muted, tokens);
  if (options.compact) look.padding -= QMargins(0, kCompactInset, 0, kCompactInset);
  button.setStyleSheet(pushSheet(role, look, tokens));
  button.setProperty(kPushInkProperty, look.ink);
  restorePushButtonIcon(button);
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

QPushButton* pushTextButton(const QString& text, ButtonRole role, const PushButtonOptions& options,
                            QWidget* parent) {
  auto* button = new QPushButton(literalLabel(text), parent);
  button->setCursor(Qt::PointingHandCursor);
  if (!options.objectName.isEmpty()) button->setObjectName(options.objectName);
  if (!options.icon.isNull()) button->setProperty(kPushIconProperty, QVariant::fromValue(options.icon));
  stylePushButton(*button, role, options);
  QObject::connect(&ThemeController::instance(), &ThemeController::changed, button,
                   [button, role, options] { stylePushButton(*button, role, options); });
  return button;
}

void restorePushButtonIcon(QPushButton& button) {
  const QVariant source = button.property(kPushIconProperty);
  if (!source.isValid()) return;
  button.setIcon(
      tintedIcon(source.value<QIcon>(), kPushIconSize, button.property(kPushInkProperty).value<QColor>()));
}

}  // namespace kiv
