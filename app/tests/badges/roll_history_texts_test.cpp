/*
 * Two table-driven checks on the functions that turn dice results into text: rollHistoryHeader for
 * a whole history, rollHistoryEntry for a single record. Qt Test runs each slot once per row of
 * the _data slot with the same name, so the column names and types there must match the QFETCH
 * lines.
 */
#include <QTest>

#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "support/test_main.h"

using namespace kiv;

// The roll history's header counts its rolls in the singular for one, and an entry writes a whole
// total as the dice badge does, without decimals.
class RollHistoryTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void theHeaderCountsRolls_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("header");
    QTest::newRow("one") << 1 << QStringLiteral("1 roll · Average 11");
    QTest::newRow("two") << 2 << QStringLiteral("2 rolls · Average 11");
    QTest::newRow("twelve") << 12 << QStringLiteral("12 rolls · Average 11");
  }
  void theHeaderCountsRolls() {
    QFETCH(int, count);
    QFETCH(QString, header);
    RollHistoryDto history;
    // Each record totals 11 and the label is 11 too, so only the count differs between rows.
    for (int i = 0; i < count; ++i) history.records.push_back({"2d8", 11, {5, 6}});
    history.label = "11";
    QCOMPARE(rollHistoryHeader(history), header);
  }

  void anEntryWritesItsTotal_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("entry");
    QTest::newRow("whole") << 11.0 << QStringLiteral("2d8: 11\n[5, 6]");
    QTest::newRow("zero") << 0.0 << QStringLiteral("2d8: 0\n[5, 6]");
    QTest::newRow("negative whole") << -3.0 << QStringLiteral("2d8: -3\n[5, 6]");
    QTest::newRow("half") << 5.5 << QStringLiteral("2d8: 5.5\n[5, 6]");
    QTest::newRow("quarter") << 5.25 << QStringLiteral("2d8: 5.25\n[5, 6]");
  }
  void anEntryWritesItsTotal() {
    QFETCH(double, total);
    QFETCH(QString, entry);
    // The dice stay 5 and 6 whatever the total, so a row varies only how the number is written.
    QCOMPARE(rollHistoryEntry({"2d8", total, {5, 6}}), entry);
  }
};

KIV_TEST_MAIN(RollHistoryTextsTest)
#include "roll_history_texts_test.moc"
