#include "data_folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kiv/app/core/services/file_set_aside.h"

namespace kiv {
namespace {

// How often the lock's place is looked at again when it changes between two looks.
constexpr int kLockAttempts = 8;
// The most of a holder's note that is read.
constexpr qsizetype kMaxNoteBytes = 4096;

QString systemErrorText(int error) {
  return QString::fromLocal8Bit(std::strerror(error));
}

// Whether some process holds a kernel lock on the file of this inode number, read from the kernel's
// list of locks: the way to learn it of a file this process may not open. Only the inode numbers are
// compared, since on a layered file system the list names the layer below while stat names the one
// on top; a list that cannot be read proves nothing stale.
// Whether nothing can be made in the folder of path: it is read-only to this user or on a read-only
// file system.
bool folderRefusesWrites(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  return ::access(folder.constData(), W_OK) != 0 && (errno == EROFS || errno == EACCES);
}

bool lockListNamesInode(ino_t inode) {
  QFile list(QStringLiteral("/proc/locks"));
  if (!list.open(QIODevice::ReadOnly)) return true;
  // Each line: "1: FLOCK  ADVISORY  WRITE 1234 fd:01:5678 0 EOF", the file as major:minor:inode.
  for (const QByteArray& line : list.readAll().split('\n')) {
    for (const QByteArray& field : line.simplified().split(' ')) {
      if (field.count(':') != 2) continue;
      bool number = false;
      const qulonglong found = field.mid(field.lastIndexOf(':') + 1).toULongLong(&number);
      if (number && found == static_cast<qulonglong>(inode)) return true;
    }
  }
  return false;
}

}  // namespace

DataFolderLock::DataFolderLock(const QString& dataFolder) : m_path(QDir(dataFolder).filePath(kFileName)) {}

DataFolderLock::~DataFolderLock() {
  closeFile();
}

void DataFolderLock::closeFile() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_locked = false;
  m_made = false;
}

DataFolderLock::Status DataFolderLock::tryLock() {
  if (m_locked) return Status::Taken;
  m_problem.clear();
  const QByteArray native = QFile::encodeName(m_path);
  const auto failed = [this](const QString& problem) {
    removeIfMade();
    closeFile();
    m_problem = problem;
    return Status::Failed;
  };
  const auto setAside = [this] { return setFileAside(m_path, QDateTime::currentDateTimeUtc()).has_value(); };
  // Replaced since it was looked at: look again.
  const auto changedMeanwhile = [](int error) {
    return error == ENOENT || error == EEXIST || error == ELOOP || error == EISDIR || error == ENXIO ||
           error == EINTR;
  };
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    closeFile();
    struct stat place {};
    const bool exists = ::lstat(native.constData(), &place) == 0;
    // A folder, a link, a pipe or a device is never opened: it could block, or lead out of the folder.
    if (exists && !S_ISREG(place.st_mode)) {
      if (setAside()) continue;
      // Where nothing can be written (a read-only folder or file system), nobody can write the data
      // either: the folder opens read-only, whatever lies in the lock's place.
      if (folderRefusesWrites(m_path)) {
        closeFile();
        return Status::Unwritable;
      }
      return failed(QStringLiteral("it is not a regular file and cannot be moved aside"));
    }
    // Made only where nothing is, so that this start knows the file is its own to remove.
    const int make = exists ? 0 : O_CREAT | O_EXCL;
    int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | make, 0600);
    const int error = fd < 0 ? errno : 0;
    if (fd < 0 && !exists && (error == EACCES || error == EROFS)) {
      closeFile();
      return Status::Unwritable;
    }
    if (fd < 0 && exists && error == EACCES) {
      // A file this user may not open to write (another user's): stale unless some process holds it.
      if (lockListNamesInode(place.st_ino)) return Status::Held;
      if (setAside()) continue;
    }
    if (fd < 0 && exists && (error == EACCES || error == EROFS)) {
      // It can be neither written nor moved (a read-only folder or file system), so nobody can write
      // it either: the lock is taken on it opened to read, since the kernel keeps the lock, not the disk.
      fd = openRegularFileToRead(m_path);
      if (fd < 0) {
        const int readError = errno;
        if (changedMeanwhile(readError)) continue;
        if (readError == EACCES && lockListNamesInode(place.st_ino)) return Status::Held;
        // Not even readable, and held by nobody: nobody can hold the lock.
        closeFile();
        return Status::Unwritable;
      }
    } else if (fd < 0) {
      // A missing file that cannot be made has a missing folder, not a change.
      if (changedMeanwhile(error) && (exists || error != ENOENT)) continue;
      return failed(systemErrorText(error));
    } else {
      m_made = !exists;
    }
    m_fd = fd;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int lockError = errno;
      // The file stays open, so that the holder's note can be read.
      if (lockError == EWOULDBLOCK) return Status::Held;
      if (lockError == EINTR) continue;
      return failed(systemErrorText(lockError));
    }
    // A later start may have set the file aside between the open and the lock: the lock counts only
    // on the file in the lock's place.
    struct stat current {};
    if (::stat(native.constData(), &current) != 0 || current.st_ino != opened.st_ino ||
        current.st_dev != opened.st_dev) {
      continue;
    }
    if (opened.st_uid == ::geteuid() && (opened.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
    m_locked = true;
    return Status::Taken;
  }
  return failed(QStringLiteral("it kept being replaced while Kiv tried to take it"));
}

