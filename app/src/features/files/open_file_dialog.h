#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "kiv/app/core/widgets/modal_barrier.h"

class QLabel;
class QLineEdit;

namespace kiv {

class FileDialogBackend;

// Opens a read document: (title, content, path).
using OpenDocumentCallback =
    std::function<void(const QString& title, const QString& content, const QString& path)>;

struct OpenFileDialogOptions {
  OpenDocumentCallback onOpen;
  // The native open picker; the toolkit's own dialog when none.
  FileDialogBackend* dialogs = nullptr;
  // The folder whose sheet files are listed and where the picker starts; the default export folder when
  // empty.
  QString folder;
};

// The sheet files of a folder (not its sub-folders) with the extension kiv, txt or md in any
// letter case, newest first, at most limit; empty when the folder cannot be read.
QStringList recentSheetFiles(const QString& folder, int limit = 8);

// Turns a recent file's name into a sheet title: the last extension (a "." and one or more
// ASCII letters or digits at the very end) comes off; other names stay whole.
QString titleForFileName(const QString& fileName);

// The modal dialog that opens a sheet file from disk: a path field, a picker, and the newest sheet
// files of the documents folder. Texts are English only.
class EditorOpenFileDialog : public DialogSurface {
  Q_OBJECT

 public:
  static constexpr int kRecentLimit = 8;

  // Shows the dialog over the window of context; nothing without a window.
  static QPointer<EditorOpenFileDialog> show(QWidget* context, OpenFileDialogOptions options);

  QLineEdit* pathField() const { return m_pathField; }
  // The error line under the field; none while no attempt failed.
  std::optional<QString> errorText() const { return m_errorText; }
  const QStringList& recentFiles() const { return m_recentFiles; }
  // Loads the path: the steps of the field's Enter, "Open Document" and a row of the list.
  void loadPath(const QString& path);
  void browse();
  void close();

  QSize sizeHint() const override { return {580, 440}; }

 private:
  EditorOpenFileDialog(QWidget* context, OpenFileDialogOptions options);
  void build();
  void setError(const QString& text);

  QPointer<QWidget> m_context;
  OpenFileDialogOptions m_options;
  QPointer<ModalBarrier> m_barrier;
  QLineEdit* m_pathField = nullptr;
  QLabel* m_errorLabel = nullptr;
  std::optional<QString> m_errorText;
  QStringList m_recentFiles;
};

}  // namespace kiv
