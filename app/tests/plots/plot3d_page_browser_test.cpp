#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "kiv/app/features/plots/plot3d_export.h"
#include "kiv/app/features/plots/plot3d_library.h"
#include "support/plot3d_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

QString surfaceChromiumProgram() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

}  // namespace

// The exported 3-D page opened in headless Chromium with every host unreachable: the shipped
// library inside the page draws the surface on its own.
class Plot3dPageBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    m_chromium = surfaceChromiumProgram();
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
  }

  void thePageDrawsTheSurfaceOffline() {
    const QString dom = run({"--dump-dom", "--virtual-time-budget=8000"});
    const QRegularExpressionMatch ready = QRegularExpression("data-plot-ready=\"(\\d+)\"").match(dom);
    QVERIFY2(ready.hasMatch(), qPrintable(dom.right(2000)));
    QCOMPARE(ready.captured(1).toInt(), 1);
    QVERIFY(dom.contains("<h1>ripple &lt;3d&gt;</h1>"));
    // The surface's scene was built: Plotly adds its 3-D scene container for the trace.
    QVERIFY(dom.contains("gl-container"));
  }

  void theScreenshotShowsTheColourMap() {
    const QString shot = m_folder.filePath("shot.png");
    run({"--screenshot=" + shot, "--window-size=1000,760", "--virtual-time-budget=8000"});
    QImage image(shot);
    QVERIFY2(!image.isNull(), "no screenshot was written");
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
  QString run(QStringList arguments) {
    QProcess chromium;
    const QString profile = m_folder.filePath("profile");
    // No host resolves: the page may use nothing but what it carries.
    arguments = QStringList{"--headless",
                            "--no-sandbox",
                            "--no-first-run",
                            "--disable-extensions",
                            "--use-angle=swiftshader",
                            "--enable-unsafe-swiftshader",
                            "--host-resolver-rules=MAP * ~NOTFOUND",
                            "--user-data-dir=" + profile} +
                arguments + QStringList{QUrl::fromLocalFile(m_page).toString()};
    chromium.start(m_chromium, arguments);
    if (!chromium.waitForFinished(120000)) {
      chromium.kill();
      chromium.waitForFinished();
      qWarning("chromium did not finish");
    }
    return QString::fromUtf8(chromium.readAllStandardOutput());
  }

  QString m_chromium;
  QTemporaryDir m_folder;
  QString m_page;
};

KIV_TEST_MAIN(Plot3dPageBrowserTest)
#include "plot3d_page_browser_test.moc"
