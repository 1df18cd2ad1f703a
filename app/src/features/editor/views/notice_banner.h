#pragma once

#include <functional>

#include "kiv/app/features/editor/views/warning_strip.h"

namespace kiv {

class AppButton;

// A strip under the title bar for a notice that must not slip away: one that offers the way back
// to the user's data (a damaged sheets file's kept copy). It stays until its action is used or it
// is dismissed. Hidden while there is no notice.
class NoticeBanner : public WarningStrip {
  Q_OBJECT

 public:
  explicit NoticeBanner(QWidget* parent = nullptr);

  // Shows the message with the action; using the action or dismissing hides the strip.
  void showNotice(const QString& message, const QString& actionLabel, std::function<void()> onAction);
  AppButton* actionButton() const { return m_action; }
  AppButton* dismissButton() const { return m_dismiss; }

 private:
  AppButton* m_action = nullptr;
  AppButton* m_dismiss = nullptr;
  std::function<void()> m_onAction;
};

}  // namespace kiv
