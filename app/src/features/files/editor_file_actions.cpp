/*
 * Opens, saves and exports sheets for the editor window by joining the two file dialogs to the
 * document controller. A save writes straight to the page's known path; without a path, or after a
 * failed write, it goes on to the save-as dialog. For the document form, the path chosen there
 * comes back through onSaved, and the controller then writes the sheet. Writes finish later, so
 * the callbacks hold guarded pointers and test them before use. The native picker is one shared
 * pointer, read each time a dialog is opened.
 */
#include "kiv/app/features/files/editor_file_actions.h"

#include <memory>

#include "kiv/app/core/services/file_service.h"
#include "kiv/app/core/util/future_watch.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"

namespace kiv {
namespace {

// Not owned here. Null makes the dialogs fall back to qtFileDialogs(); a set backend must outlive
// the dialogs opened with it, because they keep the bare pointer.
FileDialogBackend* g_dialogs = nullptr;

void showSaved(QWidget* context, const QString& path) {
  AppToast::show(context,
                 translatedKitText("Saved") + QStringLiteral(" \"%1\"").arg(FileService::getFileName(path)));
}

void showError(QWidget* context, const QString& message) {
  ToastOptions options;
  options.isError = true;
  options.icon = errorOutlineIcon();
  AppToast::show(context, message, options);
}

}  // namespace

void EditorFileActions::setDialogs(FileDialogBackend* dialogs) {
  g_dialogs = dialogs;
}

FileDialogBackend* EditorFileActions::dialogs() {
  return g_dialogs;
}

QPointer<EditorOpenFileDialog> EditorFileActions::open(QWidget* context, DocumentController& controller) {
  OpenFileDialogOptions options;
  // The dialog can still be open when the controller is gone; opening a file then has no effect.
  const QPointer<DocumentController> target(&controller);
  options.onOpen = [target](const QString& title, const QString& content, const QString& path) {
    if (target) target->openFileIntoNewTab(title, content, path);
  };
  options.dialogs = g_dialogs;
  return EditorOpenFileDialog::show(context, std::move(options));
}

void EditorFileActions::save(QWidget* context, DocumentController& controller, EditorPane pane) {
  const std::optional<ScratchpadPage> page = controller.paneTab(pane);
  if (!page) return;
  const QString path = page->filePath.value_or(QString());
  // A missing path and one of blanks only are treated alike: both go to save-as.
  if (path.trimmed().isEmpty()) {
    saveAs(context, controller, pane);
    return;
  }
  const QPointer<QWidget> view(context);
  const QPointer<DocumentController> target(&controller);
  // The path is captured by value, so the toast names the file this save was started for, even if
  // the page gets another path meanwhile. A finished call without a value counts as a failed
  // write.
  whenFinished<bool>(
      controller.savePane(pane), &controller, [view, target, pane, path](std::optional<bool> written) {
        if (!view) return;
        if (written.value_or(false)) return showSaved(view, path);
        showError(view, translatedKitText("Could not write to") + QLatin1Char(' ') + path + QLatin1Char('.') +
                            QLatin1Char(' ') + translatedKitText("Choose another location."));
        if (target) saveAs(view, *target, pane);
      });
}

QPointer<EditorExportDialog> EditorFileActions::saveAs(QWidget* context, DocumentController& controller,
                                                       EditorPane pane, DocumentExportFormat initialFormat) {
  const std::optional<ScratchpadPage> page = controller.paneTab(pane);
  if (!page) return nullptr;
  ExportDialogOptions options;
  options.initialFormat = initialFormat;
  options.page = *page;
  // Copying the state copies only the pointer to its result, which is why the result gets its own
  // copy below.
  const PaneSession& session = controller.pane(pane);
  options.state = session.state();
  // The dialog exports the lines of this moment, while the pane's result follows later answers.
  if (options.state.result)
    options.state.result = std::make_shared<const DocumentEvaluationResultDto>(*options.state.result);
  // The status bar's sum and average are the main pane's.
  if (pane == EditorPane::Main) {
    // For another pane both stay empty, so the export input carries no sum or average.
    options.sum = session.aggregates().sum;
    options.avg = session.aggregates().avg;
  }
  options.dialogs = g_dialogs;
  const QPointer<QWidget> view(context);
  const QPointer<DocumentController> target(&controller);
  options.onSaved = [view, target, pane](const EditorSaveResult& result) {
    // For the other forms the dialog has already written the file and shown its toast, so nothing
    // is left to do here.
    if (result.format != DocumentExportFormat::kiv || !target) return;
    whenFinished<bool>(target->savePane(pane, result.path), target,
                       [view, path = result.path](std::optional<bool> written) {
                         if (!view) return;
                         if (written.value_or(false)) return showSaved(view, path);
                         showError(view, translatedKitText("Failed to save") + QLatin1Char(' ') + path);
                       });
  };
  return EditorExportDialog::show(context, std::move(options));
}

}  // namespace kiv
