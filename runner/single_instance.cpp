#include "single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace kiv {

namespace {

// Percent-encoding keeps distinct user names distinct and keeps "/" out of file names.
QString fileKey(const QString& user) {
  return QString::fromLatin1(QUrl::toPercentEncoding(user));
}

}  // namespace

SingleInstance::Names SingleInstance::namesFor(const QString& user, const QString& folder) {
  const QString stem = QDir(folder).filePath(QStringLiteral("kiv-") + fileKey(user));
  return {stem + QStringLiteral(".lock"), stem + QStringLiteral(".socket")};
}

SingleInstance::Names SingleInstance::defaultNames() {
  // The runtime folder belongs to the user alone, so nobody else can take or block the names.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return namesFor(currentUser(), folder);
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

SingleInstance::~SingleInstance() = default;

SingleInstance::Role SingleInstance::start() {
  if (m_lock.tryLock(0)) {
    listen();
    return Role::First;
  }
  if (m_lock.error() != QLockFile::LockFailedError) return Role::Unprotected;
  // A running instance that is not listening yet, or is ending, is simply left alone.
  tellRunningInstance();
  return Role::Second;
}

bool SingleInstance::listen() {
  m_server = std::make_unique<QLocalServer>();
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
  // A socket left behind by a crashed run would refuse the name; holding the lock makes it ours.
  QLocalServer::removeServer(m_names.serverName);
  if (m_server->listen(m_names.serverName)) return true;
  qWarning("kiv: cannot listen for later starts: %s", qPrintable(m_server->errorString()));
  return false;
}

bool SingleInstance::tellRunningInstance() const {
  QLocalSocket socket;
  socket.connectToServer(m_names.serverName);
  if (!socket.waitForConnected(int(contactWait.count()))) return false;
  socket.write(activateMessage + '\n');
  const bool sent = socket.waitForBytesWritten(int(contactWait.count()));
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(int(contactWait.count()));
  return sent;
}

void SingleInstance::acceptConnections() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    // Nothing a caller sends is kept beyond one short line.
    socket->setReadBufferSize(maxMessageSize);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(*socket); });
  }
}

void SingleInstance::readMessage(QLocalSocket& socket) {
  if (!socket.canReadLine()) {
    if (socket.bytesAvailable() >= maxMessageSize) socket.abort();
    return;
  }
  const QByteArray line = socket.readLine(maxMessageSize).trimmed();
  socket.disconnectFromServer();
  if (line == activateMessage) emit activationRequested();
}

}  // namespace kiv
