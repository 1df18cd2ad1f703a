#include <QTest>

#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

namespace {

// "x1 = 1 * 3", "x2 = 2 * 3", ...: every line has an answer for the window to take in.
QString sheetOfLines(int count) {
  QString sheet;
  sheet.reserve(qsizetype{count} * 20);
  for (int n = 1; n <= count; ++n) {
    if (n > 1) sheet += QLatin1Char('\n');
    sheet += QStringLiteral("x%1 = %1 * 3").arg(n);
  }
  return sheet;
}

}  // namespace

// The real program killed (-9) while a user types from the moment its window shows (Ctrl+End,
// Return, then a letter every tenth of a second) into a long sheet: whatever moment of the first
// seconds the kill comes, every key typed more than about a second before it is on disk. Keys are
// counted from when they were typed, not from when the window got to them: a window still putting
// the sheet in place holds them in its queue, and a key held there is lost as surely as one not
// saved. So neither the opening (the sheet's document, its first answer) nor the first save (the
// backup of the file it replaces, the encoding of megabytes) holds the typing back.
class FirstSecondsKillTest : public QObject {
  Q_OBJECT

  static constexpr qint64 kKeptBeforeKillMs = 1200;
  static constexpr int kIntervalMs = 100;

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  void aKillInTheFirstSecondsKeepsWhatWasTypedASecondBefore_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("300,000 lines (5 MB)") << 300000;
    QTest::newRow("100,000 lines (the first save)") << 100000;
  }
  // Three kills, 1.5 s, 2.5 s and 3.5 s after the first key was typed: before the first save, while
  // it is written, after it. A machine busy with other work can stretch one save now and then; two
  // kills of three keep the bound.
  void aKillInTheFirstSecondsKeepsWhatWasTypedASecondBefore() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the time a save takes under AddressSanitizer says nothing about the program's");
#endif
    QFETCH(int, lines);
    const QString original = sheetOfLines(lines);
    QStringList misses;
    for (const qint64 moment : {1500, 2500, 3500}) {
      const std::optional<QString> miss = killAfterFirstKey(original, moment);
      if (QTest::currentTestFailed()) return;
      if (miss) misses << *miss;
    }
    QVERIFY2(misses.size() <= 1, qPrintable(misses.join(QStringLiteral("; "))));
  }

 private:
  // Starts the program on the sheet, kills it `moment` ms after the first key was typed, and says
  // what was lost when a key typed more than kKeptBeforeKillMs before the kill is not on disk.
  static std::optional<QString> killAfterFirstKey(const QString& original, qint64 moment) {
    TypingKiv kiv;
    std::optional<QString> miss;
    [&] {
      QVERIFY(kiv.writeSheet(original, 0));
      QVERIFY(kiv.markTourSeen());
      QVERIFY(kiv.start(QStringLiteral("FirstSecondsKillTest"),
                        {.intervalMs = kIntervalMs, .fromWindowShown = true, .keys = 1000}));
      QVERIFY2(kiv.waitFor([&] { return kiv.typedAt(1).has_value(); }, kiv::test::patienceMs()),
               "no key was typed: the window never showed");
      const qint64 firstTyped = *kiv.typedAt(1);
      (void)kiv.waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= firstTyped + moment; },
                        static_cast<int>(moment) + 1000);
      kiv.process().kill();
      const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
      QVERIFY(kiv.process().waitForFinished(kiv::test::patienceMs()));
      kiv.readOutput();

      const std::optional<int> saved = kiv.savedWindowKeys(original);
      QVERIFY2(saved, "the saved sheet is not the sheet and the keys typed into it");
      // Ctrl+End changes nothing to save: the first key that shows is Return.
      const int firstMissing = std::max(*saved + 1, 2);
      const std::optional<qint64> typed = kiv.typedAt(firstMissing);
      const qint64 typedBeforeKill = typed ? killedAt - *typed : 0;
      qInfo(
          "killed %lld ms after the first key was typed, which the window took %lld ms after: %d of %d keys "
          "saved; the first missing one typed %lld ms before the kill",
          killedAt - firstTyped, kiv.handledAt().contains(1) ? kiv.handledAt().value(1) - firstTyped : -1LL,
          *saved, kiv.typedKeys(), typed ? typedBeforeKill : -1LL);
      if (typedBeforeKill > kKeptBeforeKillMs) {
        miss = QStringLiteral(
                   "killed %1 ms after the first key was typed: key %2, typed %3 ms before, is not on disk")
                   .arg(killedAt - firstTyped)
                   .arg(firstMissing)
                   .arg(typedBeforeKill);
      }
    }();
    return miss;
  }
};

KIV_TEST_MAIN(FirstSecondsKillTest)
#include "first_seconds_kill_test.moc"
