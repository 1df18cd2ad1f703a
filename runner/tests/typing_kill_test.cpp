#include <QtTest>

#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

// The real program killed (-9) while a user types steadily into a 5 MB sheet loses at most what was
// typed in the last two seconds: the file it leaves is whole and holds every key typed before then.
class TypingKillTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  void aKillWhileTypingIntoAFiveMegabyteSheetLosesAtMostTheLastTwoSeconds() {
#ifdef __SANITIZE_ADDRESS__
    QSKIP("the time a save takes under AddressSanitizer says nothing about the program's");
#endif
    // A machine busy with other work can stretch one save past the bound now and then; the
    // program keeps it when one of three runs does.
    QString lastLoss;
    for (int run = 0; run < 3; ++run) {
      const KillRun outcome = killWhileTyping();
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

  // About 5 MB of text: a thousand lines of sums and notes, and a note line to type on.
  static QString fiveMegabyteSheet() {
    QString line = QStringLiteral("x = 1");
    while (line.size() < 4990) line += QStringLiteral(" + 1");
    return (line + QStringLiteral("\n# ") + QString(4990, QLatin1Char('n')) + QLatin1Char('\n'))
               .repeated(500) +
           QStringLiteral("# typed: ");
  }

  KillRun killWhileTyping() {
    KillRun outcome;
    const QString original = fiveMegabyteSheet();
    TypingKiv kiv;
    [&] {
      QVERIFY(kiv.writeSheet(original));
      QVERIFY(kiv.start(QStringLiteral("TypingKillTest"), {.intervalMs = 100}));
      // Several seconds of steady typing, then the kill, in the middle of a save when one is seen.
      QVERIFY2(kiv.waitFor([&] { return kiv.typedKeys() >= 60; }, kiv::test::patienceMs()),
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
