/*
 * Pins down where the data folder goes: the first of LOCALAPPDATA, APPDATA and HOME that is set
 * and not empty, else a private folder under TMPDIR named after the user id. Each case changes the
 * process environment and then asks AppPaths, so the answer has to follow the variables as they
 * are at that moment. The fallback cases also look at the disk, since owner, mode and links decide
 * whether a folder may be used.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <QTest>

#include "kiv/app/core/services/app_paths.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using kiv::AppPaths;

class AppPathsTest : public QObject {
  Q_OBJECT

 private slots:
  // A new folder for each test and data row keeps files made by one from deciding the result of
  // the next.
  void init() { m_folder = std::make_unique<TestDataFolder>(); }
  void cleanup() { m_folder.reset(); }

  void takesTheFirstVariableThatIsSet_data() {
    QTest::addColumn<QStringList>("unset");
    // The folder under the test root that the winning variable points to: with only LOCALAPPDATA
    // removed, the answer is root/roaming/.kiv.
    QTest::addColumn<QString>("base");
    QTest::newRow("all three set") << QStringList{} << "local";
    QTest::newRow("without LOCALAPPDATA") << QStringList{"LOCALAPPDATA"} << "roaming";
    QTest::newRow("only HOME") << QStringList{"LOCALAPPDATA", "APPDATA"} << "home";
  }
  void takesTheFirstVariableThatIsSet() {
    QFETCH(QStringList, unset);
    QFETCH(QString, base);
    for (const QString& name : unset) qunsetenv(name.toLatin1().constData());
    QCOMPARE(AppPaths::dataDirectory().value(),
             m_folder->root() + QLatin1Char('/') + base + QStringLiteral("/.kiv"));
  }

  void treatsAnEmptyVariableAsUnset() {
    // The variable still exists but holds nothing, so a mere test for presence would pick it;
    // APPDATA has to win instead.
    qputenv("LOCALAPPDATA", "");
    QCOMPARE(AppPaths::dataDirectory().value(), m_folder->root() + QStringLiteral("/roaming/.kiv"));
  }

  void fallsBackToAPrivateTemporaryFolder() {
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "HOME"}) qunsetenv(name);
    qputenv("TMPDIR", QFile::encodeName(m_folder->folder(QStringLiteral("tmp"))));
    const QString base = m_folder->root() + QStringLiteral("/tmp/kiv-") + QString::number(::getuid());
    QCOMPARE(AppPaths::dataDirectory().value(), base + QStringLiteral("/.kiv"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(base).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must give access to the
    // owner alone.
    QCOMPARE(info.st_mode & 0777, 0700u);
    QCOMPARE(info.st_uid, ::getuid());
  }

  // A name of the temporary fallback that a link or another user holds is passed over for the next
  // one, so nobody else can keep Kiv from a folder of its own.
  void passesOverATemporaryFolderNameThatIsTaken() {
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "HOME"}) qunsetenv(name);
    const QString tmp = m_folder->folder(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const QString stem = tmp + QStringLiteral("/kiv-") + QString::number(::getuid());
    const QString elsewhere = m_folder->folder(QStringLiteral("elsewhere"));
    // The first candidate name is a link to a folder that exists, so following it would seem to
    // work.
    QVERIFY(QFile::link(elsewhere, stem));
    QVERIFY(QDir().mkpath(stem + QStringLiteral("-1")));
    // Made by someone else: only the superuser can hand a folder to another user.
    const bool otherUser =
        ::geteuid() == 0 &&
        ::chown(QFile::encodeName(stem + QStringLiteral("-1")).constData(), 65534, 65534) == 0;
    // As superuser the "-1" folder belongs to user 65534 and the search moves on to "-2".
    // Otherwise "-1" is the user's own folder and is taken.
    const QString expected = stem + (otherUser ? QStringLiteral("-2") : QStringLiteral("-1"));
    QCOMPARE(AppPaths::dataDirectory(), std::optional(expected + QStringLiteral("/.kiv")));
    QVERIFY(AppPaths::isInDataFolder(expected + QStringLiteral("/.kiv/scratchpads.json")));
    // Nothing may have been written through the link.
    QVERIFY(QDir(elsewhere).isEmpty());
  }

  void makesThePrivateFolderPrivateAgain() {
    for (const char* name : {"LOCALAPPDATA", "APPDATA", "HOME"}) qunsetenv(name);
    const QString tmp = m_folder->folder(QStringLiteral("tmp"));
    qputenv("TMPDIR", QFile::encodeName(tmp));
    // The folder exists before AppPaths is asked, so its mode has to be corrected and not just set
    // at creation.
    const QString base = m_folder->folder(QStringLiteral("tmp/kiv-") + QString::number(::getuid()));
    QVERIFY(::chmod(QFile::encodeName(base).constData(), 0755) == 0);
    QVERIFY(AppPaths::dataDirectory());
    struct stat info {};
    ::stat(QFile::encodeName(base).constData(), &info);
    QCOMPARE(info.st_mode & 0777, 0700u);
  }

  void createsTheDataFolderForADataFile() {
    // The folder must be absent at first, or the last check would prove nothing about dataFile
    // creating it.
    QVERIFY(!QFileInfo::exists(m_folder->dataFolder()));
    QCOMPARE(AppPaths::dataFile(QStringLiteral("ui_prefs.json")).value(),
             m_folder->dataFile(QStringLiteral("ui_prefs.json")));
    QVERIFY(QFileInfo(m_folder->dataFolder()).isDir());
  }

  void givesNothingWhenTheFolderCannotBeMade() {
    // A plain file cannot have a folder inside it, whoever runs the test. The result is empty even
    // though later variables are still set: a set variable that proves unusable does not pass the
    // choice on.
    const QString blocker = m_folder->root() + QStringLiteral("/a-file");
    writeBytes(blocker, "x");
    qputenv("LOCALAPPDATA", QFile::encodeName(blocker));
    QVERIFY(!AppPaths::dataDirectory());
    QVERIFY(!AppPaths::dataFile(QStringLiteral("scratchpads.json")));
  }

 private:
  std::unique_ptr<TestDataFolder> m_folder;
};

KIV_TEST_GUILESS_MAIN(AppPathsTest)
#include "app_paths_test.moc"
