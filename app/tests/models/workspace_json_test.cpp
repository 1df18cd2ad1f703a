/*
 * Pins down how workspace JSON is read and written. Reading has three outcomes: an error for
 * damaged text, a success holding no workspace, and a workspace with counts of what was lost on
 * the way. The tests feed hand-written JSON through parse and check which outcome each kind of
 * fault leads to. The last two go the other way, comparing written text with a literal and reading
 * written text back.
 */
#include <QTest>

#include "kiv/app/core/model/workspace.h"
#include "models/fixed_now.h"
#include "support/test_main.h"

using kiv::ParsedWorkspace;
using kiv::ScratchpadPage;
using kiv::WorkspaceFormatError;

namespace {

using kiv::test::kNow;

// Passes a fixed time in place of the clock. The result is layered: the outer value or error tells
// whether the text was sound, and the optional inside it whether a workspace was found.
auto parse(const QByteArray& text) {
  return kiv::parseWorkspace(text, kNow);
}

ScratchpadPage sheet(const QString& id) {
  return ScratchpadPage(id, QStringLiteral("Sheet ") + id, QStringLiteral("1 + 1"),
                        kiv::LocalTimestamp{kNow, 0});
}

}  // namespace

class WorkspaceJsonTest : public QObject {
  Q_OBJECT

 private slots:
  // Two pages are read, so 0 and 1 are the valid results: 7 comes down to 1 and -1 up to 0. A null
  // counts as 0, whereas text in this field is a WrongType error in reportsDamage.
  void clampsTheActiveIndexIntoThePagesRead_data() {
    QTest::addColumn<QByteArray>("activeIndex");
    QTest::addColumn<int>("expected");
    QTest::newRow("past the end") << QByteArray("7") << 1;
    QTest::newRow("negative") << QByteArray("-1") << 0;
    QTest::newRow("fraction") << QByteArray("1.9") << 1;
    QTest::newRow("null") << QByteArray("null") << 0;
  }
  void clampsTheActiveIndexIntoThePagesRead() {
    QFETCH(QByteArray, activeIndex);
    QFETCH(int, expected);
    const auto parsed = parse(R"({"activeIndex":)" + activeIndex + R"(,"pages":[{"id":"a"},{"id":"b"}]})");
    QCOMPARE(parsed.value()->workspace.activeIndex, expected);
  }

  // Sheet b has a number as its text and the last entry is no object, so both are skipped and c
  // moves up to index 1. Sheets a and c have no content field at all and still open: a missing
  // text is accepted, one of the wrong type is not.
  void skipsAndCountsUnreadableOpenSheets() {
    const auto parsed = parse(R"({"pages":[{"id":"a"},{"id":"b","content":7},{"id":"c"},"not a sheet"]})");
    QCOMPARE(parsed.value()->workspace.pages.size(), 2);
    QCOMPARE(parsed.value()->workspace.pages[1].id, QStringLiteral("c"));
    QCOMPARE(parsed.value()->skippedPages, 2);
    QVERIFY(parsed.value()->lostSomething());
  }

  // Closed tabs have a counter of their own, and it alone is enough to make lostSomething true.
  void dropsUnreadableClosedTabsWithoutCountingThemAsSheets() {
    const auto parsed = parse(R"({"pages":[{"id":"a"}],"closedTabs":[{"id":"x","content":1},{"id":"y"}]})");
    QCOMPARE(parsed.value()->workspace.closedTabs.size(), 1);
    QCOMPARE(parsed.value()->skippedPages, 0);
    QCOMPARE(parsed.value()->droppedClosedTabs, 1);
    QVERIFY(parsed.value()->lostSomething());
  }

  // A sheet whose text reads opens, whatever else of it does not: those fields take their defaults.
  void opensASheetWhoseTextReadsWithDefaultsForTheRest_data() {
    // Each row is a piece of JSON spliced into the second sheet after its content, so it must be
    // one or more complete fields without a trailing comma.
    QTest::addColumn<QByteArray>("fields");
    QTest::newRow("id as a number") << QByteArray(R"("id":17)");
    QTest::newRow("file path as a number") << QByteArray(R"("file_path":3)");
    QTest::newRow("older file path as a number") << QByteArray(R"("filePath":3)");
    QTest::newRow("time as a number") << QByteArray(R"("lastModified":1700000000000)");
    QTest::newRow("time as a list") << QByteArray(R"("lastModified":["2024"])");
    QTest::newRow("title as a number") << QByteArray(R"("title":7)");
    QTest::newRow("flag as text") << QByteArray(R"("is_pinned":"yes")");
    QTest::newRow("all of them") << QByteArray(R"("id":1,"file_path":[],"lastModified":{},"title":false)");
  }
  void opensASheetWhoseTextReadsWithDefaultsForTheRest() {
    QFETCH(QByteArray, fields);
    const auto parsed =
        parse(R"({"pages":[{"id":"a","content":"first"},{"content":"1 + 1",)" + fields + "}]}");
    QCOMPARE(parsed.value()->workspace.pages.size(), 2);
    QCOMPARE(parsed.value()->workspace.pages[1].content, QStringLiteral("1 + 1"));
    QCOMPARE(parsed.value()->skippedPages, 0);
    // Counts sheets, not fields: the row with four bad fields still gives 1.
    QCOMPARE(parsed.value()->pagesReadInPart, 1);
    QVERIFY(parsed.value()->lostSomething());
  }

