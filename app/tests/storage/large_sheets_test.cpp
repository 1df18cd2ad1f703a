/*
 * Writes workspace files with oversized texts, titles or ids, loads them through the storage's
 * preload and takePreloaded, and compares the loaded sheets, the side files in the data folder and
 * the pending notice with what was written. The original bytes are kept in each loading test, so
 * any write to the workspace file during loading shows up at the end. A separate table pins the
 * size limits themselves, and the last test follows a failed copy through to a later save. File
 * names of the copies carry the clock's time, which is why the tests run on a manual clock.
 */
#include <QFuture>
#include <QTest>

#include "kiv/app/core/document/large_sheets.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/model/long_sheet_names.h"
#include "kiv/app/core/model/workspace.h"
#include "support/manual_clock.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"
#include "support/test_patience.h"

using kiv::LargeSheets;
using kiv::ScratchpadPage;
using kiv::ScratchpadStorage;
using kiv::Workspace;
using kiv::WorkspaceStorageOptions;

namespace {

// Joins the copies with newlines and adds none at the end, so a count of 3 gives three lines and
// two newlines. A count below 1 still gives one line.
QString linesOf(const QString& line, qsizetype count) {
  QString text = line;
  for (qsizetype i = 1; i < count; ++i) text += QLatin1Char('\n') + line;
  return text;
}

QByteArray workspaceFile(const QList<ScratchpadPage>& pages, const QList<ScratchpadPage>& closed = {}) {
  return QByteArray::fromStdString(*kiv::encodeWorkspaceJson(kiv::workspaceToJson(pages, 0, closed)));
}

// Sorted by name, so that the copies, numbered in the order they were made, can be told apart by
// index.
QStringList largeSheetFiles(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("large_sheet_*.kiv")}, QDir::Files, QDir::Name);
}

}  // namespace

