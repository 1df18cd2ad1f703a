#include <QPainter>
#include <QtTest>

#include "kiv/app/features/status/telemetry_footer.h"
#include "support/test_main.h"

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
};

KIV_TEST_MAIN(FooterChipRightToLeftTest)
#include "footer_chip_right_to_left_test.moc"
