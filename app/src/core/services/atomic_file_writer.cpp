#include "kiv/app/core/services/atomic_file_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "kiv/app/core/services/app_paths.h"

namespace kiv {
namespace {

QString systemError(const QString& what, const QString& path) {
  return what + QStringLiteral(" ") + path + QStringLiteral(": ") + qt_error_string(errno);
}

bool writeAllAndSync(int fd, const QByteArray& data) {
  const char* next = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    left -= written;
  }
  return ::fsync(fd) == 0;
}

bool renameFile(const QByteArray& from, const QByteArray& to) {
  return ::rename(from.constData(), to.constData()) == 0;
}

// A data file is the user's alone (0600), whatever mode the file it replaces or a link's target
// had, and so is its temporary file, also when a failed write leaves it behind. A sheet the user
// keeps elsewhere keeps its permissions when replaced; a new one is the user's alone too.
mode_t targetMode(const QString& target) {
  if (AppPaths::isInDataFolder(target)) return 0600;
  struct stat info {};
  if (::stat(QFile::encodeName(target).constData(), &info) == 0) return info.st_mode & 07777;
  return 0600;
}

// Writing through a link replaces the file it points at, not the link; but a data file is never
// written out of the data folder: there the link itself is replaced by a regular file.
QString resolvedTarget(const QString& path) {
  const QFileInfo info(path);
  if (!info.isSymLink() || AppPaths::isInDataFolder(path)) return info.absoluteFilePath();
  return info.symLinkTarget();
}

bool ensureFolder(const QString& target) {
  const QString folder = QFileInfo(target).absolutePath();
  return QFileInfo(folder).isDir() || QDir().mkpath(folder);
}

void syncFolder(const QString& target) {
  const int fd =
      ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Creates the temporary file exclusively; its name is left in pattern.
int createTempFile(QByteArray& pattern) {
  const int suffixLength = static_cast<int>(AtomicFileWriter::tempSuffix().size());
  return ::mkostemps(pattern.data(), suffixLength, O_CLOEXEC);
}

WriteOutcome fillTempFile(const ReplaceSteps& steps, int fd, const QByteArray& target,
                          const QByteArray& bytes) {
  const bool written =
      ::fchmod(fd, targetMode(QFile::decodeName(target))) == 0 && steps.writeAndSync(fd, bytes);
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = writeErrno;
  if (written && closed) return WriteOutcome::success();
  return WriteOutcome::failure(systemError(QStringLiteral("Cannot write"), QFile::decodeName(target)));
}

}  // namespace

ReplaceSteps ReplaceSteps::system() {
  return ReplaceSteps{writeAllAndSync, renameFile};
}

QString AtomicFileWriter::tempSuffix() {
  return QStringLiteral(".kivtmp");
}

WriteOutcome AtomicFileWriter::writeSync(const QString& path, const QByteArray& bytes) {
  return writeSyncWith(ReplaceSteps::system(), path, bytes);
}

WriteOutcome AtomicFileWriter::writeSync(const QString& path, const QString& text) {
  return writeSync(path, text.toUtf8());
}

WriteOutcome AtomicFileWriter::writeSyncWith(const ReplaceSteps& steps, const QString& path,
                                             const QByteArray& bytes) {
  if (path.isEmpty()) return WriteOutcome::failure(QStringLiteral("No file name to write to"));
  const QString target = resolvedTarget(path);
  if (!ensureFolder(target))
    return WriteOutcome::failure(QStringLiteral("Cannot create the folder of ") + target);

  const QByteArray nativeTarget = QFile::encodeName(target);
  QByteArray tempName = nativeTarget + '.' + QByteArray::number(QCoreApplication::applicationPid()) +
                        ".XXXXXX" + tempSuffix().toUtf8();
  const int fd = createTempFile(tempName);
  if (fd < 0)
    return WriteOutcome::failure(systemError(QStringLiteral("Cannot create a temporary file for"), target));

  WriteOutcome outcome = fillTempFile(steps, fd, nativeTarget, bytes);
  if (outcome.ok && !steps.rename(tempName, nativeTarget)) {
    outcome = WriteOutcome::failure(systemError(QStringLiteral("Cannot replace"), target));
  }
  if (!outcome.ok) {
    ::unlink(tempName.constData());
    return outcome;
  }
  syncFolder(target);
  return outcome;
}

QFuture<WriteOutcome> AtomicFileWriter::write(const QString& path, const QString& text) {
  return write(path, text.toUtf8());
}

QString AtomicFileWriter::queueKey(const QString& path) {
  return path.toLower();
}

namespace {

// Whether a process of that id runs (or exists, owned by someone else).
bool processRuns(qint64 pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int AtomicFileWriter::removeStaleTempFiles(const QString& folder) {
  // The target's name, the writer's process id, the random part (absent in older names), the suffix.
  static const QRegularExpression tempName(QStringLiteral(R"(\.(\d{1,10})(?:\.[A-Za-z0-9]{6})?)") +
                                           QRegularExpression::escape(tempSuffix()) + QLatin1Char('$'));
  const qint64 self = QCoreApplication::applicationPid();
  int removed = 0;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QLatin1Char('*') + tempSuffix()}, QDir::Files | QDir::Hidden)) {
    const QRegularExpressionMatch match = tempName.match(name);
    if (!match.hasMatch()) continue;
    const qint64 pid = match.captured(1).toLongLong();
    if (pid == self || processRuns(pid)) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
}

}  // namespace kiv
