#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <functional>

namespace kiv {

// How one file write ended; the old file is untouched whenever ok is false.
struct WriteOutcome {
  bool ok = true;
  QString error;

  static WriteOutcome success() { return {}; }
  static WriteOutcome failure(QString error) { return {false, std::move(error)}; }
};

// The steps of one replacement that a disk can fail part-way. Tests swap them to act out a
// disk that fails while writing or renaming.
struct ReplaceSteps {
  // Writes all of data to the open file and flushes it to the disk; false with errno set.
  std::function<bool(int fd, const QByteArray& data)> writeAndSync;
  // Renames from over to (both native paths); false with errno set.
  std::function<bool(const QByteArray& from, const QByteArray& to)> rename;

  static ReplaceSteps system();
};

// Replaces files so that a reader finds either the complete old or the complete new content:
// the text goes to a temporary file created exclusively beside the target, is flushed to the
// disk, and is then renamed over the target. The target is never removed or truncated first,
// so when any step fails the old file stays as it was and the failure is reported.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = delete;

  // Every temporary file ends with this, after the target's name, the process id and a random part.
  static QString tempSuffix();

  static WriteOutcome writeSync(const QString& path, const QByteArray& bytes);
  static WriteOutcome writeSync(const QString& path, const QString& text);
  static WriteOutcome writeSyncWith(const ReplaceSteps& steps, const QString& path, const QByteArray& bytes);

  // Queues the replacement behind earlier writes to the same path (paths equal but for letter
  // case share a queue) and runs it off the calling thread. The future gives this write's own
  // outcome; a failed write does not stop the ones queued behind it.
  static QFuture<WriteOutcome> write(const QString& path, const QByteArray& bytes);
  static QFuture<WriteOutcome> write(const QString& path, const QString& text);

  // The queue a path belongs to.
  static QString queueKey(const QString& path);

  // Removes the temporary files in folder that processes no longer running left behind (a write
  // cut short by a crash or a kill); those of this process and of live ones stay. Answers how many
  // were removed.
  static int removeStaleTempFiles(const QString& folder);
};

}  // namespace kiv
