#include "kiv/app/features/functions/studio/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

ModalBarrierOptions confirmGeometry() {
  ModalBarrierOptions options = studioDialogOptions();
  options.panelSize = QSize(420, 190);
  return options;
}

}  // namespace

ConfirmDialog* ConfirmDialog::show(QWidget* context, const QString& title, const QString& text,
                                   const QString& confirmLabel, AppButtonVariant confirmVariant,
                                   std::function<void()> onConfirm) {
  auto* dialog = new ConfirmDialog(title, text, confirmLabel, confirmVariant, std::move(onConfirm));
  if (!dialog->open(context)) {
    delete dialog;
    return nullptr;
  }
  dialog->setFocus();
  return dialog;
}

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
                             AppButtonVariant confirmVariant, std::function<void()> onConfirm)
    : ModalBarrier(confirmGeometry()) {
  setObjectName(QStringLiteral("confirm_dialog"));
  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);
  auto* heading = textLabel(title, TextRole::primary, {.size = 15, .weight = 700});
  heading->setWordWrap(true);
  column->addWidget(heading);
  auto* body = textLabel(text, TextRole::secondary, {.size = 12.5});
  body->setWordWrap(true);
  column->addWidget(body, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  AppButtonOptions cancel;
  cancel.label = studioText("Cancel");
  cancel.variant = AppButtonVariant::ghost;
  cancel.onPressed = [this] { close(); };
  m_cancel = new AppButton(cancel);
  buttons->addWidget(m_cancel);
  AppButtonOptions confirm;
  confirm.label = confirmLabel;
  confirm.variant = confirmVariant;
  confirm.onPressed = [this, onConfirm = std::move(onConfirm)] {
    if (isClosing()) return;
    close();
    if (onConfirm) onConfirm();
  };
  m_confirm = new AppButton(confirm);
  buttons->addWidget(m_confirm);
  column->addLayout(buttons);
}

}  // namespace kiv
