#include <QProcess>
#include <QTest>

#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

namespace {

// "x1 = 1 * 3" to "x260243 = 260243 * 3": about 5 MB in a quarter of a million lines.
QString numberedSheet() {
  QString sheet;
  sheet.reserve(5400000);
  for (int n = 1; n <= 260243; ++n) {
    if (n > 1) sheet += QLatin1Char('\n');
    sheet += QStringLiteral("x%1 = %1 * 3").arg(n);
  }
  return sheet;
}

// The workspaces that take the program longest to put in place, each with its first sheet active
// and the caret at that sheet's start.
QList<ScratchpadPage> workspaceOf(const QString& kind) {
  const auto sheet = [](const QString& id, const QString& title, const QString& text) {
    return ScratchpadPage(id, title, text);
  };
  if (kind == QLatin1String("5 MB sheet")) return {sheet("page_big", "Big", numberedSheet())};
  if (kind == QLatin1String("1 MB line"))
    return {sheet("page_line", "Line", QStringLiteral("1+").repeated(500000) + QStringLiteral("1"))};
  if (kind == QLatin1String("50 MB title"))
    return {sheet("page_titled", QString(50000000, QLatin1Char('T')), "a = 1")};
  QList<ScratchpadPage> tabs;
  for (int i = 0; i < 10000; ++i)
    tabs << sheet(QStringLiteral("page_%1").arg(i), QStringLiteral("Tab %1").arg(i),
                  QStringLiteral("t = %1").arg(i));
  return tabs;
}

}  // namespace

// The real program started on workspaces that take it a while to put in place, with a user who
// types from the moment its window shows: Ctrl+End, Return and a word. The keys wait for the sheet
// and land in order at its end (never at the start of the first line, never dropped), on screen and
// on disk; a signal to end while the window opens closes it as its close button does, keys kept.
class OpeningTypingTest : public QObject {
  Q_OBJECT

  static constexpr int kLetters = 30;

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  void keysTypedAsTheWindowShowsLandAtTheEndOfTheSheet_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"5 MB sheet", "1 MB line", "50 MB title", "10,000 tabs"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }
  void keysTypedAsTheWindowShowsLandAtTheEndOfTheSheet() {
    QFETCH(QString, kind);
    const QList<ScratchpadPage> pages = workspaceOf(kind);
    const QString original = pages.first().content;
    TypingKiv kiv;
    QVERIFY(kiv.writeWorkspace(pages));
    QVERIFY(kiv.markTourSeen());
    QVERIFY(kiv.start(QStringLiteral("OpeningTypingTest"),
                      {.intervalMs = 25, .fromWindowShown = true, .keys = kLetters + 2}));
    QVERIFY2(kiv.process().waitForFinished(kiv::test::patienceMs()), "the program did not end");
    kiv.readOutput();
    QCOMPARE(kiv.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(kiv.process().exitCode(), 0);
    QCOMPARE(kiv.handledKeys(), kLetters + 2);
    QCOMPARE(kiv.screenLastLine(), typedText(kLetters));
    QCOMPARE(kiv.screenLines(), static_cast<int>(original.count(QLatin1Char('\n'))) + 2);
    const QString expected = original + QLatin1Char('\n') + typedText(kLetters);
    const std::optional<QString> saved = kiv.savedSheet();
    QVERIFY2(saved, "the sheets file does not read");
    QVERIFY2(*saved == expected, qPrintable(QStringLiteral("the saved sheet starts \"%1\" and ends \"%2\"")
                                                .arg(saved->left(40), saved->right(40))));
  }

  // Killed (-9) a few seconds into typing that began as the window showed: every key the window
  // had taken more than a second and a half before the kill is on disk, from the first second the
  // sheet is in place. A machine busy with other work can stretch one save now and then: two runs
  // of three keep the bound.
  void aKillSoonAfterOpeningKeepsWhatTheWindowHadTaken() {
    const QString original = numberedSheet();
    QStringList misses;
    for (const qint64 moment : {1000, 2000, 3000}) {
      const std::optional<QString> miss = killAfterOpening(original, moment);
      if (QTest::currentTestFailed()) return;
      if (miss) misses << *miss;
    }
    QVERIFY2(misses.size() <= 1, qPrintable(misses.join(QStringLiteral("; "))));
  }

  // The program is asked to end before its window has taken a key: it still closes as its close
  // button does, with the keys typed before in the sheet it saves.
  void anEndSignalWhileTheWindowOpensKeepsTheKeysTypedBefore() {
    const QString original = numberedSheet();
    TypingKiv kiv;
    QVERIFY(kiv.writeSheet(original, 0));
    QVERIFY(kiv.markTourSeen());
    QVERIFY(kiv.start(QStringLiteral("OpeningTypingTest"),
                      {.intervalMs = 10, .endAfter = 4, .fromWindowShown = true, .keys = 4}));
    QVERIFY2(kiv.process().waitForFinished(kiv::test::patienceMs()), "the program did not end");
    kiv.readOutput();
    if (!kiv.endedWhileOpening()) QSKIP("the window had opened before the end was asked for");
    QCOMPARE(kiv.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(kiv.process().exitCode(), 0);
    const std::optional<QString> saved = kiv.savedSheet();
    QVERIFY2(saved, "the sheets file does not read");
    QVERIFY2(*saved == original + QStringLiteral("\nab"),
             qPrintable(QStringLiteral("the saved sheet ends \"%1\"").arg(saved->right(40))));
  }

 private:
  // Starts the program on the sheet, kills it `moment` ms after its window took the first key, and
  // says what was lost when a key taken more than 1.5 s before the kill is not on disk.
  static std::optional<QString> killAfterOpening(const QString& original, qint64 moment) {
    TypingKiv kiv;
    std::optional<QString> miss;
    [&] {
      QVERIFY(kiv.writeSheet(original, 0));
      QVERIFY(kiv.markTourSeen());
      QVERIFY(kiv.start(QStringLiteral("OpeningTypingTest"),
                        {.intervalMs = 100, .fromWindowShown = true, .keys = 1000}));
      QVERIFY2(kiv.waitFor([&] { return kiv.handledAt().contains(1); }, kiv::test::patienceMs()),
               "the window took no key");
      const qint64 firstTaken = kiv.handledAt().value(1);
      (void)kiv.waitFor([&] { return QDateTime::currentMSecsSinceEpoch() >= firstTaken + moment; },
                        static_cast<int>(moment) + 1000);
      kiv.process().kill();
      const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
      kiv.process().waitForFinished(kiv::test::patienceMs());
      kiv.readOutput();
      const std::optional<int> saved = kiv.savedWindowKeys(original);
      QVERIFY2(saved, "the saved sheet is not the sheet and the keys typed into it");
      const int savedKeys = *saved;
      for (auto key = kiv.handledAt().cbegin(); key != kiv.handledAt().cend(); ++key) {
        if (key.key() > savedKeys && key.value() < killedAt - 1500) {
          miss = QStringLiteral(
                     "killed %1 ms after the first key was taken: key %2, taken %3 ms before, is "
                     "not on disk")
                     .arg(killedAt - firstTaken)
                     .arg(key.key())
                     .arg(killedAt - key.value());
          break;
        }
      }
    }();
    return miss;
  }
};

KIV_TEST_MAIN(OpeningTypingTest)
#include "opening_typing_test.moc"
