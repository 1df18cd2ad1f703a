#pragma once

#include <functional>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {

// A small confirmation over the window: a bold title, a text, "Cancel" and the confirming button,
// which closes the confirmation and then runs onConfirm.
class ConfirmDialog : public ModalBarrier {
  Q_OBJECT

 public:
  static ConfirmDialog* show(QWidget* context, const QString& title, const QString& text,
                             const QString& confirmLabel, ButtonRole confirmRole,
                             std::function<void()> onConfirm);
  ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
                ButtonRole confirmRole, std::function<void()> onConfirm);

  AppButton* confirmButton() const { return m_confirm; }
  AppButton* cancelButton() const { return m_cancel; }

 private:
  AppButton* m_confirm = nullptr;
  AppButton* m_cancel = nullptr;
};

}  // namespace kiv
