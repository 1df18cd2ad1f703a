#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data_folder_lock.h"
#include "previous_version_lock.h"

class QSocketNotifier;
class QTemporaryDir;

namespace kiv {

class SingleInstanceListener;

// One running kiv per data folder, whatever runtime folder each start was given. The first start
// holds the data folder's lock (DataFolderLock) and listens on a local socket; a later start on the
// same data folder finds the lock held, reads from the lock file where the running one listens, asks
// it to come to the front and ends once it has answered. Where it cannot (the running one does not
// answer, or the lock can be neither taken nor found held), the later start is refused with a
// message for the user, never run beside it: the data folder has one writer. Starts on another data
// folder meet another lock and run on their own.
//
// The socket lies in a folder only this user can enter (the runtime folder, else a private folder),
// under a short name made from the data folder, so that its path always fits a socket address and
// nobody else can take the name first or stand in for the running instance.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The one message a later start sends; it carries nothing else, so its arguments are dropped.
  static inline const QByteArray kActivateMessage = QByteArrayLiteral("activate");
  // What the running instance answers to it.
  static inline const QByteArray kAnswerMessage = QByteArrayLiteral("activated");
  static constexpr qsizetype kMaxMessageSize = 64;
  static constexpr std::chrono::milliseconds kContactWait{1000};
  // How long a later start waits for a running one that holds the lock to answer (it may still be
  // starting) before it is refused.
  static constexpr std::chrono::milliseconds kAnswerWait{5000};

  enum class Role {
    First,    // this process holds the data folder's lock: the running instance
    Second,   // another holds it and has answered that it comes to the front
    Refused,  // this start may not run: refusal() says why, for the user
  };

  // The instance of the data folder, with its socket in the first usable folder of socketFolders()
  // (else in a private folder of this process).
  explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
  // The same with the folders the socket may go in given.
  SingleInstance(const QString& dataFolder, QStringList socketFolders, QObject* parent = nullptr);
  ~SingleInstance() override;

  Role start();
  // What the user is told when start() answered Refused; names the lock file.
  const QString& refusal() const { return m_refusal; }
  const QString& lockPath() const { return m_lock.path(); }
  // Where this running instance listens; empty when it could not listen anywhere.
  const QString& socketPath() const { return m_socketPath; }
  void setAnswerWait(std::chrono::milliseconds wait) { m_answerWait = wait; }

  // The socket's file name for a data folder: short, and different for each data folder.
  static QString socketName(const QString& dataFolder);
  // The folders of this user the socket may go in, in order: the runtime folder (XDG_RUNTIME_DIR),
  // else "runtime-" and the user's name in the temporary folder (made when missing); each only when
  // it is a folder of this user that nobody else may enter.
  static QStringList socketFolders();
  // The socket a running instance named in its lock file's note; nothing when it names none.
  static std::optional<QString> socketInNote(const QByteArray& note);
  // The socket named in the lock file of a data folder, read without taking the lock.
  static std::optional<QString> runningSocket(const QString& dataFolder);
  // The login name of the effective user, else its number.
  static QString currentUser();
  // Whether the path is a folder (not a link) owned by the effective user with no access for others.
  static bool isPrivateFolder(const QString& path);

 signals:
  void activationRequested();

 private:
  // Holding this version's lock (or where none can be made): meets a window of the earlier version.
  Role startAsHolder(const QDeadlineTimer& deadline);
  // While `held` says a window of the earlier version holds its lock, asks it to come to the front:
  // Second once it has answered, Refused when it has not by the deadline, First once nobody holds it.
  Role meetPreviousVersion(const std::function<bool()>& held, const QDeadlineTimer& deadline);
  // What the user is told when a holder of a lock ("Kiv is already", "An earlier version of Kiv
  // is") does not answer.
  QString silentHolderRefusal(const QString& holder, const QString& lockPath) const;
  void listen();
  bool listenAt(const QString& path);
  void stopListening();
  bool tellRunningInstance(const QString& socketPath, const QDeadlineTimer& deadline) const;
  // Asks at the places a running instance listens when it could not name its socket in the lock
  // file (a full disk, a read-only folder); `except` was asked already.
  bool tellAtUsualPlaces(const QString& except, const QDeadlineTimer& deadline) const;

  QString m_dataFolder;
  QStringList m_socketFolders;
  DataFolderLock m_lock;
  PreviousVersionLock m_previous;
  std::chrono::milliseconds m_answerWait = kAnswerWait;
  QString m_refusal;
  QString m_socketPath;
  // A folder made for this process alone, when no folder of socketFolders() could hold the socket.
  std::unique_ptr<QTemporaryDir> m_privateFolder;
  // The socket is served on a thread of its own, so a later start is answered even while this one is
  // still busy starting; it is closed before the lock is released.
  QThread m_listenerThread;
  std::vector<SingleInstanceListener*> m_listeners;
};

// Serves the socket on the listener thread: an "activate" line is answered and reported. The socket
// is a plain local stream socket of the system, so the program needs no networking library to start.
class SingleInstanceListener : public QObject {
  Q_OBJECT

 public:
  SingleInstanceListener();
  ~SingleInstanceListener() override;

  // Listens at the path; false when it cannot (the path is too long, or something that is no
  // socket is in its place).
  bool listen(const QString& serverName);
  void close();

 signals:
  void activated();

 private:
  struct Caller;
  void acceptConnections();
  void readMessage(Caller& caller);
  void drop(Caller& caller);

  QString m_serverName;
  int m_socket = -1;
  QSocketNotifier* m_notifier = nullptr;
  std::vector<std::unique_ptr<Caller>> m_callers;
};

}  // namespace kiv
