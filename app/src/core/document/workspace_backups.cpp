#include "kiv/app/core/document/workspace_backups.h"

#include <sys/stat.h>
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
  const std::optional<FileStamp> before = FileStamp::of(workspaceFile);
  const std::optional<QByteArray> current = readWholeRegularFile(workspaceFile);
  if (!current) return false;
  const bool known = readable && before == readable && FileStamp::of(workspaceFile) == readable &&
                     current->size() == readable->size;
  if (!known && !readsAsWorkspace(*current, now)) return false;
  if (!shiftBackups(workspaceFile, placeToFree(workspaceFile))) return false;
  // The bytes just checked are the ones kept, written whole or not at all.
  const QString newest = backupPath(workspaceFile, 1);
  if (!AtomicFileWriter::writeSync(newest, *current).ok) return false;
  // The copy is dated by the clock the rotation goes by.
  QFile copy(newest);
  if (copy.open(QIODevice::ReadWrite)) copy.setFileTime(now, QFileDevice::FileModificationTime);
  return true;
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
