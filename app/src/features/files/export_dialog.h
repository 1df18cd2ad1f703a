#pragma once

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

#include "kiv/app/core/model/document_state.h"
#include "kiv/app/core/model/scratchpad_page.h"
#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/files/document_export.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

namespace kiv {

class AppButton;
class FileDialogBackend;

// A successful save or export: where it went and in which form.
struct EditorSaveResult {
  QString path;
  DocumentExportFormat format = DocumentExportFormat::kiv;
};

struct ExportDialogOptions {
  DocumentExportFormat initialFormat = DocumentExportFormat::kiv;
  std::optional<RationalBall> avg;
  std::optional<RationalBall> sum;
  ScratchpadPage page{QString(), QString(), QString()};
  DocumentState state;
  // Called once after a successful save or export, when the dialog has closed. With the document
  // form nothing has been written: the caller saves the sheet to the path.
  std::function<void(const EditorSaveResult&)> onSaved;
  // The native save picker; the toolkit's own dialog when none.
  FileDialogBackend* dialogs = nullptr;
  // The time of the export, read when the preview is made.
  Clock clock = systemClock();
};

// The question before an existing file is replaced. answer gets true for "Replace"; "Cancel", a
// click outside and Escape answer false. Nothing (and answer false) without a window.
class OverwriteQuestion : public DialogSurface {
  Q_OBJECT

 public:
  static QPointer<OverwriteQuestion> ask(QWidget* context, const QString& fileName,
                                         std::function<void(bool)> answer);
  void answer(bool replace);
  QSize sizeHint() const override { return {420, 170}; }

 private:
  OverwriteQuestion(const QString& fileName, std::function<void(bool)> answer);
  std::function<void(bool)> m_answer;
  QPointer<ModalBarrier> m_barrier;
};

// The editor's "Save As" and export dialog: four forms to choose from, a folder and a file name,
// and a live preview of the chosen form. With the document form it only chooses a path; with any
// other it writes the preview there itself. Texts are English only.
class EditorExportDialog : public DialogSurface {
  Q_OBJECT

 public:
  static QPointer<EditorExportDialog> show(QWidget* context, ExportDialogOptions options);

  DocumentExportFormat selectedFormat() const { return m_selectedFormat; }
  QLineEdit* directoryField() const { return m_directoryField; }
  QLineEdit* fileNameField() const { return m_fileNameField; }
  const QString& previewContent() const { return m_previewContent; }
  QString primaryButtonText() const;

  void selectFormat(DocumentExportFormat format);
  void copyPreview();
  void browseForDestination();
  // Saves or exports to the fields' path; asks before replacing a file unless overwriteConfirmed.
  void saveToFile(bool overwriteConfirmed = false);
  void close();

  QSize sizeHint() const override { return {720, 640}; }

 private:
  EditorExportDialog(QWidget* context, ExportDialogOptions options);
  void build();
  QString suggestedFileName() const;
  void refreshChips();
  void writeAndFinish(const QString& path, const QString& name);
  void finish(const QString& path);
  void showError(const QString& message);

  QPointer<QWidget> m_context;
  ExportDialogOptions m_options;
  QPointer<ModalBarrier> m_barrier;
  DocumentExportFormat m_selectedFormat;
  QString m_previewContent;
  QList<QAbstractButton*> m_chips;
  QLineEdit* m_directoryField = nullptr;
  QLineEdit* m_fileNameField = nullptr;
  QPlainTextEdit* m_preview = nullptr;
  // The primary button reads "Save File" for the document form and "Export File" otherwise.
  AppButton* m_saveButton = nullptr;
  AppButton* m_exportButton = nullptr;
};

}  // namespace kiv
