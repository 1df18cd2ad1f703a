#include <QTest>

#include "kiv/app/core/model/long_sheet_names.h"
#include "kiv/app/core/model/workspace.h"
#include "models/fixed_now.h"
#include "support/test_main.h"

using kiv::LongSheetNames;

namespace {

using kiv::test::kNow;

// A body of JSON string text of more than LongSheetNames::kMinBytes bytes.
QByteArray longBody(const QByteArray& piece) {
  return piece.repeated(LongSheetNames::kMinBytes / piece.size() + 1);
}

// A workspace of one sheet whose fields are written as given (JSON text), and a closed tab.
QByteArray workspaceText(const QByteArray& sheetFields, const QByteArray& rootFields = {}) {
  return "{\"version\": 1, " + rootFields + "\"activeIndex\": 0, \"pages\": [ {\"id\": \"page_1\", " +
         sheetFields + "} ], \"closedTabs\": []}";
}

std::optional<kiv::Workspace> read(const QByteArray& text) {
  auto parsed = kiv::parseWorkspace(text, kNow);
  if (!parsed || !parsed.value()) return std::nullopt;
  return parsed.value()->workspace;
}

}  // namespace

// A sheet's title or id far past its cap is taken out of the workspace text before the JSON reader
// builds it: the sheet reads with a stand-in, and the whole title or id is kept as the UTF-8 the
// reader would have made of it. Every other string, and one the reader would refuse, stays in place.
class LongSheetNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void aLongTitleOrIdIsTakenOutAsTheReaderWouldReadIt_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("body");
    for (const QByteArray key : {"title", "id"}) {
      const auto row = [&key](const char* name) -> QTestData& {
        return QTest::newRow((key + ": " + name).constData()) << key;
      };
      row("plain letters") << longBody("T");
      row("letters of other scripts") << longBody("Quarterly é 四半期 😀 ");
      row("escapes") << longBody(R"(a\"b\\c\/d\b\f\n\r\t\u00e9\u56DB\ud83d\ude00\u0000 )");
      row("escapes only") << longBody(R"(\u0041)");
    }
  }
  void aLongTitleOrIdIsTakenOutAsTheReaderWouldReadIt() {
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, body);
    const bool isTitle = key == "title";
    const QByteArray fields = isTitle
                                  ? "\"title\": \"" + body + "\", \"content\": \"1 + 2\""
                                  : "\"title\": \"Sheet\", \"content\": \"1 + 2\", \"id\": \"" + body + "\"";
    const QByteArray text = workspaceText(fields);
    const std::optional<kiv::Workspace> whole = read(text);
    QVERIFY(whole);

    const LongSheetNames taken = LongSheetNames::takeOut(text);
    QCOMPARE(taken.names.size(), 1);
    QVERIFY(taken.text.size() < 200);
    const std::optional<kiv::Workspace> shortened = read(taken.text);
    QVERIFY(shortened);
    const kiv::ScratchpadPage& sheet = shortened->pages.at(0);
    const QString standIn = isTitle ? sheet.title : sheet.id;
    QVERIFY(taken.names.contains(standIn));
    const kiv::ScratchpadPage& wholeSheet = whole->pages.at(0);
    QCOMPARE(taken.names.value(standIn), (isTitle ? wholeSheet.title : wholeSheet.id).toUtf8());
    QCOMPARE(sheet.content, QStringLiteral("1 + 2"));
    QCOMPARE(isTitle ? sheet.id : sheet.title, isTitle ? QStringLiteral("page_1") : QStringLiteral("Sheet"));
  }

  void otherStringsAndTitlesTheReaderRefusesStayInPlace_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");  // whether the JSON reader takes the whole text
    const QByteArray letters = longBody("T");
    QTest::newRow("a title at the limit")
        << workspaceText("\"title\": \"" + QByteArray(LongSheetNames::kMinBytes, 'T') + "\"") << true;
    QTest::newRow("a long text") << workspaceText("\"title\": \"t\", \"content\": \"" + letters + "\"")
                                 << true;
    QTest::newRow("a title at the top level")
        << workspaceText("\"title\": \"t\"", "\"title\": \"" + letters + "\", ") << true;
    QTest::newRow("a title in a sheet's edit")
        << workspaceText("\"title\": \"t\", \"undoEdits\": [{\"title\": \"" + letters + "\"}]") << true;
    QTest::newRow("keys that hold the words")
        << workspaceText("\"subtitle\": \"" + letters + "\", \"title\": \"t\", \"ids\": \"" + letters + "\"")
        << true;
    QTest::newRow("a lone low surrogate") << workspaceText("\"title\": \"" + letters + "\\udc00\"") << false;
    QTest::newRow("a high surrogate alone")
        << workspaceText("\"title\": \"" + letters + "\\ud83d\"") << false;
    QTest::newRow("an unknown escape") << workspaceText("\"title\": \"" + letters + "\\q\"") << false;
    QTest::newRow("a short escape") << workspaceText("\"title\": \"" + letters + "\\u12\"") << false;
    QTest::newRow("a byte that is no UTF-8") << workspaceText("\"title\": \"" + letters + "\xff\"") << false;
    QTest::newRow("an overlong UTF-8 form")
        << workspaceText("\"title\": \"" + letters + "\xc0\xaf\"") << false;
    QTest::newRow("a surrogate in UTF-8")
        << workspaceText("\"title\": \"" + letters + "\xed\xa0\x80\"") << false;
    QTest::newRow("a control character") << workspaceText("\"title\": \"" + letters + "\t\"") << false;
    QTest::newRow("an unclosed title") << ("{\"pages\": [{\"title\": \"" + letters) << false;
  }
  void otherStringsAndTitlesTheReaderRefusesStayInPlace() {
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    QCOMPARE(read(text).has_value(), reads);
    const LongSheetNames taken = LongSheetNames::takeOut(text);
    QVERIFY(taken.names.isEmpty());
    QCOMPARE(taken.text, text);
  }

  // Each long title has a stand-in of its own, also where two are the same; an id has the same
  // stand-in wherever it stands, so that it is replaced by one id. The rest reads as it did.
  void everyLongTitleAndIdOfOpenSheetsAndClosedTabsIsTakenOut() {
    const QByteArray title = longBody("T");
    const QByteArray id = longBody("7");
    const QByteArray text = "{\"pages\": [{\"id\": \"" + id + "\", \"title\": \"" + title +
                            "\", \"content\": \"1\"}, {\"id\": \"b\", \"title\": \"Short\"}],\n"
                            "\"closedTabs\": [{\"id\" : \"" +
                            id + "\", \"title\"  :  \"" + title + "\"}], \"activeIndex\": 1}";
    const LongSheetNames taken = LongSheetNames::takeOut(text);
    QCOMPARE(taken.names.size(), 3);
    const std::optional<kiv::Workspace> shortened = read(taken.text);
    QVERIFY(shortened);
    QCOMPARE(shortened->activeIndex, 1);
    QCOMPARE(shortened->pages.size(), 2);
    QCOMPARE(shortened->pages.at(1).title, QStringLiteral("Short"));
    QCOMPARE(shortened->pages.at(1).id, QStringLiteral("b"));
    const kiv::ScratchpadPage& open = shortened->pages.at(0);
    const kiv::ScratchpadPage& closed = shortened->closedTabs.at(0);
    QVERIFY(open.title != closed.title);
    QCOMPARE(taken.names.value(open.title), title);
    QCOMPARE(taken.names.value(closed.title), title);
    // The closed tab repeats the open sheet's id, so it opens with an id of its own.
    QVERIFY(open.id != closed.id);
    QCOMPARE(taken.names.value(open.id), id);
  }
};

KIV_TEST_GUILESS_MAIN(LongSheetNamesTest)
#include "long_sheet_names_test.moc"
