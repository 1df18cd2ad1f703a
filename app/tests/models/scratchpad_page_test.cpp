/*
 * Fixes how a sheet is written to JSON, how it is read back, and how sheets are compared and
 * copied. The reading tests go through fromJson with kNow as the current time, which fills in for
 * a missing or unreadable time and keeps the results the same on each run. A content value of the
 * wrong type refuses the sheet, while the other wrong types tried here fall back to defaults. The
 * writing, equality and copy tests start from the one sheet that fullPage builds.
 */
#include <QTest>

#include "kiv/app/core/model/scratchpad_page.h"
#include "models/fixed_now.h"
#include "support/test_main.h"

using kiv::Json;
using kiv::LocalTimestamp;
using kiv::ScratchpadPage;

namespace {

using kiv::test::kNow;

// For JSON that has to read. A refused sheet ends the whole program through qFatal with the
// reader's message, so the tests that expect a refusal call fromJson themselves.
ScratchpadPage readPage(const char* json) {
  auto page = ScratchpadPage::fromJson(Json::parse(json), kNow);
  if (!page) qFatal("unexpected failure: %s", qUtf8Printable(page.error().message()));
  return page.value();
}

// Makes a new sheet on each call, so a test can change its own without touching another. The
// detached flag, the redo snapshots and the undo changes are left at their defaults, which lets
// the written form show empty lists too.
ScratchpadPage fullPage() {
  ScratchpadPage page(QStringLiteral("page_1"), QStringLiteral("Budget"), QStringLiteral("a = 1\nb = 2"),
                      LocalTimestamp{kNow, 0});
  page.filePath = QStringLiteral("/docs/budget.kiv");
  page.isDirty = true;
  page.isPinned = true;
  page.activeLineIndex = 1;
  page.cursorOffset = 5;
  page.scrollOffset = 12.5;
  page.undoStack = QStringList{QStringLiteral("a = 1")};
  page.redoEdits = {kiv::TextChange{0, 1, QStringLiteral("b")}};
  return page;
}

}  // namespace

class ScratchpadPageTest : public QObject {
  Q_OBJECT

 private slots:
  void writesKeysInFileOrder() {
    // The text is compared and not the parsed object, so a changed order of keys fails as well.
    // Inside the raw string below, \n is the two characters of the JSON escape and not a line
    // break.
    const std::string written = fullPage().toJson().dump();
    QCOMPARE(
        QString::fromStdString(written),
        QStringLiteral(
            R"({"id":"page_1","title":"Budget","content":"a = 1\nb = 2","file_path":"/docs/budget.kiv",)"
            R"("is_dirty":true,"is_pinned":true,"is_detached":false,"activeLineIndex":1,"cursorOffset":5,)"
            R"("scrollOffset":12.5,"lastModified":"2026-03-01T09:05:07.250","undoStack":["a = 1"],)"
            R"("redoStack":[],"undoEdits":[],"redoEdits":[{"at":0,"remove":1,"insert":"b"}]})"));
  }

  void writesNoFilePathAsNull() {
    ScratchpadPage page = fullPage();
    page.filePath.reset();
    QVERIFY(page.toJson()["file_path"].is_null());
  }

  void writesMicrosecondsOnlyWhenSet_data() {
    QTest::addColumn<int>("extraMicros");
    QTest::addColumn<QString>("text");
    QTest::newRow("milliseconds only") << 0 << "2026-03-01T09:05:07.250";
    // The extra microseconds follow the clock's 250 milliseconds, so 300 gives .250300. With 0 the
    // text stops after three digits.
    QTest::newRow("with microseconds") << 300 << "2026-03-01T09:05:07.250300";
  }
  void writesMicrosecondsOnlyWhenSet() {
    QFETCH(int, extraMicros);
    QFETCH(QString, text);
    QCOMPARE((LocalTimestamp{kNow, extraMicros}.toIsoText()), text);
  }

  void readsAnObjectWithOnlyContent() {
    const ScratchpadPage page = readPage(R"({"content":"x = 2"})");
    // An id that is left out is made from the given current time in milliseconds, so passing kNow
    // makes it predictable.
    QCOMPARE(page.id, QStringLiteral("page_") + QString::number(kNow.toMSecsSinceEpoch()));
    QCOMPARE(page.title, QStringLiteral("Untitled"));
    QCOMPARE(page.content, QStringLiteral("x = 2"));
    QVERIFY(!page.filePath);
    QVERIFY(!page.isDirty && !page.isPinned && !page.isDetached);
    QCOMPARE(page.activeLineIndex, 0);
    QCOMPARE(page.cursorOffset, 0);
    QCOMPARE(page.scrollOffset, 0.0);
    QCOMPARE(page.lastModified.dateTime, kNow);
    QVERIFY(page.undoStack.isEmpty() && page.redoStack.isEmpty());
  }

