/*
 * Checks that two ways of writing a workspace give identical bytes: encodeWorkspaceText on one
 * side, workspaceToJson followed by encodeWorkspaceJson on the other. The second way is the
 * reference, so no expected text is spelled out here. A table of awkward titles and contents runs
 * through both, then a large workspace does.
 */
#include <QTest>

#include "kiv/app/core/model/workspace.h"
#include "kiv/app/core/model/workspace_encoding.h"
#include "models/fixed_now.h"
#include "support/test_main.h"

using kiv::ScratchpadPage;
using kiv::TextChange;

namespace {

using kiv::test::kNow;

// Sets the cursor to the end of the text, counted in UTF-16 units, and a fractional scroll offset,
// so both fields carry values to compare.
ScratchpadPage sheet(const QString& id, const QString& title, const QString& content) {
  ScratchpadPage page(id, title, content, kiv::LocalTimestamp{kNow, 0});
  page.cursorOffset = static_cast<int>(content.size());
  page.scrollOffset = 12.5;
  return page;
}

QByteArray byLibrary(const QList<ScratchpadPage>& pages, int activeIndex,
                     const QList<ScratchpadPage>& closed) {
  return QByteArray::fromStdString(
      kiv::encodeWorkspaceJson(kiv::workspaceToJson(pages, activeIndex, closed)).value_or(std::string()));
}

}  // namespace

// The workspace file is written by an encoder of its own for the sheets' texts; a file it writes
// is the file the JSON library writes, byte for byte, whatever the sheets hold.
class WorkspaceEncodingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs the slot of the same name once per row; QFETCH finds a column by its name, so the
  // two must agree.
  void writesTheBytesTheLibraryWrites_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("title");
    QTest::newRow("lines") << QStringLiteral("x = 3\ny = x * 2\n\nsum") << QStringLiteral("Sheet");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("quotes and backslashes")
        << QStringLiteral("\"a\" \\ \\\\n \"\"") << QStringLiteral("\"t\\\"");
    // The space after \x7f ends the hex escape; without it the "e" of "end" would be read as
    // another hex digit.
    QTest::newRow("control characters")
        << QString::fromUtf16(u"\t\r\n\b\f\x01\x1f\x7f end") << QStringLiteral("t");
    QTest::newRow("beyond ASCII") << QStringLiteral("π × 2 = 6.28 €, 𝑥² ✓")
                                  << QStringLiteral("Ünïcode 🙂");
    QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << QStringLiteral("t");
    QTest::newRow("surrogates out of order")
        << QStringLiteral("a") + QChar(0xDC00) + QChar(0xD800) << QString(QChar(0xDBFF));
    QTest::newRow("a title in a marker's form")
        << QStringLiteral("1 + 1") << QStringLiteral("\x01kiv-sheet-text-0\x01");
    QTest::newRow("a text in a marker's form")
        << QStringLiteral("\x01kiv-sheet-text-1\x01 and \x01kiv-sheet-text-") << QStringLiteral("t");
  }
  void writesTheBytesTheLibraryWrites() {
    QFETCH(QString, content);
    QFETCH(QString, title);
    ScratchpadPage first = sheet(QStringLiteral("a"), title, content);
    // Repeats the start of the text inside an undo edit, so the same characters are also written
    // outside the content field.
    first.undoEdits = {TextChange{0, 1, content.left(3)}};
    const QList<ScratchpadPage> pages = {
        first, sheet(QStringLiteral("b"), QStringLiteral("Other"), content + content)};
    const QList<ScratchpadPage> closed = {sheet(QStringLiteral("c"), title, content)};
    QCOMPARE(kiv::encodeWorkspaceText(pages, 1, closed).value_or(QByteArray()), byLibrary(pages, 1, closed));
    QCOMPARE(kiv::encodeWorkspaceText(pages, 0, {}).value_or(QByteArray()), byLibrary(pages, 0, {}));
  }

  // Ten thousand tabs, one long sheet among them: one pass finds every sheet's place.
  void writesManySheetsAndALongOne() {
    QList<ScratchpadPage> pages;
    for (int i = 0; i < 10000; ++i)
      pages << sheet(QStringLiteral("p%1").arg(i), QStringLiteral("Tab %1").arg(i),
                     QStringLiteral("%1 * 2").arg(i));
    QString longText;
    for (int line = 0; line < 20000; ++line) longText += QStringLiteral("x%1 = \"%1\"\n").arg(line);
    pages[5000].content = longText;
    // The first three pages double as closed tabs, so their ids and texts occur twice in the file.
    QCOMPARE(kiv::encodeWorkspaceText(pages, 5000, pages.mid(0, 3)).value_or(QByteArray()),
             byLibrary(pages, 5000, pages.mid(0, 3)));
  }
};

KIV_TEST_MAIN(WorkspaceEncodingTest)
#include "workspace_encoding_test.moc"
