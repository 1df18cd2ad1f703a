#include <QTest>
#include <random>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/document/text_steps.h"
#include "kiv/app/core/document/wire_splice.h"
#include "support/test_main.h"

namespace {

// The UTF-8 form of `before` edited by `splice`.
std::string splicedUtf8(const QString& before, const kiv::WireSplice& splice) {
  std::string text = kiv::wireText(before);
  if (splice.start > text.size() || splice.removed > text.size() - splice.start) return "<past the end>";
  return text.replace(splice.start, splice.removed, splice.inserted);
}

}  // namespace

// The edit a pane sends instead of its whole text: the bytes of the UTF-8 form that changed, found
// from the text the engine holds and a place in it whose byte offset is known.
class WireSpliceTest : public QObject {
  Q_OBJECT

 private slots:
  void theChangedStretchInBytes_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<qulonglong>("start");
    QTest::addColumn<qulonglong>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::newRow("the same text") << QStringLiteral("x = 3\nx") << QStringLiteral("x = 3\nx") << 0ull << 0ull
                                   << QString();
    QTest::newRow("typed at the start")
        << QStringLiteral("2 + 2") << QStringLiteral("12 + 2") << 0ull << 0ull << QStringLiteral("1");
    QTest::newRow("typed after two-byte letters")
        << QStringLiteral("ü = 1\nüü") << QStringLiteral("ü = 1\nüü2") << 11ull << 0ull
        << QStringLiteral("2");
    QTest::newRow("a three-byte sign removed")
        << QStringLiteral("5 € + 1") << QStringLiteral("5  + 1") << 2ull << 3ull << QString();
    QTest::newRow("a line break added")
        << QStringLiteral("a\nb") << QStringLiteral("a\n\nb") << 2ull << 0ull << QStringLiteral("\n");
    // The two emoji share their first unit: the edit takes the whole pair, not half of it.
    QTest::newRow("one emoji for another")
        << QStringLiteral("x 😀 y") << QStringLiteral("x 😁 y") << 2ull << 4ull << QStringLiteral("😁");
    QTest::newRow("all removed") << QStringLiteral("ab€") << QString() << 0ull << 5ull << QString();
    // Counted as its UTF-8 form writes it: one byte.
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    QTest::newRow("typed after a lone surrogate")
        << lone << lone + QStringLiteral("z") << 3ull << 0ull << QStringLiteral("z");
  }

  void theChangedStretchInBytes() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(qulonglong, start);
    QFETCH(qulonglong, removed);
    QFETCH(QString, inserted);
    const kiv::WireSplice splice = kiv::wireSplice(before, {}, after);
    QCOMPARE(splice.start, start);
    QCOMPARE(splice.removed, removed);
    QCOMPARE(kiv::qtText(splice.inserted), inserted);
    QCOMPARE(splicedUtf8(before, splice), kiv::wireText(after));
  }

  // Random edits of texts with characters of one to four bytes, each found from the anchor the
  // edit before left: every splice turns the UTF-8 of the text before into that of the text after.
  void chainedEditsFromTheirAnchorsGiveTheTextAfter() {
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("ü"),
                                QStringLiteral("€"), QStringLiteral("😀"),  QStringLiteral("12 + "),
                                QStringLiteral("😁")};
    std::mt19937 random(5);
    QString text;
    for (int i = 0; i < 200; ++i) text += pieces.at(static_cast<qsizetype>(random() % pieces.size()));
    kiv::Utf8Anchor anchor;
    for (int edit = 0; edit < 300; ++edit) {
      QString next = text;
      qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(next.size() + 1));
      if (at > 0 && at < next.size() && next.at(at).isLowSurrogate()) --at;
      qsizetype length = std::min<qsizetype>(next.size() - at, static_cast<qsizetype>(random() % 6));
      if (at + length < next.size() && next.at(at + length).isLowSurrogate()) ++length;
      next.replace(at, length,
                   random() % 3 ? pieces.at(static_cast<qsizetype>(random() % pieces.size())) : QString());
      const kiv::WireSplice splice = kiv::wireSplice(text, anchor, next);
      QCOMPARE(splicedUtf8(text, splice), kiv::wireText(next));
      QCOMPARE(splice.after.bytes, static_cast<uint64_t>(next.left(splice.after.units).toUtf8().size()));
      text = next;
      anchor = splice.after;
    }
  }

  // A text held as the steps since it (edits told by their ends, or texts written whole) is the
  // same text, and an edit found from it is the one found from the whole text, from anchors
  // anywhere in it; a text from before the steps kept is not told at all.
  void anEarlierTextToldByItsStepsGivesTheSameEdit() {
    const QStringList pieces = {QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("€"),
                                QStringLiteral("😀"), QStringLiteral("12 + ")};
    std::mt19937 random(11);
    const auto piece = [&] { return pieces.at(static_cast<qsizetype>(random() % pieces.size())); };
    QStringList texts = {QString(), QString()};  // by revision, from 1
    for (int i = 0; i < 120; ++i) texts[1] += piece();
    kiv::TextSteps steps;
    uint64_t kept = 1;  // the oldest revision still told
    for (uint64_t revision = 2; revision < 150; ++revision) {
      QString next = texts.last();
      qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(next.size() + 1));
      if (at > 0 && at < next.size() && next.at(at).isLowSurrogate()) --at;
      qsizetype length = std::min<qsizetype>(next.size() - at, static_cast<qsizetype>(random() % 4));
      if (at + length < next.size() && next.at(at + length).isLowSurrogate()) ++length;
      next.replace(at, length, random() % 3 ? piece() : QString());
      // Every seventh step comes as a text written whole, its ends unknown.
      const kiv::KnownEnds known =
          revision % 7 ? kiv::KnownEnds{at, texts.last().size() - at - length} : kiv::KnownEnds{};
      steps.record(revision, texts.last(), next, known);
      texts.append(next);
      if (revision % 40 == 0) {
        kept = revision - 5;
        steps.dropBefore(kept);
      }
      // The text before one key is told by what the key replaced alone.
      if (revision % 7) QVERIFY(steps.textOf(revision - 1, revision, next)->middle.size() <= length + 2);
      const auto earlier = static_cast<uint64_t>(kept + random() % (revision - kept + 1));
      const std::optional<kiv::EarlierText> told = steps.textOf(earlier, revision, next);
      QVERIFY(told);
      const QString& before = texts.at(static_cast<qsizetype>(earlier));
      QCOMPARE(next.first(told->start) + told->middle + next.last(told->end), before);
      const kiv::Utf8Anchor anchor = kiv::anchorAt(
          before, {}, static_cast<qsizetype>(random() % static_cast<unsigned>(before.size() + 2)));
      const kiv::WireSplice whole = kiv::wireSplice(before, anchor, next);
      const kiv::WireSplice fromSteps = kiv::wireSplice(*told, anchor, next);
      QCOMPARE(fromSteps.start, whole.start);
      QCOMPARE(fromSteps.removed, whole.removed);
      QCOMPARE(fromSteps.inserted, whole.inserted);
      QCOMPARE(fromSteps.after.units, whole.after.units);
      QCOMPARE(fromSteps.after.bytes, whole.after.bytes);
      if (kept > 1) QVERIFY(!steps.textOf(kept - 1, revision, next));
    }
  }
};

KIV_TEST_MAIN(WireSpliceTest)
#include "wire_splice_test.moc"
