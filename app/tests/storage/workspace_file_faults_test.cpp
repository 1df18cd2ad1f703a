/*
 * Puts ScratchpadStorage in front of unreadable, unmovable, damaged and unwritable workspace
 * files, and checks both what is left on disk and what the user is told. A test plants bytes,
 * builds WorkspaceStorageOptions with steps such as reading, moving aside or writing replaced
 * where needed, and then creates the storage. Where the fault is met on opening, preload comes
 * before the questions about sheets, notices and problems. A manual clock makes timestamped names
 * predictable, and a manual timer lets a test decide when a retry falls due. The permission tests
 * run the storage as an unprivileged user, since root is not held back by file modes.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QFuture>
#include <QSignalSpy>
#include <QTest>

#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/document/workspace_backups.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"
#include "test_support/unprivileged.h"

using kiv::ScratchpadPage;
using kiv::ScratchpadStorage;
using kiv::Workspace;
using kiv::WorkspaceBackups;
using kiv::WorkspaceStorageOptions;
using kiv::WriteOutcome;

namespace {

// The content is pasted into the JSON text without escaping, so it must hold no double quote,
// backslash or line break. The apostrophe in "the user's work" needs no escape.
QByteArray userSheets(const QString& content) {
  return QStringLiteral(R"({"version":1,"activeIndex":0,"pages":[{"id":"p","title":"Mine","content":"%1"}]})")
      .arg(content)
      .toUtf8();
}

// Bytes that do not parse, or that hold no workspace, give a marker text, so a comparison fails
// with a readable value instead of dereferencing nothing. A workspace that does parse must have at
// least one page, because first() needs one.
QString contentOfFirstSheet(const QByteArray& bytes) {
  const auto parsed = kiv::parseWorkspace(bytes, QDateTime::currentDateTime());
  if (!parsed || !parsed.value()) return QStringLiteral("<unreadable>");
  return parsed.value()->workspace.pages.first().content;
}

// Waits with the event loop running, so completions delivered as events can arrive. True means
// that the future ended, not that the write succeeded: a refused save settles too, and the outcome
// has to be read from saveProblem.
bool saveSettles(const QFuture<void>& future) {
  return QTest::qWaitFor([&future] { return future.isFinished(); }, kiv::test::patienceMs());
}

// Fails every write with the reason until told otherwise, then writes for real.
struct FailingDisk {
  // Writes still to be refused. A refusal takes one off, so a value of 2 refuses two writes and
  // lets the third reach the disk.
  int failuresLeft = 1000;
  // Counts refused and real writes alike.
  int writes = 0;

  // The returned function keeps a pointer to this object, so the disk must outlive the storage
  // that writes through it. Declaring the disk before the storage gives that order.
  WorkspaceStorageOptions::Writer writer() {
    return [this](const QString& path, const QByteArray& bytes) {
      ++writes;
      if (failuresLeft > 0) {
        --failuresLeft;
        // A ready future carries the refusal back at once, with no worker thread involved.
        return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("No space left on device")));
      }
      return QtFuture::makeReadyFuture(kiv::AtomicFileWriter::writeSync(path, bytes));
    };
  }
};

}  // namespace

// The workspace file under faults: a file that cannot be read is never written over, a failed
// save is kept, shown and retried, and a damaged file's copy can be opened again.
class WorkspaceFileFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before each test function and each data row, so no case sees the folder,
  // clock time or timer of the one before. The timer pointer is cleared because the timer it named
  // belonged to an earlier storage.
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    m_clock = ManualClock();
    m_file = m_folder->dataFile(QStringLiteral("scratchpads.json"));
    m_timer = nullptr;
  }
  void cleanup() { m_folder.reset(); }

  // A file that exists but cannot be read moves aside whole; the sheets saved next take its place.
  void anUnreadableFileIsMovedAsideAndNeverWrittenOver_data() {
    // True puts a real folder at the path, which the default reader meets by itself. False leaves
    // a good file there and replaces the reader.
    QTest::addColumn<bool>("folderInPlace");
    QTest::newRow("a folder where the file should be") << true;
    QTest::newRow("a file the reader cannot read") << false;
  }
  void anUnreadableFileIsMovedAsideAndNeverWrittenOver() {
    QFETCH(bool, folderInPlace);
    WorkspaceStorageOptions options = baseOptions();
    if (folderInPlace) {
      QVERIFY(QDir().mkpath(m_file));
      writeBytes(m_file + QStringLiteral("/inside.txt"), "kept");
    } else {
      writeBytes(m_file, userSheets("the user's work"));
      // Refuses the workspace file alone and sends other paths, such as backups, to the real
      // reader. The bytes on disk stay intact, so the moved copy can be compared with them.
      options.read = [file = m_file](const QString& path) -> std::optional<QByteArray> {
        if (path == file) return std::nullopt;
        return WorkspaceStorageOptions::readWholeFile(path);
      };
    }
    // The name ends in the clock's time in milliseconds. The test relies on the manual clock
    // standing still, so that the name worked out here is the one the storage gives.
    const QString aside =
        m_file + QStringLiteral(".unreadable-") + QString::number(m_clock.now().toMSecsSinceEpoch());
    ScratchpadStorage storage(options);
    storage.preload();
    // With no backup planted there is nothing to load, yet the lost file must not make this look
    // like a first run, which would hide the loss from the user.
    QVERIFY(!storage.takePreloaded());
    QVERIFY(!storage.isFirstRun());
    QCOMPARE(
        storage.takePendingNotice().value_or(QString()),
        QStringLiteral("Your sheets file could not be read. It was moved to ") + QFileInfo(aside).fileName());
    // The window's own load still has the notice to show.
    QVERIFY(!storage.loadPages());
    QVERIFY(storage.pendingNotice());
    // The move left the path free, so this is an ordinary save that ends without a problem.
    QVERIFY(saveSettles(storage.savePages(
        {ScratchpadPage(QStringLiteral("n"), QStringLiteral("New"), QStringLiteral("1 + 1"))}, 0, {})));
    QCOMPARE(contentOfFirstSheet(readBytes(m_file)), QStringLiteral("1 + 1"));
    QVERIFY(!storage.saveProblem());
    // What was moved must arrive unchanged: the folder is known by the file inside it, the file by
    // its exact bytes.
    if (folderInPlace) {
      QCOMPARE(readBytes(aside + QStringLiteral("/inside.txt")), QByteArray("kept"));
    } else {
      QCOMPARE(readBytes(aside), userSheets("the user's work"));
    }
  }

  // When the file cannot even be moved, the sheets stay in memory: nothing is written there, the
  // problem stands, and the user may save the sheets elsewhere.
  void anUnreadableFileThatCannotMoveIsNeverWritten() {
    writeBytes(m_file, userSheets("the user's work"));
    // The backup gives the storage something to open while the main file is refused. Its different
    // text shows where the loaded sheets came from.
    writeBytes(WorkspaceBackups::backupPath(m_file, 1), userSheets("yesterday"));
    WorkspaceStorageOptions options = baseOptions();
    options.read = [file = m_file](const QString& path) -> std::optional<QByteArray> {
      if (path == file) return std::nullopt;
      return WorkspaceStorageOptions::readWholeFile(path);
    };
    // An empty result reports that the file could not be moved, so the user's bytes still occupy
    // the path.
    options.setAside = [](const QString&, const QDateTime&) -> std::optional<QString> {
      return std::nullopt;
    };
    int writes = 0;
    // This writer would report success, so a call to it would raise no problem. The count is what
    // proves that the storage held the write back.
    options.write = [&writes](const QString&, const QByteArray&) {
      ++writes;
      return QtFuture::makeReadyFuture(WriteOutcome::success());
    };
    ScratchpadStorage storage(options);
    storage.preload();
    QCOMPARE(storage.takePreloaded()->pages.first().content, QStringLiteral("yesterday"));
    QCOMPARE(storage.takePendingNotice().value_or(QString()),
             QStringLiteral("Your sheets file cannot be read. Changes are kept in memory only"));
    // The problem is there before any save has been asked for, since the storage already knows
    // that it may not write.
    QVERIFY(storage.saveProblem());
    const QList<ScratchpadPage> edited{
        ScratchpadPage(QStringLiteral("p"), QStringLiteral("Mine"), QStringLiteral("edited"))};
    // The future of a withheld save still finishes, so a caller waiting on it does not hang.
    QVERIFY(saveSettles(storage.savePages(edited, 0, {})));
    QCOMPARE(writes, 0);
    QCOMPARE(readBytes(m_file), userSheets("the user's work"));
    QVERIFY(storage.hasUnsavedChanges());

    const QString elsewhere = m_folder->folder(QStringLiteral("chosen")) + QStringLiteral("/sheets.json");
    // The chosen file gets the sheets last passed to savePages, "edited", and not the "yesterday"
    // that was loaded. The replaced writer stores nothing, so these bytes reach the disk by
    // another way.
    QVERIFY(storage.saveElsewhere(elsewhere).ok);
    QCOMPARE(contentOfFirstSheet(readBytes(elsewhere)), QStringLiteral("edited"));
  }

  // As a user other than root, a file of mode 000 cannot be read: it moves aside untouched.
  void aFileOfNoPermissionsIsMovedAsideForAPlainUser() {
    const QString folder = m_folder->folder(QStringLiteral("plain"));
    const QString file = folder + QStringLiteral("/scratchpads.json");
    writeBytes(file, userSheets("the user's work"));
    ::chmod(QFile::encodeName(file).constData(), 0);
    // Root can read a file of any mode, so under root the tree is handed to the user that the
    // child will become. The folder changes hands along with the file, because renaming a file
    // needs write permission on its folder.
    if (::geteuid() == 0) {
      if (::chown(QFile::encodeName(m_folder->root()).constData(), 65534, 65534) != 0 ||
          ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0 ||
          ::chown(QFile::encodeName(file).constData(), 65534, 65534) != 0) {
        QSKIP("cannot hand the folder to user nobody");
      }
    }
    // Once root has given up its user id it cannot take it back, so that happens in a child
    // process. The parent keeps its rights and can inspect the result.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
      // The group is changed first, because after setuid the process may no longer change it. Exit
      // code 77 tells the parent that the switch failed, and the parent turns it into a skip.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
      // Only the clock and the path are set, so the default reading and moving steps meet the real
      // permission error.
      WorkspaceStorageOptions options;
      options.clock = m_clock.clock();
      options.locateFile = [file] { return std::optional<QString>(file); };
      ScratchpadStorage storage(options);
      storage.preload();
      // A failed QVERIFY in the child would not reach the parent, so the checks become an exit
      // code: 0 if the user was told, the path is empty and no sheets were loaded, otherwise 1.
      // Ending with _exit skips the exit handlers and buffered output copied from the parent.
      const bool told = storage.pendingNotice().value_or(QString()).startsWith(
          QStringLiteral("Your sheets file could not be read"));
      ::_exit(told && !QFileInfo::exists(file) && !storage.takePreloaded() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) QSKIP("cannot become user nobody");
    // A child ended by a signal has no exit code, so this has to hold before the code is compared.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    // The child worked with a copy of the clock made by fork, so the same time gives the same name
    // here. The copy may still have mode 0, so its owner gets access back before the bytes are
    // read.
    const QString aside =
        file + QStringLiteral(".unreadable-") + QString::number(m_clock.now().toMSecsSinceEpoch());
    ::chmod(QFile::encodeName(aside).constData(), 0600);
    QCOMPARE(readBytes(aside), userSheets("the user's work"));
  }

  // A data folder that cannot be entered hides the sheets: that is no first run, the user is told the
  // sheets cannot be read, and nothing is written there.
  void aDataFolderThatCannotBeOpenedIsNoFirstRun() {
    const QString folder = m_folder->folder(QStringLiteral("closed"));
    const QString file = folder + QStringLiteral("/scratchpads.json");
    writeBytes(file, userSheets("the user's work"));
    // An empty string means that the checks held; other text names the check that failed and shows
    // up in the comparison below. With mode 0 on the folder, a plain user cannot even look up the
    // file, so a hidden file is easily mistaken for an absent one.
    const std::string failed = test::run_unprivileged({QFile::encodeName(folder).toStdString()}, [&] {
      ::chmod(QFile::encodeName(folder).constData(), 0);
      WorkspaceStorageOptions options;
      options.clock = m_clock.clock();
      options.locateFile = [file] { return std::optional<QString>(file); };
      ScratchpadStorage storage(options);
      storage.preload();
      // The answers are kept in locals and judged after the folder's mode is restored, so an early
      // return cannot leave the folder closed to the final read.
      const std::optional<QString> notice = storage.pendingNotice();
      const std::optional<QString> problem = storage.saveProblem();
      ::chmod(QFile::encodeName(folder).constData(), 0700);
      if (storage.isFirstRun()) return std::string("taken for a first run");
      // "Cannot be read" is the wording for sheets left where they are. "Could not be read" goes
      // with a file that was moved aside.
      if (!notice || !notice->startsWith(QStringLiteral("Your sheets cannot be read")))
        return std::string("not told: ") + notice.value_or(QString()).toStdString();
      if (!problem) return std::string("no reason the sheets are not saved");
      return std::string();
    });
    QCOMPARE(QString::fromStdString(failed), QString());
    QCOMPARE(readBytes(file), userSheets("the user's work"));
  }

  // A data folder where nothing can be written opens its sheets, and the window says from the start
  // that they are not saved, before any edit fails to save.
  void aReadOnlyDataFolderSaysAtOnceThatNothingIsSaved() {
    const QString folder = m_folder->folder(QStringLiteral("read-only"));
    const QString file = folder + QStringLiteral("/scratchpads.json");
    writeBytes(file, userSheets("the user's work"));
    // The whole tree is handed over, so that the user may pass through the folders above.
    const std::string failed =
        test::run_unprivileged({QFile::encodeName(m_folder->root()).toStdString()}, [&] {
          ::chmod(QFile::encodeName(folder).constData(), 0500);
          // Mode 0500 lets the owner list the folder and open its files, but not create, rename or
          // remove anything in it. So the sheets can load while a save cannot succeed.
          WorkspaceStorageOptions options;
          options.clock = m_clock.clock();
          options.locateFile = [file] { return std::optional<QString>(file); };
          ScratchpadStorage storage(options);
          storage.preload();
          const std::optional<Workspace> loaded = storage.takePreloaded();
          // No save has been asked for here, so the problem must come from preload itself.
          const std::optional<QString> problem = storage.saveProblem();
          ::chmod(QFile::encodeName(folder).constData(), 0700);
          if (!loaded || loaded->pages.isEmpty()) return std::string("the sheets did not open");
          // An absent problem also differs from this text, and is then reported as "nothing".
          if (problem != QStringLiteral("the folder %1 is read-only").arg(folder))
            return "not said at once: " + problem.value_or(QStringLiteral("nothing")).toStdString();
          return std::string();
        });
    QCOMPARE(QString::fromStdString(failed), QString());
    QCOMPARE(readBytes(file), userSheets("the user's work"));
  }

  // A failed save says why, stays until a save succeeds, and is tried again with the latest sheets.
  void aFailedSaveIsKeptShownAndRetried() {
    FailingDisk disk;
    // The first save takes this to 1 and the later edit takes it to 0, so the retry is the first
    // write that reaches the disk.
    disk.failuresLeft = 2;
    WorkspaceStorageOptions options = baseOptions();
    options.write = disk.writer();
    ScratchpadStorage storage(options);
    // The spy is attached before the first save so that it counts the very first change.
    QSignalSpy changes(&storage, &ScratchpadStorage::saveProblemChanged);
    QVERIFY(saveSettles(storage.savePages(
        {ScratchpadPage(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("1"))}, 0, {})));
    QCOMPARE(storage.saveProblem().value_or(QString()), QStringLiteral("No space left on device"));
    QVERIFY(storage.hasUnsavedChanges());
    QCOMPARE(changes.count(), 1);
    // The storage obtained this timer through makeRetryTimer, which is what set m_timer.
    QVERIFY(m_timer->isActive());
    QCOMPARE(m_timer->deadline(), std::chrono::milliseconds(ScratchpadStorage::kRetryDelay));

    // Later edits fail too; the retry writes the latest of them.
    QVERIFY(saveSettles(storage.savePages(
        {ScratchpadPage(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("2"))}, 0, {})));
    QVERIFY(storage.saveProblem());
    // The refused writes must leave no file behind, so what is read further down can only come
    // from the retry.
    QVERIFY(!QFileInfo::exists(m_file));
    m_timer->advance(ScratchpadStorage::kRetryDelay);
    // A retry gives the test no future to wait on, so it waits for the storage to become idle.
    QVERIFY(QTest::qWaitFor([&storage] { return storage.isIdle(); }, kiv::test::patienceMs()));
    QCOMPARE(contentOfFirstSheet(readBytes(m_file)), QStringLiteral("2"));
    QVERIFY(!storage.saveProblem());
    QVERIFY(!storage.hasUnsavedChanges());
    // One signal came when the problem appeared and one when it cleared. The second refusal had
    // the same reason and added none.
    QCOMPARE(changes.count(), 2);
    // A retry that succeeded must not leave another one scheduled.
    QVERIFY(!m_timer->isActive());
  }

  // A real fault: a folder appears where the file is written.
  void aFolderInPlaceOfTheFileFailsTheSaveWithItsReason() {
    ScratchpadStorage storage(baseOptions());
    // The folder is made after the storage and without a preload, so it is not found and moved
    // aside on opening. The save is the first to run into it.
    QVERIFY(QDir().mkpath(m_file));
    QVERIFY(saveSettles(storage.savePages(
        {ScratchpadPage(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("1"))}, 0, {})));
    QVERIFY(storage.saveProblem());
    // Looks for the file name alone, because the rest of the reason can depend on the system.
    QVERIFY2(storage.saveProblem()->contains(QStringLiteral("scratchpads.json")),
             qPrintable(*storage.saveProblem()));
    QVERIFY(storage.hasUnsavedChanges());
    // A failed save must not have replaced or removed what stood in its way.
    QVERIFY(QFileInfo(m_file).isDir());
  }

  // A damaged file that no backup can replace is set aside and offered to be opened again: its
  // readable sheets, or its whole text in one sheet.
  void aDamagedFileWithoutABackupOffersItsCopy_data() {
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("contents");
    // The text breaks off inside a string, so it is not JSON at all, and it is expected back
    // unchanged as the content of a single sheet.
    QTest::newRow("not JSON") << QByteArray("{\"pages\":[{\"title\":\"Budget\",\"content\":\"rent = 900")
                              << QStringList{"Recovered sheets"}
                              << QStringList{"{\"pages\":[{\"title\":\"Budget\",\"content\":\"rent = 900"};
    // This is well-formed JSON with a string where the index should be a number. The file is
    // refused as a workspace, yet both pages can still be recovered with their own titles.
    QTest::newRow("a wrongly typed index, readable sheets")
        << QByteArray(
               R"({"activeIndex":"two","pages":[{"id":"a","title":"Budget","content":"rent = 900"},{"id":"b","title":"Trip","content":"km = 40"}]})")
        << QStringList{"Budget", "Trip"} << QStringList{"rent = 900", "km = 40"};
  }
  void aDamagedFileWithoutABackupOffersItsCopy() {
    QFETCH(QByteArray, damaged);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, contents);
    writeBytes(m_file, damaged);
    ScratchpadStorage storage(baseOptions());
    storage.preload();
    QVERIFY(!storage.takePreloaded());
    const QString notice =
        QStringLiteral("Your sheets file was damaged and no backup could be read. A copy was kept");
    // Reads the notice without taking it, so it is still there after the second load.
    QCOMPARE(storage.pendingNotice().value_or(QString()), notice);
    // The window's own load leaves the same notice and offer.
    QVERIFY(!storage.loadPages());
    QCOMPARE(storage.takePendingNotice().value_or(QString()), notice);
    // The name is derived from the file and the time, so the test must use the same clock as the
    // storage.
    const QString copy = WorkspaceBackups::damagedCopyPath(m_file, m_clock.now());
    QCOMPARE(storage.setAsideCopy().value_or(QString()), copy);
    // A static call that works from the path and the time, so the copy can be read without the
    // storage object that set it aside.
    const QList<ScratchpadPage> sheets = ScratchpadStorage::sheetsOfSetAsideCopy(copy, m_clock.now());
    // Comparing whole lists checks the number and the order of the sheets as well as their text.
    QStringList shownTitles, shownContents;
    for (const ScratchpadPage& sheet : sheets) {
      shownTitles << sheet.title;
      shownContents << sheet.content;
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shownContents, contents);
  }

  // A damaged file that a backup replaces keeps the backup's notice and offers no copy.
  void aDamagedFileWithABackupOffersNoCopy() {
    writeBytes(m_file, "{oops");
    writeBytes(WorkspaceBackups::backupPath(m_file, 1), userSheets("yesterday"));
    ScratchpadStorage storage(baseOptions());
    storage.preload();
    QCOMPARE(storage.takePreloaded()->pages.first().content, QStringLiteral("yesterday"));
    QCOMPARE(storage.takePendingNotice().value_or(QString()),
             QStringLiteral("Your sheets file was damaged; restored the latest backup"));
    // The backup already gave the user sheets to work with, and the path can be written again, so
    // neither an offer nor a problem remains.
    QVERIFY(!storage.setAsideCopy());
    QVERIFY(!storage.saveProblem());
  }

 private:
  // Reading, writing and moving aside keep their defaults, so a test replaces just the step it
  // wants to fail. No path is set either: the default location has to be m_file, where the tests
  // plant and read their bytes.
  WorkspaceStorageOptions baseOptions() {
    WorkspaceStorageOptions options;
    options.clock = m_clock.clock();
    options.makeRetryTimer = [this] {
      auto timer = std::make_unique<ManualTimer>();
      // The storage owns the timer. This plain pointer is for the tests to advance it, and is
      // valid only while that storage lives.
      m_timer = timer.get();
      return timer;
    };
    return options;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  ManualClock m_clock;
  QString m_file;
  // Null until a storage asks for its retry timer.
  ManualTimer* m_timer = nullptr;
};

// The class with Q_OBJECT stands in a .cpp file, so the generated .moc has to be included after
// it.
KIV_TEST_GUILESS_MAIN(WorkspaceFileFaultsTest)
#include "workspace_file_faults_test.moc"
