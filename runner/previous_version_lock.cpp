#include "previous_version_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data_folder_lock.h"
#include "kiv/app/core/services/file_set_aside.h"

namespace kiv {
namespace {

// How often the lock's place is looked at again when it changes between two looks.
constexpr int kPreviousLockAttempts = 8;

QString previousVersionStem(const QString& dataFolder) {
  const QString user = QString::fromLatin1(QUrl::toPercentEncoding(userNameOf(::geteuid())));
  return QDir(dataFolder).filePath(QStringLiteral("kiv-") + user);
}

// Anything but a regular file at path is moved aside; false when something else stays there.
bool clearNonRegularFile(const QString& path) {
  struct stat place {};
  if (::lstat(QFile::encodeName(path).constData(), &place) != 0 || S_ISREG(place.st_mode)) return true;
  return setFileAside(path, QDateTime::currentDateTimeUtc()).has_value();
}

// Takes (or with LOCK_SH only tries) the kernel's lock on the file without waiting: 0, else the
// error (EWOULDBLOCK: a process holds it).
int flockWithoutWaiting(int fd, int operation) {
  int result = 0;
  do {
    result = ::flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

PreviousVersionLock::PreviousVersionLock(const QString& dataFolder)
    : m_path(previousVersionStem(dataFolder) + QStringLiteral(".lock")),
      m_socketPath(previousVersionStem(dataFolder) + QStringLiteral(".socket")),
      m_lock(m_path) {
  // Only a dead holder makes it stale, never its age, as the earlier version has it.
  m_lock.setStaleLockTime(0);
}

PreviousVersionLock::Status PreviousVersionLock::tryLock() {
  if (m_lock.isLocked()) return Status::Taken;
  // Qt's lock reads the file that guards the removal of a stale lock, should it meet one.
  clearNonRegularFile(m_path + QStringLiteral(".rmlock"));
  bool emptyLookedAt = false;
  for (int attempt = 0; attempt < kPreviousLockAttempts; ++attempt) {
    switch (look(emptyLookedAt)) {
      case Place::Held: return Status::Held;
      case Place::Stuck: return Status::Absent;
      case Place::Cleared: continue;
      case Place::Making:
        emptyLookedAt = true;
        QThread::msleep(50);
        continue;
      case Place::Free: break;
    }
    // Made only where nothing is: Qt's lock opens an existing file without a second look.
    if (m_lock.tryLock(0)) {
      QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      return Status::Taken;
    }
    // Made by another start meanwhile: look again; else no file can be made here.
    if (m_lock.error() != QLockFile::LockFailedError) return Status::Absent;
  }
  return Status::Absent;
}

bool PreviousVersionLock::isHeld() const {
  if (m_lock.isLocked()) return true;
  const int fd = openRegularFileToRead(m_path);
  if (fd < 0) return false;
  const bool held = flockWithoutWaiting(fd, LOCK_SH) == EWOULDBLOCK;
  ::close(fd);  // lets go of the shared lock taken to look
  return held;
}

PreviousVersionLock::Place PreviousVersionLock::look(bool emptyLookedAtBefore) const {
  const QByteArray native = QFile::encodeName(m_path);
  struct stat place {};
  if (::lstat(native.constData(), &place) != 0) return errno == ENOENT ? Place::Free : Place::Stuck;
  if (!S_ISREG(place.st_mode)) return clearNonRegularFile(m_path) ? Place::Cleared : Place::Stuck;
  const int fd = openRegularFileToRead(m_path);
  if (fd < 0) return errno == ENOENT || errno == ENXIO || errno == ELOOP ? Place::Cleared : Place::Stuck;
  Place found = Place::Stuck;
  struct stat opened {};
  if (const int error = flockWithoutWaiting(fd, LOCK_EX)) {
    found = error == EWOULDBLOCK ? Place::Held : Place::Stuck;
  } else if (::fstat(fd, &opened) == 0 && opened.st_size == 0 && !emptyLookedAtBefore) {
    // Qt's lock makes its file, then locks it, then writes its holder's name: an empty file may be
    // one a start is making this instant, so it is looked at again after a moment.
    found = Place::Making;
  } else {
    // Nobody holds it: removed while this process holds the lock on it, so that a start of the
    // earlier version removing it too cannot take away a lock made since.
    struct stat current {};
    const bool same = ::fstat(fd, &opened) == 0 && ::lstat(native.constData(), &current) == 0 &&
                      current.st_ino == opened.st_ino && current.st_dev == opened.st_dev;
    found = !same || ::unlink(native.constData()) == 0 ? Place::Cleared : Place::Stuck;
  }
  ::close(fd);  // lets go of the lock taken to look
  return found;
}

}  // namespace kiv
