#include <QTest>

#include "kiv/app/core/util/number_text.h"
#include "kiv/app/features/writeback/number_scrub.h"
#include "kiv/app/features/writeback/scrub_badge.h"
#include "support/test_main.h"

namespace NumberScrub = kiv::NumberScrub;

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// The line after pressing at column and dragging dx pixels with modifiers held; the line itself
// when the press finds no number.
QString scrubbed(const QString& line, int column, double dx, Qt::KeyboardModifiers modifiers) {
  const std::optional<kiv::ScrubTarget> target = NumberScrub::targetAt(line, column);
  if (!target) return line;
  const QString text = NumberScrub::textFor(*target, NumberScrub::valueAfter(*target, dx, modifiers));
  return line.left(target->start) + text + line.mid(target->end);
}

}  // namespace

// Alt+drag on a number: which number a press takes, the value after a drag and how it is written.
class NumberScrubTest : public QObject {
  Q_OBJECT

 private slots:
  void dragsTheNumberNearThePress_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("dx");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("after");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    auto row = [](const char* name, const char* line, int column, double dx, Qt::KeyboardModifiers modifiers,
                  const char* after) {
      QTest::newRow(name) << QString::fromUtf8(line) << column << dx << modifiers << QString::fromUtf8(after);
    };
    // Whole numbers: one per 6 pixels, Shift ten, Ctrl a tenth (rounded to a whole number).
    row("right 30", "42", 1, 30, none, "47");
    row("right 30 with shift", "42", 1, 30, shift, "92");
    row("right 30 with ctrl", "42", 1, 30, ctrl, "43");
    row("right 26 with ctrl", "42", 1, 26, ctrl, "42");
    row("half a step rounds away", "42", 0, 3, none, "43");
    row("less than half a step", "42", 0, 2.9, none, "42");
    // Signs: a negative number keeps its sign with the value; a positive one gets one in front.
    row("negative right", "x = -3", 5, 6, none, "x = -2");
    row("negative through zero", "x = -3", 5, 24, none, "x = 1");
    row("positive below zero", "3", 0, -30, none, "-2");
    row("negative in brackets", "(-3 + 1)", 2, -6, none, "(-4 + 1)");
    row("negative after an operator", "2 * -3", 5, 6, none, "2 * -2");
    row("subtraction is no sign", "5 - 3", 4, -30, none, "5 - -2");
    row("subtraction without spaces", "5-3", 2, 6, none, "5-4");
    // Leading zeros keep the width.
    row("leading zero up", "05", 1, 6, none, "06");
    row("leading zero to two digits", "09", 1, 6, none, "10");
    row("leading zero below zero", "01", 1, -12, none, "-01");
    row("three digits", "007", 2, 18, none, "010");
    row("zero alone", "0", 0, 6, none, "1");
    row("ten down stays without zero", "10", 1, -6, none, "9");
    // Decimals: the step is the last written decimal.
    row("two decimals left", "2.50", 2, -12, none, "2.48");
    row("two decimals left with shift", "2.50", 2, -12, shift, "2.30");
    row("two decimals with ctrl", "2.50", 2, 30, ctrl, "2.50");
    row("one decimal through zero", "0.1", 2, -12, none, "-0.1");
    row("decimal with leading zeros", "00.5", 3, 6, none, "00.6");
    row("decimal negative", "-1.25", 3, 6, none, "-1.24");
    // Units and dates: only the number changes; each part of a date alone.
    row("unit after a space", "5 kg", 0, 6, none, "6 kg");
    row("unit joined", "2.5km", 1, -6, none, "2.4km");
    row("unit with a power", "3 m2", 0, 6, none, "4 m2");
    row("press on the unit's power", "3 m2", 3, 6, none, "4 m2");
    row("date month", "2024-05-03", 6, 6, none, "2024-06-03");
    row("date day", "2024-05-03", 9, -6, none, "2024-05-02");
    row("date year", "2024-05-03", 1, 6, none, "2025-05-03");
    row("clock minutes", "12:05 + 1 h", 4, 30, none, "12:10 + 1 h");
    // Which number: the nearest within 8 characters, the first of equals.
    row("grouped thousands left", "1,234", 0, 6, none, "2,234");
    row("grouped thousands right", "1,234", 4, 6, none, "1,235");
    row("equally near: the first", "1 2", 1, 6, none, "2 2");
    row("digits ending a name are skipped", "x2 = 5", 1, 6, none, "x2 = 6");
    row("too far", "sqrt(a) + b * c * 7", 1, 6, none, "sqrt(a) + b * c * 7");
    row("no number", "total", 2, 6, none, "total");
    row("too many digits", "1234567890123456", 3, 6, none, "1234567890123456");
  }
  void dragsTheNumberNearThePress() {
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(double, dx);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, after);
    QCOMPARE(scrubbed(line, column, dx, modifiers), after);
  }

  void pressTakesTheWholeNumber() {
    const std::optional<kiv::ScrubTarget> target = NumberScrub::targetAt(QStringLiteral("y = -02.50 kg"), 6);
    QVERIFY(target);
    QCOMPARE(target->start, 4);
    QCOMPARE(target->end, 10);
    QCOMPARE(target->value, -2.5);
    QCOMPARE(target->decimals, 2);
    QCOMPARE(target->integerWidth, 2);
    QCOMPARE(target->text, QStringLiteral("-02.50"));
  }

  // The badge stands 48 left of and 34 above the pointer, 12 from the editor's left, at most
  // 140 from its right, never above its top.
  void badgeFollowsThePointer() {
    QCOMPARE(kiv::ScrubBadge::placeFor({200, 100}, 600), QPointF(152, 66));
    QCOMPARE(kiv::ScrubBadge::placeFor({30, 20}, 600), QPointF(12, 0));
    QCOMPARE(kiv::ScrubBadge::placeFor({590, 100}, 600), QPointF(460, 66));
    QCOMPARE(kiv::ScrubBadge::placeFor({100, 100}, 100), QPointF(12, 66));
  }

  // Two decimals (and other counts) on the exact value, ties away from zero.
  void fixedDecimalsRoundsTheExactValue_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("tie up") << 0.125 << 2 << "0.13";
    QTest::newRow("tie down negative") << -0.125 << 2 << "-0.13";
    QTest::newRow("just below the tie") << 2.675 << 2 << "2.67";
    QTest::newRow("carry") << 9.995 << 2 << "9.99";
    QTest::newRow("carry exact") << 9.9951 << 2 << "10.00";
    QTest::newRow("whole") << 2.5 << 0 << "3";
    QTest::newRow("whole negative") << -2.5 << 0 << "-3";
    QTest::newRow("zero keeps no sign") << -0.001 << 2 << "0.00";
    QTest::newRow("below the exponent form") << 1e20 << 0 << "100000000000000000000";
    QTest::newRow("exponent form from 1e21") << 1e21 << 0 << "1e+21";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "Infinity";
  }
  void fixedDecimalsRoundsTheExactValue() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(kiv::fixedDecimals(value, decimals), text);
  }
};

KIV_TEST_GUILESS_MAIN(NumberScrubTest)
#include "number_scrub_test.moc"
