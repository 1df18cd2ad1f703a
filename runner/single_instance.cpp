#include "single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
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

// The line of the lock file's note that names the running instance's socket.
const QByteArray kSocketNoteKey = QByteArrayLiteral("socket ");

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

// Whether a process accepts connections at the socket `path` (a socket left by an ended run refuses
// them).
bool answersAt(const QString& path) {
  sockaddr_un address{};
  if (!socketAddress(path, address)) return false;
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool answers = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return answers;
}

bool fitsSocketAddress(const QString& path) {
  sockaddr_un address{};
  return socketAddress(path, address) && !path.contains(QLatin1Char('\n'));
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

// Whether no file of any kind is at path.
bool nothingAt(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

// Whether the process at the other end of the connection runs as this user.
bool peerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

}  // namespace

// One caller of the running instance: its connection and what it has sent so far.
struct SingleInstanceListener::Caller {
  explicit Caller(int fd) : socket(fd) {}
  SocketHandle socket;
  QByteArray received;
  std::unique_ptr<QSocketNotifier> notifier;
};

QString SingleInstance::socketName(const QString& dataFolder) {
  const QByteArray folder = QFile::encodeName(QDir::cleanPath(QDir(dataFolder).absolutePath()));
  const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral("kiv-") + QString::fromLatin1(hash) + QStringLiteral(".socket");
}

QStringList SingleInstance::socketFolders() {
  QStringList folders;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && isPrivateFolder(runtime)) folders << runtime;
  const QString fallback = QDir::tempPath() + QStringLiteral("/runtime-") + currentUser();
  // Made only when missing; an existing one, perhaps made by another user, is checked below.
  ::mkdir(QFile::encodeName(fallback).constData(), 0700);
  if (isPrivateFolder(fallback)) folders << fallback;
  return folders;
}

std::optional<QString> SingleInstance::socketInNote(const QByteArray& note) {
  for (const QByteArray& line : note.split('\n')) {
    if (!line.startsWith(kSocketNoteKey)) continue;
    const QString path = QFile::decodeName(line.mid(kSocketNoteKey.size()));
    if (QDir::isAbsolutePath(path) && fitsSocketAddress(path)) return path;
  }
  return std::nullopt;
}

