#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data_folder_lock.h"
#include "support/test_main.h"
#include "test_support/unprivileged.h"

using namespace kiv;

namespace {

// The entries of a folder whose names start with the lock file's name and hold ".unreadable-".
QStringList setAsideLocks(const QString& folder) {
  return QDir(folder).entryList({DataFolderLock::kFileName + QStringLiteral(".unreadable-*")},
                                QDir::AllEntries | QDir::System | QDir::Hidden);
}

}  // namespace

// The data folder's lock: only a live holder keeps it, whatever the file in its place holds or is.
class DataFolderLockTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_folder = std::make_unique<QTemporaryDir>(); }
  void cleanup() { m_folder.reset(); }

  void aLockNobodyHoldsIsTakenWhateverItSays_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("an empty file, as a power cut leaves") << QByteArray("");
    QTest::newRow("junk") << QByteArray("\x00\xff garbage\n\n", 13);
    QTest::newRow("another machine's lock, in a synced folder")
        << QByteArray("4242\nkiv\nother-machine\n{00000000-0000-0000-0000-000000000000}\n");
    QTest::newRow("a dead process's note") << QByteArray("kiv 999999\nsocket /tmp/nowhere.socket\n");
  }
  void aLockNobodyHoldsIsTakenWhateverItSays() {
    QFETCH(QByteArray, content);
    if (!content.isNull()) write(lockPath(), content);
    DataFolderLock lock(m_folder->path());
    QCOMPARE(lock.tryLock(), DataFolderLock::Status::Taken);
    QVERIFY(lock.isLocked());
    QCOMPARE(QFileInfo(lockPath()).permissions() & 0x0077, QFileDevice::Permissions());

    // Held now: nobody else takes it until it is let go.
    DataFolderLock later(m_folder->path());
    QCOMPARE(later.tryLock(), DataFolderLock::Status::Held);
    QVERIFY(lock.writeNote("kiv 1\nsocket /run/x.socket\n"));
    QCOMPARE(later.holderNote().value_or(QByteArray()), QByteArray("kiv 1\nsocket /run/x.socket\n"));
  }

  // Nothing but a regular file is opened: a folder, a link or a pipe is set aside, a pipe without
  // waiting for a writer, and a fresh lock takes its place.
  void whatIsNoRegularFileIsSetAside_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nothing") << "dangling";
    QTest::newRow("a pipe") << "fifo";
  }
  void whatIsNoRegularFileIsSetAside() {
    QFETCH(QString, kind);
    const QByteArray native = QFile::encodeName(lockPath());
    const QString target = m_folder->filePath(QStringLiteral("elsewhere"));
    if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(lockPath()));
    if (kind == QLatin1String("link")) {
      write(target, "kept");
      QVERIFY(QFile::link(target, lockPath()));
    }
    if (kind == QLatin1String("dangling")) QVERIFY(QFile::link(target, lockPath()));
    if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(native.constData(), 0600), 0);

    DataFolderLock lock(m_folder->path());
    QCOMPARE(lock.tryLock(), DataFolderLock::Status::Taken);
    struct stat info {};
    QCOMPARE(::lstat(native.constData(), &info), 0);
    QVERIFY(S_ISREG(info.st_mode));
    QCOMPARE(setAsideLocks(m_folder->path()).size(), 1);
    if (kind == QLatin1String("link")) QCOMPARE(read(target), QByteArray("kept"));
  }

  void aHolderThatLetsGoLeavesTheLockFree() {
    auto holder = std::make_unique<DataFolderLock>(m_folder->path());
    QCOMPARE(holder->tryLock(), DataFolderLock::Status::Taken);
    DataFolderLock later(m_folder->path());
    QCOMPARE(later.tryLock(), DataFolderLock::Status::Held);
    holder.reset();
    QCOMPARE(later.tryLock(), DataFolderLock::Status::Taken);
  }

  // A start that ends without running lets go: the lock file goes only when that start made it, and
  // one an earlier run left stays as it was.
  void lettingGoRemovesOnlyALockFileItMade_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file before") << QByteArray();
    QTest::newRow("an earlier run's file") << QByteArray("kiv 999999\n");
  }
  void lettingGoRemovesOnlyALockFileItMade() {
    QFETCH(QByteArray, content);
    if (!content.isNull()) write(lockPath(), content);
    DataFolderLock lock(m_folder->path());
    QCOMPARE(lock.tryLock(), DataFolderLock::Status::Taken);
    lock.letGo();
    QVERIFY(!lock.isLocked());
    QCOMPARE(QFileInfo::exists(lockPath()), !content.isNull());
    if (!content.isNull()) QCOMPARE(read(lockPath()), content);
    DataFolderLock next(m_folder->path());
    QCOMPARE(next.tryLock(), DataFolderLock::Status::Taken);
  }

  void aLockThatCannotBeMadeFailsWithTheReason() {
    DataFolderLock lock(m_folder->filePath(QStringLiteral("missing/deeper")));
    QCOMPARE(lock.tryLock(), DataFolderLock::Status::Failed);
    QVERIFY(!lock.problem().isEmpty());
    QVERIFY(!lock.isLocked());
  }

  // Another user's lock file in the data folder, which this user may not even open: stale when no
  // process holds it, and held while one does.
  void anotherUsersLockIsStaleUnlessAProcessHoldsIt() {
    if (::geteuid() != 0) QSKIP("needs the superuser to leave a lock of another user");
    const QString folder = m_folder->path();
    QCOMPARE(
        ::chown(QFile::encodeName(folder).constData(), test::kUnprivilegedUser, test::kUnprivilegedGroup), 0);
    write(lockPath(), "");
    QVERIFY(QFile::setPermissions(lockPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const int held = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    const auto tryAsAnotherUser = [&folder](DataFolderLock::Status expected) {
      return test::run_unprivileged({}, [&folder, expected]() -> std::string {
        DataFolderLock lock(folder);
        const DataFolderLock::Status status = lock.tryLock();
        if (status != expected) return "the lock answered " + std::to_string(int(status));
        return {};
      });
    };
    QCOMPARE(tryAsAnotherUser(DataFolderLock::Status::Held), std::string());
    QVERIFY(setAsideLocks(folder).isEmpty());

    ::close(held);
    QCOMPARE(tryAsAnotherUser(DataFolderLock::Status::Taken), std::string());
    QCOMPARE(setAsideLocks(folder).size(), 1);
    QCOMPARE(QFileInfo(lockPath()).ownerId(), test::kUnprivilegedUser);
  }

  void aDataFolderOfAnotherUserIsRefused() {
    if (::geteuid() != 0) QSKIP("needs the superuser to make a folder of another user");
    const QString home = m_folder->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/.kiv")));
    for (const QString& path : {home, home + QStringLiteral("/.kiv")})
      QCOMPARE(
          ::chown(QFile::encodeName(path).constData(), test::kUnprivilegedUser, test::kUnprivilegedGroup), 0);
    const QString dataFolder = home + QStringLiteral("/.kiv");
    const std::optional<QString> problem = foreignDataFolderProblem(dataFolder);
    QVERIFY(problem);
    QVERIFY2(problem->contains(dataFolder) && problem->contains(userNameOf(test::kUnprivilegedUser)),
             qPrintable(*problem));

    // Not made yet: the superuser would make it, and all in it, its own in the user's folder.
    QVERIFY(QDir(dataFolder).removeRecursively());
    QVERIFY(foreignDataFolderProblem(dataFolder));

    // A folder of this user's own is opened.
    QVERIFY(!foreignDataFolderProblem(m_folder->filePath(QStringLiteral("mine/.kiv"))));
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("mine/.kiv"))));
    QVERIFY(!foreignDataFolderProblem(m_folder->filePath(QStringLiteral("mine/.kiv"))));
  }

 private:
  QString lockPath() const { return m_folder->filePath(DataFolderLock::kFileName); }

  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
  }
  static QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<QTemporaryDir> m_folder;
};

KIV_TEST_GUILESS_MAIN(DataFolderLockTest)
#include "data_folder_lock_test.moc"
