#include <QFuture>
#include <QTest>

#include "kiv/app/core/document/workspace_backups.h"
#include "support/document_harness.h"
#include "support/test_main.h"

namespace {

// Two open sheets and a closed one, each written with idMember before its other members.
QByteArray workspaceText(const QByteArray& idMember) {
  const auto sheet = [&](const char* title, const char* content) {
    return "{" + idMember + R"("title":")" + title + R"(","content":")" + content + R"(","cursorOffset":3})";
  };
  return R"({"activeIndex":0,"pages":[)" + sheet("A", "one") + "," + sheet("B", "two") +
         R"(],"closedTabs":[)" + sheet("C", "old") + "]}";
}

// The workspace file of the harness holding workspaceText(idMember).
bool writeWorkspace(DocumentHarness& h, const QByteArray& idMember) {
  QFile file(h.workspaceFile());
  return file.open(QIODevice::WriteOnly) && file.write(workspaceText(idMember)) > 0;
}

}  // namespace

// Sheets read without an id of their own (none, one of another type, or one another sheet holds)
// are each given one, so each keeps its own text and undo history through typing and saving.
class SheetsWithoutIdsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachSheetKeepsItsOwnTextAndHistory_data() {
    QTest::addColumn<QByteArray>("idMember");
    QTest::newRow("no id") << QByteArray();
    QTest::newRow("null id") << QByteArray(R"("id":null,)");
    QTest::newRow("number id") << QByteArray(R"("id":7,)");
    QTest::newRow("the same id") << QByteArray(R"("id":"twin",)");
  }
  void eachSheetKeepsItsOwnTextAndHistory() {
    QFETCH(QByteArray, idMember);
    DocumentHarness h;
    QVERIFY(writeWorkspace(h, idMember));
    h.start();

    const QSet<QString> ids{h.c().pages().at(0).id, h.c().pages().at(1).id};
    QCOMPARE(ids.size(), 2);

    h.type("1");
    h.advance(1000);
    h.c().switchPage(1);
    h.type("2");
    h.advance(1000);
    h.type("3");
    h.advance(1000);
    for (int i = 0; i < 3; ++i) h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("two"));
    for (int i = 0; i < 3; ++i) h.c().redo();
    QCOMPARE(h.text(), QStringLiteral("two23"));
    h.c().switchPage(0);
    QCOMPARE(h.text(), QStringLiteral("one1"));
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("one"));
    h.c().redo();
    QCOMPARE(h.text(), QStringLiteral("one1"));

    const QFuture<void> saved = h.c().flushAutoSave();
    QTRY_VERIFY(saved.isFinished());
    QVERIFY(!h.writes.isEmpty());
    const auto written = kiv::parseWorkspace(h.writes.last(), h.clock.now());
    QVERIFY(written && written.value());
    const kiv::Workspace& stored = written.value()->workspace;
    QCOMPARE(stored.pages.at(0).content, QStringLiteral("one1"));
    QCOMPARE(stored.pages.at(1).content, QStringLiteral("two23"));
    QCOMPARE(stored.closedTabs.at(0).content, QStringLiteral("old"));
    // Written back with their ids, the sheets read again as they are.
    QCOMPARE(written.value()->pagesReadInPart, 0);
    QCOMPARE(stored.pages.at(0).id, h.c().pages().at(0).id);
    QCOMPARE(stored.pages.at(1).id, h.c().pages().at(1).id);
  }

  // The file as it was is kept aside before the first save, and the user is told.
  void theFileAsItWasIsKeptAndSaid_data() {
    QTest::addColumn<QByteArray>("idMember");
    QTest::addColumn<QString>("readInPart");
    QTest::newRow("no id") << QByteArray() << "3 sheets";
    QTest::newRow("number id") << QByteArray(R"("id":7,)") << "3 sheets";
    // The second open sheet and the closed tab repeat the first one's id.
    QTest::newRow("the same id") << QByteArray(R"("id":"twin",)") << "2 sheets";
  }
  void theFileAsItWasIsKeptAndSaid() {
    QFETCH(QByteArray, idMember);
    QFETCH(QString, readInPart);
    DocumentHarness h;
    QVERIFY(writeWorkspace(h, idMember));
    const std::optional<kiv::Workspace> loaded = h.storage->loadPages();
    QVERIFY(loaded);
    const QString copy = kiv::WorkspaceBackups::damagedCopyPath(h.workspaceFile(), h.clock.now());
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(h.storage->takePendingNotice(),
             std::optional<QString>(
                 QStringLiteral("Some details of %1 could not be read and were reset. The file as it "
                                "was is kept as %2.")
                     .arg(readInPart)
                     .arg(QFileInfo(copy).fileName())));
  }

  void sheetsWithIdsOfTheirOwnKeepThem() {
    const auto parsed = kiv::parseWorkspace(
        R"({"pages":[{"id":"a","content":"1"},{"content":"2"},{"id":"page_1000","content":"3"}]})",
        QDateTime::fromMSecsSinceEpoch(1000));
    QVERIFY(parsed && parsed.value());
    QStringList ids;
    for (const kiv::ScratchpadPage& page : parsed.value()->workspace.pages) ids << page.id;
    QCOMPARE(ids, (QStringList{"a", "page_1000", "page_1000_2"}));
  }

  // A closed tab may carry the id of an open sheet: each keeps its own history, and restoring the
  // tab gives it an id of its own.
  void aClosedTabWithAnOpenSheetsIdKeepsItsOwnHistory() {
    kiv::ScratchpadPage open(QStringLiteral("twin"), QStringLiteral("Open"), QStringLiteral("open2"));
    open.undoStack = QStringList{QStringLiteral("open")};
    kiv::ScratchpadPage closed(QStringLiteral("twin"), QStringLiteral("Closed"), QStringLiteral("closed2"));
    closed.undoStack = QStringList{QStringLiteral("closed")};
    DocumentHarness h;
    h.storeWorkspace({open}, 0, {closed});
    h.start();
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("open"));
    h.c().redo();
    h.c().restoreClosedTab(nullptr);
    QCOMPARE(h.text(), QStringLiteral("closed2"));
    QVERIFY(h.c().activePage().id != QStringLiteral("twin"));
    h.c().undo();
    QCOMPARE(h.text(), QStringLiteral("closed"));
    h.c().switchPage(0);
    QCOMPARE(h.text(), QStringLiteral("open2"));
  }
};

KIV_TEST_MAIN(SheetsWithoutIdsTest)
#include "sheets_without_ids_test.moc"
