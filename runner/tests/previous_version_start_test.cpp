#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

#include "data_folder_lock.h"
#include "kiv_processes.h"
#include "single_instance.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// Where the version before this one kept its lock and socket: in the data folder, named after the
// user.
QString previousVersionName(const QString& extension) {
  const QString user = QString::fromLatin1(QUrl::toPercentEncoding(SingleInstance::currentUser()));
  return QStringLiteral("kiv-") + user + extension;
}
QString previousVersionFile(const QString& dataFolder, const QString& extension) {
  return QDir(dataFolder).filePath(previousVersionName(extension));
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

    const QStringList before = test::KivProcesses::snapshot(data);

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    // The test's event loop answers for the earlier version meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(start.state() == QProcess::NotRunning, kiv::test::patienceMs());
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(start.exitCode() == 0, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("already running")), qPrintable(errors));
    QCOMPARE(previous.activations, 1);
    QCOMPARE(test::KivProcesses::snapshot(data), before);
  }

  void aPreviousVersionThatDoesNotAnswerRefusesTheStart() {
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    PreviousVersionWindow previous(data, false);
    QVERIFY(previous.ready(false));
    const QStringList before = test::KivProcesses::snapshot(data);

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QVERIFY(start.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(start.exitCode() == 1, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("earlier version of Kiv is running")), qPrintable(errors));
    QVERIFY2(errors.contains(previousVersionFile(data, QStringLiteral(".lock"))), qPrintable(errors));
    QCOMPARE(test::KivProcesses::snapshot(data), before);
  }

  // The same where this version ran before, so its lock file is there: a start the earlier
  // version's window takes over or refuses still leaves the folder as it found it.
  void aStartTheEarlierVersionTakesOverOrRefusesChangesNothing_data() {
    QTest::addColumn<bool>("answers");
    QTest::newRow("the earlier version's window answers") << true;
    QTest::newRow("the earlier version's window does not answer") << false;
  }
  void aStartTheEarlierVersionTakesOverOrRefusesChangesNothing() {
    QFETCH(bool, answers);
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    QFile earlierRun(QDir(data).filePath(DataFolderLock::kFileName));
    QVERIFY(earlierRun.open(QIODevice::WriteOnly));
    earlierRun.write("kiv 999999\n");
    earlierRun.close();
    PreviousVersionWindow previous(data, answers);
    QVERIFY(previous.ready(answers));
    const QStringList before = test::KivProcesses::snapshot(home);

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QTRY_VERIFY_WITH_TIMEOUT(start.state() == QProcess::NotRunning, kiv::test::patienceMs());
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(start.exitCode() == (answers ? 0 : 1), qPrintable(errors));
    QCOMPARE(previous.activations, answers ? 1 : 0);
    QCOMPARE(test::KivProcesses::snapshot(home), before);
  }

  // Nothing but a regular file is opened as a lock or asked as a socket, and never waiting: a pipe
  // in the place of a lock file the program reads, or of the earlier version's socket, is set aside,
  // and the start runs, holds the earlier version's lock too and takes later starts over.
  void aPipeInPlaceOfALockFileDoesNotStopTheStart_data() {
    QTest::addColumn<QStringList>("pipes");
    const QString lock = previousVersionName(QStringLiteral(".lock"));
    // Qt's lock file reads it to remove a stale lock.
    const QString removalGuard = lock + QStringLiteral(".rmlock");
    const QString socket = previousVersionName(QStringLiteral(".socket"));
    // A pipe in place of this version's lock alone: see DataFolderStartTest.
    QTest::newRow("the earlier version's lock") << QStringList{lock};
    QTest::newRow("the earlier version's lock and its removal guard") << QStringList{lock, removalGuard};
    QTest::newRow("the earlier version's socket") << QStringList{socket};
    QTest::newRow("each of them") << QStringList{DataFolderLock::kFileName, lock, removalGuard, socket};
  }
  void aPipeInPlaceOfALockFileDoesNotStopTheStart() {
    QFETCH(QStringList, pipes);
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    for (const QString& name : pipes)
      QCOMPARE(::mkfifo(QFile::encodeName(QDir(data).filePath(name)).constData(), 0600), 0);

    QProcess& first = m_kiv->start(home, folder(QStringLiteral("runtime-one")));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data) || first.state() == QProcess::NotRunning,
                             kiv::test::patienceMs());
    QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());
    QLockFile earlierStart(previousVersionFile(data, QStringLiteral(".lock")));
    earlierStart.setStaleLockTime(0);
    QVERIFY(!earlierStart.tryLock(0));
    QProcess& second = m_kiv->start(home, folder(QStringLiteral("runtime-two")));
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(second.exitCode() == 0 && errors.contains(QStringLiteral("already running")),
             qPrintable(errors));
    QCOMPARE(first.state(), QProcess::Running);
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
