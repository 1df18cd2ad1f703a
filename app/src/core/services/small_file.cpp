/*
 * Opens and reads files only when they are regular ones, telling a missing file apart from one
 * that cannot be used. Both readers go through openRegularFile, which checks the opened descriptor
 * rather than the path, so the file checked is the file read.
 */
#include "kiv/app/core/services/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace kiv {

FileOpen openRegularFile(QFile& file, const QString& path) {
  FileOpen result;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one; the S_ISREG check then refuses both.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    result.status = FileOpen::Status::Unusable;
    result.error = qt_error_string(errno);
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    result.status = FileOpen::Status::Unusable;
    result.error = QStringLiteral("Not a regular file: ") + path;
    return result;
  }
  // AutoCloseHandle hands the descriptor to the QFile, which closes it from here on.
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    result.status = FileOpen::Status::Unusable;
    result.error = file.errorString();
    return result;
  }
  result.status = FileOpen::Status::Opened;
  return result;
}

// An empty file gives an empty array, while nothing stands for a missing, unusable or unreadable
// one alike.
std::optional<QByteArray> readWholeRegularFile(const QString& path) {
  QFile file;
  if (!openRegularFile(file, path).opened()) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

SmallFileRead readSmallFile(const QString& path, qint64 maxBytes) {
  SmallFileRead result;
  QFile file;
  const FileOpen opened = openRegularFile(file, path);
  if (opened.status == FileOpen::Status::Missing) return result;
  const QString tooLarge = QStringLiteral("File too large: ") + path;
  if (!opened.opened()) {
    result.status = SmallFileRead::Status::Failed;
    result.error = opened.error;
    return result;
  }
  if (file.size() > maxBytes) {
    result.status = SmallFileRead::Status::TooLarge;
    result.error = tooLarge;
    return result;
  }
  // The one extra byte reveals a file that grew after the size check, without reading all of it.
  QByteArray bytes = file.read(maxBytes + 1);
  if (bytes.size() > maxBytes) {
    result.status = SmallFileRead::Status::TooLarge;
    result.error = tooLarge;
    return result;
  }
  if (file.error() != QFileDevice::NoError) {
    result.status = SmallFileRead::Status::Failed;
    result.error = file.errorString();
    return result;
  }
  result.status = SmallFileRead::Status::Read;
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace kiv
