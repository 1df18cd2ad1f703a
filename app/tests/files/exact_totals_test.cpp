/*
 * Sums and averages small sheets and compares the texts that come out. The data rows write a sheet
 * as one string; shownLines() turns it into AnswerLines, computeAggregates() adds them, and the
 * result goes through footer_format::number() or into a Markdown report. The footer test also
 * follows the same sheet with RunningAggregates and expects an equal result. The last test checks
 * the number conversions on their own, at ties, carries and the ends of the double range.
 */
#include <QTest>
#include <vector>

#include "kiv/app/core/document/result_aggregates.h"
#include "kiv/app/features/files/document_export.h"
#include "kiv/app/features/status/footer_format.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A counted line shown as `shown` whose nearest double is value.
LineResultDto shownLine(const char* shown, double value) {
  // The shown text and the double are set apart from each other because they may disagree:
  // 9,007,199,254,740,993 has 9007199254740992 as its double, and the tests tell from the total
  // which of the two was added.
  LineResultDto line;
  line.raw = shown;
  line.result = shown;
  line.numeric_value = value;
  return line;
}

// Rows of "shown|value" pairs joined by ";".
AnswerLines shownLines(const QString& rows) {
  AnswerLines lines;
  for (const QString& row : rows.split(u';')) {
    const QString shown = row.section(u'|', 0, 0);
    const double value = row.section(u'|', 1, 1).toDouble();
    lines.push_back(shownLine(shown.toUtf8().constData(), value));
    // The index counts from 0 and is taken after the push, so the first line gets 1 - 1 = 0.
    lines.back().line_index = lines.size() - 1;
  }
  return lines;
}

}  // namespace

// The window's own sums and averages add what the results show, exactly where they are exact:
// a double of its own would lose the digits past 2^53. Inexact results give "≈" and the digits
// the sum is sure of.
class ExactTotalsTest : public QObject {
  Q_OBJECT

