/*
 * Drives the stream chip and the inspector dialog against a fake engine that logs each request and
 * can be made to fail midway. The dialog is built from a summary, which supplies the cards, and a
 * slice callback, which supplies the elements for pages and copies. It asks for its first page
 * while being constructed, so a test that needs a loaded dialog sets failing only afterwards.
 */
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "support/badge_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// A stream of `length` numbered elements, or failures when told.
struct ScriptedStream {
  explicit ScriptedStream(uint64_t elements) : length(elements) {}
  uint64_t length = 0;
  bool failing = false;
  // Sheet, line, offset and count of each request in order. A request is logged before the failure
  // check, so failed ones are listed too.
  std::vector<std::tuple<QString, int, uint64_t, uint64_t>> asked;
  // Texts for the first positions of the stream; positions past its end fall back to their number,
  // i + 1.
  std::vector<std::string> elements;

  StreamInspectorDialog::Slice slice() {
    // The callback keeps a pointer to this object, which must therefore stay in place while a
    // dialog can still request elements.
    return [this](const QString& sheet, int line, uint64_t offset,
                  uint64_t count) -> EngineResult<std::vector<std::string>> {
      asked.emplace_back(sheet, line, offset, count);
      if (failing) return unexpected(EngineError{EngineError::Kind::EnginePanic, "boom"});
      std::vector<std::string> out;
      for (uint64_t i = offset; i < std::min(length, offset + count); ++i) {
        out.push_back(i < elements.size() ? elements[i] : std::to_string(i + 1));
      }
      return out;
    };
  }
};

}  // namespace

// The stream chip's sparkline and the stream inspector's pages, cards and copies over a
// scripted engine.
class StreamInspectorTest : public QObject {
  Q_OBJECT

 private slots:
  void sparklinePointsStayInsideTheBox() {
    // Three points over a width of 54 stand 27 apart. At height 17 the byte 0 maps to y 16 and 255
    // to y 1, so larger values are drawn higher and a unit stays free at both ends.
    const std::vector<QPointF> points = streamSparklinePoints({0, 255, 128}, 54, 17);
    QCOMPARE(points.size(), size_t(3));
    QCOMPARE(points[0], QPointF(0, 16));
    QCOMPARE(points[1], QPointF(27, 1));
    QCOMPARE(points[2].x(), 54.0);
    // A lone point has no gap to divide the width by and sits at the left edge, while no values or
    // no width give no points.
    QCOMPARE(streamSparklinePoints({9}, 54, 17).front().x(), 0.0);
    QVERIFY(streamSparklinePoints({}, 54, 17).empty());
    QVERIFY(streamSparklinePoints({1}, 0, 17).empty());
  }

  void theChipNamesItsCountAndOpensTheInspector() {
    test::BadgeProbe probe(ResultView::stream, test::lineWith([](LineResultDto& l) {
                             l.attach().stream = test::streamSummaryOf(120);
                           }));
    auto& chip = probe.as<StreamChip>();
    QCOMPARE(chip.tooltipText(), QStringLiteral("Stream (120 items): 1 → 120\nClick to inspect elements"));
    QTest::mouseClick(&chip, Qt::LeftButton);
    QCOMPARE(probe.inspections, 1);
  }

  void aStreamOfHundredTwentyHasThreePages() {
    // With 50 elements to a page, 120 make pages of 50, 50 and 20.
    ScriptedStream engine{120};
    StreamInspectorDialog dialog(test::streamSummaryOf(120), 4, QStringLiteral("a\nb\nc\nd\nstream"),
                                 engine.slice());
    QCOMPARE(std::get<0>(engine.asked[0]), QStringLiteral("a\nb\nc\nd\nstream"));
    QCOMPARE(std::get<1>(engine.asked[0]), 4);
    QCOMPARE(dialog.titleText(), QStringLiteral("Stream Inspector — Line 5"));
    QCOMPARE(dialog.pagerText(), QStringLiteral("Page 1 of 3"));
    QVERIFY(!dialog.canGoBack());
    // Page numbers are zero-based here as well. Page 2 starts at 2 * 50 = 100 and still asks for a
    // full 50, though only 20 come back.
    dialog.loadPage(2);
    QCOMPARE(std::get<2>(engine.asked.back()), uint64_t(100));
    QCOMPARE(std::get<3>(engine.asked.back()), uint64_t(50));
    QCOMPARE(dialog.items().size(), 20);
    QCOMPARE(dialog.items().front(), QStringLiteral("101"));
    QVERIFY(!dialog.canGoForward());
    QCOMPARE(dialog.pagerText(), QStringLiteral("Page 3 of 3"));
  }

