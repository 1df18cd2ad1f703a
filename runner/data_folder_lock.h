#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiv {

// The lock that makes one process the only writer of a data folder: the file "kiv.lock" in the
// folder, held with the kernel's advisory lock (flock) for the life of the process. The kernel lets
// go of it when its holder ends, however it ends, so a lock nobody holds is free whatever the file
// says: an empty file left by a power cut, junk, a lock copied from another machine or left by
// another user. Anything but a regular file in its place (a folder, a link, a pipe) is set aside,
// and the file is opened without blocking. The file stays when its holder ends. On a read-only file
// system the file is opened to read and locked all the same: the kernel keeps the lock, not the
// disk, so one window still holds the folder, which opens read-only.
class DataFolderLock {
 public:
  static inline const QString kFileName = QStringLiteral("kiv.lock");

  enum class Status {
    Taken,   // this process holds the lock
    Held,    // a live process holds it
    Failed,  // it can be neither taken nor found held: problem() says why
    // The folder lets no file be made (it is read-only to this user, or on a read-only file
    // system) and holds no lock file that can be held: nobody can hold the lock, and nothing can be
    // saved there.
    Unwritable,
  };

  explicit DataFolderLock(const QString& dataFolder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Takes the lock without waiting; a held lock may be tried again later.
  Status tryLock();
  bool isLocked() const { return m_locked; }
  // Why the lock could not be taken, for the user (after Failed).
  const QString& problem() const { return m_problem; }
  const QString& path() const { return m_path; }

  // The holder's note to later starts (how to reach it), written into the lock file; false when it
  // cannot be written. Only the holder writes one.
  bool writeNote(const QByteArray& note);
  // The holder's note as read from the file after a Held answer; nothing when it cannot be read.
  std::optional<QByteArray> holderNote() const;

  // Lets go of the lock, for a start that ends without running: the file goes too when this
  // process made it, so that the folder is left as the start found it.
  void letGo();

 private:
  void closeFile();
  void removeIfMade();

  QString m_path;
  int m_fd = -1;
  bool m_locked = false;
  // The file was made by this process (and is still the one in the lock's place while it is held).
  bool m_made = false;
  QString m_problem;
};

// Opens the file at path to read it, only when it is a regular file and not a link, and never
// waiting (a pipe in its place would wait for a writer): its descriptor, else -1 with errno set.
int openRegularFileToRead(const QString& path);

// Why this process may not open the data folder, for the user: it belongs to another user (the
// superuser started with a user's HOME would fill it with files that user cannot read). When the
// folder does not exist yet, the folder it would be made in counts for the superuser. Nothing when
// the folder is this user's or can be made as this user's.
std::optional<QString> foreignDataFolderProblem(const QString& dataFolder);

// The login name of a user of this machine, else the user's number.
QString userNameOf(unsigned userId);

}  // namespace kiv
