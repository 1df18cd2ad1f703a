#pragma once

#include <QLockFile>
#include <QString>

namespace kiv {

// The data folder's lock of the version before this one: the file "kiv-" and the user's name
// (percent-encoded) and ".lock" in the data folder, a lock file of Qt's (it names its holder, and
// the kernel's flock guards it while the holder lives), the holder listening at the socket of the
// same name with ".socket". A window of that version still open on the folder holds it, and a start
// of this version hands over to it or is refused. While this version runs, it holds that lock too
// and answers at that socket, so that a start of the earlier version hands over to it in turn: one
// writer across an upgrade or a downgrade.
//
// Only the kernel's lock says whether it is held: the file is looked at without blocking and only
// when it is a regular file (anything else in its place is set aside), and one nobody holds is
// removed. Qt's lock is asked only to make the file where none is, so that it names this process
// as the earlier version expects.
class PreviousVersionLock {
 public:
  enum class Status {
    Taken,   // this process holds it
    Held,    // a live process holds it: a window of the earlier version
    Absent,  // it can be neither taken nor found held (a folder where no file can be made)
  };

  explicit PreviousVersionLock(const QString& dataFolder);

  Status tryLock();
  // Whether a process holds it now, looked at without changing anything in the folder.
  bool isHeld() const;
  const QString& path() const { return m_path; }
  const QString& socketPath() const { return m_socketPath; }

 private:
  enum class Place {
    Free,     // no file is there
    Held,     // a process holds the file there
    Cleared,  // what was there was nobody's and is gone: look again
    Making,   // an empty file nobody holds yet: perhaps being made, look again after a moment
    Stuck,    // nobody's, but it cannot be removed (a read-only folder)
  };
  Place look(bool emptyLookedAtBefore) const;

  QString m_path;
  QString m_socketPath;
  QLockFile m_lock;
};

}  // namespace kiv
