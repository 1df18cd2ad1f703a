#include "previous_version_lock.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "data_folder_lock.h"

namespace kiv {
namespace {

QString previousVersionStem(const QString& dataFolder) {
  const QString user = QString::fromLatin1(QUrl::toPercentEncoding(userNameOf(::geteuid())));
  return QDir(dataFolder).filePath(QStringLiteral("kiv-") + user);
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
  if (m_lock.tryLock(0)) {
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Status::Taken;
  }
  // A file left where none can be removed (a read-only folder) is no holder: only the kernel's
  // lock proves a live one.
  if (m_lock.error() == QLockFile::LockFailedError && heldByAProcess()) return Status::Held;
  return Status::Absent;
}

bool PreviousVersionLock::heldByAProcess() const {
  const QByteArray native = QFile::encodeName(m_path);
  const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool held = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    int result = 0;
    do {
      result = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    held = result != 0 && errno == EWOULDBLOCK;
  }
  ::close(fd);  // lets go of the shared lock taken to look
  return held;
}

}  // namespace kiv
