#include <QtTest>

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
// seconds after the window takes the first key the kill comes, every key on screen more than about
// a second before it is on disk. So the first save after opening is not held up by the work of
// opening (the sheet's first answer, the backup of the file it replaces).
class FirstSecondsKillTest : public QObject {
  Q_OBJECT

  static constexpr qint64 kKeptBeforeKillMs = 1200;
  static constexpr int kIntervalMs = 100;

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  void aKillInTheFirstSecondsKeepsWhatIsOnScreenASecondBefore_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("100,000 lines (the first save)") << 100000;
  }
  // Three kills, 0.7 s, 1.5 s and 2.5 s after the window took the first key: before the first
  // save, while it is written, after it. A machine busy with other work can stretch one save now
  // and then; two kills of three keep the bound.
  void aKillInTheFirstSecondsKeepsWhatIsOnScreenASecondBefore() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the time a save takes under AddressSanitizer says nothing about the program's");
#endif
    QFETCH(int, lines);
    const QString original = sheetOfLines(lines);
    QStringList misses;
    for (const qint64 moment : {700, 1500, 2500}) {
      const std::optional<QString> miss = killAfterFirstKey(original, moment);
      if (QTest::currentTestFailed()) return;
      if (miss) misses << *miss;
    }
    QVERIFY2(misses.size() <= 1, qPrintable(misses.join(QStringLiteral("; "))));
  }

 private:
  // Starts the program on the sheet, kills it `moment` ms after its window took the first key, and
  // says what was lost when a key on screen more than kKeptBeforeKillMs before the kill is not on
  // disk. A key is on screen from when the window took it: keys pressed while the sheet is still
  // being put in place wait in the window's queue until it is.
  static std::optional<QString> killAfterFirstKey(const QString& original, qint64 moment) {
    TypingKiv kiv;
    std::optional<QString> miss;
    [&] {
      QVERIFY(kiv.writeSheet(original, 0));
      QVERIFY(kiv.markTourSeen());
      QVERIFY(kiv.start(QStringLiteral("FirstSecondsKillTest"),
                        {.intervalMs = kIntervalMs, .fromWindowShown = true, .keys = 1000}));
      QVERIFY2(kiv.waitFor([&] { return kiv.handledAt().contains(1); }, kiv::test::patienceMs()),
               "the window took no key");
      const qint64 firstTyped = *kiv.typedAt(1);
      const qint64 firstTaken = kiv.handledAt().value(1);
      (void)kiv.waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= firstTaken + moment; },
                        static_cast<int>(moment) + 1000);
      kiv.process().kill();
      const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
      QVERIFY(kiv.process().waitForFinished(kiv::test::patienceMs()));
      kiv.readOutput();

      const std::optional<int> saved = kiv.savedWindowKeys(original);
      QVERIFY2(saved, "the saved sheet is not the sheet and the keys typed into it");
      const int savedKeys = *saved;
      // Ctrl+End changes nothing to save: the first key that shows is Return.
      const int firstMissing = std::max(savedKeys + 1, 2);
      const std::optional<qint64> typed = kiv.typedAt(firstMissing);
      const std::optional<qint64> taken = kiv.handledAt().contains(firstMissing)
                                              ? std::optional(kiv.handledAt().value(firstMissing))
                                              : std::nullopt;
      const qint64 shownFor = typed && taken ? killedAt - std::max(*typed, *taken) : 0;
      qInfo(
          "the window took the first key %lld ms after it was typed and was killed %lld ms later: %d of %d "
          "keys saved; the first missing one typed %lld ms and taken %lld ms before the kill",
          firstTaken - firstTyped, killedAt - firstTaken, savedKeys, kiv.typedKeys(),
          typed ? killedAt - *typed : -1, taken ? killedAt - *taken : -1);
      if (shownFor > kKeptBeforeKillMs) {
        miss = QStringLiteral(
                   "killed %1 ms after the first key was taken: key %2, on screen %3 ms before, is not "
                   "on disk")
                   .arg(killedAt - firstTaken)
                   .arg(firstMissing)
                   .arg(shownFor);
      }
    }();
    return miss;
  }
};

KIV_TEST_MAIN(FirstSecondsKillTest)
#include "first_seconds_kill_test.moc"