 private slots:
  void theStatusBarSumsWhatTheLinesShow_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("avg");
    // Adding the doubles would give 9007199254740992 - 9007199254740992 = 0; only the shown digits
    // give 1, and half of it as the average.
    QTest::newRow("2^53 + 1 and -(2^53)") << "9,007,199,254,740,993|9007199254740992;"
                                             "-9,007,199,254,740,992|-9007199254740992"
                                          << "1"
                                          << "0.5";
    // Spaces group the digits here and the comma is the decimal point: ...993 - ...992.5 = 0.5.
    QTest::newRow("grouped by spaces, comma point") << "9 007 199 254 740 993|9007199254740992;"
                                                       "-9 007 199 254 740 992,5|-9007199254740992"
                                                    << "0.5"
                                                    << "0.25";
    // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, so a plain "0" needs the decimals added as
    // exact fractions.
    QTest::newRow("decimals that doubles miss") << "0.1|0.1;0.2|0.2;-0.3|-0.3"
                                                << "0"
                                                << "0";
    QTest::newRow("fractions") << "1/3|0.3333333333333333;2/3|0.6666666666666666"
                               << "1"
                               << "0.5";
    // The currency sign and the unit do not keep a line out of the sum: 1234.5 + 5 = 1239.5, and
    // half of that is 619.75.
    QTest::newRow("an amount") << "$1,234.50|1234.5;5 km|5"
                               << "1,239.5"
                               << "619.75";
    // An exact total may still be shortened for the footer, without "≈": the sum ends in ...978
    // and is shown with three digits.
    QTest::newRow("big and exact") << "1,152,921,504,606,846,977|1152921504606846976;1|1"
                                   << "1.15e+18"
                                   << "5.76e+17";
    // The double of the first line is 0, so 0.6541 can only come from the shown text: 0.6541 + 2 =
    // 2.6541, and half of it is 1.32705.
    QTest::newRow("an inexact line") << "\u2248 0.6541|0;2|2"
                                     << "\u2248 2.65"
                                     << "\u2248 1.33";
    // This text carries no "≈", but its double is not the nearest one to 0.3333. The total must
    // therefore be marked as inexact.
    QTest::newRow("a rounded display") << "0.3333|0.3333333333333333;1|1"
                                       << "\u2248 1.33"
                                       << "\u2248 0.67";
    // 1.2e3 is known to its hundreds at best, so 1201 keeps one digit, 1e+3, and the average 600.5
    // becomes 6e+2.
    QTest::newRow("unsure past its whole part") << "\u2248 1.2e3|1200;1|1"
                                                << "\u2248 1e+3"
                                                << "\u2248 6e+2";
    QTest::newRow("an infinity") << "Infinity|inf;1|1"
                                 << "Infinity"
                                 << "Infinity";
  }
  void theStatusBarSumsWhatTheLinesShow() {
    QFETCH(QString, lines);
    QFETCH(QString, sum);
    QFETCH(QString, avg);
    const ResultAggregates totals = computeAggregates(shownLines(lines));
    // Both are optional values and are dereferenced below, so this check has to come first.
    QVERIFY(totals.sum && totals.avg);
    QCOMPARE(footer_format::number(*totals.sum), sum);
    QCOMPARE(footer_format::number(*totals.avg), avg);
    // A sheet followed line by line sums the same.
    RunningAggregates running;
    // The running totals start from the first line alone, then one change reports the rest as
    // inserted at index 1: for three lines, inserted is 2. follow() is given the whole sheet after
    // the change, not just the new lines.
    AnswerLines held = shownLines(lines);
    running.reset(AnswerLines{held[0]});
    ResultLinesChange change = ResultLinesChange::none();
    change.spliceAt = 1;
    change.inserted = held.size() - 1;
    QCOMPARE(running.follow(held, change), totals);
  }

  void theMarkdownReportWritesTheExactTotal_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("total");
    // Doubles near 2^60 lie 256 apart, so the added 1 would vanish if the total passed through one
    // on its way to the report.
    QTest::newRow("2^60 + 1") << "1,152,921,504,606,846,976|1152921504606846976;1|1"
                              << "- **Document Total (Sum):** `1152921504606846977.00`";
    // 2^70 + 1 does not fit in a 64-bit integer either, so the digits must be written from the
    // exact value.
    QTest::newRow("past 10^21") << "1,180,591,620,717,411,303,424|1180591620717411303424;1|1"
                                << "- **Document Total (Sum):** `1180591620717411303425.00`";
    QTest::newRow("an inexact line") << "\u2248 0.6541|0;2|2"
                                     << "- **Document Total (Sum):** `\u2248 2.65`";
  }
  void theMarkdownReportWritesTheExactTotal() {
    QFETCH(QString, lines);
    QFETCH(QString, total);
    DocumentExportInput input{QStringLiteral("x"),
                              {},
                              ScratchpadPage(QStringLiteral("p"), QStringLiteral("P"), QString()),
                              std::nullopt,
                              std::nullopt,
                              LocalTimestamp::fromDateTime(QDateTime::currentDateTime())};
    for (const LineResultDto& line : shownLines(lines)) input.lines << line;
    // The report takes its totals from the input, so they are computed here from the same lines
    // and handed over.
    const ResultAggregates totals = computeAggregates(shownLines(lines));
    input.sum = totals.sum;
    input.avg = totals.avg;
    const QString report = DocumentExportHelper::formatAsMarkdown(input);
    QVERIFY2(report.contains(total), qPrintable(report));
  }

  // The nearest double of an exact value, ties to even, and the exact digits of a value.
  void exactValuesAndTheirTexts() {
    // 2^53 + 1 lies halfway between ...992 and ...994 and goes down to the even significand;
    // ...995 lies halfway between ...994 and ...996 and goes up for the same reason.
    QCOMPARE(nearestDouble(mpq_class(mpz_class("9007199254740993"))), 9007199254740992.0);
    QCOMPARE(nearestDouble(mpq_class(mpz_class("9007199254740995"))), 9007199254740996.0);
    QCOMPARE(nearestDouble(mpq_class(1, 10)), 0.1);
    QCOMPARE(nearestDouble(mpq_class(-1, 3)), -1.0 / 3.0);
    // The ends of the range: 1e-320 is a subnormal double, and 1e400 is too large for a double and
    // becomes an infinity.
    QCOMPARE(nearestDouble(*decimalLiteral("1e-320")), 1e-320);
    QCOMPARE(nearestDouble(*decimalLiteral("1e400")), HUGE_VAL);
    // 2.675 is an exact tie here and rounds up; the nearest double lies just below it and would
    // give 2.67.
    QCOMPARE(exactFixedDecimals(mpq_class(2675, 1000), 2), QStringLiteral("2.68"));
    // A negative value that rounds to zero loses its minus sign.
    QCOMPARE(exactFixedDecimals(mpq_class(-1, 1000), 2), QStringLiteral("0.00"));
    // 9.995e+6 rounds up to 10.00, so the carry has to move the exponent on to 7.
    QCOMPARE(exactExponentDecimals(mpq_class(9995000), 2), QStringLiteral("1.00e+7"));
    QCOMPARE(exactExponentDecimals(mpq_class(-45670000), 2), QStringLiteral("-4.57e+7"));
    // 1/800 is 1.25e-3; the tie goes away from zero to 1.3, unlike the ties to even of
    // nearestDouble().
    QCOMPARE(exactExponentDecimals(mpq_class(1, 800), 1), QStringLiteral("1.3e-3"));
    // 1e400 is still read as a literal, but this exponent is refused with an empty result, as is a
    // second decimal point.
    QVERIFY(!decimalLiteral("1e99999"));
    QVERIFY(!decimalLiteral("1.2.3"));
    QCOMPARE(*decimalLiteral("-.5e1"), mpq_class(-5));
  }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it.
KIV_TEST_MAIN(ExactTotalsTest)
#include "exact_totals_test.moc"
