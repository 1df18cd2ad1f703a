#pragma once

#include <functional>

#include "kiv/app/core/widgets/modal_barrier.h"

namespace kiv {

class AppButton;

// Asked when the window closes while edits are not saved: save them to a file the user picks,
// discard them and close, or cancel (Escape and a click outside cancel too).
class UnsavedClosePrompt : public ModalBarrier {
  Q_OBJECT

 public:
  struct Choices {
    std::function<void()> saveElsewhere;
    std::function<void()> discard;
  };

  static UnsavedClosePrompt* show(QWidget* context, const QString& reason, Choices choices);
  UnsavedClosePrompt(const QString& reason, Choices choices);

  AppButton* saveElsewhereButton() const { return m_save; }
  AppButton* discardButton() const { return m_discard; }
  AppButton* cancelButton() const { return m_cancel; }

 private:
  AppButton* m_save = nullptr;
  AppButton* m_discard = nullptr;
  AppButton* m_cancel = nullptr;
};

}  // namespace kiv