void DataFolderLock::letGo() {
  if (m_locked) removeIfMade();
  closeFile();
}

void DataFolderLock::removeIfMade() {
  if (!m_made || m_fd < 0) return;
  const QByteArray native = QFile::encodeName(m_path);
  struct stat opened {};
  struct stat current {};
  // Only the file this process made: another start may have set it aside and made its own since.
  if (::fstat(m_fd, &opened) == 0 && ::lstat(native.constData(), &current) == 0 &&
      current.st_ino == opened.st_ino && current.st_dev == opened.st_dev) {
    ::unlink(native.constData());
  }
  m_made = false;
}

bool DataFolderLock::writeNote(const QByteArray& note) {
  if (!m_locked) return false;
  if (::ftruncate(m_fd, 0) != 0) return false;
  qsizetype done = 0;
  while (done < note.size()) {
    const ssize_t written = ::pwrite(m_fd, note.constData() + done, static_cast<size_t>(note.size() - done),
                                     static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += written;
  }
  return true;
}

std::optional<QByteArray> DataFolderLock::holderNote() const {
  if (m_fd < 0) return std::nullopt;
  QByteArray note(kMaxNoteBytes, Qt::Uninitialized);
  qsizetype done = 0;
  while (done < note.size()) {
    const ssize_t got =
        ::pread(m_fd, note.data() + done, static_cast<size_t>(note.size() - done), static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    done += got;
  }
  note.truncate(done);
  return note;
}

int openRegularFileToRead(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = ENXIO;
    return -1;
  }
  return fd;
}

std::optional<QString> foreignDataFolderProblem(const QString& dataFolder) {
  const uid_t self = ::geteuid();
  // The folder the files would go in: the data folder, or for the superuser the folder it would be
  // made in when it does not exist yet.
  QString checked = dataFolder;
  struct stat info {};
  if (::stat(QFile::encodeName(checked).constData(), &info) != 0) {
    if (errno != ENOENT || self != 0) return std::nullopt;
    checked = QFileInfo(dataFolder).absolutePath();
    if (::stat(QFile::encodeName(checked).constData(), &info) != 0) return std::nullopt;
  }
  if (info.st_uid == self) return std::nullopt;
  const QString owner = userNameOf(info.st_uid);
  return QStringLiteral(
             "Kiv does not open the data folder %1: %2 belongs to the user %3, and this start runs as %4. "
             "Start Kiv as %3, so that the files in it stay that user's.")
      .arg(dataFolder, checked == dataFolder ? QStringLiteral("it") : checked, owner, userNameOf(self));
}

QString userNameOf(unsigned userId) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(static_cast<uid_t>(userId), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && found->pw_name[0] != '\0') {
    return QString::fromLocal8Bit(found->pw_name);
  }
  return QString::number(userId);
}

}  // namespace kiv
