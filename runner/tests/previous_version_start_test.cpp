#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "kiv_processes.h"
#include "single_instance.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// Where the version before this one kept its lock and socket: in the data folder, named after the
// user.
QString previousVersionFile(const QString& dataFolder, const QString& extension) {
  const QString user = QString::fromLatin1(QUrl::toPercentEncoding(SingleInstance::currentUser()));
  return QDir(dataFolder).filePath(QStringLiteral("kiv-") + user + extension);
}

// A window of the earlier version, as a later start meets it: Qt's lock file held for the life of
// the object and, when it answers, a socket beside it that answers "activate" with "activated".
class PreviousVersionWindow {
 public:
  PreviousVersionWindow(const QString& dataFolder, bool answers)
      : m_lock(previousVersionFile(dataFolder, QStringLiteral(".lock"))) {
    m_lock.setStaleLockTime(0);
    m_held = m_lock.tryLock(0);
    if (!answers) return;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_listening = m_server.listen(previousVersionFile(dataFolder, QStringLiteral(".socket")));
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] {
      while (QLocalSocket* caller = m_server.nextPendingConnection()) {
        QObject::connect(caller, &QLocalSocket::readyRead, caller, [this, caller] {
          if (!caller->canReadLine()) return;
          if (caller->readLine().trimmed() == "activate") {
            ++activations;
            caller->write("activated\n");
            caller->flush();
          }
          caller->disconnectFromServer();
        });
      }
    });
  }

  bool ready(bool answers) const { return m_held && (!answers || m_listening); }
  int activations = 0;

 private:
  QLockFile m_lock;
  QLocalServer m_server;
  bool m_held = false;
  bool m_listening = false;
};

}  // namespace

// One writer across an upgrade: a window of the earlier version still open on the data folder (its
// lock and socket played by the test) takes a start of this version over, or the start is refused
// with a message; and while this version runs, a start of the earlier one finds its lock held and
// is answered at its socket.
class PreviousVersionStartTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_temp = std::make_unique<QTemporaryDir>();
    m_kiv = std::make_unique<test::KivProcesses>();
  }
  void cleanup() {
    m_kiv.reset();
    m_temp.reset();
  }

  void aStartHandsOverToAWindowOfThePreviousVersion() {
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    PreviousVersionWindow previous(data, true);
    QVERIFY(previous.ready(true));

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    // The test's event loop answers for the earlier version meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(start.state() == QProcess::NotRunning, kiv::test::patienceMs());
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(start.exitCode() == 0, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("already running")), qPrintable(errors));
    QCOMPARE(previous.activations, 1);
    QVERIFY(!QFileInfo::exists(QDir(data).filePath(QStringLiteral("scratchpads.json"))));
  }

  void aPreviousVersionThatDoesNotAnswerRefusesTheStart() {
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    PreviousVersionWindow previous(data, false);
    QVERIFY(previous.ready(false));

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QVERIFY(start.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(start.exitCode() == 1, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("earlier version of Kiv is running")), qPrintable(errors));
    QVERIFY2(errors.contains(previousVersionFile(data, QStringLiteral(".lock"))), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(QDir(data).filePath(QStringLiteral("scratchpads.json"))));
  }

  // What the earlier version does at its start, against a running window of this version: its lock
  // is held, and its socket answers and brings this window to the front.
  void aStartOfThePreviousVersionHandsOverToThisOne() {
    const QString home = folder(QStringLiteral("home"));
    const QString data = QDir(home).filePath(QStringLiteral(".kiv"));
    QProcess& running = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());

    QLockFile lock(previousVersionFile(data, QStringLiteral(".lock")));
    lock.setStaleLockTime(0);
    QVERIFY(!lock.tryLock(0));
    QCOMPARE(lock.error(), QLockFile::LockFailedError);
    QLocalSocket socket;
    socket.connectToServer(previousVersionFile(data, QStringLiteral(".socket")));
    QVERIFY(socket.waitForConnected(kiv::test::patienceMs()));
    socket.write("activate\n");
    QVERIFY(socket.waitForBytesWritten(kiv::test::patienceMs()));
    QTRY_VERIFY_WITH_TIMEOUT(socket.canReadLine() || socket.waitForReadyRead(100), kiv::test::patienceMs());
    QCOMPARE(socket.readLine().trimmed(), QByteArray("activated"));
    QCOMPARE(running.state(), QProcess::Running);
  }

  // The earlier version's lock left by a process that has ended holds nothing.
  void aLockTheEarlierVersionLeftBehindDoesNotStopTheStart() {
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForFinished(kiv::test::patienceMs()));
    QFile left(previousVersionFile(data, QStringLiteral(".lock")));
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write(QByteArray::number(ended.processId()) + "\nkiv\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    left.close();

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());
    QCOMPARE(start.state(), QProcess::Running);
  }

 private:
  // A folder of the test's own, only the user may enter.
  QString folder(const QString& name) const {
    return test::KivProcesses::privateFolder(m_temp->filePath(name));
  }

  std::unique_ptr<QTemporaryDir> m_temp;
  std::unique_ptr<test::KivProcesses> m_kiv;
};

KIV_TEST_GUILESS_MAIN(PreviousVersionStartTest)
#include "previous_version_start_test.moc"
