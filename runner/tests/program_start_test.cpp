#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "kiv_processes.h"
#include "single_instance.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// Starts the real program, with a runtime folder of the test's own so a kiv the user runs is never met.
class ProgramStartTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_runtime = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    for (auto& process : m_processes) {
      process->kill();
      process->waitForFinished(kiv::test::patienceMs());
    }
    m_processes.clear();
    m_runtime.reset();
  }

  void secondStartEndsAtOnceWithZeroWhileTheFirstRuns() {
    QProcess& first = start();
    QTRY_VERIFY_WITH_TIMEOUT(accepts(runningSocket()), kiv::test::patienceMs());

    QProcess& second = start({QStringLiteral("notes.kiv")});
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
  }

  void crashedFirstStartDoesNotBlockTheNext() {
    QProcess& crashed = start();
    QTRY_VERIFY_WITH_TIMEOUT(accepts(runningSocket()), kiv::test::patienceMs());
    crashed.kill();
    QVERIFY(crashed.waitForFinished(kiv::test::patienceMs()));
    QVERIFY(QFileInfo::exists(lockPath()));

    QProcess& next = start();
    QTRY_VERIFY_WITH_TIMEOUT(accepts(runningSocket()), kiv::test::patienceMs());
    QCOMPARE(next.state(), QProcess::Running);

    QProcess& later = start();
    QVERIFY(later.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(next.state(), QProcess::Running);
  }

  // A data folder that cannot be made (a file holds its name) keeps nothing, but the program runs:
  // with nothing to write there is no lock to hold.
  void aDataFolderThatCannotBeMadeStillLetsTheProgramRun() {
    QFile blocker(m_runtime->filePath(QStringLiteral(".kiv")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess& kiv = start();
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += kiv.readAllStandardError()).contains("nothing is kept"),
                             kiv::test::patienceMs());
    QTest::qWait(500);
    QCOMPARE(kiv.state(), QProcess::Running);
    QVERIFY(!errors.contains("could not start"));
  }

  // The program alone, without the engine library beside it, cannot start: it says why on
  // standard error, ends with a non-zero code and leaves the single-instance lock free.
  void aFailedStartReportsAndReleasesTheLock() {
    QTemporaryDir alone;
    const QString program = alone.filePath(QStringLiteral("kiv"));
    QVERIFY(QFile::copy(QStringLiteral(KIV_PROGRAM_PATH), program));
    QProcess& failed = start({}, program);
    QVERIFY(failed.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(failed.exitStatus(), QProcess::NormalExit);
    QVERIFY(failed.exitCode() != 0);
    QVERIFY(QString::fromUtf8(failed.readAllStandardError()).contains(QStringLiteral("Kiv could not start")));

    DataFolderLock lock(dataFolder());
    QCOMPARE(lock.tryLock(), DataFolderLock::Status::Taken);
  }

  // Without a display the window cannot be made: the program says so and ends with 1, as any start
  // without a window does, instead of aborting with the window system's text alone.
  void aStartWithoutADisplayEndsWithOneAndSaysWhy() {
    QProcess& kiv = start({}, QStringLiteral(KIV_PROGRAM_PATH), QStringLiteral("xcb"));
    QVERIFY(kiv.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(kiv.readAllStandardError());
    QVERIFY2(kiv.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QCOMPARE(kiv.exitCode(), 1);
    QVERIFY2(errors.contains(QStringLiteral("Kiv: the window cannot be made")), qPrintable(errors));
  }

 private:
  QString dataFolder() const { return m_runtime->filePath(QStringLiteral(".kiv")); }
  QString lockPath() const { return QDir(dataFolder()).filePath(DataFolderLock::kFileName); }
  // Where the running program listens, as its lock file says.
  QString runningSocket() const { return SingleInstance::runningSocket(dataFolder()).value_or(QString()); }

  QProcess& start(const QStringList& arguments = {},
                  const QString& program = QStringLiteral(KIV_PROGRAM_PATH),
                  const QString& platform = QStringLiteral("offscreen")) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    // The sheets and settings of these runs go to a data folder of the test's own.
    environment.remove(QStringLiteral("LOCALAPPDATA"));
    environment.remove(QStringLiteral("APPDATA"));
    environment.remove(QStringLiteral("ENGINE_LIB_DIR"));
    environment.insert(QStringLiteral("HOME"), m_runtime->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(QLatin1String(display));
    process->setProcessEnvironment(environment);
    process->start(program, arguments);
    test::startedOrFailed(*process);
    m_processes.push_back(std::move(process));
    return *m_processes.back();
  }

  static bool accepts(const QString& serverName) {
    if (serverName.isEmpty()) return false;
    QLocalSocket probe;
    probe.connectToServer(serverName);
    return probe.waitForConnected(200);
  }

  std::unique_ptr<QTemporaryDir> m_runtime;
  std::vector<std::unique_ptr<QProcess>> m_processes;
};

KIV_TEST_GUILESS_MAIN(ProgramStartTest)
#include "program_start_test.moc"
