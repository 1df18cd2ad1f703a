#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "kiv/app/features/plots/plot_page.h"
#include "support/headless_chromium.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The exported 2-D page opened in headless Chromium: it draws its plot on its own, offline.
class PlotPageBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    m_chromium = test::chromiumProgram();
    QVERIFY2(!m_chromium.isEmpty(), "chromium is not installed (scripts/setup.sh installs it)");
    QVERIFY(m_folder.isValid());
    PlotDataDto plot = test::seriesPlot("sin & <cos>", -5, 5, 100,
                                        {{"sin(x)", [](double x) { return std::sin(x); }},
                                         {"1/x", [](double x) { return x == 0 ? test::kNaN : 1 / x; }}});
    m_page = m_folder.filePath("plot.html");
    QFile file(m_page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(generateStandalonePlotHtml(plot).toUtf8());
    file.close();
    // One run gives both the page's document and its picture.
    m_shown = test::openInHeadlessChromium(m_chromium, m_page, m_folder.filePath("profile"), true);
  }

  void thePageMarksItselfDrawn() {
    const QString& dom = m_shown.dom;
    QVERIFY2(!dom.isEmpty(), qPrintable(m_shown.complaint));
    const QRegularExpressionMatch ready = QRegularExpression("data-plot-ready=\"(\\d+)\"").match(dom);
    QVERIFY2(ready.hasMatch(), qPrintable(dom.left(2000)));
    // Both curves are drawn: 100 points of sin(x) and the finite points of 1/x.
    QCOMPARE(ready.captured(1).toInt(), 200);
    // The legend shows one chip per series, its title as plain text.
    QCOMPARE(dom.count("class=\"chip\""), 2);
    QVERIFY(dom.contains("<h1>sin &amp; &lt;cos&gt;</h1>"));
  }

  void theScreenshotShowsTheCurves() {
    const QImage image = QImage::fromData(m_shown.shot, "PNG");
    QVERIFY2(!image.isNull(), qPrintable(m_shown.complaint));
    // The first curve's indigo and the second's amber both show on the dark page.
    int indigo = 0;
    int amber = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        indigo +=
            (std::abs(c.red() - 0x63) < 30 && std::abs(c.green() - 0x66) < 30 && c.blue() > 200) ? 1 : 0;
        amber += (c.red() > 220 && std::abs(c.green() - 0x9E) < 30 && c.blue() < 60) ? 1 : 0;
      }
    }
    QVERIFY2(indigo > 300, qPrintable(QString::number(indigo)));
    QVERIFY2(amber > 300, qPrintable(QString::number(amber)));
  }

 private:
  QString m_chromium;
  QTemporaryDir m_folder;
  QString m_page;
  test::ChromiumPage m_shown;
};

KIV_TEST_MAIN(PlotPageBrowserTest)
#include "plot_page_browser_test.moc"
