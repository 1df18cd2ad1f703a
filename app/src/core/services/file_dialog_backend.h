#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "kiv/app/core/services/file_service.h"

class QFileDialog;
class QWidget;

namespace kiv {

// Everything one open or save dialog is asked to show.
struct FileDialogRequest {
  enum class Mode { Open, Save };

  Mode mode = Mode::Open;
  QString title;
  QList<FileFilterItem> filters;
  QString initialFolder;
  QString suggestedFileName;
  QString defaultExtension;
};

// Shows a file dialog and answers the chosen path, or nothing when cancelled. The seam between
// the file service and the toolkit's dialog, so tests can answer in its place.
class FileDialogBackend {
 public:
  virtual ~FileDialogBackend() = default;
  virtual std::optional<QString> choose(const FileDialogRequest& request) = 0;
};

// The toolkit's own dialog, modal over the active window.
class QtFileDialogBackend final : public FileDialogBackend {
 public:
  std::optional<QString> choose(const FileDialogRequest& request) override;

  // Sets the dialog up for the request; apart so that tests can check it without showing it.
  static void configure(QFileDialog& dialog, const FileDialogRequest& request);
};

FileDialogBackend& qtFileDialogs();

}  // namespace kiv
