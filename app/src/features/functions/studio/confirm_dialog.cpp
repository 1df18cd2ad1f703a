/*
 * Lays out a 420 by 190 question panel on top of ModalBarrier, with one button that only closes
 * and one that closes and acts. Callers go through show(), which builds the dialog, opens it over
 * the context and gives it the focus; the constructor by itself just fills the panel. The answer
 * comes back through onConfirm alone, so cancelling reports nothing.
 */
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
                                   const QString& confirmLabel, ButtonRole confirmRole,
                                   std::function<void()> onConfirm) {
  auto* dialog = new ConfirmDialog(title, text, confirmLabel, confirmRole, std::move(onConfirm));
  // A dialog that did not open is deleted here and the caller gets null, so the result must be
  // checked before use.
  if (!dialog->open(context)) {
    delete dialog;
    return nullptr;
  }
  dialog->setFocus();
  return dialog;
}

ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
                             ButtonRole confirmRole, std::function<void()> onConfirm)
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
  m_cancel = textButton(studioText("Cancel"), ButtonRole::text, [this] { close(); });
  buttons->addWidget(m_cancel);
  m_confirm = textButton(confirmLabel, confirmRole, [this, onConfirm = std::move(onConfirm)] {
    // A second press while the dialog is already closing would otherwise run onConfirm again.
    if (isClosing()) return;
    close();
    // An empty callback is allowed; the button then only closes.
    if (onConfirm) onConfirm();
  });
  buttons->addWidget(m_confirm);
  column->addLayout(buttons);
}

}  // namespace kiv

#include "moc_confirm_dialog.cpp"
