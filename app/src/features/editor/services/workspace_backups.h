#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kiv {

// The numbered copies kept beside the workspace file; number 1 is the newest.
class WorkspaceBackups {
 public:
  static constexpr int count = 5;

  WorkspaceBackups() = delete;

  static QString backupPath(const QString& workspaceFile, int number);
  static bool anyExists(const QString& workspaceFile);

  // Shifts the backups down one place and copies the current file to number 1. A file that does
  // not read as a workspace never becomes a backup. False when nothing was rotated.
  static bool rotate(const QString& workspaceFile, const QDateTime& now);

  // Keeps the bytes of a file that failed to load beside it, named by the time of the find.
  static QString damagedCopyPath(const QString& workspaceFile, const QDateTime& foundAt);
  static void keepDamagedCopy(const QString& workspaceFile, const QByteArray& bytes,
                              const QDateTime& foundAt);
};

}  // namespace kiv
