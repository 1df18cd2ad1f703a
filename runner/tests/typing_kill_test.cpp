#include <QTest>

#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

// The real program killed (-9) at a moment of the first seconds while a user types steadily (five
// keys a second) into a 5 MB sheet from the moment its window shows: the file it leaves is whole and
// holds every key typed more than a second and a half before the kill. What is on screen needs no
// answer to be saved, so this holds while the sheet's first evaluation still runs.
class TypingKillTest : public QObject {
  Q_OBJECT

  static constexpr int kRuns = 10;
  static constexpr int kAllowedMisses = 1;
  static constexpr qint64 kFirstMomentMs = 500;
  static constexpr qint64 kMomentStepMs = 350;
  static constexpr qint64 kKeptBeforeKillMs = 1500;

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  // Ten kills, 0.5 s to 3.65 s after the first key, spread so that one falls on every stage of the
  // opening: before the first save, while it is written, after it. A machine busy with other work
  // can stretch one save now and then; nine runs of ten keep the bound.
  void aKillInTheFirstSecondsKeepsEverythingTypedASecondAndAHalfBefore() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the time a save takes under AddressSanitizer says nothing about the program's");
#endif
    const QString original = fiveMegabyteSheet();
    QStringList misses;
    for (int run = 0; run < kRuns; ++run) {
      const qint64 moment = kFirstMomentMs + run * kMomentStepMs;
      const KillRun outcome = killWhileTyping(original, moment);
      if (QTest::currentTestFailed()) return;
      qInfo(
          "killed %lld ms after the first key: %d of %d keys saved, the first missing one typed %lld ms "
          "before the kill",
          outcome.killedAfter, outcome.savedKeys, outcome.typedKeys, outcome.lostFor);
      if (outcome.lostFor > kKeptBeforeKillMs) {
        misses << QStringLiteral(
                      "killed %1 ms after the first key: %2 ms of typing lost (%3 of %4 keys saved)")
                      .arg(outcome.killedAfter)
                      .arg(outcome.lostFor)
                      .arg(outcome.savedKeys)
                      .arg(outcome.typedKeys);
      }
    }
    QVERIFY2(misses.size() <= kAllowedMisses, qPrintable(misses.join(QStringLiteral("; "))));
  }

 private:
  struct KillRun {
    qint64 killedAfter = 0;  // from the first key typed to the kill
    qint64 lostFor = 0;      // how long before the kill the first key missing from the file was typed
    int savedKeys = 0;
    int typedKeys = 0;
  };

  // About 5 MB of text in a third of a million short lines of the kinds a long sheet holds (names
  // defined first, then products, units, sums of names and powers), and a note line to type on:
  // every line has an answer for the window to take in.
  static QString fiveMegabyteSheet() {
    QString sheet;
    for (int v = 0; v < 97; ++v) sheet += QStringLiteral("v%1 = %1\n").arg(v);
    for (int n = 0; sheet.size() < 5200000; ++n) {
      switch (n % 6) {
        case 0: sheet += QStringLiteral("v%1 = 123.45 * 7\n").arg(n % 97); break;
        case 1: sheet += QStringLiteral("123 m + %1 cm\n").arg(n % 1000); break;
        case 2: sheet += QStringLiteral("(123 + %1) / 7\n").arg(n % 1000); break;
        case 3: sheet += QStringLiteral("total%1 = v%2 + %1\n").arg(n).arg(n % 89); break;
        case 4: sheet += QStringLiteral("sqrt(%1) * 7\n").arg(n % 1000); break;
        default: sheet += QStringLiteral("45^9\n"); break;
      }
    }
    return sheet + QStringLiteral("# typed: ");
  }

  // Starts the program on the sheet, waits for the first key and kills the program `moment` ms
  // after it was typed, without waiting for anything the program does.
  KillRun killWhileTyping(const QString& original, qint64 moment) {
    KillRun outcome;
    TypingKiv kiv;
    [&] {
      QVERIFY(kiv.writeSheet(original));
      QVERIFY(kiv.start(QStringLiteral("TypingKillTest"), {.intervalMs = 200}));
      QVERIFY2(kiv.waitFor([&] { return kiv.typedKeys() >= 1; }, kiv::test::patienceMs()),
               "the window did not show");
    }();
    if (QTest::currentTestFailed()) return outcome;
    const qint64 firstKey = *kiv.typedAt(1);
    (void)kiv.waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= firstKey + moment; },
                      static_cast<int>(moment) + 1000);
    kiv.process().kill();
    const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
    kiv.process().waitForFinished(kiv::test::patienceMs());
    kiv.readOutput();

    const std::optional<int> saved = kiv.savedKeys(original);
    [&] { QVERIFY2(saved, "the saved sheet is not the sheet and the keys typed into it"); }();
    if (!saved) return outcome;
    outcome.killedAfter = killedAt - firstKey;
    outcome.savedKeys = *saved;
    outcome.typedKeys = kiv.typedKeys();
    if (const std::optional<qint64> firstLost = kiv.typedAt(*saved + 1))
      outcome.lostFor = std::max<qint64>(0, killedAt - *firstLost);
    return outcome;
  }
};

KIV_TEST_MAIN(TypingKillTest)
#include "typing_kill_test.moc"
