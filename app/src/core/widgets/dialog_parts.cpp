/*
 * Builds the small pieces that dialogs are put together from, each made by a free function and
 * coloured from the current AppTokens. The field's colours are written into its style sheet once,
 * so it keeps them until it is built again, while the hairline rule reads its colour at each
 * paint. Widgets belong to the parent passed in, but the header row is returned without one, so
 * the caller must add it to a layout.
 */
#include "kiv/app/core/widgets/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/text_style.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_label.h"

namespace kiv::dialog_parts {
namespace {

// Keeps no colour of its own, so a repaint is enough to pick up a changed theme.
class HairlineRule final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter(this).fillRect(rect(), AppTokens::current().hairlineBorder());
  }
};

}  // namespace

QLineEdit* monoField(const QString& placeholder, QWidget* parent) {
  const AppTokens tokens = AppTokens::current();
  auto* field = new QLineEdit(parent);
  field->setPlaceholderText(placeholder);
  QFont font = tokens.editorCode(13).font();
  field->setFont(font);
  field->setMinimumHeight(32);
  // The sheet names no font, since a font rule here would override the one set above.
  field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; "
                                      "border-radius: 6px; padding: 2px 8px; }")
                           .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.textPrimary()),
                                cssColor(tokens.hairlineBorder())));
  return field;
}

QLabel* iconLabel(const QIcon& icon, int size, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Without a parent there is no pixel ratio to read, so the pixmap is made for 1.0.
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
  QLabel* heading = textLabel(title, TextRole::primary, {.size = 16, .weight = 600}, parent);
  heading->setObjectName(QStringLiteral("dialog_title"));
  // The stretch of 1 gives the title the spare width, which pushes the close button to the row's
  // end.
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

QWidget* hairlineRule(QWidget* parent) {
  return new HairlineRule(parent);
}

}  // namespace kiv::dialog_parts
