#include <QTest>

#include "support/test_main.h"
#include "support/test_patience.h"
#include "typing_kiv.h"

using namespace kiv;
using namespace kiv::typing;

// A workspace holding one line of a megabyte, written with no space a row could break at: the real
// window lays it out and takes keys; asked to end while the whole sheet is evaluated anew, it
// closes at once, saving what was typed, however long the line's evaluation would take.
class MegabyteLineTest : public QObject {
  Q_OBJECT

  static constexpr int kKeysBeforeEnd = 20;

 private slots:
  void initTestCase() {
    if (isTypist()) runTypingKiv();
  }

  void theWindowAnswersAndClosesBesideAMegabyteLine_data() {
    QTest::addColumn<QString>("line");
    QTest::newRow("a sum") << QStringLiteral("1+").repeated(500000) + QStringLiteral("1");
    QTest::newRow("one word") << QString(1000000, QLatin1Char('x'));
  }
  void theWindowAnswersAndClosesBesideAMegabyteLine() {
    QFETCH(QString, line);
    const QString original = line + QStringLiteral("\n# typed: ");
    TypingKiv kiv;
    QVERIFY(kiv.writeSheet(original));
    QVERIFY(kiv.start(QStringLiteral("MegabyteLineTest"), {.intervalMs = 20, .endAfter = kKeysBeforeEnd}));
    QVERIFY2(kiv.waitFor([&] { return kiv.handledKeys() >= kKeysBeforeEnd; }, kiv::test::patienceMs()),
             "the window took no keys");
    QVERIFY2(kiv.process().waitForFinished(kiv::test::patienceMs()), "the window did not close");
    kiv.readOutput();
    QVERIFY2(kiv.endedWhileEvaluating(), "the sheet was not being evaluated when the program was ended");
    QCOMPARE(kiv.process().exitCode(), 0);
    const std::optional<int> saved = kiv.savedKeys(original);
    QVERIFY2(saved && *saved >= kKeysBeforeEnd, "what was typed is not saved");
  }
};

KIV_TEST_MAIN(MegabyteLineTest)
#include "megabyte_line_test.moc"
