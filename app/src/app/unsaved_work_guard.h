#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

namespace kiv {

class SaveProblemBanner;
class ScratchpadStorage;

// Keeps sheets that cannot be saved from being lost: the banner stays while the workspace store
// has a save problem, the sheets can be saved to a file the user picks, and the window closes
// with unsaved edits only after the user chose to save them elsewhere or to discard them.
class UnsavedWorkGuard : public QObject {
  Q_OBJECT

 public:
  // Picks the file to save the sheets to; nothing when cancelled.
  using FilePicker = std::function<std::optional<QString>()>;

  UnsavedWorkGuard(ScratchpadStorage& storage, QWidget& screen, SaveProblemBanner& banner,
                   FilePicker pickFile = defaultFilePicker());
  static FilePicker defaultFilePicker();

  // Why other files (settings, function library) are not saved, one line each, shown with the
  // sheets' problem; refresh() when they change.
  void setOtherProblems(std::function<QStringList()> otherProblems);
  void refresh();

  // Whether the window may close now. When not, the user is asked; closeAgain runs once they
  // saved the sheets elsewhere or chose to discard them.
  bool mayClose(std::function<void()> closeAgain);
  // Saves the sheets to a picked file and says how that went; true when they were written.
  bool saveElsewhere();

 private:
  ScratchpadStorage& m_storage;
  QPointer<QWidget> m_screen;
  SaveProblemBanner& m_banner;
  FilePicker m_pickFile;
  std::function<QStringList()> m_otherProblems;
  bool m_closeConfirmed = false;
};

}  // namespace kiv
