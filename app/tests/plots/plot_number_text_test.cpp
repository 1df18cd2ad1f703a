/*
 * Pins the number texts of the plot views as tables of inputs and exact strings, along with series
 * colours and the symmetric log. Qt Test runs each _data function first to fill the rows, then its
 * partner once per row, where QFETCH reads the columns by name. The helpers are free functions and
 * the class keeps no state, so the tests do not depend on their order.
 */
#include <QTest>
#include <limits>

#include "kiv/app/core/plots/plot_labels.h"
#include "kiv/app/core/plots/plot_style.h"
#include "kiv/app/core/util/number_text.h"
#include "support/test_main.h"

using namespace kiv;

// The fixed-point texts of the plot views: ties away from zero on the exact binary value.
class PlotNumberTextTest : public QObject {
  Q_OBJECT

 private slots:
  void fixedDecimalsRoundsTheExactValue_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // 0.125 is a power of two and stored exactly, so this is a true tie; rounding ties to even
    // would give 0.12.
    QTest::newRow("exact tie up") << 0.125 << 2 << "0.13";
    QTest::newRow("exact negative tie away from zero") << -0.125 << 2 << "-0.13";
    QTest::newRow("2.5 to a whole") << 2.5 << 0 << "3";
    QTest::newRow("-2.5 to a whole") << -2.5 << 0 << "-3";
    // The nearest double to 2.675 lies just below it. Multiplying by 100 before rounding would
    // land on 267.5 and wrongly give 2.68.
    QTest::newRow("2.675 is below the tie") << 2.675 << 2 << "2.67";
    QTest::newRow("1.005 is below the tie") << 1.005 << 2 << "1.00";
    // The double for 9.995 is also just below the tie, so nothing carries here; the next row does
    // carry, into a third whole digit.
    QTest::newRow("carry through nines") << 9.995 << 2 << "9.99";
    QTest::newRow("carry to a new digit") << 99.996 << 2 << "100.00";
    QTest::newRow("whole value") << -5.0 << 2 << "-5.00";
    QTest::newRow("zero") << 0.0 << 2 << "0.00";
    // The sign is dropped once every digit rounds to zero, so no label reads -0.00.
    QTest::newRow("small negative rounds to an unsigned zero") << -0.001 << 2 << "0.00";
    QTest::newRow("three decimals") << 3.14159 << 3 << "3.142";
    QTest::newRow("large positional") << 123456789012.5 << 1 << "123456789012.5";
    // At this size the decimals argument no longer applies: two are asked for and one is written.
    QTest::newRow("from 1e21 the shortest form") << 1.5e21 << 2 << "1.5e+21";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << "NaN";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "Infinity";
    QTest::newRow("tiny") << 5e-324 << 3 << "0.000";
  }
  void fixedDecimalsRoundsTheExactValue() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(fixedDecimals(value, decimals), text);
  }

  void readDoubleTakesWholeNumberTextsOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "-1" << true << -1.0;
    QTest::newRow("leading plus") << "+2.5" << true << 2.5;
    QTest::newRow("no leading digit") << ".5" << true << 0.5;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    // Rows that must be refused carry 0.0 only as a filler, which the test does not compare.
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("trailing text") << "3x" << false << 0.0;
    QTest::newRow("two signs") << "+-3" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("comma decimal") << "2,5" << false << 0.0;
  }
  void readDoubleTakesWholeNumberTextsOnly() {
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(double, value);
    const std::optional<double> got = readDouble(text);
    QCOMPARE(got.has_value(), read);
    // The check above returns from the test on a mismatch, so the optional holds a value whenever
    // it is read here.
    if (read) QCOMPARE(*got, value);
  }

  void axisNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("millions") << 2500000.0 << "2.5M";
    // Tens of thousands drop the decimal that single thousands keep: 25000 gives 25k, but 2500
    // gives 2.5k.
    QTest::newRow("tens of thousands") << 25000.0 << "25k";
    QTest::newRow("thousands") << 2500.0 << "2.5k";
    QTest::newRow("hundreds") << 120.4 << "120";
    QTest::newRow("ones") << 3.14 << "3.1";
    // -0.25 is an exact tie at one decimal and goes away from zero.
    QTest::newRow("negative ones") << -0.25 << "-0.3";
    QTest::newRow("tiny") << 0.00001 << "0.0";
    QTest::newRow("zero") << 0.0 << "0.0";
  }
  void axisNumbers() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatAxisNumber(value), text);
  }

  void rangeNumbersFollowTheAxisSpan_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("range");
    QTest::addColumn<QString>("text");
    QTest::newRow("near zero") << 5e-8 << 1.0 << "0";
    QTest::newRow("millions") << -1500000.0 << 1.0 << "-1.5M";
    // Large values are shortened whatever the span: 12345 reads 12k even on an axis only 1 wide.
    QTest::newRow("thousands") << 12345.0 << 1.0 << "12k";
    // Below the thousands the span sets the decimals: three for 0.01, two for 0.2, one for 2 and
    // none for 2000.
    QTest::newRow("narrow range") << 1.23456 << 0.01 << "1.235";
    QTest::newRow("small range") << 1.23456 << 0.2 << "1.23";
    QTest::newRow("range below ten") << 5.6 << 2.0 << "5.6";
    QTest::newRow("wide range") << 62.4 << 2000.0 << "62";
    // A span that is not a number gives a whole number, as a wide one does.
    QTest::newRow("range not a number") << 3.7 << std::numeric_limits<double>::quiet_NaN() << "4";
  }
  void rangeNumbersFollowTheAxisSpan() {
    QFETCH(double, value);
    QFETCH(double, range);
    QFETCH(QString, text);
    QCOMPARE(formatRangeNumber(value, range), text);
  }

  void xLabelsFollowTheViewWidth_data() {
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("range");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 1e-9 << 10.0 << "0";
    QTest::newRow("very narrow") << 1.0126 << 0.01 << "1.013";
    // The double for 1.005 is just under the tie, hence 1.00, while -2.25 in the next row is an
    // exact tie and gives -2.3.
    QTest::newRow("narrow") << 1.005 << 0.2 << "1.00";
    QTest::newRow("medium") << -2.25 << 3.0 << "-2.3";
    QTest::newRow("wide") << -6.0 << 20.0 << "-6.0";
    QTest::newRow("very wide") << 2000.0 << 10000.0 << "2.0k";
  }
  void xLabelsFollowTheViewWidth() {
    QFETCH(double, u);
    QFETCH(double, range);
    QFETCH(QString, text);
    QCOMPARE(formatXAxisLabel(u, range), text);
  }

  void seriesColoursWrapAfterEight() {
    const QColor accent(0x11, 0x22, 0x33);
    QCOMPARE(plotSeriesColor(0, accent), accent);
    QCOMPARE(plotSeriesColor(1, accent).rgba(), 0xFF6366F1u);
    // Index 8 wraps to the first palette slot but gets that slot's fixed colour; of the indexes
    // tested, only 0 takes the accent.
    QCOMPARE(plotSeriesColor(8, accent).rgba(), 0xFF2DD4BFu);
    QCOMPARE(plotSeriesColor(9, accent).rgba(), 0xFF6366F1u);
    QCOMPARE(plotScaleModeText(PlotScaleMode::dualAxis), QString("PlotScaleMode.dualAxis"));
    QCOMPARE(plot2dStyleText(Plot2dStyle::scatter), QString("Plot2dStyle.scatter"));
  }

  void symLogIsLog10OfOnePlusTheMagnitude() {
    QCOMPARE(symLog(0), 0.0);
    // log10(1 + 999) is 3, and a negative input gives the mirrored value, -3. The tolerance allows
    // for floating-point rounding.
    QVERIFY(std::abs(symLog(999) - 3) < 1e-12);
    QVERIFY(std::abs(symLog(-999) + 3) < 1e-12);
  }
};

KIV_TEST_GUILESS_MAIN(PlotNumberTextTest)
#include "plot_number_text_test.moc"
