#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

namespace kiv {

// Where a file stands on disk: a file whose stamp is unchanged has not been written since.
struct FileStamp {
  qint64 size = 0;
  qint64 modifiedNs = 0;
  quint64 inode = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;

  // None when the path is no regular file.
  static std::optional<FileStamp> of(const QString& path);
};

// The numbered copies kept beside the workspace file; number 1 is the newest. They are spread over
// time, so that quick restarts or a morning of saves cannot push out every older copy: a new copy is
// made at most once per spacing, and the oldest copy of each day is kept as long as a newer copy of
// that day can go instead.
class WorkspaceBackups {
 public:
  static constexpr int kCount = 5;
  static constexpr std::chrono::hours kSpacing{1};

  WorkspaceBackups() = delete;

  static QString backupPath(const QString& workspaceFile, int number);
  static bool anyExists(const QString& workspaceFile);

  // Whether a new copy is due at now: no backup yet, or the newest one made a spacing or more away.
  static bool backupDue(const QString& workspaceFile, const QDateTime& now);

  // When a copy is due, frees place 1 (see above), shifting the newer backups down one place, and
  // copies the current file there, dated now. A file that does not read as a workspace never becomes
  // a backup; one that still has the stamp `readable` was read as one (at start) and is not parsed
  // again, which for a workspace of hundreds of megabytes takes seconds and as much memory again,
  // nor copied: it is given the backup's name as well (see keepApart). False when nothing was rotated.
  static bool rotate(const QString& workspaceFile, const QDateTime& now,
                     const std::optional<FileStamp>& readable = std::nullopt);

  // A file read at start becomes backup 1 by a second name for the same bytes on disk, which the
  // save that follows ends by replacing the file. When that save failed, the backup takes bytes of
  // its own, so that nothing written into the file afterwards reaches it.
  static void keepApart(const QString& workspaceFile);

  // Keeps the bytes of a file that failed to load beside it, named by the time of the find.
  static QString damagedCopyPath(const QString& workspaceFile, const QDateTime& foundAt);
  static void keepDamagedCopy(const QString& workspaceFile, const QByteArray& bytes,
                              const QDateTime& foundAt);
};

}  // namespace kiv
