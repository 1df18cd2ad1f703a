#pragma once

#include <functional>
#include <optional>

#include "kiv/app/features/editor/views/warning_strip.h"

namespace kiv {

class AppButton;

// A strip under the title bar while the sheets (or the settings or the function library) cannot
// be saved: why, and a button that saves the sheets to a file the user picks. Hidden while there
// is no problem.
class SaveProblemBanner : public WarningStrip {
  Q_OBJECT

 public:
  SaveProblemBanner(std::function<void()> onSaveElsewhere, QWidget* parent = nullptr);

  // Shows why the sheets and other files (one line each) are not saved, or hides the strip when
  // everything is; the button shows only for the sheets. sheetsRetried: whether the sheets' save is
  // tried again by itself, or waits for a restart.
  void setProblems(const std::optional<QString>& sheets, const QStringList& others = {},
                   bool sheetsRetried = true);
  AppButton* saveElsewhereButton() const { return m_button; }

 private:
  AppButton* m_button = nullptr;
};

}  // namespace kiv
