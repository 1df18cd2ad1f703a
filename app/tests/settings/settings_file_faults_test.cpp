/*
 * Puts damaged, mistyped or unreadable settings files in a temporary folder, loads them through
 * the services that read them, and checks what is left on disk and what the user is told.
 * loadSettingsFile picks the service by file name, and setAsideOf lists the renamed copies that a
 * load leaves beside the original name. The messages collect in DataFileNotices, which is shared
 * by the whole process, so a test takes them after a load and later checks see only newer ones.
 */
#include <sys/stat.h>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/services/data_file_notices.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/settings_files.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "test_support/pipe_in_place.h"
#include "test_support/unprivileged.h"

using namespace kiv;

namespace {

// Loads the settings file of that name the way the application does, from the folder.
void loadSettingsFile(const QString& name, const QString& folder) {
  const QString path = QDir(folder).filePath(name);
  if (name == QLatin1String("editor_preferences.json")) {
    PreferencesService compact(folder);
    SettingsService files(compact, folder);
    // This writer answers success without touching the disk, so a settings file found in the
    // folder after the load was not put there by a save.
    files.writer = [](const QString&, const QByteArray&) {
      return QtFuture::makeReadyFuture(WriteOutcome::success());
    };
    files.loadPreferences();
  } else if (name == QLatin1String("preferences.json")) {
    // The service lives only for this statement, so the test relies on the file being moved and
    // the notice posted by the time it ends.
    PreferencesService(folder).load();
  } else if (name == QLatin1String("ui_prefs.json")) {
    UiPrefs prefs([path] { return std::optional<QString>(path); });
    // The value is thrown away: the getter is called so that the file behind it gets read.
    prefs.advancedStatusBar();
  } else {
    LocaleController locale([path] { return std::optional<QString>(path); },
                            [] { return QStringLiteral("en"); });
    locale.initialize();
  }
}

QStringList setAsideOf(const QString& folder, const QString& name) {
  // QDir::System is needed because a pipe is not a regular file, and QDir::Files alone would leave
  // it out of the list. The pattern has to match from the start of the name, so a copy of
  // editor_preferences.json is not counted as one of preferences.json.
  return QDir(folder).entryList({name + QStringLiteral(".unreadable-*")},
                                QDir::Files | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// A settings file that cannot be used is never replaced by the defaults without a word: it is set
// aside, the user is told once, and one that cannot be moved is never written over.
class SettingsFileFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test row and drops the notices an earlier row left, which would otherwise
  // upset the counts of one.
  void init() { DataFileNotices::take(); }

  // Four file names with three faults each give twelve rows, and the wrongly typed row makes
  // thirteen.
  void anUnusableSettingsFileIsSetAsideAndToldOnce_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    for (const char* name :
         {"editor_preferences.json", "preferences.json", "ui_prefs.json", "locale_preferences.json"}) {
      QTest::addRow("%s without its last brace", name) << name << "truncated";
      QTest::addRow("%s not an object", name) << name << "list";
      QTest::addRow("%s a pipe", name) << name << "pipe";
    }
    QTest::addRow("editor_preferences.json wrongly typed") << "editor_preferences.json"
                                                           << "typed";
  }
  void anUnusableSettingsFileIsSetAsideAndToldOnce() {
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QByteArray bytes;
    // Both keys and their values are complete and only the closing brace is lacking, so there is
    // something to recover from the text.
    if (fault == QLatin1String("truncated")) bytes = R"({"themeId": "nord", "exactMode": true)";
    if (fault == QLatin1String("list")) bytes = "[1, 2]";
    // The JSON itself is well formed; the fault is a string where a number belongs.
    if (fault == QLatin1String("typed")) bytes = R"({"decimalPrecision": "six"})";
    std::unique_ptr<test::PipeInPlace> pipe;
    if (fault == QLatin1String("pipe")) {
      pipe = std::make_unique<test::PipeInPlace>(QFile::encodeName(path).toStdString());
      QVERIFY(pipe->made());
    } else {
      writeBytes(path, bytes);
    }

    loadSettingsFile(name, dir.path());
    // Opening a named pipe for reading waits until a writer opens the other end, so a load that
    // opened the path without looking at its type would hang here.
    if (pipe) QVERIFY2(!pipe->released(), "the load waited on the pipe");
    const QStringList aside = setAsideOf(dir.path(), name);
    // Exactly one copy, which also makes aside.first() valid below.
    QCOMPARE(aside.size(), 1);
    const QString moved = dir.filePath(aside.first());
    if (pipe) {
      // Reading a pipe could block and it has no stored bytes to compare, so it is enough that the
      // moved entry exists and is still not a regular file.
      QVERIFY(QFileInfo(moved).exists() && !QFileInfo(moved).isFile());
    } else {
      QCOMPARE(readBytes(moved), bytes);
    }
    const QStringList notices = DataFileNotices::take();
    QCOMPARE(notices.size(), 1);
    // A file of settings whose keys read in part keeps them; its copy is set aside all the same.
    const bool readInPart = fault == QLatin1String("typed") ||
                            (fault == QLatin1String("truncated") && name != "locale_preferences.json");
    // The two endings differ in their last character too: only the kept-in-part message closes
    // with a full stop after the name. A truncated preferences.json expects "is kept as", while a
    // truncated locale_preferences.json or any list or pipe expects "It was moved to".
    const QString told =
        readInPart ? QStringLiteral(" The file as it was is kept as ") + aside.first() + QLatin1Char('.')
                   : QStringLiteral(" could not be read. It was moved to ") + aside.first();
    QVERIFY2(notices.first().endsWith(told), qPrintable(notices.first()));

    // Told once: the next start finds no file to complain of.
    loadSettingsFile(name, dir.path());
    QVERIFY(DataFileNotices::take().isEmpty());
    QCOMPARE(setAsideOf(dir.path(), name).size(), 1);
  }

  // A file that cannot be read is moved aside when its folder allows; when it does not, the file is
  // left as it was and nothing writes it, however the settings change.
  void anUnreadableSettingsFileIsNeverWrittenOver_data() {
    QTest::addColumn<bool>("folderWritable");
    QTest::newRow("in a writable folder") << true;
    QTest::newRow("in a read-only folder") << false;
  }
  void anUnreadableSettingsFileIsNeverWrittenOver() {
    QFETCH(bool, folderWritable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("editor_preferences.json"));
    const QByteArray pinned = R"({"themeId": "nord", "customRates": {"USD/EUR": 0.9}})";
    writeBytes(path, pinned);
    const QString folder = dir.path();
    // Permission bits do not stop root, so the body runs unprivileged. QtTest's checking macros
    // return without a value and cannot be used in a lambda that returns a string; it answers with
    // a message on failure and an empty string on success.
    const std::string failed = test::run_unprivileged({QFile::encodeName(folder).toStdString()}, [&] {
      ::chmod(QFile::encodeName(path).constData(), 0);
      // Renaming a file needs write permission on its folder, not on the file. Mode 0 therefore
      // blocks reading but still allows the move, and 0500 on the folder blocks the move as well.
      if (!folderWritable) ::chmod(QFile::encodeName(folder).constData(), 0500);
      PreferencesService compact(folder);
      SettingsService files(compact, folder);
      QStringList written;
      // Only the names of the files asked for are recorded and nothing is written, so the checks
      // below tell a save that was attempted from one that was held back.
      files.writer = [&written](const QString& target, const QByteArray&) {
        written << QFileInfo(target).fileName();
        return QtFuture::makeReadyFuture(WriteOutcome::success());
      };
      files.loadPreferences();
      EditorPreferences changed;
      changed.themeId = QStringLiteral("obsidian");
      const QFuture<WriteOutcome> saved = files.savePreferences(changed);
      // Taken after both the load and the save, so the count of one covers the two together: a
      // save that complained again would fail it.
      const QStringList notices = DataFileNotices::take();
      ::chmod(QFile::encodeName(folder).constData(), 0700);
      const bool moved = !setAsideOf(folder, QStringLiteral("editor_preferences.json")).isEmpty();
      if (notices.size() != 1) return std::string("not told once: ") + notices.join(" | ").toStdString();
      if (folderWritable) {
        if (!moved) return std::string("the unreadable file was not moved aside");
        // With the old file out of the way, the save has to go to the original name.
        if (!written.contains(QStringLiteral("editor_preferences.json")))
          return std::string("no new settings file in its place");
        return std::string();
      }
      if (moved) return std::string("a file in a read-only folder was moved");
      if (written.contains(QStringLiteral("editor_preferences.json")))
        return std::string("the unreadable file was written over");
      // The writer would have answered success, so a failure here shows that the save was refused
      // before reaching it.
      if (saved.result().ok) return std::string("the save of an unreadable file answered success");
      if (!notices.first().contains(QStringLiteral("kept in memory only")))
        return std::string("the notice does not say so: ") + notices.first().toStdString();
      return std::string();
    });
    QCOMPARE(QString::fromStdString(failed), QString());
    // Only the read-only case has bytes to compare at this path: in the other the file has moved
    // away and the recording writer created no new one.
    if (!folderWritable) {
      ::chmod(QFile::encodeName(path).constData(), 0600);
      QCOMPARE(readBytes(path), pinned);
    }
  }
};

KIV_TEST_GUILESS_MAIN(SettingsFileFaultsTest)
#include "settings_file_faults_test.moc"
