#include <QtTest>

#include "kiv/app/core/model/long_titles.h"
#include "kiv/app/core/model/workspace.h"
#include "models/fixed_now.h"
#include "support/test_main.h"

using kiv::LongTitles;

namespace {

using kiv::test::kNow;

// A body of JSON string text that reads as more than LongTitles::kMinBytes bytes.
QByteArray longBody(const QByteArray& piece) {
  return piece.repeated(LongTitles::kMinBytes / piece.size() + 1);
}

// A workspace of one sheet whose fields are written as given (JSON text), and a closed tab.
QByteArray workspaceText(const QByteArray& sheetFields, const QByteArray& rootFields = {}) {
  return "{\"version\": 1, " + rootFields + "\"activeIndex\": 0, \"pages\": [ {\"id\": \"page_1\", " + sheetFields +
         "} ], \"closedTabs\": []}";
}

std::optional<kiv::Workspace> read(const QByteArray& text) {
  auto parsed = kiv::parseWorkspace(text, kNow);
  if (!parsed || !parsed.value()) return std::nullopt;
  return parsed.value()->workspace;
}

}  // namespace

// A sheet's title far past its cap is taken out of the workspace text before the JSON reader builds
// it: the sheet reads with a stand-in title, and the whole title is kept as the UTF-8 the reader
// would have made of it. Every other string, and a title the reader would refuse, stays in place.
class LongTitlesTest : public QObject {
  Q_OBJECT

 private slots:
  void aLongTitleIsTakenOutAsTheReaderWouldReadIt_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("plain letters") << longBody("T");
    QTest::newRow("letters of other scripts") << longBody("Quarterly é 四半期 😀 ");
    QTest::newRow("escapes") << longBody(R"(a\"b\\c\/d\b\f\n\r\t\u00e9\u56DB\ud83d\ude00\u0000 )");
    QTest::newRow("a title of escapes only") << longBody(R"(\u0041)");
  }
  void aLongTitleIsTakenOutAsTheReaderWouldReadIt() {
    QFETCH(QByteArray, body);
    const QByteArray text = workspaceText("\"title\": \"" + body + "\", \"content\": \"1 + 2\"");
    const std::optional<kiv::Workspace> whole = read(text);
    QVERIFY(whole);

    const LongTitles taken = LongTitles::takeOut(text);
    QCOMPARE(taken.titles.size(), 1);
    QVERIFY(taken.text.size() < 200);
    const std::optional<kiv::Workspace> shortened = read(taken.text);
    QVERIFY(shortened);
    const QString standIn = shortened->pages.at(0).title;
    QVERIFY(taken.titles.contains(standIn));
    QCOMPARE(taken.titles.value(standIn), whole->pages.at(0).title.toUtf8());
    QCOMPARE(shortened->pages.at(0).content, QStringLiteral("1 + 2"));
    QCOMPARE(shortened->pages.at(0).id, QStringLiteral("page_1"));
  }

  void otherStringsAndTitlesTheReaderRefusesStayInPlace_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");  // whether the JSON reader takes the whole text
    const QByteArray letters = longBody("T");
    QTest::newRow("a title at the limit")
        << workspaceText("\"title\": \"" + QByteArray(LongTitles::kMinBytes, 'T') + "\"") << true;
    QTest::newRow("a long text") << workspaceText("\"title\": \"t\", \"content\": \"" + letters + "\"") << true;
    QTest::newRow("a long id") << workspaceText("\"title\": \"t\", \"id\": \"" + letters + "\"") << true;
    QTest::newRow("a title at the top level") << workspaceText("\"title\": \"t\"", "\"title\": \"" + letters + "\", ") << true;
    QTest::newRow("a title in a sheet's edit")
        << workspaceText("\"title\": \"t\", \"undoEdits\": [{\"title\": \"" + letters + "\"}]") << true;
    QTest::newRow("a key that holds the word")
        << workspaceText("\"subtitle\": \"" + letters + "\", \"title\": \"t\"") << true;
    QTest::newRow("a lone low surrogate") << workspaceText("\"title\": \"" + letters + "\\udc00\"") << false;
    QTest::newRow("a high surrogate alone") << workspaceText("\"title\": \"" + letters + "\\ud83d\"") << false;
    QTest::newRow("an unknown escape") << workspaceText("\"title\": \"" + letters + "\\q\"") << false;
    QTest::newRow("a short escape") << workspaceText("\"title\": \"" + letters + "\\u12\"") << false;
    QTest::newRow("a byte that is no UTF-8") << workspaceText("\"title\": \"" + letters + "\xff\"") << false;
    QTest::newRow("an overlong UTF-8 form") << workspaceText("\"title\": \"" + letters + "\xc0\xaf\"") << false;
    QTest::newRow("a surrogate in UTF-8") << workspaceText("\"title\": \"" + letters + "\xed\xa0\x80\"") << false;
    QTest::newRow("a control character") << workspaceText("\"title\": \"" + letters + "\t\"") << false;
    QTest::newRow("an unclosed title") << ("{\"pages\": [{\"title\": \"" + letters) << false;
  }
  void otherStringsAndTitlesTheReaderRefusesStayInPlace() {
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    QCOMPARE(read(text).has_value(), reads);
    const LongTitles taken = LongTitles::takeOut(text);
    QVERIFY(taken.titles.isEmpty());
    QCOMPARE(taken.text, text);
  }

  // Each long title has a stand-in of its own, also where two are the same, and the rest of the text
  // reads as it did.
  void everyLongTitleOfOpenSheetsAndClosedTabsIsTakenOut() {
    const QByteArray title = longBody("T");
    const QByteArray text = "{\"pages\": [{\"id\": \"a\", \"title\": \"" + title +
                            "\", \"content\": \"1\"}, {\"id\": \"b\", \"title\": \"Short\"}],\n"
                            "\"closedTabs\": [{\"id\": \"a\", \"title\"  :  \"" +
                            title + "\"}], \"activeIndex\": 1}";
    const LongTitles taken = LongTitles::takeOut(text);
    QCOMPARE(taken.titles.size(), 2);
    const std::optional<kiv::Workspace> shortened = read(taken.text);
    QVERIFY(shortened);
    QCOMPARE(shortened->activeIndex, 1);
    QCOMPARE(shortened->pages.size(), 2);
    QCOMPARE(shortened->pages.at(1).title, QStringLiteral("Short"));
    const QString open = shortened->pages.at(0).title;
    const QString closed = shortened->closedTabs.at(0).title;
    QVERIFY(open != closed);
    QCOMPARE(taken.titles.value(open), title);
    QCOMPARE(taken.titles.value(closed), title);
  }
};

KIV_TEST_GUILESS_MAIN(LongTitlesTest)
#include "long_titles_test.moc"
