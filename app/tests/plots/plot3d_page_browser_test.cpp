#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "kiv/app/features/plots/plot3d_export.h"
#include "kiv/app/features/plots/plot3d_library.h"
#include "support/headless_chromium.h"
#include "support/plot3d_records.h"
#include "support/test_main.h"

using namespace kiv;

// The exported 3-D page opened in headless Chromium with every host unreachable: the shipped
// library inside the page draws the surface on its own.
class Plot3dPageBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    m_chromium = test::chromiumProgram();
    QVERIFY2(!m_chromium.isEmpty(), "chromium is not installed (scripts/setup.sh installs it)");
    QVERIFY(m_folder.isValid());
    m_folder.setAutoRemove(qEnvironmentVariableIsEmpty("KIV_KEEP_PAGE"));
    const QString tag = plotlyScriptTag();
    QVERIFY(tag.contains(QStringLiteral("plotly.js v") + QLatin1String(kPlotlyVersion)));
    const Plot3dDataDto plot = test::gridSurface(
        "ripple <3d>", 25, 25, [](double x, double y) { return std::sin(3 * x) * std::cos(3 * y); });
    m_page = m_folder.filePath("surface.html");
    QFile file(m_page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(generatePlot3dHtml(plot, Surface3dView{}, tag)->toUtf8());
    file.close();
    // One run gives both the page's document and its picture, drawn by the software WebGL.
    m_shown = test::openInHeadlessChromium(m_chromium, m_page, m_folder.filePath("profile"), true,
                                           {"--use-angle=swiftshader", "--enable-unsafe-swiftshader"});
  }

  void thePageDrawsTheSurfaceOffline() {
    const QString& dom = m_shown.dom;
    QVERIFY2(!dom.isEmpty(), qPrintable(m_shown.complaint));
    const QRegularExpressionMatch ready = QRegularExpression("data-plot-ready=\"(\\d+)\"").match(dom);
    QVERIFY2(ready.hasMatch(), qPrintable(dom.right(2000)));
    QCOMPARE(ready.captured(1).toInt(), 1);
    QVERIFY(dom.contains("<h1>ripple &lt;3d&gt;</h1>"));
    // The surface's scene was built: Plotly adds its 3-D scene container for the trace.
    QVERIFY(dom.contains("gl-container"));
  }

  void theScreenshotShowsTheColourMap() {
    const QImage image = QImage::fromData(m_shown.shot, "PNG");
    QVERIFY2(!image.isNull(), qPrintable(m_shown.complaint));
    // Viridis's yellow top and teal middle both show on the dark page, left of the colour bar.
    int yellow = 0;
    int teal = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width() * 3 / 4; ++x) {
        const QColor c = image.pixelColor(x, y);
        yellow += (c.red() > 180 && c.green() > 180 && c.blue() < 90) ? 1 : 0;
        teal += (c.red() < 80 && c.green() > 110 && c.blue() > 110 && c.blue() < 180) ? 1 : 0;
      }
    }
    QVERIFY2(yellow > 200, qPrintable(QString::number(yellow)));
    QVERIFY2(teal > 200, qPrintable(QString::number(teal)));
  }

 private:
  QString m_chromium;
  QTemporaryDir m_folder;
  QString m_page;
  test::ChromiumPage m_shown;
};

KIV_TEST_MAIN(Plot3dPageBrowserTest)
#include "plot3d_page_browser_test.moc"
