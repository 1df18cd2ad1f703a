#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

// Real starts of the program where the data folder's lock cannot be made, where the lock is another
// user's, and where the data folder is another user's: a start that cannot hold the lock never
// writes the folder, and says why in a message naming the file. When the tests run as the superuser,
// the program runs as the unprivileged user where a user whom permissions bind is needed.
class DataFolderOwnerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_temp = std::make_unique<QTemporaryDir>();
    m_kiv = std::make_unique<test::KivProcesses>();
    m_kiv->setTemporaryFolder(m_temp->path());
  }
  void cleanup() {
    m_kiv.reset();
    m_temp.reset();
  }

  // A data folder that is read-only, by its permissions or on a read-only file system (a backup
  // disk, a share, a disk remounted read-only after errors): it opens all the same (nothing can be
  // saved, and the window says so), whether or not an earlier run left its lock file there; a later
  // start hands over to it whatever runtime folder each was given, and nothing in the folder changes.
  void aReadOnlyDataFolderOpensWithoutWritingAndHandsOver_data() {
    QTest::addColumn<bool>("readOnlyMount");
    QTest::addColumn<bool>("earlierLock");
    QTest::newRow("read-only to the user, no lock file in it") << false << false;
    QTest::newRow("read-only to the user, an earlier run's lock file in it") << false << true;
    QTest::newRow("on a read-only file system, no lock file in it") << true << false;
    QTest::newRow("on a read-only file system, an earlier run's lock file in it") << true << true;
  }
  void aReadOnlyDataFolderOpensWithoutWritingAndHandsOver() {
    QFETCH(bool, readOnlyMount);
    QFETCH(bool, earlierLock);
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    if (readOnlyMount) {
      if (const std::optional<QString> problem = test::read_only_mount::problem(data))
        QSKIP(qPrintable(*problem));
      m_kiv->setReadOnlyMount(data);
    }
    writeFile(QDir(data).filePath(QStringLiteral("scratchpads.json")), R"({"version":1,"pages":[]})");
    if (earlierLock) writeFile(QDir(data).filePath(DataFolderLock::kFileName), "");
    // The superuser writes whatever the permissions say, but no one writes a read-only file system.
    const bool unprivileged = !readOnlyMount;
    if (unprivileged) {
      if (const std::optional<QString> problem = test::KivProcesses::unprivilegedProblem())
        QSKIP(qPrintable(*problem));
      giveToTheUnprivilegedUser();
      QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // The lock file takes the running one's note, where it can be written.
    const auto sheets = [&home] {
      QStringList entries = test::KivProcesses::snapshot(home);
      entries.removeIf([](const QString& entry) { return entry.contains(DataFolderLock::kFileName); });
      return entries;
    };
    const QStringList before = sheets();

    const QString runtime = folder(QStringLiteral("runtime-one"));
    QProcess& first = m_kiv->start(home, runtime, unprivileged);
    // It names its socket in the lock file where it can write there; else it listens at each usual
    // place, the shared temporary one last.
    const QString lastUsualPlace =
        QDir(m_temp->filePath(QStringLiteral("runtime-") + userNameOf(unprivileged && ::geteuid() == 0
                                                                          ? test::kUnprivilegedUser
                                                                          : ::geteuid())))
            .filePath(SingleInstance::socketName(data));
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data) || QFileInfo::exists(lastUsualPlace) ||
                                 first.state() == QProcess::NotRunning,
                             kiv::test::patienceMs());
    QVERIFY2(first.state() == QProcess::Running, first.readAllStandardError().constData());
    QProcess& second = m_kiv->start(home, folder(QStringLiteral("runtime-two")), unprivileged);
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    const QString errors = QString::fromUtf8(second.readAllStandardError());
    QVERIFY2(second.exitCode() == 0 && errors.contains(QStringLiteral("already running")),
             qPrintable(errors));
    QCOMPARE(first.state(), QProcess::Running);
    QCOMPARE(sheets(), before);
  }

  // A lock file the superuser left in the user's data folder, which the user may not even open: no
  // process holds it, so it is set aside and the start runs and hands later starts over.
  void anotherUsersLockNobodyHoldsDoesNotStopTheStart() {
    if (::geteuid() != 0) QSKIP("needs the superuser to leave a lock of another user");
    if (const std::optional<QString> problem = test::KivProcesses::unprivilegedProblem())
      QSKIP(qPrintable(*problem));
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    giveToTheUnprivilegedUser();
    ::close(plantSuperusersLock(data));

    QProcess& first = m_kiv->start(home, m_temp->filePath(QStringLiteral("runtime-one")), true);
    QTRY_VERIFY_WITH_TIMEOUT(test::KivProcesses::listens(data), kiv::test::patienceMs());
    QCOMPARE(QFileInfo(QDir(data).filePath(DataFolderLock::kFileName)).ownerId(), test::kUnprivilegedUser);
    QProcess& second = m_kiv->start(home, m_temp->filePath(QStringLiteral("runtime-two")), true);
    QVERIFY(second.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardError().contains("already running"));
    QCOMPARE(first.state(), QProcess::Running);
  }

  // The same lock while a process holds it: the start is refused with a message and writes nothing.
  void anotherUsersLockThatAProcessHoldsRefusesTheStart() {
    if (::geteuid() != 0) QSKIP("needs the superuser to hold a lock of another user");
    if (const std::optional<QString> problem = test::KivProcesses::unprivilegedProblem())
      QSKIP(qPrintable(*problem));
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    giveToTheUnprivilegedUser();
    const int held = plantSuperusersLock(data);
    // Let go however the case ends: a lock left held would stop every later start of the test.
    const auto letGo = qScopeGuard([held] { ::close(held); });
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    const QStringList before = test::KivProcesses::snapshot(home);

    QProcess& start = m_kiv->start(home, m_temp->filePath(QStringLiteral("runtime")), true);
    // The start waits for the holder's answer for a while of its own before it is refused.
    QVERIFY2(start.waitForFinished(kiv::test::lastWaitMs()), qPrintable(test::timeLeftNote()));
    QCOMPARE(start.exitCode(), 1);
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(errors.contains(QDir(data).filePath(DataFolderLock::kFileName)), qPrintable(errors));
    QCOMPARE(test::KivProcesses::snapshot(home), before);
  }

  // The superuser started with a user's HOME ("sudo -E kiv"): the user's data folder is refused with
  // a message naming it, and no file in the user's home becomes the superuser's.
  void aDataFolderOfAnotherUserIsRefused_data() {
    QTest::addColumn<bool>("dataFolderMade");
    QTest::newRow("the data folder exists") << true;
    QTest::newRow("the data folder is not made yet") << false;
  }
  void aDataFolderOfAnotherUserIsRefused() {
    QFETCH(bool, dataFolderMade);
    if (::geteuid() != 0) QSKIP("needs the superuser to start on another user's folder");
    const QString home = folder(QStringLiteral("home"));
    const QString data = QDir(home).filePath(QStringLiteral(".kiv"));
    if (dataFolderMade) {
      folder(QStringLiteral("home/.kiv"));
      writeFile(QDir(data).filePath(QStringLiteral("scratchpads.json")), R"({"version":1,"pages":[]})");
    }
    giveToTheUnprivilegedUser();
    const QStringList before = test::KivProcesses::snapshot(home);

    QProcess& start = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QVERIFY(start.waitForFinished(kiv::test::patienceMs()));
    QCOMPARE(start.exitCode(), 1);
    const QString errors = QString::fromUtf8(start.readAllStandardError());
    QVERIFY2(errors.contains(data) && errors.contains(userNameOf(test::kUnprivilegedUser)),
             qPrintable(errors));
    QCOMPARE(test::KivProcesses::snapshot(home), before);
  }

 private:
  // A folder of the test's own, only the user may enter.
  QString folder(const QString& name) const {
    return test::KivProcesses::privateFolder(m_temp->filePath(name));
  }

  // Everything the test made so far becomes the unprivileged user's, when the tests run as the
  // superuser, so the program run as that user finds its home and runtime folders its own.
  void giveToTheUnprivilegedUser() const {
    if (::geteuid() != 0) return;
    for (const char* name : {"runtime", "runtime-one", "runtime-two"}) folder(QLatin1String(name));
    test::unprivileged_detail::give_tree(QFile::encodeName(m_temp->path()).toStdString());
  }

  // An empty lock file of the superuser's, 0600, in the data folder; its descriptor, open.
  static int plantSuperusersLock(const QString& dataFolder) {
    const QByteArray lock = QFile::encodeName(QDir(dataFolder).filePath(DataFolderLock::kFileName));
    const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::fchown(fd, 0, 0) != 0) qWarning("the lock file keeps its owner");
      ::fchmod(fd, 0600);
    }
    return fd;
  }

  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
  }

  std::unique_ptr<QTemporaryDir> m_temp;
  std::unique_ptr<test::KivProcesses> m_kiv;
};

KIV_TEST_GUILESS_MAIN(DataFolderOwnerTest)
#include "data_folder_owner_test.moc"
