#pragma once

#include <QPointer>
#include <QWidget>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/features/files/export_dialog.h"
#include "kiv/app/features/files/open_file_dialog.h"

namespace kiv {

class FileDialogBackend;

// The editor window's three file commands: open a sheet file into a tab, save a pane's sheet to
// its file, and save it under another name or export it. Toasts appear on the context's window,
// and only while the context still exists.
class EditorFileActions {
 public:
  EditorFileActions() = delete;

  // The native pickers the dialogs use; the toolkit's own when none. Tests set their own.
  static void setDialogs(FileDialogBackend* dialogs);
  static FileDialogBackend* dialogs();

  static QPointer<EditorOpenFileDialog> open(QWidget* context, DocumentController& controller);
  // Writes the pane's sheet to its file; a sheet without a file, or one whose file cannot be
  // written, goes to save-as.
  static void save(QWidget* context, DocumentController& controller, EditorPane pane = EditorPane::Main);
  static QPointer<EditorExportDialog> saveAs(QWidget* context, DocumentController& controller,
                                             EditorPane pane = EditorPane::Main,
                                             DocumentExportFormat initialFormat = DocumentExportFormat::kiv);
};

}  // namespace kiv
