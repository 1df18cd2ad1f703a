/*
 * Shows a real inspector dialog fed by a generated stream, then measures in pixels where header
 * texts and first-row texts begin. The dialog pulls its elements through the slice callback, the
 * labels are found by their visible text, and their positions are mapped into the dialog's
 * coordinates so that labels under different parents can be compared.
 */
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QTest>

#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "support/badge_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Element i reads as i + 1, and the range is cut at the stream's length: offset 100, count 50 of
// 120 yields "101" to "120".
StreamInspectorDialog::Slice numberedElements(uint64_t length) {
  return [length](const QString& /*sheet*/, int /*line*/, uint64_t offset,
                  uint64_t count) -> EngineResult<std::vector<std::string>> {
    std::vector<std::string> out;
    for (uint64_t i = offset; i < std::min(length, offset + count); ++i) out.push_back(std::to_string(i + 1));
    return out;
  };
}

// The text must match in full, so "1" finds neither "#1" nor "10". Hidden labels are passed over
// because their geometry need not be laid out.
QLabel* labelWithText(QWidget* root, const QString& text) {
  for (QLabel* label : root->findChildren<QLabel*>()) {
    if (label->text() == text && label->isVisible()) return label;
  }
  return nullptr;
}

// Where a label's text begins and ends, in the dialog's coordinates.
std::pair<int, int> textColumns(QLabel* label, QWidget* dialog) {
  const QRect box(label->mapTo(dialog, QPoint(0, 0)), label->size());
  const int advance = label->fontMetrics().horizontalAdvance(label->text());
  // Resolves a leading alignment into a physical side, which in a right-to-left label turns left
  // into right.
  const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
  // QRect::right() is the last pixel inside the box, hence the + 1. A box at 10 that is 100 wide,
  // without margins, with a 30 pixel text set right gives 109 + 1 - 30 = 80, ending at 110.
  const int first = alignment & Qt::AlignRight ? box.right() + 1 - label->contentsMargins().right() - advance
                                               : box.left() + label->contentsMargins().left();
  return {first, first + advance};
}

}  // namespace

// The stream inspector's column headers stand over their columns' values, in a window read left to
// right and in one read right to left (Arabic), with few elements and with a page that scrolls.
class StreamInspectorColumnsTest : public QObject {
  Q_OBJECT

 private slots:
  void headersStandOverTheirValues_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<int>("length");
    QTest::newRow("left to right, scrolling") << Qt::LeftToRight << 120;
    QTest::newRow("right to left, scrolling") << Qt::RightToLeft << 120;
    QTest::newRow("left to right, three") << Qt::LeftToRight << 3;
    QTest::newRow("right to left, three") << Qt::RightToLeft << 3;
  }
  void headersStandOverTheirValues() {
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(int, length);
    StreamInspectorDialog dialog(test::streamSummaryOf(length), 0, QStringLiteral("s"),
                                 numberedElements(length));
    dialog.setLayoutDirection(direction);
    dialog.resize(620, 580);
    dialog.QWidget::show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Lets pending layout events run before anything is measured.
    QCoreApplication::processEvents();
    QLabel* indexHeader = labelWithText(&dialog, QStringLiteral("INDEX"));
    QLabel* valueHeader = labelWithText(&dialog, QStringLiteral("VALUE"));
    QLabel* firstIndex = labelWithText(&dialog, QStringLiteral("#1"));
    QLabel* firstValue = labelWithText(&dialog, QStringLiteral("1"));
    // textColumns dereferences its label, so a missing one has to end the test here.
    QVERIFY(indexHeader && valueHeader && firstIndex && firstValue);
    // Reading starts at the right edge in a right-to-left window, so that edge is the one that has
    // to line up there.
    const auto leading = [direction](std::pair<int, int> columns) {
      return direction == Qt::RightToLeft ? columns.second : columns.first;
    };
    QCOMPARE(leading(textColumns(indexHeader, &dialog)), leading(textColumns(firstIndex, &dialog)));
    QCOMPARE(leading(textColumns(valueHeader, &dialog)), leading(textColumns(firstValue, &dialog)));
  }
};

KIV_TEST_MAIN(StreamInspectorColumnsTest)
#include "stream_inspector_columns_test.moc"
