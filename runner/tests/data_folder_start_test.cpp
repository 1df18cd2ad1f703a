#include <signal.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data_folder_lock.h"
#include "kiv_processes.h"
#include "single_instance.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// Two real starts of the program on one data folder: the later one hands over to the first, or is
// refused with a message; it never runs beside it. What an earlier run left in the lock's place
// never stops a start, and starts on other data folders run on their own.
class DataFolderStartTest : public QObject {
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

  void whatAnEarlierRunLeftInTheLocksPlaceDoesNotStopTheStart_data() {
    QTest::addColumn<QString>("planted");
    QTest::newRow("an empty lock file") << "empty";
    QTest::newRow("junk") << "junk";
    QTest::newRow("another machine's lock") << "machine";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe") << "fifo";
  }
  void whatAnEarlierRunLeftInTheLocksPlaceDoesNotStopTheStart() {
    QFETCH(QString, planted);
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    const QString lock = QDir(data).filePath(DataFolderLock::kFileName);
    const QByteArray native = QFile::encodeName(lock);
    if (planted == QLatin1String("folder")) QVERIFY(QDir().mkdir(lock));
    if (planted == QLatin1String("fifo")) QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    const QByteArray content = planted == QLatin1String("junk") ? QByteArray("\x01\x02 not a lock \xff")
                               : planted == QLatin1String("machine")
                                   ? QByteArray("4242\nkiv\nfar-away-host\n")
                                   : QByteArray();
    if (planted == QLatin1String("empty") || !content.isEmpty()) {
      QFile file(lock);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }

    QProcess& first = m_kiv->start(home, folder(QStringLiteral("runtime-one")));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());
    QProcess& second = m_kiv->start(home, folder(QStringLiteral("runtime-two")));
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains("already running"));
    QCOMPARE(first.state(), QProcess::Running);
  }

  // The first instance stopped (SIGSTOP) holds the lock but cannot answer: the later start waits a
  // few seconds, then says so, naming the lock file, and ends without writing anything.
  void aStartOnAnInstanceThatDoesNotAnswerIsRefusedWithAMessage() {
    const QString home = folder(QStringLiteral("home"));
    const QString data = QDir(home).filePath(QStringLiteral(".kiv"));
    QProcess& first = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());
    QCOMPARE(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::stopped(first.processId()), kiv::test::patienceMs());
    const QStringList before = test::KivProcesses::snapshot(home);

    QProcess& second = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(second.exitCode() == 1, qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("does not answer")), qPrintable(errors));
    QVERIFY2(errors.contains(QDir(data).filePath(DataFolderLock::kFileName)), qPrintable(errors));
    QCOMPARE(test::KivProcesses::snapshot(home), before);

    QCOMPARE(::kill(static_cast<pid_t>(first.processId()), SIGCONT), 0);
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());
    QCOMPARE(first.state(), QProcess::Running);
  }

  // A running instance that could not write where it listens into the lock file (a full disk):
  // a later start with another runtime folder still finds it at the usual places and hands over.
  void aStartFindsAnInstanceWhoseLockNoteCouldNotBeWritten() {
    m_kiv->setTemporaryFolder(m_temp->path());
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    const QString runtime = folder(QStringLiteral("runtime-one"));
    m_kiv->setDiskFull(true);
    QProcess& first = m_kiv->start(home, runtime);
    m_kiv->setDiskFull(false);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QDir(runtime).filePath(SingleInstance::socketName(data))),
                             kiv::test::patienceMs());
    QVERIFY(!SingleInstance::runningSocket(data));

    QProcess& second = m_kiv->start(home, folder(QStringLiteral("runtime-two")));
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(second.exitCode() == 0 && errors.contains(QStringLiteral("already running")),
             qPrintable(errors));
    QCOMPARE(first.state(), QProcess::Running);
  }

  // A data folder under a long home, with a runtime folder too long for a socket address: the
  // hand-over goes through a socket in a short private folder instead.
  void aLongDataFolderPathStillHandsOver() {
    const QString home = folder(QStringLiteral("home-") + QString(180, QLatin1Char('h')));
    QProcess& first = m_kiv->start(home, home);
    const QString data = QDir(home).filePath(QStringLiteral(".kiv"));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());
    QProcess& second = m_kiv->start(home, home);
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains("already running"));
    QCOMPARE(first.state(), QProcess::Running);
  }

  // One instance per data folder: a start on another data folder that shares the runtime folder
  // runs on its own, holding the lock of its own folder.
  void aStartOnAnotherDataFolderRunsBesideTheFirst() {
    const QString runtime = folder(QStringLiteral("runtime"));
    const QString one = folder(QStringLiteral("one"));
    const QString two = folder(QStringLiteral("two"));
    QProcess& first = m_kiv->start(one, runtime);
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(QDir(one).filePath(QStringLiteral(".kiv"))),
                             kiv::test::patienceMs());
    QProcess& second = m_kiv->start(two, runtime);
    const QString otherData = QDir(two).filePath(QStringLiteral(".kiv"));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(otherData), kiv::test::patienceMs());
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(second.state(), QProcess::Running);
  }

 private:
  // A folder of the test's own, only the user may enter.
  QString folder(const QString& name) const {
    return test::KivProcesses::privateFolder(m_temp->filePath(name));
  }

  std::unique_ptr<QTemporaryDir> m_temp;
  std::unique_ptr<test::KivProcesses> m_kiv;
};

KIV_TEST_GUILESS_MAIN(DataFolderStartTest)
#include "data_folder_start_test.moc"
