/*
 * Reads text documents, takes paths apart and asks the user for files. readFile works in stages
 * that each have their own error: the path must not be a folder, must open, must read without a
 * fault and must decode as UTF-8, and normalizeLineEndings then tidies the text. The pick
 * functions fill a FileDialogRequest and pass it to a backend, the shared Qt one unless the caller
 * gives another, and the answer is trimmed before it is used.
 */
#include "kiv/app/core/services/file_service.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "kiv/app/core/services/file_dialog_backend.h"
#include "kiv/app/core/services/small_file.h"

namespace kiv {
namespace {

const QChar kByteOrderMark(0xFEFF);

// A dialog answer with its surrounding white space removed; nothing when that leaves nothing.
std::optional<QString> cleanAnswer(const std::optional<QString>& answer) {
  if (!answer) return std::nullopt;
  const QString path = answer->trimmed();
  if (path.isEmpty()) return std::nullopt;
  return path;
}

}  // namespace

QString FileFilterItem::toNameFilter() const {
  QStringList patterns;
  for (const QString& extension : extensions) {
    // "kiv" becomes "*.kiv", but "*" stays bare, since "*.*" read as a plain wildcard would ask
    // for a dot in the name.
    patterns << (extension == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("*.") + extension);
  }
  // Extensions share one pair of brackets: the label "Text" with txt and md gives "Text (*.txt
  // *.md)".
  return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QList<FileFilterItem> FileService::openFilters() {
  return {
      {QStringLiteral("Kiv Documents"), {QStringLiteral("kiv")}},
      {QStringLiteral("Plain Text Files"), {QStringLiteral("txt")}},
      {QStringLiteral("Markdown Reports"), {QStringLiteral("md")}},
      {QStringLiteral("All Files"), {QStringLiteral("*")}},
  };
}

Expected<FileDocument, FileReadError> FileService::readFile(const QString& path) {
  using Kind = FileReadError::Kind;
  if (QFileInfo(path).isDir())
    return unexpected(FileReadError{Kind::FileSystem, QStringLiteral("Not a file: ") + path});
  QFile file;
  if (const FileOpen opened = openRegularFile(file, path); !opened.opened()) {
    const QString reason = opened.status == FileOpen::Status::Missing
                               ? QStringLiteral("No such file or directory")
                               : opened.error;
    return unexpected(FileReadError{Kind::FileSystem,
                                    QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + reason});
  }
  const QByteArray bytes = file.readAll();
  // readAll returns what it has even when reading fails part way, so without this check a cut-off
  // document would pass for a whole one.
  if (file.error() != QFileDevice::NoError)
    return unexpected(FileReadError{
        Kind::FileSystem, QStringLiteral("Cannot read ") + path + QStringLiteral(": ") + file.errorString()});

  // The byte-order mark is kept here so that normalising drops exactly one.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  // Converting to QString is what runs the decoder, so hasError tells something only after this
  // line.
  const QString text = decoder(bytes);
  if (decoder.hasError())
    return unexpected(FileReadError{Kind::NotUtf8, QStringLiteral("Not valid UTF-8 text: ") + path});
  return FileDocument{path, getFileName(path), normalizeLineEndings(text)};
}

QString FileService::normalizeLineEndings(const QString& text) {
  // Drops one mark at most; in a text that starts with two, the second stays as content.
  QString normalized = text.startsWith(kByteOrderMark) ? text.mid(1) : text;
  // Pairs go first. If single carriage returns were replaced before them, "a\r\nb" would turn into
  // "a\n\nb" and gain an empty line.
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return normalized;
}

QString FileService::getFileName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // A slash anywhere decides over backslashes: "dir/a\b.txt" gives "a\b.txt", while
  // "C:\dir\a.txt", which has no slash, gives "a.txt". A path that ends in a slash gives an empty
  // name.
  if (slash >= 0) return path.mid(slash + 1);
  // With no backslash either, lastIndexOf returns -1 and mid(0) gives the whole path.
  return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString FileService::getFileExtension(const QString& path) {
  // Looks at the file name alone, so the dot in "v1.2/notes" is not taken for the start of an
  // extension.
  const QString name = getFileName(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // "notes" and "notes." have no extension, but a leading dot counts: ".kiv" gives "kiv". Of
  // several dots the last decides, so "A.TAR.GZ" gives "gz".
  if (dot < 0 || dot == name.size() - 1) return {};
  return name.mid(dot + 1).toLower();
}

bool FileService::fileExists(const QString& path) {
  // False for a folder as well as for a path where nothing exists.
  return !path.isEmpty() && QFileInfo(path).isFile();
}

std::optional<QString> FileService::pickOpenFile(const QString& initialFolder) {
  return pickOpenFile(initialFolder, qtFileDialogs());
}

std::optional<QString> FileService::pickOpenFile(const QString& initialFolder, FileDialogBackend& dialogs) {
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Open;
  request.title = QStringLiteral("Open Calculation File");
  request.filters = openFilters();
  request.initialFolder = initialFolder;
  const std::optional<QString> path = cleanAnswer(dialogs.choose(request));
  // The trimmed path is the one checked and returned, and a file that is not there looks the same
  // to the caller as a cancelled dialog.
  if (!path || !fileExists(*path)) return std::nullopt;
  return path;
}

std::optional<QString> FileService::pickSaveFile(const QString& defaultExtension,
                                                 const QList<FileFilterItem>& filters,
                                                 const QString& initialFolder,
                                                 const QString& suggestedFileName, const QString& title) {
  return pickSaveFile(defaultExtension, filters, initialFolder, suggestedFileName, title, qtFileDialogs());
}

std::optional<QString> FileService::pickSaveFile(const QString& defaultExtension,
                                                 const QList<FileFilterItem>& filters,
                                                 const QString& initialFolder,
                                                 const QString& suggestedFileName, const QString& title,
                                                 FileDialogBackend& dialogs) {
  FileDialogRequest request;
  request.mode = FileDialogRequest::Mode::Save;
  request.title = title;
  request.filters = filters;
  request.initialFolder = initialFolder;
  request.suggestedFileName = suggestedFileName;
  request.defaultExtension = defaultExtension;
  // Unlike pickOpenFile, this does not ask whether the file exists, because a save may name a new
  // one.
  return cleanAnswer(dialogs.choose(request));
}

}  // namespace kiv
