/*
 * Checks how a sheet's title, lines and results are written into the Markdown report. Each data
 * row gives one title and one line with its result or error, and the text expected in the report.
 * The test body builds a single-line record, has DocumentExportHelper format it, splits the report
 * at line breaks and compares two fixed lines: the heading and the table row. Rows differ only in
 * their texts, so a new case needs no new code.
 */
#include <QTest>

#include "kiv/app/features/files/document_export.h"
#include "support/test_main.h"

using namespace kiv;

// The Markdown report shows a sheet's texts as they stand: HTML in a title, a result or an error is
// shown as text, never taken for markup, and no backtick of a line ends the code span around it.
class MarkdownRawHtmlTest : public QObject {
  Q_OBJECT

 private slots:
  void textsShowAsTheyStand_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("row");
    QTest::newRow("a tag in a result") << "Sheet"
                                       << "x = 1"
                                       << "<img src=x onerror=alert(1)>" << false << "# Sheet"
                                       << "| 1 | `x = 1` | **&lt;img src=x onerror=alert(1)&gt;** |";
    // The angle brackets stay raw inside the backticks, where Markdown shows them as they are, and
    // become entities in the message, which stands outside a code span.
    QTest::newRow("a tag in an error") << "Sheet"
                                       << "<b>"
                                       << "Unknown name: <b>" << true << "# Sheet"
                                       << "| 1 | `<b>` | ***Error: Unknown name: &lt;b&gt;*** |";
    QTest::newRow("a tag in the title") << "<script>alert(1)</script>"
                                        << "1"
                                        << "1" << false << "# &lt;script&gt;alert(1)&lt;/script&gt;"
                                        << "| 1 | `1` | **1** |";
    // The ampersand is escaped too: a typed &lt; has to reach the report as &amp;lt; or a reader
    // would see a bare angle bracket.
    QTest::newRow("an entity stays text") << "A &amp; B"
                                          << "1"
                                          << "&lt;" << false << "# A &amp;amp; B"
                                          << "| 1 | `1` | **&amp;lt;** |";
    // A raw line break would end the table row halfway, so it turns into a br tag. That tag must
    // be added without being escaped itself, while the typed bracket beside it becomes &lt;.
    QTest::newRow("a line break in a result") << "Sheet"
                                              << "x"
                                              << "a<\nb" << false << "# Sheet"
                                              << "| 1 | `x` | **a&lt;<br>b** |";
    // The fence is one backtick longer than the longest run inside: a run of two needs a fence of
    // three.
    QTest::newRow("a backtick run inside a line") << "Sheet"
                                                  << "a ``<i>`` b"
                                                  << "2" << false << "# Sheet"
                                                  << "| 1 | ```a ``<i>`` b``` | **2** |";
    // A line that ends with a backtick also gets a space on both sides, or its backtick would join
    // the fence.
    QTest::newRow("a backtick at the end of a line") << "Sheet"
                                                     << "x`"
                                                     << "3" << false << "# Sheet"
                                                     << "| 1 | `` x` `` | **3** |";
    QTest::newRow("a lone backtick") << "Sheet"
                                     << "`"
                                     << "—" << false << "# Sheet"
                                     << "| 1 | `` ` `` | **—** |";
    // A backslash is an ordinary character inside a code span, so the fence after it still closes
    // and nothing is doubled.
    QTest::newRow("a backslash before the closing fence") << "Sheet"
                                                          << "x \\"
                                                          << "4" << false << "# Sheet"
                                                          << "| 1 | `x \\` | **4** |";
    QTest::newRow("plain text is unchanged") << "Budget"
                                             << "tax = 20%"
                                             << "20%" << false << "# Budget"
                                             << "| 1 | `tax = 20%` | **20%** |";
  }
  void textsShowAsTheyStand() {
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(QString, result);
    QFETCH(bool, error);
    QFETCH(QString, heading);
    QFETCH(QString, row);
    LineResultDto record;
    record.raw = line.toStdString();
    if (error) {
      record.is_error = true;
      record.error_message = result.toStdString();
    } else if (result != QStringLiteral("—")) {
      // For the dash the record keeps no result at all, so the dash in the expected row has to
      // come from the formatter.
      record.result = result.toStdString();
    }
    const DocumentExportInput input{
        line,         {record},     ScratchpadPage(QStringLiteral("p"), title, QString()),
        std::nullopt, std::nullopt, LocalTimestamp{QDateTime(QDate(2026, 3, 1), QTime(9, 5)), 0}};
    const QStringList report = DocumentExportHelper::formatAsMarkdown(input).split(QLatin1Char('\n'));
    // value() gives an empty string past the end, so a report that is too short fails the
    // comparison instead of stopping the program.
    QCOMPARE(report.value(0), heading);
    QCOMPARE(report.value(6), row);
  }
};

KIV_TEST_GUILESS_MAIN(MarkdownRawHtmlTest)
#include "markdown_raw_html_test.moc"
