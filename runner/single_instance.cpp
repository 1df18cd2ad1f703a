#include "single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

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

}  // namespace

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
    listen();
    return Role::First;
  }
  if (m_lock.error() != QLockFile::LockFailedError) return Role::Unprotected;
  // Only an answer proves that a running kiv is there: a lock whose holder never answers (one that
  // is still starting or is ending, or a process that is no kiv) does not stop this start.
  return tellRunningInstance() ? Role::Second : Role::Unprotected;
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
  QLocalSocket socket;
  socket.connectToServer(m_names.serverName);
  if (!socket.waitForConnected(int(contactWait.count()))) return false;
  socket.write(activateMessage + '\n');
  if (!socket.waitForBytesWritten(int(contactWait.count()))) return false;
  const QDeadlineTimer deadline(m_answerWait);
  while (!socket.canReadLine()) {
    if (socket.bytesAvailable() >= maxMessageSize) return false;
    if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime()))) return false;
  }
  const bool answered = socket.readLine(maxMessageSize).trimmed() == answerMessage;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(int(contactWait.count()));
  return answered;
}

SingleInstanceListener::SingleInstanceListener(QString serverName) : m_serverName(std::move(serverName)) {}

SingleInstanceListener::~SingleInstanceListener() = default;

bool SingleInstanceListener::listen() {
  m_server = std::make_unique<QLocalServer>();
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstanceListener::acceptConnections);
  // A socket left behind by a crashed run would refuse the name; holding the lock makes it ours.
  QLocalServer::removeServer(m_serverName);
  if (m_server->listen(m_serverName)) return true;
  qCWarning(runnerLog, "cannot listen for later starts: %s", qPrintable(m_server->errorString()));
  return false;
}

void SingleInstanceListener::close() {
  m_server.reset();
}

void SingleInstanceListener::acceptConnections() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Nothing a caller sends is kept beyond one short line.
    socket->setReadBufferSize(SingleInstance::maxMessageSize);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(*socket); });
  }
}

void SingleInstanceListener::readMessage(QLocalSocket& socket) {
  if (!socket.canReadLine()) {
    if (socket.bytesAvailable() >= SingleInstance::maxMessageSize) socket.abort();
    return;
  }
  const QByteArray line = socket.readLine(SingleInstance::maxMessageSize).trimmed();
  if (line == SingleInstance::activateMessage) {
    emit activated();
    socket.write(SingleInstance::answerMessage + '\n');
  }
  // The answer, if any, is sent before the connection closes.
  socket.disconnectFromServer();
}

}  // namespace kiv
