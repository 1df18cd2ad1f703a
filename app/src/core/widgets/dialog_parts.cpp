#include "kiv/app/core/widgets/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/text_style.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"

namespace kiv::dialog_parts {

QLabel* label(const QString& text, double size, int weight, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setFamilies(interfaceFontFamilies());
  font.setPixelSize(qRound(size));
  font.setWeight(static_cast<QFont::Weight>(weight));
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  label->setPalette(palette);
  return label;
}

QLineEdit* monoField(const QString& placeholder, QWidget* parent) {
  const AppTokens tokens = AppTokens::current();
  auto* field = new QLineEdit(parent);
  field->setPlaceholderText(placeholder);
  QFont font = tokens.editorCode(13).font();
  field->setFont(font);
  field->setMinimumHeight(32);
  field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                      "border-radius: 6px; padding: 2px 8px; }")
                           .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.textPrimary()),
                                cssColor(tokens.hairlineBorder())));
  return field;
}

QLabel* iconLabel(const QIcon& icon, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(tintedPixmap(icon, size, color, parent ? parent->devicePixelRatioF() : 1.0));
  label->setFixedSize(size, size);
  return label;
}

QHBoxLayout* header(const QIcon& icon, const QString& title, const QString& closeName,
                    const QString& closeTooltip, std::function<void()> onClose, QWidget* parent) {
  const AppTokens tokens = AppTokens::current();
  auto* row = new QHBoxLayout();
  row->setSpacing(10);
  row->addWidget(iconLabel(icon, 20, tokens.syntaxResult(), parent));
  QLabel* heading = label(title, 16, 600, tokens.textPrimary(), parent);
  heading->setObjectName(QStringLiteral("dialog_title"));
  row->addWidget(heading, 1);
  AppButtonOptions options;
  options.icon = closeIcon();
  options.onPressed = std::move(onClose);
  options.variant = AppButtonVariant::iconOnly;
  options.tooltip = closeTooltip;
  options.compact = true;
  auto* close = new AppButton(options, parent);
  close->setObjectName(closeName);
  row->addWidget(close);
  return row;
}

AppButton* button(const QString& text, const QIcon& icon, AppButtonVariant variant,
                  std::function<void()> onPressed, const QString& objectName, QWidget* parent) {
  AppButtonOptions options;
  options.label = text;
  options.icon = icon;
  options.onPressed = std::move(onPressed);
  options.variant = variant;
  auto* made = new AppButton(options, parent);
  made->setObjectName(objectName);
  return made;
}

}  // namespace kiv::dialog_parts
