#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "kiv/app/features/plots/plot_page.h"
#include "support/headless_chromium.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

// The exported 2-D page leaves room on the left for its widest y label, so no label loses its
// sign or leading digits at the edge of the page.
class PlotPageLabelRoomBrowserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    m_chromium = test::chromiumProgram();
    QVERIFY2(!m_chromium.isEmpty(), "chromium is not installed (scripts/setup.sh installs it)");
    QVERIFY(m_folder.isValid());
  }

  void theWidestYLabelFitsLeftOfThePlot_data() {
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("swing");
    QTest::addColumn<QString>("lowestLabel");
    QTest::addColumn<bool>("widerThanDefault");
    // Labels of six and more digits with a sign need more than the default 60 pixels.
    QTest::newRow("negative six digits") << -101050.0 << 50.0 << "-101108.0" << true;
    QTest::newRow("ten digits") << 1e9 << 2e8 << "768017804.2" << true;
    // Short labels keep the default margin.
    QTest::newRow("unit wave") << 0.0 << 1.0 << "-1.2" << false;
  }

  void theWidestYLabelFitsLeftOfThePlot() {
    QFETCH(double, centre);
    QFETCH(double, swing);
    QFETCH(QString, lowestLabel);
    QFETCH(bool, widerThanDefault);
    const PlotDataDto plot =
        test::sampledPlot("wave", -5, 5, 101, [&](double x) { return centre + swing * std::sin(x); });
    const QString page = m_folder.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".html");
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(generateStandalonePlotHtml(plot).toUtf8());
    file.close();

    const test::ChromiumPage shown =
        test::openInHeadlessChromium(m_chromium, page, m_folder.filePath("profile"), false);
    QVERIFY2(shown.complaint.isEmpty(), qPrintable(shown.complaint));
    const QString& dom = shown.dom;
    const auto attribute = [&](const QString& name) {
      return QRegularExpression(name + "=\"([^\"]*)\"").match(dom).captured(1);
    };
    QVERIFY2(!attribute("data-plot-ready").isEmpty(), qPrintable(dom.left(2000)));
    // The bottom label is the lowest value, sign and all.
    QCOMPARE(attribute("data-y-labels").split(' ').last(), lowestLabel);
    // Its left end lies inside the page's chart.
    QVERIFY2(attribute("data-y-label-left").toInt() >= 0, qPrintable(attribute("data-y-label-left")));
    const int plotLeft = attribute("data-plot-left").toInt();
    if (widerThanDefault) {
      QVERIFY2(plotLeft > 60, qPrintable(QString::number(plotLeft)));
    } else {
      QCOMPARE(plotLeft, 60);
    }
  }

 private:
  QString m_chromium;
  QTemporaryDir m_folder;
};

KIV_TEST_MAIN(PlotPageLabelRoomBrowserTest)
#include "plot_page_label_room_browser_test.moc"
