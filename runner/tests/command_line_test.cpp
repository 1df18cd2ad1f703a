/*
 * Checks how the program's raw argument bytes become Qt strings, one argument at a time and as a
 * list. The list check covers order and the skipped program path; the table and the cases after it
 * cover decoding, the length limit and a null pointer. Each case calls the functions directly and
 * shares no state.
 */
#include <QTest>
#include <string>

#include "command_line.h"
#include "support/test_main.h"

using namespace kiv;

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void argumentsAfterTheProgramPathAreKeptInOrder() {
    const char* argv[] = {"/usr/bin/kiv", "b.kiv", "--flag", "a.kiv"};
    QCOMPARE(commandLineArguments(4, argv),
             (QStringList{QStringLiteral("b.kiv"), QStringLiteral("--flag"), QStringLiteral("a.kiv")}));
    // The count decides, not the array: with 1, the three later entries are ignored.
    QCOMPARE(commandLineArguments(1, argv), QStringList());
  }

  void argumentBytesBecomeText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("notes.kiv") << QStringLiteral("notes.kiv");
    // The literal is split because a hex escape would otherwise take the following "e" as another
    // digit.
    QTest::newRow("accents") << QByteArray(
                                    "Gr\xC3\xBC\xC3\x9F"
                                    "e")
                             << QString::fromUtf8("Grüße");
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x8E\xB2") << QString::fromUtf8("🎲");
    QTest::newRow("leading byte-order mark kept")
        << QByteArray("\xEF\xBB\xBFx") << QString(QChar(0xFEFF)) + QLatin1Char('x');
    QTest::newRow("empty") << QByteArray("") << QString();
    // One bad byte empties the whole text; the valid "ab" and "cd" are not kept.
    QTest::newRow("not UTF-8") << QByteArray(
                                      "ab\xFF"
                                      "cd")
                               << QString();
    QTest::newRow("truncated sequence") << QByteArray("ab\xC3") << QString();
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString();
  }
  void argumentBytesBecomeText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // QString's comparison treats null and empty as equal, so this cannot tell them apart.
    QCOMPARE(argumentText(bytes.constData()), text);
  }

  void longArgumentIsCutWithoutSplittingACharacter() {
    const std::string ascii(40000, 'x');
    QCOMPARE(argumentText(ascii.c_str()).size(), maxArgumentLength);

    const std::string exact(size_t(maxArgumentLength), 'y');
    QCOMPARE(argumentText(exact.c_str()).size(), maxArgumentLength);

    // 32766 units, then a pair that would straddle the cut.
    const std::string straddling = std::string(size_t(maxArgumentLength - 1), 'z') + "\xF0\x9F\x8E\xB2";
    const QString cut = argumentText(straddling.c_str());
    // Keeping the pair would make 32768 units, one over the limit of 32767, so both halves go.
    QCOMPARE(cut.size(), maxArgumentLength - 1);
    QVERIFY(!cut.back().isSurrogate());
  }

  void noArgumentGivesEmptyText() { QCOMPARE(argumentText(nullptr), QString()); }
};

KIV_TEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
