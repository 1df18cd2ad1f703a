#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace kiv {

// One running kiv per user. The first start holds a lock file and listens on a local socket; a later
// start finds the lock held, asks the running one to come to the front and ends.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The one message a later start sends; it carries nothing else, so its arguments are dropped.
  static inline const QByteArray activateMessage = QByteArrayLiteral("activate");
  static constexpr qsizetype maxMessageSize = 64;
  static constexpr std::chrono::milliseconds contactWait{1000};

  struct Names {
    QString lockPath;
    QString serverName;  // an absolute socket path
  };

  enum class Role {
    First,        // this process is the running instance
    Second,       // another one runs; it has been asked to activate
    Unprotected,  // the lock could not be taken for another reason: run without protection
  };

  // The user's lock and socket inside the folder; different users get different names.
  static Names namesFor(const QString& user, const QString& folder);
  // The current user's names in the user's runtime folder, else in the temporary folder.
  static Names defaultNames();
  // The login name of the effective user, else its number.
  static QString currentUser();

  explicit SingleInstance(Names names, QObject* parent = nullptr);
  ~SingleInstance() override;

  Role start();
  const Names& names() const { return m_names; }

 signals:
  void activationRequested();

 private:
  bool listen();
  bool tellRunningInstance() const;
  void acceptConnections();
  void readMessage(QLocalSocket& socket);

  Names m_names;
  QLockFile m_lock;
  // Declared after the lock: the socket closes before the lock is released.
  std::unique_ptr<QLocalServer> m_server;
};

}  // namespace kiv
