/*
 * Checks the number texts used by the app and its footer, from plain rounding up to whole
 * read-outs. The rounding helpers are tested first, then the footer formats for figures, sizes,
 * zoom, lines and errors, and last the currency rate label with its tooltip. The cases sit on the
 * borders where a format changes: ties, one million, 1024 bytes, one day. The functions are called
 * directly, with no window, and the rate test passes in its own clock.
 */
#include <QTest>
#include <limits>

#include "kiv/app/core/util/number_text.h"
#include "kiv/app/features/status/footer_format.h"
#include "support/test_main.h"

using namespace kiv;

// Fixed decimals and the footer's read-outs, rounded on a double's exact stored value.
class NumberFormatTest : public QObject {
  Q_OBJECT

 private slots:
  // A tie exists only where the double holds it exactly. 0.125 is one eighth, so it is a real tie
  // and goes to 0.13, while 2.675 is stored slightly lower and goes to 2.67. Scaling by 100 before
  // rounding could turn the second into a false tie.
  void fixedDecimalsRoundTheExactValueTiesAwayFromZero_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("exact tie up") << 0.125 << "0.13";
    QTest::newRow("stored below the tie") << 2.675 << "2.67";
    QTest::newRow("negative tie") << -0.125 << "-0.13";
    QTest::newRow("whole") << 5.0 << "5.00";
    QTest::newRow("carry into the units") << 9.995 << "9.99";  // stored just below
    QTest::newRow("carry exact") << 9.9951 << "10.00";
    QTest::newRow("large") << 123456789.125 << "123456789.13";
    QTest::newRow("tiny") << 1e-9 << "0.00";
    QTest::newRow("one third") << 1.0 / 3.0 << "0.33";
  }
  void fixedDecimalsRoundTheExactValueTiesAwayFromZero() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(fixedDecimals(value, 2), text);
  }

  void exponentsAndGrouping() {
    QCOMPARE(exponentDecimals(1234567, 2), QStringLiteral("1.23e+6"));
    QCOMPARE(exponentDecimals(-45670000, 2), QStringLiteral("-4.57e+7"));
    QCOMPARE(exponentDecimals(1000000, 2), QStringLiteral("1.00e+6"));
    // 9995000 is a whole number and stored exactly, so 9.995 is a true tie here, unlike the double
    // 9.995 above. It rounds to 10.00, which is then written as 1.00 with the exponent raised from
    // 6 to 7.
    QCOMPARE(exponentDecimals(9995000, 2), QStringLiteral("1.00e+7"));  // the tie goes away from zero
    QCOMPARE(exponentDecimals(1e300, 2), QStringLiteral("1.00e+300"));
    QCOMPARE(groupThousands(QStringLiteral("12345")), QStringLiteral("12,345"));
    // Grouping works on finished text: the minus sign and the digits after the point stay out of
    // the count of three.
    QCOMPARE(groupThousands(QStringLiteral("-1234567.5")), QStringLiteral("-1,234,567.5"));
    QCOMPARE(groupThousands(QStringLiteral("999")), QStringLiteral("999"));
    QCOMPARE(groupThousands(QStringLiteral("-5")), QStringLiteral("-5"));
  }

  // From one million up, in either direction, the footer switches to exponent form. Below that it
  // rounds to two decimals, drops trailing zeros and groups the thousands: 2.499 becomes 2.50 and
  // then 2.5, and 0.001 becomes 0.00 and then 0.
  void footerNumbers_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("a million") << 1000000.0 << "1.00e+6";
    QTest::newRow("just below") << 999999.0 << "999,999";
    QTest::newRow("grouped whole") << 12345.0 << "12,345";
    QTest::newRow("negative whole") << -5.0 << "-5";
    QTest::newRow("trailing zero dropped") << 2.499 << "2.5";
    QTest::newRow("rounds to nothing") << 0.001 << "0";
    QTest::newRow("exact tie") << 999.125 << "999.13";
    QTest::newRow("grouped fraction") << 1234.5 << "1,234.5";
    QTest::newRow("negative grouped fraction") << -1234.5 << "-1,234.5";
    QTest::newRow("one third") << 1.0 / 3.0 << "0.33";
    QTest::newRow("large negative") << -45670000.0 << "-4.57e+7";
  }
  void footerNumbers() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(footer_format::number(value), text);
  }

  void footerBytesAndZoom() {
    QCOMPARE(footer_format::bytes(1023), QStringLiteral("1023 B"));
    QCOMPARE(footer_format::bytes(1024), QStringLiteral("1.0 KB"));
    // The unit is chosen before rounding: 1048575 is still below 1048576, so it stays in KB
    // although 1023.999 rounds to 1024.0.
    QCOMPARE(footer_format::bytes(1048575), QStringLiteral("1024.0 KB"));
    QCOMPARE(footer_format::bytes(1048576), QStringLiteral("1.0 MB"));
    QCOMPARE(footer_format::zoomPercent(14.5), QStringLiteral("100%"));
    // Zoom is relative to a font size of 14.5: 16 / 14.5 is 1.103, shown as 110%.
    QCOMPARE(footer_format::zoomPercent(16), QStringLiteral("110%"));
    QCOMPARE(footer_format::zoomPercent(11), QStringLiteral("76%"));
    QCOMPARE(footer_format::zoomPercent(24), QStringLiteral("166%"));
  }

  void footerLinesAndErrors() {
    QCOMPARE(footer_format::linesValue(3, 12, 9, false), QStringLiteral("Ln 3 of 12"));
    // The last argument picks the longer form, which adds the count of calculated lines.
    QCOMPARE(footer_format::linesValue(3, 12, 9, true), QStringLiteral("Ln 3 \u2022 12 (9 calc)"));
    QCOMPARE(footer_format::linesTooltip(3, 12, 9), QStringLiteral("Active line 3 of 12 (9 calculated)"));
    QCOMPARE(footer_format::errorsValue(1), QStringLiteral("1 error"));
    QCOMPARE(footer_format::errorsValue(3), QStringLiteral("3 errors"));
  }

  void rateReadouts_data() {
    QTest::addColumn<bool>("hasStatus");
    QTest::addColumn<bool>("live");
    QTest::addColumn<qint64>("ageSeconds");  // -1: no update time
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("fresh");
    QTest::newRow("before the first read") << false << false << qint64(-1) << "FX: Cached" << false;
    QTest::newRow("live ten minutes ago") << true << true << qint64(600) << "FX: Live (162 FX)" << true;
    // The age counts in whole days: 172805 seconds is 2 days and 5 seconds, shown as 2 days.
    QTest::newRow("live two days ago")
        << true << true << qint64(2 * 86400 + 5) << "FX: Live \u00B7 2 days old" << false;
    QTest::newRow("exactly a day") << true << true << qint64(86400) << "FX: Live \u00B7 1 day old" << false;
    QTest::newRow("a minute short of a day")
        << true << true << qint64(86400 - 60) << "FX: Live (162 FX)" << true;
    // Without an update time there is no age to judge, so live rates still count as fresh.
    QTest::newRow("no update time") << true << true << qint64(-1) << "FX: Live (162 FX)" << true;
    QTest::newRow("cached") << true << false << qint64(600) << "FX: Cached (162 FX)" << false;
  }
  void rateReadouts() {
    QFETCH(bool, hasStatus);
    QFETCH(bool, live);
    QFETCH(qint64, ageSeconds);
    QFETCH(QString, label);
    QFETCH(bool, fresh);
    // A fixed clock keeps the ages exact, so the cases around one day cannot tip over while the
    // test runs.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000);
    std::optional<FxStatusDto> status;
    if (hasStatus) {
      status = FxStatusDto{};
      status->is_live = live;
      status->currency_count = 162;
      // Zero stands for a missing update time in the status, and -1 does so in the table.
      status->updated_at = ageSeconds < 0 ? 0 : static_cast<uint64_t>(now.toSecsSinceEpoch() - ageSeconds);
    }
    const footer_format::FxReadout readout = footer_format::fxReadout(status, now, "FX: Live", "FX: Cached");
    QCOMPARE(readout.label, label);
    QCOMPARE(readout.fresh, fresh);
    if (ageSeconds < 0) {
      QCOMPARE(readout.tooltip, QStringLiteral("Currency rates are ") + (live ? "live" : "cached") +
                                    "; last update time unavailable.");
    } else {
      // The expected minute is worked out with the same local time conversion, so the test does
      // not depend on the machine's time zone.
      const QString minute = now.addSecs(-ageSeconds).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
      QCOMPARE(readout.tooltip, QStringLiteral("Currency rates are ") + (live ? "live" : "cached") +
                                    "; last updated " + minute + ".");
    }
  }
};

KIV_TEST_GUILESS_MAIN(NumberFormatTest)
#include "number_format_test.moc"
