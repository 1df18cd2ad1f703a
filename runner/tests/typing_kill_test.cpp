#include <QtTest>

#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

// The real program killed (-9) while a user types steadily (five keys a second) into a 5 MB sheet,
// from the moment it opens, loses at most what was typed in the last two seconds: the file it leaves is whole
// and holds every key typed before then.
class TypingKillTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  // Killed one second and three seconds after the window shows, while the sheet's first evaluation
  // and its answers still keep the program busy. A machine busy with other work can stretch one save past the
  // bound now and then; the program keeps it when one of three runs at each moment does.
  void aKillWhileTypingIntoAFiveMegabyteSheetLosesAtMostTheLastTwoSeconds_data() {
    QTest::addColumn<int>("keys");
    QTest::newRow("after one second") << 5;
    QTest::newRow("after three seconds") << 15;
  }
  void aKillWhileTypingIntoAFiveMegabyteSheetLosesAtMostTheLastTwoSeconds() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the time a save takes under AddressSanitizer says nothing about the program's");
#endif
    QFETCH(int, keys);
    QString lastLoss;
    for (int run = 0; run < 3; ++run) {
      const KillRun outcome = killWhileTyping(keys);
      if (QTest::currentTestFailed()) return;
      qInfo("%lld ms lost (%d of %d keys saved)", outcome.lostFor, outcome.savedKeys, outcome.typedKeys);
      if (outcome.lostFor <= 2000) return;
      lastLoss = QStringLiteral("%1 ms of typing lost (%2 of %3 keys saved)")
                     .arg(outcome.lostFor)
                     .arg(outcome.savedKeys)
                     .arg(outcome.typedKeys);
    }
    QFAIL(qPrintable(lastLoss));
  }

 private:
  struct KillRun {
    qint64 lostFor = 0;  // how long before the kill the first key missing from the file was typed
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

  KillRun killWhileTyping(int keys) {
    KillRun outcome;
    const QString original = fiveMegabyteSheet();
    TypingKiv kiv;
    [&] {
      QVERIFY(kiv.writeSheet(original));
      QVERIFY(kiv.start(QStringLiteral("TypingKillTest"), {.intervalMs = 200}));
      // Typing from the moment the window shows, then the kill in the first seconds after the
      // sheet opened, in the middle of a save when one is seen.
      QVERIFY2(kiv.waitFor([&] { return kiv.typedKeys() >= keys; }, kiv::test::patienceMs()),
               "the typist typed too little");
    }();
    if (QTest::currentTestFailed()) return outcome;
    const QDir data(kiv.dataFolder());
    (void)kiv.waitFor(
        [&] { return !data.entryList({QStringLiteral("*.kivtmp")}, QDir::Files | QDir::Hidden).isEmpty(); },
        3000);
    kiv.process().kill();
    const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
    kiv.process().waitForFinished(kiv::test::patienceMs());
    kiv.readOutput();

    const std::optional<int> saved = kiv.savedKeys(original);
    [&] { QVERIFY2(saved, "the saved sheet is not the sheet and the keys typed into it"); }();
    if (!saved) return outcome;
    outcome.savedKeys = *saved;
    outcome.typedKeys = kiv.typedKeys();
    if (const std::optional<qint64> firstLost = kiv.typedAt(*saved + 1))
      outcome.lostFor = killedAt - *firstLost;
    return outcome;
  }
};

KIV_TEST_MAIN(TypingKillTest)
#include "typing_kill_test.moc"