std::optional<QString> SingleInstance::runningSocket(const QString& dataFolder) {
  const int fd = openRegularFileToRead(QDir(dataFolder).filePath(DataFolderLock::kFileName));
  QFile lockFile;
  if (fd < 0 || !lockFile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  return socketInNote(lockFile.read(4096));
}

bool SingleInstance::isPrivateFolder(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString SingleInstance::currentUser() {
  return userNameOf(::geteuid());
}

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : SingleInstance(dataFolder, socketFolders(), parent) {}

SingleInstance::SingleInstance(const QString& dataFolder, QStringList socketFolders, QObject* parent)
    : QObject(parent),
      m_dataFolder(dataFolder),
      m_socketFolders(std::move(socketFolders)),
      m_lock(dataFolder),
      m_previous(dataFolder) {}

SingleInstance::~SingleInstance() {
  stopListening();
}

SingleInstance::Role SingleInstance::start() {
  // A holder that is still starting has not named its socket yet, and one that is ending lets go
  // soon: both are given the answer wait.
  const QDeadlineTimer deadline(m_answerWait);
  // A window of the earlier version on a folder without this version's lock file is met before
  // that file is made, so that a start it takes over or refuses writes nothing. Should it end
  // meanwhile, this start goes on as any other.
  const Role met =
      meetPreviousVersion([this] { return nothingAt(m_lock.path()) && m_previous.isHeld(); }, deadline);
  if (met != Role::First) return met;
  for (;;) {
    switch (m_lock.tryLock()) {
      case DataFolderLock::Status::Taken: return startAsHolder(deadline);
      case DataFolderLock::Status::Unwritable:
        // Nobody can hold the lock of a folder where no file can be made: a window already open
        // on it listens at the usual places. Else this one opens it, and saves nothing there.
        if (tellAtUsualPlaces(QString(), deadline)) return Role::Second;
        qCWarning(runnerLog, "the data folder %s is read-only: nothing will be saved in it",
                  qPrintable(m_dataFolder));
        return startAsHolder(deadline);
      case DataFolderLock::Status::Failed:
        m_refusal = QStringLiteral(
                        "Kiv cannot open the data folder %1: its lock file %2 cannot be made or taken (%3). "
                        "Kiv opens a data folder only while it holds that lock, so that no two windows "
                        "write its files; this start ends and changes nothing.")
                        .arg(m_dataFolder, m_lock.path(), m_lock.problem());
        return Role::Refused;
      case DataFolderLock::Status::Held: break;
    }
    std::optional<QString> socket;
    if (const std::optional<QByteArray> note = m_lock.holderNote()) socket = socketInNote(*note);
    if (socket && tellRunningInstance(*socket, deadline)) return Role::Second;
    // A holder that could not write its note (a full disk) listens at the usual places.
    if (tellAtUsualPlaces(socket.value_or(QString()), deadline)) return Role::Second;
    if (deadline.hasExpired()) break;
    QThread::msleep(100);
  }
  m_refusal = silentHolderRefusal(QStringLiteral("Kiv is already"), m_lock.path());
  return Role::Refused;
}

QString SingleInstance::silentHolderRefusal(const QString& holder, const QString& lockPath) const {
  return QStringLiteral(
             "%1 running on the data folder %2 but does not answer: a process holds its lock file %3. This "
             "start ends, so that only one window writes the folder's files. Close the other Kiv window, or "
             "end its process, and start Kiv again.")
      .arg(holder, m_dataFolder, lockPath);
}

SingleInstance::Role SingleInstance::startAsHolder(const QDeadlineTimer& deadline) {
  const Role met = meetPreviousVersion(
      [this] { return m_previous.tryLock() == PreviousVersionLock::Status::Held; }, deadline);
  if (met == Role::First) {
    listen();
    return Role::First;
  }
  // The earlier version's window runs on: this start leaves the folder as it found it.
  m_lock.letGo();
  return met;
}

SingleInstance::Role SingleInstance::meetPreviousVersion(const std::function<bool()>& held,
                                                         const QDeadlineTimer& deadline) {
  while (held()) {
    if (tellRunningInstance(m_previous.socketPath(), deadline)) return Role::Second;
    if (deadline.hasExpired()) {
      m_refusal = silentHolderRefusal(QStringLiteral("An earlier version of Kiv is"), m_previous.path());
      return Role::Refused;
    }
    QThread::msleep(100);
  }
  return Role::First;
}

void SingleInstance::listen() {
  m_listenerThread.setObjectName(QStringLiteral("kiv single instance"));
  m_listenerThread.start();
  const QString name = socketName(m_dataFolder);
  bool listening = false;
  for (const QString& folder : m_socketFolders) {
    const QString path = QDir(folder).filePath(name);
    if ((listening = listenAt(path))) {
      m_socketPath = path;
      break;
    }
  }
  if (!listening) {
    // A folder of this process's own, short enough for a socket address even under a long
    // temporary folder.
    const QString temp = QDir::tempPath();
    const QString stem = QStringLiteral("/kiv-XXXXXX/");
    const QString parent = fitsSocketAddress(temp + stem + name) ? temp : QStringLiteral("/tmp");
    m_privateFolder = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/kiv-XXXXXX"));
    const QString path = m_privateFolder->filePath(name);
    if (m_privateFolder->isValid() && (listening = listenAt(path))) m_socketPath = path;
  }
  if (!listening) qCWarning(runnerLog, "cannot listen for later starts: they will be refused with a message");
  // A start of the earlier version asks where its own lock file says. Before the note is written:
  // once a later start can read it, every socket of this one answers.
  if (m_previous.tryLock() == PreviousVersionLock::Status::Taken) listenAt(m_previous.socketPath());
  // What a later start reads to reach this one.
  QByteArray note = QByteArrayLiteral("kiv ") + QByteArray::number(::getpid()) + '\n';
  if (listening) note += kSocketNoteKey + QFile::encodeName(m_socketPath) + '\n';
  if (!m_lock.isLocked() || !m_lock.writeNote(note)) {
    if (m_lock.isLocked()) qCWarning(runnerLog, "cannot write the lock file %s", qPrintable(m_lock.path()));
    // A later start that finds no note asks at the usual places: this one listens at each.
    for (const QString& folder : m_socketFolders) {
      const QString path = QDir(folder).filePath(name);
      if (path != m_socketPath) listenAt(path);
    }
  }
}

bool SingleInstance::listenAt(const QString& path) {
  if (!fitsSocketAddress(path)) return false;
  // Without the data folder's lock the name is not this process's: a socket that a running window
  // answers at stays its own (a read-only folder, where nobody holds the lock).
  if (!m_lock.isLocked() && answersAt(path)) return false;
  auto* listener = new SingleInstanceListener;
  listener->moveToThread(&m_listenerThread);
  connect(&m_listenerThread, &QThread::finished, listener, &QObject::deleteLater);
  connect(listener, &SingleInstanceListener::activated, this, &SingleInstance::activationRequested);
  bool listening = false;
  QMetaObject::invokeMethod(
      listener, [listener, &path, &listening] { listening = listener->listen(path); },
      Qt::BlockingQueuedConnection);
  m_listeners.push_back(listener);
  return listening;
}

void SingleInstance::stopListening() {
  if (m_listeners.empty()) return;
  for (SingleInstanceListener* listener : m_listeners)
    QMetaObject::invokeMethod(listener, &SingleInstanceListener::close, Qt::BlockingQueuedConnection);
  m_listenerThread.quit();
  m_listenerThread.wait();
  m_listeners.clear();
}

bool SingleInstance::tellAtUsualPlaces(const QString& except, const QDeadlineTimer& deadline) const {
  const QString name = socketName(m_dataFolder);
  for (const QString& folder : m_socketFolders) {
    const QString path = QDir(folder).filePath(name);
    if (path != except && tellRunningInstance(path, deadline)) return true;
  }
  return false;
}

bool SingleInstance::tellRunningInstance(const QString& socketPath, const QDeadlineTimer& deadline) const {
  sockaddr_un address{};
  if (!socketAddress(socketPath, address)) return false;
  // Only a socket of this user is asked: the lock file's note is no proof of who listens there.
  struct stat info {};
  if (::lstat(address.sun_path, &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid())
    return false;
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
  if (!peerIsThisUser(socket.fd())) return false;
  if (!writeAll(socket.fd(), kActivateMessage + '\n', QDeadlineTimer(kContactWait))) return false;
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

SingleInstanceListener::SingleInstanceListener() = default;

SingleInstanceListener::~SingleInstanceListener() {
  close();
}

bool SingleInstanceListener::listen(const QString& serverName) {
  close();
  m_serverName = serverName;
  sockaddr_un address{};
  if (!socketAddress(m_serverName, address)) return false;
  // A socket or file left behind by a crashed run would refuse the name; holding the data folder's
  // lock makes the name ours. A folder in its place stays, and the next place is tried.
  struct stat info {};
  if (::lstat(address.sun_path, &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(address.sun_path);
  m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const bool bound =
      m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  // Only this user may connect, whatever the folder allows.
  if (!bound || ::chmod(address.sun_path, S_IRWXU) != 0 || ::listen(m_socket, SOMAXCONN) != 0) {
    const int error = errno;
    qCWarning(runnerLog, "cannot listen for later starts at %s: %s", address.sun_path, std::strerror(error));
    // The name is not this process's to remove unless it bound it.
    if (!bound) {
      if (m_socket >= 0) ::close(m_socket);
      m_socket = -1;
    }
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

#include "moc_single_instance.cpp"