  // Title, flags and closed tabs are absent here, yet nothing counts as lost; a field that is left
  // out differs from one that cannot be read.
  void aWholeFileLosesNothing() {
    const auto parsed = parse(R"({"pages":[{"id":"a","content":"1","lastModified":"2024-01-02T03:04:05"}]})");
    QVERIFY(!parsed.value()->lostSomething());
  }

  // These inputs succeed with an empty optional instead of an error, even the empty text, which is
  // not valid JSON. A readable closed tab does not make a workspace without an open sheet.
  void readsNothingFrom_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty text") << QByteArray("");
    QTest::newRow("white space") << QByteArray(" \n\t ");
    QTest::newRow("an array") << QByteArray("[1, 2]");
    QTest::newRow("no pages") << QByteArray(R"({"activeIndex":0})");
    QTest::newRow("closed tabs only") << QByteArray(R"({"pages":[],"closedTabs":[{"id":"x"}]})");
    QTest::newRow("no readable page") << QByteArray(R"({"pages":[{"content":false}]})");
  }
  void readsNothingFrom() {
    QFETCH(QByteArray, text);
    const auto parsed = parse(text);
    QVERIFY(parsed.hasValue());
    QVERIFY(!parsed.value().has_value());
  }

  void reportsDamage_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");
    // The kind travels through the table as an int, so the error's kind is cast the same way
    // before comparing.
    const int invalid = int(WorkspaceFormatError::Kind::InvalidJson);
    const int wrongType = int(WorkspaceFormatError::Kind::WrongType);
    QTest::newRow("cut short") << QByteArray(R"({"pages":[{"id":"a"})") << invalid;
    // The byte 0xFF can't occur in UTF-8, so the text is refused although its brackets match.
    QTest::newRow("not UTF-8") << QByteArray("{\"pages\":[{\"id\":\"\xff\"}]}") << invalid;
    QTest::newRow("pages as object") << QByteArray(R"({"pages":{}})") << wrongType;
    QTest::newRow("closed tabs as text")
        << QByteArray(R"({"pages":[{"id":"a"}],"closedTabs":"x"})") << wrongType;
    QTest::newRow("index as text") << QByteArray(R"({"activeIndex":"1","pages":[{"id":"a"}]})") << wrongType;
  }
  void reportsDamage() {
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    const auto parsed = parse(text);
    QVERIFY(!parsed);
    QCOMPARE(int(parsed.error().kind), kind);
  }

  void writesTheFileWithTwoSpaceIndentInKeyOrder() {
    // One undo entry of each sort is filled in and the redo lists stay empty, so the literal shows
    // both forms of a list: one item per line, and [] on a single line. The literal also fixes
    // null for a missing path, 0.0 for the scroll offset and no newline after the last brace.
    ScratchpadPage page = sheet(QStringLiteral("a"));
    page.undoStack << QStringLiteral("1");
    page.undoEdits << kiv::TextChange{1, 0, QStringLiteral(" + 1")};
    const std::optional<std::string> text = kiv::encodeWorkspaceJson(kiv::workspaceToJson({page}, 0, {}));
    QCOMPARE(QString::fromStdString(*text), QStringLiteral(R"({
  "version": 1,
  "activeIndex": 0,
  "pages": [
    {
      "id": "a",
      "title": "Sheet a",
      "content": "1 + 1",
      "file_path": null,
      "is_dirty": false,
      "is_pinned": false,
      "is_detached": false,
      "activeLineIndex": 0,
      "cursorOffset": 0,
      "scrollOffset": 0.0,
      "lastModified": "2026-03-01T09:05:07.250",
      "undoStack": [
        "1"
      ],
      "redoStack": [],
      "undoEdits": [
        {
          "at": 1,
          "remove": 0,
          "insert": " + 1"
        }
      ],
      "redoEdits": []
    }
  ],
  "closedTabs": []
})"));
  }

  void readsBackWhatItWrites() {
    const QList<ScratchpadPage> pages{sheet(QStringLiteral("a")), sheet(QStringLiteral("b"))};
    const QList<ScratchpadPage> closed{sheet(QStringLiteral("c"))};
    // Index 1 is used because 0 is also what an unusable index falls back to, and would prove
    // less.
    const std::string text = *kiv::encodeWorkspaceJson(kiv::workspaceToJson(pages, 1, closed));
    const auto parsed = parse(QByteArray::fromStdString(text));
    QCOMPARE(parsed.value()->workspace.pages, pages);
    QCOMPARE(parsed.value()->workspace.closedTabs, closed);
    QCOMPARE(parsed.value()->workspace.activeIndex, 1);
  }
};

KIV_TEST_GUILESS_MAIN(WorkspaceJsonTest)
#include "workspace_json_test.moc"
