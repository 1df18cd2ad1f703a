/*
 * Puts a pipe, a folder or a symbolic link under the lock file's name, then runs the real program
 * with the data folder set up as a read-only mount. Each row passes when the program reports on
 * standard error that nothing will be saved, keeps running and leaves the home folder as it was.
 * Planting has to come before setReadOnlyMount and the snapshot, so that the planted entry is part
 * of what is compared.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "data_folder_lock.h"
#include "kiv_processes.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

// A data folder on a read-only file system opens read-only whatever lies in its lock's place: what
// cannot be moved aside there cannot be written by anyone either, so it guards nothing.
class ReadOnlyLockTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_temp = std::make_unique<QTemporaryDir>();
    m_kiv = std::make_unique<test::KivProcesses>();
    m_kiv->setTemporaryFolder(m_temp->path());
  }
  // The processes go before the temporary folder they were given to work in.
  void cleanup() {
    m_kiv.reset();
    m_temp.reset();
  }

  void aReadOnlyDataFolderOpensWhateverLiesInTheLocksPlace_data() {
    QTest::addColumn<QString>("planted");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link") << "link";
  }
  void aReadOnlyDataFolderOpensWhateverLiesInTheLocksPlace() {
    QFETCH(QString, planted);
    const QString home = folder(QStringLiteral("home"));
    const QString data = folder(QStringLiteral("home/.kiv"));
    // A returned problem skips the row with its text, before anything is planted.
    if (const std::optional<QString> problem = test::read_only_mount::problem(data))
      QSKIP(qPrintable(*problem));
    const QByteArray lock = QFile::encodeName(QDir(data).filePath(DataFolderLock::kFileName));
    if (planted == QLatin1String("pipe")) QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
    if (planted == QLatin1String("folder")) QCOMPARE(::mkdir(lock.constData(), 0700), 0);
    if (planted == QLatin1String("link")) QCOMPARE(::symlink("/dev/null", lock.constData()), 0);
    m_kiv->setReadOnlyMount(data);
    // Taken over the whole home folder, so a file written beside the data folder would show too;
    // the runtime folder lies outside it.
    const QStringList before = test::KivProcesses::snapshot(home);

    QProcess& kiv = m_kiv->start(home, folder(QStringLiteral("runtime")));
    QByteArray errors;
    // Each read empties the pipe, so the pieces are added up. A program that has ended stops the
    // wait early, and the next check then fails with its output.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (errors += kiv.readAllStandardError()).contains("nothing will be saved in it") ||
            kiv.state() == QProcess::NotRunning,
        errors.constData(), kiv::test::patienceMs());
    QVERIFY2(kiv.state() == QProcess::Running, errors.constData());
    QVERIFY2(!errors.contains("cannot be made or taken"), errors.constData());
    QCOMPARE(test::KivProcesses::snapshot(home), before);
  }

 private:
  QString folder(const QString& name) const {
    return test::KivProcesses::privateFolder(m_temp->filePath(name));
  }

  std::unique_ptr<QTemporaryDir> m_temp;
  std::unique_ptr<test::KivProcesses> m_kiv;
};

KIV_TEST_GUILESS_MAIN(ReadOnlyLockTest)
#include "read_only_lock_test.moc"
