/*
 * Runs the application's writers and path lookups on real files and folders, then reads the
 * permission bits back with stat. The tests cover new files, files written over and the data
 * folder itself. Where the mode beforehand matters, it is set with chmod, which the umask does not
 * touch, so the starting point is the same on every machine. The folder is made private as a side
 * effect of asking AppPaths for it, so those tests call the lookup and then look at the folder.
 */
#include <sys/stat.h>
#include <QFuture>
#include <QTest>
#include <cerrno>
#include <memory>

#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/settings/settings_files.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using namespace kiv;

namespace {

// Drops the file type and keeps the rest: 0100600 becomes 0600. When stat fails the answer is
// 07777, which no test expects, so a missing file fails the comparison. stat follows links, so for
// a link this is the mode of its target.
mode_t permissionBitsOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

}  // namespace

// What the application writes is the user's alone: new files are 0600 and the data folder is 0700,
// also when it was made open to others before.
class PrivateFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { m_folder = std::make_unique<TestDataFolder>(); }
  void cleanup() { m_folder.reset(); }

  void newFilesAreTheUsersAlone_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("a data file written at once") << "sync";
    QTest::newRow("a data file written in the background") << "async";
    QTest::newRow("a sheet saved outside the data folder") << "sheet";
    QTest::newRow("the settings files") << "settings";
  }
  void newFilesAreTheUsersAlone() {
    QFETCH(QString, how);
    const std::optional<QString> folder = AppPaths::dataDirectory();
    QVERIFY(folder);
    QStringList written;
    if (how == QLatin1String("sync")) {
      written << *folder + QStringLiteral("/ui_prefs.json");
      QVERIFY(AtomicFileWriter::writeSync(written.first(), QByteArray("{}")).ok);
    } else if (how == QLatin1String("async")) {
      written << *folder + QStringLiteral("/scratchpads.json");
      QFuture<WriteOutcome> outcome = AtomicFileWriter::write(written.first(), QByteArray("{}"));
      // Waiting with qWaitFor keeps events running and has a limit, while result() on an
      // unfinished future would block.
      QVERIFY(QTest::qWaitFor([&] { return outcome.isFinished(); }, kiv::test::patienceMs()));
      QVERIFY(outcome.result().ok);
    } else if (how == QLatin1String("sheet")) {
      written << m_folder->folder(QStringLiteral("Documents")) + QStringLiteral("/budget.kiv");
      QVERIFY(AtomicFileWriter::writeSync(written.first(), QStringLiteral("x = 1")).ok);
    } else {
      PreferencesService compact(*folder);
      SettingsService settings(compact, *folder);
      QFuture<WriteOutcome> outcome = settings.savePreferences(EditorPreferences());
      QVERIFY(QTest::qWaitFor([&] { return outcome.isFinished(); }, kiv::test::patienceMs()));
      written << *folder + QStringLiteral("/editor_preferences.json")
              << *folder + QStringLiteral("/preferences.json");
      // The second settings file is waited for by itself; the finished future is not taken as a
      // sign that it exists.
      QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(written.last()); }, kiv::test::patienceMs()));
    }
    // The settings row puts two paths in the list, the other rows one.
    for (const QString& path : written) QCOMPARE(permissionBitsOf(path), mode_t(0600));
  }

  // A data file written over is the user's alone whatever mode the old file or a link's target had;
  // so is the temporary file a write leaves behind when the process ends half-way.
  void replacedDataFilesAreTheUsersAlone_data() {
    QTest::addColumn<QString>("before");
    QTest::newRow("a file open to others") << "file";
    QTest::newRow("a link to a file open to others") << "link";
    QTest::newRow("the temporary file of a write cut short") << "temporary";
  }
  void replacedDataFilesAreTheUsersAlone() {
    QFETCH(QString, before);
    const std::optional<QString> folder = AppPaths::dataDirectory();
    QVERIFY(folder);
    const QString target = *folder + QStringLiteral("/scratchpads.json");
    const QString shared = m_folder->root() + QStringLiteral("/shared.json");
    writeBytes(shared, "{}");
    ::chmod(QFile::encodeName(shared).constData(), 0644);
    if (before == QLatin1String("link")) {
      // Here the data file is itself a link to the 0644 file, so a write that followed it would
      // land in shared.json.
      QVERIFY(QFile::link(shared, target));
    } else {
      writeBytes(target, "{}");
      ::chmod(QFile::encodeName(target).constData(), 0644);
    }
    if (before == QLatin1String("temporary")) {
      // Starts at a value that cannot pass, so the test fails if the step is not called or fstat
      // fails.
      mode_t temporaryMode = 07777;
      ReplaceSteps steps = ReplaceSteps::system();
      // Takes the mode from the open descriptor before any content is written, then fails as a
      // broken disk would. The temporary file must be private from the start, not only once it is
      // complete.
      steps.writeAndSync = [&temporaryMode](int fd, const QByteArray&) {
        struct stat info {};
        if (::fstat(fd, &info) == 0) temporaryMode = info.st_mode & 07777;
        errno = EIO;
        return false;
      };
      QVERIFY(!AtomicFileWriter::writeSyncWith(steps, target, QByteArray("{\"v\": 1}")).ok);
      QCOMPARE(temporaryMode, mode_t(0600));
      // The checks below expect a write that succeeded.
      return;
    }
    QVERIFY(AtomicFileWriter::writeSync(target, QByteArray("{\"v\": 1}")).ok);
    // The write puts a plain file in place of the link. The link's former target keeps 0644, as it
    // is not the application's to change.
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(permissionBitsOf(target), mode_t(0600));
    QCOMPARE(permissionBitsOf(shared), mode_t(0644));
  }

  // A data folder that is a link to a folder of the user's is made private like a plain one.
  void aLinkedDataFolderIsMadePrivate() {
    const QString elsewhere = m_folder->folder(QStringLiteral("synced/kiv"));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0755);
    // Making the link succeeds only while nothing stands at the data folder's path yet.
    QVERIFY(QFile::link(elsewhere, m_folder->dataFolder()));
    // The path handed back is that of the link, not of the folder behind it, though the mode
    // changes on the latter.
    QCOMPARE(AppPaths::dataDirectory(), std::optional(m_folder->dataFolder()));
    QCOMPARE(permissionBitsOf(elsewhere), mode_t(0700));
  }

  void theDataFolderIsMadePrivate_data() {
    QTest::addColumn<int>("before");  // -1: missing
    QTest::newRow("missing") << -1;
    QTest::newRow("open to all") << 0777;
    QTest::newRow("readable by others") << 0755;
    QTest::newRow("readable by the group") << 0750;
    QTest::newRow("private") << 0700;
  }
  void theDataFolderIsMadePrivate() {
    QFETCH(int, before);
    const QString folder = m_folder->dataFolder();
    if (before >= 0) {
      QVERIFY(QDir().mkpath(folder));
      ::chmod(QFile::encodeName(folder).constData(), mode_t(before));
    }
    QCOMPARE(AppPaths::dataFile(QStringLiteral("ui_prefs.json")), std::optional(folder + "/ui_prefs.json"));
    // In the missing row this also shows that the lookup made the folder, since stat would
    // otherwise fail and give 07777.
    QCOMPARE(permissionBitsOf(folder), mode_t(0700));
  }

 private:
  std::unique_ptr<TestDataFolder> m_folder;
};

KIV_TEST_GUILESS_MAIN(PrivateFilesTest)
#include "private_files_test.moc"
