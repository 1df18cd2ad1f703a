#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <optional>

// A browser driven over its DevTools pipe: commands go to its descriptor 3 and answers come from its
// descriptor 4, each message JSON ended by a NUL. No port is opened and nothing waits on the
// browser's own idea of time: a test asks the page how far it is, as often as it likes.
namespace kiv::test {

class DevToolsPipe {
 public:
  DevToolsPipe() = default;
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;
  ~DevToolsPipe() { stop(); }

  // Starts the program with --remote-debugging-pipe added, what it prints going to the log file;
  // false when it could not be started.
  bool start(const QString& program, const QStringList& arguments, const QString& log) {
    // A browser that dies while a command is written must fail the wait, not end the test program.
    ::signal(SIGPIPE, SIG_IGN);
    int commands[2];
    int answers[2];
    if (::pipe2(commands, O_CLOEXEC) != 0) return false;
    if (::pipe2(answers, O_CLOEXEC) != 0) {
      closeAll({commands[0], commands[1]});
      return false;
    }
    // Above the descriptors the child is given, so placing those cannot overwrite these.
    const int childReads = ::fcntl(commands[0], F_DUPFD_CLOEXEC, 10);
    const int childWrites = ::fcntl(answers[1], F_DUPFD_CLOEXEC, 10);
    closeAll({commands[0], answers[1]});
    m_commands = commands[1];
    m_answers = answers[0];
    m_process.setChildProcessModifier([childReads, childWrites] {
      // dup2 leaves the copies open across exec.
      if (::dup2(childReads, 3) < 0 || ::dup2(childWrites, 4) < 0) ::_exit(127);
    });
    // A file, not a pipe: nobody reads while the page is polled, and a full pipe would stall it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(log);
    m_log = log;
    m_process.start(program, QStringList{"--remote-debugging-pipe"} + arguments);
    const bool started = m_process.waitForStarted();
    closeAll({childReads, childWrites});
    return started;
  }

  // Sends one command and answers its result, or nothing when the browser reported an error, ended
  // or did not answer before the deadline. Events and other answers met on the way are dropped.
  std::optional<QJsonObject> call(const QString& method, const QJsonObject& params, const QString& session,
                                  const QDeadlineTimer& deadline) {
    const int id = ++m_lastId;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (!session.isEmpty()) message.insert("sessionId", session);
    if (!send(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0', deadline)) return std::nullopt;
    while (true) {
      const std::optional<QByteArray> text = receive(deadline);
      if (!text) return std::nullopt;
      const QJsonObject answer = QJsonDocument::fromJson(*text).object();
      if (answer.value("id").toInt() != id) continue;
      if (answer.contains("error")) return std::nullopt;
      return answer.value("result").toObject();
    }
  }

  // The end of what the browser printed, for a failure's message.
  QByteArray output() const {
    QFile file(m_log);
    return file.open(QIODevice::ReadOnly) ? file.readAll().right(2000) : QByteArray();
  }

  void stop() {
    closeAll({m_commands, m_answers});
    m_commands = m_answers = -1;
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    m_process.waitForFinished();
  }

 private:
  static void closeAll(std::initializer_list<int> descriptors) {
    for (const int descriptor : descriptors)
      if (descriptor >= 0) ::close(descriptor);
  }

  // Waits until the descriptor is ready for the given events; false at the deadline or on a hang-up.
  static bool ready(int descriptor, short events, const QDeadlineTimer& deadline) {
    while (true) {
      pollfd watched{descriptor, events, 0};
      const qint64 left = deadline.remainingTime();
      if (left == 0) return false;
      const int waited = ::poll(&watched, 1, static_cast<int>(std::min<qint64>(left, 1000)));
      if (waited < 0 && errno != EINTR) return false;
      if (waited > 0) return (watched.revents & events) != 0;
    }
  }

  bool send(const QByteArray& bytes, const QDeadlineTimer& deadline) {
    qsizetype written = 0;
    while (written < bytes.size()) {
      if (!ready(m_commands, POLLOUT, deadline)) return false;
      const ssize_t n =
          ::write(m_commands, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
      if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
      if (n > 0) written += n;
    }
    return true;
  }

  std::optional<QByteArray> receive(const QDeadlineTimer& deadline) {
    while (true) {
      const qsizetype end = m_pending.indexOf('\0');
      if (end >= 0) {
        QByteArray message = m_pending.left(end);
        m_pending.remove(0, end + 1);
        return message;
      }
      if (!ready(m_answers, POLLIN, deadline)) return std::nullopt;
      char chunk[65536];
      const ssize_t n = ::read(m_answers, chunk, sizeof chunk);
      if (n == 0) return std::nullopt;
      if (n < 0 && errno != EINTR) return std::nullopt;
      if (n > 0) m_pending.append(chunk, n);
    }
  }

  QProcess m_process;
  int m_commands = -1;
  int m_answers = -1;
  int m_lastId = 0;
  QByteArray m_pending;
  QString m_log;
};

}  // namespace kiv::test
