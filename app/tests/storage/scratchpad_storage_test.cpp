/*
 * Tests how the workspace of open and closed sheets is saved, loaded, backed up and restored,
 * mostly with real files in a new data folder. A test plants or saves scratchpads.json, then
 * builds a ScratchpadStorage from options() and reads it by preload and takePreloaded or by
 * loadPages; a further storage on the same folder stands for the next start. Saves return futures,
 * so tests wait for them before looking at the disk. A manual clock decides when backups rotate
 * and how damaged copies are named, and a writer given to options() stands in for a failing or
 * slow disk.
 */
#include <unistd.h>
#include <QFuture>
#include <QPromise>
#include <QTest>
#include <cerrno>
#include <chrono>
#include <thread>

#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/document/workspace_backups.h"
#include "support/manual_clock.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::AtomicFileWriter;
using kiv::ScratchpadPage;
using kiv::ScratchpadStorage;
using kiv::Workspace;
using kiv::WorkspaceBackups;
using kiv::WorkspaceStorageOptions;
using kiv::WriteOutcome;

namespace {

// Expected when the main file is there but holds nothing usable, a blank file included.
const QString kDamagedNotice = QStringLiteral("Your sheets file was damaged; restored the latest backup");
// Expected when there is no main file at all, only a backup.
const QString kRestoredNotice = QStringLiteral("Restored your sheets from the latest backup");

ScratchpadPage sheet(const QString& id, const QString& content) {
  return ScratchpadPage(id, QStringLiteral("Sheet ") + id, content);
}

// The content goes between the JSON quotes as it is, so it must hold no quote, backslash or line
// break.
QByteArray workspaceText(const QString& content) {
  return QStringLiteral(
             R"({"version":1,"activeIndex":0,"pages":[{"id":"p","content":"%1"}],"closedTabs":[]})")
      .arg(content)
      .toUtf8();
}

// The content of the first sheet of a workspace file, or nothing when it does not read as one.
QString firstContent(const QString& path) {
  // Both the parse result and the value in it can be empty, so both are tested before use. first()
  // then relies on a workspace that reads having at least one sheet.
  const auto parsed = kiv::parseWorkspace(readBytes(path), QDateTime::currentDateTime());
  if (!parsed || !parsed.value()) return QStringLiteral("<unreadable>");
  return parsed.value()->workspace.pages.first().content;
}

// Tells only that the save has ended, not that it reached the disk: a save whose write failed
// finishes too. Gives false when the patience runs out.
bool finishes(const QFuture<void>& future) {
  return QTest::qWaitFor([&future] { return future.isFinished(); }, kiv::test::patienceMs());
}

// A disk that takes half of each write and then fails.
WorkspaceStorageOptions::Writer interruptedWriter() {
  return [](const QString& path, const QByteArray& bytes) {
    kiv::ReplaceSteps steps = kiv::ReplaceSteps::system();
    steps.writeAndSync = [](int fd, const QByteArray& data) {
      [[maybe_unused]] const ssize_t written =
          ::write(fd, data.constData(), static_cast<size_t>(data.size() / 2));
      // Set after the write call, which may change errno itself. How much was written does not
      // matter, as the step reports failure either way.
      errno = EIO;
      return false;
    };
    return QtFuture::makeReadyFuture(AtomicFileWriter::writeSyncWith(steps, path, bytes));
  };
}

// Holds every write until the test releases it, recording the texts it was given.
struct HeldWriter {
  // Both lists grow together, so an index names the same write in each.
  QList<QByteArray> texts;
  QList<std::shared_ptr<QPromise<WriteOutcome>>> held;

  WorkspaceStorageOptions::Writer writer() {
    // The path is ignored and nothing reaches the disk. The function keeps a pointer to this
    // object, which must therefore outlive the storage that uses it.
    return [this](const QString&, const QByteArray& bytes) {
      texts << bytes;
      // A QPromise can only be moved, so it is shared by pointer to fit in a QList. Once started,
      // its future stays unfinished until release.
      held << std::make_shared<QPromise<WriteOutcome>>();
      held.last()->start();
      return held.last()->future();
    };
  }
  void release(int index) {
    // The result has to come before finish(), since a finished promise takes no more results. The
    // index must be that of a write already handed over.
    held[index]->addResult(WriteOutcome::success());
    held[index]->finish();
  }
};

}  // namespace

class ScratchpadStorageTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    // A new clock as well, so that time advanced in one test does not carry over to the next.
    m_clock = ManualClock();
    m_file = m_folder->dataFile(QStringLiteral("scratchpads.json"));
  }
  void cleanup() { m_folder.reset(); }

  // Qt Test runs only slots that return void, so this helper is not taken for a test though it
  // stands among them.
  QStringList damagedCopies() const {
    return QDir(m_folder->dataFolder())
        .entryList({QStringLiteral("scratchpads.json.corrupted_*.bak")}, QDir::Files);
  }

  void aFirstStartLoadsNothing() {
    ScratchpadStorage storage(options());
    storage.preload();
    QVERIFY(!storage.takePreloaded());
    // A first run needs both the file and the backups to be absent; with only a backup there,
    // isFirstRun() is false.
    QVERIFY(storage.isFirstRun());
    QVERIFY(!storage.pendingNotice());
  }

  void savesAndLoadsTheWholeWorkspace() {
    const QList<ScratchpadPage> pages{sheet("a", "1 + 1"), sheet("b", "x = 2\nx * 3")};
    const QList<ScratchpadPage> closed{sheet("c", "gone")};
    ScratchpadStorage first(options());
    QVERIFY(finishes(first.savePages(pages, 1, closed)));
    // Pins the layout on disk: the order of the keys, the indent of two spaces and one entry to a
    // line.
    QVERIFY(readBytes(m_file).startsWith("{\n  \"version\": 1,\n  \"activeIndex\": 1,\n  \"pages\": [\n"));

    // A second storage knows nothing of the first one's memory, so what it gives must come from
    // the file.
    ScratchpadStorage next(options());
    next.preload();
    const std::optional<Workspace> loaded = next.takePreloaded();
    QVERIFY(loaded);
    QCOMPARE(loaded->pages, pages);
    QCOMPARE(loaded->closedTabs, closed);
    QCOMPARE(loaded->activeIndex, 1);
    // Taking hands the workspace over, so a second call finds nothing.
    QVERIFY(!next.takePreloaded());
    QVERIFY(!next.isFirstRun());
  }

  // A save cut short by the disk leaves the file as it was; when the file is later damaged, the
  // next start restores every sheet that was saved, and says so once.
  void survivesAnInterruptedSaveAndADamagedFile() {
    const QList<ScratchpadPage> saved{sheet("a", "1"), sheet("b", "2"), sheet("c", "3")};
    const QList<ScratchpadPage> closed{sheet("d", "4")};
    {
      // Each start has its own scope, so one storage is gone before the next opens the same file.
      ScratchpadStorage firstStart(options());
      firstStart.preload();
      QVERIFY(finishes(firstStart.savePages(saved, 2, closed)));
    }
    const QByteArray savedBytes = readBytes(m_file);
    {
      ScratchpadStorage secondStart(options(interruptedWriter()));
      secondStart.preload();
      QCOMPARE(secondStart.takePreloaded()->pages, saved);
      // The future finishes although the write fails half-way. The main file must then be
      // unchanged and the temporary file removed.
      QVERIFY(finishes(secondStart.savePages(saved + QList{sheet("e", "never saved")}, 3, {})));
      QCOMPARE(readBytes(m_file), savedBytes);
      // The backup is whole although this writer cuts each text in half, so it is made before the
      // write and not through the writer.
      QCOMPARE(readBytes(WorkspaceBackups::backupPath(m_file, 1)), savedBytes);
      QVERIFY(leftoverTempFiles(m_folder->dataFolder()).isEmpty());
    }
    // The first third of the text ends in the middle of the JSON, so it cannot parse.
    const QByteArray damage = savedBytes.left(savedBytes.size() / 3);
    writeBytes(m_file, damage);

    ScratchpadStorage thirdStart(options());
    thirdStart.preload();
    const std::optional<Workspace> restored = thirdStart.takePreloaded();
    QVERIFY(restored);
    // Sheet e is absent because its save never reached the file or a backup.
    QCOMPARE(restored->pages, saved);
    QCOMPARE(restored->closedTabs, closed);
    QCOMPARE(restored->activeIndex, 2);
    QCOMPARE(thirdStart.takePendingNotice(), std::optional<QString>(kDamagedNotice));
    QVERIFY(!thirdStart.takePendingNotice());
    QVERIFY(!thirdStart.isFirstRun());
    // The clock has not moved since the third start, so the name worked out here is the one the
    // storage used.
    QCOMPARE(readBytes(WorkspaceBackups::damagedCopyPath(m_file, m_clock.now())), damage);
    // Restoring happens in memory only; the damaged file stays until a save replaces it.
    QCOMPARE(readBytes(m_file), damage);
  }

  // Without a backup nothing is restored, so the start reads the file again for the window's
  // sheets; the damage is set aside once. Other damage found later gets a copy of its own.
  void setsTheSameDamageAsideOnce() {
    writeBytes(m_file, "{ not a workspace");
    // Named from the time before the clock moves. After the second read, 36 ms later, the folder
    // must still hold this one copy alone.
    const QString firstCopy = QFileInfo(WorkspaceBackups::damagedCopyPath(m_file, m_clock.now())).fileName();
    ScratchpadStorage storage(options());
    storage.preload();
    QVERIFY(!storage.takePreloaded());
    m_clock.advanceMs(36);
    QVERIFY(!storage.loadPages());
    QCOMPARE(damagedCopies(), QStringList{firstCopy});
    // Valid JSON but no workspace, and other bytes than before, so this damage is new and brings
    // the copies to two.
    writeBytes(m_file, "[]");
    m_clock.advanceMs(1000);
    QVERIFY(!storage.loadPages());
    QCOMPARE(damagedCopies().size(), 2);
  }

  void restoresFromTheNewestReadableBackup_data() {
    QTest::addColumn<QByteArray>("main");         // "<absent>" for no file
    QTest::addColumn<QByteArrayList>("backups");  // five entries, empty for absent
    QTest::addColumn<QString>("content");         // empty when nothing loads
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("damagedCopy");
    const QByteArray good2 = workspaceText("from backup 2");
    const QByteArray good3 = workspaceText("from backup 3");
    // Backup 1 is newer but does not parse, so the search goes on to backup 2.
    QTest::newRow("invalid file, invalid backup 1, good backup 2")
        << QByteArray("{oops") << QByteArrayList{"{also broken", good2, "", "", ""} << "from backup 2"
        << kDamagedNotice << true;
    // Gaps do not end the search: backups 1 and 2 are absent and 3 is still found.
    QTest::newRow("no file, only backup 3") << QByteArray("<absent>") << QByteArrayList{"", "", good3, "", ""}
                                            << "from backup 3" << kRestoredNotice << false;
    // A blank file has nothing worth keeping, so no copy is made though the notice speaks of
    // damage. The expected text names the constant good2, which here lies in backup 1.
    QTest::newRow("blank file with a backup") << QByteArray("  \n") << QByteArrayList{good2, "", "", "", ""}
                                              << "from backup 2" << kDamagedNotice << false;
    // Nothing is lost and nothing restored, so there is no notice. It is still no first run, as
    // the file exists.
    QTest::newRow("blank file without backups")
        << QByteArray("\n") << QByteArrayList{"", "", "", "", ""} << ""
        << "" << false;
    // A workspace without an open sheet counts as damaged even when closed tabs are left.
    QTest::newRow("closed tabs but no open sheet")
        << QByteArray(R"({"pages":[],"closedTabs":[{"id":"x"}]})") << QByteArrayList{"", good2, "", "", ""}
        << "from backup 2" << kDamagedNotice << true;
    QTest::newRow("wrongly typed pages, no readable backup")
        << QByteArray(R"({"pages":"x"})") << QByteArrayList{"[]", "", "", "", ""} << ""
        << "Your sheets file was damaged and no backup could be read. A copy was kept" << true;
  }
  void restoresFromTheNewestReadableBackup() {
    QFETCH(QByteArray, main);
    QFETCH(QByteArrayList, backups);
    QFETCH(QString, content);
    QFETCH(QString, notice);
    QFETCH(bool, damagedCopy);
    if (main != "<absent>") writeBytes(m_file, main);
    for (int number = 1; number <= 5; ++number) {
      if (!backups[number - 1].isEmpty())
        writeBytes(WorkspaceBackups::backupPath(m_file, number), backups[number - 1]);
    }
    ScratchpadStorage storage(options());
    storage.preload();
    const std::optional<Workspace> loaded = storage.takePreloaded();
    // A null QString equals an empty one, so rows in which nothing loads can give an empty text.
    QCOMPARE(loaded ? loaded->pages.first().content : QString(), content);
    QCOMPARE(storage.takePendingNotice().value_or(QString()), notice);
    QCOMPARE(QFileInfo::exists(WorkspaceBackups::damagedCopyPath(m_file, m_clock.now())), damagedCopy);
    QVERIFY(!storage.isFirstRun());
    if (main != "<absent>") QCOMPARE(readBytes(m_file), main);
  }

  // What a good file loses in reading is counted, and the file as it was is copied before the
  // first save can write over it.
  void countsDamagedSheetsInAGoodFileAndKeepsItAsItWas_data() {
    QTest::addColumn<QByteArray>("damagedSheet");
    QTest::addColumn<int>("damaged");
    QTest::addColumn<int>("opened");
    QTest::addColumn<QString>("notice");
    QTest::newRow("one without text")
        << QByteArray(R"({"id":"bad","content":5})") << 1 << 1 << "1 damaged sheet could not be restored";
    QTest::newRow("three without text")
        << QByteArray(R"({"id":"bad","content":5})") << 3 << 1 << "3 damaged sheets could not be restored";
    QTest::newRow("id as a number") << QByteArray(R"({"id":17,"content":"2 + 2"})") << 1 << 2
                                    << "Some details of 1 sheet could not be read and were reset";
    // The two sheets share the id t and both open, which with the good one makes 3.
    QTest::newRow("times as numbers")
        << QByteArray(R"({"id":"t","content":"2","lastModified":1700000000000})") << 2 << 3
        << "Some details of 2 sheets could not be read and were reset";
    QTest::newRow("file path as a number") << QByteArray(R"({"id":"f","content":"3","filePath":3})") << 1 << 2
                                           << "Some details of 1 sheet could not be read and were reset";
  }
  void countsDamagedSheetsInAGoodFileAndKeepsItAsItWas() {
    QFETCH(QByteArray, damagedSheet);
    QFETCH(int, damaged);
    QFETCH(int, opened);
    QFETCH(QString, notice);
    // This sheet has no content member and still counts as good; only content of the wrong type is
    // damage.
    QByteArray pages = R"({"id":"good"})";
    for (int i = 0; i < damaged; ++i) pages += ',' + damagedSheet;
    const QByteArray text = R"({"pages":[)" + pages + "]}";
    writeBytes(m_file, text);
    ScratchpadStorage storage(options());
    QCOMPARE(storage.loadPages()->pages.size(), opened);
    const QString copy = WorkspaceBackups::damagedCopyPath(m_file, m_clock.now());
    QCOMPARE(readBytes(copy), text);
    QCOMPARE(storage.takePendingNotice(),
             std::optional<QString>(notice + QStringLiteral(". The file as it was is kept as ") +
                                    QFileInfo(copy).fileName() + QLatin1Char('.')));
    // The first save writes the sheets that opened; the copy stays as it was.
    QVERIFY(finishes(storage.savePages({sheet("p", QStringLiteral("after"))}, 0, {})));
    QCOMPARE(readBytes(copy), text);
  }

  void keepsFiveRotatingBackups() {
    ScratchpadStorage storage(options());
    // The clock moves a day before each save, so each save from v1 on rotates. Seven versions meet
    // six places: v6 is the file, v5 to v1 are backups 1 to 5, and v0 has dropped off the end.
    for (int version = 0; version <= 6; ++version) {
      m_clock.advanceSeconds(24 * 3600);
      QVERIFY(finishes(storage.savePages({sheet("p", QStringLiteral("v%1").arg(version))}, 0, {})));
    }
    QCOMPARE(firstContent(m_file), QStringLiteral("v6"));
    for (int number = 1; number <= 5; ++number) {
      QCOMPARE(firstContent(WorkspaceBackups::backupPath(m_file, number)),
               QStringLiteral("v%1").arg(6 - number));
    }
    QVERIFY(!QFileInfo::exists(WorkspaceBackups::backupPath(m_file, 6)));
  }

  void refreshesBackupsAtMostOnceAnHour() {
    ScratchpadStorage storage(options());
    // The saves come at 0, 1200, 2400, 3600 and 4800 seconds. The one at 1200 makes the first
    // backup, of v0; those at 2400 and 3600 are too soon. At 4800 exactly 3600 seconds have
    // passed, so v3 becomes backup 1 and v0 moves to 2, while v1 and v2 are in no backup.
    const int secondsBeforeSave[] = {0, 1200, 1200, 1200,
                                     1200};  // the last lands an hour after the first rotation
    for (int version = 0; version < 5; ++version) {
      m_clock.advanceSeconds(secondsBeforeSave[version]);
      QVERIFY(finishes(storage.savePages({sheet("p", QStringLiteral("v%1").arg(version))}, 0, {})));
    }
    QCOMPARE(firstContent(WorkspaceBackups::backupPath(m_file, 1)), QStringLiteral("v3"));
    QCOMPARE(firstContent(WorkspaceBackups::backupPath(m_file, 2)), QStringLiteral("v0"));
    QVERIFY(!QFileInfo::exists(WorkspaceBackups::backupPath(m_file, 3)));
  }

  void neverBacksUpAFileThatDoesNotRead() {
    writeBytes(m_file, "not json");
    ScratchpadStorage storage(options());
    QVERIFY(finishes(storage.savePages({sheet("p", "fresh")}, 0, {})));
    // The save goes ahead, but the unreadable file must not take a place that a good backup could
    // hold.
    QVERIFY(!WorkspaceBackups::anyExists(m_file));
    QCOMPARE(firstContent(m_file), QStringLiteral("fresh"));
  }

  // The worker that encodes a save also writes it once the backup is made: a save requested just
  // before the interface thread is kept busy for long (a long sheet put in place, a long answer
  // taken in) reaches the disk all the same, while no event runs.
  void aSaveReachesTheDiskWhileTheInterfaceThreadIsBusy() {
    writeBytes(m_file, workspaceText("before"));
    ScratchpadStorage storage(options());
    storage.preload();
    const QFuture<void> saved = storage.savePages({sheet("p", "typed")}, 0, {});
    const QDeadlineTimer deadline(kiv::test::patienceMs());
    // Sleeps instead of using qWaitFor, which would run events and hide a save that depends on
    // them.
    while (firstContent(m_file) != QLatin1String("typed") && !deadline.hasExpired())
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QCOMPARE(firstContent(m_file), QStringLiteral("typed"));
    QCOMPARE(firstContent(WorkspaceBackups::backupPath(m_file, 1)), QStringLiteral("before"));
    // Events run again only from here on, so the future is not expected to finish earlier.
    QVERIFY(finishes(saved));
    QVERIFY(!storage.saveProblem());
  }

  void mergesRequestsMadeWhileAWriteRuns() {
    // Declared before the storage, so that it is destroyed after it.
    HeldWriter disk;
    ScratchpadStorage storage(options(disk.writer()));
    QList<QFuture<void>> saves{storage.savePages({sheet("p", "first")}, 0, {})};
    // The first text must be with the writer before more requests come, or it could be merged with
    // them.
    QVERIFY(QTest::qWaitFor([&] { return disk.texts.size() == 1; }));
    for (const char* content : {"second", "third", "fourth"})
      saves << storage.savePages({sheet("p", content)}, 0, {});
    disk.release(0);
    QVERIFY(QTest::qWaitFor([&] { return disk.texts.size() == 2; }));
    // The three waiting requests become one write with the newest text; second and third are never
    // written.
    QVERIFY(disk.texts[1].contains("\"fourth\""));
    // Not even the first save has finished, though its own text is written: its future waits for
    // the newer request as well.
    for (const QFuture<void>& save : saves) QVERIFY(!save.isFinished());
    disk.release(1);
    for (const QFuture<void>& save : saves) QVERIFY(finishes(save));
    QCOMPARE(disk.texts.size(), 2);
    QVERIFY(storage.isIdle());
  }

  // Once its latest request is written, the store holds none of the sheets' texts (typing writes
  // into a text only it holds in place) and saving elsewhere writes what is on disk.
  void aWrittenSaveLetsGoOfTheSheetsTexts() {
    // QString shares its buffer between copies, so isDetached() on this one turns true only when
    // the storage has dropped its copies.
    QString typed(4096, QLatin1Char('x'));
    ScratchpadStorage storage(options());
    QVERIFY(finishes(storage.savePages({sheet("p", typed)}, 0, {})));
    QVERIFY(QTest::qWaitFor([&typed] { return typed.isDetached(); }, kiv::test::patienceMs()));
    const QString elsewhere = m_folder->dataFolder() + QStringLiteral("/elsewhere.json");
    // With the texts let go, the copy must come from the saved file, hence the byte for byte
    // comparison.
    QVERIFY(storage.saveElsewhere(elsewhere).ok);
    QCOMPARE(readBytes(elsewhere), readBytes(m_file));
    QCOMPARE(firstContent(elsewhere), typed);
  }

  void aFailedWriteIsDroppedAndTheNextSaveWritesAll() {
    int calls = 0;
    ScratchpadStorage storage(options([&calls](const QString& path, const QByteArray& bytes) {
      // Only the first call fails. Were the storage to try again by itself, the second call would
      // write the file and the check for its absence would fail.
      if (++calls == 1) return QtFuture::makeReadyFuture(WriteOutcome::failure(QStringLiteral("disk full")));
      return AtomicFileWriter::write(path, bytes);
    }));
    QVERIFY(finishes(storage.savePages({sheet("a", "1")}, 0, {})));
    QVERIFY(!QFileInfo::exists(m_file));
    QVERIFY(finishes(storage.savePages({sheet("a", "1"), sheet("b", "2")}, 1, {})));
    QCOMPARE(storage.loadPages()->pages.size(), 2);
  }

  void withoutADataFolderKeepsNothing() {
    WorkspaceStorageOptions noFolder = options();
    noFolder.locateFile = [] { return std::nullopt; };
    ScratchpadStorage storage(noFolder);
    storage.preload();
    QVERIFY(!storage.takePreloaded());
    QVERIFY(!storage.isFirstRun());
    // The window says from the start that nothing is kept, and closing asks first.
    QVERIFY(storage.saveProblem());
    // The future must finish even with nowhere to write, or a caller waiting for it would hang.
    QVERIFY(finishes(storage.savePages({sheet("a", "1")}, 0, {})));
    QVERIFY(storage.saveProblem());
    QVERIFY(storage.hasUnsavedChanges());
  }

  void startsWithThreeSampleSheets() {
    ScratchpadStorage storage(options());
    const QList<ScratchpadPage> pages = storage.defaultPages();
    QCOMPARE(pages.size(), 3);
    const QStringList ids{"page_quick_math", "page_server_sizing", "page_tax_payroll"};
    const QStringList titles{"Quick Math", "Server Sizing", "Tax & Payroll"};
    // Lines are counted as line breaks plus one, so a line break added at the end of a sample
    // changes its count.
    const QList<int> lineCounts{8, 8, 9};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(pages[i].id, ids[i]);
      QCOMPARE(pages[i].title, titles[i]);
      QCOMPARE(pages[i].content.split(QLatin1Char('\n')).size(), lineCounts[i]);
      // The samples are stamped from the clock in the options, not from the system time.
      QCOMPARE(pages[i].lastModified.dateTime, m_clock.now());
    }
    QVERIFY(pages[0].content.startsWith(QStringLiteral("# Quick Math & Daily Budget\nincome = $5,000\n")));
    QVERIFY(pages[2].content.endsWith(
        QStringLiteral("total_monthly_expense = total_payroll + employer_tax + benefits")));
  }

 private:
  // An empty writer leaves the default one in place, which writes real files. The clock handed
  // over follows m_clock, so a test can advance time after the storage is built.
  WorkspaceStorageOptions options(WorkspaceStorageOptions::Writer writer = {}) {
    WorkspaceStorageOptions result;
    result.clock = m_clock.clock();
    if (writer) result.write = std::move(writer);
    return result;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  ManualClock m_clock;
  QString m_file;
};

// The class is declared in a source file, so the moc output included below has to supply its
// meta-object code.
KIV_TEST_GUILESS_MAIN(ScratchpadStorageTest)
#include "scratchpad_storage_test.moc"
