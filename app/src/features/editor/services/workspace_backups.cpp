/*
 * Keeps numbered copies of the workspace file beside it, and separate copies of files that failed
 * to load. A rotation reads the current file, checks that the bytes parse to a workspace, moves
 * the older copies up one number and writes those same bytes as number 1. A failing step ends it
 * with false. No state is held between calls: paths come from the workspace path and the time
 * passed in.
 */
#include "kiv/app/features/editor/services/workspace_backups.h"

#include <QFile>
#include <QFileInfo>

#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/features/editor/models/workspace.h"

namespace kiv {
namespace {

std::optional<QByteArray> readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // QFile::readAll returns an empty array on failure too, so the error state is what tells a
  // failed read from an empty file.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

bool readsAsWorkspace(const QByteArray& bytes, const QDateTime& now) {
  const auto parsed = parseWorkspace(bytes, now);
  return parsed && parsed.value().has_value();
}

// Backup 5 goes; each other one moves one number up, leaving number 1 free.
bool shiftBackups(const QString& workspaceFile) {
  const QString oldest = WorkspaceBackups::backupPath(workspaceFile, WorkspaceBackups::count);
  if (QFileInfo::exists(oldest) && !QFile::remove(oldest)) return false;
  // Runs downwards because QFile::rename does not overwrite: 4 becomes 5 first and 1 becomes 2
  // last, so the target is free. A missing number is skipped, and its gap moves up one place.
  for (int number = WorkspaceBackups::count - 1; number >= 1; --number) {
    const QString from = WorkspaceBackups::backupPath(workspaceFile, number);
    if (QFileInfo::exists(from) &&
        !QFile::rename(from, WorkspaceBackups::backupPath(workspaceFile, number + 1))) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString WorkspaceBackups::backupPath(const QString& workspaceFile, int number) {
  return workspaceFile + QStringLiteral(".bak") + QString::number(number);
}

bool WorkspaceBackups::anyExists(const QString& workspaceFile) {
  for (int number = 1; number <= count; ++number) {
    if (QFileInfo::exists(backupPath(workspaceFile, number))) return true;
  }
  return false;
}

bool WorkspaceBackups::rotate(const QString& workspaceFile, const QDateTime& now) {
  if (!QFileInfo::exists(workspaceFile)) return false;
  const std::optional<QByteArray> current = readAll(workspaceFile);
  if (!current || !readsAsWorkspace(*current, now)) return false;
  if (!shiftBackups(workspaceFile)) return false;
  // The bytes just checked are the ones kept, written whole or not at all.
  return AtomicFileWriter::writeSync(backupPath(workspaceFile, 1), *current).ok;
}

QString WorkspaceBackups::damagedCopyPath(const QString& workspaceFile, const QDateTime& foundAt) {
  // No number follows the final .bak, so anyExists and rotate pass these copies by.
  return workspaceFile + QStringLiteral(".corrupted_") + QString::number(foundAt.toMSecsSinceEpoch()) +
         QStringLiteral(".bak");
}

void WorkspaceBackups::keepDamagedCopy(const QString& workspaceFile, const QByteArray& bytes,
                                       const QDateTime& foundAt) {
  const WriteOutcome outcome = AtomicFileWriter::writeSync(damagedCopyPath(workspaceFile, foundAt), bytes);
  if (!outcome.ok) qDebug("ScratchpadStorage: damaged copy not kept: %s", qUtf8Printable(outcome.error));
}

}  // namespace kiv
