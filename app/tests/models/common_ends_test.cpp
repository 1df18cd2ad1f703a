/*
 * Compares the shortcut that skips already known common ends with a plain comparison of the same
 * two texts. Each row gives two texts and the lengths said to be shared at the start and at the
 * end, some of them too large or overlapping. The start is measured first, because the room left
 * for the end depends on it.
 */
#include <QTest>

#include "kiv/app/core/model/text_change.h"
#include "kiv/app/core/util/common_ends.h"
#include "support/test_main.h"

// What two texts are known to share is skipped, never trusted past the texts: the lengths found
// and the change between the texts are those of a comparison of the whole texts.
class CommonEndsTest : public QObject {
  Q_OBJECT

 private slots:
  void knownEndsGiveWhatAWholeComparisonGives_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qlonglong>("knownStart");
    QTest::addColumn<qlonglong>("knownEnd");
    QTest::newRow("typed at the end") << "x = 1\ny = 2"
                                      << "x = 1\ny = 23" << 11LL << 0LL;
    QTest::newRow("typed at the start") << "x = 1"
                                        << "ax = 1" << 0LL << 5LL;
    // The start takes all four letters of the shorter text, so min(4, 5) - 4 = 0 letters are left
    // for the end, although three are given as known.
    QTest::newRow("a letter among the same letters") << "aaaa"
                                                     << "aaaaa" << 1LL << 3LL;
    // The known lengths add up to 4 while "ab" has only 2 letters, so both cannot be used in full.
    QTest::newRow("known ends that overlap") << "abab"
                                             << "ab" << 2LL << 2LL;
    QTest::newRow("known past both texts") << "abc"
                                           << "abc" << 10LL << 10LL;
    QTest::newRow("nothing known") << "a = 1\nb"
                                   << "a = 2\nb" << 0LL << 0LL;
    QTest::newRow("the same texts") << "same"
                                    << "same" << 4LL << 4LL;
    QTest::newRow("emptied") << "abc" << QString() << 0LL << 0LL;
  }
  void knownEndsGiveWhatAWholeComparisonGives() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qlonglong, knownStart);
    QFETCH(qlonglong, knownEnd);
    const qsizetype start = kiv::commonStart(from, to);
    QCOMPARE(kiv::commonStart(from, to, knownStart), start);
    // Without this limit a letter of the shorter text could be counted in both the start and the
    // end.
    const qsizetype limit = std::min(from.size(), to.size()) - start;
    QCOMPARE(kiv::commonEnd(from, to, limit, knownEnd), kiv::commonEnd(from, to, limit));
    QCOMPARE(kiv::TextChange::between(from, to, {knownStart, knownEnd}), kiv::TextChange::between(from, to));
  }
};

KIV_TEST_GUILESS_MAIN(CommonEndsTest)
#include "common_ends_test.moc"