  void aFailedPageKeepsItsNumberWithItsItems() {
    ScriptedStream engine{120};
    StreamInspectorDialog dialog(test::streamSummaryOf(120), 0, QStringLiteral("s"), engine.slice());
    engine.failing = true;
    // The number may move only once the new elements have arrived, otherwise the pager would name
    // a page whose items are not on show.
    dialog.loadPage(1);
    QCOMPARE(dialog.page(), 0);
    QCOMPARE(dialog.items().front(), QStringLiteral("1"));
  }

  void smallStreamsHaveNoPager() {
    // Fifty is the boundary: it fills one page exactly and needs no second.
    ScriptedStream fifty{50};
    StreamInspectorDialog dialog(test::streamSummaryOf(50), 0, QStringLiteral("s"), fifty.slice());
    QVERIFY(!dialog.pagerVisible());
    ScriptedStream none{0};
    StreamInspectorDialog empty(test::streamSummaryOf(0), 0, QStringLiteral("s"), none.slice());
    QVERIFY(!empty.pagerVisible());
    QVERIFY(empty.items().isEmpty());
  }

  void theCardsShowTheSummary() {
    ScriptedStream engine{3};
    StreamInspectorDialog dialog(test::streamSummaryOf(3), 0, QStringLiteral("s"), engine.slice());
    // The figures come from the summary, not the elements: the stream runs from 1 to 3, yet MAX is
    // 10.00.
    QCOMPARE(dialog.cardTexts(), QStringList({"COUNT=3", "MIN=1.00", "MAX=10.00", "RANGE=9.00"}));
    StreamSummaryDto withUnit = test::streamSummaryOf(3);
    withUnit.unit = "m";
    StreamInspectorDialog metres(withUnit, 0, QStringLiteral("s"), engine.slice());
    QCOMPARE(metres.cardTexts().size(), 5);
    // Exact extremes from the engine win over the doubles, which past 2^53 lose the last digits.
    StreamSummaryDto huge = test::streamSummaryOf(4);
    // Near 1e16 neighbouring doubles lie 2 apart, so a maximum ending in 3 cannot be held.
    // Subtracting these two would give a range of 4 where the texts say 3.
    huge.min = 1e16;
    huge.max = 10000000000000004.0;
    huge.min_text = "10000000000000000.00";
    huge.max_text = "10000000000000003.00";
    huge.range_text = "3.00";
    StreamInspectorDialog exact(huge, 0, QStringLiteral("s"), engine.slice());
    QCOMPARE(exact.cardTexts(),
             QStringList({"COUNT=4", "MIN=10000000000000000.00", "MAX=10000000000000003.00", "RANGE=3.00"}));
  }

  void copiesTakeAtMostTenThousandElementsAndQuoteCsv() {
    ScriptedStream big{25000};
    StreamInspectorDialog dialog(test::streamSummaryOf(25000), 0, QStringLiteral("s"), big.slice());
    // Ten thousand lines joined by line breaks contain 9999 of them. The copy makes its own
    // request for 10000 elements instead of reusing the loaded page.
    QCOMPARE(dialog.copyAllText()->count(u'\n'), 9999);
    QCOMPARE(std::get<3>(big.asked.back()), uint64_t(10000));
    ScriptedStream quoted{2};
    quoted.elements = {"1", "say \"hi\""};
    StreamInspectorDialog small(test::streamSummaryOf(2), 0, QStringLiteral("s"), quoted.slice());
    // In the CSV a value is wrapped in quotes and its inner quotes are doubled, and the last row
    // ends in a line break. The plain copy does neither.
    QCOMPARE(*small.csvText(), QStringLiteral("index,value\n1,\"1\"\n2,\"say \"\"hi\"\"\"\n"));
    QCOMPARE(*small.copyAllText(), QStringLiteral("1\nsay \"hi\""));
  }

  void aFailedCopySaysSoAndCopiesNothing() {
    QWidget window;
    window.show();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ScriptedStream engine{5};
    // The window is the parent and deletes the dialog; it is also where the toasts are looked up.
    auto* dialog =
        new StreamInspectorDialog(test::streamSummaryOf(5), 0, QStringLiteral("s"), engine.slice(), &window);
    engine.failing = true;
    dialog->copyAll();
    dialog->copyCsv();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    const auto toasts = window.findChildren<ToastWidget*>();
    // Two copies failed, yet only one toast is present.
    QCOMPARE(toasts.size(), 1);
    QVERIFY(toasts[0]->isError());
  }
};

KIV_TEST_MAIN(StreamInspectorTest)
#include "stream_inspector_test.moc"
