#include "single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "runner_log.h"

namespace kiv {

namespace {

// Percent-encoding keeps distinct user names distinct and keeps "/" out of file names.
QString fileKey(const QString& user) {
  return QString::fromLatin1(QUrl::toPercentEncoding(user));
}

// The runtime folder the user may already have, checked (and made, when missing) before use.
std::optional<QString> usableRuntimeFolder() {
  const QString fromEnvironment = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!fromEnvironment.isEmpty() && SingleInstance::isPrivateFolder(fromEnvironment)) return fromEnvironment;
  const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-") + SingleInstance::currentUser();
#ifdef Q_OS_UNIX
  // Made only when missing; an existing one, perhaps made by another user, is checked below.
  ::mkdir(QFile::encodeName(fallback).constData(), 0700);
#endif
  if (SingleInstance::isPrivateFolder(fallback)) return fallback;
  return std::nullopt;
}

// A local stream socket's file descriptor, closed with its owner.
class SocketHandle {
 public:
  explicit SocketHandle(int fd = -1) : m_fd(fd) {}
  ~SocketHandle() {
    if (m_fd >= 0) ::close(m_fd);
  }
  SocketHandle(const SocketHandle&) = delete;
  SocketHandle& operator=(const SocketHandle&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// The address of the socket file at path; false when the path is too long for one.
bool socketAddress(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  return true;
}

// Waits until the socket is ready for the events or the deadline has passed; false then.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, static_cast<int>(deadline.remainingTime()));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// Writes all of the bytes before the deadline; false when the socket fails or the time is up.
bool writeAll(int fd, QByteArray bytes, const QDeadlineTimer& deadline) {
  while (!bytes.isEmpty()) {
    const ssize_t written = ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
    if (written > 0) {
      bytes.remove(0, written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// One caller of the running instance: its connection and what it has sent so far.
struct SingleInstanceListener::Caller {
  explicit Caller(int fd) : socket(fd) {}
  SocketHandle socket;
  QByteArray received;
  std::unique_ptr<QSocketNotifier> notifier;
};

SingleInstance::Names SingleInstance::namesFor(const QString& user, const QString& folder) {
  const QString stem = QDir(folder).filePath(QStringLiteral("kiv-") + fileKey(user));
  return {stem + QStringLiteral(".lock"), stem + QStringLiteral(".socket"), nullptr};
}

SingleInstance::Names SingleInstance::defaultNames() {
  if (const std::optional<QString> folder = usableRuntimeFolder()) return namesFor(currentUser(), *folder);
  // A folder of our own: nobody can block this start, though a later start will not find it.
  auto own = std::make_shared<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kiv-XXXXXX"));
  Names names = namesFor(currentUser(), own->isValid() ? own->path() : QString());
  names.privateFolder = std::move(own);
  return names;
}

SingleInstance::Names SingleInstance::dataFolderNames(const QString& dataFolder) {
  return namesFor(currentUser(), dataFolder);
}

bool SingleInstance::isPrivateFolder(const QString& path) {
#ifdef Q_OS_UNIX
  struct stat info {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
#else
  return !path.isEmpty() && QFileInfo(path).isDir();
#endif
}

QString SingleInstance::currentUser() {
#ifdef Q_OS_UNIX
  const uid_t uid = ::geteuid();
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
      found->pw_name[0] != '\0') {
    return QString::fromLocal8Bit(found->pw_name);
  }
  return QString::number(uid);
#else
  const QString name = qEnvironmentVariable("USERNAME");
  return name.isEmpty() ? QStringLiteral("user") : name;
#endif
}

SingleInstance::SingleInstance(Names names, QObject* parent)
    : QObject(parent), m_names(std::move(names)), m_lock(m_names.lockPath) {
  // The lock is held for the life of the process: only a dead holder makes it stale, never its age.
  m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  stopListening();
}

SingleInstance::Role SingleInstance::start() {
  if (m_lock.tryLock(0)) {
    // The lock file is the user's alone, like every file Kiv makes.
    QFile::setPermissions(m_names.lockPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    listen();
    return Role::First;
  }
  if (m_lock.error() != QLockFile::LockFailedError) return Role::Unprotected;
  if (tellRunningInstance()) return Role::Second;
  // Only an answer proves that a running kiv is there: unless strict, a lock whose holder never
  // answers (one that is still starting or is ending, or a process that is no kiv) does not stop
  // this start. A strict lock is held by a live process: it is given time to answer or let go.
  if (!m_strict) return Role::Unprotected;
  const QDeadlineTimer deadline(m_answerWait);
  while (!deadline.hasExpired()) {
    QThread::msleep(100);
    if (m_lock.tryLock(0)) {
      listen();
      return Role::First;
    }
    if (tellRunningInstance()) return Role::Second;
  }
  return Role::Held;
}

bool SingleInstance::listen() {
  m_listener = new SingleInstanceListener(m_names.serverName);
  m_listener->moveToThread(&m_listenerThread);
  connect(&m_listenerThread, &QThread::finished, m_listener, &QObject::deleteLater);
  connect(m_listener, &SingleInstanceListener::activated, this, &SingleInstance::activationRequested);
  m_listenerThread.setObjectName(QStringLiteral("kiv single instance"));
  m_listenerThread.start();
  bool listening = false;
  QMetaObject::invokeMethod(m_listener, &SingleInstanceListener::listen, Qt::BlockingQueuedConnection,
                            &listening);
  return listening;
}

void SingleInstance::stopListening() {
  if (!m_listener) return;
  QMetaObject::invokeMethod(m_listener, &SingleInstanceListener::close, Qt::BlockingQueuedConnection);
  m_listenerThread.quit();
  m_listenerThread.wait();
  m_listener = nullptr;
}

bool SingleInstance::tellRunningInstance() const {
  sockaddr_un address{};
  if (!socketAddress(m_names.serverName, address)) return false;
  SocketHandle socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.fd() < 0) return false;
  const QDeadlineTimer contact(kContactWait);
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A listener whose queue is full takes the caller once it has room, or not within the wait.
    if (errno != EAGAIN && errno != EINPROGRESS && errno != EINTR) return false;
    if (!waitFor(socket.fd(), POLLOUT, contact)) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  }
  if (!writeAll(socket.fd(), kActivateMessage + '\n', QDeadlineTimer(kContactWait))) return false;
  const QDeadlineTimer deadline(m_answerWait);
  QByteArray answer;
  while (!answer.contains('\n')) {
    if (answer.size() >= kMaxMessageSize) return false;
    char buffer[kMaxMessageSize];
    const ssize_t got = ::recv(socket.fd(), buffer, sizeof buffer, 0);
    if (got > 0) {
      answer.append(buffer, got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (deadline.hasExpired() || !waitFor(socket.fd(), POLLIN, deadline)) return false;
    } else {
      return false;  // closed before a whole line came
    }
  }
  return answer.left(answer.indexOf('\n')).trimmed() == kAnswerMessage;
}

SingleInstanceListener::SingleInstanceListener(QString serverName) : m_serverName(std::move(serverName)) {}

SingleInstanceListener::~SingleInstanceListener() {
  close();
}

bool SingleInstanceListener::listen() {
  sockaddr_un address{};
  if (!socketAddress(m_serverName, address)) {
    qCWarning(runnerLog, "cannot listen for later starts: the socket path is too long");
    return false;
  }
  // A socket left behind by a crashed run would refuse the name; holding the lock makes it ours.
  ::unlink(address.sun_path);
  m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const bool bound =
      m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Only this user may connect, whatever the folder allows.
  if (!bound || ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(m_socket, SOMAXCONN) != 0) {
    qCWarning(runnerLog, "cannot listen for later starts: %s", std::strerror(errno));
    close();
    return false;
  }
  m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
  connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstanceListener::acceptConnections);
  return true;
}

void SingleInstanceListener::close() {
  m_callers.clear();
  delete m_notifier;
  m_notifier = nullptr;
  if (m_socket < 0) return;
  ::close(m_socket);
  m_socket = -1;
  sockaddr_un address{};
  if (socketAddress(m_serverName, address)) ::unlink(address.sun_path);
}

void SingleInstanceListener::acceptConnections() {
  for (;;) {
    const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    auto caller = std::make_unique<Caller>(fd);
    caller->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    Caller* raw = caller.get();
    connect(caller->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { readMessage(*raw); });
    m_callers.push_back(std::move(caller));
  }
}

void SingleInstanceListener::readMessage(Caller& caller) {
  // Nothing a caller sends is kept beyond one short line.
  char buffer[SingleInstance::kMaxMessageSize];
  const qsizetype room = SingleInstance::kMaxMessageSize - caller.received.size();
  const ssize_t got = ::recv(caller.socket.fd(), buffer, static_cast<size_t>(room), 0);
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (got <= 0) return drop(caller);  // gone, or failed
  caller.received.append(buffer, got);
  const qsizetype end = caller.received.indexOf('\n');
  if (end < 0) {
    if (caller.received.size() >= SingleInstance::kMaxMessageSize) drop(caller);
    return;
  }
  if (caller.received.left(end).trimmed() == SingleInstance::kActivateMessage) {
    emit activated();
    (void)writeAll(caller.socket.fd(), SingleInstance::kAnswerMessage + '\n',
                   QDeadlineTimer(SingleInstance::kContactWait));
  }
  // The answer, if any, is sent before the connection closes.
  drop(caller);
}

void SingleInstanceListener::drop(Caller& caller) {
  caller.notifier->setEnabled(false);
  // Dropped on a later turn: the caller's notifier is still delivering its signal.
  QMetaObject::invokeMethod(
      this,
      [this, raw = &caller] {
        m_callers.erase(std::remove_if(m_callers.begin(), m_callers.end(),
                                       [raw](const std::unique_ptr<Caller>& c) { return c.get() == raw; }),
                        m_callers.end());
      },
      Qt::QueuedConnection);
}

}  // namespace kiv
