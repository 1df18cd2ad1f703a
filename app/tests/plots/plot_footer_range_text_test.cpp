#include <QTest>

#include "kiv/app/core/plots/plot_labels.h"
#include "support/test_main.h"

using namespace kiv;

// The 2-D viewer's footer writes the y range with enough digits to tell its two ends apart.
class PlotFooterRangeTextTest : public QObject {
  Q_OBJECT

 private slots:
  void theEndsOfTheRangeReadApart_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("text");
    // Ranges narrow against their rounding take decimals from their width.
    QTest::newRow("small range across zero") << -0.017 << 0.04 << "[-0.017, 0.040]";
    QTest::newRow("thousandths") << 0.001 << 0.002 << "[0.0010, 0.0020]";
    QTest::newRow("narrow range of ones") << 1.5 << 1.52 << "[1.500, 1.520]";
    QTest::newRow("narrow range of large values") << 101100.7 << 101100.9 << "[101100.70, 101100.90]";
    QTest::newRow("thousands apart at a hundred thousand") << 100000.0 << 105000.0 << "[100000, 105000]";
    // Ranges wide against their rounding keep the compact texts.
    QTest::newRow("unit wave") << -1.0 << 1.0 << "[-1.0, 1.0]";
    QTest::newRow("one apart") << 2.0 << 3.0 << "[2.0, 3.0]";
    QTest::newRow("tens") << 0.0 << 10.0 << "[0.0, 10]";
    QTest::newRow("thousands") << 0.0 << 10000.0 << "[0.0, 10k]";
    QTest::newRow("millions") << 0.0 << 2.5e6 << "[0.0, 2.5M]";
    QTest::newRow("symmetric") << -7.0 << 7.0 << "[-7.0, 7.0]";
  }
  void theEndsOfTheRangeReadApart() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, text);
    QCOMPARE(formatRangeEnds(low, high), text);
  }
};

KIV_TEST_GUILESS_MAIN(PlotFooterRangeTextTest)
#include "plot_footer_range_text_test.moc"
