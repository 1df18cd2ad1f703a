#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include "kiv/app/core/theme/css_color.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The pixel a widget whose style sheet fills it with css paints over a transparent image.
QRgb styleSheetFill(const QString& css) {
  QWidget widget;
  widget.setAttribute(Qt::WA_StyledBackground);
  widget.resize(4, 4);
  widget.setStyleSheet(QStringLiteral("QWidget { background: %1; }").arg(css));
  QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image.pixel(1, 1);
}

// The pixel a painter fills with color over a transparent image.
QRgb paintedFill(const QColor& color) {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.fillRect(0, 0, 1, 1, color);
  painter.end();
  return image.pixel(0, 0);
}

// The text colour rich text reads from a span styled with css.
QColor richTextColor(const QString& css) {
  QTextDocument document;
  document.setHtml(QStringLiteral("<span style=\"color:%1\">x</span>").arg(css));
  QTextCursor cursor(&document);
  cursor.movePosition(QTextCursor::NextCharacter);
  return cursor.charFormat().foreground().color();
}

}  // namespace

class CssColorTest : public QObject {
  Q_OBJECT

 private slots:
  void writesAlphaThenRedGreenBlue_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("css");
    QTest::newRow("opaque") << QColor(0x63, 0x66, 0xF1) << "#ff6366f1";
    QTest::newRow("translucent") << QColor(0x10, 0xB9, 0x81, 25) << "#1910b981";
    QTest::newRow("alpha 1") << QColor(0xEF, 0x44, 0x44, 1) << "#01ef4444";
    QTest::newRow("clear") << QColor(0, 0, 0, 0) << "#00000000";
  }
  void writesAlphaThenRedGreenBlue() {
    QFETCH(QColor, color);
    QFETCH(QString, css);
    QCOMPARE(cssColor(color), css);
  }

  void styleSheetsAndRichTextReadBackTheSameColour_data() {
    QTest::addColumn<int>("alpha");
    // 1 is what an rgba() alpha of 0..255 gets wrong (read as opaque); 7, 25 and 220 are steps
    // that an rgba() alpha of 0..1 with three decimals loses.
    for (const int alpha : {0, 1, 7, 25, 128, 220, 255}) QTest::addRow("alpha %d", alpha) << alpha;
  }
  void styleSheetsAndRichTextReadBackTheSameColour() {
    QFETCH(int, alpha);
    const QColor color(0x38, 0xBD, 0xF8, alpha);
    QCOMPARE(styleSheetFill(cssColor(color)), paintedFill(color));
    QCOMPARE(richTextColor(cssColor(color)).rgba(), color.rgba());
  }
};

KIV_TEST_MAIN(CssColorTest)
#include "css_color_test.moc"
