#include "kiv/app/core/widgets/text_label.h"

#include <QLabel>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/ellipsis_label.h"

namespace kiv {
namespace {

constexpr char kTextRoleProperty[] = "role";
// The style sheet the label was last given for its role: a caller that gave it a sheet of its own
// keeps that sheet through a change of theme.
constexpr char kTextRoleSheetProperty[] = "textRoleSheet";

QString textRoleSheet(TextRole role) {
  return QStringLiteral("QLabel { color: %1; background: transparent; }")
      .arg(cssColor(textRoleColor(role, AppTokens::current())));
}

void paintTextRole(QLabel& label, TextRole role) {
  const QString sheet = textRoleSheet(role);
  label.setProperty(kTextRoleProperty, textRoleName(role));
  label.setProperty(kTextRoleSheetProperty, sheet);
  label.setStyleSheet(sheet);
}

TextRole roleNamed(const QString& name) {
  for (const TextRole role :
       {TextRole::primary, TextRole::secondary, TextRole::muted, TextRole::accent, TextRole::indigo,
        TextRole::error, TextRole::keyword, TextRole::mathOperator, TextRole::unit}) {
    if (textRoleName(role) == name) return role;
  }
  return TextRole::primary;
}

}  // namespace

QString textRoleName(TextRole role) {
  switch (role) {
    case TextRole::primary: return QStringLiteral("primary");
    case TextRole::secondary: return QStringLiteral("secondary");
    case TextRole::muted: return QStringLiteral("muted");
    case TextRole::accent: return QStringLiteral("accent");
    case TextRole::indigo: return QStringLiteral("indigo");
    case TextRole::error: return QStringLiteral("error");
    case TextRole::keyword: return QStringLiteral("keyword");
    case TextRole::mathOperator: return QStringLiteral("operator");
    case TextRole::unit: return QStringLiteral("unit");
  }
  return QStringLiteral("primary");
}

QColor textRoleColor(TextRole role, const AppTokens& tokens) {
  switch (role) {
    case TextRole::primary: return tokens.textPrimary();
    case TextRole::secondary: return tokens.textSecondary();
    case TextRole::muted: return tokens.textMuted();
    case TextRole::accent: return tokens.syntaxResult();
    // The light indigo reads on dark backgrounds only; light themes take the full indigo.
    case TextRole::indigo: return tokens.isDark() ? kLightIndigoText : kBrandIndigo;
    case TextRole::error: return tokens.danger();
    case TextRole::keyword: return tokens.syntaxKeyword();
    case TextRole::mathOperator: return tokens.syntaxOperator();
    case TextRole::unit: return tokens.syntaxUnit();
  }
  return tokens.textPrimary();
}

namespace {

void setUpTextLabel(QLabel* label, TextRole role, const TextLook& look) {
  QFont font = look.mono ? monospaceFont(look.size, look.weight) : interfaceFont(look.size, look.weight);
  if (look.letterSpacing > 0) font.setLetterSpacing(QFont::AbsoluteSpacing, look.letterSpacing);
  label->setFont(font);
  paintTextRole(*label, role);
  QObject::connect(&ThemeController::instance(), &ThemeController::changed, label, [label] {
    if (label->styleSheet() != label->property(kTextRoleSheetProperty).toString()) return;
    const TextRole role = roleNamed(label->property(kTextRoleProperty).toString());
    if (label->styleSheet() != textRoleSheet(role)) paintTextRole(*label, role);
  });
}

}  // namespace

QLabel* textLabel(const QString& text, TextRole role, const TextLook& look, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, and no buddy: a "&" is drawn as it stands.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(look.wrap);
  setUpTextLabel(label, role, look);
  return label;
}

EllipsisLabel* ellipsisTextLabel(const QString& text, TextRole role, const TextLook& look, QWidget* parent) {
  auto* label = new EllipsisLabel(text, parent);
  setUpTextLabel(label, role, look);
  return label;
}

void setTextRole(QLabel& label, TextRole role) {
  if (label.property(kTextRoleProperty).toString() == textRoleName(role) &&
      label.styleSheet() == textRoleSheet(role))
    return;
  paintTextRole(label, role);
}

}  // namespace kiv