  void readsFlagsFromTheWrittenKeyBeforeTheOlderOne_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("dirty");
    // A null counts as not written, so the older key is asked next. A false, in the row below, is
    // an answer and ends the search.
    QTest::newRow("written key null, older true") << R"({"is_dirty":null,"isDirty":true})" << true;
    QTest::newRow("written key false wins") << R"({"is_dirty":false,"isDirty":true})" << false;
    QTest::newRow("older key alone") << R"({"isDirty":true})" << true;
    QTest::newRow("neither") << R"({"isDirty":null})" << false;
  }
  void readsFlagsFromTheWrittenKeyBeforeTheOlderOne() {
    QFETCH(QString, json);
    QFETCH(bool, dirty);
    QCOMPARE(readPage(json.toUtf8().constData()).isDirty, dirty);
  }

  void readsFilePathFromEitherKey_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("path");  // empty for none
    QTest::newRow("written key") << R"({"file_path":"/a.kiv","filePath":"/b.kiv"})"
                                 << "/a.kiv";
    // The same order as for the flags: null in the written key passes the question on to the older
    // one.
    QTest::newRow("older key when written is null") << R"({"file_path":null,"filePath":"/b.kiv"})"
                                                    << "/b.kiv";
    QTest::newRow("both null") << R"({"file_path":null,"filePath":null})"
                               << "";
  }
  void readsFilePathFromEitherKey() {
    QFETCH(QString, json);
    QFETCH(QString, path);
    const ScratchpadPage page = readPage(json.toUtf8().constData());
    // A sheet without a path is compared as empty text, which is how the table writes it.
    QCOMPARE(page.filePath.value_or(QString()), path);
  }

  void truncatesLineAndCaretNumbers_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("line");
    QTest::newRow("fraction") << R"({"activeLineIndex":3.9})" << 3;
    // The fraction is cut off toward zero, so -2.7 gives -2 where rounding down would give -3.
    QTest::newRow("negative fraction toward zero") << R"({"activeLineIndex":-2.7})" << -2;
    QTest::newRow("beyond int") << R"({"activeLineIndex":1e20})" << std::numeric_limits<int>::max();
    // This is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one; converted
    // straight to signed it would come out as -1. Like 1e20 above, it has to stop at the largest
    // int.
    QTest::newRow("beyond 64 bits") << R"({"activeLineIndex":18446744073709551615})"
                                    << std::numeric_limits<int>::max();
  }
  void truncatesLineAndCaretNumbers() {
    QFETCH(QString, json);
    QFETCH(int, line);
    QCOMPARE(readPage(json.toUtf8().constData()).activeLineIndex, line);
  }

  void readsModificationTimes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("not a date is now") << "yesterday" << kNow;
    QTest::newRow("written form") << "2025-12-24T18:30:00.125"
                                  << QDateTime(QDate(2025, 12, 24), QTime(18, 30, 0, 125));
    QTest::newRow("date alone") << "2025-12-24" << QDateTime(QDate(2025, 12, 24), QTime(0, 0));
    QTest::newRow("minutes only") << "2025-12-24T18:30" << QDateTime(QDate(2025, 12, 24), QTime(18, 30));
    // A time with a zone is turned into local time. The expected value goes through toLocalTime as
    // well, so the row holds in whatever time zone the tests run.
    QTest::newRow("utc") << "2025-12-24T18:30:00Z"
                         << QDateTime(QDate(2025, 12, 24), QTime(18, 30), Qt::UTC).toLocalTime();
    // 18:30 at two hours ahead of UTC is 16:30 UTC.
    QTest::newRow("offset") << "2025-12-24T18:30:00+02:00"
                            << QDateTime(QDate(2025, 12, 24), QTime(16, 30), Qt::UTC).toLocalTime();
    // 30 February has the right form but is no real day. It reads as the current time and is not
    // moved on to 2 March.
    QTest::newRow("no such day is now") << "2025-02-30T10:00:00" << kNow;
  }
  void readsModificationTimes() {
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const Json object = {{"lastModified", text.toStdString()}};
    QCOMPARE(ScratchpadPage::fromJson(object, kNow).value().lastModified.dateTime, expected);
  }

  void keepsMicrosecondsReadFromAFile() {
    // QDateTime goes no finer than milliseconds, so the last three digits must be carried beside
    // it. Without that the time would be written back as .250.
    const ScratchpadPage page = readPage(R"({"lastModified":"2026-03-01T09:05:07.250300"})");
    QCOMPARE(page.toJson()["lastModified"].get<std::string>(), std::string("2026-03-01T09:05:07.250300"));
  }

  void readsValuesOfTheWrongTypeAsTheirDefaults_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("key");
    QTest::newRow("number as title") << R"({"title":5})"
                                     << "title";
    QTest::newRow("text as flag") << R"({"is_dirty":"yes"})"
                                  << "is_dirty";
    // The key reported is the one that stands in the file, isPinned, and not is_pinned, under
    // which the flag would be written.
    QTest::newRow("text as older flag") << R"({"isPinned":"yes"})"
                                        << "isPinned";
    QTest::newRow("number as file path") << R"({"file_path":3})"
                                         << "file_path";
    QTest::newRow("bool as line") << R"({"activeLineIndex":true})"
                                  << "activeLineIndex";
    QTest::newRow("text as scroll") << R"({"scrollOffset":"1"})"
                                    << "scrollOffset";
    QTest::newRow("number as time") << R"({"lastModified":5})"
                                    << "lastModified";
    // One bad entry costs the whole list: the readable "a" is dropped too, because the sheet must
    // equal one with defaults throughout.
    QTest::newRow("number in undo list") << R"({"undoStack":["a",1]})"
                                         << "undoStack";
    QTest::newRow("object as redo list") << R"({"redoStack":{}})"
                                         << "redoStack";
  }
  // The text is the sheet: any other value of the wrong type takes its default and is named, and
  // the sheet opens.
  void readsValuesOfTheWrongTypeAsTheirDefaults() {
    QFETCH(QString, json);
    QFETCH(QString, key);
    QStringList unread;
    const auto page = ScratchpadPage::fromJson(Json::parse(json.toStdString()), kNow, &unread);
    QVERIFY(page);
    // Exactly one key is expected, so keys that are merely absent must not be reported.
    QCOMPARE(unread, QStringList{key});
    // The defaults are read from an empty object with the same current time; with another time the
    // id made from it would differ and the sheets would not be equal.
    const ScratchpadPage defaults = ScratchpadPage::fromJson(Json::object(), kNow).value();
    QCOMPARE(page.value(), defaults);
    // Equality leaves the modification time out, so it needs a check of its own. Without it the
    // row with a number as the time would say nothing about the time that was read.
    QCOMPARE(page.value().lastModified.dateTime, defaults.lastModified.dateTime);
  }

  void refusesASheetWhoseTextDoesNotRead_data() {
    QTest::addColumn<QString>("json");
    QTest::newRow("number as text") << R"({"content":5})";
    // A readable title beside the bad text does not save the sheet.
    QTest::newRow("list as text") << R"({"content":["a"],"title":"T"})";
  }
  void refusesASheetWhoseTextDoesNotRead() {
    QFETCH(QString, json);
    const auto page = ScratchpadPage::fromJson(Json::parse(json.toStdString()), kNow);
    QVERIFY(!page);
    QCOMPARE(page.error().key, QStringLiteral("content"));
  }

  void ignoresUnknownKeys() {
    QCOMPARE(readPage(R"({"title":"T","extra":[1,2]})").title, QStringLiteral("T"));
  }

  void rewritesOlderKeysInTheWrittenForm() {
    const ScratchpadPage page =
        readPage(R"({"id":"p","filePath":"/x.kiv","isDirty":true,"isPinned":true,"isDetached":true})");
    // The older keys are only for reading. A file that was read from them is written with the
    // underscored keys alone, so it does not end up with two values for one field.
    const Json written = page.toJson();
    QCOMPARE(written["file_path"].get<std::string>(), std::string("/x.kiv"));
    QVERIFY(written["is_dirty"].get<bool>() && written["is_pinned"].get<bool>() &&
            written["is_detached"].get<bool>());
    QVERIFY(!written.contains("filePath") && !written.contains("isDirty"));
  }

  // Undo steps are stored as changes; a history that cannot be read is left out, and the sheet
  // still opens.
  void readsStepsAndLeavesOutAHistoryThatCannotBeRead_data() {
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("steps");
    QTest::newRow("two steps") << R"({"content":"ab","undoEdits":[{"at":0,"remove":1,"insert":""},)"
                                  R"({"at":1,"remove":0,"insert":"x"}]})"
                               << 2;
    QTest::newRow("a negative place")
        << R"({"content":"ab","undoEdits":[{"at":-1,"remove":1,"insert":""}]})" << 0;
    // The inserted text has to be there even when a step inserts nothing, as the empty text in the
    // first row shows.
    QTest::newRow("no text") << R"({"content":"ab","undoEdits":[{"at":0,"remove":1}]})" << 0;
    QTest::newRow("not a list") << R"({"content":"ab","undoEdits":"x"})" << 0;
  }
  void readsStepsAndLeavesOutAHistoryThatCannotBeRead() {
    QFETCH(QString, json);
    QFETCH(int, steps);
    const ScratchpadPage page = readPage(json.toUtf8().constData());
    // Checked in each row, because a lost history must leave the text of the sheet as it was.
    QCOMPARE(page.content, QStringLiteral("ab"));
    QCOMPARE(page.undoEdits.size(), steps);
  }

  void survivesARoundTrip() {
    const ScratchpadPage page = fullPage();
    // Read with a current time three days later, so a value taken from the clock and not from the
    // file would show. The modification time is the exception, as equality leaves it out.
    QCOMPARE(ScratchpadPage::fromJson(page.toJson(), kNow.addDays(3)).value(), page);
  }

  void equalityIgnoresModificationTime() {
    ScratchpadPage later = fullPage();
    // Both parts of the time change, the date and the extra microseconds, so neither may count in
    // the comparison.
    later.lastModified = LocalTimestamp{kNow.addDays(1), 7};
    QCOMPARE(later, fullPage());
    // Sheets that are equal must also have equal hashes, or a QSet or QHash could miss one of
    // them. Whatever equality leaves out, the hash has to leave out too.
    QCOMPARE(qHash(later), qHash(fullPage()));
  }

  void equalityComparesScrollAsNumbers() {
    ScratchpadPage positive = fullPage();
    ScratchpadPage negative = fullPage();
    positive.scrollOffset = 0.0;
    // 0.0 and -0.0 are equal as numbers but differ in their bits, so a comparison or hash of the
    // raw bytes would tell them apart.
    negative.scrollOffset = -0.0;
    QCOMPARE(positive, negative);
    QCOMPARE(qHash(positive), qHash(negative));
    // NaN is not equal even to itself, so a sheet with such a scroll offset does not equal another
    // with the same one.
    positive.scrollOffset = negative.scrollOffset = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!(positive == negative));
  }

  void equalityComparesUndoSnapshots() {
    ScratchpadPage changed = fullPage();
    // One more snapshot on the redo side is enough to make the sheets differ, though the text and
    // the undo list are the same.
    changed.redoStack << QStringLiteral("b");
    QVERIFY(!(changed == fullPage()));
  }

  void copyWithReplacesOnlyWhatIsGiven() {
    const ScratchpadPage page = fullPage();
    // Fields not named keep the sheet's value. A false for isDirty must count as given, so it has
    // to be told apart from a flag left out. The names must follow the order in which the fields
    // are declared, as C++20 asks of designated initializers.
    const ScratchpadPage copy =
        page.copyWith({.title = QStringLiteral("Renamed"), .isDirty = false, .scrollOffset = 3.0});
    QCOMPARE(copy.title, QStringLiteral("Renamed"));
    QVERIFY(!copy.isDirty);
    QCOMPARE(copy.scrollOffset, 3.0);
    QCOMPARE(copy.id, page.id);
    QCOMPARE(copy.filePath, page.filePath);
    QCOMPARE(copy.undoStack, page.undoStack);
  }

  void copyWithClearFilePathWinsOverANewPath() {
    // Leaving the path out means keeping it, so removing it takes a flag of its own. With both
    // given, the flag wins and the new path is dropped.
    const ScratchpadPage copy =
        fullPage().copyWith({.filePath = QStringLiteral("/new.kiv"), .clearFilePath = true});
    QVERIFY(!copy.filePath);
  }
};

KIV_TEST_GUILESS_MAIN(ScratchpadPageTest)
#include "scratchpad_page_test.moc"
