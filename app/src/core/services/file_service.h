#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kiv/app/core/util/expected.h"

namespace kiv {

class FileDialogBackend;

// A document file as read: the path asked for, its file name and its normalised text.
struct FileDocument {
  QString path;
  QString fileName;
  QString content;
};

// Why a document could not be read: the file system refused it, or its bytes are not UTF-8 text.
struct FileReadError {
  enum class Kind { FileSystem, NotUtf8 };
  Kind kind = Kind::FileSystem;
  QString message;
};

// One entry of a dialog's file-type list; "*" stands for every file.
struct FileFilterItem {
  QString label;
  QStringList extensions;

  // The entry as a Qt name filter, e.g. "Plain Text Files (*.txt)" or "All Files (*)".
  QString toNameFilter() const;
};

// Sheet files outside the data folder: reading, naming, and the open and save dialogs.
// Writing goes through AtomicFileWriter.
class FileService {
 public:
  FileService() = delete;

  static QList<FileFilterItem> openFilters();

  // Reads the file as strict UTF-8 and normalises its line ends; the error says why not.
  static Expected<FileDocument, FileReadError> readFile(const QString& path);
  static QString normalizeLineEndings(const QString& text);
  static QString getFileName(const QString& path);
  static QString getFileExtension(const QString& path);
  static bool fileExists(const QString& path);

  // The open dialog, titled "Open Calculation File"; nothing when cancelled or when the chosen
  // file does not exist.
  static std::optional<QString> pickOpenFile(const QString& initialFolder);
  static std::optional<QString> pickOpenFile(const QString& initialFolder, FileDialogBackend& dialogs);

  // The save dialog; it asks before overwriting. Nothing when cancelled.
  static std::optional<QString> pickSaveFile(const QString& defaultExtension,
                                             const QList<FileFilterItem>& filters,
                                             const QString& initialFolder, const QString& suggestedFileName,
                                             const QString& title);
  static std::optional<QString> pickSaveFile(const QString& defaultExtension,
                                             const QList<FileFilterItem>& filters,
                                             const QString& initialFolder, const QString& suggestedFileName,
                                             const QString& title, FileDialogBackend& dialogs);
};

}  // namespace kiv
