/*
 * Shows a Qt file dialog for a request and turns the outcome into a path or nothing. Each choose
 * call builds a new dialog, lets configure carry the request over to it, and waits in exec until
 * the user closes it.
 */
#include "kiv/app/core/services/file_dialog_backend.h"

#include <QApplication>
#include <QFileDialog>

namespace kiv {

void QtFileDialogBackend::configure(QFileDialog& dialog, const FileDialogRequest& request) {
  const bool saving = request.mode == FileDialogRequest::Mode::Save;
  dialog.setWindowTitle(request.title);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving must accept a name that does not exist yet; opening takes one existing file.
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The option is a negative one: false keeps the question before overwriting.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  QStringList nameFilters;
  for (const FileFilterItem& filter : request.filters) nameFilters << filter.toNameFilter();
  dialog.setNameFilters(nameFilters);
  // Empty fields are skipped, which leaves the dialog's own defaults in place.
  if (!request.initialFolder.isEmpty()) dialog.setDirectory(request.initialFolder);
  if (!request.suggestedFileName.isEmpty()) dialog.selectFile(request.suggestedFileName);
  if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
}

std::optional<QString> QtFileDialogBackend::choose(const FileDialogRequest& request) {
  // The system's file dialog is a top-level window of its own, modal over the application.
  QFileDialog dialog(QApplication::activeWindow());
  configure(dialog, request);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

FileDialogBackend& qtFileDialogs() {
  static QtFileDialogBackend backend;
  return backend;
}

}  // namespace kiv
