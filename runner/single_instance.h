#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThread>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTemporaryDir;

namespace kiv {

class SingleInstanceListener;

// One running kiv per user. The first start holds a lock file and listens on a local socket; a later
// start finds the lock held, asks the running one to come to the front and ends once it has answered.
// The lock and the socket live in a folder that only this user can enter, so nobody else can take the
// names first or stand in for the running instance.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The one message a later start sends; it carries nothing else, so its arguments are dropped.
  static inline const QByteArray kActivateMessage = QByteArrayLiteral("activate");
  // What the running instance answers to it.
  static inline const QByteArray kAnswerMessage = QByteArrayLiteral("activated");
  static constexpr qsizetype kMaxMessageSize = 64;
  static constexpr std::chrono::milliseconds kContactWait{1000};
  static constexpr std::chrono::milliseconds kAnswerWait{5000};

  struct Names {
    QString lockPath;
    QString serverName;  // an absolute socket path
    // A folder made for this process alone, when the user has no usable runtime folder; removed
    // with the last copy of the names.
    std::shared_ptr<QTemporaryDir> privateFolder;
  };

  enum class Role {
    First,        // this process is the running instance
    Second,       // another one runs and has answered that it comes to the front
    Unprotected,  // the lock could not be taken, or its holder did not answer: run without protection
    Held,         // strict names only: a live process holds the lock and has not answered
  };

  // The user's lock and socket inside the folder; different users get different names.
  static Names namesFor(const QString& user, const QString& folder);
  // The current user's names in the user's runtime folder (XDG_RUNTIME_DIR, else "runtime-" and the
  // user's name in the temporary folder, made when missing), used only when it is a folder of this
  // user that nobody else may enter; else in a new private folder of this process.
  static Names defaultNames();
  // The names in the data folder itself: two starts on one data folder meet there whatever runtime
  // folder each was given. Used strictly, since the data folder must never have two writers.
  static Names dataFolderNames(const QString& dataFolder);
  // The login name of the effective user, else its number.
  static QString currentUser();
  // Whether the path is a folder (not a link) owned by the effective user with no access for others.
  static bool isPrivateFolder(const QString& path);

  explicit SingleInstance(Names names, QObject* parent = nullptr);
  ~SingleInstance() override;

  Role start();
  const Names& names() const { return m_names; }
  // How long a later start waits for the running one's answer.
  void setAnswerWait(std::chrono::milliseconds wait) { m_answerWait = wait; }
  // Strict: a lock held by a live process never lets this start run as well. A holder that is
  // still starting or is ending is waited for (the answer wait); one that never answers nor lets go
  // makes start() answer Held.
  void setStrict(bool strict) { m_strict = strict; }

 signals:
  void activationRequested();

 private:
  bool listen();
  void stopListening();
  bool tellRunningInstance() const;

  Names m_names;
  std::chrono::milliseconds m_answerWait = kAnswerWait;
  bool m_strict = false;
  QLockFile m_lock;
  // The socket is served on a thread of its own, so a later start is answered even while this one is
  // still busy starting; it is closed before the lock is released.
  QThread m_listenerThread;
  SingleInstanceListener* m_listener = nullptr;
};

// Serves the socket on the listener thread: an "activate" line is answered and reported. The socket
// is a plain local stream socket of the system, so the program needs no networking library to start.
class SingleInstanceListener : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstanceListener(QString serverName);
  ~SingleInstanceListener() override;

 public slots:
  bool listen();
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
