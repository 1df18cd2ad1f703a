#include "kiv/app/core/document/workspace_backups.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/small_file.h"

namespace kiv {
namespace {

bool readsAsWorkspace(const QByteArray& bytes, const QDateTime& now) {
  const auto parsed = parseWorkspace(bytes, now);
  return parsed && parsed.value().has_value();
}

// When a backup was made: its file's time, which the rotation sets to the clock's time.
std::optional<QDateTime> backupTime(const QString& workspaceFile, int number) {
  const QFileInfo info(WorkspaceBackups::backupPath(workspaceFile, number));
  if (!info.exists()) return std::nullopt;
  return info.lastModified();
}

// The place the rotation frees: the first missing backup, so nothing is lost; with all five there,
// the oldest backup that is not the oldest copy of its day, so the copies spread over the days;
// when each is the oldest of its day, number 5.
int placeToFree(const QString& workspaceFile) {
  std::optional<QDateTime> times[WorkspaceBackups::kCount + 1];
  for (int number = 1; number <= WorkspaceBackups::kCount; ++number) {
    times[number] = backupTime(workspaceFile, number);
    if (!times[number]) return number;
  }
  for (int number = WorkspaceBackups::kCount - 1; number >= 1; --number) {
    for (int older = number + 1; older <= WorkspaceBackups::kCount; ++older) {
      if (times[older]->date() == times[number]->date()) return number;
    }
  }
  return WorkspaceBackups::kCount;
}

// The backup at the freed place goes; each newer one moves one number up, leaving number 1 free.
bool shiftBackups(const QString& workspaceFile, int freed) {
  const QString dropped = WorkspaceBackups::backupPath(workspaceFile, freed);
  if (QFileInfo::exists(dropped) && !QFile::remove(dropped)) return false;
  for (int number = freed - 1; number >= 1; --number) {
    const QString from = WorkspaceBackups::backupPath(workspaceFile, number);
    if (QFileInfo::exists(from) &&
        !QFile::rename(from, WorkspaceBackups::backupPath(workspaceFile, number + 1))) {
      return false;
    }
  }
  return true;
}

// The file read as a workspace at start becomes the backup by a second name for its bytes on disk:
// a save never writes into the file but replaces it (AtomicFileWriter), so those bytes stay as they
// were under the backup's name, and the first save of megabytes neither reads nor writes them
// again first. Only for a file of one name, which nothing else writes into; false when the file
// system has no such names or the file is no longer the one read.
bool sharedAsBackup(const QString& workspaceFile, const QString& backup, const FileStamp& readable) {
  const QByteArray file = QFile::encodeName(workspaceFile);
  const QByteArray name = QFile::encodeName(backup);
  struct stat info {};
  if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return false;
  if (::link(file.constData(), name.constData()) != 0) return false;
  if (FileStamp::of(backup) == readable) return true;
  ::unlink(name.constData());
  return false;
}

// The whole file when it is still the one read as a workspace.
std::optional<QByteArray> readUnchanged(const QString& workspaceFile, const FileStamp& readable) {
  std::optional<QByteArray> bytes = readWholeRegularFile(workspaceFile);
  if (!bytes || FileStamp::of(workspaceFile) != readable || bytes->size() != readable.size)
    return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<FileStamp> FileStamp::of(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{static_cast<qint64>(info.st_size),
                   static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                   static_cast<quint64>(info.st_ino)};
}

QString WorkspaceBackups::backupPath(const QString& workspaceFile, int number) {
  return workspaceFile + QStringLiteral(".bak") + QString::number(number);
}

bool WorkspaceBackups::backupDue(const QString& workspaceFile, const QDateTime& now) {
  const std::optional<QDateTime> newest = backupTime(workspaceFile, 1);
  // A clock set back by more than the spacing also makes a backup due, so that the backups do not
  // stop until the clock catches up.
  return !newest || qAbs(newest->msecsTo(now)) >= std::chrono::milliseconds(kSpacing).count();
}

bool WorkspaceBackups::anyExists(const QString& workspaceFile) {
  for (int number = 1; number <= kCount; ++number) {
    if (QFileInfo::exists(backupPath(workspaceFile, number))) return true;
  }
  return false;
}

bool WorkspaceBackups::rotate(const QString& workspaceFile, const QDateTime& now,
                              const std::optional<FileStamp>& readable) {
  if (!QFileInfo::exists(workspaceFile)) return false;
  // Checked first, by the file's time alone: most saves end here without reading the workspace.
  if (!backupDue(workspaceFile, now)) return false;
  const bool known = readable && FileStamp::of(workspaceFile) == readable;
  std::optional<QByteArray> current;
  if (!known) {
    current = readWholeRegularFile(workspaceFile);
    if (!current || !readsAsWorkspace(*current, now)) return false;
  }
  if (!shiftBackups(workspaceFile, placeToFree(workspaceFile))) return false;
  const QString newest = backupPath(workspaceFile, 1);
  if (!known || !sharedAsBackup(workspaceFile, newest, *readable)) {
    if (!current) current = readUnchanged(workspaceFile, *readable);
    // The bytes just checked are the ones kept, written whole or not at all.
    if (!current || !AtomicFileWriter::writeSync(newest, *current).ok) return false;
  }
  // The copy is dated by the clock the rotation goes by.
  QFile copy(newest);
  if (copy.open(QIODevice::ReadWrite)) copy.setFileTime(now, QFileDevice::FileModificationTime);
  return true;
}

void WorkspaceBackups::keepApart(const QString& workspaceFile) {
  const QString newest = backupPath(workspaceFile, 1);
  const std::optional<FileStamp> file = FileStamp::of(workspaceFile);
  const std::optional<FileStamp> backup = FileStamp::of(newest);
  if (!file || !backup || file->inode != backup->inode) return;
  const QDateTime madeAt = QFileInfo(newest).lastModified();
  const std::optional<QByteArray> bytes = readWholeRegularFile(newest);
  if (!bytes || !AtomicFileWriter::writeSync(newest, *bytes).ok) return;
  QFile copy(newest);
  if (copy.open(QIODevice::ReadWrite)) copy.setFileTime(madeAt, QFileDevice::FileModificationTime);
}

QString WorkspaceBackups::damagedCopyPath(const QString& workspaceFile, const QDateTime& foundAt) {
  return workspaceFile + QStringLiteral(".corrupted_") + QString::number(foundAt.toMSecsSinceEpoch()) +
         QStringLiteral(".bak");
}

void WorkspaceBackups::keepDamagedCopy(const QString& workspaceFile, const QByteArray& bytes,
                                       const QDateTime& foundAt) {
  const WriteOutcome outcome = AtomicFileWriter::writeSync(damagedCopyPath(workspaceFile, foundAt), bytes);
  if (!outcome.ok)
    qCWarning(appLog, "ScratchpadStorage: damaged copy not kept: %s", qUtf8Printable(outcome.error));
}

}  // namespace kiv
