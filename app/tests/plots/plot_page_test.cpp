/*
 * Generates standalone pages from small plot records and checks them as plain strings, without a
 * browser. The page tests search the markup for fragments, or cut out the script's data constant
 * and compare its JSON. The last two tests call the encoders directly, so a failure there points
 * to the encoding itself rather than to how the page is put together.
 */
#include <QTest>

#include "kiv/app/features/plots/plot_page.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;
using kiv::test::kNaN;

namespace {

// The text of the page's data constant, from "const data = " to its end.
QString dataConstant(const QString& page) {
  const qsizetype start = page.indexOf(QStringLiteral("const data = "));
  // Searching from start skips any earlier match, and end + 2 keeps the closing brace and
  // semicolon but not the newline. A line break inside a label cannot end the match early, because
  // JSON writes it as an escape.
  const qsizetype end = page.indexOf(QStringLiteral("};\n"), start);
  return page.mid(start, end + 2 - start);
}

}  // namespace

// The standalone page of a 2-D plot: its markup, its data and how texts are escaped.
class PlotPageTest : public QObject {
  Q_OBJECT

 private slots:
  void aPlotOfOneExpressionCarriesItsYsAsOneSeries() {
    PlotDataDto plot = test::sampledPlot("sin(x)", -1, 1, 3, [](double x) { return x * 2; });
    // The samples are -2, 0 and 2; the middle one becomes a gap that must appear as null, while
    // the y limits stay -2 and 2.
    plot.ys[1] = kNaN;
    const QString page = generateStandalonePlotHtml(plot);
    QVERIFY(page.startsWith("<!DOCTYPE html>\n<html lang=\"en\">"));
    QVERIFY(page.contains("<meta charset=\"UTF-8\">"));
    QVERIFY(page.contains("<title>Kiv Plot — sin(x)</title>"));
    QVERIFY(page.contains("<span class=\"badge\">KIV PLOT</span><h1>sin(x)</h1>"));
    QVERIFY(page.contains("<button id=\"btn-lin\" class=\"active\">Linear</button>"));
    QVERIFY(page.contains("<button id=\"btn-log\">Log</button>"));
    QVERIFY(page.contains(">Reset 100%</button>"));
    QVERIFY(page.contains("id=\"legend-bar\"") && page.contains("id=\"canvas-container\"") &&
            page.contains("id=\"chart-canvas\"") && page.contains("id=\"tooltip\""));
    QVERIFY(page.contains("<span id=\"domain-info\">Domain: x ∈ [-1.00, 1.00]</span>"));
    QVERIFY(page.contains("<span>3 points • Kiv Desktop Engine</span>"));
    // Comparing the whole constant also pins the key order and the number form, such as -1.0
    // rather than -1.
    QCOMPARE(dataConstant(page), QString("const data = {\"title\":\"sin(x)\",\"xPoints\":[-1.0,0.0,1.0],"
                                         "\"series\":[{\"title\":\"sin(x)\",\"yPoints\":[-2.0,null,2.0]}],"
                                         "\"xMin\":-1.0,\"xMax\":1.0,\"yMin\":-2.0,\"yMax\":2.0};"));
    // Nothing is loaded from elsewhere.
    QVERIFY(!page.contains("src="));
    QVERIFY(!page.contains("http"));
  }

  void namedSeriesKeepTheirOrderAndNames() {
    // At x = 1 the second series yields 1e-7, which must keep its short exponent form.
    const PlotDataDto plot = test::seriesPlot(
        "two", 0, 1, 2, {{"a", [](double x) { return x; }}, {"b", [](double x) { return 1e-7 * x; }}});
    QVERIFY(dataConstant(generateStandalonePlotHtml(plot))
                .contains("\"series\":[{\"title\":\"a\",\"yPoints\":[0.0,1.0]},"
                          "{\"title\":\"b\",\"yPoints\":[0.0,1e-7]}]"));
  }

  void labelsAreEscapedForWhereTheyStand() {
    // One label gathers the hard cases: markup characters, both quotes, a closing script tag, a
    // backslash, a newline and U+2028 as its three UTF-8 bytes.
    const std::string label = "a<b & \"c\" 'd' </script><img src=x onerror=alert(1)>\\\n\xe2\x80\xa8";
    const PlotDataDto plot = test::seriesPlot(label, 0, 1, 2, {{"</script>x", [](double x) { return x; }}});
    const QString page = generateStandalonePlotHtml(plot);
    // In the markup every special character is an entity.
    QVERIFY(page.contains(
        "<title>Kiv Plot — a&lt;b &amp; &quot;c&quot; &#39;d&#39; &lt;&#47;script&gt;&lt;img src=x "
        "onerror=alert(1)&gt;\\\n\u2028</title>"));
    // In the script the texts are JSON strings that cannot end the script element.
    const QString data = dataConstant(page);
    // Escaping the opening angle bracket is enough to keep a closing tag out of the script; the
    // ampersand, the single quote and the closing bracket stay as they are.
    QVERIFY(
        data.contains("\"title\":\"a\\u003cb & \\\"c\\\" 'd' \\u003c/script>\\u003cimg src=x "
                      "onerror=alert(1)>\\\\\\n\\u2028\""));
    QVERIFY(data.contains("{\"title\":\"\\u003c/script>x\""));
    // The one match is the page's own closing tag; a second would mean that a label or series name
    // got through.
    QCOMPARE(page.count("</script>"), 1);
    // Browsers do not decode entities inside a script element, so one here would show up literally
    // in the drawn text.
    QVERIFY(!data.contains("&lt;"));
  }

  void theEncodersOnTheirOwn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("html");
    QTest::newRow("plain") << "sin(x)"
                           << "\"sin(x)\""
                           << "sin(x)";
    QTest::newRow("quotes") << "\"'"
                            << "\"\\\"'\""
                            << "&quot;&#39;";
    // The two encoders differ on the slash: an entity in HTML, unchanged in JSON.
    QTest::newRow("slash") << "a/b"
                           << "\"a/b\""
                           << "a&#47;b";
    // JSON must escape control characters, by short form or by code; the HTML encoder passes them
    // through.
    QTest::newRow("controls") << QString("\t\x01") << "\"\\t\\u0001\"" << QString("\t\x01");
    QTest::newRow("separators") << QString(QChar(0x2029)) << "\"\\u2029\"" << QString(QChar(0x2029));
  }
  void theEncodersOnTheirOwn() {
    QFETCH(QString, text);
    QFETCH(QString, json);
    QFETCH(QString, html);
    QCOMPARE(jsonStringLiteral(text), json);
    QCOMPARE(htmlEscaped(text), html);
  }

  void numbersThatAreNotFiniteAreNull() {
    // JSON has no notation for NaN or infinity, so both become null and the other values keep
    // their positions.
    QCOMPARE(jsonNumberArray({1.5, kNaN, -std::numeric_limits<double>::infinity(), 1e21, -0.5}),
             QString("[1.5,null,null,1e+21,-0.5]"));
    QCOMPARE(jsonNumberArray({}), QString("[]"));
  }
};

KIV_TEST_GUILESS_MAIN(PlotPageTest)
#include "plot_page_test.moc"
