#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "kiv/app/features/plots/plot_page.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Debian's chromium, which the set-up installs.
QString chromiumProgram() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return {};
}

}  // namespace

// The exported 2-D page opened in headless Chromium: it draws its plot on its own, offline.
class PlotPageBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    m_chromium = chromiumProgram();
    QVERIFY2(!m_chromium.isEmpty(), "chromium is not installed (scripts/setup.sh installs it)");
    QVERIFY(m_folder.isValid());
    PlotDataDto plot = test::seriesPlot("sin & <cos>", -5, 5, 100,
                                        {{"sin(x)", [](double x) { return std::sin(x); }},
                                         {"1/x", [](double x) { return x == 0 ? test::kNaN : 1 / x; }}});
    m_page = m_folder.filePath("plot.html");
    QFile file(m_page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(generateStandalonePlotHtml(plot).toUtf8());
  }

  void thePageMarksItselfDrawn() {
    const QString dom = run({"--dump-dom", "--virtual-time-budget=3000"});
    const QRegularExpressionMatch ready = QRegularExpression("data-plot-ready=\"(\\d+)\"").match(dom);
    QVERIFY2(ready.hasMatch(), qPrintable(dom.left(2000)));
    // Both curves are drawn: 100 points of sin(x) and the finite points of 1/x.
    QCOMPARE(ready.captured(1).toInt(), 200);
    // The legend shows one chip per series, its title as plain text.
    QCOMPARE(dom.count("class=\"chip\""), 2);
    QVERIFY(dom.contains("<h1>sin &amp; &lt;cos&gt;</h1>"));
  }

  void theScreenshotShowsTheCurves() {
    const QString shot = m_folder.filePath("shot.png");
    run({"--screenshot=" + shot, "--window-size=1000,760", "--virtual-time-budget=3000"});
    QImage image(shot);
    QVERIFY2(!image.isNull(), "no screenshot was written");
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
  QString run(QStringList arguments) {
    QProcess chromium;
    const QString profile = m_folder.filePath("profile");
    arguments = QStringList{"--headless",     "--no-sandbox",         "--disable-gpu",
                            "--no-first-run", "--disable-extensions", "--user-data-dir=" + profile} +
                arguments + QStringList{QUrl::fromLocalFile(m_page).toString()};
    chromium.start(m_chromium, arguments);
    if (!chromium.waitForFinished(90000)) {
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

KIV_TEST_MAIN(PlotPageBrowserTest)
#include "plot_page_browser_test.moc"