// A workspace holding a sheet too large for the editor opens with the rest of its sheets as they
// are; the large sheet's text goes, byte for byte, to a file of its own in the data folder, and the
// sheet says where. Loading writes nothing over the workspace file.
class LargeSheetsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_folder = std::make_unique<TestDataFolder>();
    // A fresh clock for every row, so time moved or read in one row has no effect on the next.
    m_clock = ManualClock();
    m_file = m_folder->dataFile(QStringLiteral("scratchpads.json"));
  }
  void cleanup() { m_folder.reset(); }

  // Both limits are inclusive: each pair of rows holds a text exactly at the limit, which still
  // opens, and one a single line or character above it.
  void aSheetIsTooLargeByItsLinesOrItsCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("the most lines") << linesOf(QStringLiteral("1"), LargeSheets::kMaxLines) << false;
    QTest::newRow("one line more") << linesOf(QStringLiteral("1"), LargeSheets::kMaxLines + 1) << true;
    QTest::newRow("the most characters") << QString(LargeSheets::kMaxCharacters, QLatin1Char('x')) << false;
    QTest::newRow("one character more") << QString(LargeSheets::kMaxCharacters + 1, QLatin1Char('x')) << true;
  }
  void aSheetIsTooLargeByItsLinesOrItsCharacters() {
    QFETCH(QString, text);
    QFETCH(bool, tooLarge);
    QCOMPARE(LargeSheets::tooLarge(text), tooLarge);
  }

  void theRestOfTheWorkspaceOpensAndTheLargeSheetIsKeptInAFileOfItsOwn() {
    // The accented letter takes two bytes in UTF-8, so a count of characters and a count of bytes
    // differ, and a copy in another encoding would not match.
    const QString large = linesOf(QStringLiteral("12 + 34 é"), LargeSheets::kMaxLines + 1);
    const ScratchpadPage small(QStringLiteral("page_small"), QStringLiteral("Small"),
                               QStringLiteral("1 + 2"));
    // The cursor and the undo step belong to the large text. They are set here so that the test
    // can see both dropped once the note stands in its place.
    const ScratchpadPage big = ScratchpadPage(QStringLiteral("page_big"), QStringLiteral("Big"), large)
                                   .copyWith({.cursorOffset = 5, .undoStack = QStringList{large}});
    // The extra character makes the closed sheet's text differ from the open one's, so a mix-up
    // between the two copies would be noticed.
    const ScratchpadPage closedBig(QStringLiteral("page_closed"), QStringLiteral("Closed"), large + "!");
    const QByteArray original = workspaceFile({big, small}, {closedBig});
    writeBytes(m_file, original);

    ScratchpadStorage storage(options());
    storage.preload();
    const std::optional<Workspace> loaded = storage.takePreloaded();
    QVERIFY(loaded);
    QCOMPARE(loaded->pages.size(), 2);
    QCOMPARE(loaded->pages.at(1), small);
    const QStringList files = largeSheetFiles(m_folder->dataFolder());
    // One file for the open sheet and one for the closed tab; the undo step, though as large, gets
    // none.
    QCOMPARE(files.size(), 2);
    const QString bigFile = m_folder->dataFile(files.at(0));
    QCOMPARE(readBytes(bigFile), large.toUtf8());
    QCOMPARE(readBytes(m_folder->dataFile(files.at(1))), (large + "!").toUtf8());
    const ScratchpadPage& note = loaded->pages.at(0);
    QCOMPARE(note.id, big.id);
    QCOMPARE(note.title, big.title);
    // Each line is 10 bytes of text and a newline, the last without one: 500,001 * 11 - 1 =
    // 5,500,010 bytes, shown as 5.5 MB in decimal megabytes. Every line of the note begins with #.
    QCOMPARE(note.content, QStringLiteral("# This sheet is too large to open here (5.5 MB, 500,001 lines).\n"
                                          "# Its text is kept unchanged in ") +
                               bigFile);
    QCOMPARE(note.cursorOffset, 0);
    QVERIFY(note.undoStack.isEmpty());
    QVERIFY(loaded->closedTabs.at(0).content.startsWith(QStringLiteral("# This sheet is too large")));
    const std::optional<QString> notice = storage.takePendingNotice();
    QVERIFY(notice && notice->contains(QStringLiteral("\"Big\"")) && notice->contains(bigFile));
    // The workspace file still holds the large sheets in full after loading: the copies are
    // additional, and the note exists only in memory so far.
    QCOMPARE(readBytes(m_file), original);
    QVERIFY(!storage.saveProblem());
  }

  // A title or an id past its cap would hold the window as a large sheet does (every tab measures
  // its title, every engine call carries the id): the title is kept whole in a file of its own and
  // the tab shows its start; the id is replaced, the same way wherever it stands.
  void aTitleOrAnIdPastItsCapIsCappedAndTheTitleKeptInAFileOfItsOwn_data() {
    QTest::addColumn<qsizetype>("titleLength");
    QTest::addColumn<qsizetype>("idLength");
    QTest::addColumn<bool>("titleCapped");
    QTest::addColumn<bool>("idCapped");
    // A title or an id exactly at its cap is left as it is and leads to no file and no notice.
    QTest::newRow("both at their caps")
        << LargeSheets::kMaxTitleCharacters << LargeSheets::kMaxIdCharacters << false << false;
    QTest::newRow("a title past its cap")
        << LargeSheets::kMaxTitleCharacters + 1 << qsizetype{20} << true << false;
    QTest::newRow("an id past its cap") << qsizetype{5} << LargeSheets::kMaxIdCharacters + 1 << false << true;
    // Three times the cap makes sure the result is cut to size, not merely shortened by a
    // character.
    QTest::newRow("both past their caps") << qsizetype{3} * LargeSheets::kMaxTitleCharacters
                                          << qsizetype{3} * LargeSheets::kMaxIdCharacters << true << true;
    // Read without building them (LongSheetNames).
    QTest::newRow("a title far past its cap")
        << kiv::LongSheetNames::kMinBytes << qsizetype{20} << true << false;
    QTest::newRow("an id far past its cap")
        << qsizetype{5} << kiv::LongSheetNames::kMinBytes + 1 << false << true;
  }
  void aTitleOrAnIdPastItsCapIsCappedAndTheTitleKeptInAFileOfItsOwn() {
    QFETCH(qsizetype, titleLength);
    QFETCH(qsizetype, idLength);
    QFETCH(bool, titleCapped);
    QFETCH(bool, idCapped);
    // Repeats the phrase far more often than needed and cuts it to the exact length: 5 gives
    // "Quart". Longer titles include the two-byte letter, so the kept file is checked for its
    // encoding too.
    const QString title = QStringLiteral("Quarterly é ").repeated(titleLength).left(titleLength);
    // Pads with sevens up to the length asked for: 20 gives "page_" and fifteen sevens.
    const QString id = QStringLiteral("page_").leftJustified(idLength, QLatin1Char('7'));
    const ScratchpadPage sheet =
        ScratchpadPage(id, title, QStringLiteral("1 + 2")).copyWith({.cursorOffset = 3});
    const ScratchpadPage other(QStringLiteral("page_other"), QStringLiteral("Other"), QStringLiteral("3"));
    // Its closed copy has an id as long, of its own: no two sheets share an id.
    const QString closedId = QStringLiteral("page_").leftJustified(idLength, QLatin1Char('8'));
    const QByteArray original = workspaceFile({sheet, other}, {sheet.copyWith({.id = closedId})});
    writeBytes(m_file, original);

    ScratchpadStorage storage(options());
    storage.preload();
    const std::optional<Workspace> loaded = storage.takePreloaded();
    QVERIFY(loaded);
    QCOMPARE(loaded->pages.size(), 2);
    QCOMPARE(loaded->pages.at(1), other);
    const ScratchpadPage& shown = loaded->pages.at(0);
    QCOMPARE(shown.content, sheet.content);
    QCOMPARE(shown.cursorOffset, 3);
    const ScratchpadPage& closed = loaded->closedTabs.at(0);
    // Compares two truths: the id must differ from the one written when it was past its cap, and
    // must be the same when it was not.
    QCOMPARE(closed.id != closedId, idCapped);
    QVERIFY(closed.id.size() <= LargeSheets::kMaxIdCharacters);
    // The two long ids differ only in their padding, so cutting both to their first characters
    // would make them equal. Replacements have to stay distinct.
    QVERIFY(closed.id != shown.id);
    QCOMPARE(closed.title, shown.title);
    QCOMPARE(shown.id != id, idCapped);
    QVERIFY(shown.id.size() <= LargeSheets::kMaxIdCharacters);
    QVERIFY(shown.id.startsWith(QStringLiteral("page_")));
    QVERIFY(shown.id != other.id);
    const QStringList titleFiles =
        QDir(m_folder->dataFolder()).entryList({QStringLiteral("large_title_*.txt")}, QDir::Files);
    const std::optional<QString> notice = storage.takePendingNotice();
    if (!titleCapped) {
      QCOMPARE(shown.title, title);
      QVERIFY(titleFiles.isEmpty());
      // An id replaced on its own raises no notice: only a capped title has a file to tell the
      // user about.
      QVERIFY(!notice);
    } else {
      // The cut may fall right after a space, so the start is trimmed before the ellipsis (U+2026)
      // is added.
      QCOMPARE(shown.title, title.left(LargeSheets::kShownTitleCharacters).trimmed() + QChar(0x2026));
      // The open sheet and its closed copy each keep the title in a file.
      QCOMPARE(titleFiles.size(), 2);
      for (const QString& file : titleFiles) QCOMPARE(readBytes(m_folder->dataFile(file)), title.toUtf8());
      QVERIFY(notice && notice->contains(m_folder->dataFile(titleFiles.at(0))));
    }
    QCOMPARE(readBytes(m_file), original);
    QVERIFY(!storage.saveProblem());
  }

  // The large sheet's file cannot be written (a folder stands in its place): the workspace file,
  // which still holds the sheet, is never written over, and the window says so.
  void aLargeSheetThatCannotBeCopiedOutKeepsTheWorkspaceFile() {
    // Too large by its characters alone: the text is a single line.
    const QString large(LargeSheets::kMaxCharacters + 1, QLatin1Char('7'));
    const QByteArray original =
        workspaceFile({ScratchpadPage(QStringLiteral("page_big"), QStringLiteral("Big"), large)});
    writeBytes(m_file, original);
    // Takes the name that the first copy will be given, built from the clock's milliseconds and
    // the number 1. This works because the manual clock is not advanced before the load; with
    // another time the copy would find its name free and succeed.
    QDir().mkpath(
        m_folder->dataFile(QStringLiteral("large_sheet_%1_1.kiv").arg(m_clock.now().toMSecsSinceEpoch())));

    ScratchpadStorage storage(options());
    storage.preload();
    const std::optional<Workspace> loaded = storage.takePreloaded();
    QVERIFY(loaded);
    QVERIFY(loaded->pages.at(0).content.contains(QStringLiteral("could not be copied out")));
    // The problem is reported as soon as the sheet is loaded, before any save is tried.
    QVERIFY(storage.saveProblem());
    // The pages passed here hold the note in place of the large text, so writing them would
    // destroy the only copy. The future still has to finish, or a caller waiting for the save
    // would hang.
    const QFuture<void> saved = storage.savePages(loaded->pages, 0, {});
    QVERIFY(QTest::qWaitFor([&saved] { return saved.isFinished(); }, kiv::test::patienceMs()));
    QCOMPARE(readBytes(m_file), original);
  }

 private:
  // Sets the clock only: the workspace file is found by the storage's own lookup, as it is without
  // a test.
  WorkspaceStorageOptions options() {
    WorkspaceStorageOptions result;
    result.clock = m_clock.clock();
    return result;
  }

  std::unique_ptr<TestDataFolder> m_folder;
  ManualClock m_clock;
  QString m_file;
};

KIV_TEST_GUILESS_MAIN(LargeSheetsTest)
#include "large_sheets_test.moc"
