#include <QGlyphRun>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>

#include "kiv/app/features/status/telemetry_footer.h"
#include "support/test_main.h"

using kiv::FooterSegment;
using kiv::TelemetryChip;

namespace {

// The value is painted red (taken a little towards the theme's text where plain red would not read
// on the bar); the label is grey.
bool isValueInk(const QColor& pixel) {
  return pixel.red() > 40 && pixel.red() > 2 * std::max(pixel.green(), pixel.blue());
}

bool isLabelInk(const QColor& pixel) {
  return !isValueInk(pixel) && std::max({pixel.red(), pixel.green(), pixel.blue()}) > 60;
}

// The first and last columns of the chip's picture where the ink of that kind shows.
std::pair<int, int> inkColumns(const QImage& picture, bool (*isInk)(const QColor&)) {
  int first = picture.width();
  int last = -1;
  for (int x = 0; x < picture.width(); ++x) {
    for (int y = 0; y < picture.height(); ++y) {
      if (!isInk(picture.pixelColor(x, y))) continue;
      first = std::min(first, x);
      last = std::max(last, x);
      break;
    }
  }
  return {first, last};
}

// Where each part of a text stands when it is laid out as one right-to-left line: the left edge of
// its leftmost glyph, each part found after the part before it.
QList<qreal> leftEdgesRightToLeft(const QString& shown, const QStringList& parts) {
  QTextLayout layout(shown, QFont());
  QTextOption option;
  option.setTextDirection(Qt::RightToLeft);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(2000);
  layout.endLayout();
  QList<qreal> edges;
  qsizetype from = 0;
  for (const QString& part : parts) {
    const qsizetype at = shown.indexOf(part, from);
    if (at < 0) return {};
    qreal left = std::numeric_limits<qreal>::max();
    for (const QGlyphRun& run : line.glyphRuns(static_cast<int>(at), static_cast<int>(part.size()))) {
      for (const QPointF& glyph : run.positions()) left = std::min(left, glyph.x());
    }
    edges << left;
    from = at + part.size();
  }
  return edges;
}

}  // namespace

// The lines read-out of the footer in Arabic ("الأسطر: Ln 1 of 6") and in English: its label and
// its value keep the label's ": " between them in either reading direction, the value after the
// label in reading order (at its left when the window reads right to left).
class FooterChipRightToLeftTest : public QObject {
  Q_OBJECT

 private slots:
  void labelAndValueKeepTheirSpace_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("throughAPainter");
    for (const bool painter : {false, true}) {
      const char* how = painter ? ", through a painter" : "";
      QTest::addRow("Arabic, right to left%s", how) << QStringLiteral("الأسطر") << Qt::RightToLeft << painter;
      QTest::addRow("English, left to right%s", how) << QStringLiteral("Lines") << Qt::LeftToRight << painter;
      QTest::addRow("French, left to right%s", how) << QStringLiteral("Lignes") << Qt::LeftToRight << painter;
    }
  }
  void labelAndValueKeepTheirSpace() {
    QFETCH(QString, label);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, throughAPainter);
    TelemetryChip chip({{}, label, QStringLiteral("Ln 1 of 6"), QColor(Qt::red), {}, {}}, nullptr);
    chip.setLayoutDirection(direction);
    QImage picture(chip.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (throughAPainter) {
      // As a window drawn through a scaling view paints it: with a painter of the other direction.
      QPainter painter(&picture);
      painter.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
      chip.render(&painter, {}, {}, QWidget::DrawChildren);
    } else {
      chip.render(&picture, {}, {}, QWidget::DrawChildren);
    }
    const auto [valueFirst, valueLast] = inkColumns(picture, isValueInk);
    const auto [labelFirst, labelLast] = inkColumns(picture, isLabelInk);
    QVERIFY(valueLast >= valueFirst && labelLast >= labelFirst);
    // At least two pixels of space at 11 pixels (a space's width), without overlap.
    if (direction == Qt::RightToLeft) {
      QVERIFY2(labelFirst - valueLast >= 3,
               qPrintable(QStringLiteral("%1 %2").arg(valueLast).arg(labelFirst)));
    } else {
      QVERIFY2(valueFirst - labelLast >= 3,
               qPrintable(QStringLiteral("%1 %2").arg(labelLast).arg(valueFirst)));
    }
  }

  // In a right-to-left window the Latin words and numbers of a read-out keep their own order:
  // "1 error", not "error 1"; "16 FX", not "FX 16"; while the whole reads right to left, the
  // Arabic word of "FX: مخزنة (16 FX)" between "FX" at the right and "(16 FX)" at the left.
  void latinRunsKeepTheirOrderRightToLeft() {
    TelemetryChip errors({{}, {}, QStringLiteral("1 error"), QColor(Qt::red), {}, {}}, nullptr);
    errors.setLayoutDirection(Qt::RightToLeft);
    QList<qreal> x = leftEdgesRightToLeft(errors.shownValue(), {"1", "error"});
    QVERIFY(x.size() == 2 && x[0] < x[1]);

    TelemetryChip fx({{}, {}, QStringLiteral("FX: مخزنة (16 FX)"), QColor(Qt::red), {}, {}}, nullptr);
    fx.setLayoutDirection(Qt::RightToLeft);
    QVERIFY(fx.shownValue().contains(QChar(0x2066)));
    x = leftEdgesRightToLeft(fx.shownValue(), {"FX", "مخزنة", "16", "FX"});
    QVERIFY2(x.size() == 4, qPrintable(fx.shownValue()));
    QVERIFY2(x[0] > x[1] && x[1] > x[2] && x[2] < x[3],
             qPrintable(QStringLiteral("%1 %2 %3 %4").arg(x[0]).arg(x[1]).arg(x[2]).arg(x[3])));

    FooterSegment decimal(QStringLiteral("0.00 Decimal"), true, {}, {}, nullptr);
    decimal.setLayoutDirection(Qt::RightToLeft);
    x = leftEdgesRightToLeft(decimal.shownText(), {"0.00", "Decimal"});
    QVERIFY(x.size() == 2 && x[0] < x[1]);

    // A left-to-right window draws the texts as they are.
    fx.setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(fx.shownValue(), fx.value());
    // Without the isolation the fault shows: the number would come after the word.
    x = leftEdgesRightToLeft(QStringLiteral("1 error"), {"1", "error"});
    QVERIFY(x.size() == 2 && x[0] > x[1]);
  }
};

KIV_TEST_MAIN(FooterChipRightToLeftTest)
#include "footer_chip_right_to_left_test.moc"
